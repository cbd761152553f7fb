// Small helpers of the exit, save and settings scenarios: databases
// written and read with the program's own data layer, the window's close
// box, the buttons of a message box and the notification area.
#pragma once

#include <algorithm>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "data/uDataMan.h"
#include "e2e/BarItemsSupport.h"
#include "e2e/E2eDriver.h"
#include "e2e/TaskEntrySupport.h"

namespace qelvo::e2e {

// Writes a database holding the list Work and in it the tasks titles, in
// that order; then the empty lists OtherLists.
inline void WriteWorkDatabase(const std::string& path, const std::vector<std::string>& titles,
                              const std::vector<std::string>& otherLists = {}) {
    MakeFolderOf(path);
    TuData data;
    data.Folders->Add("Work\xF7" "0\xF7");
    for (const std::string& list : otherLists) data.Folders->Add(list + "\xF7" "1\xF7");
    for (const std::string& title : titles) {
        TuTask* task = new TuTask();
        task->Title = title;
        task->Folder = std::string("Work");
        data.Tasks->AddObject(title, task);
    }
    data.SaveToFile(path);
}

// "Task 00" .. "Task <count - 1>", in that order.
inline std::vector<std::string> NumberedTitles(int count) {
    std::vector<std::string> titles;
    for (int i = 0; i < count; ++i) {
        char title[16];
        std::snprintf(title, sizeof title, "Task %02d", i);
        titles.push_back(title);
    }
    return titles;
}

// Writes a database holding the list Work and no task.
inline void WriteEmptyDatabase(const std::string& path) { WriteWorkDatabase(path, {}); }


// Task 00 .. Task <count - 1> in the list Work.
inline void WriteNumberedTasks(const std::string& path, int count) { WriteWorkDatabase(path, NumberedTitles(count)); }

using TTitles = std::vector<std::string>;

// Whether Titles holds Title.
inline bool Holds(const TTitles& titles, const std::string& title) {
    return std::find(titles.begin(), titles.end(), title) != titles.end();
}

// The names of the files in a folder.
inline std::vector<std::string> FolderFileNames(const std::string& folder) {
    std::vector<std::string> names;
    WIN32_FIND_DATAA found;
    HANDLE h = FindFirstFileA((folder + "\\*").c_str(), &found);
    if (h == INVALID_HANDLE_VALUE) return names;
    do {
        if (!(found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)) names.push_back(found.cFileName);
    } while (FindNextFileA(h, &found));
    FindClose(h);
    return names;
}

// A file's last write time (0 when there is no such file).
inline unsigned long long FileWriteTime(const std::string& path) {
    WIN32_FILE_ATTRIBUTE_DATA data{};
    if (!GetFileAttributesExA(path.c_str(), GetFileExInfoStandard, &data)) return 0;
    return (static_cast<unsigned long long>(data.ftLastWriteTime.dwHighDateTime) << 32) |
           data.ftLastWriteTime.dwLowDateTime;
}

// Sets a file's last write time back to a day of 2015, so that any write
// of it later shows; the time set, 0 when it could not be set.
inline unsigned long long BackdateFile(const std::string& path) {
    HANDLE h = CreateFileA(path.c_str(), FILE_WRITE_ATTRIBUTES, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                           nullptr, OPEN_EXISTING, 0, nullptr);
    if (h == INVALID_HANDLE_VALUE) return 0;
    const FILETIME old{0x5A000000u, 0x01D07000u};
    const bool set = SetFileTime(h, nullptr, nullptr, &old);
    CloseHandle(h);
    return set ? FileWriteTime(path) : 0;
}

// The task titles of a database file, in file order; {"<unreadable>"}
// when it cannot be read.
inline std::vector<std::string> TitlesIn(const std::string& path) {
    TuData data;
    if (!data.LoadFromFile(path)) return {"<unreadable>"};
    std::vector<std::string> titles;
    for (int i = 0; i < data.Tasks->GetCount(); ++i) titles.push_back(std::string(data.Tasks->GetTask(i)->Title));
    return titles;
}

// The list names of a database file.
inline std::vector<std::string> ListsIn(const std::string& path) {
    TuData data;
    std::vector<std::string> lists;
    if (!data.LoadFromFile(path)) return lists;
    for (int i = 0; i < data.Folders->GetCount(); ++i) {
        const std::string line = data.Folders->Get(i);
        lists.push_back(line.substr(0, line.find('\xF7')));
    }
    return lists;
}

// The close box at the right end of a top-level window's caption.
inline POINT CloseBoxOf(HWND w) {
    const RECT r = RectOf(w);
    const int frame = GetSystemMetrics(SM_CXFRAME), size = GetSystemMetrics(SM_CXSIZE);
    return {r.right - frame - size / 2, r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2};
}

// The minimise box of a top-level window's caption, found as the window
// answers a hit test along its caption; {-1, -1} when it has none.
inline POINT MinimiseBoxOf(HWND w) {
    const RECT r = RectOf(w);
    const int y = r.top + GetSystemMetrics(SM_CYFRAME) + GetSystemMetrics(SM_CYCAPTION) / 2;
    for (int x = r.right - 1; x > (r.left + r.right) / 2; --x) {
        DWORD_PTR hit = 0;
        SendBounded(w, WM_NCHITTEST, 0, MAKELPARAM(x, y), WaitBound, &hit);
        if (hit == HTMINBUTTON) return {x - GetSystemMetrics(SM_CXSIZE) / 4, y};
    }
    return {-1, -1};
}

// The button of a message box or dialog whose text is Caption.
inline HWND ButtonOf(HWND box, const std::string& caption) {
    for (HWND b : ChildrenOfClass(box, "Button"))
        if (TextOf(b) == caption) return b;
    return nullptr;
}

// Waits for a message box, checks it holds Text, and clicks the button
// Caption ("&Yes", "&No", "Cancel", "OK"). False when any of it failed.
inline bool Answer(TProgram& p, const std::string& text, const std::string& caption) {
    HWND box = p.WaitDialog();
    if (!box) return false;
    const std::string texts = ChildTexts(box);
    if (texts.find(text) == std::string::npos) {
        ADD_FAILURE() << "the box says:\n" << texts << "expected:\n" << text;
        return false;
    }
    HWND button = ButtonOf(box, caption);
    if (!button) {
        ADD_FAILURE() << "no button " << caption << " in:\n" << texts;
        return false;
    }
    const POINT at = CenterOf(button);
    Click(p, at);
    if (WaitUntil([&] { return !IsWindow(box) || !IsWindowVisible(box); })) return true;
    // What the click met, for the failure's reader.
    HWND under = WindowFromPoint(at);
    const RECT r = RectOf(button);
    POINT cursor{};
    GetCursorPos(&cursor);
    ADD_FAILURE() << "the box stayed after a click on " << caption << " at (" << at.x << "," << at.y
                  << "); the button is (" << r.left << "," << r.top << ")-(" << r.right << "," << r.bottom
                  << "), enabled " << IsWindowEnabled(button) << ", the box enabled " << IsWindowEnabled(box)
                  << "; under the point: " << ClassOf(under) << " \"" << TextOf(under) << "\"; the cursor at ("
                  << cursor.x << "," << cursor.y << "); the foreground: " << ClassOf(GetForegroundWindow())
                  << "; the capture: " << ClassOf(GetCapture());
    return false;
}

// Types a task into the focused quick-entry box and adds it (AddTask
// first focuses the box with New task, Ctrl+N);
// when "All" is the current list, the first list of the menu of lists
// that opens takes it.
inline void EnterTask(TProgram& p, const std::string& title) {
    Type(p, title);
    Key(p, VK_RETURN);
    if (p.TopWindows().size() > 1) {
        Key(p, VK_DOWN);
        Key(p, VK_RETURN);
    }
}
inline void AddTask(TProgram& p, const std::string& title) {
    Key(p, 'N', Ctrl);
    EnterTask(p, title);
}

// Answers the save dialog that is up with a full file name.
inline bool SaveDialogAnswer(TProgram& p, const std::string& fileName) {
    HWND dialog = p.WaitDialog();
    if (!dialog || ChildrenOfClass(dialog, "Edit").empty()) {
        ADD_FAILURE() << "no save dialog";
        return false;
    }
    Click(p, CenterOf(ChildrenOfClass(dialog, "Edit").front()));
    Key(p, 'A', Ctrl);
    Type(p, fileName);
    Key(p, VK_RETURN);
    return WaitUntil([&] { return !IsWindow(dialog) || !IsWindowVisible(dialog); });
}

// Opens the icon's menu in the notification area with a right click and
// takes its item whose caption starts with Caption by the keys. The keys
// wait until the menu has the keyboard (its thread holds the mouse and a
// window of the program the front); End selects the last item (Exit and
// save), Up the ones above it, and Return waits until the item is
// selected.
inline void ChooseFromTrayMenu(TProgram& p, const std::string& caption) {
    TComScope com;
    Click(p, TrayIconPoint(), true);
    ASSERT_TRUE(MenusShown(p, 1)) << DescribeTray();
    const HWND menu = PopupMenus(p).front();
    const auto menuHasTheKeys = [&] {
        DWORD pid = 0;
        GetWindowThreadProcessId(GetForegroundWindow(), &pid);
        return p.ThreadInfo().hwndCapture != nullptr && pid == p.ProcessId();
    };
    ASSERT_TRUE(WaitUntil(menuHasTheKeys)) << DescribeTray();
    const auto selected = [&](const std::string& prefix) { return SelectedItemOf(menu).rfind(prefix, 0) == 0; };
    Key(p, VK_END);
    ASSERT_TRUE(WaitUntil([&] { return selected("Exit and save"); }))
        << "selected: \"" << SelectedItemOf(menu) << "\"; " << DescribeTray();
    for (int up = 0; up < 4 && !selected(caption); ++up) {
        const std::string before = SelectedItemOf(menu);
        Key(p, VK_UP);
        ASSERT_TRUE(WaitUntil([&] { return SelectedItemOf(menu) != before; })) << "Up moved nowhere from " << before;
    }
    ASSERT_TRUE(selected(caption)) << "no item " << caption << " in the icon's menu";
    Key(p, VK_RETURN);
}

// Hides the program to the notification area with the hot key, then
// opens its icon's menu there and takes the menu's last item (Exit and
// save).
inline void ExitFromTheTray(TProgram& p, HWND main) {
    Key(p, 'O', Ctrl | Shift);
    EXPECT_TRUE(WaitUntil([&] { return !IsWindowVisible(main); }));
    ChooseFromTrayMenu(p, "Exit and save");
}

// What the question before a file is replaced says.
inline const char* const ReplaceQuestion = "already exists";

// Presses Ctrl+S in a program started with QELVO_FILE_MOMENTS set to
// Prefix and kills it once its save reaches Moment (its FileMomentName:
// "save-moved-aside", ...): the save cut short there, as by a power
// failure. The program has ended when this returns.
inline void KillWhenTheSaveReaches(TProgram& p, const std::string& prefix, const std::string& moment) {
    HANDLE reached = CreateEventA(nullptr, FALSE, FALSE, (prefix + "-" + moment + "-reached").c_str());
    HANDLE go = CreateEventA(nullptr, FALSE, FALSE, (prefix + "-" + moment + "-go").c_str());
    std::thread killer([&] {
        EXPECT_EQ(WaitForSingleObject(reached, WaitBound), WAIT_OBJECT_0) << "the save never came to " << moment;
        p.Kill();
    });
    Key(p, 'S', Ctrl);
    killer.join();
    EXPECT_EQ(p.WaitExit(), 9);
    CloseHandle(reached);
    CloseHandle(go);
}

} // namespace qelvo::e2e
