/*
 * Turns the bytes of a CSV file into series records for the list. readCsv decodes the text, tries
 * ',', ';' and tab in turn until the first non-blank line names a Title column, and reads the
 * remaining lines with that separator. Each line goes through readRow, and a Refusal thrown
 * anywhere inside it moves the line, with its number, to skipped instead of failing the import.
 * previewText and skippedTexts turn the result into the text shown before the rows are added.
 */
#include "export/CsvImport.h"

#include "base/AppError.h"
#include "base/AsciiText.h"
#include "base/NumberText.h"
#include "export/ExportFile.h"
#include "series/NextEpisode.h"
#include "series/SeriesRecord.h"

#include <array>
#include <optional>

namespace Import {

namespace {

// kColumns follows the real columns and is their count, so it sizes Columns and kCaptions.
enum Column { TitleColumn, SeasonColumn, EpisodeColumn, DownSubColumn, RankColumn, kColumns };
// Each column's place in a line, -1 when the file lacks it.
using Columns = std::array<int, kColumns>;

// The captions the program's own export writes, by Column.
const char* const kCaptions[kColumns] = {"Title", "Seasson", "Episode", "Down/Sub", "Rank"};

std::optional<Column> columnNamed(QStringView name) {
    // Names are trimmed and compared ignoring ASCII case, so " title " finds the Title column;
    // "Season" is taken for the season column alongside its export caption.
    name = name.trimmed();
    for (int c = 0; c < kColumns; ++c) {
        if (AsciiText::equalIgnoringCase(name, std::string_view(kCaptions[c])))
            return Column(c);
    }
    if (AsciiText::equalIgnoringCase(name, std::string_view("Season")))
        return SeasonColumn;
    return std::nullopt;
}

// The first column of each name; later ones of the same name are ignored.
Columns findColumns(const QStringList& header) {
    Columns columns;
    columns.fill(-1);
    for (qsizetype i = 0; i < header.size(); ++i) {
        // A column name seen a second time is ignored because its slot is already set.
        if (const std::optional<Column> column = columnNamed(header[i]);
            column && columns[*column] < 0)
            columns[*column] = int(i);
    }
    return columns;
}

bool isBlank(const Csv::Record& record) {
    for (const QString& cell : record.cells) {
        if (!QStringView(cell).trimmed().isEmpty())
            return false;
    }
    return true;
}

// A cell as a reason quotes it: its start when it is long.
QString quoted(QStringView cell) {
    constexpr qsizetype kShown = 40;
    // A cell longer than 40 units is cut to its first 40 and ends in an ellipsis, keeping reasons
    // short.
    const QString shown =
        cell.size() <= kShown ? cell.toString() : cell.left(kShown).toString() + u'\u2026';
    return u'"' + shown + u'"';
}

// Why a line gives no row.
struct Refusal {
    QString reason;
};

QStringView cellAt(const Csv::Record& record, int column) {
    // A column the file lacks (-1), or a line too short to reach it, reads as an empty cell, so
    // such fields become 0 or empty.
    if (column < 0 || column >= record.cells.size())
        return {};
    return record.cells[column];
}

// A whole number from 0 to the highest the list holds; an empty cell is 0.
int readNumber(QStringView cell, const char* caption) {
    const QStringView text = cell.trimmed();
    if (text.isEmpty())
        return 0;
    const std::optional<std::int32_t> value = parseInt32(text, IntegerForm::Decimal);
    // The reason quotes the cell as written, blanks included, while the parse uses the trimmed
    // text.
    if (!value)
        throw Refusal{QStringLiteral("%1 %2 is not a whole number.")
                          .arg(QLatin1String(caption), quoted(cell))};
    if (*value < 0 || *value > kHighestNumber)
        throw Refusal{QStringLiteral("%1 %2 is outside 0 to %3.")
                          .arg(QLatin1String(caption), quoted(cell))
                          .arg(kHighestNumber)};
    return *value;
}

QString readRank(QStringView cell) {
    const QStringView text = cell.trimmed();
    if (text.isEmpty())
        return {};
    int stars = 0;
    bool onlyStars = true;
    for (const QChar c : text) {
        // A rank is either stars, with spaces allowed among them ("* * *" is 3), or a number; any
        // other text parses to nothing and is refused below as 0.
        if (c == u'*')
            ++stars;
        else if (c != u' ')
            onlyStars = false;
    }
    if (!onlyStars)
        stars = parseInt32(text, IntegerForm::Decimal).value_or(0);
    if (stars < 1 || stars > rankTexts().size())
        throw Refusal{QStringLiteral("Rank %1 is not 1 to 10 stars.").arg(quoted(cell))};
    // Star counts from 1 map to rankTexts() in order, one star to the first entry.
    return rankTexts().at(stars - 1);
}

SeriesRecord readRow(const Csv::Record& record, const Columns& columns) {
    // A line whose quote never closes is refused before its cells are read.
    if (record.unclosedQuote)
        throw Refusal{QStringLiteral("A double quote opened here is never closed.")};
    const int season = readNumber(cellAt(record, columns[SeasonColumn]), kCaptions[SeasonColumn]);
    const int episode =
        readNumber(cellAt(record, columns[EpisodeColumn]), kCaptions[EpisodeColumn]);
    int downloaded = 0;
    int subtitled = 0;
    if (const QStringView downSub = cellAt(record, columns[DownSubColumn]);
        !downSub.trimmed().isEmpty()) {
        // A spreadsheet that took the cell for a date writes it as
        // "05/03/26": that is no pair either.
        const qsizetype slash = downSub.indexOf(u'/');
        // Exactly one slash is needed, so "5" and a date like "05/03/26" are both refused.
        if (slash < 0 || downSub.indexOf(u'/', slash + 1) >= 0)
            throw Refusal{QStringLiteral("Down/Sub %1 is not two whole numbers split by \"/\".")
                              .arg(quoted(downSub))};
        // Either side may be empty and then counts as 0, so "/3" reads as 0 downloaded and 3
        // subtitled.
        downloaded = readNumber(downSub.left(slash), kCaptions[DownSubColumn]);
        subtitled = readNumber(downSub.mid(slash + 1), kCaptions[DownSubColumn]);
    }
    const QString rank = readRank(cellAt(record, columns[RankColumn]));
    // An AppError from makeRecord becomes a Refusal, so one bad row is skipped rather than ending
    // the import.
    try {
        return makeRecord(cellAt(record, columns[TitleColumn]).toString(), season, episode,
                          downloaded, subtitled, rank);
    } catch (const AppError& error) {
        throw Refusal{error.message()};
    }
}

} // namespace

QStringList fileTypes() {
    return {Export::fileTypes().at(1), QStringLiteral("All Files (*)")};
}

CsvRows readCsv(std::string_view bytes, std::uint32_t firstId) {
    CsvRows read;
    const Csv::Text text = Csv::decode(bytes);
    read.encoding = text.encoding;

    // The header, with the first separator that makes it name a Title.
    std::optional<Csv::Reader> reader;
    Columns columns{};
    for (const QChar separator : {u',', u';', u'\t'}) {
        Csv::Reader candidate(text.text, separator);
        Csv::Record header;
        // Blank lines before the header are skipped by the loop condition alone.
        while (candidate.next(header) && isBlank(header)) {
        }
        columns = findColumns(header.cells);
        if (columns[TitleColumn] >= 0) {
            // The copy keeps the candidate's position just past the header, so reading the data
            // starts at the next line.
            reader = candidate;
            read.separator = separator;
            break;
        }
    }
    // Without a header naming Title under any separator, the whole file is rejected, unlike a bad
    // row, which is only skipped.
    if (!reader) {
        throw AppError(QStringLiteral("The file has no header line naming a Title column. Its "
                                      "first line must name the columns, as the program's own "
                                      "export does: Id,Title,Seasson,Episode,Down/Sub,Rank"));
    }
    for (int c = 0; c < kColumns; ++c) {
        if (columns[c] < 0)
            read.missingColumns << QLatin1String(kCaptions[c]);
    }

    // Ids advance only for accepted rows, so they run on from firstId with no gap for skipped
    // lines.
    std::uint32_t id = firstId;
    Csv::Record record;
    while (reader->next(record)) {
        // Blank lines vanish silently, but a blank record flagged with an unclosed quote still
        // reaches readRow so it is reported.
        if (isBlank(record) && !record.unclosedQuote)
            continue;
        try {
            read.rows.append(id, readRow(record, columns));
            ++id;
        } catch (const Refusal& refusal) {
            read.skipped.push_back({record.line, refusal.reason});
        }
    }
    return read;
}

QString previewText(const CsvRows& read) {
    QStringList parts;
    const int added = read.rows.size();
    if (added == 0)
        parts << QStringLiteral("No row of the file can be added to the list.");
    else if (added == 1)
        parts << QStringLiteral("1 row will be added to the list.");
    else
        parts << QStringLiteral("%1 rows will be added to the list.").arg(added);
    parts << (read.encoding == Csv::Encoding::Utf8
                  ? QStringLiteral("The file was read as UTF-8 text.")
                  : QStringLiteral("The file was read as Windows-1252 text."));
    if (!read.missingColumns.isEmpty())
        parts << QStringLiteral("The file has no column %1: such fields are set to \"00\", "
                                "\"00/00\" or no rank.")
                     .arg(read.missingColumns.join(QStringLiteral(", ")));
    const std::size_t skipped = read.skipped.size();
    if (skipped == 1)
        parts << QStringLiteral("1 row cannot be taken:");
    else if (skipped > 1)
        parts << QStringLiteral("%1 rows cannot be taken:").arg(skipped);
    return parts.join(QStringLiteral("\n"));
}

QStringList skippedTexts(const CsvRows& read, int limit) {
    QStringList texts;
    for (const SkippedRow& row : read.skipped) {
        // After limit lines the rest are summed up: 12 skipped with a limit of 10 give ten lines
        // and "… and 2 more".
        if (texts.size() == limit) {
            texts << QStringLiteral("\u2026 and %1 more")
                         .arg(qsizetype(read.skipped.size()) - texts.size());
            break;
        }
        texts << QStringLiteral("Line %1: %2").arg(row.line).arg(row.reason);
    }
    return texts;
}

} // namespace Import
