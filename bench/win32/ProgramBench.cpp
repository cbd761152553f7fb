// The real program (qelvo.exe) as a user meets it, on generated databases
// of growing size: the start until the main window is shown and idle, the
// memory of the process at rest, and each interaction a user repeats,
// driven with real input (SendInput, so focus, menus and the program's own
// loops take part) and timed until the program has handled it and painted:
// until its threads last used the processor before a quiet span, read from
// Linux's /proc (the driver runs under Wine only). The program runs on the
// upper half of the processors the bench is given, the driver on the lower.
// Each time is printed with its floor, measured in this run on the same
// database: the task filter over every task plus one paint of the visible
// rows of a list view of the program's size, both by the program's own
// code in this process. Also the growth of each time from the previous
// database to this one.
//   program_bench RUNS FOLDER...      (bench/program.sh prepares the folders)
//   program_bench --lists RUNS FOLDER...
//                                     (bench/lists.sh: databases of many lists
//                                     and tags, and the interactions that list
//                                     them all)
//   program_bench --paste RUNS FOLDER FLOOR [CASE...]
//                                     (bench/paste.sh: pastes and a big note
//                                     against a bare control in FLOOR)
// Each FOLDER holds qelvo.exe, settings.ini and Data/ActualData.kpx.
// With --explore FOLDER the program is started once and its child windows
// are listed (for finding one's way when the window changes).
#include "gcl/rtl/WinApi.h"

#include <psapi.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "BenchClock.h"
#include "ProcessWindows.h"
#include "app/logic/FilterBar.h"
#include "data/uDataMan.h"
#include "gcl/Forms.h"
#include "gcl/rtl/Strings.h"
#include "listview/GvListview.h"

using namespace qelvo;

namespace {

// Seconds any one wait may take (--paste: a big note takes minutes in the
// system's own control under Wine).
double Bound = 120;
// Processor time (ns) beyond any wake of the program at rest, which takes
// a fraction of a millisecond.
constexpr uint64_t WakeWork = 2'000'000;

HANDLE GRunning = nullptr;  // the program started, ended by a failure

// The processors the program runs on: the upper half of those the bench was
// given, while the driver keeps the lower half (SplitProcessors). The
// driver reads the program's processor time without pause; on the same
// processors it would take them from the program it times, whose work
// would then wait for a processor and read slower than it is. All of them
// when the bench was given only one.
DWORD_PTR GProgramProcessors = 0;

void SplitProcessors() {
    DWORD_PTR own = 0, system = 0;
    if (!GetProcessAffinityMask(GetCurrentProcess(), &own, &system)) return;
    std::vector<DWORD_PTR> bits;
    for (DWORD_PTR bit = 1; bit != 0; bit <<= 1)
        if (own & bit) bits.push_back(bit);
    if (bits.size() < 2) return;
    DWORD_PTR driver = 0, program = 0;
    for (size_t i = 0; i < bits.size(); ++i) (i < bits.size() / 2 ? driver : program) |= bits[i];
    if (!SetProcessAffinityMask(GetCurrentProcess(), driver)) return;
    GProgramProcessors = program;
}

[[noreturn]] void Fail(const std::string& what) {
    if (GRunning) TerminateProcess(GRunning, 1);
    std::fprintf(stderr, "program_bench: %s\n", what.c_str());
    std::fflush(stdout);
    std::exit(1);
}

// ---- Windows of the program

struct TChildren {
    std::string Class;
    std::vector<HWND> Out;
};

BOOL CALLBACK CollectChild(HWND w, LPARAM param) {
    auto* c = reinterpret_cast<TChildren*>(param);
    if (IsWindowVisible(w) && (c->Class.empty() || ClassOf(w) == c->Class)) c->Out.push_back(w);
    return TRUE;
}

std::vector<HWND> Children(HWND parent, const std::string& cls) {
    TChildren c{cls, {}};
    EnumChildWindows(parent, CollectChild, reinterpret_cast<LPARAM>(&c));
    return c.Out;
}

// ---- The program

class TProgram {
public:
    explicit TProgram(const std::string& folder, const std::string& program = "qelvo.exe",
                      const std::string& arguments = "", const char* mainClass = "TMainForm")
        : FFolder(folder), FProgram(program), FArguments(arguments), FMainClass(mainClass) {}
    ~TProgram() { Stop(); }

    // Starts the program; the seconds until its main window shows and it is idle.
    double Start() {
        std::string command = "\"" + FFolder + "\\" + FProgram + "\"" + FArguments;
        STARTUPINFOA si{};
        si.cb = sizeof si;
        // QELVO_PROGRAM_WINEDEBUG: Wine's debug channels for the program alone.
        if (const char* channels = std::getenv("QELVO_PROGRAM_WINEDEBUG")) SetEnvironmentVariableA("WINEDEBUG", channels);
        const double t0 = Now();
        // Started held, so that its first thread already runs on its own
        // processors.
        if (!CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, CREATE_SUSPENDED, nullptr,
                            FFolder.c_str(), &si, &FPi))
            Fail("cannot start " + command);
        GRunning = FPi.hProcess;
        if (GProgramProcessors && !SetProcessAffinityMask(FPi.hProcess, GProgramProcessors))
            Fail("cannot give the program its processors");
        ResumeThread(FPi.hThread);
        while ((FUnixPid = FindUnixPid("\"" + FFolder + "\\" + FProgram + "\"")).empty()) {
            if (Now() - t0 > Bound || WaitForSingleObject(FPi.hProcess, 0) == WAIT_OBJECT_0)
                Fail("cannot find the processor time of " + command + " in /proc (Z:\\proc)");
            Sleep(1);
        }
        while (!(FMain = ShownWindow(FPi.dwProcessId, FMainClass))) {
            if (Now() - t0 > Bound || WaitForSingleObject(FPi.hProcess, 0) == WAIT_OBJECT_0)
                Fail("no main window from " + command);
            Sleep(1);
        }
        FCpuAtRest = 0;
        // The start may wait on Wine's other processes longer than an
        // interaction's pauses.
        return Idle(t0, Quiet);
    }

    // The moment the program's work on input sent at t0 ended, in seconds
    // from t0, once it is at rest again: its threads have used no
    // processor time for a quiet span and no window of it waits to be
    // painted. Its processor time is read from Linux (/proc, through Wine's
    // drive Z:), in nanoseconds: a question sent to the program (a message
    // it must answer) is no sign of rest, since it answers sent messages
    // in the middle of its work wherever it looks at its queue. The work
    // is the stretch of activity from the input on whose pauses are
    // shorter than Gap: the program also wakes now and then at rest for a
    // fraction of a millisecond (its timers), and such a wake after a
    // pause belongs to no input (its count per run is kept in FWakes).
    // Activity after a pause that uses more processor time than a wake
    // ever does (WakeWork) is the input's work going on after a wait (for
    // a processor, another process or the window system): the work then
    // ends with it, and the wakes counted since that pause were none.
    // Negative when the program did nothing at all after t0 (the input
    // was lost).
    double Idle(double t0, double Gap = 0.015) const {
        uint64_t last = FCpuAtRest;
        double active = -1, end = -1;
        bool paused = false;
        uint64_t pausedAt = 0;  // processor time when the last pause began
        int wakes = 0;          // counted since then
        // QELVO_BENCH_TRACE: each interaction's uses of the processor, per
        // thread (ms from the input: microseconds used), on stderr.
        const bool trace = std::getenv("QELVO_BENCH_TRACE") != nullptr;
        std::map<std::string, uint64_t> threads, before;
        std::string log;
        if (trace) CpuNanoseconds(&before);
        for (;;) {
            const double now = Now();
            if (now - t0 > Bound) Fail("the program did not come to rest");
            const uint64_t cpu = CpuNanoseconds(trace ? &threads : nullptr);
            if (cpu != last) {
                if (trace) {
                    char text[64];
                    std::snprintf(text, sizeof text, " %.1f:", (now - t0) * 1e3);
                    log += text;
                    for (const auto& [id, ns] : threads)
                        if (ns != before[id]) {
                            std::snprintf(text, sizeof text, "%s%s=%.0f", log.back() == ':' ? "" : ",", id.c_str(),
                                          (ns - before[id]) / 1e3);
                            log += text;
                        }
                    before = threads;
                }
                if (end >= 0 && now - active >= Gap) {
                    if (!paused) pausedAt = last;
                    paused = true;
                    ++FWakes;
                    ++wakes;
                }
                if (paused && cpu - pausedAt > WakeWork) {
                    paused = false;
                    FWakes -= wakes;
                    wakes = 0;
                }
                if (!paused) end = now;
                active = now;
                last = cpu;
            } else if (now - std::max(active, t0) > Quiet && !PaintPending(FPi.dwProcessId)) {
                // The span was quiet and nothing waits to be painted: the
                // program is at rest (its processor time is read again,
                // in case the look at its windows raced with its work).
                if (CpuNanoseconds() == last) break;
            }
            // Each look at the program's time is a round of Wine server
            // requests, which the program's own work waits behind: a
            // look a millisecond, not as often as the driver can.
            Sleep(1);
        }
        if (trace) std::fprintf(stderr, "  work until %.1f ms:%s\n", (end - t0) * 1e3, log.c_str());
        FCpuAtRest = last;
        return end < 0 ? -1 : end - t0;
    }

    void Stop() {
        CloseThreadFiles();
        if (FProcStat) CloseHandle(FProcStat);
        FProcStat = nullptr;
        if (!FPi.hProcess) return;
        if (WaitForSingleObject(FPi.hProcess, 0) != WAIT_OBJECT_0) {
            TerminateProcess(FPi.hProcess, 1);
            WaitForSingleObject(FPi.hProcess, 10000);
        }
        CloseHandle(FPi.hProcess);
        CloseHandle(FPi.hThread);
        GRunning = nullptr;
        FPi = {};
    }

    // Private bytes of the process.
    double MemoryBytes() const {
        PROCESS_MEMORY_COUNTERS pmc{};
        pmc.cb = sizeof pmc;
        if (!GetProcessMemoryInfo(FPi.hProcess, &pmc, sizeof pmc))
            std::fprintf(stderr, "memory: error %lu\n", GetLastError());
        return static_cast<double>(pmc.PagefileUsage);
    }

    HWND Main() const { return FMain; }
    DWORD Pid() const { return FPi.dwProcessId; }
    // Processor time (s) the program used since it was last at rest.
    double CpuSinceRest() const { return (CpuNanoseconds() - FCpuAtRest) / 1e9; }

    // How often the program wakes per second while nobody touches it.
    double WakesAtRest(double seconds) const {
        int wakes = 0;
        uint64_t last = CpuNanoseconds();
        double active = 0;
        for (const double t0 = Now(); Now() - t0 < seconds; Sleep(0)) {
            const uint64_t cpu = CpuNanoseconds();
            if (cpu == last) continue;
            if (Now() - active > 0.002) ++wakes;
            active = Now();
            last = cpu;
        }
        FCpuAtRest = last;
        return wakes / seconds;
    }

private:
    // The processor time of every thread of the program so far. The files
    // Linux keeps it in stay open and are read again from their start:
    // opening, listing and closing them on every look was some thirty Wine
    // server requests, each a wait for the server the program's own
    // requests queue at. The threads are listed again when their number in
    // the process's status changes or a thread's file can no longer be read
    // (the thread ended).
    uint64_t CpuNanoseconds(std::map<std::string, uint64_t>* threads = nullptr) const {
        if (FUnixPid.empty()) return 0;
        if (threads) threads->clear();
        if (!FProcStat) FProcStat = OpenProcFile("Z:\\proc\\" + FUnixPid + "\\stat");
        const std::string status = ReadFromStart(FProcStat);
        if (status.empty()) return FCpuAtRest;  // the process has ended
        const int count = ThreadCount(status);
        for (int pass = 0; pass < 2; ++pass) {
            if (count != FThreadCount) ListThreads(count);
            uint64_t sum = 0;
            bool gone = false;
            for (const auto& [id, file] : FThreadFiles) {
                const std::string stat = ReadFromStart(file);
                if (stat.empty()) {
                    gone = true;
                    break;
                }
                const uint64_t ns = std::strtoull(stat.c_str(), nullptr, 10);
                if (threads) (*threads)[id] = ns;
                sum += ns;
            }
            if (!gone) return sum;
            FThreadCount = -1;
            if (threads) threads->clear();
        }
        return FCpuAtRest;
    }

    // The program's threads and their open stat files, listed anew.
    void ListThreads(int count) const {
        CloseThreadFiles();
        const std::string tasks = "Z:\\proc\\" + FUnixPid + "\\task\\";
        WIN32_FIND_DATAA found{};
        HANDLE find = FindFirstFileA((tasks + "*").c_str(), &found);
        if (find == INVALID_HANDLE_VALUE) return;
        do {
            if (found.cFileName[0] < '0' || found.cFileName[0] > '9') continue;
            const HANDLE file = OpenProcFile(tasks + found.cFileName + "\\schedstat");
            if (file) FThreadFiles[found.cFileName] = file;
        } while (FindNextFileA(find, &found));
        FindClose(find);
        FThreadCount = count;
    }

    void CloseThreadFiles() const {
        for (const auto& entry : FThreadFiles) CloseHandle(entry.second);
        FThreadFiles.clear();
        FThreadCount = -1;
    }

    static HANDLE OpenProcFile(const std::string& path) {
        const HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                     OPEN_EXISTING, 0, nullptr);
        return f == INVALID_HANDLE_VALUE ? nullptr : f;
    }

    // The whole of a small file read from its start (empty when it cannot
    // be read): Linux makes a status file's text anew for a read there.
    // (A plain read after a seek: Wine answers both in the process, while
    // a read given its offset in an OVERLAPPED asks the server to post its
    // completion.)
    static std::string ReadFromStart(HANDLE file) {
        if (!file || SetFilePointer(file, 0, nullptr, FILE_BEGIN) == INVALID_SET_FILE_POINTER) return {};
        char buffer[4096];
        DWORD read = 0;
        if (!ReadFile(file, buffer, sizeof buffer - 1, &read, nullptr)) read = 0;
        return std::string(buffer, read);
    }

    // The number of threads in a /proc/PID/stat line: the 20th field, the
    // 18th after the command name's closing parenthesis.
    static int ThreadCount(const std::string& status) {
        size_t at = status.rfind(')');
        if (at == std::string::npos) return -1;
        for (int field = 0; field < 18 && at != std::string::npos; ++field) at = status.find(' ', at + 1);
        return at == std::string::npos ? -1 : std::atoi(status.c_str() + at + 1);
    }

    static std::string ReadSmallFile(const std::string& path) {
        HANDLE f = CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                               0, nullptr);
        if (f == INVALID_HANDLE_VALUE) return {};
        char buffer[4096];
        DWORD read = 0;
        if (!ReadFile(f, buffer, sizeof buffer - 1, &read, nullptr)) read = 0;
        CloseHandle(f);
        return std::string(buffer, read);
    }

    // The Linux process id of the program: the process in /proc whose
    // command line is the one the program was started with.
    std::string FindUnixPid(const std::string& command) const {
        WIN32_FIND_DATAA found{};
        HANDLE find = FindFirstFileA("Z:\\proc\\*", &found);
        if (find == INVALID_HANDLE_VALUE) return {};
        std::string pid;
        do {
            if (found.cFileName[0] < '0' || found.cFileName[0] > '9') continue;
            const std::string line = ReadSmallFile(std::string("Z:\\proc\\") + found.cFileName + "\\cmdline");
            // Wine shows the command line without the quotes around the program.
            if (line.compare(0, command.size(), command) == 0 ||
                line.compare(0, command.size() - 2, command.substr(1, command.size() - 2)) == 0) {
                pid = found.cFileName;
                break;
            }
        } while (FindNextFileA(find, &found));
        FindClose(find);
        return pid;
    }

    std::string FFolder, FProgram, FArguments;
    const char* FMainClass;
    PROCESS_INFORMATION FPi{};
    HWND FMain = nullptr;
    std::string FUnixPid;
    mutable uint64_t FCpuAtRest = 0;
    mutable HANDLE FProcStat = nullptr;
    mutable std::map<std::string, HANDLE> FThreadFiles;
    mutable int FThreadCount = -1;

public:
    static constexpr double Quiet = 0.025;  // seconds of no processor use that end a wait
    mutable int FWakes = 0;                 // wakes after a pause, left out of the times
};

// ---- Input

enum : unsigned { None = 0, Shift = 1, Ctrl = 2, Alt = 4 };

bool IsExtended(WORD vk) {
    switch (vk) {
    case VK_LEFT: case VK_RIGHT: case VK_UP: case VK_DOWN: case VK_HOME: case VK_END:
    case VK_PRIOR: case VK_NEXT: case VK_INSERT: case VK_DELETE:
        return true;
    default:
        return false;
    }
}

INPUT KeyInput(WORD vk, bool up) {
    INPUT in{};
    in.type = INPUT_KEYBOARD;
    in.ki.wVk = vk;
    in.ki.wScan = static_cast<WORD>(MapVirtualKeyA(vk, 0));
    in.ki.dwFlags = (up ? KEYEVENTF_KEYUP : 0) | (IsExtended(vk) ? KEYEVENTF_EXTENDEDKEY : 0);
    return in;
}

void Send(std::vector<INPUT>& in) {
    if (!in.empty()) SendInput(static_cast<UINT>(in.size()), in.data(), sizeof(INPUT));
    in.clear();
}

void SendKey(WORD vk, unsigned mods) {
    std::vector<INPUT> in;
    if (mods & Ctrl) in.push_back(KeyInput(VK_CONTROL, false));
    if (mods & Shift) in.push_back(KeyInput(VK_SHIFT, false));
    if (mods & Alt) in.push_back(KeyInput(VK_MENU, false));
    in.push_back(KeyInput(vk, false));
    in.push_back(KeyInput(vk, true));
    if (mods & Alt) in.push_back(KeyInput(VK_MENU, true));
    if (mods & Shift) in.push_back(KeyInput(VK_SHIFT, true));
    if (mods & Ctrl) in.push_back(KeyInput(VK_CONTROL, true));
    Send(in);
}

void SendChar(char c) {
    const SHORT scan = VkKeyScanA(c);
    SendKey(static_cast<WORD>(scan & 0xFF), (scan & 0x100) ? Shift : None);
}

INPUT MouseInput(DWORD flags, POINT at) {
    INPUT in{};
    in.type = INPUT_MOUSE;
    const int w = GetSystemMetrics(SM_CXSCREEN), h = GetSystemMetrics(SM_CYSCREEN);
    in.mi.dx = static_cast<LONG>((at.x * 65535LL + (w - 1) / 2) / (w - 1));
    in.mi.dy = static_cast<LONG>((at.y * 65535LL + (h - 1) / 2) / (h - 1));
    in.mi.dwFlags = flags | MOUSEEVENTF_ABSOLUTE;
    return in;
}

void SendMove(POINT at) {
    std::vector<INPUT> in{MouseInput(MOUSEEVENTF_MOVE, at)};
    Send(in);
}

void SendClick(POINT at) {
    std::vector<INPUT> in{MouseInput(MOUSEEVENTF_LEFTDOWN, at), MouseInput(MOUSEEVENTF_LEFTUP, at)};
    Send(in);
}

void SendRightClick(POINT at) {
    std::vector<INPUT> in{MouseInput(MOUSEEVENTF_RIGHTDOWN, at), MouseInput(MOUSEEVENTF_RIGHTUP, at)};
    Send(in);
}

// ---- Timing

struct TRow {
    std::string Name;
    std::vector<double> Times;  // seconds, one per repetition that caused work
    int Lost = 0;               // repetitions after which the program did nothing
    int Unfinished = 0;         // repetitions whose work did not end within Bound
};

class TSession {
public:
    explicit TSession(TProgram& p) : P(p) {}
    // Sends input untimed and waits until the program is idle.
    template <class F>
    void Do(F&& send) {
        const double t0 = Now();
        send();
        P.Idle(t0);
    }
    // QELVO_BENCH_SKIP names interactions left out (a part of a name each,
    // comma-separated); an interaction that needs untimed input first asks
    // this before sending it, so a row left out leaves nothing behind.
    static bool Skipped(const std::string& name) {
        if (const char* skip = std::getenv("QELVO_BENCH_SKIP")) {
            std::string list = std::string(skip) + ",";
            for (size_t pos = 0, q; (q = list.find(',', pos)) != std::string::npos; pos = q + 1)
                if (q > pos && name.find(list.substr(pos, q - pos)) != std::string::npos) return true;
        }
        return false;
    }
    // Brings the program's main window to the front (another program of the
    // bench took it), untimed, and waits until it has it and is idle.
    void Front() {
        const double t0 = Now();
        SetForegroundWindow(P.Main());
        while (GetForegroundWindow() != P.Main()) {
            if (Now() - t0 > Bound) Fail("the program's window does not come to the front");
            Sleep(1);
        }
        P.Idle(t0);
    }
    template <class F>
    void Time(const std::string& name, F&& send) {
        Time(name, send, [] { return true; });
    }
    // The same, the work not over before Done is true (a paste whose text
    // is in its window): under load a pause in the work can look like its
    // end. False when Done did not come within Bound: the repetition is
    // counted as unfinished, with no time, and the program is still busy.
    template <class F, class G>
    bool Time(const std::string& name, F&& send, G&& done) {
        if (Skipped(name)) return true;
        // QELVO_BENCH_MARKS=MS puts a global atom naming the interaction
        // before its input and another MS milliseconds later, with no
        // question sent to the program in between: a Wine server trace
        // (WINEDEBUG=+server) then shows which requests each interaction
        // made (bench/server-calls.sh tallies them).
        const char* marks = std::getenv("QELVO_BENCH_MARKS");
        if (marks) {
            GlobalDeleteAtom(GlobalAddAtomA(("qmark begin " + name).c_str()));
        }
        if (marks || std::getenv("QELVO_BENCH_TRACE")) {
            std::fprintf(stderr, "qmark begin %s\n", name.c_str());
            std::fflush(stderr);
        }
        const double t0 = Now();
        send();
        if (marks) {
            Sleep(static_cast<DWORD>(std::atoi(marks)));
            GlobalDeleteAtom(GlobalAddAtomA(("qmark end " + name).c_str()));
            std::fprintf(stderr, "qmark end %s\n", name.c_str());
            std::fflush(stderr);
        }
        auto it = std::find_if(Rows.begin(), Rows.end(), [&](const TRow& r) { return r.Name == name; });
        if (it == Rows.end()) {
            Rows.push_back({name, {}});
            it = Rows.end() - 1;
        }
        while (!done()) {
            if (Now() - t0 > Bound) {
                ++it->Unfinished;
                std::fprintf(stderr, "program_bench: the work of %s did not end within %.0f s\n", name.c_str(), Bound);
                return false;
            }
            Sleep(1);
        }
        if (std::getenv("QELVO_BENCH_TRACE"))
            std::fprintf(stderr, "  done at %.1f ms, %.1f ms of processor time by then\n", (Now() - t0) * 1e3,
                         P.CpuSinceRest() * 1e3);
        const double t = P.Idle(t0);
        if (std::getenv("QELVO_BENCH_PROGRESS"))
            std::fprintf(stderr, "  %s: %.1f ms\n", name.c_str(), t * 1e3);
        if (t < 0)
            ++it->Lost;
        else
            it->Times.push_back(t);
        // QELVO_BENCH_PAUSE names an interaction after which the run waits
        // five seconds, for a look at the screen.
        if (const char* pause = std::getenv("QELVO_BENCH_PAUSE"))
            if (name.find(pause) != std::string::npos) Sleep(5000);
        return true;
    }
    TProgram& P;
    std::vector<TRow> Rows;
};

// ---- The floor

// The task filter over every task (Hide Done, as the program builds it)
// and one paint of a report view of the program's list view size holding
// the rows it shows; seconds each, medians of RUNS.
struct TFloor {
    double Filter = 0;
    double Paint = 0;
    int Tasks = 0;
    double FileBytes = 0;
    double Save = 0;  // the save's own floor: the disk's part of it
};

// A plain save of the database's bytes, as the disk takes them: written in
// pieces of a megabyte to a new file beside the database, put on the disk
// and renamed onto a file of the same size (made first, never the
// database itself); seconds, the median of RUNS.
double MeasureSaveFloor(const std::string& database, int runs) {
    std::string bytes;
    {
        HANDLE f = CreateFileA(database.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
        if (f == INVALID_HANDLE_VALUE) Fail("cannot read " + database);
        bytes.resize(GetFileSize(f, nullptr));
        DWORD read = 0;
        if (!ReadFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &read, nullptr) || read != bytes.size())
            Fail("cannot read " + database);
        CloseHandle(f);
    }
    const std::string target = database + ".floor";
    const std::string temporary = database + ".floor.tmp";
    const auto write = [&](const std::string& name) {
        HANDLE f = CreateFileA(name.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (f == INVALID_HANDLE_VALUE) Fail("cannot write " + name);
        constexpr size_t Piece = 1 << 20;
        for (size_t at = 0; at < bytes.size(); at += Piece) {
            const DWORD n = static_cast<DWORD>(std::min(Piece, bytes.size() - at));
            DWORD written = 0;
            if (!WriteFile(f, bytes.data() + at, n, &written, nullptr) || written != n) Fail("cannot write " + name);
        }
        if (!FlushFileBuffers(f)) Fail("cannot flush " + name);
        CloseHandle(f);
    };
    write(target);
    std::vector<double> times;
    for (int r = 0; r < std::max(runs, 5); ++r) {
        const double t0 = Now();
        write(temporary);
        if (!MoveFileExA(temporary.c_str(), target.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
            Fail("cannot rename " + temporary);
        times.push_back(Now() - t0);
    }
    DeleteFileA(target.c_str());
    return Median(times);
}

TFloor MeasureFloor(const std::string& database, int runs, int width, int height) {
    TFloor floor;
    TuData data;
    if (!data.LoadFromFile(database)) Fail("cannot load " + database);
    floor.Tasks = data.Tasks->GetCount();
    WIN32_FILE_ATTRIBUTE_DATA attributes{};
    GetFileAttributesExA(database.c_str(), GetFileExInfoStandard, &attributes);
    floor.FileBytes = static_cast<double>(attributes.nFileSizeLow);
    TFilterBarState bar;
    bar.HideDone = true;
    std::vector<double> filter;
    int matches = 0;
    for (int r = 0; r < std::max(runs, 5); ++r) {
        const double t0 = Now();
        TFilterSystem system;
        BuildFilter(system, bar);
        system.Data = &data;
        matches = 0;
        for (int i = 0; i < data.Tasks->GetCount(); ++i) matches += system.Match(i, nullptr);
        filter.push_back(Now() - t0);
    }
    floor.Filter = Median(filter);

    HWND host = CreateWindowExA(0, "STATIC", "floor", WS_POPUP, 0, 0, width, height, nullptr, nullptr,
                                GetModuleHandleA(nullptr), nullptr);
    TGvListview* lv = TGvListview::Create(nullptr);
    lv->SetBounds(0, 0, width, height);
    lv->SetParentWindow(host);
    lv->HandleNeeded();
    lv->SetView(elsReport);
    lv->GetHeader()->SetVisible(true);
    lv->GetCellSizes()->GetReport()->SetHeight(20);
    lv->GetPaintInfoItem()->SetCheckType(ectBox);
    lv->GetPaintInfoItem()->SetGridLines(true);
    lv->GetSelection()->SetFullRowSelect(true);
    TGvColumns* columns = lv->GetHeader()->GetColumns();
    columns->Add(nullptr)->SetWidth(320);
    columns->Add(nullptr)->SetWidth(150);
    columns->Add(nullptr)->SetWidth(100);
    const int rows = std::min(height / 20 + 1, floor.Tasks);
    lv->BeginUpdate();
    for (int i = 0; i < rows; ++i) {
        const TuTask* task = data.Tasks->GetTask(i);
        TGvItem* item = lv->GetItems()->Add(nullptr);
        item->SetCaptions(0, gcl::AnsiToWide(std::string(task->Title)));
        item->SetCaptions(1, gcl::AnsiToWide(std::string(task->Tags)));
        item->SetCaptions(2, L"6/1/2025");
        item->SetChecked(task->Done);
    }
    lv->EndUpdate();
    gcl::TBitmap bitmap;
    bitmap.SetPixelFormat(gcl::pf32bit);
    bitmap.SetSize(width, height);
    std::vector<double> paint;
    for (int r = 0; r < std::max(runs, 5) * 2; ++r) {
        const double t0 = Now();
        lv->PaintRect(bitmap.GetCanvas(), gcl::TRect{0, 0, lv->GetClientWidth(), lv->GetClientHeight()}, false);
        paint.push_back(Now() - t0);
    }
    floor.Paint = Median(paint);
    gcl::Free(lv);
    DestroyWindow(host);
    if (matches < 0) Fail("impossible");
    return floor;
}

// ---- The interactions

RECT RectOf(HWND w) {
    RECT r{};
    GetWindowRect(w, &r);
    return r;
}

struct TResult {
    int Tasks = 0;
    double FileBytes = 0;
    TFloor Floor;
    double Start = 0;
    double Memory = 0;
    double RestWakes = 0;
    int LeftOut = 0;
    int Inputs = 0;
    std::vector<TRow> Rows;
};

HWND FindList(HWND main) {
    const auto lists = Children(main, "TGvListview");
    if (lists.empty()) Fail("no list view");
    return lists.front();
}

HWND FindTree(HWND main) {
    for (const char* cls : {"TUniTreeView.UnicodeClass", "TTxcTreeView", "TTreeView"}) {
        const auto trees = Children(main, cls);
        if (!trees.empty()) return trees.front();
    }
    return nullptr;
}

// The menu bar: the topmost of the main window's bars.
HWND FindMenuBar(HWND main) {
    const auto bars = Children(main, "TXtToolbar.UnicodeClass");
    if (bars.empty()) return nullptr;
    return *std::min_element(bars.begin(), bars.end(), [](HWND a, HWND b) {
        const RECT ra = RectOf(a), rb = RectOf(b);
        return ra.top < rb.top || (ra.top == rb.top && ra.left < rb.left);
    });
}

// The theme menu's entries (Default first): the theme a first start
// shows, and another drawn by a colour table of its own.
constexpr int FirstStartTheme = 17, OtherTheme = 11;
const std::string WholeRepaint = "repaint of the whole window";

// Opens Tools > Theme with the mouse and the keys, untimed, and leaves the
// keyboard on entry Index: the Enter that follows is what a user waits for.
void OpenThemeMenuAt(TSession& s, HWND menuBar, int index) {
    const RECT bar = RectOf(menuBar);
    const POINT tools{bar.left + 88, bar.top + 11};
    s.Do([&] { SendMove(tools); });
    s.Do([&] { SendClick(tools); });
    s.Do([] { SendKey(VK_UP, None); });  // Options...
    s.Do([] { SendKey(VK_UP, None); });  // Theme
    s.Do([] { SendKey(VK_RIGHT, None); });
    for (int i = 0; i < index; ++i) s.Do([] { SendKey(VK_DOWN, None); });
}

// The interactions that list every list or tag, on a database of many
// (bench/lists.sh): grouping by tags and by list, the filter bar's list
// menu (Ctrl+L), Shift+L's chooser and a move with it, the task menu's
// Move To List, the quick entry's list question, choosing lists in the
// side tree, and the save.
void ListsInteractions(TSession& s, HWND list, HWND tree) {
    const RECT lr = RectOf(list);
    const RECT tr = tree ? RectOf(tree) : RECT{};
    const POINT title{lr.left + 150, lr.top + 66};
    s.Time("group by tags (Alt+T)", [] { SendKey('T', Alt); });
    s.Time("group by list (Alt+L)", [] { SendKey('L', Alt); });
    s.Time("list menu (Ctrl+L)", [] { SendKey('L', Ctrl); });
    s.Do([] { SendKey(VK_ESCAPE, None); });
    s.Do([&] { SendMove(title); });
    s.Do([&] { SendClick(title); });
    s.Time("move-to-list chooser (Shift+L)", [] { SendKey('L', Shift); });
    s.Do([] { SendKey(VK_DOWN, None); });
    s.Time("move a task to a list (Enter)", [] { SendKey(VK_RETURN, None); });
    // The task menu's last entry, Move To List, opens the same lists.
    s.Do([&] { SendMove(title); });
    s.Do([&] { SendRightClick(title); });
    s.Do([] { SendKey(VK_UP, None); });
    s.Time("task menu's Move To List (Right)", [] { SendKey(VK_RIGHT, None); });
    s.Do([] { SendKey(VK_ESCAPE, None); });
    s.Do([] { SendKey(VK_ESCAPE, None); });
    s.Do([] { SendKey('N', Ctrl); });
    s.Do([] {
        for (char c : std::string("bench task")) SendChar(c);
    });
    s.Time("quick entry's list question (Enter)", [] { SendKey(VK_RETURN, None); });
    s.Do([] { SendKey(VK_ESCAPE, None); });
    s.Do([] { SendKey('A', Ctrl); });
    s.Do([] { SendKey(VK_DELETE, None); });
    if (tree) {
        const POINT second{tr.left + 60, tr.top + 12 + 2 * 24};
        const POINT first{tr.left + 60, tr.top + 12};
        s.Do([&] { SendMove(second); });
        s.Time("select a list in the side tree", [&] { SendClick(second); });
        s.Do([&] { SendMove(first); });
        s.Time("select All in the side tree", [&] { SendClick(first); });
    }
    s.Time("save (Ctrl+S)", [] { SendKey('S', Ctrl); });
}

TResult RunFolder(const std::string& folder, int runs, bool lists = false) {
    TResult result;
    std::vector<double> starts;
    std::vector<double> memory;
    // Starts: the first warms the file cache and Wine.
    for (int r = 0; r <= runs; ++r) {
        TProgram p(folder);
        const double t = p.Start();
        if (r > 0) starts.push_back(t);
        memory.push_back(p.MemoryBytes());
        p.Stop();
    }
    result.Start = Median(starts);
    result.Memory = Median(memory);

    TProgram p(folder);
    p.Start();
    HWND main = p.Main();
    HWND list = FindList(main);
    RECT client{};
    GetClientRect(list, &client);
    result.Floor = MeasureFloor(folder + "\\Data\\ActualData.kpx", runs, client.right, client.bottom);
    result.Floor.Save = MeasureSaveFloor(folder + "\\Data\\ActualData.kpx", runs);
    result.Tasks = result.Floor.Tasks;
    result.RestWakes = p.WakesAtRest(2);
    result.FileBytes = result.Floor.FileBytes;

    TSession s(p);
    const RECT lr = RectOf(list);
    const POINT titleHeader{lr.left + 150, lr.top + 10};
    HWND tree = FindTree(main);
    const RECT tr = tree ? RectOf(tree) : RECT{};
    for (int r = 0; r < runs && lists; ++r) ListsInteractions(s, list, tree);
    for (int r = 0; r < runs && !lists; ++r) {
        s.Time("Hide Done on (Ctrl+D)", [] { SendKey('D', Ctrl); });
        s.Time("Hide Done off (Ctrl+D)", [] { SendKey('D', Ctrl); });
        for (int k = 0; k < 4; ++k) s.Time("priority filter, next (Ctrl+P)", [] { SendKey('P', Ctrl); });
        s.Time("date filter Today (Ctrl+1)", [] { SendKey('1', Ctrl); });
        s.Time("date filter All dates (Ctrl+A)", [] { SendKey('A', Ctrl); });
        s.Time("enter find mode (Ctrl+F)", [] { SendKey('F', Ctrl); });
        for (char c : std::string("call")) s.Time("find box: one character", [c] { SendChar(c); });
        for (int k = 0; k < 4; ++k) s.Time("find box: Backspace", [] { SendKey(VK_BACK, None); });
        s.Time("leave find mode (Ctrl+N)", [] { SendKey('N', Ctrl); });
        s.Time("group by date (Alt+D)", [] { SendKey('D', Alt); });
        s.Time("group by priority (Alt+P)", [] { SendKey('P', Alt); });
        s.Time("group by tags (Alt+T)", [] { SendKey('T', Alt); });
        s.Time("group by list (Alt+L)", [] { SendKey('L', Alt); });
        s.Do([&] { SendMove(titleHeader); });
        s.Time("header click sort (Title)", [&] { SendClick(titleHeader); });
        s.Time("header click sort (Title)", [&] { SendClick(titleHeader); });
        if (tree) {
            const POINT second{tr.left + 60, tr.top + 12 + 2 * 24};
            const POINT first{tr.left + 60, tr.top + 12};
            s.Do([&] { SendMove(second); });
            s.Time("select a list in the side tree", [&] { SendClick(second); });
            s.Do([] { SendKey('N', Ctrl); });
            s.Do([] {
                for (char c : std::string("bench task")) SendChar(c);
            });
            s.Time("quick entry: add a task (Enter)", [] { SendKey(VK_RETURN, None); });
            // The new task is scrolled into sight: back to the top, so the
            // clicks below meet the first task as before.
            s.Do([&] { SendMessageA(list, WM_VSCROLL, SB_TOP, 0); });
            // The check box of the first row, below the header and the first group's caption.
            const POINT check{lr.left + 11, lr.top + 66};
            s.Do([&] { SendMove(check); });
            s.Time("mark done (check box click)", [&] { SendClick(check); });
            s.Time("mark done (check box click)", [&] { SendClick(check); });
            const POINT title{lr.left + 150, lr.top + 66};
            s.Do([&] { SendMove(title); });
            s.Do([&] { SendClick(title); });
            s.Time("delete one task (Del)", [] { SendKey(VK_DELETE, None); });
            s.Do([&] { SendMove(first); });
            s.Time("select All in the side tree", [&] { SendClick(first); });
            // Over all tasks, a click on the title of the second row, then on
            // the first row's: each chooses one task in place of the one before.
            const POINT below{lr.left + 150, lr.top + 66 + 20};
            s.Do([&] { SendMove(below); });
            s.Time("click a task (All)", [&] { SendClick(below); });
            s.Do([&] { SendMove(title); });
            s.Time("click a task (All)", [&] { SendClick(title); });
        }
        // A theme switch draws every window again: its own floor is one
        // repaint of the whole window, frames and all, asked from outside.
        s.Time(WholeRepaint, [&] {
            RedrawWindow(main, nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME | RDW_ALLCHILDREN);
        });
        const std::string switchTheme = "switch theme (Tools, Theme)";
        if (HWND menuBar = FindMenuBar(main); menuBar && !TSession::Skipped(switchTheme)) {
            for (int theme : {OtherTheme, FirstStartTheme}) {
                OpenThemeMenuAt(s, menuBar, theme);
                s.Time(switchTheme, [] { SendKey(VK_RETURN, None); });
            }
        }
        s.Time("save (Ctrl+S)", [] { SendKey('S', Ctrl); });
    }
    result.Rows = s.Rows;
    result.LeftOut = p.FWakes;
    for (const TRow& row : s.Rows) result.Inputs += row.Lost + static_cast<int>(row.Times.size());
    p.Stop();
    return result;
}

// ---- Pastes and a big note against their floors (--paste)

// The driver owns the clipboard's text, as another program would.
void PutOnClipboard(const std::wstring& text) {
    if (!OpenClipboard(nullptr)) Fail("cannot open the clipboard");
    EmptyClipboard();
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(wchar_t));
    auto* chars = static_cast<wchar_t*>(GlobalLock(block));
    text.copy(chars, text.size());
    chars[text.size()] = 0;
    GlobalUnlock(block);
    SetClipboardData(CF_UNICODETEXT, block);
    CloseClipboard();
}

// One line of Length characters, words and blanks.
std::wstring LongLine(size_t length) {
    std::wstring line;
    for (int i = 0; line.size() < length; ++i) line += L"word" + std::to_wstring(i) + L" ";
    line.resize(length);
    return line;
}

// Short lines of some Bytes in all, each ended by End.
std::string ShortLines(size_t bytes, const std::string& end) {
    std::string text;
    for (int i = 0; text.size() < bytes; ++i) text += "Line " + std::to_string(i) + " of the minutes" + end;
    return text;
}

void WriteBytes(const std::string& path, const std::string& bytes) {
    HANDLE f = CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    DWORD written = 0;
    if (f == INVALID_HANDLE_VALUE || !WriteFile(f, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr) ||
        written != bytes.size())
        Fail("cannot write " + path);
    CloseHandle(f);
}

// A database of list Work with two tasks, the second holding Note (lines
// ended by the file's line mark).
void WritePasteDatabase(const std::string& folder, const std::string& first, const std::string& second,
                        const std::string& note) {
    CreateDirectoryA((folder + "\\Data").c_str(), nullptr);
    WriteBytes(folder + "\\Data\\ActualData.kpx",
               "d_id-0123456789\r\nWork\xF7" "0\xF7\r\n<--<*&^Folders^&*>-->\r\n<--<*&^Tags^&*>-->\r\n" + first +
                   "\xF7--\xF7" "1111111111\xF7Work\xF7" "1/2/2025\xF7\xF7\r\n" + second +
                   "\xF7--\xF7" "2222222222\xF7Work\xF7" "1/2/2025\xF7" + note + "\xF7\r\n");
}

// The first shown window of a class in the process's window tree.
HWND ChildOf(HWND main, const std::string& cls) {
    const std::vector<HWND> all = Children(main, cls);
    return all.empty() ? nullptr : all.front();
}

// The window with the keyboard in the process of Main (null when none).
HWND Focused(HWND main) {
    GUITHREADINFO info{};
    info.cbSize = sizeof info;
    if (!GetGUIThreadInfo(GetWindowThreadProcessId(main, nullptr), &info)) return nullptr;
    return info.hwndFocus;
}

// The length of the text of the window with the keyboard in the process of
// Main (0 when none).
size_t FocusLength(HWND main) {
    const HWND focus = Focused(main);
    DWORD_PTR length = 0;
    if (focus) SendMessageTimeoutA(focus, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 1000, &length);
    return length;
}

// The length of the text of the window that has the keyboard in the
// process of Main, that window's class and width: what a paste went into.
std::string FocusHolds(HWND main) {
    const HWND focus = Focused(main);
    if (!focus) return "no focus";
    DWORD_PTR length = 0;
    SendMessageTimeoutA(focus, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 120000, &length);
    const RECT r = RectOf(focus);
    return ClassOf(focus) + " holds " + std::to_string(length) + " characters, " + std::to_string(r.right - r.left) +
           " px wide";
}

// Sets a control's text and chooses all of it, untimed.
void ResetText(HWND control, const char* text) {
    DWORD_PTR result = 0;
    SendMessageTimeoutA(control, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text), SMTO_NORMAL, 120000, &result);
    SendMessageTimeoutA(control, EM_SETSEL, 0, -1, SMTO_NORMAL, 120000, &result);
}

// The repetitions of a paste of one line for each one of a big note.
constexpr int LineRunsPerRun = 7;

// The cases: title, quick, note and shown (empty: all of them).
void RunPaste(const std::string& folder, const std::string& floorFolder, int runs,
              const std::vector<std::string>& cases) {
    const auto wanted = [&cases](const char* name) {
        return cases.empty() || std::find(cases.begin(), cases.end(), name) != cases.end();
    };
    const std::wstring line = LongLine(100000);
    std::wstring lines;
    for (char c : ShortLines(3'000'000, "\r\n")) lines += static_cast<wchar_t>(c);
    const std::string lineName = "one line of 100,000 characters", linesName = "3 MB of short lines";
    const std::string noteName = "5 MB note shown";
    std::vector<std::pair<std::string, std::pair<TRow, TRow>>> rows;
    // A session's rows joined to the case's (one program or floor may serve
    // one repetition only).
    const auto keep = [&rows](const std::string& box, const TSession& s, bool floor) {
        for (const TRow& row : s.Rows) {
            const std::string name = box + ": " + row.Name;
            auto it = std::find_if(rows.begin(), rows.end(), [&](const auto& r) { return r.first == name; });
            if (it == rows.end()) {
                rows.push_back({name, {}});
                it = rows.end() - 1;
            }
            TRow& kept = floor ? it->second.second : it->second.first;
            kept.Times.insert(kept.Times.end(), row.Times.begin(), row.Times.end());
            kept.Lost += row.Lost;
            kept.Unfinished += row.Unfinished;
        }
    };
    const auto key = [](WORD vk, unsigned mods = None) { return [vk, mods] { SendKey(vk, mods); }; };
    // What the last timed input of each row left in the window with the
    // keyboard, printed with the times.
    std::map<std::string, std::string> left;
    const auto note = [&left](const std::string& box, bool floor, HWND main) {
        left[box + (floor ? " floor" : "")] = FocusHolds(main);
        if (std::getenv("QELVO_BENCH_TRACE")) std::fprintf(stderr, "  %s: %s\n", box.c_str(), FocusHolds(main).c_str());
    };
    // The first task chosen: Down in the quick-entry box goes to the list
    // and chooses it.
    const auto chooseFirst = [&](TSession& s) {
        s.Do(key('N', Ctrl));
        s.Do(key(VK_DOWN));
    };

    // The title editor and the quick-entry box, each a program and its
    // floor side by side, their pastes taken in turn: a change of the
    // machine's load meets both alike. A paste that did not end leaves its
    // program busy. A paste of one line takes a tenth of a second, where a
    // moment's load of the machine weighs: its median is of more runs.
    WritePasteDatabase(folder, "Paste here", "Other", "");
    const auto oneLine = [&](const std::string& box, const char* kind, auto&& setup, auto&& before, auto&& after) {
        TProgram p(folder);
        p.Start();
        TProgram f(floorFolder, "paste_floor.exe", std::string(" ") + kind, "PasteFloor");
        f.Start();
        TSession program(p), floor(f);
        program.Front();
        setup(program);
        const HWND control = ChildOf(f.Main(), "Edit");
        const char* start = kind == std::string("edit") ? "Paste here" : "";
        for (int i = 0; i < runs * LineRunsPerRun; ++i) {
            program.Front();
            before(program);
            PutOnClipboard(line);
            if (!program.Time(lineName, key('V', Ctrl), [&] { return FocusLength(p.Main()) == line.size(); })) break;
            note(box + ": " + lineName, false, p.Main());
            // The floor's edit as wide as the program's box holding the line.
            const RECT pasted = RectOf(Focused(p.Main()));
            after(program);
            floor.Front();
            SetWindowPos(control, nullptr, 0, 0, pasted.right - pasted.left, 24, SWP_NOZORDER | SWP_NOACTIVATE);
            ResetText(control, start);
            f.Idle(Now());
            PutOnClipboard(line);
            if (!floor.Time(lineName, key('V', Ctrl), [&] { return FocusLength(f.Main()) == line.size(); })) break;
            note(box + ": " + lineName, true, f.Main());
        }
        keep(box, program, false);
        keep(box, floor, true);
    };
    if (wanted("title"))
        oneLine("title editor", "edit", chooseFirst,
                [&](TSession& s) {
                    s.Do(key(VK_F2));
                    s.Do(key('A', Ctrl));
                },
                [&](TSession& s) { s.Do(key(VK_ESCAPE)); });
    if (wanted("quick"))
        oneLine("quick entry", "wide-edit", [](TSession&) {}, [&](TSession& s) { s.Do(key('N', Ctrl)); }, [](TSession&) {});
    // The note, a program for each paste into its empty note: emptying a
    // note of megabytes (Ctrl+A, Delete) takes the rich edit minutes under
    // Wine, which walks its text from the start for each line it deletes.
    // A note of 5 MB shown when its task is chosen, a program each time
    // (the same: a note that big is not emptied in reasonable time). Each
    // program's repetition is followed by its floor's: a bare rich edit as
    // large as the program's note editor, a fresh one for each big text.
    const std::string big = ShortLines(5'000'000, "\xF8");
    std::string noteSize;  // the program's note editor, for the floor's
    const auto measureNote = [&](TProgram& p) {
        if (!noteSize.empty()) return;
        const RECT editor = RectOf(ChildOf(p.Main(), "TKitRichEdit"));
        noteSize = " " + std::to_string(editor.right - editor.left) + " " + std::to_string(editor.bottom - editor.top);
    };
    // The note's length in its editor: each line mark a CR LF.
    const size_t shownLength = big.size() + static_cast<size_t>(std::count(big.begin(), big.end(), '\xF8'));
    const std::string noteFile = floorFolder + "\\note.txt";
    std::string crlf;
    for (char c : big) c == '\xF8' ? void(crlf += "\r\n") : void(crlf += c);
    WriteBytes(noteFile, crlf);
    const auto floorNote = [&](const std::string& name, WORD vk, size_t length) {
        TProgram f(floorFolder, "paste_floor.exe", " rich \"" + noteFile + "\"" + noteSize, "PasteFloor");
        f.Start();
        TSession s(f);
        if (vk == 'V') PutOnClipboard(lines);
        const bool ended =
            s.Time(name, key(vk, vk == 'V' ? Ctrl : None), [&] { return FocusLength(f.Main()) == length; });
        if (ended) note("note: " + name, true, f.Main());
        keep("note", s, true);
        return ended;
    };
    for (int i = 0; wanted("note") && i < runs; ++i) {
        TProgram p(folder);
        p.Start();
        TSession notes(p);
        chooseFirst(notes);
        measureNote(p);
        notes.Do(key('N', Shift));
        PutOnClipboard(lines);
        const bool ended = notes.Time(linesName, key('V', Ctrl), [&] { return FocusLength(p.Main()) == lines.size(); });
        if (ended) note("note: " + linesName, false, p.Main());
        keep("note", notes, false);
        p.Stop();
        if (!ended || !floorNote(linesName, 'V', lines.size())) break;
    }
    if (wanted("shown")) WritePasteDatabase(folder, "A small note", "B big note", big);
    for (int i = 0; wanted("shown") && i < runs; ++i) {
        TProgram p(folder);
        p.Start();
        TSession shown(p);
        chooseFirst(shown);
        measureNote(p);
        const bool ended = shown.Time(noteName, key(VK_DOWN), [&] {
            const HWND editor = ChildOf(p.Main(), "TKitRichEdit");
            DWORD_PTR length = 0;
            if (editor) SendMessageTimeoutA(editor, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 1000, &length);
            return length == shownLength;
        });
        if (ended) {
            const HWND editor = ChildOf(p.Main(), "TKitRichEdit");
            DWORD_PTR length = 0;
            if (editor) SendMessageTimeoutA(editor, WM_GETTEXTLENGTH, 0, 0, SMTO_NORMAL, 120000, &length);
            left["note: " + noteName] = "the note holds " + std::to_string(length) + " characters";
            if (std::getenv("QELVO_BENCH_TRACE")) std::fprintf(stderr, "  %s\n", left["note: " + noteName].c_str());
        }
        keep("note", shown, false);
        p.Stop();
        if (!ended || !floorNote(noteName, VK_F5, shownLength)) break;
    }

    std::printf("  %-50s %10s %10s %8s\n", "paste or note", "program ms", "floor ms", "x floor");
    for (const auto& [name, pair] : rows) {
        const TRow& program = pair.first;
        const TRow& floor = pair.second;
        // A case whose work did not end gets no figure: the times of the
        // repetitions that did would flatter it.
        if (program.Unfinished || floor.Unfinished) {
            std::printf("  %-50s not finished within %.0f s (program: %d, floor: %d repetitions)\n", name.c_str(),
                        Bound, program.Unfinished, floor.Unfinished);
            continue;
        }
        if (program.Times.empty() || floor.Times.empty()) {
            std::printf("  %-50s no work seen (program %d, floor %d inputs lost)\n", name.c_str(), program.Lost,
                        floor.Lost);
            continue;
        }
        const double m = Median(program.Times), f = Median(floor.Times);
        std::printf("  %-50s %10.1f %10.1f %8.2f\n", name.c_str(), m * 1e3, f * 1e3, m / f);
        // The spread: the lowest and highest time of each side, and the
        // ratios of each repetition to its floor's taken right after it.
        const auto [pLow, pHigh] = std::minmax_element(program.Times.begin(), program.Times.end());
        const auto [fLow, fHigh] = std::minmax_element(floor.Times.begin(), floor.Times.end());
        std::printf("  %-50s %zu runs: program %.1f-%.1f ms, floor %.1f-%.1f ms", "", program.Times.size(),
                    *pLow * 1e3, *pHigh * 1e3, *fLow * 1e3, *fHigh * 1e3);
        if (program.Times.size() == floor.Times.size()) {
            std::vector<double> ratios;
            for (size_t i = 0; i < program.Times.size(); ++i) ratios.push_back(program.Times[i] / floor.Times[i]);
            const auto [rLow, rHigh] = std::minmax_element(ratios.begin(), ratios.end());
            std::printf(", each run %.2f-%.2f x floor (median %.2f)", *rLow, *rHigh, Median(ratios));
        }
        std::printf("\n");
        std::printf("  %-50s program: %s; floor: %s\n", "", left[name].c_str(), left[name + " floor"].c_str());
        if (program.Lost || floor.Lost)
            std::printf("  %-50s (no work seen after %d program and %d floor inputs, left out)\n", "", program.Lost,
                        floor.Lost);
    }
    std::fflush(stdout);
}

void Explore(const std::string& folder) {
    TProgram p(folder);
    std::printf("start: %.0f ms\n", p.Start() * 1000);
    for (HWND w : Children(p.Main(), "")) {
        const RECT r = RectOf(w);
        char text[256] = "";
        GetWindowTextA(w, text, sizeof text);
        std::printf("%p parent=%p %s [%ld,%ld %ldx%ld] '%s'\n", static_cast<void*>(w),
                    static_cast<void*>(GetParent(w)), ClassOf(w).c_str(), r.left, r.top, r.right - r.left,
                    r.bottom - r.top, text);
    }
    std::fflush(stdout);
    Sleep(static_cast<DWORD>(std::atoi(std::getenv("EXPLORE_MS") ? std::getenv("EXPLORE_MS") : "0")));
}

} // namespace

int main(int argc, char** argv) {
    if (argc >= 5 && std::string(argv[1]) == "--paste") {
        SplitProcessors();
        Bound = 900;
        // QELVO_BENCH_BOUND: seconds a paste's work may take before its
        // case is reported unfinished.
        if (const char* bound = std::getenv("QELVO_BENCH_BOUND")) Bound = std::max(std::atof(bound), 1.0);
        const std::vector<std::string> cases(argv + 5, argv + argc);
        for (const std::string& c : cases)
            if (c != "title" && c != "quick" && c != "note" && c != "shown")
                Fail("no paste case " + c + " (title, quick, note, shown)");
        RunPaste(argv[3], argv[4], std::max(std::atoi(argv[2]), 1), cases);
        return 0;
    }
    if (argc >= 3 && std::string(argv[1]) == "--explore") {
        Explore(argv[2]);
        return 0;
    }
    // --lists: the interactions that list every list or tag (ListsInteractions).
    const bool lists = argc >= 2 && std::string(argv[1]) == "--lists";
    if (lists) {
        --argc;
        ++argv;
    }
    if (argc < 3) Fail("usage: program_bench [--lists] RUNS FOLDER...");
    const int runs = std::max(std::atoi(argv[1]), 1);
    SplitProcessors();
    gcl::FormsUnit.Initialize();
    GvListviewUnit.Initialize();
    std::vector<TResult> results;
    for (int i = 2; i < argc; ++i) {
        results.push_back(RunFolder(argv[i], runs, lists));
        const TResult& r = results.back();
        const double floor = r.Floor.Filter + r.Floor.Paint;
        std::printf("== %d tasks (file %.1f MB): floor %.2f ms (filter %.2f + paint %.2f)\n", r.Tasks,
                    r.FileBytes / 1e6, floor * 1e3, r.Floor.Filter * 1e3, r.Floor.Paint * 1e3);
        std::printf("  %-34s %9.1f ms\n", "start until idle", r.Start * 1e3);
        std::printf("  %-34s %9.1f MiB (%.2f x the file)\n", "memory at rest (committed bytes)", r.Memory / 1048576,
                    r.Memory / r.FileBytes);
        std::printf("  %-34s %9.1f a second; %d after a pause of %.0f ms in %d timed inputs, left out\n",
                    "wakes at rest (timers)", r.RestWakes, r.LeftOut, 15.0, r.Inputs);
        const TResult* before = results.size() > 1 ? &results[results.size() - 2] : nullptr;
        std::printf("  %-34s %9s %9s %8s %8s\n", "interaction", "median ms", "worst ms", "x floor", "growth");
        for (const TRow& row : r.Rows) {
            if (row.Times.empty()) {
                std::printf("  %-34s the program did nothing after any of %d inputs\n", row.Name.c_str(), row.Lost);
                continue;
            }
            const double m = Median(row.Times);
            double growth = 0;
            if (before)
                for (const TRow& b : before->Rows)
                    if (b.Name == row.Name && !b.Times.empty()) growth = m / Median(b.Times);
            std::printf("  %-34s %9.1f %9.1f %8.1f %8s\n", row.Name.c_str(), m * 1e3,
                        *std::max_element(row.Times.begin(), row.Times.end()) * 1e3, m / floor,
                        before ? (std::to_string(growth).substr(0, 5) + "x").c_str() : "-");
            // The save also against the disk's own cost of its bytes.
            if (row.Name.rfind("save", 0) == 0 && r.Floor.Save > 0)
                std::printf("  %-34s %9.1f ms (plain write, flush and rename of the file: save is %.1f x that)\n",
                            "  save floor", r.Floor.Save * 1e3, m / r.Floor.Save);
            if (row.Name.rfind("switch theme", 0) == 0)
                for (const TRow& w : r.Rows)
                    if (w.Name == WholeRepaint && !w.Times.empty())
                        std::printf("  %-34s %9.1f ms (a repaint of the whole window: the switch is %.1f x that)\n",
                                    "  theme floor", Median(w.Times) * 1e3, m / Median(w.Times));
            if (row.Lost) std::printf("  %-34s (the program did nothing after %d of %d inputs)\n", "", row.Lost,
                                      row.Lost + static_cast<int>(row.Times.size()));
        }
        std::fflush(stdout);
    }
    GvListviewUnit.Finalize();
    gcl::FormsUnit.Finalize();
    return 0;
}
