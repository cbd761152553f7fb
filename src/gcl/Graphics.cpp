/*
 * Wraps GDI for drawing. It resolves and checks colours for readability, shares font, pen and
 * brush handles, keeps canvases over device contexts, and holds bitmaps, icons, pictures and
 * per-thread paint buffers. TFont, TPen and TBrush store plain attributes and make their GDI
 * handle lazily through a process-wide cache keyed by those attribute bytes, so equal attributes
 * share one object that is deleted when its last holder lets go. TCanvas selects those handles
 * into its DC inside RequiredState, which the drawing methods call first, and only when a change
 * notice has marked a slot dirty or the DC holds something else. It keeps each selected resource
 * alive in a retained list and puts back whatever it displaced. TBitmap owns an HBITMAP and lends
 * it to a TBitmapCanvas DC made on demand; every path that hands out or replaces the handle frees
 * that DC first.
 */
#include "gcl/Graphics.h"

#include <uxtheme.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <mutex>
#include <unordered_map>

#include "gcl/rtl/Strings.h"
#include "gcl/rtl/ThreadVars.h"

namespace gcl {

// ---- Colours -----------------------------------------------------------------

namespace {

// The system implementation of the colour service: each index is answered by GetSysColor at the
// time of the call, so scheme changes show at once.
class TSystemColors : public ISysColorService {
public:
    COLORREF GetColor(int index) override { return GetSysColor(index); }
};

} // namespace

// Both statics are made on first call. The slot starts out pointing at the system implementation,
// and ColorToRGB reads every system colour through it.
ServiceSlot<ISysColorService>& SysColorService() {
    static TSystemColors production;
    static ServiceSlot<ISysColorService> slot(&production);
    return slot;
}

// A value IsSysColor accepts is looked up by its low byte as a system colour index; any other
// value, including clNone and clDefault, comes back unchanged.
TColor ColorToRGB(TColor color) noexcept {
    if (IsSysColor(color)) return static_cast<TColor>(SysColorService()->GetColor(color & 0xFF));
    return color;
}

namespace {

// Linearises each 8-bit channel from its sRGB gamma and weights the three, so black gives 0 and
// white gives 1. Example: a channel of 128 gives s = 0.502, and ((0.502 + 0.055) / 1.055)^2.4 is
// about 0.216.
double RelativeLuminance(COLORREF c) noexcept {
    auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(GetRValue(c)) + 0.7152 * channel(GetGValue(c)) + 0.0722 * channel(GetBValue(c));
}

// The brighter luminance over the darker, each offset by 0.05, so the order of the arguments does
// not matter. Equal colours give 1 and black against white gives (1 + 0.05) / (0 + 0.05) = 21, the
// largest possible value.
double ContrastOfRefs(COLORREF a, COLORREF b) noexcept {
    const double la = RelativeLuminance(a), lb = RelativeLuminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

// Both colours are resolved first, so a system colour is compared by its current value under the
// user's scheme.
double ContrastRatio(TColor a, TColor b) noexcept { return ContrastOfRefs(ColorToColorRef(a), ColorToColorRef(b)); }

// Tries the preferred colour, then the fallback. If neither reaches ReadableContrast, it picks
// whichever of black and white contrasts more with the background, and a tie goes to black.
TColor ReadableOn(TColor color, TColor background, TColor fallback) noexcept {
    if (ContrastRatio(color, background) >= ReadableContrast) return color;
    if (ContrastRatio(fallback, background) >= ReadableContrast) return fallback;
    return ContrastRatio(clBlack, background) >= ContrastRatio(clWhite, background) ? clBlack : clWhite;
}

bool HighContrastColors() noexcept {
    // cbSize must be filled in before the query, or SystemParametersInfoA rejects the structure.
    HIGHCONTRASTA contrast{};
    contrast.cbSize = sizeof contrast;
    if (SystemParametersInfoA(SPI_GETHIGHCONTRAST, sizeof contrast, &contrast, 0) &&
        (contrast.dwFlags & HCF_HIGHCONTRASTON) != 0)
        return true;
    // Wine never reports it on: a scheme whose window and buttons share one
    // face of pure black or pure white is taken for one. No ordinary scheme
    // has them so (buttons are grey there).
    const COLORREF window = ColorToColorRef(clWindow);
    return window == ColorToColorRef(clBtnFace) && (window == RGB(0, 0, 0) || window == RGB(255, 255, 255));
}

namespace {

// What is painted in Rect of DC where text will land (a theme's gradient
// or face), by lightness, the middle half of samples from four rows from
// the rectangle's top to its bottom: a gradient's range, without a frame
// line (a row of samples) or strokes of text at either end. Empty for a
// rectangle too small to sample. The rows are copied into a bitmap of
// their own in four calls: a window's DC under X answers each GetPixel
// with a trip to the server.
std::vector<COLORREF> FaceUnder(HDC dc, const RECT& rect) {
    const int w = rect.right - rect.left, h = rect.bottom - rect.top;
    if (!dc || w < 4 || h < 4) return {};
    // One row just inside the top edge, two at the thirds and one just inside the bottom edge.
    // Example: top 0 and height 12 give rows 1, 4, 8 and 10.
    const int rows[] = {rect.top + 1, rect.top + h / 3, rect.top + 2 * h / 3, rect.bottom - 2};
    BITMAPINFO info{};
    info.bmiHeader.biSize = sizeof info.bmiHeader;
    info.bmiHeader.biWidth = w;
    // A negative height makes the DIB top-down, so sampled row k starts at pixel k * w in memory.
    info.bmiHeader.biHeight = -4;  // top-down
    info.bmiHeader.biPlanes = 1;
    info.bmiHeader.biBitCount = 32;
    info.bmiHeader.biCompression = BI_RGB;
    void* bits = nullptr;
    HDC copy = CreateCompatibleDC(dc);
    HBITMAP bitmap = copy ? CreateDIBSection(copy, &info, DIB_RGB_COLORS, &bits, nullptr, 0) : nullptr;
    std::vector<COLORREF> under;
    if (bitmap && bits) {
        HGDIOBJ old = SelectObject(copy, bitmap);
        bool copied = true;
        // Every row is copied even after a failure, because the BitBlt is evaluated before the &&
        // and only the result is accumulated.
        for (int k = 0; k < 4; ++k) copied = BitBlt(copy, 0, k, w, 1, dc, rect.left, rows[k], SRCCOPY) && copied;
        // Makes the batched BitBlt calls land in the DIB memory before it is read directly.
        GdiFlush();
        if (copied)
            for (int k = 0; k < 4; ++k)
                for (int i = 0; i < 8; ++i) {
                    // Takes the centres of eight equal segments of the row. Example: w = 16 gives
                    // x = 1, 3, 5 … 15. A 32-bit BI_RGB pixel keeps blue in the low byte and red
                    // in bits 16 to 23, so the channels are reordered into a COLORREF.
                    const uint32_t p = static_cast<const uint32_t*>(bits)[k * w + w * (2 * i + 1) / 16];
                    under.push_back(RGB((p >> 16) & 0xFF, (p >> 8) & 0xFF, p & 0xFF));
                }
        SelectObject(copy, old);
    }
    if (bitmap) DeleteObject(bitmap);
    if (copy) DeleteDC(copy);
    // The loop yields either all 32 samples or none, so this empties the result exactly when the
    // DC or bitmap could not be made or a row failed to copy.
    if (under.size() < 4) return {};
    std::sort(under.begin(), under.end(),
              [](COLORREF a, COLORREF b) { return RelativeLuminance(a) < RelativeLuminance(b); });
    // With 32 samples the cut is 8, so the 16 middle samples by lightness are kept; the darkest
    // and lightest quarters, where frame lines and text strokes fall, are dropped.
    const size_t cut = under.size() / 4;
    return std::vector<COLORREF>(under.begin() + static_cast<std::ptrdiff_t>(cut),
                                 under.end() - static_cast<std::ptrdiff_t>(cut));
}

// The least contrast Ink reaches on any colour of Face.
double LeastContrast(COLORREF ink, const std::vector<COLORREF>& face) {
    // 21 is the highest ratio ContrastOfRefs can give, so an empty face yields 21 and counts as
    // readable.
    double contrast = 21;
    for (COLORREF c : face) contrast = std::min(contrast, ContrastOfRefs(ink, c));
    return contrast;
}

} // namespace

// Changes the DC's text colour to black or white only when the current colour falls below
// ReadableContrast on some sampled colour of what lies under rect. It does nothing when the colour
// is kept by the rules below, when sampling yields nothing, or when the rect is too small. The
// caller must have the text colour set and the background already painted before calling.
void KeepTextReadable(HDC dc, const RECT& rect) noexcept {
    // Under an ordinary scheme only the system's text colours are looked
    // at: a colour of any other value is the theme's or the user's own
    // choice (a font colour, a halo, the copies of embossed text) and stays.
    // Under a high-contrast one every text is, as the themes' colours give
    // way to the user's there.
    static constexpr std::pair<TColor, TColor> SystemPairs[] = {
        {clBtnText, clBtnFace}, {clWindowText, clWindow}, {clMenuText, clMenu}};
    // The 4-pixel minimum matches the one FaceUnder applies, so no work is done for a rectangle
    // that cannot be sampled.
    if (!dc || rect.right - rect.left < 4 || rect.bottom - rect.top < 4) return;
    const COLORREF text = GetTextColor(dc);
    if (std::none_of(std::begin(SystemPairs), std::end(SystemPairs),
                     [&](const auto& pair) { return text == ColorToColorRef(pair.first); }) &&
        !HighContrastColors())
        return;
    const std::vector<COLORREF> face = FaceUnder(dc, rect);
    if (face.empty() || LeastContrast(text, face) >= ReadableContrast) return;
    // The system's own text colour on its own background is the user's
    // scheme's choice, kept as the system's controls keep it.
    for (const auto& [ink, paper] : SystemPairs)
        if (text == ColorToColorRef(ink) &&
            std::all_of(face.begin(), face.end(), [&](COLORREF c) { return c == ColorToColorRef(paper); }))
            return;
    const COLORREF black = RGB(0, 0, 0), white = RGB(255, 255, 255);
    // The ink with the higher worst-case contrast over every sample wins, and a tie goes to black.
    SetTextColor(dc, LeastContrast(black, face) >= LeastContrast(white, face) ? black : white);
}

// Returns false, leaving the DC untouched, when there is no DC or the scheme is not high contrast.
// Otherwise it always sets the scheme's grey text colour and returns true. If that grey would not
// be readable on what lies under rect, it first fills rect with the button face, so the caller's
// disabled text then lands on the scheme's own pairing.
bool KeepDisabledTextReadable(HDC dc, const RECT& rect) noexcept {
    if (!dc || !HighContrastColors()) return false;
    const COLORREF grey = ColorToColorRef(clGrayText);
    SetTextColor(dc, grey);
    const std::vector<COLORREF> face = FaceUnder(dc, rect);
    if (face.empty() || LeastContrast(grey, face) >= ReadableContrast) return true;
    // The scheme pairs its grey text with the button face.
    HBRUSH brush = CreateSolidBrush(ColorToColorRef(clBtnFace));
    if (brush) {
        FillRect(dc, &rect, brush);
        DeleteObject(brush);
    }
    return true;
}

// Resolves system colours, then masks clNone and clDefault down to their low 24 bits so GDI
// receives a plain RGB value for them. Every other resolved value passes through unchanged.
COLORREF ColorToColorRef(TColor color) noexcept {
    TColor rgb = ColorToRGB(color);
    if (rgb == clNone || rgb == clDefault) return static_cast<COLORREF>(rgb) & 0x00FFFFFFu;
    return static_cast<COLORREF>(rgb);
}

namespace {

// Value and name pairs for the ColorIdents map. It converts both ways here and is attached to the
// Color properties of TFont, TPen and TBrush below.
const TIdentMapEntry ColorEntries[] = {
    {clBlack, "clBlack"},
    {clMaroon, "clMaroon"},
    {clGreen, "clGreen"},
    {clOlive, "clOlive"},
    {clNavy, "clNavy"},
    {clPurple, "clPurple"},
    {clTeal, "clTeal"},
    {clGray, "clGray"},
    {clSilver, "clSilver"},
    {clRed, "clRed"},
    {clLime, "clLime"},
    {clYellow, "clYellow"},
    {clBlue, "clBlue"},
    {clFuchsia, "clFuchsia"},
    {clAqua, "clAqua"},
    {clWhite, "clWhite"},
    {clNone, "clNone"},
    {clDefault, "clDefault"},
    {clScrollBar, "clScrollBar"},
    {clBackground, "clBackground"},
    {clActiveCaption, "clActiveCaption"},
    {clInactiveCaption, "clInactiveCaption"},
    {clMenu, "clMenu"},
    {clWindow, "clWindow"},
    {clWindowFrame, "clWindowFrame"},
    {clMenuText, "clMenuText"},
    {clWindowText, "clWindowText"},
    {clCaptionText, "clCaptionText"},
    {clActiveBorder, "clActiveBorder"},
    {clInactiveBorder, "clInactiveBorder"},
    {clAppWorkSpace, "clAppWorkSpace"},
    {clHighlight, "clHighlight"},
    {clHighlightText, "clHighlightText"},
    {clBtnFace, "clBtnFace"},
    {clBtnShadow, "clBtnShadow"},
    {clGrayText, "clGrayText"},
    {clBtnText, "clBtnText"},
    {clInactiveCaptionText, "clInactiveCaptionText"},
    {clBtnHighlight, "clBtnHighlight"},
    {cl3DDkShadow, "cl3DDkShadow"},
    {cl3DLight, "cl3DLight"},
    {clInfoText, "clInfoText"},
    {clInfoBk, "clInfoBk"},
    {clHotLight, "clHotLight"},
    {clGradientActiveCaption, "clGradientActiveCaption"},
    {clGradientInactiveCaption, "clGradientInactiveCaption"},
    {clMenuHighlight, "clMenuHighlight"},
    {clMenuBar, "clMenuBar"},
};

} // namespace

// The entry count comes from the array's size, so entries can be added or removed without updating
// a count.
const TIdentMap ColorIdents{ColorEntries, static_cast<int>(sizeof ColorEntries / sizeof ColorEntries[0])};

// Fails, leaving ident as the map's IntToIdent leaves it, when the colour has no entry.
bool ColorToIdent(TColor color, std::string& ident) {
    return ColorIdents.IntToIdent(color, ident);
}

// color is written only on success; on failure the caller's value is left as it was.
bool IdentToColor(const std::string& ident, TColor& color) {
    int32_t value = 0;
    if (!ColorIdents.IdentToInt(ident, value)) return false;
    color = value;
    return true;
}

// A colour with a name comes back as that name, any other as "$" followed by eight hex digits from
// IntToHex.
std::string ColorToString(TColor color) {
    std::string ident;
    if (ColorToIdent(color, ident)) return ident;
    return "$" + IntToHex(color, 8);
}

// A known name is mapped to its value; any other text is handed to StrToInt, whose handling of bad
// input then applies.
TColor StringToColor(const std::string& text) {
    TColor color = 0;
    if (IdentToColor(text, color)) return color;
    return StrToInt(text);
}

// ---- Visual styles ---------------------------------------------------------

namespace {

class TSystemVisualStyles : public IVisualStyleService {
public:
    // Both must hold: this application uses themes and a theme is active for the session.
    bool Active() override { return IsAppThemed() && IsThemeActive(); }
};

int ScreenPixelsPerInch() noexcept {
    // Read from the screen DC once per process; 96 is used when no screen DC can be had or it
    // reports a non-positive value. Later DPI changes are not seen.
    static const int ppi = [] {
        HDC dc = GetDC(nullptr);
        int value = dc ? GetDeviceCaps(dc, LOGPIXELSY) : 0;
        if (dc) ReleaseDC(nullptr, dc);
        return value > 0 ? value : 96;
    }();
    return ppi;
}

} // namespace

// The same lazy pattern as SysColorService, here with the system's theme check as the starting
// implementation.
ServiceSlot<IVisualStyleService>& VisualStyleService() {
    static TSystemVisualStyles production;
    static ServiceSlot<IVisualStyleService> slot(&production);
    return slot;
}

bool VisualStylesActive() {
    return VisualStyleService()->Active();
}

// ---- Shared GDI objects --------------------------------------------------------
//
// Fonts, pens and brushes with equal attributes share one GDI object. The
// cache holds weak references only: an object is deleted as soon as no
// font, pen, brush or canvas holds it. The cache itself is never destroyed,
// so objects still alive at process exit are left to the system.

namespace {

// Deleter for cached handles: the GDI object is deleted when the last shared reference goes.
void DeleteGdiObject(void* handle) noexcept {
    DeleteObject(static_cast<HGDIOBJ>(handle));
}
// Deleter that does nothing, so stock objects held as resources are never passed to DeleteObject.
void KeepStockObject(void*) noexcept {}

detail::TGdiResource StockResource(int object) {
    return detail::TGdiResource(GetStockObject(object), &KeepStockObject);
}

// Two weak-reference maps over the same objects: by attribute bytes for Get, and by handle for
// Find and Adopt. An adopted handle appears only in the handle map. A single mutex guards both
// maps and the insert counter, so all three methods can be called from any thread.
class TResourceCache {
public:
    // The shared object for key, made by make() when none is alive.
    template <class Make>
    detail::TGdiResource Get(const void* key, size_t size, Make make) {
        std::string k(static_cast<const char*>(key), size);
        std::lock_guard<std::mutex> guard(FLock);
        auto it = FByKey.find(k);
        if (it != FByKey.end())
            if (detail::TGdiResource alive = it->second.lock()) return alive;
        HGDIOBJ handle = make();
        if (!handle) throw EOutOfResources(msg::OutOfResources);
        detail::TGdiResource resource(handle, &DeleteGdiObject);
        FByKey[k] = resource;
        FByHandle[handle] = resource;
        if (++FInserts % 64 == 0) Prune();
        return resource;
    }

    // The live shared object with this handle, or null.
    detail::TGdiResource Find(HGDIOBJ handle) {
        std::lock_guard<std::mutex> guard(FLock);
        auto it = FByHandle.find(handle);
        return it == FByHandle.end() ? nullptr : it->second.lock();
    }

    // Takes ownership of a handle made elsewhere, so that later adopters of
    // the same handle share it instead of deleting it twice.
    detail::TGdiResource Adopt(HGDIOBJ handle) {
        std::lock_guard<std::mutex> guard(FLock);
        auto it = FByHandle.find(handle);
        if (it != FByHandle.end())
            if (detail::TGdiResource alive = it->second.lock()) return alive;
        detail::TGdiResource resource(handle, &DeleteGdiObject);
        FByHandle[handle] = resource;
        if (++FInserts % 64 == 0) Prune();
        return resource;
    }

private:
    // Expired entries stay in the maps until this runs, which happens only on every 64th insert
    // across Get and Adopt. A dead key is still handled correctly by Get, because lock() then
    // yields null and a new object replaces it.
    void Prune() {
        std::erase_if(FByKey, [](const auto& e) { return e.second.expired(); });
        std::erase_if(FByHandle, [](const auto& e) { return e.second.expired(); });
    }

    std::mutex FLock;
    std::unordered_map<std::string, std::weak_ptr<void>> FByKey;
    std::unordered_map<HGDIOBJ, std::weak_ptr<void>> FByHandle;
    unsigned FInserts = 0;
};

TResourceCache& Resources() {
    // Allocated on first use and reached only through this function, so the cache is ready for any
    // caller regardless of static initialisation order.
    static TResourceCache* cache = new TResourceCache;
    return *cache;
}

} // namespace

// ---- TGraphicsObject -----------------------------------------------------------

void TGraphicsObject::Changed() {
    // The owning canvas or control hooks OnChange; a null handler makes this a no-op.
    if (OnChange) OnChange(this);
}

// ---- TFont -------------------------------------------------------------------

TFont::TFont() : FPixelsPerInch(ScreenPixelsPerInch()) {
    std::memset(&FLogFont, 0, sizeof FLogFont);
    // A negative lfHeight asks GDI for a character height rather than a cell height. Example: 8
    // points at 96 ppi gives MulDiv(8, 96, 72) = 11, stored as -11.
    FLogFont.lfHeight = -MulDiv(8, FPixelsPerInch, 72);
    FLogFont.lfWeight = FW_NORMAL;
    FLogFont.lfCharSet = DEFAULT_CHARSET;
    FLogFont.lfOutPrecision = OUT_DEFAULT_PRECIS;
    FLogFont.lfClipPrecision = CLIP_DEFAULT_PRECIS;
    FLogFont.lfQuality = DEFAULT_QUALITY;
    FLogFont.lfPitchAndFamily = DEFAULT_PITCH | FF_DONTCARE;
    std::strcpy(FLogFont.lfFaceName, "MS Sans Serif");
}

TFont::~TFont() = default;

void TFont::Assign(TPersistent* source) {
    // Copies the pixels per inch even when the rest matches, so a later GetSize uses the source's
    // scale. An identical LOGFONT and colour end the call with no Changed. Otherwise the source's
    // resource is shared, so no new GDI font is made.
    if (auto* font = dynamic_cast<TFont*>(source)) {
        if (font == this) return;
        FPixelsPerInch = font->FPixelsPerInch;
        if (std::memcmp(&FLogFont, &font->FLogFont, sizeof FLogFont) == 0 && FColor == font->FColor) return;
        FLogFont = font->FLogFont;
        FColor = font->FColor;
        FResource = font->FResource;
        Changed();
        return;
    }
    inherited::Assign(source);
}

HFONT TFont::GetHandle() {
    // Made only when no resource is held. The lambda captures a local copy of the LOGFONT, and the
    // same bytes serve as the cache key.
    if (!FResource) {
        const LOGFONTA lf = FLogFont;
        FResource = Resources().Get(&lf, sizeof lf, [&lf] { return CreateFontIndirectA(&lf); });
    }
    return static_cast<HFONT>(FResource.get());
}

void TFont::SetHandle(HFONT value) {
    // Setting the handle already held does nothing. A null handle only drops the resource, without
    // Changed and without touching the stored attributes, so the next GetHandle rebuilds a font
    // from those attributes.
    if (FResource && value == FResource.get()) return;
    if (!value) {
        FResource.reset();
        return;
    }
    LOGFONTA lf;
    std::memset(&lf, 0, sizeof lf);
    if (GetObjectType(value) != OBJ_FONT || GetObjectA(value, sizeof lf, &lf) == 0)
        throw EInvalidGraphic(msg::InvalidFontHandle);
    // Forces termination and zeroes the name's tail, so the bytes after the name match every other
    // normalised LOGFONT for memcmp checks and for cache keys.
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    size_t len = std::strlen(lf.lfFaceName);
    std::memset(lf.lfFaceName + len, 0, LF_FACESIZE - len);
    FLogFont = lf;
    // Adopt lets several fonts set to the same handle share one owner, which deletes it once, when
    // the last of them lets go.
    FResource = Resources().Adopt(value);
    Changed();
}

void TFont::SetLogFont(const LOGFONTA& value) {
    LOGFONTA lf = value;
    // The same tail normalisation as SetHandle, so comparing with the stored font and keying the
    // cache ignore whatever bytes the caller left after the name.
    lf.lfFaceName[LF_FACESIZE - 1] = 0;
    size_t len = std::strlen(lf.lfFaceName);
    std::memset(lf.lfFaceName + len, 0, LF_FACESIZE - len);
    if (std::memcmp(&lf, &FLogFont, sizeof lf) == 0) return;
    FLogFont = lf;
    LogFontChanged();
}

void TFont::LogFontChanged() {
    // Dropping the resource makes the next GetHandle fetch or create the font for the new
    // attributes; other fonts sharing the old object keep it.
    FResource.reset();
    Changed();
}

TFontName TFont::GetName() const {
    return TFontName(FLogFont.lfFaceName);
}

void TFont::SetName(const TFontName& value) {
    // The array starts zeroed and at most 31 characters are copied, so a longer name is cut and
    // the tail stays zero for byte comparisons.
    char face[LF_FACESIZE] = {};
    std::strncpy(face, value.c_str(), LF_FACESIZE - 1);
    if (std::memcmp(face, FLogFont.lfFaceName, LF_FACESIZE) == 0) return;
    std::memcpy(FLogFont.lfFaceName, face, LF_FACESIZE);
    LogFontChanged();
}

int TFont::GetSize() const noexcept {
    // Example: lfHeight -11 at 96 ppi gives -MulDiv(-11, 72, 96) = -(-8) = 8 points. A positive
    // lfHeight, which is a cell height, yields a negative size.
    return -MulDiv(FLogFont.lfHeight, 72, FPixelsPerInch);
}

void TFont::SetSize(int value) {
    // Example: 12 points at 96 ppi gives lfHeight -16.
    SetHeight(-MulDiv(value, FPixelsPerInch, 72));
}

void TFont::SetHeight(int value) {
    if (FLogFont.lfHeight == value) return;
    FLogFont.lfHeight = value;
    LogFontChanged();
}

TFontStyles TFont::GetStyle() const noexcept {
    TFontStyles style;
    // Any weight from FW_BOLD (700) upward counts as bold.
    if (FLogFont.lfWeight >= FW_BOLD) style.Include(fsBold);
    if (FLogFont.lfItalic) style.Include(fsItalic);
    if (FLogFont.lfUnderline) style.Include(fsUnderline);
    if (FLogFont.lfStrikeOut) style.Include(fsStrikeOut);
    return style;
}

void TFont::SetStyle(TFontStyles value) {
    if (GetStyle() == value) return;
    // A heavier weight such as 900 is kept while bold stays set. Clearing bold resets only weights
    // at or above FW_BOLD, so a weight of 600 survives either way.
    if (value.Contains(fsBold)) {
        if (FLogFont.lfWeight < FW_BOLD) FLogFont.lfWeight = FW_BOLD;
    } else if (FLogFont.lfWeight >= FW_BOLD) {
        FLogFont.lfWeight = FW_NORMAL;
    }
    FLogFont.lfItalic = value.Contains(fsItalic);
    FLogFont.lfUnderline = value.Contains(fsUnderline);
    FLogFont.lfStrikeOut = value.Contains(fsStrikeOut);
    LogFontChanged();
}

void TFont::SetColor(TColor value) {
    if (FColor == value) return;
    FColor = value;
    Changed();
}

void TFont::SetCharset(TFontCharset value) {
    if (FLogFont.lfCharSet == value) return;
    FLogFont.lfCharSet = value;
    LogFontChanged();
}

TFontPitch TFont::GetPitch() const noexcept {
    // The pitch sits in the low two bits; the family occupies the high nibble and is ignored here.
    switch (FLogFont.lfPitchAndFamily & 0x03) {
    case FIXED_PITCH: return fpFixed;
    case VARIABLE_PITCH: return fpVariable;
    default: return fpDefault;
    }
}

void TFont::SetPitch(TFontPitch value) {
    if (GetPitch() == value) return;
    BYTE pitch = value == fpFixed ? FIXED_PITCH : value == fpVariable ? VARIABLE_PITCH : DEFAULT_PITCH;
    // Keeps the family bits and replaces only the pitch.
    FLogFont.lfPitchAndFamily = static_cast<BYTE>((FLogFont.lfPitchAndFamily & 0xF0) | pitch);
    LogFontChanged();
}

void TFont::SetOrientation(int value) {
    // Escapement and orientation are always set together, so text runs and glyphs turn by the same
    // angle, given in tenths of a degree.
    if (FLogFont.lfEscapement == value && FLogFont.lfOrientation == value) return;
    FLogFont.lfEscapement = value;
    FLogFont.lfOrientation = value;
    LogFontChanged();
}

// ---- TPen --------------------------------------------------------------------

TPen::TPen() = default;
TPen::~TPen() = default;

void TPen::Assign(TPersistent* source) {
    // An identical colour, width and style end the call with no Changed. Otherwise the source's
    // resource and resolved colour are shared with it.
    if (auto* pen = dynamic_cast<TPen*>(source)) {
        if (pen == this) return;
        if (FColor == pen->FColor && FWidth == pen->FWidth && FStyle == pen->FStyle) return;
        FColor = pen->FColor;
        FWidth = pen->FWidth;
        FStyle = pen->FStyle;
        FResource = pen->FResource;
        FResolved = pen->FResolved;
        Changed();
        return;
    }
    inherited::Assign(source);
}

HPEN TPen::GetHandle() {
    // The colour is resolved on every call, and a change, such as a system colour after a scheme
    // switch, gets a new pen even with nothing else changed.
    COLORREF resolved = ColorToColorRef(FColor);
    if (!FResource || resolved != FResolved) {
        if (FStyle == psClear) {
            // A clear pen uses the stock null pen, which KeepStockObject never deletes.
            FResource = StockResource(NULL_PEN);
        } else {
            // Indexed by the style value, so the order of this table must follow TPenStyle.
            static const int styles[] = {PS_SOLID, PS_DASH, PS_DOT, PS_DASHDOT, PS_DASHDOTDOT, PS_NULL,
                                         PS_INSIDEFRAME};
            struct {
                int Style, Width;
                COLORREF Color;
            } key{styles[FStyle], FWidth, resolved};
            FResource = Resources().Get(&key, sizeof key,
                                        [&key] { return CreatePen(key.Style, key.Width, key.Color); });
        }
        FResolved = resolved;
    }
    return static_cast<HPEN>(FResource.get());
}

void TPen::Invalidate() {
    // Dropping the resource makes the next GetHandle fetch or create the pen for the new
    // attributes.
    FResource.reset();
    Changed();
}

void TPen::SetColor(TColor value) {
    if (FColor == value) return;
    FColor = value;
    Invalidate();
}

void TPen::SetWidth(int value) {
    // Negative widths are stored as 0, which GDI draws one pixel wide.
    if (value < 0) value = 0;
    if (FWidth == value) return;
    FWidth = value;
    Invalidate();
}

void TPen::SetStyle(TPenStyle value) {
    if (FStyle == value) return;
    FStyle = value;
    Invalidate();
}

// ---- TBrush ------------------------------------------------------------------

TBrush::TBrush() = default;
TBrush::~TBrush() = default;

void TBrush::Assign(TPersistent* source) {
    // A match on colour, style and bitmap pointer ends the call with no Changed. Otherwise the
    // resource is shared, including a pattern brush built for the source's bitmap.
    if (auto* brush = dynamic_cast<TBrush*>(source)) {
        if (brush == this) return;
        if (FColor == brush->FColor && FStyle == brush->FStyle && FBitmap == brush->FBitmap) return;
        FColor = brush->FColor;
        FStyle = brush->FStyle;
        FBitmap = brush->FBitmap;
        FResource = brush->FResource;
        FResolved = brush->FResolved;
        Changed();
        return;
    }
    inherited::Assign(source);
}

HBRUSH TBrush::GetHandle() {
    // A pattern brush, built by Invalidate, is returned as it stands; colour changes do not
    // rebuild it.
    if (FBitmap && FResource) return static_cast<HBRUSH>(FResource.get());
    COLORREF resolved = ColorToColorRef(FColor);
    if (!FResource || resolved != FResolved) {
        if (FStyle == bsClear) {
            FResource = StockResource(NULL_BRUSH);
        } else {
            struct {
                int Style;
                COLORREF Color;
            } key{FStyle, resolved};
            FResource = Resources().Get(&key, sizeof key, [&key]() -> HGDIOBJ {
                // Indexed by the style value, so the order of this table must follow TBrushStyle;
                // solid brushes return before it is read.
                static const int hatches[] = {0, 0, HS_HORIZONTAL, HS_VERTICAL, HS_FDIAGONAL, HS_BDIAGONAL,
                                              HS_CROSS, HS_DIAGCROSS};
                if (key.Style == bsSolid) return CreateSolidBrush(key.Color);
                return CreateHatchBrush(hatches[key.Style], key.Color);
            });
        }
        FResolved = resolved;
    }
    return static_cast<HBRUSH>(FResource.get());
}

void TBrush::Invalidate() {
    // A non-empty bitmap gets its pattern brush here at once, outside the shared cache, and this
    // brush's resource alone owns it. Reading the bitmap's handle also frees that bitmap's canvas
    // DC. Any other brush waits for GetHandle.
    FResource.reset();
    if (FBitmap && !FBitmap->GetEmpty()) {
        HBRUSH pattern = CreatePatternBrush(FBitmap->GetHandle());
        if (!pattern) throw EOutOfResources(msg::OutOfResources);
        FResource = detail::TGdiResource(pattern, &DeleteGdiObject);
    }
    Changed();
}

void TBrush::SetColor(TColor value) {
    // Setting a colour on a clear brush makes it solid, even when the colour is unchanged.
    if (FColor == value && FStyle != bsClear) return;
    FColor = value;
    if (FStyle == bsClear) FStyle = bsSolid;
    Invalidate();
}

void TBrush::SetStyle(TBrushStyle value) {
    if (FStyle == value) return;
    FStyle = value;
    Invalidate();
}

void TBrush::SetBitmap(TBitmap* value) {
    // Only the pointer is stored, and the pattern is built from the bitmap's contents at this
    // moment; later drawing on the bitmap needs another Invalidate to show.
    if (FBitmap == value) return;
    FBitmap = value;
    Invalidate();
}

TBitmap* AllocPatternBitmap(TColor color1, TColor color2) {
    // One 8×8 checkerboard per pair of resolved colours, kept for the life of the process; callers
    // never own the result. Example: pixel (0,0) gets the first colour and (1,0) the second.
    static auto* cache = new std::map<std::pair<COLORREF, COLORREF>, std::unique_ptr<TBitmap>>;
    const COLORREF c1 = ColorToColorRef(color1), c2 = ColorToColorRef(color2);
    std::unique_ptr<TBitmap>& slot = (*cache)[{c1, c2}];
    if (!slot) {
        auto bitmap = std::make_unique<TBitmap>();
        bitmap->SetSize(8, 8);
        HDC dc = bitmap->GetCanvas()->GetHandle();
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x) SetPixelV(dc, x, y, ((x + y) & 1) == 0 ? c1 : c2);
        bitmap->GetHandle();  // out of the canvas, ready to be a brush pattern
        slot = std::move(bitmap);
    }
    return slot.get();
}

// ---- TCanvas -----------------------------------------------------------------

namespace {

// Objects that may be kept alive for the DC beyond those currently
// selected. An older one may come back through RestoreDC, so only the
// oldest beyond this count are let go.
constexpr size_t MaxRetained = 32;

bool IsObjectOfType(HGDIOBJ object, int type) noexcept {
    // Extended pens count as pens, so a displaced ExtCreatePen object is still put back on
    // deselection.
    DWORD actual = GetObjectType(object);
    if (type == OBJ_PEN) return actual == OBJ_PEN || actual == OBJ_EXTPEN;
    return actual == static_cast<DWORD>(type);
}

HGDIOBJ DefaultObject(int type) noexcept {
    // Fallback objects for putting back when the original object is unknown; every type other than
    // font and pen gets the white brush.
    switch (type) {
    case OBJ_FONT: return GetStockObject(SYSTEM_FONT);
    case OBJ_PEN: return GetStockObject(BLACK_PEN);
    default: return GetStockObject(WHITE_BRUSH);
    }
}

} // namespace

// Change events from the three tools only mark their slots dirty; the actual reselection waits for
// the next RequiredState.
TCanvas::TCanvas() : FFont(std::make_unique<TFont>()), FPen(std::make_unique<TPen>()), FBrush(std::make_unique<TBrush>()) {
    InitializeCriticalSection(&FLock);
    FFont->OnChange = TNotifyEvent(this, &TCanvas::FontChanged);
    FPen->OnChange = TNotifyEvent(this, &TCanvas::PenChanged);
    FBrush->OnChange = TNotifyEvent(this, &TCanvas::BrushChanged);
}

TCanvas::~TCanvas() {
    // Puts back the displaced objects first, so the DC is left without the canvas's objects
    // selected once the retained references go away.
    SetHandle(nullptr);
    DeleteCriticalSection(&FLock);
}

HDC TCanvas::GetHandle() {
    // Creates the DC on demand through CreateHandle and throws when none results.
    RequiredState({csHandleValid});
    return FHandle;
}

void TCanvas::SetHandle(HDC value) noexcept {
    // On the old DC, the canvas's objects are swapped out before the retained references are
    // dropped, so nothing is deleted while still selected there. The cleared slots make the next
    // RequiredState select everything afresh on the new DC.
    if (FHandle == value) return;
    if (FHandle) {
        Deselect(FFontSlot, OBJ_FONT);
        Deselect(FPenSlot, OBJ_PEN);
        Deselect(FBrushSlot, OBJ_BRUSH);
        FRetained.clear();
    }
    FHandle = value;
    FFontSlot = FPenSlot = FBrushSlot = TSlot{};
}

void TCanvas::Lock() {
    // FLockCount tracks the nesting depth; the critical section itself lets the same thread enter
    // again.
    EnterCriticalSection(&FLock);
    ++FLockCount;
}

void TCanvas::Unlock() {
    --FLockCount;
    LeaveCriticalSection(&FLock);
}

bool TCanvas::TryLock() {
    // Fails, without waiting, when another thread holds the lock.
    if (!TryEnterCriticalSection(&FLock)) return false;
    ++FLockCount;
    return true;
}

void TCanvas::Retain(const detail::TGdiResource& resource) {
    // Each resource is kept once, however often it is selected.
    for (const auto& r : FRetained)
        if (r == resource) return;
    FRetained.push_back(resource);
    if (FRetained.size() <= MaxRetained) return;
    HGDIOBJ font = GetCurrentObject(FHandle, OBJ_FONT), pen = GetCurrentObject(FHandle, OBJ_PEN),
            brush = GetCurrentObject(FHandle, OBJ_BRUSH);
    // Drops the oldest entries first, but never one currently selected in the DC, so the list can
    // stay above MaxRetained when selected ones are the oldest. Example: with 33 entries and the
    // first not selected, only that one is erased.
    for (auto it = FRetained.begin(); it != FRetained.end() && FRetained.size() > MaxRetained;) {
        HGDIOBJ h = it->get();
        if (h != font && h != pen && h != brush)
            it = FRetained.erase(it);
        else
            ++it;
    }
}

void TCanvas::SelectInto(TSlot& slot, HGDIOBJ object, const detail::TGdiResource& keep, int type) {
    // The resource is retained before selection, so the object cannot be deleted while it is in
    // the DC.
    Retain(keep);
    HGDIOBJ old = SelectObject(FHandle, object);
    // The displaced object is remembered only when it is foreign and of the right type; one of the
    // canvas's own objects is never recorded, so Deselect always goes back to what the DC held
    // before the canvas.
    if (!old || old == object) return;
    for (const auto& r : FRetained)
        if (r.get() == old) return;  // one of ours
    if (IsObjectOfType(old, type)) slot.Displaced = old;
}

void TCanvas::Deselect(TSlot& slot, int type) noexcept {
    // Acts only when the DC's current object is one the canvas retains; an object the caller
    // selected behind the canvas is left in place.
    HGDIOBJ current = GetCurrentObject(FHandle, type);
    bool ours = false;
    for (const auto& r : FRetained)
        if (r.get() == current) ours = true;
    if (ours) {
        HGDIOBJ back = slot.Displaced && IsObjectOfType(slot.Displaced, type) ? slot.Displaced : DefaultObject(type);
        SelectObject(FHandle, back);
    }
    slot = TSlot{};
}

void TCanvas::RequiredState(TCanvasState state) {
    // An empty state returns at once, without making a handle.
    if (state.Empty()) return;
    if (!FHandle) {
        CreateHandle();
        if (!FHandle) throw EInvalidOperation(msg::NoCanvasHandle);
    }
    if (state.Contains(csFontValid)) {
        HFONT font = FFont->GetHandle();
        // A dirty slot, or any other object in the DC, forces reselection, so objects swapped in
        // behind the canvas's back are put back before drawing.
        if (FFontSlot.Dirty || GetCurrentObject(FHandle, OBJ_FONT) != font) {
            SelectInto(FFontSlot, font, FFont->FResource, OBJ_FONT);
            // The font's colour is applied only here, and only when the font slot is reselected;
            // SetColor marks the slot dirty through Changed.
            SetTextColor(FHandle, ColorToColorRef(FFont->GetColor()));
            FFontSlot.Dirty = false;
        }
    }
    if (state.Contains(csPenValid)) {
        HPEN pen = FPen->GetHandle();
        if (FPenSlot.Dirty || GetCurrentObject(FHandle, OBJ_PEN) != pen) {
            SelectInto(FPenSlot, pen, FPen->FResource, OBJ_PEN);
            FPenSlot.Dirty = false;
        }
    }
    if (state.Contains(csBrushValid)) {
        HBRUSH brush = FBrush->GetHandle();
        if (FBrushSlot.Dirty || GetCurrentObject(FHandle, OBJ_BRUSH) != brush) {
            SelectInto(FBrushSlot, brush, FBrush->FResource, OBJ_BRUSH);
            // A clear brush makes text and hatch backgrounds transparent; any other style fills
            // them with the brush colour.
            SetBkColor(FHandle, ColorToColorRef(FBrush->GetColor()));
            SetBkMode(FHandle, FBrush->GetStyle() == bsClear ? TRANSPARENT : OPAQUE);
            FBrushSlot.Dirty = false;
        }
    }
}

void TCanvas::Refresh() noexcept {
    // Puts back the displaced objects and clears the slots, so the next drawing call selects
    // everything again; the retained list is kept.
    if (!FHandle) return;
    Deselect(FFontSlot, OBJ_FONT);
    Deselect(FPenSlot, OBJ_PEN);
    Deselect(FBrushSlot, OBJ_BRUSH);
}

void TCanvas::FontChanged(TObject*) {
    FFontSlot.Dirty = true;
}

void TCanvas::PenChanged(TObject*) {
    FPenSlot.Dirty = true;
}

void TCanvas::BrushChanged(TObject*) {
    FBrushSlot.Dirty = true;
}

void TCanvas::Changing() {
    if (OnChanging) OnChanging(this);
}

void TCanvas::Changed() {
    if (OnChange) OnChange(this);
}

TPoint TCanvas::GetPenPos() {
    RequiredState({csHandleValid});
    POINT p{};
    GetCurrentPositionEx(FHandle, &p);
    return TPoint{p.x, p.y};
}

TRect TCanvas::GetClipRect() {
    RequiredState({csHandleValid});
    RECT r{};
    GetClipBox(FHandle, &r);
    return FromRECT(r);
}

TColor TCanvas::GetPixels(int x, int y) {
    RequiredState({csHandleValid});
    COLORREF c = GetPixel(FHandle, x, y);
    // GetPixel fails for points outside the clip region, and such points are reported as clNone.
    return c == CLR_INVALID ? clNone : static_cast<TColor>(c);
}

void TCanvas::SetPixels(int x, int y, TColor color) {
    // Each drawing call follows the same order: Changing, select the tools it needs, draw, then
    // Changed.
    Changing();
    RequiredState({csHandleValid});
    SetPixelV(FHandle, x, y, ColorToColorRef(color));
    Changed();
}

void TCanvas::MoveTo(int x, int y) {
    RequiredState({csHandleValid});
    MoveToEx(FHandle, x, y, nullptr);
}

void TCanvas::LineTo(int x, int y) {
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::LineTo(FHandle, x, y);
    Changed();
}

void TCanvas::Polyline(const TPoint* points, int count) {
    // A non-positive count returns before any notification.
    if (count <= 0) return;
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::Polyline(FHandle, reinterpret_cast<const POINT*>(points), count);
    Changed();
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
    Polyline(points.data(), static_cast<int>(points.size()));
}

void TCanvas::Polygon(const TPoint* points, int count) {
    if (count <= 0) return;
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::Polygon(FHandle, reinterpret_cast<const POINT*>(points), count);
    Changed();
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
    Polygon(points.data(), static_cast<int>(points.size()));
}

void TCanvas::Rectangle(int x1, int y1, int x2, int y2) {
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::Rectangle(FHandle, x1, y1, x2, y2);
    Changed();
}

void TCanvas::RoundRect(int x1, int y1, int x2, int y2, int cornerWidth, int cornerHeight) {
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::RoundRect(FHandle, x1, y1, x2, y2, cornerWidth, cornerHeight);
    Changed();
}

void TCanvas::Ellipse(int x1, int y1, int x2, int y2) {
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    ::Ellipse(FHandle, x1, y1, x2, y2);
    Changed();
}

void TCanvas::AngleArc(int x, int y, unsigned radius, float startAngle, float sweepAngle) {
    Changing();
    RequiredState({csHandleValid, csPenValid, csBrushValid});
    // GDI's AngleArc first draws a line from the current position to the
    // arc's start; starting there leaves only the arc.
    const double a = startAngle * 3.14159265358979323846 / 180.0;
    MoveToEx(FHandle, x + static_cast<int>(std::lround(radius * std::cos(a))),
             y - static_cast<int>(std::lround(radius * std::sin(a))), nullptr);
    ::AngleArc(FHandle, x, y, radius, startAngle, sweepAngle);
    Changed();
}

void TCanvas::FillRect(const TRect& rect) {
    Changing();
    RequiredState({csHandleValid, csBrushValid});
    RECT r = ToRECT(rect);
    ::FillRect(FHandle, &r, FBrush->GetHandle());
    Changed();
}

void TCanvas::FrameRect(const TRect& rect) {
    Changing();
    RequiredState({csHandleValid, csBrushValid});
    RECT r = ToRECT(rect);
    ::FrameRect(FHandle, &r, FBrush->GetHandle());
    Changed();
}

void TCanvas::DrawFocusRect(const TRect& rect) {
    Changing();
    RequiredState({csHandleValid, csBrushValid});
    RECT r = ToRECT(rect);
    ::DrawFocusRect(FHandle, &r);
    Changed();
}

void TCanvas::TextOut(int x, int y, const std::string& text) {
    Changing();
    RequiredState({csHandleValid, csFontValid, csBrushValid});
    const int n = static_cast<int>(text.size());
    ::TextOutA(FHandle, x, y, text.data(), n);
    SIZE size{};
    GetTextExtentPoint32A(FHandle, text.data(), n, &size);
    // GDI's TextOutA leaves the current position unmoved unless TA_UPDATECP is set, so it is moved
    // to the end of the text for a following LineTo or GetPenPos.
    MoveToEx(FHandle, x + size.cx, y, nullptr);
    Changed();
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const std::string& text) {
    Changing();
    RequiredState({csHandleValid, csFontValid, csBrushValid});
    UINT options = ETO_CLIPPED;
    // Text is clipped to rect, and unless the brush is clear the whole rect is first filled with
    // the background colour.
    if (FBrush->GetStyle() != bsClear) options |= ETO_OPAQUE;
    RECT r = ToRECT(rect);
    ExtTextOutA(FHandle, x, y, options, &r, text.data(), static_cast<UINT>(text.size()), nullptr);
    Changed();
}

TSize TCanvas::TextExtent(const std::string& text) {
    RequiredState({csHandleValid, csFontValid});
    SIZE size{};
    GetTextExtentPoint32A(FHandle, text.data(), static_cast<int>(text.size()), &size);
    return TSize{size.cx, size.cy};
}

void TCanvas::Draw(int x, int y, TGraphic* graphic) {
    if (!graphic || graphic->GetEmpty()) return;
    // Drawn at its natural size through StretchDraw, which then does no stretching.
    StretchDraw(Bounds(x, y, graphic->GetWidth(), graphic->GetHeight()), graphic);
}

void TCanvas::StretchDraw(const TRect& rect, TGraphic* graphic) {
    if (!graphic || graphic->GetEmpty()) return;
    Changing();
    RequiredState({csHandleValid, csFontValid, csBrushValid});
    // The graphic paints itself onto this canvas; the canvas only frames the call with
    // notifications and readies its DC first.
    graphic->Draw(this, rect);
    Changed();
}

void TCanvas::CopyRect(const TRect& dest, TCanvas* source, const TRect& sourceRect) {
    if (!source) return;
    Changing();
    RequiredState({csHandleValid, csFontValid, csBrushValid});
    // Both DCs are readied. StretchBlt stretches whenever the two rectangles differ in size, and
    // FCopyMode supplies the raster operation.
    source->RequiredState({csHandleValid, csFontValid, csBrushValid});
    StretchBlt(FHandle, dest.Left, dest.Top, dest.Width(), dest.Height(), source->FHandle, sourceRect.Left,
               sourceRect.Top, sourceRect.Width(), sourceRect.Height(), FCopyMode);
    Changed();
}

// ---- Screen and memory canvases ----------------------------------------------

TScreenCanvas::~TScreenCanvas() {
    // Checks for a handle first, so destruction never creates a DC only to release it. The objects
    // are put back through SetHandle before the DC goes.
    if (!HandleAllocated()) return;
    HDC dc = GetHandle();
    SetHandle(nullptr);
    ReleaseDC(nullptr, dc);
}

void TScreenCanvas::CreateHandle() {
    SetHandle(GetDC(nullptr));
}

TMemoryCanvas::~TMemoryCanvas() {
    // The same order as the screen canvas, with DeleteDC for a DC this canvas created.
    if (!HandleAllocated()) return;
    HDC dc = GetHandle();
    SetHandle(nullptr);
    DeleteDC(dc);
}

void TMemoryCanvas::CreateHandle() {
    SetHandle(CreateCompatibleDC(nullptr));
}

TCanvas& MeasureCanvas() {
    // A memory DC compatible with the screen, shared for measuring text and never freed.
    static TMemoryCanvas* canvas = new TMemoryCanvas;
    return *canvas;
}

// ---- TGraphic ----------------------------------------------------------------

void TGraphic::SetTransparent(bool value) {
    // Only a real change fires Changed.
    if (FTransparent == value) return;
    FTransparent = value;
    Changed();
}

void TGraphic::Changed() {
    if (OnChange) OnChange(this);
}

// ---- TBitmap -----------------------------------------------------------------

// The memory canvas of a bitmap: a DC made on demand with the bitmap
// selected, let go whenever the bitmap's handle is handed out or replaced.
class TBitmapCanvas : public TCanvas {
    GCL_CLASS(TBitmapCanvas, TCanvas)
public:
    explicit TBitmapCanvas(TBitmap* bitmap) : FBitmap(bitmap) {}
    ~TBitmapCanvas() override { FreeContext(); }

    // The lock keeps other users of the canvas out while the DC is torn down. The bitmap's
    // original occupant is put back before DeleteDC, so the bitmap is out of this DC and can be
    // selected elsewhere or deleted.
    void FreeContext() noexcept {
        if (!FDC) return;
        Lock();
        HDC dc = FDC;
        FDC = nullptr;
        SetHandle(nullptr);
        if (FOldBitmap) SelectObject(dc, FOldBitmap);
        FOldBitmap = nullptr;
        DeleteDC(dc);
        Unlock();
    }

protected:
    // Selects the bitmap's current handle. With no handle, the new DC keeps its default bitmap and
    // FOldBitmap stays null.
    void CreateHandle() override {
        HDC dc = CreateCompatibleDC(nullptr);
        if (!dc) throw EOutOfResources(msg::OutOfResources);
        if (FBitmap->FHandle) FOldBitmap = SelectObject(dc, FBitmap->FHandle);
        FDC = dc;
        SetHandle(dc);
    }

private:
    TBitmap* FBitmap;
    HDC FDC = nullptr;
    HGDIOBJ FOldBitmap = nullptr;
};

namespace {

int BitsPerPixel(TPixelFormat format) noexcept {
    // 15-bit pixels are stored in 16 bits; pfDevice, pfCustom and any other value give 0.
    switch (format) {
    case pf1bit: return 1;
    case pf4bit: return 4;
    case pf8bit: return 8;
    case pf15bit:
    case pf16bit: return 16;
    case pf24bit: return 24;
    case pf32bit: return 32;
    default: return 0;
    }
}

bool IsDibFormat(TPixelFormat format) noexcept {
    // A range check, so it depends on pf4bit through pf32bit being consecutive in TPixelFormat;
    // pf1bit falls outside as a DDB format.
    return format >= pf4bit && format <= pf32bit;
}

// A default colour table for new palette bitmaps: the 16 VGA colours, or
// a 3-3-2 colour cube for 256 colours.
int DefaultColorTable(int bits, RGBQUAD* table) noexcept {
    static const uint32_t vga[16] = {0x000000, 0x800000, 0x008000, 0x808000, 0x000080, 0x800080,
                                     0x008080, 0xC0C0C0, 0x808080, 0xFF0000, 0x00FF00, 0xFFFF00,
                                     0x0000FF, 0xFF00FF, 0x00FFFF, 0xFFFFFF};  // 0xRRGGBB
    if (bits == 4) {
        // The table's 0xRRGGBB values are split into RGBQUAD's blue, green, red order.
        for (int i = 0; i < 16; ++i)
            table[i] = RGBQUAD{BYTE(vga[i] & 0xFF), BYTE((vga[i] >> 8) & 0xFF), BYTE(vga[i] >> 16), 0};
        return 16;
    }
    for (int i = 0; i < 256; ++i) {
        // Three bits of red, three of green and two of blue, each scaled to 0–255. Example: index
        // 0xA9 gives red 5 × 255 / 7 = 182, green 2 × 255 / 7 = 72 and blue 1 × 255 / 3 = 85.
        table[i].rgbRed = BYTE(((i >> 5) & 7) * 255 / 7);
        table[i].rgbGreen = BYTE(((i >> 2) & 7) * 255 / 7);
        table[i].rgbBlue = BYTE((i & 3) * 255 / 3);
        table[i].rgbReserved = 0;
    }
    return 256;
}

// A DC with a bitmap selected, for copying; restores and frees on exit.
class TSelectedDC {
public:
    // Throws when no DC can be made. FOld keeps the DC's original bitmap, which the destructor
    // puts back before deleting the DC.
    explicit TSelectedDC(HBITMAP bitmap) : FDC(CreateCompatibleDC(nullptr)) {
        if (!FDC) throw EOutOfResources(msg::OutOfResources);
        FOld = SelectObject(FDC, bitmap);
    }
    ~TSelectedDC() {
        SelectObject(FDC, FOld);
        DeleteDC(FDC);
    }
    TSelectedDC(const TSelectedDC&) = delete;
    TSelectedDC& operator=(const TSelectedDC&) = delete;
    HDC Handle() const noexcept { return FDC; }

private:
    HDC FDC;
    HGDIOBJ FOld;
};

// Whether the first row in a DIB section's memory is its top row. GetObject
// reports a positive height for top-down DIBs too, so ask GDI: flip the
// first byte in memory and see whether the top-left pixel changes. The
// byte is put back at once.
bool DibIsTopDown(HBITMAP handle, const DIBSECTION& ds, uint8_t* bits, int height) noexcept {
    if (ds.dsBmih.biHeight < 0) return true;
    // With fewer than two rows, top-down and bottom-up hold the same row, so the answer makes no
    // difference.
    if (height < 2) return false;
    HDC dc = CreateCompatibleDC(nullptr);
    if (!dc) return false;
    bool topDown = false;
    if (HGDIOBJ old = SelectObject(dc, handle)) {
        GdiFlush();
        const COLORREF before = GetPixel(dc, 0, 0);
        const uint8_t saved = bits[0];
        bits[0] = static_cast<uint8_t>(~saved);
        const COLORREF after = GetPixel(dc, 0, 0);
        bits[0] = saved;
        topDown = before != after;
        SelectObject(dc, old);
    }
    DeleteDC(dc);
    return topDown;
}

// Black text on white for the time of a copy out of a canvas's DC, so
// that colour-to-monochrome conversion does not follow the canvas brush.
class TPlainColors {
public:
    explicit TPlainColors(HDC dc) noexcept
        : FDC(dc), FText(SetTextColor(dc, RGB(0, 0, 0))), FBk(SetBkColor(dc, RGB(255, 255, 255))) {}
    ~TPlainColors() {
        SetTextColor(FDC, FText);
        SetBkColor(FDC, FBk);
    }
    TPlainColors(const TPlainColors&) = delete;
    TPlainColors& operator=(const TPlainColors&) = delete;

private:
    HDC FDC;
    COLORREF FText, FBk;
};

} // namespace

TBitmap::TBitmap() = default;

TBitmap::~TBitmap() {
    // The canvas goes first, so its DC lets go of the handle before the handle is deleted.
    FCanvas.reset();
    if (FHandle) DeleteObject(FHandle);
}

TCanvas* TBitmap::GetCanvas() {
    // Made on first use; its changes reach this bitmap's OnChange through CanvasChanged.
    if (!FCanvas) {
        FCanvas = std::make_unique<TBitmapCanvas>(this);
        FCanvas->OnChange = TNotifyEvent(this, &TBitmap::CanvasChanged);
    }
    return FCanvas.get();
}

void TBitmap::CanvasChanged(TObject*) {
    Changed();
}

void TBitmap::FreeContext() noexcept {
    if (FCanvas) FCanvas->FreeContext();
}

HBITMAP TBitmap::GetHandle() {
    // The canvas's DC is freed first, so the caller can select the handle into another DC.
    FreeContext();
    return FHandle;
}

// pfDevice gives a screen-compatible DDB and pf1bit a monochrome DDB. pf4bit through pf32bit give
// a bottom-up DIB section, and any other format throws. Failure to create throws EOutOfResources.
HBITMAP TBitmap::CreateBitmapHandle(TPixelFormat format, int width, int height, const RGBQUAD* colors,
                                    int colorCount) {
    HBITMAP result = nullptr;
    if (format == pfDevice) {
        HDC screen = GetDC(nullptr);
        result = CreateCompatibleBitmap(screen, width, height);
        ReleaseDC(nullptr, screen);
    } else if (format == pf1bit) {
        result = CreateBitmap(width, height, 1, 1, nullptr);
    } else if (IsDibFormat(format)) {
        struct {
            BITMAPINFOHEADER Header;
            RGBQUAD Colors[256];
        } info{};
        const int bits = BitsPerPixel(format);
        info.Header.biSize = sizeof(BITMAPINFOHEADER);
        info.Header.biWidth = width;
        info.Header.biHeight = height;  // bottom-up, as GDI prefers
        info.Header.biPlanes = 1;
        info.Header.biBitCount = static_cast<WORD>(bits);
        info.Header.biCompression = BI_RGB;
        if (format == pf16bit) {
            info.Header.biCompression = BI_BITFIELDS;
            auto* masks = reinterpret_cast<DWORD*>(info.Colors);
            // 5-6-5 bit masks for red, green and blue; pf15bit keeps plain BI_RGB, which GDI reads
            // as 5-5-5.
            masks[0] = 0xF800;
            masks[1] = 0x07E0;
            masks[2] = 0x001F;
        } else if (bits <= 8) {
            // At most 1 << bits entries are copied, for example 16 at 4 bits. With no colours
            // given, the default table is used.
            int count = colors && colorCount > 0 ? std::min(colorCount, 1 << bits) : 0;
            if (count)
                std::memcpy(info.Colors, colors, count * sizeof(RGBQUAD));
            else
                count = DefaultColorTable(bits, info.Colors);
            info.Header.biClrUsed = static_cast<DWORD>(count);
        }
        void* pixels = nullptr;
        result = CreateDIBSection(nullptr, reinterpret_cast<BITMAPINFO*>(&info), DIB_RGB_COLORS, &pixels,
                                  nullptr, 0);
    } else {
        throw EInvalidGraphicOperation(msg::InvalidPixelFormat);
    }
    if (!result) throw EOutOfResources(msg::OutOfResources);
    if (!IsDibFormat(format)) {  // DDB contents start undefined
        TSelectedDC dc(result);
        PatBlt(dc.Handle(), 0, 0, width, height, BLACKNESS);
    }
    return result;
}

// Reads size, format and memory layout from the handle before changing anything, so a bad handle
// throws with the bitmap untouched. Any previous handle other than this one is deleted. A null
// handle keeps the old format and size (SetHandle clears the size).
void TBitmap::Adopt(HBITMAP handle) {
    DIBSECTION ds;
    std::memset(&ds, 0, sizeof ds);
    TPixelFormat format = pfDevice;
    uint8_t* bits = nullptr;
    int stride = 0;
    bool topDown = false;
    int width = 0, height = 0;
    if (handle) {
        if (GetObjectType(handle) != OBJ_BITMAP) throw EInvalidGraphic(msg::InvalidBitmapHandle);
        int n = GetObjectA(handle, sizeof ds, &ds);
        if (n < static_cast<int>(sizeof(BITMAP))) throw EInvalidGraphic(msg::InvalidBitmapHandle);
        width = ds.dsBm.bmWidth;
        height = std::abs(ds.dsBm.bmHeight);
        // Only a DIB section fills the whole DIBSECTION and has a pixel pointer; anything else is
        // treated as a DDB.
        if (n == static_cast<int>(sizeof(DIBSECTION)) && ds.dsBm.bmBits) {
            const int bpp = ds.dsBmih.biBitCount;
            bits = static_cast<uint8_t*>(ds.dsBm.bmBits);
            // Rows are padded to 4 bytes. Example: width 10 at 24 bpp gives (240 + 31) / 32 = 8
            // words, a 32-byte stride.
            stride = ((width * bpp + 31) / 32) * 4;
            topDown = DibIsTopDown(handle, ds, bits, height);
            switch (bpp) {
            case 1: format = pfCustom; break;  // a 1-bit DIB: pf1bit means a monochrome DDB
            case 4: format = pf4bit; break;
            case 8: format = pf8bit; break;
            case 16:
                // A 16-bit DIB counts as pf16bit only with bitfields and the 5-6-5 green mask;
                // every other 16-bit DIB is pf15bit.
                format = ds.dsBmih.biCompression == BI_BITFIELDS && ds.dsBitfields[1] == 0x07E0 ? pf16bit : pf15bit;
                break;
            case 24: format = pf24bit; break;
            case 32: format = pf32bit; break;
            default: format = pfCustom; break;
            }
        } else {
            format = ds.dsBm.bmBitsPixel == 1 && ds.dsBm.bmPlanes == 1 ? pf1bit : pfDevice;
        }
    }
    FreeContext();
    if (FHandle && FHandle != handle) DeleteObject(FHandle);
    FHandle = handle;
    FBits = bits;
    FStride = stride;
    FTopDown = topDown;
    if (handle) {
        FPixelFormat = format;
        FWidth = width;
        FHeight = height;
    }
}

void TBitmap::ConvertTo(TPixelFormat format, int width, int height) {
    // A zero or negative size frees the handle and records the format and the size clamped to
    // zero.
    if (width <= 0 || height <= 0) {
        FreeContext();
        if (FHandle) DeleteObject(FHandle);
        FHandle = nullptr;
        FBits = nullptr;
        FStride = 0;
        FPixelFormat = format;
        FWidth = std::max(width, 0);
        FHeight = std::max(height, 0);
        return;
    }
    const int bits = BitsPerPixel(format);
    RGBQUAD colors[256];
    int colorCount = 0;
    // The colour table is carried over only when both old and new formats are palette DIBs of the
    // same depth; reading it needs the canvas's DC.
    if (FHandle && bits >= 1 && bits <= 8 && BitsPerPixel(FPixelFormat) == bits && FBits)
        colorCount = static_cast<int>(GetDIBColorTable(GetCanvas()->GetHandle(), 0, 256, colors));
    HBITMAP created = CreateBitmapHandle(format, width, height, colors, colorCount);
    if (FHandle) {
        const int w = std::min(width, FWidth), h = std::min(height, FHeight);
        // Same format with pixel memory: rows are copied directly, cut to the smaller size.
        // Example: width 10 at 4 bpp copies (40 + 7) / 8 = 5 bytes per row.
        if (format == FPixelFormat && FBits) {
            // Same DIB layout: copy the bytes (keeps alpha, which BitBlt may not).
            GdiFlush();
            FreeContext();
            TBitmap probe;
            probe.Adopt(created);
            const int rowBytes = (w * bits + 7) / 8;
            for (int y = 0; y < h; ++y)
                std::memcpy(probe.GetScanLine(y), GetScanLine(y), static_cast<size_t>(rowBytes));
            // The handle is taken back from the probe, so its destructor does not delete the new
            // bitmap.
            probe.ReleaseHandle();
        } else {
            HDC source = GetCanvas()->GetHandle();
            TSelectedDC dest(created);
            // Otherwise GDI converts through BitBlt, with plain colours so a monochrome side is
            // mapped in black and white.
            TPlainColors plain(source);
            BitBlt(dest.Handle(), 0, 0, w, h, source, 0, 0, SRCCOPY);
        }
    }
    Adopt(created);
    // Set after Adopt, so the requested format stands even where Adopt would read the handle
    // differently.
    FPixelFormat = format;
}

void TBitmap::SetSize(int width, int height) {
    width = std::max(width, 0);
    height = std::max(height, 0);
    if (width == FWidth && height == FHeight) return;
    // pfCustom cannot be created, so resizing such a bitmap makes it device-dependent.
    ConvertTo(FPixelFormat == pfCustom ? pfDevice : FPixelFormat, width, height);
    Changed();
}

void TBitmap::SetPixelFormat(TPixelFormat value) {
    if (value == FPixelFormat) return;
    // pfCustom only describes adopted handles and can never be asked for.
    if (value == pfCustom) throw EInvalidGraphicOperation(msg::InvalidPixelFormat);
    ConvertTo(value, FWidth, FHeight);
    Changed();
}

void TBitmap::SetMonochrome(bool value) {
    if (value == GetMonochrome()) return;
    // Clearing monochrome always gives a device-dependent bitmap, whatever format came before.
    SetPixelFormat(value ? pf1bit : pfDevice);
}

void TBitmap::SetHandle(HBITMAP value) {
    if (value == FHandle) return;
    // The bitmap takes ownership of value and deletes the handle it held before.
    Adopt(value);
    if (!value) {
        FWidth = FHeight = 0;
    }
    Changed();
}

HBITMAP TBitmap::ReleaseHandle() {
    // The caller owns the returned handle; the pixel format stays recorded.
    FreeContext();
    HBITMAP handle = FHandle;
    FHandle = nullptr;
    FBits = nullptr;
    FStride = 0;
    FWidth = FHeight = 0;
    return handle;
}

void* TBitmap::GetScanLine(int row) {
    // Row 0 is always the top row, whatever the memory order. Example: in a bottom-up bitmap of
    // height 10, row 0 is memory row 9. GdiFlush makes earlier GDI drawing visible in memory.
    if (row < 0 || row >= FHeight || !FHandle) throw EInvalidGraphicOperation(msg::ScanLineRange);
    if (!FBits) throw EInvalidGraphicOperation(msg::ScanLineNoDib);
    GdiFlush();
    const int physical = FTopDown ? row : FHeight - 1 - row;
    return FBits + static_cast<ptrdiff_t>(physical) * FStride;
}

int TBitmap::GetScanLineSize() const noexcept {
    // Zero for a DDB, which has no directly addressable rows.
    return FBits ? FStride : 0;
}

void TBitmap::Assign(TPersistent* source) {
    if (source == this) return;
    if (!source) {
        SetHandle(nullptr);
        return;
    }
    auto* bitmap = dynamic_cast<TBitmap*>(source);
    if (!bitmap) {
        inherited::Assign(source);
        return;
    }
    HBITMAP created = nullptr;
    if (!bitmap->GetEmpty()) {
        RGBQUAD colors[256];
        int colorCount = 0;
        const int bits = BitsPerPixel(bitmap->FPixelFormat);
        // A pfCustom source, such as a 1-bit or odd-depth DIB, becomes pf32bit. Its depth then has
        // no colour table to copy, and it goes through the BitBlt branch.
        const TPixelFormat format = bitmap->FPixelFormat == pfCustom ? pf32bit : bitmap->FPixelFormat;
        if (bitmap->FBits && bits >= 1 && bits <= 8)
            colorCount = static_cast<int>(GetDIBColorTable(bitmap->GetCanvas()->GetHandle(), 0, 256, colors));
        created = CreateBitmapHandle(format, bitmap->FWidth, bitmap->FHeight, colors, colorCount);
        // A matching format with pixel memory is copied row by row as in ConvertTo; any other
        // source goes through BitBlt.
        if (bitmap->FBits && format == bitmap->FPixelFormat) {
            GdiFlush();
            bitmap->FreeContext();
            TBitmap probe;
            probe.Adopt(created);
            const int rowBytes = (bitmap->FWidth * bits + 7) / 8;
            for (int y = 0; y < bitmap->FHeight; ++y)
                std::memcpy(probe.GetScanLine(y), bitmap->GetScanLine(y), static_cast<size_t>(rowBytes));
            probe.ReleaseHandle();
        } else {
            HDC sourceDC = bitmap->GetCanvas()->GetHandle();
            TSelectedDC dest(created);
            TPlainColors plain(sourceDC);
            BitBlt(dest.Handle(), 0, 0, bitmap->FWidth, bitmap->FHeight, sourceDC, 0, 0, SRCCOPY);
        }
    }
    Adopt(created);
    FPixelFormat = bitmap->FPixelFormat == pfCustom ? pf32bit : bitmap->FPixelFormat;
    FWidth = bitmap->FWidth;
    FHeight = bitmap->FHeight;
    FTransparentColor = bitmap->FTransparentColor;
    FTransparentMode = bitmap->FTransparentMode;
    if (GetTransparent() != bitmap->GetTransparent())
        SetTransparent(bitmap->GetTransparent());  // fires Changed
    else
        Changed();
}

TColor TBitmap::GetTransparentColor() {
    // In automatic mode the bottom-left pixel is the transparent colour, and an empty bitmap
    // reports clDefault.
    if (FTransparentMode == tmFixed) return FTransparentColor;
    if (GetEmpty()) return clDefault;
    return GetCanvas()->GetPixels(0, FHeight - 1);
}

void TBitmap::SetTransparentColor(TColor value) {
    // clDefault switches to automatic mode; any other colour fixes it.
    const TTransparentMode mode = value == clDefault ? tmAuto : tmFixed;
    if (value == FTransparentColor && mode == FTransparentMode) return;
    FTransparentColor = value;
    FTransparentMode = mode;
    Changed();
}

void TBitmap::SetTransparentMode(TTransparentMode value) {
    if (value == FTransparentMode) return;
    // Going back to automatic also clears the fixed colour.
    if (value == tmAuto) FTransparentColor = clDefault;
    FTransparentMode = value;
    Changed();
}

void TBitmap::Draw(TCanvas* canvas, const TRect& rect) {
    if (GetEmpty()) return;
    HDC dest = canvas->GetHandle();
    const COLORREF transparent = GetTransparent() ? ColorToColorRef(GetTransparentColor()) : 0;
    HDC source = GetCanvas()->GetHandle();
    const int w = rect.Width(), h = rect.Height();
    // The transparent path always stretches to rect and ignores the canvas copy mode.
    if (GetTransparent()) {
        TransparentBlt(dest, rect.Left, rect.Top, w, h, source, 0, 0, FWidth, FHeight, transparent);
    } else if (w == FWidth && h == FHeight) {
        BitBlt(dest, rect.Left, rect.Top, w, h, source, 0, 0, canvas->GetCopyMode());
    } else {
        // Monochrome sources keep their black pixels when shrunk; colour sources drop rows and
        // columns. The previous mode is restored afterwards.
        const int old = SetStretchBltMode(dest, FPixelFormat == pf1bit ? BLACKONWHITE : COLORONCOLOR);
        StretchBlt(dest, rect.Left, rect.Top, w, h, source, 0, 0, FWidth, FHeight, canvas->GetCopyMode());
        SetStretchBltMode(dest, old);
    }
}

void TBitmap::LoadFromResourceName(HINSTANCE instance, const std::string& name) {
    // Loaded as a DIB section, so GetScanLine works on the result; a missing resource throws
    // EResNotFound with the name.
    auto handle = static_cast<HBITMAP>(LoadImageA(instance, name.c_str(), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    if (!handle) throw EResNotFound(Format(msg::ResNotFound, {name}));
    SetHandle(handle);
}

void TBitmap::LoadFromResourceID(HINSTANCE instance, int id) {
    auto handle = static_cast<HBITMAP>(
        LoadImageA(instance, MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0, LR_CREATEDIBSECTION));
    // The same as LoadFromResourceName, with the numeric id in the message.
    if (!handle) throw EResNotFound(Format(msg::ResNotFound, {IntToStr(id)}));
    SetHandle(handle);
}

// ---- TIcon -------------------------------------------------------------------

TIcon::~TIcon() {
    // The icon owns its handle.
    if (FHandle) DestroyIcon(FHandle);
}

void TIcon::SetHandle(HICON value) {
    if (value == FHandle) return;
    int width = 0, height = 0;
    if (value) {
        ICONINFO info{};
        // The handle is checked before the old one is destroyed, so a bad handle throws with the
        // icon unchanged. GetIconInfo returns bitmaps the caller must delete, which happens below.
        if (!GetIconInfo(value, &info)) throw EInvalidGraphic(msg::InvalidIconHandle);
        BITMAP bm{};
        if (info.hbmColor) {
            GetObjectA(info.hbmColor, sizeof bm, &bm);
            width = bm.bmWidth;
            height = bm.bmHeight;
        } else if (info.hbmMask) {
            GetObjectA(info.hbmMask, sizeof bm, &bm);
            width = bm.bmWidth;
            // A mask-only icon stacks its AND and XOR halves in one bitmap, so the height is
            // halved. Example: a 32×64 mask gives a 32×32 icon.
            height = bm.bmHeight / 2;
        }
        if (info.hbmColor) DeleteObject(info.hbmColor);
        if (info.hbmMask) DeleteObject(info.hbmMask);
    }
    if (FHandle) DestroyIcon(FHandle);
    FHandle = value;
    FWidth = width;
    FHeight = height;
    Changed();
}

HICON TIcon::ReleaseHandle() {
    // The caller owns the returned handle, and no Changed is fired.
    HICON handle = FHandle;
    FHandle = nullptr;
    FWidth = FHeight = 0;
    return handle;
}

void TIcon::Assign(TPersistent* source) {
    if (source == this) return;
    if (!source) {
        SetHandle(nullptr);
        return;
    }
    auto* icon = dynamic_cast<TIcon*>(source);
    if (!icon) {
        inherited::Assign(source);
        return;
    }
    HICON copy = nullptr;
    if (icon->FHandle) {
        // Each icon holds its own duplicate, so destroying one never affects the other.
        copy = static_cast<HICON>(CopyImage(icon->FHandle, IMAGE_ICON, 0, 0, 0));
        if (!copy) throw EOutOfResources(msg::OutOfResources);
    }
    SetHandle(copy);
}

void TIcon::LoadFromResourceName(HINSTANCE instance, const std::string& name, int width, int height) {
    // With both sizes zero, the system's default icon size is asked for.
    const UINT flags = width == 0 && height == 0 ? LR_DEFAULTSIZE : 0;
    auto handle = static_cast<HICON>(LoadImageA(instance, name.c_str(), IMAGE_ICON, width, height, flags));
    if (!handle) throw EResNotFound(Format(msg::ResNotFound, {name}));
    SetHandle(handle);
}

void TIcon::LoadFromResourceID(HINSTANCE instance, int id, int width, int height) {
    const UINT flags = width == 0 && height == 0 ? LR_DEFAULTSIZE : 0;
    auto handle = static_cast<HICON>(LoadImageA(instance, MAKEINTRESOURCEA(id), IMAGE_ICON, width, height, flags));
    if (!handle) throw EResNotFound(Format(msg::ResNotFound, {IntToStr(id)}));
    SetHandle(handle);
}

void TIcon::Draw(TCanvas* canvas, const TRect& rect) {
    if (!FHandle) return;
    // The icon is stretched to rect.
    DrawIconEx(canvas->GetHandle(), rect.Left, rect.Top, FHandle, rect.Width(), rect.Height(), 0, nullptr,
               DI_NORMAL);
}

// ---- TPicture ----------------------------------------------------------------

TPicture::~TPicture() {
    // The picture owns whatever graphic it holds.
    gcl::Free(FGraphic);
}

void TPicture::SetOwned(TGraphic* graphic) {
    TGraphic* old = FGraphic;
    FGraphic = graphic;
    // The new graphic is hooked before the old one is freed, and OnChange fires last, once the
    // swap is complete.
    if (graphic) graphic->OnChange = TNotifyEvent(this, &TPicture::GraphicChanged);
    gcl::Free(old);
    if (OnChange) OnChange(this);
}

void TPicture::GraphicChanged(TObject*) {
    if (OnChange) OnChange(this);
}

void TPicture::SetGraphic(TGraphic* value) {
    if (value == FGraphic) return;
    if (!value) {
        SetOwned(nullptr);
        return;
    }
    // The picture never takes value itself. It makes a fresh instance of value's own class and
    // assigns into it. If Assign throws, the copy is freed and the current graphic stays.
    auto* copy = static_cast<TGraphic*>(value->ClassType()->NewInstance());
    try {
        copy->Assign(value);
    } catch (...) {
        copy->Free();
        throw;
    }
    SetOwned(copy);
}

TBitmap* TPicture::GetBitmap() {
    // Any graphic that is not a bitmap is replaced and freed, so reading Bitmap can discard an
    // icon.
    if (!dynamic_cast<TBitmap*>(FGraphic)) SetOwned(TBitmap::Create());
    return static_cast<TBitmap*>(FGraphic);
}

TIcon* TPicture::GetIcon() {
    if (!dynamic_cast<TIcon*>(FGraphic)) SetOwned(TIcon::Create());
    return static_cast<TIcon*>(FGraphic);
}

void TPicture::Assign(TPersistent* source) {
    if (source == this) return;
    if (!source) {
        SetGraphic(nullptr);
    } else if (auto* picture = dynamic_cast<TPicture*>(source)) {
        // Copies the other picture's graphic, or clears this one when the other holds none.
        SetGraphic(picture->FGraphic);
    } else if (auto* graphic = dynamic_cast<TGraphic*>(source)) {
        SetGraphic(graphic);
    } else {
        inherited::Assign(source);
    }
}

// ---- Metaclasses -------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TGraphicsObject)

GCL_PUBLISHED(TFont,
    GCL_PROP(Charset).Default(TFontCharset(DEFAULT_CHARSET)),
    GCL_PROP(Color).Default(clWindowText).Idents(ColorIdents),
    GCL_PROP(Height),
    GCL_PROP(Name),
    GCL_PROP(Pitch).Default(fpDefault),
    GCL_PROP(Size).Stored(false),
    GCL_PROP(Style).Default(TFontStyles{}))

GCL_PUBLISHED(TPen,
    GCL_PROP(Color).Default(clBlack).Idents(ColorIdents),
    GCL_PROP(Style).Default(psSolid),
    GCL_PROP(Width).Default(1))

GCL_PUBLISHED(TBrush,
    GCL_PROP(Color).Default(clWhite).Idents(ColorIdents),
    GCL_PROP(Style).Default(bsSolid))

GCL_IMPLEMENT_CLASS(TCanvas)
GCL_IMPLEMENT_CLASS(TScreenCanvas)
GCL_IMPLEMENT_CLASS(TMemoryCanvas)
GCL_IMPLEMENT_CLASS(TBitmapCanvas)
GCL_IMPLEMENT_CLASS(TGraphic)
GCL_IMPLEMENT_CLASS(TBitmap)
GCL_IMPLEMENT_CLASS(TIcon)
GCL_IMPLEMENT_CLASS(TPicture)

namespace {
void InitializeGraphics() {
    // The same six classes FinalizeGraphics unregisters.
    RegisterClasses({TFont::StaticClass(), TPen::StaticClass(), TBrush::StaticClass(), TBitmap::StaticClass(),
                     TIcon::StaticClass(), TPicture::StaticClass()});
}
void FinalizeGraphics() {
    for (TClass cls : {TFont::StaticClass(), TPen::StaticClass(), TBrush::StaticClass(), TBitmap::StaticClass(),
                       TIcon::StaticClass(), TPicture::StaticClass()})
        UnRegisterClass(cls);
}
} // namespace

// Ties the register and unregister steps to the unit's start and end.
TUnit GraphicsUnit{"Graphics", &InitializeGraphics, &FinalizeGraphics};

// ---- Paint buffers ---------------------------------------------------------

namespace {

// One reusable back buffer per thread. Generation records the display generation when the buffer
// was made, and InUse sends a nested buffer on the same thread to a private bitmap.
struct TKeptPaintBuffer {
    HDC DC;
    HBITMAP Bitmap;
    HGDIOBJ OldBitmap;
    int Width;
    int Height;
    unsigned Generation;
    bool InUse;
};
constinit thread_local TThreadVar<TKeptPaintBuffer> GKeptPaintBuffer;
// Bumped by DisplayChanged; a kept buffer from an older generation is freed on its next use.
std::atomic<unsigned> GDisplayGeneration{0};

void FreeKeptPaintBuffer(TKeptPaintBuffer& kept) noexcept {
    if (kept.DC) {
        SelectObject(kept.DC, kept.OldBitmap);
        DeleteDC(kept.DC);
    }
    if (kept.Bitmap) DeleteObject(kept.Bitmap);
    // The record is reset to all-null, so the next use makes a new buffer.
    kept = TKeptPaintBuffer{};
}

} // namespace

TPaintBuffer::TPaintBuffer(HDC dc, int width, int height) {
    width = std::max(width, 1);
    height = std::max(height, 1);
    TKeptPaintBuffer& kept = GKeptPaintBuffer.Get();
    const unsigned generation = GDisplayGeneration.load(std::memory_order_relaxed);
    // Only a display DC that is free on this thread uses the kept buffer; other DCs, and nested
    // use, get a private bitmap.
    if (!kept.InUse && GetObjectType(dc) == OBJ_DC) {
        // A bitmap too small in one direction grows in that one and keeps
        // the other, so that a wide bar and a tall panel painted in turn
        // share one bitmap rather than make it anew each time.
        int keptWidth = width, keptHeight = height;
        if (kept.DC && kept.Generation == generation) {
            // Example: a kept buffer of 800×30 asked for 200×400 grows to 800×400, since it is
            // freed for being too short and remade at the larger of each side.
            keptWidth = std::max(width, kept.Width);
            keptHeight = std::max(height, kept.Height);
        }
        if (kept.DC && (kept.Generation != generation || kept.Width < width || kept.Height < height))
            FreeKeptPaintBuffer(kept);
        if (!kept.DC) {
            HDC memory = CreateCompatibleDC(dc);
            HBITMAP bitmap = memory ? CreateCompatibleBitmap(dc, keptWidth, keptHeight) : nullptr;
            if (bitmap) {
                kept.DC = memory;
                kept.Bitmap = bitmap;
                kept.OldBitmap = SelectObject(memory, bitmap);
                kept.Width = keptWidth;
                kept.Height = keptHeight;
                kept.Generation = generation;
            } else if (memory) {
                DeleteDC(memory);
            }
        }
        if (kept.DC) {
            kept.InUse = true;
            FKept = true;
            FDC = kept.DC;
            // The saved state and clip confine painting to the requested area, which starts black;
            // the destructor restores the state.
            FSaved = SaveDC(FDC);
            IntersectClipRect(FDC, 0, 0, width, height);
            PatBlt(FDC, 0, 0, width, height, BLACKNESS);
            return;
        }
    }
    // The private path sizes the bitmap exactly and deletes it with the buffer.
    FDC = CreateCompatibleDC(dc);
    FBitmap = CreateCompatibleBitmap(dc, width, height);
    FOldBitmap = SelectObject(FDC, FBitmap);
}

TPaintBuffer::~TPaintBuffer() {
    if (FKept) {
        // Restoring undoes the clip and any objects selected while painting; the bitmap stays for
        // the next buffer on this thread.
        RestoreDC(FDC, FSaved);
        GKeptPaintBuffer->InUse = false;
        return;
    }
    SelectObject(FDC, FOldBitmap);
    DeleteObject(FBitmap);
    DeleteDC(FDC);
}

// Relaxed ordering is enough, since readers only compare the counter with a buffer's recorded
// generation.
void TPaintBuffer::DisplayChanged() noexcept { GDisplayGeneration.fetch_add(1, std::memory_order_relaxed); }

} // namespace gcl
