// What a link in text someone else wrote leads to, and what a click on it
// opens: programs in every form the system would still start, places and
// other schemes asked about, web and mail addresses opened as written.
#include <gtest/gtest.h>

#include "app/logic/AppMessages.h"
#include "app/logic/LinkTargets.h"
#include "gcl/rtl/Strings.h"
#include "gcl/rtl/SysInfo.h"

#include <string>
#include <vector>

namespace qelvo {
namespace {

TEST(LinkTargets, ProgramsInEveryFormTheSystemStillStarts) {
    const char* const programs[] = {
        "file:///C:/Users/ann/marker.exe",
        "file:///C:/Users/ann/MARKER.EXE",
        "FILE:///C:/Users/ann/Marker.Exe",
        // Escapes, once and twice, in the extension and for its dot.
        "file:///C:/Users/ann/marker.e%78e",
        "file:///C:/Users/ann/marker%2Eexe",
        "file:///C:/Users/ann/marker.e%2578e",
        // What the file system drops at a name's end, or cuts it at.
        "file:///C:/Users/ann/marker.exe.",
        "file:///C:/Users/ann/marker.exe...",
        "file:///C:/Users/ann/marker.exe%20%20",
        "file:///C:/Users/ann/marker.exe/",
        "file:///C:/Users/ann/marker.exe%00.txt",
        // A query or fragment after it, a stream of it, or in another file.
        "file:///C:/Users/ann/marker.exe?.txt",
        "file:///C:/Users/ann/marker.exe#.txt",
        "file:///C:/Users/ann/marker.exe::$DATA",
        "file:///C:/Users/ann/notes.txt:hidden.exe",
        // The forms of a file URL, a drive and a share.
        "file://localhost/C:/a/run.bat",
        "file:///C|/a/run.cmd",
        "file:/C:/a/x.vbs",
        "file:C:/a/x.js",
        "file://server/share/setup.msi",
        "file:////server/share/x.hta",
        "file:\\\\server\\share\\x.scr",
        "\\\\server\\share\\x.pif",
        "//server/share/x.cpl",
        "C:\\a\\x.com",
        "c:/a/x.wsf",
        "x.exe",
        // Shortcuts, scripts, installers and files that run what they hold.
        "file:///C:/a/x.lnk",
        "file:///C:/a/x.url",
        "file:///C:/a/x.reg",
        "file:///C:/a/x.ps1",
        "file:///C:/a/x.jar",
        "file:///C:/a/x.msc",
        "file:///C:/a/x.application",
        "file:///C:/a/x.settingcontent-ms",
        // Other schemes naming a program, with or without a host.
        "news:setup.exe",
        "ftp://ftp.example.com/pub/setup.exe",
        "ftp://ftp.example.com%2Fsetup.exe",
        "ftp.example.com/pub/setup%2Eexe",
        "  file:///C:/a/x.exe  ",
    };
    for (const char* link : programs) {
        SCOPED_TRACE(link);
        EXPECT_EQ(ClassifyLink(link).Kind, TLinkKind::Program);
    }
    // What the message names is the path a place's link leads to.
    EXPECT_EQ(ClassifyLink("file:///C:/Users/ann/marker.e%78e").Target, "C:\\Users\\ann\\marker.exe");
    // The system's own PATHEXT counts beside the usual extensions.
    EXPECT_EQ(ClassifyLink("file:///C:/a/tool.qx").Kind, TLinkKind::Place);
    EXPECT_EQ(ClassifyLink("file:///C:/a/tool.qx", ".COM;.EXE; .QX ;").Kind, TLinkKind::Program);
    EXPECT_EQ(ClassifyLink("file:///C:/a/tool.QX", "qx").Kind, TLinkKind::Program);
}

TEST(LinkTargets, WebAndMailAddressesOpenAsWrittenAndNothingTakesThemApart) {
    EXPECT_EQ(ClassifyLink("http://example.org/a").Kind, TLinkKind::Web);
    EXPECT_EQ(ClassifyLink("http://example.org/a").Target, "http://example.org/a");
    EXPECT_EQ(ClassifyLink("HTTPS://Example.org/A?b=c#d").Target, "HTTPS://Example.org/A?b=c#d");
    // A download is the browser's to ask about.
    EXPECT_EQ(ClassifyLink("https://example.org/setup.exe").Kind, TLinkKind::Web);
    EXPECT_EQ(ClassifyLink("mailto:me@example.com").Kind, TLinkKind::Mail);
    EXPECT_EQ(ClassifyLink("MailTo:me@example.com?subject=Hi").Target, "MailTo:me@example.com?subject=Hi");
    // "www.example.com" alone would be a file's name first, of a program's
    // extension: the scheme is written.
    EXPECT_EQ(ClassifyLink("www.example.com").Kind, TLinkKind::Web);
    EXPECT_EQ(ClassifyLink("www.example.com").Target, "http://www.example.com");
    EXPECT_EQ(ClassifyLink("WWW.example.com/a").Target, "http://WWW.example.com/a");
    // Blanks, quotes and control characters would end the address on the
    // browser's command line, and the rest would be its options.
    EXPECT_EQ(ClassifyLink("http://a.org/\" --x=\"y\t").Target, "http://a.org/%22%20--x=%22y");
    EXPECT_EQ(ClassifyLink("mailto:a@b.org\"\x7F").Target, "mailto:a@b.org%22%7F");
}

TEST(LinkTargets, PlacesAndOtherSchemesAreAskedAboutByWhatTheyName) {
    struct TCase {
        const char* Link;
        TLinkKind Kind;
        const char* Target;
    };
    const TCase cases[] = {
        {"file:///C:/Users/ann/report.txt", TLinkKind::Place, "C:\\Users\\ann\\report.txt"},
        {"file:///C:/Users/ann/My%20Files", TLinkKind::Place, "C:\\Users\\ann\\My Files"},
        {"file:c:/x.txt", TLinkKind::Place, "c:\\x.txt"},
        {"file://LOCALHOST/d|/a/b.pdf", TLinkKind::Place, "d:\\a\\b.pdf"},
        {"file://server/share/doc.pdf", TLinkKind::Place, "\\\\server\\share\\doc.pdf"},
        {"file:////server/share", TLinkKind::Place, "\\\\server\\share"},
        {"\\\\server\\share\\marker", TLinkKind::Place, "\\\\server\\share\\marker"},
        {"C:/Users/ann", TLinkKind::Place, "C:\\Users\\ann"},
        // ftp lists files, and which program takes it varies: asked about.
        {"ftp://ftp.example.com/pub", TLinkKind::Other, "ftp://ftp.example.com/pub"},
        {"ftp.example.com", TLinkKind::Other, "ftp://ftp.example.com"},
        // A host's name is no file's, whatever it ends with.
        {"telnet://example.com", TLinkKind::Other, "telnet://example.com"},
        {"news:comp.lang.c", TLinkKind::Other, "news:comp.lang.c"},
        {"ms-settings:privacy", TLinkKind::Other, "ms-settings:privacy"},
        {"search-ms:query=a b", TLinkKind::Other, "search-ms:query=a%20b"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Link);
        const TLinkTarget target = ClassifyLink(c.Link);
        EXPECT_EQ(target.Kind, c.Kind);
        EXPECT_EQ(target.Target, c.Target);
    }
}

TEST(LinkTargets, APlaceAgreedToOpensOnlyAsWhatIsThereNow) {
    using gcl::TPathKind;
    auto opening = [](const std::string& path, TPathKind kind) {
        const TPlaceOpening o = PlaceOpening(path, kind);
        return std::make_pair(o.Answer, o.Target);
    };
    // A folder by its path ending in "\": the system adds no extension to find it.
    EXPECT_EQ(opening("C:\\a\\marker", TPathKind::Folder), std::make_pair(TPlaceAnswer::Open, std::string("C:\\a\\marker\\")));
    EXPECT_EQ(opening("\\\\server\\share\\", TPathKind::Folder),
              std::make_pair(TPlaceAnswer::Open, std::string("\\\\server\\share\\")));
    EXPECT_EQ(opening("C:\\a\\doc.txt", TPathKind::File), std::make_pair(TPlaceAnswer::Open, std::string("C:\\a\\doc.txt")));
    // A file without an extension the system may start as a program.
    EXPECT_EQ(opening("C:\\a\\marker", TPathKind::File).first, TPlaceAnswer::Program);
    EXPECT_EQ(opening("C:\\a\\marker. .", TPathKind::File).first, TPlaceAnswer::Program);
    EXPECT_EQ(opening("C:\\a.d\\marker", TPathKind::File).first, TPlaceAnswer::Program);
    // Nothing there (the system would look for marker.exe), a device, no answer.
    for (const TPathKind kind : {TPathKind::Missing, TPathKind::Device, TPathKind::Unknown})
        EXPECT_EQ(opening("C:\\a\\marker", kind).first, TPlaceAnswer::Missing);
    // A program stays one, whatever is there.
    for (const TPathKind kind : {TPathKind::Folder, TPathKind::File, TPathKind::Missing})
        EXPECT_EQ(opening("C:\\a\\x.exe.", kind).first, TPlaceAnswer::Program);
}

TEST(LinkTargets, DoubleByteNamesEndOnTheirLastCharacterNotOnATrailByte) {
    // 0x95 0x5C is one character of code page 932, its trail byte a "\".
    const std::string folder = "C:\\a\\\x95\\";
    {
        gcl::TLeadBytesOverride japanese(932);
        EXPECT_EQ(PlaceOpening(folder, gcl::TPathKind::Folder).Target, folder + "\\");
        EXPECT_EQ(ClassifyLink("file:///C:/a/\x95\\").Target, folder);
        EXPECT_FALSE(IsProgramName("C:\\a\\x.\x95\\"));
        EXPECT_TRUE(IsProgramName("C:\\\x95\\x.exe"));
    }
    EXPECT_EQ(PlaceOpening(folder, gcl::TPathKind::Folder).Target, folder);
}

// The shell's requests, kept.
struct TLinkShell : gcl::IShell {
    bool Open(const std::string& target, const std::string&) override {
        Opened.push_back(target);
        return true;
    }
    std::vector<std::string> Opened;
};

// What a click showed and what it opened.
struct TLinkClick {
    std::vector<std::string> Questions, Messages, Opened;
};

TLinkClick ClickLink(const std::string& link, bool yes, gcl::TPathKind there = gcl::TPathKind::Missing) {
    TLinkShell shell;
    gcl::ServiceOverride<gcl::IShell> use(gcl::Shell, shell);
    TLinkClick click;
    TLinkDialogs dialogs;
    dialogs.Ask = [&](const std::string& question) {
        click.Questions.push_back(question);
        return yes;
    };
    dialogs.Tell = [&](const std::string& message) { click.Messages.push_back(message); };
    OpenForeignLink(link, dialogs, [there](const std::string&) { return there; });
    click.Opened = shell.Opened;
    return click;
}

TEST(LinkTargets, AClickOpensAtOnceAsksFirstOrOnlySays) {
    using S = std::vector<std::string>;
    TLinkClick web = ClickLink("www.example.com", false);
    EXPECT_EQ(web.Opened, S{"http://www.example.com"});
    EXPECT_TRUE(web.Questions.empty() && web.Messages.empty());
    EXPECT_EQ(ClickLink("mailto:me@example.com", false).Opened, S{"mailto:me@example.com"});

    const std::string program = "C:\\Users\\ann\\marker.exe";
    TLinkClick run = ClickLink("file:///C:/Users/ann/marker.e%78e", true, gcl::TPathKind::File);
    EXPECT_TRUE(run.Opened.empty() && run.Questions.empty());
    EXPECT_EQ(run.Messages, S{msg::ProgramLinkHead + program + msg::ProgramLinkTail});

    const std::string question =
        std::string(msg::OpenLinkQuestionHead) + "C:\\Users\\ann\\report.txt" + msg::OpenLinkQuestionTail;
    TLinkClick no = ClickLink("file:///C:/Users/ann/report.txt", false, gcl::TPathKind::File);
    EXPECT_EQ(no.Questions, S{question});
    EXPECT_TRUE(no.Opened.empty() && no.Messages.empty());
    TLinkClick yes = ClickLink("file:///C:/Users/ann/report.txt", true, gcl::TPathKind::File);
    EXPECT_EQ(yes.Opened, S{"C:\\Users\\ann\\report.txt"});
    EXPECT_TRUE(yes.Messages.empty());
    EXPECT_EQ(ClickLink("file:///C:/Users/ann/Docs", true, gcl::TPathKind::Folder).Opened,
              S{"C:\\Users\\ann\\Docs\\"});

    TLinkClick gone = ClickLink("file:///C:/Users/ann/marker", true);
    EXPECT_TRUE(gone.Opened.empty());
    EXPECT_EQ(gone.Messages, S{msg::MissingLinkHead + std::string("C:\\Users\\ann\\marker") + msg::MissingLinkTail});
    TLinkClick untyped = ClickLink("file:///C:/Users/ann/marker", true, gcl::TPathKind::File);
    EXPECT_TRUE(untyped.Opened.empty());
    EXPECT_EQ(untyped.Messages,
              S{msg::UntypedFileLinkHead + std::string("C:\\Users\\ann\\marker") + msg::ProgramLinkTail});

    TLinkClick other = ClickLink("news:comp.lang.c", true);
    EXPECT_EQ(other.Questions.size(), 1u);
    EXPECT_EQ(other.Opened, S{"news:comp.lang.c"});
    EXPECT_TRUE(ClickLink("news:comp.lang.c", false).Opened.empty());
}

} // namespace
} // namespace qelvo
