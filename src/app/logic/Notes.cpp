// Note panel captions and commits; sticky-note cascade and window list.
#include "app/logic/Notes.h"

#include <algorithm>

#include "data/uDataMan.h"

namespace qelvo {

TNoteWindowList NoteWindows;

std::string NoteCaption(const TuTask* task) {
    if (!task) return "Note";
    return (task->Notes.empty() ? "No note - " : "Note: ") + task->Title;
}

std::string TNoteEditor::Show(TuTask* task, const std::string& editorText, TuData& data) {
    // Commits with the old FTask still set, so a pending edit goes to the task shown until now,
    // not to the new one.
    Commit(editorText, data);
    FTask = task;
    FModified = false;
    FShown.reset();
    FBefore.reset();
    return task ? task->Notes : std::string();
}

bool TNoteEditor::Commit(const std::string& editorText, TuData& data, bool typingGoesOn) {
    // Writes on the typing flag, or when the text differs from the shown one. Without a task
    // nothing is written.
    const bool write = FTask && (FModified || (FShown && editorText != *FShown));
    // FBefore is taken only at the first write of an ongoing edit, so repeated unrequested saves
    // keep the oldest note for Revert. An ordinary commit drops it.
    if (!typingGoesOn)
        FBefore.reset();
    else if (write && !FBefore)
        FBefore = FTask->Notes;
    if (write) {
        FTask->Notes = editorText;
        data.Modified = true;
    }
    FModified = false;
    // The editor keeps showing the text: only a change from here counts.
    if (FShown) *FShown = editorText;
    return write;
}

std::string TNoteEditor::Revert(TuData& data) {
    FModified = false;
    FShown.reset();
    // Writes back only when a save during typing changed the note. Otherwise the stored note is
    // already the right one and Data stays unmodified.
    if (FTask && FBefore && FTask->Notes != *FBefore) {
        FTask->Notes = *FBefore;
        data.Modified = true;
    }
    FBefore.reset();
    return FTask ? FTask->Notes : std::string();
}

void TNoteEditor::Forget(const TuTask* task) {
    if (task && task == FTask) ForgetAll();
}

void TNoteEditor::ForgetAll() {
    FTask = nullptr;
    FModified = false;
    FShown.reset();
    FBefore.reset();
}

TNoteInfo NoteInfoFor(const TuTask& task, const std::string& dateTimeFormat) {
    TNoteInfo info;
    info.Title = task.Title;
    info.Note = task.Notes;
    info.DateFormat = dateTimeFormat;
    info.Due = task.Due;
    return info;
}

TNoteCascade::TNoteCascade(const TNoteScreen& screen, int noteWidth, int noteHeight)
    : FScreen(screen), FNoteWidth(noteWidth), FNoteHeight(noteHeight) {
    Reset();
}

void TNoteCascade::Next(int& left, int& top) {
    const int width = FScreen.WorkArea.Width(), height = FScreen.WorkArea.Height();
    const int step = Scaled(40), noteWidth = Scaled(FNoteWidth), noteHeight = Scaled(FNoteHeight);
    // Example at 96 dpi: height 1000 and note height 300 give 1000-300-166-120 = 414, clamped to
    // 120. The bottom limit is then 1000-300-120 = 580.
    const int below = std::clamp(height - noteHeight - height / 6 - 3 * step, 0, Scaled(120));
    const int beside = std::clamp(width - noteWidth - width / 4 - 3 * step, 0, Scaled(160));
    FLeft += step;
    FTop += step;
    if (FTop > height - noteHeight - below) {
        // Moves left back by a third, e.g. 300 becomes 200, and restarts a sixth down.
        FLeft -= FLeft / 3;
        FTop = height / 6;
    }
    if (FLeft > width - noteWidth - beside) {
        FLeft /= 8;
        FTop = height / 6;
    }
    // Where the note is wider than the area, the min is negative and the max puts it at the area's
    // left edge.
    left = FScreen.WorkArea.Left + std::max(0, std::min(FLeft, width - noteWidth));
    top = FScreen.WorkArea.Top + std::max(0, std::min(FTop, height - noteHeight));
}

void TNoteCascade::Reset() {
    FLeft = FScreen.WorkArea.Width() / 4;
    FTop = FScreen.WorkArea.Height() / 4;
}

void TNoteCascade::SetScreen(const TNoteScreen& screen) { FScreen = screen; }

bool TNoteWindowList::Remove(std::uintptr_t handle) {
    // Only the first matching entry is erased.
    const auto it = std::find(FHandles.begin(), FHandles.end(), handle);
    if (it == FHandles.end()) return false;
    FHandles.erase(it);
    return true;
}

TNoteMessage NoteMessageAction(std::uintptr_t code, bool anyNoteOpen) {
    // With no note open, every code, even 0, gives Ignore.
    if (!anyNoteOpen) return TNoteMessage::Ignore;
    switch (code) {
    case 0: return TNoteMessage::Closed;
    case 1: return TNoteMessage::CloseAll;
    case 2: return TNoteMessage::ShowAll;
    default: return TNoteMessage::Ignore;
    }
}

} // namespace qelvo
