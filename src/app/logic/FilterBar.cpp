// The filter bar: BuildFilter, due-date choices, priority filter, lists menu.
#include "app/logic/FilterBar.h"

#include "app/logic/TaskCommands.h"
#include "gcl/rtl/DateTime.h"
#include "gcl/rtl/Strings.h"

namespace qelvo {

const std::array<TDueChoiceInfo, DueChoiceCount> DueChoices = {{
    {TDueChoice::AllDates, "FDateAll", "All dates", "Ctrl+A"},
    {TDueChoice::WithoutDate, "FDate0A", "Without date set", "Ctrl+0"},
    {TDueChoice::Overdue, "FOverdueA", "Overdue", "Ctrl+O"},
    {TDueChoice::Today, "FDate1A", "Today", "Ctrl+1"},
    {TDueChoice::Tomorrow, "FDate2A", "Tomorrow", "Ctrl+2"},
    {TDueChoice::Yesterday, "FDate3A", "Yesterday", "Ctrl+3"},
    {TDueChoice::ThisWeek, "FDate4A", "This Week", "Ctrl+4"},
    {TDueChoice::ThisMonth, "FDate5A", "This Month", "Ctrl+5"},
    {TDueChoice::NextWeek, "FDate6A", "Next Week", "Ctrl+6"},
    {TDueChoice::NextMonth, "FDate14A", "Next Month", ""},
    {TDueChoice::Next3Days, "FDate13A", "Next 3 days", ""},
    {TDueChoice::Next5Days, "FDate7A", "Next 5 days", "Ctrl+7"},
    {TDueChoice::Next10Days, "FDate8A", "Next 10 days", "Ctrl+8"},
    {TDueChoice::Next30Days, "FDate11A", "Next 30 days", ""},
    {TDueChoice::Last10Days, "FDate9A", "Last 10 days", "Ctrl+9"},
    {TDueChoice::LastWeek, "FDate12A", "Last Week", ""},
}};

// The choice must be one of the DueChoiceCount rows, and the rows of DueChoices must stay in
// TDueChoice's order, because the value is used directly as the array index.
const TDueChoiceInfo& DueChoiceInfo(TDueChoice choice) {
    return DueChoices[static_cast<size_t>(choice)];
}

namespace {

// A range condition: the day before Start and the day after End.
void SetRange(TFieldFilter& f, double start, double end) {
    f.Op = foBetween;
    f.Value1 = gcl::DateToStr(gcl::IncDay(gcl::DateOf(start), -1));
    f.Value2 = gcl::DateToStr(gcl::IncDay(gcl::DateOf(end), 1));
}

// Start and End both begin at Around and GetDateRange sets them for Period; the due choices pass 1
// for their week choices and 2 for their month choices.
void SetPeriod(TFieldFilter& f, double around, std::uint16_t period) {
    double s = around, e = around;
    GetDateRange(s, e, period, around);
    SetRange(f, s, e);
}

// Only Op and Value1 change; Value2 keeps whatever the filter held before.
void SetDay(TFieldFilter& f, std::uint16_t op, double day) {
    f.Op = op;
    f.Value1 = gcl::DateToStr(day);
}

} // namespace

// Starts from Previous, so every field a case leaves alone (Enabled, and Value2 for the single-day
// choices) carries over. Example: Next3Days with today D goes through SetRange(D, D+3), giving
// Value1 = D-1 and Value2 = D+4.
TFieldFilter DueDateFilterFor(TDueChoice choice, double today, const TFieldFilter& previous) {
    TFieldFilter f = previous;
    const double d = gcl::DateOf(today);
    switch (choice) {
    // Both give Op equal with an empty Value1; BuildFilter tells them apart by caption, disabling
    // the due condition for All dates and keeping it on for Without date set.
    case TDueChoice::AllDates:
    case TDueChoice::WithoutDate:
        f.Op = foEqual;
        f.Value1.clear();
        break;
    case TDueChoice::Overdue: SetDay(f, foLess, d); break;
    case TDueChoice::Today: SetDay(f, foEqual, d); break;
    case TDueChoice::Tomorrow: SetDay(f, foEqual, gcl::IncDay(d, 1)); break;
    case TDueChoice::Yesterday: SetDay(f, foEqual, gcl::IncDay(d, -1)); break;
    case TDueChoice::ThisWeek: SetPeriod(f, d, 1); break;
    case TDueChoice::ThisMonth: SetPeriod(f, d, 2); break;
    // NextWeek and LastWeek first move today by one week, so the week range is taken around that
    // day.
    case TDueChoice::NextWeek: SetPeriod(f, gcl::IncWeek(d, 1), 1); break;
    case TDueChoice::NextMonth: SetPeriod(f, gcl::IncMonth(d, 1), 2); break;
    case TDueChoice::Next3Days: SetRange(f, d, gcl::IncDay(d, 3)); break;
    case TDueChoice::Next5Days: SetRange(f, d, gcl::IncDay(d, 5)); break;
    case TDueChoice::Next10Days: SetRange(f, d, gcl::IncDay(d, 10)); break;
    case TDueChoice::Next30Days: SetRange(f, d, gcl::IncDay(d, 30)); break;
    case TDueChoice::Last10Days: SetRange(f, gcl::IncDay(d, -10), d); break;
    case TDueChoice::LastWeek: SetPeriod(f, gcl::IncWeek(d, -1), 1); break;
    }
    return f;
}

// Cycles -1, 0, 1, 2 and back to -1; any tag outside -1..2 restarts at -1.
int NextPriorityFilter(int tag) {
    return tag >= 2 || tag < -1 ? -1 : tag + 1;
}

std::string PriorityFilterCaption(int tag) {
    // Tags -1..2 pick captions 0..3 and any other tag shares -1's caption, so
    // PriorityFilterCaptions needs at least four entries.
    const int i = (tag >= -1 && tag <= 2) ? tag + 1 : 0;
    return std::string("Priority: ") + PriorityFilterCaptions[static_cast<size_t>(i)];
}

// Each condition is set from State alone; when disabled, the search, tag and priority conditions
// keep their old Value1 and Op.
void BuildFilter(TFilterSystem& filter, const TFilterBarState& state) {
    TFieldFilter& search = filter.Conditions[fkTitle];
    search.Enabled = state.FindMode && !state.SearchText.empty();
    if (search.Enabled) {
        search.Value1 = state.SearchText;
        // Foreign search text keeps the title condition enabled but with foNever instead of
        // foContains.
        search.Op = state.SearchTextForeign ? foNever : foContains;
    }
    TFieldFilter& list = filter.Conditions[fkFolder];
    // The list condition is always on; an empty CurrentFolder, which ListFromMenuItem gives for
    // the All item, is compared as an empty value.
    list.Value1 = state.CurrentFolder;
    list.Op = foEqual;
    list.Enabled = true;
    TFieldFilter& tags = filter.Conditions[fkTags];
    tags.Enabled = !state.TagFilter.empty();
    if (tags.Enabled) {
        tags.Value1 = state.TagFilter;
        tags.Op = foContains;
    }
    TFieldFilter& due = filter.Conditions[fkDue];
    if (state.DueCaption != AllDatesCaption) {
        // The whole stored DateFilter replaces the due condition, its Op and both values included.
        due = state.DateFilter;
        due.Enabled = true;
    } else {
        due.Enabled = false;
    }
    TFieldFilter& priority = filter.Conditions[fkPriority];
    priority.Enabled = state.PriorityTag > -1;
    if (priority.Enabled) {
        // PriorityTag is written as decimal text, so 2 becomes "2".
        priority.Value1 = gcl::IntToStr(state.PriorityTag);
        priority.Op = foEqual;
    }
    TFieldFilter& done = filter.Conditions[fkDone];
    done.Enabled = state.HideDone;
    // Value1 is cleared whether or not hiding done items is on.
    done.Value1.clear();
}

// The All item comes first with tag 0; folder captions follow with tags 1, 2, … in
// ListMenuCaptions order, so tag n is names[n-1]. A currentTag outside 0..names.size() checks no
// item.
std::vector<TListsMenuItem> ListsMenuModel(const gcl::TStrings& folders, int currentTag) {
    std::vector<TListsMenuItem> items;
    items.push_back({"All", 0, currentTag == 0, true});
    const std::vector<std::string> names = ListMenuCaptions(folders);
    for (size_t i = 0; i < names.size(); ++i) {
        const int tag = static_cast<int>(i) + 1;
        items.push_back({names[i], tag, tag == currentTag, false});
    }
    return items;
}

std::string ListFromMenuItem(const TListsMenuItem& item) {
    // Tag 0 (All) maps to the empty list name; any other caption passes through ListNameCut.
    return item.Tag == 0 ? std::string() : ListNameCut(item.Caption);
}

} // namespace qelvo
