#pragma once

#include "series/SeriesList.h"

#include <QStringList>
#include <string>

namespace Export {

// The XHTML 1.1 page: a fixed head with its style sheet, a header row of the
// captions, one row per record in display order (its position, the title in
// bold, then the other four fields, one cell each) and the closing lines;
// every line ends in CR LF. The page declares iso-8859-1: "&", "<" and ">"
// are written as entities, the code page's characters at 0x80-0x9F (the
// euro sign, curly quotes, ...) as numeric character references, and the
// control characters XML cannot hold as references to U+FFFD.
std::string htmlPage(const QStringList& captions, const SeriesList& list);

} // namespace Export
