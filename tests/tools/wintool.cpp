// A small Windows-side helper for scripts/run, scripts/test and the
// end-to-end scenarios: finds the program's main window, answering the
// program's own message boxes on the way (the first start in an empty
// folder shows one), prints its screen rectangle, and closes the program
// the way a user would. Every wait has a bound. It also holds the
// prefix's desktop while scripts/test runs, and acts as another program
// writing the database at a moment of a save.
//   wintool wait CAPTION TIMEOUT_MS   -> prints "x y width height", exit 0; 1 on timeout
//   wintool close CAPTION TIMEOUT_MS  -> posts WM_CLOSE, waits until the window is gone
//   wintool main TIMEOUT_MS           -> waits for Qelvo's main window, taking the
//                                        default button of any message box titled
//                                        "Qelvo" meanwhile; prints its rectangle
//   wintool closemain TIMEOUT_MS      -> closes the main window, answering message
//                                        boxes with their default button, and waits
//                                        until it is gone
//   wintool hold TIMEOUT_MS           -> stays on the desktop for TIMEOUT_MS (0: until
//                                        killed), so that Wine's desktop process keeps
//                                        running between programs
//   wintool                           -> started with nothing to do, as a copy planted
//                                        where a link points is: leaves the empty file
//                                        "<its own file>.ran" beside itself, so that a
//                                        scenario sees it ran; exit 2
//   wintool rewrite FILE SOURCE EVENTS TIMEOUT_MS [keeptime]
//                                     -> another program at the database, for the
//                                        end-to-end scenarios: waits for the event
//                                        EVENTS-reached (the program at a moment of
//                                        its load or save, QELVO_FILE_MOMENTS), writes
//                                        SOURCE's bytes over FILE in place (the same
//                                        file, opened for writing), with keeptime puts
//                                        FILE's last-write time back as it was, and
//                                        sets EVENTS-go; exit 0 when written, 1 when
//                                        the moment never came or FILE could not be
//                                        written (the reason on stderr)
#include <windows.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

static HWND FindVisible(const char* className, const char* caption) {
    HWND w = FindWindowA(className, caption);
    return (w && IsWindowVisible(w)) ? w : nullptr;
}

// The program's message box, if one is up: its default button is pressed.
static void AnswerMessageBox() {
    HWND box = FindVisible("#32770", "Qelvo");
    if (!box) return;
    const LRESULT def = SendMessageA(box, DM_GETDEFID, 0, 0);
    const int id = HIWORD(def) == DC_HASDEFID ? LOWORD(def) : IDOK;
    PostMessageA(box, WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), reinterpret_cast<LPARAM>(GetDlgItem(box, id)));
}

static void PrintRect(HWND w) {
    RECT r;
    GetWindowRect(w, &r);
    std::printf("%ld %ld %ld %ld\n", r.left, r.top, r.right - r.left, r.bottom - r.top);
}

// Leaves "<this program's file>.ran".
static void MarkRun() {
    char self[MAX_PATH + 8] = {};
    const DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
    if (n == 0 || n >= MAX_PATH) return;
    std::strcat(self, ".ran");
    HANDLE mark = CreateFileA(self, GENERIC_WRITE, FILE_SHARE_READ, nullptr, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL,
                              nullptr);
    if (mark != INVALID_HANDLE_VALUE) CloseHandle(mark);
}

// SOURCE's bytes written over FILE in place; its last-write time put
// back when KeepTime. 0 when done, else 1 (the reason printed).
static int WriteInPlace(const char* file, const char* source, bool keepTime) {
    std::string bytes;
    HANDLE in = CreateFileA(source, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (in == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "cannot read %s: error %lu\n", source, GetLastError());
        return 1;
    }
    char block[65536];
    DWORD n = 0;
    while (ReadFile(in, block, sizeof block, &n, nullptr) && n > 0) bytes.append(block, n);
    CloseHandle(in);
    HANDLE out = CreateFileA(file, GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                             OPEN_EXISTING, 0, nullptr);
    if (out == INVALID_HANDLE_VALUE) {
        std::fprintf(stderr, "cannot open %s for writing: error %lu\n", file, GetLastError());
        return 1;
    }
    FILETIME lastWrite{};
    DWORD written = 0;
    bool ok = GetFileTime(out, nullptr, nullptr, &lastWrite) &&
              WriteFile(out, bytes.data(), DWORD(bytes.size()), &written, nullptr) && written == bytes.size() &&
              SetEndOfFile(out) && (!keepTime || SetFileTime(out, nullptr, nullptr, &lastWrite));
    if (!ok) std::fprintf(stderr, "cannot write %s: error %lu\n", file, GetLastError());
    ok = CloseHandle(out) && ok;
    return ok ? 0 : 1;
}

static int Rewrite(const char* file, const char* source, const std::string& events, DWORD timeout, bool keepTime) {
    HANDLE reached = OpenEventA(SYNCHRONIZE, FALSE, (events + "-reached").c_str());
    HANDLE go = OpenEventA(EVENT_MODIFY_STATE, FALSE, (events + "-go").c_str());
    int rc = 2;
    if (!reached || !go) {
        std::fprintf(stderr, "no events %s-reached and -go\n", events.c_str());
    } else if (WaitForSingleObject(reached, timeout) != WAIT_OBJECT_0) {
        std::fprintf(stderr, "the moment %s never came\n", events.c_str());
        rc = 1;
    } else {
        rc = WriteInPlace(file, source, keepTime);
    }
    if (go) SetEvent(go);
    if (reached) CloseHandle(reached);
    if (go) CloseHandle(go);
    return rc;
}

int main(int argc, char** argv) {
    if (argc < 2) MarkRun();
    if (argc >= 6 && std::strcmp(argv[1], "rewrite") == 0)
        return Rewrite(argv[2], argv[3], argv[4], static_cast<DWORD>(std::strtoul(argv[5], nullptr, 10)),
                       argc > 6 && std::strcmp(argv[6], "keeptime") == 0);
    if (argc >= 2 && std::strcmp(argv[1], "syscolors") == 0) {
        // The system colours this new process reads: a line per COLOR_
        // index with its COLORREF.
        for (int i = COLOR_SCROLLBAR; i <= COLOR_MENUBAR; ++i)
            std::printf("%d %06lx\n", i, static_cast<unsigned long>(GetSysColor(i)));
        return 0;
    }
    if (argc < 3) {
        std::fprintf(stderr, "usage: wintool wait|close CAPTION TIMEOUT_MS | main|closemain|hold TIMEOUT_MS | "
                             "syscolors | "
                             "rewrite FILE SOURCE EVENTS TIMEOUT_MS [keeptime]\n");
        return 2;
    }
    const bool captioned = std::strcmp(argv[1], "wait") == 0 || std::strcmp(argv[1], "close") == 0;
    if (captioned && argc < 4) return 2;
    const char* caption = captioned ? argv[2] : nullptr;
    const DWORD timeout = static_cast<DWORD>(std::strtoul(argv[captioned ? 3 : 2], nullptr, 10));
    const DWORD start = GetTickCount();
    auto late = [&] { return GetTickCount() - start > timeout; };
    if (std::strcmp(argv[1], "wait") == 0) {
        for (;;) {
            if (HWND w = FindVisible(nullptr, caption)) {
                PrintRect(w);
                return 0;
            }
            if (late()) return 1;
            Sleep(100);
        }
    }
    if (std::strcmp(argv[1], "hold") == 0) {
        GetDesktopWindow();
        Sleep(timeout ? timeout : INFINITE);
        return 0;
    }
    if (std::strcmp(argv[1], "close") == 0) {
        HWND w = FindWindowA(nullptr, caption);
        if (!w) return 1;
        PostMessageA(w, WM_CLOSE, 0, 0);
        while (IsWindow(w)) {
            if (late()) return 1;
            Sleep(100);
        }
        return 0;
    }
    if (std::strcmp(argv[1], "main") == 0) {
        for (;;) {
            if (HWND w = FindVisible("TMainForm", nullptr)) {
                // Shown, and done with what it was sent (its first paint).
                DWORD_PTR result = 0;
                SendMessageTimeoutA(w, WM_NULL, 0, 0, SMTO_ABORTIFHUNG, 5000, &result);
                PrintRect(w);
                return 0;
            }
            AnswerMessageBox();
            if (late()) return 1;
            Sleep(100);
        }
    }
    if (std::strcmp(argv[1], "closemain") == 0) {
        HWND w = FindWindowA("TMainForm", nullptr);
        if (!w) return 1;
        PostMessageA(w, WM_CLOSE, 0, 0);
        while (IsWindow(w)) {
            AnswerMessageBox();
            if (late()) return 1;
            Sleep(100);
        }
        return 0;
    }
    return 2;
}
