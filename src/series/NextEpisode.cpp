/*
 * Builds the records that move list rows on by one episode or one season. Each row's number field
 * is read as a whole number, checked against kHighestNumber, and written back one higher; a season
 * advance also sets the episode to "01". All records are collected before any is returned, so a
 * throw on any row leaves the caller with nothing to apply.
 */
#include "series/NextEpisode.h"

#include "base/AppError.h"
#include "base/Codepage.h"
#include "base/NumberText.h"

namespace {

// The number a field holds, from 0 up.
int readNumber(std::string_view field) {
    // A field that does not parse and a negative number both end in the same invalid-integer
    // error, so the caller sees one kind of refusal.
    const std::optional<std::int32_t> value = parseInt32(field, IntegerForm::Decimal);
    if (!value || *value < 0)
        throw AppError(invalidIntegerMessage(Codepage::toUnicode(field)));
    return *value;
}

// The beginning of a title, enough to name its series in a message.
QString titleForMessage(std::string_view title) {
    constexpr std::size_t kShown = 60;
    // Titles up to 60 bytes are shown whole; a 75-byte title shows its first 60 bytes and an
    // ellipsis.
    if (title.size() <= kShown)
        return Codepage::toUnicode(title);
    return Codepage::toUnicode(title.substr(0, kShown)) + u'\u2026';
}

} // namespace

std::vector<SeriesRecord> advancedRecords(const SeriesList& list, const std::vector<int>& rows,
                                          Advance advance) {
    const int field = advance == Advance::Episode ? EpisodeField : SeasonField;
    std::vector<SeriesRecord> records;
    records.reserve(rows.size());
    for (const int row : rows) {
        const int number = readNumber(list.field(row, field));
        // The check comes before the increment, so a row at 99 still advances to 100, while a row
        // already at 100 throws.
        if (number >= kHighestNumber) {
            throw AppError(QStringLiteral("The %1 of \"%2\" is already %3, the highest the list "
                                          "holds: it stays as it is.")
                               .arg(advance == Advance::Episode ? QStringLiteral("episode")
                                                                : QStringLiteral("season"),
                                    titleForMessage(list.field(row, TitleField)))
                               .arg(number));
        }
        SeriesRecord record = list.record(row);
        // The reference points into the copy, so the list itself is untouched; clearing it first
        // makes appendTwoDigit write the whole field instead of adding to the old text.
        std::string& text = record[std::size_t(field)];
        text.clear();
        appendTwoDigit(text, number + 1);
        // Only a season advance resets the episode; an episode advance leaves the season field as
        // it was.
        if (advance == Advance::Season)
            record[EpisodeField] = "01";
        records.push_back(std::move(record));
    }
    return records;
}
