#include "app/logic/LinkTargets.h"

#include "app/logic/AppMessages.h"
#include "gcl/rtl/Strings.h"
#include "gcl/rtl/SysInfo.h"

#include <algorithm>
#include <cstdlib>
#include <string_view>

namespace qelvo {

namespace {

// Extensions (lower case, without the dot) of programs and of the files
// Windows starts as programs or whose opening runs code: executables,
// scripts and their hosts, shortcuts, installers, control panel items,
// help and HTML applications, registry files, packaged applications.
constexpr std::string_view KnownProgramExtensions[] = {
    "ade", "adp", "application", "appref-ms", "appx", "appxbundle", "bat", "cab", "chm", "cmd", "com", "cpl",
    "diagcab", "exe", "gadget", "hlp", "hta", "inf", "ins", "isp", "its", "jar", "job", "js", "jse",
    "library-ms", "lnk", "mda", "mde", "msc", "msh", "msh1", "msh1xml", "msh2", "msh2xml", "mshxml", "msi",
    "msix", "msixbundle", "msp", "mst", "pif", "pl", "ps1", "ps1xml", "ps2", "ps2xml", "psc1", "psc2", "psd1",
    "psm1", "py", "pyc", "pyo", "pyw", "pyz", "rb", "reg", "scf", "scr", "sct", "search-ms",
    "searchconnector-ms", "settingcontent-ms", "sh", "shb", "shs", "url", "vb", "vbe", "vbs", "ws", "wsc",
    "wsf", "wsh", "xbap", "xll",
};

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

std::string LowerAsciiOf(std::string_view text) {
    std::string lower(text);
    std::transform(lower.begin(), lower.end(), lower.begin(), LowerAscii);
    return lower;
}

bool BeginsWithNoCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && LowerAsciiOf(text.substr(0, prefix.size())) == prefix;
}

bool IsAsciiLetter(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }

// "C:" or "C|" (a drive as a file URL may write it) at the start.
bool BeginsWithDrive(std::string_view text) {
    return text.size() >= 2 && IsAsciiLetter(text[0]) && (text[1] == ':' || text[1] == '|');
}

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    c = LowerAscii(c);
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Every "%" and two hexadecimal digits as the byte they write, once.
std::string PercentDecoded(std::string_view text) {
    std::string decoded;
    decoded.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '%' && i + 2 < text.size() && HexDigit(text[i + 1]) >= 0 && HexDigit(text[i + 2]) >= 0) {
            decoded += static_cast<char>(HexDigit(text[i + 1]) * 16 + HexDigit(text[i + 2]));
            i += 2;
        } else {
            decoded += text[i];
        }
    }
    return decoded;
}

// Decoded again and again, as a program down the line might: an escape
// written as an escape ("%2565") still counts.
std::string DecodedThroughout(std::string text) {
    for (int round = 0; round < 8; ++round) {
        std::string decoded = PercentDecoded(text);
        if (decoded == text) break;
        text = std::move(decoded);
    }
    return text;
}

// Blanks, quotes and control characters escaped: the shell hands the text
// to a program on its command line, which they would take apart. (No
// trail byte of a double-byte character lies below 0x40.)
std::string EscapedForCommandLine(std::string_view text) {
    static const char hex[] = "0123456789ABCDEF";
    std::string escaped;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte <= 0x20 || byte == 0x7F || c == '"') {
            escaped += '%';
            escaped += hex[byte >> 4];
            escaped += hex[byte & 15];
        } else {
            escaped += c;
        }
    }
    return escaped;
}

// Text without the blanks and control characters at its ends.
std::string_view Trimmed(std::string_view text) {
    while (!text.empty() && static_cast<unsigned char>(text.front()) <= 0x20) text.remove_prefix(1);
    while (!text.empty() && static_cast<unsigned char>(text.back()) <= 0x20) text.remove_suffix(1);
    return text;
}

// The scheme before a link's first ":" ("http"), "" when the link has
// none (a letter, then letters, digits, "+", "-" or ".").
std::string_view SchemeOf(std::string_view link) {
    if (link.empty() || !IsAsciiLetter(link[0])) return {};
    for (std::size_t i = 1; i < link.size(); ++i) {
        const char c = link[i];
        if (c == ':') return link.substr(0, i);
        if (!IsAsciiLetter(c) && !(c >= '0' && c <= '9') && c != '+' && c != '-' && c != '.') return {};
    }
    return {};
}

bool IsSeparator(char c) { return c == '\\' || c == '/'; }

// Every "/" as "\" (a "/" is never a trail byte).
std::string WithBackslashes(std::string text) {
    std::replace(text.begin(), text.end(), '/', '\\');
    return text;
}

// The last part of a path, after its last "\" or "/" that is no trail
// byte, with the separators, dots and blanks at the path's end dropped
// first (the file system drops dots and blanks at a name's end), and
// nothing from a NUL on.
std::string LastPart(std::string_view path) {
    path = path.substr(0, path.find('\0'));
    const gcl::TLeadBytes& lead = gcl::LeadBytes();
    std::size_t kept = 0;
    for (std::size_t i = 0; i < path.size();) {
        const std::size_t length = gcl::CharLength(lead, path, i);
        if (length > 1 || (!IsSeparator(path[i]) && path[i] != '.' && path[i] != ' ')) kept = i + length;
        i += length;
    }
    std::size_t start = 0;
    for (std::size_t i = 0; i < kept;) {
        const std::size_t length = gcl::CharLength(lead, path, i);
        if (length == 1 && IsSeparator(path[i])) start = i + 1;
        i += length;
    }
    return std::string(path.substr(start, kept - start));
}

// The extension of a name (lower case, without the dot), "" when none:
// after its last dot, once the dots and blanks at its end are dropped.
std::string ExtensionOf(std::string_view name) {
    while (!name.empty() && (name.back() == '.' || name.back() == ' ')) name.remove_suffix(1);
    const std::size_t dot = name.rfind('.');
    return dot == std::string_view::npos ? std::string() : LowerAsciiOf(name.substr(dot + 1));
}

bool IsProgramExtension(const std::string& extension, std::string_view pathExt) {
    if (extension.empty()) return false;
    if (std::find(std::begin(KnownProgramExtensions), std::end(KnownProgramExtensions), extension) !=
        std::end(KnownProgramExtensions))
        return true;
    while (!pathExt.empty()) {
        const std::size_t end = std::min(pathExt.find(';'), pathExt.size());
        std::string_view entry = Trimmed(pathExt.substr(0, end));
        if (!entry.empty() && entry.front() == '.') entry.remove_prefix(1);
        if (!entry.empty() && LowerAsciiOf(entry) == extension) return true;
        pathExt.remove_prefix(std::min(end + 1, pathExt.size()));
    }
    return false;
}

// Whether Text (a path or a link) names a program: as it reads, decoded
// throughout, and cut where a query or a fragment would begin.
bool NamesAProgram(const std::string& text, const std::string& pathExt) {
    const std::string decoded = DecodedThroughout(text);
    for (const std::string* form : {&text, &decoded}) {
        if (IsProgramName(*form, pathExt)) return true;
        for (const char cut : {'?', '#'}) {
            const std::size_t at = form->find(cut);
            if (at != std::string::npos && IsProgramName(form->substr(0, at), pathExt)) return true;
        }
    }
    return false;
}

// The path a file URL names (Rest: what follows "file:"), as the system
// reads it: "///C:/a" and "//localhost/C:/a" are C:\a, "//server/share"
// and "////server/share" the share \\server\share, "C|/a" C:\a.
std::string PathOfFileUrl(std::string_view rest) {
    std::string url = PercentDecoded(rest);
    std::replace(url.begin(), url.end(), '\\', '/');
    std::string_view path = url;
    if (path.substr(0, 2) == "//") {
        path.remove_prefix(2);
        const std::size_t hostEnd = std::min(path.find('/'), path.size());
        const std::string_view host = path.substr(0, hostEnd);
        if (!host.empty() && LowerAsciiOf(host) != "localhost") return WithBackslashes("//" + std::string(path));
        path.remove_prefix(hostEnd);
        if (path.substr(0, 2) == "//") return WithBackslashes(std::string(path));
    }
    if (!path.empty() && path.front() == '/' && BeginsWithDrive(path.substr(1))) path.remove_prefix(1);
    std::string result(path);
    if (BeginsWithDrive(result)) result[1] = ':';
    return WithBackslashes(result);
}

// What of a link of another scheme may name a file: all after the scheme,
// or, after "//" (a host), only what follows the host ("ftp://host.com"
// names a host, "ftp://host.com/setup.exe" a file).
std::string NamePartOfLink(std::string_view link) {
    std::string_view rest = link.substr(std::min(link.find(':') + 1, link.size()));
    if (rest.size() >= 2 && IsSeparator(rest[0]) && IsSeparator(rest[1])) {
        rest.remove_prefix(2);
        std::size_t hostEnd = 0;
        while (hostEnd < rest.size() && !IsSeparator(rest[hostEnd])) ++hostEnd;
        rest.remove_prefix(hostEnd);
    }
    return std::string(rest);
}

TLinkTarget Classified(TLinkKind kind, std::string target, const std::string& pathExt) {
    bool program = false;
    if (kind != TLinkKind::Other) {
        program = NamesAProgram(target, pathExt);
    } else {
        // Another scheme's host ends where its link, or its link decoded, says.
        program = NamesAProgram(NamePartOfLink(target), pathExt) ||
                  NamesAProgram(NamePartOfLink(DecodedThroughout(target)), pathExt);
    }
    return TLinkTarget{program ? TLinkKind::Program : kind, std::move(target)};
}

std::string EnvironmentValue(const char* name) {
    const char* value = std::getenv(name);
    return value ? std::string(value) : std::string();
}

} // namespace

bool IsProgramName(const std::string& name, const std::string& pathExt) {
    const std::string part = LastPart(name);
    // A stream of a file ("a.txt:b.exe", "a.exe::$DATA"): each piece counts.
    std::size_t start = 0;
    for (;;) {
        const std::size_t colon = part.find(':', start);
        if (IsProgramExtension(ExtensionOf(std::string_view(part).substr(start, colon - start)), pathExt))
            return true;
        if (colon == std::string::npos) return false;
        start = colon + 1;
    }
}

TLinkTarget ClassifyLink(const std::string& link, const std::string& pathExt) {
    const std::string_view text = Trimmed(link);
    const std::string_view scheme = SchemeOf(text);
    if (scheme.size() == 1) return Classified(TLinkKind::Place, WithBackslashes(std::string(text)), pathExt);
    if (!scheme.empty()) {
        const std::string name = LowerAsciiOf(scheme);
        if (name == "http" || name == "https") return {TLinkKind::Web, EscapedForCommandLine(text)};
        if (name == "mailto") return {TLinkKind::Mail, EscapedForCommandLine(text)};
        if (name == "file") return Classified(TLinkKind::Place, PathOfFileUrl(text.substr(5)), pathExt);
        return Classified(TLinkKind::Other, EscapedForCommandLine(text), pathExt);
    }
    // The shell would look for a file of this name first ("www.example.com"
    // is a name with the extension of a program): the scheme is written.
    if (BeginsWithNoCase(text, "www.")) return {TLinkKind::Web, "http://" + EscapedForCommandLine(text)};
    if (BeginsWithNoCase(text, "ftp."))
        return Classified(TLinkKind::Other, "ftp://" + EscapedForCommandLine(text), pathExt);
    return Classified(TLinkKind::Place, WithBackslashes(std::string(text)), pathExt);
}

TPlaceOpening PlaceOpening(const std::string& path, gcl::TPathKind kind, const std::string& pathExt) {
    if (NamesAProgram(path, pathExt)) return {TPlaceAnswer::Program, path};
    switch (kind) {
    case gcl::TPathKind::Folder: {
        const bool ended = !path.empty() && path.back() == '\\' && gcl::IsCharStart(path, path.size() - 1);
        return {TPlaceAnswer::Open, ended ? path : path + "\\"};
    }
    case gcl::TPathKind::File:
        if (ExtensionOf(LastPart(path)).empty()) return {TPlaceAnswer::Program, path};
        return {TPlaceAnswer::Open, path};
    default:
        return {TPlaceAnswer::Missing, path};
    }
}

void OpenForeignLink(const std::string& link, const TLinkDialogs& dialogs,
                     const std::function<gcl::TPathKind(const std::string&)>& pathKindOf) {
    const std::string pathExt = EnvironmentValue("PATHEXT");
    const TLinkTarget target = ClassifyLink(link, pathExt);
    auto tellProgram = [&](const char* head) { dialogs.Tell(head + target.Target + msg::ProgramLinkTail); };
    switch (target.Kind) {
    case TLinkKind::Web:
    case TLinkKind::Mail:
        gcl::Shell->Open(target.Target);
        return;
    case TLinkKind::Program:
        tellProgram(msg::ProgramLinkHead);
        return;
    case TLinkKind::Other:
    case TLinkKind::Place:
        break;
    }
    if (!dialogs.Ask(msg::OpenLinkQuestionHead + target.Target + msg::OpenLinkQuestionTail)) return;
    if (target.Kind == TLinkKind::Other) {
        gcl::Shell->Open(target.Target);
        return;
    }
    // What is there now, once the user agreed.
    const gcl::TPathKind kind = pathKindOf ? pathKindOf(target.Target) : gcl::PathKindOf(target.Target);
    const TPlaceOpening opening = PlaceOpening(target.Target, kind, pathExt);
    switch (opening.Answer) {
    case TPlaceAnswer::Open:
        gcl::Shell->Open(opening.Target);
        break;
    case TPlaceAnswer::Program:
        tellProgram(msg::UntypedFileLinkHead);
        break;
    case TPlaceAnswer::Missing:
        dialogs.Tell(msg::MissingLinkHead + target.Target + msg::MissingLinkTail);
        break;
    }
}

} // namespace qelvo
