/*
 * Builds the text and bytes of a series record: the rank strings, the Down/Sub text, and a record
 * whose title is checked before every field is turned into code-page bytes.
 */
#include "series/SeriesRecord.h"

#include "base/AppError.h"
#include "base/Codepage.h"

const QStringList& rankTexts() {
    // Built once on first call; entry i holds i+1 stars joined by spaces, so entry 0 is "*" and
    // entry 2 is "* * *".
    static const QStringList texts = [] {
        QStringList list;
        QString text = QStringLiteral("*");
        for (int stars = 1; stars <= 10; ++stars) {
            list << text;
            text += QStringLiteral(" *");
        }
        return list;
    }();
    return texts;
}

QString downSubText(int downloaded, int subtitled) {
    return twoDigit(downloaded) + u'/' + twoDigit(subtitled);
}

SeriesRecord makeRecord(const QString& title, int season, int episode, int downloaded,
                        int subtitled, const QString& rank) {
    // The checks run in this order, so a title holding both the separator and a line break reports
    // the separator; nothing is converted until all three pass.
    if (title.contains(u'\u00A4')) {
        throw AppError(QStringLiteral("The title cannot hold the character \"\u00A4\": the "
                                      "database file uses it to separate fields."));
    }
    for (const QChar c : title) {
        if (c == u'\r' || c == u'\n' || c == u'\0') {
            throw AppError(QStringLiteral("The title cannot hold a line break or a null "
                                          "character: the database file keeps one series "
                                          "per line."));
        }
    }
    if (const std::optional<QString> bad = Codepage::firstUnmappable(title)) {
        throw AppError(QStringLiteral("The title cannot hold the character \"%1\": the database "
                                      "file cannot store it.")
                           .arg(*bad));
    }
    return {Codepage::fromUnicode(title), Codepage::fromUnicode(twoDigit(season)),
            Codepage::fromUnicode(twoDigit(episode)),
            Codepage::fromUnicode(downSubText(downloaded, subtitled)), Codepage::fromUnicode(rank)};
}
