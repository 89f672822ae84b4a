// Help > Check for New Version in the main window, against a local HTTP
// server: the boxes of every outcome, the download into the program
// directory, Cancel, the download dialog's modality, and the typed message
// dialogs themselves.

#include "HttpStub.h"
#include "TestSupport.h"
#include "app/TForm1.h"
#include "base/AppInfo.h"
#include "platform/widgets/Dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTimer>
#include <QtTest>
#include <functional>

using namespace TestSupport;
using Shown = Dialogs::Script::Shown;

namespace {

const QByteArray kUsersVersionTxt = "the user's own notes\r\n";
const QByteArray kDatabase = dbLine({"Lost", "02", "05", "03/02", "* *"});

// Builds a canned stub response whose status defaults to 200; outcomes also passes 404 and the
// marker 0, and for 0 the form is pointed at a closed port, so this route is never asked for.
HttpStub::Response body(const QByteArray& bytes, int status = 200) {
    HttpStub::Response response;
    response.body = bytes;
    response.status = status;
    return response;
}

// The fixed seed 7 makes each run serve the same content, and every byte value from 0 to 255 can
// occur, so the byte-for-byte comparison of the stored file checks all of it.
QByteArray randomBytes(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(7);
    for (char& c : bytes)
        c = char(generator.bounded(256));
    return bytes;
}

// Each box as "<kind> <title> [<buttons>] <text>", so one comparison checks
// the kind, caption, buttons and text of every box in order.
QStringList shownBoxes(const Dialogs::Script& script) {
    // Indexed directly by shown.kind, so the order of these names has to follow the values of that
    // kind.
    static const char* const names[] = {
        "Information", "Error",        "Question",          "ColorPicker", "SaveFile",
        "OpenFile",    "ListQuestion", "InformationDialog", "ErrorDialog", "Download"};
    QStringList boxes;
    for (const Shown& shown : script.shown()) {
        // Only YesNo is named; any other buttons value prints as OK.
        boxes << QStringLiteral("%1 %2 [%3] %4")
                     .arg(QLatin1String(names[shown.kind]), shown.title,
                          shown.buttons == Dialogs::MessageButtons::YesNo ? "YesNo" : "OK",
                          shown.text);
    }
    return boxes;
}

// The download dialog's caption is the application title and its text is the URL; callers may
// leave "%1" in the URL for outcomes to fill in.
QString download(const QString& url) {
    return QStringLiteral("Download %1 [OK] %2").arg(AppInfo::applicationTitle(), url);
}
QString errorBox(const QString& text) {
    return QStringLiteral("Error %1 [OK] %2").arg(AppInfo::applicationTitle(), text);
}
// Information boxes from the check use the InformationDialog kind with the fixed caption
// "Information", unlike errorBox and download, whose caption is the application title.
QString information(const QString& text) {
    return "InformationDialog Information [OK] " + text;
}
// line2 is the version file's second line: "v0.9" gives "New version avaible (v0.9). Download
// now?" with Yes and No buttons.
QString question(const QString& line2) {
    return "InformationDialog Information [YesNo] New version avaible (" + line2 +
           "). Download now?";
}

// Whether a window is blocked by a modal one, as the window system is told.
class BlockWatch : public QObject {
public:
    // Holds the state of the last WindowBlocked or WindowUnblocked event seen, so it reads false
    // again once the modal dialog has closed.
    bool blocked = false;

protected:
    // Returns false, so the window still gets every event it watches.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::WindowBlocked)
            blocked = true;
        else if (event->type() == QEvent::WindowUnblocked)
            blocked = false;
        return false;
    }
};

// The program directory with the user's version.txt, a database and a
// window asking the local server.
struct UpdateFixture {
    WindowFixture window;
    HttpStub server;

    // The && chain stops at the first failing step and start() returns false for QVERIFY; create()
    // returns nothing, so the comma expression counts it as true, and it runs only after
    // version.txt and the database are written.
    bool start() {
        return window.valid() && server.start() &&
               writeFile(window.programDirectory() + "version.txt", kUsersVersionTxt) &&
               window.writeDatabase(kDatabase) && (window.create(), true);
    }
    TForm1& form() { return *window.form(); }
    // The assertions that follow a call rely on the whole check, with all its dialogs, being over
    // by the time trigger returns.
    void check() {
        form().setUpdateServer(server.base());
        form().CheckforNewVersion1->trigger();
    }
    // Compared before and after a check to prove that no file appeared in or vanished from the
    // program directory.
    QStringList programFiles() const { return directoryEntries(window.programDirectory()); }
    // Nothing but the new file may change: the user's version.txt, the
    // list and the database stay as they were.
    void verifyUntouched() {
        QCOMPARE(readFile(window.programDirectory() + "version.txt"), kUsersVersionTxt);
        QCOMPARE(readFile(window.databasePath()), kDatabase);
        // The one record written by kDatabase is still the only row, and the unmodified flag shows
        // the check did not touch the list.
        QCOMPARE(form().series()->rowCount(), 1);
        QVERIFY(!form().isModified());
    }
};

} // namespace

class TestUpdateWindow : public QObject {
    Q_OBJECT

private slots:
    void outcomes_data();
    void outcomes();
    void yesDownloadsIntoProgramDirectory();
    void failedDownloadKeepsExistingFile();
    void directoryAtTarget();
    void cancel_data();
    void cancel();
    void downloadDialogIsModal();
    void typedMessageDialogs();
};

// Every way a check can end short of a download: the boxes shown, in order,
// and the requests the server saw. "%1" stands for the server's address.
void TestUpdateWindow::outcomes_data() {
    QTest::addColumn<QByteArray>("versionFile");
    QTest::addColumn<int>("versionStatus"); // 0: nothing listens on the port
    QTest::addColumn<bool>("yes");
    QTest::addColumn<QStringList>("boxes");
    QTest::addColumn<QStringList>("requests");
    // Keeps "%1" in place because the real base is known only inside outcomes, where for the
    // refused-port row it is the closed port's address.
    const QString versionUrl = "%1/tlvo_version.txt";
    // The server saw just the version file request and never a second download.
    const QStringList versionOnly{"/tlvo_version.txt"};
    // Against the program's own version, 8 counts as not newer and 9 as newer, as the rows "8" and
    // "9, No" show.
    const QByteArray newer = "9\r\nv0.9\r\nnew.zip\r\n";

    QTest::newRow("8") << QByteArray("8\r\nv0.8\r\nold.zip\r\n") << 200 << true
                       << QStringList{download(versionUrl), information("Not found new version.")}
                       << versionOnly;
    QTest::newRow("9, No") << newer << 200 << false
                           << QStringList{download(versionUrl), question("v0.9")} << versionOnly;
    QTest::newRow(" 9, No, LF") << QByteArray(" 9\nv0.9\nnew.zip") << 200 << false
                                << QStringList{download(versionUrl), question("v0.9")}
                                << versionOnly;
    QTest::newRow("9 ") << QByteArray("9 \r\nv0.9\r\nnew.zip\r\n") << 200 << true
                        << QStringList{download(versionUrl),
                                       errorBox("'9 ' is not a valid integer value.")}
                        << versionOnly;
    QTest::newRow("empty") << QByteArray() << 200 << true
                           << QStringList{download(versionUrl),
                                          errorBox("List index out of bounds (0)")}
                           << versionOnly;
    QTest::newRow("one line") << QByteArray("9\r\n") << 200 << true
                              << QStringList{download(versionUrl),
                                             errorBox("List index out of bounds (1)")}
                              << versionOnly;
    // Lone CR bytes split the body into two lines, so the question shows, and only after Yes does
    // the missing third line fail with index 2.
    QTest::newRow("two lines, Yes") << QByteArray("9\rv0.9\r") << 200 << true
                                    << QStringList{download(versionUrl), question("v0.9"),
                                                   errorBox("List index out of bounds (2)")}
                                    << versionOnly;
    // The explicit length 19 keeps the NUL byte; the text then ends at the NUL, so the question
    // shows "v0" and after Yes the third line is missing.
    QTest::newRow("NUL in line 2, Yes")
        << QByteArray("9\r\nv0\0.9\r\nnew.zip\r\n", 19) << 200 << true
        << QStringList{download(versionUrl), question("v0"),
                       errorBox("List index out of bounds (2)")}
        << versionOnly;
    // Each of these names is refused after Yes and before any second request, so the server still
    // sees only the version file.
    for (const char* name : {"../x", "a/b", "..", "", "a\\b"}) {
        QTest::addRow("refused name \"%s\"", name)
            << "9\r\nv0.9\r\n" + QByteArray(name) + "\r\n"
            << 200 << true
            << QStringList{download(versionUrl), question("v0.9"),
                           errorBox(QStringLiteral("The version file names no valid file: \"%1\"")
                                        .arg(QLatin1String(name)))}
            << versionOnly;
    }
    QTest::newRow("version file 404")
        << QByteArray("Not found") << 404 << true
        << QStringList{download(versionUrl), errorBox("Error downloading URL: " + versionUrl + ".")}
        << versionOnly;
    // Nothing reaches the stub, so its request list stays empty while the error still names the
    // URL.
    QTest::newRow("refused port")
        << QByteArray() << 0 << true
        << QStringList{download(versionUrl), errorBox("Error downloading URL: " + versionUrl + ".")}
        << QStringList{};
    QTest::newRow("new file 404") << newer << 200 << true
                                  << QStringList{download(versionUrl), question("v0.9"),
                                                 download("%1/fajlok/new.zip"),
                                                 errorBox(
                                                     "Error downloading URL: %1/fajlok/new.zip.")}
                                  << QStringList{"/tlvo_version.txt", "/fajlok/new.zip"};
}

void TestUpdateWindow::outcomes() {
    QFETCH(QByteArray, versionFile);
    QFETCH(int, versionStatus);
    QFETCH(bool, yes);
    QFETCH(QStringList, boxes);
    QFETCH(QStringList, requests);
    UpdateFixture f;
    QVERIFY(f.start());
    f.server.route("/tlvo_version.txt", body(versionFile, versionStatus));
    const QStringList filesBefore = f.programFiles();
    f.window.script().answer(yes ? Dialogs::Answer::Yes : Dialogs::Answer::No);
    QString base = f.server.base();
    // The QTcpServer lives only inside this block, so the free port it found is closed again
    // before the check connects and the connection is refused.
    if (versionStatus == 0) {
        QTcpServer closed;
        QVERIFY(closed.listen(QHostAddress::LocalHost, 0));
        base = QStringLiteral("http://127.0.0.1:%1").arg(closed.serverPort());
    }
    f.form().setUpdateServer(base);
    f.form().CheckforNewVersion1->trigger();

    // Replaces the placeholder in every expected box with the address actually used, which may be
    // the closed port.
    boxes.replaceInStrings("%1", base);
    QCOMPARE(shownBoxes(f.window.script()), boxes);
    QCOMPARE(f.server.requests(), requests);
    QCOMPARE(f.programFiles(), filesBefore);
    f.verifyUntouched();
}

// Yes stores the announced file, byte for byte, at program directory +
// line 3, whatever the working directory, replacing a file of that name.
void TestUpdateWindow::yesDownloadsIntoProgramDirectory() {
    UpdateFixture f;
    QVERIFY(f.start());
    // A name with a space: the route below registers the percent-encoded path, while the boxes and
    // the stored file keep the space.
    const QString target = f.window.programDirectory() + "tellavo 0.9.zip";
    // An older file at the target shows that the download replaces it rather than failing or
    // choosing another name.
    QVERIFY(writeFile(target, "an older download"));
    // 3 MiB plus 5 bytes, several megabytes with an uneven tail, so the comparison covers the end
    // of the file too.
    const QByteArray bytes = randomBytes(3 * 1024 * 1024 + 5);
    f.server.route("/tlvo_version.txt", body("9\r\nv0.9\r\ntellavo 0.9.zip\r\n"));
    f.server.route("/fajlok/tellavo%200.9.zip", body(bytes));
    f.window.script().answer(Dialogs::Answer::Yes);
    const QString workDirectory = QDir::currentPath();
    // The working directory is moved for the check and restored straight after; the last checks
    // prove the target depends on the program directory and not on the working directory.
    QVERIFY(QDir::setCurrent(f.window.workDirectory()));
    f.check();
    QVERIFY(QDir::setCurrent(workDirectory));

    const QString base = f.server.base();
    QCOMPARE(shownBoxes(f.window.script()),
             (QStringList{download(base + "/tlvo_version.txt"), question("v0.9"),
                          download(base + "/fajlok/tellavo 0.9.zip"),
                          information("File downloaded:\r\n" + target)}));
    QVERIFY(readFile(target) == bytes);
    QCOMPARE(f.programFiles(), (QStringList{"tellavo 0.9.zip", "version.txt"}));
    QVERIFY(!QFileInfo::exists(f.window.workDirectory() + "/tellavo 0.9.zip"));
    f.verifyUntouched();
}

// A download that breaks off midway: the server stops after 300 KiB of a 1 MiB body, the error box
// names the URL and the older file at the target keeps its content.
void TestUpdateWindow::failedDownloadKeepsExistingFile() {
    UpdateFixture f;
    QVERIFY(f.start());
    const QString target = f.window.programDirectory() + "new.zip";
    QVERIFY(writeFile(target, "an older download"));
    HttpStub::Response truncated = body(randomBytes(1024 * 1024));
    truncated.stopAfter = 300 * 1024;
    f.server.route("/tlvo_version.txt", body("9\r\nv0.9\r\nnew.zip\r\n"));
    f.server.route("/fajlok/new.zip", truncated);
    f.window.script().answer(Dialogs::Answer::Yes);
    f.check();
    QCOMPARE(f.window.script().texts(Shown::Error),
             QStringList{"Error downloading URL: " + f.server.base() + "/fajlok/new.zip."});
    // The only information dialog is the question; no "File downloaded" box follows a failed
    // download.
    QVERIFY(f.window.script().texts(Shown::InformationDialog).size() == 1); // the question
    QCOMPARE(readFile(target), QByteArray("an older download"));
    QCOMPARE(f.programFiles(), (QStringList{"new.zip", "version.txt"}));
}

void TestUpdateWindow::directoryAtTarget() {
    UpdateFixture f;
    QVERIFY(f.start());
    // A directory sits where the file would go; the error comes before the second request, since
    // the server saw only the version file.
    QVERIFY(QDir(f.window.programDirectory()).mkdir("new.zip"));
    f.server.route("/tlvo_version.txt", body("9\r\nv0.9\r\nnew.zip\r\n"));
    f.server.route("/fajlok/new.zip", body("new"));
    f.window.script().answer(Dialogs::Answer::Yes);
    f.check();
    QCOMPARE(f.window.script().texts(Shown::Error),
             QStringList{QStringLiteral("Cannot create file \"%1new.zip\". Is a directory.")
                             .arg(f.window.programDirectory())});
    QCOMPARE(f.server.requests(), QStringList{"/tlvo_version.txt"});
    QVERIFY(QFileInfo(f.window.programDirectory() + "new.zip").isDir());
}

// Cancel ends the check quietly at either download; nothing is left behind
// and a file of the new name keeps its content.
void TestUpdateWindow::cancel_data() {
    QTest::addColumn<bool>("atVersionFile");
    QTest::newRow("version file") << true;
    QTest::newRow("new version") << false;
}

void TestUpdateWindow::cancel() {
    QFETCH(bool, atVersionFile);
    UpdateFixture f;
    QVERIFY(f.start());
    const QString target = f.window.programDirectory() + "new.zip";
    QVERIFY(writeFile(target, "an older download"));
    // Both stall after their first bytes, so only Cancel ends them in time.
    HttpStub::Response versionFile = body("9\r\nv0.9\r\nnew.zip\r\n");
    HttpStub::Response newFile = body(randomBytes(1024 * 1024));
    (atVersionFile ? versionFile : newFile).stopAfter = 3;
    (atVersionFile ? versionFile : newFile).stall = true;
    f.server.route("/tlvo_version.txt", versionFile);
    f.server.route("/fajlok/new.zip", newFile);
    const QStringList filesBefore = f.programFiles();
    Dialogs::Script& script = f.window.script();
    script.answer(Dialogs::Answer::Yes);
    // The script answers download dialogs in the order given: for the second download, false lets
    // the version file finish and true then cancels the new file.
    if (!atVersionFile)
        script.cancelDownload(false);
    script.cancelDownload(true);
    QElapsedTimer clock;
    clock.start();
    f.check();
    // The stall would hold the download indefinitely, so finishing within 10 seconds shows that
    // Cancel ended it.
    QVERIFY(clock.elapsed() < 10000);

    const QString base = f.server.base();
    // Cancel shows no error box: the expected list holds only the dialogs reached before the
    // cancel.
    QStringList boxes{download(base + "/tlvo_version.txt")};
    if (!atVersionFile)
        boxes << question("v0.9") << download(base + "/fajlok/new.zip");
    QCOMPARE(shownBoxes(script), boxes);
    QCOMPARE(f.programFiles(), filesBefore);
    QCOMPARE(readFile(target), QByteArray("an older download"));
    f.verifyUntouched();
}

// While a download runs, its dialog is modal: the window keeps running (the
// test's timer fires) but is blocked for input; the dialog shows the address and
// the bytes received, and its Cancel button ends the check.
void TestUpdateWindow::downloadDialogIsModal() {
    UpdateFixture f;
    QVERIFY(f.start());
    // The window must be shown for it to have a window handle that receives the blocking events.
    f.window.open();
    // 40 chunks, one every 100 ms, keep the download running for about 4 seconds, long enough to
    // inspect its dialog.
    HttpStub::Response slow = body(randomBytes(40 * HttpStub::kChunk));
    slow.tickMs = 100;
    f.server.route("/tlvo_version.txt", body("9\r\nv0.9\r\nnew.zip\r\n"));
    f.server.route("/fajlok/new.zip", slow);
    f.window.script().answer(Dialogs::Answer::Yes);
    BlockWatch watch;
    f.form().windowHandle()->installEventFilter(&watch);

    QStringList seen;
    bool blockedMeanwhile = false;
    // Re-arms itself through whenModal until the labels show " of ", which appears only once the
    // first bytes are in.
    std::function<void(QWidget*)> inspect = [&](QWidget* modal) {
        const auto labels = modal->findChildren<QLabel*>();
        QStringList texts;
        for (const QLabel* label : labels)
            texts << label->text();
        if (!texts.join('\n').contains(" of ")) {
            whenModal(inspect); // until the first bytes have arrived
            return;
        }
        seen << modal->windowTitle() << texts.join('\n');
        // Takes the blocked state while the dialog is still open; watch.blocked is checked again
        // after the check, when it must be false.
        blockedMeanwhile = watch.blocked;
        auto* buttons = modal->findChild<QDialogButtonBox*>();
        QVERIFY(buttons);
        QTest::mouseClick(buttons->button(QDialogButtonBox::Cancel), Qt::LeftButton);
    };
    whenModal([&](QWidget* first) {
        // The version file is small: wait for the second download's dialog.
        Q_UNUSED(first);
        // Waits 300 ms after the first dialog so that the next modal hook catches the second
        // download's dialog.
        QTimer::singleShot(300, [&] { whenModal(inspect); });
    });
    f.check();

    QCOMPARE(seen.size(), 2);
    QCOMPARE(seen[0], AppInfo::applicationTitle());
    QVERIFY2(seen[1].startsWith("Downloading " + f.server.base() + "/fajlok/new.zip\nReceived "),
             qPrintable(seen[1]));
    // 40 chunks amount to 10 MiB; either number of decimals is accepted.
    QVERIFY2(seen[1].endsWith(" of 10.00 MiB") || seen[1].endsWith(" of 10.0 MiB"),
             qPrintable(seen[1]));
    QVERIFY(blockedMeanwhile);
    QVERIFY(!watch.blocked);
    QCOMPARE(f.window.script().texts(Shown::Error), QStringList{});
    // After Cancel the program directory holds only version.txt.
    QCOMPARE(f.programFiles(), (QStringList{"version.txt"}));
}

// The typed message dialogs as a person meets them: the caption and icon of
// their type; Yes is the default button and Escape answers No.
void TestUpdateWindow::typedMessageDialogs() {
    struct Case {
        Dialogs::MessageType type;
        Dialogs::MessageButtons buttons;
        Qt::Key key;
        Dialogs::Answer answer;
        QString title;
        QMessageBox::Icon icon;
    };
    using Dialogs::Answer;
    using Dialogs::MessageButtons;
    using Dialogs::MessageType;
    // Escape on a YesNo box answers No, while on an OK-only box both keys give Yes, for
    // Information and Error alike.
    const Case cases[] = {
        {MessageType::Information, MessageButtons::YesNo, Qt::Key_Escape, Answer::No, "Information",
         QMessageBox::Information},
        {MessageType::Information, MessageButtons::YesNo, Qt::Key_Return, Answer::Yes,
         "Information", QMessageBox::Information},
        {MessageType::Information, MessageButtons::Ok, Qt::Key_Return, Answer::Yes, "Information",
         QMessageBox::Information},
        {MessageType::Error, MessageButtons::Ok, Qt::Key_Escape, Answer::Yes, "Error",
         QMessageBox::Critical},
    };
    for (const Case& c : cases) {
        QString title;
        QMessageBox::Icon icon = QMessageBox::NoIcon;
        int buttonCount = 0;
        // The hook reads the box's caption, icon and buttons before pressing the key that closes
        // it.
        whenModal([&](QWidget* modal) {
            auto* box = qobject_cast<QMessageBox*>(modal);
            QVERIFY(box);
            title = box->windowTitle();
            icon = box->icon();
            buttonCount = int(box->buttons().size());
            QTest::keyClick(box, c.key);
        });
        const Answer answer = Dialogs::message(nullptr, c.type, "Some text", c.buttons);
        QCOMPARE(answer, c.answer);
        QCOMPARE(title, c.title);
        QCOMPARE(icon, c.icon);
        // YesNo shows two buttons and Ok a single one.
        QCOMPARE(buttonCount, c.buttons == MessageButtons::YesNo ? 2 : 1);
    }
}

// Creates a QApplication, which the window and its dialogs need.
QTEST_MAIN(TestUpdateWindow)
#include "tst_updatewindow.moc"
