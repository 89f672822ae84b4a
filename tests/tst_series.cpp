// The series list without its window: records and their texts, the list's
// storage, the database file, the summary, moving series on by an episode or
// a season, the code page, integer reading and the table model.

#include "TestSupport.h"
#include "base/AppError.h"
#include "base/Codepage.h"
#include "base/NumberText.h"
#include "platform/FileBackups.h"
#include "platform/FileIO.h"
#include "series/Database.h"
#include "series/NextEpisode.h"
#include "series/SeriesList.h"
#include "series/SeriesModel.h"
#include "series/SeriesRecord.h"
#include "series/Summary.h"

#include <QAbstractItemModelTester>
#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cerrno>
#include <random>
#include <sys/stat.h>

using namespace TestSupport;

namespace {

// Copies the view's bytes with an explicit length, so embedded NUL bytes and high bytes survive; a
// plain C-string constructor would stop at the first NUL.
QByteArray qb(std::string_view s) {
    return QByteArray(s.data(), qsizetype(s.size()));
}

// The view borrows the array's storage, so it is valid only while b lives unchanged; calls such as
// view(exampleBytes()) rely on the temporary living to the end of the full expression that parses
// it.
std::string_view view(const QByteArray& b) {
    return std::string_view(b.constData(), std::size_t(b.size()));
}

// A line of fields written with '|' where the file has the separator byte.
std::string fieldsLine(std::string_view text) {
    // Works on a copy, so the literal passed in stays as written; for example "a|b" becomes 'a',
    // the separator byte, 'b'.
    std::string out(text);
    // Every '|' is replaced, so a field that really holds a '|' cannot be written with this
    // helper.
    std::replace(out.begin(), out.end(), '|', Database::kFieldSeparator);
    return out;
}

// Reads the row back through SeriesList::field, one call per field index, so the check goes
// through the list's own storage rather than through a SeriesRecord copy.
QByteArrayList rowFields(const SeriesList& list, int row) {
    QByteArrayList fields;
    for (int f = 0; f < kFieldCount; ++f)
        fields << qb(list.field(row, f));
    return fields;
}

// Walks the record as a range of strings, giving the same list shape as rowFields so a record and
// a stored row compare directly.
QByteArrayList recordFields(const SeriesRecord& record) {
    QByteArrayList fields;
    for (const std::string& field : record)
        fields << qb(field);
    return fields;
}

// The two rows of the file layout's example and their 52 bytes on disk.
SeriesList exampleList() {
    // Ids 1 and 2 are the ones parse hands out to the first two rows, so a built list and a parsed
    // list agree on ids as well as on fields.
    SeriesList list;
    list.append(1, record("Lost", "02", "05", "03/02", "* * * *"));
    list.append(2, record("The Office", "10", "12", "12/00", "*"));
    return list;
}

// QByteArray::fromHex skips the spaces between byte pairs, so the grouping is only for reading.
QByteArray exampleBytes() {
    return QByteArray::fromHex(
        "4C 6F 73 74 A4 30 32 A4 30 35 A4 30 33 2F 30 32 A4 2A 20 2A 20 2A 20 "
        "2A 0D 0A "
        "54 68 65 20 4F 66 66 69 63 65 A4 31 30 A4 31 32 A4 31 32 2F 30 30 "
        "A4 2A 0D 0A");
}

// The load's rules written the plain way: cut at NUL, split into lines at
// CR LF / CR / LF, skip empty lines, split each at 0xA4 dropping an empty
// last piece, keep five fields, fill missing ones ("00", "00/00", an empty
// rank); four fields and a separator are complete.
struct PlainParse {
    // Each row ends up holding exactly kFieldCount fields, after surplus fields are cut and
    // missing ones are filled.
    QList<QByteArrayList> rows;
    // One-based numbers of the split lines, empty lines counted too, whose row had to be filled.
    std::vector<int> incomplete;
    // Stays 0 when the text holds no NUL; otherwise it is the one-based line on which the first
    // NUL sits.
    int nulLine = 0;
};

// Takes the bytes by value because they are cut at the NUL and have their line ends rewritten in
// place.
PlainParse plainParse(QByteArray bytes) {
    PlainParse result;
    // Only the first NUL matters: everything from it on is dropped before any line is split.
    if (const qsizetype nul = bytes.indexOf('\0'); nul >= 0) {
        bytes.truncate(nul);
        // Line ends are counted on a copy with CR LF folded into LF first, so a CR LF counts once
        // while a lone LF or lone CR each count once. For example, "\r\n\r\n\n\r" becomes three LF
        // and one CR, which gives 4 + 1 = 5 for the line holding the NUL.
        QByteArray before = bytes;
        before.replace("\r\n", "\n");
        result.nulLine = int(before.count('\n') + before.count('\r')) + 1;
    }
    // CR LF has to be folded before lone CRs are turned into LF. Otherwise each CR LF would become
    // two line ends, adding an empty line and shifting the line numbers that follow.
    bytes.replace("\r\n", "\n");
    bytes.replace('\r', '\n');
    // A text ending in a line end leaves an empty last piece; dropping it keeps the list to the
    // real lines. The empty piece would be skipped below anyway.
    QByteArrayList lines = bytes.split('\n');
    if (bytes.endsWith('\n'))
        lines.removeLast();
    // Indexed by how many fields a line already has: a line with three fields takes fill[3] =
    // "00/00", then fill[4] = "". fill[0] is never used, because a non-empty line always splits
    // into at least one piece.
    const QByteArrayList fill{"", "00", "00", "00/00", ""};
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // An empty line makes no row, but i still advances, so later line numbers count it.
        if (lines[i].isEmpty())
            continue;
        QByteArrayList fields = lines[i].split('\xA4');
        // Exactly five pieces means four fields followed by a separator. The empty last piece then
        // stands for an empty rank, so "a|b|c|d|" counts as complete, while "a|b|c|d" does not.
        const bool emptyRank = fields.size() == kFieldCount;
        // A single trailing separator is ignored. "a|b|c|" splits into a, b, c and "", and keeps
        // a, b, c. A lone piece is never dropped, even when it is empty.
        if (fields.size() > 1 && fields.back().isEmpty())
            fields.removeLast();
        // The emptyRank case is exempt because dropping its empty last piece left four fields that
        // were really five.
        if (fields.size() < kFieldCount && !emptyRank)
            result.incomplete.push_back(int(i) + 1);
        // Filling goes from the first missing index upward, so "a|||" keeps its two empty fields
        // and gains "00/00" and "".
        while (fields.size() < kFieldCount)
            fields.append(fill[fields.size()]);
        // mid cuts any sixth or later field; "a|b|c|d|e|f" keeps a to e and still counts as
        // complete.
        result.rows.append(fields.mid(0, kFieldCount));
    }
    return result;
}

// The struct starts zeroed. lstat describes a symbolic link itself rather than its target, so
// callers comparing inode or device numbers see the link's own file.
struct stat statOf(const QString& path) {
    struct stat st {};
    ::lstat(QFile::encodeName(path).constData(), &st);
    return st;
}

// The example list with one more row, `title`.
SeriesList exampleListWith(const std::string& title) {
    // The third row's fixed fields differ from the other two only by title. Different titles give
    // different bytes, and the backup tests need that because saving bytes the file already holds
    // makes no backup.
    SeriesList list = exampleList();
    list.append(3, record(title, "01", "01", "00/00", "*"));
    return list;
}

// A fixed save time passed to Database::save, so the backup names built from it can be compared as
// exact strings.
const QDateTime kSaveTime(QDate(2026, 12, 12), QTime(17, 5, 9));

} // namespace

// QTest runs each private slot as a test. A slot whose name ends in _data supplies the rows for
// the slot of the same name without that suffix.
class TestSeries : public QObject {
    Q_OBJECT

private slots:
    void twoDigitText_data();
    void twoDigitText();
    void makeRecordTexts();
    void rankTextsInSelectorOrder();
    void makeRecordRefusesUnstorableTitle_data();
    void makeRecordRefusesUnstorableTitle();
    void makeRecordAcceptsCodePageLetters();

    // Checks of the file text, covering serialize and parse with no disk involved.
    void serializeWorkedExample();
    void parseWorkedExample();
    void parseLineEnds_data();
    void parseLineEnds();
    void parseNulEndsText();
    void parseFields_data();
    void parseFields();
    void parseShortLineInMiddle();
    void parseAgreesWithPlainSplitting();
    void commaAndQuoteTitleSurvives();

    // Checks that touch the file system: save, load, failures part way through, and the backups
    // folder.
    void saveAndLoadRoundTrip();
    void loadMissingFileCreatesEmptyFile();
    void loadEmptyFileAndDirectory();
    void saveOverDirectoryFails();
    void saveThroughLinkReplacesTarget();
    void incompleteLinesMessageIsBounded();
    void saveIntoMissingFolderFails();
    void saveFailingMidWriteKeepsOldFile();
    void writeStopsAtFailingDevice();
    void saveKeepsOldFileAsBackup();
    void backupsRotateAtTwenty();
    void backupThatCannotBeMadeDoesNotStopSave();
    void backupCopiedWhereLinksAreRefused();

    void listEditsKeepFields();
    void listCompactsAfterManyUpdates();

    void summary();
    void summaryRejectsBadSeason_data();
    void summaryRejectsBadSeason();
    void advanceRows_data();
    void advanceRows();
    void advanceRefusesAndChangesNothing_data();
    void advanceRefusesAndChangesNothing();
    void errorBoxText_data();
    void errorBoxText();
    void parseInt32_data();
    void parseInt32();
    void strToIntThrows();

    // Checks of the one-byte code page in both directions.
    void codepageRoundTripsEveryByte();
    void codepageMatchesReferenceTable();
    void codepageUnmappable();

    // Checks of SeriesModel under QAbstractItemModelTester.
    void modelUnderTester();
    void modelSortKeepsPersistentIndexes();
    void modelRefusesRecordThatDoesNotFit();
};

// Numbers below 10 gain a leading zero, and 100 keeps all three digits rather than being cut to
// two.
void TestSeries::twoDigitText_data() {
    QTest::addColumn<int>("number");
    QTest::addColumn<QString>("text");
    QTest::newRow("0") << 0 << "00";
    QTest::newRow("1") << 1 << "01";
    QTest::newRow("9") << 9 << "09";
    QTest::newRow("10") << 10 << "10";
    QTest::newRow("99") << 99 << "99";
    QTest::newRow("100") << 100 << "100";
}

void TestSeries::twoDigitText() {
    QFETCH(int, number);
    QFETCH(QString, text);
    QCOMPARE(::twoDigit(number), text);
    // The leading "x" shows that appendTwoDigit adds after what the string already holds instead
    // of replacing it.
    std::string appended = "x";
    appendTwoDigit(appended, number);
    QCOMPARE(QString::fromLatin1(qb(appended)), u'x' + text);
}

void TestSeries::makeRecordTexts() {
    // The arguments map to season 9, episode 0 and down/sub 12 and 5, as the expected "09", "00"
    // and "12/05" show. The title's surrounding blanks are stored untrimmed.
    const SeriesRecord r =
        makeRecord(QStringLiteral("  Lost  "), 9, 0, 12, 5, QStringLiteral("* * * *"));
    QCOMPARE(recordFields(r), (QByteArrayList{"  Lost  ", "09", "00", "12/05", "* * * *"}));
    // Each side of the slash is padded to two digits, and a side of 100 keeps all three.
    QCOMPARE(downSubText(3, 2), QStringLiteral("03/02"));
    QCOMPARE(downSubText(100, 0), QStringLiteral("100/00"));
}

void TestSeries::rankTextsInSelectorOrder() {
    // Ten texts, where the entry at index i holds i + 1 stars, separated by single blanks in the
    // examples checked.
    const QStringList& ranks = rankTexts();
    QCOMPARE(ranks.size(), 10);
    QCOMPARE(ranks.at(0), QStringLiteral("*"));
    QCOMPARE(ranks.at(1), QStringLiteral("* *"));
    QCOMPARE(ranks.at(3), QStringLiteral("* * * *"));
    QCOMPARE(ranks.at(9), QStringLiteral("* * * * * * * * * *"));
    for (int i = 0; i < ranks.size(); ++i)
        QCOMPARE(int(ranks.at(i).count(u'*')), i + 1);
}

// Each row gives a title and the first character in it that the code page cannot store. U+00A4
// does map to a code page byte, but that byte is the field separator, and the title is still
// refused. The "first of two" row shows that only the first such character is named.
void TestSeries::makeRecordRefusesUnstorableTitle_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("character");
    QTest::newRow("o double acute") << QStringLiteral("Sz\u0151ke") << QStringLiteral("\u0151");
    QTest::newRow("emoji") << QStringLiteral("Fun \U0001F600 show") << QStringLiteral("\U0001F600");
    QTest::newRow("separator byte") << QStringLiteral("a\u00A4b") << QStringLiteral("\u00A4");
    QTest::newRow("first of two") << QStringLiteral("\u0416\u0151") << QStringLiteral("\u0416");
}

// QFAIL is reached only if makeRecord returns. The catch requires the refused character to appear
// in double quotes in the message.
void TestSeries::makeRecordRefusesUnstorableTitle() {
    QFETCH(QString, title);
    QFETCH(QString, character);
    try {
        makeRecord(title, 1, 1, 1, 1, QStringLiteral("*"));
        QFAIL("the title was accepted");
    } catch (const AppError& e) {
        QVERIFY2(e.message().contains(u'"' + character + u'"'), qPrintable(e.message()));
    }
}

void TestSeries::makeRecordAcceptsCodePageLetters() {
    // Code page letters are stored as single bytes: é and € each become one byte of the title
    // field.
    const SeriesRecord r =
        makeRecord(QStringLiteral("Caf\u00E9 \u20AC5"), 1, 2, 3, 4, QStringLiteral("* *"));
    // The literal is split after \x80 because "\x805" would read as one longer hex escape.
    QCOMPARE(qb(r[TitleField]), QByteArray("Caf\xE9 \x80"
                                           "5"));
}

// The 52-byte length check guards the literal itself. An empty list serialises to no bytes at all,
// not even a line end.
void TestSeries::serializeWorkedExample() {
    const QByteArray expected = exampleBytes();
    QCOMPARE(expected.size(), 52);
    QCOMPARE(qb(Database::serialize(exampleList())), expected);
    QCOMPARE(qb(Database::serialize(SeriesList())), QByteArray());
}

void TestSeries::parseWorkedExample() {
    // Parse numbers rows 1, 2, ... in file order, so the ids come from position rather than from
    // anything stored in the file.
    const Database::Parsed parsed = Database::parse(view(exampleBytes()));
    QVERIFY(parsed.incompleteLines.empty());
    QCOMPARE(parsed.list.size(), 2);
    QCOMPARE(parsed.list.id(0), 1u);
    QCOMPARE(parsed.list.id(1), 2u);
    QCOMPARE(rowFields(parsed.list, 0), (QByteArrayList{"Lost", "02", "05", "03/02", "* * * *"}));
    QCOMPARE(rowFields(parsed.list, 1), (QByteArrayList{"The Office", "10", "12", "12/00", "*"}));

    // seasons is the sum of the season fields read as integers: "02" plus "10" gives 12, and
    // records is the row count.
    const Summary summary = computeSummary(parsed.list);
    QCOMPARE(summary.records, 2);
    QCOMPARE(summary.seasons, 12LL);
    QCOMPARE(summary.recordsText(), QStringLiteral("Records: 2"));
    QCOMPARE(summary.seasonsText(), QStringLiteral("Seasson all: 12"));
}

void TestSeries::parseLineEnds_data() {
    QTest::addColumn<QByteArray>("bytes");
    // Both rows are always the same five-field lines; each data row changes only the two line ends
    // that follow them.
    const auto rows = [](const char* end1, const char* end2) {
        return qb(fieldsLine("a|b|c|d|e") + end1 + fieldsLine("f|g|h|i|j") + end2);
    };
    QTest::newRow("CR LF") << rows("\r\n", "\r\n");
    QTest::newRow("LF") << rows("\n", "\n");
    QTest::newRow("CR") << rows("\r", "\r");
    QTest::newRow("mixed") << rows("\r", "\n");
    QTest::newRow("no final line end") << rows("\r\n", "");
    // LF followed by CR is two line ends with an empty line between them, and the empty line makes
    // no row.
    QTest::newRow("LF CR is two ends") << rows("\n\r", "\r\n");
    // Blank lines before, between and after the rows yield no rows, and the two real rows still
    // get ids 1 and 2.
    QTest::newRow("blank lines") << qb("\r\n\n" + fieldsLine("a|b|c|d|e") + "\r\n\r\n\r" +
                                       fieldsLine("f|g|h|i|j") + "\n\n");
}

void TestSeries::parseLineEnds() {
    QFETCH(QByteArray, bytes);
    const Database::Parsed parsed = Database::parse(view(bytes));
    QCOMPARE(parsed.list.size(), 2);
    QVERIFY(parsed.incompleteLines.empty());
    QCOMPARE(parsed.list.id(0), 1u);
    QCOMPARE(parsed.list.id(1), 2u);
    QCOMPARE(rowFields(parsed.list, 0), (QByteArrayList{"a", "b", "c", "d", "e"}));
    QCOMPARE(rowFields(parsed.list, 1), (QByteArrayList{"f", "g", "h", "i", "j"}));
}

void TestSeries::parseNulEndsText() {
    // The NUL replaces the first byte of the second line. Nothing after it is read, so no second
    // row appears even though the rest of that line follows the NUL.
    std::string bytes = fieldsLine("a|b|c|d|e\r\nf|g|h|i|j\r\n");
    bytes[bytes.find('f')] = '\0';
    const Database::Parsed parsed = Database::parse(bytes);
    QCOMPARE(parsed.list.size(), 1);
    QCOMPARE(rowFields(parsed.list, 0), (QByteArrayList{"a", "b", "c", "d", "e"}));
    QCOMPARE(parsed.nulLine, 2);
    // loadNotices turns the NUL line into a notice, and a text with no NUL would give no such
    // notice here.
    QCOMPARE(Database::loadNotices(parsed),
             QStringList{QStringLiteral("The database file holds a NUL byte at line 2; the lines "
                                        "after it were not read.")});

    std::string midLine = fieldsLine("ab|c|d|e|f\r\n");
    midLine[1] = '\0';
    const Database::Parsed cut = Database::parse(midLine);
    QCOMPARE(cut.list.size(), 1);
    QCOMPARE(rowFields(cut.list, 0), (QByteArrayList{"a", "00", "00", "00/00", ""}));
    QCOMPARE(cut.incompleteLines, std::vector<int>{1});
    QCOMPARE(cut.nulLine, 1);

    // Line ends of every kind count, empty lines too; a CR just before the
    // NUL ends its line.
    QCOMPARE(Database::parse(std::string("\r\n\r\n\n\r\0", 7)).nulLine, 5);
    QCOMPARE(Database::parse(std::string("\0", 1)).nulLine, 1);
    QCOMPARE(Database::parse(fieldsLine("a|b|c|d|e\r\n")).nulLine, 0);
}

// Each row is a single line; complete is false exactly when that line must show up in
// incompleteLines.
void TestSeries::parseFields_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArrayList>("fields");
    QTest::addColumn<bool>("complete");
    QTest::newRow("sixth field dropped")
        << qb(fieldsLine("a|b|c|d|e|f")) << QByteArrayList{"a", "b", "c", "d", "e"} << true;
    QTest::newRow("ends in separator")
        << qb(fieldsLine("a|b|c|d|e|")) << QByteArrayList{"a", "b", "c", "d", "e"} << true;
    QTest::newRow("empty field kept")
        << qb(fieldsLine("a||c|d|e")) << QByteArrayList{"a", "", "c", "d", "e"} << true;
    QTest::newRow("empty first field")
        << qb(fieldsLine("|b|c|d|e")) << QByteArrayList{"", "b", "c", "d", "e"} << true;
    QTest::newRow("title spaces kept")
        << qb(fieldsLine("  Lost \t|02|05|03/02|*"))
        << QByteArrayList{"  Lost \t", "02", "05", "03/02", "*"} << true;
    // Four fields plus a separator count as complete with an empty rank, unlike the "rank missing"
    // row that follows.
    QTest::newRow("empty rank after separator")
        << qb(fieldsLine("a|b|c|d|")) << QByteArrayList{"a", "b", "c", "d", ""} << true;
    QTest::newRow("rank missing") << qb(fieldsLine("a|b|c|d"))
                                  << QByteArrayList{"a", "b", "c", "d", ""} << false;
    // The trailing separator is dropped rather than read as an empty fourth field, so fields four
    // and five take their fill values.
    QTest::newRow("counts missing after separator")
        << qb(fieldsLine("a|b|c|")) << QByteArrayList{"a", "b", "c", "00/00", ""} << false;
    // Empty pieces that were written stay empty; only fields that are absent take the fill values.
    QTest::newRow("empty fields stay empty")
        << qb(fieldsLine("a|||")) << QByteArrayList{"a", "", "", "00/00", ""} << false;
    QTest::newRow("title only") << QByteArray("Lost")
                                << QByteArrayList{"Lost", "00", "00", "00/00", ""} << false;
    // High bytes pass through parse unchanged: the file's fields stay code page bytes and are not
    // decoded here.
    QTest::newRow("high bytes") << qb(fieldsLine("\xC9t\xE9|01|02|03/04|*"))
                                << QByteArrayList{"\xC9t\xE9", "01", "02", "03/04", "*"} << true;
}

void TestSeries::parseFields() {
    QFETCH(QByteArray, line);
    QFETCH(QByteArrayList, fields);
    QFETCH(bool, complete);
    const Database::Parsed parsed = Database::parse(view(line + "\r\n"));
    QCOMPARE(parsed.list.size(), 1);
    QCOMPARE(rowFields(parsed.list, 0), fields);
    QCOMPARE(parsed.incompleteLines.empty(), complete);
}

// Compares Database::parse with plainParse on random texts.
void TestSeries::parseAgreesWithPlainSplitting() {
    // Random texts made of the bytes the rules care about.
    const char alphabet[] = {'a', 'b', ' ', '\xA4', '\xA4', '\r', '\n', '\0', '\xE9'};
    // A fixed seed makes the 3000 texts the same on every run, so a failure can be reproduced.
    std::mt19937 random(12345u);
    for (int round = 0; round < 3000; ++round) {
        QByteArray bytes;
        // Lengths run from 0 to 59, so the empty text is among the cases.
        const int length = int(random() % 60);
        for (int i = 0; i < length; ++i) {
            const char c = alphabet[random() % sizeof alphabet];
            // NUL only now and then, so most texts run to their end.
            bytes.append(c == '\0' && random() % 4 != 0 ? 'a' : c);
        }
        const PlainParse expected = plainParse(bytes);
        const Database::Parsed parsed = Database::parse(view(bytes));
        QCOMPARE(parsed.list.size(), int(expected.rows.size()));
        for (int row = 0; row < parsed.list.size(); ++row) {
            QCOMPARE(rowFields(parsed.list, row), expected.rows[row]);
            // Ids follow the surviving rows in order from 1, even when empty lines were skipped
            // between them.
            QCOMPARE(parsed.list.id(row), std::uint32_t(row + 1));
        }
        QCOMPARE(parsed.incompleteLines, expected.incomplete);
        QCOMPARE(parsed.nulLine, expected.nulLine);
        // Writing back gives the rows joined the plain way.
        QByteArray joined;
        for (const QByteArrayList& fields : expected.rows)
            joined += fields.join('\xA4') + "\r\n";
        const std::string written = Database::serialize(parsed.list);
        QCOMPARE(QByteArray(written.data(), qsizetype(written.size())), joined);
    }
}

void TestSeries::parseShortLineInMiddle() {
    const std::string bytes = fieldsLine("a|b|c|d|e\r\n"
                                         "\r\n"
                                         "short|x\r\n"
                                         "f|g|h|i|j\r\n"
                                         "k|l|m|n|o\r\n");
    const Database::Parsed parsed = Database::parse(bytes);
    // Five lines, one of them empty, give four rows.
    QCOMPARE(parsed.list.size(), 4);
    QCOMPARE(rowFields(parsed.list, 1), (QByteArrayList{"short", "x", "00", "00/00", ""}));
    QCOMPARE(rowFields(parsed.list, 2), (QByteArrayList{"f", "g", "h", "i", "j"}));
    QCOMPARE(rowFields(parsed.list, 3), (QByteArrayList{"k", "l", "m", "n", "o"}));
    for (int i = 0; i < 4; ++i)
        QCOMPARE(parsed.list.id(i), std::uint32_t(i + 1));
    // Line numbers count the file's lines, the empty one included.
    QCOMPARE(parsed.incompleteLines, std::vector<int>{3});
    // The message for the incomplete line names its number, 3.
    QVERIFY(Database::incompleteLinesMessage(parsed.incompleteLines).contains(u'3'));
}

// Commas and double quotes in a title need no quoting: they are written and read back byte for
// byte.
void TestSeries::commaAndQuoteTitleSurvives() {
    SeriesList list;
    list.append(1, record("Red, \"Blue\"", "01", "02", "03/04", "* *"));
    const std::string bytes = Database::serialize(list);
    QCOMPARE(qb(bytes), qb(fieldsLine("Red, \"Blue\"|01|02|03/04|* *\r\n")));
    const Database::Parsed parsed = Database::parse(bytes);
    QCOMPARE(parsed.list.size(), 1);
    QCOMPARE(rowFields(parsed.list, 0),
             (QByteArrayList{"Red, \"Blue\"", "01", "02", "03/04", "* *"}));
}

void TestSeries::saveAndLoadRoundTrip() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QString::fromLatin1(Database::kFileName));

    // Database::kFileName is a char string, hence the Latin-1 conversion when the path is built.
    Database::save(path, exampleList());
    QCOMPARE(readFile(path), exampleBytes());

    const Database::Loaded loaded = Database::load(path);
    QCOMPARE(loaded.outcome, Database::LoadOutcome::Loaded);
    QCOMPARE(loaded.parsed.list.size(), 2);
    QCOMPARE(rowFields(loaded.parsed.list, 1),
             (QByteArrayList{"The Office", "10", "12", "12/00", "*"}));

    // Saving what was loaded over the old file writes the same bytes again.
    Database::save(path, loaded.parsed.list);
    QCOMPARE(readFile(path), exampleBytes());
    // Only the database file is left: no temporary file remains, and no backups folder appears,
    // because the second save wrote the bytes the file already held.
    QCOMPARE(directoryEntries(dir.path()), QStringList{QString::fromLatin1(Database::kFileName)});

    // An empty list gives an empty file.
    Database::save(path, SeriesList());
    // An empty list leaves an empty file rather than removing it.
    QCOMPARE(QFileInfo(path).size(), qint64(0));
}

void TestSeries::loadMissingFileCreatesEmptyFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QString::fromLatin1(Database::kFileName));

    // A missing file gives the Created outcome and an empty list.
    const Database::Loaded loaded = Database::load(path);
    QCOMPARE(loaded.outcome, Database::LoadOutcome::Created);
    QVERIFY(loaded.parsed.list.isEmpty());
    const QFileInfo info(path);
    QVERIFY(info.isFile());
    // The created file exists on disk and is empty.
    QCOMPARE(info.size(), qint64(0));
}

void TestSeries::loadEmptyFileAndDirectory() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QString::fromLatin1(Database::kFileName));
    QVERIFY(writeFile(path, QByteArray()));

    // An existing empty file reports Loaded, not Created.
    const Database::Loaded empty = Database::load(path);
    QCOMPARE(empty.outcome, Database::LoadOutcome::Loaded);
    QVERIFY(empty.parsed.list.isEmpty());
    QCOMPARE(computeSummary(empty.parsed.list).records, 0);
    QCOMPARE(computeSummary(empty.parsed.list).seasons, 0LL);

    // A directory is not the file: nothing is read, nothing is reported.
    const QString folder = dir.filePath(QStringLiteral("folder"));
    QVERIFY(QDir().mkdir(folder));
    // Only the empty list and the untouched folder are checked here; the outcome is not.
    const Database::Loaded fromFolder = Database::load(folder);
    QVERIFY(fromFolder.parsed.list.isEmpty());
    QVERIFY(QFileInfo(folder).isDir());
}

void TestSeries::saveThroughLinkReplacesTarget() {
    // A database kept as a link elsewhere stays a link, and the file it
    // points to gets the new rows.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("real")));
    const QString target = dir.filePath(QStringLiteral("real/data.tvb"));
    const QString link = dir.filePath(QStringLiteral("data.tvb"));
    // The target starts with other bytes, so the check below shows that the save wrote through the
    // link.
    QVERIFY(writeFile(target, "old\r\n"));
    QVERIFY(QFile::link(target, link));

    SeriesList list;
    list.append(1, SeriesRecord{"Lost", "02", "05", "03/02", "*"});
    Database::save(link, list);

    // The link is still a link after the save, so the save did not put a regular file in its
    // place.
    QVERIFY(QFileInfo(link).isSymLink());
    // The literal is split after each \xA4 so that the digits which follow are not read into the
    // hex escape.
    QCOMPARE(readFile(target), QByteArray("Lost\xA4"
                                          "02\xA4"
                                          "05\xA4"
                                          "03/02\xA4*\r\n"));
}

// Line numbers 1 to 25 are passed in. The message names the first twenty and then counts the other
// five ("20 and 5 more"), so 21 never appears.
void TestSeries::incompleteLinesMessageIsBounded() {
    std::vector<int> lines;
    for (int line = 1; line <= 25; ++line)
        lines.push_back(line);
    const QString message = Database::incompleteLinesMessage(lines);
    QVERIFY2(message.contains(QStringLiteral("1, 2, 3")), qPrintable(message));
    QVERIFY2(message.contains(QStringLiteral("20 and 5 more")), qPrintable(message));
    QVERIFY2(!message.contains(QStringLiteral("21")), qPrintable(message));
}

// A folder stands where the file should be, and it holds a file of its own.
void TestSeries::saveOverDirectoryFails() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QString::fromLatin1(Database::kFileName));
    QVERIFY(QDir().mkdir(path));
    QVERIFY(writeFile(path + QStringLiteral("/inside"), "kept"));

    try {
        Database::save(path, exampleList());
        QFAIL("the save did not fail");
    } catch (const AppError& e) {
        const QString prefix =
            QStringLiteral("Cannot create file \"%1\". ").arg(QDir::toNativeSeparators(path));
        QVERIFY2(e.message().startsWith(prefix), qPrintable(e.message()));
        // The text after the prefix is exactly the system's reason for EISDIR as
        // FileIO::systemReason words it.
        QCOMPARE(e.message().mid(prefix.size()), FileIO::systemReason(EISDIR));
    }
    QVERIFY(QFileInfo(path).isDir());
    QVERIFY(QFileInfo::exists(path + QStringLiteral("/inside")));
    // The failed save leaves nothing else behind in the parent folder.
    QCOMPARE(directoryEntries(dir.path()), QStringList{QString::fromLatin1(Database::kFileName)});
}

// The parent folder does not exist, and the save neither creates it nor leaves any entry.
void TestSeries::saveIntoMissingFolderFails() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("missing/data.tvb"));
    try {
        Database::save(path, exampleList());
        QFAIL("the save did not fail");
    } catch (const AppError& e) {
        QCOMPARE(e.message(),
                 QStringLiteral("Cannot create file \"%1\". %2")
                     .arg(QDir::toNativeSeparators(path), FileIO::systemReason(ENOENT)));
    }
    QVERIFY(directoryEntries(dir.path()).isEmpty());
}

void TestSeries::saveFailingMidWriteKeepsOldFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const SmallTmpfs disk(dir.path());
    // Without the small file system the test is skipped, and refusal() supplies the reason shown.
    if (!disk.mounted())
        QSKIP(disk.refusal().constData());
    const QString path = dir.filePath(QString::fromLatin1(Database::kFileName));
    Database::save(path, exampleList());

    // More rows than the one page left free: the first bytes go in, the rest
    // find the disk full.
    SeriesList longer = exampleList();
    for (std::uint32_t id = 3; id <= 300; ++id)
        longer.append(id, record("Another show", "03", "04", "05/06", "* * *"));
    // Over 8192 bytes, so the new text cannot fit in the space left free and the write must fail
    // part way through.
    QVERIFY(Database::serialize(longer).size() > 8192);
    QVERIFY(disk.fill());
    QVERIFY(QFile::resize(disk.fillerPath(), QFileInfo(disk.fillerPath()).size() - 4096));
    try {
        Database::save(path, longer);
        QFAIL("the save did not fail");
    } catch (const AppError& e) {
        // A write failure is reported as "Stream write error", a newline, and the system's reason
        // for ENOSPC.
        QCOMPARE(e.message(), "Stream write error\n" + FileIO::systemReason(ENOSPC));
    }
    // After the failure the old bytes are intact, and only the file and the filler remain, so
    // nothing partly written is left beside them.
    QCOMPARE(readFile(path), exampleBytes());
    QCOMPARE(directoryEntries(dir.path()),
             QStringList({QString::fromLatin1(Database::kFileName), QStringLiteral("filler")}));

    // With room again, the same save goes through.
    QVERIFY(QFile::remove(disk.fillerPath()));
    Database::save(path, longer);
    QCOMPARE(readFile(path), qb(Database::serialize(longer)));
}

void TestSeries::writeStopsAtFailingDevice() {
    QBuffer buffer;
    QVERIFY(buffer.open(QIODevice::WriteOnly));
    // Database::write reports success as a bool and puts on the device the same bytes serialize
    // gives.
    QVERIFY(Database::write(buffer, exampleList()));
    QCOMPARE(buffer.data(), exampleBytes());

    FailingDevice full(10);
    // The device takes 10 bytes and then refuses. write returns false, leaves those first 10 bytes
    // written, and the device reports the ENOSPC reason.
    QVERIFY(!Database::write(full, exampleList()));
    QCOMPARE(full.written(), exampleBytes().left(10));
    QCOMPARE(full.errorString(), FileIO::systemReason(ENOSPC));
}

void TestSeries::listEditsKeepFields() {
    SeriesList list;
    // Row i gets the title "Title i", the season "0i", the episode "1i", the down/sub "i/i" and i
    // stars; for example row 2 is "Title 2", "02", "12", "2/2", "**".
    for (int i = 1; i <= 5; ++i) {
        const std::string n = std::to_string(i);
        list.append(std::uint32_t(i), record("Title " + n, "0" + n, "1" + n, n + "/" + n,
                                             std::string(std::size_t(i), '*')));
    }

    // Replaces row 2 with a much longer title and an empty season. The id stays 3, and rows 1 and
    // 3 next to it must read unchanged.
    list.setRecord(2, record("A much longer title than before", "", "100", "100/00", "* * *"));
    QCOMPARE(list.id(2), 3u);
    QCOMPARE(rowFields(list, 2),
             (QByteArrayList{"A much longer title than before", "", "100", "100/00", "* * *"}));
    QCOMPARE(rowFields(list, 1), (QByteArrayList{"Title 2", "02", "12", "2/2", "**"}));
    QCOMPARE(rowFields(list, 3), (QByteArrayList{"Title 4", "04", "14", "4/4", "****"}));
    // record() gives the same five fields as reading them one by one with field().
    QCOMPARE(recordFields(list.record(2)), rowFields(list, 2));

    // Removing a row moves the later rows up without changing their ids, so row 0 now carries id
    // 2.
    list.remove(0);
    QCOMPARE(list.size(), 4);
    QCOMPARE(list.id(0), 2u);
    QCOMPARE(rowFields(list, 0), (QByteArrayList{"Title 2", "02", "12", "2/2", "**"}));
    QCOMPARE(rowFields(list, 1).at(0), QByteArray("A much longer title than before"));

    // renumber sets the ids to 1 to size in the present row order.
    list.renumber();
    for (int i = 0; i < list.size(); ++i)
        QCOMPARE(list.id(i), std::uint32_t(i + 1));
    QCOMPARE(rowFields(list, 3), (QByteArrayList{"Title 5", "05", "15", "5/5", "*****"}));
}

void TestSeries::listCompactsAfterManyUpdates() {
    // Many updates with long titles leave far more than 64 KiB of unused
    // bytes behind; after every compaction each row must still read right.
    constexpr int kRows = 40;
    SeriesList list;
    std::vector<SeriesRecord> expected;
    for (int i = 0; i < kRows; ++i) {
        expected.push_back(record("Row " + std::to_string(i), "01", "02", "03/04", "*"));
        list.append(std::uint32_t(i + 1), expected.back());
    }

    std::size_t written = 0;
    for (int step = 0; step < 600; ++step) {
        // The row index is taken modulo the current size, so it stays valid as rows are removed.
        // Stepping by 7 spreads the updates over the rows.
        const int row = (step * 7) % int(expected.size());
        // Titles are 900 to 1199 bytes long, each made of one letter cycling A to Z, with the step
        // number appended so every title differs.
        const std::string title(std::size_t(900 + step % 300), char('A' + step % 26));
        // twoDigit(step % 101) runs from "00" to "100", so three-digit seasons are covered too.
        SeriesRecord r = record(title + std::to_string(step), twoDigit(step % 101).toStdString(),
                                std::to_string(step), "12/05", step % 2 ? "* *" : "*");
        // Only title bytes are counted, at least 900 × 600 = 540000, well above the 4 × 65536 =
        // 262144 the check below requires.
        written += r[0].size();
        list.setRecord(row, r);
        expected[std::size_t(row)] = r;
        // Every 50th step removes one row from both the list and expected, at the same index, so
        // the two stay aligned. That is 12 removals in 600 steps, leaving 28 rows.
        if (step % 50 == 49) {
            list.remove(step % list.size());
            expected.erase(expected.begin() + step % int(expected.size()));
        }
    }
    QCOMPARE(list.size(), int(expected.size()));
    for (int i = 0; i < list.size(); ++i)
        QCOMPARE(rowFields(list, i), recordFields(expected[std::size_t(i)]));

    // live sums the bytes of every field the remaining rows hold.
    std::size_t live = 0;
    for (const SeriesRecord& r : expected) {
        for (const std::string& f : r)
            live += f.size();
    }
    QVERIFY(written > 4 * 65536);
    // The arena may hold at most twice the live bytes, or the live bytes plus 64 KiB when that is
    // larger. A small list may therefore carry up to 64 KiB of unused bytes, and a large one up to
    // as many unused bytes as live ones.
    QVERIFY2(
        list.arenaBytes() <= std::max(2 * live, live + 65536),
        qPrintable(
            QStringLiteral("arena %1 bytes for %2 live bytes").arg(list.arenaBytes()).arg(live)));
    // One CR LF per row shows that no row was lost or merged when the storage was compacted.
    QCOMPARE(qb(Database::serialize(list)).count("\r\n"), qsizetype(expected.size()));
}

void TestSeries::summary() {
    SeriesList list;
    list.append(1, record("a", "100", "01", "01/01", "*"));
    list.append(2, record("b", "07", "01", "01/01", "*"));
    list.append(3, record("c", "00", "01", "01/01", "*"));
    const Summary s = computeSummary(list);
    QCOMPARE(s.records, 3);
    // Seasons are read as decimal with leading zeros allowed: 100 + 07 + 00 = 107.
    QCOMPARE(s.seasons, 107LL);

    // An empty list yields counts of zero, and both texts show 0.
    const Summary empty = computeSummary(SeriesList());
    QCOMPARE(empty.recordsText(), QStringLiteral("Records: 0"));
    QCOMPARE(empty.seasonsText(), QStringLiteral("Seasson all: 0"));
}

// One bad season text per row. "$10" is refused here, so the summary does not read hex;
// "9999999999" lies beyond the 32-bit range.
void TestSeries::summaryRejectsBadSeason_data() {
    QTest::addColumn<QByteArray>("season");
    QTest::newRow("letters") << QByteArray("abc");
    QTest::newRow("empty") << QByteArray("");
    QTest::newRow("hex") << QByteArray("$10");
    QTest::newRow("decimal point") << QByteArray("1.5");
    QTest::newRow("too large") << QByteArray("9999999999");
}

// The bad season sits in the second row, after a valid one, so one bad row stops the whole
// summary. The message quotes the text exactly as stored.
void TestSeries::summaryRejectsBadSeason() {
    QFETCH(QByteArray, season);
    SeriesList list;
    list.append(1, record("a", "02", "01", "01/01", "*"));
    list.append(2, record("b", season.toStdString(), "01", "01/01", "*"));
    try {
        computeSummary(list);
        QFAIL("the summary did not fail");
    } catch (const AppError& e) {
        QCOMPARE(
            e.message(),
            QStringLiteral("'%1' is not a valid integer value").arg(QString::fromLatin1(season)));
    }
}

// In these rows a full stop is added unless the message ends in '.', ')' or ','. A message ending
// in a digit or '/' gains one, and an empty message stays empty.
void TestSeries::errorBoxText_data() {
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("shown");
    QTest::newRow("letter") << "'x' is not a valid integer value"
                            << "'x' is not a valid integer value.";
    QTest::newRow("parenthesis") << "List index out of bounds (3)"
                                 << "List index out of bounds (3)";
    QTest::newRow("full stop") << "Done."
                               << "Done.";
    QTest::newRow("digit") << "Error 42"
                           << "Error 42.";
    QTest::newRow("comma") << "a,"
                           << "a,";
    QTest::newRow("slash") << "Path a/"
                           << "Path a/.";
    QTest::newRow("empty") << ""
                           << "";
}

void TestSeries::errorBoxText() {
    QFETCH(QString, message);
    QFETCH(QString, shown);
    QCOMPARE(::errorBoxText(message), shown);
}

void TestSeries::parseInt32_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("hexAllowed");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<int>("value");
    QTest::newRow("zero") << "0" << false << true << 0;
    // Decimal form accepts leading blanks or tabs and a single sign, but rejects trailing blanks
    // and any hex prefix.
    QTest::newRow("leading blanks") << " \t42" << false << true << 42;
    QTest::newRow("plus") << "+7" << false << true << 7;
    QTest::newRow("minus") << "-15" << false << true << -15;
    QTest::newRow("max") << "2147483647" << false << true << 2147483647;
    // Written as -2147483647 - 1 because 2147483648 does not fit an int, so the literal
    // -2147483648 would be the negation of a wider type.
    QTest::newRow("min") << "-2147483648" << false << true << int(-2147483647 - 1);
    QTest::newRow("leading zeros") << "0000000000012" << false << true << 12;
    QTest::newRow("above max") << "2147483648" << false << false << 0;
    QTest::newRow("below min") << "-2147483649" << false << false << 0;
    QTest::newRow("trailing blank") << "12 " << false << false << 0;
    QTest::newRow("empty") << "" << false << false << 0;
    QTest::newRow("sign only") << "-" << false << false << 0;
    QTest::newRow("two signs") << "+-1" << false << false << 0;
    QTest::newRow("hex when decimal") << "$FF" << false << false << 0;
    QTest::newRow("0x when decimal") << "0x10" << false << false << 0;
    QTest::newRow("decimal in hex form") << "255" << true << true << 255;
    QTest::newRow("dollar") << "$FF" << true << true << 255;
    QTest::newRow("0x") << "0x1f" << true << true << 31;
    QTest::newRow("0X") << "0X1F" << true << true << 31;
    QTest::newRow("x") << "x0FF" << true << true << 255;
    QTest::newRow("X") << "X10" << true << true << 16;
    // Hex form accepts at most eight significant digits, and values above 0x7FFFFFFF wrap to
    // negative: eight F digits give -1.
    QTest::newRow("eight digits") << "$FFFFFFFF" << true << true << -1;
    // Converting the unsigned constant to int gives the negative value with the same bits.
    QTest::newRow("window text") << "$FF000008" << true << true << int(0xFF000008u);
    // Leading zeros do not count toward the eight-digit limit, which "nine digits" shows is
    // enforced on the significant ones.
    QTest::newRow("zeros not significant") << "$000000000001" << true << true << 1;
    QTest::newRow("nine digits") << "$123456789" << true << false << 0;
    // The sign goes before the prefix: "-$10" is -16.
    QTest::newRow("negative hex") << "-$10" << true << true << -16;
    QTest::newRow("blank then hex") << "  $a" << true << true << 10;
    QTest::newRow("prefix only") << "$" << true << false << 0;
    QTest::newRow("0x only") << "0x" << true << false << 0;
    QTest::newRow("bad hex digit") << "$1G" << true << false << 0;
    QTest::newRow("blank after prefix") << "$ 1" << true << false << 0;
}

void TestSeries::parseInt32() {
    QFETCH(QString, text);
    QFETCH(bool, hexAllowed);
    QFETCH(bool, valid);
    QFETCH(int, value);
    // The data row picks the form, and only DecimalOrHex accepts the $, 0x, 0X, x and X prefixes.
    const IntegerForm form = hexAllowed ? IntegerForm::DecimalOrHex : IntegerForm::Decimal;
    const std::optional<std::int32_t> result = ::parseInt32(text, form);
    QCOMPARE(result.has_value(), valid);
    if (valid)
        QCOMPARE(*result, value);
    // The code page's bytes read the same.
    const QByteArray bytes = text.toLatin1();
    QCOMPARE(::parseInt32(std::string_view(bytes.constData(), std::size_t(bytes.size())), form),
             result);
}

void TestSeries::strToIntThrows() {
    // strToInt reads "09" as decimal 9. On bad text it throws an AppError whose what() carries the
    // same text as message().
    QCOMPARE(strToInt(u"09"), 9);
    try {
        strToInt(u"1 2");
        QFAIL("no error");
    } catch (const AppError& e) {
        QCOMPARE(e.message(), QStringLiteral("'1 2' is not a valid integer value"));
        QCOMPARE(QString::fromStdString(e.what()), e.message());
    }
}

void TestSeries::codepageRoundTripsEveryByte() {
    // All 256 byte values, NUL at position 0 included; the size check below shows that the NUL is
    // decoded rather than ending the text.
    std::string all(256, '\0');
    for (int b = 0; b < 256; ++b)
        all[std::size_t(b)] = char(b);
    const QString text = Codepage::toUnicode(all);
    QCOMPARE(text.size(), 256);
    QVERIFY(!Codepage::firstUnmappable(text));
    // Encoding the decoded text gives every byte back exactly, so the mapping is one to one across
    // the whole byte range.
    QCOMPARE(qb(Codepage::fromUnicode(text)), qb(all));

    QCOMPARE(Codepage::toUnicode("\x80"), QStringLiteral("\u20AC"));
    QCOMPARE(Codepage::toUnicode("\x9F"), QStringLiteral("\u0178"));
    // 0x81 decodes to the C1 control U+0081. 0xA4 decodes to U+00A4, the same byte the file uses
    // as its separator.
    QCOMPARE(Codepage::toUnicode("\x81"), QString(QChar(0x81)));
    QCOMPARE(Codepage::toUnicode("\xE9\xA4"), QStringLiteral("\u00E9\u00A4"));
}

void TestSeries::codepageMatchesReferenceTable() {
    // Windows-1252 at 0x80..0x9F, from the reference table; the five bytes it
    // leaves undefined map to the C1 control of the same number.
    const char16_t reference[32] = {
        0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 0x80
        0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 0x88
        0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 0x90
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 0x98
    };
    // Each of the 32 bytes is checked both ways, decoding to its table entry and encoding back. On
    // failure the message names the byte in hex.
    for (int i = 0; i < 32; ++i) {
        const char byte = char(0x80 + i);
        const QString expected(1, QChar(reference[i]));
        const QString message = QStringLiteral("byte 0x%1").arg(0x80 + i, 0, 16);
        QVERIFY2(Codepage::toUnicode(std::string_view(&byte, 1)) == expected, qPrintable(message));
        QVERIFY2(Codepage::fromUnicode(expected) == std::string(1, byte), qPrintable(message));
    }
    // Latin-1 above: 0xA0..0xFF are U+00A0..U+00FF.
    QCOMPARE(Codepage::toUnicode("\xA0\xA4\xC9\xFF"), QStringLiteral("\u00A0\u00A4\u00C9\u00FF"));
}

void TestSeries::codepageUnmappable() {
    const QString none = QStringLiteral("<none>");
    // value_or(none) turns "nothing unmappable" into a text QCOMPARE can show. Only the first
    // unmappable character is returned, and for an emoji that is the whole surrogate pair.
    QCOMPARE(Codepage::firstUnmappable(u"abc \u20AC \u00FF").value_or(none), none);
    QCOMPARE(Codepage::firstUnmappable(u"ab\u0151\u0416").value_or(none), QStringLiteral("\u0151"));
    QCOMPARE(Codepage::firstUnmappable(u"\U0001F600").value_or(none), QStringLiteral("\U0001F600"));
    // fromUnicode writes '?' for a character the code page lacks instead of failing.
    QCOMPARE(qb(Codepage::fromUnicode(u"a\u0151b")), QByteArray("a?b"));
}

void TestSeries::modelUnderTester() {
    SeriesModel model;
    // The tester checks the model's consistency on every change signal and reports any breach as a
    // QtTest failure.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QCOMPARE(model.columnCount(), 6);
    QCOMPARE(model.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Seasson"));
    QCOMPARE(model.headerData(4, Qt::Horizontal).toString(), QStringLiteral("Down/Sub"));

    for (int i = 0; i < 11; ++i)
        model.appendRecord(record("Show " + std::to_string(i), "01", "02", "03/04", "*"));
    QCOMPARE(model.rowCount(), 11);
    // Column 0 shows the row's id as two digits. Appended rows are numbered from 1, so row 8 reads
    // "09" and row 9 reads "10".
    QCOMPARE(model.data(model.index(8, 0)).toString(), QStringLiteral("09"));
    QCOMPARE(model.data(model.index(9, 0)).toString(), QStringLiteral("10"));

    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
    // A single dataChanged is emitted, for row 3. The stored title byte 0xE9 is shown as é through
    // the code page.
    model.setRecord(3, record("Caf\xE9", "09", "00", "12/05", "* *"));
    QCOMPARE(changed.size(), 1);
    QCOMPARE(changed.at(0).at(0).value<QModelIndex>().row(), 3);
    QCOMPARE(model.data(model.index(3, SeriesModel::TitleColumn)).toString(),
             QStringLiteral("Caf\u00E9"));
    QCOMPARE(model.text(3, SeriesModel::DownSubColumn), QStringLiteral("12/05"));
    // setRecord keeps the row's id, 04.
    QCOMPARE(model.text(3, SeriesModel::IdColumn), QStringLiteral("04"));
    // Cut to a limit, an ellipsis standing for the rest.
    QCOMPARE(model.text(3, SeriesModel::TitleColumn, 4), QStringLiteral("Caf\u00E9"));
    QCOMPARE(model.text(3, SeriesModel::TitleColumn, 3), QStringLiteral("Caf\u2026"));
    QCOMPARE(model.text(3, SeriesModel::TitleColumn, 0), QStringLiteral("\u2026"));
    QCOMPARE(model.text(3, SeriesModel::IdColumn, 1), QStringLiteral("04"));

    // Removing row 0 leaves the ids as they were, so the new first row shows 02.
    model.removeRecord(0);
    QCOMPARE(model.rowCount(), 10);
    QCOMPARE(model.text(0, SeriesModel::IdColumn), QStringLiteral("02"));

    changed.clear();
    // renumber emits one dataChanged for all rows and sets the ids to 01 to 10. The edited row has
    // moved up to row 2.
    model.renumber();
    QCOMPARE(changed.size(), 1);
    for (int i = 0; i < model.rowCount(); ++i)
        QCOMPARE(model.text(i, SeriesModel::IdColumn), twoDigit(i + 1));
    QCOMPARE(model.text(2, SeriesModel::TitleColumn), QStringLiteral("Caf\u00E9"));

    // Renumbering an empty model must not break the tester's checks. replaceAll then takes the
    // example list whole.
    while (model.rowCount() > 0)
        model.removeRecord(model.rowCount() - 1);
    model.renumber();
    SeriesList list = exampleList();
    model.replaceAll(std::move(list));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.text(1, SeriesModel::TitleColumn), QStringLiteral("The Office"));
}

void TestSeries::modelSortKeepsPersistentIndexes() {
    SeriesModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // "\311" is the code page's capital E acute (0xC9).
    const char* titles[] = {"delta", "Bravo", "alpha", "Charlie", "\311clair", "bravo"};
    for (const char* title : titles)
        model.appendRecord(record(title, "01", "02", "03/04", "*"));

    // Persistent indexes on two different columns check that a reorder moves each index with its
    // row and keeps its column.
    const QPersistentModelIndex charlie(model.index(3, SeriesModel::TitleColumn));
    const QPersistentModelIndex delta(model.index(0, SeriesModel::RankColumn));
    QSignalSpy layout(&model, &QAbstractItemModel::layoutChanged);

    const SeriesList& list = model.list();
    // Titles compare as raw bytes. Capitals therefore sort before small letters, and É (byte 0xC9)
    // sorts after every ASCII title, as the expected order below shows.
    const auto byTitle = [&list](const SeriesList::Row& a, const SeriesList::Row& b) {
        return list.field(a, TitleField) < list.field(b, TitleField);
    };
    // sortedOrder only computes the new order and reorder applies it, with a single layoutChanged.
    model.reorder(list.sortedOrder(byTitle));
    QCOMPARE(layout.size(), 1);

    QStringList sorted;
    for (int i = 0; i < model.rowCount(); ++i)
        sorted << model.text(i, SeriesModel::TitleColumn);
    QCOMPARE(sorted, (QStringList{"Bravo", "Charlie", "alpha", "bravo", "delta",
                                  QStringLiteral("\u00C9clair")}));
    // The Ids travel with their rows.
    QCOMPARE(model.text(0, SeriesModel::IdColumn), QStringLiteral("02"));
    QCOMPARE(model.text(5, SeriesModel::IdColumn), QStringLiteral("05"));

    // Charlie moves from row 3 to row 1, and delta from row 0 to row 4, each index keeping its
    // column.
    QCOMPARE(charlie.row(), 1);
    QCOMPARE(charlie.column(), int(SeriesModel::TitleColumn));
    QCOMPARE(charlie.data().toString(), QStringLiteral("Charlie"));
    QCOMPARE(delta.row(), 4);
    QCOMPARE(delta.column(), int(SeriesModel::RankColumn));

    // Descending by the same key, then renumbered.
    model.reorder(list.sortedOrder(
        [&byTitle](const SeriesList::Row& a, const SeriesList::Row& b) { return byTitle(b, a); }));
    QCOMPARE(model.text(0, SeriesModel::TitleColumn), QStringLiteral("\u00C9clair"));
    QCOMPARE(charlie.row(), 4);
    QCOMPARE(model.data(charlie).toString(), QStringLiteral("Charlie"));
    // After renumbering, ids follow the new order, so row 4 shows 05.
    model.renumber();
    QCOMPARE(model.text(4, SeriesModel::IdColumn), QStringLiteral("05"));
}

void TestSeries::modelRefusesRecordThatDoesNotFit() {
    SeriesModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The list is built with 64 as its argument. With "Lost" already in it, a record with a
    // 60-byte title does not fit, while one titled "Up" does.
    SeriesList small(64);
    small.append(1, record("Lost", "02", "05", "03/02", "*"));
    model.replaceAll(std::move(small));
    // Both spies must stay empty, so the refusal comes before any row is announced or changed.
    QSignalSpy inserting(&model, &QAbstractItemModel::rowsAboutToBeInserted);
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    const SeriesRecord tooLong = record(std::string(60, 'x'), "01", "01", "01/01", "*");
    // Both paths are checked, appending a row and replacing row 0, and both must refuse with the
    // same message.
    for (const bool append : {true, false}) {
        try {
            if (append)
                model.appendRecord(tooLong);
            else
                model.setRecord(0, tooLong);
            QFAIL("the record was taken");
        } catch (const AppError& e) {
            QCOMPARE(e.message(), QStringLiteral("The series list is too large."));
        }
    }
    QCOMPARE(inserting.size(), 0);
    QCOMPARE(changed.size(), 0);
    QCOMPARE(model.rowCount(), 1);
    QCOMPARE(rowFields(model.list(), 0), (QByteArrayList{"Lost", "02", "05", "03/02", "*"}));

    // What fits still goes in.
    model.appendRecord(record("Up", "01", "01", "01/01", "*"));
    QCOMPARE(model.rowCount(), 2);
    QCOMPARE(model.text(1, SeriesModel::TitleColumn), QStringLiteral("Up"));
}

void TestSeries::saveKeepsOldFileAsBackup() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QString::fromLatin1(Database::kFileName));
    // The first save replaces no file: nothing to keep.
    QCOMPARE(Database::save(path, exampleList(), kSaveTime).outcome,
             FileBackups::Result::Outcome::NotNeeded);
    QCOMPARE(directoryEntries(dir.path()), QStringList{"data.tvb"});
    // The inode of the file as it was, compared below with the backup's.
    const ino_t oldFile = statOf(path).st_ino;

    const FileBackups::Result first = Database::save(path, exampleListWith("Third"), kSaveTime);
    QCOMPARE(first.outcome, FileBackups::Result::Outcome::Made);
    const QString folder = dir.filePath(QStringLiteral("data.tvb.backups"));
    // Backups go into a folder named after the file with ".backups" appended. Each name is the
    // stem, then the save time with dashes in place of colons, then the extension.
    QCOMPARE(first.backup, folder + QStringLiteral("/data-2026-12-12T17-05-09.tvb"));
    QCOMPARE(readFile(first.backup), exampleBytes());
    // The very file that was replaced, linked, not copied.
    QCOMPARE(statOf(first.backup).st_ino, oldFile);
    QCOMPARE(readFile(path), qb(Database::serialize(exampleListWith("Third"))));

    // Saving the bytes the file holds already keeps nothing more.
    QCOMPARE(Database::save(path, exampleListWith("Third"), kSaveTime.addSecs(5)).outcome,
             FileBackups::Result::Outcome::NotNeeded);
    // A second backup in the same second gets a number.
    const FileBackups::Result second = Database::save(path, exampleListWith("Fourth"), kSaveTime);
    // A second backup stamped with the same second gets "-2" before the extension.
    QCOMPARE(second.backup, folder + QStringLiteral("/data-2026-12-12T17-05-09-2.tvb"));
    QCOMPARE(readFile(second.backup), qb(Database::serialize(exampleListWith("Third"))));
    QCOMPARE(directoryEntries(folder),
             QStringList({"data-2026-12-12T17-05-09-2.tvb", "data-2026-12-12T17-05-09.tvb"}));

    // list returns the backups newest first, with the numbered backup of the same second ahead of
    // the plain one. It parses the time and sequence back out of the names.
    const std::vector<FileBackups::Backup> backups = FileBackups::list(path);
    QCOMPARE(backups.size(), std::size_t(2));
    QCOMPARE(backups[0].path, second.backup);
    QCOMPARE(backups[0].sequence, 2);
    QCOMPARE(backups[1].path, first.backup);
    QCOMPARE(backups[1].time, kSaveTime);
    // A backup is an ordinary database file and reads back with its two rows.
    QCOMPARE(Database::read(backups[1].path).list.size(), 2);
}

void TestSeries::backupsRotateAtTwenty() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QString::fromLatin1(Database::kFileName));
    const QString folder = dir.filePath(QStringLiteral("data.tvb.backups"));
    QVERIFY(QDir().mkdir(folder));
    // Files of the user's own in the folder are left alone.
    for (const char* name : {"notes.txt", "data-old.tvb", "data-2020-01-01T00-00-00.txt"})
        QVERIFY(writeFile(folder + u'/' + QLatin1String(name), "mine"));

    // This first save makes no backup. Each of the 25 saves that follow makes a backup stamped
    // kSaveTime plus i seconds, holding save i − 1.
    Database::save(path, exampleListWith("Save 0"), kSaveTime);
    for (int i = 1; i <= 25; ++i) {
        const auto result = Database::save(path, exampleListWith("Save " + std::to_string(i)),
                                           kSaveTime.addSecs(i));
        QCOMPARE(result.outcome, FileBackups::Result::Outcome::Made);
    }
    const std::vector<FileBackups::Backup> backups = FileBackups::list(path);
    // Only kKept backups remain. With stamps +1 to +25, the ones kept are +6 to +25, which is
    // twenty.
    QCOMPARE(int(backups.size()), FileBackups::kKept);
    // The newest kept holds save 24, replaced by save 25; the oldest save 5.
    QCOMPARE(backups.front().time, kSaveTime.addSecs(25));
    QCOMPARE(readFile(backups.front().path), qb(Database::serialize(exampleListWith("Save 24"))));
    QCOMPARE(backups.back().time, kSaveTime.addSecs(6));
    QCOMPARE(readFile(backups.back().path), qb(Database::serialize(exampleListWith("Save 5"))));
    // The kept backups plus the three files that were already in the folder.
    QCOMPARE(directoryEntries(folder).size(), FileBackups::kKept + 3);
    QCOMPARE(readFile(folder + QStringLiteral("/notes.txt")), QByteArray("mine"));
}

void TestSeries::backupThatCannotBeMadeDoesNotStopSave() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QString::fromLatin1(Database::kFileName));
    Database::save(path, exampleList(), kSaveTime);
    // A file where the folder would go.
    QVERIFY(writeFile(path + QStringLiteral(".backups"), "in the way"));

    const FileBackups::Result result = Database::save(path, exampleListWith("Third"), kSaveTime);
    // The backup is skipped and a reason is given, but the save itself still goes through.
    QCOMPARE(result.outcome, FileBackups::Result::Outcome::Skipped);
    QVERIFY(!result.reason.isEmpty());
    QCOMPARE(readFile(path), qb(Database::serialize(exampleListWith("Third"))));
    // The file that was in the way is left with its bytes.
    QCOMPARE(readFile(path + QStringLiteral(".backups")), QByteArray("in the way"));
    QCOMPARE(directoryEntries(dir.path()), QStringList({"data.tvb", "data.tvb.backups"}));
}

// A database linked to a file on another file system cannot be kept by a
// hard link beside the link: its bytes are copied.
void TestSeries::backupCopiedWhereLinksAreRefused() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The temporary directory is made under /dev/shm so that it may sit on another file system.
    QTemporaryDir elsewhere(QStringLiteral("/dev/shm/tellavo-XXXXXX"));
    // Only a different device number proves a second file system; on the same one a hard link
    // would work and the copy path would not be reached.
    if (!elsewhere.isValid() || statOf(elsewhere.path()).st_dev == statOf(dir.path()).st_dev)
        QSKIP("no second file system at /dev/shm");
    const QString target = elsewhere.filePath(QStringLiteral("data.tvb"));
    const QString link = dir.filePath(QStringLiteral("data.tvb"));
    QVERIFY(writeFile(target, exampleBytes()));
    QVERIFY(QFile::link(target, link));

    const FileBackups::Result result = Database::save(link, exampleListWith("Third"), kSaveTime);
    QCOMPARE(result.outcome, FileBackups::Result::Outcome::Made);
    // The backups folder sits beside the link, not beside the file it points to.
    QCOMPARE(QFileInfo(result.backup).dir().path(),
             dir.filePath(QStringLiteral("data.tvb.backups")));
    // The backup is a regular file holding the old bytes, not a link.
    QVERIFY(!QFileInfo(result.backup).isSymLink());
    QCOMPARE(readFile(result.backup), exampleBytes());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readFile(target), qb(Database::serialize(exampleListWith("Third"))));
    QCOMPARE(directoryEntries(QFileInfo(result.backup).path()),
             QStringList{"data-2026-12-12T17-05-09.tvb"});
}

void TestSeries::advanceRows_data() {
    QTest::addColumn<bool>("season");
    QTest::addColumn<QByteArrayList>("before"); // "season episode" of each row
    QTest::addColumn<QByteArrayList>("after");
    QTest::newRow("episode 00") << false << QByteArrayList{"01 00"} << QByteArrayList{"01 01"};
    QTest::newRow("episode 09") << false << QByteArrayList{"01 09"} << QByteArrayList{"01 10"};
    QTest::newRow("episode 99") << false << QByteArrayList{"01 99"} << QByteArrayList{"01 100"};
    // " 7" (blank, then 7) is read as 7 and written back as "08".
    QTest::newRow("episode with a blank")
        << false << QByteArrayList{"01  7"} << QByteArrayList{"01 08"};
    // An episode step leaves every season as it is, "100" included, and 99 becomes 100.
    QTest::newRow("several episodes") << false << QByteArrayList{"01 09", "03 99", "100 00"}
                                      << QByteArrayList{"01 10", "03 100", "100 01"};
    // A season step adds one to the season and resets the episode to "01", whatever it was; "00
    // 00" becomes "01 01".
    QTest::newRow("season 09") << true << QByteArrayList{"09 12"} << QByteArrayList{"10 01"};
    QTest::newRow("season 99") << true << QByteArrayList{"99 100"} << QByteArrayList{"100 01"};
    QTest::newRow("several seasons")
        << true << QByteArrayList{"00 00", "05 07"} << QByteArrayList{"01 01", "06 01"};
}

// The rows given, and only their season and episode, move on.
void TestSeries::advanceRows() {
    QFETCH(bool, season);
    QFETCH(QByteArrayList, before);
    QFETCH(QByteArrayList, after);
    SeriesList list;
    // This row is never named in rows, so no record comes back for it.
    list.append(1, record("Untouched", "05", "05"));
    std::vector<int> rows;
    for (const QByteArray& numbers : before) {
        // Splitting "01  7" on blanks gives "01", "" and "7". The episode is therefore taken with
        // mid after the season and one blank, which keeps " 7" with its blank.
        const QByteArrayList parts = numbers.split(' ');
        rows.push_back(list.size());
        list.append(std::uint32_t(list.size() + 1),
                    record("Show " + numbers.toStdString(), parts.first().toStdString(),
                           numbers.mid(parts.first().size() + 1).toStdString(), "03/02", "* * *"));
    }
    // One record comes back per row given, in the same order as rows.
    const std::vector<SeriesRecord> records =
        advancedRecords(list, rows, season ? Advance::Season : Advance::Episode);
    QCOMPARE(records.size(), rows.size());
    for (std::size_t i = 0; i < records.size(); ++i) {
        const SeriesRecord& r = records[i];
        QCOMPARE(qb(r[SeasonField]) + ' ' + qb(r[EpisodeField]), after[qsizetype(i)]);
        // The three fields an advance does not touch must equal those of the row in the list.
        const SeriesRecord old = list.record(rows[i]);
        QCOMPARE(r[TitleField], old[TitleField]);
        QCOMPARE(r[DownSubField], old[DownSubField]);
        QCOMPARE(r[RankField], old[RankField]);
    }
}

void TestSeries::advanceRefusesAndChangesNothing_data() {
    QTest::addColumn<bool>("season");
    QTest::addColumn<QByteArray>("number");
    QTest::addColumn<QString>("message");
    // A number already at 100 or above is refused, and the message names the title and the number
    // as stored.
    QTest::newRow("episode 100") << false << QByteArray("100")
                                 << "The episode of \"Bad\" is already 100, the highest the "
                                    "list holds: it stays as it is.";
    QTest::newRow("season 100") << true << QByteArray("100")
                                << "The season of \"Bad\" is already 100, the highest the list "
                                   "holds: it stays as it is.";
    QTest::newRow("episode past 100") << false << QByteArray("250")
                                      << "The episode of \"Bad\" is already 250, the highest "
                                         "the list holds: it stays as it is.";
    QTest::newRow("not a number") << false << QByteArray("x1")
                                  << "'x1' is not a valid integer value";
    QTest::newRow("empty season") << true << QByteArray() << "'' is not a valid integer value";
    // "-3" gets the same integer message as text that is not a number.
    QTest::newRow("negative") << false << QByteArray("-3") << "'-3' is not a valid integer value";
}

// One row that cannot move on stops the command for all rows: no records
// come back, so no step is made.
void TestSeries::advanceRefusesAndChangesNothing() {
    QFETCH(bool, season);
    QFETCH(QByteArray, number);
    QFETCH(QString, message);
    SeriesList list;
    list.append(1, record("Good", "01", "01"));
    // The bad row comes second, after a row that could advance, so the check shows that no partial
    // result is returned.
    list.append(2, season ? record("Bad", number.toStdString(), "01")
                          : record("Bad", "01", number.toStdString()));
    try {
        advancedRecords(list, {0, 1}, season ? Advance::Season : Advance::Episode);
        QFAIL("no error");
    } catch (const AppError& error) {
        QCOMPARE(error.message(), message);
    }
}

QTEST_GUILESS_MAIN(TestSeries)
#include "tst_series.moc"
