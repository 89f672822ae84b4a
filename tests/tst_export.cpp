// The export without its window: the comma text of a record, the CSV file,
// the XHTML page (checked against the XHTML 1.1 DTD with xmllint where it is
// installed), the rule that names the file and the atomic write.

#include "TestSupport.h"
#include "base/AppError.h"
#include "base/CommaText.h"
#include "export/CsvText.h"
#include "export/ExportFile.h"
#include "export/HtmlPage.h"
#include "series/SeriesList.h"
#include "series/SeriesModel.h"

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

QByteArray qb(const std::string& s) {
    return QByteArray(s.data(), qsizetype(s.size()));
}

SeriesList listOf(const QList<QByteArrayList>& rows) {
    SeriesList list;
    std::uint32_t id = 0;
    for (const QByteArrayList& row : rows) {
        std::array<std::string_view, kFieldCount> fields;
        for (int f = 0; f < kFieldCount; ++f)
            fields[std::size_t(f)] =
                std::string_view(row[f].constData(), std::size_t(row[f].size()));
        list.append(++id, fields.data(), kFieldCount);
    }
    return list;
}

// The two records of the export's example.
SeriesList exampleList() {
    return listOf(
        {{"Alpha Beta", "01", "05", "05/03", "* * *"}, {"Red, Blue", "02", "10", "10/09", "*"}});
}

// Splits a file into its lines; unless every line, the last included, ends
// in CR LF, the result is a marker that no expected list matches.
QByteArrayList crlfLines(const std::string& text) {
    QByteArray bytes = qb(text);
    const bool allCrlf = bytes.endsWith("\r\n") && bytes.count("\r\n") == bytes.count('\n') &&
                         bytes.count("\r\n") == bytes.count('\r');
    if (!allCrlf)
        return {"<not every line ends in CR LF>"};
    bytes.chop(2);
    return bytes.replace("\r\n", "\n").split('\n');
}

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

const QByteArrayList kPageTail = {"", "  </table>", "</div>", "</body>", "</html>"};

// The twelve lines of one row of the page: the position's cell, the bold
// cell of the first field and one cell for each of the other four.
QByteArrayList rowLines(int position, const QByteArrayList& cells) {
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
    try {
        work();
    } catch (const AppError& e) {
        return e.message();
    }
    return QStringLiteral("<no error>");
}

// Runs xmllint's validation against the XHTML 1.1 DTD without the network.
// Empty when the page is valid; otherwise xmllint's complaint, or "skip: "
// and the reason when the check cannot run here.
QString xmllintErrors(const std::string& page) {
    const QString xmllint = QStandardPaths::findExecutable(QStringLiteral("xmllint"));
    if (xmllint.isEmpty())
        return QStringLiteral("skip: xmllint is not installed (Debian package libxml2-utils)");
    if (!QFileInfo::exists(kXmlCatalog))
        return QStringLiteral("skip: the XHTML 1.1 DTD is not installed (Debian package "
                              "w3c-sgml-lib, catalog %1)")
            .arg(kXmlCatalog);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    if (!dir.isValid() || !writeFile(path, qb(page)))
        return QStringLiteral("cannot write the page for xmllint");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XML_CATALOG_FILES"), kXmlCatalog);
    process.setProcessEnvironment(env);
    process.start(xmllint, {QStringLiteral("--noout"), QStringLiteral("--nonet"),
                            QStringLiteral("--valid"), path});
    if (!process.waitForFinished(60000))
        return QStringLiteral("xmllint did not finish");
    const QString output =
        QString::fromLocal8Bit(process.readAllStandardOutput() + process.readAllStandardError());
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0 ||
        !output.isEmpty())
        return QStringLiteral("xmllint: ") + output;
    return {};
}

} // namespace

class TestExport : public QObject {
    Q_OBJECT

private slots:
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
};

void TestExport::commaText_data() {
    QTest::addColumn<QByteArrayList>("fields");
    QTest::addColumn<char>("separator");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("plain fields") << QByteArrayList{"Lost", "02", "05", "03/02", "*"} << ','
                                  << QByteArray("Lost,02,05,03/02,*");
    QTest::newRow("spaces quoted")
        << QByteArrayList{"Alpha Beta", "* * *"} << ',' << QByteArray(R"("Alpha Beta","* * *")");
    QTest::newRow("empty field unquoted")
        << QByteArrayList{"", "01", ""} << ',' << QByteArray(",01,");
    QTest::newRow("comma quoted") << QByteArrayList{"Red,Blue"} << ','
                                  << QByteArray(R"("Red,Blue")");
    QTest::newRow("quotes doubled")
        << QByteArrayList{R"(Say "Hi")", R"(")"} << ',' << QByteArray(R"("Say ""Hi""","""")");
    QTest::newRow("tab and control quoted")
        << QByteArrayList{"a\tb", "c\x01"} << ',' << QByteArray("\"a\tb\",\"c\x01\"");
    // Bytes above 0x7F are not control characters, whatever the sign of char.
    QTest::newRow("code page letters unquoted") << QByteArrayList{"\x80uro", "Caf\xE9", "\xA0"}
                                                << ',' << QByteArray("\x80uro,Caf\xE9,\xA0");
    QTest::newRow("semicolon plain with comma")
        << QByteArrayList{"a;b", "c"} << ',' << QByteArray("a;b,c");
    QTest::newRow("semicolon quoted with semicolon")
        << QByteArrayList{"a;b", "c"} << ';' << QByteArray(R"("a;b";c)");
    QTest::newRow("comma still quoted with semicolon")
        << QByteArrayList{"Red,Blue", "02"} << ';' << QByteArray(R"("Red,Blue";02)");
}

void TestExport::commaText() {
    QFETCH(QByteArrayList, fields);
    QFETCH(char, separator);
    QFETCH(QByteArray, expected);
    std::vector<std::string_view> views;
    for (const QByteArray& field : fields)
        views.emplace_back(field.constData(), std::size_t(field.size()));
    std::string out = "kept|";
    appendCommaText(out, views, separator);
    QCOMPARE(qb(out), "kept|" + expected);
}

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

void TestExport::csvExample() {
    QFETCH(bool, excel);
    QFETCH(QByteArrayList, expected);
    const std::string csv =
        Export::csvText(SeriesModel::captions(), exampleList(),
                        excel ? Export::CsvStyle::Excel : Export::CsvStyle::Plain);
    QCOMPARE(crlfLines(csv), expected);
}

void TestExport::csvOfEmptyList() {
    QCOMPARE(qb(Export::csvText(SeriesModel::captions(), SeriesList(), Export::CsvStyle::Plain)),
             QByteArray("Id,Title,Seasson,Episode,Down/Sub,Rank\r\n"));
}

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
    const QByteArrayList lines = pageLines(exampleList());
    QCOMPARE(lines.mid(0, 76), kPageHead);
    QCOMPARE(lines.mid(76), rows + kPageTail);
}

void TestExport::pageOfEmptyList() {
    QCOMPARE(pageLines(SeriesList()), kPageHead + kPageTail);
}

void TestExport::pageRowClassesAlternate() {
    const QByteArrayList row{"T", "01", "01", "01/01", "*"};
    const QByteArrayList lines = pageLines(listOf({row, row, row}));
    QCOMPARE(lines.mid(76), rowLines(1, row) + rowLines(2, row) + rowLines(3, row) + kPageTail);
}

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
    QTest::newRow("control character")
        << QByteArray("A\x01Z\x1F") << QByteArray("A&#65533;Z&#65533;");
    QTest::newRow("tab raw") << QByteArray("A\tB") << QByteArray("A\tB");
}

void TestExport::pageEscapesTitles() {
    QFETCH(QByteArray, title);
    QFETCH(QByteArray, cell);
    const QByteArrayList lines = pageLines(listOf({{title, "01", "02", "03/04", "* *"}}));
    QCOMPARE(lines.mid(76), rowLines(1, {cell, "01", "02", "03/04", "* *"}) + kPageTail);
}

void TestExport::pagesAreValidXhtml() {
    // Every byte a field can hold, alone and among text, in every field.
    QByteArray everyByte;
    for (int b = 1; b < 256; ++b)
        everyByte.append(char(b));
    const QList<QByteArrayList> tricky = {
        {"Law & Order", "01", "02", "03/04", "* *"},
        {"<script>alert(1)</script>", "01", "02", "03/04", "*"},
        {R"(Red, "Blue" > Green)", "01", "02", "03/04", "*"},
        {"\x80\x85\x93\x94\x9F", "01", "02", "03/04", "*"},
        {"\x01\x08\x0B\x0C\x1F\x7F", "01", "02", "03/04", "*"},
        {everyByte, everyByte, everyByte, everyByte, everyByte},
        {"", "", "", "", ""},
    };
    const struct {
        const char* name;
        SeriesList list;
    } pages[] = {{"empty list", SeriesList()},
                 {"example", exampleList()},
                 {"tricky titles", listOf(tricky)}};
    for (const auto& page : pages) {
        const QString errors = xmllintErrors(Export::htmlPage(SeriesModel::captions(), page.list));
        if (errors.startsWith(QStringLiteral("skip: ")))
            QSKIP(qPrintable(errors));
        QVERIFY2(errors.isEmpty(), qPrintable(QStringLiteral("%1: %2").arg(page.name, errors)));
    }
}

void TestExport::fileNameRule_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QStringList>("existing");
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("exists");

    const QString dir = QStringLiteral("/home/user/");
    auto in = [&dir](const char* name) { return dir + QLatin1String(name); };
    QTest::newRow("new name gets the extension")
        << in("list") << 2 << QStringList() << in("list.csv") << false;
    QTest::newRow("new name, page") << in("list") << 1 << QStringList() << in("list.html") << false;
    QTest::newRow("existing chosen name kept")
        << in("list.csv") << 2 << QStringList{in("list.csv")} << in("list.csv") << true;
    QTest::newRow("existing chosen name without extension kept")
        << in("list") << 2 << QStringList{in("list"), in("list.csv")} << in("list") << true;
    QTest::newRow("existing name kept whatever the type")
        << in("list.csv") << 1 << QStringList{in("list.csv")} << in("list.csv") << true;
    QTest::newRow("target exists")
        << in("list") << 2 << QStringList{in("list.csv")} << in("list.csv") << true;
    QTest::newRow("extension typed, no second one")
        << in("list.csv") << 2 << QStringList() << in("list.csv") << false;
    QTest::newRow("extension in other case")
        << in("list.CSV") << 2 << QStringList() << in("list.CSV") << false;
    QTest::newRow("page extension typed")
        << in("list.html") << 1 << QStringList() << in("list.html") << false;
    QTest::newRow("other format's extension kept in the name")
        << in("list.csv") << 1 << QStringList() << in("list.csv.html") << false;
    QTest::newRow("other format's file exists")
        << in("list.csv") << 1 << QStringList{in("list.csv.html")} << in("list.csv.html") << true;
    QTest::newRow("extension only as a prefix")
        << in("list.csvx") << 2 << QStringList() << in("list.csvx.csv") << false;
}

void TestExport::fileNameRule() {
    QFETCH(QString, chosen);
    QFETCH(int, fileType);
    QFETCH(QStringList, existing);
    QFETCH(QString, path);
    QFETCH(bool, exists);
    const QSet<QString> files(existing.begin(), existing.end());
    const Export::Target target =
        Export::target(chosen, Export::formatOfFileType(fileType),
                       [&files](const QString& name) { return files.contains(name); });
    QCOMPARE(target.path, path);
    QCOMPARE(target.exists, exists);
}

void TestExport::writeReplacesWholeFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("list.csv"));
    QVERIFY(writeFile(path, "old content that is longer than the new"));
    Export::writeFile(path, "new\r\n");
    QCOMPARE(readFile(path), QByteArray("new\r\n"));
    QCOMPARE(directoryEntries(dir.path()), QStringList{"list.csv"});
}

void TestExport::failedWriteKeepsOldFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        // A full disk: the new bytes find no room.
        const SmallTmpfs disk(dir.path());
        if (!disk.mounted())
            QSKIP(disk.refusal().constData());
        const QString path = dir.filePath(QStringLiteral("list.csv"));
        QVERIFY(writeFile(path, "old"));
        QVERIFY(disk.fill());
        QCOMPARE(errorOf([&] { Export::writeFile(path, QByteArray(8192, 'x').toStdString()); }),
                 "Stream write error\n" + FileIO::systemReason(ENOSPC));
        QCOMPARE(readFile(path), QByteArray("old"));
        QCOMPARE(directoryEntries(dir.path()), QStringList({"filler", "list.csv"}));
    }
    QVERIFY(writeFile(dir.filePath(QStringLiteral("list.csv")), "old"));

    // A folder where the file should go cannot be replaced.
    const QString folder = dir.filePath(QStringLiteral("folder.html"));
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("folder.html")));
    const QString error = errorOf([&] { Export::writeFile(folder, "page"); });
    const QString prefix = QStringLiteral("Cannot create file \"%1\". ").arg(folder);
    QVERIFY2(error.startsWith(prefix) && error.size() > prefix.size(), qPrintable(error));
    QVERIFY(QFileInfo(folder).isDir());
    QCOMPARE(directoryEntries(dir.path()), QStringList({"folder.html", "list.csv"}));
}

QTEST_GUILESS_MAIN(TestExport)
#include "tst_export.moc"
