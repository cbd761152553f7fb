// Every text the main window shows in a message box or a caption, and the
// small text builders around them. Message boxes carry the title AppTitle.
#pragma once

namespace qelvo::msg {

inline constexpr const char* AppTitle = "Qelvo";
inline constexpr const char* MainCaption = "Qelvo v1.1";
inline constexpr const char* AboutVersion = "Version 1.1";

// Loading a database ("The file: " + name + FileMissingTail, ...).
inline constexpr const char* FileMissingHead = "The file: ";
inline constexpr const char* FileMissingTail = " does not exists!";
inline constexpr const char* LoadFailedHead = "The database: ";
inline constexpr const char* LoadFailedTail = " cannot be loaded. Possible corrupted database.";
// A name that leads to no plain file (File > Open, Save as): after the name.
inline constexpr const char* NotAFileTail =
    " is no file: it names a device (such as CON, NUL, COM1 or LPT1, with or without an extension), a folder or "
    "a pipe. A database is kept only in a file: choose another name.";
// After LoadFailedHead + name when the file could not be opened at all.
inline constexpr const char* LoadFileInUseTail =
    " cannot be read now: another program may be holding it open, or it may not be read. The file was left as "
    "it was.";
// A save of the database cut short whose file moved aside is still held
// (a save of another copy still running, or another program holding it).
inline constexpr const char* SaveHeldHead = "The database: ";
inline constexpr const char* SaveHeldTail =
    " is being saved by another program, or a program holds the file an unfinished save set aside. Nothing was "
    "read from it or written to it; try again once that program is done.";
// An earlier version a save cut short left, kept beside its database
// (RecoveredHead + database + RecoveredMiddle + copy + RecoveredTail).
inline constexpr const char* RecoveredHead = "A save of: ";
inline constexpr const char* RecoveredMiddle =
    " was cut short and left another version of it. That version is kept as: ";
inline constexpr const char* RecoveredTail = "\r\nOpen it with File > Open to see its tasks; Qelvo leaves it there.";
// Earlier versions of one database that saves cut short left, kept
// beside it (RecoveredManyHead + database + RecoveredManyMiddle + their
// count + RecoveredManyCount, a line for each of the first names, then
// for the rest RecoveredMoreHead + their count + RecoveredMoreMiddle +
// the folder, and RecoveredManyTail).
inline constexpr const char* RecoveredManyHead = "Saves of: ";
inline constexpr const char* RecoveredManyMiddle = " were cut short and left ";
inline constexpr const char* RecoveredManyCount = " other versions of it, kept beside it as:";
inline constexpr const char* RecoveredMoreHead = "and ";
inline constexpr const char* RecoveredMoreMiddle = " more in ";
inline constexpr const char* RecoveredManyTail =
    "\r\nOpen them with File > Open to see their tasks; Qelvo leaves them there.";
// After the databases named, the number of the others whose versions
// were kept too.
inline constexpr const char* RecoveredOtherDatabases =
    "Saves of %d more databases were cut short too; their other versions are kept beside them as \"(recovered)\" "
    "files.";
// A save that could not remove the earlier version it set aside, which
// another program holds open (LeftAsideHead + database + LeftAsideMiddle
// + that file + LeftAsideTail).
inline constexpr const char* LeftAsideHead = "The database was saved to: ";
inline constexpr const char* LeftAsideMiddle = "\r\nThe earlier version it set aside, ";
inline constexpr const char* LeftAsideTail =
    ", could not be removed yet: another program holds it open. Qelvo removes it at a save after that program "
    "lets it go; nothing was lost.";
// Save as onto a name a save cut short had left without its file: that
// file is back under the name.
inline constexpr const char* RecoveredTargetTail =
    " holds a database that a save cut short had set aside; it is back under its name. Replace it?";
// After LoadFailedHead + name when the file's tasks do not fit in the
// memory the program can have (read, or shown in the list).
inline constexpr const char* LoadTooLargeTail =
    " is too large to open: there is not enough memory for it. Qelvo goes on without it, and the file was left "
    "as it was.";
// Any other step that ran out of memory (it stopped where it was).
inline constexpr const char* StepOutOfMemory =
    "There is not enough memory to finish this step. Close other programs, or save and open a smaller database.";
// A start that ran out of memory before its window was up.
inline constexpr const char* StartOutOfMemory = "There is not enough memory to start Qelvo.";
// A refresh of the task list that ran out of memory (a grouping, a sort,
// a filter over a very large database).
inline constexpr const char* ListOutOfMemory =
    "There is not enough memory to show the tasks this way, so the list is left empty. Your tasks are kept and "
    "can be saved; a filter or no grouping shows them with less memory.";
// A failed save (the save is not reported as done).
inline constexpr const char* SaveFailedHead = "The database could not be saved to: ";
inline constexpr const char* SaveFailedTail = "\r\nYour changes are kept in memory; use \"Save as...\" to save them elsewhere.";
// Between SaveFailedHead + name and SaveFailedTail when the file could
// not be read before it was replaced.
inline constexpr const char* SaveFileInUse =
    "\r\nThe file cannot be read now: another program may be holding it open. It was left as it was.";
// An exit whose save failed: the window stays unless the changes go elsewhere.
inline constexpr const char* ExitSaveFailedTail =
    "\r\nYour changes are kept. Do you want to save them under another name (\"Save as...\") and exit?"
    "\r\nNo keeps the window open with your changes.";
// The three answers of a save that cannot simply replace the file.
inline constexpr const char* SaveChoices =
    "\r\n\r\nYes: replace it.\r\nNo: keep it and save the tasks shown under another name (\"Save as...\")."
    "\r\nCancel: do not save now.";
// Saving over a file that could not be read when it was opened.
inline constexpr const char* SaveOverFailedLoadHead = "The database: ";
inline constexpr const char* SaveOverFailedLoadTail =
    " could not be loaded when it was opened. Saving now replaces that file with the tasks shown.";
// Saving over a file that another writer changed since it was read or
// written here.
inline constexpr const char* ChangedOnDiskHead = "The database: ";
inline constexpr const char* ChangedOnDiskTail =
    " was changed by another program (another copy of Qelvo, perhaps) since it was loaded or saved here.";

// Text the database cannot hold: it keeps 8-bit text in the system's
// character set.
inline constexpr const char* UnsavableTitle =
    "This task holds characters that Qelvo cannot save: it keeps tasks and notes in the system's 8-bit "
    "character set, where they would become \"?\" or other letters. Change or remove them and try again.";
inline constexpr const char* UnsavableTyped =
    "This character cannot be saved: Qelvo keeps tasks and notes in the system's 8-bit character set, where it "
    "would become \"?\" or another letter. It was not typed.";
inline constexpr const char* UnsavablePasted =
    "The text on the clipboard holds characters that cannot be saved: Qelvo keeps tasks and notes in the system's "
    "8-bit character set, where they would become \"?\" or other letters. It was not pasted.";
inline constexpr const char* UnsavableDropped =
    "The text dropped holds characters that cannot be saved: Qelvo keeps tasks and notes in the system's 8-bit "
    "character set, where they would become \"?\" or other letters. It was not dropped.";
inline constexpr const char* UnsavableName =
    "This name holds characters that cannot be saved: Qelvo keeps lists and tags in the system's 8-bit character "
    "set, where they would become \"?\" or other letters. Change or remove them and try again.";
// A tag name with a character that separates or marks tags in a task.
inline constexpr const char* TagNameSeparators =
    "A tag name cannot hold \",\", \"[\", \"]\" or \";\": they separate and mark the tags of a task. Change "
    "or remove them and try again.";
// A tag named as a marker line of the database file, which would end the
// tags there when the file is read again.
inline constexpr const char* TagNameMarker =
    "A tag cannot be named \"<--<*&^Tags^&*>-->\" or \"<--<*&^Folders^&*>-->\" (in any letter case): Qelvo marks "
    "where the lists and the tags end in the database with these lines. Choose another name.";
// A list name with the character that ends a list's name in the file.
inline constexpr const char* ListNameSeparator =
    "A list name cannot hold \"\xF7\": Qelvo ends a list's name with it in the database. Change or remove it and "
    "try again.";
// A new list or tag named as one there is (letter case aside): the two
// could not be told apart, and deleting one would take the other's tasks.
inline constexpr const char* ListNameTaken =
    "There is already a list of this name. Choose another name, or press Esc and use the list there is.";
inline constexpr const char* TagNameTaken =
    "There is already a tag of this name. Choose another name, or press Esc and use the tag there is.";

// Text of several lines pasted into the quick-entry box: PastedLinesHead +
// the number of lines + PastedLinesTail.
inline constexpr const char* PastedLinesHead = "The text pasted holds ";
inline constexpr const char* PastedLinesTail =
    " lines. Add a task for each line?\n\n"
    "Yes: one task for each line.\n"
    "No: the lines go into the box as one, joined by blanks.\n"
    "Cancel: nothing is pasted.";
// A line of such a text that cannot be a task: PastedLineHead + its number
// + PastedLineMiddle + why (the word Enter gives) + PastedLineTail.
inline constexpr const char* PastedLineHead = "Line ";
inline constexpr const char* PastedLineMiddle = " of the text pasted cannot be a task:\n\n";
inline constexpr const char* PastedLineTail = "\n\nNo task was added; the text is still on the clipboard.";
// A paste longer than a box takes: PastedTooLongHead + the characters
// pasted + PastedTooLongMiddle + the room left + PastedTooLongTail.
inline constexpr const char* PastedTooLongHead = "The text pasted has ";
inline constexpr const char* PastedTooLongMiddle = " characters, and this box takes ";
inline constexpr const char* PastedTooLongTail = " more at most. Nothing was pasted.";

// A task typed while the database has no list to put it in.
inline constexpr const char* NoListForTask =
    "Qelvo keeps every task in a list, and this database has none yet. Make one with \"< New List >\" under "
    "the lists (Ctrl+Shift+N), then add the task again.";

// A quick-entry text of a priority mark, a due date or tags and no title.
inline constexpr const char* NoTitleForTask =
    "This task has no title: Qelvo shows tasks by their titles. Type the title after the due date and tags, "
    "then add the task again.";

// A due date mark in front of a quick-entry text that reads as no date:
// UnreadDueHead + the mark + UnreadDueMiddle + the date form in words +
// UnreadDueExample + a day written in it + UnreadDueTail.
inline constexpr const char* UnreadDueHead = "Qelvo cannot read \"";
inline constexpr const char* UnreadDueMiddle = "\" as a due date: it reads ";
inline constexpr const char* UnreadDueExample = ", as in ";
inline constexpr const char* UnreadDueTail =
    " (a day from 1902 to 9999), and t for today, t1 for tomorrow, t-2 for two days ago (t and any whole number "
    "of days). Correct the date or remove it, then add the task again.";

// Settings the user saved (Options, "Set as default database") that could
// not be written: SettingsNotSavedHead + the file + SettingsNotSavedTail.
inline constexpr const char* SettingsNotSavedHead = "The settings could not be saved to: ";
// Why, on a line of its own after the head and the file (WriteFailureReason;
// for a folder that takes no file, SettingsFolderHead + the folder +
// SettingsFolderMiddle before it), then SettingsNotSavedTail.
inline constexpr const char* SettingsFolderHead = "Qelvo keeps its settings in its own folder: ";
inline constexpr const char* SettingsFolderMiddle = ", where no file can be written now.\r\n";
inline constexpr const char* SettingsNotSavedUnknown = "The file may be read-only or held open by another program.";
inline constexpr const char* SettingsNotSavedTail =
    "\r\nThe settings apply until Qelvo is closed; the next start uses the ones saved before.";
inline constexpr const char* RunEntryNotSaved =
    "Whether Qelvo opens with Windows could not be changed: the registry value could not be written.";

// Questions.
// After the name chosen for the copy kept before clearing, when it is the
// open file itself.
inline constexpr const char* CopyIsClearedFileTail =
    " is the database being cleared, so it cannot keep the copy. Nothing was cleared; choose another name "
    "for the copy.";
inline constexpr const char* ClearDatabaseQuestion =
    "Current database will be erased. Before clearing, do you want to Save As...?";
inline constexpr const char* ExitWithoutSavingQuestion = "Are you sure you want to exit without saving your changes ?";
inline constexpr const char* SaveBeforeExitQuestion =
    "You've made changes to this database, do you want to save before exiting?";
inline constexpr const char* SaveBeforeOpenQuestion =
    "You've made changes to this database, do you want to save before opening another?";
inline constexpr const char* DeleteTasksQuestion = "Are you sure you want to delete selected item(s)? (no undo is possible)";
inline constexpr const char* DeleteListQuestion = "Are you sure you want to delete this list and all the tasks inside?";

// Links in a note (OpenForeignLink). One that is no web or mail address
// (a file, a folder, a share, another scheme): OpenLinkQuestionHead + what
// it leads to + OpenLinkQuestionTail.
inline constexpr const char* OpenLinkQuestionHead = "This link leads to: ";
inline constexpr const char* OpenLinkQuestionTail =
    "\r\nIt is no web or mail address, and a note may hold text someone else wrote. Do you want to open it?";
// One to a program, or to a file Windows starts as one (a script, a
// shortcut, an installer): Head + the program + ProgramLinkTail.
inline constexpr const char* ProgramLinkHead = "This link leads to a program: ";
inline constexpr const char* UntypedFileLinkHead =
    "This link leads to a file without an extension, which Windows may start as a program: ";
inline constexpr const char* ProgramLinkTail = "\r\nQelvo does not start programs from a note, so nothing was opened.";
// A file or folder agreed to that is not there (or cannot be reached).
inline constexpr const char* MissingLinkHead = "There is no file or folder at: ";
inline constexpr const char* MissingLinkTail =
    "\r\nIt may have been moved, or its place cannot be reached now. Nothing was opened.";

// Exports and printing.
inline constexpr const char* PrintHeading = "To Do List";
inline constexpr const char* HtmlExportHeading = "To do list";
inline constexpr const char* PrintWindowCaption = "Print preview....";
inline constexpr const char* ExportWriteFailedHead = "The file could not be written: ";
// Why (WriteFailedMessage), on a line of its own after the head and the name.
inline constexpr const char* WriteFailedReadOnly =
    "The file is read-only. Clear its read-only mark in its properties, or choose another name.";
inline constexpr const char* WriteFailedInUse =
    "Another program is using the file. Close it there and try again, or choose another name.";
inline constexpr const char* WriteFailedReadOnlyDrive =
    "The drive is write-protected (the switch of a stick or memory card, a disk set read-only). Make it "
    "writable, or choose another place.";
inline constexpr const char* WriteFailedFolderMissing =
    "The drive or folder it would go in is not there (a stick or disk taken out, a share that cannot be "
    "reached). Put it back, or choose a folder that exists.";
inline constexpr const char* WriteFailedNotAFile =
    "The name is not a file's: it names a device (such as CON, NUL, COM1 or LPT1, with or without an "
    "extension), a folder or a pipe. Choose another name.";
inline constexpr const char* WriteFailedDiskFull = "The disk is full. Make room on it, or choose another disk.";
inline constexpr const char* WriteFailedNoAccess =
    "You may not write files there: the drive, share or folder is read-only, or only others may write in it. "
    "Choose another folder, such as your Documents folder.";
inline constexpr const char* ExportOverDatabaseHead =
    "This file holds the open database, so the export was not written to it. Choose another name than: ";
inline constexpr const char* ReplaceExportTail = " already exists.\nDo you want to replace it?";
inline constexpr const char* PrintEngineMissing =
    "The report cannot be shown: no HTML engine answered. Printing and the preview are not available.";
inline constexpr const char* PrintEngineWaiting = "Waiting for the HTML engine to show the report...";
inline constexpr const char* TemplateMissingHead = "The print template could not be read: ";
inline constexpr const char* StickyNotesMissing = "Sticky notes need the library Jotpaper.dll, which was not found.";
inline constexpr const char* StickyNotesNotLoaded =
    "Sticky notes need the library Jotpaper.dll, which is beside the program but could not be loaded: it may be "
    "damaged, or made for another processor.";
// Format arguments: the most notes at once, the tasks chosen.
inline constexpr const char* TooManyStickyNotes =
    "Sticky notes are made for at most %d tasks at a time, and %d tasks are chosen. Choose fewer tasks.";

// Captions.
inline constexpr const char* LastSaveHead = "   [Last Save at ";
inline constexpr const char* CountdownHead = "  [Saving Database in ";
inline constexpr const char* CountdownTail = " seconds ]";
inline constexpr const char* CountdownMarker = "[Saving Database in";
// What the caption ends with while auto-save is on but leaves the open
// database alone (TAutoSaveHold).
inline constexpr const char* NotDefaultNote = "  [Not auto-saved: not the default database]";
inline constexpr const char* UnreadNote = "  [Not auto-saved: the file could not be read]";
inline constexpr const char* ChangedElsewhereNote = "  [Not saved: changed by another program, Ctrl+S decides]";
// The last save of the open file failed and said why: the auto-save goes
// on trying, and its failures say so here rather than in a box each time.
inline constexpr const char* NotWrittenNote = "  [Not saved: the file cannot be written, Ctrl+S tells why]";
// The same note when the reason is known: NotWrittenHead + why + NotWrittenTail.
inline constexpr const char* NotWrittenHead = "  [Not saved: ";
inline constexpr const char* NotWrittenTail = ", Ctrl+S tells more]";
inline constexpr const char* NotWrittenReadOnly = "the file is read-only";
inline constexpr const char* NotWrittenReadOnlyDrive = "the drive is write-protected";
inline constexpr const char* NotWrittenInUse = "another program holds the file";
inline constexpr const char* NotWrittenFolderMissing = "the drive or folder is not there";
inline constexpr const char* NotWrittenNotAFile = "the name is no file's";
inline constexpr const char* NotWrittenDiskFull = "the disk is full";
inline constexpr const char* NotWrittenNoAccess = "the drive or folder takes no files";
// A save that waits for its file longer than a moment (a share that
// answers slowly or not at all): what the caption says meanwhile, the
// file's whole name between head and tail.
inline constexpr const char* WaitingSaveHead = "  [Saving: waiting for ";
inline constexpr const char* WaitingTail = " to answer; File > Save as saves elsewhere]";
// The small window of a start or open that waits for its file.
inline constexpr const char* OpeningWaitHead = "Opening the database: waiting for ";
inline constexpr const char* OpeningWaitTail = " to answer...";

// A default database that does not exist: at start (default, then the
// file opened instead), and in Options' Ok (default, then the file a
// start opens instead).
inline constexpr const char* DefaultMissingHead = "The default database: ";
inline constexpr const char* DefaultMissingOpenedMiddle = " does not exist.\r\nQelvo opens ";
inline constexpr const char* DefaultMissingOpenedTail =
    " instead. Auto-save saves only the default database, so it leaves this one: choose the default database "
    "in Tools > Options, or open one and use \"Set as default database\".";
// An exit with tasks typed into the file opened in place of a default
// database that cannot be found: DefaultMissingHead + the default +
// StandInExitMiddle + the file opened + ExitSaveFailedTail.
inline constexpr const char* StandInExitMiddle =
    " cannot be found (its drive or folder is not there), so your tasks were not saved to it, nor to: ";
inline constexpr const char* DefaultMissingOpensMiddle = " does not exist.\r\nUntil it does, Qelvo opens ";
inline constexpr const char* DefaultMissingOpensTail =
    " at start, and auto-save, which saves only the default database, saves nothing.\r\n\r\nKeep it as the "
    "default database?";

// The web pages and the support address of the maker.
inline constexpr const char* HomePageUrl = "https://www.qelvo.com/?source=soft";
inline constexpr const char* HelpPageUrl = "https://www.qelvo.com/Qelvo-help.html?source=soft";
inline constexpr const char* ContactPageUrl = "https://www.qelvo.com/contact.html?source=soft";
inline constexpr const char* SupportMailUrl = "mailto:support@qelvo.com";

// File dialogs.
inline constexpr const char* DatabaseFilter = "Qelvo database (*.kpx)|*.kpx";
inline constexpr const char* OptionsDatabaseFilter = "Qelvo Database  (*.kpx)|*.kpx";
inline constexpr const char* HtmlExportFilter = "HTML files (*.html)|*.html";
inline constexpr const char* TextExportFilter = "Text Files (*.txt)|*.txt";
inline constexpr const char* PendrillaxFilter = "Pendrillax tasks database (*.jmw)|*.jmw";
inline constexpr const char* WebpageFilter = "Webpage (*.html)|*.html";

} // namespace qelvo::msg
