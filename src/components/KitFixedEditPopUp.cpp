// The shared edit context menu.
#include "components/KitFixedEditPopUp.h"

#include "components/KitExStdCtrls.h"
#include "components/KitUnitVersioning.h"
#include "gcl/StdCtrls.h"

namespace qelvo {

using namespace gcl;

// When true, BuildMenu keeps its own built-in captions and never asks the system's menu for
// captions.
bool FixedPopupBuiltInCaptions = false;

namespace {

// Item positions and the system menu's command ids for them.
enum : int { ItemUndo = 0, ItemCut = 2, ItemCopy = 3, ItemPaste = 4, ItemDelete = 5, ItemSelectAll = 7 };
// Pairs a menu position with the command id under which the system's edit menu keeps the caption
// for that item.
struct TSystemCaption {
    int Position;
    UINT SystemId;
};
// Positions 1 and 6 are separators and have no entry, so their captions are never replaced.
constexpr TSystemCaption SystemCaptions[] = {{ItemUndo, WM_UNDO},   {ItemCut, WM_CUT},     {ItemCopy, WM_COPY},
                                            {ItemPaste, WM_PASTE}, {ItemDelete, WM_CLEAR}, {ItemSelectAll, EM_SETSEL}};

// The one popup object of the process; GetFixedEditPopup creates it on first use and
// DoneFixedEditPopUp frees it.
THiddenPopupObject* GHidden = nullptr;

} // namespace

// A combo box keeps its text in a child "Edit" window, so messages meant for the text are sent
// there. Any other control, and a combo box without such a child, answers with its own handle. The
// result is null when there is no control or no handle.
HWND EditWindowOf(TWinControl* control) {
    if (!control || !control->HandleAllocated()) return nullptr;
    HWND handle = control->GetHandle();
    if (dynamic_cast<TCustomComboBox*>(control)) {
        if (HWND edit = FindWindowExA(handle, nullptr, "Edit", nullptr)) return edit;
    }
    return handle;
}

GCL_IMPLEMENT_CLASS(THiddenPopupObject)

TPopupMenu* THiddenPopupObject::GetPopupMenu() {
    // Built lazily on first request and then reused; the menu is owned by this object.
    if (!FMenu) BuildMenu();
    return FMenu;
}

void THiddenPopupObject::BuildMenu() {
    FMenu = TPopupMenu::Create(this);
    struct {
        const char* Caption;
        void (THiddenPopupObject::*Click)(TObject*);
    } const items[] = {{"&Undo", &THiddenPopupObject::UndoClick},
                       {"-", nullptr},
                       {"Cu&t", &THiddenPopupObject::CutClick},
                       {"&Copy", &THiddenPopupObject::CopyClick},
                       {"&Paste", &THiddenPopupObject::PasteClick},
                       {"&Delete", &THiddenPopupObject::DeleteClick},
                       {"-", nullptr},
                       {"Select &All", &THiddenPopupObject::SelectAllClick}};
    // The order of entries must match the Item* positions, because UpdateItems and
    // LoadSystemCaptions reach items by index.
    for (const auto& entry : items) {
        TMenuItem* item = TMenuItem::Create(FMenu);
        item->SetCaption(entry.Caption);
        // Separators get no click handler.
        if (entry.Click) item->OnClick = TNotifyEvent(this, entry.Click);
        FMenu->GetItems()->Add(item);
    }
    // Runs after every item exists, because the system captions are placed by position.
    if (!FixedPopupBuiltInCaptions) LoadSystemCaptions();
}

void THiddenPopupObject::LoadSystemCaptions() {
    // Without the system menu (Wine's user32 has none) the built-in
    // captions stay.
    HMODULE user32 = GetModuleHandleA("user32.dll");
    HMENU menu = user32 ? LoadMenuA(user32, MAKEINTRESOURCEA(1)) : nullptr;
    if (!menu) return;
    if (HMENU sub = GetSubMenu(menu, 0)) {
        for (const TSystemCaption& entry : SystemCaptions) {
            char caption[256] = {};
            // The 256-byte buffer with 255 passed leaves room for the terminator. An id the system
            // menu lacks leaves that item's built-in caption in place.
            if (GetMenuStringA(sub, entry.SystemId, caption, 255, MF_BYCOMMAND) > 0)
                FMenu->GetItems()->GetItems(entry.Position)->SetCaption(caption);
        }
    }
    // The loaded menu is only read, then destroyed; the captions were copied into the popup's
    // items.
    DestroyMenu(menu);
}

void THiddenPopupObject::UpdateItems() {
    TWinControl* control = GetEditControl();
    // Without a window there is no selection to ask about, so the items keep whatever state they
    // last had.
    if (!control || !control->HandleAllocated()) return;
    TPopupMenu* menu = GetPopupMenu();
    menu->SetPopupComponent(control);
    HWND edit = EditWindowOf(control);
    DWORD start = 0;
    DWORD end = 0;
    // EM_GETSEL fills start and end, and also returns both packed into the low and high words. The
    // packed form is used only when the out-parameters gave no positive length: packed 0x00050002
    // gives 5 - 2 = 3.
    LRESULT packed = SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    int selLength = static_cast<int>(end) - static_cast<int>(start);
    if (selLength <= 0 && packed > 0) selLength = HIWORD(packed) - LOWORD(packed);
    // Read from the style of the edit window, so for a combo box the child edit's read-only state
    // counts.
    bool readOnly = (GetWindowLongA(edit, GWL_STYLE) & ES_READONLY) != 0;
    auto* memo = dynamic_cast<TKitExCustomMemo*>(control);
    // Counted as the selection is: an 8-bit edit may answer its text's
    // length in bytes and its selection in characters of double-byte text.
    auto* editControl = dynamic_cast<gcl::TCustomEdit*>(control);
    // The text length is counted in the same units as the selection, so the Select All comparison
    // below is like for like.
    int textLength = memo          ? memo->SelectableTextLength()
                     : editControl ? editControl->SelectionTextLength()
                                   : control->GetTextLen();
    TClipboardCommands permitted = PermittedClipboardCommands(control);
    TMenuItem* items = menu->GetItems();
    // Undo asks the edit window itself, which for a combo box is its child edit.
    items->GetItems(ItemUndo)->SetEnabled(permitted.Contains(caUndo) && SendMessageA(edit, EM_CANUNDO, 0, 0) != 0);
    items->GetItems(ItemCut)->SetEnabled(selLength > 0 && !readOnly && permitted.Contains(caCut));
    items->GetItems(ItemCopy)->SetEnabled(selLength > 0 && permitted.Contains(caCopy));
    items->GetItems(ItemPaste)->SetEnabled(!readOnly && permitted.Contains(caPaste));
    // Depends only on a selection and a writable control; the permitted commands are not
    // consulted.
    items->GetItems(ItemDelete)->SetEnabled(selLength >= 1 && !readOnly);
    // A rich text's selection may take its final paragraph mark too.
    items->GetItems(ItemSelectAll)->SetEnabled(textLength > 0 && selLength < textLength);
}

// Goes through the control's Perform, so the control's own message handling sees the command.
// Without a control or a window the command is dropped.
void THiddenPopupObject::Send(uint32_t msg, uintptr_t wParam, intptr_t lParam) {
    TWinControl* control = GetEditControl();
    if (control && control->HandleAllocated()) control->Perform(msg, wParam, lParam);
}

void THiddenPopupObject::UndoClick(TObject*) {
    TWinControl* control = GetEditControl();
    if (!control || !control->HandleAllocated()) return;
    // A combo box's undo goes straight to the child edit window that EditWindowOf finds.
    if (dynamic_cast<TCustomComboBox*>(control))
        SendMessageA(EditWindowOf(control), WM_UNDO, 0, 0);
    else
        control->Perform(WM_UNDO);
}

void THiddenPopupObject::CutClick(TObject*) { Send(WM_CUT); }
void THiddenPopupObject::CopyClick(TObject*) { Send(WM_COPY); }
void THiddenPopupObject::PasteClick(TObject*) { Send(WM_PASTE); }
void THiddenPopupObject::DeleteClick(TObject*) { Send(WM_CLEAR); }
// EM_SETSEL with 0 and -1 selects the whole text.
void THiddenPopupObject::SelectAllClick(TObject*) { Send(EM_SETSEL, 0, -1); }

// One menu serves every control: each call points the shared object at control. With update set,
// the enabled states are recomputed for that control as it is now.
TPopupMenu* GetFixedEditPopup(TWinControl* control, bool update) {
    if (!GHidden) GHidden = THiddenPopupObject::Create(nullptr);
    GHidden->SetEditControl(control);
    TPopupMenu* menu = GHidden->GetPopupMenu();
    if (update) GHidden->UpdateItems();
    return menu;
}

namespace {
const TUnitVersionInfo FixedEditPopUpUnitVersion{"KitFixedEditPopUp.cpp", "1.0", "2026-12-07", "components", "", nullptr};
void InitFixedEditPopUp() { RegisterUnitVersion(UnitVersionInstance(), FixedEditPopUpUnitVersion); }
// Frees the shared object and clears the pointer, so a later GetFixedEditPopup would build a fresh
// one.
void DoneFixedEditPopUp() {
    if (GHidden) {
        GHidden->Free();
        GHidden = nullptr;
    }
    UnregisterModuleUnitVersions(UnitVersionInstance());
}
} // namespace

// Ties InitFixedEditPopUp and DoneFixedEditPopUp to the unit's start and end.
gcl::TUnit KitFixedEditPopUpUnit{"KitFixedEditPopUp", &InitFixedEditPopUp, &DoneFixedEditPopUp};

} // namespace qelvo
