// Another writer against the program's own load and save, natively: the
// same calls the main window makes (LoadDatabaseFile, then SaveDatabase
// with the stamp of what was loaded), while another thread renames its
// version of the database over the file at a random moment. Each try
// records the program's own marks (qelvo::FileMoments) and when the
// rename really landed, and counts the try in the window between two
// marks where it landed: how often the save asked (a conflict), kept
// their version without a question (it landed before the read or after
// the replace), or lost it without one. bench/other-writer-native.sh
// builds it against a native build's libraries and runs it.
//   save: every second rename aimed at 0 to 120% of the save's own
//         length (measured first) from the call of SaveDatabase, the
//         others at its last part: 0 to 120% of the time from its mark
//         "save-closed" to its end, after that mark;
//   load: at -10% to 110% of the load's length, from the call of
//         LoadDatabaseFile; then the save.
// Each aim is moved earlier by the median lateness of the landings so far.
//   other_writer_race OURS.kpx THEIRS.kpx FOLDER save|load TRIES SEED
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <random>
#include <string>
#include <thread>

#include "OtherWriterTally.h"
#include "app/logic/MainShell.h"
#include "data/uDataMan.h"
#include "gcl/rtl/Files.h"

namespace {

using TClock = std::chrono::steady_clock;
using otherwriter::TMarks;
using otherwriter::TOutcome;
constexpr const char* Marker = "Their extra task";

const TClock::time_point Origin = TClock::now();
double NowMs() { return std::chrono::duration<double, std::milli>(TClock::now() - Origin).count(); }

// Spins: a sleep on a busy machine oversleeps by ten milliseconds and
// more, the length of the save's last part.
void SpinUntil(double ms) {
    while (NowMs() < ms) {
    }
}

// The program's marks of the current try, on this clock.
class TMarksRecorder final : public qelvo::IFileMoments {
public:
    void Reached(qelvo::TFileMoment moment, const std::string&) override {
        const double at = NowMs();
        std::lock_guard lock(FMutex);
        FMarks.Add(qelvo::FileMomentName(moment), at);
        FChanged.notify_all();
    }
    // The moment of the mark Name once the program reached it (none when
    // it did not within a minute).
    double WaitFor(const std::string& name) {
        std::unique_lock lock(FMutex);
        FChanged.wait_for(lock, std::chrono::minutes(1), [&] { return !std::isnan(FMarks.Of(name)); });
        return FMarks.Of(name);
    }
    TMarks Take() {
        std::lock_guard lock(FMutex);
        TMarks taken = FMarks;
        FMarks = TMarks();
        return taken;
    }

private:
    std::mutex FMutex;
    std::condition_variable FChanged;
    TMarks FMarks;
};

void Copy(const std::string& from, const std::string& to) {
    const std::string bytes = gcl::ReadFileBytes(from);
    gcl::WriteFileAtomic(to, bytes.data(), bytes.size());
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 7) {
        std::fprintf(stderr, "usage: other_writer_race OURS.kpx THEIRS.kpx FOLDER save|load TRIES SEED\n");
        return 2;
    }
    const std::string ours = argv[1], theirs = argv[2], folder = argv[3], mode = argv[4];
    const int tries = std::atoi(argv[5]);
    std::mt19937 random(unsigned(std::atoi(argv[6])));
    const std::string db = folder + "/ActualData.kpx", pending = folder + "/theirs-pending.kpx";
    const bool load = mode == "load";
    TMarksRecorder recorder;
    gcl::ServiceOverride<qelvo::IFileMoments> recording(qelvo::FileMoments, recorder);

    // The length of the step aimed at, from warm runs of it.
    double length = 0, closedAt = 0, lastPart = 0;
    for (int warm = 0; warm < 2; ++warm) {
        Copy(ours, db);
        qelvo::TuData data;
        const double t0 = NowMs();
        const qelvo::TLoadResult read = qelvo::LoadDatabaseFile(data, db);
        const double t1 = NowMs();
        data.Modified = true;
        qelvo::SaveDatabase(data, db, 0, &read.Stamp);
        const double t2 = NowMs();
        length = load ? t1 - t0 : t2 - t1;
        const TMarks marks = recorder.Take();
        closedAt = marks.Of("save-closed") - t1;
        lastPart = marks.Of("save-end") - marks.Of("save-closed");
    }
    if (load)
        std::printf("the load takes %.1f ms; renames aimed at -10%% to 110%% of it from its call\n", length);
    else
        std::printf("the save takes %.1f ms, its temporary file is closed at +%.1f ms; renames aimed at 0 to 120%% of "
                    "it from its call, and at 0 to %.1f ms after its close\n",
                    length, closedAt, 1.2 * lastPart);
    otherwriter::TTally tally(load ? otherwriter::LoadWindows() : otherwriter::SaveWindows());
    otherwriter::TLag lag;
    for (int t = 0; t < tries; ++t) {
        Copy(ours, db);
        Copy(theirs, pending);
        qelvo::TuData data;
        qelvo::TFileStamp stamp;
        const double correction = lag.Median();
        // The save's last part is aimed at from its own mark.
        const bool fromClose = !load && t % 2 == 1;
        const double aim = load        ? std::uniform_real_distribution<double>(-0.1, 1.1)(random) * length
                           : fromClose ? std::uniform_real_distribution<double>(0, 1.2)(random) * lastPart
                                       : std::uniform_real_distribution<double>(0, 1.2)(random) * length;
        double landedFrom = otherwriter::None, landedTo = otherwriter::None, target = 0;
        const auto writer = [&] {
            if (fromClose) target = recorder.WaitFor("save-closed") + std::max(aim - correction, 0.0);
            SpinUntil(target);
            const double before = NowMs();
            if (std::rename(pending.c_str(), db.c_str()) == 0) {
                landedTo = NowMs();
                landedFrom = before;
            }
        };
        recorder.Take();
        std::thread other;
        if (load) {
            target = NowMs() + std::max(aim - correction, 0.0);
            // An aim before the load's start: the rename comes first.
            if (aim < 0) writer();
            else other = std::thread(writer);
            const qelvo::TLoadResult read = qelvo::LoadDatabaseFile(data, db);
            stamp = read.Stamp;
            if (other.joinable()) other.join();
        } else {
            stamp = qelvo::LoadDatabaseFile(data, db).Stamp;
            recorder.Take();
            target = NowMs() + aim - correction;
            other = std::thread(writer);
        }
        data.Modified = true;
        const qelvo::TSaveResult r = qelvo::SaveDatabase(data, db, 0, &stamp);
        if (other.joinable()) other.join();
        const TMarks marks = recorder.Take();
        const bool theirsThere = gcl::ReadFileBytes(db).find(Marker) != std::string::npos;
        const TOutcome outcome = r.Conflict ? TOutcome::Asked
                                 : !r.Saved ? TOutcome::Other
                                 : theirsThere ? TOutcome::Kept
                                               : TOutcome::Lost;
        const auto& windows = load ? otherwriter::LoadWindows() : otherwriter::SaveWindows();
        const int window = otherwriter::WindowOf(windows, marks, landedFrom, landedTo);
        double into = 0, windowLength = 0;
        otherwriter::PlaceInWindow(windows, window, marks, landedTo, into, windowLength);
        tally.Add(window, outcome, into, windowLength);
        const double start = marks.Of(load ? "load-started" : fromClose ? "save-closed" : "save-started");
        if (aim >= 0) lag.Add(landedTo - target);
        std::printf("try %d: aimed %+.1f ms, landed %+.1f ms from the %s (%s): %s\n", t + 1, aim, landedTo - start,
                    load ? "load's start" : fromClose ? "save's close" : "save's start",
                    window >= 0 ? windows[static_cast<size_t>(window)].Name : window == -1 ? "across a mark" : "never",
                    otherwriter::OutcomeText(outcome));
    }
    tally.Print(mode + ", natively (rename(2) on another thread):");
    return tally.Lost() == 0 ? 0 : 1;
}
