// Small routines the whole toolbar framework shares: caption and
// accelerator text, vertical captions, lists, message pumping, WM_PRINT,
// monitors, drag outlines, button tracking and system settings.
#include "toolbar/BarCommon.h"

#include <algorithm>
#include <atomic>
#include <cstring>
#include <numeric>
#include <vector>

#include "gcl/Controls.h"
#include "gcl/rtl/Libraries.h"
#include "gcl/rtl/Registry.h"
#include "gcl/rtl/Strings.h"
#include "gcl/rtl/SysInfo.h"

namespace qelvo {

using gcl::TPoint;
using gcl::TRect;
using gcl::TSize;

namespace {

// Byte length of the character at index i (2 for a lead byte followed by
// its trail byte).
size_t CharLen(const std::string& s, size_t i) { return gcl::CharLength(s, i); }

// Index of the first byte of the last character of s (s not empty).
size_t LastCharStart(const std::string& s) {
    // Walks from the start because, in a double-byte string, a trail byte can look like a lead
    // byte. Stepping by CharLen is the only reliable way to find character starts.
    size_t i = 0, last = 0;
    while (i < s.size()) {
        last = i;
        i += CharLen(s, i);
    }
    return last;
}

// True when the last byte of s is the trail byte of a double-byte character.
bool EndsInTrailByte(const std::string& s) {
    // Example: "ab" has its last character start at 1 == size-1, so the result is false. When the
    // last character is two bytes, it starts at size-2 and the result is true.
    return !s.empty() && LastCharStart(s) != s.size() - 1;
}

// Returns 0 for an empty string or when GDI fails to measure.
int TextExtentWidth(HDC dc, const std::string& s) {
    SIZE size{};
    if (s.empty() || !GetTextExtentPoint32A(dc, s.c_str(), static_cast<int>(s.size()), &size)) return 0;
    return size.cx;
}

// The entry points the system may lack, bound once.
gcl::TSystemLibrary ComCtl32Library{"comctl32.dll"};
// Get() yields null when the entry point cannot be bound. Callers check it before calling.
gcl::TLibraryProc<BOOL(WINAPI*)(LPTRACKMOUSEEVENT)> TrackMouseEventProc{BarUser32Library, "TrackMouseEvent"};
gcl::TLibraryProc<BOOL(WINAPI*)(LPTRACKMOUSEEVENT)> ComCtlTrackMouseEventProc{ComCtl32Library, "_TrackMouseEvent"};
gcl::TLibraryProc<HMONITOR(WINAPI*)(LPCRECT, DWORD)> MonitorFromRectProc{BarUser32Library, "MonitorFromRect"};
gcl::TLibraryProc<HMONITOR(WINAPI*)(POINT, DWORD)> MonitorFromPointProc{BarUser32Library, "MonitorFromPoint"};
gcl::TLibraryProc<BOOL(WINAPI*)(HMONITOR, LPMONITORINFO)> GetMonitorInfoProc{BarUser32Library, "GetMonitorInfoA"};

// The monitor functions, all three or none.
struct TMonitorApi {
    // Each pointer stays null when its entry point is missing. Complete tells the callers to fall
    // back to the primary monitor instead.
    HMONITOR(WINAPI* FromRect)(LPCRECT, DWORD) = nullptr;
    HMONITOR(WINAPI* FromPoint)(POINT, DWORD) = nullptr;
    BOOL(WINAPI* GetInfo)(HMONITOR, LPMONITORINFO) = nullptr;
    bool Complete() const { return FromRect && FromPoint && GetInfo; }
};

TMonitorApi MonitorApi() {
    return TMonitorApi{MonitorFromRectProc.Get(), MonitorFromPointProc.Get(), GetMonitorInfoProc.Get()};
}

// Falls back to the primary monitor's rectangle when no monitor is given or GetInfo fails.
// WorkArea selects the area without taskbars over the full monitor.
TRect MonitorInfoRect(const TMonitorApi& api, HMONITOR monitor, bool workArea) {
    MONITORINFO info{};
    info.cbSize = sizeof info;   // 40 bytes
    if (!monitor || !api.GetInfo(monitor, &info)) return PrimaryMonitorRect(workArea);
    return gcl::FromRECT(workArea ? info.rcWork : info.rcMonitor);
}

// A nested loop that pulled WM_QUIT posts it again so the outer message loop still ends with the
// same exit code.
void RepostQuit(const MSG& quit) { PostQuitMessage(static_cast<int>(quit.wParam)); }

// Non-NT platforms always give false. Example with 5.1: 5.1, 5.2 and 6.0 pass, 5.0 fails.
bool IsNTVersionAtLeast(int major, int minor) {
    gcl::TOSVersionInfo v = gcl::OSVersion->GetVersion();
    if (v.Platform != gcl::PlatformWin32NT) return false;
    return v.MajorVersion > major || (v.MajorVersion == major && v.MinorVersion >= minor);
}

// Records that at least one font matched and returns 0 to stop the enumeration at the first match.
int CALLBACK FontExistsProc(const LOGFONTA*, const TEXTMETRICA*, DWORD, LPARAM data) {
    *reinterpret_cast<bool*>(data) = true;
    return 0;
}

} // namespace

// ---- Captions and accelerators -------------------------------------------------

std::string RemoveAccelMarks(const std::string& S) {
    // A single '&' is dropped and "&&" becomes one '&'. Example: "&File" gives "File" and "A&&B"
    // gives "A&B". Copying whole characters keeps a trail byte equal to '&' from being taken as a
    // mark.
    std::string out;
    out.reserve(S.size());
    for (size_t i = 0; i < S.size();) {
        if (S[i] == '&') {
            if (i + 1 < S.size() && S[i + 1] == '&') out += '&', i += 2;
            else ++i;
            continue;
        }
        size_t n = CharLen(S, i);
        out.append(S, i, n);
        i += n;
    }
    return out;
}

// The inverse of RemoveAccelMarks: every single-byte '&' is written twice, so "A&B" becomes
// "A&&B". Trail bytes are copied untouched.
std::string DoubleAmpersands(const std::string& S) {
    std::string out;
    out.reserve(S.size() + 4);
    for (size_t i = 0; i < S.size();) {
        size_t n = CharLen(S, i);
        if (n == 1 && S[i] == '&') out += '&';
        out.append(S, i, n);
        i += n;
    }
    return out;
}

// Trims one ending only, a colon or else three dots. "Name:" gives "Name" and "Open..." gives
// "Open". A lone ":" or "..." is kept. The trail-byte test keeps the code from cutting into a
// double-byte character.
std::string TrimCaptionEnding(const std::string& S) {
    if (S.size() > 1 && S.back() == ':' && !EndsInTrailByte(S)) return S.substr(0, S.size() - 1);
    if (S.size() > 3 && S.compare(S.size() - 3, 3, "...") == 0 && !EndsInTrailByte(S))
        return S.substr(0, S.size() - 3);
    return S;
}

// Returns the byte after the last single '&', or '\0' when there is none or the '&' is the last
// byte. Example: "&File &Edit" gives 'E' and "A&&B" gives '\0'.
char AcceleratorOf(const std::string& S) {
    char result = '\0';
    for (size_t i = 0; i < S.size();) {
        if (S[i] == '&') {
            if (i + 1 < S.size() && S[i + 1] == '&') {
                i += 2;
                continue;
            }
            if (i + 1 < S.size()) result = S[i + 1];
            ++i;
            continue;
        }
        i += CharLen(S, i);
    }
    return result;
}

int GetTextWidth(HDC DC, const std::string& S, bool Prefix) {
    return TextExtentWidth(DC, Prefix ? RemoveAccelMarks(S) : S);
}

int FontTextHeight(HDC DC) {
    TEXTMETRICA tm{};
    GetTextMetricsA(DC, &tm);
    return tm.tmHeight;
}

// Rounds a quotient away from zero: 7/2 gives 4, -7/2 gives -4, 6/2 gives 3. Y must not be 0.
int DivAwayFromZero(int X, int Y) {
    int q = X / Y;
    if (X % Y != 0) q += ((X < 0) != (Y < 0)) ? -1 : 1;
    return q;
}

// ---- Vertical captions --------------------------------------------------------------

HFONT CreateRotatedFont(HDC DC) {
    // Copies the DC's current font with escapement and orientation set so the text runs
    // vertically, asking for TrueType output. Returns null when the current font cannot be read.
    // The caller owns the returned font.
    LOGFONTA lf{};
    HGDIOBJ current = GetCurrentObject(DC, OBJ_FONT);
    if (!current || GetObjectA(current, sizeof lf, &lf) != sizeof lf) return nullptr;
    lf.lfEscapement = 2700;
    lf.lfOrientation = 2700;
    lf.lfOutPrecision = OUT_TT_ONLY_PRECIS;
    // These faces are replaced by Arial. The height is taken from the current metrics, keeping the
    // LOGFONT sign rule: positive means the cell height, negative means the character height
    // without internal leading.
    if (lstrcmpiA(lf.lfFaceName, "MS Sans Serif") == 0 || lstrcmpiA(lf.lfFaceName, "Microsoft Sans Serif") == 0) {
        std::strcpy(lf.lfFaceName, "Arial");
        TEXTMETRICA tm{};
        GetTextMetricsA(DC, &tm);
        lf.lfHeight = lf.lfHeight > 0 ? tm.tmHeight : tm.tmInternalLeading - tm.tmHeight;
    }
    size_t faceLen = std::strlen(lf.lfFaceName);
    // Below 31 characters, '@' plus the name plus its terminator fit in LF_FACESIZE. The '@' face,
    // the vertical variant, is used only when EnumFonts finds it.
    if (faceLen < 31) {
        char vertical[LF_FACESIZE + 1] = "@";
        std::memcpy(vertical + 1, lf.lfFaceName, faceLen + 1);
        bool exists = false;
        EnumFontsA(DC, vertical, FontExistsProc, reinterpret_cast<LPARAM>(&exists));
        if (exists) std::memcpy(lf.lfFaceName, vertical, faceLen + 2);
    }
    return CreateFontIndirectA(&lf);
}

void DrawRotatedText(HDC DC, const std::string& AText, const TRect& ARect, UINT AFormat) {
    if (AText.empty()) return;
    HFONT font = CreateRotatedFont(DC);
    if (!font) return;
    int saved = SaveDC(DC);
    SelectObject(DC, font);
    TEXTMETRICA tm{};
    GetTextMetricsA(DC, &tm);
    // Centres the line height horizontally in the rectangle, because the text runs along the
    // rectangle's height.
    int x = ARect.Left + (ARect.Width() - tm.tmHeight) / 2;

    // Without the marks; accel is the 0-based byte index of the accelerator.
    std::string text;
    int accel = -1;
    if (AFormat & DT_NOPREFIX) {
        text = AText;
    } else {
        for (size_t i = 0; i < AText.size();) {
            if (AText[i] == '&') {
                if (i + 1 < AText.size() && AText[i + 1] == '&') {
                    text += '&';
                    i += 2;
                    continue;
                }
                ++i;
                if (i < AText.size()) accel = static_cast<int>(text.size());
                continue;
            }
            size_t n = CharLen(AText, i);
            text.append(AText, i, n);
            i += n;
        }
    }

    int height = ARect.Height();
    // Ellipsis handling applies only to text longer than one character that is taller than the
    // rectangle. Below 3 pixels only the first character is kept. Otherwise characters are dropped
    // from the end until the text with "..." fits. An accelerator that was cut off is not
    // underlined.
    if ((AFormat & DT_END_ELLIPSIS) && text.size() > CharLen(text, 0) && TextExtentWidth(DC, text) > height) {
        if (height < 3) {
            text.resize(CharLen(text, 0));
        } else {
            text.resize(LastCharStart(text));
            while (text.size() > CharLen(text, 0) && TextExtentWidth(DC, text + "...") > height)
                text.resize(LastCharStart(text));
        }
        if (accel >= static_cast<int>(text.size())) accel = -1;
        text += "...";
    }

    int width = TextExtentWidth(DC, text);
    // With DT_CENTER the text is centred along the height. Otherwise it starts at the top.
    int y = (AFormat & DT_CENTER) ? ARect.Top + (height - width) / 2 : ARect.Top;
    if (!(AFormat & DT_NOCLIP)) IntersectClipRect(DC, ARect.Left, ARect.Top, ARect.Right, ARect.Bottom);
    SetTextAlign(DC, TA_BOTTOM);
    TextOutA(DC, x, y, text.c_str(), static_cast<int>(text.size()));

    // Underlines the accelerator character along the rotated line, from the extent before it to
    // the extent that includes it.
    if (accel >= 0 && !(AFormat & DT_HIDEPREFIX)) {
        int from = TextExtentWidth(DC, text.substr(0, static_cast<size_t>(accel)));
        int to = TextExtentWidth(DC, text.substr(0, static_cast<size_t>(accel) + CharLen(text, size_t(accel))));
        HPEN pen = CreatePen(PS_SOLID, 1, GetTextColor(DC));
        HGDIOBJ oldPen = SelectObject(DC, pen);
        int lineX = x + tm.tmDescent - 2;
        MoveToEx(DC, lineX, y + from, nullptr);
        LineTo(DC, lineX, y + to);
        SelectObject(DC, oldPen);
        DeleteObject(pen);
    }
    // RestoreDC selects the original font back, so the rotated font is no longer selected when it
    // is deleted.
    RestoreDC(DC, saved);
    DeleteObject(font);
}

// ---- Lists ----------------------------------------------------------------------------

bool ListAddUnique(gcl::TList*& List, void* Item) {
    // Creates the list on first use. Returns false and adds nothing when the item is already
    // present.
    if (!List) List = new gcl::TList;
    if (List->IndexOf(Item) >= 0) return false;
    List->Add(Item);
    return true;
}

bool ListInsertFirstUnique(gcl::TList*& List, void* Item) {
    if (!List) List = new gcl::TList;
    if (List->IndexOf(Item) >= 0) return false;
    List->Insert(0, Item);
    return true;
}

// Deletes the list once it is empty, so a null list stands for an empty one in all these helpers.
void ListRemoveAndRelease(gcl::TList*& List, void* Item) {
    if (!List) return;
    List->Remove(Item);
    if (List->GetCount() == 0) {
        delete List;
        List = nullptr;
    }
}

// Copies the items out, sorts them with a stable sort (items that compare equal keep their order)
// and writes them back. Lists of 0 or 1 items are left alone.
void ListSortEx(gcl::TList* List, TListSortExCompare Compare, void* ExtraData) {
    if (!List || List->GetCount() <= 1) return;
    std::vector<void*> items(static_cast<size_t>(List->GetCount()));
    for (int i = 0; i < List->GetCount(); ++i) items[size_t(i)] = List->GetItem(i);
    std::stable_sort(items.begin(), items.end(),
                     [&](void* a, void* b) { return Compare(a, b, ExtraData) < 0; });
    for (int i = 0; i < List->GetCount(); ++i) List->SetItem(i, items[size_t(i)]);
}

// ---- Messages and windows --------------------------------------------------------------

void ProcessPaintMessages() {
    // Dispatches only pending WM_PAINT messages, for an immediate repaint inside long work. A quit
    // message met here is posted again and ends the loop.
    MSG msg;
    while (PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            RepostQuit(msg);
            return;
        }
        DispatchMessageA(&msg);
        // A window that leaves its area invalid would be offered again forever.
        if (msg.hwnd && GetUpdateRect(msg.hwnd, nullptr, FALSE)) ValidateRect(msg.hwnd, nullptr);
    }
}

// Removes every message in the range without dispatching it. A quit message stops the removal and
// is posted again.
void DiscardMessages(UINT AMin, UINT AMax) {
    MSG msg;
    bool quit = false;
    MSG quitMsg{};
    while (PeekMessageA(&msg, nullptr, AMin, AMax, PM_REMOVE)) {
        if (msg.message == WM_QUIT) {
            quit = true;
            quitMsg = msg;
            break;
        }
    }
    if (quit) RepostQuit(quitMsg);
}

bool HasActiveWindow() { return GetActiveWindow() != nullptr; }

namespace {

// Prints one window (a child or an owned window of Wnd) into dc, at its
// place in Wnd's client coordinates.
void PrintInto(HWND wnd, HWND other, HDC dc, LPARAM flags) {
    // Maps the other window's screen rectangle to Wnd's client coordinates, clips to it and moves
    // the origin there so the window paints at its place. SaveDC/RestoreDC undo both changes.
    RECT r;
    GetWindowRect(other, &r);
    MapWindowPoints(nullptr, wnd, reinterpret_cast<POINT*>(&r), 2);
    int saved = SaveDC(dc);
    IntersectClipRect(dc, r.left, r.top, r.right, r.bottom);
    POINT org;
    OffsetViewportOrgEx(dc, r.left, r.top, &org);
    SendMessageA(other, WM_PRINT, reinterpret_cast<WPARAM>(dc), flags);
    RestoreDC(dc, saved);
}

struct TOwnedPrint {
    HWND Wnd;
    HDC DC;
    LPARAM Flags;
};

// Prints each visible window owned by the target and returns TRUE to keep enumerating.
BOOL CALLBACK PrintOwnedProc(HWND other, LPARAM data) {
    auto* p = reinterpret_cast<TOwnedPrint*>(data);
    if (other != p->Wnd && GetWindow(other, GW_OWNER) == p->Wnd && IsWindowVisible(other))
        PrintInto(p->Wnd, other, p->DC, p->Flags);
    return TRUE;
}

} // namespace

// Reports the message as handled, then prints the non-client area with its own saved state. The
// client origin is computed relative to the window's top-left.
void HandleWMPrint(HWND Wnd, gcl::TMessage& Message, TNCPaintFunc NCPaintFunc, void* AppData) {
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    LPARAM flags = static_cast<LPARAM>(Message.LParam);
    Message.Result = 1;
    if ((flags & PRF_CHECKVISIBLE) && !IsWindowVisible(Wnd)) return;
    int saved = SaveDC(dc);
    if ((flags & PRF_NONCLIENT) && NCPaintFunc) {
        int ncSaved = SaveDC(dc);
        NCPaintFunc(Wnd, dc, AppData);
        RestoreDC(dc, ncSaved);
    }
    RECT window;
    GetWindowRect(Wnd, &window);
    POINT client{0, 0};
    ClientToScreen(Wnd, &client);
    POINT origin{client.x - window.left, client.y - window.top};
    if (flags & PRF_CLIENT) {
        POINT old;
        // The origin is shifted only when the non-client area is printed too, because then the DC
        // starts at the window's corner rather than the client corner.
        if (flags & PRF_NONCLIENT) OffsetViewportOrgEx(dc, origin.x, origin.y, &old);
        if (flags & PRF_ERASEBKGND) SendMessageA(Wnd, WM_ERASEBKGND, reinterpret_cast<WPARAM>(dc), 0);
        SendMessageA(Wnd, WM_PRINTCLIENT, reinterpret_cast<WPARAM>(dc), flags);
        // Visible children are printed whole, with all their parts, whatever flags the caller
        // gave.
        if (flags & PRF_CHILDREN) {
            for (HWND child = GetWindow(Wnd, GW_CHILD); child; child = GetWindow(child, GW_HWNDNEXT))
                if (IsWindowVisible(child))
                    PrintInto(Wnd, child, dc, PRF_NONCLIENT | PRF_CLIENT | PRF_ERASEBKGND | PRF_CHILDREN);
        }
        if (flags & PRF_OWNED) {
            TOwnedPrint p{Wnd, dc, flags};
            EnumThreadWindows(GetWindowThreadProcessId(Wnd, nullptr), PrintOwnedProc, reinterpret_cast<LPARAM>(&p));
        }
    }
    RestoreDC(dc, saved);
}

bool HandleNCPaintAndPrint(gcl::TWinControl* Control, gcl::TMessage& Message, TNCPaintFunc NCPaintFunc,
                           void* AppData) {
    // Returns true when the message was handled here. WM_NCPAINT calls NCPaintFunc without
    // checking it, so it must not be null.
    const HWND wnd = Control->GetHandle();
    switch (Message.Msg) {
    case WM_NCPAINT: {
        HDC dc = GetWindowDC(wnd);
        SelectNCUpdateRgn(wnd, dc, reinterpret_cast<HRGN>(Message.WParam));
        NCPaintFunc(wnd, dc, AppData);
        ReleaseDC(wnd, dc);
        Message.Result = 0;
        return true;
    }
    case WM_PRINT: HandleWMPrint(wnd, Message, NCPaintFunc, AppData); return true;
    case WM_PRINTCLIENT: PaintForPrintClient(Control, Message); return true;
    default: return false;
    }
}

void PaintForPrintClient(gcl::TWinControl* Control, gcl::TMessage& Message) {
    HDC dc = reinterpret_cast<HDC>(Message.WParam);
    int saved = SaveDC(dc);
    // The DC state is restored even when painting throws, and the exception is then passed on.
    try {
        Control->Perform(WM_PAINT, Message.WParam, 0);
    } catch (...) {
        RestoreDC(dc, saved);
        throw;
    }
    RestoreDC(dc, saved);
}

void SelectNCUpdateRgn(HWND Wnd, HDC DC, HRGN Rgn) {
    // Values 0 and 1 mean the whole window, and then no clip is set. Otherwise a copy of the
    // update region is moved from screen to window coordinates. If copying fails, the window
    // rectangle is used instead. SelectClipRgn takes its own copy, so deleting it here is fine.
    if (reinterpret_cast<UINT_PTR>(Rgn) <= 1) return;
    RECT r;
    GetWindowRect(Wnd, &r);
    HRGN copy = CreateRectRgn(0, 0, 0, 0);
    if (CombineRgn(copy, Rgn, nullptr, RGN_COPY) == ERROR) SetRectRgn(copy, r.left, r.top, r.right, r.bottom);
    OffsetRgn(copy, -r.left, -r.top);
    SelectClipRgn(DC, copy);
    DeleteObject(copy);
}

HRGN MakeEmptyRegion() { return CreateRectRgn(0, 0, 0, 0); }

bool CallTrackMouseEvent(HWND Wnd, DWORD Flags) {
    // Tries the user32 entry point first, then the comctl32 one. Returns false when neither is
    // available.
    auto track = TrackMouseEventProc.Get();
    if (!track) track = ComCtlTrackMouseEventProc.Get();
    if (!track) return false;
    TRACKMOUSEEVENT tme{};
    tme.cbSize = sizeof tme;   // 16 bytes
    tme.dwFlags = Flags;
    tme.hwndTrack = Wnd;
    tme.dwHoverTime = 0;
    return track(&tme) != FALSE;
}

// Runs a modal loop while Wnd holds the capture. OnPressChange(true) is called at the start and
// then whenever the pointer crosses the button's edge. The loop ends on a left release, Escape,
// loss of capture or a quit message. Returns true only for a left release inside ButtonRect. The
// press is always reported as ended.
bool TrackButtonPress(HWND Wnd, const TRect& ButtonRect, TButtonPressEvent OnPressChange) {
    bool pressed = true;
    bool releasedInside = false;
    SetCapture(Wnd);
    OnPressChange(true);
    MSG msg;
    for (;;) {
        if (GetCapture() != Wnd) break;
        if (!GetMessageA(&msg, nullptr, 0, 0)) {
            RepostQuit(msg);
            break;
        }
        bool done = false;
        switch (msg.message) {
        case WM_MOUSEMOVE:
        case WM_LBUTTONUP: {
            // The coordinates are read as signed 16-bit values so positions left of or above the
            // window stay negative. Messages for other windows are mapped into Wnd's coordinates.
            TPoint p{static_cast<int16_t>(LOWORD(msg.lParam)), static_cast<int16_t>(HIWORD(msg.lParam))};
            if (msg.hwnd != Wnd) {
                POINT sp{p.X, p.Y};
                MapWindowPoints(msg.hwnd, Wnd, &sp, 1);
                p = {sp.x, sp.y};
            }
            bool inside = gcl::PtInRect(ButtonRect, p);
            if (msg.message == WM_LBUTTONUP) {
                releasedInside = inside;
                done = true;
            } else if (inside != pressed) {
                pressed = inside;
                OnPressChange(pressed);
            }
            break;
        }
        case WM_KEYDOWN:
            if (msg.wParam == VK_ESCAPE) done = true;
            break;
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_RBUTTONUP:
        case WM_MBUTTONUP:
        case WM_KEYUP:
        case WM_CHAR:
            break;   // swallowed while the button is held
        default:
            TranslateMessage(&msg);
            DispatchMessageA(&msg);
            break;
        }
        if (done) break;
    }
    if (GetCapture() == Wnd) ReleaseCapture();
    if (pressed) OnPressChange(false);
    return releasedInside;
}

// ---- Screen geometry ------------------------------------------------------------------

bool HasSeveralMonitors() { return GetSystemMetrics(SM_CMONITORS) > 1; }

// With WorkArea, uses the system work area when available. Otherwise, and on failure, uses the
// full screen size.
TRect PrimaryMonitorRect(bool WorkArea) {
    RECT r;
    if (WorkArea && SystemParametersInfoA(SPI_GETWORKAREA, 0, &r, 0)) return gcl::FromRECT(r);
    return TRect{0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN)};
}

// The nearest monitor is chosen, so a rectangle outside every screen still maps to one. With a
// single monitor, or without the monitor functions, the primary monitor is used.
TRect MonitorRectOfRect(const TRect& R, bool WorkArea) {
    if (HasSeveralMonitors()) {
        TMonitorApi api = MonitorApi();
        if (api.Complete()) {
            RECT r = gcl::ToRECT(R);
            return MonitorInfoRect(api, api.FromRect(&r, MONITOR_DEFAULTTONEAREST), WorkArea);
        }
    }
    return PrimaryMonitorRect(WorkArea);
}

TRect MonitorRectOfPoint(TPoint P, bool WorkArea) {
    if (HasSeveralMonitors()) {
        TMonitorApi api = MonitorApi();
        if (api.Complete())
            return MonitorInfoRect(api, api.FromPoint(POINT{P.X, P.Y}, MONITOR_DEFAULTTONEAREST), WorkArea);
    }
    return PrimaryMonitorRect(WorkArea);
}

// ---- Drag outlines --------------------------------------------------------------------

HBRUSH MakeHalftoneBrush() {
    WORD pattern[8];
    for (int i = 0; i < 8; ++i) pattern[i] = (i % 2 == 0) ? 0x5555 : 0xAAAA;
    HBITMAP bitmap = CreateBitmap(8, 8, 1, 1, pattern);
    // A pattern brush keeps its own copy of the bitmap, so deleting the bitmap here is fine. The
    // caller deletes the brush.
    HBRUSH brush = CreatePatternBrush(bitmap);
    DeleteObject(bitmap);
    return brush;
}

namespace {

// A null rectangle gives an empty region. Otherwise the result is the rectangle minus its inset:
// for 0,0,100,50 with size 2x2, a 2-pixel ring. When the inset is empty, the whole rectangle is
// kept.
HRGN FrameRegion(const TRect* r, TSize size) {
    if (!r) return CreateRectRgn(0, 0, 0, 0);
    HRGN outer = CreateRectRgn(r->Left, r->Top, r->Right, r->Bottom);
    TRect in{r->Left + size.cx, r->Top + size.cy, r->Right - size.cx, r->Bottom - size.cy};
    if (!gcl::IsRectEmpty(in)) {
        HRGN inner = CreateRectRgn(in.Left, in.Top, in.Right, in.Bottom);
        CombineRgn(outer, outer, inner, RGN_DIFF);
        DeleteObject(inner);
    }
    return outer;
}

// Inverts exactly the pixels of rgn with brush: the region is the clip
// while PatBlt covers its bounding box.
void InvertRegion(HDC dc, HRGN rgn, HBRUSH brush) {
    RECT box;
    if (GetRgnBox(rgn, &box) == NULLREGION) return;
    // Saving the DC restores the clip and the selected brush afterwards.
    int saved = SaveDC(dc);
    ExtSelectClipRgn(dc, rgn, RGN_AND);
    RECT clip;
    if (GetClipBox(dc, &clip) != NULLREGION) {
        SelectObject(dc, brush);
        PatBlt(dc, clip.left, clip.top, clip.right - clip.left, clip.bottom - clip.top, PATINVERT);
    }
    RestoreDC(dc, saved);
}

} // namespace

// With one brush, the old and new frames are combined with XOR. Inverting the old frame erases it,
// and pixels shared by both frames are left untouched in one pass, which avoids flicker. With
// different brushes, the old frame is inverted away and the new one drawn separately. A null
// OldRect draws only the new frame; a null NewRect erases only the old one.
void InvertFrameChange(HDC DC, const TRect* NewRect, const TRect* OldRect, HBRUSH NewBrush, HBRUSH OldBrush,
                       TSize NewSize, TSize OldSize) {
    HRGN newRgn = FrameRegion(NewRect, NewSize);
    HRGN oldRgn = OldRect ? FrameRegion(OldRect, OldSize) : nullptr;
    if (NewBrush == OldBrush) {
        if (oldRgn) CombineRgn(newRgn, newRgn, oldRgn, RGN_XOR);
        InvertRegion(DC, newRgn, NewBrush);
    } else {
        if (oldRgn) InvertRegion(DC, oldRgn, OldBrush);
        InvertRegion(DC, newRgn, NewBrush);
    }
    DeleteObject(newRgn);
    if (oldRgn) DeleteObject(oldRgn);
}

void DrawHalftoneInvertRect(HDC DC, const TRect* NewRect, const TRect* OldRect, TSize NewSize, TSize OldSize) {
    HBRUSH brush = MakeHalftoneBrush();
    InvertFrameChange(DC, NewRect, OldRect, brush, brush, NewSize, OldSize);
    DeleteObject(brush);
}

// ---- System settings ----------------------------------------------------------------

int ReadMenuShowDelayFromRegistry() {
    gcl::TRegDataType type = gcl::TRegDataType::Unknown;
    std::string data;
    // A missing value gives 400.
    if (!gcl::RegistryStore->GetValue(gcl::TRegRootKey::CurrentUser, "Control Panel\\Desktop", "MenuShowDelay", type,
                                      data))
        return 400;
    // A wrong type, an empty value, an over-long value, a non-digit, a negative value or a number
    // beyond int range gives 0. Example: "+250" gives 250, "-5" gives 0, "12a" gives 0.
    if (type != gcl::TRegDataType::String || data.empty() || data.size() >= 32) return 0;
    size_t i = 0;
    bool negative = false;
    if (data[0] == '-' || data[0] == '+') negative = data[i++] == '-';
    if (i >= data.size()) return 0;
    long long value = 0;
    for (; i < data.size(); ++i) {
        if (data[i] < '0' || data[i] > '9') return 0;
        value = value * 10 + (data[i] - '0');
        if (value > 0x7FFFFFFF) return 0;
    }
    return negative ? 0 : static_cast<int>(value);
}

int MenuShowDelay() {
    // Below major version 4 the delay is 400. Otherwise the system answer is used, with negative
    // values clamped to 0. The registry is read only if that call fails.
    if (gcl::Win32MajorVersion < 4) return 400;
    INT delay = 0;
    if (SystemParametersInfoA(SPI_GETMENUSHOWDELAY, 0, &delay, 0)) return delay < 0 ? 0 : delay;
    // The registry value is read once per process and kept. -1 marks it as not yet read.
    static std::atomic<int> cached{-1};
    int value = cached.load(std::memory_order_acquire);
    if (value < 0) {
        value = ReadMenuShowDelayFromRegistry();
        cached.store(value, std::memory_order_release);
    }
    return value;
}

bool AreKeyboardCuesEnabled() {
    if (gcl::Win32MajorVersion < 5) return true;
    // Every caption a toolbar paints or measures asks: the answer is kept
    // until the system announces a change of its settings. Kept as
    // (generation + 1) * 2 + answer, 0 while nothing is kept.
    static std::atomic<unsigned> kept{0};
    const unsigned generation = gcl::SystemSettingsGeneration();
    const unsigned value = kept.load(std::memory_order_acquire);
    // Example: generation 3 with cues on is stored as (3+1)*2+1 = 9, and 9/2 = 4 matches 3+1. The
    // +1 keeps generation 0 apart from the empty value 0.
    if (value != 0 && value / 2 == generation + 1) return (value & 1) != 0;
    BOOL on = FALSE;
    // A failed query counts as cues enabled.
    const bool answer = !SystemParametersInfoA(SPI_GETKEYBOARDCUES, 0, &on, 0) || on != FALSE;
    kept.store((generation + 1) * 2 + (answer ? 1 : 0), std::memory_order_release);
    return answer;
}

bool FlatMenusEnabled() {
    // Flat menus are reported only on NT 5.1 or later, and only when the system setting is on.
    if (!IsWindowsXP()) return false;
    BOOL on = FALSE;
    return SystemParametersInfoA(SPI_GETFLATMENU, 0, &on, 0) && on;
}

bool IsWindowsXP() { return IsNTVersionAtLeast(5, 1); }

bool SoundSchemeHasEvent(const std::string& Alias) {
    // Before NT 5.0 every event counts as present. A missing key means no sound. Trailing NUL
    // bytes are stripped before testing for an empty sound name.
    if (!IsNTVersionAtLeast(5, 0)) return true;
    gcl::TRegDataType type = gcl::TRegDataType::Unknown;
    std::string data;
    if (!gcl::RegistryStore->GetValue(gcl::TRegRootKey::CurrentUser,
                                      "AppEvents\\Schemes\\Apps\\.Default\\" + Alias + "\\.Current", "", type, data))
        return false;
    while (!data.empty() && data.back() == '\0') data.pop_back();
    return !data.empty();
}

UINT KeyboardLayoutCodePage() {
    HKL layout = GetKeyboardLayout(0);
    // The low word of the keyboard layout handle is its language identifier, from which the locale
    // is built.
    LCID locale = MAKELCID(LOWORD(reinterpret_cast<UINT_PTR>(layout)), SORT_DEFAULT);
    char text[16] = {};
    if (!GetLocaleInfoA(locale, LOCALE_IDEFAULTANSICODEPAGE, text, sizeof text)) return 0;
    UINT value = 0;
    if (!text[0]) return 0;
    // Accepts only decimal digits up to 0xFFFF. The result must also be a valid code page. Any
    // failure gives 0.
    for (const char* p = text; *p; ++p) {
        if (*p < '0' || *p > '9') return 0;
        value = value * 10 + UINT(*p - '0');
        if (value > 0xFFFF) return 0;
    }
    return IsValidCodePage(value) ? value : 0;
}

gcl::TSystemLibrary BarUser32Library{"user32.dll"};

} // namespace qelvo
