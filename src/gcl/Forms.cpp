/*
 * Implements the library's top-level windows: hint windows, forms, the screen object and the
 * application object, plus unit setup and layout scaling. TApplication owns a hidden popup window
 * that owns every top-level form; the application window is shown only while some form is, so that
 * the taskbar button follows the forms. Messages go through TApplication::ProcessMessage, which
 * offers each one to loop hooks, OnMessage, the hint, key routing and the open modeless dialog
 * before dispatching it. Forms report showing, activation and focus changes back to Screen and
 * Application, which keep the active form, the active control and the list of forms. Screen caches
 * display measurements until the system settings generation changes, and loads cursors the first
 * time they are asked for.
 */
#include "gcl/Forms.h"

#include <algorithm>
#include <optional>
#include <cstddef>
#include <exception>
#include <new>

#include "gcl/ActnList.h"
#include "gcl/Dialogs.h"
#include "gcl/rtl/Files.h"
#include "gcl/rtl/Lists.h"
#include "gcl/rtl/Scopes.h"
#include "gcl/rtl/Strings.h"
#include "gcl/rtl/TypInfo.h"

namespace gcl {

// Created by InitializeForms and freed by FinalizeForms; null outside that span, so every use
// below tests it first.
TApplication* Application = nullptr;
TScreen* Screen = nullptr;

namespace {

// Registered once per module: CreateHandle looks the class up with GetClassInfoA before it
// registers it.
const char kApplicationClass[] = "TApplication";
// Timers of the application window.
constexpr UINT_PTR kHintShowTimer = 1;
// Both ids are also bit positions in FHintTimers (1u << id), so they must stay below the width of
// that mask.
constexpr UINT_PTR kHintHideTimer = 2;


// The distance from the cursor's hot spot to its bottom edge.
int CursorHeightMargin() {
    // The fallback when the cursor cannot be inspected: three quarters of the system cursor
    // height, 24 for a 32-pixel cursor.
    int result = GetSystemMetrics(SM_CYCURSOR) * 3 / 4;
    ICONINFO info{};
    // GetIconInfo creates copies of the cursor's bitmaps that the caller must delete; the two
    // DeleteObject calls below do this whether or not GetObjectA succeeds.
    if (HCURSOR cursor = GetCursor(); cursor && GetIconInfo(cursor, &info)) {
        BITMAP bm{};
        if (GetObjectA(info.hbmMask, sizeof bm, &bm)) {
            // A monochrome cursor has no colour bitmap, and its mask holds the AND and XOR images
            // stacked, so a 32x64 mask is a 32-pixel cursor.
            int height = info.hbmColor ? bm.bmHeight : bm.bmHeight / 2;
            // Clamped at zero for a hot spot placed below the cursor's drawn area. For example,
            // height 32 and hot spot 10 give 22.
            result = std::max(height - static_cast<int>(info.yHotspot), 0);
        }
        if (info.hbmMask) DeleteObject(info.hbmMask);
        if (info.hbmColor) DeleteObject(info.hbmColor);
    }
    return result;
}

// The control itself when it shows hints, else its nearest ancestor that does; null when no
// control in the chain shows hints.
TControl* GetHintControl(TControl* control) {
    while (control && !control->GetShowHint()) control = control->GetParent();
    return control;
}

// The windows ShowModal disables for the duration of a modal form; Except is the modal form's own
// window, which must stay enabled.
struct TDisabledWindows {
    HWND Except = nullptr;
    std::vector<HWND> Windows;
};

// EnumThreadWindows callback. Only windows that are visible and enabled now are recorded, so
// windows that were already disabled stay disabled when ShowModal enables the list again. It
// always returns TRUE, so enumeration goes on through every window of the thread.
BOOL CALLBACK DisableTaskWindow(HWND window, LPARAM data) {
    BOOL result = TRUE;
    GCL_GUARD(nullptr, {
        auto* list = reinterpret_cast<TDisabledWindows*>(data);
        if (window != list->Except && IsWindowVisible(window) && IsWindowEnabled(window)) {
            list->Windows.push_back(window);
            EnableWindow(window, FALSE);
        }
    });
    return result;
}

// EnumFontFamiliesExA callback. A face can be reported once for each of its character sets, so the
// list collected here has repeats; GetFonts sorts it and removes them.
BOOL CALLBACK AddFontFace(const LOGFONTA* font, const TEXTMETRICA*, DWORD, LPARAM data) {
    GCL_GUARD(nullptr, {
        auto* faces = reinterpret_cast<std::vector<std::string>*>(data);
        faces->push_back(font->lfFaceName);
    });
    return TRUE;
}

} // namespace

// ---- Exception firewall ------------------------------------------------------------

TCustomForm* GetParentForm(TControl* control, bool topForm) {
    // Narrows the host that GetParentFormHost finds to a form; null when there is no host or the
    // host is not a TCustomForm.
    return dynamic_cast<TCustomForm*>(GetParentFormHost(control, topForm));
}

TCustomForm* ValidParentForm(TControl* control, bool topForm) {
    return dynamic_cast<TCustomForm*>(ValidParentFormHost(control, topForm));
}

// ---- THintWindow ------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(THintWindow)

THintWindowClass HintWindowClass = THintWindow::StaticClass();

// Starts from the screen's hint font when Screen exists, and always uses the system's info
// colours. The window stays hidden until ActivateHint positions and shows it.
THintWindow::THintWindow(TComponent* owner) : TCustomControl(owner) {
    SetColor(clInfoBk);
    SetParentFont(false);
    if (Screen) GetFont()->Assign(Screen->GetHintFont());
    GetFont()->SetColor(clInfoText);
    SetControlStyle(TControlStyle{csOpaque});
    SetVisible(false);
}

void THintWindow::CreateParams(TCreateParams& params) {
    inherited::CreateParams(params);
    // A disabled popup never takes input or activation, so showing a hint leaves the keyboard
    // where it was.
    params.Style = WS_POPUP | WS_DISABLED;
    params.ExStyle = WS_EX_TOOLWINDOW | WS_EX_TOPMOST;
    // Owned by the application window like the forms; null when there is no Application.
    params.WndParent = Application ? Application->GetHandle() : nullptr;
    params.WindowClass.style |= CS_SAVEBITS;
}

// Measures the wrapped text with DT_CALCRECT at the given width (at least 1, so a width of zero
// still wraps), then adds the padding Paint needs. For example, text measuring 100x13 gives
// 106x15, ActivateHint adds 2 each way for a 108x17 window, and Paint's 4 and 2 pixel insets leave
// exactly 100x13 for the text.
TRect THintWindow::CalcHintRect(int maxWidth, const std::string& hint, void*) {
    TCanvas& canvas = MeasureCanvas();
    canvas.SetFont(GetFont());
    canvas.RequiredState(TCanvasState{csHandleValid, csFontValid});
    RECT r{0, 0, std::max(maxWidth, 1), 0};
    DrawTextA(canvas.GetHandle(), hint.c_str(), static_cast<int>(hint.size()), &r,
              DT_CALCRECT | DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DrawTextBiDiModeFlagsReadingOnly());
    TRect result = FromRECT(r);
    result.Right += 6;
    result.Bottom += 2;
    return result;
}

void THintWindow::ActivateHint(const TRect& rect, const std::string& hint) {
    // FActivating stays set until the method returns, so the CM_TEXTCHANGED that SetCaption raises
    // does not resize the window a second time in Dispatch.
    TFlagScope activating(FActivating);
    SetCaption(hint);
    int width = rect.Width() + 2;
    int height = rect.Height() + 2;
    int x = rect.Left;
    int y = rect.Top;
    // Only the position is clamped. For example, on a desktop ending at 1920 a 108-wide hint asked
    // for at x 1850 moves to 1812; a hint wider than the desktop ends at desk.Left.
    if (Screen) {
        // Kept on the desktop; the size never changes.
        TRect desk = Screen->GetDesktopRect();
        if (x + width > desk.Right) x = desk.Right - width;
        if (x < desk.Left) x = desk.Left;
        if (y + height > desk.Bottom) y = desk.Bottom - height;
        if (y < desk.Top) y = desk.Top;
    }
    // Shown topmost without activation, so the form under the cursor keeps the focus.
    SetWindowPos(GetHandle(), HWND_TOPMOST, x, y, width, height, SWP_SHOWWINDOW | SWP_NOACTIVATE);
    UpdateBounds();
    Invalidate();
}

void THintWindow::ActivateHintData(const TRect& rect, const std::string& hint, void*) { ActivateHint(rect, hint); }

// The messages that end a shown hint: keys, activation changes, the application's shortcut and
// system command messages, WM_COMMAND, mouse buttons and the wheel (every mouse message above
// WM_MOUSEMOVE) and non-client moves. Plain mouse moves are left to
// TApplication::HintMouseMessage.
bool THintWindow::IsHintMsg(const MSG& msg) {
    UINT m = msg.message;
    return (m >= WM_KEYFIRST && m <= WM_KEYLAST) || m == CM_ACTIVATE || m == CM_DEACTIVATE ||
           m == CM_APPKEYDOWN || m == CM_APPSYSCOMMAND || m == WM_COMMAND ||
           (m > WM_MOUSEMOVE && m <= WM_MOUSELAST) || m == WM_NCMOUSEMOVE;
}

// The window is destroyed, not just hidden; the next ActivateHint gets a new one through
// GetHandle.
void THintWindow::ReleaseHandle() { DestroyHandle(); }

void THintWindow::Paint() {
    TCanvas* canvas = GetCanvas();
    TRect r = GetClientRect();
    canvas->GetBrush()->SetColor(GetColor());
    canvas->FillRect(r);
    canvas->GetBrush()->SetColor(clWindowFrame);
    canvas->FrameRect(r);
    canvas->SetFont(GetFont());
    canvas->GetBrush()->SetStyle(bsClear);
    canvas->RequiredState(TCanvasState{csHandleValid, csFontValid, csBrushValid});
    // The same insets CalcHintRect allowed for: 4 pixels left and right, 2 pixels top and bottom.
    RECT text{r.Left + 4, r.Top + 2, r.Right - 4, r.Bottom - 2};
    std::string caption = GetCaption();
    DrawTextA(canvas->GetHandle(), caption.c_str(), static_cast<int>(caption.size()), &text,
              DT_LEFT | DT_WORDBREAK | DT_NOPREFIX | DrawTextBiDiModeFlagsReadingOnly());
}

void THintWindow::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_NCHITTEST:
        // HTTRANSPARENT sends mouse input to the window beneath, so a hint never covers a click
        // meant for the control under it.
        message.Result = HTTRANSPARENT;
        return;
    case CM_TEXTCHANGED:
        if (!FActivating && HandleAllocated()) {
            // A new text outside ActivateHint: the window follows its size.
            TRect r = CalcHintRect(Screen ? Screen->GetWidth() : 640, GetCaption(), nullptr);
            SetBounds(GetLeft(), GetTop(), r.Width() + 2, r.Height() + 2);
        }
        return;
    default:
        inherited::Dispatch(message);
        return;
    }
}

// ---- TCustomForm ---------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TCustomForm)

TCustomForm::TCustomForm(TComponent* owner) : TCustomForm(owner, 0) {}

// Both constructors end here. fsCreating stays set until AfterConstruction has run OnCreate, and
// Dispatch ignores CM_VISIBLECHANGED meanwhile, so a form made visible during construction does
// not show half built.
TCustomForm::TCustomForm(TComponent* owner, int)
    : TWinControl(owner), FIcon(std::make_unique<TIcon>()), FCanvas(std::make_unique<TControlCanvas>()) {
    FFormState.Include(fsCreating);
    FCanvas->SetControl(this);
    SetControlStyle(TControlStyle{csAcceptsControls, csCaptureMouse, csClickEvents, csSetCaption, csDoubleClicks});
    SetVisible(false);
    SetParentFont(false);
    SetColor(clBtnFace);
    // A default size for forms that never set their own bounds.
    SetBounds(0, 0, 320, 240);
}

TCustomForm::~TCustomForm() = default;

// The order matters: the form is in Screen's list before OnCreate runs, and fsCreating is cleared
// only afterwards so that the visibility set during creation takes effect once, here.
void TCustomForm::AfterConstruction() {
    inherited::AfterConstruction();
    if (Screen) Screen->AddForm(this);
    DoCreate();
    FFormState.Exclude(fsCreating);
    // A form made visible while it was being built shows now.
    if (GetVisible()) UpdateControlState();
}

// Declared noexcept, so nothing may escape: an exception from OnDestroy is handed to
// HandleGuardedException and one from UpdateVisible is dropped.
void TCustomForm::BeforeDestruction() noexcept {
    Destroying();
    try {
        DoDestroy();
    } catch (...) {
        HandleGuardedException(this);
    }
    // The application must not keep a pointer to a form being freed; after this, CreateForm would
    // make the next created form the main form.
    if (Application && Application->FMainForm == this) Application->FMainForm = nullptr;
    if (Screen) Screen->RemoveForm(this);
    inherited::BeforeDestruction();
    try {
        // Runs after the form has left Screen's list, so the application window hides when this
        // was the last top-level form shown.
        if (Application) Application->UpdateVisible();
    } catch (...) {
    }
}

void TCustomForm::DoCreate() {
    if (OnCreate) OnCreate(this);
}

void TCustomForm::DoDestroy() {
    if (OnDestroy) OnDestroy(this);
}

void TCustomForm::DoShow() {
    if (OnShow) OnShow(this);
}

void TCustomForm::DoHide() {
    if (OnHide) OnHide(this);
}

// Handlers may change action: Close and CloseModal act on the value left in it.
void TCustomForm::DoClose(TCloseAction& action) {
    if (OnClose) OnClose(this, action);
}

void TCustomForm::Activate() {
    if (OnActivate) OnActivate(this);
}

void TCustomForm::Deactivate() {
    if (OnDeactivate) OnDeactivate(this);
}

void TCustomForm::Paint() {
    if (OnPaint) OnPaint(this);
}

TCanvas* TCustomForm::GetCanvas() const noexcept { return FCanvas.get(); }

// ---- Window

void TCustomForm::CreateParams(TCreateParams& params) {
    // The inherited styles are cleared of child, group and tab stop bits first; a form becomes a
    // child window only when it has a parent control.
    inherited::CreateParams(params);
    params.Style &= ~static_cast<DWORD>(WS_CHILD | WS_GROUP | WS_TABSTOP);
    params.WindowClass.style |= CS_DBLCLKS;
    if (GetParent()) {
        params.Style |= WS_CHILD;
    } else {
        // A top-level form is owned by its parent window when one is given, else by the
        // application window, so that owned forms get no taskbar button of their own.
        params.WndParent = GetParentWindow();
        if (!params.WndParent && Application) params.WndParent = Application->GetHandle();
        if (FFormStyle == fsStayOnTop) params.ExStyle |= WS_EX_TOPMOST;
        // poDefault leaves both place and size to the system; the other two default positions
        // leave only one of them.
        if (FPosition == poDefault || FPosition == poDefaultPosOnly) params.X = params.Y = CW_USEDEFAULT;
        if (FPosition == poDefault || FPosition == poDefaultSizeOnly) params.Width = params.Height = CW_USEDEFAULT;
    }
    switch (FBorderStyle) {
    case bsNone:
        if (!GetParent()) params.Style |= WS_POPUP;
        break;
    case bsSingle:
        params.Style |= WS_CAPTION;
        break;
    case bsSizeable:
        params.Style |= WS_CAPTION | WS_THICKFRAME;
        break;
    case bsDialog:
        params.Style |= WS_POPUP | WS_CAPTION;
        params.ExStyle |= WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE;
        break;
    case bsToolWindow:
        params.Style |= WS_CAPTION;
        params.ExStyle |= WS_EX_TOOLWINDOW;
        break;
    case bsSizeToolWin:
        params.Style |= WS_CAPTION | WS_THICKFRAME;
        params.ExStyle |= WS_EX_TOOLWINDOW;
        break;
    }
    // A parented form is a child window, and a child cannot also be a popup, so the bsDialog popup
    // bit is taken back.
    if (GetParent() && FBorderStyle == bsDialog) params.Style &= ~static_cast<DWORD>(WS_POPUP);
    // Caption buttons need a border and the system menu; the minimise and maximise boxes appear
    // only on bsSingle and bsSizeable frames.
    if (FBorderStyle != bsNone && FBorderIcons.Contains(biSystemMenu)) {
        params.Style |= WS_SYSMENU;
        bool boxes = FBorderStyle == bsSingle || FBorderStyle == bsSizeable;
        if (boxes && FBorderIcons.Contains(biMinimize)) params.Style |= WS_MINIMIZEBOX;
        if (boxes && FBorderIcons.Contains(biMaximize)) params.Style |= WS_MAXIMIZEBOX;
        // The help button is asked for only on dialog frames or when no minimise or maximise box
        // is present, since the system shows the context help button only without those boxes.
        if (FBorderIcons.Contains(biHelp) && (FBorderStyle == bsDialog || !(params.Style & (WS_MINIMIZEBOX | WS_MAXIMIZEBOX))))
            params.ExStyle |= WS_EX_CONTEXTHELP;
    }
    // The window class carries the form's icon, the big one for its small
    // icon too, as a window given the icon draws it in its caption: under
    // Wine each icon given to a window is converted for the display at
    // once, which the class's icon is at the window's creation anyway. A
    // dialog frame shows only an icon given to the window.
    if (!(params.ExStyle & WS_EX_DLGMODALFRAME)) {
        params.WindowClass.hIcon = ShownIcon();
        params.WindowClassSmallIcon = params.WindowClass.hIcon;
    }
}

// A client size set before the window existed is applied now, when the frame's size can be
// measured; -1 marks a side that was not asked for and keeps its current client value.
void TCustomForm::CreateWnd() {
    inherited::CreateWnd();
    if (FPendingClientWidth >= 0 || FPendingClientHeight >= 0) {
        TRect client = TWinControl::GetClientRect();
        int width = FPendingClientWidth >= 0 ? FPendingClientWidth : client.Width();
        int height = FPendingClientHeight >= 0 ? FPendingClientHeight : client.Height();
        FPendingClientWidth = FPendingClientHeight = -1;
        TControl::SetClientSize(width, height);
    }
    // The window is given its icon when it has a dialog frame or when its
    // class, registered by an earlier form, carries another.
    const HWND wnd = GetWindowHandle();
    const HICON icon = ShownIcon();
    if (icon && ((GetWindowLongA(wnd, GWL_EXSTYLE) & WS_EX_DLGMODALFRAME) ||
                 reinterpret_cast<HICON>(GetClassLongPtrA(wnd, GCLP_HICON)) != icon))
        SendMessageA(wnd, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon));
    if (FMenu.GetComponent()) ShowMenuBar(true);
}

// The form's own icon, else the application's; null when neither has one.
HICON TCustomForm::ShownIcon() const {
    HICON icon = FIcon->GetHandle();
    if (!icon && Application) icon = Application->GetIcon()->GetHandle();
    return icon;
}

// The menu bar is taken off and the canvas lets go of its device context before the window they
// belong to is destroyed.
void TCustomForm::DestroyWnd() {
    if (FMenu.GetComponent()) ShowMenuBar(false);
    FCanvas->FreeHandle();
    inherited::DestroyWnd();
}

void TCustomForm::PaintWindow(HDC dc) {
    // The scope binds the form's canvas to the paint DC for the duration of Paint.
    TCanvasPaintScope scope(*FCanvas, dc);
    Paint();
}

// Without a window the size is only recorded: GetClientRect reports it and CreateWnd applies it.
void TCustomForm::SetClientSize(int width, int height) {
    if (!HandleAllocated()) {
        FPendingClientWidth = width;
        FPendingClientHeight = height;
        return;
    }
    TControl::SetClientSize(width, height);
}

TRect TCustomForm::GetClientRect() {
    // For example, a pending client width of 400 with no pending height gives Rect(0, 0, 400,
    // GetHeight()).
    if (!HandleAllocated() && (FPendingClientWidth >= 0 || FPendingClientHeight >= 0))
        return Rect(0, 0, FPendingClientWidth >= 0 ? FPendingClientWidth : GetWidth(),
                    FPendingClientHeight >= 0 ? FPendingClientHeight : GetHeight());
    return inherited::GetClientRect();
}

void TCustomForm::SetBorderStyle(TFormBorderStyle value) { StoreAndRecreateWnd(FBorderStyle, value); }

void TCustomForm::SetBorderIcons(TBorderIcons value) { StoreAndRecreateWnd(FBorderIcons, value); }

// A live top-level window changes its topmost state in place; the new style also reaches
// CreateParams for windows created later.
void TCustomForm::SetFormStyle(TFormStyle value) {
    if (value == FFormStyle) return;
    FFormStyle = value;
    if (HandleAllocated() && !GetParent()) {
        SetWindowPos(GetWindowHandle(), value == fsStayOnTop ? HWND_TOPMOST : HWND_NOTOPMOST, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void TCustomForm::SetPosition(TPosition value) {
    if (value == FPosition) return;
    FPosition = value;
    // While the form is hidden the new position waits for the next show, where ShowingChanged
    // calls ApplyPosition.
    if (GetShowing()) ApplyPosition();
}

void TCustomForm::CenterOnScreen(bool desktop) {
    // Without Screen, the primary screen's size from the system; desktop chooses the work area,
    // which leaves out taskbars.
    TRect area = !Screen   ? Rect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN))
                 : desktop ? Screen->GetWorkAreaRect()
                           : Rect(0, 0, Screen->GetWidth(), Screen->GetHeight());
    // Centred keeping the form's size: on a 1920-wide screen a 400-wide form goes to left 760.
    SetBounds(area.Left + (area.Width() - GetWidth()) / 2, area.Top + (area.Height() - GetHeight()) / 2, GetWidth(),
              GetHeight());
}

void TCustomForm::ApplyPosition() {
    // Only a top-level form in the normal state is moved; maximised and minimised forms keep their
    // place.
    if (GetParent() || FWindowState != wsNormal) return;
    switch (FPosition) {
    case poScreenCenter:
        CenterOnScreen(false);
        break;
    case poDesktopCenter:
        CenterOnScreen(true);
        break;
    case poMainFormCenter:
    case poOwnerFormCenter: {
        TCustomForm* center = nullptr;
        if (FPosition == poMainFormCenter && Application) center = Application->GetMainForm();
        if (FPosition == poOwnerFormCenter) center = dynamic_cast<TCustomForm*>(GetOwner());
        // Falls back to the screen centre when there is no form to centre on, when the form would
        // centre on itself, or when that form has no window yet.
        if (!center || center == this || !center->HandleAllocated()) {
            CenterOnScreen(false);
            break;
        }
        RECT r;
        GetWindowRect(center->GetWindowHandle(), &r);
        SetBounds(r.left + ((r.right - r.left) - GetWidth()) / 2, r.top + ((r.bottom - r.top) - GetHeight()) / 2,
                  GetWidth(), GetHeight());
        break;
    }
    // Every other position (such as the designed one) leaves the bounds alone and skips
    // KeepInWorkArea.
    default:
        return;
    }
    KeepInWorkArea();
}

void TCustomForm::KeepInWorkArea() {
    if (!Screen) return;
    // The work area of the monitor the form overlaps most, or is nearest to; a degenerate area
    // leaves the form untouched.
    const TRect work = Screen->GetWorkAreaNear(GetBoundsRect());
    if (work.Width() <= 0 || work.Height() <= 0) return;
    int width = GetWidth(), height = GetHeight();
    // Only forms that can be resized shrink to fit; a fixed frame keeps its size and is only
    // moved.
    if (FBorderStyle == bsSizeable || FBorderStyle == bsSizeToolWin) {
        width = std::min(width, work.Width());
        height = std::min(height, work.Height());
    }
    // Too large still: the title bar and the left edge stay in view.
    const int left = std::max(work.Left, std::min(GetLeft(), work.Right - width));
    const int top = std::max(work.Top, std::min(GetTop(), work.Bottom - height));
    if (left != GetLeft() || top != GetTop() || width != GetWidth() || height != GetHeight())
        SetBounds(left, top, width, height);
}

void TCustomForm::SetWindowState(TWindowState value) {
    if (value == FWindowState) return;
    FWindowState = value;
    if (HandleAllocated() && GetShowing() && !GetParent()) {
        // Indexed by the state, so the three commands follow the states' declared order: normal,
        // minimised, maximised. While the form is hidden, only the value is kept; ShowingChanged
        // applies it at the next show.
        static const int commands[] = {SW_RESTORE, SW_MINIMIZE, SW_MAXIMIZE};
        ShowWindow(GetWindowHandle(), commands[value]);
    }
}

// ---- Show and close

void TCustomForm::Show() {
    // Bringing the form to the front as well as showing it.
    SetVisible(true);
    BringToFront();
}

void TCustomForm::ShowingChanged(TMessage& message) {
    // The handle is read before OnShow and OnHide run; the code checks again afterwards, since a
    // handler may hide the form or destroy its window.
    HWND handle = GetWindowHandle();
    if (GetShowing()) {
        DoShow();
        if (!GetShowing() || !GetWindowHandle()) return;  // a handler hid the form again
        // A parented form is shown and hidden as a child control by the inherited handling.
        if (GetParent()) {
            TWinControl::Dispatch(message);
            return;
        }
        ApplyPosition();
        // During Run's minimised start only the main form is diverted: it is recorded for Restore
        // and its window stays hidden.
        if (Application && Application->FStartingMinimized && Application->FMainForm == this) {
            // Started minimised: the window keeps its own state (normal or
            // maximised) and is shown when the application is restored.
            Application->FMinimizedForms.emplace_back(this);
            return;
        }
        // The application window (the forms' owner) shows first: shown
        // after the form, it would move the form above itself again, one
        // more pass through the window manager.
        if (Application) Application->UpdateVisible(this);
        static const int commands[] = {SW_SHOWNORMAL, SW_SHOWMINIMIZED, SW_SHOWMAXIMIZED};
        ShowWindow(handle, commands[FWindowState]);
    } else {
        DoHide();
        if (!GetWindowHandle()) return;
        if (GetParent()) {
            TWinControl::Dispatch(message);
            return;
        }
        ShowWindow(handle, SW_HIDE);
        // A hidden form can no longer be Screen's active form.
        if (Screen && Screen->FActiveForm == this) Screen->SetActiveFormValue(nullptr);
    }
    // Reached after a hide, or after a show that did not return early; the application window's
    // visibility follows the forms.
    if (Application) Application->UpdateVisible();
}

bool TCustomForm::CloseQuery() {
    bool canClose = true;
    if (OnCloseQuery) OnCloseQuery(this, canClose);
    return canClose;
}

// In a modal form Close only sets a result; the ShowModal loop then runs CloseModal, which asks
// CloseQuery and OnClose.
void TCustomForm::Close() {
    if (FFormState.Contains(fsModal)) {
        FModalResult = mrCancel;
        return;
    }
    if (!CloseQuery()) return;
    // MDI children minimise by default; other forms hide.
    TCloseAction action = FFormStyle == fsMDIChild ? caMinimize : caHide;
    DoClose(action);
    if (action == caNone) return;
    // Closing the main form ends the program whatever action OnClose chose, unless it chose
    // caNone.
    if (Application && Application->GetMainForm() == this) {
        Application->Terminate();
    } else if (action == caHide) {
        Hide();
    } else if (action == caMinimize) {
        SetWindowState(wsMinimized);
    } else {
        // caFree: Release posts the freeing, so the form is not freed inside its own handler.
        Release();
    }
}

// Dispatch frees the form when CM_RELEASE arrives, after the handlers now running have returned.
void TCustomForm::Release() { PostMessageA(GetHandle(), CM_RELEASE, 0, 0); }

// Called by the ShowModal loop once FModalResult is set. A refusal by CloseQuery or caNone from
// OnClose resets FModalResult to mrNone, so the loop goes on; caFree also posts a release, which
// runs after ShowModal has hidden the form.
void TCustomForm::CloseModal() {
    TCloseAction action = caNone;
    if (CloseQuery()) {
        action = caHide;
        DoClose(action);
    }
    switch (action) {
    case caNone:
        FModalResult = mrNone;
        break;
    case caFree:
        Release();
        break;
    default:
        break;
    }
}

int TCustomForm::ShowModal() {
    // A form already visible, disabled, already modal or an MDI child cannot be shown modally.
    if (GetVisible() || !GetEnabled() || FFormState.Contains(fsModal) || FFormStyle == fsMDIChild)
        throw EInvalidOperation(msg::CannotShowModal);
    // Another window's mouse capture is cancelled so that a drag in progress does not carry on
    // under the modal form.
    if (HWND capture = GetCapture()) SendMessageA(capture, WM_CANCELMODE, 0, 0);
    ReleaseCapture();
    if (Application) Application->CancelHint();
    FFormState.Include(fsModal);
    HWND activeWindow = GetActiveWindow();
    // A component reference: it reads as null if the control is freed while the modal form is up.
    TComponentRef<TWinControl> savedFocus(Screen ? Screen->GetActiveControl() : nullptr);
    TDisabledWindows disabled;
    // When the form has no window yet, none can be found in the enumeration, so nothing needs
    // excepting.
    disabled.Except = HandleAllocated() ? GetWindowHandle() : nullptr;
    EnumThreadWindows(GetCurrentThreadId(), &DisableTaskWindow, reinterpret_cast<LPARAM>(&disabled));

    // Whatever happens, the other windows come back.
    struct TModalScope {
        TCustomForm* Form;
        TDisabledWindows& Disabled;
        // On every exit, normal or thrown, the recorded windows are enabled again and fsModal
        // cleared; the normal path empties the list first.
        ~TModalScope() {
            for (HWND window : Disabled.Windows)
                if (IsWindow(window)) EnableWindow(window, TRUE);
            Form->FFormState.Exclude(fsModal);
        }
    } scope{this, disabled};

    TModalResult result = mrNone;
    Show();
    try {
        // The form is told it is active explicitly before the loop starts.
        SendMessageA(GetHandle(), CM_ACTIVATE, 0, 0);
        FModalResult = mrNone;
        // Each pass handles one message or idles. Without Application the loop ends with mrCancel;
        // a terminated application cancels the modal form; any other result goes through
        // CloseModal, which may set it back to mrNone to keep the loop running.
        do {
            if (Application)
                Application->HandleMessage();
            else
                FModalResult = mrCancel;
            if (Application && Application->GetTerminated())
                FModalResult = mrCancel;
            else if (FModalResult != mrNone)
                CloseModal();
        } while (FModalResult == mrNone);
        result = FModalResult;
        SendMessageA(GetHandle(), CM_DEACTIVATE, 0, 0);
        // If another window took the activation during the modal loop, it keeps it: the saved
        // window is not reactivated.
        if (GetActiveWindow() != GetWindowHandle()) activeWindow = nullptr;
    } catch (...) {
        for (HWND window : disabled.Windows)
            if (IsWindow(window)) EnableWindow(window, TRUE);
        Hide();
        throw;
    }
    // The other windows come back before this one goes, so that the system
    // hands the activation to the window that opened it and not to some
    // other top-level window.
    for (HWND window : disabled.Windows)
        if (IsWindow(window)) EnableWindow(window, TRUE);
    disabled.Windows.clear();
    // A window with a sizing frame is no popup, and hiding it would let
    // the system pass the activation down the z-order: hand it back first.
    if (activeWindow && IsWindow(activeWindow) && GetActiveWindow() == GetWindowHandle())
        SetActiveWindow(activeWindow);
    Hide();
    if (activeWindow && IsWindow(activeWindow)) SetActiveWindow(activeWindow);
    // The control that had the keyboard gets it back, unless its form gave
    // the keyboard to another control while the dialog was up.
    TWinControl* control = savedFocus.Get();
    const TCustomForm* owner = control ? GetParentForm(control) : nullptr;
    // The saved control gets the focus back only when it still exists and its form's active
    // control is still that control; a control with no form is also allowed. Errors from focusing
    // are dropped so that the modal result is still returned.
    if (control && (!owner || owner->GetActiveControl() == control)) {
        try {
            if (control->CanFocus()) control->SetFocus();
        } catch (...) {
        }
    }
    return result;
}

// ---- Focus

void TCustomForm::SetActiveControl(TWinControl* control) {
    // Setting the same control twice does nothing. Any other control must lie on this form, must
    // not be the form itself and must be able to take the focus.
    if (FActiveControl.Get() == control) return;
    if (control && (control == this || GetParentForm(control) != this || !control->CanFocus()))
        throw EInvalidOperation(msg::CannotFocus);
    FActiveControl = control;
    // While loading, or while the form is inactive, the control is only recorded; SetActive and
    // WMActivate move the window focus later.
    if (!GetComponentState().Contains(csLoading) && FActive) SetWindowFocus();
}

void TCustomForm::FocusControl(TWinControl* control) {
    bool wasActive = FActive;
    SetActiveControl(control);
    // The form's window takes the focus too when it was not active or the control did not get the
    // focus at once.
    if (!wasActive || !control || !control->Focused()) SetFocus();
}

void TCustomForm::SetWindowFocus() {
    TWinControl* control = FActiveControl.Get();
    // The active control's window when it can take the focus, else the form's own.
    HWND focus = control && control->CanFocus() ? control->GetHandle() : GetHandle();
    if (focus) ::SetFocus(focus);
}

void TCustomForm::SetFocus() {
    // A hidden or disabled form cannot take the focus and says so with an exception.
    if (!GetVisible() || !GetEnabled()) throw EInvalidOperation(msg::CannotFocus);
    SetWindowFocus();
}

bool TCustomForm::CanFocus() { return GetVisible() && GetEnabled(); }

// Records the new focus with the form and Screen, then sends CM_EXIT and CM_ENTER along the two
// parent chains. It returns false when a handler moved the focus elsewhere in the meantime, and
// true otherwise.
bool TCustomForm::SetFocusedControl(TWinControl* control) {
    // A form being freed accepts no focus changes.
    if (GetComponentState().Contains(csDestroying)) return false;
    TWinControl* previous = FFocusedControl.Get();
    // The form itself can have the focus but is never its own active control.
    if (control != this) FActiveControl = control;
    FFocusedControl = control;
    if (Screen) {
        Screen->SetActiveControlValue(control);
        Screen->SetActiveFormValue(this);
    }
    if (previous == control) return true;
    // The nearest control that contains both the old and the new one.
    TWinControl* common = nullptr;
    // Searching from the new control up, so common is the innermost container holding both; null
    // when there was no previous control, which makes both chains run to the top.
    if (previous)
        for (TWinControl* p = control; p; p = p->GetParent())
            if (p->ContainsControl(previous)) {
                common = p;
                break;
            }
    // The old control's chain leaves first, while the new control already
    // counts as focused.
    std::vector<TComponentRef<TWinControl>> leaving;
    // For example, moving from Edit1 in Panel1 to Edit2 in Panel2 on the same form: common is the
    // form, Edit1 and then Panel1 get CM_EXIT, and Panel2 and then Edit2 get CM_ENTER.
    for (TWinControl* p = previous; p && p != common; p = p->GetParent()) leaving.emplace_back(p);
    for (auto& ref : leaving) {
        if (TWinControl* p = ref.Get()) p->Perform(CM_EXIT);
        // A handler that moved the focus again ends this change; the newer change has already sent
        // its own notifications.
        if (FFocusedControl.Get() != control) return false;
    }
    std::vector<TComponentRef<TWinControl>> entering;
    for (TWinControl* p = control; p && p != common; p = p->GetParent()) entering.emplace_back(p);
    // Entering runs from the outermost container inwards, the reverse of the order collected.
    for (auto it = entering.rbegin(); it != entering.rend(); ++it) {
        if (TWinControl* p = it->Get()) p->Perform(CM_ENTER);
        if (FFocusedControl.Get() != control) return false;
    }
    Perform(CM_FOCUSCHANGED, 0, reinterpret_cast<intptr_t>(control));
    return true;
}

// When control, or a container of the focused control, is removed, the focus record moves to
// control's parent, and an active control inside it is dropped so that the form's own window takes
// the keyboard.
void TCustomForm::DefocusControl(TWinControl* control, bool removing) {
    if (removing && FFocusedControl.Get() && control->ContainsControl(FFocusedControl.Get()))
        FFocusedControl = control->GetParent();
    if (FActiveControl.Get() && control->ContainsControl(FActiveControl.Get())) {
        FActiveControl = nullptr;
        if (FActive && HandleAllocated() && !GetComponentState().Contains(csDestroying)) SetWindowFocus();
    }
}

void TCustomForm::SetActive(bool value) {
    FActive = value;
    if (value) {
        if (!FActiveControl.Get()) {
            // A form activated with no active control gets the control FindNextControl finds from
            // the start, when there is one.
            if (TWinControl* first = FindNextControl(nullptr, true, true, false)) FActiveControl = first;
        }
        if (Screen) Screen->SetActiveFormValue(this);
        Perform(CM_ACTIVATE);
    } else {
        Perform(CM_DEACTIVATE);
    }
}

void TCustomForm::WMActivate(TMessage& message) {
    // WA_INACTIVE in the low word means deactivation; the high word is non-zero when the window is
    // minimised, and then no control is given the focus.
    bool active = LoWord(message.WParam) != WA_INACTIVE;
    if (active != FActive) SetActive(active);
    if (active && HiWord(message.WParam) == 0) SetWindowFocus();
    // The focus was placed here, so the message is answered as handled.
    message.Result = 0;
}

// ---- Keys

bool TCustomForm::IsShortCut(TMessage& message) {
    bool handled = false;
    if (OnShortCut) {
        TWMKey key(message);
        OnShortCut(key, handled);
        if (handled) return true;
    }
    // Menus and action lists answer CM_ISSHORTCUT: the form's own menu bar
    // first, then its components. A modifier key pressed on its own is no
    // one's shortcut, and asks none of them.
    {
        TWMKey key(message);
        // The low byte of the key code is compared with the modifier keys.
        if (IsModifierKey(key.GetCharCode() & 0xFF)) return false;
    }
    if (TComponent* menu = FMenu.GetComponent()) {
        TMessage m = MakeMessage(CM_ISSHORTCUT, message.WParam, message.LParam);
        menu->Dispatch(m);
        if (m.Result != 0) return true;
    }
    // The components in their order, controls left out (they never answer).
    // A handler may free or move components: each one is asked only while
    // the form still owns it. The list seldom changes meanwhile, so each is
    // looked for after the place of the one before, and the whole list is
    // searched only when it is not there: one pass over the list per key.
    std::vector<TComponent*> components;
    components.reserve(static_cast<size_t>(GetComponentCount()));
    for (int i = 0; i < GetComponentCount(); ++i)
        if (TComponent* c = GetComponents(i); !dynamic_cast<TControl*>(c)) components.push_back(c);
    int at = -1;
    for (TComponent* component : components) {
        const int count = GetComponentCount();
        int found = -1;
        // The search goes on from the last match and wraps to the start. For example, with the
        // snapshot [A, B, C] where A's handler frees B: B is found in neither search and is
        // skipped, and C is found at index 1.
        for (int i = at + 1; i < count && found < 0; ++i)
            if (GetComponents(i) == component) found = i;
        for (int i = 0; i <= std::min(at, count - 1) && found < 0; ++i)
            if (GetComponents(i) == component) found = i;
        if (found < 0) continue;
        at = found;
        TMessage m = MakeMessage(CM_ISSHORTCUT, message.WParam, message.LParam);
        component->Dispatch(m);
        if (m.Result != 0) return true;
    }
    return false;
}

// Handled only while Alt is up. Tab without Ctrl moves through the tab order, backwards with
// Shift; the arrow keys move among the active control's siblings, and they are consumed by this
// handler even when there is no active control.
void TCustomForm::CMDialogKey(TMessage& message) {
    if (GetKeyState(VK_MENU) >= 0) {
        uint16_t key = LoWord(message.WParam);
        switch (key) {
        case VK_TAB:
            if (GetKeyState(VK_CONTROL) >= 0) {
                SelectNext(FActiveControl.Get(), GetKeyState(VK_SHIFT) >= 0, true);
                message.Result = 1;
                return;
            }
            break;
        case VK_LEFT:
        case VK_RIGHT:
        case VK_UP:
        case VK_DOWN:
            if (TWinControl* active = FActiveControl.Get()) {
                if (TWinControl* parent = active->GetParent()) {
                    parent->SelectNext(active, key == VK_RIGHT || key == VK_DOWN, false);
                    message.Result = 1;
                }
            }
            return;
        default:
            break;
        }
    }
    inherited::Dispatch(message);
}

// ---- Messages

void TCustomForm::WMSysCommand(TMessage& message) {
    // The low four bits of the command are used by the system, so they are masked off before
    // comparing.
    switch (message.WParam & 0xFFF0) {
    case SC_MINIMIZE:
        // The main form's minimise goes through the application window, so
        // its hooks see it.
        if (Application && Application->GetMainForm() == this && Application->GetHandle()) {
            SendMessageA(Application->GetHandle(), WM_SYSCOMMAND, SC_MINIMIZE, 0);
            return;
        }
        break;
    case SC_RESTORE:
        // A restore of the main form while the application is iconic restores the whole
        // application, with every form hidden by Minimize.
        if (Application && Application->GetMainForm() == this && Application->GetHandle() &&
            IsIconic(Application->GetHandle())) {
            Application->Restore();
            return;
        }
        break;
    case SC_KEYMENU:
        // Alt let go after a shortcut such as Alt+D: no tap of Alt, so no
        // menu waits for keys (the system may think otherwise when it did
        // not see the shortcut's key).
        if (message.LParam == 0 && Application && Application->FKeyTakenUnderAlt) {
            message.Result = 0;
            return;
        }
        // CM_APPSYSCOMMAND carries the message; a non-zero answer means a window hook of the
        // application took the command.
        if (Application && Application->GetHandle() &&
            SendMessageA(Application->GetHandle(), CM_APPSYSCOMMAND, 0, reinterpret_cast<LPARAM>(&message)) != 0)
            return;
        break;
    default:
        break;
    }
    DefaultHandler(message);
}

void TCustomForm::WMGetMinMaxInfo(TMessage& message) {
    // The system's default limits are filled first; a constraint of zero or less leaves that limit
    // alone.
    DefaultHandler(message);
    auto* info = reinterpret_cast<MINMAXINFO*>(message.LParam);
    TSizeConstraints* c = GetConstraints();
    if (!info || !c) return;
    if (c->GetMinWidth() > 0) info->ptMinTrackSize.x = c->GetMinWidth();
    if (c->GetMinHeight() > 0) info->ptMinTrackSize.y = c->GetMinHeight();
    if (c->GetMaxWidth() > 0) info->ptMaxTrackSize.x = c->GetMaxWidth();
    if (c->GetMaxHeight() > 0) info->ptMaxTrackSize.y = c->GetMaxHeight();
}

namespace {

// A form going out of sight (hidden, minimised) lets go of a mouse capture
// held by one of its windows: the button may be let go where none of them
// hears it, and the holder would keep its pressed or lit look.
void ReleaseCaptureWithin(HWND form) {
    // The form's window or any descendant of it holding the capture counts.
    const HWND capture = GetCapture();
    if (capture && (capture == form || IsChild(form, capture))) ReleaseCapture();
}

} // namespace

void TCustomForm::WMSize(TMessage& message) {
    // Released before the inherited handling, while the capture holder still sees the size change.
    if (message.WParam == SIZE_MINIMIZED && HandleAllocated()) ReleaseCaptureWithin(GetHandle());
    inherited::Dispatch(message);
    // Only a visible top-level form records the state; hidden windows and child forms keep
    // FWindowState as set.
    if (GetParent() || !HandleAllocated() || !IsWindowVisible(GetWindowHandle())) return;
    switch (message.WParam) {
    case SIZE_MINIMIZED:
        FWindowState = wsMinimized;
        break;
    case SIZE_MAXIMIZED:
        FWindowState = wsMaximized;
        break;
    case SIZE_RESTORED:
        FWindowState = wsNormal;
        break;
    default:
        break;
    }
}

void TCustomForm::Dispatch(TMessage& message) {
    switch (message.Msg) {
    case WM_COMMAND:
    case WM_INITMENUPOPUP:
    case WM_MENUSELECT:
    case WM_MEASUREITEM:
    case WM_DRAWITEM:
        // Menu messages go to the form's menu first; the message stops there when the menu handles
        // it.
        if (FMenu.GetComponent() && MenuMessage(message)) return;
        break;
    default:
        break;
    }
    switch (message.Msg) {
    case CM_RELEASE:
        // The posted counterpart of Release: the form is freed here, in a later message.
        Free();
        return;
    case WM_CLOSE:
        // The close box and Alt+F4 go through Close, so CloseQuery and OnClose run.
        Close();
        return;
    case WM_SYSCOMMAND:
        WMSysCommand(message);
        return;
    case WM_ACTIVATE:
        WMActivate(message);
        return;
    case WM_GETMINMAXINFO:
        WMGetMinMaxInfo(message);
        return;
    case WM_SIZE:
        WMSize(message);
        return;
    case WM_SHOWWINDOW:
        // wParam is zero when the window is being hidden; the capture is let go then, as when
        // minimising.
        if (!message.WParam && HandleAllocated()) ReleaseCaptureWithin(GetHandle());
        inherited::Dispatch(message);
        return;
    case WM_QUERYENDSESSION:
        // A non-zero result lets the session end; CloseQuery may refuse.
        message.Result = CloseQuery() ? 1 : 0;
        return;
    case CM_SHOWINGCHANGED:
        ShowingChanged(message);
        return;
    case CM_VISIBLECHANGED:
        // Visibility set while the form is being created takes effect in AfterConstruction.
        if (FFormState.Contains(fsCreating)) return;  // shown after OnCreate
        inherited::Dispatch(message);
        return;
    case CM_DIALOGKEY:
        CMDialogKey(message);
        return;
    case CM_ACTIVATE:
        Activate();
        return;
    case CM_DEACTIVATE:
        Deactivate();
        return;
    default:
        inherited::Dispatch(message);
        return;
    }
}

// The properties read and written by class name for TForm, with the defaults that are not stored.
GCL_PUBLISHED(TForm,
    GCL_PROP(Caption),
    GCL_PROP(ClientWidth),
    GCL_PROP(ClientHeight),
    GCL_PROP(Color).Default(clBtnFace).Idents(ColorIdents),
    GCL_PROP(BorderIcons).Default(TBorderIcons{biSystemMenu, biMinimize, biMaximize}),
    GCL_PROP(BorderStyle).Default(bsSizeable),
    GCL_PROP(FormStyle).Default(fsNormal),
    GCL_PROP(KeyPreview).Default(false),
    GCL_PROP(Position).Default(poDesigned),
    GCL_PROP(ShowHint).Default(false),
    GCL_PROP(Visible).Default(false),
    GCL_PROP(WindowState).Default(wsNormal))

// ---- TScreen ---------------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TScreen)

TScreen::TScreen(TComponent* owner)
    : TComponent(owner),
      FHintFont(std::make_unique<TFont>()),
      FIconFont(std::make_unique<TFont>()),
      FMenuFont(std::make_unique<TFont>()) {
    HDC dc = GetDC(nullptr);
    if (dc) {
        // Vertical dots per inch of the screen; ScreenDpi and the scaling functions use it.
        FPixelsPerInch = GetDeviceCaps(dc, LOGPIXELSY);
        ReleaseDC(nullptr, dc);
    }
    // Loads the hint, menu and icon fonts from the system, and again on each WM_SETTINGCHANGE
    // through the application window.
    LoadSystemFonts();
    // The built-in cursors load when first asked for (GetCursors).
    FCursors.emplace_back(crNone, nullptr);
}

TScreen::~TScreen() = default;

void TScreen::LoadSystemFonts() {
    NONCLIENTMETRICSA metrics{};
    // The size without the Vista field, which older systems refuse.
    metrics.cbSize = offsetof(NONCLIENTMETRICSA, iPaddedBorderWidth);
    if (SystemParametersInfoA(SPI_GETNONCLIENTMETRICS, metrics.cbSize, &metrics, 0)) {
        FHintFont->SetLogFont(metrics.lfStatusFont);
        FMenuFont->SetLogFont(metrics.lfMenuFont);
    }
    LOGFONTA icon{};
    if (SystemParametersInfoA(SPI_GETICONTITLELOGFONT, sizeof icon, &icon, 0)) FIconFont->SetLogFont(icon);
    FHintFont->SetColor(clInfoText);
    FMenuFont->SetColor(clMenuText);
}

// The cached display values live until the system settings generation changes; the application
// window bumps it on display, font and settings changes, and the next reader finds fresh, unread
// values.
TScreen::TDisplayValues& TScreen::Display() const {
    const unsigned generation = SystemSettingsGeneration();
    if (FDisplay.Generation != generation) {
        FDisplay = TDisplayValues{};
        FDisplay.Generation = generation;
    }
    return FDisplay;
}

int TScreen::GetWidth() const {
    TDisplayValues& display = Display();
    // A negative width marks a value not yet read since the last reset.
    if (display.Width < 0) display.Width = GetSystemMetrics(SM_CXSCREEN);
    return display.Width;
}

int TScreen::GetHeight() const {
    TDisplayValues& display = Display();
    if (display.Height < 0) display.Height = GetSystemMetrics(SM_CYSCREEN);
    return display.Height;
}

TRect TScreen::GetDesktopRect() const {
    TDisplayValues& display = Display();
    if (!display.HasDesktop) {
        int x = GetSystemMetrics(SM_XVIRTUALSCREEN);
        int y = GetSystemMetrics(SM_YVIRTUALSCREEN);
        int w = GetSystemMetrics(SM_CXVIRTUALSCREEN);
        int h = GetSystemMetrics(SM_CYVIRTUALSCREEN);
        // The virtual screen spans every monitor; when the system reports no size, the primary
        // screen stands in.
        display.Desktop = w <= 0 || h <= 0 ? Rect(0, 0, GetWidth(), GetHeight()) : Bounds(x, y, w, h);
        display.HasDesktop = true;
    }
    return display.Desktop;
}

TRect TScreen::GetWorkAreaRect() const {
    TDisplayValues& display = Display();
    if (!display.HasWorkArea) {
        RECT r{};
        display.WorkArea =
            SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0) ? FromRECT(r) : Rect(0, 0, GetWidth(), GetHeight());
        display.HasWorkArea = true;
    }
    return display.WorkArea;
}

namespace {

// EnumDisplayMonitors callback: collects each monitor's full bounds and work area. Returning FALSE
// stops the enumeration, keeping what was collected.
BOOL CALLBACK AddMonitorArea(HMONITOR monitor, HDC, LPRECT, LPARAM param) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    if (GetMonitorInfoA(monitor, &info)) {
        try {
            reinterpret_cast<std::vector<std::pair<TRect, TRect>>*>(param)->emplace_back(FromRECT(info.rcMonitor),
                                                                                       FromRECT(info.rcWork));
        } catch (...) {
            return FALSE;  // out of memory: the monitors found so far
        }
    }
    return TRUE;
}

// How far apart two rectangles lie (0 when they touch or overlap),
// squared.
long long DistanceSquared(const TRect& a, const TRect& b) {
    // For example, a spanning x 0 to 100 and b spanning x 150 to 300 gives dx = max(0, 150 - 100,
    // 0 - 300) = 50; with no vertical gap the result is 2500.
    const long long dx = std::max<long long>({0, static_cast<long long>(b.Left) - a.Right,
                                              static_cast<long long>(a.Left) - b.Right});
    const long long dy = std::max<long long>({0, static_cast<long long>(b.Top) - a.Bottom,
                                              static_cast<long long>(a.Top) - b.Bottom});
    return dx * dx + dy * dy;
}

long long OverlapArea(const TRect& a, const TRect& b) {
    const long long w = static_cast<long long>(std::min(a.Right, b.Right)) - std::max(a.Left, b.Left);
    const long long h = static_cast<long long>(std::min(a.Bottom, b.Bottom)) - std::max(a.Top, b.Top);
    // The overlapping area, zero when the rectangles only touch or do not meet.
    return w > 0 && h > 0 ? w * h : 0;
}

} // namespace

// Filled once per settings generation; after a failed enumeration the list stays empty, and
// callers fall back to the single work area.
const std::vector<TScreen::TMonitorArea>& TScreen::Monitors() const {
    TDisplayValues& display = Display();
    if (!display.HasMonitors) {
        std::vector<std::pair<TRect, TRect>> found;
        EnumDisplayMonitors(nullptr, nullptr, &AddMonitorArea, reinterpret_cast<LPARAM>(&found));
        display.Monitors.clear();
        for (const auto& [bounds, work] : found) display.Monitors.push_back(TMonitorArea{bounds, work});
        display.HasMonitors = true;
    }
    return display.Monitors;
}

std::vector<TRect> TScreen::GetWorkAreas() const {
    std::vector<TRect> areas;
    for (const TMonitorArea& monitor : Monitors()) areas.push_back(monitor.WorkArea);
    // Never empty: without monitor data the primary work area stands in.
    if (areas.empty()) areas.push_back(GetWorkAreaRect());
    return areas;
}

TRect TScreen::GetWorkAreaNear(const TRect& rect) const {
    TDisplayValues& display = Display();
    // Called for its effect of filling display.Monitors, which the loop reads.
    Monitors();
    const TMonitorArea* best = nullptr;
    long long bestOverlap = 0;
    long long bestDistance = 0;
    for (const TMonitorArea& monitor : display.Monitors) {
        const long long overlap = OverlapArea(rect, monitor.Bounds);
        const long long distance = DistanceSquared(rect, monitor.Bounds);
        // The monitor with the most overlap wins; when none overlaps, the nearest one does; on
        // ties the earlier monitor stays. A window lying entirely between two monitors goes to the
        // closer of them.
        if (!best || overlap > bestOverlap || (overlap == 0 && bestOverlap == 0 && distance < bestDistance)) {
            best = &monitor;
            bestOverlap = overlap;
            bestDistance = distance;
        }
    }
    // No monitors found: the primary work area.
    return best ? best->WorkArea : GetWorkAreaRect();
}

int TScreen::GetColorDepth() const {
    HDC dc = GetDC(nullptr);
    if (!dc) return 0;
    // Bits per pixel times planes; 0 when no screen device context is available.
    int depth = GetDeviceCaps(dc, BITSPIXEL) * GetDeviceCaps(dc, PLANES);
    ReleaseDC(nullptr, dc);
    return depth;
}

TCustomForm* TScreen::GetForms(int index) const {
    // An out-of-range index raises EListError naming the index.
    if (index < 0 || index >= GetFormCount()) throw EListError(Format(msg::ListIndexError, {index}));
    return FForms[static_cast<size_t>(index)];
}

const std::vector<std::string>& TScreen::GetFonts() {
    // Enumerated once; an empty result, such as when the screen DC cannot be had, is tried again
    // on the next call.
    if (!FFonts.empty()) return FFonts;
    HDC dc = GetDC(nullptr);
    if (!dc) return FFonts;
    LOGFONTA filter{};
    filter.lfCharSet = DEFAULT_CHARSET;
    std::vector<std::string> faces;
    EnumFontFamiliesExA(dc, &filter, reinterpret_cast<FONTENUMPROCA>(&AddFontFace), reinterpret_cast<LPARAM>(&faces),
                        0);
    ReleaseDC(nullptr, dc);
    // Sorted and made unique without regard to case, so the repeats from the callback collapse
    // into one entry each.
    std::sort(faces.begin(), faces.end(),
              [](const std::string& a, const std::string& b) { return CompareText(a, b) < 0; });
    faces.erase(std::unique(faces.begin(), faces.end(),
                            [](const std::string& a, const std::string& b) { return SameText(a, b); }),
                faces.end());
    FFonts = std::move(faces);
    return FFonts;
}

void TScreen::SetCursor(TCursor value) {
    if (value == FCursor) return;
    FCursor = value;
    // The default cursor is not set directly: moving the pointer to where it already is makes the
    // windows under it set their own cursors again.
    if (value == crDefault) {
        // The windows under the mouse set their own cursor again.
        POINT p;
        if (GetCursorPos(&p)) SetCursorPos(p.x, p.y);
    } else {
        ::SetCursor(GetCursors(value));
    }
}

namespace {

// One built-in cursor: the library's own cursor resource when there is one, else the system
// cursor, which also serves as the fallback.
struct TBuiltInCursor {
    TCursor Id;
    const char* Resource;  // the library's own cursor, or null
    LPCSTR System;         // the system cursor (or fallback)
};

const TBuiltInCursor BuiltInCursors[] = {
    {crDefault, nullptr, IDC_ARROW},     {crArrow, nullptr, IDC_ARROW},
    {crCross, nullptr, IDC_CROSS},       {crIBeam, nullptr, IDC_IBEAM},
    {crSizeNESW, nullptr, IDC_SIZENESW}, {crSizeNS, nullptr, IDC_SIZENS},
    {crSizeNWSE, nullptr, IDC_SIZENWSE}, {crSizeWE, nullptr, IDC_SIZEWE},
    {crUpArrow, nullptr, IDC_UPARROW},   {crHourGlass, nullptr, IDC_WAIT},
    {crDrag, "GCL_DRAG", IDC_ARROW},     {crNoDrop, "GCL_NODROP", IDC_NO},
    {crHSplit, "GCL_HSPLIT", IDC_SIZEWE}, {crVSplit, "GCL_VSPLIT", IDC_SIZENS},
    {crMultiDrag, "GCL_MULTIDRAG", IDC_ARROW}, {crNo, nullptr, IDC_NO},
    {crAppStart, nullptr, IDC_APPSTARTING}, {crHelp, nullptr, IDC_HELP},
    {crHandPoint, nullptr, IDC_HAND},    {crSizeAll, nullptr, IDC_SIZEALL},
};

} // namespace

// Looks first in the cursors already loaded, then in resources registered with SetCursorResource
// or SetCursorAlias, then in the built-in table. Anything still unknown gets the default cursor.
// Each cursor found is loaded once and then cached in FCursors.
HCURSOR TScreen::GetCursors(TCursor index) const {
    for (const auto& entry : FCursors)
        if (entry.first == index) return entry.second;
    // A cursor of the program's resources, loaded now that it is wanted.
    for (auto it = FCursorResources.begin(); it != FCursorResources.end(); ++it) {
        if (it->Index != index) continue;
        const TCursorResource resource = *it;
        // The pending entry is removed before loading; a cursor that fails to load is not tried
        // again.
        FCursorResources.erase(it);
        if (resource.Alias) {
            // A number naming itself is unknown; a ring of them ends at
            // the first number asked again, which is gone from the list.
            if (resource.Source == index) break;
            HCURSOR cursor = GetCursors(resource.Source);
            FCursors.emplace_back(index, cursor);
            return cursor;
        }
        HCURSOR cursor = LoadCursorA(resource.Module, resource.Name.c_str());
        // A failed load of the named resource falls back to the given system cursor, when one was
        // given.
        if (!cursor && resource.Fallback) cursor = LoadCursorA(nullptr, resource.Fallback);
        if (!cursor) break;
        FCursors.emplace_back(index, cursor);
        return cursor;
    }
    // A built-in cursor not asked for before: loading each system cursor
    // costs, and a program needs few of them.
    for (const TBuiltInCursor& b : BuiltInCursors) {
        if (b.Id != index) continue;
        // The library's own resource, when the entry names one, comes from GclInstance; failing
        // that, the system cursor.
        HCURSOR cursor = b.Resource ? LoadCursorA(GclInstance(), b.Resource) : nullptr;
        if (!cursor) cursor = b.System == IDC_ARROW ? ArrowCursor() : LoadCursorA(nullptr, b.System);
        FCursors.emplace_back(index, cursor);
        return cursor;
    }
    // Unknown numbers share the default cursor; crDefault itself is in the table, so this
    // recursion ends after one step.
    return index == crDefault ? ArrowCursor() : GetCursors(crDefault);
}

// Replaces whatever was known for index, loaded or pending; nothing is loaded until GetCursors
// asks for it. A null name is kept as an empty string.
void TScreen::SetCursorResource(TCursor index, HINSTANCE module, const char* name, LPCSTR fallback) {
    FCursors.erase(std::remove_if(FCursors.begin(), FCursors.end(), [index](const auto& e) { return e.first == index; }),
                   FCursors.end());
    FCursorResources.erase(std::remove_if(FCursorResources.begin(), FCursorResources.end(),
                                          [index](const TCursorResource& r) { return r.Index == index; }),
                           FCursorResources.end());
    FCursorResources.push_back(TCursorResource{index, module, name ? name : "", fallback});
}

void TScreen::SetCursorAlias(TCursor index, TCursor source) {
    // Registered like a resource and then marked, so that GetCursors resolves it through source
    // when it is first asked for.
    SetCursorResource(index, nullptr, nullptr);
    FCursorResources.back().Alias = true;
    FCursorResources.back().Source = source;
}

// A handle given directly replaces any pending registration and any cached handle for the index.
void TScreen::SetCursors(TCursor index, HCURSOR handle) {
    FCursorResources.erase(std::remove_if(FCursorResources.begin(), FCursorResources.end(),
                                          [index](const TCursorResource& r) { return r.Index == index; }),
                           FCursorResources.end());
    for (auto& entry : FCursors)
        if (entry.first == index) {
            entry.second = handle;
            return;
        }
    FCursors.emplace_back(index, handle);
}

void TScreen::AddForm(TCustomForm* form) {
    // A form is listed at most once, in creation order.
    if (!Contains(FForms, form)) FForms.push_back(form);
}

void TScreen::RemoveForm(TCustomForm* form) noexcept {
    FForms.erase(std::remove(FForms.begin(), FForms.end(), form), FForms.end());
    if (FActiveForm == form) FActiveForm = nullptr;
    // Screen's active control is dropped with the form that contains it, so it never refers to a
    // freed control.
    if (FActiveControl && form->ContainsControl(FActiveControl)) FActiveControl = nullptr;
}

void TScreen::ForgetControl(TWinControl* control) noexcept {
    if (FActiveControl == control) FActiveControl = nullptr;
    if (FActiveForm == control) FActiveForm = nullptr;
}

void TScreen::SetActiveControlValue(TWinControl* control) {
    // The change events fire only for a real change.
    if (control == FActiveControl) return;
    FActiveControl = control;
    if (OnActiveControlChange) OnActiveControlChange(this);
}

void TScreen::SetActiveFormValue(TCustomForm* form) {
    if (form == FActiveForm) return;
    FActiveForm = form;
    if (OnActiveFormChange) OnActiveFormChange(this);
}

// ---- TApplication -----------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TApplication)

LRESULT CALLBACK ApplicationWndProc(HWND hwnd, UINT msg, WPARAM wParam, LPARAM lParam) {
    // The application object is kept in the window's user data. It is stored at WM_NCCREATE from
    // the lpCreateParams that CreateHandle passes, and cleared at WM_NCDESTROY; messages arriving
    // before it is set go to DefWindowProcA.
    auto* app = reinterpret_cast<TApplication*>(GetWindowLongPtrA(hwnd, GWLP_USERDATA));
    if (msg == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTA*>(lParam);
        app = static_cast<TApplication*>(create->lpCreateParams);
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(app));
        // FHandle is set here, inside CreateWindowExA, so that messages sent during creation
        // already see the window.
        if (app) app->FHandle = hwnd;
    }
    if (!app) return DefWindowProcA(hwnd, msg, wParam, lParam);
    TMessage message = MakeMessage(msg, wParam, lParam);
    GCL_GUARD(app, app->WndProc(message););
    if (msg == WM_NCDESTROY) {
        SetWindowLongPtrA(hwnd, GWLP_USERDATA, 0);
        if (app->FHandle == hwnd) app->FHandle = nullptr;
    }
    return message.Result;
}

// The default title is the program's file name without its extension.
TApplication::TApplication(TComponent* owner) : TComponent(owner), FIcon(std::make_unique<TIcon>()) {
    // (The program's path in full, also past MAX_PATH.)
    FTitle = ChangeFileExt(ExtractFileName(ExeFileName()), "");
}

TApplication::~TApplication() {
    if (FHandle) DestroyHandle();
}

void TApplication::AfterConstruction() {
    inherited::AfterConstruction();
    // An icon resource named MAINICON, when the module has one, becomes the application's icon
    // before the window is created.
    HICON icon = LoadIconA(GclInstance(), "MAINICON");
    if (icon) FIcon->SetHandle(icon);
    CreateHandle();
}

void TApplication::BeforeDestruction() noexcept {
    Destroying();
    // The hint timers and the hint window go before the owned components and the application
    // window they depend on.
    StopHintTimers();
    FHintControl = nullptr;
    FreeAndNil(FHintWindow);
    DestroyComponents();
    DestroyHandle();
    inherited::BeforeDestruction();
}

void TApplication::CreateHandle() {
    if (FHandle) return;
    WNDCLASSA cls{};
    if (!GetClassInfoA(GclInstance(), kApplicationClass, &cls)) {
        cls = WNDCLASSA{};
        cls.lpfnWndProc = &ApplicationWndProc;
        cls.hInstance = GclInstance();
        cls.hCursor = ArrowCursor();
        cls.hIcon = FIcon->GetHandle() ? FIcon->GetHandle() : LoadIconA(nullptr, IDI_APPLICATION);
        cls.lpszClassName = kApplicationClass;
        // A failed registration leaves FHandle null; the methods below test it before use.
        if (!RegisterClassA(&cls)) return;  // code copes with a zero Handle
    }
    int x = (Screen ? Screen->GetWidth() : GetSystemMetrics(SM_CXSCREEN)) / 2;
    int y = (Screen ? Screen->GetHeight() : GetSystemMetrics(SM_CYSCREEN)) / 2;
    // A zero-sized window at the screen centre; this is the application window that owns the forms
    // and is shown only while some form is.
    CreateWindowExA(0, kApplicationClass, FTitle.c_str(),
                    WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, x, y, 0, 0, nullptr,
                    nullptr, GclInstance(), this);
    // The class's icon is the window's while it has none of its own: the
    // window is given the icon only when the class has another (under
    // Wine each icon given is converted for the display at once).
    if (FHandle && FIcon->GetHandle() && cls.hIcon != FIcon->GetHandle())
        SendMessageA(FHandle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(FIcon->GetHandle()));
}

// The hint timers belong to this window, so they are killed while it still exists.
void TApplication::DestroyHandle() noexcept {
    if (!FHandle) return;
    StopHintTimers();
    HWND handle = FHandle;
    DestroyWindow(handle);
    FHandle = nullptr;
}

void TApplication::SetTitle(const std::string& value) {
    if (value == FTitle) return;
    FTitle = value;
    if (FHandle) SetWindowTextA(FHandle, value.c_str());
}

std::string TApplication::GetExeName() const {
    return ExeFileName();
}

void TApplication::SetIcon(TIcon* value) {
    // The window's big icon follows at once when the window exists.
    FIcon->Assign(value);
    if (FHandle) SendMessageA(FHandle, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(FIcon->GetHandle()));
}

// ---- Forms

TCustomForm* TApplication::CreateForm(TComponentClass formClass) {
    // The first form created becomes the main form, and its window is created at once.
    TComponent* component = formClass->Create(this);
    auto* form = dynamic_cast<TCustomForm*>(component);
    if (form && !FMainForm) {
        form->HandleNeeded();
        FMainForm = form;
    }
    return form;
}

void TApplication::UpdateVisible(TCustomForm* Showing) {
    if (!FHandle || !Screen) return;
    // Showing counts as shown even though its window is not visible yet: ShowingChanged calls this
    // just before ShowWindow.
    bool any = Showing && !Showing->GetParent() && Showing->HandleAllocated();
    for (TCustomForm* form : Screen->FForms) {
        if (any) break;
        if (!form->GetParent() && form->GetVisible() && form->HandleAllocated() &&
            IsWindowVisible(form->GetWindowHandle())) {
            any = true;
            break;
        }
    }
    // The window's visibility changes only when it differs from what the forms need, without
    // activating or moving it.
    if (any == (IsWindowVisible(FHandle) != 0)) return;
    SetWindowPos(FHandle, nullptr, 0, 0, 0, 0,
                 SWP_NOSIZE | SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE | (any ? SWP_SHOWWINDOW : SWP_HIDEWINDOW));
}

void TApplication::Minimize() {
    // Only a visible, not yet iconic application window is minimised.
    if (!FHandle || IsIconic(FHandle)) return;
    // Stay-on-top forms stop being topmost while the application is minimised; Restore undoes it.
    NormalizeTopMosts();
    FMinimizedForms.clear();
    if (Screen) {
        for (TCustomForm* form : Screen->FForms) {
            // The visible top-level forms are recorded, so that Restore shows exactly these.
            if (form->GetParent() || !form->HandleAllocated() || !IsWindowVisible(form->GetWindowHandle())) continue;
            FMinimizedForms.emplace_back(form);
        }
    }
    // The forms hide themselves; the application window keeps the taskbar
    // button and becomes iconic.
    for (auto& ref : FMinimizedForms)
        if (TCustomForm* form = ref.Get()) ShowWindow(form->GetWindowHandle(), SW_HIDE);
    ShowWindow(FHandle, SW_MINIMIZE);
    if (OnMinimize) OnMinimize(this);
}

void TApplication::Restore() {
    if (!FHandle || !IsIconic(FHandle)) return;
    ShowWindow(FHandle, SW_RESTORE);
    std::vector<TComponentRef<TCustomForm>> forms;
    // Swapped out first, so a form shown during the loop does not change the list being walked,
    // and the list starts empty for the next minimise.
    forms.swap(FMinimizedForms);
    for (auto& ref : forms)
        if (TCustomForm* form = ref.Get())
            if (form->HandleAllocated() && form->GetVisible()) {
                // A form never shown yet (a minimised start) shows in its
                // own state.
                const HWND window = form->GetWindowHandle();
                // A form never shown (the main form of a minimised start) is maximised now if its
                // state asks for it; the others show in their state without taking activation.
                const bool maximize = form->GetWindowState() == wsMaximized && !IsZoomed(window);
                ShowWindow(window, maximize ? SW_SHOWMAXIMIZED : SW_SHOWNA);
            }
    RestoreTopMosts();
    // The main form takes the activation when it is visible again.
    if (FMainForm && FMainForm->HandleAllocated() && IsWindowVisible(FMainForm->GetWindowHandle()))
        SetActiveWindow(FMainForm->GetWindowHandle());
    if (OnRestore) OnRestore(this);
}

void TApplication::BringToFront() {
    if (!FHandle) return;
    // The last active popup of the application window, normally the form the user worked in last;
    // a hidden or disabled one is left alone.
    HWND window = GetLastActivePopup(FHandle);
    if (window && IsWindowVisible(window) && IsWindowEnabled(window)) SetForegroundWindow(window);
}

void TApplication::NormalizeTopMosts() {
    // Nested calls only count: the first call records and lowers the topmost forms, and the
    // matching last RestoreTopMosts raises them again. For example, two calls followed by two
    // restores raise them once, at the second restore.
    if (FTopMostLevel++ > 0 || !Screen) return;
    FTopMostList.clear();
    for (TCustomForm* form : Screen->FForms) {
        if (form->GetFormStyle() != fsStayOnTop || !form->HandleAllocated()) continue;
        HWND window = form->GetWindowHandle();
        if (!IsWindowVisible(window)) continue;
        FTopMostList.push_back(window);
        SetWindowPos(window, HWND_NOTOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    }
}

void TApplication::RestoreTopMosts() {
    if (FTopMostLevel == 0 || --FTopMostLevel > 0) return;
    for (HWND window : FTopMostList)
        if (IsWindow(window)) SetWindowPos(window, HWND_TOPMOST, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOACTIVATE);
    FTopMostList.clear();
}

void TApplication::HookMainWindow(TWindowHook hook) {
    // Null hooks are not stored; the same hook may be added more than once, and Unhook removes one
    // entry at a time.
    if (hook) FWindowHooks.push_back(hook);
}

void TApplication::UnhookMainWindow(TWindowHook hook) {
    auto it = std::find(FWindowHooks.begin(), FWindowHooks.end(), hook);
    if (it != FWindowHooks.end()) FWindowHooks.erase(it);
}

void TApplication::HookMessageLoop(TLoopHook hook) {
    if (hook) FLoopHooks.push_back(hook);
}

void TApplication::UnhookMessageLoop(TLoopHook hook) {
    auto it = std::find(FLoopHooks.begin(), FLoopHooks.end(), hook);
    if (it != FLoopHooks.end()) FLoopHooks.erase(it);
}

// ---- The message loop

bool TApplication::ProcessMessage(MSG& msg) {
    // Returns false only when the queue is empty; a message taken resets the idle cursor cache,
    // since it may come from a loop inside an idle handler.
    if (!PeekMessageA(&msg, nullptr, 0, 0, PM_REMOVE)) return false;
    FIdleCursorAsked = false;
    if (msg.message == WM_QUIT) {
        FTerminated = true;
        // A nested loop hands the quit on to the loop around it.
        if (FDispatchDepth > 0) PostQuitMessage(static_cast<int>(msg.wParam));
        return true;
    }
    // Counts this message as being handled for its whole handling; the WM_QUIT branch above reads
    // that count.
    TDepth depth(FDispatchDepth);
    std::optional<TKeyMessageScope> keys;
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN || msg.message == WM_KEYUP ||
        msg.message == WM_SYSKEYUP)
        keys.emplace(msg.wParam, msg.lParam);
    bool handled = false;
    if (!FLoopHooks.empty()) {
        // Over a copy, since a hook may unhook itself or others; a hook removed meanwhile is
        // skipped, and a hook returning true takes the message.
        std::vector<TLoopHook> hooks = FLoopHooks;
        for (const TLoopHook& hook : hooks) {
            if (std::find(FLoopHooks.begin(), FLoopHooks.end(), hook) == FLoopHooks.end()) continue;
            if (hook(msg)) return true;
        }
    }
    if (OnMessage) OnMessage(msg, handled);
    // Then OnMessage; then the hint may close, the key may go to a control, or the open modeless
    // dialog may take the message. Only when none takes it is it translated and dispatched.
    if (!handled && !IsHintMsg(msg) && !IsKeyMsg(msg) && !IsDlgMsg(msg)) {
        TranslateMessage(&msg);
        DispatchMessageA(&msg);
    }
    return true;
}

bool TApplication::IsHintMsg(MSG& msg) {
    // Never takes a message: it only closes a shown hint when the message is one that ends it.
    if (FHintShowing && FHintWindow && FHintWindow->IsHintMsg(msg)) CancelHint();
    return false;
}

bool TApplication::IsKeyMsg(MSG& msg) {
    const bool taken = SendKeyMsg(msg);
    // Records whether a key pressed under Alt went to a control. For example, Alt down clears the
    // flag, D taken by a shortcut sets it, and when Alt is let go WMSysCommand ignores the
    // SC_KEYMENU that follows, so no menu waits for keys.
    if (msg.message == WM_KEYDOWN || msg.message == WM_SYSKEYDOWN) {
        if (msg.wParam != VK_MENU)
            FKeyTakenUnderAlt = taken;
        else if (!(msg.lParam & (1 << 30)))    // not a repeat
            FKeyTakenUnderAlt = false;
    }
    return taken;
}

bool TApplication::SendKeyMsg(MSG& msg) {
    switch (msg.message) {
    case WM_KEYDOWN:
    case WM_KEYUP:
    case WM_CHAR:
    case WM_SYSKEYDOWN:
    case WM_SYSCHAR:
        break;
    default:
        // WM_SYSKEYUP is left out on purpose: CN_BASE + WM_SYSKEYUP is a
        // number that belongs to other code.
        return false;
    }
    // While one of our controls holds the mouse (a header tracking the
    // pointer, a press in progress), it hears the keys first, so that
    // shortcuts still work; another program's capture keeps them away.
    HWND target = GetCapture();
    if (!target) target = msg.hwnd;
    // The control of the window, or of the nearest window it is a child of.
    // A top-level window that is no control of ours (the calendar a date
    // picker drops down, a combo box's list) keeps its keys: the controls
    // that own it would take its arrows and Enter as dialog keys.
    TWinControl* control = FindControl(target);
    // The walk goes up only through child windows; a top-level window with no control of its own
    // stops it.
    for (HWND h = target; !control && h && (GetWindowLongA(h, GWL_STYLE) & WS_CHILD);) {
        h = GetParent(h);
        control = FindControl(h);
    }
    if (!control || !control->HandleAllocated()) return false;
    // The control's notification form of the message; a non-zero answer means the control took the
    // key and it is not dispatched further.
    return SendMessageA(control->GetHandle(), CN_BASE + msg.message, msg.wParam, msg.lParam) != 0;
}

// Only while a modeless dialog has registered its window in FDialogHandle.
bool TApplication::IsDlgMsg(MSG& msg) { return FDialogHandle && IsDialogMessageA(FDialogHandle, &msg); }

// Outside an idle pass the cursor is read each time; within one, the first reading serves every
// later call until the pass ends or a message is taken.
bool TApplication::CursorAndWindow(POINT& cursor, HWND& window) {
    if (!FInIdlePass || !FIdleCursorAsked) {
        FIdleCursorFound = ::GetCursorPos(&FIdleCursor) != FALSE;
        FIdleCursorWindow = FIdleCursorFound ? WindowFromPoint(FIdleCursor) : nullptr;
        FIdleCursorAsked = FInIdlePass;
    }
    cursor = FIdleCursor;
    window = FIdleCursorWindow;
    return FIdleCursorFound;
}

void TApplication::Idle(const MSG&) {
    // Counted like a message, so that a WM_QUIT taken by a loop inside OnIdle is passed on.
    TDepth depth(FDispatchDepth);
    // Until the pass ends or a message is taken from the queue (a loop
    // inside a handler), the cursor is taken to stay where it was found.
    struct TPass {
        TApplication& App;
        const bool Outer;
        explicit TPass(TApplication& app) : App(app), Outer(app.FInIdlePass) {
            App.FInIdlePass = true;
            App.FIdleCursorAsked = false;
        }
        ~TPass() {
            App.FInIdlePass = Outer;
            App.FIdleCursorAsked = false;
        }
    };
    bool done = true;
    {
        const TPass pass(*this);
        if (FHintControl.Get()) {
            POINT p;
            HWND window = nullptr;
            // A hint whose control is no longer under the cursor, because the pointer now lies
            // over a window that is not the library's, is closed.
            if (CursorAndWindow(p, window) && !FindGclWindow(window)) CancelHint();
        }
        // OnIdle can set done to false to be called again at once; actions are updated and the
        // thread waits for messages only when done.
        if (OnIdle) OnIdle(this, done);
        if (done) UpdateActions();
    }
    FreeDeviceContexts();
    // Sleeps until the next message arrives.
    if (done) WaitMessage();
}

void TApplication::HandleMessage() {
    try {
        MSG msg;
        // One message, or an idle pass when the queue is empty; errors are reported, not passed
        // on, so Run and the modal loop keep going.
        if (!ProcessMessage(msg)) Idle(msg);
    } catch (...) {
        HandleGuardedException(this);
    }
}

void TApplication::ProcessMessages() {
    MSG msg;
    for (;;) {
        try {
            // Empties the queue and returns; it also returns at WM_QUIT, which ProcessMessage has
            // recorded in FTerminated.
            if (!ProcessMessage(msg) || msg.message == WM_QUIT) return;
        } catch (...) {
            HandleGuardedException(this);
        }
    }
}

void TApplication::Run() {
    if (FMainForm && FShowMainForm) {
        STARTUPINFOA info{};
        info.cb = sizeof info;
        GetStartupInfoA(&info);
        // The show command the program was started with; only the three minimised forms count as a
        // minimised start.
        const bool minimized = (info.dwFlags & STARTF_USESHOWWINDOW) &&
                               (info.wShowWindow == SW_SHOWMINNOACTIVE || info.wShowWindow == SW_SHOWMINIMIZED ||
                                info.wShowWindow == SW_MINIMIZE);
        if ((info.dwFlags & STARTF_USESHOWWINDOW) && info.wShowWindow == SW_SHOWMAXIMIZED)
            FMainForm->SetWindowState(wsMaximized);
        if (minimized && FHandle) {
            // Started minimised (a shortcut's "Run: Minimized"): the
            // application is minimised as Minimize leaves it, its window
            // iconic with the taskbar button and the main form hidden in
            // its own state, which Restore shows. The form minimised on
            // its own would be an icon apart from its application, and
            // restoring the application would leave it so.
            FMinimizedForms.clear();
            NormalizeTopMosts();
            {
                // FStartingMinimized is set only while the main form is made visible, which makes
                // ShowingChanged record it for Restore instead of showing it.
                const TFlagScope starting(FStartingMinimized);
                FMainForm->SetVisible(true);
            }
            // The application window alone is shown, iconic and not activated.
            ShowWindow(FHandle, SW_SHOWMINNOACTIVE);
            if (OnMinimize) OnMinimize(this);
        } else {
            FMainForm->SetVisible(true);
        }
    }
    while (!FTerminated) HandleMessage();
}

// Posts WM_QUIT; Run's loop stops when ProcessMessage takes it.
void TApplication::Terminate() { PostQuitMessage(0); }

// ---- Exceptions

void TApplication::HandleException(TObject* sender) {
    // Meant to be called from inside a catch handler; with no exception in flight it does nothing.
    std::exception_ptr current = std::current_exception();
    if (!current) return;
    try {
        std::rethrow_exception(current);
    } catch (EAbort&) {
        // Silent by definition.
    } catch (Exception& e) {
        if (OnException)
            OnException(sender, e);
        else
            ShowException(e);
    } catch (std::bad_alloc&) {
        // Said in words a user reads rather than the library's name for it.
        EOutOfMemory wrapped(msg::OutOfMemory);
        if (OnException)
            OnException(sender, wrapped);
        else
            ShowException(wrapped);
    } catch (std::exception& e) {
        Exception wrapped(e.what());
        if (OnException)
            OnException(sender, wrapped);
        else
            ShowException(wrapped);
    } catch (...) {
        Exception wrapped(msg::UnknownException);
        if (OnException)
            OnException(sender, wrapped);
        else
            ShowException(wrapped);
    }
}

void TApplication::ShowException(const Exception& e) {
    std::string text = e.GetMessage();
    // A full stop is added when the last character sorts after '.': "Disk full" becomes "Disk
    // full."; text ending in '.' or '!' is left as it is.
    if (!text.empty() && text.back() > '.') text += '.';
    ShowMessageBox(text, DialogCaption(), MB_OK | MB_ICONSTOP);
}

// ---- Window procedure

void TApplication::DefaultWndProc(TMessage& message) {
    message.Result = DefWindowProcA(FHandle, message.Msg, message.WParam, message.LParam);
}

void TApplication::WndProc(TMessage& message) {
    // Hooks first, over a snapshot: a hook may unhook itself.
    std::vector<TWindowHook> hooks = FWindowHooks;
    for (const TWindowHook& hook : hooks) {
        if (std::find(FWindowHooks.begin(), FWindowHooks.end(), hook) == FWindowHooks.end()) continue;
        if (hook(message)) return;
    }
    switch (message.Msg) {
    case WM_SYSCOMMAND:
        switch (message.WParam & 0xFFF0) {
        // Minimise and restore of the taskbar button act on the whole application.
        case SC_MINIMIZE:
            Minimize();
            message.Result = 0;
            return;
        case SC_RESTORE:
            Restore();
            message.Result = 0;
            return;
        default:
            DefaultWndProc(message);
            return;
        }
    case WM_CLOSE:
        // Closing the taskbar button closes the main form, which then ends the program through
        // Close.
        if (FMainForm) FMainForm->Close();
        return;
    case WM_ACTIVATEAPP:
        DefaultWndProc(message);
        // Hints close when the application loses the activation.
        FActive = message.WParam != 0;
        if (FActive) {
            if (OnActivate) OnActivate(this);
        } else {
            CancelHint();
            if (OnDeactivate) OnDeactivate(this);
        }
        return;
    case WM_QUERYENDSESSION:
        // The session may end when there is no main form or the main form agrees.
        message.Result = (!FMainForm || FMainForm->CloseQuery()) ? 1 : 0;
        return;
    case WM_TIMER:
        // Only the two hint timers are the application's; other timers take the default handling.
        if (message.WParam == kHintShowTimer || message.WParam == kHintHideTimer) {
            HintTimerExpired(message.WParam);
            return;
        }
        DefaultWndProc(message);
        return;
    case WM_DISPLAYCHANGE:
    case WM_DPICHANGED:
        // The screen's kept sizes and places are read again, and the kept
        // paint buffers are made anew for the display.
        NoteSystemSettingsChange();
        TPaintBuffer::DisplayChanged();
        DefaultWndProc(message);
        return;
    case WM_FONTCHANGE:
        // Fonts' metrics kept by description may have changed with them.
        NoteSystemSettingsChange();
        DefaultWndProc(message);
        return;
    case WM_SETTINGCHANGE:
        NoteSystemSettingsChange();
        if (Screen) {
            Screen->LoadSystemFonts();
            // The form list is copied and each form is checked again before it is told, since a
            // handler may free forms.
            std::vector<TCustomForm*> forms = Screen->FForms;
            for (TCustomForm* form : forms) {
                if (!Contains(Screen->FForms, form)) continue;
                form->Perform(CM_WININICHANGE, message.WParam, message.LParam);
                form->Perform(CM_SYSFONTCHANGED);
            }
        }
        DefaultWndProc(message);
        return;
    case WM_SYSCOLORCHANGE:
        if (Screen) {
            std::vector<TCustomForm*> forms = Screen->FForms;
            for (TCustomForm* form : forms)
                if (Contains(Screen->FForms, form)) form->Perform(CM_SYSCOLORCHANGE);
        }
        DefaultWndProc(message);
        return;
    case CM_APPKEYDOWN:
        // Key messages the application window is asked about are shortcuts only when OnShortCut
        // takes them.
        message.Result = IsShortCut(message) ? 1 : 0;
        return;
    case CM_APPSYSCOMMAND:
    case CM_ACTIONEXECUTE:
    case CM_ACTIONUPDATE:
        // Answered as not handled, unless a window hook took the message first; ExecuteAction and
        // UpdateAction then return false.
        message.Result = 0;
        return;
    default:
        DefaultWndProc(message);
        return;
    }
}

bool TApplication::IsShortCut(TMessage& message) {
    bool handled = false;
    if (OnShortCut) {
        TWMKey key(message);
        OnShortCut(key, handled);
    }
    return handled;
}

// ---- Actions

void TApplication::UpdateActions() {
    if (!Screen) return;
    struct TWalker {
        // Invisible controls and everything inside them are skipped; visible action clients update
        // their actions.
        static void Walk(TControl* control) {
            if (!control->GetVisible()) return;
            if (control->GetControlStyle().Contains(csActionClient)) control->InitiateAction();
            if (auto* window = dynamic_cast<TWinControl*>(control)) {
                TComponentRef<TWinControl> alive(window);
                // The reference stops the walk inside a container freed by an action update.
                for (int i = 0; alive && i < window->GetControlCount(); ++i) Walk(window->GetControls(i));
            }
        }
    };
    // References to the forms, so a form freed during an update is skipped.
    std::vector<TComponentRef<TCustomForm>> forms(Screen->FForms.begin(), Screen->FForms.end());
    for (auto& ref : forms)
        if (TCustomForm* form = ref.Get()) TWalker::Walk(form);
}

bool TApplication::ExecuteAction(TObject* action) {
    // False without an application window, else the answer of the window procedure and its hooks.
    return FHandle && SendMessageA(FHandle, CM_ACTIONEXECUTE, 0, reinterpret_cast<LPARAM>(action)) != 0;
}

bool TApplication::UpdateAction(TObject* action) {
    return FHandle && SendMessageA(FHandle, CM_ACTIONUPDATE, 0, reinterpret_cast<LPARAM>(action)) != 0;
}

// ---- Hints

void TApplication::SetHint(const std::string& value) {
    if (value == FHint) return;
    FHint = value;
    // A handler takes the hint instead of the hint action.
    if (OnHint) {
        OnHint(this);
        return;
    }
    // Without a handler the hint goes out as a hint action, which whoever
    // shows hints (a status bar, the Unicode layer) may take.
    THintAction* action = THintAction::Create(nullptr);
    try {
        action->SetHint(value);
        action->Execute();
    } catch (...) {
        action->Free();
        throw;
    }
    action->Free();
}

void TApplication::SetShowHint(bool value) {
    if (value == FShowHint) return;
    FShowHint = value;
    // Turning hints off also frees the hint window; ActivateHint creates a new one when needed.
    if (!value) {
        CancelHint();
        FreeAndNil(FHintWindow);
    }
}

void TApplication::StartHintTimer(UINT_PTR id, int milliseconds) {
    if (!FHandle) return;
    // At least one millisecond. A timer that started sets its bit in FHintTimers: bit value 2 for
    // the show timer, 4 for the hide timer.
    if (SetTimer(FHandle, id, static_cast<UINT>(std::max(milliseconds, 1)), nullptr)) FHintTimers |= 1u << id;
}

void TApplication::KillHintTimer(UINT_PTR id) {
    // Timers never started, or already killed, are left alone.
    if (!(FHintTimers & (1u << id))) return;
    FHintTimers &= ~(1u << id);
    if (FHandle) KillTimer(FHandle, id);
}

void TApplication::StopHintTimers() {
    KillHintTimer(kHintShowTimer);
    KillHintTimer(kHintHideTimer);
}

void TApplication::HintTimerExpired(UINT_PTR id) {
    // Each hint timer fires once: it is killed before its work runs.
    KillHintTimer(id);
    if (id == kHintShowTimer) {
        POINT p{0, 0};
        GetCursorPos(&p);
        // The show timer shows the hint at the cursor's current place.
        ActivateHint(Point(p.x, p.y));
    } else {
        HideHint();
    }
}

void TApplication::HideHint() {
    KillHintTimer(kHintHideTimer);
    FHintShowing = false;
    // Hiding destroys the hint window's handle but keeps the object for the next hint.
    if (FHintWindow && FHintWindow->HandleAllocated()) FHintWindow->ReleaseHandle();
}

void TApplication::CancelHint() {
    StopHintTimers();
    HideHint();
    // Forgetting the control lets the next mouse move over any control start a new hint.
    FHintControl = nullptr;
}

void TApplication::HintMouseMessage(TControl* control, TMessage& message) {
    // Only while hints are enabled; the wheel neither starts nor ends a hint.
    if (!FShowHint || !control || message.Msg == WM_MOUSEWHEEL || message.Msg == WM_MOUSEHWHEEL) return;
    TPoint pos = LParamToPoint(message.LParam);
    TControl* target = control;
    // A point outside the reporting control, such as during a capture, is matched to the control
    // under it on the screen.
    if (!PtInRect(control->GetClientRect(), pos)) target = FindDragTarget(control->ClientToScreen(pos), true);
    TControl* hintControl = GetHintControl(target);
    if (!hintControl) {
        CancelHint();
        return;
    }
    // A click closes the hint but keeps its control, so no new hint starts until the mouse moves
    // to another control.
    if (message.Msg != WM_MOUSEMOVE) {
        // Clicks end the hint.
        CancelHint();
        FHintControl = hintControl;
        return;
    }
    TPoint local = hintControl->ScreenToClient(control->ClientToScreen(pos));
    if (hintControl != FHintControl.Get()) {
        bool wasShowing = FHintShowing;
        // Moving from a shown hint to another control uses the short pause, so the next hint
        // follows quickly.
        int pause = wasShowing ? FHintShortPause : FHintPause;
        StopHintTimers();
        HideHint();
        FHintControl = hintControl;
        // The control may change the pause; wParam tells it whether a hint was showing. A handler
        // that cleared the hint control stops the hint here.
        hintControl->Perform(CM_HINTSHOWPAUSE, wasShowing ? 1 : 0, reinterpret_cast<intptr_t>(&pause));
        if (!FHintControl.Get()) return;
        // A pause of zero or less shows the hint at once.
        if (pause <= 0)
            ActivateHint(control->ClientToScreen(pos));
        else
            StartHintTimer(kHintShowTimer, pause);
    } else if (FHintShowing && !PtInRect(FHintCursorRect, local)) {
        // Out of the part the hint was about: show it again for the new part.
        HideHint();
        StartHintTimer(kHintShowTimer, FHintShortPause);
    }
}

// Builds the hint's THintInfo, lets the control and OnShowHint change it or veto the hint, then
// shows the hint window below the cursor and starts the hide timer.
void TApplication::ActivateHint(TPoint cursorPos) {
    TControl* control = FHintControl.Get();
    // Called from the show timer after the control was forgotten: the control under the cursor is
    // looked for again.
    if (!control) {
        control = GetHintControl(FindDragTarget(cursorPos, true));
        FHintControl = control;
    }
    if (!control || !FShowHint) {
        HideHint();
        return;
    }
    THintInfo info;
    info.HintControl = control;
    info.HintWindowClass = HintWindowClass;
    // Placed below the cursor's drawn part, so the hint does not cover the pointer.
    info.HintPos = Point(cursorPos.X, cursorPos.Y + CursorHeightMargin());
    info.HintMaxWidth = Screen ? Screen->GetWidth() : 640;
    info.HintColor = FHintColor;
    info.CursorRect = control->GetClientRect();
    info.CursorPos = control->ScreenToClient(cursorPos);
    info.ReshowTimeout = 0;
    info.HideTimeout = FHintHidePause;
    info.HintStr = GetShortHint(control->GetHint());
    info.HintData = nullptr;
    TComponentRef<TControl> alive(control);
    // A non-zero answer to CM_HINTSHOW vetoes the hint; OnShowHint is asked only when the control
    // allowed it.
    bool canShow = control->Perform(CM_HINTSHOW, 0, reinterpret_cast<intptr_t>(&info)) == 0;
    if (canShow && OnShowHint) OnShowHint(info.HintStr, canShow, info);
    // No hint when the control was freed by a handler, the hint was vetoed, or the text is empty.
    if (!alive || !canShow || info.HintStr.empty()) {
        HideHint();
        return;
    }
    // The window class may change from one show to the next.
    THintWindowClass cls = info.HintWindowClass;
    // A class that is not a THintWindow descendant is replaced by the default class.
    if (!cls || !cls->InheritsFrom(THintWindow::StaticClass())) cls = HintWindowClass;
    // A hint window of another class is freed and created anew.
    if (!FHintWindow || FHintWindow->ClassType() != cls) {
        FreeAndNil(FHintWindow);
        FHintWindow = static_cast<THintWindow*>(cls->Create(nullptr));
    }
    FHintWindow->SetColor(info.HintColor);
    TRect r = FHintWindow->CalcHintRect(info.HintMaxWidth, info.HintStr, info.HintData);
    // The measured rectangle starts at 0, 0, so offsetting it places it at HintPos.
    OffsetRect(r, info.HintPos.X, info.HintPos.Y);
    FHintWindow->ActivateHintData(r, info.HintStr, info.HintData);
    FHintShowing = true;
    // Mouse moves leaving this rectangle make HintMouseMessage show the hint again for the new
    // place.
    FHintCursorRect = info.CursorRect;
    if (info.HideTimeout > 0) StartHintTimer(kHintHideTimer, info.HideTimeout);
    // A reshow timeout of zero, the value set above unless a handler changed it, starts no show
    // timer.
    if (info.ReshowTimeout > 0) StartHintTimer(kHintShowTimer, info.ReshowTimeout);
}

// ---- Unit ----------------------------------------------------------------------------------

namespace {

// Initialises the controls unit first and then creates Screen before Application, since the
// application's constructor reads Screen. When any step throws, everything done so far is undone
// in reverse order and the exception goes on.
void InitializeForms() {
    ControlsUnit.Initialize();
    try {
        Screen = TScreen::Create(nullptr);
        Application = TApplication::Create(nullptr);
        ApplicationHost = Application;
        ScreenHost = Screen;
        RegisterClasses({TForm::StaticClass()});
    } catch (...) {
        ApplicationHost = nullptr;
        ScreenHost = nullptr;
        FreeAndNil(Application);
        FreeAndNil(Screen);
        ControlsUnit.Finalize();
        throw;
    }
}

// Undoes InitializeForms in reverse order: the hosts are cleared before the objects they point to
// are freed.
void FinalizeForms() {
    UnRegisterClass(TForm::StaticClass());
    ApplicationHost = nullptr;
    ScreenHost = nullptr;
    FreeAndNil(Application);
    FreeAndNil(Screen);
    ControlsUnit.Finalize();
}

} // namespace

// Runs InitializeForms when the unit is initialised and FinalizeForms when it is finalised.
TUnit FormsUnit{"Forms", &InitializeForms, &FinalizeForms};

namespace {

// Scales the children of a container whose own size is scaled already,
// so that anchored children keep their distances to its new edges. A
// container holds its own alignment until its children are scaled: they
// are scaled from where they stood, not from where the grown container's
// anchors would first move them.
void ScaleChildren(TWinControl* parent, int mx, int my, int d) {
    // Each child's left and width scale by mx over d, its top and height by my over d; with mx 120
    // and d 96, a left of 80 becomes 100.
    for (int i = 0; i < parent->GetControlCount(); ++i) {
        TControl* c = parent->GetControls(i);
        auto* inner = dynamic_cast<TWinControl*>(c);
        // Alignment inside a child container waits until its own children are scaled, and is
        // enabled again after them.
        if (inner) inner->DisableAlign();
        // A label sized to its text already has the size of that text in
        // the screen's font: it moves with the layout and keeps its size
        // (scaled again, at 240 dots per inch it ran far past its text,
        // over the row below).
        TAlignment keptEdge = taLeftJustify;
        if (c->SizedToItsText(keptEdge)) {
            // For example, a label at left 10, width 50, scaled by 144 over 96: its right edge
            // goes to 90 and its left to 15 when left-justified, to 40 when right-justified, and
            // to (15 + 90 - 50) / 2 = 27 when centred.
            const int right = MulDiv(c->GetLeft() + c->GetWidth(), mx, d);
            const int left = keptEdge == taRightJustify ? right - c->GetWidth()
                             : keptEdge == taCenter
                                 ? (MulDiv(c->GetLeft(), mx, d) + right - c->GetWidth()) / 2
                                 : MulDiv(c->GetLeft(), mx, d);
            c->SetBounds(left, MulDiv(c->GetTop(), my, d), c->GetWidth(), c->GetHeight());
            continue;
        }
        c->SetBounds(MulDiv(c->GetLeft(), mx, d), MulDiv(c->GetTop(), my, d), MulDiv(c->GetWidth(), mx, d),
                     MulDiv(c->GetHeight(), my, d));
        if (inner) {
            // Containers are scaled after their own bounds, from the children's old places.
            ScaleChildren(inner, mx, my, d);
            inner->EnableAlign();
        }
    }
}


} // namespace

// The screen's vertical dots per inch, or 96 without a Screen.
int ScreenDpi() { return Screen ? Screen->GetPixelsPerInch() : 96; }

// Scales a form laid out at 96 dots per inch to the screen.
void ScaleToScreen(TCustomForm* form) { ScaleForm(form, ScreenDpi(), 96); }

// Shrinks a form so its outer height fits height, scaling its children vertically only. For
// example, a form 600 high with client 570 and height 500 gives room 470; the children scale by
// 470 over 570, and horizontally by client over client, which leaves them unchanged.
void FitFormHeight(TCustomForm* form, int height) {
    if (!form) return;
    const int client = form->GetClientHeight();
    const int room = height - (form->GetHeight() - client);
    // Only a form that is too tall is changed, and only when the frame leaves a positive client
    // height.
    if (room >= client || room <= 0 || client <= 0) return;
    form->DisableAlign();
    form->SetClientHeight(room);
    ScaleChildren(form, client, room, client);
    form->EnableAlign();
}

void ScaleControlToScreen(TWinControl* control) { ScaleControl(control, ScreenDpi(), 96); }

void ScaleControl(TWinControl* control, int m, int d) {
    // Equal or non-positive factors leave the control alone; otherwise the control keeps its
    // place, its size scales, and its children scale with the same factor both ways.
    if (!control || m == d || m <= 0 || d <= 0) return;
    control->DisableAlign();
    control->SetBounds(control->GetLeft(), control->GetTop(), MulDiv(control->GetWidth(), m, d),
                       MulDiv(control->GetHeight(), m, d));
    ScaleChildren(control, m, m, d);
    control->EnableAlign();
}

void ScaleForm(TCustomForm* form, int m, int d) {
    if (!form || m == d || m <= 0 || d <= 0) return;
    form->DisableAlign();
    // The form's client area is scaled, not its outer size, so the frame keeps the system's size.
    form->SetClientSize(MulDiv(form->GetClientWidth(), m, d), MulDiv(form->GetClientHeight(), m, d));
    ScaleChildren(form, m, m, d);
    form->EnableAlign();
}

} // namespace gcl
