// What the other-writer harnesses share (win32/OtherWriterBench.cpp under
// Wine, native/OtherWriterRace.cpp natively): the program's own marks of a
// save or a load, the window between two marks in which a try's rename
// really landed, and the table of what came of the tries per window.
//
// A mark is a moment the program reports (qelvo::FileMomentName): the
// load started and read the file; the save wrote the first bytes of its
// temporary file, closed it, and ended with the file written or left
// alone ("save-end" stands for whichever came). A try's rename is known
// to lie between two clock readings (the call's start and its return);
// a try is counted in a window only when both lie in it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace otherwriter {

constexpr double None = std::numeric_limits<double>::quiet_NaN();

// The marks of one try: name -> milliseconds on the harness's clock (the
// first of each name).
class TMarks {
public:
    void Add(const std::string& name, double at) {
        if (!At.count(name)) At[name] = at;
        if ((name == "save-written" || name == "save-not-written") && !At.count("save-end")) At["save-end"] = at;
    }
    double Of(const std::string& name) const {
        const auto found = At.find(name);
        return found == At.end() ? None : found->second;
    }
    // Lines "MILLISECONDS NAME" (the program's marks file).
    static TMarks Parse(const std::string& text) {
        TMarks marks;
        std::istringstream lines(text);
        double at = 0;
        std::string name;
        while (lines >> at >> name) marks.Add(name, at);
        return marks;
    }

private:
    std::map<std::string, double> At;
};

struct TWindow {
    const char* Name;
    const char* From;  // the mark that opens it ("" from the try's start)
    const char* To;    // the mark that closes it ("" to the try's end)
};

inline const std::vector<TWindow>& SaveWindows() {
    static const std::vector<TWindow> windows = {
        {"before the temporary file", "", "save-temp-written"},
        {"temporary file being written", "save-temp-written", "save-closed"},
        {"closed, up to the save's end", "save-closed", "save-end"},
        {"after the save's end", "save-end", ""},
    };
    return windows;
}

inline const std::vector<TWindow>& LoadWindows() {
    static const std::vector<TWindow> windows = {
        {"before the load", "", "load-started"},
        {"during the load", "load-started", "load-read"},
        {"after the load's read", "load-read", ""},
    };
    return windows;
}

enum class TOutcome { Asked, Kept, Lost, Other };

inline const char* OutcomeText(TOutcome o) {
    switch (o) {
    case TOutcome::Asked: return "asked";
    case TOutcome::Kept: return "no question, their version kept";
    case TOutcome::Lost: return "no question, their version LOST";
    case TOutcome::Other: return "other";
    }
    return "";
}

// The window of Windows that holds the whole of [LandedFrom, LandedTo];
// -1 when it spans a mark (or a mark is missing), -2 when it never landed.
inline int WindowOf(const std::vector<TWindow>& windows, const TMarks& marks, double landedFrom, double landedTo) {
    if (std::isnan(landedFrom) || std::isnan(landedTo)) return -2;
    for (size_t i = 0; i < windows.size(); ++i) {
        const double from = *windows[i].From ? marks.Of(windows[i].From) : -std::numeric_limits<double>::infinity();
        const double to = *windows[i].To ? marks.Of(windows[i].To) : std::numeric_limits<double>::infinity();
        if (std::isnan(from) || std::isnan(to)) return -1;
        if (landedFrom >= from && landedTo < to) return static_cast<int>(i);
    }
    return -1;
}

// The tries of one case, per window.
class TTally {
public:
    explicit TTally(const std::vector<TWindow>& windows) : FWindows(windows), FRows(windows.size()) {}

    // One try: its window (WindowOf), what came of it, and where in the
    // window the rename landed (milliseconds after the window's opening
    // mark, none for a window open at its start) with the window's length.
    void Add(int window, TOutcome outcome, double intoWindow, double windowLength) {
        if (window == -2) {
            ++FNeverLanded;
            return;
        }
        if (window < 0) {
            ++FAcrossMarks;
            return;
        }
        TRow& row = FRows[static_cast<size_t>(window)];
        ++row.Tries;
        ++row.Counts[static_cast<int>(outcome)];
        if (!std::isnan(intoWindow)) {
            row.FirstAt = std::min(row.FirstAt, intoWindow);
            row.LastAt = std::max(row.LastAt, intoWindow);
        }
        if (!std::isnan(windowLength)) {
            row.ShortestWindow = std::min(row.ShortestWindow, windowLength);
            row.LongestWindow = std::max(row.LongestWindow, windowLength);
        }
    }

    int Lost() const {
        int lost = 0;
        for (const TRow& row : FRows) lost += row.Counts[static_cast<int>(TOutcome::Lost)];
        return lost;
    }

    void Print(const std::string& title) const {
        std::printf("%s\n", title.c_str());
        std::printf("  %-30s %6s %6s %6s %13s %6s   %s\n", "window (measured)", "tries", "asked", "kept", "lost unasked",
                    "other", "renames landed (ms into the window; its length)");
        for (size_t i = 0; i < FRows.size(); ++i) {
            const TRow& row = FRows[i];
            char where[96] = "";
            if (row.Tries && row.FirstAt <= row.LastAt && row.ShortestWindow <= row.LongestWindow)
                std::snprintf(where, sizeof where, "+%.1f to +%.1f (%.1f-%.1f)", row.FirstAt, row.LastAt,
                              row.ShortestWindow, row.LongestWindow);
            else if (row.Tries && row.FirstAt <= row.LastAt)
                std::snprintf(where, sizeof where, "+%.1f to +%.1f", row.FirstAt, row.LastAt);
            std::printf("  %-30s %6d %6d %6d %13d %6d   %s\n", FWindows[i].Name, row.Tries, row.Counts[0],
                        row.Counts[1], row.Counts[2], row.Counts[3], where);
        }
        std::printf("  not counted: %d renamed across a mark, %d never renamed\n", FAcrossMarks, FNeverLanded);
        std::fflush(stdout);
    }

private:
    struct TRow {
        int Tries = 0;
        int Counts[4] = {};
        double FirstAt = std::numeric_limits<double>::infinity();
        double LastAt = -std::numeric_limits<double>::infinity();
        double ShortestWindow = std::numeric_limits<double>::infinity();
        double LongestWindow = -std::numeric_limits<double>::infinity();
    };
    const std::vector<TWindow>& FWindows;
    std::vector<TRow> FRows;
    int FAcrossMarks = 0;
    int FNeverLanded = 0;
};

// How late renames land after their aim (a writer's wake-up, a rename
// that waits for the disk or is tried again while refused): the median
// of the tries so far, by which the next aims are moved earlier, so that
// the landings spread as the aims do.
class TLag {
public:
    void Add(double late) {
        if (!std::isnan(late)) FLate.push_back(late);
    }
    double Median() const {
        if (FLate.empty()) return 0;
        std::vector<double> sorted = FLate;
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
        return sorted[sorted.size() / 2];
    }

private:
    std::vector<double> FLate;
};

// Where in its window a rename landed, and the window's length (none for
// an open end).
inline void PlaceInWindow(const std::vector<TWindow>& windows, int window, const TMarks& marks, double landed,
                          double& intoWindow, double& windowLength) {
    intoWindow = windowLength = None;
    if (window < 0) return;
    const TWindow& w = windows[static_cast<size_t>(window)];
    const double from = *w.From ? marks.Of(w.From) : None;
    const double to = *w.To ? marks.Of(w.To) : None;
    if (!std::isnan(from)) intoWindow = landed - from;
    if (!std::isnan(from) && !std::isnan(to)) windowLength = to - from;
}

} // namespace otherwriter
