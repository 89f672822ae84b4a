/*
 * Writes a record's fields as comma text, quoting only the fields that need it.
 */
#include "base/CommaText.h"

#include <algorithm>

namespace {

bool needsQuotes(std::string_view field, char separator) {
    return std::any_of(field.begin(), field.end(), [separator](char c) {
        const auto b = static_cast<unsigned char>(c);
        // Byte 0 alone does not force quotes, and a comma forces them even when the separator is
        // ';'.
        return (b >= 1 && b <= 32) || c == '"' || c == ',' || c == separator;
    });
}

} // namespace

void appendCommaText(std::string& out, std::span<const std::string_view> fields, char separator) {
    bool first = true;
    for (const std::string_view field : fields) {
        if (!first)
            out.push_back(separator);
        first = false;
        if (!needsQuotes(field, separator)) {
            out.append(field);
            continue;
        }
        out.push_back('"');
        std::size_t start = 0;
        // Copies up to and including each double quote, then writes a second one: a"b comes out as
        // "a""b".
        for (std::size_t quote = field.find('"'); quote != std::string_view::npos;
             quote = field.find('"', start)) {
            out.append(field.substr(start, quote + 1 - start));
            out.push_back('"');
            start = quote + 1;
        }
        out.append(field.substr(start));
        out.push_back('"');
    }
}
