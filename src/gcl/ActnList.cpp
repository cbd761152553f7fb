/*
 * Ties clients, usually controls, to shared actions, and gathers actions into lists that handle
 * their shortcut keys. A control's SetAction builds a link, and RegisterChanges records that link
 * with the action. Each TCustomAction setter tells the links first, then stores the value, then
 * calls Change. Change reaches each link's OnChange, which is the control's DoActionChange and
 * then ActionChange, and then the list's OnChange. A click runs the control's Click, then the
 * link's Execute, then the action's Execute, which asks the list, then the action's own handler,
 * then the application host. GUpdatingClients marks controls being written to for their action, so
 * a click raised by that write is ignored; TComponentRef guards notice an object freed by a
 * handler.
 */
#include "gcl/ActnList.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <utility>

#include "gcl/rtl/Lists.h"
#include "gcl/rtl/Strings.h"
#include "gcl/rtl/TypInfo.h"

namespace gcl {

namespace {

// Formats the index into the list-index message and throws EListError. GetClients and GetActions
// call it for an index below 0 or at or past the count.
[[noreturn]] void RaiseListIndex(int index) {
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, msg::ListIndexError, index);
    throw EListError(buffer);
}

// The text of a control, as the control reads it.
std::string ControlText(TControl* control) { return TControlSeam::GetText(control); }

// The text goes through WM_SETTEXT with a pointer to the string's buffer, so the control's own
// text handling runs.
void SetControlText(TControl* control, const std::string& value) {
    control->Perform(WM_SETTEXT, 0, reinterpret_cast<intptr_t>(value.c_str()));
}

// A published ordinal property of a client, when it has one of the kind.
const TPropInfo* OrdinalProp(TObject* client, const char* name, TTypeKind kind) {
    // A null client, a property of another kind and a read-only property all give null. The
    // getters below therefore also fail on read-only properties.
    const TPropInfo* info = client ? GetPropInfo(client, name) : nullptr;
    return info && info->Kind() == kind && !info->IsReadOnly() ? info : nullptr;
}

// Gives false and leaves Value untouched when the client has no writable bool property of that
// name. Callers use this to tell whether a control has a Checked or Down state at all.
bool GetBoolProp(TObject* client, const char* name, bool& value) {
    const TPropInfo* info = OrdinalProp(client, name, tkEnumeration);
    if (!info || info->EnumInfo() != &EnumInfo<bool>()) return false;
    value = info->GetValue(client).AsOrdinal() != 0;
    return true;
}

bool SetBoolProp(TObject* client, const char* name, bool value) {
    const TPropInfo* info = OrdinalProp(client, name, tkEnumeration);
    if (!info || info->EnumInfo() != &EnumInfo<bool>()) return false;
    // A check box clicks when its state changes; a change made for the
    // action must not run the click (nor the action) again.
    TComponentRef<TControl> control(dynamic_cast<TControl*>(client));
    // The swap empties the control's OnClick during the write and keeps the old handler here.
    TNotifyEvent onClick;
    if (control) std::swap(onClick, control->OnClick);
    try {
        info->SetValue(client, TPropValue(value ? 1 : 0));
    } catch (...) {
        // Puts the handler back only if the write did not install a new one; a handler assigned
        // meanwhile wins.
        if (control && !control->OnClick) control->OnClick = onClick;
        throw;
    }
    if (control && !control->OnClick) control->OnClick = onClick;
    return true;
}

// The integer counterpart of GetBoolProp; it has no click guard because writing an integer is not
// expected to click.
bool GetIntProp(TObject* client, const char* name, int& value) {
    const TPropInfo* info = OrdinalProp(client, name, tkInteger);
    if (!info) return false;
    value = static_cast<int>(info->GetValue(client).AsOrdinal());
    return true;
}

bool SetIntProp(TObject* client, const char* name, int value) {
    const TPropInfo* info = OrdinalProp(client, name, tkInteger);
    if (!info) return false;
    info->SetValue(client, TPropValue(value));
    return true;
}

} // namespace

// ---- Shortcuts ---------------------------------------------------------------------

TShortCut ShortCut(uint16_t key, TShiftState shift) {
    // Only keys that fit in the low byte can be encoded; any other key gives 0, which means no
    // shortcut. Ctrl+S, for example, is 'S' (0x53) ORed with scCtrl.
    if (key & 0xFF00) return 0;
    TShortCut result = key;
    if (shift.Contains(ssShift)) result |= scShift;
    if (shift.Contains(ssCtrl)) result |= scCtrl;
    if (shift.Contains(ssAlt)) result |= scAlt;
    return result;
}

// The inverse of ShortCut: the low byte is the key, and only the three modifier bits become shift
// states.
void ShortCutToKey(TShortCut shortCut, uint16_t& key, TShiftState& shift) {
    key = shortCut & 0xFF;
    shift = TShiftState{};
    if (shortCut & scShift) shift.Include(ssShift);
    if (shortCut & scCtrl) shift.Include(ssCtrl);
    if (shortCut & scAlt) shift.Include(ssAlt);
}

namespace {

// Indexed by key minus VK_SPACE, so the order must follow the virtual keys 0x20 to 0x28: space,
// page up, page down, end, home, then the four arrows.
const char* const KeyNames[] = {
    // 0x20 .. 0x28
    "Space", "PgUp", "PgDn", "End", "Home", "Left", "Up", "Right", "Down",
};

// Fixed names come first, then the table, then digits and letters as themselves. Numpad digits get
// plain digits, so numpad 5 and the main 5 both read "5", and VK_F5 gives "F5". Other keys use the
// keyboard layout's name, and an empty result means the key has no name.
std::string KeyText(unsigned key) {
    switch (key) {
    case VK_BACK:
        return "BkSp";
    case VK_TAB:
        return "Tab";
    case VK_RETURN:
        return "Enter";
    case VK_ESCAPE:
        return "Esc";
    case VK_INSERT:
        return "Ins";
    case VK_DELETE:
        return "Del";
    default:
        break;
    }
    if (key >= VK_SPACE && key <= VK_DOWN) return KeyNames[key - VK_SPACE];
    if ((key >= '0' && key <= '9') || (key >= 'A' && key <= 'Z')) return std::string(1, static_cast<char>(key));
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9) return std::string(1, static_cast<char>('0' + key - VK_NUMPAD0));
    if (key >= VK_F1 && key <= VK_F24) return "F" + std::to_string(key - VK_F1 + 1);
    // Any other key by the keyboard layout's own name.
    UINT scan = MapVirtualKeyA(key, MAPVK_VK_TO_VSC);
    // A key with no scan code has no layout name; the empty result makes ShortCutToText give an
    // empty text.
    if (scan == 0) return std::string();
    char name[64] = {};
    // GetKeyNameTextA expects the scan code in bits 16 to 23 of its parameter.
    int length = GetKeyNameTextA(static_cast<LONG>(scan << 16), name, sizeof name);
    return length > 0 ? std::string(name, static_cast<size_t>(length)) : std::string();
}

} // namespace

// The modifiers are always written in the order Shift, Ctrl, Alt, so Ctrl+Shift+S becomes
// "Shift+Ctrl+S". A key without a name gives an empty text even when modifiers are set.
std::string ShortCutToText(TShortCut shortCut) {
    std::string key = KeyText(shortCut & 0xFF);
    if (key.empty()) return std::string();
    std::string result;
    if (shortCut & scShift) result += "Shift+";
    if (shortCut & scCtrl) result += "Ctrl+";
    if (shortCut & scAlt) result += "Alt+";
    return result + key;
}

TShortCut TextToShortCut(const std::string& text) {
    static const struct {
        const char* Prefix;
        TShortCut Bit;
    } modifiers[] = {{"Shift+", scShift}, {"Ctrl+", scCtrl}, {"Alt+", scAlt}};
    std::string rest = text;
    TShortCut shift = 0;
    // Passes repeat until one strips nothing, so prefixes may come in any order, as in
    // "Alt+Shift+X". A repeated prefix only sets the same bit again.
    for (bool found = true; found;) {
        found = false;
        for (const auto& m : modifiers) {
            const size_t length = std::char_traits<char>::length(m.Prefix);
            // Requires text after the prefix, so a bare "Ctrl+" keeps its prefix and is then
            // looked up as a key name.
            if (rest.size() > length && SameText(rest.substr(0, length), m.Prefix)) {
                shift |= m.Bit;
                rest.erase(0, length);
                found = true;
            }
        }
    }
    if (rest.empty()) return 0;
    // The first key from 0x08 to 0xFF whose text matches wins. "5" therefore yields the main-row
    // '5' (0x35), never VK_NUMPAD5. Each unnamed key may call into the keyboard layout, so this is
    // a linear scan of up to 248 keys.
    for (unsigned key = 0x08; key <= 0xFF; ++key) {
        std::string name = KeyText(key);
        if (!name.empty() && SameText(name, rest)) return static_cast<TShortCut>(key | shift);
    }
    return 0;
}

// Both generic and left/right codes are listed, together with the Windows keys.
// ShortCutFromMessage gives 0 for any of them, so a modifier pressed alone never matches an
// action.
bool IsModifierKey(uintptr_t key) noexcept {
    switch (key) {
    case VK_SHIFT:
    case VK_CONTROL:
    case VK_MENU:
    case VK_LSHIFT:
    case VK_RSHIFT:
    case VK_LCONTROL:
    case VK_RCONTROL:
    case VK_LMENU:
    case VK_RMENU:
    case VK_LWIN:
    case VK_RWIN:
        return true;
    default:
        return false;
    }
}

// Only the Shift, Ctrl and Alt bits are compared. Shift+Left gives true, Ctrl+Shift+C gives false,
// and Ctrl+Insert and Shift+Insert give true. Delete and Backspace count with no modifier, Shift
// or Ctrl; Home, End, Left and Right count with any modifiers except Alt.
bool IsTextEditingKey(TShortCut shortCut) noexcept {
    const unsigned key = shortCut & 0xFF;
    const TShortCut mods = shortCut & (scShift | scCtrl | scAlt);
    switch (key) {
    case 'A':
    case 'C':
    case 'X':
    case 'V':
    case 'Z':
    case 'Y':
        return mods == scCtrl;
    case VK_INSERT:
        return mods == scCtrl || mods == scShift;
    case VK_DELETE:
    case VK_BACK:
        return mods == scNone || mods == scShift || mods == scCtrl;
    case VK_HOME:
    case VK_END:
    case VK_LEFT:
    case VK_RIGHT:
        return (mods & scAlt) == 0;
    default:
        return false;
    }
}

bool IsTextBox(HWND window) {
    if (!window) return false;
    // Controls that report a settable selection through their dialog code count at once; otherwise
    // the text-limit test below decides.
    if ((SendMessageA(window, WM_GETDLGCODE, 0, 0) & DLGC_HASSETSEL) != 0) return true;
    // Every edit and rich edit has a limit of its text; a window of
    // another kind leaves the message to the default procedure, which
    // answers 0.
    return SendMessageA(window, EM_GETLIMITTEXT, 0, 0) != 0;
}

TShortCut ShortCutFromMessage(const TWMKey& message) {
    // Only the low byte of the character code is the key, matching the encoding of ShortCut.
    const unsigned key = message.GetCharCode() & 0xFF;
    // (Without reading the keyboard: Ctrl pressed before its letter asks
    // every menu and action list of the form.)
    if (IsModifierKey(key)) return 0;
    return ShortCut(key, KeyMessageShiftState(message.M.WParam, message.M.LParam));
}

// ---- TBasicActionLink ----------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TBasicActionLink)

TBasicActionLink::TBasicActionLink(TObject* client) { AssignClient(client); }

// Leaves the action's client list so the action keeps no pointer to a freed link.
TBasicActionLink::~TBasicActionLink() {
    if (FAction) FAction->UnRegisterChanges(this);
}

// FAction is not assigned here: UnRegisterChanges clears it and RegisterChanges sets it. Passing
// null therefore leaves the link with no action.
void TBasicActionLink::SetAction(TBasicAction* value) {
    if (value == FAction) return;
    if (FAction) FAction->UnRegisterChanges(this);
    if (value) value->RegisterChanges(this);
}

// The action is held by a TComponentRef because its handler may free it. Its ActionComponent names
// the calling component only while Execute runs. It is reset to null afterwards, on an exception
// as well, and only if the action still exists.
bool TBasicActionLink::Execute(TComponent* component) {
    TBasicAction* action = FAction;
    if (!action) return false;
    TComponentRef<TBasicAction> alive(action);
    action->SetActionComponent(component);
    bool result = false;
    try {
        result = action->Execute();
    } catch (...) {
        if (alive) alive->SetActionComponent(nullptr);
        throw;
    }
    if (alive) alive->SetActionComponent(nullptr);
    return result;
}

// No action means there is nothing to update, so the result is false.
bool TBasicActionLink::Update() { return FAction && FAction->Update(); }

// Sends the action as the sender; TControl::DoActionChange ignores a sender that is not its
// current action.
void TBasicActionLink::Change() {
    if (OnChange) OnChange(FAction);
}

// ---- TActionLink ---------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TActionLink)

TCustomAction* TActionLink::GetCustomAction() const noexcept { return dynamic_cast<TCustomAction*>(FAction); }

// Any TCustomAction counts as linked here. TControlActionLink and the button links narrow this by
// comparing the client's current value with the action's.
bool TActionLink::IsAutoCheckLinked() { return GetCustomAction() != nullptr; }
bool TActionLink::IsCaptionLinked() { return GetCustomAction() != nullptr; }
bool TActionLink::IsCheckedLinked() { return GetCustomAction() != nullptr; }
bool TActionLink::IsEnabledLinked() { return GetCustomAction() != nullptr; }
bool TActionLink::IsGroupIndexLinked() { return GetCustomAction() != nullptr; }
bool TActionLink::IsHelpContextLinked() { return GetCustomAction() != nullptr; }
bool TActionLink::IsHintLinked() { return GetCustomAction() != nullptr; }
bool TActionLink::IsImageIndexLinked() { return GetCustomAction() != nullptr; }
bool TActionLink::IsShortCutLinked() { return GetCustomAction() != nullptr; }

// Returning false hides the hint, since CMHintShow then answers 1. With hint shortcuts on, an
// action with a shortcut and a non-empty hint turns hint "Save" with Ctrl+S into "Save (Ctrl+S)".
// If OnHint freed the action, the text stays as the handler left it.
bool TActionLink::DoShowHint(std::string& hintStr) {
    TCustomAction* action = GetCustomAction();
    if (!action) return true;
    TComponentRef<TCustomAction> alive(action);
    if (!action->DoHint(hintStr)) return false;
    if (!alive) return true;
    if (ApplicationHost && ApplicationHost->GetHintShortCuts() && action->GetShortCut() != scNone &&
        !hintStr.empty())
        hintStr = Format("%s (%s)", {hintStr, ShortCutToText(action->GetShortCut())});
    return true;
}
bool TActionLink::IsVisibleLinked() { return GetCustomAction() != nullptr; }

// ---- TBasicAction ----------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TBasicAction)

TBasicAction::TBasicAction(TComponent* owner) : TComponent(owner) {}

TBasicAction::~TBasicAction() = default;

void TBasicAction::BeforeDestruction() noexcept {
    // Subscribers (the clients' owners) drop their links first; links that
    // remain are cut loose.
    inherited::BeforeDestruction();
    // The swap empties FClients before the links are touched.
    std::vector<TBasicActionLink*> clients;
    clients.swap(FClients);
    // With FAction null, each link's destructor skips UnRegisterChanges on this dying action.
    for (TBasicActionLink* link : clients) link->FAction = nullptr;
}

// The result tells only whether a handler was assigned and ran, not what it did.
bool TBasicAction::Execute() {
    if (!OnExecute) return false;
    OnExecute(this);
    return true;
}

bool TBasicAction::Update() {
    if (!OnUpdate) return false;
    OnUpdate(this);
    return true;
}

// A null link is ignored. A link owned by another action leaves it first, and a link already
// present is not added twice.
void TBasicAction::RegisterChanges(TBasicActionLink* value) {
    if (!value) return;
    if (value->FAction && value->FAction != this) value->FAction->UnRegisterChanges(value);
    value->FAction = this;
    if (!Contains(FClients, value)) FClients.push_back(value);
}

// A link not registered here keeps its FAction as it is.
void TBasicAction::UnRegisterChanges(TBasicActionLink* value) noexcept {
    auto it = std::find(FClients.begin(), FClients.end(), value);
    if (it == FClients.end()) return;
    FClients.erase(it);
    value->FAction = nullptr;
}

TBasicActionLink* TBasicAction::GetClients(int index) const {
    if (index < 0 || index >= GetClientCount()) RaiseListIndex(index);
    return FClients[static_cast<size_t>(index)];
}

// Links are told before OnExecute changes. A control whose OnClick still equals the old handler
// therefore follows the new one, and one with its own handler keeps it.
void TBasicAction::SetOnExecute(TNotifyEvent value) {
    if (value == OnExecute) return;
    const std::vector<TBasicActionLink*> clients = FClients;
    for (TBasicActionLink* link : clients)
        if (Contains(FClients, link)) link->SetOnExecute(value);
    OnExecute = value;
    Change();
}

void TBasicAction::Change() {
    // A link's handler may unlink clients or free them: walk a snapshot and
    // skip those that left.
    const std::vector<TBasicActionLink*> clients = FClients;
    for (TBasicActionLink* link : clients)
        if (Contains(FClients, link)) link->Change();
}

// ---- TContainedAction ------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TContainedAction)

void TContainedAction::BeforeDestruction() noexcept {
    // Leaves the list before the base cuts the links.
    if (FActionList) FActionList->RemoveAction(this);
    inherited::BeforeDestruction();
}

// AddAction sets FActionList and RemoveAction clears it; a null value only removes the action.
void TContainedAction::SetActionList(TCustomActionList* value) {
    if (value == FActionList) return;
    if (FActionList) FActionList->RemoveAction(this);
    if (value) value->AddAction(this);
}

// The list is told through its OnChange, so views grouped by category can refresh.
void TContainedAction::SetCategory(const std::string& value) {
    if (value == FCategory) return;
    FCategory = value;
    if (FActionList) FActionList->Change();
}

// Found by a linear search; an action with no list has index -1.
int TContainedAction::GetIndex() const noexcept { return FActionList ? FActionList->IndexOfAction(this) : -1; }

void TContainedAction::SetIndex(int value) {
    if (!FActionList) return;
    auto& list = FActionList->FActions;
    const int current = GetIndex();
    // The index is clamped: in a list of 3, SetIndex(7) gives 2 and SetIndex(-1) gives 0.
    value = std::clamp(value, 0, static_cast<int>(list.size()) - 1);
    if (value == current) return;
    list.erase(list.begin() + current);
    // Inserting after the erase puts the action at the final position Value. For [A,B,C], moving B
    // to 2 erases to [A,C], then inserts to give [A,C,B].
    list.insert(list.begin() + value, this);
    FActionList->Change();
}

TComponent* TContainedAction::GetParentComponent() const { return FActionList; }

void TContainedAction::SetParentComponent(TComponent* value) {
    // Only an action list can be a parent; any other component is ignored.
    if (auto* list = dynamic_cast<TCustomActionList*>(value)) SetActionList(list);
}

bool TContainedAction::Execute() {
    TComponentRef<TContainedAction> alive(this);
    // Order: the list's OnExecute, then the action's own, then the application host. The first
    // that reports handled stops the chain. An action freed on the way reports true and goes no
    // further.
    if (FActionList && FActionList->ExecuteAction(this)) return true;
    if (!alive) return true;
    if (TBasicAction::Execute()) return true;
    if (!alive) return true;
    return ApplicationHost && ApplicationHost->ExecuteAction(this);
}

bool TContainedAction::Update() {
    TComponentRef<TContainedAction> alive(this);
    // The same chain as Execute, with the Update handlers.
    if (FActionList && FActionList->UpdateAction(this)) return true;
    if (!alive) return true;
    if (TBasicAction::Update()) return true;
    if (!alive) return true;
    return ApplicationHost && ApplicationHost->UpdateAction(this);
}

void TContainedAction::Change() {
    TComponentRef<TContainedAction> alive(this);
    inherited::Change();
    // The list is told only if the links' handlers left the action alive.
    if (alive && FActionList) FActionList->Change();
}

// ---- TCustomAction ----------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TCustomAction)

bool TCustomAction::Execute() {
    TComponentRef<TCustomAction> alive(this);
    // Update runs first so OnUpdate can disable the action; a disabled action returns false and
    // runs no handler.
    Update();
    if (!alive || !FEnabled) return false;
    // Flipped also for the checked member of a group: executing it again
    // leaves the group with nothing checked.
    if (FAutoCheck) {
        // AutoCheck flips the state before the handlers run, so OnExecute sees the new Checked
        // value.
        SetChecked(!FChecked);
        if (!alive) return false;
    }
    return inherited::Execute();
}

bool TCustomAction::DoHint(std::string& hintStr) {
    bool canShow = true;
    // OnHint may rewrite the text and clear canShow to suppress the hint.
    if (OnHint) OnHint(hintStr, canShow);
    return canShow;
}

void TCustomAction::Assign(TPersistent* source) {
    if (auto* action = dynamic_cast<TCustomAction*>(source)) {
        // Values are copied through the setters, so links, Change and the group rule all run. With
        // Checked true, the old group is unchecked first and then the new one when GroupIndex
        // changes. Category and the event handlers are not copied.
        SetAutoCheck(action->FAutoCheck);
        SetCaption(action->FCaption);
        SetChecked(action->FChecked);
        SetEnabled(action->FEnabled);
        SetGroupIndex(action->FGroupIndex);
        SetHelpContext(action->FHelpContext);
        SetHint(action->FHint);
        SetImageIndex(action->FImageIndex);
        SetShortCut(action->FShortCut);
        SetVisible(action->FVisible);
        return;
    }
    inherited::Assign(source);
}

// Each setter: the links first (they compare with the old value), then
// the field, then Change. The links are walked on a snapshot.
#define GCL_ACTION_TELL_LINKS(Call)                                                  \
    do {                                                                             \
        const std::vector<TBasicActionLink*> clients_ = FClients;                    \
        for (TBasicActionLink* link_ : clients_) {                                   \
            if (!Contains(FClients, link_)) continue;                                \
            if (auto* actionLink_ = dynamic_cast<TActionLink*>(link_)) actionLink_->Call; \
        }                                                                            \
    } while (0)

void TCustomAction::SetCaption(const std::string& value) {
    if (value == FCaption) return;
    GCL_ACTION_TELL_LINKS(SetCaption(value));
    FCaption = value;
    Change();
}

void TCustomAction::SetHint(const std::string& value) {
    if (value == FHint) return;
    GCL_ACTION_TELL_LINKS(SetHint(value));
    FHint = value;
    Change();
}

void TCustomAction::SetChecked(bool value) {
    // FChecking blocks reentry, for example when a link's write clicks back or a group member's
    // change comes back to this action.
    if (FChecking || value == FChecked) return;
    FChecking = true;
    try {
        GCL_ACTION_TELL_LINKS(SetChecked(value));
        FChecked = value;
        // The field is stored before the group is unchecked, so the other members see this one
        // already checked.
        if (value) UncheckGroup();
    } catch (...) {
        // The flag is reset on an exception too, or this action could never change its Checked
        // state again.
        FChecking = false;
        throw;
    }
    FChecking = false;
    Change();
}

void TCustomAction::UncheckGroup() {
    // A GroupIndex of 0 or less means no group. With three actions of GroupIndex 1, checking one
    // calls SetChecked(false) on the other two.
    if (!GetActionList() || FGroupIndex <= 0) return;
    TComponentRef<TCustomActionList> list(GetActionList());
    const std::vector<TContainedAction*> actions = list->FActions;
    for (TContainedAction* contained : actions) {
        // Skips actions that left the list during earlier unchecks, and skips all when the list
        // itself was freed.
        if (!list || !Contains(list->FActions, contained)) continue;
        auto* action = dynamic_cast<TCustomAction*>(contained);
        if (action && action != this && action->FGroupIndex == FGroupIndex) action->SetChecked(false);
    }
}

void TCustomAction::SetEnabled(bool value) {
    if (value == FEnabled) return;
    GCL_ACTION_TELL_LINKS(SetEnabled(value));
    FEnabled = value;
    Change();
}

void TCustomAction::SetVisible(bool value) {
    if (value == FVisible) return;
    GCL_ACTION_TELL_LINKS(SetVisible(value));
    FVisible = value;
    Change();
}

void TCustomAction::SetHelpContext(int value) {
    if (value == FHelpContext) return;
    GCL_ACTION_TELL_LINKS(SetHelpContext(value));
    FHelpContext = value;
    Change();
}

void TCustomAction::SetImageIndex(int value) {
    if (value == FImageIndex) return;
    GCL_ACTION_TELL_LINKS(SetImageIndex(value));
    FImageIndex = value;
    Change();
}

void TCustomAction::SetShortCut(TShortCut value) {
    if (value == FShortCut) return;
    GCL_ACTION_TELL_LINKS(SetShortCut(value));
    FShortCut = value;
    Change();
}

void TCustomAction::SetAutoCheck(bool value) {
    if (value == FAutoCheck) return;
    GCL_ACTION_TELL_LINKS(SetAutoCheck(value));
    FAutoCheck = value;
    Change();
}

void TCustomAction::SetGroupIndex(int value) {
    if (value == FGroupIndex) return;
    GCL_ACTION_TELL_LINKS(SetGroupIndex(value));
    FGroupIndex = value;
    // A checked action moving into a group unchecks the others already in it.
    if (FChecked) UncheckGroup();
    Change();
}

#undef GCL_ACTION_TELL_LINKS

GCL_PUBLISHED(TAction,
    GCL_PROP(AutoCheck).Default(false),
    GCL_PROP(Caption),
    GCL_PROP(Category),
    GCL_PROP(Checked).Default(false),
    GCL_PROP(Enabled).Default(true),
    GCL_PROP(GroupIndex).Default(0),
    GCL_PROP(HelpContext).Default(0),
    GCL_PROP(Hint),
    GCL_PROP(ImageIndex).Default(-1),
    GCL_PROP(ShortCut).Default(0),
    GCL_PROP(Visible).Default(true),
    GCL_PROP(OnExecute),
    GCL_PROP(OnHint),
    GCL_PROP(OnUpdate))

GCL_PUBLISHED(THintAction,
    GCL_PROP(Hint))

// ---- TCustomActionList ------------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TCustomActionList)

TCustomActionList::TCustomActionList(TComponent* owner)
    : TComponent(owner), FImageChangeLink(std::make_unique<TChangeLink>()) {
    // Image list changes reach ImageListChange through this link.
    FImageChangeLink->OnChange = TNotifyEvent(this, &TCustomActionList::ImageListChange);
}

TCustomActionList::~TCustomActionList() = default;

void TCustomActionList::BeforeDestruction() noexcept {
    // The actions outlive their list when someone else owns them.
    std::vector<TContainedAction*> actions;
    // Detaching the actions first means their own BeforeDestruction will not call RemoveAction on
    // this dying list. The actions themselves are not freed.
    actions.swap(FActions);
    for (TContainedAction* action : actions) action->FActionList = nullptr;
    // Unregisters the change link, which this list owns, from the image list.
    if (TCustomImageList* images = FImages.Get()) images->UnRegisterChanges(FImageChangeLink.get());
    inherited::BeforeDestruction();
}

TContainedAction* TCustomActionList::GetActions(int index) const {
    if (index < 0 || index >= GetActionCount()) RaiseListIndex(index);
    return FActions[static_cast<size_t>(index)];
}

int TCustomActionList::IndexOfAction(const TContainedAction* action) const noexcept {
    auto it = std::find(FActions.begin(), FActions.end(), action);
    return it == FActions.end() ? -1 : static_cast<int>(it - FActions.begin());
}

void TCustomActionList::AddAction(TContainedAction* action) {
    if (!action || Contains(FActions, action)) return;
    FActions.push_back(action);
    action->FActionList = this;
    // FreeNotification makes a freed action arrive in Notification with opRemove, which removes it
    // from the list.
    FreeNotification(action);
    Change();
}

// Change is skipped while the list is being destroyed. An exception from OnChange goes to
// HandleGuardedException, since it may not leave a noexcept function.
void TCustomActionList::RemoveAction(TContainedAction* action) noexcept {
    auto it = std::find(FActions.begin(), FActions.end(), action);
    if (it == FActions.end()) return;
    FActions.erase(it);
    action->FActionList = nullptr;
    if (GetComponentState().Contains(csDestroying)) return;
    try {
        Change();
    } catch (...) {
        HandleGuardedException(this);
    }
}

void TCustomActionList::SetImages(TCustomImageList* value) {
    TCustomImageList* old = FImages.Get();
    if (value == old) return;
    // The change link's registration moves from the old image list to the new one.
    if (old) old->UnRegisterChanges(FImageChangeLink.get());
    FImages = value;
    if (value) {
        value->RegisterChanges(FImageChangeLink.get());
        value->FreeNotification(this);
    }
    Change();
}

void TCustomActionList::ImageListChange(TObject* sender) {
    // Notices from an image list that is no longer current are ignored.
    if (sender == FImages.Get()) Change();
}

void TCustomActionList::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    if (operation != opRemove) return;
    // A freed action leaves the list without calling back into the action.
    if (auto* action = dynamic_cast<TContainedAction*>(component)) RemoveAction(action);
}

void TCustomActionList::Change() {
    if (OnChange) OnChange(this);
}

bool TCustomActionList::ExecuteAction(TBasicAction* action) {
    bool handled = false;
    // handled starts false, and only the handler can set it.
    if (OnExecute) OnExecute(action, handled);
    return handled;
}

bool TCustomActionList::UpdateAction(TBasicAction* action) {
    bool handled = false;
    if (OnUpdate) OnUpdate(action, handled);
    return handled;
}

bool TCustomActionList::IsShortCut(TWMKey& message) {
    const TShortCut shortCut = ShortCutFromMessage(message);
    // A message with no key, such as one for a modifier key, matches nothing.
    if ((shortCut & 0xFF) == 0) return false;
    TComponentRef<TCustomActionList> alive(this);
    const std::vector<TContainedAction*> actions = FActions;
    for (size_t k = 0; k < actions.size(); ++k) {
        TContainedAction* contained = actions[k];
        // If a handler freed the list, the key counts as consumed.
        if (!alive) return true;
        // (Still in the list: found at its place unless a handler changed the list.)
        if ((k >= FActions.size() || FActions[k] != contained) && !Contains(FActions, contained)) continue;
        auto* action = dynamic_cast<TCustomAction*>(contained);
        if (!action || action->GetShortCut() != shortCut) continue;
        // Execute updates the action first and refuses a disabled one;
        // the key then goes on to the next match or to the control.
        TComponentRef<TCustomAction> actionAlive(action);
        action->Update();
        if (!actionAlive) return true;
        // Actions with the same shortcut are tried in list order; one disabled by its Update
        // passes the key to the next match.
        if (!action->GetEnabled()) continue;
        action->Execute();
        // The key counts as consumed once an enabled action ran, whatever Execute returned.
        return true;
    }
    return false;
}

void TCustomActionList::Dispatch(TMessage& message) {
    if (message.Msg == CM_ISSHORTCUT) {
        TWMKey key(message);
        // Answers 1 when an action took the key.
        message.Result = IsShortCut(key) ? 1 : 0;
        return;
    }
    inherited::Dispatch(message);
}

void TCustomActionList::GetChildren(TGetChildProc proc, TComponent* root) {
    const std::vector<TContainedAction*> actions = FActions;
    // Only actions owned by Root are listed, in list order.
    for (TContainedAction* action : actions)
        if (action->GetOwner() == root) proc(action);
}

void TCustomActionList::SetChildOrder(TComponent* child, int order) {
    // Reorders only actions in this list, through SetIndex, so the same clamp applies.
    if (auto* action = dynamic_cast<TContainedAction*>(child); action && action->GetActionList() == this)
        action->SetIndex(order);
}

GCL_PUBLISHED(TActionList,
    GCL_PROP(Images),
    GCL_PROP(OnChange),
    GCL_PROP(OnExecute),
    GCL_PROP(OnUpdate))

// ---- Links of controls ----------------------------------------------------------------

GCL_IMPLEMENT_CLASS(TControlActionLink)

namespace {
// The clients being written to on behalf of their action, innermost last.
std::vector<TControl*> GUpdatingClients;
} // namespace

// Entries are pushed and removed as a stack per client. A client written to in nested updates
// stays marked until the outermost update ends.
TControlActionLink::TClientUpdate::TClientUpdate(TControl* client) : FClient(client) {
    GUpdatingClients.push_back(client);
}

TControlActionLink::TClientUpdate::~TClientUpdate() {
    auto it = std::find(GUpdatingClients.rbegin(), GUpdatingClients.rend(), FClient);
    // The last occurrence is removed, which is the one the innermost update pushed.
    if (it != GUpdatingClients.rend()) GUpdatingClients.erase(std::next(it).base());
}

// TControl::Click checks this to ignore clicks raised by a write made for the action.
bool TControlActionLink::GetUpdatingClient() const noexcept { return FClient && Contains(GUpdatingClients, FClient); }

void TControlActionLink::AssignClient(TObject* client) { FClient = as<TControl>(client); }

bool TControlActionLink::IsCaptionLinked() {
    TCustomAction* action = GetCustomAction();
    // Setters call the links before storing, so this compares with the old caption. With action
    // and button both "Open", setting "Load" renames the button; a button renamed by hand to "Go"
    // keeps its text.
    return action && FClient && ControlText(FClient) == action->GetCaption();
}

bool TControlActionLink::IsEnabledLinked() {
    TCustomAction* action = GetCustomAction();
    return action && FClient && FClient->GetEnabled() == action->GetEnabled();
}

bool TControlActionLink::IsHintLinked() {
    TCustomAction* action = GetCustomAction();
    return action && FClient && FClient->GetHint() == action->GetHint();
}

bool TControlActionLink::IsVisibleLinked() {
    TCustomAction* action = GetCustomAction();
    return action && FClient && FClient->GetVisible() == action->GetVisible();
}

bool TControlActionLink::IsOnExecuteLinked() {
    // The client follows the action's handler only while its OnClick still equals that handler.
    return FAction && FClient && FClient->OnClick == FAction->OnExecute;
}

void TControlActionLink::SetCaption(const std::string& value) {
    if (!IsCaptionLinked()) return;
    // The update marks the client, so a click the write raises does not run the action again.
    TClientUpdate update(FClient);
    SetControlText(FClient, value);
}

void TControlActionLink::SetEnabled(bool value) {
    if (!IsEnabledLinked()) return;
    TClientUpdate update(FClient);
    FClient->SetEnabled(value);
}

void TControlActionLink::SetHint(const std::string& value) {
    if (!IsHintLinked()) return;
    TClientUpdate update(FClient);
    FClient->SetHint(value);
}

void TControlActionLink::SetVisible(bool value) {
    if (!IsVisibleLinked()) return;
    TClientUpdate update(FClient);
    FClient->SetVisible(value);
}

void TControlActionLink::SetOnExecute(TNotifyEvent value) {
    // No update mark is needed, because assigning a handler does not click.
    if (IsOnExecuteLinked()) FClient->OnClick = value;
}

GCL_IMPLEMENT_CLASS(TWinControlActionLink)

GCL_IMPLEMENT_CLASS(TButtonActionLink)

bool TButtonActionLink::IsCheckedLinked() {
    TCustomAction* action = GetCustomAction();
    bool checked = false;
    // A client without a writable Checked property is never linked for Checked.
    return action && GetBoolProp(FClient, "Checked", checked) && checked == action->GetChecked();
}

void TButtonActionLink::SetChecked(bool value) {
    if (!IsCheckedLinked()) return;
    TClientUpdate update(FClient);
    SetBoolProp(FClient, "Checked", value);
}

GCL_IMPLEMENT_CLASS(TSpeedButtonActionLink)

bool TSpeedButtonActionLink::IsCheckedLinked() {
    TCustomAction* action = GetCustomAction();
    bool down = false;
    // Speed buttons show the checked state through Down rather than Checked.
    return action && GetBoolProp(FClient, "Down", down) && down == action->GetChecked();
}

bool TSpeedButtonActionLink::IsGroupIndexLinked() {
    TCustomAction* action = GetCustomAction();
    int groupIndex = 0;
    // Linked only while the button's GroupIndex still equals the action's, in the same way as
    // Down.
    return action && GetIntProp(FClient, "GroupIndex", groupIndex) && groupIndex == action->GetGroupIndex();
}

void TSpeedButtonActionLink::SetChecked(bool value) {
    if (!IsCheckedLinked()) return;
    TClientUpdate update(FClient);
    SetBoolProp(FClient, "Down", value);
}

void TSpeedButtonActionLink::SetGroupIndex(int value) {
    if (!IsGroupIndexLinked()) return;
    TClientUpdate update(FClient);
    SetIntProp(FClient, "GroupIndex", value);
}

// ---- TControl's action members ------------------------------------------------------

TBasicAction* TControl::GetAction() const noexcept { return FActionLink ? FActionLink->GetAction() : nullptr; }

void TControl::FreeActionLink() noexcept {
    // The link's destructor unregisters it from its action.
    delete FActionLink;
    FActionLink = nullptr;
}

void TControl::CMHintShow(TMessage& message) {
    auto* info = TCMHintShow(message).GetHintInfo();
    // Result 1 hides the hint.
    message.Result = FActionLink && info && !FActionLink->DoShowHint(info->HintStr) ? 1 : 0;
}

void TControl::SetAction(TBasicAction* value) {
    // Null frees the link and clears csActionClient; setting the same action again does nothing.
    if (!value) {
        FreeActionLink();
        FControlStyle.Exclude(csActionClient);
        return;
    }
    if (FActionLink && FActionLink->GetAction() == value) return;
    if (!FActionLink) {
        std::unique_ptr<TBasicActionLink> link(GetActionLinkClass()->Create(this));
        auto* controlLink = dynamic_cast<TControlActionLink*>(link.get());
        // The link class must create a TControlActionLink; otherwise the unique_ptr frees it and
        // EInvalidCast is thrown.
        if (!controlLink) throw EInvalidCast(msg::InvalidCast);
        link.release();
        FActionLink = controlLink;
        FActionLink->OnChange = TNotifyEvent(this, &TControl::DoActionChange);
    }
    FActionLink->SetAction(value);
    // The action's removal then reaches Notification, which detaches it.
    value->FreeNotification(this);
    const bool loading =
        value->GetComponentState().Contains(csLoading) || GetComponentState().Contains(csLoading);
    // While either side is loading, ActionChange keeps values already set on the control and
    // copies the action's only where the control still has defaults.
    ActionChange(value, loading);
    FControlStyle.Include(csActionClient);
}

void TControl::Notification(TComponent* component, TOperation operation) {
    inherited::Notification(component, operation);
    if (operation == opRemove && FActionLink && component == FActionLink->GetAction()) SetAction(nullptr);
}

TBasicActionLinkClass TControl::GetActionLinkClass() const { return TControlActionLink::StaticClass(); }

TBasicActionLinkClass TWinControl::GetActionLinkClass() const { return TWinControlActionLink::StaticClass(); }

void TControl::DoActionChange(TObject* sender) {
    // A full copy with no default checks, from the current action only.
    if (sender && sender == GetAction()) ActionChange(sender, false);
}

// With checkDefaults, a value is overwritten only while the control seems untouched. That means
// text empty or equal to its name, Enabled and Visible true, Hint empty, OnClick unset, Checked
// and Down false, and GroupIndex 0. After each write it stops if the control or the action was
// freed.
void TControl::ActionChange(TObject* sender, bool checkDefaults) {
    auto* action = dynamic_cast<TCustomAction*>(sender);
    if (!action) return;
    TComponentRef<TControl> alive(this);
    TComponentRef<TCustomAction> actionAlive(action);
    // The link counts these writes as its own, so that a check box whose
    // Checked is set here does not execute the action again.
    TControlActionLink::TClientUpdate update(this);

    const std::string text = GetText();
    // Equal texts skip SetText.
    if ((!checkDefaults || text.empty() || text == GetName()) && text != action->GetCaption())
        SetText(action->GetCaption());
    if (!alive || !actionAlive) return;
    if (!checkDefaults || GetEnabled()) SetEnabled(action->GetEnabled());
    if (!alive || !actionAlive) return;
    if (!checkDefaults || GetHint().empty()) SetHint(action->GetHint());
    if (!alive || !actionAlive) return;
    if (!checkDefaults || GetVisible()) SetVisible(action->GetVisible());
    if (!alive || !actionAlive) return;
    if (!checkDefaults || !OnClick) OnClick = action->OnExecute;

    // The published state of button-like controls.
    bool state = false;
    if (GetBoolProp(this, "Checked", state) && (!checkDefaults || !state))
        SetBoolProp(this, "Checked", action->GetChecked());
    if (!alive || !actionAlive) return;
    int groupIndex = 0;
    if (GetIntProp(this, "GroupIndex", groupIndex) && (!checkDefaults || groupIndex == 0))
        SetIntProp(this, "GroupIndex", action->GetGroupIndex());
    if (!alive || !actionAlive) return;
    if (GetBoolProp(this, "Down", state) && (!checkDefaults || !state))
        SetBoolProp(this, "Down", action->GetChecked());
}

void TControl::Click() {
    // Clicks raised by writes made for the action are dropped.
    if (FActionLink && FActionLink->GetUpdatingClient()) return;
    TBasicAction* action = GetAction();
    // An OnClick of the control's own, differing from the action's handler, takes precedence over
    // the action.
    if (OnClick && action && !(OnClick == action->OnExecute)) {
        OnClick(this);
    } else if (action) {
        // The link passes this control to the action as its ActionComponent.
        FActionLink->Execute(this);
    } else if (OnClick) {
        OnClick(this);
    }
}

void TControl::InitiateAction() {
    // Runs the action's update chain; without a link it does nothing.
    if (FActionLink) FActionLink->Update();
}

// ---- Unit -----------------------------------------------------------------------------

namespace {

void InitializeActnList() {
    // Controls initialize first; finalization below undoes the steps in reverse, Controls last.
    ControlsUnit.Initialize();
    RegisterClasses({TAction::StaticClass(), THintAction::StaticClass(), TActionList::StaticClass()});
}

void FinalizeActnList() {
    UnRegisterClass(TActionList::StaticClass());
    UnRegisterClass(THintAction::StaticClass());
    UnRegisterClass(TAction::StaticClass());
    ControlsUnit.Finalize();
}

} // namespace

// The unit's name and its initialize and finalize callbacks.
TUnit ActnListUnit{"ActnList", &InitializeActnList, &FinalizeActnList};

} // namespace gcl
