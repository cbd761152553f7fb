// The lists-and-tags tree model: building and writing back, selection,
// filters, new tags, renames, deletes, moves and drops.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "AppLogicTest.h"
#include "app/logic/ListsTree.h"
#include "app/logic/MainShell.h"
#include "gcl/rtl/Strings.h"

namespace qelvo {
namespace {

const std::string F(1, FieldSeparator);

std::vector<std::string> Texts(const TListsTreeModel& tree) {
    std::vector<std::string> out;
    for (const TTreeNode& n : tree.Nodes) out.push_back(n.Text);
    return out;
}

TEST(ListsTree, RoundTripThroughTheTables) {
    TuData data;
    data.Folders->Add("Work" + F + "3" + F);
    data.Folders->Add(F + "1" + F);       // no name: skipped
    data.Folders->Add("Home" + F + "x" + F);  // icon not a number: no image
    data.Folders->Add("Bare");
    TListsTreeModel tree;
    tree.BuildListsTree(*data.Folders);
    EXPECT_EQ((std::vector<std::string>{"All", "Work", "Home", "Bare"}), Texts(tree));
    EXPECT_EQ(3, tree.Nodes[1].ImageIndex);
    EXPECT_EQ(-1, tree.Nodes[2].ImageIndex);
    EXPECT_TRUE(tree.ListsMode);

    // An unchanged table leaves Modified alone; a changed one sets it.
    TuData clean;
    clean.Folders->Add("Work" + F + "3" + F);
    clean.Folders->Add("Home" + F + "1" + F);
    tree.BuildListsTree(*clean.Folders);
    tree.StoreToData(clean);
    EXPECT_FALSE(clean.Modified);
    EXPECT_TRUE(tree.MoveDown(1));
    tree.StoreToData(clean);
    EXPECT_TRUE(clean.Modified);
    EXPECT_EQ("Home" + F + "1" + F + "\r\nWork" + F + "3" + F + "\r\n", clean.Folders->GetText());

    data.Tags->Add("b");
    data.Tags->Add("a");
    tree.BuildTagsTree(*data.Tags);
    EXPECT_FALSE(tree.ListsMode);
    EXPECT_EQ((std::vector<std::string>{"All", "b", "a"}), Texts(tree));
    EXPECT_EQ(TagNodeImage, tree.Nodes[1].ImageIndex);
    tree.AddNode("c", TagNodeImage);
    tree.StoreToData(data);
    EXPECT_EQ("b\r\na\r\nc\r\n", data.Tags->GetText());

    // Only "All": nothing is written back (an empty table stays as it is).
    TuData empty;
    tree.BuildListsTree(*empty.Folders);
    EXPECT_EQ((std::vector<std::string>{"All"}), Texts(tree));
    data.Modified = false;
    tree.ListsMode = true;
    tree.StoreToData(data);
    EXPECT_EQ(4, data.Folders->GetCount());
    EXPECT_FALSE(data.Modified);
}

TEST(ListsTree, SelectionAndFilters) {
    gcl::TStringList tags;
    for (const char* t : {"work", "homework", "Shop", "ab"}) tags.Add(t);
    TListsTreeModel tree;
    tree.BuildTagsTree(tags);
    // Whole items of the filter only: "work" is not selected by "homework,".
    tree.RestoreTreeSelection("", "homework,");
    EXPECT_EQ("homework,", tree.SelectedTagFilter());
    tree.RestoreTreeSelection("", "SHOP, work,");
    EXPECT_EQ("work,Shop,", tree.SelectedTagFilter());
    tree.RestoreTreeSelection("", "zz,");
    EXPECT_EQ(0, tree.SelectedIndex());
    EXPECT_EQ("", tree.SelectedTagFilter());
    tree.RestoreTreeSelection("", "");
    EXPECT_EQ(0, tree.SelectedIndex());
    // Tags that differ in letter case or blanks alone: each item of the
    // filter chooses its own.
    tags.Clear();
    for (const char* t : {"Home", "home", " Car", "Car"}) tags.Add(t);
    tree.BuildTagsTree(tags);
    for (const char* filter : {"home,", "Car,", " Car,", "Home,Car,"}) {
        tree.RestoreTreeSelection("", filter);
        EXPECT_EQ(filter, tree.SelectedTagFilter());
    }
    tree.RestoreTreeSelection("", "HOME, car ,");
    EXPECT_EQ("Home, Car,", tree.SelectedTagFilter());

    gcl::TStringList folders;
    folders.Add("Work" + F + "0" + F);
    folders.Add("work" + F + "0" + F);
    tree.BuildListsTree(folders);
    tree.RestoreTreeSelection("work", "");
    EXPECT_EQ(2, tree.SelectedIndex());  // exact name
    EXPECT_EQ("work", tree.SelectedListName());
    tree.RestoreTreeSelection("Gone", "");
    EXPECT_EQ(0, tree.SelectedIndex());
    EXPECT_EQ("", tree.SelectedListName());
    // A list is chosen by the first 50 characters of its name.
    folders.Add(std::string(60, 'x') + F + "0" + F);
    tree.BuildListsTree(folders);
    tree.RestoreTreeSelection(std::string(MaxFolderLength, 'x'), "");
    EXPECT_EQ(3, tree.SelectedIndex());
    EXPECT_EQ(2, ChosenFolderEntry(folders, std::string(MaxFolderLength, 'x')));
    EXPECT_EQ(-1, FindFolderEntry(folders, std::string(MaxFolderLength, 'x')));
    EXPECT_EQ(1, ChosenFolderEntry(folders, "work"));

    EXPECT_EQ("All lists > All tags", FilterCaption("", ""));
    EXPECT_EQ("Work > a,b", FilterCaption("Work", "a,b,"));
    EXPECT_EQ("All lists > a", FilterCaption("", "a"));
}

TEST(ListsTree, MovesKeepAllFirst) {
    gcl::TStringList tags;
    for (const char* t : {"a", "b", "c"}) tags.Add(t);
    TListsTreeModel tree;
    tree.BuildTagsTree(tags);
    EXPECT_FALSE(tree.MoveUp(0));
    EXPECT_FALSE(tree.MoveUp(1));  // nothing moves above "All"
    EXPECT_FALSE(tree.MoveDown(0));
    EXPECT_FALSE(tree.MoveDown(3));  // the last one
    EXPECT_TRUE(tree.MoveUp(3));
    EXPECT_TRUE(tree.MoveDown(1));
    EXPECT_EQ((std::vector<std::string>{"All", "c", "a", "b"}), Texts(tree));
}

TEST(ListsTree, TaskTags) {
    TuData data;
    data.Tags->Add("Work");
    EXPECT_FALSE(RegisterTaskTags(data, ""));
    EXPECT_FALSE(RegisterTaskTags(data, "work"));
    EXPECT_FALSE(data.Modified);
    EXPECT_TRUE(RegisterTaskTags(data, "home, ,work,car,home"));
    EXPECT_EQ("Work\r\nhome\r\ncar\r\n", data.Tags->GetText());
    EXPECT_TRUE(data.Modified);
    // A tag written as a marker line of the file stays out of the table
    // (it would end the tags there in the saved file).
    EXPECT_FALSE(RegisterTaskTags(data, "<--<*&^TAGS^&*>-->,<--<*&^Folders^&*>-->"));
    EXPECT_EQ(3, data.Tags->GetCount());

    EXPECT_FALSE(RegisterTaskTags("zz"));  // no open database
    Database = &data;
    EXPECT_TRUE(RegisterTaskTags("zz"));
    Database = nullptr;
    EXPECT_EQ(4, data.Tags->GetCount());
    // A one-letter tag is a tag as any other: the table lists it, so the
    // tags panel and the side tree offer it.
    EXPECT_TRUE(RegisterTaskTags(data, "x"));
    EXPECT_EQ(5, data.Tags->GetCount());

    EXPECT_EQ("t", ToggleTag("", "t"));
    EXPECT_EQ("a,t", ToggleTag("a", "t"));
    EXPECT_EQ("a,c", ToggleTag("a,t,c", "t"));
    EXPECT_EQ("", ToggleTag("t", "t"));
    EXPECT_EQ("a", ToggleTag("a,t", "t"));
    EXPECT_EQ("at,t", ToggleTag("at", "t"));  // whole items only
    EXPECT_EQ("T,t", ToggleTag("T", "t"));    // compared exactly
    EXPECT_TRUE(IsTagNameKeySwallowed(','));
    EXPECT_TRUE(IsTagNameKeySwallowed(';'));
    EXPECT_FALSE(IsTagNameKeySwallowed('a'));
    EXPECT_TRUE(IsTagNameAllowed("home office"));
    EXPECT_FALSE(IsTagNameAllowed("a,b"));
    EXPECT_FALSE(IsTagNameAllowed("[x"));
    EXPECT_FALSE(IsTagNameAllowed("x]"));
    {
        gcl::TLeadBytesOverride lead(932);
        EXPECT_TRUE(IsTagNameAllowed("\x83\x5D\x83\x45"));  // ゾウ: 5D is "]"
        EXPECT_TRUE(IsTagNameAllowed("\x83\x5B"));           // 5B is "["
        EXPECT_FALSE(IsTagNameAllowed("\x83\x45]"));
    }
    EXPECT_TRUE(IsListNameAllowed("Work, home; [misc]"));
    EXPECT_FALSE(IsListNameAllowed("10\xF7" "2"));
}

TEST(ListsTree, RenameDeleteAndDrop) {
    TuData data;
    data.Folders->Add("Work" + F + "abc" + F);  // stored in another form
    data.Folders->Add("Home" + F + "2" + F);
    TuTask* w = test::AddTask(data, "w", "Work", "x,y");
    TuTask* h = test::AddTask(data, "h", "Home", "y");
    TListsTreeModel tree;
    tree.BuildListsTree(*data.Folders);

    EXPECT_FALSE(RenameNode(tree, 0, "Everything", data));  // "All"
    EXPECT_FALSE(RenameNode(tree, 1, "  ", data));          // an empty name cancels
    EXPECT_EQ("Work", w->Folder);
    EXPECT_EQ(2, data.Folders->GetCount());
    EXPECT_TRUE(RenameNode(tree, 1, "Job", data));
    EXPECT_EQ("Job", w->Folder);
    EXPECT_EQ("Job" + F + "abc" + F, data.Folders->Get(0));
    EXPECT_EQ("Job", tree.Nodes[1].Text);

    EXPECT_TRUE(DropOnNode(tree, 2, {w}, data));
    EXPECT_EQ("Home", w->Folder);
    EXPECT_FALSE(DropOnNode(tree, 0, {w}, data));

    EXPECT_TRUE(DeleteNode(tree, 2, data));  // Home and both its tasks
    EXPECT_EQ(0, data.Tasks->GetCount());
    EXPECT_EQ("Job" + F + "abc" + F + "\r\n", data.Folders->GetText());
    EXPECT_EQ((std::vector<std::string>{"All", "Job"}), Texts(tree));
    EXPECT_FALSE(DeleteNode(tree, 0, data));
    (void)h;

    // Tags.
    TuData td;
    td.Tags->Add("y");
    td.Tags->Add("x");
    TuTask* a = test::AddTask(td, "a", "", "x,y");
    TuTask* b = test::AddTask(td, "b", "", "y");
    TuTask* c = test::AddTask(td, "c", "", "");
    tree.BuildTagsTree(*td.Tags);
    EXPECT_FALSE(RenameNode(tree, 1, "", td));  // would strip "y" from every task
    EXPECT_EQ("x,y", a->Tags);
    EXPECT_TRUE(DropOnNode(tree, 2, {a, b, c}, td));  // toggles "x"
    EXPECT_EQ("y", a->Tags);
    EXPECT_EQ("y,x", b->Tags);
    EXPECT_EQ("x", c->Tags);
    EXPECT_TRUE(RenameNode(tree, 1, "why", td));
    EXPECT_EQ("why,x", b->Tags);
    EXPECT_TRUE(DeleteNode(tree, 2, td));
    EXPECT_EQ("why", b->Tags);
    EXPECT_EQ("", c->Tags);
    EXPECT_EQ("why\r\n", td.Tags->GetText());
}

// A name another node has (letter case and blanks around it aside) joins
// the two: one entry is left, in the other's place and spelling, and every
// task of the renamed one is kept under it (a tag once per task).
TEST(ListsTree, RenamingOntoAnotherNameJoinsTheTwo) {
    TuData data;
    data.Folders->Add("Work" + F + "0" + F);
    data.Folders->Add("Home" + F + "3" + F);
    data.Folders->Add("Workshop" + F + "1" + F);
    TuTask* w = test::AddTask(data, "w", "Work", "");
    TuTask* h = test::AddTask(data, "h", "Home", "");
    TuTask* s = test::AddTask(data, "s", "Workshop", "");
    TListsTreeModel tree;
    tree.BuildListsTree(*data.Folders);
    EXPECT_EQ(-1, NamesakeNode(tree, 1, "work"));  // its own name in other letters
    EXPECT_EQ(2, NamesakeNode(tree, -1, "HOME"));
    std::string joined = "stale";
    EXPECT_TRUE(RenameNode(tree, 1, "WORK ", data, &joined));  // a new spelling of its own
    EXPECT_EQ("", joined);
    EXPECT_EQ("WORK", w->Folder);
    data.Modified = false;
    EXPECT_TRUE(RenameNode(tree, 1, " home", data, &joined));
    EXPECT_EQ("Home", joined);
    EXPECT_EQ((std::vector<std::string>{"All", "Home", "Workshop"}), Texts(tree));
    EXPECT_EQ("Home" + F + "3" + F + "\r\n" + "Workshop" + F + "1" + F + "\r\n", data.Folders->GetText());
    EXPECT_EQ("Home", w->Folder);
    EXPECT_EQ("Home", h->Folder);
    EXPECT_EQ("Workshop", s->Folder);
    EXPECT_EQ(3, data.Tasks->GetCount());
    EXPECT_TRUE(data.Modified);

    TuData td;
    for (const char* t : {"work", "home", "x"}) td.Tags->Add(t);
    TuTask* a = test::AddTask(td, "a", "", "work,home");
    TuTask* b = test::AddTask(td, "b", "", "Work,x");
    TuTask* c = test::AddTask(td, "c", "", "homework");
    tree.BuildTagsTree(*td.Tags);
    EXPECT_TRUE(RenameNode(tree, 1, "HOME", td, &joined));
    EXPECT_EQ("home", joined);
    EXPECT_EQ("home\r\nx\r\n", td.Tags->GetText());
    EXPECT_EQ("home", a->Tags);
    EXPECT_EQ("home,x", b->Tags);
    EXPECT_EQ("homework", c->Tags);
    EXPECT_EQ((std::vector<std::string>{"All", "home", "x"}), Texts(tree));
}

// What was chosen stays chosen under its new name; other choices stay.
TEST(ListsTree, RenamesCarryTheChosenListAndTags) {
    std::string list = "Work", tags = "home,Work,";
    FollowRename(true, "Work", "Office", list, tags);
    EXPECT_EQ("Office", list);
    EXPECT_EQ("home,Work,", tags);  // a list rename leaves tags alone
    FollowRename(true, "Home", "House", list, tags);
    EXPECT_EQ("Office", list);
    // Lists are chosen by their first 50 characters.
    const std::string longName(60, 'n');
    list = longName.substr(0, MaxFolderLength);
    FollowRename(true, longName, std::string(55, 'm'), list, tags);
    EXPECT_EQ(std::string(MaxFolderLength, 'm'), list);
    {
        // A double-byte character across the 50th byte is left out whole
        // (表 is 95 5C), and the list is chosen by that cut.
        gcl::TLeadBytesOverride lead(932);
        std::string japanese = "a";
        for (int i = 0; i < 30; ++i) japanese += "\x95\x5C";
        FollowRename(true, std::string(55, 'm'), japanese, list, tags);
        EXPECT_EQ(japanese.substr(0, 49), list);
        gcl::TStringList folders;
        folders.Add(japanese + "\xF7" "0\xF7");
        EXPECT_EQ(0, ChosenFolderEntry(folders, list));
        FollowRename(true, japanese, std::string(55, 'm'), list, tags);
        EXPECT_EQ(std::string(MaxFolderLength, 'm'), list);
    }
    // "All" (no list) never follows a rename.
    list.clear();
    FollowRename(true, "", "X", list, tags);
    EXPECT_EQ("", list);

    // Tags: the renamed item of the filter, letter case ignored as the
    // table does; the others and the order stay.
    list = "Office";
    FollowRename(false, "work", "job", list, tags);
    EXPECT_EQ("home,job,", tags);
    EXPECT_EQ("Office", list);
    FollowRename(false, "other", "x", list, tags);
    EXPECT_EQ("home,job,", tags);
    tags.clear();
    FollowRename(false, "home", "x", list, tags);
    EXPECT_EQ("", tags);
    // A tag joining another the filter names is in it once.
    tags = "work,Home,";
    FollowRename(false, "work", "home", list, tags);
    EXPECT_EQ("home,", tags);
}

// A filter of thousands of tags (all of them chosen in the tree): each
// item chooses the node, stays in the filter after a load and is kept
// once after a rename as the rules compare names one by one (written
// exactly so, then A-Z folded, then without the blanks around it; the
// first node of a name), among names that differ in letter case, blanks
// or a double-byte character's trail byte alone.
TEST(ListsTree, FiltersOfThousandsOfTagsFollowTheRulesOfOneByOne) {
    gcl::TLeadBytesOverride lead(932);
    std::vector<std::string> names;
    for (int i = 0; i < 3000; ++i) {
        const std::string base = "tag" + std::to_string(i * 7 % 3000);
        names.push_back(i % 5 == 1 ? gcl::UpperCase(base) : i % 5 == 2 ? " " + base : base);
    }
    // ア is 83 41 and ヂ is 83 61: no letters to fold.
    for (const char* odd : {"\x83\x41", "\x83\x61", "Home", "home", " home", "HOME ", "", " ", "Dup", "dup", "Dup"})
        names.push_back(odd);
    TuData data;
    for (const std::string& name : names) data.Tags->Add(name);
    // The filter: every name as the table has it, in other letters, with
    // other blanks, twice, and names the table lacks.
    std::string filter;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& name = names[i];
        filter += (i % 3 == 0 ? gcl::LowerCase(name) : i % 3 == 1 ? gcl::Trim(name) + "  " : name) + ",";
        if (i % 11 == 0) filter += name + ",";
        if (i % 13 == 0) filter += "gone" + std::to_string(i) + ",";
    }
    filter += "\x83\x61,\x83\x41 ,HOME,  home  ,Dup,DUP, dup,";

    // The rules one by one, as the filter's items were compared with every
    // node and every tag.
    auto nodeOf = [&](const std::string& item) {
        const std::string trimmed = gcl::Trim(item);
        if (trimmed.empty()) return -1;
        int loose = -1, looser = -1;
        for (size_t i = 0; i < names.size(); ++i) {
            const int node = static_cast<int>(i) + 1;
            if (names[i] == item) return node;
            if (loose < 0 && gcl::SameText(names[i], item)) loose = node;
            if (looser < 0 && gcl::SameText(gcl::Trim(names[i]), trimmed)) looser = node;
        }
        return loose > 0 ? loose : looser;
    };
    std::vector<std::string> items;
    for (size_t pos = 0, comma; (comma = filter.find(',', pos)) != std::string::npos; pos = comma + 1)
        items.push_back(filter.substr(pos, comma - pos));
    std::vector<bool> chosen(names.size() + 1, false);
    std::string kept;
    for (const std::string& item : items) {
        if (const int node = nodeOf(item); node > 0) chosen[static_cast<size_t>(node)] = true;
        for (const std::string& name : names)
            if (!item.empty() && gcl::SameText(gcl::Trim(name), gcl::Trim(item))) {
                kept += item + ",";
                break;
            }
    }
    std::string expected;
    for (size_t node = 1; node < chosen.size(); ++node)
        if (chosen[node]) expected += names[node - 1] + ",";

    TListsTreeModel tree;
    tree.BuildTagsTree(*data.Tags);
    tree.RestoreTreeSelection("", filter);
    EXPECT_EQ(expected, tree.SelectedTagFilter());
    std::string list, tags = filter;
    KeepExistingFilter(data, list, tags);
    EXPECT_EQ(kept, tags);

    // A rename keeps each name of the filter once, its first spelling.
    std::vector<std::string> once;
    for (const std::string& item : items) {
        if (item.empty()) continue;
        const std::string renamed = gcl::SameText(gcl::Trim(item), "tag7") ? std::string("tag14") : item;
        const bool repeated = std::any_of(once.begin(), once.end(), [&](const std::string& o) {
            return !gcl::Trim(renamed).empty() && gcl::SameText(gcl::Trim(o), gcl::Trim(renamed));
        });
        if (!repeated) once.push_back(renamed);
    }
    std::string onceFilter;
    for (const std::string& item : once) onceFilter += item + ",";
    tags = filter;
    FollowRename(false, "TAG7", "tag14", list, tags);
    EXPECT_EQ(onceFilter, tags);
}

// After a load or a clear only lists and tags the database holds stay
// chosen.
TEST(ListsTree, ReplacedTablesDropChoicesThatAreGone) {
    TuData data;
    data.Folders->Add("Work" + F + "0" + F);
    data.Tags->Add("home");
    std::string list = "Work", tags = "Home,gone,";
    KeepExistingFilter(data, list, tags);
    EXPECT_EQ("Work", list);
    EXPECT_EQ("Home,", tags);

    list = "Home";
    KeepExistingFilter(data, list, tags);
    EXPECT_EQ("", list);

    // A list named longer than 50 characters is chosen by its first 50.
    data.Folders->Add(std::string(60, 'n') + F + "1" + F);
    list = std::string(MaxFolderLength, 'n');
    KeepExistingFilter(data, list, tags);
    EXPECT_EQ(std::string(MaxFolderLength, 'n'), list);

    TuData cleared;
    KeepExistingFilter(cleared, list, tags);
    EXPECT_EQ("", list);
    EXPECT_EQ("", tags);
}

// Tags shown as wide text come back through the code page: a tag of
// another code page (bytes that convert to no character of this one, or to
// another's) must come back as the bytes the database has. Natively, UTF-8
// stands in for a code page some bytes do not survive.
TEST(ListsTree, TagsShownAsWideTextComeBackInTheirBytes) {
    constexpr unsigned Utf8 = 65001;
    const std::string kitchen = "K\xFC" "che", office = "B\xFC" "ro";
    const std::string shownOffice = gcl::WideToAnsi(gcl::AnsiToWide(office, Utf8), Utf8);
    ASSERT_NE(shownOffice, office) << "the stand-in code page keeps these bytes";
    gcl::TStringList table;
    table.Add(kitchen);
    table.Add(office);
    table.Add("plain");
    const auto shown = [&](const std::string& tag) { return gcl::WideToAnsi(gcl::AnsiToWide(tag, Utf8), Utf8); };

    // Each tag as shown finds its bytes; a new one and blank items stay.
    EXPECT_EQ(kitchen + "," + office + ",plain", KnownTagSpelling(shown(kitchen) + "," + shownOffice + ",plain", "", table, Utf8));
    EXPECT_EQ("new," + office + ", ", KnownTagSpelling("new," + shownOffice + ", ", "", table, Utf8));
    // Both differ only in the one character the code page cannot show: the
    // task's own tag is the one meant, else the table's first.
    const std::string officeToo = "B\xFD" "ro";
    EXPECT_EQ(shown(officeToo), shownOffice);
    EXPECT_EQ(officeToo, KnownTagSpelling(shownOffice, "x," + officeToo, table, Utf8));
    EXPECT_EQ(office, KnownTagSpelling(shownOffice, "x", table, Utf8));
    // A tag the table has byte for byte is that tag, whatever reads alike.
    table.Add(shownOffice);
    EXPECT_EQ(shownOffice, KnownTagSpelling(shownOffice, officeToo, table, Utf8));
    EXPECT_EQ("", KnownTagSpelling("", office, table, Utf8));
}

#ifdef _WIN32
// Under every code page the platform has, tags shown and taken back keep
// their bytes: a lone high byte and each pair of one with a byte that is
// a trail byte, a mark or nothing in one code page or another, as German,
// Japanese or any other text written under another code page holds them.
TEST(ListsTree, TagsOfAnyCodePageComeBackInTheirBytes) {
    const std::string german = "Eink\xE4" "ufe f\xFC" "r B\xFC" "ro";
    gcl::TStringList table;
    table.Add(german);
    for (unsigned codePage : {874u, 932u, 936u, 949u, 950u, 1250u, 1251u, 1252u, 1253u, 1254u, 1255u, 1256u, 1257u, 1258u}) {
        SCOPED_TRACE(codePage);
        const auto shown = [&](const std::string& tag) {
            return gcl::WideToAnsi(gcl::AnsiToWide(tag, codePage), codePage);
        };
        int changedByTheRoundTrip = 0;
        for (int hi = 0x80; hi <= 0xFF; ++hi)
            for (int lo : {0x21, 0x30, 0x40, 0x5C, 0x5D, 0x7F, 0x80, 0xA0, 0xA1, 0xFC, 0xFE, 0xFF}) {
                const std::string pair = std::string("t") + char(hi) + char(lo), lone(1, char(hi));
                const std::string own = pair + "," + lone;
                const std::string tags = own + "," + german;
                const std::string back = KnownTagSpelling(shown(pair) + "," + shown(lone) + "," + shown(german), own, table, codePage);
                EXPECT_EQ(tags, back);
                changedByTheRoundTrip += shown(pair) != pair || shown(lone) != lone;
            }
        // The double-byte code pages lose some of them on the way.
        if (codePage >= 932 && codePage <= 950) {
            EXPECT_GT(changedByTheRoundTrip, 0);
        }
    }
}
#endif

} // namespace
} // namespace qelvo
