// A database on a slow share: the file operations and the time of the
// program's save (Ctrl+S, driven as a user presses it) and start (until
// its main window shows), against the least a safe save needs (a
// temporary file written and flushed, the old file moved aside, the new
// one moved in, the aside one removed) and a plain read of the file, each
// done here by plain calls. The share is the tests' slowfs (share.sh
// mounts it as DRIVE, with a delay per operation); its count is read from
// its switch board before and after each step.
//   share_bench PROGRAM_FOLDER DRIVE BACKING RUNS [DELAY]
// With DELAY (the share's delay in ms, which it sets back), each run also
// times a start with no delay: what the window itself takes.
// PROGRAM_FOLDER holds qelvo.exe and settings.ini naming DRIVE\todo.kpx
// as the default database; BACKING is the folder under the share (as a
// local path), where the harness looks for the save's end without asking
// the share.
#include "gcl/rtl/WinApi.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "ProcessWindows.h"

namespace {

std::string Drive;

void Control(const char* command) {
    HANDLE h = CreateFileA((Drive + ".slowfs").c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return;
    DWORD n = 0;
    WriteFile(h, command, DWORD(strlen(command)), &n, nullptr);
    CloseHandle(h);
}

long Operations() {
    HANDLE h = CreateFileA((Drive + ".slowfs").c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return -1;
    char text[256] = {};
    DWORD n = 0;
    ReadFile(h, text, sizeof text - 1, &n, nullptr);
    CloseHandle(h);
    return strncmp(text, "ops ", 4) == 0 ? atol(text + 4) : -1;
}

std::wstring Wide(const std::string& s) { return std::wstring(s.begin(), s.end()); }

// The floor's save: the least a save that never leaves a cut file needs.
bool FloorSave(const std::string& name, const std::string& bytes) {
    const std::wstring file = Wide(name), temp = Wide(name + ".tmp"), aside = Wide(name + ".aside");
    HANDLE h = CreateFileW(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    DWORD n = 0;
    bool ok = WriteFile(h, bytes.data(), DWORD(bytes.size()), &n, nullptr) && FlushFileBuffers(h);
    ok = CloseHandle(h) && ok;
    ok = ok && MoveFileExW(file.c_str(), aside.c_str(), 0);
    ok = ok && MoveFileExW(temp.c_str(), file.c_str(), 0);
    ok = ok && DeleteFileW(aside.c_str());
    return ok;
}

std::string FloorRead(const std::string& name) {
    HANDLE h = CreateFileA(name.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return {};
    std::string bytes(GetFileSize(h, nullptr), '\0');
    DWORD n = 0;
    ReadFile(h, bytes.data(), DWORD(bytes.size()), &n, nullptr);
    CloseHandle(h);
    bytes.resize(n);
    return bytes;
}

// The file's identity under the share, read from the backing folder.
unsigned long long FileIndexOf(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                           OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 0;
    BY_HANDLE_FILE_INFORMATION info{};
    GetFileInformationByHandle(h, &info);
    CloseHandle(h);
    return (static_cast<unsigned long long>(info.nFileIndexHigh) << 32) | info.nFileIndexLow;
}

// No temporary file or file aside of the database is left.
bool OnlyTheDatabase(const std::string& backing) {
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((backing + "\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return false;
    bool left = false;
    do {
        const std::string name = found.cFileName;
        const auto endsWith = [&name](const std::string& tail) {
            return name.size() >= tail.size() && name.compare(name.size() - tail.size(), tail.size(), tail) == 0;
        };
        if (name.rfind("todo.kpx", 0) == 0 && (endsWith(".tmp") || endsWith(".aside"))) left = true;
    } while (FindNextFileA(h, &found));
    FindClose(h);
    return !left;
}

void PressCtrlS() {
    INPUT in[4] = {};
    for (INPUT& i : in) i.type = INPUT_KEYBOARD;
    in[0].ki.wVk = VK_CONTROL;
    in[1].ki.wVk = 'S';
    in[2].ki.wVk = 'S';
    in[2].ki.dwFlags = KEYEVENTF_KEYUP;
    in[3].ki.wVk = VK_CONTROL;
    in[3].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(4, in, sizeof(INPUT));
}

template <class F>
bool WaitFor(F done, double seconds) {
    const double end = Now() + seconds;
    while (!done()) {
        if (Now() > end) return false;
        Sleep(2);
    }
    return true;
}

struct TFigures {
    std::vector<double> Times;
    std::vector<double> Ops;
};

void Print(const char* what, const TFigures& program, const TFigures& floor) {
    const double pt = Median(program.Times), ft = Median(floor.Times);
    const double po = Median(program.Ops), fo = Median(floor.Ops);
    std::printf("%-6s program %7.0f ops %8.3f s | floor %5.0f ops %8.3f s | ratio ops %5.2f time %5.2f\n", what, po,
                pt, fo, ft, fo > 0 ? po / fo : 0.0, ft > 0 ? pt / ft : 0.0);
}

// Starts qelvo.exe in Folder and waits for its main window (Main).
bool StartProgram(const std::string& folder, PROCESS_INFORMATION& pi, HWND& main) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    pi = PROCESS_INFORMATION{};
    std::string line = "\"" + folder + "\\qelvo.exe\"";
    if (!CreateProcessA(nullptr, line.data(), nullptr, nullptr, FALSE, 0, nullptr, folder.c_str(), &si, &pi)) {
        std::fprintf(stderr, "share_bench: qelvo.exe does not start\n");
        return false;
    }
    main = nullptr;
    if (!WaitFor([&] { return (main = ShownWindow(pi.dwProcessId, "TMainForm")) != nullptr; }, 120)) {
        std::fprintf(stderr, "share_bench: no main window\n");
        TerminateProcess(pi.hProcess, 1);
        return false;
    }
    return true;
}

void EndProgram(PROCESS_INFORMATION& pi) {
    TerminateProcess(pi.hProcess, 0);
    WaitForSingleObject(pi.hProcess, 10000);
    CloseHandle(pi.hThread);
    CloseHandle(pi.hProcess);
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 5) {
        std::fprintf(stderr, "usage: share_bench PROGRAM_FOLDER DRIVE BACKING RUNS [DELAY]\n");
        return 2;
    }
    const std::string folder = argv[1];
    Drive = argv[2];
    const std::string backing = argv[3];
    const int runs = std::atoi(argv[4]);
    const std::string delay = argc > 5 ? argv[5] : "";
    const std::string database = Drive + "todo.kpx";
    const std::string floorFile = Drive + "floor.kpx";
    const std::string bytes = FloorRead(database);
    if (bytes.empty()) {
        std::fprintf(stderr, "share_bench: %s cannot be read\n", database.c_str());
        return 1;
    }
    {
        HANDLE h = CreateFileA(floorFile.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
        DWORD n = 0;
        WriteFile(h, bytes.data(), DWORD(bytes.size()), &n, nullptr);
        CloseHandle(h);
    }
    TFigures floorSave, floorRead, save, start;
    std::vector<double> undelayedStart;
    for (int run = 0; run < runs; ++run) {
        Control("reset");
        double t = Now();
        if (!FloorSave(floorFile, bytes)) {
            std::fprintf(stderr, "share_bench: the floor's save failed\n");
            return 1;
        }
        floorSave.Times.push_back(Now() - t);
        floorSave.Ops.push_back(double(Operations()));
        Control("reset");
        t = Now();
        if (FloorRead(floorFile).size() != bytes.size()) return 1;
        floorRead.Times.push_back(Now() - t);
        floorRead.Ops.push_back(double(Operations()));

        // The program's start, until its main window shows.
        PROCESS_INFORMATION pi{};
        HWND main = nullptr;
        Control("reset");
        t = Now();
        if (!StartProgram(folder, pi, main)) return 1;
        start.Times.push_back(Now() - t);
        start.Ops.push_back(double(Operations()));
        WaitForInputIdle(pi.hProcess, 10000);
        WaitFor([&] { return GetForegroundWindow() == main; }, 10);

        // Ctrl+S, until the new file is in place and nothing is left beside it.
        const std::string local = backing + "\\todo.kpx";
        const unsigned long long before = FileIndexOf(local);
        Control("reset");
        t = Now();
        PressCtrlS();
        if (!WaitFor([&] { return FileIndexOf(local) != before && OnlyTheDatabase(backing); }, 120)) {
            std::fprintf(stderr, "share_bench: the save did not end\n");
            TerminateProcess(pi.hProcess, 1);
            return 1;
        }
        save.Times.push_back(Now() - t);
        save.Ops.push_back(double(Operations()));
        EndProgram(pi);

        // The same start with no delay: the time the window itself takes,
        // which no share adds to.
        if (!delay.empty()) {
            Control("delay 0");
            t = Now();
            if (!StartProgram(folder, pi, main)) return 1;
            undelayedStart.push_back(Now() - t);
            EndProgram(pi);
            Control(("delay " + delay).c_str());
        }
    }
    std::printf("medians of %d runs, %zu bytes:\n", runs, bytes.size());
    Print("save", save, floorSave);
    Print("start", start, floorRead);
    if (!undelayedStart.empty())
        std::printf("start with no delay: program %.3f s (the window's own time; floor and ratio as above)\n",
                    Median(undelayedStart));
    return 0;
}
