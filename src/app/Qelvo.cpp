// Entry point of qelvo.exe: hands over to a copy already running from the
// same folder, else starts the units, sets the application's title,
// creates the main window as the application's main form and runs the
// message loop.
#include "gcl/rtl/WinApi.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <malloc.h>
#include <new>
#include <optional>

#include "app/Main.h"
#include "app/ProgramUnits.h"
#include "app/SingleInstance.h"
#include "app/StartupLog.h"
#include "app/logic/AppMessages.h"
#include "app/logic/LayoutSettings.h"
#include "app/logic/MainShell.h"
#include "gcl/Forms.h"
#include "gcl/rtl/DateTime.h"
#include "gcl/rtl/MemoryBudget.h"
#include "gcl/rtl/SysInfo.h"
#include "gcl/rtl/Strings.h"

namespace {

// Frees the application's forms while every unit is still there: the main
// window's OnDestroy saves the database through its controls (the note's
// rich edit among them), whose libraries the units release when they end.
struct TFormsScope {
    ~TFormsScope() {
        if (gcl::Application) gcl::Application->DestroyComponents();
    }
};

// The clock moved by the seconds that QELVO_CLOCK_SHIFT names (a whole
// number, negative for the past), so that a run can pass a midnight or a
// month's end without the system's clock being set; the system's time
// itself when the variable is absent or not a number.
class TShiftedClock final : public gcl::IClock {
public:
    explicit TShiftedClock(gcl::IClock& base) : FBase(base) {
        char text[32];
        const DWORD n = GetEnvironmentVariableA("QELVO_CLOCK_SHIFT", text, sizeof text);
        if (n == 0 || n >= sizeof text) return;
        char* end = nullptr;
        const long long seconds = std::strtoll(text, &end, 10);
        if (end != text && *end == '\0') FShiftDays = static_cast<double>(seconds) / 86400.0;
    }
    double Now() override { return FBase.Now() + FShiftDays; }

private:
    gcl::IClock& FBase;
    double FShiftDays = 0;
};

// With QELVO_SHELL_RECORD naming a file, every request to open a document,
// folder or link is appended to that file as a line (target, a tab, the
// parameters) and nothing is opened, so that a run under test can click
// links and export files without starting other programs.
class TRecordingShell final : public gcl::IShell {
public:
    static std::string RecordFile() {
        char path[MAX_PATH];
        const DWORD n = GetEnvironmentVariableA("QELVO_SHELL_RECORD", path, sizeof path);
        return n == 0 || n >= sizeof path ? std::string() : std::string(path, n);
    }
    explicit TRecordingShell(std::string file) : FFile(std::move(file)) {}
    bool Recording() const { return !FFile.empty(); }
    bool Open(const std::string& target, const std::string& params) override {
        if (target.empty()) return false;
        const std::string line = target + "\t" + params + "\r\n";
        HANDLE file = CreateFileA(FFile.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                                  FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file == INVALID_HANDLE_VALUE) return false;
        DWORD written = 0;
        const bool ok = WriteFile(file, line.data(), static_cast<DWORD>(line.size()), &written, nullptr) &&
                        written == line.size();
        CloseHandle(file);
        return ok;
    }
    bool OpenSilently(const std::wstring& target, const std::wstring& params) override {
        return Open(gcl::Utf8Encode(target), gcl::Utf8Encode(params));
    }

private:
    std::string FFile;
};

// With QELVO_FILE_MOMENTS naming a prefix, the load and the save stop at
// their moments for another writer (qelvo::TFileMoment) when a test made
// the two events of that moment: "<prefix>-<moment>-reached" and
// "<prefix>-<moment>-go" (qelvo::FileMomentName: "load-read",
// "save-before-replace", ...). The program sets the first and waits,
// within a bound, for the second, which the test sets once it has acted.
// With QELVO_FILE_MARKS naming a file, each moment appends a line to it:
// the wall clock in milliseconds since 1601 and the moment's name (the
// other-writer benchmark tells by them where another writer's rename
// landed).
class TEventFileMoments final : public qelvo::IFileMoments {
public:
    static std::string Setting(const char* name) {
        char text[MAX_PATH];
        const DWORD n = GetEnvironmentVariableA(name, text, sizeof text);
        return n == 0 || n >= sizeof text ? std::string() : std::string(text, n);
    }
    TEventFileMoments() : FPrefix(Setting("QELVO_FILE_MOMENTS")), FMarks(Setting("QELVO_FILE_MARKS")) {}
    bool Active() const { return !FPrefix.empty() || !FMarks.empty(); }
    void Reached(qelvo::TFileMoment moment, const std::string&) override {
        const char* what = qelvo::FileMomentName(moment);
        if (!FMarks.empty()) {
            // (Windows 8 and later keep it precise to the microsecond.)
            using TPrecise = void(WINAPI*)(LPFILETIME);
            static const auto precise = reinterpret_cast<TPrecise>(reinterpret_cast<void*>(
                GetProcAddress(GetModuleHandleA("kernel32.dll"), "GetSystemTimePreciseAsFileTime")));
            FILETIME now;
            if (precise)
                precise(&now);
            else
                GetSystemTimeAsFileTime(&now);
            if (std::FILE* f = std::fopen(FMarks.c_str(), "a")) {
                std::fprintf(f, "%.3f %s\n",
                             double((static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime) / 1e4,
                             what);
                std::fclose(f);
            }
        }
        if (FPrefix.empty()) return;
        const std::string name = FPrefix + "-" + what;
        HANDLE reached = OpenEventA(EVENT_MODIFY_STATE, FALSE, (name + "-reached").c_str());
        HANDLE go = OpenEventA(SYNCHRONIZE, FALSE, (name + "-go").c_str());
        if (reached && go && SetEvent(reached)) WaitForSingleObject(go, 60000);
        if (reached) CloseHandle(reached);
        if (go) CloseHandle(go);
    }

private:
    std::string FPrefix;
    std::string FMarks;
};

// Test seam: QELVO_MEMORY_LIMIT names the megabytes the program may take
// through its heap (the operator new below) and its slot pools
// (gcl::SetMemoryBudget); a take past them fails as the system's would
// when memory runs out. The same in the 32-bit and the 64-bit program,
// so that a run meets a database too big for memory with a small one in
// both. Read before the program's other static objects take memory.
struct TMemoryLimitFromEnvironment {
    TMemoryLimitFromEnvironment() noexcept {
        char text[32];
        const DWORD n = GetEnvironmentVariableA("QELVO_MEMORY_LIMIT", text, sizeof text);
        if (n == 0 || n >= sizeof text) return;
        char* end = nullptr;
        const unsigned long long megabytes = std::strtoull(text, &end, 10);
        if (end != text && *end == '\0' && megabytes > 0 && megabytes < (std::size_t(-1) >> 20))
            gcl::SetMemoryBudget(static_cast<std::size_t>(megabytes) << 20);
    }
};
[[maybe_unused]] TMemoryLimitFromEnvironment MemoryLimitFromEnvironment __attribute__((init_priority(101)));

// Test seams over the process's address space, set before anything else
// takes memory, in the 32-bit program only (its address space is what
// runs out there). QELVO_ADDRESS_SPACE names the megabytes of address
// space the program keeps free: the rest is reserved, so that a run meets
// a database too big for memory with a small one. QELVO_HIGH_MEMORY=1
// reserves what is free below 2 GB, so that every later block lies above
// it (for a program that may use the upper half). Taken as the system
// hands it out, in blocks from the largest down, rather than by a walk over the
// regions: Wine shows the part it hands out on demand as reserved. Holes
// under a megabyte stay free: Wine maps the system libraries a thread
// needs when it ends into them. A 64-bit process under Wine pays a byte
// of memory for every page it reserves (16 GB for its 64 TB), so there
// the memory budget (QELVO_MEMORY_LIMIT, below) is the limit to use.
void ReserveAddressSpaceForTests() {
    char text[32];
    DWORD n = GetEnvironmentVariableA("QELVO_ADDRESS_SPACE", text, sizeof text);
    bool limited = false;
    std::uint64_t keep = 0;
    if (n > 0 && n < sizeof text) {
        char* end = nullptr;
        const unsigned long long megabytes = std::strtoull(text, &end, 10);
        limited = end != text && *end == '\0';
        keep = static_cast<std::uint64_t>(megabytes) << 20;
    }
    n = GetEnvironmentVariableA("QELVO_HIGH_MEMORY", text, sizeof text);
    const bool high = n == 1 && text[0] == '1';
    if ((!limited && !high) || sizeof(void*) > 4) return;
    struct TBlock {
        void* At;
        std::size_t Size;
    };
    static TBlock blocks[4096];
    std::size_t count = 0;
    constexpr std::size_t Largest = std::size_t(1) << 30;
    for (std::size_t size = Largest; size >= (std::size_t(1) << 20) && count < std::size(blocks); size /= 2)
        while (count < std::size(blocks))
            if (void* at = VirtualAlloc(nullptr, size, MEM_RESERVE, PAGE_NOACCESS))
                blocks[count++] = {at, size};
            else
                break;
    // The upper half goes back; then the largest blocks that fit in the
    // size kept (the blocks are in falling size).
    constexpr std::uintptr_t Half = 0x80000000u;
    for (std::size_t k = 0; k < count; ++k) {
        const bool above = reinterpret_cast<std::uintptr_t>(blocks[k].At) >= Half;
        const bool kept = limited && blocks[k].Size <= keep && (!high || above);
        if ((high && above && !limited) || kept) {
            VirtualFree(blocks[k].At, 0, MEM_RELEASE);
            if (kept) keep -= blocks[k].Size;
        }
    }
}

} // namespace

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
    ReserveAddressSpaceForTests();
    try {
        qelvo::StartupMark("WinMain");
        TShiftedClock clock(gcl::Clock.Get());
        gcl::ServiceOverride<gcl::IClock> clockScope(gcl::Clock, clock);
        TRecordingShell recordingShell(TRecordingShell::RecordFile());
        std::optional<gcl::ServiceOverride<gcl::IShell>> shellScope;
        if (recordingShell.Recording()) shellScope.emplace(gcl::Shell, recordingShell);
        TEventFileMoments fileMoments;
        std::optional<gcl::ServiceOverride<qelvo::IFileMoments>> momentsScope;
        if (fileMoments.Active()) momentsScope.emplace(qelvo::FileMoments, fileMoments);
        // A second start in this folder brings the running copy forward.
        qelvo::TSingleInstance instance(qelvo::AppDir());
        if (instance.AnotherRuns()) {
            instance.BringOtherForward();
            return 0;
        }
        gcl::TUnitScope units(qelvo::ProgramUnits(), &qelvo::StartupMark);
        TFormsScope forms;
        gcl::Application->Initialize();
        gcl::Application->SetTitle(qelvo::msg::AppTitle);
        qelvo::MarkStartupIdle();
        qelvo::AnnounceMissingDatabase();
        qelvo::TMainForm* mainForm = nullptr;
        gcl::Application->CreateForm(mainForm);
        qelvo::StartupMark("main window made, with its window handle");
        gcl::Application->Run();
    } catch (gcl::Exception& e) {
        MessageBoxA(nullptr, e.GetMessage().c_str(), qelvo::msg::AppTitle, MB_OK | MB_ICONSTOP);
        return 1;
    } catch (const std::bad_alloc&) {
        MessageBoxA(nullptr, qelvo::msg::StartOutOfMemory, qelvo::msg::AppTitle, MB_OK | MB_ICONSTOP);
        return 1;
    } catch (...) {
        return 1;
    }
    return 0;
}

// The program's heap, counted against the memory budget while one is set
// (QELVO_MEMORY_LIMIT); otherwise the C library's heap as it is.
void* operator new(std::size_t size) {
    if (size == 0) size = 1;
    for (;;) {
        if (void* block = std::malloc(size)) {
            if (!gcl::MemoryBudgetSet() || gcl::TakeFromMemoryBudget(_msize(block))) return block;
            std::free(block);
            throw std::bad_alloc();
        }
        const std::new_handler handler = std::get_new_handler();
        if (!handler) throw std::bad_alloc();
        handler();
    }
}

void operator delete(void* block) noexcept {
    if (!block) return;
    if (gcl::MemoryBudgetSet()) gcl::GiveToMemoryBudget(_msize(block));
    std::free(block);
}

void operator delete(void* block, std::size_t) noexcept { operator delete(block); }
