// The search sites without a window: the search-site file as the main window
// and the editor read it and as Save writes it, the editor's table, the
// address of a search and the browser launch.

#include "TestSupport.h"
#include "base/AppError.h"
#include "platform/Browser.h"
#include "search/SearchSite.h"
#include "search/SearchSiteFile.h"
#include "search/SiteListModel.h"
#include "search/WebSearch.h"

#include <QAbstractItemModelTester>
#include <QTemporaryDir>
#include <QTest>

using namespace TestSupport;

namespace {

// Collects the name of each built-in site in table order; the "no file" row expects exactly this
// list as its names.
QStringList builtInNames() {
    QStringList names;
    for (const SearchSite& site : builtInSiteTable())
        names << site.name;
    return names;
}

// A search-site file of the given lines, each ended by CR LF.
QByteArray iniFile(const QByteArrayList& lines) {
    // join puts CR LF only between lines, so one more is appended to end the last line too; an
    // empty list still gives a lone CR LF.
    return lines.join("\r\n") + "\r\n";
}

// "name|link" for each row, so a failed comparison shows the whole table.
QStringList rowTexts(const QList<SearchSite>& sites) {
    QStringList rows;
    for (const SearchSite& site : sites)
        rows << site.name + u'|' + site.link;
    return rows;
}

// Eight entries, a section of another name between the two, and a comment.
const QByteArray kEightSites = iniFile({"; my sites",
                                        "[torrent_site]",
                                        "torrent_1=n1",
                                        "torrent_2=n2",
                                        "torrent_3=n3",
                                        "torrent_4=n4",
                                        "torrent_5=n5",
                                        "torrent_6=n6",
                                        "torrent_7=n7",
                                        "torrent_8=n8",
                                        "[Other]",
                                        "torrent_9=kept",
                                        "[torrent_link]",
                                        "torrent_1=http://l1/?q=",
                                        "torrent_2=http://l2/?q=",
                                        "torrent_3=http://l3/?q=",
                                        "torrent_4=http://l4/?q=",
                                        "torrent_5=http://l5/?q=",
                                        "torrent_6=http://l6/?q=",
                                        "torrent_7=http://l7/?q=",
                                        "torrent_8=http://l8/?q="});

} // namespace

// Each private slot is a Qt Test case; a slot named X_data supplies the rows that case X fetches
// by column name.
class TestSearch : public QObject {
    Q_OBJECT

private slots:
    void loadTable_data();
    void loadTable();
    void loadSitesForEditor();
    void saveKeepsExactlyTheRows();
    void saveWithFewerRowsThenRestart();
    void saveOnNewFile();
    void loadedSitesSaveBack();
    void saveFailureLeavesFileWhole();

    void searchAddress_data();
    void searchAddress();
    void searchLinkCheck_data();
    void searchLinkCheck();
    void searchEmptyTable();
    void searchLaunchFailure();
    void browserWithoutOpener();

    void cellRefusal_data();
    void cellRefusal();
    void tableRows();
};

// Each row gives the file bytes, the expected names and links, whether the built-in table is
// expected, and whether the name and link counts are expected to differ.
void TestSearch::loadTable_data() {
    QTest::addColumn<QByteArray>("file"); // null: no file
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QStringList>("links");
    QTest::addColumn<bool>("builtIn");
    QTest::addColumn<bool>("countsDiffer");

    // With no file, the names come from the built-in table while links stays empty, so loadTable
    // checks the built-in link separately through link(7).
    QTest::newRow("no file") << QByteArray() << builtInNames() << QStringList() << true << false;
    QTest::newRow("entries 1-3") << iniFile({"[torrent_site]", "torrent_1=a", "torrent_2=b",
                                             "torrent_3=c", "[torrent_link]", "torrent_1=la",
                                             "torrent_2=lb", "torrent_3=lc"})
                                 << QStringList{"a", "b", "c"} << QStringList{"la", "lb", "lc"}
                                 << false << false;
    // Values are looked up by key number, so the order of lines within a section does not change
    // the result.
    QTest::newRow("entries 1-3 in any line order")
        << iniFile({"[torrent_link]", "torrent_2=lb", "torrent_3=lc", "torrent_1=la",
                    "[torrent_site]", "torrent_3=c", "torrent_1=a", "torrent_2=b"})
        << QStringList{"a", "b", "c"} << QStringList{"la", "lb", "lc"} << false << false;
    // countsDiffer is set whenever the two sections give different counts, here 3 names against 2
    // links, and in the next row 3 against 0.
    QTest::newRow("3 names, 2 links")
        << iniFile({"[torrent_site]", "torrent_1=a", "torrent_2=b", "torrent_3=c", "[torrent_link]",
                    "torrent_1=la", "torrent_2=lb"})
        << QStringList{"a", "b", "c"} << QStringList{"la", "lb"} << false << true;
    QTest::newRow("3 names, no links")
        << iniFile({"[torrent_site]", "torrent_1=a", "torrent_2=b", "torrent_3=c"})
        << QStringList{"a", "b", "c"} << QStringList() << false << true;
    // Each section gives as many entries as it has keys, read as torrent_1 up to torrent_3 here:
    // the missing torrent_3 repeats b, and torrent_4 is never reached.
    QTest::newRow("keys 1, 2, 4") << iniFile({"[torrent_site]", "torrent_1=a", "torrent_2=b",
                                              "torrent_4=d", "[torrent_link]", "torrent_1=la",
                                              "torrent_2=lb", "torrent_4=ld"})
                                  << QStringList{"a", "b", "b"} << QStringList{"la", "lb", "lb"}
                                  << false << false;
    // The extra keys count but are never read by name, so three keys give a, b and then b again
    // for the missing torrent_3, and the same for the links.
    QTest::newRow("a key of another name")
        << iniFile({"[torrent_site]", "torrent_1=a", "site=x", "torrent_2=b", "[torrent_link]",
                    "torrent_1=la", "torrent_2=lb", "link=y"})
        << QStringList{"a", "b", "b"} << QStringList{"la", "lb", "lb"} << false << false;
    // Two keys give two entries; torrent_1 is missing with nothing before it, so it reads as
    // empty, and torrent_3 lies past the count.
    QTest::newRow("entry 1 missing")
        << iniFile({"[torrent_site]", "torrent_2=b", "torrent_3=c", "[torrent_link]",
                    "torrent_3=lc", "torrent_2=lb"})
        << QStringList{"", "b"} << QStringList{"", "lb"} << false << false;
    // Section and key names match in any letter case, blanks around "=" are dropped, one pair of
    // double or single quotes is removed, and comment and blank lines are skipped.
    QTest::newRow("quoted, in upper case, blank lines and comments")
        << iniFile({"[TORRENT_SITE]", "; a comment", "TORRENT_1 = \"a b\"", "", "[torrent_link]",
                    "torrent_1='http://x/?q='"})
        << QStringList{"a b"} << QStringList{"http://x/?q="} << false << false;
    // An empty file still exists, so the built-in table is not used and both lists stay empty.
    QTest::newRow("empty file") << QByteArray("") << QStringList() << QStringList() << false
                                << false;
    QTest::newRow("UTF-16 file") << QByteArray("\xFF\xFE[\0t\0", 6) << QStringList()
                                 << QStringList() << false << false;
}

// Each row works in its own temporary directory under the file name the loader expects, so no file
// from an earlier row is seen.
void TestSearch::loadTable() {
    QFETCH(QByteArray, file);
    QFETCH(QStringList, names);
    QFETCH(QStringList, links);
    QFETCH(bool, builtIn);
    QFETCH(bool, countsDiffer);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QLatin1String(SearchSiteFile::kFileName));
    if (!file.isNull())
        QVERIFY(writeFile(path, file));

    const SearchSiteFile::Loaded loaded = SearchSiteFile::loadTable(path);
    QCOMPARE(loaded.table.names, names);
    QCOMPARE(loaded.table.links, links);
    QCOMPARE(loaded.table.builtInSites, builtIn);
    QCOMPARE(loaded.countsDiffer, countsDiffer);
    // With builtInSites set, links is empty, yet link(7) must still return the built-in site's
    // link.
    if (builtIn)
        QCOMPARE(loaded.table.link(7), builtInSiteTable().at(7).link);
}

void TestSearch::loadSitesForEditor() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QLatin1String(SearchSiteFile::kFileName));
    // loadSites, the editor's reader, returns whole SearchSite rows, and with no file it returns
    // the built-in table unchanged.
    QCOMPARE(SearchSiteFile::loadSites(path), builtInSiteTable());

    // Links are read by number up to the number of names, whatever the link
    // section holds.
    QVERIFY(writeFile(
        path, iniFile({"[torrent_site]", "torrent_1=a", "torrent_3=c", "x=y", "[torrent_link]",
                       "torrent_1=la", "torrent_2=lb", "torrent_4=ld", "torrent_5=le"})));
    // Three site keys give a, a (torrent_2 missing repeats a) and c; links torrent_1 to torrent_3
    // give la, lb and lb again for the missing torrent_3, while torrent_4 and torrent_5 are
    // ignored.
    QCOMPARE(rowTexts(SearchSiteFile::loadSites(path)), (QStringList{"a|la", "a|lb", "c|lb"}));

    // A name holding "=" ends at the first one; the rest goes to the link.
    QVERIFY(writeFile(path, iniFile({"[torrent_site]", "torrent_1=a=b", "[torrent_link]",
                                     "torrent_1=http://l/?q="})));
    // This matches cellRefusal, where the editor refuses "=" in a name.
    QCOMPARE(rowTexts(SearchSiteFile::loadSites(path)), (QStringList{"a|b=http://l/?q="}));

    // A missing entry repeats the one before it as a default does: without
    // its trailing blanks only.
    QVERIFY(writeFile(path, iniFile({"[torrent_site]", "torrent_1=\" \xA0x \"",
                                     "other=", "[torrent_link]", "torrent_1=l", "torrent_2=m"})));
    // The site section's two keys give two rows; entry 1 keeps its quoted outer blanks, while the
    // repeated entry 2 loses only the trailing blank and keeps the leading blank and the U+00A0.
    QCOMPARE(rowTexts(SearchSiteFile::loadSites(path)), (QStringList{" \u00A0x |l", " \u00A0x|m"}));
}

void TestSearch::saveKeepsExactlyTheRows() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QLatin1String(SearchSiteFile::kFileName));
    QVERIFY(writeFile(path, "; sites\r\n"
                            "[torrent_site]\r\n"
                            "torrent_2=b\r\n"
                            "extra=x\r\n"
                            "TORRENT_1=a\r\n"
                            "torrent_1=repeat\r\n"
                            "=orphan\r\n"
                            "\r\n"
                            "[Other]\r\n"
                            "torrent_3 = kept \r\n"
                            "[torrent_link]\r\n"
                            "torrent_3=lc\r\n"
                            "torrent_1=la\r\n"
                            "no equals sign\r\n"));
    // Saving a single row rewrites the first key matching torrent_1 in place, keeping its
    // spelling, and drops every other key=value line in the two sections: higher numbers,
    // duplicates and other key names.
    SearchSiteFile::save(path, {{QStringLiteral("A"), QStringLiteral("http://a/?q=")}});
    // Comments, blank lines, the "=orphan" line, the line with no equals sign and the whole
    // [Other] section, inner blanks included, all stay byte for byte.
    QCOMPARE(readFile(path), QByteArray("; sites\r\n"
                                        "[torrent_site]\r\n"
                                        "TORRENT_1=A\r\n"
                                        "=orphan\r\n"
                                        "\r\n"
                                        "[Other]\r\n"
                                        "torrent_3 = kept \r\n"
                                        "[torrent_link]\r\n"
                                        "torrent_1=http://a/?q=\r\n"
                                        "no equals sign\r\n"));
}

void TestSearch::loadedSitesSaveBack() {
    // Whatever the editor reads from a file, it can write back: a NUL byte
    // ends a value, so none reaches the profile-file layer, which refuses it.
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QLatin1String(SearchSiteFile::kFileName));
    // The explicit length keeps the bytes after each NUL; a plain literal would stop the
    // QByteArray at the first one.
    const QByteArray file("[torrent_site]\r\ntorrent_1=a\0b\r\n"
                          "[torrent_link]\r\ntorrent_1=http://a/?q=\0x\r\n",
                          73);
    QVERIFY(writeFile(path, file));
    const QList<SearchSite> sites = SearchSiteFile::loadSites(path);
    QCOMPARE(sites.size(), 1);
    QCOMPARE(sites[0].name, QStringLiteral("a"));
    QCOMPARE(sites[0].link, QStringLiteral("http://a/?q="));
    SearchSiteFile::save(path, sites);
    // Save and reload give back equal rows, so nothing was lost or changed on the way through the
    // file.
    QCOMPARE(SearchSiteFile::loadSites(path), sites);
}

void TestSearch::saveWithFewerRowsThenRestart() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QLatin1String(SearchSiteFile::kFileName));
    QVERIFY(writeFile(path, kEightSites));

    QList<SearchSite> sites = SearchSiteFile::loadSites(path);
    QCOMPARE(sites.size(), 8);
    // Removes n2, n3 and n4, leaving five rows whose first name is then changed.
    sites.remove(1, 3);
    sites[0].name = QStringLiteral("first");
    SearchSiteFile::save(path, sites);

    const SearchSiteFile::Loaded loaded = SearchSiteFile::loadTable(path);
    // Both sections now hold five keys, so the counts agree, and links[1] being l5 shows that each
    // link moved with its name.
    QVERIFY(!loaded.countsDiffer);
    QCOMPARE(loaded.table.names, (QStringList{"first", "n5", "n6", "n7", "n8"}));
    QCOMPARE(loaded.table.links.size(), 5);
    QCOMPARE(loaded.table.links[1], QStringLiteral("http://l5/?q="));
    QCOMPARE(SearchSiteFile::loadSites(path), sites);
    // The section between the two stays in place with its torrent_9, which was never read as a
    // site.
    QVERIFY(readFile(path).contains("\r\n[Other]\r\ntorrent_9=kept\r\n"));
}

void TestSearch::saveOnNewFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QLatin1String(SearchSiteFile::kFileName));
    // Duplicate and empty rows are each written under their own number, and "&" goes into the file
    // unescaped.
    SearchSiteFile::save(path, {{"a", "http://a/?q="}, {"", ""}, {"a", "http://b/?x=1&q="}});
    QCOMPARE(readFile(path), QByteArray("[torrent_site]\r\n"
                                        "torrent_1=a\r\n"
                                        "torrent_2=\r\n"
                                        "torrent_3=a\r\n"
                                        "[torrent_link]\r\n"
                                        "torrent_1=http://a/?q=\r\n"
                                        "torrent_2=\r\n"
                                        "torrent_3=http://b/?x=1&q=\r\n"));
    // Only the site file is left in the directory, so the save leaves no other file behind.
    QCOMPARE(directoryEntries(dir.path()), QStringList{QLatin1String(SearchSiteFile::kFileName)});
}

void TestSearch::saveFailureLeavesFileWhole() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath(QLatin1String(SearchSiteFile::kFileName));
    // A full disk: the new entries find no room.
    const SmallTmpfs disk(dir.path());
    // Without the small mounted file system the case is skipped, reporting the reason SmallTmpfs
    // gives.
    if (!disk.mounted())
        QSKIP(disk.refusal().constData());
    QVERIFY(writeFile(path, kEightSites));
    QVERIFY(disk.fill());
    // The expected message names the path and the system's own text for a full disk.
    const QString message =
        QStringLiteral("Unable to write to %1\n%2").arg(path, FileIO::systemReason(ENOSPC));
    // Eight rows with 1500-character links make the new content far larger than kEightSites, so it
    // cannot fit on the filled disk.
    const QString longLink = QStringLiteral("http://a/?q=") + QString(1500, u'x');
    try {
        SearchSiteFile::save(path, QList<SearchSite>(8, SearchSite{"a", longLink}));
        QFAIL("the save did not fail");
    } catch (const AppError& e) {
        QCOMPARE(e.message(), message);
    }
    // The failed save leaves the old bytes untouched, and besides the filler only the site file
    // remains, so no partial file stays behind.
    QCOMPARE(readFile(path), kEightSites);
    QCOMPARE(directoryEntries(dir.path()),
             QStringList({QStringLiteral("filler"), QLatin1String(SearchSiteFile::kFileName)}));
}

void TestSearch::searchAddress_data() {
    QTest::addColumn<QString>("text");
    // Characters that would split or end the query are percent-encoded; the rest are passed as
    // typed.
    QTest::addColumn<QString>("query"); // null: nothing is opened
    QTest::newRow("abc") << "abc"
                         << "abc";
    QTest::newRow("two words") << "two words"
                               << "two words";
    QTest::newRow("Law & Order") << "Law & Order"
                                 << "Law %26 Order";
    QTest::newRow("100%") << "100%"
                          << "100%25";
    QTest::newRow("a#b") << "a#b"
                         << "a%23b";
    QTest::newRow("C++") << "C++"
                         << "C%2B%2B";
    // Blanks, even leading and trailing ones, are not trimmed or encoded.
    QTest::newRow("blanks kept") << " x "
                                 << " x ";
    // Tab and DEL are encoded as their byte values.
    QTest::newRow("control characters") << "a\tb\x7F"
                                        << "a%09b%7F";
    QTest::newRow("letters beyond ASCII as typed")
        << QStringLiteral("Caf\u00E9 \u00BD") << QStringLiteral("Caf\u00E9 \u00BD");
    // A C1 control is encoded as its two UTF-8 bytes, while the printable letters in the row
    // before stay as typed.
    QTest::newRow("C1 control as UTF-8") << QStringLiteral("a\u0085") << "a%C2%85";
    // Empty text opens nothing, so the expected list is empty.
    QTest::newRow("empty") << "" << QString();
}

void TestSearch::searchAddress() {
    QFETCH(QString, text);
    QFETCH(QString, query);
    SiteTable sites;
    sites.builtInSites = true;
    // opened() lists the addresses the search asked the browser to open, so the case never needs a
    // real browser.
    const Browser::Script browser;
    WebSearch::search(sites, 2, text);
    const QStringList expected =
        query.isNull() ? QStringList() : QStringList{builtInSiteTable().at(2).link + query};
    QCOMPARE(browser.opened(), expected);
}

void TestSearch::searchLinkCheck_data() {
    QTest::addColumn<QString>("link");
    QTest::addColumn<bool>("opened");
    QTest::newRow("http") << "http://host/search?q=" << true;
    QTest::newRow("https") << "https://host/?q=" << true;
    QTest::newRow("upper case") << "HTTPS://HOST/?q=" << true;
    QTest::newRow("mixed case") << "hTtP://host/?q=" << true;
    QTest::newRow("empty") << "" << false;
    QTest::newRow("file") << "file:///etc/passwd?" << false;
    QTest::newRow("local path") << "/usr/bin/xterm -e " << false;
    QTest::newRow("program") << "xterm" << false;
    QTest::newRow("ftp") << "ftp://host/?q=" << false;
    QTest::newRow("one slash") << "http:/host/?q=" << false;
    QTest::newRow("no colon") << "http//host/?q=" << false;
    QTest::newRow("javascript") << "javascript:alert(1)//" << false;
}

void TestSearch::searchLinkCheck() {
    QFETCH(QString, link);
    QFETCH(bool, opened);
    SiteTable sites;
    sites.names = QStringList{"a", "b"};
    // Row 0 holds a good link, so only row 1's link is under test.
    sites.links = QStringList{"http://first/?q=", link};
    const Browser::Script browser;
    if (opened) {
        WebSearch::search(sites, 1, QStringLiteral("x"));
        QCOMPARE(browser.opened(), QStringList{link + u'x'});
        return;
    }
    try {
        WebSearch::search(sites, 1, QStringLiteral("x"));
        QFAIL("the link was not refused");
    } catch (const AppError& e) {
        // The refusal quotes the whole link in double quotes.
        QVERIFY2(e.message().contains(u'"' + link + u'"'), qPrintable(e.message()));
    }
    QVERIFY(browser.opened().isEmpty());
}

void TestSearch::searchEmptyTable() {
    const SiteTable sites;
    const Browser::Script browser;
    // Empty text returns quietly before the index is checked; with text, index 0 of the empty
    // table is out of range, and the message names the index.
    WebSearch::search(sites, 0, QString());
    try {
        WebSearch::search(sites, 0, QStringLiteral("abc"));
        QFAIL("no error");
    } catch (const AppError& e) {
        QCOMPARE(e.message(), QStringLiteral("List index out of bounds (0)"));
    }
    QVERIFY(browser.opened().isEmpty());
}

void TestSearch::searchLaunchFailure() {
    SiteTable sites;
    sites.builtInSites = true;
    Browser::Script browser;
    // failWith makes the launch report this reason, which search must carry into its AppError.
    browser.failWith(QStringLiteral("No such file or directory"));
    try {
        WebSearch::search(sites, 0, QStringLiteral("abc"));
        QFAIL("no error");
    } catch (const AppError& e) {
        QVERIFY2(e.message().contains(QStringLiteral("No such file or directory")),
                 qPrintable(e.message()));
        // The message also names the full address, link and text, that could not be opened.
        QVERIFY2(e.message().contains(builtInSiteTable().at(0).link + QStringLiteral("abc")),
                 qPrintable(e.message()));
    }
}

// The real adapter, with no opener to be found.
void TestSearch::browserWithoutOpener() {
    // PATH points at an empty directory so no opener program can be found; it is restored before
    // the checks, since a failing QVERIFY returns at once and would leave it changed.
    QTemporaryDir emptyDir;
    QVERIFY(emptyDir.isValid());
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(emptyDir.path()));
    // Browser::open reports failure as a returned text rather than an exception, and that text
    // must not be empty.
    const std::optional<QString> failure = Browser::open(QStringLiteral("http://127.0.0.1/"));
    qputenv("PATH", path);
    QVERIFY(failure.has_value());
    QVERIFY(!failure->isEmpty());
}

void TestSearch::cellRefusal_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("text");
    // The name and link columns refuse different things: "=" only in names, line breaks and NUL in
    // either.
    QTest::addColumn<QString>("refusal"); // a part of the message; null when stored
    const int name = SiteListModel::NameColumn;
    const int link = SiteListModel::LinkColumn;
    const QString equals = QStringLiteral("Key may not contain equals sign (\"=\")");
    QTest::newRow("plain name") << name << "My site" << QString();
    QTest::newRow("plain link") << link << "http://a/?b=1&q=" << QString();
    QTest::newRow("= in name") << name << "a=b" << equals;
    QTest::newRow("CR in name") << name << "a\rb"
                                << "line break";
    QTest::newRow("LF in link") << link << "http://a/\n"
                                << "line break";
    QTest::newRow("NUL in link") << link << QString(QStringLiteral("a") + QChar(0)) << "null";
    // For a character the file cannot hold, the refusal quotes the first such character.
    QTest::newRow("character the file cannot hold")
        << name << QStringLiteral("\u65E5\u672C") << QStringLiteral("\"\u65E5\"");
}

void TestSearch::cellRefusal() {
    QFETCH(int, column);
    QFETCH(QString, text);
    QFETCH(QString, refusal);
    SiteListModel model;
    // The tester checks the model's rows and change signals throughout the case.
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // addPair at row 0 fills the empty table's blank row, so the cell holds an old value to
    // compare against.
    model.addPair(0, {QStringLiteral("old"), QStringLiteral("http://old/?q=")});
    const QString before = model.text(0, column);
    // refusal() and setData must agree: a refused text makes setData return false and leaves the
    // cell as it was.
    const std::optional<QString> why = SiteListModel::refusal(column, text);
    const bool stored = model.setData(model.index(0, column), text);
    if (refusal.isNull()) {
        QVERIFY(!why);
        QVERIFY(stored);
        QCOMPARE(model.text(0, column), text);
    } else {
        QVERIFY(why);
        QVERIFY2(why->contains(refusal), qPrintable(*why));
        QVERIFY(!stored);
        QCOMPARE(model.text(0, column), before);
    }
}

void TestSearch::tableRows() {
    SiteListModel model;
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The empty table shows one blank row that is no site.
    QCOMPARE(model.rowCount(), 1);
    // The one shown row is not a blank row in isBlankRow's sense; shownSites() includes it while
    // sites() leaves it out.
    QVERIFY(!model.isBlankRow(0));
    QCOMPARE(rowTexts(model.shownSites()), QStringList{"|"});

    // The empty pair adds no row, as the sites() check below shows.
    model.addPair(0, {"", ""});
    model.addPair(0, {"b", "lb"}); // into the blank first row
    // Row 0 now holds text, so c is appended after b rather than placed in row 0.
    model.addPair(0, {"c", "lc"});
    QCOMPARE(rowTexts(model.sites()), (QStringList{"b|lb", "c|lc"}));
    // The inserted blank row counts in sites(), as its "|" entry shows.
    model.insertBlankRow(1);
    model.addPair(0, {"d", "ld"}); // row 0 holds text: appended
    QCOMPARE(rowTexts(model.sites()), (QStringList{"b|lb", "|", "c|lc", "d|ld"}));
    model.removeBlankRow(0); // holds text: stays
    // After the row holding text at 0 is left alone, this removes the inserted empty row, now at
    // index 1.
    model.removeBlankRow(1);
    QCOMPARE(rowTexts(model.sites()), (QStringList{"b|lb", "c|lc", "d|ld"}));

    // Typing into the empty table's row makes it a site.
    SiteListModel empty;
    QAbstractItemModelTester emptyTester(&empty,
                                         QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Giving a link to the only row makes it a site, even with an empty name.
    QVERIFY(empty.setData(empty.index(0, SiteListModel::LinkColumn), QStringLiteral("l")));
    QCOMPARE(rowTexts(empty.sites()), QStringList{"|l"});
    // Clearing the link makes the row blank again; once it is removed, sites() is empty but the
    // table still shows one row.
    QVERIFY(empty.setData(empty.index(0, SiteListModel::LinkColumn), QString()));
    QVERIFY(empty.isBlankRow(0));
    empty.removeBlankRow(0);
    QVERIFY(empty.sites().isEmpty());
    QCOMPARE(empty.rowCount(), 1);
}

// QTEST_GUILESS_MAIN runs the cases under a QCoreApplication, so no window system is needed.
QTEST_GUILESS_MAIN(TestSearch)
#include "tst_search.moc"
