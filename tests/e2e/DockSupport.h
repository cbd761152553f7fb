// Helpers of the scenarios that move the main window's bars and panels
// with the mouse: finding the bars of the top dock, their grips, the
// floating windows and the two dockable panels.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/E2eDriver.h"
#include "e2e/ExitsSupport.h"
#include "e2e/TaskEntrySupport.h"

namespace qelvo::e2e {

inline std::string Describe(const RECT& r) {
    return std::to_string(r.left) + "," + std::to_string(r.top) + " " + std::to_string(r.right - r.left) + "x" +
           std::to_string(r.bottom - r.top);
}

inline bool SameRect(const RECT& a, const RECT& b) {
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

// The toolbars of the main window's bar dock, top to bottom: the menu bar,
// the quick-entry bar, the group-by bar and the filter bar as they start.
inline std::vector<HWND> DockedBars(HWND main) {
    std::vector<HWND> bars;
    for (HWND w : ChildrenOfClass(main, "TXtToolbar.UnicodeClass"))
        if (ClassOf(GetParent(w)) == "TXtDock") bars.push_back(w);
    std::sort(bars.begin(), bars.end(), [](HWND a, HWND b) {
        const RECT ra = RectOf(a), rb = RectOf(b);
        return ra.top != rb.top ? ra.top < rb.top : ra.left < rb.left;
    });
    return bars;
}

// A point of a docked bar's grip.
inline POINT GripOf(HWND bar) {
    const RECT r = RectOf(bar);
    return POINT{r.left + 3, (r.top + r.bottom) / 2};
}

// The first floating window of the program (a floating bar or panel).
inline HWND FloatingWindow(const TProgram& p) {
    for (HWND w : p.TopWindows())
        if (ClassOf(w) == "TXtFloatingWindowParent") return w;
    return nullptr;
}

// Whether the screen shows Floating (one of the program's floating windows)
// at the point At, waiting for it (bounded): the window there comes to be it
// or one of its children, and then the pixels of its Part (a rectangle the
// window shows at At) are those Shown read while it lay on top. (The wait
// asks the program nothing: it puts a floating window back above its form
// when it has nothing else to do.)
inline bool ShowsOnTop(HWND floating, POINT at, const RECT& part, const std::vector<COLORREF>& shown) {
    const bool there = WaitUntil([&] {
        const HWND w = WindowFromPoint(at);
        return w == floating || IsChild(floating, w);
    });
    return there && PixelsOf(part) == shown;
}

// The side panel (lists and tags) and the note panel ("Note").
inline HWND Panel(HWND main, bool note) {
    for (HWND w : ChildrenOfClass(main, "TXtDockablePanel.UnicodeClass"))
        if ((TextOf(w) == "Note") == note) return w;
    return nullptr;
}

// Starts the program on a database holding one task, "Alpha task" in the
// list Work; its main window, nullptr when none came.
inline HWND StartOnOneTask(TProgram& p) {
    WriteWorkDatabase(p.DatabasePath(), {"Alpha task"});
    p.Start();
    return p.Main();
}

inline int IniInt(const std::string& path, const std::string& section, const std::string& key) {
    return std::atoi(IniValue(path, section, key).c_str());
}

} // namespace qelvo::e2e
