// Extended panels with their buffered background, text objects and labels
// (wide captions, glyphs, glow, links, drawn hints), and the buttons,
// check boxes and speed buttons built on them.
#include "controls/XtControls.h"
#include "controls/XtPaint.h"

#include <algorithm>
#include <vector>

#include "controls/XtEditors.h"
#include "controls/XtTabs.h"
#include "gcl/Forms.h"
#include "gcl/rtl/Filer.h"
#include "gcl/rtl/Strings.h"
#include "gcl/rtl/SysInfo.h"
#include "theming/TxBars.h"
#include "theming/TxcPanel.h"
#include "unicode/UniActnList.h"
#include "unicode/UniClasses.h"
#include "unicode/UniControls.h"

namespace qelvo {

// Image list shared by every check box; it is created at unit initialization and freed at
// finalization. TXtCustomCheckBox::DoGetImageIndex clears and refills it on each call, so it holds
// only the one glyph last drawn, at index 0.
gcl::TImageList* XtCheckGlyphs = nullptr;

namespace {

// A canvas on a memory DC compatible with the screen, for measuring.
class TMeasureCanvas {
public:
    // The nullptr argument makes the memory DC compatible with the screen, so text measured here
    // matches on-screen sizes even when the control has no window handle yet.
    TMeasureCanvas() : FDC(CreateCompatibleDC(nullptr)) { FCanvas.SetHandle(FDC); }
    // The canvas is detached before the DC is deleted, so it never keeps a handle that no longer
    // exists.
    ~TMeasureCanvas() {
        FCanvas.SetHandle(nullptr);
        DeleteDC(FDC);
    }
    // Copying is forbidden because two copies would each delete the same DC.
    TMeasureCanvas(const TMeasureCanvas&) = delete;
    TMeasureCanvas& operator=(const TMeasureCanvas&) = delete;
    TCanvas* operator->() { return &FCanvas; }
    TCanvas* Get() { return &FCanvas; }

private:
    HDC FDC;
    TCanvas FCanvas;
};

} // namespace

// ---- Panel face ---------------------------------------------------------------------------

void DrawPanelFace(TCanvas* canvas, const TRect& rect, bool enabled, TXtPanelBorder borderType,
                   TXtThemeType themeType, bool txStyleBackground) {
    // The theme type is resolved first. The Windows style falls back to thtNone when the
    // visual-styles part cannot be drawn, for example when visual styles are off, so a classic
    // edge is still painted.
    TXtThemeType resolved = ResolvePaintingStyle(themeType);
    canvas->RequiredState({gcl::csHandleValid, gcl::csBrushValid, gcl::csPenValid});
    const HDC dc = canvas->GetHandle();
    if (resolved == thtWindows &&
        !DrawVisualStylesPart(VisualStylesHandle(vscButton), dc, 4, enabled ? 1 : 2, rect))
        resolved = thtNone;
    if (resolved == thtNone) {
        // The table is indexed by the TXtPanelBorder value, so its order must follow that enum's
        // declaration. pbrFramed is drawn by FrameRectColor and never reaches DrawEdge.
        static constexpr UINT Edges[] = {BDR_RAISEDINNER, EDGE_RAISED, BDR_SUNKENOUTER, EDGE_SUNKEN, EDGE_BUMP,
                                         EDGE_ETCHED};
        if (borderType == pbrFramed) {
            TRect r = rect;
            FrameRectColor(dc, r, gcl::clBtnFace, false);
        } else {
            RECT r = gcl::ToRECT(rect);
            DrawEdge(dc, &r, Edges[static_cast<int>(borderType)], BF_RECT);
        }
    } else if (resolved == thtTx) {
        TTxItemInfo info;
        // A full Tx button face is painted only when TxStyleBackground is set and the current
        // theme name is not "Default"; otherwise only the themed control frame is drawn.
        if (txStyleBackground && CurrentThemeName() != "Default") {
            FillButtonItemInfo(enabled, false, false, true, info);
            CurrentTheme->PaintButton(canvas, rect, info);
        } else {
            const int saved = SaveDC(dc);
            // Excluding the interior inset by 2 pixels limits PaintControlFrame to a 2-pixel ring
            // along the edge. SaveDC/RestoreDC undo that clip on both the normal and the exception
            // path.
            ExcludeClipRect(dc, rect.Left + 2, rect.Top + 2, rect.Right - 2, rect.Bottom - 2);
            FillButtonItemInfo(enabled, true, true, false, info);
            try {
                CurrentTheme->PaintControlFrame(canvas, rect, info);
            } catch (...) {
                RestoreDC(dc, saved);
                throw;
            }
            RestoreDC(dc, saved);
        }
    }
    // Direct GDI calls were made on the canvas handle, so the canvas is refreshed before anyone
    // draws through it again.
    canvas->Refresh();
}

// ---- TXtCustomPanel ----------------------------------------------------------------------------

GCL_PUBLISHED(TXtCustomPanel,
    gcl::Prop<&TXtCustomPanel::GetCaption, &TXtCustomPanel::SetCaption>("Caption")
        .StoredBy<&TXtCustomPanel::IsCaptionStored>(),
    gcl::Prop<&TXtCustomPanel::GetHint, &TXtCustomPanel::SetHint>("Hint").StoredBy<&TXtCustomPanel::IsHintStored>(),
    GCL_PROP(ThemeType).Default(thtTx))

TXtCustomPanel::TXtCustomPanel(gcl::TComponent* owner)
    : TCustomControl(owner),
      FBuffer(std::make_unique<gcl::TBitmap>()),
      FMargins(std::make_unique<TTxControlMargins>()) {
    // csAcceptsControls lets the panel host child controls, whose area AdjustClientRect then
    // limits.
    gcl::TControlStyle style = GetControlStyle();
    style.Include(gcl::csAcceptsControls);
    SetControlStyle(style);
    // Margins feed AdjustClientRect, so any change realigns the children and repaints.
    FMargins->OnChange = gcl::TNotifyEvent(this, &TXtCustomPanel::MarginsChange);
    // Themed containers show what lies behind them unless given a colour.
    SetParentColor(false);
    // clNone means PaintBackgroundTo copies the parent's background instead of filling a colour.
    SetColor(clNone);
    // The listener is removed in BeforeDestruction, while the object is still whole.
    AddThemeListener(this);
}

TXtCustomPanel::~TXtCustomPanel() = default;

void TXtCustomPanel::BeforeDestruction() noexcept {
    RemoveThemeListener(this);
    inherited::BeforeDestruction();
}

std::wstring TXtCustomPanel::GetCaption() { return WideControlGetText(this); }
void TXtCustomPanel::SetCaption(const std::wstring& value) { WideControlSetText(this, value); }
std::wstring TXtCustomPanel::GetHint() { return WideControlGetHint(this); }
void TXtCustomPanel::SetHint(const std::wstring& value) { WideControlSetHint(this, value); }
bool TXtCustomPanel::IsCaptionStored() { return IsWideCaptionStored(this); }
bool TXtCustomPanel::IsHintStored() { return IsWideHintStored(this); }

// The wide Caption and Hint are streamed by DefineWideProperties in addition to the inherited
// properties.
void TXtCustomPanel::DefineProperties(gcl::TFiler& filer) {
    inherited::DefineProperties(filer);
    DefineWideProperties(filer, this);
}

// At run time CS_HREDRAW/CS_VREDRAW are dropped so a resize does not repaint the whole window. The
// WM_WINDOWPOSCHANGED handler invalidates the buffered background itself. At design time the class
// style is left unchanged.
void TXtCustomPanel::CreateParams(gcl::TCreateParams& params) {
    inherited::CreateParams(params);
    if (!GetComponentState().Contains(gcl::csDesigning))
        params.WindowClass.style &= ~static_cast<UINT>(CS_HREDRAW | CS_VREDRAW);
}

// The handle is created through the wide-text helper, so the window is a Unicode one and the
// Caption is not narrowed.
void TXtCustomPanel::CreateWindowHandle(const gcl::TCreateParams& params) {
    CreateWideWindowHandle(this, params, nullptr);
}

// Children sit inside a 1-pixel border plus the margins. For example, a 100x50 client with every
// margin at 4 gives {1,1,99,49}, then {5,5,95,45}.
void TXtCustomPanel::AdjustClientRect(TRect& rect) {
    inherited::AdjustClientRect(rect);
    rect = InsetRect(rect, 1, 1);
    rect.Left += FMargins->GetLeft();
    rect.Top += FMargins->GetTop();
    rect.Right -= FMargins->GetRight();
    rect.Bottom -= FMargins->GetBottom();
}

void TXtCustomPanel::MarginsChange(gcl::TObject*) {
    Realign();
    Invalidate();
}

// Borders, BorderType and TxStyleBackground change what children paint behind themselves, so those
// setters pass true and invalidate children too. ThemeType passes false and repaints only the
// panel.
void TXtCustomPanel::SetBorders(bool value) {
    if (value == FBorders) return;
    FBorders = value;
    InvalidateBackground(true);
}

void TXtCustomPanel::SetBorderType(TXtPanelBorder value) {
    if (value == FBorderType) return;
    FBorderType = value;
    InvalidateBackground(true);
}

void TXtCustomPanel::SetTxStyleBackground(bool value) {
    if (value == FTxStyleBackground) return;
    FTxStyleBackground = value;
    InvalidateBackground(true);
}

void TXtCustomPanel::SetThemeType(TXtThemeType value) {
    if (value == FThemeType) return;
    FThemeType = value;
    InvalidateBackground(false);
}

// The buffer is marked stale first, even with no handle or during destruction, so the next
// WM_ERASEBKGND rebuilds it. Window invalidation is skipped in those cases.
void TXtCustomPanel::InvalidateBackground(bool invalidateChildren) {
    FBufferValid = false;
    if (GetComponentState().Contains(gcl::csDestroying) || !HandleAllocated()) return;
    RedrawWindow(GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
    if (!invalidateChildren) return;
    // Only windowed children with handles are reached. TTxPanelObject descendants are redrawn at
    // once. Other children get CM_XTINVALIDATEBACKGROUND posted with their size, so it is handled
    // later from the queue. Nested panels answer that message by invalidating their own children
    // in turn.
    for (int i = 0; i < GetControlCount(); ++i) {
        auto* child = dynamic_cast<gcl::TWinControl*>(GetControls(i));
        if (!child || !child->HandleAllocated()) continue;
        if (child->InheritsFrom(TTxPanelObject::StaticClass()))
            RedrawWindow(child->GetHandle(), nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE);
        else
            PostMessageA(child->GetHandle(), CM_XTINVALIDATEBACKGROUND, static_cast<WPARAM>(child->GetWidth()),
                         child->GetHeight());
    }
}

// The handler receives paintDefault by reference and may clear it to suppress default drawing for
// that stage.
void TXtCustomPanel::DoDrawBackground(TCanvas* canvas, const TRect& rect, TXtPaintStage paintStage,
                                      bool& paintDefault) {
    if (OnDrawBackground) OnDrawBackground(this, canvas, rect, paintStage, paintDefault);
}

void TXtCustomPanel::DrawBackground(TCanvas* canvas, const TRect& rect) {
    DrawPanelFace(canvas, rect, true, FBorderType, FThemeType, FTxStyleBackground);
}

// Painting goes into a temporary 32-bit bitmap the size of rect, which is then drawn at rect's
// origin. A destroying control or an empty rect paints nothing.
void TXtCustomPanel::PaintBackgroundTo(TCanvas* canvas, const TRect& rect) {
    if (GetComponentState().Contains(gcl::csDestroying) || IsEmptyRect(rect)) return;
    const int w = rect.Width(), h = rect.Height();
    gcl::TBitmap bitmap;
    bitmap.SetPixelFormat(gcl::pf32bit);
    bitmap.SetSize(w, h);
    TCanvas* target = bitmap.GetCanvas();
    const TRect local{0, 0, w, h};
    const HDC dc = target->GetHandle();
    // With clNone the bitmap is first filled white, then the parent's background is copied in at
    // offset (rect.Left, rect.Top). That way the panel looks transparent over whatever part of the
    // parent it covers.
    if (GetColor() != clNone) {
        FillRectColor(dc, local, GetColor());
    } else {
        FillRectColor(dc, local, gcl::clWhite);
        DrawParentBackgroundAt(this, dc, local, rect.Left, rect.Top);
    }
    target->SetFont(GetFont());
    target->GetBrush()->SetColor(GetColor());
    // The pre-paint handler may cancel the face. The post-paint handler always runs, with
    // paintDefault reset to true.
    bool paintDefault = true;
    DoDrawBackground(target, local, pstPrePaint, paintDefault);
    // Without Borders the face is drawn 3 pixels larger on every side, so its edges fall outside
    // the bitmap and are clipped. For a 100x50 bitmap the face rect is {-3,-3,103,53}.
    if (paintDefault) DrawBackground(target, FBorders ? local : InsetRect(local, -3, -3));
    paintDefault = true;
    DoDrawBackground(target, local, pstPostPaint, paintDefault);
    canvas->Draw(rect.Left, rect.Top, &bitmap);
}

void TXtCustomPanel::Dispatch(gcl::TMessage& message) {
    switch (message.Msg) {
    case WM_ERASEBKGND: {
        // With DoubleBuffered on, the background is only erased when WParam and LParam carry the
        // same value. Any other erase request returns 1 without drawing.
        if (GetDoubleBuffered() && message.WParam != static_cast<uintptr_t>(message.LParam)) {
            message.Result = 1;
            return;
        }
        const int w = GetClientWidth(), h = GetClientHeight();
        // The buffer is rebuilt only when stale. WM_WINDOWPOSCHANGED always invalidates it, which
        // keeps it the size of the client area.
        if (!FBufferValid) {
            FBuffer->SetPixelFormat(gcl::pf32bit);
            FBuffer->SetSize(w, h);
            PaintBackgroundTo(FBuffer->GetCanvas(), TRect{0, 0, w, h});
            FBufferValid = true;
        }
        // A zero width or height still marks the buffer valid and answers 1. PaintBackgroundTo
        // returned early on the empty rect, and the copy is skipped.
        if (w > 0 && h > 0)
            BitBlt(reinterpret_cast<HDC>(message.WParam), 0, 0, w, h, FBuffer->GetCanvas()->GetHandle(), 0, 0,
                   SRCCOPY);
        message.Result = 1;
        return;
    }
    // Inherited handling runs first so the new bounds are in effect before the background and
    // children are invalidated.
    case WM_WINDOWPOSCHANGED:
        inherited::Dispatch(message);
        InvalidateBackground(true);
        return;
    // Only a WParam of 3 invalidates. This message is never passed to inherited handling.
    case WM_SKIN_THEMECHANGE:
        if (message.WParam == 3) InvalidateBackground(true);
        return;
    // This message is posted by a parent panel's InvalidateBackground and propagates the
    // invalidation down through nested panels.
    case CM_XTINVALIDATEBACKGROUND:
        InvalidateBackground(true);
        message.Result = 1;
        return;
    default: break;
    }
    inherited::Dispatch(message);
}

// ---- TXtPanel ---------------------------------------------------------------------------------

GCL_PUBLISHED(TXtPanel,
    GCL_PROP(Align).Default(gcl::alNone),
    GCL_PROP(Anchors).Default(gcl::TAnchors{gcl::akLeft, gcl::akTop}),
    GCL_PROP(AutoSize).Default(false),
    GCL_PROP(Borders).Default(true),
    GCL_PROP(BorderType).Default(pbrEtched),
    GCL_PROP(Color).Default(clNone).Idents(gcl::ColorIdents),
    GCL_PROP(Enabled).Default(true),
    GCL_PROP_RO(Font),
    GCL_PROP(HotTrack).Default(false),
    GCL_PROP_RO(Margins),
    GCL_PROP(ParentColor).Default(false),
    GCL_PROP(ParentFont).Default(true),
    GCL_PROP(ShowHint).Default(false),
    GCL_PROP(TabOrder),
    GCL_PROP(TabStop).Default(false),
    GCL_PROP(TxStyleBackground).Default(false),
    GCL_PROP(Visible).Default(true))

void TXtPanel::AdjustClientRect(TRect& rect) {
    // This adds one more pixel to the inset TXtCustomPanel already applies: a 100x50 client with
    // zero margins ends at {2,2,98,48}.
    inherited::AdjustClientRect(rect);
    rect = InsetRect(rect, 1, 1);
}

void TXtPanel::SetHotTrack(bool value) {
    if (value == FHotTrack) return;
    FHotTrack = value;
    // Only the panel's own background is redrawn, since the hot frame does not change what
    // children paint.
    InvalidateBackground(false);
}

void TXtPanel::SetHot(bool value) {
    // Under the Windows style the hot state is never changed, so it keeps its last value.
    if (ResolvePaintingStyle(GetThemeType()) == thtWindows) return;
    if (value == FHot) return;
    FHot = value;
    InvalidateBackground(false);
}

void TXtPanel::DrawBackground(TCanvas* canvas, const TRect& rect) {
    // A hot-tracked panel under a Tx or Windows style, without TxStyleBackground, is drawn as an
    // edit-style frame whose look follows FHot. Every other case uses the plain panel face.
    if (ResolvePaintingStyle(GetThemeType()) != thtNone && !GetTxStyleBackground() && FHotTrack) {
        DrawThemedEditFrame(canvas, rect, GetEnabled(), true, GetThemeType(), FHot);
        return;
    }
    inherited::DrawBackground(canvas, rect);
}

void TXtPanel::Dispatch(gcl::TMessage& message) {
    switch (message.Msg) {
    case gcl::CM_MOUSEENTER:
        inherited::Dispatch(message);
        // Entering makes the panel hot.
        if (FHotTrack && !FHot) SetHot(true);
        return;
    case gcl::CM_MOUSELEAVE:
        inherited::Dispatch(message);
        // Leaving keeps the panel hot while one of its children has focus, so a focused child
        // stays framed.
        if (FHotTrack && FHot && !FChildFocused) SetHot(false);
        return;
    case gcl::CM_FOCUSCHANGED: {
        inherited::Dispatch(message);
        // A null focused control leaves FChildFocused and the hot state as they were. Otherwise
        // the panel is hot exactly when the focused control is one of its children.
        auto* focused = reinterpret_cast<gcl::TControl*>(message.LParam);
        if (focused && FHotTrack) {
            FChildFocused = IndexOfChildControl(this, focused) != -1;
            if (FChildFocused != FHot) SetHot(FChildFocused);
        }
        return;
    }
    default: break;
    }
    inherited::Dispatch(message);
}

// ---- TXtTextObject --------------------------------------------------------------------------

GCL_PUBLISHED(TXtTextObject,
    gcl::Prop<&TXtTextObject::GetCaption, &TXtTextObject::SetCaption>("Caption")
        .StoredBy<&TXtTextObject::IsCaptionStored>(),
    gcl::Prop<&TXtTextObject::GetHint, &TXtTextObject::SetHint>("Hint").StoredBy<&TXtTextObject::IsHintStored>(),
    GCL_PROP(Align).Default(gcl::alNone),
    GCL_PROP(Alignment).Default(gcl::taLeftJustify),
    GCL_PROP(Anchors).Default(gcl::TAnchors{gcl::akLeft, gcl::akTop}),
    GCL_PROP(AutoSize).Default(true),
    GCL_PROP(CaptionGlow).Default(gldNone),
    GCL_PROP(CaptionGlowColor).Default(gcl::clYellow).Idents(gcl::ColorIdents),
    GCL_PROP(Color).Default(clNone).Idents(gcl::ColorIdents),
    GCL_PROP(Enabled).Default(true),
    GCL_PROP_RO(Font),
    GCL_PROP(ImageIndex).Default(-1),
    GCL_PROP(Images),
    GCL_PROP_RO(LinkFont),
    GCL_PROP(LinkText),
    GCL_PROP(LinkTextParams),
    GCL_PROP_RO(Margins),
    GCL_PROP(ParentFont).Default(true),
    GCL_PROP(ShowAccelChar).Default(true),
    GCL_PROP(ShowHint).Default(false),
    GCL_PROP(ThemeType).Default(thtTx),
    GCL_PROP(Visible).Default(true),
    GCL_PROP(Wrapping).Default(twNone))

TXtTextObject::TXtTextObject(gcl::TComponent* owner)
    : TTxTextObject(owner),
      FImageChangeLink(std::make_unique<gcl::TChangeLink>()),
      FLinkFont(std::make_unique<gcl::TFont>()) {
    // Text objects host no children and receive double clicks.
    gcl::TControlStyle style = GetControlStyle();
    style.Exclude(gcl::csAcceptsControls);
    style.Include(gcl::csDoubleClicks);
    SetControlStyle(style);
    FImageChangeLink->OnChange = gcl::TNotifyEvent(this, &TXtTextObject::ImageListChange);
    // LinkFont defaults to blue underlined. DoAdjustFont assigns it over the whole canvas font
    // while the link is shown.
    FLinkFont->SetColor(gcl::clBlue);
    FLinkFont->SetStyle(gcl::TFontStyles{gcl::fsUnderline});
    SetAutoSize(true);
    // TabStop is set, but CanFocus below always reports false.
    SetTabStop(true);
}

TXtTextObject::~TXtTextObject() = default;

// The change link is unregistered before destruction, so the image list cannot call
// ImageListChange on a dying object.
void TXtTextObject::BeforeDestruction() noexcept {
    if (FImages) FImages->UnRegisterChanges(FImageChangeLink.get());
    inherited::BeforeDestruction();
}

std::wstring TXtTextObject::GetCaption() { return WideControlGetText(this); }
void TXtTextObject::SetCaption(const std::wstring& value) { WideControlSetText(this, value); }
std::wstring TXtTextObject::GetHint() { return WideControlGetHint(this); }
void TXtTextObject::SetHint(const std::wstring& value) { WideControlSetHint(this, value); }
bool TXtTextObject::IsCaptionStored() { return IsWideCaptionStored(this); }
bool TXtTextObject::IsHintStored() { return IsWideHintStored(this); }

void TXtTextObject::DefineProperties(gcl::TFiler& filer) {
    inherited::DefineProperties(filer);
    DefineWideProperties(filer, this);
}

void TXtTextObject::CreateWindowHandle(const gcl::TCreateParams& params) {
    CreateWideWindowHandle(this, params, nullptr);
}

bool TXtTextObject::CanFocus() { return false; }

void TXtTextObject::SetCaptionGlow(TXtGlowDirection value) { StoreAndInvalidate(FCaptionGlow, value); }

void TXtTextObject::SetCaptionGlowColor(TColor value) { StoreAndInvalidate(FCaptionGlowColor, value); }

void TXtTextObject::SetDrawPushedCaption(bool value) { StoreAndInvalidate(FDrawPushedCaption, value); }

void TXtTextObject::SetChecked(bool value) { StoreAndInvalidate(FChecked, value); }

void TXtTextObject::SetThemeType(TXtThemeType value) { StoreAndInvalidate(FThemeType, value); }

void TXtTextObject::SetLinkText(const std::wstring& value) { StoreAndInvalidate(FLinkText, value); }

// Text, font, image and underline changes all end here. Sizing measures on a memory canvas, so it
// works before a window handle exists.
void TXtTextObject::ContentChanged() {
    // Auto-sized with or without a window.
    if (GetAutoSize()) AdjustSize();
}

void TXtTextObject::SetImageIndex(int value) {
    if (value == FImageIndex) return;
    FImageIndex = value;
    // An index alone draws nothing without an image list, so a repaint is only needed when one is
    // assigned. Sizing is still recalculated.
    if (FImages) Invalidate();
    ContentChanged();
}

void TXtTextObject::SetImages(TCustomImageList* value) {
    if (value == FImages) return;
    // The change link is handed over together with the old and new lists, so change notifications
    // follow the new list.
    ReplaceImageList(this, FImages, value, FImageChangeLink.get());
    Invalidate();
    ContentChanged();
}

void TXtTextObject::ImageListChange(gcl::TObject*) {
    Invalidate();
    ContentChanged();
}

void TXtTextObject::Notification(gcl::TComponent* component, gcl::TOperation operation) {
    inherited::Notification(component, operation);
    // When the image list is freed, the dangling pointer is cleared and the object repaints.
    // Resizing is skipped while this object is itself being destroyed.
    if (operation == gcl::opRemove && component == FImages) {
        FImages = nullptr;
        Invalidate();
        if (!GetComponentState().Contains(gcl::csDestroying)) ContentChanged();
    }
}

// With checkDefaults set, a property is copied from the action only while it still holds its
// default: an empty caption or hint, unchecked, or image index -1. Without checkDefaults every
// value is copied. Wide caption and hint come only from a TUniAction.
void TXtTextObject::ActionChange(gcl::TObject* sender, bool checkDefaults) {
    inherited::ActionChange(sender, checkDefaults);
    if (auto* uni = dynamic_cast<TUniAction*>(sender)) {
        if (!checkDefaults || GetCaption().empty()) SetCaption(uni->GetCaption());
        if (!checkDefaults || GetHint().empty()) SetHint(uni->GetHint());
    }
    if (auto* action = dynamic_cast<gcl::TCustomAction*>(sender)) {
        if (!checkDefaults || !GetChecked()) SetChecked(action->GetChecked());
        if (!checkDefaults || GetImageIndex() == -1) SetImageIndex(action->GetImageIndex());
    }
}

gcl::TBasicActionLinkClass TXtTextObject::GetActionLinkClass() const {
    return TXtTextObjectActionLink::StaticClass();
}

// The object counts as pushed only while the mouse is inside it, so dragging out shows it
// released.
bool TXtTextObject::GetPushed() { return TTxPanelObject::GetPushed() && GetMouseInControl(); }

bool TXtTextObject::IsFocused() { return Focused(); }

// The basic DrawText flags are adjusted for the control's bidirectional mode before every draw or
// measure.
uint32_t TXtTextObject::GetTextFormat() { return DrawTextBiDiModeFlags(GetDrawTextFlags()); }

void TXtTextObject::DoGetImageIndex(TCustomImageList*& images, int& index) {
    if (OnGetImageIndex) OnGetImageIndex(this, images, index);
}

// Returns whether default painting should go ahead. Paint ignores the result, but labels and
// buttons override this to skip their own drawing when a handler clears it.
bool TXtTextObject::DoDraw(TCanvas* canvas, const TRect& rect, TXtPaintStage paintStage) {
    bool paintDefault = true;
    if (OnDraw) OnDraw(this, canvas, rect, paintStage, paintDefault);
    return paintDefault;
}

// Returns true when the handler leaves default painting on. ShowDrawnHint then falls back to the
// standard hint.
bool TXtTextObject::DoDrawHint(gcl::TBitmap* bitmap, std::wstring& hint) {
    bool paintDefault = true;
    if (OnDrawHint) OnDrawHint(this, bitmap, hint, paintDefault);
    return paintDefault;
}

void TXtTextObject::DoAdjustFont(gcl::TFont* font) {
    if (GetLinkShown()) font->Assign(FLinkFont.get());
}

void TXtTextObject::DoMouseEnter() {
    inherited::DoMouseEnter();
    Invalidate();
}

void TXtTextObject::DoMouseLeave() {
    inherited::DoMouseLeave();
    Invalidate();
}

void TXtTextObject::GetFocusRect(TRect& rect) {
    // The focus frame is the caption rect grown by 1 pixel. FCaptionRect is filled by the last
    // DrawCaptionStep. With no caption, or an empty caption rect, the frame is empty.
    rect = GetCaption().empty() || IsEmptyRect(FCaptionRect) ? TRect{} : InsetRect(FCaptionRect, -1, -1);
}

void TXtTextObject::CalcContentRect(TRect& content, TRect& caption, TRect& glyph) {
    // Measuring always uses a fresh memory canvas with the font that painting would use, the link
    // font included.
    TMeasureCanvas canvas;
    canvas->SetFont(GetFont());
    DoAdjustFont(canvas->GetFont());
    // The start rect is the current size, at least 1x1, shrunk by the margins and text margins
    // that Paint also applies.
    TRect r{0, 0, std::max(GetWidth(), 1), std::max(GetHeight(), 1)};
    const TTxControlMargins* m = GetMargins();
    TRect textMargins;
    GetTextMargins(textMargins);
    r.Left += m->GetLeft() + textMargins.Left;
    r.Top += m->GetTop() + textMargins.Top;
    r.Right -= m->GetRight() + textMargins.Right;
    r.Bottom -= m->GetBottom() + textMargins.Bottom;
    TXtCaptionAndImage item;
    item.Caption = GetCaption();
    item.Images = FImages;
    item.ImageIndex = FImageIndex;
    // OnGetImageIndex, and the check-box glyph override, can change the list and index used for
    // measuring.
    DoGetImageIndex(item.Images, item.ImageIndex);
    item.Format = GetTextFormat();
    item.Alignment = GetAlignment();
    item.MeasureOnly = true;
    // An empty caption is measured as one space, so an auto-sized object keeps the height of one
    // text line.
    if (item.Caption.empty()) item.Caption = L" ";  // the height of one line
    DrawCaptionAndImage(canvas.Get(), r, item, caption, glyph);
    // The content is the union of the caption and glyph rects. An empty glyph rect is ignored.
    content = caption;
    if (!IsEmptyRect(glyph)) {
        content.Left = std::min(content.Left, glyph.Left);
        content.Top = std::min(content.Top, glyph.Top);
        content.Right = std::max(content.Right, glyph.Right);
        content.Bottom = std::max(content.Bottom, glyph.Bottom);
    }
    // Both margin pairs are added to Right and Bottom, because Left and Top already sit past the
    // left and top margins. For example, with margins of 2 and a caption measured at {2,2,42,18},
    // content becomes {2,2,46,22}, which is 44x20.
    if (GetAutoSize()) {
        content.Right += m->GetLeft() + m->GetRight() + textMargins.Left + textMargins.Right;
        content.Bottom += m->GetTop() + m->GetBottom() + textMargins.Top + textMargins.Bottom;
    }
}

bool TXtTextObject::CanAutoSize(int& newWidth, int& newHeight) {
    // Sizes are left untouched while the form is loading or reading. The result is always true.
    if (GetComponentState().Contains(gcl::csLoading) || GetComponentState().Contains(gcl::csReading)) return true;
    if (!GetAutoSize()) return true;
    TRect content, caption, glyph;
    CalcContentRect(content, caption, glyph);
    newHeight = content.Height();
    // With wrapping only the height follows the content, so the width the user set is kept and the
    // text wraps inside it.
    if (GetWrapping() == twNone) newWidth = content.Width();
    return true;
}

// The passed canvas is not used; the height comes from the same measurement as auto-sizing.
void TXtTextObject::GetTextHeight(gcl::TCanvas*, int& height) {
    TRect content, caption, glyph;
    CalcContentRect(content, caption, glyph);
    height = content.Height();
}

void TXtTextObject::Paint() {
    TCanvas* canvas = GetCanvas();
    const TRect client = GetClientRect();
    const TTxControlMargins* m = GetMargins();
    // r is the client area minus the margins. Handlers receive it as their rect, and the caption
    // is laid out in r2, which also removes the text margins.
    const TRect r{client.Left + m->GetLeft(), client.Top + m->GetTop(), client.Right - m->GetRight(),
                  client.Bottom - m->GetBottom()};
    canvas->SetFont(GetFont());
    DoAdjustFont(canvas->GetFont());
    DoDraw(canvas, r, pstPrePaint);
    TRect textMargins;
    GetTextMargins(textMargins);
    const TRect r2{r.Left + textMargins.Left, r.Top + textMargins.Top, r.Right - textMargins.Right,
                   r.Bottom - textMargins.Bottom};
    DrawCaptionStep(canvas, r, r2, GetTextFormat());
    DoDraw(canvas, r, pstPostPaint);
}

void TXtTextObject::DrawCaptionStep(TCanvas* canvas, const TRect& clientRect, const TRect& rect, uint32_t format) {
    TXtCaptionAndImage item;
    item.Caption = GetCaption();
    item.Format = format;
    item.Alignment = GetAlignment();
    // A DT_CALCRECT format only stores the caption and glyph rects. No images are assigned on this
    // path.
    if (format & DT_CALCRECT) {
        item.MeasureOnly = true;
        DrawCaptionAndImage(canvas, rect, item, FCaptionRect, FGlyphRect);
        return;
    }
    // A clear brush keeps text from filling over the background painted during WM_ERASEBKGND.
    canvas->GetBrush()->SetStyle(gcl::bsClear);
    bool paintDefault = true;
    TRect captionRect = rect;
    uint32_t captionFormat = format;
    // The pre-paint caption handler may cancel default drawing and replace the format, which is
    // then used for drawing.
    if (OnDrawCaption)
        OnDrawCaption(this, canvas, clientRect, item.Caption, captionRect, captionFormat, false, pstPrePaint,
                      paintDefault);
    item.Format = captionFormat;
    if (paintDefault) {
        item.Images = FImages;
        item.ImageIndex = FImageIndex;
        DoGetImageIndex(item.Images, item.ImageIndex);
        item.Pushed = FDrawPushedCaption && GetPushed();
        // Enabled captions get the glow settings; disabled ones are drawn without glow.
        if (GetEnabled()) {
            item.Glow = FCaptionGlow;
            item.GlowColor = FCaptionGlowColor;
            DrawCaptionAndImage(canvas, rect, item, FCaptionRect, FGlyphRect);
        } else {
            const TColor fontColor = canvas->GetFont()->GetColor();
            // Only the classic style embosses a disabled caption. A highlight copy is drawn first,
            // 1 pixel down and right, at the measured caption position. Its alignment flags are
            // removed because that rect is already placed.
            if (ResolvePaintingStyle(FThemeType) == thtNone && !item.Caption.empty()) {
                TXtCaptionAndImage layout = item;
                layout.MeasureOnly = true;
                TRect cr, ir;
                DrawCaptionAndImage(canvas, rect, layout, cr, ir);
                gcl::OffsetRect(cr, 1, 1);
                canvas->GetFont()->SetColor(gcl::clBtnHighlight);
                DrawGlowText(canvas, item.Caption, cr, 0, clNone, gldNone,
                             captionFormat & ~static_cast<uint32_t>(DT_CENTER | DT_VCENTER | DT_RIGHT), false);
            }
            // The shadow-coloured caption and greyed glyph go on top, then the font colour is
            // restored for later drawing.
            canvas->GetFont()->SetColor(gcl::clBtnShadow);
            item.DisabledImage = FGreyDisabledGlyph;
            item.KeepReadable = false;
            DrawCaptionAndImage(canvas, rect, item, FCaptionRect, FGlyphRect);
            canvas->GetFont()->SetColor(fontColor);
        }
    }
    // The post-paint handler receives the final caption rect. paintDefault carries over from the
    // pre-stage, and the handler may clear it to stop the focus frame.
    if (OnDrawCaption)
        OnDrawCaption(this, canvas, clientRect, item.Caption, FCaptionRect, captionFormat, false, pstPostPaint,
                      paintDefault);
    // The focus frame is clipped to the margin-reduced rect so it never spills over the margins.
    if (paintDefault && IsFocused()) {
        TRect focus;
        GetFocusRect(focus);
        gcl::IntersectRect(focus, focus, clientRect);
        DrawFocusRectangle(canvas, focus);
    }
}

// Clicks during destruction are ignored. OnClick runs before the link opens.
void TXtTextObject::Click() {
    if (GetComponentState().Contains(gcl::csDestroying)) return;
    Invalidate();
    inherited::Click();
    DoLink();
}

void TXtTextObject::DoLink() {
    // With no LinkText a click opens nothing.
    if (FLinkText.empty()) return;
    // A target that cannot be opened is ignored: no message from the shell.
    try {
        gcl::Shell->OpenSilently(FLinkText, FLinkTextParams);
    } catch (const gcl::Exception&) {
    }
}

void TXtTextObject::ShowDrawnHint(gcl::TMessage& message) {
    auto* info = reinterpret_cast<gcl::THintInfo*>(message.LParam);
    // Nothing happens without hint info or the shared hint bitmap.
    if (!info || !XtHintBitmap) return;
    std::wstring hint = WideGetLongHint(GetHint());
    // BeginBitmapHint sizes the hint bitmap for the long hint within the hint window's maximum
    // width before the handler draws.
    const gcl::TSize size = BeginBitmapHint(hint, GetFont(), info->HintMaxWidth);
    // When the handler clears paintDefault, the hint text is drawn into the bitmap and that bitmap
    // becomes the hint.
    if (DoDrawHint(XtHintBitmap, hint)) return;  // the standard hint
    DrawBitmapHintText(hint, size);
    UseBitmapHint(*info, hint);
}

void TXtTextObject::Dispatch(gcl::TMessage& message) {
    switch (message.Msg) {
    case WM_ERASEBKGND: {
        // The same double-buffer rule as the panel applies: an erase is answered without drawing
        // unless WParam equals LParam.
        if (GetDoubleBuffered() && message.WParam != static_cast<uintptr_t>(message.LParam)) {
            message.Result = 1;
            return;
        }
        const HDC dc = reinterpret_cast<HDC>(message.WParam);
        const TRect client = GetClientRect();
        // With clNone the parent's background is copied at offset 0,0 of the client area, so the
        // object looks transparent.
        if (GetColor() != clNone)
            FillRectColor(dc, client, GetColor());
        else
            DrawParentBackgroundAt(this, dc, client, 0, 0);
        message.Result = 1;
        return;
    }
    case WM_SETCURSOR:
        // The hand cursor appears only for a shown link at run time, and only while no screen-wide
        // cursor is set. If XtHandCursor returns null, the control's own Cursor is used.
        if (GetLinkShown() && !GetComponentState().Contains(gcl::csDesigning) && gcl::Screen &&
            gcl::Screen->GetCursor() == gcl::crDefault) {
            const HCURSOR hand = XtHandCursor();
            ::SetCursor(hand ? hand : gcl::Screen->GetCursors(GetCursor()));
            message.Result = 1;
            return;
        }
        break;
    case gcl::CM_HINTSHOW:
        inherited::Dispatch(message);
        // The drawn hint is only attempted when inherited handling did not cancel the hint, which
        // would leave a non-zero Result.
        if (OnDrawHint && message.Result == 0) ShowDrawnHint(message);
        return;
    case gcl::CM_TEXTCHANGED:
    case gcl::CM_FONTCHANGED:
        inherited::Dispatch(message);
        // Inherited handling runs first so the new text or font is in place before resizing.
        ContentChanged();
        return;
    default: break;
    }
    inherited::Dispatch(message);
}

// ---- TXtTextObjectActionLink ------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TXtTextObjectActionLink)

bool TXtTextObjectActionLink::IsCheckedLinked() {
    auto* action = dynamic_cast<gcl::TCustomAction*>(GetAction());
    // Checked counts as linked only while the client's checked state still equals the action's.
    return inherited::IsCheckedLinked() && action && Client()->GetChecked() == action->GetChecked();
}

void TXtTextObjectActionLink::SetCaption(const std::string& value) {
    if (!IsCaptionLinked()) return;
    // The update guard is held while the client changes. The action's ANSI caption is widened and
    // then resolved through GetActionWideCaption.
    TClientUpdate update(FClient);
    Client()->SetCaption(GetActionWideCaption(GetAction(), gcl::AnsiToWide(value)));
}

void TXtTextObjectActionLink::SetHint(const std::string& value) {
    if (!IsHintLinked()) return;
    TClientUpdate update(FClient);
    Client()->SetHint(GetActionWideHint(GetAction(), gcl::AnsiToWide(value)));
}

void TXtTextObjectActionLink::SetChecked(bool value) {
    if (!IsCheckedLinked()) return;
    TClientUpdate update(FClient);
    Client()->SetChecked(value);
}

void TXtTextObjectActionLink::SetImageIndex(int value) {
    if (!IsImageIndexLinked()) return;
    // Unlike caption, hint and checked, the image index is set without an update guard.
    Client()->SetImageIndex(value);
}

// ---- TXtCustomLabel ---------------------------------------------------------------------------

GCL_PUBLISHED(TXtCustomLabel,
    GCL_PROP(FocusControl),
    GCL_PROP(Underline).Default(false),
    GCL_PROP(UnderlineColor).Default(gcl::clBtnShadow).Idents(gcl::ColorIdents))

void TXtCustomLabel::SetFocusControl(gcl::TWinControl* value) {
    if (value == FFocusControl) return;
    // Free notification lets Notification clear FFocusControl when that control is destroyed.
    if (FFocusControl) FFocusControl->RemoveFreeNotification(this);
    FFocusControl = value;
    if (FFocusControl) FFocusControl->FreeNotification(this);
}

void TXtCustomLabel::SetUnderline(bool value) {
    if (value == FUnderline) return;
    FUnderline = value;
    Invalidate();
    // Underline adds a pixel row to the content, so the size is recalculated as well as repainted.
    ContentChanged();
}

void TXtCustomLabel::SetUnderlineColor(TColor value) { StoreAndInvalidate(FUnderlineColor, value); }

void TXtCustomLabel::Notification(gcl::TComponent* component, gcl::TOperation operation) {
    inherited::Notification(component, operation);
    if (operation == gcl::opRemove && component == FFocusControl) FFocusControl = nullptr;
}

void TXtCustomLabel::CalcContentRect(TRect& content, TRect& caption, TRect& glyph) {
    inherited::CalcContentRect(content, caption, glyph);
    // One extra row at the bottom holds the underline.
    if (FUnderline) content.Bottom += 1;
}

bool TXtCustomLabel::DoDraw(TCanvas* canvas, const TRect& rect, TXtPaintStage paintStage) {
    const bool paintDefault = inherited::DoDraw(canvas, rect, paintStage);
    // The underline is drawn at pre-paint, before the caption, on the last row of the
    // margin-reduced rect, and only while default painting is on.
    if (paintStage == pstPrePaint && paintDefault && FUnderline) {
        canvas->RequiredState({gcl::csHandleValid});
        DrawLineColor(canvas->GetHandle(), rect.Left, rect.Bottom - 1, rect.Right, rect.Bottom - 1, FUnderlineColor);
    }
    return paintDefault;
}

void TXtCustomLabel::Dispatch(gcl::TMessage& message) {
    // Only labels with a FocusControl handle accelerators.
    if (message.Msg == gcl::CM_DIALOGCHAR && FFocusControl) {
        const wchar_t accel = GetAcceleratorChar(GetCaption());
        // The character code is read as one ANSI byte, widened and upper-cased before it is
        // compared with the caption's accelerator. A caption without one yields 0 and never
        // matches.
        const wchar_t key = WideUpperCase(std::wstring(1, gcl::AnsiToWide(std::string(1, static_cast<char>(
                                                                                              message.WParam)))[0]))[0];
        // A match moves focus to FocusControl and consumes the key. The label itself is never
        // focused.
        if (accel != 0 && accel == key && GetShowAccelChar() && CanFocusForAccel(FFocusControl)) {
            FFocusControl->SetFocus();
            message.Result = 1;
            return;
        }
    }
    inherited::Dispatch(message);
}

GCL_IMPLEMENT_CLASS(TXtLabel)

// ---- TXtButtonControl -------------------------------------------------------------------------

namespace {

// Returns false when the caption has no accelerator. Otherwise the low byte of the character code
// is widened, upper-cased and compared with it.
bool IsAccelKey(uintptr_t charCode, const std::wstring& caption) {
    const wchar_t accel = GetAcceleratorChar(caption);
    if (accel == 0) return false;
    const std::wstring key = gcl::AnsiToWide(std::string(1, static_cast<char>(charCode)));
    return !key.empty() && WideUpperCase(key)[0] == accel;
}

} // namespace

// Plain buttons default to group 0. Check boxes override the default to -1.
GCL_PUBLISHED(TXtButtonControl, GCL_PROP(GroupIndex).Default(0))

bool TXtButtonControl::CanFocus() {
    // A button can take focus only when its form is visible and enabled, and so is every control
    // from the button up to that form. Reaching the top of the parent chain without meeting the
    // form also ends the loop with true.
    gcl::TCustomForm* form = gcl::GetParentForm(this);
    if (!form || !form->GetVisible() || !form->GetEnabled()) return false;
    for (gcl::TWinControl* c = this; c; c = c->GetParent()) {
        if (!c->GetVisible() || !c->GetEnabled()) return false;
        if (c == form) break;
    }
    return true;
}

// Joining a new group announces the current state, so siblings there that are also checked and of
// the same class uncheck themselves.
void TXtButtonControl::SetGroupIndex(int value) {
    if (value == FGroupIndex) return;
    FGroupIndex = value;
    AnnounceCheck();
}

void TXtButtonControl::SetChecked(bool value) {
    if (value == GetChecked()) return;
    inherited::SetChecked(value);
    // Only checking is announced. Unchecking never affects siblings.
    if (value) AnnounceCheck();
}

// Group -1 means ungrouped, and nothing is sent. Group 0 is still announced. Perform is
// synchronous, and the list includes the sender, which ignores its own message.
void TXtButtonControl::AnnounceCheck() {
    gcl::TWinControl* parent = GetParent();
    if (FGroupIndex == -1 || !parent) return;
    // A snapshot: a receiver may move itself meanwhile.
    std::vector<gcl::TControl*> siblings;
    for (int i = 0; i < parent->GetControlCount(); ++i) siblings.push_back(parent->GetControls(i));
    for (gcl::TControl* sibling : siblings)
        sibling->Perform(CM_BUTTONGROUPCHECK, static_cast<uintptr_t>(FGroupIndex), reinterpret_cast<intptr_t>(this));
}

void TXtButtonControl::Dispatch(gcl::TMessage& message) {
    switch (message.Msg) {
    case CM_BUTTONGROUPCHECK: {
        auto* sender = reinterpret_cast<TXtButtonControl*>(message.LParam);
        // A receiver unchecks itself only when it is in the same group, has exactly the sender's
        // class (not merely a related one), and both are checked. For example, checking check box
        // A in group 1 sends to B, B unchecks, and since B is unchecking it sends nothing further.
        if (sender && sender != this && static_cast<int>(message.WParam) == FGroupIndex &&
            sender->ClassType() == ClassType() && sender->GetChecked() && GetChecked())
            SetChecked(false);
        return;
    }
    case gcl::CM_DIALOGKEY:
        // Enter with no modifier keys clicks the focused button.
        if (gcl::LoWord(message.WParam) == VK_RETURN && gcl::KeyDataToShiftState(message.LParam).Empty() &&
            Focused()) {
            Click();
            message.Result = 1;
            return;
        }
        break;
    case gcl::CM_DIALOGCHAR:
        // A matching accelerator on an enabled, visible, focusable button focuses it and then
        // clicks it.
        if (GetEnabled() && GetShowAccelChar() && IsAccelKey(message.WParam, GetCaption()) && CanFocus() &&
            GetVisible()) {
            SetFocus();
            Click();
            message.Result = 1;
            return;
        }
        break;
    default: break;
    }
    inherited::Dispatch(message);
}

// ---- TXtCustomCheckBox ------------------------------------------------------------------------

GCL_PUBLISHED(TXtCustomCheckBox,
    GCL_PROP(GroupIndex).Default(-1),
    GCL_PROP(AllowGrayed).Default(false),
    GCL_PROP(Checked).Default(false),
    GCL_PROP(State).Default(gcl::cbUnchecked),
    GCL_PROP(TabOrder),
    GCL_PROP(TabStop).Default(true))

TXtCustomCheckBox::TXtCustomCheckBox(gcl::TComponent* owner) : TXtButtonControl(owner) {
    // Check boxes start ungrouped (-1), so each toggles independently. Their disabled glyph is not
    // greyed.
    SetGroupIndexRaw(-1);
    SetGreyDisabledGlyph(false);
}

// With AllowGrayed the cycle is unchecked, grayed, checked, then unchecked again. Without it,
// unchecked and checked alternate.
void TXtCustomCheckBox::Toggle() {
    switch (FState) {
    case gcl::cbUnchecked: SetState(FAllowGrayed ? gcl::cbGrayed : gcl::cbChecked); break;
    case gcl::cbChecked: SetState(gcl::cbUnchecked); break;
    case gcl::cbGrayed: SetState(gcl::cbChecked); break;
    }
}

// A user click arrives with FChangingState false and only toggles. Toggle calls SetState, which
// sets the flag and calls Click again, and that nested call fires the inherited click. So OnClick
// runs once per actual state change, including changes made from code.
void TXtCustomCheckBox::Click() {
    if (!FChangingState) {
        Toggle();
        return;
    }
    inherited::Click();
}

void TXtCustomCheckBox::SetState(gcl::TCheckBoxState value) {
    // Setting the same state fires no click.
    if (value == FState) return;
    FState = value;
    Invalidate();
    FChangingState = true;
    try {
        Click();
    } catch (...) {
        // The flag is reset on the exception path too; a stuck flag would make later user clicks
        // stop toggling.
        FChangingState = false;
        throw;
    }
    FChangingState = false;
}

void TXtCustomCheckBox::SetChecked(bool value) {
    if (value == GetChecked()) return;
    // The inherited setter announces the check to the group before the state, and with it the
    // click, is updated.
    inherited::SetChecked(value);
    SetState(value ? gcl::cbChecked : gcl::cbUnchecked);
}

void TXtCustomCheckBox::DoGetImageIndex(TCustomImageList*& images, int& index) {
    // Without user images, the themed box for the current state is drawn into a 13x13 bitmap. The
    // bitmap is pre-filled with the same colour AddMasked then treats as transparent. It replaces
    // whatever the shared list held, at index 0.
    if (!images && XtCheckGlyphs) {
        gcl::TBitmap glyph;
        glyph.SetPixelFormat(gcl::pf32bit);
        glyph.SetSize(13, 13);
        TCanvas* canvas = glyph.GetCanvas();
        FillRectColor(canvas->GetHandle(), TRect{0, 0, 13, 13}, 0xFF00FF);
        XtCheckGlyphs->Clear();
        XtCheckGlyphs->SetSize(13, 13);
        DrawThemedCheckBox(canvas, TRect{0, 0, 13, 13}, GetEnabled(), static_cast<int>(FState),
                           GetMouseInControl(), GetPushed(), IsFocused(), GetThemeType());
        XtCheckGlyphs->AddMasked(&glyph, 0xFF00FF);
        images = XtCheckGlyphs;
        index = 0;
    }
    // The inherited call still lets OnGetImageIndex replace the generated glyph.
    inherited::DoGetImageIndex(images, index);
}

void TXtCustomCheckBox::CalcContentRect(TRect& content, TRect& caption, TRect& glyph) {
    inherited::CalcContentRect(content, caption, glyph);
    // Auto-sized check boxes get one extra pixel of width and two of height around the glyph and
    // caption.
    if (GetAutoSize()) {
        content.Right += 1;
        content.Bottom += 2;
    }
}

GCL_PUBLISHED(TXtCheckBox)

// ---- TXtCustomButton ----------------------------------------------------------------------------

void DrainButtonClicks(gcl::TControl* control) {
    // Taken out first, posted again after: peeking and re-posting in one
    // loop would find the re-posted messages again.
    std::vector<MSG> taken;
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_LBUTTONDOWN, WM_MBUTTONDBLCLK, PM_REMOVE)) taken.push_back(msg);
    const bool quit = PeekMessageA(&msg, nullptr, WM_QUIT, WM_QUIT, PM_REMOVE) != FALSE;
    const int exitCode = quit ? static_cast<int>(msg.wParam) : 0;
    for (const MSG& m : taken) {
        const bool press = m.message == WM_LBUTTONDOWN || m.message == WM_LBUTTONDBLCLK ||
                           m.message == WM_RBUTTONDOWN || m.message == WM_RBUTTONDBLCLK ||
                           m.message == WM_MBUTTONDOWN || m.message == WM_MBUTTONDBLCLK;
        // Presses whose drag target under the cursor is this button are dropped. That stops the
        // click that closed the menu over the button from opening it again. Everything else,
        // releases included, is re-posted to its window.
        if (press && control && gcl::FindDragTarget(TPoint{m.pt.x, m.pt.y}, true) == control) continue;
        PostMessageA(m.hwnd, m.message, m.wParam, m.lParam);
    }
    // The quit request is re-posted after the other messages, with its exit code kept.
    if (quit) PostQuitMessage(exitCode);
}

GCL_PUBLISHED(TXtCustomButton,
    GCL_PROP(Checked).Default(false),
    GCL_PROP(Alignment).Default(gcl::taCenter),
    GCL_PROP(AutoSize).Default(false),
    GCL_PROP_RO(Bitmap),
    GCL_PROP(BitmapTransparent).Default(true),
    GCL_PROP(Cancel).Default(false),
    GCL_PROP(Default).Default(false),
    GCL_PROP(DrawPushedCaption).Default(true),
    GCL_PROP(DropDownArrow).Default(true),
    GCL_PROP(DropDownMenu),
    GCL_PROP(Repeating).Default(false),
    GCL_PROP(ThemeType).Default(thtWindows))

TXtCustomButton::TXtCustomButton(gcl::TComponent* owner)
    : TXtButtonControl(owner), FBitmap(std::make_unique<gcl::TBitmap>()) {
    gcl::TControlStyle style = GetControlStyle();
    // Double clicks are not reported as such, so quick repeated presses each act as an ordinary
    // click.
    style.Exclude(gcl::csDoubleClicks);
    SetControlStyle(style);
    FBitmap->OnChange = gcl::TNotifyEvent(this, &TXtCustomButton::BitmapChange);
    SetAlignment(gcl::taCenter);
    SetAutoSize(false);
    SetDrawPushedCaption(true);
    SetThemeType(thtWindows);
    // New buttons are 75x25 at their current position.
    SetBounds(GetLeft(), GetTop(), 75, 25);
}

TXtCustomButton::~TXtCustomButton() = default;

void TXtCustomButton::BeforeDestruction() noexcept {
    // StopRepeat frees the repeat timer before the button is torn down.
    StopRepeat();
    inherited::BeforeDestruction();
}

void TXtCustomButton::BitmapChange(gcl::TObject*) { Invalidate(); }

void TXtCustomButton::SetBitmap(gcl::TBitmap* value) {
    // The bitmap is copied into the button's own bitmap, whose OnChange also repaints on later
    // edits.
    FBitmap->Assign(value);
    Invalidate();
}

void TXtCustomButton::SetBitmapTransparent(bool value) { StoreAndInvalidate(FBitmapTransparent, value); }

void TXtCustomButton::SetDefault(bool value) { StoreAndInvalidate(FDefault, value); }

void TXtCustomButton::SetDropDownArrow(bool value) { StoreAndInvalidate(FDropDownArrow, value); }

void TXtCustomButton::SetDropDownMenu(gcl::TPopupMenu* value) {
    if (value == FDropDownMenu) return;
    if (FDropDownMenu) FDropDownMenu->RemoveFreeNotification(this);
    FDropDownMenu = value;
    if (FDropDownMenu) FDropDownMenu->FreeNotification(this);
    Invalidate();
}

void TXtCustomButton::Notification(gcl::TComponent* component, gcl::TOperation operation) {
    inherited::Notification(component, operation);
    if (operation == gcl::opRemove && component == FDropDownMenu) {
        FDropDownMenu = nullptr;
        Invalidate();
    }
}

// The button stays drawn pushed while its drop-down menu is shown.
bool TXtCustomButton::GetPushed() { return FDroppedDown || inherited::GetPushed(); }

void TXtCustomButton::GetTextMargins(TRect& rect) {
    // The caption is kept 8 pixels from the sides and 2 from top and bottom. A shown drop-down
    // arrow adds the strip width plus 1 on the right: with a negative theme metric that is 8+10+1
    // = 19.
    rect = TRect{8, 2, 8, 2};
    if (FDropDownArrow && FDropDownMenu) {
        const int metric = CurrentTheme->IntegerMetric(20);
        rect.Right += (metric >= 0 ? metric : 10) + 1;
    }
}

void TXtCustomButton::GetFocusRect(TRect& rect) {
    // The focus frame is inset 4 pixels in the classic style and 3 otherwise.
    const int inset = ResolvePaintingStyle(GetThemeType()) == thtNone ? 4 : 3;
    rect = InsetRect(GetClientRect(), inset, inset);
}

void TXtCustomButton::DoAdjustFont(gcl::TFont* font) {
    inherited::DoAdjustFont(font);
    // Under the Tx theme the text colour comes from the theme for the current enabled, pushed, hot
    // and checked state, overriding the font colour.
    if (GetThemeType() == thtTx) {
        TTxItemInfo info;
        FillButtonItemInfo(GetEnabled(), GetPushed(), GetMouseInControl(), GetChecked(), info);
        font->SetColor(CurrentTheme->ItemTextColor(info));
    }
}

bool TXtCustomButton::DrawBitmapSkin(TCanvas* canvas, const TRect& rect) {
    // The skin must be a vertical strip of four equally tall rows; any other height falls back to
    // the themed button.
    if (FBitmap->GetEmpty() || FBitmap->GetHeight() % 4 != 0 || FBitmap->GetHeight() == 0) return false;
    const int q = FBitmap->GetHeight() / 4;
    const int w = FBitmap->GetWidth();
    // The rows are normal, hot, pushed or checked, and disabled, in that order. For a height of 88
    // each row is 22 pixels and the pushed row starts at y 44. The chosen row is stretched to fill
    // rect.
    int row = 0;
    if (!GetEnabled()) row = 3 * q;
    else if (GetChecked() || GetPushed()) row = 2 * q;
    else if (GetMouseInControl()) row = q;
    gcl::TBitmap slice;
    slice.SetSize(rect.Width(), rect.Height());
    const HDC dc = slice.GetCanvas()->GetHandle();
    SetStretchBltMode(dc, COLORONCOLOR);
    StretchBlt(dc, 0, 0, rect.Width(), rect.Height(), FBitmap->GetCanvas()->GetHandle(), 0, row, w, q, SRCCOPY);
    slice.SetTransparent(FBitmapTransparent);
    canvas->Draw(rect.Left, rect.Top, &slice);
    return true;
}

void TXtCustomButton::DrawDropDownArrow(TCanvas* canvas, const TRect& rect) {
    const int metric = CurrentTheme->IntegerMetric(20);
    const int width = metric >= 0 ? metric : 10;
    // The arrow strip sits against the right edge, one pixel in, with the same width
    // GetTextMargins reserves.
    const TRect strip{rect.Right - width - 1, rect.Top, rect.Right - 1, rect.Bottom};
    TTxItemInfo info;
    // The arrow shows pushed only when DrawPushedCaption is on, and it is always drawn as hot.
    FillButtonItemInfo(GetEnabled(), GetPushed() && GetDrawPushedCaption(), true, GetChecked(), info);
    CurrentTheme->PaintDropDownArrow(canvas, strip, info);
}

bool TXtCustomButton::DoDraw(TCanvas* canvas, const TRect& rect, TXtPaintStage paintStage) {
    const bool paintDefault = inherited::DoDraw(canvas, rect, paintStage);
    // Nothing extra is drawn at post-paint, or when a handler cancelled default painting.
    if (paintStage != pstPrePaint || !paintDefault) return paintDefault;
    const TRect client = GetClientRect();
    if (!DrawBitmapSkin(canvas, client)) {
        // The default-button frame shows when the button is active, is the Default button, or has
        // focus.
        DrawThemedButton(canvas, client, GetEnabled(), GetPushed(), GetMouseInControl(), GetChecked(), false,
                         FActive || FDefault || IsFocused(), GetThemeType(), 0);
    }
    if (FDropDownArrow && FDropDownMenu) DrawDropDownArrow(canvas, client);
    // The canvas font is reset after the face is drawn, since face drawing may change it and the
    // caption is drawn next.
    canvas->SetFont(GetFont());
    DoAdjustFont(canvas->GetFont());
    return paintDefault;
}

void TXtCustomButton::ShowDropDownMenu() {
    // FDroppedDown keeps the button drawn pushed while the menu is up. Leaving and releasing the
    // mouse capture stops the button tracking the mouse meanwhile.
    FDroppedDown = true;
    MouseLeave();
    if (GetMouseCapture()) SetMouseCapture(false);
    FDropDownMenu->SetPopupComponent(this);
    if (auto* extended = dynamic_cast<TXtPopupMenu*>(FDropDownMenu)) {
        // Open until the menu's CM_POPUPMENUCLOSED arrives.
        const TPoint p = ClientToScreen(TPoint{0, GetHeight()});
        TBarCustomItem* clicked = nullptr;
        try {
            // For a TXtPopupMenu the flag stays set when the popup opens and is cleared later by
            // CM_POPUPMENUCLOSED. It is cleared at once if the popup does not open or throws.
            if (!extended->InternalPopup(p.X, p.Y, this, false, clicked)) FDroppedDown = false;
        } catch (...) {
            FDroppedDown = false;
            throw;
        }
        return;
    }
    try {
        if (auto* themed = dynamic_cast<TTxPopupMenu*>(FDropDownMenu)) {
            // Below the button, or above it when there is no room.
            const TPoint topLeft = ClientToScreen(TPoint{0, 0});
            themed->PopupAtRect(TRect{topLeft.X, topLeft.Y, topLeft.X + GetWidth(), topLeft.Y + GetHeight()}, false);
        } else {
            const TPoint p = ClientToScreen(TPoint{0, GetHeight()});
            FDropDownMenu->Popup(p.X, p.Y);
        }
    } catch (...) {
        FDroppedDown = false;
        throw;
    }
    // For every other menu the flag is cleared as soon as the popup call returns.
    FDroppedDown = false;
}

void TXtCustomButton::Click() {
    // A repeating button only fires the plain click: no menu and no modal result.
    if (FRepeating) {
        inherited::Click();
        return;
    }
    // A button with a drop-down menu opens it instead of firing OnClick. Clicks queued meanwhile
    // are then drained.
    if (FDropDownMenu) {
        ShowDropDownMenu();
        Invalidate();
        DrainButtonClicks(this);
        return;
    }
    // The parent form's modal result is set before OnClick runs.
    if (gcl::TCustomForm* form = gcl::GetParentForm(this)) form->SetModalResult(FModalResult);
    inherited::Click();
}

void TXtCustomButton::MouseDown(gcl::TMouseButton button, gcl::TShiftState shift, int x, int y) {
    inherited::MouseDown(button, shift, x, y);
    // Only left presses on an enabled repeating button start repeating.
    if (button != gcl::mbLeft || !GetEnabled() || !FRepeating) return;
    Click();
    // The press clicked already: the release must not click again.
    gcl::TControlState state = GetControlState();
    // Clearing csClicked stops the release from counting as a second click.
    state.Exclude(gcl::csClicked);
    SetControlState(state);
    if (!FRepeatTimer) {
        FRepeatTimer = gcl::TTimer::Create(this);
        FRepeatTimer->OnTimer = gcl::TNotifyEvent(this, &TXtCustomButton::RepeatTimerTick);
    }
    // The first repeat waits 400 ms. Each tick then sets 100 ms.
    FRepeatTimer->SetInterval(400);
    FRepeatTimer->SetEnabled(true);
}

void TXtCustomButton::MouseUp(gcl::TMouseButton button, gcl::TShiftState shift, int x, int y) {
    if (button == gcl::mbLeft) StopRepeat();
    inherited::MouseUp(button, shift, x, y);
}

// Repeats continue only while the button is still repeating and pushed, which needs the mouse
// inside. Otherwise the timer is stopped.
void TXtCustomButton::RepeatTimerTick(gcl::TObject*) {
    FRepeatTimer->SetInterval(100);
    if (FRepeating && GetPushed()) {
        Click();
        return;
    }
    StopRepeat();
}

void TXtCustomButton::StopRepeat() {
    if (!FRepeatTimer) return;
    // The field is cleared before the timer is freed, so a re-entrant call finds no timer.
    gcl::TTimer* timer = FRepeatTimer;
    FRepeatTimer = nullptr;
    timer->SetEnabled(false);
    timer->Free();
}

void TXtCustomButton::Dispatch(gcl::TMessage& message) {
    switch (message.Msg) {
    case WM_CANCELMODE:
        inherited::Dispatch(message);
        // A cancelled mode, such as a lost capture, stops repeating and drops the hot state.
        StopRepeat();
        MouseLeave();
        return;
    case gcl::CM_FOCUSCHANGED: {
        auto* focused = reinterpret_cast<gcl::TControl*>(message.LParam);
        // When another button takes focus, only the focused button is active. When focus goes to
        // any other control, or to nothing, the Default button becomes active again. Inherited
        // handling still runs afterwards.
        const bool active = focused && focused->InheritsFrom(TXtCustomButton::StaticClass()) ? focused == this
                                                                                              : FDefault;
        if (active != FActive) {
            FActive = active;
            Invalidate();
        }
        break;
    }
    case gcl::CM_DIALOGKEY: {
        const uint16_t key = gcl::LoWord(message.WParam);
        // Enter clicks the active button and Escape clicks a Cancel button, each only without
        // modifier keys and when the button can take focus.
        if (((key == VK_RETURN && FActive) || (key == VK_ESCAPE && FCancel)) &&
            gcl::KeyDataToShiftState(message.LParam).Empty() && CanFocus()) {
            Click();
            message.Result = 1;
            return;
        }
        break;
    }
    case CM_POPUPMENUCLOSED:
        // The extended popup menu reports its close here; the button is released and repainted.
        FDroppedDown = false;
        Invalidate();
        break;
    default: break;
    }
    inherited::Dispatch(message);
}

GCL_PUBLISHED(TXtButton,
    GCL_PROP(ModalResult).Default(0),
    GCL_PROP(TabOrder),
    GCL_PROP(TabStop).Default(true))

// ---- TXtCustomSpeedButton ---------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TXtCustomSpeedButton)

TXtCustomSpeedButton::TXtCustomSpeedButton(gcl::TComponent* owner) : TXtCustomButton(owner) {
    gcl::TControlStyle style = GetControlStyle();
    // With csSetCaption excluded, the caption does not follow the component name. New speed
    // buttons are 23x22.
    style.Exclude(gcl::csSetCaption);
    SetControlStyle(style);
    SetBounds(GetLeft(), GetTop(), 23, 22);
}

void TXtCustomSpeedButton::Click() {
    // A non-zero group index turns the speed button into a toggle before the click runs. Checking
    // it announces to same-class siblings in the group, which uncheck. For example, in group 1,
    // clicking B checks B and unchecks A, and clicking B again unchecks it.
    if (GetGroupIndex() != 0) SetChecked(!GetChecked());
    inherited::Click();
}

GCL_PUBLISHED(TXtSpeedButton)

// ---- Unit ---------------------------------------------------------------------------------------

namespace {

// Finalization also undoes a failed initialization. The check glyph list is freed and the pointer
// cleared, and the item unit is finalized last.
void FinalizeXtControls() {
    UnregisterXtEditorClasses();
    for (gcl::TClass cls : {TXtPanel::StaticClass(), TXtLabel::StaticClass(), TXtCheckBox::StaticClass(),
                            TXtButton::StaticClass(), TXtSpeedButton::StaticClass()})
        gcl::UnRegisterClass(cls);
    if (XtCheckGlyphs) XtCheckGlyphs->Free();
    XtCheckGlyphs = nullptr;
    XtItemUnit.Finalize();
}

// The item unit starts first so the later steps can rely on it. Any failure runs the full
// finalization and then rethrows.
void InitializeXtControls() {
    XtItemUnit.Initialize();
    try {
        XtCheckGlyphs = gcl::TImageList::Create(nullptr);
        RegisterXtEditorClasses();
        gcl::RegisterClasses({TXtPanel::StaticClass(), TXtLabel::StaticClass(), TXtCheckBox::StaticClass(),
                              TXtButton::StaticClass(), TXtSpeedButton::StaticClass(), TXtItem::StaticClass(),
                              TXtSubmenuItem::StaticClass(), TXtLabelItem::StaticClass(),
                              TXtRightAlignSpacerItem::StaticClass(), TXtSeparatorItem::StaticClass(),
                              TXtRadioGroupItem::StaticClass(), TXtThemeGroupItem::StaticClass(),
                              TXtPopupMenu::StaticClass(), TXtTabItem::StaticClass(), TXtDock::StaticClass(),
                              TXtToolbar::StaticClass(), TXtTabToolbar::StaticClass(), TXtTabSet::StaticClass(),
                              TXtCompoundBar::StaticClass(), TXtStatusToolbar::StaticClass(),
                              TXtTitleToolbar::StaticClass(), TXtTitleBar::StaticClass()});
    } catch (...) {
        FinalizeXtControls();
        throw;
    }
}

} // namespace

// The unit record ties initialization and finalization to the unit's load and unload.
gcl::TUnit XtControlsUnit{"XtControls", &InitializeXtControls, &FinalizeXtControls};

} // namespace qelvo
