// The new-version check's logic without a window: the version file, the
// decisions taken on it, the checks of the file name and the target, and
// downloads from a local server into memory and into files.

#include "HttpStub.h"
#include "TestSupport.h"
#include "base/AppError.h"
#include "base/AppInfo.h"
#include "platform/UrlDownload.h"
#include "update/UpdateCheck.h"

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

using namespace TestSupport;
using namespace std::chrono_literals;
using Status = UrlDownload::Status;

Q_DECLARE_METATYPE(HttpStub::Response)

namespace {

// Passes the array's explicit size, so NUL bytes inside the data reach the parser instead of
// ending the view early.
UpdateCheck::VersionFile versionFile(const QByteArray& bytes) {
    return UpdateCheck::VersionFile(std::string_view(bytes.constData(), bytes.size()));
}

// The error an action raises, or "" when it raises none.
template <typename Action> QString errorOf(Action action) {
    // Returns the message of an AppError that the action throws; any other exception is not caught
    // here.
    try {
        action();
    } catch (const AppError& e) {
        return e.message();
    }
    return {};
}

// The fixed seed of 12 makes the content the same on every run, while bytes that vary make any
// lost or misplaced chunk change the comparison.
QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(12);
    for (char& c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

// Keeps the event loop running until the download reports finished; returns false if that takes
// longer than the timeout (15 s by default).
bool waitFinished(const UrlDownload& download, int timeoutMs = 15000) {
    return QTest::qWaitFor([&] { return download.isFinished(); }, timeoutMs);
}

// A port on 127.0.0.1 where nothing listens.
quint16 closedPort() {
    // Port 0 makes the system choose a free port. The server is destroyed on return, so nothing
    // listens there afterwards.
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    return server.serverPort();
}

HttpStub::Response body(const QByteArray& bytes) {
    HttpStub::Response response;
    response.body = bytes;
    return response;
}

// A 302 response whose Location may be relative or absolute.
HttpStub::Response redirect(const QByteArray& location) {
    HttpStub::Response response;
    response.status = 302;
    response.headers << "Location: " + location;
    return response;
}

} // namespace

class TestUpdate : public QObject {
    Q_OBJECT

private slots:
    void versionFileLines_data();
    void versionFileLines();
    void decision_data();
    void decision();
    void versionNumberFromProjectVersion();
    void fileNames_data();
    void fileNames();
    void targets();
    void addresses();

    void downloadIntoMemory();
    void redirectsFollowed();
    void failedDownloads_data();
    void failedDownloads();
    void stalledServerTimesOut();
    void downloadIntoFile();
    void fileReplacedOnlyWhenComplete();
    void failedOrCancelledFileLeavesNothing_data();
    void failedOrCancelledFileLeavesNothing();
    void uncreatableFile();
};

void TestUpdate::versionFileLines_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QStringList>("lines");
    const QStringList three{"9", "v0.9", "tellavo-0.9.zip"};
    // CR LF, LF and a lone CR each count as one line break, and a final break adds no empty line.
    QTest::newRow("CR LF") << QByteArray("9\r\nv0.9\r\ntellavo-0.9.zip\r\n") << three;
    QTest::newRow("LF") << QByteArray("9\nv0.9\ntellavo-0.9.zip\n") << three;
    QTest::newRow("CR") << QByteArray("9\rv0.9\rtellavo-0.9.zip\r") << three;
    QTest::newRow("mixed, no last break") << QByteArray("9\rv0.9\ntellavo-0.9.zip") << three;
    QTest::newRow("empty") << QByteArray() << QStringList{};
    QTest::newRow("one line") << QByteArray("9") << QStringList{"9"};
    // LF followed by CR is two breaks, which leaves an empty line between them.
    QTest::newRow("LF CR is two breaks") << QByteArray("9\n\rx") << QStringList{"9", "", "x"};
    QTest::newRow("nothing trimmed")
        << QByteArray(" 9 \r\n\tv 0.9 \r\n") << QStringList{" 9 ", "\tv 0.9 "};
    // The length 19 keeps the NUL inside the array. The text ends at the NUL, so only "9" and "v0"
    // are lines.
    QTest::newRow("NUL in line 2 ends the text")
        << QByteArray("9\r\nv0\0.9\r\nnew.zip\r\n", 19) << QStringList{"9", "v0"};
    // Bytes outside ASCII are read through a code page, as the expected text shows.
    QTest::newRow("code page") << QByteArray("9\r\nv0.9 \xE9t\xE9\r\n")
                               << QStringList{"9", QString::fromUtf8("v0.9 été")};
}

void TestUpdate::versionFileLines() {
    QFETCH(QByteArray, bytes);
    QFETCH(QStringList, lines);
    QCOMPARE(versionFile(bytes).lines(), lines);
}

// What the check decides on a version file: "none" (no newer version),
// "ask" with the question, or the error that ends the check. `fileName`
// is line 3 as the download would use it, or its error.
void TestUpdate::decision_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("decision");
    QTest::addColumn<QString>("fileName");
    const QString ask = "ask: New version avaible (v0.9). Download now?";
    QTest::newRow("8") << QByteArray("8\r\nv0.8\r\nold.zip\r\n") << "none"
                       << "old.zip";
    QTest::newRow("-3") << QByteArray("-3\r\nv0.9\r\nold.zip\r\n") << "none"
                        << "old.zip";
    QTest::newRow("9") << QByteArray("9\r\nv0.9\r\nnew.zip\r\n") << ask << "new.zip";
    QTest::newRow(" 9") << QByteArray(" 9\nv0.9\nnew.zip") << ask << "new.zip";
    QTest::newRow("9 ") << QByteArray("9 \nv0.9\nnew.zip") << "'9 ' is not a valid integer value"
                        << "new.zip";
    QTest::newRow("empty line 1") << QByteArray("\nv0.9\nnew.zip")
                                  << "'' is not a valid integer value"
                                  << "new.zip";
    // The errors name the zero-based index of the missing line: 0 for the number, 2 for the file
    // name.
    QTest::newRow("empty file") << QByteArray() << "List index out of bounds (0)"
                                << "List index out of bounds (2)";
    QTest::newRow("one line") << QByteArray("9\r\n") << "List index out of bounds (1)"
                              << "List index out of bounds (2)";
    // Two lines are enough for the question. The error appears only when the file name is read.
    QTest::newRow("two lines") << QByteArray("9\r\nv0.9\r\n") << ask
                               << "List index out of bounds (2)";
    QTest::newRow("NUL in line 2")
        << QByteArray("9\r\nv0.9\0x\r\nnew.zip", 18) << ask << "List index out of bounds (2)";
}

void TestUpdate::decision() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, decision);
    QFETCH(QString, fileName);
    const UpdateCheck::VersionFile file = versionFile(bytes);
    QString decided;
    // The value or the error is folded into one string, so a single data column can hold either
    // outcome.
    const QString error = errorOf([&] {
        decided = file.announcesNewerThan(AppInfo::versionNumber())
                      ? QStringLiteral("ask: ") + file.question()
                      : QStringLiteral("none");
    });
    QCOMPARE(error.isEmpty() ? decided : error, decision);
    QString name;
    // The file name is read on its own, so its error does not depend on whether the decision
    // threw.
    const QString nameError = errorOf([&] { name = file.fileName(); });
    QCOMPARE(nameError.isEmpty() ? name : nameError, fileName);
}

// The version file's numbers continue the program's own: 8 is this version.
void TestUpdate::versionNumberFromProjectVersion() {
    const QStringList parts = AppInfo::version().split(u'.');
    QCOMPARE(parts.size(), 2);
    // The number is major times 100 plus minor. For example, "0.8" gives 0*100+8 = 8.
    QCOMPARE(AppInfo::versionNumber(), parts[0].toInt() * 100 + parts[1].toInt());
    QCOMPARE(AppInfo::versionNumber(), 8);
}

void TestUpdate::fileNames_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("shown"); // as the error names it; "" when accepted
    // Rejected: a separator of either kind, an absolute path, ".", ".." and the empty name.
    QTest::newRow("../x") << "../x"
                          << "../x";
    QTest::newRow("a/b") << "a/b"
                         << "a/b";
    QTest::newRow("absolute") << "/etc/passwd"
                              << "/etc/passwd";
    QTest::newRow("..") << ".."
                        << "..";
    QTest::newRow(".") << "."
                       << ".";
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("a\\b") << "a\\b"
                          << "a\\b";
    // Control characters are shown as \x followed by two hex digits (tab as \x09, DEL, a C1
    // control), which keeps the error text printable.
    QTest::newRow("control") << "a\x01.zip"
                             << "a\\x01.zip";
    QTest::newRow("tab") << "a\t.zip"
                         << "a\\x09.zip";
    QTest::newRow("DEL") << "a\x7F"
                         << "a\\x7F";
    QTest::newRow("C1 control") << QStringLiteral(u"a\u0081") << "a\\x81";
    // Accepted rows use a null QString.
    QTest::newRow("plain") << "tellavo-0.9.zip" << QString();
    QTest::newRow("blanks and brackets") << " v 0.9 (setup).exe " << QString();
    QTest::newRow("leading dots") << "..x" << QString();
    QTest::newRow("hidden") << ".tellavo" << QString();
}

void TestUpdate::fileNames() {
    QFETCH(QString, name);
    QFETCH(QString, shown);
    const QString error = errorOf([&] { UpdateCheck::checkFileName(name); });
    // Only a null string means accepted. The empty row's "" is empty but not null, so it expects
    // the error with an empty name in it.
    if (shown.isNull())
        QCOMPARE(error, QString());
    else
        QCOMPARE(error, QStringLiteral("The version file names no valid file: \"%1\"").arg(shown));
}

void TestUpdate::targets() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString file = dir.filePath("old.zip");
    QVERIFY(writeFile(file, "old"));
    const QString folder = dir.filePath("folder");
    QVERIFY(QDir(dir.path()).mkdir("folder"));
    // An existing file and a missing one are both valid targets; a directory and a device are
    // refused, each with its own reason.
    QCOMPARE(errorOf([&] { UpdateCheck::checkTarget(file); }), QString());
    QCOMPARE(errorOf([&] { UpdateCheck::checkTarget(dir.filePath("missing.zip")); }), QString());
    QCOMPARE(errorOf([&] { UpdateCheck::checkTarget(folder); }),
             QStringLiteral("Cannot create file \"%1\". Is a directory").arg(folder));
    QCOMPARE(
        errorOf([&] { UpdateCheck::checkTarget("/dev/null"); }),
        QStringLiteral("Cannot create file \"/dev/null\". It is a device, not a regular file"));
}

void TestUpdate::addresses() {
    const QString server = "http://127.0.0.1:8080";
    QCOMPARE(UpdateCheck::versionFileUrl(server), "http://127.0.0.1:8080/tlvo_version.txt");
    // The name is appended as it stands.
    QCOMPARE(UpdateCheck::downloadUrl(server, "new 0.9%20#1.zip"),
             "http://127.0.0.1:8080/fajlok/new 0.9%20#1.zip");
    // The default server has a scheme and no trailing slash; the URL builders insert the slash
    // themselves, as the addresses above show.
    QVERIFY(UpdateCheck::defaultServer().startsWith("http://"));
    QVERIFY(!UpdateCheck::defaultServer().endsWith('/'));
}

void TestUpdate::downloadIntoMemory() {
    HttpStub stub;
    QVERIFY(stub.start());
    stub.route("/tlvo_version.txt", body("9\r\nv0.9\r\nnew.zip\r\n"));
    UrlDownload download(stub.base() + "/tlvo_version.txt");
    // Collects every total that progress reports, so the last one can be checked against the
    // body's size.
    QList<qint64> totals;
    connect(&download, &UrlDownload::progress, this,
            [&](qint64, qint64 total) { totals << total; });
    download.startToMemory(UpdateCheck::kMaxVersionFileSize);
    QVERIFY(waitFinished(download));
    QCOMPARE(download.status(), Status::Succeeded);
    QCOMPARE(download.data(), QByteArray("9\r\nv0.9\r\nnew.zip\r\n"));
    // 18 bytes: "9\r\n" is 3, "v0.9\r\n" is 6 and "new.zip\r\n" is 9.
    QCOMPARE(download.bytesReceived(), 18);
    QVERIFY(!totals.isEmpty());
    QCOMPARE(totals.last(), 18);
    QCOMPARE(download.errorMessage(), QString());

    // Exactly the limit is still fine.
    stub.route("/limit", body(QByteArray(UpdateCheck::kMaxVersionFileSize, 'x')));
    UrlDownload atLimit(stub.base() + "/limit");
    atLimit.startToMemory(UpdateCheck::kMaxVersionFileSize);
    QVERIFY(waitFinished(atLimit));
    QCOMPARE(atLimit.status(), Status::Succeeded);
}

void TestUpdate::redirectsFollowed() {
    HttpStub stub;
    QVERIFY(stub.start());
    // /hop1 leads to /hop6 through five redirects, and /absolute reaches /hop6 with a full
    // address.
    for (int hop = 1; hop <= 5; ++hop)
        stub.route("/hop" + QByteArray::number(hop),
                   redirect("/hop" + QByteArray::number(hop + 1)));
    stub.route("/hop6", body("arrived"));
    stub.route("/absolute", redirect(stub.base().toLatin1() + "/hop6"));
    // Five relative redirects are followed, and an absolute Location is followed the same way.
    for (const QString path : {"/hop1", "/absolute"}) {
        UrlDownload download(stub.base() + path);
        download.startToMemory(100);
        QVERIFY(waitFinished(download));
        QVERIFY2(download.status() == Status::Succeeded, qPrintable(download.errorMessage()));
        QCOMPARE(download.data(), QByteArray("arrived"));
    }
}

// Every failure ends with the download error naming the address asked for.
void TestUpdate::failedDownloads_data() {
    QTest::addColumn<HttpStub::Response>("response");
    QTest::addColumn<qint64>("maxBytes");
    const qint64 limit = UpdateCheck::kMaxVersionFileSize;
    HttpStub::Response notFound = body("Not here");
    notFound.status = 404;
    HttpStub::Response serverError = body("Oops");
    serverError.status = 500;
    HttpStub::Response truncated = body(QByteArray(1000, 'x'));
    // The body is announced as 1000 bytes, but the stub stops sending after 500.
    truncated.stopAfter = 500;
    HttpStub::Response tooLong = body(QByteArray(limit + 1, 'x'));
    HttpStub::Response tooLongUnannounced = tooLong;
    // The same oversized body without an announced length, so the limit has to be caught from the
    // bytes received.
    tooLongUnannounced.contentLength = false;
    QTest::newRow("404") << notFound << limit;
    QTest::newRow("500") << serverError << limit;
    QTest::newRow("truncated body") << truncated << limit;
    QTest::newRow("version file over 64 KiB") << tooLong << limit;
    QTest::newRow("over 64 KiB, length not announced") << tooLongUnannounced << limit;
    // /file redirects to /r1, and /r1 to /r5 each lead one further, ending at /r6: six redirects
    // in all, one more than redirectsFollowed uses.
    QTest::newRow("six redirects") << redirect("/r1") << limit;
    QTest::newRow("redirect to ftp") << redirect("ftp://127.0.0.1/x") << limit;
    QTest::newRow("redirect to a file") << redirect("file:///etc/passwd") << limit;
    // A default response; the test points this row at a closed port instead of the stub.
    QTest::newRow("refused port") << HttpStub::Response() << limit;
}

void TestUpdate::failedDownloads() {
    QFETCH(HttpStub::Response, response);
    QFETCH(qint64, maxBytes);
    HttpStub stub;
    QVERIFY(stub.start());
    stub.route("/file", response);
    for (int hop = 1; hop <= 5; ++hop)
        stub.route("/r" + QByteArray::number(hop), redirect("/r" + QByteArray::number(hop + 1)));
    stub.route("/r6", body("too far"));
    // Only the refused-port row swaps in a closed port; the path stays the same.
    const QString base = QTest::currentDataTag() == QLatin1String("refused port")
                             ? QStringLiteral("http://127.0.0.1:%1").arg(closedPort())
                             : stub.base();
    const QString url = base + "/file";
    UrlDownload download(url);
    download.startToMemory(maxBytes);
    QVERIFY(waitFinished(download));
    QCOMPARE(download.status(), Status::Failed);
    // The message names the address that was requested, not one that a redirect led to.
    QCOMPARE(download.errorMessage(), "Error downloading URL: " + url);
    // No partial data is kept after a failure.
    QCOMPARE(download.data(), QByteArray());
}

void TestUpdate::stalledServerTimesOut() {
    HttpStub stub;
    QVERIFY(stub.start());
    HttpStub::Response stalled = body(QByteArray(1000, 'x'));
    // With stall set, the stub keeps the connection open without sending more: /stalled stops
    // after 100 body bytes, /silent right after the headers.
    stalled.stopAfter = 100;
    stalled.stall = true;
    stub.route("/stalled", stalled);
    HttpStub::Response silent = stalled;
    silent.stopAfter = 0; // the headers only
    stub.route("/silent", silent);
    for (const QString path : {"/stalled", "/silent"}) {
        UrlDownload download(stub.base() + path);
        // After 300 ms without data the download fails. The 250 ms lower bound below shows that it
        // waited for the timeout instead of failing at once.
        download.setStallTimeout(300ms);
        QElapsedTimer clock;
        clock.start();
        download.startToMemory(10000);
        QVERIFY(waitFinished(download));
        QCOMPARE(download.status(), Status::Failed);
        QCOMPARE(download.errorMessage(), "Error downloading URL: " + stub.base() + path);
        QVERIFY2(clock.elapsed() >= 250, qPrintable(QString::number(clock.elapsed())));
    }
}

void TestUpdate::downloadIntoFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    HttpStub stub;
    QVERIFY(stub.start());
    // 3 MiB plus 17 bytes, large enough for many progress reports and not a whole number of MiB.
    const QByteArray bytes = randomBytes(3 * 1024 * 1024 + 17);
    stub.route("/fajlok/new.zip", body(bytes));
    const QString target = dir.filePath("new.zip");
    UrlDownload download(stub.base() + "/fajlok/new.zip");
    download.startToFile(target);
    QVERIFY(waitFinished(download));
    QCOMPARE(download.status(), Status::Succeeded);
    QVERIFY(readFile(target) == bytes);
    // Only the target remains in the directory: no partial or temporary file is left beside it.
    QCOMPARE(directoryEntries(dir.path()), QStringList{"new.zip"});
    QCOMPARE(download.data(), QByteArray()); // nothing kept in memory
}

// While the new file arrives, the old one stays as it was; it is replaced
// in one step at the end.
void TestUpdate::fileReplacedOnlyWhenComplete() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath("new.zip");
    QVERIFY(writeFile(target, "the old version"));
    HttpStub stub;
    QVERIFY(stub.start());
    // Four chunks sent 50 ms apart give progress reports while the transfer is still incomplete.
    HttpStub::Response slow = body(randomBytes(4 * HttpStub::kChunk));
    slow.tickMs = 50;
    stub.route("/new.zip", slow);
    UrlDownload download(stub.base() + "/new.zip");
    QStringList seenMidway;
    connect(&download, &UrlDownload::progress, this, [&](qint64 received, qint64 total) {
        // On the first report between start and end, the test records the target's content and the
        // directory's entries.
        if (received > 0 && received < total && seenMidway.isEmpty()) {
            seenMidway << QString::fromLatin1(readFile(target)) << directoryEntries(dir.path());
        }
    });
    download.startToFile(target);
    QVERIFY(waitFinished(download));
    QCOMPARE(download.status(), Status::Succeeded);
    // Midway the target still held the old content, and nothing else was in
    // the directory under a name.
    QCOMPARE(seenMidway, (QStringList{"the old version", "new.zip"}));
    QVERIFY(readFile(target) == slow.body);
    QCOMPARE(directoryEntries(dir.path()), QStringList{"new.zip"});
}

void TestUpdate::failedOrCancelledFileLeavesNothing_data() {
    QTest::addColumn<bool>("existing");
    QTest::addColumn<bool>("cancel");
    QTest::newRow("truncated, no old file") << false << false;
    QTest::newRow("truncated, old file kept") << true << false;
    QTest::newRow("cancelled, no old file") << false << true;
    QTest::newRow("cancelled, old file kept") << true << true;
}

void TestUpdate::failedOrCancelledFileLeavesNothing() {
    QFETCH(bool, existing);
    QFETCH(bool, cancel);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString target = dir.filePath("new.zip");
    if (existing)
        QVERIFY(writeFile(target, "the old version"));
    const QStringList before = directoryEntries(dir.path());
    HttpStub stub;
    QVERIFY(stub.start());
    HttpStub::Response response = body(randomBytes(2 * 1024 * 1024));
    // The stub stops after three chunks of a 2 MiB body, so a download that is not cancelled fails
    // as truncated.
    response.stopAfter = 3 * HttpStub::kChunk;
    response.stall = cancel; // a cancelled download waits on a stalled server
    stub.route("/new.zip", response);
    UrlDownload download(stub.base() + "/new.zip");
    if (cancel) {
        // Cancels once two chunks have arrived, before the stub stops at the third, so the cancel
        // and not the truncation ends the download.
        connect(&download, &UrlDownload::progress, &download, [&](qint64 received, qint64) {
            if (received >= 2 * HttpStub::kChunk)
                download.cancel();
        });
    }
    download.startToFile(target);
    QVERIFY(waitFinished(download));
    QCOMPARE(download.status(), cancel ? Status::Cancelled : Status::Failed);
    QCOMPARE(download.errorMessage(),
             cancel ? QString() : "Error downloading URL: " + stub.base() + "/new.zip");
    // The directory holds exactly what it held before, and an existing old file keeps its content.
    QCOMPARE(directoryEntries(dir.path()), before);
    if (existing)
        QCOMPARE(readFile(target), QByteArray("the old version"));
}

void TestUpdate::uncreatableFile() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    HttpStub stub;
    QVERIFY(stub.start());
    stub.route("/new.zip", body("new"));
    // The parent folder does not exist, so the target cannot be created.
    const QString target = dir.filePath("missing/new.zip");
    UrlDownload download(stub.base() + "/new.zip");
    QSignalSpy finished(&download, &UrlDownload::finished);
    download.startToFile(target);
    // startToFile fails at once without waiting on the event loop, and finished is emitted exactly
    // once.
    QCOMPARE(download.status(), Status::Failed);
    QCOMPARE(finished.size(), 1);
    QVERIFY2(download.errorMessage().startsWith(
                 QStringLiteral("Cannot create file \"%1\". ").arg(target)),
             qPrintable(download.errorMessage()));
    // No request reached the server, because the target file is checked before any download
    // starts.
    QVERIFY(stub.requests().isEmpty());
}

QTEST_GUILESS_MAIN(TestUpdate)
#include "tst_update.moc"
