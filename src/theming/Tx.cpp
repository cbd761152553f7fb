// The theme holder and its broadcast, theme switching, the window queries,
// the parent-background painter, font settings and the unit's start-up.
#include "theming/Tx.h"

#include <mmsystem.h>

#include <algorithm>
#include <cstring>

#include "gcl/rtl/SysInfo.h"
#include "gcl/rtl/TypInfo.h"
#include "theming/TxDefaultTheme.h"
#include "toolbar/BarDock.h"
#include "toolbar/BarItem.h"

namespace qelvo {

// Set by the TTxNexus constructor and by SwitchTheme, and cleared by the destructor. The painters
// and theme helpers below dereference it without a null check, so they may run only while the
// nexus exists.
TTxTheme* CurrentTheme = nullptr;
// Created in InitializeTx and freed in FinalizeTx. AddThemeListener, RemoveThemeListener and
// SelectTheme do nothing while it is null.
TTxNexus* TxNexus = nullptr;

namespace {

// Result is zeroed before dispatch, so a target that ignores the message reads as answering 0.
// QueryControlViewType, QueryEffectiveColor and DrawParentBackground rely on this to tell "no
// answer" from an answer.
intptr_t Deliver(gcl::TObject* target, gcl::TMessage& m) {
    m.Result = 0;
    target->Dispatch(m);
    return m.Result;
}

} // namespace

// ---- TTxNexus --------------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TTxNexus)

TTxNexus::TTxNexus(const std::string& themeName) {
    // The theme is acquired before the nexus subscribes to system changes, so if acquisition
    // throws, no listener registration is left behind.
    CurrentTheme = AcquireTheme(themeName);
    AddSysChangeListener(this);
}

// Unsubscribes first, so no system change arrives while the theme is being released. A failing
// release is swallowed because the destructor must not throw, and the global is cleared either
// way.
TTxNexus::~TTxNexus() {
    RemoveSysChangeListener(this);
    if (CurrentTheme) {
        try {
            ReleaseTheme(CurrentTheme);
        } catch (...) {
        }
        CurrentTheme = nullptr;
    }
}

void TTxNexus::AddListener(gcl::TObject* listener) {
    // Null and duplicate registrations are ignored, so each listener hears each broadcast once,
    // however often it registers.
    if (listener && std::find(FListeners.begin(), FListeners.end(), listener) == FListeners.end())
        FListeners.push_back(listener);
}

// Removes every occurrence, and removing an unknown listener changes nothing. Calling it during a
// broadcast is allowed because Broadcast walks a copy.
void TTxNexus::RemoveListener(gcl::TObject* listener) noexcept {
    FListeners.erase(std::remove(FListeners.begin(), FListeners.end(), listener), FListeners.end());
}

void TTxNexus::SwitchTheme(const std::string& name) {
    // An unregistered name returns before anything changes, so no listener hears about it.
    if (!IsThemeRegistered(name)) return;
    TTxTheme* next = AcquireTheme(name);  // when this raises, the old theme stays current
    // The global is swapped before the old theme is released, so anything reached from the release
    // already sees the new theme as current.
    TTxTheme* old = CurrentTheme;
    CurrentTheme = next;
    if (old) {
        try {
            ReleaseTheme(old);
        } catch (...) {
            // A failing release is reported, but the switch stands and the listeners are still
            // told.
            gcl::HandleGuardedException(this);
        }
    }
    // The three steps go out with WParam 1, 2 and 3 and LParam 1. A theme switch carries LParam 1,
    // while system changes forwarded by Dispatch carry LParam 0, which lets a listener tell the
    // two apart.
    Broadcast(WM_SKIN_THEMECHANGE, 1, 1);
    Broadcast(WM_SKIN_THEMECHANGE, 2, 1);
    Broadcast(WM_SKIN_THEMECHANGE, 3, 1);
}

void TTxNexus::Broadcast(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    // A snapshot, so a listener may come or go during the broadcast; one
    // that left is skipped.
    const std::vector<gcl::TObject*> snapshot = FListeners;
    for (gcl::TObject* listener : snapshot) {
        if (std::find(FListeners.begin(), FListeners.end(), listener) == FListeners.end()) continue;
        // A fresh message for each listener, so a Result or field set by one listener does not
        // carry over to the next.
        gcl::TMessage m;
        m.Msg = msg;
        m.WParam = wParam;
        m.LParam = lParam;
        try {
            Deliver(listener, m);
        } catch (...) {
            // The exception is reported against the listener that raised it, and the loop goes on
            // to the rest.
            gcl::HandleGuardedException(listener);
        }
    }
}

void TTxNexus::Dispatch(gcl::TMessage& message) {
    if (message.Msg == WM_SKIN_SYSCHANGE) {
        // The system change is forwarded with its own step number in WParam and LParam 0.
        Broadcast(WM_SKIN_THEMECHANGE, message.WParam, 0);
        // Once every listener has heard the change: high contrast turned
        // on or off gives the chosen theme way or brings it back.
        if (message.WParam == 3 && !FChosen.empty() && ShownThemeFor(FChosen) != CurrentThemeName())
            SelectTheme(FChosen);
        // The system-change message stops here and is not passed to the inherited Dispatch.
        return;
    }
    inherited::Dispatch(message);
}

void AddThemeListener(gcl::TObject* listener) {
    if (TxNexus) TxNexus->AddListener(listener);
}

void RemoveThemeListener(gcl::TObject* listener) noexcept {
    if (TxNexus) TxNexus->RemoveListener(listener);
}

bool HighContrastOn() noexcept {
    // cbSize must be filled in before the call. A failing SystemParametersInfoA counts as high
    // contrast off.
    HIGHCONTRASTA contrast{};
    contrast.cbSize = sizeof contrast;
    return SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
           (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0;
}

// Example: with "Blue" chosen, this returns "Default" while high contrast is on and "Blue" once it
// goes off.
std::string ShownThemeFor(const std::string& chosen) { return HighContrastOn() ? std::string("Default") : chosen; }

void SelectTheme(const std::string& name) {
    if (!TxNexus) return;
    // Only a registered name is remembered as the choice that Dispatch restores after high
    // contrast. The switch below still goes through ShownThemeFor.
    if (IsThemeRegistered(name)) TxNexus->FChosen = name;
    try {
        // SwitchTheme throws when the theme cannot be acquired. Swallowing the exception here
        // leaves the old theme current and no listener told.
        TxNexus->SwitchTheme(ShownThemeFor(name));
    } catch (...) {
        // A theme that cannot be made leaves the current one in place.
    }
}

// Empty while no theme is current, that is before start-up or after finalization.
std::string CurrentThemeName() { return CurrentTheme ? CurrentTheme->GetName() : std::string(); }

// ---- Queries ---------------------------------------------------------------------------

uint32_t QueryViewType(TBarView* view) {
    // A missing view or a view without a window answers 0, the same as a window that does not
    // handle the message.
    if (!view || !view->GetWindow()) return 0;
    return QueryControlViewType(view->GetWindow());
}

uint32_t QueryControlViewType(gcl::TControl* control) {
    if (!control) return 0;
    gcl::TMessage m;
    m.Msg = WM_SKIN_VIEWTYPE;
    // The dispatch Result is narrowed to 32 bits to form the view type.
    return static_cast<uint32_t>(Deliver(control, m));
}

TColor QueryEffectiveColor(gcl::TControl* control) {
    if (!control) return gcl::clBtnFace;
    gcl::TMessage m;
    m.Msg = WM_SKIN_EFFECTIVECOLOR;
    // A nonzero Result means the control answered, with the colour placed in the message's WParam.
    // A zero Result falls through to the defaults.
    if (Deliver(control, m) != 0) return static_cast<TColor>(m.WParam);
    // Without an answer, an MDI parent form reports button face whatever its Color property holds.
    if (auto* form = dynamic_cast<gcl::TCustomForm*>(control))
        if (form->GetFormStyle() == gcl::fsMDIForm) return gcl::clBtnFace;
    return control->GetColor();
}

void DrawParentBackground(gcl::TControl* control, HDC dc, const TRect& rect) {
    // With no control or no parent there is nothing behind the control, so the rectangle gets
    // button face.
    gcl::TWinControl* parent = control ? control->GetParent() : nullptr;
    if (!parent) {
        FillRectColor(dc, rect, gcl::clBtnFace);
        return;
    }
    // The control's client origin in the parent's client coordinates. Example: a control at (10,
    // 20) in its parent gives offset (10, 20). Setting the window origin there makes the parent's
    // erase, which paints in its own coordinates, land at the control's (0, 0).
    const TPoint offset = parent->ScreenToClient(control->ClientToScreen(TPoint{0, 0}));
    gcl::TMessage m;
    m.Msg = WM_ERASEBKGND;
    // The DC goes out in both WParam and LParam.
    m.WParam = reinterpret_cast<uintptr_t>(dc);
    m.LParam = reinterpret_cast<intptr_t>(dc);
    {
        // SaveDC and RestoreDC undo the origin shift and anything the parent's handler changes in
        // the DC, on both the normal and the exceptional path.
        const int saved = SaveDC(dc);
        POINT old;
        SetWindowOrgEx(dc, offset.X, offset.Y, &old);
        try {
            Deliver(parent, m);
        } catch (...) {
            RestoreDC(dc, saved);
            throw;
        }
        RestoreDC(dc, saved);
    }
    // A nonzero Result means the parent erased the area itself, so nothing more is painted.
    if (m.Result != 0) return;
    auto* dock = dynamic_cast<TBarDock*>(parent);
    if (dock && dock->UsingBackground()) {
        // The dock paints in its own coordinates: ask for the part behind
        // the control and shift the DC so it lands there.
        TRect dockRect = rect;
        // Uses the control's Left and Top within the dock. Example: rect (0, 0, 16, 16) with the
        // control at Left 30, Top 5 becomes (30, 5, 46, 21) in dock coordinates.
        gcl::OffsetRect(dockRect, control->GetLeft(), control->GetTop());
        const int saved = SaveDC(dc);
        SetWindowOrgEx(dc, control->GetLeft(), control->GetTop(), nullptr);
        try {
            dock->DrawBackground(dc, dockRect);
        } catch (...) {
            RestoreDC(dc, saved);
            throw;
        }
        RestoreDC(dc, saved);
        return;
    }
    // Last fallback. QueryEffectiveColor asks the parent for its colour in turn and ends at its
    // Color property.
    FillRectColor(dc, rect, QueryEffectiveColor(parent));
}

void RefreshFrame(gcl::TCustomForm* form) {
    if (!form) return;
    form->SetClientWidth(form->GetClientWidth());
    form->SetClientHeight(form->GetClientHeight());
    // Only when a window handle already exists. SWP_FRAMECHANGED, with moving, sizing, z-order and
    // activation all suppressed, makes Windows recompute and repaint only the non-client frame.
    if (form->HandleAllocated())
        SetWindowPos(form->GetHandle(), nullptr, 0, 0, 0, 0,
                     SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE | SWP_FRAMECHANGED);
    form->Invalidate();
}

void RedrawWindowFrame(gcl::TControl* control) {
    auto* win = dynamic_cast<gcl::TWinControl*>(control);
    // Non-windowed controls and windows without a handle are skipped. RDW_FRAME with
    // RDW_INVALIDATE also invalidates the non-client area, and RDW_ERASE erases the background as
    // it repaints.
    if (win && win->HandleAllocated())
        RedrawWindow(win->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_FRAME);
}

// ---- Font settings ----------------------------------------------------------------------

GCL_PUBLISHED(TFontSettings,
    GCL_PROP(Bold).Default(tsDefault),
    GCL_PROP(Italic).Default(tsDefault),
    GCL_PROP(Underline).Default(tsDefault),
    GCL_PROP(StrikeOut).Default(tsDefault),
    GCL_PROP(Size).Default(100),
    GCL_PROP(Color).Default(clNone).Idents(gcl::ColorIdents),
    GCL_PROP(Name))

void TFontSettings::Changed() {
    // Fires OnChange with this object as the sender, and only when a handler is assigned.
    if (OnChange) OnChange(this);
}

// Each generated setter returns early for an equal value, so OnChange fires only on a real change.
#define QELVO_FONT_SETTER(Prop, Type)          \
    void TFontSettings::Set##Prop(Type value) { \
        if (value == F##Prop) return;          \
        F##Prop = value;                       \
        Changed();                             \
    }
QELVO_FONT_SETTER(Bold, TTriState)
QELVO_FONT_SETTER(Italic, TTriState)
QELVO_FONT_SETTER(Underline, TTriState)
QELVO_FONT_SETTER(StrikeOut, TTriState)
QELVO_FONT_SETTER(Size, TFontSize)
QELVO_FONT_SETTER(Color, TColor)
QELVO_FONT_SETTER(Name, const std::string&)
#undef QELVO_FONT_SETTER

void TFontSettings::Assign(gcl::TPersistent* source) {
    // A source that is not a TFontSettings goes to the inherited Assign, which decides what to do
    // with it.
    auto* other = dynamic_cast<TFontSettings*>(source);
    if (!other) {
        inherited::Assign(source);
        return;
    }
    // Identical settings return without notifying anyone.
    if (FBold == other->FBold && FItalic == other->FItalic && FUnderline == other->FUnderline &&
        FStrikeOut == other->FStrikeOut && FSize == other->FSize && FColor == other->FColor &&
        FName == other->FName)
        return;
    // Every field is copied before a single Changed call, so OnChange fires once per Assign, not
    // once per field.
    FBold = other->FBold;
    FItalic = other->FItalic;
    FUnderline = other->FUnderline;
    FStrikeOut = other->FStrikeOut;
    FSize = other->FSize;
    FColor = other->FColor;
    FName = other->FName;
    Changed();
}

void TFontSettings::Apply(gcl::TFont* font) const {
    if (!font) return;
    // Size is a percentage, rounded to the nearest unit: a 9-point font at 150 gives (1350 + 50) /
    // 100 = 14. At 100 the size is left untouched.
    if (FSize != 100) font->SetSize((font->GetSize() * static_cast<int>(FSize) + 50) / 100);
    if (FColor != clNone) font->SetColor(FColor);
    if (!FName.empty()) font->SetName(FName);
    // The style set is read once, edited and written back with one SetStyle call. tsDefault leaves
    // each style as the font had it.
    gcl::TFontStyles style = font->GetStyle();
    auto apply = [&style](TTriState state, gcl::TFontStyle item) {
        if (state == tsTrue) style.Include(item);
        else if (state == tsFalse) style.Exclude(item);
    };
    apply(FBold, gcl::fsBold);
    apply(FItalic, gcl::fsItalic);
    apply(FUnderline, gcl::fsUnderline);
    apply(FStrikeOut, gcl::fsStrikeOut);
    font->SetStyle(style);
}

void TFontSettings::Apply(LOGFONTA& logFont, TColor& color) const {
    // Same percentage rule on lfHeight: 16 at 75 gives (1200 + 50) / 100 = 12.
    if (FSize != 100) logFont.lfHeight = (logFont.lfHeight * static_cast<int>(FSize) + 50) / 100;
    if (FColor != clNone) color = FColor;
    if (!FName.empty()) {
        // The face-name buffer is zeroed first, and at most 31 bytes are copied into its 32 bytes,
        // so a terminating zero always remains. A longer name is cut short.
        std::memset(logFont.lfFaceName, 0, sizeof logFont.lfFaceName);
        std::memcpy(logFont.lfFaceName, FName.data(), std::min<size_t>(FName.size(), 31));
    }
    // tsDefault keeps the existing lfWeight, including weights other than normal and bold.
    if (FBold != tsDefault) logFont.lfWeight = FBold == tsTrue ? FW_BOLD : FW_NORMAL;
    auto flag = [](TTriState state, BYTE& field) {
        if (state != tsDefault) field = state == tsTrue ? 1 : 0;
    };
    flag(FItalic, logFont.lfItalic);
    flag(FUnderline, logFont.lfUnderline);
    flag(FStrikeOut, logFont.lfStrikeOut);
}

HFONT TFontSettings::CreateTransformedFont(HFONT sourceFont, TColor& color) const {
    LOGFONTA lf{};
    // GetObjectA returns 0 when the handle cannot be read as a LOGFONTA. Null is returned then,
    // and color is left unchanged.
    if (GetObjectA(sourceFont, sizeof lf, &lf) == 0) return nullptr;
    // color is overwritten only when FColor is not clNone.
    Apply(lf, color);
    return CreateFontIndirectA(&lf);
}

// ---- Start-up ------------------------------------------------------------------------------

namespace {

// Thread procedure for StartSoundWarmUp.
DWORD WINAPI SoundWarmUp(LPVOID) noexcept {
    // Plays nothing; only loads the sound system.
    PlaySoundA(nullptr, nullptr, 0);
    return 0;
}

} // namespace

bool StartSoundWarmUp() {
    // Only on the NT platform with major version 5 or later. Otherwise it returns false and starts
    // no thread.
    if (gcl::Win32Platform != gcl::PlatformWin32NT || gcl::Win32MajorVersion < 5) return false;
    DWORD id;
    // Created suspended, so its priority is lowered before it runs any code.
    HANDLE thread = CreateThread(nullptr, 16, &SoundWarmUp, nullptr, CREATE_SUSPENDED, &id);
    if (!thread) return false;
    SetThreadPriority(thread, THREAD_PRIORITY_LOWEST);
    ResumeThread(thread);
    // Closing the handle does not stop the thread. It runs to completion on its own.
    CloseHandle(thread);
    return true;
}

// ---- Item state flags -----------------------------------------------------------

int ItemInfoToStateFlags(const TTxItemInfo& itemInfo) noexcept {
    // HoverKind 2 is the only hover value that sets ISF_HOT. Example: HoverKind 1 produces no hot
    // bit, so StateFlagsToItemInfo turns it back into HoverKind 0.
    int flags = 0;
    if (!itemInfo.Enabled) flags |= ISF_DISABLED;
    if (itemInfo.Pushed) flags |= ISF_PUSHED;
    if (itemInfo.HoverKind == 2) flags |= ISF_HOT;
    if (itemInfo.Selected) flags |= ISF_SELECTED;
    return flags;
}

TTxItemInfo StateFlagsToItemInfo(int stateFlags) noexcept {
    TTxItemInfo info{};
    // ISF_TOOLBAR is 0, so flags with no view bits give a toolbar-group record with
    // IO_TOOLBARSTYLE. ISF_NOVIEW reaches the default and leaves ViewType 0. Example: 0x205 gives
    // a status-bar record that is disabled and pushed.
    switch (stateFlags & ISF_VIEWMASK) {
    case ISF_TOOLBAR:
        info.ViewType = VT_TOOLBARGROUP;
        info.ItemOptions = IO_TOOLBARSTYLE;
        break;
    case ISF_DOCKPANEL: info.ViewType = VT_DOCKPANELGROUP; break;
    case ISF_STATUSBAR: info.ViewType = VT_STATUSBAR; break;
    default: break;
    }
    info.Enabled = (stateFlags & ISF_DISABLED) == 0;
    info.Pushed = (stateFlags & ISF_PUSHED) != 0;
    info.HoverKind = (stateFlags & ISF_HOT) != 0 ? 2 : 0;
    info.Selected = (stateFlags & ISF_SELECTED) != 0;
    return info;
}

// The record is rebuilt from the flags, so every field they do not carry reaches the theme as
// zero.
TColor GetThemedItemTextColor(int stateFlags) { return CurrentTheme->ItemTextColor(StateFlagsToItemInfo(stateFlags)); }

void PaintThemedCaption(TCanvas* canvas, const TRect& rect, const std::string& caption, unsigned format,
                        int stateFlags) {
    // Always horizontal text: rotated is passed as false.
    CurrentTheme->PaintCaption(canvas, rect, StateFlagsToItemInfo(stateFlags), caption, format, false);
}

void PaintThemedImage(TCanvas* canvas, const TRect& rect, TCustomImageList* imageList, int imageIndex,
                      int stateFlags) {
    CurrentTheme->PaintImage(canvas, rect, StateFlagsToItemInfo(stateFlags), imageList, imageIndex);
}

namespace {

void InitializeTx() {
    // The theme manager's unit starts first, so registration and nexus creation below run on top
    // of it.
    TxThemesUnit.Initialize();
    try {
        StartSoundWarmUp();
        RegisterTheme("Default", TTxDefaultTheme::StaticClass());
        TxNexus = TTxNexus::Create("Default");
    } catch (...) {
        try {
            UnregisterTheme("Default");
        } catch (...) {
        }
        TxThemesUnit.Finalize();
        throw;
    }
}

void FinalizeTx() {
    // Freeing the nexus releases the current theme and clears CurrentTheme before "Default" is
    // unregistered. This is the reverse of InitializeTx.
    gcl::FreeAndNil(TxNexus);
    UnregisterTheme("Default");
    TxThemesUnit.Finalize();
}

} // namespace

// The unit record that ties InitializeTx and FinalizeTx to the framework's start-up and shut-down.
gcl::TUnit TxUnit{"Tx", &InitializeTx, &FinalizeTx};

} // namespace qelvo
