/*
 * Builds the XHTML export as iso-8859-1 bytes in one string: the XML declaration and a comment
 * line naming the program, the fixed head lines, a header row of captions, one row per record, and
 * the closing lines. Captions and the program title are turned into code-page bytes first, while
 * fields come from the list as bytes. All text from outside passes through appendEscaped, whose
 * 256-entry table is built once, so bytes that need nothing are copied in runs.
 */
#include "export/HtmlPage.h"

#include "base/AppInfo.h"
#include "base/Codepage.h"

#include <array>
#include <charconv>
#include <string_view>

namespace Export {

namespace {

constexpr std::string_view kLineEnd = "\r\n";

// The page after the comment line, up to the opening of the first header cell.
constexpr std::string_view kHead[] = {
    R"(<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.1//EN" "http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd">)",
    R"(<html xmlns="http://www.w3.org/1999/xhtml">)",
    R"(<head>)",
    R"(<meta http-equiv="Content-Type" content="text/html; charset=iso-8859-1" />)",
    R"(<title>Tellavo Export</title>)",
    R"(<style type="text/css">)",
    "",
    "body {",
    "",
    "   background-color: #f5f5f5;",
    "",
    "}",
    "",
    "td {",
    "",
    "   font-family: Verdana, Arial, Helvetica, sans-serif; color: #000000; font-size: 10px;",
    "}",
    "",
    ".center_table {",
    "",
    "   margin-left: auto; margin-right: auto; text-align: left;",
    "",
    "}",
    "",
    ".keret {",
    "",
    "   border-style: solid; border-color: #8f8f8f; background-color: #eeeeee;",
    "   border-left-width: 1px; border-right-width: 1px; border-top-width: 1px; "
    "border-bottom-width: 1px;",
    "",
    "}",
    "",
    ".bg1 {",
    "",
    "   background-color: #d4d0c8;",
    "",
    "}",
    "",
    ".bg2 {",
    "",
    "   background-color: #dddddd",
    "}",
    "",
    ".bg3 {",
    "",
    "   background-color: #e6e6e6;",
    "",
    "}",
    "",
    "</style>",
    "</head>",
    "",
    "<body>",
    R"(<div style="text-align: center;">)",
    R"( <table class="center_table keret" cellpadding="0" cellspacing="2" style="width: 70%;">)",
    R"(   <tr class="bg1">)",
    "     <td>",
};

constexpr std::string_view kTail[] = {"", "  </table>", "</div>", "</body>", "</html>"};

// Between two field cells of a row.
constexpr std::string_view kCellBreak = "     </td>\r\n      <td>";

// What each byte becomes on the page; empty for a byte written as it is.
using EscapeTable = std::array<std::string, 256>;

EscapeTable makeEscapeTable() {
    EscapeTable table;
    const auto reference = [](char32_t code) {
        // 0xFFFD, for example, gives "&#65533;".
        return "&#" + std::to_string(unsigned(code)) + ';';
    };
    // Tab, LF and CR stay as they are; every other byte below 0x20 gets the U+FFFD reference.
    for (int b = 0; b < 0x20; ++b) {
        if (b != '\t' && b != '\n' && b != '\r')
            table[std::size_t(b)] = reference(0xFFFD);
    }
    table['&'] = "&amp;";
    table['<'] = "&lt;";
    table['>'] = "&gt;";
    // In iso-8859-1 these bytes are control characters; the code page puts
    // printable characters there, which only a reference carries.
    for (int b = 0x80; b < 0xA0; ++b) {
        const char byte = char(b);
        // Each byte is decoded alone through the code page, and its one UTF-16 unit becomes the
        // reference number.
        table[std::size_t(b)] = reference(Codepage::toUnicode({&byte, 1}).at(0).unicode());
    }
    return table;
}

void appendEscaped(std::string& out, std::string_view text) {
    // Built on the first call and shared by every later one; C++ runs a static local's
    // initialisation only once, even across threads.
    static const EscapeTable table = makeEscapeTable();
    std::size_t plain = 0;
    // plain marks the first byte not yet copied; bytes that need no escape go out together, in one
    // slice before each escape and one after the loop.
    for (std::size_t i = 0; i < text.size(); ++i) {
        const std::string& escape = table[static_cast<unsigned char>(text[i])];
        if (escape.empty())
            continue;
        out.append(text.substr(plain, i - plain));
        out.append(escape);
        plain = i + 1;
    }
    out.append(text.substr(plain));
}

void appendLine(std::string& out, std::string_view line) {
    out.append(line);
    out.append(kLineEnd);
}

void appendRow(std::string& out, const SeriesList& list, int i) {
    const int position = i + 1;
    // Rows alternate by position: odd positions (1, 3, ...) get bg3, even ones bg2.
    out.append(position % 2 ? "   <tr class=\"bg3\">\r\n" : "   <tr class=\"bg2\">\r\n");
    out.append("      <td>\r\n        ");
    char number[16];
    out.append(number, std::to_chars(number, number + sizeof number, position).ptr);
    // The position cell closes and the first field cell opens in bold; kCellBreak then closes each
    // field cell and opens the next, so only the first field is bold.
    out.append(".\r\n      </td>\r\n      <td style=\"font-weight: bold;\">\r\n        ");
    const SeriesList::Row& row = list.row(i);
    for (int f = 0; f < kFieldCount; ++f) {
        if (f > 0)
            out.append(kCellBreak);
        appendEscaped(out, list.field(row, f));
    }
    out.append("\r\n      </td>\r\n     </tr>\r\n");
}

} // namespace

std::string htmlPage(const QStringList& captions, const SeriesList& list) {
    std::string out;
    // About 240 bytes of markup per row beyond the field bytes, plus 4096 for head and tail; this
    // only saves reallocations.
    out.reserve(4096 + list.arenaBytes() + std::size_t(list.size()) * 240);

    appendLine(out, R"(<?xml version="1.0" encoding="iso-8859-1"?>)");
    appendLine(out, "<!-- Created " + Codepage::fromUnicode(AppInfo::applicationTitle()) + " -->");
    for (const std::string_view line : kHead)
        appendLine(out, line);

    // kHead ends with the first cell already open, so only later captions open their own cell, and
    // each caption closes its cell.
    for (qsizetype c = 0; c < captions.size(); ++c) {
        if (c > 0)
            appendLine(out, "     <td>");
        out.append("       <strong>");
        appendEscaped(out, Codepage::fromUnicode(captions[c]));
        appendLine(out, "</strong>");
        appendLine(out, "     </td>");
    }
    appendLine(out, "   </tr>");

    for (int i = 0; i < list.size(); ++i)
        appendRow(out, list, i);

    // kTail begins with an empty string, which writes a blank line before the table closes.
    for (const std::string_view line : kTail)
        appendLine(out, line);
    return out;
}

} // namespace Export
