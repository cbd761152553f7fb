// The floor of a paste or of a note shown: a bare window holding one
// control of the kind the program fills, set up as the program sets its
// own up and filled the same way, in a program that loads the same system
// libraries and manifest as qelvo.exe (bench/paste.sh, ProgramBench's
// --paste).
//   paste_floor edit        a one-line 8-bit edit (the title editor): the
//                           edit's own paste
//   paste_floor wide-edit   a one-line wide edit (the quick-entry box)
//   paste_floor rich FILE W H
//                           the note's rich edit, W by H pixels in plain-text mode: Ctrl+V
//                           puts the clipboard's text in place of the
//                           selection as the program's note does, F5 shows
//                           FILE's text as a note shown (WM_SETTEXT), F6
//                           empties it
// The window's class is PasteFloor.
#include "BareImports.h"

#include <richedit.h>

#include <cstdlib>
#include <string>

namespace {

HWND GControl = nullptr;
bool GRich = false;
WNDPROC GControlProc = nullptr;
std::string GNote;

std::wstring ClipboardText() {
    std::wstring text;
    if (!OpenClipboard(nullptr)) return text;
    if (HANDLE data = GetClipboardData(CF_UNICODETEXT)) {
        if (const auto* chars = static_cast<const wchar_t*>(GlobalLock(data))) {
            const size_t limit = GlobalSize(data) / sizeof(wchar_t);
            size_t n = 0;
            while (n < limit && chars[n]) ++n;
            text.assign(chars, n);
            GlobalUnlock(data);
        }
    }
    CloseClipboard();
    return text;
}

LRESULT CALLBACK RichProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    if (msg == WM_KEYDOWN) {
        if (wParam == 'V' && GetKeyState(VK_CONTROL) < 0) {
            const std::wstring text = ClipboardText();
            SETTEXTEX how{ST_SELECTION | ST_KEEPUNDO, 1200};
            SendMessageW(wnd, EM_SETTEXTEX, reinterpret_cast<WPARAM>(&how), reinterpret_cast<LPARAM>(text.c_str()));
            SendMessageA(wnd, EM_SETMODIFY, TRUE, 0);
            SendMessageA(wnd, EM_SCROLLCARET, 0, 0);
            return 0;
        }
        if (wParam == VK_F5 || wParam == VK_F6) {
            SendMessageA(wnd, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(wParam == VK_F5 ? GNote.c_str() : ""));
            SendMessageA(wnd, EM_SETMODIFY, FALSE, 0);
            return 0;
        }
    }
    return CallWindowProcA(GControlProc, wnd, msg, wParam, lParam);
}

LRESULT CALLBACK WindowProc(HWND wnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    switch (msg) {
    case WM_SIZE:
        if (GControl) MoveWindow(GControl, 0, 0, LOWORD(lParam), GRich ? HIWORD(lParam) : 24, TRUE);
        return 0;
    case WM_SETFOCUS:
        if (GControl) SetFocus(GControl);
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcA(wnd, msg, wParam, lParam);
    }
}

std::string ReadWholeFile(const char* path) {
    std::string text;
    HANDLE f = CreateFileA(path, GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr);
    if (f == INVALID_HANDLE_VALUE) return text;
    text.resize(GetFileSize(f, nullptr));
    DWORD read = 0;
    if (!ReadFile(f, text.data(), static_cast<DWORD>(text.size()), &read, nullptr)) read = 0;
    text.resize(read);
    CloseHandle(f);
    return text;
}

} // namespace

int WINAPI WinMain(HINSTANCE instance, HINSTANCE, LPSTR, int show) {
    (void)BareImports[0];
    const std::string kind = __argc > 1 ? __argv[1] : "edit";
    const bool rich = GRich = kind == "rich";
    if (rich) {
        LoadLibraryA("riched20.dll");
        GNote = __argc > 2 ? ReadWholeFile(__argv[2]) : std::string();
        if (GNote.empty()) GNote.push_back(' ');
    }
    WNDCLASSA wc{};
    wc.lpfnWndProc = WindowProc;
    wc.hInstance = instance;
    wc.hCursor = LoadCursorA(nullptr, reinterpret_cast<LPCSTR>(IDC_ARROW));
    wc.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    wc.lpszClassName = "PasteFloor";
    RegisterClassA(&wc);
    // The rich edit as large as the program's note editor.
    RECT frame{0, 0, __argc > 4 ? std::atoi(__argv[3]) : 800, __argc > 4 ? std::atoi(__argv[4]) : 560};
    AdjustWindowRect(&frame, WS_OVERLAPPEDWINDOW, FALSE);
    HWND wnd = CreateWindowExA(0, "PasteFloor", "Floor", WS_OVERLAPPEDWINDOW, 0, 0, frame.right - frame.left,
                               frame.bottom - frame.top, nullptr, nullptr, instance, nullptr);
    HFONT font = CreateFontA(rich ? -13 : -15, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, "Arial");
    const DWORD style = WS_CHILD | WS_VISIBLE | ES_AUTOHSCROLL;
    if (rich) {
        // As the note sets its editor up (TKitCustomRichEdit::CreateWnd).
        GControl = CreateWindowExA(0, "RichEdit20A", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | WS_CLIPCHILDREN |
                                   ES_MULTILINE | ES_AUTOVSCROLL | ES_WANTRETURN | ES_SAVESEL, 0, 0, 800, 560, wnd,
                                   nullptr, instance, nullptr);
        SendMessageA(GControl, EM_SETUNDOLIMIT, 100, 0);
        SendMessageA(GControl, EM_SETTEXTMODE, TM_PLAINTEXT | TM_MULTILEVELUNDO, 0);
        SendMessageA(GControl, EM_SETEVENTMASK, 0, ENM_CHANGE | ENM_REQUESTRESIZE | ENM_SELCHANGE | ENM_PROTECTED | ENM_LINK);
        SendMessageA(GControl, EM_EXLIMITTEXT, 0, 0xFFFFFF);
        SendMessageA(GControl, EM_AUTOURLDETECT, 1, 0);
        GControlProc = reinterpret_cast<WNDPROC>(
            SetWindowLongPtrA(GControl, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&RichProc)));
    } else if (kind == "wide-edit") {
        GControl = CreateWindowExW(0, L"EDIT", L"", style, 0, 0, 800, 24, wnd, nullptr, instance, nullptr);
        SendMessageW(GControl, EM_LIMITTEXT, 0x7FFFFFFE, 0);
    } else {
        GControl = CreateWindowExA(0, "EDIT", "", style, 0, 0, 800, 24, wnd, nullptr, instance, nullptr);
        SendMessageA(GControl, EM_LIMITTEXT, 0x7FFFFFFE, 0);
    }
    SendMessageA(GControl, WM_SETFONT, reinterpret_cast<WPARAM>(font), TRUE);
    // The program's one-line boxes have no margins beside their text.
    if (!rich) SendMessageA(GControl, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN, 0);
    ShowWindow(wnd, show);
    UpdateWindow(wnd);
    SetFocus(GControl);
    MSG msg;
    while (GetMessageA(&msg, nullptr, 0, 0) > 0) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return 0;
}
