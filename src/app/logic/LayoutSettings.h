// Where the program keeps its files (the folder of the executable, the
// settings file, the default database) and the main window's layout as
// stored in settings.ini and in the column file settings.inicol.
//
// The layout is read into and written from a plain structure; the main
// window applies it. Every path goes through the AppLocation service, so
// tests put the "executable" in a folder of their own.
#pragma once

#include <string>
#include <vector>

#include "gcl/rtl/Services.h"

namespace qelvo {

// ---- File locations ---------------------------------------------------------

struct IAppLocation {
    virtual ~IAppLocation() = default;
    // Full path of the program file.
    virtual std::string ExePath() = 0;
};
// The production location is the running executable.
extern gcl::ServiceSlot<IAppLocation> AppLocation;

// A program path given by a test.
class TFixedAppLocation : public IAppLocation {
public:
    explicit TFixedAppLocation(std::string exePath) : FExePath(std::move(exePath)) {}
    std::string ExePath() override { return FExePath; }

private:
    std::string FExePath;
};

// Folder of the executable, with a trailing separator.
std::string AppDir();
// AppDir + "settings.ini".
std::string SettingsFileName();
// The column layout file: SettingsFileName + "col".
std::string ColumnsFileName();
// AppDir + "Data" + separator + "ActualData.kpx" (nothing is made).
std::string DefaultDatabaseFileName();
// DefaultDatabase (an option) when that file exists, else
// DefaultDatabaseFileName. A database a save cut short left moved aside
// is put back first (gcl::RemoveStaleTempFiles). The "Data" folder is
// made when the standard database is the default one (a first start
// saves there); a stand-in for a default database that cannot be found
// makes nothing beside the program.
// Found: set when the default database's file was seen there (so that
// the start need not look again, a round trip to a share). Folder: set
// when the default names a folder, which stands for the standard database
// (UsableDefaultDatabase): the start's look at the folder tells, so that
// reading the settings asks nothing of a share.
std::string StartupDatabaseFileName(const std::string& defaultDatabase, bool* found = nullptr,
                                    bool* folder = nullptr);
// Whether FileName, opened at the start, stands in for a default database
// that cannot be found (a drive or folder gone), and is not there itself:
// no save the user did not ask for writes it.
bool IsStandInDatabase(const std::string& defaultDatabase, const std::string& fileName);
// The same for the program's options (Options.DefaultDatabase).
std::string StartupDatabaseFileName();
// Whether FileName lies inside the program's folder (AppDir or a folder
// below it), letter case aside.
bool InAppDir(const std::string& fileName);
// A path as settings.ini keeps it: one inside the program's folder
// relative to that folder ("Data\ActualData.kpx"), so that a copied or
// moved folder goes on with its own files; any other as it is.
std::string StoredAppPath(const std::string& fileName);
// A path settings.ini kept, as a full one: a relative path is taken from
// AppDir (not from the working folder, which a shortcut chooses).
std::string AppPathFromStored(const std::string& stored);
// AppDir + "Print Templates" + separator + "Default.rkm".
std::string PrintTemplateFileName();

// ---- Layout ------------------------------------------------------------------

// The theme menu item clicked before the saved one is applied, and the
// saved one's default.
inline constexpr int StartupThemeIndex = 8;
inline constexpr int DefaultThemeIndex = 17;
// Grouping modes (the absolute value of GroupMode).
inline constexpr int MaxGroupMode = 4;
inline constexpr int DefaultGroupMode = 1;

// What the settings files may hold: a number outside these limits is
// taken for garbage and the default stands instead (window sizes are
// fitted to the screen by NormalWindowBounds).
inline constexpr int MinWindowWidth = 200, MinWindowHeight = 150;
inline constexpr int MinPanelSize = 20, MaxPanelSize = 4000;
inline constexpr int MinColumnWidth = 8, MaxColumnWidth = 4000;

// Room the Due column keeps beside its picture and a date's text (at 96
// dots per inch): the cell's margins on both sides and the gap between.
inline constexpr int DueColumnMargins = 20;

struct TColumnLayout {
    int Position = 0;
    int Width = 100;
    bool Visible = true;
    bool operator==(const TColumnLayout&) const = default;
};

// The three columns of the task list as designed: title 320, tags 150,
// due date 100 pixels.
std::vector<TColumnLayout> DesignedColumns();

// The designed size of the main window at 96 dots per inch.
inline constexpr int DesignedWindowWidth = 804, DesignedWindowHeight = 500;
// The screens a file's PixelsPerInch may name; another value is taken
// for 96.
inline constexpr int MinPixelsPerInch = 48, MaxPixelsPerInch = 960;
// How much of a window's caption must lie on a monitor for the mouse to
// take it (at 96 dots per inch): a strip this high, this wide.
inline constexpr int CaptionReach = 24, GrabReach = 64;

// Pixels of 96 dots per inch at Dpi, rounded to the nearest.
inline int MulDiv96(int pixels, int dpi) {
    return static_cast<int>((static_cast<long long>(pixels) * dpi + (pixels >= 0 ? 48 : -48)) / 96);
}

struct TLayoutSettings {
    // The window's normal place, which a maximised window is restored to.
    int Width = DesignedWindowWidth;
    int Height = DesignedWindowHeight;
    int Left = 0;
    int Top = 0;
    // True when the file held the window's place (Left and Top): a
    // window without one is centred.
    bool PlaceRead = false;
    // The dots per inch the sizes in pixels (window, panels, columns) are
    // for: [Form] PixelsPerInch, 96 for a file without it (one written
    // before the windows grew with the screen).
    int PixelsPerInch = 96;
    bool Maximized = false;
    int Theme = DefaultThemeIndex;
    int OrgPanelWidth = 200;       // [Org Panel] DockedWidth
    int NotePanelHeight = 80;      // [Note Panel] DockedHeight
    bool NotePanelMin = false;     // [Note Panel] Min
    bool GroupByPanelVisible = true;
    bool FiltersPanelVisible = true;
    bool CountItems = true;
    int GroupMode = DefaultGroupMode;  // [Others] Group M
    // True when the column file was read (its values are in Columns).
    bool ColumnsRead = false;
    std::vector<TColumnLayout> Columns = DesignedColumns();
    bool operator==(const TLayoutSettings&) const = default;
};

// Reads settings.ini (IniPath) and, unless the window starts maximised,
// the column file beside it. Missing keys keep the defaults above; a
// value out of range (Theme outside 0..ThemeCount-1, Group M outside
// -4..4, a panel size outside MinPanelSize..MaxPanelSize) is ignored and
// keeps its default, without touching the other settings. False when
// reading failed somewhere; what was read stays.
bool LoadLayoutSettings(const std::string& iniPath, TLayoutSettings& layout, int themeCount);
// The columns of the column file (ColumnsFileName beside IniPath) for
// ColumnCount columns, with the reading defaults: position n, width 100
// (250 for column 0 when ForMaximized), shown. A width outside
// MinColumnWidth..MaxColumnWidth gets the default; positions that are not
// each of 0..ColumnCount-1 once give every column its own number again.
// False (and Columns untouched) when the file does not exist or cannot be
// read.
bool LoadColumnLayout(const std::string& iniPath, int columnCount, bool forMaximized,
                      std::vector<TColumnLayout>& columns);
// Writes the layout: the window's normal size and place (Width ... Top:
// for a maximised or minimised window the ones it is restored to), then
// the panels, grouping and theme, then the column file. False when a
// write failed (the rest is still attempted).
bool SaveLayoutSettings(const std::string& iniPath, const TLayoutSettings& layout);

struct TRect32 {
    int Left = 0, Top = 0, Right = 0, Bottom = 0;
    int Width() const { return Right - Left; }
    int Height() const { return Bottom - Top; }
    bool operator==(const TRect32&) const = default;
};

// The normal window rectangle. Nearest is the work area of the monitor
// nearest to the stored place (the primary one's for a window without
// one), WorkAreas those of every monitor. A stored size that is not
// positive keeps the designed one (at the layout's dots per inch), and no
// size is smaller than MinWindowWidth x MinWindowHeight or larger than
// Nearest. A window without a stored place is centred on Nearest; one
// with a place stays there while its caption is within reach
// (WithinReach: on a monitor left of or above the primary one, across
// the seam of two monitors, partly past an edge), else it moves as little
// as needed to lie wholly inside Nearest.
TRect32 NormalWindowBounds(const TLayoutSettings& layout, const TRect32& nearest,
                           const std::vector<TRect32>& workAreas);
// Whether the mouse can take a window by its caption: a piece of its top
// strip, CaptionHeight high and GrabWidth wide (or the window's width,
// when less), lies inside one of the work areas.
bool WithinReach(const TRect32& window, const std::vector<TRect32>& workAreas, int captionHeight, int grabWidth);
// The sizes in pixels of Layout (window, panels, columns; the designed
// ones too) brought from its PixelsPerInch to Dpi; Layout's
// PixelsPerInch becomes Dpi.
void ScaleLayoutTo(TLayoutSettings& layout, int dpi);
// A window of the given place and size fitted to a work area: a size
// larger than the work area is cut to it (one that fits is kept), and the
// window moves as little as needed to lie wholly inside it. The window
// shown again after the screen changed (NormalWindowBounds fits a stored
// place so).
TRect32 FitIntoWorkArea(int left, int top, int width, int height, const TRect32& workArea);

// The item of the group-by toolbar to click for a stored grouping mode:
// the "Nothing" button (index 1) for 0 or less, else Group M + 2.
int GroupByToolbarIndex(int groupMode);

} // namespace qelvo
