#pragma once

#include "series/SeriesList.h"

#include <QStringList>
#include <string>

namespace Export {

// Plain: fields separated by ','. Excel: by ';', which a spreadsheet set to
// a European locale reads as columns; the fields keep their own text.
enum class CsvStyle { Plain, Excel };

// The CSV file: the captions joined by the separator (nothing quoted), then
// for each row in display order its position (from 1), the separator and the
// row's comma text; every line ends in CR LF.
std::string csvText(const QStringList& captions, const SeriesList& list, CsvStyle style);

} // namespace Export
