// The text export, the column record and the export file names.
#include "app/logic/TextExport.h"

#include "app/logic/WriteFailure.h"
#include "gcl/rtl/Files.h"
#include "gcl/rtl/Strings.h"

namespace qelvo {

namespace {

// Compares only the tail of s that is as long as ending, ignoring letter case through
// gcl::SameText. A string shorter than the ending never matches. For example, "List.HTML" against
// ".html" compares ".HTML" and matches.
bool EndsWithText(const std::string& s, const std::string& ending) {
    return s.size() >= ending.size() && gcl::SameText(s.substr(s.size() - ending.size()), ending);
}

} // namespace

void FormatTextExportLine(const TReportItem& item, std::vector<std::string>& text) {
    const std::string box = item.Checked ? "[X]" : "  ";
    std::string first;
    // Priority 0 puts "-" after the box and priority 2 puts "+" after it. Every other value takes
    // the five-blank indent with no marker, so a checked item of priority 0 starts "   [X]-" and a
    // checked item of priority 1 starts "     [X]".
    switch (item.Priority) {
    case 0: first = "   " + box + "-"; break;
    case 2: first = "   " + box + "+"; break;
    default: first = "     " + box; break;
    }
    // Captions is indexed at 0, 1 and 2, so every item must hold at least three captions.
    first += item.Captions[0] + std::string(8, ' ') + item.Captions[2];
    text.push_back(first);
    if (!item.Captions[1].empty()) text.push_back(std::string(19, ' ') + "[ " + item.Captions[1] + " ]");
    // A note that trims to nothing adds no lines; any other note is split into lines, and each
    // line gets the eleven-blank indent.
    if (!gcl::Trim(item.Notes).empty())
        for (const std::string& line : SplitTextLines(item.Notes)) text.push_back(std::string(11, ' ') + line);
}

std::string BuildTextExport(TReportList& list) {
    // Runs before the loop, because the loop takes only items whose Selected flag is set.
    SelectAllUnlessSeveral(list);
    std::vector<std::string> lines;
    bool first = true;
    int group = -1;
    for (const TReportItem& item : list.Items) {
        if (!item.Selected) continue;
        // The first flag forces a caption before the first selected item even when its GroupIndex
        // equals the starting -1. After that, a caption follows each change of GroupIndex, so a
        // group whose items are not adjacent gets its caption again each time it recurs.
        if (list.Grouped && (first || item.GroupIndex != group)) lines.push_back(item.GroupCaption);
        first = false;
        group = item.GroupIndex;
        FormatTextExportLine(item, lines);
    }
    std::string out;
    // Every line, the last included, ends in CR LF; with nothing selected the result is "".
    for (const std::string& line : lines) out += line + "\r\n";
    return out;
}

TCols BuildColumnRecord(const std::vector<TColumnInfo>& columns, int headerWidth) {
    TCols cols;
    // Stops at the shorter of the given columns and the fixed Widths array, so extra columns are
    // dropped.
    for (size_t i = 0; i < columns.size() && i < cols.Widths.size(); ++i) {
        const TColumnInfo& c = columns[i];
        // Integer percentage of the header width: a 150-pixel column in a 600-pixel header gives
        // 25. A headerWidth of 0 or less gives 0 for every column and so never divides by zero.
        cols.Widths[i] = (c.Visible && c.Width > 26 && headerWidth > 0) ? c.Width * 100 / headerWidth : 0;
        cols.Names[i] = c.Caption;
    }
    return cols;
}

std::string HtmlExportFileName(const std::string& chosen) {
    // "a.HTML" stays as it is; "a.htm" becomes "a.htm.html".
    return EndsWithText(chosen, ".html") ? chosen : chosen + ".html";
}

std::string TextExportFileName(const std::string& chosen) {
    return EndsWithText(chosen, ".txt") ? chosen : chosen + ".txt";
}

bool WriteExportFile(const std::string& fileName, const std::string& text, std::string& message) {
    if (gcl::WriteFileAtomic(fileName, text.data(), text.size())) {
        message.clear();
        return true;
    }
    // Read at once, before any other call can replace the thread's last error. The same code both
    // chooses the failure kind and supplies the system text.
    const unsigned long code = gcl::detail::LastSystemError();
    message = WriteFailedMessage(fileName, code);
    return false;
}

std::string NotepadParameter(const std::string& fileName) {
    // The quotes keep a path that contains spaces together as one argument.
    return "\"" + fileName + "\"";
}

} // namespace qelvo
