/*
 * Provides a tree view whose nodes keep wide (UTF-16) text on top of the class library's 8-bit
 * tree view. Each TUniTreeNode keeps a wide text in step with its 8-bit text. TUniTreeNodes
 * streams all node texts as UTF-8 in an extra "Utf8Data" binary property. TUniCustomTreeView
 * reroutes the default sort, wide notifications, tooltip text and the in-place label editor so the
 * window shows and edits the wide text. The first window created on a Unicode platform records the
 * library's default compare function in GDefaultCompare, which WndProc later uses to spot sorts to
 * reroute. DestroyWnd saves the wide texts and CreateWnd puts them back.
 */
#include "gcl/rtl/WinApi.h"

#include "unicode/UniComCtrls.h"

#include <algorithm>
#include <cstring>

#include "gcl/Forms.h"
#include "gcl/Messages.h"
#include "gcl/rtl/Filer.h"
#include "gcl/rtl/Libraries.h"
#include "gcl/rtl/Scopes.h"
#include "gcl/rtl/Strings.h"
#include "gcl/rtl/TypInfo.h"
#include "unicode/UniActnList.h"
#include "unicode/UniControls.h"
#include "unicode/UniSysUtils.h"
#include "unicode/UniSystem.h"

namespace qelvo {

GCL_IMPLEMENT_CLASS(TUniTreeNode)
GCL_IMPLEMENT_CLASS(TUniTreeNodes)
GCL_IMPLEMENT_CLASS(_UniInternalCustomTreeView)
GCL_IMPLEMENT_CLASS(TUniCustomTreeView)

namespace {

// Deeper node streams are refused: a hostile stream could otherwise
// exhaust the stack.
constexpr int kMaxNodeDepth = 4096;
// The six Int32 fields of a node record, then its length byte.
constexpr int32_t kRecordHead = 24 + 1;
// The largest node record: the fields, the length byte and 255 bytes.
constexpr int32_t kMaxNodeRecord = kRecordHead + 255;
// A node record's text that begins with this mark is read as UTF-8 after it; any other record text
// is read as 8-bit text.
constexpr char kUtf8Mark[] = "\xEF\xBB\xBF";
constexpr size_t kUtf8MarkSize = 3;
// The tooltip's own text buffer before common controls 4.71.
constexpr size_t kTipBufferSize = 80;
// The same major << 16 | minor packing as ComCtlVersion, so a plain unsigned comparison orders
// versions: 4.71 is 4 * 65536 + 71 = 262215.
constexpr unsigned kComCtl471 = (4u << 16) | 71u;
// HookEditor stores the tree pointer on the editor window under this property name, and
// EditorWndProc reads it back to find its tree.
const wchar_t kEditorProp[] = L"Qelvo.UniTreeView.Editor";

// The class library's default node comparison, taken from the first
// TVM_SORTCHILDRENCB a new tree sends while it captures it.
PFNTVCOMPARE GDefaultCompare = nullptr;

// Reads four raw bytes in machine order, the same layout WriteInt32 writes.
int32_t ReadInt32(gcl::TStream& stream) {
    int32_t value = 0;
    stream.ReadBuffer(&value, sizeof value);
    return value;
}

void WriteInt32(gcl::TStream& stream, int32_t value) { stream.WriteBuffer(&value, sizeof value); }

// Every malformed case in the UTF-8 node reader ends here.
[[noreturn]] void RaiseReadError() { throw gcl::EReadError(gcl::msg::ReadError); }

// UTF-16 surrogate ranges, used so that no cut or copy splits a pair.
bool IsHighSurrogate(wchar_t c) noexcept { return c >= 0xD800 && c <= 0xDBFF; }
bool IsLowSurrogate(wchar_t c) noexcept { return c >= 0xDC00 && c <= 0xDFFF; }

// At most Count units of Text, one fewer when that would end inside a
// surrogate pair.
size_t WholeCharacters(const std::wstring& text, size_t count) noexcept {
    // Example: for count 79, if units 78 and 79 form a surrogate pair, 78 is returned so the pair
    // is not split.
    if (count >= text.size()) return text.size();
    if (count > 0 && IsHighSurrogate(text[count - 1]) && IsLowSurrogate(text[count])) --count;
    return count;
}

// Has the setter shape SetSyncedWideString takes; stores the 8-bit text through the base node.
void SetNodeAnsiText(gcl::TObject* obj, const std::string& value) {
    static_cast<gcl::TTreeNode*>(obj)->SetText(value);
}

// Yields null for a null node and for any node that is not a TUniTreeNode, so every typed getter
// below can return null.
TUniTreeNode* AsUni(gcl::TTreeNode* node) noexcept { return dynamic_cast<TUniTreeNode*>(node); }

// The collection's reading flag for the lifetime of the object.
class TReadingScope {
public:
    // Keeps the previous flag, so nested scopes and exception paths restore it rather than forcing
    // false.
    explicit TReadingScope(gcl::TTreeNodes& nodes) noexcept : FNodes(nodes), FOld(nodes.GetReading()) {
        nodes.SetReading(true);
    }
    ~TReadingScope() { FNodes.SetReading(FOld); }
    TReadingScope(const TReadingScope&) = delete;
    TReadingScope& operator=(const TReadingScope&) = delete;

private:
    gcl::TTreeNodes& FNodes;
    bool FOld;
};

// The parts of a notification's item that find its node.
TVITEMA ItemKey(const TVITEMW& item) noexcept {
    TVITEMA key{};
    key.mask = item.mask;
    key.hItem = item.hItem;
    key.lParam = item.lParam;
    return key;
}

// Only the four codes CNNotify forwards are mapped; any other code comes back unchanged.
UINT AnsiNotificationCode(UINT code) noexcept {
    switch (code) {
    case TVN_DELETEITEMW:
        return TVN_DELETEITEMA;
    case TVN_BEGINDRAGW:
        return TVN_BEGINDRAGA;
    case TVN_ITEMEXPANDEDW:
        return TVN_ITEMEXPANDEDA;
    case TVN_ITEMEXPANDINGW:
        return TVN_ITEMEXPANDINGA;
    default:
        return code;
    }
}

// The version of the loaded common controls as major << 16 | minor (0
// when it cannot be asked).
unsigned ComCtlVersion() {
    // Computed once on the first call; the library and its export are also function statics.
    static const unsigned version = [] {
        struct TDllVersionInfo {
            DWORD cbSize;
            DWORD dwMajorVersion;
            DWORD dwMinorVersion;
            DWORD dwBuildNumber;
            DWORD dwPlatformID;
        };
        static gcl::TSystemLibrary comctl32{"comctl32.dll"};
        static gcl::TLibraryProc<HRESULT(CALLBACK*)(TDllVersionInfo*)> dllGetVersion{comctl32, "DllGetVersion"};
        auto get = dllGetVersion.Get();
        TDllVersionInfo info{};
        info.cbSize = sizeof info;
        // A missing export or a failed call gives 0, which is below kComCtl471, so NeedTextW then
        // treats the library as old.
        if (!get || FAILED(get(&info))) return 0u;
        // Example: version 5.82 gives 5 * 65536 + 82 = 327762.
        return static_cast<unsigned>((info.dwMajorVersion << 16) | (info.dwMinorVersion & 0xFFFF));
    }();
    return version;
}

// The wide node comparison that replaces the class library's default
// one: OnCompare when the tree has one, else lstrcmpW of the wide texts.
int CALLBACK WideTreeViewSort(LPARAM node1, LPARAM node2, LPARAM data) {
    // Each item's lParam is its node pointer, so the comparison receives nodes directly.
    auto* n1 = reinterpret_cast<gcl::TTreeNode*>(node1);
    auto* n2 = reinterpret_cast<gcl::TTreeNode*>(node2);
    // A missing node compares as equal.
    if (!n1 || !n2) return 0;
    gcl::TCustomTreeView* tree = n1->GetTreeView();
    int result = 0;
    // The tree's OnCompare receives the sort data and writes the result; without it, lstrcmpW
    // compares the wide texts using the user's locale.
    GCL_GUARD(tree, {
        if (tree && tree->OnCompare)
            tree->OnCompare(tree, n1, n2, static_cast<intptr_t>(data), result);
        else
            result = lstrcmpW(TUniTreeNodes::WideTextOf(n1).c_str(), TUniTreeNodes::WideTextOf(n2).c_str());
    });
    return result;
}

} // namespace

// ---- TUniTreeNode --------------------------------------------------------------------

std::wstring TUniTreeNode::GetText() const { return GetSyncedWideString(FWideText, inherited::GetText()); }

void TUniTreeNode::SetText(const std::wstring& value) {
    SetSyncedWideString(value, FWideText, inherited::GetText(), &SetNodeAnsiText, this);
}

// The base copy runs first. A node being deleted takes no wide text. Only a TUniTreeNode source
// carries one, so an 8-bit source leaves the text the base copy set.
void TUniTreeNode::Assign(gcl::TPersistent* source) {
    inherited::Assign(source);
    if (GetDeleting()) return;
    if (auto* node = dynamic_cast<TUniTreeNode*>(source)) SetText(node->GetText());
}

// Each typed accessor in this group returns null where the base object is not of the Uni type.
TUniTreeNode* TUniTreeNode::GetItem(int index) const { return AsUni(inherited::GetItem(index)); }

TUniTreeNode* TUniTreeNode::GetNext() const noexcept { return AsUni(inherited::GetNext()); }

TUniTreeNode* TUniTreeNode::GetNextSibling() const noexcept { return AsUni(inherited::GetNextSibling()); }

TUniTreeNode* TUniTreeNode::GetPrevSibling() const noexcept { return AsUni(inherited::GetPrevSibling()); }

TUniTreeNodes* TUniTreeNode::GetNodes() const noexcept { return dynamic_cast<TUniTreeNodes*>(inherited::GetNodes()); }

TUniCustomTreeView* TUniTreeNode::GetTreeView() const noexcept {
    return dynamic_cast<TUniCustomTreeView*>(inherited::GetTreeView());
}

// ---- TUniTreeNodes -------------------------------------------------------------------

// The node comes with the 8-bit form of its text, so that the window
// learns it with the node: for most texts the wide text then changes
// nothing more (each word to the window about one item costs it a search
// among all items on some systems).
TUniTreeNode* TUniTreeNodes::Add(TUniTreeNode* sibling, const std::wstring& s) {
    TUniTreeNode* node = AsUni(inherited::Add(sibling, gcl::WideToAnsi(s)));
    // Stores the wide text, which matters when the 8-bit conversion cannot hold every character.
    if (node) node->SetText(s);
    return node;
}

// No wide text is given; the node starts with only the 8-bit text.
TUniTreeNode* TUniTreeNodes::Add(TUniTreeNode* sibling, const std::string& s) {
    return AsUni(inherited::Add(sibling, s));
}

TUniTreeNode* TUniTreeNodes::AddChild(TUniTreeNode* parent, const std::wstring& s) {
    // Same pattern as Add: the child comes with its 8-bit text, then receives the wide one.
    TUniTreeNode* node = AsUni(inherited::AddChild(parent, gcl::WideToAnsi(s)));
    if (node) node->SetText(s);
    return node;
}

TUniTreeNode* TUniTreeNodes::GetItem(int absoluteIndex) const { return AsUni(inherited::GetItem(absoluteIndex)); }

TUniTreeNode* TUniTreeNodes::GetFirstNode() const noexcept { return AsUni(inherited::GetFirstNode()); }

TUniTreeNode* TUniTreeNodes::GetNode(HTREEITEM itemId) const { return AsUni(inherited::GetNode(itemId)); }

// Accepts any node; a node that is not a TUniTreeNode has its 8-bit text converted. The node must
// not be null.
std::wstring TUniTreeNodes::WideTextOf(const gcl::TTreeNode* node) {
    if (auto* uni = dynamic_cast<const TUniTreeNode*>(node)) return uni->GetText();
    return gcl::AnsiToWide(node->GetText());
}

// Lists the texts in GetNext (depth-first) order, so entry i belongs to the node at absolute index
// i, which RestoreSavedTexts relies on. EndUpdate runs on both the normal and the throwing path.
void TUniTreeNodes::GetNodesText(TWideStrings* list) const {
    list->BeginUpdate();
    try {
        list->Clear();
        for (gcl::TTreeNode* node = inherited::GetFirstNode(); node; node = node->GetNext())
            list->Add(WideTextOf(node));
    } catch (...) {
        list->EndUpdate();
        throw;
    }
    list->EndUpdate();
}

// Walks both trees in GetNext order, comparing data pointer and wide text. Any mismatch, or one
// tree running out first, counts as different. Example: an ancestor with three nodes against two
// equal nodes leaves b non-null, so the result is true.
bool TUniTreeNodes::Utf8DataDiffers(gcl::TPersistent* ancestor) const {
    auto* other = dynamic_cast<gcl::TTreeNodes*>(ancestor);
    // When the ancestor is not a node collection, the data counts as different whenever this
    // collection has any node.
    if (!other) return inherited::GetFirstNode() != nullptr;
    gcl::TTreeNode* a = inherited::GetFirstNode();
    gcl::TTreeNode* b = other->GetFirstNode();
    while (a && b) {
        if (a->GetData() != b->GetData() || WideTextOf(a) != WideTextOf(b)) return true;
        a = a->GetNext();
        b = b->GetNext();
    }
    return a || b;
}

void TUniTreeNodes::DefineProperties(gcl::TFiler& filer) {
    inherited::DefineProperties(filer);
    // With an ancestor, Utf8Data is written only when it differs from the ancestor; without one,
    // only when there is at least one node.
    const bool hasData = filer.GetAncestor() ? Utf8DataDiffers(filer.GetAncestor()) : inherited::GetFirstNode() != nullptr;
    filer.DefineBinaryProperty("Utf8Data", gcl::TStreamProc(this, &TUniTreeNodes::ReadUtf8Data),
                               gcl::TStreamProc(this, &TUniTreeNodes::WriteUtf8Data), hasData);
}

// Returns the mark followed by as many whole characters of UTF-8 as fit in 255 bytes, so the
// result fits the record's length byte. Example: the mark's 3 bytes leave 252, so a text of 100
// three-byte characters keeps 84 of them.
std::string Utf8NodeRecordText(const std::wstring& text) {
    std::string result(kUtf8Mark, kUtf8MarkSize);
    size_t units = 0;
    while (units < text.size()) {
        size_t step = 1;
        // A surrogate pair is converted as one piece, so its halves are never encoded apart.
        if (IsHighSurrogate(text[units]) && units + 1 < text.size() && IsLowSurrogate(text[units + 1])) step = 2;
        if (units + step > 255) break;
        const std::string piece = WideStringToUTF8(text.substr(units, step));
        // Stops before the first character that would pass 255 bytes; the rest of the text is
        // dropped.
        if (result.size() + piece.size() > 255) break;
        result += piece;
        units += step;
    }
    return result;
}

// Writes one record: a size, the image, selected, state and overlay indexes, the data value, the
// child count, a length byte and the text. The children follow depth-first. The size is 25 plus
// the text length, and at least 28 because the mark is always present.
void TUniTreeNodes::WriteUtf8Node(gcl::TStream& stream, gcl::TTreeNode* node) {
    const std::string text = Utf8NodeRecordText(WideTextOf(node));
    const auto length = static_cast<uint8_t>(text.size());
    WriteInt32(stream, kRecordHead + length);
    WriteInt32(stream, node->GetImageIndex());
    WriteInt32(stream, node->GetSelectedIndex());
    WriteInt32(stream, node->GetStateIndex());
    WriteInt32(stream, node->GetOverlayIndex());
    // The data pointer's value is stored narrowed to 32 bits.
    WriteInt32(stream, static_cast<int32_t>(reinterpret_cast<intptr_t>(node->GetData())));
    WriteInt32(stream, node->GetCount());
    stream.WriteBuffer(&length, 1);
    stream.WriteBuffer(text.data(), length);
    for (int i = 0; i < node->GetCount(); ++i) WriteUtf8Node(stream, node->GetItem(i));
}

// The number of roots comes first, counted by walking siblings; then each root's subtree follows.
void TUniTreeNodes::WriteUtf8Data(gcl::TStream& stream) {
    int32_t roots = 0;
    for (gcl::TTreeNode* node = inherited::GetFirstNode(); node; node = node->GetNextSibling()) ++roots;
    WriteInt32(stream, roots);
    for (gcl::TTreeNode* node = inherited::GetFirstNode(); node; node = node->GetNextSibling())
        WriteUtf8Node(stream, node);
}

// Fills an existing node from one record, then adds and fills its children. The depth limit and
// the size bounds of 25 to 280 bytes refuse records that could not have been written by
// WriteUtf8Node.
void TUniTreeNodes::ReadUtf8Node(gcl::TStream& stream, TUniTreeNode* node, int depth) {
    if (!node || depth > kMaxNodeDepth) RaiseReadError();
    const int32_t size = ReadInt32(stream);
    if (size < kRecordHead || size > kMaxNodeRecord) RaiseReadError();
    // The whole record must still be in the stream before any of it is read.
    stream.CheckAvailable(size);
    int32_t fields[6];
    stream.ReadBuffer(fields, sizeof fields);
    uint8_t length = 0;
    stream.ReadBuffer(&length, 1);
    // The size covers exactly the fields, the length byte and the text.
    if (size != kRecordHead + length) RaiseReadError();
    std::string text(length, '\0');
    stream.ReadBuffer(text.data(), length);
    // The sixth field is the child count.
    const int32_t count = fields[5];
    if (count < 0) RaiseReadError();
    // Text with the mark is decoded as UTF-8 after the mark; anything else is treated as 8-bit
    // text.
    if (text.compare(0, kUtf8MarkSize, kUtf8Mark) == 0)
        node->SetText(UTF8ToWideString(text.substr(kUtf8MarkSize)));
    else
        node->SetText(gcl::AnsiToWide(text));
    node->SetImageIndex(fields[0]);
    node->SetSelectedIndex(fields[1]);
    node->SetStateIndex(fields[2]);
    node->SetOverlayIndex(fields[3]);
    node->SetData(reinterpret_cast<void*>(static_cast<intptr_t>(fields[4])));
    for (int32_t i = 0; i < count; ++i) {
        // Each child needs at least its Size field and a record head.
        stream.CheckAvailable(4 + kRecordHead);
        // Each child starts with an empty wide text and is filled by the recursive read, one level
        // deeper.
        ReadUtf8Node(stream, AddChild(node, std::wstring()), depth + 1);
    }
}

void TUniTreeNodes::ReadUtf8Data(gcl::TStream& stream) {
    // Updates are held and the reading flag is set until the function returns, including when it
    // throws.
    gcl::TUpdateGuard<gcl::TTreeNodes> update(*this);
    TReadingScope reading(*this);
    // Drops any nodes already present, so this data alone defines the tree.
    Clear();
    const int32_t count = ReadInt32(stream);
    if (count < 0) RaiseReadError();
    for (int32_t i = 0; i < count; ++i) {
        stream.CheckAvailable(4 + kRecordHead);
        ReadUtf8Node(stream, Add(nullptr, std::wstring()), 0);
    }
}

// ---- _UniInternalCustomTreeView ------------------------------------------------------

TUniTreeNode* _UniInternalCustomTreeView::FindNextToSelect() const noexcept { return AsUni(GetNextNodeToSelect()); }

// ---- TUniCustomTreeView --------------------------------------------------------------

TUniCustomTreeView::TUniCustomTreeView(gcl::TComponent* owner) : _UniInternalCustomTreeView(owner) {}

// The saved text list is held by a unique_ptr and goes with the object.
TUniCustomTreeView::~TUniCustomTreeView() = default;

TUniTreeNodes* TUniCustomTreeView::GetItems() const noexcept {
    return dynamic_cast<TUniTreeNodes*>(inherited::GetItems());
}

// Copies into the view's own collection rather than replacing it.
void TUniCustomTreeView::SetItems(TUniTreeNodes* value) { inherited::GetItems()->Assign(value); }

TUniTreeNode* TUniCustomTreeView::GetSelected() { return AsUni(inherited::GetSelected()); }

TUniTreeNode* TUniCustomTreeView::GetSelections(int index) { return AsUni(inherited::GetSelections(index)); }

TUniTreeNode* TUniCustomTreeView::GetNodeAt(int x, int y) { return AsUni(inherited::GetNodeAt(x, y)); }

// Hint get, set and stored test go through the shared wide-hint helpers; the published Hint
// property below uses these three.
std::wstring TUniCustomTreeView::GetHint() { return WideControlGetHint(this); }

void TUniCustomTreeView::SetHint(const std::wstring& value) { WideControlSetHint(this, value); }

bool TUniCustomTreeView::IsHintStored() { return IsWideHintStored(this); }

void TUniCustomTreeView::DefineProperties(gcl::TFiler& filer) {
    inherited::DefineProperties(filer);
    DefineWideProperties(filer, this);
}

// OnCreateNodeClass may swap the class, but it must still descend from TUniTreeNode; otherwise
// creation fails with an error. The node is created in this view's collection.
gcl::TTreeNode* TUniCustomTreeView::CreateNode() {
    gcl::TClass nodeClass = TUniTreeNode::StaticClass();
    if (OnCreateNodeClass) OnCreateNodeClass(this, nodeClass);
    if (!nodeClass || !nodeClass->InheritsFrom(TUniTreeNode::StaticClass()))
        throw EUniInternalError(msg::NodeClassError);
    // Every descendant of TUniTreeNode shares its metaclass type.
    return static_cast<const TUniTreeNodeMetaClass*>(nodeClass)->Create(inherited::GetItems());
}

// Since the collection made here is a TUniTreeNodes, GetItems' dynamic_cast succeeds for it.
gcl::TTreeNodes* TUniCustomTreeView::CreateNodes() { return new TUniTreeNodes(this); }

void TUniCustomTreeView::SortSiblings(std::vector<gcl::TTreeNode*>& siblings, PFNTVCOMPARE sortProc,
                                      LPARAM data) {
    // Only the library's default comparison is swapped for the wide one; any other comparison
    // passes through unchanged.
    if (UnicodePlatform && sortProc == &gcl::DefaultTreeViewSort) sortProc = &WideTreeViewSort;
    inherited::SortSiblings(siblings, sortProc, data);
}

void TUniCustomTreeView::ActionChange(gcl::TObject* sender, bool checkDefaults) {
    // The wide action properties are taken before the inherited handler runs.
    WideActionChange(this, sender, checkDefaults);
    inherited::ActionChange(sender, checkDefaults);
}

gcl::TBasicActionLinkClass TUniCustomTreeView::GetActionLinkClass() const {
    return WideActionLinkClassFor(this, inherited::GetActionLinkClass());
}

void TUniCustomTreeView::CreateWindowHandle(const gcl::TCreateParams& params) {
    // The window is created through the Unicode path with the SysTreeView32 class.
    CreateUnicodeHandle_ComCtl(this, params, L"SysTreeView32");
}

void TUniCustomTreeView::CreateWnd() {
    inherited::CreateWnd();
    // Captures the default comparison only once per process, and only on a Unicode platform. While
    // the flag is set, WndProc records the callback and swallows the sort message.
    if (UnicodePlatform && !GDefaultCompare) {
        // The class library sorts with its default comparison; the sort
        // message it sends now only shows which function that is.
        gcl::TFlagScope capturing(FCapturingDefaultCompare);
        inherited::AlphaSort(false);
    }
    // Puts back the texts DestroyWnd saved, if there are any.
    RestoreSavedTexts();
}

void TUniCustomTreeView::DestroyWnd() {
    // Only a window that goes away while the component stays saves its wide texts. Sorting is
    // switched off so that recreating the window does not reorder the nodes before their texts are
    // matched back by absolute index.
    if (HandleAllocated() && !GetComponentState().Contains(gcl::csDestroying)) {
        auto saved = std::make_unique<TUniStringList>();
        GetItems()->GetNodesText(saved.get());
        FSavedNodeText = std::move(saved);
        FSavedSortType = GetSortType();
        SetSortType(gcl::stNone);
    }
    inherited::DestroyWnd();
    // Unhooks after the window is gone, since the editor window may already have been destroyed
    // with it.
    UnhookEditor();
}

// The wide texts kept while there was no window go back to their nodes by
// absolute index, all at once: a node whose 8-bit text was changed
// meanwhile keeps its new text.
void TUniCustomTreeView::RestoreSavedTexts() {
    if (!FSavedNodeText) return;
    std::unique_ptr<TUniStringList> saved = std::move(FSavedNodeText);
    const gcl::TSortType sortType = FSavedSortType;
    FSavedSortType = gcl::stNone;
    int index = 0;
    for (gcl::TTreeNode* node = inherited::GetItems()->GetFirstNode(); node && index < saved->GetCount();
         node = node->GetNext(), ++index) {
        TUniTreeNode* uni = AsUni(node);
        const std::wstring text = saved->Get(index);
        // A saved text returns only when its 8-bit form equals the node's current text. Example:
        // saved wide text "Ab" whose node was renamed to "X" meanwhile stays "X".
        if (uni && gcl::WideToAnsi(text) == node->GetText()) uni->FWideText = text;
    }
    // A sort type chosen while there was no window stays.
    if (GetSortType() == gcl::stNone) SetSortType(sortType);
}

void TUniCustomTreeView::WndProc(gcl::TMessage& message) {
    // Sort requests are the only messages intercepted here.
    if (message.Msg == TVM_SORTCHILDRENCB && message.LParam) {
        auto* sort = reinterpret_cast<TVSORTCB*>(message.LParam);
        if (FCapturingDefaultCompare) {
            GDefaultCompare = sort->lpfnCompare;
            // Nothing was sorted: the nodes keep their order unread.
            message.Result = 0;
            return;
        }
        // Only sorts that use the captured default comparison are rerouted; a caller's own
        // comparison goes to the inherited handler.
        if (UnicodePlatform && GDefaultCompare && sort->lpfnCompare == GDefaultCompare && HandleAllocated()) {
            SortChildrenW(message);
            return;
        }
    }
    inherited::WndProc(message);
}

// Works on a copy, so the sender's structure keeps its compare pointer. The window sorts with the
// wide comparison, and its answer becomes the message result.
void TUniCustomTreeView::SortChildrenW(gcl::TMessage& message) {
    TVSORTCB wide = *reinterpret_cast<TVSORTCB*>(message.LParam);
    wide.lpfnCompare = &WideTreeViewSort;
    message.Result = SendMessageW(GetHandle(), TVM_SORTCHILDRENCB, message.WParam, reinterpret_cast<LPARAM>(&wide));
}

void TUniCustomTreeView::Dispatch(gcl::TMessage& message) {
    // A tooltip text request that NeedTextW answers stops here; all other messages go on to the
    // inherited dispatch.
    if (message.Msg == WM_NOTIFY && message.LParam && UnicodePlatform &&
        reinterpret_cast<NMHDR*>(message.LParam)->code == TTN_NEEDTEXTW && NeedTextW(message))
        return;
    inherited::Dispatch(message);
}

// Before common controls 4.71 a tooltip shows at most its own 80-character
// buffer: a longer node text is cut to fit it.
bool TUniCustomTreeView::NeedTextW(gcl::TMessage& message) {
    // Returning false leaves the request to the normal handling. The node under the cursor is
    // found in client coordinates.
    auto* info = reinterpret_cast<NMTTDISPINFOW*>(message.LParam);
    POINT cursor{};
    if (!HandleAllocated() || !GetCursorPos(&cursor)) return false;
    ::ScreenToClient(GetHandle(), &cursor);
    TUniTreeNode* node = GetNodeAt(cursor.x, cursor.y);
    if (!node) return false;
    const std::wstring text = node->GetText();
    // Only tooltips identified by window handle, for a node with text, are handled here.
    if (text.empty() || !(info->uFlags & TTF_IDISHWND)) return false;
    // A newer library, or a text shorter than 80 units, needs no cutting. Example: a 100-unit text
    // copies 79 units, or 78 if units 78 and 79 form a surrogate pair.
    if (ComCtlVersion() >= kComCtl471 || text.size() < kTipBufferSize) return false;
    const size_t count = WholeCharacters(text, kTipBufferSize - 1);
    // Zeroing first leaves a terminator after the copied units.
    std::memset(info->szText, 0, sizeof info->szText);
    std::memcpy(info->szText, text.data(), count * sizeof(wchar_t));
    info->lpszText = info->szText;
    // Raises the tooltip above other windows without moving, sizing or activating it.
    SetWindowPos(info->hdr.hwndFrom, HWND_TOP, 0, 0, 0, 0, SWP_NOACTIVATE | SWP_NOSIZE | SWP_NOMOVE);
    message.Result = 1;
    return true;
}

void TUniCustomTreeView::CNNotify(gcl::TMessage& message) {
    auto* header = reinterpret_cast<NMHDR*>(message.LParam);
    // With no header, or on a non-Unicode platform, the inherited handler gets the notification
    // unchanged.
    if (!header || !UnicodePlatform) {
        inherited::CNNotify(message);
        return;
    }
    auto* info = reinterpret_cast<NMTVDISPINFOW*>(message.LParam);
    switch (header->code) {
    case TVN_GETDISPINFOW:
        GetDispInfo(*info);
        return;
    case TVN_SETDISPINFOW:
        // Takes the window's new text only when a real text pointer is given.
        if ((info->item.mask & TVIF_TEXT) && info->item.pszText && info->item.pszText != LPSTR_TEXTCALLBACKW)
            if (TUniTreeNode* node = AsUni(NodeFromItem(ItemKey(info->item)))) node->SetText(info->item.pszText);
        return;
    case TVN_BEGINLABELEDITW: {
        gcl::TTreeNode* node = NodeFromItem(ItemKey(info->item));
        // A result of 1 cancels the label edit while dragging or when CanEdit refuses the node.
        if (Dragging() || !CanEdit(node)) {
            message.Result = 1;
            return;
        }
        message.Result = 0;
        FEditingLabel = true;
        // The editor is subclassed so its keys pass through EditorMessage.
        HookEditor(reinterpret_cast<HWND>(Perform(TVM_GETEDITCONTROL)));
        return;
    }
    case TVN_ENDLABELEDITW:
        message.Result = 0;
        // One edit ends once: the window may report the end again when its
        // editor loses the focus while going away.
        if (!FEditingLabel) return;
        FEditingLabel = false;
        EndLabelEdit(*info);
        return;
    case TVN_DELETEITEMW:
    case TVN_BEGINDRAGW:
    case TVN_ITEMEXPANDEDW:
    case TVN_ITEMEXPANDINGW: {
        // The class library reads these under their 8-bit codes.
        const UINT code = header->code;
        // The header belongs to the sender, so its code is swapped only for the call and put back
        // on both the normal and the throwing path.
        header->code = AnsiNotificationCode(code);
        try {
            inherited::CNNotify(message);
        } catch (...) {
            header->code = code;
            throw;
        }
        header->code = code;
        return;
    }
    default:
        inherited::CNNotify(message);
        return;
    }
}

// Answers the window's request for an item's text and images from the node. An item without a node
// is left untouched.
void TUniCustomTreeView::GetDispInfo(NMTVDISPINFOW& info) {
    TVITEMW& item = info.item;
    gcl::TTreeNode* node = NodeFromItem(ItemKey(item));
    if (!node) return;
    if ((item.mask & TVIF_TEXT) && item.pszText && item.pszText != LPSTR_TEXTCALLBACKW && item.cchTextMax > 0) {
        // The buffer holds cchTextMax characters with the terminator.
        const std::wstring text = TUniTreeNodes::WideTextOf(node);
        // Example: with cchTextMax 260 and a 300-unit text, 259 units are copied and the
        // terminator goes at index 259.
        const size_t count = WholeCharacters(text, static_cast<size_t>(item.cchTextMax) - 1);
        std::memcpy(item.pszText, text.data(), count * sizeof(wchar_t));
        item.pszText[count] = L'\0';
    }
    if (item.mask & TVIF_IMAGE) {
        // GetImageIndex(node) runs before the index is read, so whatever it sets on the node is
        // what the window receives.
        GetImageIndex(node);
        item.iImage = node->GetImageIndex();
    }
    if (item.mask & TVIF_SELECTEDIMAGE) {
        GetSelectedIndex(node);
        item.iSelectedImage = node->GetSelectedIndex();
    }
}

// A null text means the edit was cancelled, so only OnCancelEdit runs. The wide OnEdited is
// preferred over the 8-bit one. The result goes into the node as wide text, or converted to 8-bit
// for a plain node; a null node takes nothing.
void TUniCustomTreeView::EndLabelEdit(NMTVDISPINFOW& info) {
    gcl::TTreeNode* node = NodeFromItem(ItemKey(info.item));
    if (!info.item.pszText) {
        if (OnCancelEdit) OnCancelEdit(this, node);
        return;
    }
    std::wstring text = info.item.pszText;
    if (OnEdited) {
        OnEdited(this, AsUni(node), text);
    } else if (TCustomTreeView::OnEdited) {
        // The 8-bit handler sees the text converted; only a text it changed
        // replaces the wide one.
        const std::string ansi = gcl::WideToAnsi(text);
        std::string edited = ansi;
        TCustomTreeView::OnEdited(this, node, edited);
        if (edited != ansi) text = gcl::AnsiToWide(edited);
    }
    if (TUniTreeNode* uni = AsUni(node))
        uni->SetText(text);
    else if (node)
        node->SetText(gcl::WideToAnsi(text));
}

// ---- The in-place editor

void TUniCustomTreeView::HookEditor(HWND editor) {
    // Any earlier hook is removed first. If the property cannot be stored, the editor is left
    // unhooked.
    if (!editor) return;
    UnhookEditor();
    if (!SetPropW(editor, kEditorProp, this)) return;
    FEditHandle = editor;
    FPrevEditWndProc = reinterpret_cast<WNDPROC>(static_cast<uintptr_t>(
        SetWindowLongPtrW(editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(&EditorWndProc))));
}

// Clears FEditHandle before restoring, so EditorWndProc stops treating the window as hooked. The
// old procedure goes back only if ours is still installed.
void TUniCustomTreeView::UnhookEditor() noexcept {
    if (!FEditHandle) return;
    HWND editor = FEditHandle;
    FEditHandle = nullptr;
    if (IsWindow(editor)) {
        // Unless somebody subclassed the editor after us (the window's own
        // code lets go of it while it is destroyed).
        if (reinterpret_cast<WNDPROC>(static_cast<uintptr_t>(GetWindowLongPtrW(editor, GWLP_WNDPROC))) == &EditorWndProc)
            SetWindowLongPtrW(editor, GWLP_WNDPROC, reinterpret_cast<LONG_PTR>(FPrevEditWndProc));
        RemovePropW(editor, kEditorProp);
    }
    FPrevEditWndProc = nullptr;
}

// Finds the tree through the window property. A missing tree, a different hooked window or a
// missing previous procedure falls back to DefWindowProcW.
LRESULT CALLBACK TUniCustomTreeView::EditorWndProc(HWND handle, UINT msg, WPARAM wParam, LPARAM lParam) {
    auto* tree = static_cast<TUniCustomTreeView*>(GetPropW(handle, kEditorProp));
    if (!tree || tree->FEditHandle != handle || !tree->FPrevEditWndProc)
        return DefWindowProcW(handle, msg, wParam, lParam);
    // Copied first because EditorMessage can unhook on WM_DESTROY, which clears FPrevEditWndProc.
    WNDPROC previous = tree->FPrevEditWndProc;
    LRESULT result = 0;
    bool handled = false;
    GCL_GUARD(tree, {
        result = tree->EditorMessage(handle, msg, wParam, lParam);
        handled = true;
    });
    // A failed handler still lets the editor see its own messages.
    if (!handled) result = CallWindowProcW(previous, handle, msg, wParam, lParam);
    return result;
}

// Keys typed into the editor reach the tree's key events first; a key they
// use up goes no further. A character above 255 passes the 8-bit key event
// as 255 and reaches the editor whole.
LRESULT TUniCustomTreeView::EditorMessage(HWND handle, UINT msg, WPARAM wParam, LPARAM lParam) {
    gcl::TMessage message{};
    message.Msg = msg;
    message.WParam = wParam;
    message.LParam = lParam;
    switch (msg) {
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        if (DoKeyDown(message)) return 0;
        break;
    case WM_KEYUP:
    case WM_SYSKEYUP:
        if (DoKeyUp(message)) return 0;
        break;
    case WM_CHAR:
        // The 8-bit key event sees a safe character; RestoreWMCharMsg puts the original back
        // before the editor gets it.
        MakeWMCharMsgSafeForAnsi(message);
        if (DoKeyPress(message)) return 0;
        RestoreWMCharMsg(message);
        break;
    case gcl::CN_KEYDOWN:
    case gcl::CN_CHAR:
    case gcl::CN_SYSKEYDOWN:
    case gcl::CN_SYSCHAR:
        // Control-notify key messages go to the tree itself, not to the editor.
        return Perform(msg, wParam, lParam);
    case WM_SYSCOMMAND: {
        // Alt with a menu's letter: the form's menu opens, as from any of
        // its controls (the editor's own handling looks for a menu of the
        // system's kind, which the form does not have).
        intptr_t result = 0;
        if (gcl::SendKeyMenuToRoot(handle, wParam, lParam, result)) return result;
        break;
    }
    case WM_DESTROY: {
        // The editor's own procedure handles its destruction first; unhooking afterwards removes
        // the property and clears the tree's handle.
        const LRESULT result = CallWindowProcW(FPrevEditWndProc, handle, msg, wParam, lParam);
        UnhookEditor();
        return result;
    }
    default:
        break;
    }
    return CallWindowProcW(FPrevEditWndProc, handle, msg, message.WParam, message.LParam);
}

// ---- TUniTreeView ---------------------------------------------------------------------

GCL_PUBLISHED(TUniTreeView,
    GCL_PROP(Align).Default(gcl::alNone),
    GCL_PROP(Anchors).Default(gcl::TAnchors{gcl::akLeft, gcl::akTop}),
    GCL_PROP(AutoExpand).Default(false),
    GCL_PROP(BiDiMode).Default(gcl::bdLeftToRight),
    GCL_PROP(BorderStyle).Default(gcl::bsSingle),
    GCL_PROP(Color).Default(gcl::clWindow).Idents(gcl::ColorIdents),
    GCL_PROP(Constraints),
    GCL_PROP(Ctl3D).Default(true),
    GCL_PROP(DragCursor).Default(gcl::crDrag),
    GCL_PROP(DragKind).Default(gcl::dkDrag),
    GCL_PROP(DragMode).Default(gcl::dmManual),
    GCL_PROP(Enabled).Default(true),
    GCL_PROP(Font),
    GCL_PROP(HideSelection).Default(true),
    gcl::Prop<&TUniCustomTreeView::GetHint, &TUniCustomTreeView::SetHint>("Hint")
        .StoredBy<&TUniCustomTreeView::IsHintStored>(),
    GCL_PROP(HotTrack).Default(false),
    GCL_PROP(Images),
    GCL_PROP(Indent).Default(19),
    GCL_PROP(Items),
    GCL_PROP(MultiSelect).Default(false),
    GCL_PROP(MultiSelectStyle).Default(gcl::TMultiSelectStyle{gcl::msControlSelect}),
    GCL_PROP(ParentBiDiMode).Default(true),
    GCL_PROP(ParentColor).Default(false),
    GCL_PROP(ParentCtl3D).Default(true),
    GCL_PROP(ParentFont).Default(true),
    GCL_PROP(ParentShowHint).Default(true),
    GCL_PROP(ReadOnly).Default(false),
    GCL_PROP(RowSelect).Default(false),
    GCL_PROP(ShowButtons).Default(true),
    GCL_PROP(ShowHint).Default(false),
    GCL_PROP(ShowLines).Default(true),
    GCL_PROP(ShowRoot).Default(true),
    GCL_PROP(SortType).Default(gcl::stNone),
    GCL_PROP(StateImages),
    GCL_PROP(TabOrder),
    GCL_PROP(TabStop).Default(true),
    GCL_PROP(ToolTips).Default(true),
    GCL_PROP(Visible).Default(true))

// ---- Unit -------------------------------------------------------------------------------

namespace {

// Registers TUniTreeView's class when the unit initializes.
void InitializeUniComCtrls() { gcl::RegisterClasses({TUniTreeView::StaticClass()}); }

// Removes the registration when the unit finalizes.
void FinalizeUniComCtrls() { gcl::UnRegisterClass(TUniTreeView::StaticClass()); }

} // namespace

// Ties the two functions above to the unit's initialization and finalization.
gcl::TUnit UniComCtrlsUnit{"UniComCtrls", &InitializeUniComCtrls, &FinalizeUniComCtrls};

} // namespace qelvo
