// The modal menu loop: the capture window's handler, the routing of mouse,
// keyboard and timer messages to the views of the open chain, hints and
// cursor, the ways the loop ends, and a toolbar's entry into its menu.
#include "toolbar/BarItem.h"
#include "toolbar/BarCommon.h"

#include "gcl/Forms.h"
#include "gcl/Timers.h"
#include "gcl/rtl/Libraries.h"
#include "gcl/rtl/Strings.h"

namespace qelvo {

using gcl::TPoint;

namespace {

// Runs the modal loop of a popup menu or of a toolbar in menu mode. A TBarModalHandler takes the
// mouse capture with its window. RunMenuLoop then peeks each message and routes mouse, keyboard
// and view-timer messages to the viewers and views of the open popup chain, and dispatches the
// rest. The views share GLastMousePos, which the root view reaches through MenuLoopMousePos while
// the loop runs. The loop stops when the capture or the active window changes or the root ends,
// and a press outside the chain stops it while leaving the press queued.
gcl::TLibraryProc<BOOL(WINAPI*)(UINT)> LockSetForegroundWindowProc{BarUser32Library, "LockSetForegroundWindow"};
gcl::TSystemLibrary Imm32Lib{"imm32.dll"};
// Both procedures are looked up by name, and each is called only when Get returns it.
gcl::TLibraryProc<UINT(WINAPI*)(HWND)> ImmGetVirtualKeyProc{Imm32Lib, "ImmGetVirtualKey"};

// The help key's message, which the loop swallows.
constexpr UINT WM_KEYF1 = 0x4D;

// The last mouse position the loop saw (GUI thread only).
TPoint GLastMousePos;

// The casts to short keep negative coordinates, such as a monitor left of the primary one: 0xFFF6
// becomes -10.
TPoint PointOfPos(DWORD pos) noexcept {
    return TPoint{static_cast<short>(LOWORD(pos)), static_cast<short>(HIWORD(pos))};
}

TPoint MessageScreenPoint(const MSG& msg) noexcept {
    POINT p{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
    // Mouse message positions are client coordinates of msg.hwnd. Without a window they are used
    // as they stand.
    if (msg.hwnd) ClientToScreen(msg.hwnd, &p);
    return TPoint{p.x, p.y};
}

TBarView* DeepestView(TBarView* root) noexcept {
    TBarView* v = root;
    while (v->GetOpenChildView()) v = v->GetOpenChildView();
    return v;
}

void CancelHint() {
    if (gcl::Application) gcl::Application->CancelHint();
}

// Each view from the deepest up to the root updates its selection; while a
// view holds the capture, only that one.
void UpdateAllSelections(TBarView* root, const TPoint* p, bool allowNew) {
    TBarView* captureView = nullptr;
    // The walk goes from the deepest open view up to the root and stops there, even if the root
    // has a parent. The first view found holding the capture is the only one updated.
    for (TBarView* v = DeepestView(root); v; v = v == root ? nullptr : v->GetParentView())
        if (v->GetCapture()) {
            captureView = v;
            break;
        }
    if (captureView) {
        captureView->UpdateSelection(p, allowNew);
        return;
    }
    for (TBarView* v = DeepestView(root); v; v = v == root ? nullptr : v->GetParentView())
        v->UpdateSelection(p, allowNew);
}

struct TTarget {
    TBarView* View = nullptr;
    TBarItemViewer* Viewer = nullptr;
};

TTarget FindTarget(TBarView* root) {
    // Walking from the root down, a view holding the capture wins with its selection. Next comes
    // the first view whose selection is under the mouse, then the first view the mouse is in,
    // which yields that view without a viewer.
    for (TBarView* v = root; v; v = v->GetOpenChildView())
        if (v->GetCapture()) return {v, v->GetSelected()};
    for (TBarView* v = root; v; v = v->GetOpenChildView()) {
        if (v->GetSelected() && v->GetMouseOverSelected()) return {v, v->GetSelected()};
        if (v->GetState() & vsMouseInWindow) return {v, nullptr};
    }
    return {};
}

// The mouse moved: selections, hint and cursor follow.
void MouseMoved(TBarView* root) {
    UpdateAllSelections(root, &GLastMousePos, true);
    TBarView* v = DeepestView(root);
    HCURSOR cursor = nullptr;
    TBarItemViewer* selected = v->GetSelected();
    gcl::TWinControl* window = v->GetWindow();
    if (selected && window && window->HandleAllocated()) {
        const bool wanted = (v->GetStyle() & vsAlwaysShowHints) ||
                            selected->GetItem()->GetEffectiveOptions().Contains(tboShowHint);
        // Hints follow only while no capture is held. The hint code receives a synthesized
        // WM_MOUSEMOVE in the window's client coordinates.
        if (wanted && !v->GetCapture() && gcl::Application) {
            POINT p{GLastMousePos.X, GLastMousePos.Y};
            ScreenToClient(window->GetHandle(), &p);
            gcl::TMessage m{WM_MOUSEMOVE, 0, MAKELPARAM(p.x, p.y), 0};
            gcl::Application->HintMouseMessage(window, m);
        } else {
            CancelHint();
        }
        selected->GetCursor(selected->ScreenToClient(GLastMousePos), cursor);
    } else {
        CancelHint();
    }
    // A viewer may supply a cursor for the point. Otherwise, or with no selection, the arrow is
    // used.
    SetCursor(cursor ? cursor : LoadCursorA(nullptr, IDC_ARROW));
}

// The hint of the deepest selection becomes the application's hint.
void UpdateAppHint(TBarView* root) {
    if (!gcl::Application) return;
    TBarView* v = root;
    TBarView* last = root->GetSelected() ? root : nullptr;
    // The hint comes from the last selected view along the open chain. If nothing in the chain is
    // selected, the hint is cleared.
    while (v->GetOpenChildView() && v->GetOpenChildView()->GetSelected()) {
        v = v->GetOpenChildView();
        last = v;
    }
    gcl::Application->SetHint(last ? gcl::GetLongHint(last->GetSelected()->GetItem()->GetHint()) : std::string());
}

// A key for V; true when the menu now ends.
bool KeyDownInView(TBarView* root, TBarView* v, uint16_t& key, gcl::TShiftState shift) {
    // The selected viewer sees the key first and may set it to 0 to consume it. The view then gets
    // whatever remains. The root ending after either step stops further handling.
    if (TBarItemViewer* selected = v->GetSelected()) {
        selected->KeyDown(key, shift);
        if (root->IsEnding()) return true;
    }
    if (key != 0) {
        v->KeyDown(key, shift);
        if (root->IsEnding()) return true;
    }
    return false;
}

// A popup menu opened while no window of the program that shows holds the
// keyboard (the notification-area icon's menu, whose owner is a hidden
// window) takes it itself. Under X the keys go to the window that holds
// the display's focus, which a hidden window cannot hold: it stayed with
// the taskbar's window that was clicked, and Esc never reached the menu.
// Wine stamps the focus request with the time of the last message the
// thread took, and the display refuses a request older than its last
// change of the focus (the click that gave it to the taskbar): a message
// taken now gives the request the time of now.
void TakeKeyboardForPopup(TBarView* root) {
    const HWND active = GetActiveWindow();
    const HWND application = gcl::Application ? gcl::Application->GetHandle() : nullptr;
    // Another visible window that is active already has the keyboard. The application's hidden
    // window does not count as having it.
    if (active && active != application && IsWindowVisible(active)) return;
    gcl::TWinControl* window = root->GetWindow();
    if (!window || !window->HandleAllocated() || !IsWindowVisible(window->GetHandle())) return;
    const HWND popup = window->GetHandle();
    MSG msg{};
    // The WM_NULL is posted to the popup and taken at once, so the activation request that follows
    // carries the current time.
    if (PostMessageA(popup, WM_NULL, 0, 0)) PeekMessageA(&msg, popup, WM_NULL, WM_NULL, PM_REMOVE);
    SetActiveWindow(popup);
}

} // namespace

// ---- The handler ------------------------------------------------------------------------

TBarModalHandler::TBarModalHandler(HWND ExistingWnd) {
    // The loop starts from the current message position, so the first mouse move is compared
    // against it.
    GLastMousePos = PointOfPos(GetMessagePos());
    if (ExistingWnd) {
        FWnd = ExistingWnd;
    } else {
        // With no window given, the handler makes its own, routed to WndProc, and owns it. A given
        // window (a toolbar's own) is only borrowed.
        FWnd = gcl::AllocateHWnd(gcl::TWndMethod(this, &TBarModalHandler::WndProc));
        FOwnsWnd = true;
    }
    // Foreground changes by other processes stay locked until the destructor unlocks them.
    if (auto lock = LockSetForegroundWindowProc.Get()) lock(LSFW_LOCK);
    SetCapture(FWnd);
    SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    // The menu-start event is paired with a menu-end event in the destructor.
    CallNotifyWinEvent(EVENT_SYSTEM_MENUSTART, FWnd, OBJID_CLIENT, CHILDID_SELF);
    FMenuStartSent = true;
}

TBarModalHandler::~TBarModalHandler() {
    if (auto lock = LockSetForegroundWindowProc.Get()) lock(LSFW_UNLOCK);
    if (!FWnd) return;
    // The capture is released only if this handler's window still holds it. An owned window is
    // freed last.
    if (GetCapture() == FWnd) ReleaseCapture();
    if (FMenuStartSent) CallNotifyWinEvent(EVENT_SYSTEM_MENUEND, FWnd, OBJID_CLIENT, CHILDID_SELF);
    if (FOwnsWnd) gcl::DeallocateHWnd(FWnd);
}

void TBarModalHandler::WndProc(gcl::TMessage& Message) {
    Message.Result = DefWindowProcA(FWnd, Message.Msg, Message.WParam, Message.LParam);
    // After default processing, a cancel-mode message on the handler's own window is passed to the
    // top popup's view.
    if (Message.Msg == WM_CANCELMODE && FTopPopup && FTopPopup->GetView()) {
        Message.Result = 0;
        FTopPopup->GetView()->CancelMode();
    }
}

// ---- The loop ---------------------------------------------------------------------------

void TBarModalHandler::RunMenuLoop(TBarView* RootView, bool MouseDown, bool ExecuteSelected, bool FromAccessibility,
                                   bool TrackRightButton) {
    // A loop starts with animated child popups again.
    RootView->SetState(static_cast<TBarViewState>(RootView->GetState() & ~vsNoAnimation));
    // Each loop starts with no done action. The capture window and the shared position are handed
    // to the root for the loop's duration.
    RootView->DoneAction() = TBarDoneActionData{};
    RootView->ValidatePositions();
    RootView->SetCaptureWnd(FWnd);
    RootView->MenuLoopMousePos = &GLastMousePos;
    bool mouseDownOnMenu = false;

    struct TEndGuard {
        TBarView* Root;
        // Runs on every exit from RunMenuLoop, including exceptions. Each throwing step is caught
        // so the rest still run. Character and help messages left over from keys the menu handled
        // are then dropped.
        ~TEndGuard() {
            try {
                Root->CancelCapture();
            } catch (...) {
            }
            Root->SetCaptureWnd(nullptr);
            Root->MenuLoopMousePos = nullptr;
            try {
                if (gcl::Application) gcl::Application->SetHint("");
            } catch (...) {
            }
            DiscardMessages(WM_CHAR, WM_DEADCHAR);
            DiscardMessages(WM_SYSCHAR, WM_SYSDEADCHAR);
            DiscardMessages(WM_KEYF1, WM_KEYF1);
        }
    } endGuard{RootView};

    if (MouseDown) {
        if (TBarItemViewer* selected = RootView->GetSelected()) {
            const TPoint p = selected->ScreenToClient(PointOfPos(GetMessagePos()));
            selected->MouseDown(gcl::TShiftState{}, p.X, p.Y, mouseDownOnMenu);
            if (RootView->IsEnding()) return;
        }
        // The press that opened the loop goes to the root's selection first. The flag is then
        // reset, so that press counts as a press on an open menu for the first release.
        mouseDownOnMenu = false;
    } else if (ExecuteSelected) {
        // When the loop is started through accessibility, the selected item is run without raising
        // its priority.
        RootView->ExecuteSelected(!FromAccessibility);
        if (RootView->IsEnding()) return;
    }

    if (RootView->GetIsPopup()) TakeKeyboardForPopup(RootView);
    const HWND activeWnd = GetActiveWindow();
    auto carryOn = [&] {
        // The loop goes on only while this handler keeps the capture, the active window is the one
        // seen at the start, and the root is not ending.
        return GetCapture() == FWnd && GetActiveWindow() == activeWnd && !RootView->IsEnding();
    };

    // A double-byte character comes as two WM_CHARs; its trail byte may
    // look like a letter ("E" in ウ) and must not choose that item.
    bool trailByteNext = false;
    while (carryOn()) {
        MSG msg{};
        // The message is first only looked at, so a message that ends the loop can stay queued for
        // its target.
        if (!PeekMessageA(&msg, nullptr, 0, 0, PM_NOREMOVE)) {
            WaitMessage();
            continue;
        }
        // The application is quitting: the menu ends and the quit stays
        // queued for the application's own loop.
        if (msg.message == WM_QUIT) {
            RootView->EndModal();
            break;
        }
        if (msg.message == WM_LBUTTONDOWN || msg.message == WM_RBUTTONDOWN) {
            const TPoint p = MessageScreenPoint(msg);
            gcl::TControl* control = gcl::FindDragTarget(p, true);
            auto* popup = dynamic_cast<TBarPopupWindow*>(control);
            // A press inside any popup of this chain is processed. A press elsewhere ends the loop
            // unless it lands in the client area of the root's own non-popup window.
            if (!popup || !popup->GetView() || !RootView->ContainsView(popup->GetView())) {
                gcl::TWinControl* rootWindow = RootView->GetWindow();
                bool outside = RootView->GetIsPopup() || !rootWindow || control != rootWindow;
                if (!outside) {
                    POINT cp{p.X, p.Y};
                    ScreenToClient(rootWindow->GetHandle(), &cp);
                    RECT cr{};
                    GetClientRect(rootWindow->GetHandle(), &cr);
                    outside = !PtInRect(&cr, cp);
                }
                if (outside) break;   // the press stays queued for its target
                if (msg.message == WM_LBUTTONDOWN) {
                    UpdateAllSelections(RootView, &p, true);
                    TBarItemViewer* selected = RootView->GetSelected();
                    // A left press on the root window that hits no item, is not over the
                    // selection, or hits a clicks-transparent item ends the loop and stays queued.
                    if (!selected || !RootView->GetMouseOverSelected() ||
                        selected->GetItem()->HasStyle(tbisClicksTransparent))
                        break;
                }
            }
        }
        // The message examined above is then removed with the same window and message filter.
        if (!PeekMessageA(&msg, msg.hwnd, msg.message, msg.message, PM_REMOVE | PM_NOYIELD)) continue;

        switch (msg.message) {
        case WM_TIMER: {
            auto* popup = dynamic_cast<TBarPopupWindow*>(gcl::FindControl(msg.hwnd));
            // The four consecutive IDs starting at ViewTimerBaseID are the popup view's own timers
            // and go to TimerFired. Every other timer is dispatched.
            if (popup && popup->GetView() && msg.wParam >= ViewTimerBaseID && msg.wParam <= ViewTimerBaseID + 3)
                popup->GetView()->TimerFired(static_cast<TBarViewTimerID>(msg.wParam - ViewTimerBaseID));
            else
                DispatchMessageA(&msg);
            break;
        }
        case WM_KEYF1:
        case WM_CONTEXTMENU: break;
        case WM_KEYDOWN:
        case WM_SYSKEYDOWN: {
            CancelHint();
            const bool mouseIsDown =
                GetKeyState(VK_LBUTTON) < 0 || (TrackRightButton && GetKeyState(VK_RBUTTON) < 0);
            UINT vk = static_cast<UINT>(msg.wParam);
            // A key held by the input method is replaced with the virtual key the input method
            // reports.
            if (vk == VK_PROCESSKEY)
                if (auto immKey = ImmGetVirtualKeyProc.Get()) vk = immKey(msg.hwnd);
            // While a tracked mouse button is down, only F1 is handled and every other key is
            // ignored.
            if (mouseIsDown && vk != VK_F1) break;
            uint16_t key = static_cast<uint16_t>(vk);
            if (KeyDownInView(RootView, DeepestView(RootView), key, gcl::KeyDataToShiftState(msg.lParam))) break;
            // Only an unconsumed key is translated, so character messages come only from keys no
            // viewer or view took.
            if (key != 0) TranslateMessage(&msg);
            break;
        }
        case WM_CHAR:
        case WM_SYSCHAR: {
            CancelHint();
            if (GetKeyState(VK_LBUTTON) < 0 || (TrackRightButton && GetKeyState(VK_RBUTTON) < 0)) break;
            TBarView* v = DeepestView(RootView);
            const char ch = static_cast<char>(msg.wParam);
            const bool trailByte = trailByteNext;
            // A lead byte is only remembered. The character after it counts as its trail byte and
            // is never matched as an accelerator.
            trailByteNext = !trailByte && IsDBCSLeadByte(static_cast<BYTE>(ch));
            bool isOnly = false;
            if (trailByteNext) {
                break;  // no item has a double-byte character for its key
            } else if (trailByte) {
                MessageBeep(0);
            } else if (TBarItemViewer* hit = v->FindAccelViewer(v->GetSelected(), ch, false, isOnly)) {
                v->Select(hit, false);
                v->ScrollSelectedIntoView();
                // When the accelerator matches just one item, that item also runs at once.
                if (isOnly) v->ExecuteSelected(true);
            } else if ((ch == ' ' || ch == '-') && RootView->GetIsToolbar() && v == RootView && GetActiveWindow()) {
                RootView->EndWithSystemMenu(GetActiveWindow(), static_cast<WPARAM>(static_cast<unsigned char>(ch)));
            } else {
                MessageBeep(0);
            }
            break;
        }
        case WM_KEYUP:
        case WM_DEADCHAR:
        case WM_SYSKEYUP:
        case WM_SYSDEADCHAR:
        case 0x108: CancelHint(); break;
        case WM_MOUSEMOVE: {
            const TPoint p = MessageScreenPoint(msg);
            // Selections, hint and cursor are updated only when the position actually changes. The
            // target still receives every move.
            if (p != GLastMousePos) {
                GLastMousePos = p;
                MouseMoved(RootView);
            }
            const TTarget t = FindTarget(RootView);
            if (t.Viewer) {
                const TPoint local = t.Viewer->ScreenToClient(p);
                t.Viewer->MouseMove(local.X, local.Y);
            }
            break;
        }
        case WM_LBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDOWN: {
            if (msg.message == WM_RBUTTONDOWN && !TrackRightButton) break;
            CancelHint();
            mouseDownOnMenu = false;
            // Any press clears the ignore-first-release state before the selections follow the
            // press.
            RootView->SetState(static_cast<TBarViewState>(RootView->GetState() & ~vsIgnoreFirstMouseUp));
            const TPoint p = MessageScreenPoint(msg);
            UpdateAllSelections(RootView, &p, true);
            const TTarget t = FindTarget(RootView);
            if (t.Viewer) {
                const TPoint local = t.Viewer->ScreenToClient(p);
                gcl::TShiftState shift;
                if (msg.message == WM_LBUTTONDBLCLK) shift.Include(gcl::ssDouble);
                t.Viewer->MouseDown(shift, local.X, local.Y, mouseDownOnMenu);
                // The stored position is reread after the press, because MouseDown may open or
                // close popups.
                GLastMousePos = PointOfPos(GetMessagePos());
            }
            break;
        }
        case WM_LBUTTONUP:
        case WM_RBUTTONUP: {
            if (msg.message == WM_RBUTTONUP && !TrackRightButton) break;
            const TPoint p = MessageScreenPoint(msg);
            // A release updates the selections without choosing new items.
            UpdateAllSelections(RootView, &p, false);
            const TTarget t = FindTarget(RootView);
            if (t.Viewer) {
                const TPoint local = t.Viewer->ScreenToClient(p);
                t.Viewer->MouseUp(local.X, local.Y, mouseDownOnMenu);
            } else if ((t.View && t.View != RootView) || !RootView->GetIsToolbar()) {
                // released over a popup's empty space: nothing
            } else if (RootView->GetState() & vsIgnoreFirstMouseUp) {
                // One release after the loop starts on a toolbar is ignored if the root asked for
                // it. Any later release on empty toolbar space ends the menu.
                RootView->SetState(static_cast<TBarViewState>(RootView->GetState() & ~vsIgnoreFirstMouseUp));
            } else {
                RootView->EndModal();
            }
            break;
        }
        case WM_MOUSEWHEEL: {
            const int delta = static_cast<short>(HIWORD(msg.wParam));
            // The wheel message already carries screen coordinates, so MessageScreenPoint is not
            // used. Both the target viewer and its view receive it.
            const TPoint p{static_cast<short>(LOWORD(msg.lParam)), static_cast<short>(HIWORD(msg.lParam))};
            const TTarget t = FindTarget(RootView);
            if (t.Viewer) {
                const TPoint local = t.Viewer->ScreenToClient(p);
                t.Viewer->MouseWheel(delta, local.X, local.Y);
            }
            if (t.View) {
                POINT cp{p.X, p.Y};
                if (t.View->GetWindow() && t.View->GetWindow()->HandleAllocated())
                    ScreenToClient(t.View->GetWindow()->GetHandle(), &cp);
                t.View->MouseWheel(delta, cp.x, cp.y);
            }
            break;
        }
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDOWN:
        case WM_MBUTTONUP:
        case WM_MBUTTONDBLCLK:
        case 0x118: break;
        default: DispatchMessageA(&msg); break;
        }

        if (!carryOn()) break;
        // When the stored X holds MenuLoopMousePosInvalid, the position is reread from the message
        // and the selections follow it.
        if (GLastMousePos.X == MenuLoopMousePosInvalid) {
            GLastMousePos = PointOfPos(GetMessagePos());
            MouseMoved(RootView);
        }
        UpdateAppHint(RootView);
    }
}

// ---- A toolbar's menu -------------------------------------------------------------------

void TBarView::RunToolbarMenu(int Options) {
    // A toolbar already in its modal state does not start a second loop.
    if (FState & vsModal) return;
    gcl::TWinControl* window = GetWindow();
    if (!window) return;
    TBarDoneActionData data;
    {
        // The toolbar's own window serves as the capture window, so the handler does not allocate
        // one.
        TBarModalHandler handler(window->GetHandle());
        BeginModalState();
        struct TAfter {
            TBarView* View;
            // Runs as the loop ends, even on an exception. It clears the modal state, stops the
            // timers, closes the popups and selects again under the cursor, with failures
            // swallowed.
            ~TAfter() {
                try {
                    View->FState = static_cast<TBarViewState>(View->FState & ~vsModal);
                    View->StopAllTimers();
                    View->CloseChildPopups();
                    POINT p{};
                    GetCursorPos(&p);
                    const TPoint pt{p.x, p.y};
                    View->UpdateSelection(&pt, true);
                } catch (...) {
                }
            }
        };
        {
            TAfter after{this};
            if (FSelected) RaiseAccFocus();
            handler.RunMenuLoop(this, (Options & tbrmMouseDown) != 0, (Options & tbrmExecuteSelected) != 0,
                                (Options & tbrmFromAccessibility) != 0, false);
        }
        // The done action is copied before the handler is destroyed, which releases the capture
        // and sends the menu-end event. The action is processed only after that.
        data = FDoneAction;
    }
    // Accelerator underlines are hidden and the selection is cleared before the done action runs.
    ShowAccelUnderlines(false);
    Select(nullptr, false);
    ProcessDoneAction(data, false);
}

} // namespace qelvo
