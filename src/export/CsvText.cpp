/*
 * Builds the CSV export in memory as bytes: a caption line, then one line per row that starts with
 * its 1-based position. Each row's fields are gathered as views into the list and written by
 * appendCommaText with the chosen separator.
 */
#include "export/CsvText.h"

#include "base/Codepage.h"
#include "base/CommaText.h"

#include <array>
#include <charconv>

namespace Export {

std::string csvText(const QStringList& captions, const SeriesList& list, CsvStyle style) {
    const char separator = style == CsvStyle::Excel ? ';' : ',';
    std::string out;
    out.reserve(list.arenaBytes() + std::size_t(list.size()) * 16 + 64);

    for (qsizetype c = 0; c < captions.size(); ++c) {
        if (c > 0)
            out.push_back(separator);
        out.append(Codepage::fromUnicode(captions[c]));
    }
    out.append("\r\n");

    std::array<std::string_view, kFieldCount> fields;
    char number[16];
    for (int i = 0; i < list.size(); ++i) {
        const SeriesList::Row& row = list.row(i);
        for (int f = 0; f < kFieldCount; ++f)
            fields[std::size_t(f)] = list.field(row, f);
        // to_chars writes no terminator; its returned pointer marks where the digits end.
        const auto end = std::to_chars(number, number + sizeof number, i + 1).ptr;
        out.append(number, end);
        out.push_back(separator);
        appendCommaText(out, fields, separator);
        out.append("\r\n");
    }
    return out;
}

} // namespace Export
