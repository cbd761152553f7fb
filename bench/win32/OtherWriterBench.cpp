// Another writer against the real program, run under Wine: it renames its
// own version of the database over the file at a random moment of a save
// or of the start's load. Each try records the program's own marks (the
// marks file QELVO_FILE_MARKS names: the load started and read the file,
// the save wrote its temporary file, closed it and ended) and when the
// rename really landed, and is counted in the window between two marks
// where it landed: asked (the question about another program's change),
// kept without a question (it landed before the read or after the
// replace), or lost without one.
//   other_writer_bench FOLDER save|load windows|linux TRIES SEED
// FOLDER (bench/other-writer.sh makes it) holds qelvo.exe, its settings
// (auto-save off) and ours.kpx (the database each try starts from).
//   save: one start; the first save's file is "ours" from then on, and
//         "theirs" is it with one more task, "Their extra task". Each try
//         puts ours back, presses Ctrl+S and renames theirs over the
//         file: every second try at 0 to 120% of the save's length
//         (measured first) after the key, the others at its last part, 0
//         to 120% of the time from its mark "save-closed" to its end,
//         after that mark; a question is answered Cancel.
//   load: a start per try, with theirs (ours with the extra task) renamed
//         over the file at -10% to 110% of the load's length (from the
//         marks of a first start) after the load's start; once the
//         window is up, Ctrl+S.
// Each aim is moved earlier by the median lateness of the landings so
// far (a writer's wake-up, a rename tried again while refused).
// The windows writer is this harness (MoveFileEx, tried again every
// millisecond while the program holds the file); the linux writer is a
// process outside Wine (bench/other-writer.sh starts it, it renames with
// rename(2)), which this harness arms through FOLDER\arm and hears from
// through FOLDER\acted. Both report the clock before the rename that
// succeeded and after it; the program's marks are on the same clock.
#include "gcl/rtl/WinApi.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>

#include "../OtherWriterTally.h"
#include "ProcessWindows.h"

namespace {

using otherwriter::TMarks;
using otherwriter::TOutcome;

constexpr const char* Marker = "Their extra task";
constexpr const char* ExtraTask = "Their extra task\xF7--\xF7" "9999999999\xF7\xF7" "1/2/2025\xF7\xF7\r\n";

std::string RunFolder;
std::string Db() { return RunFolder + "\\Data\\ActualData.kpx"; }
std::string Pending() { return RunFolder + "\\Data\\theirs-pending.kpx"; }
std::string MarksFile() { return RunFolder + "\\marks.txt"; }

// The wall clock in milliseconds since 1601, as precise as the system
// keeps it (the program's marks use the same).
double WallMs() {
    using TPrecise = void(WINAPI*)(LPFILETIME);
    static const auto precise = reinterpret_cast<TPrecise>(
        reinterpret_cast<void*>(GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetSystemTimePreciseAsFileTime")));
    FILETIME t;
    if (precise)
        precise(&t);
    else
        GetSystemTimeAsFileTime(&t);
    return double((unsigned long long)t.dwHighDateTime << 32 | t.dwLowDateTime) / 1e4;
}
constexpr double UnixEpochMs = 11644473600000.0;  // 1970 on that clock

void SleepUntilWall(double wallMs) {
    for (;;) {
        const double left = wallMs - WallMs();
        if (left <= 0) return;
        if (left > 3) Sleep(DWORD(left - 2));
        else Sleep(0);
    }
}

std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteAll(const std::string& path, const std::string& bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << bytes;
}

bool Exists(const std::string& path) { return GetFileAttributesA(path.c_str()) != INVALID_FILE_ATTRIBUTES; }

TMarks Marks() { return TMarks::Parse(ReadAll(MarksFile())); }

// When the rename landed: between From and To on the wall clock (none
// when it never came).
struct TLanding {
    double From = otherwriter::None;
    double To = otherwriter::None;
};

// The moment of the mark Name in the marks file, once it is there (none
// after a minute).
double WaitForMark(const char* name) {
    const double bound = WallMs() + 60000;
    for (;;) {
        const double at = TMarks::Parse(ReadAll(MarksFile())).Of(name);
        if (!std::isnan(at) || WallMs() > bound) return at;
        Sleep(0);
    }
}

// The windows writer: renames the pending version over the database at
// Target on the wall clock (with FromClose, Target after the save's mark
// "save-closed"); retries every millisecond while that fails.
TLanding WindowsWriter(double target, bool fromClose = false) {
    TLanding landed;
    const double bound = WallMs() + 60000;
    if (fromClose) target += WaitForMark("save-closed");
    SleepUntilWall(target);
    for (;;) {
        const double before = WallMs();
        if (MoveFileExA(Pending().c_str(), Db().c_str(), MOVEFILE_REPLACE_EXISTING)) {
            landed.To = WallMs();
            landed.From = before;
            return landed;
        }
        if (WallMs() > bound) return landed;
        Sleep(1);
    }
}

// The linux writer, armed through FOLDER\arm with its target in Unix
// milliseconds (with FromClose, milliseconds after the save's mark
// "save-closed", which it reads from the marks file); it answers in
// FOLDER\acted with the Unix milliseconds before and after its rename
// (0 0: it failed).
void ArmLinuxWriter(double target, bool fromClose = false) {
    DeleteFileA((RunFolder + "\\acted").c_str());
    WriteAll(RunFolder + "\\arm.part",
             fromClose ? "closed " + std::to_string(target) + "\n" : std::to_string(target - UnixEpochMs) + "\n");
    MoveFileExA((RunFolder + "\\arm.part").c_str(), (RunFolder + "\\arm").c_str(), MOVEFILE_REPLACE_EXISTING);
}
TLanding LinuxWriterActed() {
    TLanding landed;
    const double bound = WallMs() + 60000;
    while (!Exists(RunFolder + "\\acted"))
        if (WallMs() > bound) return landed;
        else Sleep(1);
    std::istringstream text(ReadAll(RunFolder + "\\acted"));
    double from = 0, to = 0;
    if (text >> from >> to && from > 0 && to > 0) {
        landed.From = from + UnixEpochMs;
        landed.To = to + UnixEpochMs;
    }
    return landed;
}

struct TRun {
    PROCESS_INFORMATION Pi{};
    HWND Main = nullptr;
};

bool Start(TRun& run) {
    STARTUPINFOA si{};
    si.cb = sizeof si;
    std::string command = "\"" + RunFolder + "\\qelvo.exe\"";
    return CreateProcessA(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, RunFolder.c_str(), &si,
                          &run.Pi) != 0;
}

// Waits for the main window, shown, painted and taking input.
bool WaitMain(TRun& run) {
    const double bound = WallMs() + 120000;
    while (!(run.Main = ShownWindow(run.Pi.dwProcessId, "TMainForm")) || PaintPending(run.Pi.dwProcessId)) {
        if (WallMs() > bound) return false;
        Sleep(5);
    }
    DWORD_PTR answer = 0;
    return SendMessageTimeoutA(run.Main, WM_NULL, 0, 0, SMTO_NORMAL, 60000, &answer) != 0;
}

void SendKeys(std::initializer_list<std::pair<WORD, bool>> keys) {
    for (const auto& [vk, up] : keys) {
        INPUT k{};
        k.type = INPUT_KEYBOARD;
        k.ki.wVk = vk;
        k.ki.dwFlags = up ? KEYEVENTF_KEYUP : 0;
        SendInput(1, &k, sizeof(INPUT));
    }
}

void CtrlS(HWND main) {
    SetForegroundWindow(main);
    SendKeys({{VK_CONTROL, false}, {'S', false}, {'S', true}, {VK_CONTROL, true}});
}

// What came of a save: it ended with the file written (Saved), or left
// the file and showed a box: the question about another program's change
// (answered Cancel) or another message (answered Enter). Empty when the
// save did not end within the bound.
std::string Outcome(TRun& run) {
    const double bound = WallMs() + 120000;
    while (WallMs() < bound) {
        const TMarks marks = Marks();
        if (!std::isnan(marks.Of("save-written"))) return "saved";
        if (!std::isnan(marks.Of("save-not-written")))
            if (HWND box = ShownWindow(run.Pi.dwProcessId, "#32770")) {
                std::string said;
                for (HWND label = FindWindowExA(box, nullptr, "Static", nullptr); label;
                     label = FindWindowExA(box, label, "Static", nullptr)) {
                    char text[2048] = "";
                    GetWindowTextA(label, text, sizeof text);
                    said += text;
                }
                const bool asked = said.find("changed by another program") != std::string::npos;
                SetForegroundWindow(box);
                SendKeys({{WORD(asked ? VK_ESCAPE : VK_RETURN), false}, {WORD(asked ? VK_ESCAPE : VK_RETURN), true}});
                while (IsWindow(box) && WallMs() < bound) Sleep(2);
                return asked ? "asked" : "failed: " + said;
            }
        Sleep(2);
    }
    return "";
}

void End(TRun& run) {
    TerminateProcess(run.Pi.hProcess, 9);
    WaitForSingleObject(run.Pi.hProcess, 30000);
    CloseHandle(run.Pi.hProcess);
    CloseHandle(run.Pi.hThread);
}

// One save of a try: Ctrl+S with the writer aimed at Aim ms after it
// (FromClose: after the save's mark "save-closed").
// Returns the outcome; Landing and the marks are the try's.
std::string SaveWithWriter(TRun& run, bool fromLinux, double aim, bool fromClose, TLanding& landing, double& keyAt) {
    DeleteFileA(MarksFile().c_str());
    keyAt = WallMs();
    const double target = fromClose ? aim : keyAt + aim;
    std::thread windows;
    if (fromLinux)
        ArmLinuxWriter(target, fromClose);
    else
        windows = std::thread([&] { landing = WindowsWriter(target, fromClose); });
    CtrlS(run.Main);
    const std::string outcome = Outcome(run);
    if (windows.joinable()) windows.join();
    if (fromLinux) landing = LinuxWriterActed();
    return outcome;
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 6) {
        std::fprintf(stderr, "usage: other_writer_bench FOLDER save|load windows|linux TRIES SEED\n");
        return 2;
    }
    RunFolder = argv[1];
    const std::string mode = argv[2], writer = argv[3];
    const int tries = std::atoi(argv[4]);
    std::mt19937 random(unsigned(std::atoi(argv[5])));
    const bool load = mode == "load", fromLinux = writer == "linux";
    SetEnvironmentVariableA("QELVO_FILE_MARKS", MarksFile().c_str());
    const auto& windows = load ? otherwriter::LoadWindows() : otherwriter::SaveWindows();
    otherwriter::TTally tally(windows);
    otherwriter::TLag lag;
    int unended = 0;

    const auto count = [&](int t, const std::string& outcome, const TLanding& landing, double aim, double origin) {
        const TMarks marks = Marks();
        const bool theirsThere = ReadAll(Db()).find(Marker) != std::string::npos;
        const TOutcome o = outcome == "asked"  ? TOutcome::Asked
                           : outcome != "saved" ? TOutcome::Other
                           : theirsThere        ? TOutcome::Kept
                                                : TOutcome::Lost;
        const int window = otherwriter::WindowOf(windows, marks, landing.From, landing.To);
        double into = 0, length = 0;
        otherwriter::PlaceInWindow(windows, window, marks, landing.To, into, length);
        if (outcome.empty())
            ++unended;
        else
            tally.Add(window, o, into, length);
        const char* where = window >= 0 ? windows[size_t(window)].Name : window == -1 ? "across a mark" : "never renamed";
        std::printf("try %d: aimed %+.1f ms, landed %+.1f..%+.1f ms (%s), marks", t + 1, aim, landing.From - origin,
                    landing.To - origin, where);
        for (const char* mark : {"load-started", "load-read", "save-temp-written", "save-closed", "save-end"})
            if (!std::isnan(marks.Of(mark))) std::printf(" %s %+.1f", mark, marks.Of(mark) - origin);
        std::printf(": %s%s\n", outcome.empty() ? "the save did not end" : otherwriter::OutcomeText(o),
                    o == TOutcome::Other ? (" (" + outcome + ")").c_str() : "");
        std::fflush(stdout);
    };

    if (!load) {
        CopyFileA((RunFolder + "\\ours.kpx").c_str(), Db().c_str(), FALSE);
        TRun run;
        if (!Start(run) || !WaitMain(run)) return 1;
        // The program's own file, and its length of a save.
        double length = 0, closedAt = 0;
        for (int warm = 0; warm < 3; ++warm) {
            DeleteFileA(MarksFile().c_str());
            const double keyAt = WallMs();
            CtrlS(run.Main);
            if (Outcome(run) != "saved") return 1;
            const TMarks marks = Marks();
            length = marks.Of("save-end") - keyAt;
            closedAt = marks.Of("save-closed") - keyAt;
        }
        const double lastPart = length - closedAt;
        const std::string ours = ReadAll(Db());
        const std::string theirs = ours + ExtraTask;
        std::printf("save: %zu bytes; a save ends %.1f ms after Ctrl+S, its temporary file closed at +%.1f ms; renames "
                    "aimed at 0 to 120%% of it after the key, and at 0 to %.1f ms after the close\n",
                    ours.size(), length, closedAt, 1.2 * lastPart);
        for (int t = 0; t < tries; ++t) {
            WriteAll(Db() + ".part", ours);
            MoveFileExA((Db() + ".part").c_str(), Db().c_str(), MOVEFILE_REPLACE_EXISTING);
            WriteAll(Pending(), theirs);
            const bool fromClose = t % 2 == 1;
            const double aim = std::uniform_real_distribution<double>(0, 1.2)(random) * (fromClose ? lastPart : length);
            TLanding landing;
            double keyAt = 0;
            const double correction = lag.Median();
            const std::string outcome =
                SaveWithWriter(run, fromLinux, std::max(aim - correction, 0.0), fromClose, landing, keyAt);
            const double origin = fromClose ? Marks().Of("save-closed") : keyAt;
            lag.Add(landing.To - (origin + std::max(aim - correction, 0.0)));
            count(t, outcome, landing, aim, origin);
            if (outcome.empty()) break;
        }
        End(run);
    } else {
        // The length of the load, from a start of its own.
        CopyFileA((RunFolder + "\\ours.kpx").c_str(), Db().c_str(), FALSE);
        WriteAll(RunFolder + "\\theirs.kpx", ReadAll(RunFolder + "\\ours.kpx") + ExtraTask);
        DeleteFileA(MarksFile().c_str());
        double length = 0, startAfter = 0;
        {
            TRun run;
            if (!Start(run) || !WaitMain(run)) return 1;
            FILETIME created, exited, kernel, user;
            GetProcessTimes(run.Pi.hProcess, &created, &exited, &kernel, &user);
            const double made = double((unsigned long long)created.dwHighDateTime << 32 | created.dwLowDateTime) / 1e4;
            End(run);
            const TMarks marks = Marks();
            length = marks.Of("load-read") - marks.Of("load-started");
            startAfter = marks.Of("load-started") - made;
        }
        std::printf("load: the load starts %.1f ms after the process is made and takes %.1f ms; renames aimed at -10%% to 110%% of it\n",
                    startAfter, length);
        for (int t = 0; t < tries; ++t) {
            CopyFileA((RunFolder + "\\ours.kpx").c_str(), Db().c_str(), FALSE);
            CopyFileA((RunFolder + "\\theirs.kpx").c_str(), Pending().c_str(), FALSE);
            DeleteFileA(MarksFile().c_str());
            const double aim = std::uniform_real_distribution<double>(-0.1, 1.1)(random) * length;
            TRun run;
            if (!Start(run)) return 1;
            FILETIME created, exited, kernel, user;
            GetProcessTimes(run.Pi.hProcess, &created, &exited, &kernel, &user);
            const double made = double((unsigned long long)created.dwHighDateTime << 32 | created.dwLowDateTime) / 1e4;
            const double correction = aim >= 0 ? lag.Median() : 0;
            const double target = made + startAfter + aim - correction;
            TLanding landing;
            std::thread windowsWriter;
            if (fromLinux)
                ArmLinuxWriter(target);
            else
                windowsWriter = std::thread([&] { landing = WindowsWriter(target); });
            const bool up = WaitMain(run);
            if (windowsWriter.joinable()) windowsWriter.join();
            if (fromLinux) landing = LinuxWriterActed();
            if (!up) {
                std::printf("try %d: the window did not come\n", t + 1);
                End(run);
                continue;
            }
            // The load's marks stay; the save's come after them.
            CtrlS(run.Main);
            const std::string outcome = Outcome(run);
            if (aim >= 0) lag.Add(landing.To - target);
            count(t, outcome, landing, aim, made + startAfter);
            End(run);
        }
    }
    tally.Print(mode + ", " + writer + " writer" +
                (fromLinux ? " (rename(2) outside Wine):" : " (MoveFileEx inside Wine, tried again while refused):"));
    if (unended) std::printf("  %d saves did not end within the bound\n", unended);
    return 0;
}
