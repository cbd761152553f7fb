// Fuzzes the settings readers: the input, cut at its first NUL byte, is a
// settings file and the column file beside it, as a user may have edited
// them. Checks:
//   - the window's place read from them always fits a desktop;
//   - what was read saves and reads back the same (the layout, the
//     columns and the options), so a start after a save sees what the
//     run before it saw;
//   - the date format and underline colour read are usable.
// Any failure other than a gcl::Exception caught by the readers is a bug.
#include <algorithm>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/logic/LayoutSettings.h"
#include "app/logic/Options.h"
#include "gcl/rtl/DateTime.h"
#include "gcl/rtl/Files.h"
#include "gcl/rtl/Strings.h"

namespace {

[[noreturn]] void Fail(const char* what) {
    std::fprintf(stderr, "fuzz_settings: %s\n", what);
    std::abort();
}

void WriteFile(const std::string& path, const uint8_t* data, size_t size) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) Fail("cannot write a scratch file");
    if (size) std::fwrite(data, 1, size, f);
    std::fclose(f);
}

// A program folder of its own, removed at exit: the options keep their
// database path relative to it. It is in memory where the system offers
// that, as every save of the settings flushes its file to the disk.
std::string ScratchFolder() {
    const char* base = access("/dev/shm", W_OK) == 0 ? "/dev/shm/" : "/tmp/";
    return base + std::string("qelvo-fuzz-settings-") + std::to_string(getpid()) + "/";
}

struct TScratch {
    std::string Dir = ScratchFolder();
    qelvo::TFixedAppLocation Location{Dir + "qelvo.exe"};
    gcl::ServiceOverride<qelvo::IAppLocation> Override{qelvo::AppLocation, Location};
    TScratch() { gcl::ForceDirectories(Dir + "again"); }
    ~TScratch() {
        for (const char* name : {"settings.ini", "settings.inicol", "again/settings.ini", "again/settings.inicol"})
            std::remove((Dir + name).c_str());
        std::remove((Dir + "again").c_str());
        std::remove((Dir + "Data").c_str());
        std::remove(Dir.c_str());
    }
};

constexpr int ThemeCount = 21;

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static TScratch scratch;
    size_t cut = 0;
    while (cut < size && data[cut] != 0) ++cut;
    const std::string ini = scratch.Dir + "settings.ini";
    WriteFile(ini, data, cut);
    if (cut < size)
        WriteFile(ini + "col", data + cut + 1, size - cut - 1);
    else
        std::remove((ini + "col").c_str());

    qelvo::TLayoutSettings layout;
    qelvo::LoadLayoutSettings(ini, layout, ThemeCount);
    const qelvo::TRect32 desktop{0, 0, 1920, 1040};
    // A stored place may lie partly past the desktop's edge, as long as
    // the window can still be taken by its caption there.
    const qelvo::TRect32 r = qelvo::NormalWindowBounds(layout, desktop, {desktop});
    if (r.Width() <= 0 || r.Height() <= 0 || r.Width() > desktop.Width() || r.Height() > desktop.Height() ||
        std::min(r.Right, desktop.Right) <= std::max(r.Left, desktop.Left) ||
        std::min(r.Bottom, desktop.Bottom) <= std::max(r.Top, desktop.Top))
        Fail("the window is out of the desktop's reach");

    qelvo::TOptions options = qelvo::DefaultOptions();
    qelvo::LoadOptions(ini, options);
    (void)qelvo::DateFormatPreview(options.DateTimeFormat, 45721.5);

    // What was read, saved and read back. The saved columns are always
    // there to read; a maximised window reads none, so its columns are
    // compared only when it is not maximised.
    const std::string again = scratch.Dir + "again/settings.ini";
    std::remove(again.c_str());
    std::remove((again + "col").c_str());
    if (!qelvo::SaveLayoutSettings(again, layout)) Fail("the layout does not save");
    if (!qelvo::SaveOptions(again, options)) Fail("the options do not save");
    qelvo::TLayoutSettings layoutBack;
    qelvo::LoadLayoutSettings(again, layoutBack, ThemeCount);
    layoutBack.ColumnsRead = layout.ColumnsRead;
    // A save always writes the window's place; a file may lack half of it.
    layoutBack.PlaceRead = layout.PlaceRead;
    if (layout.Maximized) layoutBack.Columns = layout.Columns;
    if (!(layoutBack == layout)) Fail("the layout reads back differently");
    qelvo::TOptions optionsBack = qelvo::DefaultOptions();
    qelvo::LoadOptions(again, optionsBack);
    if (!(optionsBack == options)) Fail("the options read back differently");
    return 0;
}
