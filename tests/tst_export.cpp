// The export without its window: the comma text of a record, the CSV file,
// the XHTML page (checked against the XHTML 1.1 DTD with xmllint where it is
// installed), the rule that names the file and the atomic write; and the way
// back: reading CSV text and importing its rows.

#include "TestSupport.h"
#include "base/AppError.h"
#include "base/CommaText.h"
#include "export/CsvImport.h"
#include "export/CsvReader.h"
#include "export/CsvText.h"
#include "export/ExportFile.h"
#include "export/HtmlPage.h"
#include "series/Database.h"
#include "series/SeriesList.h"
#include "series/SeriesModel.h"

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

using namespace TestSupport;

namespace {

// Debian's XML catalog of the W3C DTDs (package w3c-sgml-lib).
const QString kXmlCatalog = QStringLiteral("/usr/share/xml/w3c-sgml-lib/schema/dtd/catalog.xml");

// Copies by explicit length rather than stopping at a NUL, so byte zero and bytes above 0x7F keep
// their place, and QCOMPARE can print the result as a byte array.
QByteArray qb(const std::string& s) {
    return QByteArray(s.data(), qsizetype(s.size()));
}

// Builds a list whose Ids run 1, 2, 3… in row order. Each row must hold at least kFieldCount
// fields, because row[f] is read for every field index.
SeriesList listOf(const QList<QByteArrayList>& rows) {
    SeriesList list;
    std::uint32_t id = 0;
    for (const QByteArrayList& row : rows) {
        // The views borrow the bytes of the caller's QByteArrays, which stay alive for the whole
        // call to append.
        std::array<std::string_view, kFieldCount> fields;
        for (int f = 0; f < kFieldCount; ++f)
            fields[std::size_t(f)] =
                std::string_view(row[f].constData(), std::size_t(row[f].size()));
        // The Id is raised before use, so the first row gets 1. Three rows get 1, 2 and 3, as the
        // import's own numbering does when it is given 1.
        list.append(++id, fields.data(), kFieldCount);
    }
    return list;
}

// The two records of the export's example.
SeriesList exampleList() {
    // The second title holds a comma, so the CSV must quote it while the page shows it whole. The
    // first row's title and rank hold blanks, which also make the CSV quote them.
    return listOf(
        {{"Alpha Beta", "01", "05", "05/03", "* * *"}, {"Red, Blue", "02", "10", "10/09", "*"}});
}

// Splits a file into its lines; unless every line, the last included, ends
// in CR LF, the result is a marker that no expected list matches.
QByteArrayList crlfLines(const std::string& text) {
    // A copy is made so that the counting and chopping below leave the caller's string alone.
    QByteArray bytes = qb(text);
    // Every LF and every CR must belong to a CR LF pair, so all three counts must agree. For
    // "a\r\nb\n" there is one CR LF but two LFs, so the check fails. The endsWith test covers the
    // last line.
    const bool allCrlf = bytes.endsWith("\r\n") && bytes.count("\r\n") == bytes.count('\n') &&
                         bytes.count("\r\n") == bytes.count('\r');
    // A lone or missing line break is reported as a single line, which no expected list can equal,
    // rather than as text split in the wrong places.
    if (!allCrlf)
        return {"<not every line ends in CR LF>"};
    // Dropping the final CR LF keeps split from adding an empty last element: "x\r\ny\r\n" becomes
    // "x\r\ny", then "x\ny", then {"x", "y"}.
    bytes.chop(2);
    return bytes.replace("\r\n", "\n").split('\n');
}

// Uses the model's own captions, so the header row checked in kPageHead is the one the program
// writes.
QByteArrayList pageLines(const SeriesList& list) {
    return crlfLines(Export::htmlPage(SeriesModel::captions(), list));
}

// Lines 1 to 76 of every page: the head, the style sheet and the header row.
const QByteArrayList kPageHead = {
    R"(<?xml version="1.0" encoding="iso-8859-1"?>)",
    "<!-- Created Tellavo v0.8 Beta -->",
    R"(<!DOCTYPE html PUBLIC "-//W3C//DTD XHTML 1.1//EN" "http://www.w3.org/TR/xhtml11/DTD/xhtml11.dtd">)",
    R"(<html xmlns="http://www.w3.org/1999/xhtml">)",
    "<head>",
    R"(<meta http-equiv="Content-Type" content="text/html; charset=iso-8859-1" />)",
    "<title>Tellavo Export</title>",
    R"(<style type="text/css">)",
    "",
    "body {",
    "",
    "   background-color: #f5f5f5;",
    "",
    "}",
    "",
    "td {",
    "",
    "   font-family: Verdana, Arial, Helvetica, sans-serif; color: #000000; font-size: 10px;",
    "}",
    "",
    ".center_table {",
    "",
    "   margin-left: auto; margin-right: auto; text-align: left;",
    "",
    "}",
    "",
    ".keret {",
    "",
    "   border-style: solid; border-color: #8f8f8f; background-color: #eeeeee;",
    "   border-left-width: 1px; border-right-width: 1px; border-top-width: 1px; "
    "border-bottom-width: 1px;",
    "",
    "}",
    "",
    ".bg1 {",
    "",
    "   background-color: #d4d0c8;",
    "",
    "}",
    "",
    ".bg2 {",
    "",
    "   background-color: #dddddd",
    "}",
    "",
    ".bg3 {",
    "",
    "   background-color: #e6e6e6;",
    "",
    "}",
    "",
    "</style>",
    "</head>",
    "",
    "<body>",
    R"(<div style="text-align: center;">)",
    R"( <table class="center_table keret" cellpadding="0" cellspacing="2" style="width: 70%;">)",
    R"(   <tr class="bg1">)",
    "     <td>",
    "       <strong>Id</strong>",
    "     </td>",
    "     <td>",
    "       <strong>Title</strong>",
    "     </td>",
    "     <td>",
    "       <strong>Seasson</strong>",
    "     </td>",
    "     <td>",
    "       <strong>Episode</strong>",
    "     </td>",
    "     <td>",
    "       <strong>Down/Sub</strong>",
    "     </td>",
    "     <td>",
    "       <strong>Rank</strong>",
    "     </td>",
    "   </tr>",
};

// The tail follows the last row, or follows the head directly for an empty list. crlfLines also
// demands a CR LF after "</html>".
const QByteArrayList kPageTail = {"", "  </table>", "</div>", "</body>", "</html>"};

// The twelve lines of one row of the page: the position's cell, the bold
// cell of the first field and one cell for each of the other four.
QByteArrayList rowLines(int position, const QByteArrayList& cells) {
    // Positions count from 1, so odd rows take bg3 and even rows bg2, and the first row of every
    // page is bg3. The first four field cells close on their own line after five blanks, but the
    // rank cell closes on the next line.
    return {position % 2 ? R"(   <tr class="bg3">)" : R"(   <tr class="bg2">)",
            "      <td>",
            "        " + QByteArray::number(position) + ".",
            "      </td>",
            R"(      <td style="font-weight: bold;">)",
            "        " + cells[0] + "     </td>",
            "      <td>" + cells[1] + "     </td>",
            "      <td>" + cells[2] + "     </td>",
            "      <td>" + cells[3] + "     </td>",
            "      <td>" + cells[4],
            "      </td>",
            "     </tr>"};
}

// The message of the AppError that `work` throws, or "<no error>".
QString errorOf(const std::function<void()>& work) {
    // Only AppError is caught here; any other exception leaves this helper unhandled.
    try {
        work();
    } catch (const AppError& e) {
        return e.message();
    }
    // A call that unexpectedly succeeds yields this marker, which no expected message equals, so
    // the comparison fails with a readable value.
    return QStringLiteral("<no error>");
}

// Runs xmllint's validation against the XHTML 1.1 DTD without the network.
// Empty when the page is valid; otherwise xmllint's complaint, or "skip: "
// and the reason when the check cannot run here.
QString xmllintErrors(const std::string& page) {
    // An empty result means xmllint is not on the PATH.
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    // The "skip: " prefix lets the caller skip the test instead of failing it on a machine without
    // the tool.
    if (xmllint.isEmpty())
        return QStringLiteral("skip: xmllint is not installed (Debian package libxml2-utils)");
    // With --nonet the DTD named in the DOCTYPE cannot be fetched, so the local catalog must exist
    // for validation to run at all.
    if (!QFileInfo::exists(kXmlCatalog))
        return QStringLiteral("skip: the XHTML 1.1 DTD is not installed (Debian package "
                              "w3c-sgml-lib, catalog %1)")
            .arg(kXmlCatalog);
    // The folder and the page inside it are removed when dir goes out of scope at any return
    // below.
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    // Validity is checked before the write is trusted; a failed write would otherwise show up as a
    // confusing xmllint complaint.
    if (!dir.isValid() || !writeFile(path, qb(page)))
        return QStringLiteral("cannot write the page for xmllint");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // libxml2 reads XML_CATALOG_FILES to map the DTD's public identifier to the local copy, so the
    // page's own DOCTYPE line resolves offline.
    env.insert(QStringLiteral("XML_CATALOG_FILES"), kXmlCatalog);
    process.setProcessEnvironment(env);
    // --noout stops xmllint echoing the document, so anything it prints is a diagnostic; --valid
    // checks against the DTD rather than only well-formedness.
    process.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("--nonet"),
                            QStringLiteral("--valid"), path});
    // The wait is 60 s. It returns false on a timeout or when the process could not run, and
    // either case is reported as a failure, not a skip.
    if (!process.waitForFinished(60000))
        return QStringLiteral("xmllint did not finish");
    // Both streams are joined because diagnostics may come on either.
    const QString output =
        QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
    // Any output counts against the page, even with exit code 0, so warnings fail the test too.
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
        !output.isEmpty())
        return QStringLiteral("xmllint: ") + output;
    // An empty string is the only result meaning the page is valid.
    return {};
}

} // namespace

// Qt Test runs each private slot as a test function. A slot named x_data supplies the rows for
// slot x, which then runs once per row.
class TestExport : public QObject {
    Q_OBJECT

private slots:
    // The slots from here to failedWriteKeepsOldFile cover writing the CSV text, the page, the
    // target file name and the file itself.
    void commaText_data();
    void commaText();
    void csvExample_data();
    void csvExample();
    void csvOfEmptyList();
    void pageOfExample();
    void pageOfEmptyList();
    void pageRowClassesAlternate();
    void pageEscapesTitles_data();
    void pageEscapesTitles();
    void pagesAreValidXhtml();
    void fileNameRule_data();
    void fileNameRule();
    void writeReplacesWholeFile();
    void failedWriteKeepsOldFile();

    // The slots from here on read CSV text back: the record reader, the encoding guess and the
    // import of rows.
    void csvReader_data();
    void csvReader();
    void csvDecode_data();
    void csvDecode();
    void importRows_data();
    void importRows();
    void importNeedsTitleHeader_data();
    void importNeedsTitleHeader();
    void importPreview();
    void importRoundTrip_data();
    void importRoundTrip();
    void importSpreadsheetSaved_data();
    void importSpreadsheetSaved();
};

// Each row gives the fields, the separator and the exact text appendCommaText must add.
void TestExport::commaText_data() {
    QTest::addColumn<QByteArrayList>("fields");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QByteArray>("expected");

    // Fields without blanks, quotes, controls or the separator are written bare.
    QTest::newRow("plain fields") << QByteArrayList{"Lost", "02", "05", "03/02", "*"} << ','
                                  << QByteArray("Lost,02,05,03/02,*");
    // A blank inside a field is enough to make it quoted, as "* * *" shows.
    QTest::newRow("spaces quoted")
        << QByteArrayList{"Alpha Beta", "* * *"} << ',' << QByteArray(R"("Alpha Beta","* * *")");
    // Empty fields stay empty, not "", so ",01," has three fields.
    QTest::newRow("empty field unquoted")
        << QByteArrayList{"", "01", ""} << ',' << QByteArray(",01,");
    QTest::newRow("comma quoted") << QByteArrayList{"Red,Blue"} << ','
                                  << QByteArray(R"("Red,Blue")");
    // A field holding only one quote becomes four quotes: one opening, the doubled inner one, and
    // one closing.
    QTest::newRow("quotes doubled")
        << QByteArrayList{R"(Say "Hi")", R"(")"} << ',' << QByteArray(R"("Say ""Hi""","""")");
    QTest::newRow("tab and control quoted")
        << QByteArrayList{"a\tb", "c\x01"} << ',' << QByteArray("\"a\tb\",\"c\x01\"");
    // Bytes above 0x7F are not control characters, whatever the sign of char.
    QTest::newRow("code page letters unquoted") << QByteArrayList{"\x80uro", "Caf\xE9", "\xA0"}
                                                << ',' << QByteArray("\x80uro,Caf\xE9,\xA0");
    // With a comma separator, a semicolon is ordinary text.
    QTest::newRow("semicolon plain with comma")
        << QByteArrayList{"a;b", "c"} << ',' << QByteArray("a;b,c");
    // The separator in use triggers quoting, so the semicolon is quoted once it separates fields.
    QTest::newRow("semicolon quoted with semicolon")
        << QByteArrayList{"a;b", "c"} << ';' << QByteArray(R"("a;b";c)");
    // A comma is quoted even when semicolons separate, so the text also reads correctly as
    // comma-separated.
    QTest::newRow("comma still quoted with semicolon")
        << QByteArrayList{"Red,Blue", "02"} << ';' << QByteArray(R"("Red,Blue";02)");
}

void TestExport::commaText() {
    QFETCH(QByteArrayList, fields);
    QFETCH(char, separator);
    QFETCH(QByteArray, expected);
    // Each view borrows the bytes of a QByteArray in `fields`, which lives to the end of the
    // function.
    std::vector<std::string_view> views;
    for (const QByteArray& field : fields)
        views.emplace_back(field.constData(), std::size_t(field.size()));
    // The string starts non-empty to prove appendCommaText appends to it rather than replacing it.
    std::string out = "kept|";
    appendCommaText(out, views, separator);
    QCOMPARE(qb(out), "kept|" + expected);
}

// The example's expected lines: the captions as header, then each row led by its Id, which listOf
// set to 1 and 2.
void TestExport::csvExample_data() {
    QTest::addColumn<bool>("excel");
    QTest::addColumn<QByteArrayList>("expected");
    QTest::newRow("plain") << false
                           << QByteArrayList{"Id,Title,Seasson,Episode,Down/Sub,Rank",
                                             R"(1,"Alpha Beta",01,05,05/03,"* * *")",
                                             R"(2,"Red, Blue",02,10,10/09,*)"};
    // The title keeps its comma; only the separators change.
    QTest::newRow("excel") << true
                           << QByteArrayList{"Id;Title;Seasson;Episode;Down/Sub;Rank",
                                             R"(1;"Alpha Beta";01;05;05/03;"* * *")",
                                             R"(2;"Red, Blue";02;10;10/09;*)"};
}

// Comparing through crlfLines also checks that every line, the last included, ends in CR LF.
void TestExport::csvExample() {
    QFETCH(bool, excel);
    QFETCH(QByteArrayList, expected);
    const std::string csv =
        Export::csvText(SeriesModel::captions(), exampleList(),
                        excel ? Export::CsvStyle::Excel : Export::CsvStyle::Plain);
    QCOMPARE(crlfLines(csv), expected);
}

// An empty list still yields the header line with its CR LF, and nothing more.
void TestExport::csvOfEmptyList() {
    QCOMPARE(qb(Export::csvText(SeriesModel::captions(), SeriesList(), Export::CsvStyle::Plain)),
             QByteArray("Id,Title,Seasson,Episode,Down/Sub,Rank\r\n"));
}

// The page is split at the 76 head lines and compared in two parts, so a difference is reported in
// the head or in the rows.
void TestExport::pageOfExample() {
    // Lines 77 onward; the title "Red, Blue" stays whole in its bold cell.
    const QByteArrayList rows = {
        R"(   <tr class="bg3">)",
        "      <td>",
        "        1.",
        "      </td>",
        R"(      <td style="font-weight: bold;">)",
        "        Alpha Beta     </td>",
        "      <td>01     </td>",
        "      <td>05     </td>",
        "      <td>05/03     </td>",
        "      <td>* * *",
        "      </td>",
        "     </tr>",
        R"(   <tr class="bg2">)",
        "      <td>",
        "        2.",
        "      </td>",
        R"(      <td style="font-weight: bold;">)",
        "        Red, Blue     </td>",
        "      <td>02     </td>",
        "      <td>10     </td>",
        "      <td>10/09     </td>",
        "      <td>*",
        "      </td>",
        "     </tr>",
    };
    // With two rows the lines after the head are 2 × 12 row lines and then the 5 tail lines.
    const QByteArrayList lines = pageLines(exampleList());
    QCOMPARE(lines.mid(0, 76), kPageHead);
    QCOMPARE(lines.mid(76), rows + kPageTail);
}

// With no rows the tail follows the header row directly.
void TestExport::pageOfEmptyList() {
    QCOMPARE(pageLines(SeriesList()), kPageHead + kPageTail);
}

// Three equal rows isolate what depends on position: the class runs bg3, bg2, bg3 and the numbers
// run 1., 2., 3.
void TestExport::pageRowClassesAlternate() {
    const QByteArrayList row{"T", "01", "01", "01/01", "*"};
    const QByteArrayList lines = pageLines(listOf({row, row, row}));
    QCOMPARE(lines.mid(76), rowLines(1, row) + rowLines(2, row) + rowLines(3, row) + kPageTail);
}

// The page is iso-8859-1. &, < and > become entities, while quotes and commas stay as they are.
// Bytes 0x80–0x9F become numeric references to their Windows-1252 characters, such as 0x80 →
// &#8364;, and a byte with none keeps its own number (0x81 → &#129;). Bytes from 0xA0 stay raw.
void TestExport::pageEscapesTitles_data() {
    QTest::addColumn<QByteArray>("title");
    QTest::addColumn<QByteArray>("cell");
    QTest::newRow("ampersand") << QByteArray("Law & Order") << QByteArray("Law &amp; Order");
    QTest::newRow("markup") << QByteArray("<b>Bold</b>") << QByteArray("&lt;b&gt;Bold&lt;/b&gt;");
    QTest::newRow("comma") << QByteArray("Red, Blue") << QByteArray("Red, Blue");
    QTest::newRow("double quote") << QByteArray(R"(The "Wire")") << QByteArray(R"(The "Wire")");
    QTest::newRow("euro") << QByteArray("5 \x80 Show") << QByteArray("5 &#8364; Show");
    QTest::newRow("curly quotes and ellipsis")
        << QByteArray("\x93Hi\x94\x85") << QByteArray("&#8220;Hi&#8221;&#8230;");
    QTest::newRow("undefined code page byte") << QByteArray("a\x81") << QByteArray("a&#129;");
    QTest::newRow("latin-1 letters raw")
        << QByteArray("Caf\xE9 \xA0") << QByteArray("Caf\xE9 \xA0");
    // Control characters XML 1.0 does not allow, such as 0x01 and 0x1F, are written as the
    // replacement character U+FFFD; the tab is allowed and kept.
    QTest::newRow("control character")
        << QByteArray("A\x01Z\x1F") << QByteArray("A&#65533;Z&#65533;");
    QTest::newRow("tab raw") << QByteArray("A\tB") << QByteArray("A\tB");
}

// Only the title varies; the other fields are fixed, so the expected row is rowLines at position 1
// with the escaped cell first.
void TestExport::pageEscapesTitles() {
    QFETCH(QByteArray, title);
    QFETCH(QByteArray, cell);
    const QByteArrayList lines = pageLines(listOf({{title, "01", "02", "03/04", "* *"}}));
    QCOMPARE(lines.mid(76), rowLines(1, {cell, "01", "02", "03/04", "* *"}) + kPageTail);
}

void TestExport::pagesAreValidXhtml() {
    // Every byte a field can hold, alone and among text, in every field.
    QByteArray everyByte;
    // Values 1 to 255 go into each field, so byte zero is the only one absent.
    for (int b = 1; b < 256; ++b)
        everyByte.append(char(b));
    // Rows built to stress the escaping: markup, quotes and '>', C1 bytes, control bytes and DEL,
    // every byte in every field, and a row of empty fields.
    const QList<QByteArrayList> tricky = {
        {"Law & Order", "01", "02", "03/04", "* *"},
        {"<script>alert(1)</script>", "01", "02", "03/04", "*"},
        {R"(Red, "Blue" > Green)", "01", "02", "03/04", "*"},
        {"\x80\x85\x93\x94\x9F", "01", "02", "03/04", "*"},
        {"\x01\x08\x0B\x0C\x1F\x7F", "01", "02", "03/04", "*"},
        {everyByte, everyByte, everyByte, everyByte, everyByte},
        {"", "", "", "", ""},
    };
    // Each page carries a name, so a validation failure says which list produced it.
    const struct {
        const char* name;
        SeriesList list;
    } pages[] = {{"empty list", SeriesList()},
                 {"example", exampleList()},
                 {"tricky titles", listOf(tricky)}};
    for (const auto& page : pages) {
        const QString errors = xmllintErrors(Export::htmlPage(SeriesModel::captions(), page.list));
        // QSKIP ends the whole test function. The reason is the same for every page, so checking
        // the first result suffices.
        if (errors.startsWith(QStringLiteral("skip: ")))
            QSKIP(qPrintable(errors));
        QVERIFY2(errors.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(page.name, errors)));
    }
}

// File type 1 is the page and 2 is CSV, as the expected extensions show. `existing` lists the
// names the rule is told already exist.
void TestExport::fileNameRule_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("exists");

    const QString dir = QStringLiteral("/home/user/");
    // Prefixes the fixed folder to a bare name.
    auto in = [&dir](const char* name) { return dir + QLatin1String(name); };
    QTest::newRow("new name gets the extension")
        << in("list") << 2 << QStringList() << in("list.csv") << false;
    QTest::newRow("new name, page") << in("list") << 1 << QStringList() << in("list.html") << false;
    // A chosen name that already exists is kept as typed, even without the type's extension and
    // even for the other type.
    QTest::newRow("existing chosen name kept")
        << in("list.csv") << 2 << QStringList{in("list.csv")} << in("list.csv") << true;
    QTest::newRow("existing chosen name without extension kept")
        << in("list") << 2 << QStringList{in("list"), in("list.csv")} << in("list") << true;
    QTest::newRow("existing name kept whatever the type")
        << in("list.csv") << 1 << QStringList{in("list.csv")} << in("list.csv") << true;
    // "list" does not exist but "list.csv" does, so the extension is added and the target is
    // reported as existing.
    QTest::newRow("target exists")
        << in("list") << 2 << QStringList{in("list.csv")} << in("list.csv") << true;
    QTest::newRow("extension typed, no second one")
        << in("list.csv") << 2 << QStringList() << in("list.csv") << false;
    // The extension is matched without regard to case, so "list.CSV" gets no second ".csv".
    QTest::newRow("extension in other case")
        << in("list.CSV") << 2 << QStringList() << in("list.CSV") << false;
    QTest::newRow("page extension typed")
        << in("list.html") << 1 << QStringList() << in("list.html") << false;
    // Another format's extension is treated as part of the name, so ".html" is still appended.
    QTest::newRow("other format's extension kept in the name")
        << in("list.csv") << 1 << QStringList() << in("list.csv.html") << false;
    QTest::newRow("other format's file exists")
        << in("list.csv") << 1 << QStringList{in("list.csv.html")} << in("list.csv.html") << true;
    // ".csvx" only begins with ".csv", so it is not taken as the extension.
    QTest::newRow("extension only as a prefix")
        << in("list.csvx") << 2 << QStringList() << in("list.csvx.csv") << false;
}

void TestExport::fileNameRule() {
    QFETCH(QString, chosen);
    QFETCH(int, fileType);
    QFETCH(QStringList, existing);
    QFETCH(QString, path);
    QFETCH(bool, exists);
    // The set answers the rule's existence question, so no real file system is consulted.
    const QSet<QString> files(existing.begin(), existing.end());
    // formatOfFileType turns the dialog's type number into the export format before the rule runs.
    const Export::Target target =
        Export::target(chosen, Export::formatOfFileType(fileType),
                       [&files](const QString& name) { return files.contains(name); });
    QCOMPARE(target.path, path);
    QCOMPARE(target.exists, exists);
}

// The old content is longer than the new, so a write that overwrote without truncating would leave
// its tail and fail the compare.
void TestExport::writeReplacesWholeFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("list.csv"));
    QVERIFY(writeFile(path, "old content that is longer than the new"));
    Export::writeFile(path, "new\r\n");
    QCOMPARE(readFile(path), QByteArray("new\r\n"));
    // Hidden entries are listed too, so any temporary file left beside the target fails this
    // check.
    QCOMPARE(directoryEntries(dir.path()), QStringList{"list.csv"});
}

void TestExport::failedWriteKeepsOldFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        // A full disk: the new bytes find no room.
        const SmallTmpfs disk(dir.path());
        // Without the right to mount, the test skips rather than fills the real disk.
        if (!disk.mounted())
            QSKIP(disk.refusal().constData());
        const QString path = dir.filePath(QStringLiteral("list.csv"));
        // The old file is written before the disk is filled, so it already holds its space.
        QVERIFY(writeFile(path, "old"));
        // fill is true only when the last write ended with a resource error, meaning the disk is
        // truly full.
        QVERIFY(disk.fill());
        // 8192 bytes cannot fit, and the error is the stream message followed by the system's
        // reason for ENOSPC.
        QCOMPARE(errorOf([&] { Export::writeFile(path, QByteArray(8192, 'x').toStdString()); }),
                 "Stream write error\n" + FileIO::systemReason(ENOSPC));
        // The failed write leaves the old bytes in place.
        QCOMPARE(readFile(path), QByteArray("old"));
        // Only the filler and the old file remain, with no temporary file left from the failed
        // save.
        QCOMPARE(directoryEntries(dir.path()), QStringList({"filler", "list.csv"}));
    }
    // The tmpfs was unmounted at the closing brace, so the list.csv written on it is gone; the
    // file is written again on the real folder.
    QVERIFY(writeFile(dir.filePath(QStringLiteral("list.csv")), "old"));

    // A folder where the file should go cannot be replaced.
    const QString folder = dir.filePath(QStringLiteral("folder.html"));
    // A folder stands where the file should go, so the save cannot replace it.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.html")));
    const QString error = errorOf([&] { Export::writeFile(folder, "page"); });
    // Only the prefix is fixed; the reason after it varies by system, so the check only requires
    // that one follows.
    const QString prefix = QStringLiteral("Cannot create file \"%1\". ").arg(folder);
    QVERIFY2(error.startsWith(prefix) && error.size() > prefix.size(), qPrintable(error));
    // The failed save leaves the folder as a folder.
    QVERIFY(QFileInfo(folder).isDir());
    // The failed save leaves no stray entry behind.
    QCOMPARE(directoryEntries(dir.path()), QStringList({"folder.html", "list.csv"}));
}

// ---- Reading CSV --------------------------------------------------------------

namespace {

// A record as "<line>:<cell>|<cell>|…", with "!" after it when a quote was
// never closed.
QStringList recordsOf(const QString& text, QChar separator) {
    // Each record is encoded as one string, so a whole parse compares as one list and prints
    // readably on failure.
    QStringList records;
    // next fills `record` and returns false once the text is used up. record.line is the line on
    // which the record starts.
    Csv::Reader reader(text, separator);
    Csv::Record record;
    while (reader.next(record))
        records << QString::number(record.line) + u':' + record.cells.join(u'|') +
                       (record.unclosedQuote ? QStringLiteral("!") : QString());
    return records;
}

// A row as "title|season|episode|down/sub|rank", the title in code-page
// bytes.
QByteArrayList rowsOf(const SeriesList& list) {
    // Fields are copied out of string_views into byte arrays and joined by '|' for a compact
    // comparison.
    QByteArrayList rows;
    for (int i = 0; i < list.size(); ++i) {
        QByteArrayList fields;
        for (int f = 0; f < kFieldCount; ++f)
            fields << qb(std::string(list.field(i, f)));
        rows << fields.join('|');
    }
    return rows;
}

// Each skipped row becomes "line: reason", with the line counted in the file as read.
QStringList skippedOf(const Import::CsvRows& read) {
    QStringList skipped;
    for (const Import::SkippedRow& row : read.skipped)
        skipped << QString::number(row.line) + QStringLiteral(": ") + row.reason;
    return skipped;
}

} // namespace

// Each row gives a text, its separator and the records expected as "line:cells", with "!" when a
// quote is left open.
void TestExport::csvReader_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("separator");
    QTest::addColumn<QStringList>("records");
    QTest::newRow("plain") << "a,b,c\r\nd,e,f\r\n"
                           << "," << QStringList{"1:a|b|c", "2:d|e|f"};
    // A last line without a break still yields its record.
    QTest::newRow("no last line break") << "a,b\nc"
                                        << "," << QStringList{"1:a|b", "2:c"};
    // CR alone, LF alone and CR LF each end a line.
    QTest::newRow("lone CR and LF") << "a\rb\nc\r\n"
                                    << "," << QStringList{"1:a", "2:b", "3:c"};
    // An empty line is a record with one empty cell, shown as "2:".
    QTest::newRow("empty cells and line") << ",a,,\r\n\r\nb"
                                          << "," << QStringList{"1:|a||", "2:", "3:b"};
    QTest::newRow("quoted separator") << R"("Red, Blue",1)"
                                      << "," << QStringList{"1:Red, Blue|1"};
    QTest::newRow("doubled quotes") << R"("Say ""Hi""","""")"
                                    << "," << QStringList{R"(1:Say "Hi"|")"};
    QTest::newRow("line breaks inside quotes")
        << "\"one\r\ntwo\nthree\",x\r\nnext"
        << "," << QStringList{"1:one\r\ntwo\nthree|x", "4:next"};
    // A quote in the middle of a bare cell is ordinary text.
    QTest::newRow("quote inside a plain cell") << "ab\"c,d"
                                               << "," << QStringList{"1:ab\"c|d"};
    // Text after a closing quote is joined onto the cell.
    QTest::newRow("text after the closing quote") << "\"ab\"cd,e"
                                                  << "," << QStringList{"1:abcd|e"};
    // A quote after a blank does not begin a quoted cell.
    QTest::newRow("blanks kept") << " a ,\" b \" , \"c\""
                                 << "," << QStringList{"1: a | b  | \"c\""};
    // An unclosed quote takes all the rest of the text, breaks included, into the cell, and the
    // record is marked "!".
    QTest::newRow("quote never closed") << "a,\"b,c\r\nd"
                                        << "," << QStringList{"1:a|b,c\r\nd!"};
    QTest::newRow("semicolons") << "a;\"b;c\",d\r\n"
                                << ";" << QStringList{"1:a|b;c,d"};
    QTest::newRow("tabs") << "a\tb c\t"
                          << "\t" << QStringList{"1:a|b c|"};
    // Empty text yields no record at all, not one empty record.
    QTest::newRow("empty text") << ""
                                << "," << QStringList{};
}

void TestExport::csvReader() {
    QFETCH(QString, text);
    QFETCH(QString, separator);
    QFETCH(QStringList, records);
    // The separator column is a string, so its first character is the separator.
    QCOMPARE(recordsOf(text, separator.at(0)), records);
}

void TestExport::csvDecode_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("utf8");
    // Pure ASCII counts as UTF-8.
    QTest::newRow("ASCII") << QByteArray("Lost,1") << "Lost,1" << true;
    QTest::newRow("UTF-8") << QByteArray("Pok\xC3\xA9mon \xE2\x82\xAC") << "Pok\u00E9mon \u20AC"
                           << true;
    QTest::newRow("UTF-8 with BOM")
        << QByteArray("\xEF\xBB\xBFPok\xC3\xA9mon") << "Pok\u00E9mon" << true;
    // The byte-order mark is dropped, so a file holding only the mark decodes to empty text.
    QTest::newRow("BOM alone") << QByteArray("\xEF\xBB\xBF") << "" << true;
    // Byte 0xE9 is not valid UTF-8 here, so the whole text falls back to Windows-1252, where 0x80
    // is the euro sign.
    QTest::newRow("Windows-1252") << QByteArray("Pok\xE9mon \x80") << "Pok\u00E9mon \u20AC"
                                  << false;
    // Valid UTF-8 but for one byte: the whole text is Windows-1252.
    QTest::newRow("mixed") << QByteArray("\xC3\xA9 \xE9") << "\u00C3\u00A9 \u00E9" << false;
}

void TestExport::csvDecode() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, text);
    QFETCH(bool, utf8);
    // Decoding returns both the text and the encoding it settled on.
    const Csv::Text decoded = Csv::decode(std::string_view(bytes.constData(), bytes.size()));
    QCOMPARE(decoded.text, text);
    QCOMPARE(decoded.encoding == Csv::Encoding::Utf8, utf8);
}

// Each row gives the file's bytes, the rows taken (as rowsOf strings), the skipped lines and the
// missing column captions.
void TestExport::importRows_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QByteArrayList>("rows");
    QTest::addColumn<QStringList>("skipped");
    QTest::addColumn<QStringList>("missing");
    const QByteArrayList example = {"Alpha Beta|01|05|05/03|* * *", "Red, Blue|02|10|10/09|*"};
    QTest::newRow("own plain") << QByteArray("Id,Title,Seasson,Episode,Down/Sub,Rank\r\n"
                                             "1,\"Alpha Beta\",01,05,05/03,\"* * *\"\r\n"
                                             "2,\"Red, Blue\",02,10,10/09,*\r\n")
                               << example << QStringList() << QStringList();
    QTest::newRow("own semicolons") << QByteArray("Id;Title;Seasson;Episode;Down/Sub;Rank\r\n"
                                                  "1;\"Alpha Beta\";01;05;05/03;\"* * *\"\r\n"
                                                  "2;\"Red, Blue\";02;10;10/09;*\r\n")
                                    << example << QStringList() << QStringList();
    // Header names are matched ignoring case and surrounding blanks, and "Season" is taken for the
    // Seasson column. The unknown "Notes" column is ignored. Numbers are padded to two digits ("2"
    // becomes "02"), and a rank of 3 becomes "* * *".
    QTest::newRow("foreign order and names")
        << QByteArray("RANK, Notes ,Episode,title,Season\n3,x,7,Lost,2\n* *,,12,Dark,1\n")
        << QByteArrayList{"Lost|02|07|00/00|* * *", "Dark|01|12|00/00|* *"} << QStringList()
        << QStringList{"Down/Sub"};
    // The tab is found as the separator from the header alone. Short rows get "00", "00/00" and no
    // rank for the cells they lack.
    QTest::newRow("tabs, short rows") << QByteArray("Title\tSeasson\tEpisode\nShort\nTwo\t4\n")
                                      << QByteArrayList{"Short|00|00|00/00|", "Two|04|00|00/00|"}
                                      << QStringList() << QStringList{"Down/Sub", "Rank"};
    QTest::newRow("quotes and line breaks")
        << QByteArray("Title,Rank\r\n\"Say \"\"Hi\"\"\",*\r\n\"Two\r\nlines\",*\r\n"
                      "\" Spaced \",*\r\n")
        << QByteArrayList{"Say \"Hi\"|00|00|00/00|*", " Spaced |00|00|00/00|*"}
        << QStringList{"3: The title cannot hold a line break or a null character: the database "
                       "file keeps one series per line."}
        << QStringList{"Seasson", "Episode", "Down/Sub"};
    // UTF-8 text is stored as code-page bytes (é becomes 0xE9, € becomes 0x80), and "**" is
    // normalised to "* *".
    QTest::newRow("UTF-8 with BOM")
        << QByteArray("\xEF\xBB\xBFTitle;Rank\nPok\xC3\xA9mon;*\n\xE2\x82\xAC uro;**\n")
        << QByteArrayList{"Pok\xE9mon|00|00|00/00|*", "\x80 uro|00|00|00/00|* *"} << QStringList()
        << QStringList{"Seasson", "Episode", "Down/Sub"};
    QTest::newRow("UTF-8") << QByteArray("Title\nCaf\xC3\xA9\n")
                           << QByteArrayList{"Caf\xE9|00|00|00/00|"} << QStringList()
                           << QStringList{"Seasson", "Episode", "Down/Sub", "Rank"};
    QTest::newRow("Windows-1252") << QByteArray("Title\nCaf\xE9\n")
                                  << QByteArrayList{"Caf\xE9|00|00|00/00|"} << QStringList()
                                  << QStringList{"Seasson", "Episode", "Down/Sub", "Rank"};
    QTest::newRow("rows that cannot be taken")
        << QByteArray("Title,Seasson,Episode,Down/Sub,Rank\n"
                      "A,1.5,1,1/1,*\n"
                      "B,1,abc,1/1,*\n"
                      "C,101,1,1/1,*\n"
                      "D,1,-1,1/1,*\n"
                      "E,1,1,5,*\n"
                      "F,1,1,1/x,*\n"
                      "Date,1,1,05/03/26,*\n"
                      "G,1,1,1/1,11\n"
                      "H,1,1,1/1,* * * * * * * * * * *\n"
                      "I,1,1,1/1,** x\n"
                      "\n"
                      " , ,,,\n"
                      "J\xC2\xA4,1,1,1/1,*\n"
                      "K\xC5\x82,1,1,1/1,*\n"
                      "Empty cells,,,,\n"
                      "Stars, 3 ,100,24/ 2,***\n"
                      "Number,1,2,3/4, 10\n"
                      "\"Open,1,1,1/1,*\n")
        << QByteArrayList{"Empty cells|00|00|00/00|", "Stars|03|100|24/02|* * *",
                          "Number|01|02|03/04|* * * * * * * * * *"}
        << QStringList{"2: Seasson \"1.5\" is not a whole number.",
                       "3: Episode \"abc\" is not a whole number.",
                       "4: Seasson \"101\" is outside 0 to 100.",
                       "5: Episode \"-1\" is outside 0 to 100.",
                       "6: Down/Sub \"5\" is not two whole numbers split by \"/\".",
                       "7: Down/Sub \"x\" is not a whole number.",
                       "8: Down/Sub \"05/03/26\" is not two whole numbers split by \"/\".",
                       "9: Rank \"11\" is not 1 to 10 stars.",
                       "10: Rank \"* * * * * * * * * * *\" is not 1 to 10 stars.",
                       "11: Rank \"** x\" is not 1 to 10 stars.",
                       "14: The title cannot hold the character \"\u00A4\": the database file "
                       "uses it to separate fields.",
                       "15: The title cannot hold the character \"\u0142\": the database file "
                       "cannot store it.",
                       "19: A double quote opened here is never closed."}
        << QStringList();
}

// Import starts the Ids at 7 here, to show the first Id is taken from the caller.
void TestExport::importRows() {
    QFETCH(QByteArray, file);
    QFETCH(QByteArrayList, rows);
    QFETCH(QStringList, skipped);
    QFETCH(QStringList, missing);
    const Import::CsvRows read =
        Import::readCsv(std::string_view(file.constData(), std::size_t(file.size())), 7);
    QCOMPARE(rowsOf(read.rows), rows);
    QCOMPARE(skippedOf(read), skipped);
    QCOMPARE(read.missingColumns, missing);
    // The rows get the Ids from the first one given on.
    for (int i = 0; i < read.rows.size(); ++i)
        QCOMPARE(read.rows.id(i), std::uint32_t(7 + i));
}

void TestExport::importNeedsTitleHeader_data() {
    QTest::addColumn<QByteArray>("file");
    QTest::newRow("empty") << QByteArray();
    // Lines of blanks and empty cells do not count as a header.
    QTest::newRow("blank lines") << QByteArray("\r\n ,\r\n");
    QTest::newRow("no Title column") << QByteArray("Name,Season\nLost,1\n");
    // A data line in first place is refused, because no cell of it reads "Title".
    QTest::newRow("no header") << QByteArray("1,Lost,01,05,05/03,*\n");
}

// Every case ends with the same message, which names the header the program's own export writes.
void TestExport::importNeedsTitleHeader() {
    QFETCH(QByteArray, file);
    QCOMPARE(errorOf([&] {
                 Import::readCsv(std::string_view(file.constData(), std::size_t(file.size())), 1);
             }),
             QStringLiteral("The file has no header line naming a Title column. Its first line "
                            "must name the columns, as the program's own export does: "
                            "Id,Title,Seasson,Episode,Down/Sub,Rank"));
}

void TestExport::importPreview() {
    std::string file = "Title,Rank\n";
    for (int i = 0; i < 5; ++i)
        file += "Good,*\nBad,0\n";
    // The text is ASCII, so it is reported as read as UTF-8.
    const Import::CsvRows read = Import::readCsv(file, 1);
    QCOMPARE(Import::previewText(read),
             QStringLiteral("5 rows will be added to the list.\n"
                            "The file was read as UTF-8 text.\n"
                            "The file has no column Seasson, Episode, Down/Sub: such fields are "
                            "set to \"00\", \"00/00\" or no rank.\n"
                            "5 rows cannot be taken:"));
    // A limit of 3 lists the first three skipped lines, and the remaining two are summed up in one
    // last entry.
    QCOMPARE(Import::skippedTexts(read, 3),
             QStringList({"Line 3: Rank \"0\" is not 1 to 10 stars.",
                          "Line 5: Rank \"0\" is not 1 to 10 stars.",
                          "Line 7: Rank \"0\" is not 1 to 10 stars.", "\u2026 and 2 more"}));

    // Byte 0xE9 alone is not UTF-8, so this file is read as Windows-1252. It names every column,
    // so the preview has no missing-column sentence.
    const Import::CsvRows one = Import::readCsv("Id;Title;Seasson;Episode;Down/Sub;Rank\r\n"
                                                "1;Caf\xE9;01;01;00/00;*\r\n",
                                                1);
    QCOMPARE(Import::previewText(one), QStringLiteral("1 row will be added to the list.\n"
                                                      "The file was read as Windows-1252 text."));
    // A header alone gives no row, and the preview says so instead of giving a count.
    QCOMPARE(Import::previewText(Import::readCsv("Title\n", 1)),
             QStringLiteral("No row of the file can be added to the list.\n"
                            "The file was read as UTF-8 text.\n"
                            "The file has no column Seasson, Episode, Down/Sub, Rank: such "
                            "fields are set to \"00\", \"00/00\" or no rank."));
}

void TestExport::importRoundTrip_data() {
    QTest::addColumn<bool>("excel");
    QTest::newRow("plain") << false;
    QTest::newRow("semicolons") << true;
}

// The list exported and imported again gives the same rows, and the same
// database file.
void TestExport::importRoundTrip() {
    QFETCH(bool, excel);
    // Each row stresses the round trip: a comma; quotes with a semicolon; outer blanks and the 100
    // limits; code-page bytes 0x80, 0x81 and 0xFF; a lone quote with no rank; an empty title; and
    // a title that looks like the header.
    const SeriesList list = listOf({{"Red, Blue", "02", "10", "10/09", "*"},
                                    {"Say \"Hi\"; now", "00", "00", "00/00", "* * * * * * * * * *"},
                                    {" Spaced out ", "100", "100", "100/100", "* *"},
                                    {"Caf\xE9 \x80 \x81 \xFF", "09", "99", "05/03", "* * * * *"},
                                    {"\"", "01", "01", "01/01", ""},
                                    {"", "03", "04", "05/06", "* * *"},
                                    {"Id,Title", "01", "02", "03/04", "* * * *"}});
    const std::string csv = Export::csvText(
        SeriesModel::captions(), list, excel ? Export::CsvStyle::Excel : Export::CsvStyle::Plain);
    // Ids start at 1, matching listOf, so whole lists can be compared.
    const Import::CsvRows read = Import::readCsv(csv, 1);
    QCOMPARE(skippedOf(read), QStringList());
    QCOMPARE(read.missingColumns, QStringList());
    // The exported bytes include 0xE9 followed by a blank, which is not valid UTF-8, so the import
    // must fall back to Windows-1252.
    QVERIFY(read.encoding == Csv::Encoding::Windows1252);
    QCOMPARE(rowsOf(read.rows), rowsOf(list));
    // Beyond the field texts, the list's own comparison must also hold.
    QVERIFY(read.rows == list);
    // The database file written from the imported rows matches byte for byte.
    QCOMPARE(qb(Database::serialize(read.rows)), qb(Database::serialize(list)));
}

// Each row names a file in the test data folder.
void TestExport::importSpreadsheetSaved_data() {
    QTest::addColumn<QString>("file");
    QTest::newRow("plain") << QStringLiteral("calc-saved-plain.csv");
    QTest::newRow("semicolons") << QStringLiteral("calc-saved-semicolons.csv");
}

// The program's export (Windows-1252, CR LF, numbers in two digits) opened
// in LibreOffice Calc 7.4 with its default import settings and saved as CSV
// again: UTF-8, LF, every text quoted, "02" turned into 2. The same rows
// come back.
void TestExport::importSpreadsheetSaved() {
    QFETCH(QString, file);
    // TELLAVO_TEST_DATA is a string literal, joined at compile time with the slash.
    QFile saved(QStringLiteral(TELLAVO_TEST_DATA "/") + file);
    // The failure message gives the full path of the file that did not open.
    QVERIFY2(saved.open(QIODevice::ReadOnly), qPrintable(saved.fileName()));
    const QByteArray bytes = saved.readAll();
    const Import::CsvRows read =
        Import::readCsv(std::string_view(bytes.constData(), std::size_t(bytes.size())), 1);
    QCOMPARE(skippedOf(read), QStringList());
    QCOMPARE(read.missingColumns, QStringList());
    // The resaved files are UTF-8, so the import must detect that rather than fall back to
    // Windows-1252.
    QVERIFY(read.encoding == Csv::Encoding::Utf8);
    // The expected rows carry the program's two-digit form, so numbers the spreadsheet wrote as
    // "2" must be padded back to "02".
    const SeriesList list = listOf({{"Red, Blue", "02", "10", "10/09", "*"},
                                    {"Say \"Hi\"; now", "00", "00", "00/00", "* * * * * * * * * *"},
                                    {"Lost", "03", "04", "05/06", "* * *"},
                                    {"Caf\xE9 \x80", "09", "99", "05/03", "* * * * *"},
                                    {"No rank", "01", "01", "01/01", ""},
                                    {"Big", "100", "100", "100/100", "* *"}});
    QCOMPARE(rowsOf(read.rows), rowsOf(list));
    QCOMPARE(qb(Database::serialize(read.rows)), qb(Database::serialize(list)));
}

// Expands to a main that runs the tests under a QCoreApplication with no widgets. The .moc include
// supplies the meta-object code that Q_OBJECT needs for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(TestExport)
#include "tst_export.moc"
