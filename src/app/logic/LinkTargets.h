// Links in text someone else may have written (a note pasted from a mail,
// a database someone sent): what a link leads to, and what a click on it
// may open. Web and mail addresses open at once; a file, folder, share or
// another scheme is named in a question first; a program, or a file the
// system would start as one, is never opened.
#pragma once

#include "gcl/rtl/Files.h"

#include <functional>
#include <string>

namespace qelvo {

enum class TLinkKind {
    Web,      // http:, https:, or an address that begins with "www."
    Mail,     // mailto:
    Place,    // a file, folder or share: file:, a drive, \\server\share, a bare name
    Other,    // another scheme (ftp:, news:, telnet:, an "ftp." address ...)
    Program,  // a program, or a file the system starts as one, by its extension
};

struct TLinkTarget {
    TLinkKind Kind = TLinkKind::Other;
    // What the shell is given, and what a question or message names: a web
    // or mail address as written ("http://" before a "www." address; blanks,
    // quotes and control characters escaped, so no program's command line
    // takes them apart), a place's path (its URL decoded, "\" between its
    // parts), another scheme's link as written.
    std::string Target;
};

// Whether a file's name is a program's, or a file's the system starts as
// one (a script, a shortcut, an installer ...): by its extension, in any
// letter case, with the trailing dots and blanks the file system drops
// and any stream after a colon ("a.exe:$DATA") looked through. PathExt is
// the PATHEXT variable (".COM;.EXE;...", extensions the system adds itself
// to a name); its extensions count beside the usual ones.
bool IsProgramName(const std::string& name, const std::string& pathExt = std::string());

// What Link (a link's text as the note holds it) leads to.
TLinkTarget ClassifyLink(const std::string& link, const std::string& pathExt = std::string());

// A place the user agreed to open, by what is there now: Open (with the
// path to give the shell: a folder's with "\" at its end, so the system
// adds no program's extension to find it), Program (a file without an
// extension, which the system may start as a program or complete to
// one's name), or Missing (nothing there, a device, or no answer).
enum class TPlaceAnswer { Open, Program, Missing };
struct TPlaceOpening {
    TPlaceAnswer Answer = TPlaceAnswer::Missing;
    std::string Target;
};
TPlaceOpening PlaceOpening(const std::string& path, gcl::TPathKind kind, const std::string& pathExt = std::string());

// The question and the message a link's opening shows the user.
struct TLinkDialogs {
    std::function<bool(const std::string& question)> Ask;  // true for Yes
    std::function<void(const std::string& message)> Tell;
};

// A click on Link in text someone else may have written: a web or mail
// address goes to the shell; a place or another scheme goes to it only
// after the user said Yes to a question that names it (a place once more
// checked as it is then); a program is named in a message and opened
// never. PathKindOf tells what a place is (gcl::PathKindOf by default).
// The system's PATHEXT counts.
void OpenForeignLink(const std::string& link, const TLinkDialogs& dialogs,
                     const std::function<gcl::TPathKind(const std::string&)>& pathKindOf = nullptr);

} // namespace qelvo
