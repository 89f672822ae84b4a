#pragma once

#include <span>
#include <string>
#include <string_view>

// The comma text of a record: its fields joined by single separators, a
// field wrapped in double quotes (inner double quotes doubled) when it holds
// a double quote, a comma, the separator or a byte from 1 to 32 (the space,
// the tab and the other control characters); any other field, an empty one
// included, is written as it is. The fields are code-page bytes.
//
// With ',' as the separator this is the program's comma text; the export's
// spreadsheet variant uses ';', so a field holding ';' is quoted there too.
void appendCommaText(std::string& out, std::span<const std::string_view> fields,
                     char separator = ',');
