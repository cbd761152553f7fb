// File locations and the main window's stored layout.
#include "app/logic/LayoutSettings.h"

#include <algorithm>
#include <cstdint>

#include "app/logic/Options.h"
#include "gcl/rtl/Exceptions.h"
#include "gcl/rtl/Files.h"
#include "gcl/rtl/IniFiles.h"
#include "gcl/rtl/Strings.h"

namespace qelvo {

namespace {

class TExeLocation : public IAppLocation {
public:
    std::string ExePath() override { return gcl::ExeFileName(); }
};
TExeLocation ExeLocation;

// Section and key names of settings.ini.
constexpr const char* SForm = "Form";
constexpr const char* SOrgPanel = "Org Panel";
constexpr const char* SNotePanel = "Note Panel";
constexpr const char* SGroupByPanel = "Group By Panel";
constexpr const char* SFiltersPanel = "Filters Panel";
constexpr const char* SOthers = "Others";
constexpr const char* SColumns = "columns";

std::string ColumnKey(int n, char what) {
    return "C" + gcl::IntToStr(n) + what;
}

// Value when it lies in Min..Max, else Default.
int InRange(int value, int min, int max, int fallback) {
    return value >= min && value <= max ? value : fallback;
}

} // namespace

gcl::ServiceSlot<IAppLocation> AppLocation(&ExeLocation);

std::string AppDir() {
    return gcl::ExtractFilePath(AppLocation->ExePath());
}

std::string SettingsFileName() {
    return AppDir() + "settings.ini";
}

std::string ColumnsFileName() {
    return SettingsFileName() + "col";
}

std::string DefaultDatabaseFileName() {
    return AppDir() + "Data" + gcl::PathDelim + "ActualData" + ".kpx";
}

std::string StartupDatabaseFileName(const std::string& defaultDatabase, bool* found, bool* folder) {
    if (found) *found = false;
    if (folder) *folder = false;
    // A save cut short may have left the database moved aside: it takes
    // its name again before the start looks for it. One whose file aside
    // is still held (a save of another copy running) is the database all
    // the same: its load waits for that save, or says why it cannot be
    // read, and nothing else is opened in its place.
    if (!defaultDatabase.empty()) {
        // One look at the folder tells what a save cut short left, the
        // temporary files of saves long gone, and whether the file is
        // there: on a share each look is a round trip.
        gcl::TAsideRecovery recovery;
        gcl::RemoveStaleTempFiles(defaultDatabase, 0, recovery, true);
        if (recovery.Held) return defaultDatabase;
        const gcl::TPathKind kind = recovery.Name == gcl::TPathKind::Unknown || gcl::IsDeviceName(defaultDatabase)
                                        ? gcl::PathKindOf(defaultDatabase)
                                        : recovery.Name;
        if (kind == gcl::TPathKind::File) {
            if (found) *found = true;
            return defaultDatabase;
        }
        if (kind == gcl::TPathKind::Folder && folder) *folder = true;
    }
    const std::string standard = DefaultDatabaseFileName();
    if (defaultDatabase.empty() || defaultDatabase == standard) {
        const std::string dir = gcl::ExtractFileDir(standard);
        if (!gcl::DirectoryExists(dir)) gcl::ForceDirectories(dir);
    }
    gcl::RecoverCutShortSave(standard, 0);
    return standard;
}

bool IsStandInDatabase(const std::string& defaultDatabase, const std::string& fileName) {
    return !defaultDatabase.empty() && defaultDatabase != fileName && !gcl::FileExists(fileName);
}

std::string StartupDatabaseFileName() {
    return StartupDatabaseFileName(Options.DefaultDatabase);
}

namespace {

// Whether a stored path is relative: no drive, no root, no server.
bool IsRelativeStoredPath(const std::string& path) {
    if (path.empty() || gcl::IsPathDelimiterChar(path[0])) return false;
    return path.size() < 2 || path[1] != ':';
}

// The length of AppDir's part of FileName, or 0 when the file does not lie
// inside that folder (a ".." in the rest may lead out of it). The part
// ends on a whole character: a trail byte is never taken for the
// separator.
size_t AppDirPrefix(const std::string& fileName) {
    const std::string dir = AppDir();
    if (dir.empty() || fileName.size() <= dir.size()) return 0;
    auto next = [&](size_t i) { return i + gcl::CharLength(fileName, i); };
    size_t i = 0;
    while (i < dir.size()) i = next(i);
    if (i != dir.size() || !gcl::AnsiSameText(fileName.substr(0, i), dir)) return 0;
    for (size_t part = i; part < fileName.size();) {
        size_t end = part;
        while (end < fileName.size() && !gcl::IsPathDelimiterChar(fileName[end])) end = next(end);
        if (fileName.compare(part, end - part, "..") == 0) return 0;
        part = end + 1;
    }
    return i;
}

} // namespace

bool InAppDir(const std::string& fileName) {
    return AppDirPrefix(fileName) > 0;
}

std::string StoredAppPath(const std::string& fileName) {
    const size_t prefix = AppDirPrefix(fileName);
    return prefix > 0 ? fileName.substr(prefix) : fileName;
}

std::string AppPathFromStored(const std::string& stored) {
    return IsRelativeStoredPath(stored) ? AppDir() + stored : stored;
}

std::string PrintTemplateFileName() {
    return AppDir() + "Print Templates" + gcl::PathDelim + "Default.rkm";
}

std::vector<TColumnLayout> DesignedColumns() {
    return {{0, 320, true}, {1, 150, true}, {2, 100, true}};
}

bool LoadColumnLayout(const std::string& iniPath, int columnCount, bool forMaximized,
                      std::vector<TColumnLayout>& columns) {
    const std::string path = iniPath + "col";
    if (!gcl::FileExists(path)) return false;
    try {
        gcl::TMemIniFile ini(path);
        std::vector<TColumnLayout> read;
        for (int n = 0; n < columnCount; ++n) {
            TColumnLayout c;
            c.Position = ini.ReadInteger(SColumns, ColumnKey(n, 'p'), n);
            const int width = (n == 0 && forMaximized) ? 250 : 100;
            c.Width = InRange(ini.ReadInteger(SColumns, ColumnKey(n, 'w'), width), MinColumnWidth, MaxColumnWidth, width);
            // No command hides or shows the title column, and a list
            // without it shows no task: it stays whatever the file says.
            c.Visible = n == 0 || ini.ReadBool(SColumns, ColumnKey(n, 'v'), true);
            read.push_back(c);
        }
        std::vector<bool> taken(read.size(), false);
        bool permutation = true;
        for (const TColumnLayout& c : read) {
            if (c.Position < 0 || c.Position >= columnCount || taken[static_cast<size_t>(c.Position)]) {
                permutation = false;
                break;
            }
            taken[static_cast<size_t>(c.Position)] = true;
        }
        if (!permutation)
            for (int n = 0; n < columnCount; ++n) read[static_cast<size_t>(n)].Position = n;
        columns = std::move(read);
        return true;
    } catch (const gcl::Exception&) {
        return false;
    }
}

bool LoadLayoutSettings(const std::string& iniPath, TLayoutSettings& layout, int themeCount) {
    bool ok = true;
    try {
        gcl::TMemIniFile ini(iniPath);
        layout.Width = ini.ReadInteger(SForm, "Width", 804);
        layout.Height = ini.ReadInteger(SForm, "Height", 500);
        layout.Left = ini.ReadInteger(SForm, "Left", 0);
        layout.Top = ini.ReadInteger(SForm, "Top", 0);
        layout.PlaceRead = ini.ValueExists(SForm, "Left") && ini.ValueExists(SForm, "Top");
        const int dpi = ini.ReadInteger(SForm, "PixelsPerInch", 96);
        layout.PixelsPerInch = dpi >= MinPixelsPerInch && dpi <= MaxPixelsPerInch ? dpi : 96;
        layout.Maximized = ini.ReadBool(SForm, "Maximized", false);
        // An index the menus do not have is ignored.
        const int theme = ini.ReadInteger(SForm, "Theme", DefaultThemeIndex);
        layout.Theme = (theme >= 0 && theme < themeCount) ? theme
                       : (DefaultThemeIndex < themeCount ? DefaultThemeIndex : StartupThemeIndex);
        layout.GroupByPanelVisible = ini.ReadBool(SGroupByPanel, "visible", true);
        layout.FiltersPanelVisible = ini.ReadBool(SFiltersPanel, "visible", true);
        layout.CountItems = ini.ReadBool(SOthers, "Count items", true);
        const int mode = ini.ReadInteger(SOthers, "Group M", DefaultGroupMode);
        layout.GroupMode = (mode >= -MaxGroupMode && mode <= MaxGroupMode) ? mode : DefaultGroupMode;
        layout.OrgPanelWidth = InRange(ini.ReadInteger(SOrgPanel, "DockedWidth", 200), MinPanelSize, MaxPanelSize, 200);
        layout.NotePanelHeight = InRange(ini.ReadInteger(SNotePanel, "DockedHeight", 80), MinPanelSize, MaxPanelSize, 80);
        layout.NotePanelMin = ini.ReadBool(SNotePanel, "Min", false);
    } catch (const gcl::Exception&) {
        ok = false;
    }
    layout.ColumnsRead = false;
    if (!layout.Maximized) {
        // The column file only counts when it exists; a missing one keeps
        // the designed columns.
        layout.ColumnsRead = LoadColumnLayout(iniPath, static_cast<int>(layout.Columns.size()), false,
                                              layout.Columns);
        if (!layout.ColumnsRead && gcl::FileExists(iniPath + "col")) ok = false;
    }
    return ok;
}

bool SaveLayoutSettings(const std::string& iniPath, const TLayoutSettings& layout) {
    bool ok = true;
    try {
        gcl::TMemIniFile ini(iniPath);
        // The place a maximised window is restored to, as Windows keeps it
        // with the maximised state: the user may have given it since the
        // last start.
        ini.WriteInteger(SForm, "Width", layout.Width);
        ini.WriteInteger(SForm, "Height", layout.Height);
        ini.WriteInteger(SForm, "Left", layout.Left);
        ini.WriteInteger(SForm, "Top", layout.Top);
        ini.WriteBool(SForm, "Maximized", layout.Maximized);
        ini.WriteInteger(SForm, "PixelsPerInch", layout.PixelsPerInch);
        ini.WriteInteger(SOrgPanel, "DockedWidth", layout.OrgPanelWidth);
        ini.WriteInteger(SNotePanel, "DockedHeight", layout.NotePanelHeight);
        ini.WriteBool(SNotePanel, "Min", layout.NotePanelMin);
        ini.WriteBool(SGroupByPanel, "visible", layout.GroupByPanelVisible);
        ini.WriteBool(SFiltersPanel, "visible", layout.FiltersPanelVisible);
        ini.WriteBool(SOthers, "Count items", layout.CountItems);
        ini.WriteInteger(SOthers, "Group M", layout.GroupMode);
        ini.WriteInteger(SForm, "Theme", layout.Theme);
        ini.UpdateFile();
    } catch (const gcl::Exception&) {
        ok = false;
    }
    try {
        gcl::TMemIniFile ini(iniPath + "col");
        for (int n = 0; n < static_cast<int>(layout.Columns.size()); ++n) {
            const TColumnLayout& c = layout.Columns[static_cast<size_t>(n)];
            ini.WriteInteger(SColumns, ColumnKey(n, 'p'), c.Position);
            ini.WriteInteger(SColumns, ColumnKey(n, 'w'), c.Width);
            ini.WriteBool(SColumns, ColumnKey(n, 'v'), c.Visible);
        }
        ini.UpdateFile();
    } catch (const gcl::Exception&) {
        ok = false;
    }
    return ok;
}

TRect32 FitIntoWorkArea(int left, int top, int width, int height, const TRect32& workArea) {
    const int w = std::clamp(width, 1, std::max(workArea.Width(), 1));
    const int h = std::clamp(height, 1, std::max(workArea.Height(), 1));
    // The left and top edges win where nothing fits: the caption stays in view.
    TRect32 r;
    r.Left = std::max(workArea.Left, std::min(left, workArea.Right - w));
    r.Top = std::max(workArea.Top, std::min(top, workArea.Bottom - h));
    r.Right = r.Left + w;
    r.Bottom = r.Top + h;
    return r;
}

bool WithinReach(const TRect32& window, const std::vector<TRect32>& workAreas, int captionHeight, int grabWidth) {
    const long long need = std::max(1, std::min(grabWidth, window.Width()));
    const long long high = std::max(1, captionHeight / 2);
    for (const TRect32& area : workAreas) {
        const long long w = static_cast<long long>(std::min(window.Right, area.Right)) - std::max(window.Left, area.Left);
        const long long h = static_cast<long long>(std::min(window.Bottom, std::min(window.Top + captionHeight, area.Bottom))) -
                            std::max(window.Top, area.Top);
        if (w >= need && h >= high) return true;
    }
    return false;
}

TRect32 NormalWindowBounds(const TLayoutSettings& layout, const TRect32& nearest, const std::vector<TRect32>& workAreas) {
    const int dpi = layout.PixelsPerInch > 0 ? layout.PixelsPerInch : 96;
    auto fit = [](int stored, int designed, int min, int room) {
        const int size = stored > 0 ? std::max(stored, min) : designed;
        return std::min(size, std::max(room, 1));
    };
    const int w = fit(layout.Width, MulDiv96(DesignedWindowWidth, dpi), MinWindowWidth, nearest.Width());
    const int h = fit(layout.Height, MulDiv96(DesignedWindowHeight, dpi), MinWindowHeight, nearest.Height());
    if (layout.PlaceRead) {
        const long long right = static_cast<long long>(layout.Left) + w, bottom = static_cast<long long>(layout.Top) + h;
        if (right <= INT32_MAX && bottom <= INT32_MAX) {
            const TRect32 stored{layout.Left, layout.Top, static_cast<int>(right), static_cast<int>(bottom)};
            if (WithinReach(stored, workAreas, MulDiv96(CaptionReach, dpi), MulDiv96(GrabReach, dpi))) return stored;
        }
        return FitIntoWorkArea(layout.Left, layout.Top, w, h, nearest);
    }
    TRect32 r;
    r.Left = nearest.Left + (nearest.Width() - w) / 2;
    r.Top = nearest.Top + (nearest.Height() - h) / 2;
    r.Right = r.Left + w;
    r.Bottom = r.Top + h;
    return r;
}

void ScaleLayoutTo(TLayoutSettings& layout, int dpi) {
    const int from = layout.PixelsPerInch > 0 ? layout.PixelsPerInch : 96;
    if (dpi <= 0 || dpi == from) return;
    auto scale = [&](int& v, int min, int max) {
        if (v > 0) v = std::clamp(static_cast<int>(static_cast<long long>(v) * dpi / from), min, max);
    };
    scale(layout.Width, MinWindowWidth, INT32_MAX / 2);
    scale(layout.Height, MinWindowHeight, INT32_MAX / 2);
    scale(layout.OrgPanelWidth, MinPanelSize, MaxPanelSize);
    scale(layout.NotePanelHeight, MinPanelSize, MaxPanelSize);
    for (TColumnLayout& c : layout.Columns) scale(c.Width, MinColumnWidth, MaxColumnWidth);
    layout.PixelsPerInch = dpi;
}

int GroupByToolbarIndex(int groupMode) {
    return groupMode > 0 ? groupMode + 2 : 1;
}

} // namespace qelvo
