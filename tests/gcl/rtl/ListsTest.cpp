/*
 * Exercises the run-time library's lists through Google Test: the plain pointer list, the owning
 * object list, the string list with sorting, duplicates, text forms, name/value pairs, change
 * events and change marks, file and stream loading, a change link, and a component whose string
 * list is streamed as a published property. Helpers at the top record notifications, count
 * destructions and compare pointer-sized integers. Each test builds its own lists, so no state
 * passes between tests. One test drives a TStringList with pseudo-random operations and checks it
 * against a plain vector model after every step.
 */
#include <gtest/gtest.h>

#include "gcl/rtl/Filer.h"
#include "gcl/rtl/Lists.h"
#include "gcl/rtl/TypInfo.h"
#include "gcl/rtl/Streams.h"
#include "gcl/rtl/Strings.h"
#include "support/TestEnvironment.h"
#include "support/StringHelpers.h"

#include <algorithm>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace gcl;

using qelvo::test::Items;

namespace {

// Runs stmt and requires it to throw E with exactly the given message. If stmt returns normally,
// the test fails and the failure shows the statement's text. An exception of another type leaves
// the test uncaught. The do/while(0) wrapper makes the macro a single statement, so it can follow
// an if.
#define EXPECT_RAISES(E, text, stmt)                     \
    do {                                                 \
        try {                                            \
            stmt;                                        \
            ADD_FAILURE() << "no exception: " #stmt;     \
        } catch (const E& e) {                           \
            EXPECT_EQ(e.GetMessage(), text) << #stmt;    \
        }                                                \
    } while (0)

using V = std::vector<std::string>;

// Counts frees through a flag the test owns.
class TCounted : public TObject {
public:
    // The counter belongs to the caller and must outlive every TCounted that points at it. The
    // destructor bumps it, so a test can count how many objects a list destroyed.
    explicit TCounted(int* frees) : FFrees(frees) {}
    ~TCounted() override { ++*FFrees; }

private:
    int* FFrees;
};

// Overrides Notify to log every (item, action) pair the list reports, so both the order and the
// kind of notifications can be compared with an expected vector.
class TRecordingList : public TList {
public:
    std::vector<std::pair<void*, TListNotification>> Log;

protected:
    void Notify(void* item, TListNotification action) override { Log.push_back({item, action}); }
};

// Changing appends "<" and Changed appends ">". So "<><>" means two bracketed changes, and a lone
// "<" means an update is still open.
class TEventSink : public TObject {
public:
    std::string Log;
    void Changing(TObject*) { Log += "<"; }
    void Changed(TObject*) { Log += ">"; }
};

// Reads both pointers as integers and returns -1, 0 or 1. It is meant for items built by P, never
// for real addresses.
int CompareInts(void* a, void* b) {
    intptr_t x = reinterpret_cast<intptr_t>(a), y = reinterpret_cast<intptr_t>(b);
    return x < y ? -1 : x > y ? 1 : 0;
}

// Turns a small integer into a pointer value that is never dereferenced, so list items are
// distinct, known values.
void* P(intptr_t v) { return reinterpret_cast<void*>(v); }

} // namespace

TEST(TListTest, ItemsIndicesAndErrors) {
    TList list;
    EXPECT_EQ(list.Add(P(1)), 0);
    EXPECT_EQ(list.Add(P(2)), 1);
    list.Insert(0, P(3));    // 3 1 2
    list.Insert(3, P(4));    // 3 1 2 4
    EXPECT_EQ(list.GetCount(), 4);
    EXPECT_EQ(list.GetItem(0), P(3));
    EXPECT_EQ(list.IndexOf(P(2)), 2);
    EXPECT_EQ(list.IndexOf(P(9)), -1);
    list.Exchange(0, 3);     // 4 1 2 3
    list.Move(0, 2);         // 1 2 4 3
    EXPECT_EQ(list[0], P(1));
    EXPECT_EQ(list[2], P(4));
    list.Move(3, 0);         // 3 1 2 4
    EXPECT_EQ(list[0], P(3));
    EXPECT_EQ(list[3], P(4));
    // Remove returns the index the item had, here 1, and -1 once the item is gone.
    EXPECT_EQ(list.Remove(P(1)), 1);
    EXPECT_EQ(list.Remove(P(1)), -1);
    EXPECT_EQ(list.Extract(P(4)), P(4));
    EXPECT_EQ(list.Extract(P(4)), nullptr);
    // Trace: the list is 3 2, then nil 2 after SetItem, then nil 2 nil after Add. Pack drops both
    // nil entries and leaves 2.
    list.SetItem(0, nullptr);
    list.Add(nullptr);
    list.Pack();
    EXPECT_EQ(list.GetCount(), 1);
    EXPECT_EQ(list[0], P(2));

    // Each message carries the offending index. The count is now 1, so index 1 is already out of
    // range for reads.
    EXPECT_RAISES(EListError, "List index out of bounds (1)", list.GetItem(1));
    EXPECT_RAISES(EListError, "List index out of bounds (-1)", list.Delete(-1));
    // Insert accepts an index equal to the count (as at index 3 above), but 3 is past a count of
    // 1.
    EXPECT_RAISES(EListError, "List index out of bounds (3)", list.Insert(3, P(1)));
    EXPECT_RAISES(EListError, "List index out of bounds (5)", list.Exchange(0, 5));
    EXPECT_RAISES(EListError, "List index out of bounds (7)", list.Move(0, 7));
    // A capacity below the current count of 1 is refused.
    EXPECT_RAISES(EListError, "List capacity out of bounds (0)", list.SetCapacity(0));
    list.SetCapacity(100);
    EXPECT_GE(list.GetCapacity(), 100);
    // Growing the count fills the new places with nil entries.
    list.SetCount(3);
    EXPECT_EQ(list.GetCount(), 3);
    EXPECT_EQ(list[2], nullptr);
    // Clear releases the storage as well, so the capacity drops to 0.
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetCapacity(), 0);
}

TEST(TListTest, SortAndNotifications) {
    TList list;
    // Ten values, with 5 appearing twice, so the sort must handle equal items.
    for (intptr_t v : {5, 3, 9, 1, 5, 7, 2, 8, 0, 6}) list.Add(P(v));
    list.Sort(CompareInts);
    // Checks each neighbouring pair for non-decreasing order.
    for (int i = 1; i < list.GetCount(); ++i) EXPECT_LE(CompareInts(list[i - 1], list[i]), 0);

    // A comparison that lies must not take the sort out of the list.
    TList big;
    // 7919 shares no factor with 1000, so v * 7919 % 1000 visits every value from 0 to 999 once,
    // in scrambled order.
    for (intptr_t v = 0; v < 1000; ++v) big.Add(P(v * 7919 % 1000));
    // These comparators claim every pair is less, or every pair is greater, which is inconsistent.
    // The test only requires that the sort finishes and keeps all 1000 items.
    big.Sort([](void*, void*) { return -1; });
    big.Sort([](void*, void*) { return 1; });
    EXPECT_EQ(big.GetCount(), 1000);

    TRecordingList rec;
    rec.Add(P(1));
    rec.Add(P(2));
    rec.Add(P(3));
    // Trace: Delete reports 1 as deleted and Extract reports 2 as extracted. SetItem on [3]
    // reports 3 deleted and then 4 added. Clear reports 4 deleted.
    rec.Delete(0);
    rec.Extract(P(2));
    rec.SetItem(0, P(4));
    rec.Clear();
    using N = std::pair<void*, TListNotification>;
    std::vector<N> expected = {{P(1), lnAdded},     {P(2), lnAdded},   {P(3), lnAdded},
                               {P(1), lnDeleted},   {P(2), lnExtracted}, {P(3), lnDeleted},
                               {P(4), lnAdded},     {P(4), lnDeleted}};
    EXPECT_EQ(rec.Log, expected);
}

TEST(TObjectListTest, OwnsObjectsUnlessTold) {
    int frees = 0;
    {
        TObjectList list;
        list.Add(new TCounted(&frees));
        list.Add(new TCounted(&frees));
        TObject* third = new TCounted(&frees);
        list.Add(third);
        // The list owns its objects by default, so Delete frees the first one.
        list.Delete(0);
        EXPECT_EQ(frees, 1);
        // Extract hands the object back without freeing it; the caller frees it on the next lines.
        EXPECT_EQ(list.Extract(third), third);
        EXPECT_EQ(frees, 1);
        third->Free();
        EXPECT_EQ(frees, 2);
        // Trace: the list was [first, second, third]. After Delete and Extract it is [second], and
        // replacing that entry frees second.
        list.SetItem(0, new TCounted(&frees));    // the replaced object is freed
        EXPECT_EQ(frees, 3);
    }
    EXPECT_EQ(frees, 4);    // the last one went with the list

    frees = 0;
    TCounted a(&frees);
    {
        // Built with false, the list does not own its items. That matters here because a lives on
        // the stack: frees stays 0 through Remove and the end of the scope.
        TObjectList list(false);
        list.Add(&a);
        list.Remove(&a);
        list.Add(&a);
    }
    EXPECT_EQ(frees, 0);
}

TEST(TStringListTest, SortedDuplicatesAndFind) {
    TStringList list;
    list.Add("pear");
    list.Add("Apple");
    list.Add("fig");
    // A string added with a null object counts as an ordinary entry.
    list.AddObject("apple", nullptr);
    list.SetSorted(true);    // sorts first
    EXPECT_EQ(LowerCase(list[0]) + LowerCase(list[1]), "appleapple");    // equal items in either order
    EXPECT_EQ(list[2], "fig");
    EXPECT_EQ(list[3], "pear");

    int index = -1;
    // With dupAccept, Find reports the first of the equal items. On a miss it sets index to the
    // insertion point: "banana" falls after the two apples, at 2.
    list.SetDuplicates(dupAccept);
    EXPECT_TRUE(list.Find("APPLE", index));
    EXPECT_EQ(index, 0);    // the first equal item
    EXPECT_FALSE(list.Find("banana", index));
    EXPECT_EQ(index, 2);    // the insertion point
    EXPECT_EQ(list.Add("Fig"), 2);    // dupAccept inserts before the equal items
    EXPECT_EQ(list.GetCount(), 5);

    // With dupIgnore, Add of an equal string returns the existing entry's index and adds nothing,
    // so the stored text stays "pear".
    list.SetDuplicates(dupIgnore);
    int count = list.GetCount();
    int at = list.Add("PEAR");
    EXPECT_EQ(list[at], "pear");
    EXPECT_EQ(list.GetCount(), count);

    list.SetDuplicates(dupError);
    EXPECT_RAISES(EStringListError, "String list does not allow duplicates", list.Add("fig"));
    // Insert and Put at a chosen place could break the sorted order, so sorted lists refuse both.
    EXPECT_RAISES(EStringListError, "Operation not allowed on sorted list", list.Insert(0, "a"));
    EXPECT_RAISES(EStringListError, "Operation not allowed on sorted list", list.Put(0, "a"));
    EXPECT_RAISES(EStringListError, "List index out of bounds (99)", list.Get(99));
    EXPECT_RAISES(EStringListError, "List index out of bounds (-1)", list.Delete(-1));
    // Lookup ignores case by default, so both spellings find the same entry.
    EXPECT_EQ(list.IndexOf("FIG"), list.IndexOf("fig"));
    EXPECT_EQ(list.IndexOf("kiwi"), -1);

    // Moving inside a sorted list is refused before anything is lost.
    count = list.GetCount();
    EXPECT_RAISES(EStringListError, "Operation not allowed on sorted list", list.Move(0, 2));
    EXPECT_EQ(list.GetCount(), count);

    // Case sensitivity: "apple" and "Apple" become distinct, and a sorted
    // list is put in the new order so that Find keeps working.
    TStringList cs;
    for (const char* s : {"b", "B", "a", "A", "c"}) cs.Add(s);
    cs.SetSorted(true);
    cs.SetCaseSensitive(true);
    // The expected order is byte order, which puts uppercase letters before lowercase ones.
    EXPECT_EQ(Items(cs), (V{"A", "B", "a", "b", "c"}));
    for (const char* s : {"A", "B", "a", "b", "c"}) {
        EXPECT_TRUE(cs.Find(s, index)) << s;
        EXPECT_EQ(cs[index], s);
    }
    // Unsorted, IndexOf searches from the start. Case-sensitive, "a" is found at 2;
    // case-insensitive, "A" at 0 matches first.
    cs.SetSorted(false);
    EXPECT_EQ(cs.IndexOf("a"), 2);
    cs.SetCaseSensitive(false);
    EXPECT_EQ(cs.IndexOf("a"), 0);
}

TEST(TStringListTest, ObjectsTravelWithTheirStrings) {
    TStringList list;
    TObject o1, o2, o3, o4;
    list.AddObject("c", &o3);
    list.AddObject("a", &o1);
    list.AddObject("d", &o4);
    list.AddObject("b", &o2);
    list.Exchange(0, 3);    // b a d c
    EXPECT_EQ(list.GetObject(0), &o2);
    EXPECT_EQ(list.GetObject(3), &o3);
    list.Move(0, 2);        // a d b c
    EXPECT_EQ(Items(list), (V{"a", "d", "b", "c"}));
    EXPECT_EQ(list.GetObject(2), &o2);
    list.Move(3, 0);        // c a d b
    EXPECT_EQ(list.GetObject(0), &o3);
    // Sorting moves each object with its string, as checked below.
    list.Sort();
    EXPECT_EQ(Items(list), (V{"a", "b", "c", "d"}));
    TObject* expected[] = {&o1, &o2, &o3, &o4};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(list.GetObject(i), expected[i]);
    EXPECT_EQ(list.IndexOfObject(&o4), 3);
    list.Put(3, "z");
    EXPECT_EQ(list.GetObject(3), &o4);    // Put keeps the object
    // The comparator compares b with a, so the sort runs in descending order.
    list.CustomSort([](TStringList* l, int a, int b) { return l->GetRef(b).compare(l->GetRef(a)); });
    EXPECT_EQ(Items(list), (V{"z", "c", "b", "a"}));
    EXPECT_EQ(list.GetObject(0), &o4);

    // A large sort keeps every pairing.
    TStringList big;
    std::vector<std::unique_ptr<TObject>> objects;
    std::map<std::string, TObject*> pairs;
    // 7919 and 2000 share no factor, so each number from 0 to 1999 appears once. Every string is
    // therefore unique and maps to exactly one object.
    for (int i = 0; i < 2000; ++i) {
        objects.push_back(std::make_unique<TObject>());
        std::string s = "item" + std::to_string(i * 7919 % 2000);
        big.AddObject(s, objects.back().get());
        pairs[s] = objects.back().get();
    }
    big.Sort();
    for (int i = 0; i < 2000; ++i) {
        ASSERT_EQ(big.GetObject(i), pairs[big[i]]);
        if (i > 0) {
            // Strictly increasing order also proves that no string was duplicated or lost.
            ASSERT_LT(big[i - 1], big[i]);
        }
    }
}

// Entries with and without strings (long ones, short ones, empty ones)
// keep their strings and objects through every change, checked against
// a plain model after each step.
class TAppendingList : public TStringList {
public:
    using TStringList::AppendObjects;
};

TEST(TStringListTest, EntriesWithAndWithoutStringsKeepThemThroughChanges) {
    TAppendingList list;
    std::vector<std::pair<std::string, TObject*>> model;
    std::vector<std::unique_ptr<TObject>> objects;
    for (int i = 0; i < 8; ++i) objects.push_back(std::make_unique<TObject>());
    // Four shapes of string, chosen by k % 4: empty, a single letter, "entry k", or a run of 40 to
    // 46 uppercase letters.
    auto text = [](unsigned k) {
        switch (k % 4) {
        case 0: return std::string();
        case 1: return std::string(1, char('a' + k % 26));
        case 2: return "entry " + std::to_string(k);
        default: return std::string(40 + k % 7, char('A' + k % 26));  // beyond any string's own room
        }
    };
    // Compares the count, and for each entry GetRef, Get and GetObject, against the model.
    auto check = [&](int step) {
        ASSERT_EQ(list.GetCount(), int(model.size())) << "step " << step;
        for (int i = 0; i < list.GetCount(); ++i) {
            ASSERT_EQ(list.GetRef(i), model[size_t(i)].first) << "step " << step << " entry " << i;
            ASSERT_EQ(list.Get(i), model[size_t(i)].first);
            ASSERT_EQ(list.GetObject(i), model[size_t(i)].second) << "step " << step << " entry " << i;
        }
    };
    unsigned seed = 12345;
    // A linear congruential generator with a fixed seed makes the run repeatable. It drops the low
    // 8 bits before reducing the value mod n.
    auto next = [&seed](unsigned n) {
        seed = seed * 1103515245u + 12345u;
        return (seed >> 8) % n;
    };
    for (int step = 0; step < 3000; ++step) {
        const unsigned n = unsigned(model.size());
        TObject* object = objects[next(8)].get();
        const std::string s = text(next(1000));
        // On an empty model only the add, insert and append cases are picked. The other cases need
        // an existing index, and next(0) would divide by zero.
        switch (next(n ? 9 : 3)) {
        case 0:
            list.AddObject(s, object);
            model.emplace_back(s, object);
            break;
        case 1: {
            // next(n + 1) lets the insertion point be n, which is the end of the list.
            const unsigned at = next(n + 1);
            list.InsertObject(int(at), s, object);
            model.insert(model.begin() + at, {s, object});
            break;
        }
        case 2: {
            // AppendObjects adds entries that have empty strings, including one whose object is
            // null.
            TObject* added[3] = {object, nullptr, objects[0].get()};
            list.AppendObjects(added, 3);
            for (TObject* o : added) model.emplace_back(std::string(), o);
            break;
        }
        case 3: {
            const unsigned at = next(n);
            list.Put(int(at), s);
            model[at].first = s;
            break;
        }
        case 4: {
            const unsigned at = next(n);
            list.PutObject(int(at), object);
            model[at].second = object;
            break;
        }
        case 5: {
            const unsigned at = next(n);
            list.Delete(int(at));
            model.erase(model.begin() + at);
            break;
        }
        case 6: {
            // a and b may be equal, which must leave the entry unchanged.
            const unsigned a = next(n), b = next(n);
            list.Exchange(int(a), int(b));
            std::swap(model[a], model[b]);
            break;
        }
        case 7: {
            const unsigned from = next(n), to = next(n);
            list.Move(int(from), int(to));
            // The entry is copied before erase, because erasing invalidates the reference into
            // model.
            auto entry = model[from];
            model.erase(model.begin() + from);
            model.insert(model.begin() + to, entry);
            break;
        }
        default:
            // Only value 8 of next(9) reaches this branch, and then the list is sorted about one
            // time in twenty.
            if (next(20) == 0) {
                // Case-sensitive, so that the model's byte order is the list's.
                list.SetCaseSensitive(true);
                // The object pointer breaks ties between equal strings. That gives a total order
                // matching std::sort on pairs, which compares the string first and then the
                // pointer.
                list.CustomSort([](TStringList* l, int a, int b) {
                    const int c = l->GetRef(a).compare(l->GetRef(b));
                    return c != 0 ? c : (l->GetObject(a) < l->GetObject(b) ? -1 : l->GetObject(a) > l->GetObject(b));
                });
                std::sort(model.begin(), model.end());
            }
            break;
        }
        check(step);
        // An ASSERT inside the check lambda returns only from the lambda, so the loop has to stop
        // here itself.
        if (HasFatalFailure()) return;
    }
    // Confirms that the walk built up a list of real size, not just a few entries.
    EXPECT_GT(model.size(), 100u);
    // Finding and clearing.
    list.Put(0, "needle");
    // An earlier sort step may have made the list case-sensitive, so the expected result depends
    // on that setting.
    EXPECT_EQ(list.IndexOf("NEEDLE"), list.GetCaseSensitive() ? -1 : 0);
    list.SetCaseSensitive(false);
    EXPECT_EQ(list.IndexOf("NEEDLE"), 0);
    list.Clear();
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(TStringListTest, TextLinesAndBreaks) {
    TStringList list;
    // CR LF, a lone CR and a lone LF each end a line.
    list.SetText("a\r\nb\rc\nd");
    EXPECT_EQ(Items(list), (V{"a", "b", "c", "d"}));
    list.SetText("a\r\n");
    EXPECT_EQ(Items(list), (V{"a"}));    // a final break adds no empty line
    list.SetText("a\r\n\r\n");
    EXPECT_EQ(Items(list), (V{"a", ""}));
    list.SetText("\n\nx");
    EXPECT_EQ(Items(list), (V{"", "", "x"}));
    list.SetText("a\n\rb");    // LF then CR: two breaks
    EXPECT_EQ(Items(list), (V{"a", "", "b"}));
    list.SetText("");
    EXPECT_EQ(list.GetCount(), 0);
    EXPECT_EQ(list.GetText(), "");
    list.SetText(std::string("x\0y\nz", 5));    // NUL bytes are data
    EXPECT_EQ(list[0], std::string("x\0y", 3));
    list.SetText("one\ntwo");
    EXPECT_EQ(list.GetText(), "one\r\ntwo\r\n");    // CR LF after every line
    list.Clear();
    // A single empty line still writes its line break.
    list.Add("");
    EXPECT_EQ(list.GetText(), "\r\n");
}

TEST(TStringListTest, CommaAndDelimitedText) {
    TStringList list;
    // Unquoted items split at both commas and spaces, so "b c" gives two items. Inside quotes,
    // commas are kept and a doubled quote gives one quote. The space after the closing quote is
    // skipped, ",," gives an empty item, and a trailing comma gives a final empty item.
    list.SetCommaText("a,b c,\"d,e\",\"f \"\"g\"\"\" ,,h,");
    EXPECT_EQ(Items(list), (V{"a", "b", "c", "d,e", "f \"g\"", "", "h", ""}));
    // Only items that need it are quoted: one has a comma, one has quotes. Empty items between
    // commas write nothing.
    EXPECT_EQ(list.GetCommaText(), "a,b,c,\"d,e\",\"f \"\"g\"\"\",,h,");

    list.Clear();
    list.Add("");
    // A lone empty item is written as "" so that it reads back as one item, not none.
    EXPECT_EQ(list.GetCommaText(), "\"\"");
    list.SetCommaText("\"\"");
    EXPECT_EQ(Items(list), (V{""}));
    // Text made only of blanks gives no items.
    list.SetCommaText("  ");
    EXPECT_EQ(list.GetCommaText(), "");
    EXPECT_EQ(list.GetCount(), 0);
    // A quote that is never closed takes the rest of the text.
    list.SetCommaText("\"unterminated");
    EXPECT_EQ(Items(list), (V{"unterminated"}));
    list.SetCommaText("0,clRed,$00FF00");
    EXPECT_EQ(Items(list), (V{"0", "clRed", "$00FF00"}));

    // Delimiter and quote character of the list, round trip.
    list.SetDelimiter(';');
    list.SetQuoteChar('\'');
    list.Clear();
    for (const char* s : {"x;y", "it's", "plain", "two words"}) list.Add(s);
    std::string text = list.GetDelimitedText();
    // Items holding the delimiter, the quote character or a space are quoted, and a quote
    // character inside an item is doubled.
    EXPECT_EQ(text, "'x;y';'it''s';plain;'two words'");
    TStringList back;
    back.SetDelimiter(';');
    back.SetQuoteChar('\'');
    back.SetDelimitedText(text);
    EXPECT_TRUE(back.Equals(list));
    // GetCommaText always uses a comma and double quotes. So "x;y" needs no quoting there, while
    // "two words" is still quoted because of its space.
    EXPECT_EQ(list.GetCommaText(), "x;y,it's,plain,\"two words\"");
    EXPECT_EQ(list.GetDelimiter(), ';');    // CommaText leaves the list's own settings
}

TEST(TStringListTest, NamesValuesAssignAndEquals) {
    TStringList list;
    list.Add("Width=804");
    list.Add("comment");
    // The value starts after the first separator, so it keeps the later "=".
    list.Add("Height=500=x");
    EXPECT_EQ(list.GetName(0), "Width");
    // A line with no separator has an empty name.
    EXPECT_EQ(list.GetName(1), "");
    EXPECT_EQ(list.GetValue("height"), "500=x");
    EXPECT_EQ(list.GetValue("missing"), "");
    EXPECT_EQ(list.IndexOfName("HEIGHT"), 2);
    list.SetValue("Width", "1024");
    EXPECT_EQ(list[0], "Width=1024");
    // SetValue with an unknown name appends a new line.
    list.SetValue("Top", "5");
    EXPECT_EQ(list[3], "Top=5");
    // Setting an empty value removes the whole line. The list is then [comment, Height=500=x,
    // Top=5].
    list.SetValue("Width", "");
    EXPECT_EQ(list.IndexOfName("Width"), -1);
    list.SetNameValueSeparator(':');
    list.Add("a:b");
    EXPECT_EQ(list.GetValue("A"), "b");

    TObject obj;
    // Entry 0 is now "comment", which gets the object.
    list.PutObject(0, &obj);
    TStringList copy;
    copy.Add("old");
    // Assign replaces the old contents, so "old" is gone. The objects and the name/value separator
    // are copied too.
    copy.Assign(&list);
    EXPECT_TRUE(copy.Equals(list));
    EXPECT_EQ(copy.GetObject(0), &obj);
    EXPECT_EQ(copy.GetNameValueSeparator(), ':');
    copy.Put(0, copy[0] + "!");
    EXPECT_FALSE(copy.Equals(list));
    TStringList upper;
    for (int i = 0; i < list.GetCount(); ++i) upper.Add(list[i]);
    upper.Put(0, "COMMENT");
    EXPECT_FALSE(upper.Equals(list));    // Equals compares exactly

    list.AddStrings(list);    // adding a list to itself doubles it
    EXPECT_EQ(list.GetCount(), 8);

    TPersistent other;
    // Assigning from a plain TPersistent throws, and the message names both classes.
    EXPECT_RAISES(EConvertError, "Cannot assign a TPersistent to a TStringList", copy.Assign(&other));
}

TEST(TStringListTest, ChangeEventsAndUpdates) {
    TEventSink sink;
    TStringList list;
    list.OnChanging = TNotifyEvent(&sink, &TEventSink::Changing);
    list.OnChange = TNotifyEvent(&sink, &TEventSink::Changed);
    // Outside an update, each Add fires Changing and then Changed.
    list.Add("a");
    list.Add("b");
    EXPECT_EQ(sink.Log, "<><>");
    sink.Log.clear();
    // With nested updates, the batch fires Changing once. Changed waits for the outer EndUpdate;
    // the inner one fires nothing.
    list.BeginUpdate();
    list.BeginUpdate();
    list.Add("c");
    list.Delete(0);
    list.Exchange(0, 1);
    list.EndUpdate();
    EXPECT_EQ(sink.Log, "<");
    list.EndUpdate();
    EXPECT_EQ(sink.Log, "<>");
    sink.Log.clear();
    list.SetText("x\ny\nz");    // one batch
    EXPECT_EQ(sink.Log, "<>");
    sink.Log.clear();
    list.Clear();
    list.Clear();    // nothing to clear: no events
    EXPECT_EQ(sink.Log, "<>");
    sink.Log.clear();
    {
        // The guard opens an update for the scope, so the Add inside it gives one "<>" pair.
        TStringsUpdate update(list);
        list.Add("q");
    }
    EXPECT_EQ(sink.Log, "<>");
    sink.Log.clear();
    list.SetSorted(true);
    EXPECT_EQ(sink.Log, "");    // one item: nothing to sort
    // A sorted Add still fires one pair of events.
    list.Add("p");
    EXPECT_EQ(sink.Log, "<>");
}

// The change mark: every change of the strings, objects or order gives a
// new one, inside an update too; reading and a change that changes nothing
// keep it; no two lists ever show the same mark.
TEST(TStringListTest, ChangeMarkFollowsEveryChange) {
    TStringList list;
    TStringList other;
    // Two fresh lists start with different marks.
    EXPECT_NE(list.GetChangeMark(), other.GetChangeMark());
    std::vector<std::uint64_t> seen{list.GetChangeMark(), other.GetChangeMark()};
    // Runs the change, requires a mark never seen before, and records it.
    auto changes = [&](const char* what, auto change) {
        change();
        const std::uint64_t mark = list.GetChangeMark();
        EXPECT_EQ(std::find(seen.begin(), seen.end(), mark), seen.end()) << what;
        seen.push_back(mark);
    };
    // Runs the read and requires the mark to stay unchanged.
    auto keeps = [&](const char* what, auto read) {
        const std::uint64_t before = list.GetChangeMark();
        read();
        EXPECT_EQ(before, list.GetChangeMark()) << what;
    };
    TObject object;
    changes("add", [&] { list.Add("b"); });
    changes("insert", [&] { list.Insert(0, "a"); });
    changes("add with an object", [&] { list.AddObject("c", &object); });
    changes("put", [&] { list.Put(2, "d"); });
    changes("put object", [&] { list.PutObject(0, &object); });
    changes("exchange", [&] { list.Exchange(0, 2); });
    changes("move", [&] { list.Move(0, 2); });
    changes("sort", [&] { list.Sort(); });
    changes("delete", [&] { list.Delete(1); });
    // Inside an update, each change still gets its own new mark; the update does not merge them.
    list.BeginUpdate();
    changes("add in an update", [&] { list.Add("e"); });
    changes("put in the same update", [&] { list.Put(0, "f"); });
    list.EndUpdate();
    changes("text", [&] { list.SetText("x\ny\n"); });
    keeps("reads", [&] {
        (void)list.Get(0);
        (void)list.GetRef(1);
        (void)list.IndexOf("y");
        (void)list.GetText();
        // A new capacity changes no strings, objects or order, so the mark stays.
        list.SetCapacity(100);
    });
    changes("clear", [&] { list.Clear(); });
    keeps("an empty list cleared", [&] { list.Clear(); });
    // A list made later shows none of the marks seen so far.
    auto made = std::make_unique<TStringList>();
    EXPECT_EQ(std::find(seen.begin(), seen.end(), made->GetChangeMark()), seen.end());
}

TEST(TStringListTest, FilesAndStreams) {
    qelvo::test::TempDir dir;
    TStringList list;
    list.Add("first");
    list.Add("caf\xE9 \xF7\xBD");    // 8-bit bytes go through untouched
    list.Add("");
    // Each line is written with CR LF, including the empty last line. The raw bytes are read back
    // to check this exactly.
    list.SaveToFile(dir.File("list.txt"));
    TMemoryStream raw;
    raw.LoadFromFile(dir.File("list.txt"));
    EXPECT_EQ(std::string(static_cast<const char*>(raw.GetMemory()), size_t(raw.GetSize())),
              "first\r\ncaf\xE9 \xF7\xBD\r\n\r\n");

    TStringList back;
    back.LoadFromFile(dir.File("list.txt"));
    EXPECT_TRUE(back.Equals(list));

    // LoadFromStream reads the rest of the stream from its position.
    TMemoryStream stream;
    // Twelve bytes are written. Position 5 skips "skip|", so loading sees only "one\ntwo".
    stream.WriteBuffer("skip|one\ntwo", 12);
    stream.SetPosition(5);
    back.LoadFromStream(stream);
    EXPECT_EQ(Items(back), (V{"one", "two"}));
    TMemoryStream out;
    back.SaveToStream(out);
    // Saved as "one\r\ntwo\r\n", which is 10 bytes.
    EXPECT_EQ(out.GetSize(), 10);

    EXPECT_THROW(back.LoadFromFile(dir.File("missing.txt")), EFOpenError);
    EXPECT_EQ(back.GetCount(), 2);    // a failed load leaves the list alone
}

TEST(TStringListTest, LargeListsStayFast) {
    // 100k items with objects: appending, searching sorted and deleting
    // from the end are linear or logarithmic per item.
    TStringList list;
    TObject marker;
    // Every entry shares one marker object; only the strings matter here.
    for (int i = 0; i < 100000; ++i) list.AddObject("task" + std::to_string(i), &marker);
    // The lookup ignores case and finds the last of the 100,000 entries.
    EXPECT_EQ(list.IndexOf("TASK99999"), 99999);
    list.SetSorted(true);
    int index;
    // Every 997th item is found through Find on the sorted list.
    for (int i = 0; i < 100000; i += 997) ASSERT_TRUE(list.Find("task" + std::to_string(i), index));
    while (list.GetCount() > 0) list.Delete(list.GetCount() - 1);
    EXPECT_EQ(list.GetCount(), 0);
}

TEST(TChangeLinkTest, ChangeReachesHandlerAndSenderForgetsLink) {
    struct TSender : TObject, IChangeLinkSender {
        std::vector<TChangeLink*> Links;
        // Records the links registered with it; unregistering erases a link from the vector.
        void UnRegisterChanges(TChangeLink* link) override { std::erase(Links, link); }
    } sender;
    TEventSink sink;
    // The link is created with new and released with Free, which is expected to unregister it from
    // its sender (checked below).
    auto* link = new TChangeLink;
    link->SetSender(&sender);
    link->OnChange = TNotifyEvent(&sink, &TEventSink::Changed);
    sender.Links.push_back(link);
    // Change calls OnChange, which logs ">".
    link->Change();
    EXPECT_EQ(sink.Log, ">");
    link->Free();
    EXPECT_TRUE(sender.Links.empty());
}

namespace {

// A component with a string list as a published sub-object.
class TLsMemo : public TComponent {
    GCL_CLASS(TLsMemo, TComponent)
public:
    TStringList* GetLines() const { return FLines.get(); }

protected:
    // The constructor is protected, so instances are made through TLsMemo::Create. The memo owns
    // its string list through FLines.
    explicit TLsMemo(TComponent* owner) : TComponent(owner), FLines(std::make_unique<TStringList>()) {}

private:
    std::unique_ptr<TStringList> FLines;
};

} // namespace

// Publishes Lines read-only. The test below shows that the list's contents are still written to
// the stream and read back into the existing list.
GCL_PUBLISHED(TLsMemo, GCL_PROP_RO(Lines))

TEST(TStringListTest, StreamsAsStringsProperty) {
    TLsMemo* memo = TLsMemo::Create(nullptr);
    memo->SetName("Memo1");
    // The 300-character line gives the stream a size that can be measured below.
    memo->GetLines()->SetText("first\nsecond line\n\n" + std::string(300, 'x'));
    TMemoryStream stream;
    WriteComponentToStream(stream, memo);

    TLsMemo* copy = TLsMemo::Create(nullptr);
    // The target starts with other content, which reading must replace.
    copy->GetLines()->Add("replaced");
    stream.SetPosition(0);
    ReadComponentFromStream(stream, copy);
    EXPECT_TRUE(copy->GetLines()->Equals(*memo->GetLines()));

    // An empty list writes nothing: reading keeps what the target has.
    memo->GetLines()->Clear();
    TMemoryStream empty;
    WriteComponentToStream(empty, memo);
    // Without the lines, the written stream is smaller by more than the 300-character line.
    EXPECT_LT(empty.GetSize(), stream.GetSize() - 300);
    empty.SetPosition(0);
    ReadComponentFromStream(empty, copy);
    // The copy keeps its four lines: "first", "second line", "" and the long line.
    EXPECT_EQ(copy->GetLines()->GetCount(), 4);
    // Both memos were created with no owner, so the test frees them itself.
    memo->Free();
    copy->Free();
}
