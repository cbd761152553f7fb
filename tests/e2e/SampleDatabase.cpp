/*
 * Builds the sample database text in the program's file layout (a header line, the three lists
 * each with an icon number, the tag names, then one line per entry of Tasks) and writes it under
 * the program's Data folder. StartWithSample writes this file before starting the program, so each
 * start sees the same tasks, and WriteWidths writes a column file for the next start.
 */
#include "e2e/SampleDatabase.h"

#include <gtest/gtest.h>

#include <cstdio>

namespace qelvo::e2e {

namespace {

// The order here is file order: each entry's task id is its position counted from 1.
constexpr TSampleTask Tasks[] = {
    {"Write report", "Work", "office", 2, 0, false},
    {"Call the bank", "Work", "phone", 1, 1, false},
    {"Plan the budget", "Work", "office,money", 0, 5, false},
    {"Old invoice", "Work", "money", 1, -3, true},
    {"Water the plants", "Home", "", 1, NoDue, false},
    {"Fix the tap", "Home", "diy", 2, -1, false},
    {"Paint the fence", "Home", "diy", 0, 12, false},
    {"Buy milk", "Shop", "food", 1, 0, false},
    {"Buy bread", "Shop", "food", 0, NoDue, true},
    {"Order a lamp", "Shop", "", 2, 2, false},
};

} // namespace

const TSampleTask* SampleTasks(int& count) {
    count = static_cast<int>(std::size(Tasks));
    return Tasks;
}

void WriteSampleDatabase(const TProgram& p) {
    const char sep = '\xF7';
    std::string file = "d_id-2718281828\r\n";
    int icon = 0;
    // Lists get icon numbers 0, 1, 2 in this order.
    for (const char* list : {"Work", "Home", "Shop"})
        file += std::string(list) + sep + std::to_string(icon++) + sep + "\r\n";
    file += "<--<*&^Folders^&*>-->\r\n";
    for (const char* tag : {"diy", "food", "money", "office", "phone"}) file += std::string(tag) + "\r\n";
    file += "<--<*&^Tags^&*>-->\r\n";
    int id = 1;
    for (const TSampleTask& t : Tasks) {
        std::string line;
        // Priority 1 adds no mark, so only high and low tasks carry a prefix.
        if (t.Priority == 2) line += '+';
        if (t.Priority == 0) line += '-';
        if (t.DueInDays != NoDue) line += ";" + FileDate(t.DueInDays) + ";";
        // An empty tag string writes no brackets at all.
        if (*t.Tags) line += std::string("[") + t.Tags + "]";
        line += t.Title;
        char taskId[16];
        // Ten zero-padded digits plus the terminator fit the 16-byte buffer, e.g. id 3 gives
        // "0000000003".
        std::snprintf(taskId, sizeof taskId, "%010d", id++);
        line += sep + std::string(t.Done ? "-d-" : "--") + sep + taskId + sep + t.List + sep + FileDate(-10) + sep +
                sep + "\r\n";
        file += line;
    }
    // The Data folder must exist before the file is written; an existing folder only makes this
    // call fail.
    CreateDirectoryA(p.PathOf("Data").c_str(), nullptr);
    WriteFile(p.DatabasePath(), file);
}

HWND StartWithSample(TProgram& p) {
    WriteSampleDatabase(p);
    p.Start();
    HWND main = p.Main();
    EXPECT_NE(main, nullptr) << "no main window over the sample database";
    return main;
}

// Each column gets a position, width and visible flag; the name is the settings path with "col"
// appended.
void WriteWidths(const TProgram& p, int title, int tags, int due) {
    WriteFile(p.SettingsPath() + "col", "[columns]\r\nC0p=0\r\nC0w=" + std::to_string(title) +
                                           "\r\nC0v=1\r\nC1p=1\r\nC1w=" + std::to_string(tags) +
                                           "\r\nC1v=1\r\nC2p=2\r\nC2w=" + std::to_string(due) + "\r\nC2v=1\r\n");
}

} // namespace qelvo::e2e
