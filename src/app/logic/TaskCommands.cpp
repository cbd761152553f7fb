// Task list commands: priority keys, hot zones, edits, delete, move, drop.
#include "app/logic/TaskCommands.h"

#include <algorithm>
#include <unordered_set>

#include "app/logic/ListsTree.h"
#include "gcl/rtl/DateTime.h"
#include "gcl/rtl/Strings.h"

namespace qelvo {

// Steps 0 to 1 to 2 and wraps to 0; any value of 2 or more, or below 0, gives 0.
int PriorityUp(int priority) {
    return priority >= 2 || priority < 0 ? 0 : priority + 1;
}

// Steps the other way, 2 to 1 to 0 and wraps to 2; 0, negatives and values above 2 all give 2.
int PriorityDown(int priority) {
    return priority <= 0 || priority > 2 ? 2 : priority - 1;
}

void SetTaskPriority(TuTask& task, int priority, TuData& data) {
    SetTasksPriority({&task}, priority, data);
}

void SetTasksPriority(const std::vector<TuTask*>& tasks, int priority, TuData& data) {
    if (tasks.empty()) return;
    // The cast keeps only the low byte, so values outside 0..255 wrap; every task gets the same
    // value.
    for (TuTask* task : tasks) task->Priority = static_cast<std::uint8_t>(priority);
    data.Modified = true;
}

bool TickTasks(const std::vector<TuTask*>& tasks, TuData& data) {
    // This is worked out before the empty check: all_of is true on an empty list, so it returns
    // false and changes nothing. If any task is undone, all become done; if all are done, all
    // become undone.
    const bool done = !std::all_of(tasks.begin(), tasks.end(), [](const TuTask* t) { return t->Done; });
    if (tasks.empty()) return done;
    for (TuTask* task : tasks) task->Done = done;
    data.Modified = true;
    return done;
}

TListKeyDecision ListKeyDecision(unsigned key, bool shift, bool ctrl, bool hasSelection, bool sidePanelVisible,
                                 bool hasFocusedTask, bool severalChosen) {
    // The rules run in order and the first match returns; a key that no rule takes returns d as
    // constructed.
    TListKeyDecision d;
    // Space with several tasks chosen ticks them all, unless Ctrl is held, and this comes before
    // every focus rule.
    if (key == VkSpace && severalChosen && !ctrl) {
        d.Command = TListCommand::TickChosen;
        d.DoDefault = false;
        return d;
    }
    if (!hasFocusedTask && !ctrl) {
        switch (key) {
        case VkUp:
        case VkDown:
        case VkHome:
        case VkEnd:
        case VkPrior:
        case VkNext:
            // End goes on from the first task to the last, as the list
            // moves from a focused task.
            d.Command = TListCommand::ChooseFirst;
            d.DoDefault = key == VkEnd;
            return d;
        default:
            break;
        }
    }
    // Space, F2 or plain Down on a focused task with nothing selected chooses that task instead of
    // moving.
    if ((key == VkSpace || key == VkF2 || (key == VkDown && !shift && !ctrl)) && !hasSelection && hasFocusedTask) {
        d.Command = TListCommand::ChooseFocused;
        d.DoDefault = false;
        return d;
    }
    switch (key) {
    // Left and Right are always swallowed; they move focus to the tree only while the side panel
    // shows.
    case VkLeft:
    case VkRight:
        d.DoDefault = false;
        if (sidePanelVisible) d.Command = TListCommand::FocusTree;
        return d;
    case VkDelete:
        d.Command = TListCommand::DeleteTasks;
        return d;
    case VkReturn:
        d.Command = TListCommand::EditTitle;
        d.DoDefault = false;
        return d;
    // Without Ctrl and a selection, Up and Down return untouched and keep the list's own handling.
    case VkUp:
    case VkDown:
        if (ctrl && hasSelection) {
            d.Command = key == VkUp ? TListCommand::PriorityUp : TListCommand::PriorityDown;
            d.DoDefault = false;
        }
        return d;
    default:
        break;
    }
    if (shift) {
        switch (key) {
        case 'T': d.Command = TListCommand::EditTags; break;
        case 'D': d.Command = TListCommand::EditDueDate; break;
        case 'L': d.Command = TListCommand::EditFolder; break;
        case 'N': d.Command = TListCommand::EditNote; break;
        default: break;
        }
    }
    return d;
}

// Every edge is inclusive, so a point on the right or bottom edge counts as inside.
bool PointInRect(int left, int top, int right, int bottom, int x, int y) {
    return left <= x && x <= right && top <= y && y <= bottom;
}

bool PointInRect(const TRect32& rect, int x, int y) {
    return PointInRect(rect.Left, rect.Top, rect.Right, rect.Bottom, x, y);
}

// X is relative to the column, and each span is inclusive: 17..31 in column 0, 0..14 in columns 1
// and 2. A pointer lower than the header plus the view height hits no zone.
THotZone HotZoneAt(int column, int x, int pointerY, int headerHeight, int viewHeight) {
    if (pointerY - headerHeight > viewHeight) return THotZone::None;
    switch (column) {
    case 0: return (x >= 17 && x <= 31) ? THotZone::Priority : THotZone::None;
    case 1: return (x >= 0 && x <= 14) ? THotZone::Tags : THotZone::None;
    case 2: return (x >= 0 && x <= 14) ? THotZone::DueDate : THotZone::None;
    default: return THotZone::None;
    }
}

// Takes off a leading run of digits followed by ". ": "12. Buy" gives "Buy", while "Buy" and
// "12.x" come back as they were.
std::string StripNumberingPrefix(const std::string& caption) {
    size_t i = 0;
    while (i < caption.size() && caption[i] >= '0' && caption[i] <= '9') ++i;
    // With fewer than two characters after the digits, compare sees a shorter text and fails, so
    // the caption stays.
    if (i == 0 || caption.compare(i, 2, ". ") != 0) return caption;
    return caption.substr(i + 2);
}

// A title that is blank once trimmed is refused and leaves the task as it was. Otherwise the
// trimmed title also replaces the task's string in Tasks, when Tasks holds the task.
bool ApplyTitleEdit(TuTask& task, const std::string& caption, TuData& data) {
    const std::string title = gcl::Trim(caption);
    if (title.empty()) return false;
    task.Title = title;
    const int i = data.Tasks->IndexOfObject(&task);
    if (i >= 0) data.Tasks->Put(i, title);
    data.Modified = true;
    return true;
}

std::vector<std::unique_ptr<TuTask>> DeleteTasks(TuData& data, const std::vector<TuTask*>& tasks) {
    // One pass over the database takes them all out (a search and a move
    // of the rest for each task made deleting 100,000 take seconds); they
    // are handed over in the order asked.
    const std::vector<TuTask*> extracted = data.Tasks->ExtractAll(tasks);
    // Only tasks that were extracted come back, each owned by a unique_ptr, and a task asked for
    // twice is handed over once, because erase succeeds only the first time.
    std::unordered_set<const TuTask*> taken(extracted.begin(), extracted.end());
    std::vector<std::unique_ptr<TuTask>> removed;
    removed.reserve(extracted.size());
    for (TuTask* task : tasks)
        if (taken.erase(task)) removed.emplace_back(task);
    if (!removed.empty()) data.Modified = true;
    return removed;
}

std::string FolderEntryName(const std::string& entry) {
    const size_t p = entry.find(FieldSeparator);
    return p == std::string::npos ? entry : entry.substr(0, p);
}

// The icon is the second field, up to the next separator or the end; false when there is no
// separator or that field does not parse as an integer.
bool TryFolderEntryIcon(const std::string& entry, int& icon) {
    const size_t p = entry.find(FieldSeparator);
    if (p == std::string::npos) return false;
    const size_t q = entry.find(FieldSeparator, p + 1);
    const std::string text = entry.substr(p + 1, q == std::string::npos ? std::string::npos : q - p - 1);
    return gcl::TryStrToInt(text, icon);
}

// Entries with empty names are skipped, so an index here is a place among the named entries, not
// an index into Folders.
std::vector<std::string> ListMenuCaptions(const gcl::TStrings& folders) {
    std::vector<std::string> out;
    for (int i = 0; i < folders.GetCount(); ++i) {
        std::string name = FolderEntryName(folders.Get(i));
        if (!name.empty()) out.push_back(std::move(name));
    }
    return out;
}

std::string ListMenuName(const gcl::TStrings& folders, intptr_t place) {
    const std::vector<std::string> names = ListMenuCaptions(folders);
    // A place out of range, or below 0, gives an empty name.
    return place >= 0 && static_cast<size_t>(place) < names.size() ? names[static_cast<size_t>(place)] : std::string();
}

// The counterpart of ListMenuName: the entry that starts with the folder and FieldSeparator,
// counted among the named entries before it. For entries named "A", "" and "B", folder "B" gives
// 1; an empty or unknown folder gives -1.
int MoveToListMark(const gcl::TStrings& folders, const std::string& folder) {
    const int entry = folder.empty() ? -1 : IndexOfStart(folders, folder + FieldSeparator);
    if (entry < 0) return -1;
    int place = 0;
    for (int i = 0; i < entry; ++i) place += !FolderEntryName(folders.Get(i)).empty();
    return place;
}

void MoveTasksToList(const std::vector<TuTask*>& tasks, const std::string& name, TuData& data) {
    if (tasks.empty()) return;
    for (TuTask* task : tasks) task->Folder = ListNameCut(name);
    data.Modified = true;
}

std::string ApplyDueEdit(TuTask& task, bool checked, double date, TuData& data) {
    return ApplyDueEdit(std::vector<TuTask*>{&task}, checked, date, data);
}

std::string ApplyDueEdit(const std::vector<TuTask*>& tasks, bool checked, double date, TuData& data) {
    // Without Checked, Due is cleared to 0. The returned text is written from the raw Date, not
    // from the KeptDue value, and is empty when Due's year is below 1902.
    const double due = checked ? KeptDue(date) : 0;
    for (TuTask* task : tasks) task->Due = due;
    if (!tasks.empty()) data.Modified = true;
    return gcl::YearOf(due) >= 1902 ? gcl::DateToStr(date) : std::string();
}

std::string ApplyTagsEdit(TuTask& task, const std::string& text, TuData& data, bool* tagsAdded) {
    return ApplyTagsEdit(std::vector<TuTask*>{&task}, text, data, tagsAdded);
}

std::string ApplyTagsEdit(const std::vector<TuTask*>& tasks, const std::string& text, TuData& data, bool* tagsAdded) {
    const std::string tags = NormalizeTagList(text);
    // The tasks' tags are one text, registered once.
    const bool added = !tasks.empty() && RegisterTaskTags(data, tags);
    if (tagsAdded) *tagsAdded = added;
    for (TuTask* task : tasks) task->Tags = tags;
    if (!tasks.empty()) data.Modified = true;
    return tags;
}

double DuePanelStartDate(const TuTask& task, double now) {
    // A due date whose year is 1901 or earlier counts as none, and the panel opens on Now.
    return gcl::YearOf(task.Due) > 1901 ? task.Due : now;
}

bool ListAcceptsDrag(int groupMode) {
    return groupMode > 0;
}

bool ApplyDrop(int groupMode, const TuTask& target, const std::vector<TuTask*>& tasks, TuData& data) {
    if (groupMode == 0 || tasks.empty()) return false;
    bool applied = false;
    // Those the database holds, found in one pass (not a search each).
    for (TuTask* task : data.Tasks->Held(tasks)) {
        // Group modes of equal size and opposite sign copy the same field from Target: 1 folder
        // and its icon, 2 due, 3 priority, 4 tags.
        switch (groupMode < 0 ? -groupMode : groupMode) {
        case 1:
            task->FolderIcon = target.FolderIcon;
            task->Folder = target.Folder;
            break;
        case 2: task->Due = target.Due; break;
        case 3: task->Priority = target.Priority; break;
        case 4: task->Tags = target.Tags; break;
        // Any other mode skips the task without marking the data modified, so the call returns
        // false.
        default: continue;
        }
        data.Modified = true;
        applied = true;
    }
    return applied;
}

} // namespace qelvo
