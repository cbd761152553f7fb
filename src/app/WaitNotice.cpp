/*
 * Shows a small topmost notice on a thread of its own when the step it covers lasts longer than
 * WaitToldAfterMs. The constructor starts the thread, and the destructor signals FEnded, then
 * waits for the thread before the object goes. Run waits on that event first, so a step that ends
 * in time shows nothing. Otherwise it pumps messages until the event is set.
 */
#include "app/WaitNotice.h"

#include "app/logic/AppMessages.h"
#include "app/logic/MainShell.h"

namespace qelvo {

TWaitNotice::TWaitNotice(const std::string& text) noexcept {
    try {
        FText = text;
    } catch (...) {
        // A failed copy leaves both handles null, so the destructor has nothing to do.
        return;
    }
    // Manual reset keeps the event signalled for both waits in Run.
    FEnded = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    if (FEnded) FThread = CreateThread(nullptr, 0, &TWaitNotice::Run, this, 0, nullptr);
}

TWaitNotice::~TWaitNotice() {
    if (FThread) {
        SetEvent(FEnded);
        // Run reads FText and FEnded, so the object must outlive the thread.
        WaitForSingleObject(FThread, INFINITE);
        CloseHandle(FThread);
    }
    if (FEnded) CloseHandle(FEnded);
}

DWORD WINAPI TWaitNotice::Run(void* self) noexcept {
    TWaitNotice& notice = *static_cast<TWaitNotice*>(self);
    if (WaitForSingleObject(notice.FEnded, WaitToldAfterMs) != WAIT_TIMEOUT) return 0;
    // A plain static control as the window: no procedure of ours runs.
    const int width = 520, height = 64;
    // Centred, e.g. a 1920-pixel screen gives x = (1920 - 520) / 2 = 700.
    const int x = (GetSystemMetrics(SM_CXSCREEN) - width) / 2;
    const int y = (GetSystemMetrics(SM_CYSCREEN) - height) / 2;
    HWND window = CreateWindowExA(WS_EX_TOPMOST | WS_EX_TOOLWINDOW | WS_EX_DLGMODALFRAME, "STATIC",
                                  notice.FText.c_str(), WS_POPUP | WS_CAPTION | SS_CENTER | SS_CENTERIMAGE, x, y,
                                  width, height, nullptr, nullptr, GetModuleHandleA(nullptr), nullptr);
    if (window) {
        SetWindowTextA(window, msg::AppTitle);
        HWND label = CreateWindowExA(0, "STATIC", notice.FText.c_str(), WS_CHILD | WS_VISIBLE | SS_CENTER | SS_CENTERIMAGE,
                                     0, 0, width, height, window, nullptr, GetModuleHandleA(nullptr), nullptr);
        RECT client{};
        GetClientRect(window, &client);
        if (label) {
            MoveWindow(label, 0, 0, client.right, client.bottom, FALSE);
            SendMessageA(label, WM_SETFONT, reinterpret_cast<WPARAM>(GetStockObject(DEFAULT_GUI_FONT)), FALSE);
        }
        // Shown without taking the keyboard from the window that has it.
        ShowWindow(window, SW_SHOWNOACTIVATE);
    }
    for (;;) {
        const DWORD r = MsgWaitForMultipleObjects(1, &notice.FEnded, FALSE, INFINITE, QS_ALLINPUT);
        // Only queued input (index 1) keeps the loop going; the event or a failed wait ends it.
        if (r != WAIT_OBJECT_0 + 1) break;
        MSG m;
        while (PeekMessageA(&m, nullptr, 0, 0, PM_REMOVE)) DispatchMessageA(&m);
    }
    if (window) DestroyWindow(window);
    return 0;
}

} // namespace qelvo
