#pragma once

#include "export/CsvReader.h"
#include "series/SeriesList.h"

#include <QChar>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <string_view>
#include <vector>

// Series from a CSV file: the program's own export (its plain or its ";"
// form) or any CSV file whose first line names the columns.
namespace Import {

// The open dialog's file types: CSV files first, then all files.
QStringList fileTypes();

// The largest file the import reads. A million rows of the export take some
// 50 MB, far more than a list of series holds; a file picked by mistake, such
// as a film, is refused before it is read, since reading takes several times
// its size in memory.
inline constexpr std::size_t kMaxFileBytes = std::size_t(64) << 20;

// A line of the file that gives no row, and why.
struct SkippedRow {
    int line = 0; // 1-based, where the row begins
    QString reason;
};

struct CsvRows {
    SeriesList rows; // numbered from the first Id given on
    std::vector<SkippedRow> skipped;
    Csv::Encoding encoding = Csv::Encoding::Utf8;
    QChar separator = u',';
    // The captions of the columns the file lacks; their fields are filled
    // as a database line without them is ("00", "00/00", no rank).
    QStringList missingColumns;
};

// Reads a CSV file's bytes (see Csv::decode). The first line that is not
// blank is the header: it names the columns Title, Seasson (or Season),
// Episode, Down/Sub and Rank in any order and letter case; other columns
// are ignored, and only Title must be there. The separator is the first of
// ',', ';' and the tab with which the header names a Title column. Every
// later line is a row, blank lines aside: a row whose title the database
// cannot hold, whose Seasson or Episode is not a whole number from 0 to 100,
// whose Down/Sub is not two such numbers split by "/", or whose rank is not
// 1 to 10 stars ("* * *", "***" or 3) is skipped with its reason. Empty
// cells count as 0, and an empty rank stays empty, as in the database file.
// Rows get the Ids `firstId`, `firstId` + 1, ... Throws AppError when no
// header names a Title column.
CsvRows readCsv(std::string_view bytes, std::uint32_t firstId);

// What the preview says of the rows read: how many will be added, how the
// file was read, the columns it lacks, and how many rows are skipped.
QString previewText(const CsvRows& read);
// The skipped rows, "Line 7: <reason>", the first `limit` of them, and a
// last line counting the others.
QStringList skippedTexts(const CsvRows& read, int limit = 1000);

} // namespace Import
