// File > Export in the main window: the save dialog, the questions in their
// order, the files written and the error boxes; and the dialog adapters the
// command uses, shown for real.

#include "TestSupport.h"
#include "app/TForm1.h"
#include "platform/widgets/Dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

using Kind = Dialogs::Script::Shown::Kind;
using Shown = Dialogs::Script::Shown;

using namespace TestSupport;

namespace {

const QString kTitle = QStringLiteral("Exporting Tellavo Database File...");
// The order of these filters sets the file type numbers the command receives, counted from 1. Type
// 1 writes the (X)HTML page and appends ".html"; type 2 writes CSV and appends ".csv".
// realSaveDialog picks kFileTypes[1] and gets fileType 2.
const QStringList kFileTypes = {QStringLiteral("(X)HTML 1.1 Document (*.html)"),
                                QStringLiteral("Comma Separated Values File (*.csv)")};
// Asked only for the CSV type, and always before any overwrite question. Yes gives the semicolon
// form (kExampleExcelCsv) and No the comma form (kExampleCsv).
const QString kExcel = QStringLiteral("Compatible MS Excel?");
// Asked only when the target is an existing file, after kExcel for CSV. A folder at the target
// name raises no question.
const QString kOverwrite = QStringLiteral("File already exists! Overwrite?");

// The export's example: two records, the second with a comma in its title.
const QByteArray kExampleDatabase = dbLine({"Alpha Beta", "01", "05", "05/03", "* * *"}) +
                                    dbLine({"Red, Blue", "02", "10", "10/09", "*"});
// The header row is compared byte for byte, so its spelling and the CRLF line ends must stay as
// they are. Ids are renumbered from 1. In these examples a field holding a space or a comma is
// quoted and a field without one is not.
const QByteArray kExampleCsv = "Id,Title,Seasson,Episode,Down/Sub,Rank\r\n"
                               "1,\"Alpha Beta\",01,05,05/03,\"* * *\"\r\n"
                               "2,\"Red, Blue\",02,10,10/09,*\r\n";
// Only the separator differs from kExampleCsv. Quoting is unchanged, so "Red, Blue" stays quoted
// even though the comma no longer separates fields here.
const QByteArray kExampleExcelCsv = "Id;Title;Seasson;Episode;Down/Sub;Rank\r\n"
                                    "1;\"Alpha Beta\";01;05;05/03;\"* * *\"\r\n"
                                    "2;\"Red, Blue\";02;10;10/09;*\r\n";

// Queues the dialog's answer and the questions' answers, then runs the
// command as the menu does.
void exportAs(WindowFixture& s, const QString& name, int fileType,
              const QList<Dialogs::Answer>& answers = {}) {
    // The dialog's answer and the question answers are queued before the trigger because the
    // command consumes them while it runs. The file type is the 1-based filter number.
    s.script().chooseSaveFile(Dialogs::SaveFileChoice{name, fileType});
    // Answers are taken in the order the questions appear: kExcel first, then kOverwrite. A row
    // with too few answers leaves a question without a queued reply.
    for (const Dialogs::Answer answer : answers)
        s.script().answer(answer);
    // Triggering the action runs the same path as the menu entry and its shortcut, rather than
    // calling a handler directly.
    s.form()->Export1->trigger();
}

// The questions and file dialogs shown, in order, each as "Q:" or "S:"
// and its text (a file dialog's title).
QStringList asked(const Dialogs::Script& script) {
    // Only questions and save dialogs are kept. Error, information and colour picker entries are
    // dropped, so the comparison checks just the order of what was asked.
    QStringList result;
    for (const Shown& shown : script.shown()) {
        if (shown.kind == Kind::Question)
            result << QStringLiteral("Q:") + shown.text;
        else if (shown.kind == Kind::SaveFile)
            result << QStringLiteral("S:") + shown.text;
    }
    return result;
}

} // namespace

class TestExportWindow : public QObject {
    Q_OBJECT

private slots:
    void initTestCase();
    void cancelWritesNothing();
    void ctrlEOpensTheDialog();
    void csvAsksExcelFirst_data();
    void csvAsksExcelFirst();
    void fileTypeDecidesFormat();
    void overwriteQuestion_data();
    void overwriteQuestion();
    void failedWriteKeepsOldFile();
    void folderInPlaceShowsCreateError();
    void exportFollowsDisplayOrder();
    void realSaveDialog();
    void typedNameKeptWhenTypeChanges();
    void realConfirmBox();

private:
    QTemporaryDir m_config; // where Qt's file dialog keeps its history
};

// Setting XDG_CONFIG_HOME points Qt's per-user settings, including the file dialog's history, into
// m_config. It runs before any test so no real dialog reads or writes the user's own folder.
void TestExportWindow::initTestCase() {
    QVERIFY(m_config.isValid());
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(m_config.path()));
}

// No SaveFileChoice is queued, so the scripted save dialog returns nothing, which the command
// treats as a cancel.
void TestExportWindow::cancelWritesNothing() {
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeDatabase(kExampleDatabase));
    TForm1& form = s.create();
    // Clearing drops whatever start-up showed, so the dialog shown is counted from zero.
    s.script().clear();
    form.Export1->trigger();

    QCOMPARE(s.script().shown().size(), 1);
    const Shown& dialog = s.script().shown().first();
    QCOMPARE(dialog.kind, Kind::SaveFile);
    QCOMPARE(dialog.text, kTitle);
    QCOMPARE(dialog.fileTypes, kFileTypes);
    // A cancel leaves the folder holding only the database file and does not mark the window
    // modified.
    QCOMPARE(directoryEntries(s.workDirectory()), QStringList{"data.tvb"});
    QVERIFY(!form.isModified());
}

void TestExportWindow::ctrlEOpensTheDialog() {
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();
    // Ctrl+E reaches the action only in an active window. Focus is put in a line edit so the test
    // shows the shortcut is not swallowed as typing.
    QApplication::setActiveWindow(&form);
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    form.Edit2->setText(QStringLiteral("typed"));
    form.Edit2->setFocus();
    // Focus arrives through the event loop, so it is polled rather than checked once.
    QTRY_VERIFY(form.Edit2->hasFocus());

    QTest::keyClick(form.Edit2, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(s.script().texts(Kind::SaveFile), QStringList{kTitle});
    // The typed text is unchanged, so the key was taken as the shortcut and not as input.
    QCOMPARE(form.Edit2->text(), QStringLiteral("typed"));
}

void TestExportWindow::csvAsksExcelFirst_data() {
    QTest::addColumn<Dialogs::Answer>("answer");
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("yes") << Dialogs::Answer::Yes << kExampleExcelCsv;
    QTest::newRow("no") << Dialogs::Answer::No << kExampleCsv;
}

void TestExportWindow::csvAsksExcelFirst() {
    QFETCH(Dialogs::Answer, answer);
    QFETCH(QByteArray, expected);
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeDatabase(kExampleDatabase));
    s.create();
    s.script().clear();
    // The name is chosen without an extension; the command appends ".csv" for type 2.
    const QString chosen = s.workDirectory() + QStringLiteral("/list");
    exportAs(s, chosen, 2, {answer});

    // The file is new, so kExcel is the only question; no overwrite question follows.
    QCOMPARE(asked(s.script()), QStringList({"S:" + kTitle, "Q:" + kExcel}));
    const Shown& question = s.script().shown().last();
    QCOMPARE(question.title, QStringLiteral("Confirm"));
    QCOMPARE(question.icon, Dialogs::Icon::None);
    QCOMPARE(readFile(chosen + QStringLiteral(".csv")), expected);
    QCOMPARE(directoryEntries(s.workDirectory()), QStringList({"data.tvb", "list.csv"}));
}

// The extension is appended from the chosen type, not inferred from the typed name. "list.csv"
// with type 1 becomes "list.csv.html", because no file of the chosen name existed.
void TestExportWindow::fileTypeDecidesFormat() {
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeDatabase(kExampleDatabase));
    s.create();
    s.script().clear();
    // A typed ".csv" does not make a CSV file: type 1 is the page.
    exportAs(s, s.workDirectory() + QStringLiteral("/list.csv"), 1);

    QCOMPARE(asked(s.script()), QStringList{"S:" + kTitle});
    QCOMPARE(directoryEntries(s.workDirectory()), QStringList({"data.tvb", "list.csv.html"}));
    const QByteArray page = readFile(s.workDirectory() + QStringLiteral("/list.csv.html"));
    // The page opens with an XML declaration for iso-8859-1 and uses CRLF line ends.
    QVERIFY2(page.startsWith("<?xml version=\"1.0\" encoding=\"iso-8859-1\"?>\r\n"),
             page.left(80).constData());
    // In the page the title sits inside a table cell with its comma as plain text, unlike the
    // quoted CSV field.
    QVERIFY(page.contains("        Red, Blue     </td>\r\n"));
    QVERIFY(page.endsWith("     </tr>\r\n\r\n  </table>\r\n</div>\r\n</body>\r\n</html>\r\n"));
}

// In each row, chosen is the name typed in the dialog and fileType the 1-based filter. The answers
// feed the questions in order, questions are the texts expected, and written is the one file that
// must be replaced.
void TestExportWindow::overwriteQuestion_data() {
    QTest::addColumn<QString>("chosen");
    QTest::addColumn<int>("fileType");
    QTest::addColumn<QList<Dialogs::Answer>>("answers");
    QTest::addColumn<QStringList>("questions");
    QTest::addColumn<QString>("written"); // the file replaced, empty for none

    using A = Dialogs::Answer;
    // old.csv exists, so for CSV it is itself the target: kExcel is asked, then kOverwrite.
    QTest::newRow("existing chosen name, yes") << "old.csv" << 2 << QList<A>{A::No, A::Yes}
                                               << QStringList{kExcel, kOverwrite} << "old.csv";
    QTest::newRow("existing chosen name, no")
        << "old.csv" << 2 << QList<A>{A::No, A::No} << QStringList{kExcel, kOverwrite} << "";
    // Answering Yes to kExcel still leads to the overwrite question, and No there keeps both old
    // files.
    QTest::newRow("yes to excel, no to overwrite")
        << "old.csv" << 2 << QList<A>{A::Yes, A::No} << QStringList{kExcel, kOverwrite} << "";
    // "old" with type 2 resolves to old.csv, which exists, so the overwrite question follows
    // kExcel.
    QTest::newRow("existing target, yes")
        << "old" << 2 << QList<A>{A::No, A::Yes} << QStringList{kExcel, kOverwrite} << "old.csv";
    // A page export asks no kExcel question, so a single No answers kOverwrite.
    QTest::newRow("existing page, no")
        << "old" << 1 << QList<A>{A::No} << QStringList{kOverwrite} << "";
    // The chosen name exists, so the page replaces old.csv under that name instead of going to
    // old.csv.html, which would have been created without a question.
    QTest::newRow("existing page kept as named, yes")
        << "old.csv" << 1 << QList<A>{A::Yes} << QStringList{kOverwrite} << "old.csv";
}

void TestExportWindow::overwriteQuestion() {
    QFETCH(QString, chosen);
    QFETCH(int, fileType);
    QFETCH(QList<Dialogs::Answer>, answers);
    QFETCH(QStringList, questions);
    QFETCH(QString, written);
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeDatabase(kExampleDatabase));
    const QDir work(s.workDirectory());
    const QStringList existing = {"old.csv", "old.html"};
    for (const QString& name : existing)
        QVERIFY(writeFile(work.filePath(name), "old"));
    s.create();
    s.script().clear();
    // exportAs queues the whole answers list, so every row feeds its questions in the order they
    // will be asked.
    exportAs(s, work.filePath(chosen), fileType, answers);

    QCOMPARE(s.script().texts(Kind::Question), questions);
    // Every question in every row carries the title "Confirm".
    for (const Shown& shown : s.script().shown())
        QVERIFY(shown.kind != Kind::Question || shown.title == QStringLiteral("Confirm"));
    // Declining an overwrite is silent: no information or error box follows.
    QVERIFY(s.script().texts(Kind::Information).isEmpty());
    QVERIFY(s.script().texts(Kind::Error).isEmpty());
    // No row creates a file. A declined overwrite writes nothing, and an accepted one reuses the
    // existing name.
    QCOMPARE(directoryEntries(work.path()), QStringList({"data.tvb", "old.csv", "old.html"}));
    for (const QString& name : existing) {
        const QByteArray bytes = readFile(work.filePath(name));
        if (name != written) {
            QCOMPARE(bytes, QByteArray("old"));
        } else {
            // "Id," holds for the CSV rows because each row that writes answered No to kExcel,
            // which gives the comma header.
            QVERIFY2(bytes.startsWith(fileType == 2 ? "Id," : "<?xml "), bytes.constData());
        }
    }
}

void TestExportWindow::failedWriteKeepsOldFile() {
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeDatabase(kExampleDatabase));
    // The export goes to a small disk, full at first.
    const QString folder = s.workDirectory() + QStringLiteral("/disk");
    QVERIFY(QDir().mkdir(folder));
    // SmallTmpfs mounts a small file system on the folder. When the mount is refused the test is
    // skipped with the reason given.
    const SmallTmpfs disk(folder);
    if (!disk.mounted())
        QSKIP(disk.refusal().constData());
    const QString path = folder + QStringLiteral("/list.csv");
    QVERIFY(writeFile(path, "old"));
    // fill() leaves the disk without room, so writing the export fails.
    QVERIFY(disk.fill());
    s.create();
    s.script().clear();
    // list.csv exists, so No answers kExcel (comma form) and Yes answers the overwrite question.
    exportAs(s, path, 2, {Dialogs::Answer::No, Dialogs::Answer::Yes});
    // The error text joins "Stream write error", a newline, the system's reason for ENOSPC and a
    // full stop.
    QCOMPARE(s.script().texts(Kind::Error),
             QStringList{"Stream write error\n" + FileIO::systemReason(ENOSPC) + u'.'});
    // The failed write leaves the previous contents in place and no temporary file beside them;
    // only the filler and list.csv remain.
    QCOMPARE(readFile(path), QByteArray("old"));
    QCOMPARE(directoryEntries(folder), QStringList({"filler", "list.csv"}));

    // With room again the same export goes through.
    QVERIFY(QFile::remove(disk.fillerPath()));
    s.script().clear();
    exportAs(s, path, 2, {Dialogs::Answer::No, Dialogs::Answer::Yes});
    QVERIFY(s.script().texts(Kind::Error).isEmpty());
    QCOMPARE(readFile(path), kExampleCsv);
}

void TestExportWindow::folderInPlaceShowsCreateError() {
    WindowFixture s;
    QVERIFY(s.valid());
    const QDir work(s.workDirectory());
    // A folder named list.html takes the place of the page's target.
    QVERIFY(work.mkdir(QStringLiteral("list.html")));
    s.create();
    s.script().clear();
    // "list" with type 1 resolves to list.html, which is the folder.
    exportAs(s, work.filePath(QStringLiteral("list")), 1);

    // A folder is no existing file: nothing is asked, and it cannot be replaced.
    QVERIFY(s.script().texts(Kind::Question).isEmpty());
    const QStringList errors = s.script().texts(Kind::Error);
    QCOMPARE(errors.size(), 1);
    // The path in the message uses native separators. The check demands more than a single
    // character after the prefix, so a reason must follow it.
    const QString prefix = QStringLiteral("Cannot create file \"%1\". ")
                               .arg(QDir::toNativeSeparators(work.filePath("list.html")));
    QVERIFY2(errors[0].startsWith(prefix) && errors[0].size() > prefix.size() + 1,
             qPrintable(errors[0]));
    // The folder is neither removed nor replaced.
    QVERIFY(QFileInfo(work.filePath("list.html")).isDir());
    QCOMPARE(directoryEntries(work.path()), QStringList({"data.tvb", "list.html"}));
}

void TestExportWindow::exportFollowsDisplayOrder() {
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeDatabase(dbLine({"Charlie", "03", "01", "01/01", "*"}) +
                            dbLine({"Alpha", "01", "01", "01/01", "*"}) +
                            dbLine({"Bravo", "02", "01", "01/01", "*"})));
    TForm1& form = s.create();
    // The file holds Charlie, Alpha and Bravo with Ids 01, 02 and 03. Sorting by title puts Alpha
    // (02) on top.
    form.sorter()->newColumnClick(form.ListView1, SeriesModel::TitleColumn);
    QCOMPARE(form.series()->text(0, SeriesModel::IdColumn), QStringLiteral("02"));
    s.script().clear();
    // sorted.csv is new, so the single No answers kExcel and no overwrite question comes.
    exportAs(s, s.workDirectory() + QStringLiteral("/sorted.csv"), 2, {Dialogs::Answer::No});

    // The rows follow the display order, and the Ids are renumbered 1, 2, 3 in that order rather
    // than keeping the file's 02, 03, 01.
    QCOMPARE(readFile(s.workDirectory() + QStringLiteral("/sorted.csv")),
             QByteArray("Id,Title,Seasson,Episode,Down/Sub,Rank\r\n"
                        "1,Alpha,01,01,01/01,*\r\n"
                        "2,Bravo,02,01,01/01,*\r\n"
                        "3,Charlie,03,01,01/01,*\r\n"));
}

// This test drives the real file dialog through the Dialogs::saveFile adapter, with no script in
// between.
void TestExportWindow::realSaveDialog() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // What the dialog showed when it opened.
    struct Opened {
        bool fileDialog = false;
        QString title;
        bool nonNative = false;
        bool saving = false;
        QStringList fileTypes;
        QString selectedType;
        QString name = QStringLiteral("<no name field>");
    };
    // Twice: the second dialog starts afresh, whatever the first one chose.
    for (int run = 0; run < 2; ++run) {
        Opened opened;
        // whenModal hands the callback the modal widget. Anything other than a file dialog with a
        // name field is closed, which leaves opened.fileDialog false so the checks below fail
        // instead of hanging.
        whenModal([&](QWidget* modal) {
            auto* dialog = qobject_cast<QFileDialog*>(modal);
            auto* name = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
            if (!dialog || !name) {
                modal->close();
                return;
            }
            // The dialog's state is recorded before the callback changes directory, filter or
            // name.
            opened = {true,
                      dialog->windowTitle(),
                      dialog->testOption(QFileDialog::DontUseNativeDialog),
                      dialog->acceptMode() == QFileDialog::AcceptSave,
                      dialog->nameFilters(),
                      dialog->selectedNameFilter(),
                      name->text()};
            // The callback then chooses the folder, picks the second filter, types a name and
            // accepts, as a user would.
            dialog->setDirectory(dir.path());
            dialog->selectNameFilter(kFileTypes[1]);
            name->setText(QStringLiteral("list"));
            static_cast<QDialog*>(dialog)->accept();
        });
        const std::optional<Dialogs::SaveFileChoice> choice =
            Dialogs::saveFile(nullptr, kTitle, kFileTypes);
        QVERIFY(opened.fileDialog);
        QCOMPARE(opened.title, kTitle);
        QVERIFY(opened.nonNative);
        QVERIFY(opened.saving);
        QCOMPARE(opened.fileTypes, kFileTypes);
        // Each run opens with the first filter selected and an empty name, whatever the run before
        // chose.
        QCOMPARE(opened.selectedType, kFileTypes[0]);
        QCOMPARE(opened.name, QString());
        QVERIFY(choice);
        // No extension added, nothing created.
        QCOMPARE(choice->path, dir.filePath(QStringLiteral("list")));
        // The second filter comes back as fileType 2, counted from 1.
        QCOMPARE(choice->fileType, 2);
        QVERIFY(directoryEntries(dir.path()).isEmpty());
    }

    // Closing the dialog instead of accepting makes saveFile return no choice.
    whenModal([](QWidget* modal) { modal->close(); });
    QVERIFY(!Dialogs::saveFile(nullptr, kTitle, kFileTypes));
}

void TestExportWindow::typedNameKeptWhenTypeChanges() {
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString shown = QStringLiteral("<no name field>");
    whenModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<QFileDialog*>(modal);
        auto* name = modal->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
        // The file type combo is found by its object name; if any of the three widgets is missing
        // the dialog is closed and the checks below fail.
        auto* types = modal->findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
        if (!dialog || !name || !types) {
            modal->close();
            return;
        }
        dialog->setDirectory(dir.path());
        name->setText(QStringLiteral("list.html"));
        // The user picks the second type with the keyboard.
        types->setFocus();
        // One Down key in the focused combo moves the selection to the second filter, as a
        // keyboard user would.
        QTest::keyClick(types, Qt::Key_Down);
        shown = name->text();
        static_cast<QDialog*>(dialog)->accept();
    });
    const std::optional<Dialogs::SaveFileChoice> choice =
        Dialogs::saveFile(nullptr, kTitle, kFileTypes);
    // Changing the type does not rewrite the typed name, so the returned path keeps ".html" while
    // the type is 2.
    QCOMPARE(shown, QStringLiteral("list.html"));
    QVERIFY(choice);
    QCOMPARE(choice->path, dir.filePath(QStringLiteral("list.html")));
    QCOMPARE(choice->fileType, 2);
}

void TestExportWindow::realConfirmBox() {
    QString title;
    QString text;
    // The starting values differ from the expected ones, so a box that never opened fails the
    // comparisons below.
    QMessageBox::Icon icon = QMessageBox::Critical;
    QMessageBox::StandardButtons buttons;
    Qt::TextFormat format = Qt::AutoText;
    whenModal([&](QWidget* modal) {
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            title = box->windowTitle();
            text = box->text();
            format = box->textFormat();
            icon = box->icon();
            buttons = box->standardButtons();
            // Clicking No, rather than closing the box, checks that the button's answer reaches
            // the caller.
            box->button(QMessageBox::No)->click();
        } else {
            modal->close();
        }
    });
    const Dialogs::Answer answer =
        Dialogs::question(nullptr, kOverwrite, QStringLiteral("Confirm"), Dialogs::Icon::None);
    QCOMPARE(title, QStringLiteral("Confirm"));
    QCOMPARE(text, kOverwrite);
    // Dialogs::Icon::None maps to a message box without an icon.
    QCOMPARE(icon, QMessageBox::NoIcon);
    QCOMPARE(buttons, QMessageBox::Yes | QMessageBox::No);
    QCOMPARE(answer, Dialogs::Answer::No);
    // A text is never read as markup.
    QCOMPARE(format, Qt::PlainText);
}

QTEST_MAIN(TestExportWindow)
#include "tst_exportwindow.moc"
