// The notification-area icon: shell calls with retries, the callback
// messages of its message window, hiding and showing the application,
// balloons and the icon animation.
#include "components/KitTrayIcon.h"

#include <algorithm>

#include "components/KitSysUtils.h"
#include "components/KitUnitVersioning.h"
#include "gcl/Controls.h"
#include "gcl/Forms.h"
#include "gcl/ShellNotify.h"
#include "gcl/rtl/Libraries.h"
#include "gcl/rtl/Strings.h"
#include "gcl/rtl/TypInfo.h"

namespace qelvo {

using namespace gcl;

namespace {

// Shell versions at or above this get the larger data size, NIM_SETVERSION and balloons.
constexpr uint32_t Shell5 = 0x00050000;

// When Get() yields no function, ApplyTaskListVisibility skips the call.
gcl::TLibraryProc<DWORD(WINAPI*)(DWORD, DWORD)> RegisterServiceProcessProc{KitKernel32Library, "RegisterServiceProcess"};

bool ShellIsVersion5() { return GetShellVersion() >= Shell5; }

// Null when there is no Application object; callers check for null before using the handle.
HWND ApplicationHandle() { return Application ? Application->GetHandle() : nullptr; }

// The rectangle of the taskbar's notification area, when there is one.
bool TrayRect(RECT& rect) {
    // Fails when either window is missing; callers then skip the minimize/restore animation.
    HWND tray = FindWindowA("Shell_TrayWnd", nullptr);
    HWND notify = tray ? FindWindowExA(tray, nullptr, "TrayNotifyWnd", nullptr) : nullptr;
    return notify && GetWindowRect(notify, &rect);
}

} // namespace

TKitTrayIcon::TKitTrayIcon(TComponent* owner)
    : TKitComponent(owner), FIcon(std::make_unique<TIcon>()), FCurrentIcon(std::make_unique<TIcon>()) {
    // Only a starting size; FillData sets the size that matches the running shell.
    FData.cbSize = NOTIFYICONDATAA_V1_SIZE;
}

TKitTrayIcon::~TKitTrayIcon() = default;

void TKitTrayIcon::AfterConstruction() {
    inherited::AfterConstruction();
    // Wired here rather than in the constructor; any OnChange of FIcon recomputes the shown icon.
    FIcon->OnChange = TNotifyEvent(this, &TKitTrayIcon::IconChanged);
    // Yields 0 when registration fails; WndProc checks for that before matching messages.
    FTaskbarCreated = RegisterWindowMessageA("TaskbarCreated");
}

HWND TKitTrayIcon::GetHandle() {
    // Created on first use; the shell callbacks and all three timers go to this one window.
    if (!FHandle) FHandle = AllocateHWndEx(TWndMethod(this, &TKitTrayIcon::WndProc));
    return FHandle;
}

// Teardown joins any pending add first, so FIconShown is known before SetActive(false) tries to
// delete the icon. The catch keeps this noexcept method from throwing. OnChange is cleared before
// the window goes, so later changes to FIcon no longer call back here. The window is freed last
// because the timers and shell calls above still use it.
void TKitTrayIcon::BeforeDestruction() noexcept {
    FinishPendingAdd();
    try {
        if (FHandle) {
            KillTimer(FHandle, TrayClickTimer);
            KillTimer(FHandle, TrayBalloonTimer);
        }
        SetActive(false);
        // Kept as it always was: only systems with RegisterServiceProcess
        // (9x) notice.
        if (Application && !Application->GetComponentState().Contains(csDestroying)) ApplyTaskListVisibility(false);
    } catch (...) {
    }
    FIcon->OnChange = TNotifyEvent();
    DeallocateHWndEx(FHandle);
    FHandle = nullptr;
    inherited::BeforeDestruction();
}

// ---- Shell calls -----------------------------------------------------------------

namespace {

// Shell_NotifyIconA (through the service) with retries while the shell is
// busy; on the calling thread, which may be a worker.
bool NotifyWithRetries(NOTIFYICONDATAA& data, UINT flags, DWORD command, bool retry) {
    // The caller's flags are written into the data on every call, so stale flags from an earlier
    // call never reach the shell.
    data.uFlags = flags;
    bool ok = ShellNotifyIcon(command, data);
    if (ok || !retry) return ok;
    DWORD error = GetLastError();
    // Only "no error" or a time-out counts as a busy shell; any other error fails at once.
    if (error != 0 && error != ERROR_TIMEOUT) return false;
    // The shell was busy: try again for half a minute.
    for (int attempt = 0; attempt < 31 && !ok; ++attempt) {
        Sleep(1000);
        if (command == NIM_ADD) {
            // A timed-out add may still have gone through, so a modify that succeeds also counts
            // as added.
            ok = ShellNotifyIcon(NIM_MODIFY, data) || ShellNotifyIcon(NIM_ADD, data);
        } else if (command == NIM_DELETE) {
            // A failing modify means the shell no longer has the icon, which counts as deleted.
            ok = !ShellNotifyIcon(NIM_MODIFY, data) || ShellNotifyIcon(NIM_DELETE, data);
        } else {
            ok = ShellNotifyIcon(command, data);
        }
    }
    return ok;
}

} // namespace

// What the worker of ActivateWithoutWaiting gets and gives back; shared,
// so a worker that outlives the icon still has it.
struct TKitTrayIcon::TPendingAdd {
    // A copy of FData, so the worker never touches the component's own fields.
    NOTIFYICONDATAA Data{};
    bool Retry = true;
    bool SetVersion = false;
    // Written by the worker through InterlockedExchange and read by FinishPendingAdd only after
    // the thread has ended.
    volatile LONG Added = 0;
};

bool TKitTrayIcon::NotifyIcon(UINT flags, DWORD command) {
    // Any worker add is joined first, so shell calls reach the shell in the order they were made.
    FinishPendingAdd();
    return NotifyWithRetries(FData, flags, command, !FVisibility.Contains(tvNoRetryOnFailure));
}

void TKitTrayIcon::ActivateWithoutWaiting() {
    // The synchronous path covers these cases: SetActive stores the value while loading, and
    // otherwise does nothing when already active.
    if (FActive || Designing() || GetComponentState().Contains(csLoading)) {
        SetActive(true);
        return;
    }
    FActive = true;
    FillData();
    HookApplication(true);
    // Same conditions as in ShowIcon: nothing is added when the icon is already there or it
    // auto-hides while the application is visible.
    if (FIconShown || (FVisibility.Contains(tvAutoHideIcon) && IsApplicationVisible())) return;
    auto job = std::make_shared<TPendingAdd>();
    job->Data = FData;
    job->Retry = !FVisibility.Contains(tvNoRetryOnFailure);
    job->SetVersion = ShellIsVersion5();
    // The worker gets its own reference on the heap; it frees it when done, so the job outlives
    // FPendingAdd if needed.
    auto* handed = new std::shared_ptr<TPendingAdd>(job);
    FPendingThread = CreateThread(nullptr, 0, &TKitTrayIcon::AddWorker, handed, 0, nullptr);
    // When no thread can be started, the add falls back to the blocking ShowIcon.
    if (!FPendingThread) {
        delete handed;
        ShowIcon();
        return;
    }
    FPendingAdd = std::move(job);
}

DWORD WINAPI TKitTrayIcon::AddWorker(LPVOID param) {
    std::unique_ptr<std::shared_ptr<TPendingAdd>> own(static_cast<std::shared_ptr<TPendingAdd>*>(param));
    TPendingAdd& add = **own;
    try {
        // The worker sends the flags ShowIcon uses, taken from its copy of the data.
        if (NotifyWithRetries(add.Data, NIF_MESSAGE | NIF_ICON | NIF_TIP, NIM_ADD, add.Retry)) {
            // Marked before NIM_SETVERSION, so a failing version call does not undo "added".
            InterlockedExchange(&add.Added, 1);
            if (add.SetVersion) NotifyWithRetries(add.Data, 0, NIM_SETVERSION, add.Retry);
        }
    } catch (...) {
        // Not added: the icon counts as not shown.
    }
    // Exceptions are swallowed so nothing escapes the thread function.
    return 0;
}

void TKitTrayIcon::FinishPendingAdd() noexcept {
    // Returns at once when no worker is running; this lets every entry point call it freely.
    if (!FPendingThread) return;
    // The shell may send to this thread's windows while it adds the icon.
    while (MsgWaitForMultipleObjects(1, &FPendingThread, FALSE, INFINITE, QS_SENDMESSAGE) == WAIT_OBJECT_0 + 1) {
        MSG msg;
        // Peeking with PM_QS_SENDMESSAGE delivers the pending sent messages; a plain wait would
        // leave them unanswered while the worker waits on the shell.
        PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE | PM_QS_SENDMESSAGE);
    }
    CloseHandle(FPendingThread);
    FPendingThread = nullptr;
    // Read only after the thread has finished, so the worker's last write is seen.
    FIconShown = InterlockedCompareExchange(&FPendingAdd->Added, 0, 0) != 0;
    FPendingAdd.reset();
    // FPendingThread is already null here, so the FinishPendingAdd inside StartAnimation returns
    // at once.
    if (FIconShown && FAnimated) StartAnimation();
}

void TKitTrayIcon::FillData() {
    bool shell5 = ShellIsVersion5();
    HICON icon = FData.hIcon;
    // The data is rebuilt from scratch; only the previous icon handle is kept, for the case where
    // UpdateCurrentIcon returns early while loading.
    FData = NOTIFYICONDATAA{};
    FData.cbSize = shell5 ? NOTIFYICONDATAA_V2_SIZE : NOTIFYICONDATAA_V1_SIZE;
    if (shell5) FData.uVersion = NOTIFYICON_VERSION;
    FData.hWnd = GetHandle();
    FData.uID = TrayIconId;
    FData.uCallbackMessage = WM_TRAYICONCALLBACK;
    FData.hIcon = icon;
    UpdateCurrentIcon();
    // lstrcpynA keeps at most 127 or 63 characters plus the terminator; a 100-character hint on an
    // old shell keeps its first 63.
    lstrcpynA(FData.szTip, FHint.c_str(), shell5 ? 128 : 64);
    // Cleared here; NotifyWithRetries sets the flags for each call.
    FData.uFlags = 0;
}

void TKitTrayIcon::ShowIcon() {
    FinishPendingAdd();
    // ShowIcon does nothing when the icon is already shown or the component is inactive. At design
    // time the icon appears only with tvVisibleDesign.
    if (FIconShown || !FActive) return;
    if (Designing()) {
        if (!FVisibility.Contains(tvVisibleDesign)) return;
    } else if (FVisibility.Contains(tvAutoHideIcon) && IsApplicationVisible()) {
        return;
    }
    // On failure FIconShown stays false, so a later call can try the add again.
    if (!NotifyIcon(NIF_MESSAGE | NIF_ICON | NIF_TIP, NIM_ADD)) return;
    FIconShown = true;
    // The version is set only after a successful add.
    if (ShellIsVersion5()) NotifyIcon(0, NIM_SETVERSION);
    if (FAnimated) StartAnimation();
}

void TKitTrayIcon::RemoveIcon() {
    FinishPendingAdd();
    if (!FIconShown) return;
    StopAnimation();
    // If the delete fails, FIconShown stays true so a later RemoveIcon tries again.
    if (NotifyIcon(0, NIM_DELETE)) FIconShown = false;
}

// ---- Properties ---------------------------------------------------------------------

void TKitTrayIcon::SetActive(bool value) {
    if (GetComponentState().Contains(csLoading)) {
        // While loading, the value is only stored; Loaded applies it afterwards.
        FStreamedActive = value;
        return;
    }
    if (value == FActive) return;
    FActive = value;
    if (value) {
        FillData();
        HookApplication(true);
        ShowIcon();
    } else {
        // Deactivation stops the animation, unhooks the application and then removes the icon.
        StopAnimation();
        HookApplication(false);
        RemoveIcon();
    }
}

void TKitTrayIcon::SetAnimated(bool value) {
    if (value == FAnimated) return;
    FAnimated = value;
    // StartAnimation does nothing until the icon is shown; FinishPendingAdd and ShowIcon start it
    // later while FAnimated is set.
    if (value)
        StartAnimation();
    else
        StopAnimation();
}

void TKitTrayIcon::SetIcon(TIcon* value) { FIcon->Assign(value); }

void TKitTrayIcon::IconChanged(TObject*) { UpdateCurrentIcon(); }

void TKitTrayIcon::SetIconIndex(int value) {
    if (value == FIconIndex) return;
    // -1 or an index past the image list makes UpdateCurrentIcon fall through to Icon.
    FIconIndex = value;
    UpdateCurrentIcon();
}

void TKitTrayIcon::SetIcons(TCustomImageList* value) {
    if (value == FIcons.Get()) return;
    FIcons = value;
    UpdateCurrentIcon();
}

void TKitTrayIcon::SetHint(const std::string& value) {
    std::string hint = value;
    // Older shells show the tip on one line, so "A\r\nB" becomes "A - B"; the comparison below
    // uses the converted text.
    if (!ShellIsVersion5()) hint = StringReplace(hint, "\r\n", " - ", TReplaceFlags{TReplaceFlag::rfReplaceAll});
    if (hint == FHint) return;
    FHint = hint;
    // The tip goes to the shell on the next mouse move over the icon (see CallbackMessage); szTip
    // is updated now so a later add carries it.
    FHintChanged = true;
    lstrcpynA(FData.szTip, FHint.c_str(), ShellIsVersion5() ? 128 : 64);
}

void TKitTrayIcon::SetDelay(unsigned value) {
    bool wasAnimating = FAnimating;
    // The timer is restarted so a running animation takes the new delay.
    StopAnimation();
    FDelay = value;
    if (wasAnimating) StartAnimation();
}

void TKitTrayIcon::SetVisibility(TTrayVisibilities value) {
    TTrayVisibilities old = FVisibility;
    FVisibility = value;
    if (!FActive) return;
    // Only flags that changed act: added holds the new ones, removed the dropped ones.
    TTrayVisibilities added = value - old;
    TTrayVisibilities removed = old - value;
    // At design time only tvVisibleDesign matters.
    if (Designing()) {
        if (added.Contains(tvVisibleDesign)) ShowIcon();
        if (removed.Contains(tvVisibleDesign)) RemoveIcon();
        return;
    }
    ApplyTaskListVisibility(value.Contains(tvVisibleTaskList));
    if (added.Contains(tvAutoHide) && !IsApplicationVisible()) HideApplication();
    if (added.Contains(tvVisibleTaskBar))
        ShowApplication();
    else if (removed.Contains(tvVisibleTaskBar))
        HideApplication();
    HWND application = ApplicationHandle();
    bool minimized = application && IsIconic(application);
    // While the application is minimized, the icon is left as it is.
    if (added.Contains(tvAutoHideIcon) && !minimized) RemoveIcon();
    if (removed.Contains(tvAutoHideIcon) && !minimized) ShowIcon();
}

void TKitTrayIcon::ApplyTaskListVisibility(bool visible) {
    // FTaskListVisible remembers the last state, so repeated calls make no system call.
    if (visible == FTaskListVisible) return;
    FTaskListVisible = visible;
    if (Designing()) return;
    if (auto registerServiceProcess = RegisterServiceProcessProc.Get())
        registerServiceProcess(GetCurrentProcessId(), visible ? 0 : 1);
}

// ---- Icon -----------------------------------------------------------------------------------

void TKitTrayIcon::UpdateCurrentIcon() {
    // Skipped while loading; Loaded calls it once streaming is done.
    if (GetComponentState().Contains(csLoading)) return;
    // A pending add still reads the current icon; the change goes to the
    // shell after it.
    FinishPendingAdd();
    TCustomImageList* icons = FIcons.Get();
    // Precedence: image-list entry at IconIndex, then Icon, then the application's icon, else
    // none.
    if (icons && FIconIndex >= 0 && FIconIndex < icons->GetCount()) {
        TIcon image;
        icons->GetIcon(FIconIndex, &image);
        FCurrentIcon->Assign(&image);
    } else if (!FIcon->GetEmpty()) {
        FCurrentIcon->Assign(FIcon.get());
    } else if (Application && !Application->GetIcon()->GetEmpty()) {
        FCurrentIcon->Assign(Application->GetIcon());
    } else {
        FCurrentIcon->Assign(nullptr);
    }
    // An empty icon becomes a predefined system icon, so the shell always gets a handle.
    FData.hIcon = FCurrentIcon->GetEmpty() ? LoadIconA(nullptr, MAKEINTRESOURCEA(32512)) : FCurrentIcon->GetHandle();
    // When the icon is not shown, the next add carries the new handle instead.
    if (FIconShown) NotifyIcon(NIF_ICON, NIM_MODIFY);
}

void TKitTrayIcon::StartAnimation() {
    FinishPendingAdd();
    if (!FIconShown || FAnimating) return;
    FAnimating = true;
    // A delay of 0 becomes 1 ms; each tick reaches AnimationStep through WndProc.
    SetTimer(GetHandle(), TrayAnimationTimer, std::max(FDelay, 1u), nullptr);
}

void TKitTrayIcon::StopAnimation() {
    if (!FAnimating) return;
    FAnimating = false;
    KillTimer(FHandle, TrayAnimationTimer);
}

void TKitTrayIcon::AnimationStep() {
    TCustomImageList* icons = FIcons.Get();
    if (!FIconShown || !icons || icons->GetCount() == 0) return;
    // Wraps around: -1 goes to 0, and with 3 images index 2 goes back to 0.
    FIconIndex = FIconIndex < 0 ? 0 : (FIconIndex + 1) % icons->GetCount();
    UpdateCurrentIcon();
    if (OnAnimate) OnAnimate(this, FIconIndex);
}

// ---- The application --------------------------------------------------------------------------

bool TKitTrayIcon::IsApplicationVisible() {
    // An application hidden by Loaded counts as not visible even though it is not iconic.
    if (FHiddenAtStart) return false;
    HWND application = ApplicationHandle();
    return !(application && IsIconic(application));
}

void TKitTrayIcon::HookApplication(bool hook) {
    // FApplicationHooked keeps the hook from being added or removed twice.
    if (!Application || hook == FApplicationHooked) return;
    if (hook)
        Application->HookMainWindow(TWindowHook(this, &TKitTrayIcon::ApplicationHook));
    else
        Application->UnhookMainWindow(TWindowHook(this, &TKitTrayIcon::ApplicationHook));
    FApplicationHooked = hook;
}

bool TKitTrayIcon::ApplicationHook(TMessage& message) {
    if (message.Msg == WM_SYSCOMMAND && (message.WParam & 0xFFF0) == SC_MINIMIZE &&
        FVisibility.Contains(tvAutoHide) && FActive)
        HideApplication();
    // Returning false lets the minimize still run normally after the hide.
    return false;
}

void TKitTrayIcon::HideApplication() {
    if (!Application) return;
    if (IsApplicationVisible()) {
        // With Snap or tvAnimateToTray the main form itself is hidden and kept from showing again;
        // the animation runs only when both rectangles are found.
        if (FSnap || FVisibility.Contains(tvAnimateToTray)) {
            if (TCustomForm* mainForm = Application->GetMainForm()) {
                RECT from{};
                RECT to{};
                if (FVisibility.Contains(tvAnimateToTray) && mainForm->HandleAllocated() && TrayRect(to) &&
                    GetWindowRect(mainForm->GetHandle(), &from))
                    DrawAnimatedRects(mainForm->GetHandle(), IDANI_CAPTION, &from, &to);
                mainForm->Hide();
            }
            Application->SetShowMainForm(false);
        }
        Application->Minimize();
    }
    // Hidden even when already not visible, so the application's taskbar window is gone in every
    // case.
    if (HWND application = ApplicationHandle()) ShowWindow(application, SW_HIDE);
    // Changed directly, not through SetVisibility, so none of its side effects run.
    FVisibility.Exclude(tvVisibleTaskBar);
    if (FVisibility.Contains(tvAutoHideIcon)) ShowIcon();
}

void TKitTrayIcon::ShowApplication() {
    if (!Application) return;
    HWND application = ApplicationHandle();
    // Hidden at start means hidden without being minimized, so it is minimized first (without
    // animation) for Restore below to act on.
    if (FHiddenAtStart) {
        if (application) ShowWindowNoAnimate(application, SW_MINIMIZE);
        if (!FSnap && !FVisibility.Contains(tvAnimateToTray)) Application->SetShowMainForm(true);
    }
    FVisibility.Include(tvVisibleTaskBar);
    if (application) ShowWindow(application, SW_SHOW);
    if (!IsApplicationVisible() || (application && IsIconic(application))) {
        TCustomForm* mainForm = Application->GetMainForm();
        RECT from{};
        RECT to{};
        // The reverse animation, from the tray to the form.
        if (FVisibility.Contains(tvAnimateToTray) && mainForm && mainForm->HandleAllocated() && TrayRect(from) &&
            GetWindowRect(mainForm->GetHandle(), &to))
            DrawAnimatedRects(mainForm->GetHandle(), IDANI_CAPTION, &from, &to);
        Application->Restore();
        if (mainForm) mainForm->Show();
    }
    // Cleared only now, so the IsApplicationVisible test above still sees the start-up hiding.
    FHiddenAtStart = false;
    if (FVisibility.Contains(tvAutoHideIcon)) RemoveIcon();
}

// ---- Balloons ------------------------------------------------------------------------------------

void TKitTrayIcon::BalloonHint(const std::string& title, const std::string& text, TBalloonHintType kind,
                               unsigned delay, bool cancelPrevious) {
    FinishPendingAdd();
    // Balloons need a shown icon and shell 5; otherwise the call is silently ignored.
    if (!FIconShown || !ShellIsVersion5()) return;
    // The previous balloon goes first, so its hiding does not overwrite
    // the time and time-out of this one.
    if (cancelPrevious) HideBalloon();
    FBalloonShownAt = GetTickCount();
    // Whole seconds, for NIN_BALLOONTIMEOUT: a delay of 2500 ms stores 2.
    FBalloonTimeout = delay / 1000;
    // Kind indexes this table directly, so its value must be 0 to 3 in this order.
    static constexpr DWORD infoFlags[] = {NIIF_NONE, NIIF_ERROR, NIIF_INFO, NIIF_WARNING};
    lstrcpynA(FData.szInfoTitle, title.c_str(), 64);
    lstrcpynA(FData.szInfo, text.c_str(), 256);
    FData.uTimeout = delay;
    FData.dwInfoFlags = infoFlags[kind];
    if (!NotifyIcon(NIF_INFO, NIM_MODIFY)) return;
    // An empty balloon is a hide request: it lowers the count, never below 0, while any other
    // balloon raises it.
    bool empty = title.empty() && text.empty();
    if (empty)
        FBalloonCount = std::max(FBalloonCount - 1, 0);
    else
        ++FBalloonCount;
    // Delays under 10000 ms get their own timer that hides the balloon; longer ones rely on the
    // shell's time-out message.
    if (delay < 10000 && !empty) SetTimer(GetHandle(), TrayBalloonTimer, delay, nullptr);
    if (OnBalloonShow) OnBalloonShow(this);
}

void TKitTrayIcon::HideBalloon() {
    // The bound is taken once: a count of 2 sends 3 empty balloons and ends at 0. Empty balloons
    // never set the timer.
    for (int i = FBalloonCount + 1; i > 0; --i) BalloonHint("", "", btNone, 5000, false);
}

// ---- Messages --------------------------------------------------------------------------------------

void TKitTrayIcon::WndProc(TMessage& message) {
    switch (message.Msg) {
    case WM_QUERYENDSESSION:
        // Result 1 lets the session end.
        message.Result = 1;
        return;
    case WM_ENDSESSION:
        // A non-zero WParam means the session really ends; otherwise the end was cancelled and the
        // icon comes back.
        if (message.WParam)
            RemoveIcon();
        else if (FActive)
            ShowIcon();
        return;
    case WM_TIMER:
        switch (message.WParam) {
        case TrayAnimationTimer:
            AnimationStep();
            break;
        case TrayBalloonTimer:
            // The balloon and click timers are one-shot: each is killed on its first tick.
            KillTimer(FHandle, TrayBalloonTimer);
            HideBalloon();
            break;
        case TrayClickTimer:
            KillTimer(FHandle, TrayClickTimer);
            // The delayed single click fires only if no double click cancelled it meanwhile.
            if (FClickPending) {
                FClickPending = false;
                DoClick(FClickButton, FClickShift, FClickX, FClickY);
            }
            break;
        default:
            break;
        }
        return;
    case WM_TRAYICONCALLBACK:
        if (!Designing()) CallbackMessage(message);
        return;
    default:
        break;
    }
    // Message 0 is also WM_NULL, which PopupAt posts; the non-zero test keeps it from passing for
    // a taskbar restart when registration failed.
    if (message.Msg == FTaskbarCreated && FTaskbarCreated != 0) {
        FinishPendingAdd();
        // The old taskbar took the icon with it: one delete (no waiting for
        // a shell that no longer knows it), then the icon goes in again.
        if (FIconShown) {
            StopAnimation();
            FData.uFlags = 0;
            // A direct call, bypassing the retries of NotifyIcon.
            ShellNotifyIcon(NIM_DELETE, FData);
            FIconShown = false;
        }
        if (FActive) ShowIcon();
        return;
    }
    message.Result = DefWindowProcA(FHandle, message.Msg, message.WParam, message.LParam);
}

void TKitTrayIcon::CallbackMessage(TMessage& message) {
    // Every event reports the cursor position at handling time in screen coordinates; the event
    // itself is in the low word of LParam.
    POINT cursor{};
    GetCursorPos(&cursor);
    TShiftState shift = GetShiftState();
    int x = cursor.x;
    int y = cursor.y;
    switch (static_cast<UINT>(message.LParam & 0xFFFF)) {
    case WM_MOUSEMOVE:
        // The deferred tip is sent when the mouse moves over the icon; FHintChanged stays set if
        // the modify fails.
        if (FHintChanged && FIconShown && NotifyIcon(NIF_TIP, NIM_MODIFY)) FHintChanged = false;
        if (OnMouseMove) OnMouseMove(this, shift, x, y);
        break;
    case WM_LBUTTONDOWN:
        ButtonPress(mbLeft, shift, x, y);
        break;
    case WM_RBUTTONDOWN:
        ButtonPress(mbRight, shift, x, y);
        break;
    case WM_MBUTTONDOWN:
        ButtonPress(mbMiddle, shift, x, y);
        break;
    case WM_LBUTTONUP:
        MouseUp(mbLeft, shift, x, y);
        break;
    case WM_RBUTTONUP:
        MouseUp(mbRight, shift, x, y);
        break;
    case WM_MBUTTONUP:
        MouseUp(mbMiddle, shift, x, y);
        break;
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDBLCLK: {
        const UINT msg = static_cast<UINT>(message.LParam & 0xFFFF);
        const TMouseButton button = msg == WM_LBUTTONDBLCLK ? mbLeft : msg == WM_RBUTTONDBLCLK ? mbRight : mbMiddle;
        // A quick second click that no double click is wanted for is a
        // click of its own (one that restores the window hidden by the
        // first, say), not lost.
        if (DoubleClickWanted(button))
            DoDoubleClick(button, shift, x, y);
        else
            ButtonPress(button, shift, x, y);
        break;
    }
    case WM_CONTEXTMENU:
    case NIN_KEYSELECT:
        DoContextPopup(x, y);
        break;
    case NIN_BALLOONHIDE:
        try {
            if (OnBalloonHide) OnBalloonHide(this);
        } catch (...) {
        }
        message.Result = 1;
        break;
    case NIN_BALLOONTIMEOUT:
        // Unsigned tick subtraction survives the counter's wrap. With a time-out of 5 s and the
        // balloon shown 3 s ago, nothing is hidden.
        if ((GetTickCount() - FBalloonShownAt) / 1000 > FBalloonTimeout) HideBalloon();
        message.Result = 1;
        break;
    case NIN_BALLOONUSERCLICK:
        try {
            if (OnBalloonClick) OnBalloonClick(this);
        } catch (...) {
        }
        message.Result = 1;
        // Any balloons still queued go after the click handler has run.
        HideBalloon();
        break;
    default:
        break;
    }
}

void TKitTrayIcon::ButtonPress(TMouseButton button, TShiftState shift, int x, int y) {
    // Links a release to a press on the icon; a release without one gives no click.
    FButtonDown = true;
    if (OnMouseDown) OnMouseDown(this, button, shift, x, y);
}

bool TKitTrayIcon::DoubleClickWanted(TMouseButton button) const {
    // A double click is wanted for any button with an OnDblClick handler. For the left button it
    // is also wanted with a double-click visibility flag or a default menu item.
    if (OnDblClick) return true;
    if (button != mbLeft) return false;
    if (FVisibility.Contains(tvRestoreDbClick) || FVisibility.Contains(tvMinimizeDbClick)) return true;
    if (TPopupMenu* menu = FPopupMenu.Get()) {
        TMenuItem* items = menu->GetItems();
        for (int i = 0; i < items->GetCount(); ++i)
            if (items->GetItems(i)->GetDefault()) return true;
    }
    return false;
}

void TKitTrayIcon::MouseUp(TMouseButton button, TShiftState shift, int x, int y) {
    if (FButtonDown) {
        FButtonDown = false;
        // Only left clicks act by default (drop-down menu, restore or minimize); other buttons
        // need OnClick.
        bool clickWanted =
            OnClick || (button == mbLeft && (FDropDownMenu.Get() || FVisibility.Contains(tvRestoreClick) ||
                                             FVisibility.Contains(tvMinimizeClick)));
        if (clickWanted) {
            bool doubleWanted = OnDblClick || FVisibility.Contains(tvRestoreDbClick) ||
                                FVisibility.Contains(tvMinimizeDbClick);
            // When a double click may still come, the click waits for the system double-click
            // time. A later release updates the stored position but does not restart the timer.
            if (doubleWanted) {
                FClickButton = button;
                FClickShift = shift;
                FClickX = x;
                FClickY = y;
                if (!FClickPending) {
                    FClickPending = true;
                    SetTimer(GetHandle(), TrayClickTimer, GetDoubleClickTime(), nullptr);
                }
            } else {
                DoClick(button, shift, x, y);
            }
        }
    }
    if (OnMouseUp) OnMouseUp(this, button, shift, x, y);
    // Below shell 5 the right-button release opens the context popup; with shell 5 it comes from
    // WM_CONTEXTMENU or NIN_KEYSELECT.
    if (button == mbRight && !ShellIsVersion5()) DoContextPopup(x, y);
}

void TKitTrayIcon::PopupAt(TPopupMenu* menu, int x, int y) {
    // The window is brought to the front before the popup and WM_NULL is posted after it: the
    // well-known way to make a tray menu close when the user clicks elsewhere.
    SetForegroundWindow(GetHandle());
    menu->Popup(x, y);
    PostMessageA(GetHandle(), WM_NULL, 0, 0);
    // The menu took the foreground for this hidden window, and its popup the
    // keyboard; when nothing it ran took the keyboard (it is with this
    // window, the application's hidden one or none, the popup gone), the
    // application's window (shown, not in the tray) gets it back, so that
    // keys typed next do not go to no window.
    const HWND active = GetActiveWindow();
    // Returns early when another visible window is active, when there is no Application, or when
    // the application is hidden.
    if ((active && active != FHandle && active != ApplicationHandle() && IsWindowVisible(active)) ||
        !Application || !IsApplicationVisible())
        return;
    TCustomForm* mainForm = Application->GetMainForm();
    if (mainForm && mainForm->HandleAllocated() && IsWindowVisible(mainForm->GetHandle()))
        SetForegroundWindow(mainForm->GetHandle());
}

void TKitTrayIcon::DoClick(TMouseButton button, TShiftState shift, int x, int y) {
    if (OnClick) OnClick(this, button, shift, x, y);
    if (button != mbLeft) return;
    if (TPopupMenu* menu = FDropDownMenu.Get()) PopupAt(menu, x, y);
    // Read after the drop-down menu has run, since its commands may have shown or hidden the
    // application.
    bool visible = IsApplicationVisible();
    if (visible && FVisibility.Contains(tvMinimizeClick))
        HideApplication();
    else if (!visible && FVisibility.Contains(tvRestoreClick))
        ShowApplication();
}

void TKitTrayIcon::DoDoubleClick(TMouseButton button, TShiftState shift, int x, int y) {
    // Cancels the pending single click, so that click never fires.
    FClickPending = false;
    KillTimer(FHandle, TrayClickTimer);
    // A handler replaces the default action: the default menu item is not clicked and nothing is
    // restored or minimized.
    if (OnDblClick) {
        OnDblClick(this, button, shift, x, y);
        return;
    }
    if (button != mbLeft) return;
    if (TPopupMenu* menu = FPopupMenu.Get()) {
        TMenuItem* items = menu->GetItems();
        for (int i = 0; i < items->GetCount(); ++i) {
            // Only the first default item is clicked.
            if (items->GetItems(i)->GetDefault()) {
                items->GetItems(i)->Click();
                break;
            }
        }
    }
    bool visible = IsApplicationVisible();
    if (visible && FVisibility.Contains(tvMinimizeDbClick))
        HideApplication();
    else if (!visible && FVisibility.Contains(tvRestoreDbClick))
        ShowApplication();
}

void TKitTrayIcon::DoContextPopup(int x, int y) {
    bool handled = false;
    // The handler can set handled to suppress the popup menu.
    if (OnContextPopup) OnContextPopup(this, Point(x, y), handled);
    if (!handled)
        if (TPopupMenu* menu = FPopupMenu.Get()) PopupAt(menu, x, y);
}

void TKitTrayIcon::Loaded() {
    inherited::Loaded();
    // The first icon update, held back during loading.
    UpdateCurrentIcon();
    if (!FStreamedActive) return;
    SetActive(true);
    if (Designing() || !Application) return;
    // Not on the taskbar: the application starts hidden without animation, and FHiddenAtStart
    // marks that for IsApplicationVisible and ShowApplication.
    if (!FVisibility.Contains(tvVisibleTaskBar)) {
        Application->SetShowMainForm(false);
        Application->NormalizeTopMosts();
        if (HWND application = ApplicationHandle()) {
            SetActiveWindow(application);
            ShowWindowNoAnimate(application, SW_HIDE);
        }
        FHiddenAtStart = true;
    }
    // Applied here because SetActive only stores the Active state; it does not apply the task-list
    // flag.
    if (!FVisibility.Contains(tvVisibleTaskList)) ApplyTaskListVisibility(false);
}

namespace {
const TUnitVersionInfo TrayIconUnitVersion{"KitTrayIcon.cpp", "1.0", "2026-12-07", "components", "", nullptr};
// The version record is registered on unit start; DoneTrayIcon unregisters every record of the
// module.
void InitTrayIcon() { RegisterUnitVersion(UnitVersionInstance(), TrayIconUnitVersion); }
void DoneTrayIcon() { UnregisterModuleUnitVersions(UnitVersionInstance()); }
} // namespace

gcl::TUnit KitTrayIconUnit{"KitTrayIcon", &InitTrayIcon, &DoneTrayIcon};

// Published properties with their stream defaults; Visibility defaults to taskbar, task list and
// auto-hide.
GCL_PUBLISHED(TKitTrayIcon,
    GCL_PROP(Active).Default(false),
    GCL_PROP(Animated).Default(false),
    GCL_PROP(Delay).Default(100),
    GCL_PROP(DropDownMenu),
    GCL_PROP(Hint),
    GCL_PROP(IconIndex).Default(0),
    GCL_PROP(Icons),
    GCL_PROP(PopupMenu),
    GCL_PROP(Snap).Default(false),
    GCL_PROP(Visibility).Default(TTrayVisibilities{tvVisibleTaskBar, tvVisibleTaskList, tvAutoHide}))

} // namespace qelvo
