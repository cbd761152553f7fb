// File calls of the Windows build behind THandleStream and TFileStream
// (names of any length, through the wide functions).
#include "gcl/rtl/WinApi.h"

#include "gcl/rtl/Streams.h"

#include "gcl/rtl/Files.h"

namespace gcl::detail {

namespace {
HANDLE H(THandle handle) { return reinterpret_cast<HANDLE>(handle); }
} // namespace

THandle FileCreate(const std::string& fileName) {
    // Share mode 0 opens the file exclusively, and CREATE_ALWAYS truncates an existing file or
    // makes a new one. Any failure is reported as InvalidHandle, with the reason left in the last
    // error.
    HANDLE h = CreateFileW(UnlimitedPath(fileName).c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? InvalidHandle : reinterpret_cast<THandle>(h);
}

THandle FileOpen(const std::string& fileName, uint16_t mode) {
    static const DWORD access[] = {GENERIC_READ, GENERIC_WRITE, GENERIC_READ | GENERIC_WRITE};
    // Compatibility and exclusive modes share nothing.
    static const DWORD share[] = {0, 0, FILE_SHARE_READ, FILE_SHARE_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE};
    // The low two bits pick the access (0 read, 1 write, 2 both) and bits 4 to 7 pick the share
    // entry. For example, mode 0x22 opens for reading and writing while letting others only read
    // (share[2]).
    unsigned a = mode & 3, s = (mode & 0xF0) >> 4;
    // An access of 3 or a share above 4 would index past the tables, so such a mode fails with
    // ERROR_INVALID_PARAMETER as the last error.
    if (a > 2 || s > 4) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return InvalidHandle;
    }
    HANDLE h = CreateFileW(UnlimitedPath(fileName).c_str(), access[a], share[s], nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    return h == INVALID_HANDLE_VALUE ? InvalidHandle : reinterpret_cast<THandle>(h);
}

int32_t FileRead(THandle handle, void* buffer, int32_t count) {
    DWORD n = 0;
    // Returns the bytes actually read, 0 at end of file, or -1 when ReadFile fails.
    return ReadFile(H(handle), buffer, DWORD(count), &n, nullptr) ? int32_t(n) : -1;
}

int32_t FileWrite(THandle handle, const void* buffer, int32_t count) {
    DWORD n = 0;
    return WriteFile(H(handle), buffer, DWORD(count), &n, nullptr) ? int32_t(n) : -1;
}

int64_t FileSeek(THandle handle, int64_t offset, TSeekOrigin origin) {
    static const DWORD method[] = {FILE_BEGIN, FILE_CURRENT, FILE_END};
    LARGE_INTEGER distance, result;
    distance.QuadPart = offset;
    // origin indexes the method table directly, so it must be 0, 1 or 2.
    if (!SetFilePointerEx(H(handle), distance, &result, method[origin])) return -1;
    return result.QuadPart;
}

bool FileTruncate(THandle handle) { return SetEndOfFile(H(handle)) != 0; }

void FileClose(THandle handle) { CloseHandle(H(handle)); }

} // namespace gcl::detail
