// Finding an item by typing its first letters, and the mouse-gesture
// settings.
#include "listview/GvInternal.h"

#include <map>

namespace qelvo {

using namespace gvdetail;

namespace {

// The running search timers of this (the GUI) thread, by timer id.
std::map<UINT_PTR, TGvIncrementalSearchManager*>& SearchTimers() {
    // A function-local static: it is built on first use and lives for the whole run.
    static std::map<UINT_PTR, TGvIncrementalSearchManager*> timers;
    return timers;
}

// GetKeyState's high bit, which makes the SHORT negative, reports the key as down at the time of
// the current message.
bool KeyDown(int Key) { return GetKeyState(Key) < 0; }

// The code page of the keyboard layout's language.
UINT CodePageOfLayout() {
    // The low word of the keyboard layout handle is its language identifier.
    const LANGID language = LOWORD(reinterpret_cast<uintptr_t>(GetKeyboardLayout(0)));
    char buffer[8] = {};
    // The locale answers with the code page in decimal digits. If the query fails, the system's
    // ANSI code page is used instead.
    if (GetLocaleInfoA(MAKELCID(language, SORT_DEFAULT), LOCALE_IDEFAULTANSICODEPAGE, buffer, sizeof buffer) > 0)
        return static_cast<UINT>(std::atoi(buffer));
    return CP_ACP;
}

// The character of the 8-bit Bytes (one, or a lead and a trail byte) in
// the code page of the keyboard layout's language.
wchar_t CharOfLayout(const char* Bytes, int Count) {
    wchar_t result = 0;
    // Tries the layout's code page first, then the system ANSI code page. When neither yields
    // exactly one UTF-16 unit, the last byte's value is used as the character.
    if (MultiByteToWideChar(CodePageOfLayout(), 0, Bytes, Count, &result, 1) != 1 &&
        MultiByteToWideChar(CP_ACP, 0, Bytes, Count, &result, 1) != 1)
        result = static_cast<unsigned char>(Bytes[Count - 1]);
    return result;
}

} // namespace

// ---- TGvIncrementalSearchManager ---------------------------------------------------------------

GCL_PUBLISHED(TGvIncrementalSearchManager,
    GCL_PROP(Direction).Default(eisdForward),
    GCL_PROP(Enabled).Default(false),
    GCL_PROP(ResetTime).Default(2000),
    GCL_PROP(StartType).Default(eissStartOver),
    GCL_PROP(ItemType).Default(eisiVisible))

TGvIncrementalSearchManager::~TGvIncrementalSearchManager() { StopTimerQuietly(); }

// Disabling throws away the typed text, the half of a double-byte character and both positions,
// and stops the timer without raising; enabling starts nothing, since a search begins only at the
// next key down.
void TGvIncrementalSearchManager::SetEnabled(bool Value) {
    if (Value == FEnabled) return;
    FEnabled = Value;
    if (!Value) {
        StopTimerQuietly();
        FSearchBuffer.clear();
        FPendingLead = 0;
        FSearching = false;
        ResetSearch();
    }
}

// Called by the system for timers made with no window, so the manager is found through
// SearchTimers by the id SetTimer returned. An id with no entry has no manager and is killed so it
// stops firing. EndSearch can raise through StopTimer, which is why the body is guarded.
void CALLBACK TGvIncrementalSearchManager::TimerProc(HWND, UINT, UINT_PTR Id, DWORD) {
    // A system callback: nothing may escape it.
    try {
        auto& timers = SearchTimers();
        auto it = timers.find(Id);
        if (it == timers.end()) {
            KillTimer(nullptr, Id);
            return;
        }
        it->second->EndSearch();
    } catch (...) {
        gcl::HandleGuardedException(nullptr);
    }
}

// A no-op while a timer runs, so KeyPress stops before it starts to restart the count. A ResetTime
// of zero or less becomes 1 ms. When SetTimer fails, FTimerRunning stays false and the search
// simply never times out.
void TGvIncrementalSearchManager::StartTimer() {
    if (!FEnabled || FTimerRunning) return;
    const UINT_PTR id = SetTimer(nullptr, 0, static_cast<UINT>(std::max(FResetTime, 1)), &TimerProc);
    if (id == 0) return;
    FTimerID = id;
    FTimerRunning = true;
    SearchTimers()[id] = this;
}

// The map entry and the running state are cleared before KillTimer, so a failed kill still leaves
// the manager consistent before the exception leaves.
void TGvIncrementalSearchManager::StopTimer() {
    if (!FTimerRunning) return;
    const UINT_PTR id = FTimerID;
    SearchTimers().erase(id);
    FTimerRunning = false;
    FTimerID = 0;
    if (!KillTimer(nullptr, id)) throw gcl::Exception(msg::GvSearchTimerKill);
}

// The same steps as StopTimer with KillTimer's result ignored, for the destructor and SetEnabled
// where nothing may raise.
void TGvIncrementalSearchManager::StopTimerQuietly() noexcept {
    if (!FTimerRunning) return;
    SearchTimers().erase(FTimerID);
    KillTimer(nullptr, FTimerID);
    FTimerRunning = false;
    FTimerID = 0;
}

// Only the positions are cleared; the typed text in FSearchBuffer stays.
void TGvIncrementalSearchManager::ResetSearch() noexcept {
    FSearchItem = nullptr;
    FNextSearchItem = nullptr;
}

void TGvIncrementalSearchManager::SetSearchItem(TGvItem* Item) noexcept {
    // Setting the current item again keeps FNextSearchItem, so a step already prepared is not
    // lost.
    if (Item == FSearchItem) return;
    ResetSearch();
    FSearchItem = Item;
}

void TGvIncrementalSearchManager::Forget(TGvCollectionItem* Obj) noexcept {
    if (!Obj) return;
    if (FSearchItem == Obj) FSearchItem = nullptr;
    if (FNextSearchItem == Obj) FNextSearchItem = nullptr;
}

// The three set functions share the FItemType switch: eisiAll and eisiInitializedOnly pick their
// own walks, and every other value, eisiVisible included, walks the visible items.
TGvItem* TGvIncrementalSearchManager::FirstOfSet() const {
    TGvGroups* groups = FOwnerListview ? FOwnerListview->GetGroups() : nullptr;
    if (!groups) return nullptr;
    switch (FItemType) {
    case eisiAll:
        return groups->FirstItem();
    case eisiInitializedOnly:
        return groups->FirstInitializedItem();
    default:
        return groups->FirstVisibleItem();
    }
}

TGvItem* TGvIncrementalSearchManager::LastOfSet() const {
    TGvGroups* groups = FOwnerListview ? FOwnerListview->GetGroups() : nullptr;
    if (!groups) return nullptr;
    switch (FItemType) {
    case eisiAll:
        return groups->LastItem();
    case eisiInitializedOnly:
        return groups->LastInitializedItem();
    default:
        return groups->LastVisibleItem();
    }
}

TGvItem* TGvIncrementalSearchManager::StepInSet(TGvItem* Item, bool Forward) const {
    TGvGroups* groups = FOwnerListview ? FOwnerListview->GetGroups() : nullptr;
    if (!groups || !Item) return nullptr;
    switch (FItemType) {
    case eisiAll:
        return Forward ? groups->NextItem(Item) : groups->PrevItem(Item);
    case eisiInitializedOnly:
        return Forward ? groups->NextInitializedItem(Item) : groups->PrevInitializedItem(Item);
    default:
        return Forward ? groups->NextVisibleItem(Item) : groups->PrevVisibleItem(Item);
    }
}

TGvItem* TGvIncrementalSearchManager::NextInDirection(TGvItem* Item) const {
    // Only eisdBackward steps backward; every other value steps forward.
    return StepInSet(Item, FDirection != eisdBackward);
}

void TGvIncrementalSearchManager::HandleKeyDown() {
    if (FEnabled) StartSearch();
}

// Runs once per search: FSearching blocks a second start until EndSearch. eissStartOver begins at
// the set's first item in Direction. eissLastHit keeps the previous hit, which EndSearch leaves
// alone for that type. eissFocusedNode begins at the focused item or, when none exists, at the
// set's start. FNextSearchItem holds the item a repeated letter steps to.
void TGvIncrementalSearchManager::StartSearch() {
    if (FSearching) return;
    switch (FStartType) {
    case eissStartOver:
        FSearchItem = StartOfSet();
        FNextSearchItem = nullptr;
        break;
    case eissLastHit:
        if (!FSearchItem) FSearchItem = StartOfSet();
        FNextSearchItem = NextInDirection(FSearchItem);
        break;
    case eissFocusedNode: {
        TGvSelectionManager* selection = FOwnerListview ? FOwnerListview->GetSelection() : nullptr;
        TGvItem* focused = selection ? selection->GetFocusedItem() : nullptr;
        FSearchItem = focused ? focused : StartOfSet();
        FNextSearchItem = focused ? NextInDirection(focused) : nullptr;
        break;
    }
    }
    StartTimer();
    FSearching = true;
}

// StopTimer comes last and may raise; the buffer and the searching flag are already reset by then.
void TGvIncrementalSearchManager::EndSearch() {
    FSearchBuffer.clear();
    FPendingLead = 0;
    if (FStartType != eissLastHit) ResetSearch();
    FSearching = false;
    StopTimer();
}

bool TGvIncrementalSearchManager::Matches(TGvItem* Item) {
    // DoIncrementalSearch returns zero for a match, as a comparison result would. Without an owner
    // nothing matches.
    return FOwnerListview && FOwnerListview->DoIncrementalSearch(Item, FSearchBuffer) == 0;
}

// When the start already matches, FSearchItem stays where it is. Otherwise the walk wraps to
// StartOfSet at the end of the set. For example, going forward through A B C from B with no match
// on B, the order is C, then A, then back to B, where it stops. No match at all clears
// FSearchItem.
void TGvIncrementalSearchManager::SearchFromItem() {
    TGvItem* start = FSearchItem;
    if (Matches(start)) return;
    // Walk on in Direction, wrap at the end of the set, stop at the start.
    TGvItem* item = NextInDirection(start);
    if (!item) item = StartOfSet();
    while (item && item != start) {
        if (Matches(item)) {
            FSearchItem = item;
            return;
        }
        item = NextInDirection(item);
        if (!item) item = StartOfSet();
    }
    FSearchItem = nullptr;
}

void TGvIncrementalSearchManager::KeyPress(gcl::TMessage& Message) {
    // Characters count only between StartSearch and EndSearch. Each key restarts the ResetTime
    // count.
    if (!FEnabled || !FSearching) return;
    StopTimer();
    StartTimer();
    const uint8_t code = static_cast<uint8_t>(Message.WParam & 0xFF);
    // Bit 29 of a character message's lParam is set when Alt was down as the key was pressed.
    const bool alt = (Message.LParam & (1 << 29)) != 0 || KeyDown(VK_MENU);
    // Control characters (code below 32) and Ctrl or Alt combinations lose the pending lead byte
    // and the positions, but keep the typed text.
    if (KeyDown(VK_CONTROL) || alt || code < 32) {
        FPendingLead = 0;
        ResetSearch();
        return;
    }
    // A double-byte character comes as two messages: its lead byte waits
    // for the trail byte, which is never a character of its own.
    if (FPendingLead != 0) {
        const char pair[2] = {static_cast<char>(FPendingLead), static_cast<char>(code)};
        FPendingLead = 0;
        FSearchBuffer += CharOfLayout(pair, 2);
    } else if (IsDBCSLeadByteEx(CodePageOfLayout(), code)) {
        FPendingLead = code;
        return;
    } else {
        const char single = static_cast<char>(code);
        FSearchBuffer += CharOfLayout(&single, 1);
    }
    // Prepares the item a repeated letter steps to, when StartSearch left none.
    if (!FNextSearchItem) FNextSearchItem = NextInDirection(FSearchItem);
    // Typing the same letter again steps to the next item with it.
    const bool stepping = FStartType != eissStartOver && FNextSearchItem;
    // For example, with "a" typed and then 'a' again, the buffer becomes "aa", is cut back to "a",
    // and the search moves on to the next item. Only the first two characters are compared, so
    // "ab" stays as typed.
    if (FSearchBuffer.size() == 1) {
        if (stepping) FSearchItem = FNextSearchItem;
    } else if (FSearchBuffer[0] == FSearchBuffer[1]) {
        FSearchBuffer.resize(1);
        if (stepping) FSearchItem = FNextSearchItem;
    }
    // Nothing is left to search when the set was empty or a previous walk found nothing.
    if (!FSearchItem || FSearchBuffer.empty()) return;
    SearchFromItem();
    // The timer is restarted again after the walk, so a long walk does not eat into ResetTime.
    StopTimer();
    StartTimer();
    TGvItem* hit = FSearchItem;
    TCustomGvListview* lv = FOwnerListview;
    if (!hit || !lv || !lv->GetSelection()) return;
    TGvSelectionManager* selection = lv->GetSelection();
    // The hit becomes the only selected item and the focus, and is scrolled into view.
    selection->ClearAll();
    selection->SetFocusedItem(hit);
    hit->SetSelected(true);
    hit->MakeVisible(emvAuto);
    // When the search does not start over, the next step is prepared from the new hit.
    if (FStartType != eissStartOver) FNextSearchItem = NextInDirection(hit);
}

// ---- TGvGestureManager -------------------------------------------------------------------------

GCL_PUBLISHED(TGvGestureManager,
    GCL_PROP(Button).Default(TCommonMouseButtons{cmbRight}),
    GCL_PROP(Enabled).Default(false),
    GCL_PROP(Tolerance).Default(3))

} // namespace qelvo
