// Files and folders named in wide text, of any length: folders deeper
// than MAX_PATH, names the 8-bit character set cannot hold. The driver's
// own file helpers take 8-bit names of the usual length only.
#pragma once

#include "gcl/rtl/WinApi.h"

#include <string>

namespace qelvo::e2e {

// 8-bit text of the system code page in wide form.
inline std::wstring Wide(const std::string& s) {
    std::wstring w(s.size() + 1, L'\0');
    w.resize(static_cast<size_t>(
        MultiByteToWideChar(CP_ACP, 0, s.data(), static_cast<int>(s.size()), w.data(), static_cast<int>(w.size()))));
    return w;
}

// Path with the "\\?\" prefix when it is too long for the calls without it.
inline std::wstring UnlimitedName(const std::wstring& path) {
    return path.size() >= MAX_PATH - 12 && path.compare(0, 2, L"\\\\") != 0 ? L"\\\\?\\" + path : path;
}

inline bool WideFileExists(const std::wstring& path) {
    return GetFileAttributesW(UnlimitedName(path).c_str()) != INVALID_FILE_ATTRIBUTES;
}

// The bytes of a file; "<missing>" when it cannot be opened.
inline std::string ReadWideFile(const std::wstring& path) {
    HANDLE h = CreateFileW(UnlimitedName(path).c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return "<missing>";
    std::string out;
    char buffer[4096];
    DWORD n = 0;
    while (::ReadFile(h, buffer, sizeof buffer, &n, nullptr) && n) out.append(buffer, n);
    CloseHandle(h);
    return out;
}

// Writes Bytes to a file, replacing what was there.
inline bool WriteWideFile(const std::wstring& path, const std::string& bytes) {
    HANDLE h = CreateFileW(UnlimitedName(path).c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD written = 0;
    const bool ok = ::WriteFile(h, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) &&
                    written == bytes.size();
    CloseHandle(h);
    return ok;
}

// Removes a folder and all it holds (the driver's own clean-up cannot
// name such a folder).
inline void RemoveWideTree(const std::wstring& folder) {
    WIN32_FIND_DATAW found;
    HANDLE h = FindFirstFileW(UnlimitedName(folder + L"\\*").c_str(), &found);
    if (h != INVALID_HANDLE_VALUE) {
        do {
            const std::wstring name = found.cFileName;
            if (name == L"." || name == L"..") continue;
            if (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) {
                RemoveWideTree(folder + L"\\" + name);
            } else {
                const std::wstring file = UnlimitedName(folder + L"\\" + name);
                SetFileAttributesW(file.c_str(), FILE_ATTRIBUTE_NORMAL);
                DeleteFileW(file.c_str());
            }
        } while (FindNextFileW(h, &found));
        FindClose(h);
    }
    RemoveDirectoryW(UnlimitedName(folder).c_str());
}

// Folder followed by folders named of Letter, each at most 40 of them, so
// that the whole is Length characters long (Length at least two past
// Folder).
inline std::wstring DeepFolder(std::wstring folder, size_t length, wchar_t letter) {
    const size_t rest = length - folder.size(), parts = (rest + 40) / 41;
    for (size_t i = 0; i < parts; ++i)
        folder += L"\\" + std::wstring(rest / parts + (i < rest % parts ? 1 : 0) - 1, letter);
    return folder;
}

// Makes Folder, and the folders above it.
inline void MakeWideFolders(const std::wstring& folder) {
    for (size_t at = folder.find(L'\\', 3); at != std::wstring::npos; at = folder.find(L'\\', at + 1))
        CreateDirectoryW((L"\\\\?\\" + folder.substr(0, at)).c_str(), nullptr);
    CreateDirectoryW((L"\\\\?\\" + folder).c_str(), nullptr);
}

} // namespace qelvo::e2e
