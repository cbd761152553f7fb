// Grouping by list with thousands of lists: each task's group is the
// first entry of the lists table whose text begins with the task's list
// name and 0xF7, exactly as a search along the table finds it, the groups
// in table order (lists outside the table first, in one group), whatever
// the names look like and however the table changed since the last
// grouping.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "AppLogicTest.h"
#include "app/logic/TaskPresentation.h"

namespace qelvo {
namespace {

std::string ListsEntry(const std::string& name, int icon = 0) {
    return name + FieldSeparator + std::to_string(icon) + FieldSeparator;
}

// The groups a search along the table gives: each task's key the first
// entry beginning with its list and 0xF7, the keys ascending, each group's
// tasks in database order, its caption its first task's list.
struct TExpectedGroup {
    int Key = -1;
    std::string Caption;
    std::vector<const TuTask*> Tasks;
};
int KeyBySearch(const TuData& data, const std::string& folder, std::map<std::string, int>& searched) {
    const auto it = searched.find(folder);
    if (it != searched.end()) return it->second;
    return searched[folder] = IndexOfStart(*data.Folders, folder + FieldSeparator);
}

std::vector<TExpectedGroup> GroupsBySearch(const TuData& data, std::map<std::string, int>& searched) {
    std::map<int, TExpectedGroup> byKey;
    for (int i = 0; i < data.Tasks->GetCount(); ++i) {
        const TuTask* task = data.Tasks->GetTask(i);
        if (!ShowsAsItem(task)) continue;
        const int key = KeyBySearch(data, task->Folder, searched);
        TExpectedGroup& group = byKey[key];
        if (group.Tasks.empty()) {
            group.Key = key;
            group.Caption = task->Folder;
        }
        group.Tasks.push_back(task);
    }
    std::vector<TExpectedGroup> groups;
    for (auto& [key, group] : byKey) groups.push_back(std::move(group));
    return groups;
}

void ExpectGroupsAsTheSearch(TuData& data, TGroupKeys& keys, const std::string& what) {
    TFilterSystem filter;
    TTaskListState state;
    state.GroupMode = gmList;
    const TTaskListLayout layout = BuildTaskListLayout(data, filter, state, keys);
    std::map<std::string, int> searched;
    const std::vector<TExpectedGroup> expected = GroupsBySearch(data, searched);
    ASSERT_EQ(expected.size(), layout.Groups.size()) << what;
    for (size_t g = 0; g < expected.size(); ++g) {
        const TTaskGroup& group = layout.Groups[g];
        EXPECT_EQ(expected[g].Key, group.Key) << what << " group " << g;
        EXPECT_EQ(expected[g].Caption, group.Caption) << what << " group " << g;
        EXPECT_EQ(expected[g].Tasks, std::vector<const TuTask*>(group.Tasks.begin(), group.Tasks.end()))
            << what << " group " << g << " " << group.Caption;
    }
    // The list view's own regrouping asks task by task.
    for (int i = 0; i < data.Tasks->GetCount(); i += 7) {
        const TuTask& task = *data.Tasks->GetTask(i);
        EXPECT_EQ(KeyBySearch(data, task.Folder, searched), AutoGroupGetKey(gmList, task, data, keys))
            << what << " " << task.Folder;
    }
}

TEST(ListGroupKeys, ThousandsOfListsKeepTheOrderAndGroupsOfTheTableSearch) {
    TuData data;
    // 3000 lists whose names sort otherwise than the table holds them,
    // among them names that differ in letter case alone, a name twice (its
    // first entry counts), a name that begins another, blanks around a
    // name, an empty name, an entry without its separators, and a name
    // longer than the 50 bytes a task keeps of it.
    const std::string longName(60, 'L');
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i) names.push_back("List " + std::to_string(i * 7919 % 3001));
    for (const char* odd : {"Home", "home", "HOME", "Work", "Workshop", "Work", " Trips", "Trips ", ""}) names.push_back(odd);
    names.push_back(longName);
    for (size_t i = 0; i < names.size(); ++i) {
        // The odd ones are spread through the table.
        const size_t at = i < 3000 ? i : (i - 3000) * 331;
        data.Folders->Insert(static_cast<int>(std::min<size_t>(at, static_cast<size_t>(data.Folders->GetCount()))),
                             ListsEntry(names[i], static_cast<int>(i % 12)));
    }
    data.Folders->Insert(1500, "Loose");  // no separator: no list begins it
    // Tasks in an order of their own: several per list, in lists outside
    // the table too (one group for them all), in the cut long list, and
    // in the list "Loose".
    std::vector<std::string> folders = names;
    for (const char* outside : {"Nowhere", "nowhere", "List 99999", "Work ", "Loose", "Hom"}) folders.push_back(outside);
    folders.push_back(longName.substr(0, 50));
    for (int i = 0; i < 12000; ++i) {
        const std::string& folder = folders[static_cast<size_t>((i * 2654435761u) % folders.size())];
        test::AddTask(data, "t" + std::to_string(i), folder);
    }
    TGroupKeys keys;
    ExpectGroupsAsTheSearch(data, keys, "first");
    // The same keys after each kind of change of the table.
    data.Folders->Put(10, ListsEntry("home", 3));
    ExpectGroupsAsTheSearch(data, keys, "an entry renamed to a name met later");
    data.Folders->Delete(0);
    ExpectGroupsAsTheSearch(data, keys, "the first entry deleted");
    data.Folders->Move(data.Folders->GetCount() - 1, 0);
    ExpectGroupsAsTheSearch(data, keys, "the last entry moved first");
    data.Folders->Exchange(5, 2500);
    ExpectGroupsAsTheSearch(data, keys, "two entries exchanged");
    data.Folders->Add(ListsEntry("Nowhere"));
    ExpectGroupsAsTheSearch(data, keys, "a list of the tasks outside added");
    data.Folders->BeginUpdate();
    data.Folders->Insert(0, ListsEntry("nowhere"));
    data.Folders->Put(1, ListsEntry("List 5"));
    data.Folders->EndUpdate();
    ExpectGroupsAsTheSearch(data, keys, "changes in one update");
    // A task's list holding the separator (only in memory: a file ends the
    // name there) matches an entry across its first separator.
    data.Tasks->GetTask(3)->Folder = std::string("Home") + FieldSeparator + "0";
    data.Tasks->GetTask(4)->Folder = std::string("List 5") + FieldSeparator;
    ExpectGroupsAsTheSearch(data, keys, "names holding the separator");
    // Another table in the same database, and another database.
    auto table = std::make_unique<gcl::TStringList>();
    for (int i = 2999; i >= 0; i -= 2) table->Add(ListsEntry(names[static_cast<size_t>(i)]));
    data.Folders.swap(table);
    ExpectGroupsAsTheSearch(data, keys, "a new table");
    data.Folders->Clear();
    ExpectGroupsAsTheSearch(data, keys, "an empty table");
    TuData other;
    for (int i = 0; i < 50; ++i) other.Folders->Add(ListsEntry(names[static_cast<size_t>(i * 13)]));
    for (int i = 0; i < 200; ++i) test::AddTask(other, "o" + std::to_string(i), folders[static_cast<size_t>(i * 13 % 60)]);
    ExpectGroupsAsTheSearch(other, keys, "another database");
}

} // namespace
} // namespace qelvo
