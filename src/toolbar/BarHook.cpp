// Thread hooks: the per-thread hook tables, registration and the three hook
// procedures that pass events on to the registered callbacks.
#include "toolbar/BarHook.h"

#include <algorithm>
#include <vector>

#include "gcl/MessageHooks.h"
#include "gcl/rtl/SysInfo.h"
#include "gcl/rtl/ThreadVars.h"

namespace qelvo {

namespace {

// One registrant of a record: the user pointer and a bit mask of the hook kinds it has counted in
// TThreadHooks::Counts; RemoveThreadHook gives back exactly these bits, so each pair adds to a
// count at most once per kind.
struct TUserNode {
    void* User;
    unsigned Kinds;   // bit n: TThreadHookKind n held by this user
};

// One callback procedure, the codes it is called for (set by its first registration and never
// widened) and the users that registered it; the record stays in the thread's list while Users is
// non-empty.
struct THookRecord {
    TThreadHookProc Proc;
    TThreadHookCodes Codes;
    std::vector<TUserNode> Users;
    // Set when the record leaves List during a dispatch, so a walk over an older snapshot skips it
    // instead of calling a procedure whose last user has gone.
    bool Removed = false;
};

struct TThreadHooks {
    // Handles and Counts are indexed by TThreadHookKind; Counts[k] is how many user nodes hold bit
    // k, and the hook of kind k is removed when that count falls to zero.
    HHOOK Handles[3] = {};
    int Counts[3] = {};
    // Registered records in registration order, which is also the order in which Dispatch calls
    // them.
    std::vector<THookRecord*> List;
    // Records removed while callbacks run are freed when the outermost
    // dispatch ends, so a walk never meets a freed record.
    int DispatchDepth = 0;
    // Records taken out of List while DispatchDepth is above zero; freed by the dispatch that
    // brings the depth back to zero.
    std::vector<THookRecord*> Removed;
};

// The calling thread's tables; created on first registration and freed when
// nothing is registered, installed or being dispatched.
struct TThreadHooksRef {
    TThreadHooks* Hooks;
};
constinit thread_local gcl::TThreadVar<TThreadHooksRef> GThreadHooks;

// Windows hook ids indexed by TThreadHookKind; SetHook never reads the get-message entry, since
// that kind goes through the shared get-message filter.
constexpr int HookIds[3] = {WH_CALLWNDPROC, WH_CBT, WH_GETMESSAGE};

// Maps codes to the hook kinds that deliver them: the four window-message codes need the
// call-window-procedure hook. Example: {thcSetFocus, thcPreDestroy} gives the bits for
// thkCallWndProc and thkCBT, that is 0b011.
unsigned KindsOf(TThreadHookCodes codes) {
    unsigned kinds = 0;
    if (codes.Contains(thcActivate) || codes.Contains(thcActivateApp) || codes.Contains(thcWindowPosChanged) ||
        codes.Contains(thcSetFocus))
        kinds |= 1u << thkCallWndProc;
    if (codes.Contains(thcPreDestroy)) kinds |= 1u << thkCBT;
    if (codes.Contains(thcGetMessage)) kinds |= 1u << thkGetMessage;
    return kinds;
}

// The tables are freed only when no dispatch is running, no record is registered and no handle is
// left; any one of these keeps them alive.
void ReleaseIfIdle() {
    TThreadHooks* hooks = GThreadHooks->Hooks;
    if (!hooks || hooks->DispatchDepth > 0 || !hooks->List.empty()) return;
    for (HHOOK h : hooks->Handles)
        if (h) return;
    GThreadHooks->Hooks = nullptr;
    delete hooks;
}

void Dispatch(TThreadHookCode code, HWND wnd, WPARAM wParam, LPARAM lParam) {
    TThreadHooks* hooks = GThreadHooks->Hooks;
    if (!hooks || hooks->List.empty()) return;
    // The depth counts nested dispatches, since a callback can cause messages that enter a hook
    // again on the same thread.
    ++hooks->DispatchDepth;
    // The walk runs over a copy, so callbacks may install or remove registrations; records added
    // during the walk are not called for this event.
    std::vector<THookRecord*> snapshot = hooks->List;
    try {
        for (THookRecord* rec : snapshot)
            if (!rec->Removed && rec->Codes.Contains(code)) rec->Proc(code, wnd, wParam, lParam);
    } catch (...) {
        // A failing callback ends this event's walk; the hook chain goes on.
    }
    // Only the outermost dispatch frees removed records, because inner ones still hold snapshots
    // that point at them.
    if (--hooks->DispatchDepth == 0) {
        for (THookRecord* rec : hooks->Removed) delete rec;
        hooks->Removed.clear();
        ReleaseIfIdle();
    }
}

HHOOK CurrentHandle(TThreadHookKind kind) {
    TThreadHooks* hooks = GThreadHooks->Hooks;
    return hooks ? hooks->Handles[kind] : nullptr;
}

LRESULT CALLBACK CallWndProcHook(int code, WPARAM wParam, LPARAM lParam) {
    // The handle is read before dispatching: a callback may remove the last registration and clear
    // Handles[kind], yet the event must still be passed on the chain.
    HHOOK self = CurrentHandle(thkCallWndProc);
    if (code == HC_ACTION && GThreadHooks->Hooks) {
        const auto* cwp = reinterpret_cast<const CWPSTRUCT*>(lParam);
        switch (cwp->message) {
        case WM_ACTIVATE: Dispatch(thcActivate, cwp->hwnd, cwp->wParam, cwp->lParam); break;
        case WM_ACTIVATEAPP: Dispatch(thcActivateApp, cwp->hwnd, cwp->wParam, cwp->lParam); break;
        case WM_WINDOWPOSCHANGED: Dispatch(thcWindowPosChanged, cwp->hwnd, cwp->wParam, cwp->lParam); break;
        case WM_SETFOCUS: Dispatch(thcSetFocus, cwp->hwnd, cwp->wParam, cwp->lParam); break;
        default: break;
        }
    }
    return CallNextHookEx(self, code, wParam, lParam);
}

LRESULT CALLBACK CBTHook(int code, WPARAM wParam, LPARAM lParam) {
    HHOOK self = CurrentHandle(thkCBT);
    // For HCBT_DESTROYWND the wParam carries the window about to be destroyed, so it becomes the
    // callback's Wnd.
    if (code == HCBT_DESTROYWND && GThreadHooks->Hooks) Dispatch(thcPreDestroy, reinterpret_cast<HWND>(wParam), 0, 0);
    return CallNextHookEx(self, code, wParam, lParam);
}

// Retrieved messages come through the thread's shared get-message hook.
void GetMessageFilter(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HC_ACTION && GThreadHooks->Hooks) Dispatch(thcGetMessage, nullptr, wParam, lParam);
}

constexpr HOOKPROC HookProcs[2] = {CallWndProcHook, CBTHook};

// The get-message kind joins the framework's one get-message hook and stores that hook's handle,
// or null when the filter cannot be added; other kinds get their own thread hook, wide or ANSI by
// platform.
HHOOK SetHook(int kind) {
    if (kind == thkGetMessage)
        return gcl::AddGetMessageFilter(&GetMessageFilter) ? gcl::GetMessageHookHandle() : nullptr;
    return gcl::Win32Platform == gcl::PlatformWin32NT
               ? SetWindowsHookExW(HookIds[kind], HookProcs[kind], nullptr, GetCurrentThreadId())
               : SetWindowsHookExA(HookIds[kind], HookProcs[kind], nullptr, GetCurrentThreadId());
}

void Unhook(int kind, HHOOK handle) noexcept {
    if (kind == thkGetMessage) gcl::RemoveGetMessageFilter(&GetMessageFilter);
    else UnhookWindowsHookEx(handle);
}

// First counts only the kinds the node does not hold yet, so registering the same pair again
// leaves Counts unchanged; then installs every held kind still lacking a handle, including one
// whose earlier install returned null.
void Acquire(TThreadHooks& hooks, TUserNode& node, unsigned kinds) {
    for (int k = 0; k < 3; ++k) {
        unsigned bit = 1u << k;
        if ((kinds & bit) && !(node.Kinds & bit)) {
            ++hooks.Counts[k];
            node.Kinds |= bit;
        }
    }
    for (int k = 0; k < 3; ++k) {
        if (!(node.Kinds & (1u << k)) || hooks.Handles[k]) continue;
        hooks.Handles[k] = SetHook(k);
    }
}

THookRecord* FindRecord(TThreadHooks& hooks, TThreadHookProc proc) {
    for (THookRecord* rec : hooks.List)
        if (rec->Proc == proc) return rec;
    return nullptr;
}

// Removes every installed hook of the thread and clears the handles; records and counts are left
// as they are.
void UnhookAll() noexcept {
    TThreadHooks* hooks = GThreadHooks->Hooks;
    if (!hooks) return;
    for (int k = 0; k < 3; ++k) {
        if (hooks->Handles[k]) Unhook(k, hooks->Handles[k]);
        hooks->Handles[k] = nullptr;
    }
}

} // namespace

void InstallThreadHook(void* User, TThreadHookProc Proc, TThreadHookCodes Codes) {
    if (!Proc) return;
    // The tables are created on the first registration of the thread.
    if (!GThreadHooks->Hooks) GThreadHooks->Hooks = new TThreadHooks;
    TThreadHooks& hooks = *GThreadHooks->Hooks;
    THookRecord* rec = FindRecord(hooks, Proc);
    TUserNode* node = nullptr;
    if (rec) {
        auto it = std::find_if(rec->Users.begin(), rec->Users.end(), [&](const TUserNode& n) { return n.User == User; });
        // A new user of a known procedure is added with no kinds; the record keeps its first
        // Codes, and this call's codes only decide which hook kinds Acquire counts.
        if (it == rec->Users.end()) it = rec->Users.insert(rec->Users.begin(), TUserNode{User, 0});
        node = &*it;
    } else {
        rec = new THookRecord{Proc, Codes, {TUserNode{User, 0}}};
        hooks.List.push_back(rec);
        node = &rec->Users.front();
    }
    Acquire(hooks, *node, KindsOf(Codes));
}

void RemoveThreadHook(void* User, TThreadHookProc Proc) {
    TThreadHooks* hooks = GThreadHooks->Hooks;
    if (!hooks) return;
    THookRecord* rec = FindRecord(*hooks, Proc);
    if (!rec) return;
    auto it = std::find_if(rec->Users.begin(), rec->Users.end(), [&](const TUserNode& n) { return n.User == User; });
    if (it == rec->Users.end()) return;
    unsigned kinds = it->Kinds;
    rec->Users.erase(it);
    if (rec->Users.empty()) {
        hooks->List.erase(std::find(hooks->List.begin(), hooks->List.end(), rec));
        if (hooks->DispatchDepth > 0) {
            rec->Removed = true;
            hooks->Removed.push_back(rec);
        } else {
            delete rec;
        }
    }
    // Only the kinds this user counted are released. Example: with two users holding the CBT kind,
    // removing one lowers the count from 2 to 1 and the CBT hook stays installed.
    for (int k = 0; k < 3; ++k) {
        if (!(kinds & (1u << k))) continue;
        if (--hooks->Counts[k] == 0 && hooks->Handles[k]) {
            Unhook(k, hooks->Handles[k]);
            hooks->Handles[k] = nullptr;
        }
    }
    // After the last registration and handle are gone the tables are freed; during a dispatch the
    // outermost Dispatch frees them instead.
    ReleaseIfIdle();
}

HHOOK ThreadHookHandle(TThreadHookKind Kind) { return CurrentHandle(Kind); }

gcl::TUnit BarHookUnit{"BarHook", nullptr, &UnhookAll};

} // namespace qelvo
