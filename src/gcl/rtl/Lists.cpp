// Pointer lists, string lists and change links.
#include "gcl/rtl/Lists.h"

#include "gcl/rtl/Filer.h"
#include "gcl/rtl/Streams.h"
#include "gcl/rtl/Strings.h"

#include <algorithm>
#include <atomic>
#include <utility>

namespace gcl {

GCL_IMPLEMENT_CLASS(TList)
GCL_IMPLEMENT_CLASS(TObjectList)
GCL_IMPLEMENT_CLASS(TStrings)
GCL_IMPLEMENT_CLASS(TStringList)
GCL_IMPLEMENT_CLASS(TChangeLink)

namespace {

std::string FormatIndex(const char* message, int data) { return Format(message, {data}); }

// The list quick sort: middle pivot that follows its item through the
// exchanges. The bounds checks keep an inconsistent comparison from
// running off the range. The smaller part is sorted recursively and the
// larger one by the loop, so the depth stays logarithmic.
template <class Compare, class Swap>
void QuickSortRange(int l, int r, Compare& compare, Swap& swap) {
    // Each pass partitions [l, r] around the item at p. Compare takes indexes, not a copied pivot
    // value, so p must follow the pivot item when it is swapped. For example, with l=0 and r=4 the
    // pivot starts at p=2; a swap of items 2 and 4 moves it, and p becomes 4.
    while (l < r) {
        int i = l, j = r, p = (l + r) >> 1;
        do {
            while (i < r && compare(i, p) < 0) ++i;
            while (j > l && compare(j, p) > 0) --j;
            // When i equals j nothing is swapped, but both indexes still step past each other,
            // which ends the do-while.
            if (i <= j) {
                if (i != j) {
                    swap(i, j);
                    if (p == i) p = j;
                    else if (p == j) p = i;
                }
                ++i;
                --j;
            }
        } while (i <= j);
        // Recursing only into the smaller part keeps the stack shallow. For example, with l=0,
        // j=2, i=4 and r=9, the left part (2) is smaller than the right (5), so 0..2 is sorted
        // recursively and the loop continues with l=4.
        if (j - l < r - i) {
            if (l < j) QuickSortRange(l, j, compare, swap);
            l = i;
        } else {
            if (i < r) QuickSortRange(i, r, compare, swap);
            r = j;
        }
    }
}

} // namespace

// ---- TList -------------------------------------------------------------------

void TList::Error(const char* message, int data) { throw EListError(FormatIndex(message, data)); }

// A valid index lies in 0..Count-1. Error throws EListError, so the vector is never indexed out of
// range by the callers below.
void TList::CheckIndex(int index) const {
    if (index < 0 || index >= GetCount()) Error(msg::ListIndexError, index);
}

// The index is taken before the push, so it is the new item's position. Null items are stored
// without any notification.
int TList::Add(void* item) {
    int index = GetCount();
    FItems.push_back(item);
    if (item) Notify(item, lnAdded);
    return index;
}

// Index may equal Count, which appends.
void TList::Insert(int index, void* item) {
    if (index < 0 || index > GetCount()) Error(msg::ListIndexError, index);
    FItems.insert(FItems.begin() + index, item);
    if (item) Notify(item, lnAdded);
}

// The item is erased before Notify runs, so an override (TObjectList freeing the object) sees it
// already out of the list.
void TList::Delete(int index) {
    CheckIndex(index);
    void* item = FItems[size_t(index)];
    FItems.erase(FItems.begin() + index);
    if (item) Notify(item, lnDeleted);
}

// Only the first occurrence is removed. The result is its former index, or -1 when the item was
// not found.
int TList::Remove(void* item) {
    int index = IndexOf(item);
    if (index >= 0) Delete(index);
    return index;
}

// This erases directly instead of calling Delete, so Notify receives lnExtracted rather than
// lnDeleted. An owning TObjectList therefore hands the object back instead of freeing it.
void* TList::Extract(void* item) {
    int index = IndexOf(item);
    if (index < 0) return nullptr;
    void* result = FItems[size_t(index)];
    FItems.erase(FItems.begin() + index);
    Notify(result, lnExtracted);
    return result;
}

int TList::IndexOf(void* item) const {
    auto it = std::find(FItems.begin(), FItems.end(), item);
    return it == FItems.end() ? -1 : int(it - FItems.begin());
}

void TList::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    std::swap(FItems[size_t(index1)], FItems[size_t(index2)]);
}

// Rotation shifts the items in between by one place. With A B C D, Move(1,3) gives A C D B, and
// Move(3,1) gives A D B C.
void TList::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    auto first = FItems.begin();
    if (curIndex < newIndex) std::rotate(first + curIndex, first + curIndex + 1, first + newIndex + 1);
    else std::rotate(first + newIndex, first + curIndex, first + curIndex + 1);
}

// SetCount(0) deletes items one at a time so each one is notified. The swap then releases the
// vector's memory.
void TList::Clear() {
    SetCount(0);
    std::vector<void*>().swap(FItems);
}

// Removes the null entries. They were never notified on the way in, so none is notified on the way
// out.
void TList::Pack() {
    FItems.erase(std::remove(FItems.begin(), FItems.end(), nullptr), FItems.end());
}

// A null compare or fewer than two items leaves the list untouched. Compare receives the item
// pointers themselves.
void TList::Sort(TListSortCompare compare) {
    if (!compare || GetCount() < 2) return;
    auto cmp = [&](int a, int b) { return compare(FItems[size_t(a)], FItems[size_t(b)]); };
    auto swap = [&](int a, int b) { std::swap(FItems[size_t(a)], FItems[size_t(b)]); };
    QuickSortRange(0, GetCount() - 1, cmp, swap);
}

// A negative count throws. Growing pads the list with nullptr and sends no notification. Shrinking
// goes through Delete, one item at a time.
void TList::SetCount(int value) {
    if (value < 0) Error(msg::ListCountError, value);
    if (value > GetCount()) {
        FItems.resize(size_t(value), nullptr);
        return;
    }
    // Delete from the end, so each removal is notified.
    while (GetCount() > value) Delete(GetCount() - 1);
}

// A capacity below Count throws. Reserve never lowers capacity, so shrinking copies the items into
// a vector reserved at the new value and swaps it in.
void TList::SetCapacity(int value) {
    if (value < GetCount()) Error(msg::ListCapacityError, value);
    if (size_t(value) > FItems.capacity()) {
        FItems.reserve(size_t(value));
    } else if (size_t(value) < FItems.capacity()) {
        std::vector<void*> copy;
        copy.reserve(size_t(value));
        copy.assign(FItems.begin(), FItems.end());
        FItems.swap(copy);
    }
}

void* TList::GetItem(int index) const {
    CheckIndex(index);
    return FItems[size_t(index)];
}

// Storing the same pointer again does nothing. Otherwise the old item is notified as deleted
// before the new one is notified as added, so an owning TObjectList frees the replaced object.
void TList::SetItem(int index, void* item) {
    CheckIndex(index);
    void* old = FItems[size_t(index)];
    if (old == item) return;
    FItems[size_t(index)] = item;
    if (old) Notify(old, lnDeleted);
    if (item) Notify(item, lnAdded);
}

// The base list ignores notifications; overrides such as TObjectList react to them.
void TList::Notify(void*, TListNotification) {}

// ---- TObjectList -------------------------------------------------------------

TObjectList::~TObjectList() {
    // The list's own Notify must run while this object is still a
    // TObjectList, so the objects are freed here, not in ~TList.
    try {
        // Any exception from freeing the objects is swallowed so it cannot escape the destructor.
        Clear();
    } catch (...) {
    }
}

void TObjectList::Notify(void* item, TListNotification action) {
    // Only lnDeleted frees, and only when the list owns its objects. Added and extracted items are
    // left alone.
    if (FOwnsObjects && action == lnDeleted) gcl::Free(static_cast<TObject*>(item));
    TList::Notify(item, action);
}

// ---- TStrings ------------------------------------------------------------------

void TStrings::Error(const char* message, int data) { throw EStringListError(FormatIndex(message, data)); }

// The object at index is read before the string is deleted, then reattached when the new string is
// inserted at the same place.
void TStrings::Put(int index, const std::string& s) {
    TObject* object = GetObject(index);
    TStringsUpdate update(*this);
    Delete(index);
    InsertObject(index, s, object);
}

// The base class keeps no objects: GetObject returns null and PutObject ignores its argument.
TObject* TStrings::GetObject(int) const { return nullptr; }

void TStrings::PutObject(int, TObject*) {}

int TStrings::Add(const std::string& s) {
    int index = GetCount();
    Insert(index, s);
    return index;
}

int TStrings::AddObject(const std::string& s, TObject* object) {
    int index = Add(s);
    PutObject(index, object);
    return index;
}

void TStrings::InsertObject(int index, const std::string& s, TObject* object) {
    Insert(index, s);
    PutObject(index, object);
}

void TStrings::AddStrings(const TStrings& strings) {
    TStringsUpdate update(*this);
    // Counted once, so adding a list to itself doubles it.
    int count = strings.GetCount();
    for (int i = 0; i < count; ++i) AddObject(strings.Get(i), strings.GetObject(i));
}

// The string and object of index1 are saved first, because the first Put overwrites them.
void TStrings::Exchange(int index1, int index2) {
    TStringsUpdate update(*this);
    std::string s = Get(index1);
    TObject* object = GetObject(index1);
    Put(index1, Get(index2));
    PutObject(index1, GetObject(index2));
    Put(index2, s);
    PutObject(index2, object);
}

// NewIndex counts positions after the item has been removed.
void TStrings::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    TStringsUpdate update(*this);
    std::string s = Get(curIndex);
    TObject* object = GetObject(curIndex);
    Delete(curIndex);
    InsertObject(newIndex, s, object);
}

// The first match under CompareStrings wins. TStringList overrides CompareStrings, so its case
// setting applies here.
int TStrings::IndexOf(const std::string& s) const {
    int count = GetCount();
    for (int i = 0; i < count; ++i)
        if (CompareStrings(Get(i), s) == 0) return i;
    return -1;
}

// Only lines that contain the separator take part. The text before the first separator is compared
// with name using CompareStrings.
int TStrings::IndexOfName(const std::string& name) const {
    int count = GetCount();
    for (int i = 0; i < count; ++i) {
        std::string s = Get(i);
        size_t p = s.find(FNameValueSeparator);
        if (p != std::string::npos && CompareStrings(s.substr(0, p), name) == 0) return i;
    }
    return -1;
}

int TStrings::IndexOfObject(TObject* object) const {
    int count = GetCount();
    for (int i = 0; i < count; ++i)
        if (GetObject(i) == object) return i;
    return -1;
}

// The strings are compared exactly with !=, not with CompareStrings. Objects are not compared.
bool TStrings::Equals(const TStrings& strings) const {
    int count = GetCount();
    if (count != strings.GetCount()) return false;
    for (int i = 0; i < count; ++i)
        if (Get(i) != strings.Get(i)) return false;
    return true;
}

std::string TStrings::GetName(int index) const {
    std::string s = Get(index);
    size_t p = s.find(FNameValueSeparator);
    return p == std::string::npos ? std::string() : s.substr(0, p);
}

// The value is everything after the first separator, so "a=b=c" gives "b=c". IndexOfName
// guarantees a separator; min only bounds the offset.
std::string TStrings::GetValue(const std::string& name) const {
    int index = IndexOfName(name);
    if (index < 0) return std::string();
    std::string s = Get(index);
    return s.substr(std::min(s.size(), s.find(FNameValueSeparator) + 1));
}

// An empty value removes the entry. A new name is appended as an empty line and then filled
// through Put. For example, SetValue("a", "") on ["a=1"] leaves an empty list.
void TStrings::SetValue(const std::string& name, const std::string& value) {
    int index = IndexOfName(name);
    if (!value.empty()) {
        if (index < 0) index = Add("");
        Put(index, name + FNameValueSeparator + value);
    } else if (index >= 0) {
        Delete(index);
    }
}

// Every line, including the last, is followed by CR LF; the size is summed first so the result is
// allocated once. An empty list gives "".
std::string TStrings::GetText() const {
    int count = GetCount();
    std::string result;
    size_t size = 0;
    for (int i = 0; i < count; ++i) size += Get(i).size() + 2;
    result.reserve(size);
    for (int i = 0; i < count; ++i) {
        result += Get(i);
        result += "\r\n";
    }
    return result;
}

// Lines end at CR, LF or CR LF, and a break at the very end adds no empty line. For example,
// "a\r\n\r\nb" gives "a", "", "b".
void TStrings::SetText(const std::string& text) {
    TStringsUpdate update(*this);
    Clear();
    size_t pos = 0, n = text.size();
    while (pos < n) {
        size_t end = text.find_first_of("\r\n", pos);
        if (end == std::string::npos) end = n;
        Add(text.substr(pos, end - pos));
        pos = end;
        if (pos < n && text[pos] == '\r') ++pos;
        if (pos < n && text[pos] == '\n') ++pos;
    }
}

std::string TStrings::GetDelimitedText() const { return JoinDelimited(FDelimiter, FQuoteChar); }

void TStrings::SetDelimitedText(const std::string& text) { SplitDelimited(text, FDelimiter, FQuoteChar); }

std::string TStrings::GetCommaText() const { return JoinDelimited(',', '"'); }

void TStrings::SetCommaText(const std::string& text) { SplitDelimited(text, ',', '"'); }

// A single empty string is written as two quote chars. SplitDelimited turns that back into one
// empty string, whereas an empty list gives "".
std::string TStrings::JoinDelimited(char delimiter, char quoteChar) const {
    int count = GetCount();
    if (count == 1 && Get(0).empty()) return std::string(2, quoteChar);
    std::string result;
    for (int i = 0; i < count; ++i) {
        std::string s = Get(i);
        // A string is quoted when it holds a control char, a space, the quote char or the
        // delimiter. Inner quote chars are doubled, so say "hi" becomes "say ""hi""".
        bool quote = std::any_of(s.begin(), s.end(), [=](char c) {
            return static_cast<unsigned char>(c) <= ' ' || c == quoteChar || c == delimiter;
        });
        if (quote) {
            std::string q(1, quoteChar);
            for (char c : s) {
                q += c;
                if (c == quoteChar) q += c;
            }
            q += quoteChar;
            s = std::move(q);
        }
        if (i > 0) result += delimiter;
        result += s;
    }
    return result;
}

// An unquoted item also ends at a blank, so "a b" splits into "a" and "b". Blanks around
// delimiters are skipped, so "a, b,c" gives a, b, c. Empty text leaves the list empty.
void TStrings::SplitDelimited(const std::string& text, char delimiter, char quoteChar) {
    TStringsUpdate update(*this);
    Clear();
    auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    size_t p = 0, n = text.size();
    while (p < n && blank(text[p])) ++p;
    while (p < n) {
        std::string s;
        if (text[p] == quoteChar) {
            // A quoted string: doubled quotes stand for one; it ends at a
            // single quote or at the end of the text.
            ++p;
            while (p < n) {
                if (text[p] == quoteChar) {
                    if (p + 1 < n && text[p + 1] == quoteChar) {
                        s += quoteChar;
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                s += text[p++];
            }
        } else {
            size_t start = p;
            while (p < n && !blank(text[p]) && text[p] != delimiter) ++p;
            s = text.substr(start, p - start);
        }
        Add(s);
        while (p < n && blank(text[p])) ++p;
        if (p < n && text[p] == delimiter) {
            // A delimiter at the very end stands for a last empty string.
            if (p + 1 == n) Add("");
            ++p;
            while (p < n && blank(text[p])) ++p;
        }
    }
}

void TStrings::BeginUpdate() {
    // Only the outermost BeginUpdate calls SetUpdateState(true), which it does before the count
    // rises.
    if (FUpdateCount == 0) SetUpdateState(true);
    ++FUpdateCount;
}

void TStrings::EndUpdate() {
    // An EndUpdate without a matching BeginUpdate is ignored. Only the call that brings the count
    // back to zero calls SetUpdateState(false).
    if (FUpdateCount <= 0) return;
    --FUpdateCount;
    if (FUpdateCount == 0) SetUpdateState(false);
}

void TStrings::SetUpdateState(bool) {}

void TStrings::DefineProperties(TFiler& filer) {
    TPersistent::DefineProperties(filer);
    // With an ancestor, the strings are stored when the ancestor is not a TStrings or differs by
    // Equals. Without one, they are stored only when the list is not empty.
    bool hasData;
    if (TPersistent* ancestor = filer.GetAncestor()) {
        auto* strings = dynamic_cast<TStrings*>(ancestor);
        hasData = !strings || !Equals(*strings);
    } else {
        hasData = GetCount() > 0;
    }
    filer.DefineProperty("Strings", TReaderProc(this, &TStrings::ReadData), TWriterProc(this, &TStrings::WriteData),
                         hasData);
}

// The list is cleared and refilled from the reader's strings until the end-of-list marker is
// reached.
void TStrings::ReadData(TReader& reader) {
    reader.ReadListBegin();
    {
        TStringsUpdate update(*this);
        Clear();
        while (!reader.EndOfList()) Add(reader.ReadString());
    }
    reader.ReadListEnd();
}

void TStrings::WriteData(TWriter& writer) {
    writer.WriteListBegin();
    int count = GetCount();
    for (int i = 0; i < count; ++i) writer.WriteString(Get(i));
    writer.WriteListEnd();
}

int TStrings::CompareStrings(const std::string& s1, const std::string& s2) const {
    return CompareText(s1, s2);
}

void TStrings::LoadFromFile(const std::string& fileName) {
    TFileStream stream(fileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(stream);
}

void TStrings::LoadFromStream(TStream& stream) {
    TStringsUpdate update(*this);
    // The text runs from the current position to the end of the stream. It is read in chunks of at
    // most 1 << 30 bytes because ReadBuffer takes an int32 count, so 3 GiB is read as three 1 GiB
    // chunks.
    int64_t size = stream.GetSize() - stream.GetPosition();
    stream.CheckAvailable(size);
    std::string text(size_t(size), '\0');
    int64_t done = 0;
    while (done < size) {
        int32_t n = int32_t(std::min<int64_t>(size - done, 1 << 30));
        stream.ReadBuffer(text.data() + done, n);
        done += n;
    }
    // The text is split by SetText, so CR, LF and CR LF all end lines.
    SetText(text);
}

void TStrings::SaveToFile(const std::string& fileName) const {
    TFileStream stream(fileName, fmCreate);
    SaveToStream(stream);
}

// Writes GetText, so every line, including the last, ends with CR LF. The chunking matches
// LoadFromStream.
void TStrings::SaveToStream(TStream& stream) const {
    std::string text = GetText();
    size_t done = 0;
    while (done < text.size()) {
        int32_t n = int32_t(std::min<size_t>(text.size() - done, 1u << 30));
        stream.WriteBuffer(text.data() + done, n);
        done += size_t(n);
    }
}

// Assigning a list to itself does nothing. Otherwise the delimiter, quote char and separator are
// copied along with the strings and their objects. Sources that are not TStrings go to
// TPersistent::Assign.
void TStrings::Assign(TPersistent* source) {
    if (auto* strings = dynamic_cast<TStrings*>(source)) {
        if (strings == this) return;
        TStringsUpdate update(*this);
        Clear();
        FDelimiter = strings->FDelimiter;
        FQuoteChar = strings->FQuoteChar;
        FNameValueSeparator = strings->FNameValueSeparator;
        AddStrings(*strings);
        return;
    }
    TPersistent::Assign(source);
}

// ---- TStringList ---------------------------------------------------------------

void TStringList::CheckIndex(int index) const {
    if (index < 0 || index >= GetCount()) Error(msg::ListIndexError, index);
}

std::string TStringList::Get(int index) const { return GetRef(index); }

const std::string& TStringList::TStringItem::EmptyString() noexcept {
    // One function-local static, built on the first call; references to it remain valid for the
    // rest of the program.
    static const std::string empty;
    return empty;
}

// The index is checked; Get copies the string referred to here.
const std::string& TStringList::GetRef(int index) const {
    CheckIndex(index);
    return FItems[size_t(index)].String();
}

void TStringList::Clear() {
    // Clearing an empty list sends no change notification.
    if (FItems.empty()) return;
    BeginChange();
    std::vector<TStringItem>().swap(FItems);
    Changed();
}

void TStringList::Delete(int index) {
    CheckIndex(index);
    BeginChange();
    FItems.erase(FItems.begin() + index);
    Changed();
}

// Removes every entry whose object doomed accepts, keeping the others in order, and returns how
// many went. With objects A B C D where B and D are doomed: first is B, C is moved into B's slot,
// D is dropped, 2 is returned and A C remains. No notification is sent when nothing matches.
int TStringList::RemoveEntriesIf(bool (*doomed)(TObject* object, void* context), void* context) {
    auto first = std::find_if(FItems.begin(), FItems.end(),
                              [&](const TStringItem& item) { return doomed(item.FObject, context); });
    if (first == FItems.end()) return 0;
    BeginChange();
    // The first doomed entry is known; the rest are asked once each.
    auto kept = first;
    for (auto it = std::next(first); it != FItems.end(); ++it)
        if (!doomed(it->FObject, context)) *kept++ = std::move(*it);
    const int removed = int(FItems.end() - kept);
    FItems.erase(kept, FItems.end());
    Changed();
    return removed;
}

void TStringList::Insert(int index, const std::string& s) { InsertObject(index, s, nullptr); }

void TStringList::Put(int index, const std::string& s) {
    // A sorted list refuses Put, even when the new string would keep the order.
    if (FSorted) Error(msg::SortedListError, 0);
    CheckIndex(index);
    BeginChange();
    FItems[size_t(index)].SetString(s);
    Changed();
}

TObject* TStringList::GetObject(int index) const {
    CheckIndex(index);
    return FItems[size_t(index)].FObject;
}

// Allowed on a sorted list, since the order depends only on the strings.
void TStringList::PutObject(int index, TObject* object) {
    CheckIndex(index);
    BeginChange();
    FItems[size_t(index)].FObject = object;
    Changed();
}

void TStringList::SetCapacity(int value) {
    // Only grows the reservation. Smaller values, even below Count, are ignored, unlike
    // TList::SetCapacity, which throws.
    if (value > GetCapacity()) FItems.reserve(size_t(value));
}

int TStringList::Add(const std::string& s) { return AddObject(s, nullptr); }

// Appends count default-constructed entries holding the given objects, with one Changing/Changed
// pair for the whole batch. Refused on a sorted list.
void TStringList::AppendObjects(TObject* const* objects, std::size_t count) {
    if (FSorted) Error(msg::SortedListError, 0);
    if (count == 0) return;
    BeginChange();
    FItems.reserve(FItems.size() + count);
    FItems.resize(FItems.size() + count);
    TStringItem* added = FItems.data() + (FItems.size() - count);
    for (std::size_t i = 0; i < count; ++i) added[i].FObject = objects[i];
    Changed();
}

int TStringList::AddObject(const std::string& s, TObject* object) {
    int index = GetCount();
    // On a sorted list, Find yields the insertion point. With dupIgnore a match returns the
    // existing index without adding; dupError throws; dupAccept inserts at Find's position. An
    // unsorted list simply appends.
    if (FSorted && Find(s, index)) {
        if (FDuplicates == dupIgnore) return index;
        if (FDuplicates == dupError) Error(msg::DuplicateString, 0);
    }
    InsertItem(index, s, object);
    return index;
}

void TStringList::InsertObject(int index, const std::string& s, TObject* object) {
    if (FSorted) Error(msg::SortedListError, 0);
    if (index < 0 || index > GetCount()) Error(msg::ListIndexError, index);
    InsertItem(index, s, object);
}

// No checks are made here; AddObject and InsertObject validate the index and sorting first.
void TStringList::InsertItem(int index, const std::string& s, TObject* object) {
    BeginChange();
    FItems.insert(FItems.begin() + index, TStringItem(s, object));
    Changed();
}

void TStringList::Exchange(int index1, int index2) {
    CheckIndex(index1);
    CheckIndex(index2);
    BeginChange();
    std::swap(FItems[size_t(index1)], FItems[size_t(index2)]);
    Changed();
}

void TStringList::Move(int curIndex, int newIndex) {
    if (curIndex == newIndex) return;
    CheckIndex(curIndex);
    CheckIndex(newIndex);
    // Checked before anything moves: a sorted list must not lose the item.
    if (FSorted) Error(msg::SortedListError, 0);
    BeginChange();
    auto first = FItems.begin();
    // Same rotation as TList::Move: with A B C D, Move(1,3) gives A C D B.
    if (curIndex < newIndex) std::rotate(first + curIndex, first + curIndex + 1, first + newIndex + 1);
    else std::rotate(first + newIndex, first + curIndex, first + curIndex + 1);
    Changed();
}

int TStringList::IndexOf(const std::string& s) const {
    if (FSorted) {
        int index;
        return Find(s, index) ? index : -1;
    }
    int count = GetCount();
    for (int i = 0; i < count; ++i)
        if (CompareStrings(FItems[size_t(i)].String(), s) == 0) return i;
    return -1;
}

// A binary search that leaves index at the insertion point when nothing is found. With ["a","c"],
// Find("b") checks "a" (l becomes 1), then "c" (h becomes 0), and returns false with index 1.
// Under dupAccept the search keeps going left, so index lands on the first equal item.
bool TStringList::Find(const std::string& s, int& index) const {
    bool found = false;
    int l = 0, h = GetCount() - 1;
    while (l <= h) {
        int i = (l + h) >> 1;
        int c = CompareStrings(FItems[size_t(i)].String(), s);
        if (c < 0) {
            l = i + 1;
        } else {
            h = i - 1;
            if (c == 0) {
                found = true;
                if (FDuplicates != dupAccept) l = i;
            }
        }
    }
    index = l;
    return found;
}

void TStringList::Sort() {
    CustomSort([](TStringList* list, int index1, int index2) {
        return list->CompareStrings(list->FItems[size_t(index1)].String(), list->FItems[size_t(index2)].String());
    });
}

void TStringList::CustomSort(TStringListSortCompare compare) {
    // A sorted list is never re-sorted here. This is why SetSorted sorts before setting FSorted,
    // and why SetCaseSensitive clears the flag first.
    if (FSorted || GetCount() < 2 || !compare) return;
    QuickSort(compare);
}

// The whole sort sends one Changing/Changed pair.
void TStringList::QuickSort(TStringListSortCompare compare) {
    BeginChange();
    auto cmp = [&](int a, int b) { return compare(this, a, b); };
    auto swap = [&](int a, int b) { std::swap(FItems[size_t(a)], FItems[size_t(b)]); };
    QuickSortRange(0, GetCount() - 1, cmp, swap);
    Changed();
}

void TStringList::SetSorted(bool value) {
    if (value == FSorted) return;
    // The sort must run while FSorted is still false, or CustomSort would return without sorting.
    if (value) Sort();
    FSorted = value;
}

void TStringList::SetCaseSensitive(bool value) {
    if (value == FCaseSensitive) return;
    FCaseSensitive = value;
    // The order must follow the new comparison, or Find would miss items.
    if (FSorted && GetCount() > 1) {
        // The flag is cleared so CustomSort will sort, then restored even if the sort throws.
        FSorted = false;
        try {
            Sort();
        } catch (...) {
            FSorted = true;
            throw;
        }
        FSorted = true;
    }
}

void TStringList::SetUpdateState(bool updating) {
    // This runs before BeginUpdate raises the count and after EndUpdate lowers it to zero.
    // OnChanging and OnChange therefore fire once around a whole update, and the per-edit calls in
    // between stay silent.
    if (updating) Changing();
    else Changed();
}

int TStringList::CompareStrings(const std::string& s1, const std::string& s2) const {
    return FCaseSensitive ? CompareStr(s1, s2) : CompareText(s1, s2);
}

void TStringList::Changed() {
    // Suppressed while an update is in progress.
    if (GetUpdateCount() == 0 && OnChange) OnChange(this);
}

void TStringList::Changing() {
    if (GetUpdateCount() == 0 && OnChanging) OnChanging(this);
}

void TStringList::BeginChange() {
    // Each edit receives a fresh mark, even when its notification is suppressed.
    FChangeMark = NewChangeMark();
    Changing();
}

std::uint64_t TStringList::NewChangeMark() noexcept {
    // Lists are made and filled on more than one thread (a load's).
    static std::atomic<std::uint64_t> last{0};
    // Relaxed ordering is enough because only uniqueness matters. The +1 means the first mark
    // handed out is 1.
    return last.fetch_add(1, std::memory_order_relaxed) + 1;
}

// ---- TChangeLink ---------------------------------------------------------------

TChangeLink::~TChangeLink() {
    // Unregisters only when the sender implements IChangeLinkSender; a null sender is skipped.
    if (auto* sender = dynamic_cast<IChangeLinkSender*>(FSender)) sender->UnRegisterChanges(this);
}

void TChangeLink::Change() {
    // Forwards the sender, not the link, to the handler, if one is set.
    if (OnChange) OnChange(FSender);
}

} // namespace gcl
