// Undo, redo, backups and the restore window as the user meets them in the
// main window: the Edit menu's items, Ctrl+Z in a text field and in the
// list, the rows an undo selects, "Modified" following the history, the
// status bar when a backup is skipped, and restoring a backup.

#include "TestSupport.h"
#include "app/TForm1.h"
#include "platform/FileBackups.h"
#include "platform/widgets/Dialogs.h"
#include "series/widgets/RestoreBackupWindow.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QTest>
#include <QTimer>
#include <functional>

using namespace TestSupport;
using Kind = Dialogs::Script::Shown::Kind;

namespace {

// Builds one database line through dbLine from the title and season, with the same fixed values in
// the other fields for every row, so callers vary only what a test compares.
QByteArray titled(const QByteArray& title, const QByteArray& season = "01") {
    return dbLine({title, season, "01", "01/01", "*"});
}

// Three rows with seasons 02, 03 and 04. On opening, Ids follow file order, so rows() reads "01
// Lost", "02 Dark", "03 Bones". A title sort gives Bones, Dark, Lost.
const QByteArray kThreeRows = titled("Lost", "02") + titled("Dark", "03") + titled("Bones", "04");

// Joins each model row's Id and title as "Id Title", so one comparison checks both the row order
// and the Ids that deletes, restores and undos renumber.
QStringList rows(const TForm1& form) {
    QStringList texts;
    for (int row = 0; row < form.series()->rowCount(); ++row)
        texts << form.series()->text(row, SeriesModel::IdColumn) + u' ' +
                     form.series()->text(row, SeriesModel::TitleColumn);
    return texts;
}

// Row numbers of the list's selected rows in the selection model's order; an empty result means
// nothing is selected.
QList<int> selectedRows(const TForm1& form) {
    QList<int> selected;
    for (const QModelIndex& index : form.ListView1->selectionModel()->selectedRows())
        selected << index.row();
    return selected;
}

void click(QWidget* widget) {
    QTest::mouseClick(widget, Qt::LeftButton);
}

// Clicks the centre of column 1 of the row inside the viewport, so the form's own click handling
// selects the row and fills the entry controls.
void clickRow(TForm1& form, int row) {
    const QRect rect = form.ListView1->visualRect(form.ListView1->model()->index(row, 1));
    QTest::mouseClick(form.ListView1->viewport(), Qt::LeftButton, {}, rect.center());
}

// Clicks 5 pixels into the column's header section at its current viewport position; the tests
// rely on this click sorting by that column and recording a history step.
void clickHeader(TForm1& form, int column) {
    QHeaderView* header = form.ListView1->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, 5));
}

// The window has to be active before setFocus takes hold, and QTRY_VERIFY waits until focus
// actually arrives. A failing check here returns only from this helper, so callers test
// QTest::currentTestFailed afterwards.
void focusControl(TForm1& form, QWidget* widget) {
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    widget->setFocus();
    QTRY_VERIFY(widget->hasFocus());
}

// Enters the title and clicks Button1, the action whose history step the Edit menu names "Add".
void addRow(TForm1& form, const QString& title) {
    form.Edit2->setText(title);
    click(form.Button1);
}

// Text of the status bar's modified panel, which the tests expect to read "Modified", "Backup
// skipped" or nothing.
QString modifiedPanel(const TForm1& form) {
    return form.StatusBar1->panelText(TForm1::ModifiedPanel);
}

// Opens File > Restore Backup… and runs `work` on the window while it is
// shown; `work` must close it.
void withRestoreWindow(TForm1& form, const std::function<void(RestoreBackupWindow&)>& work) {
    // trigger() runs the window's modal loop and only returns when the window closes, so the work
    // has to run from inside that loop. A 10 ms timer looks for the active modal
    // RestoreBackupWindow, and `ran` keeps the work to a single run while the timer keeps firing.
    bool ran = false;
    QTimer poll;
    poll.setInterval(10);
    QObject::connect(&poll, &QTimer::timeout, [&] {
        auto* window = qobject_cast<RestoreBackupWindow*>(QApplication::activeModalWidget());
        if (!window || ran)
            return;
        ran = true;
        work(*window);
        // If the work left the window open, reject() ends its modal loop so that trigger() returns
        // and the test cannot hang.
        if (window->isVisible())
            window->reject();
    });
    poll.start();
    form.RestoreBackup1->trigger();
    // `ran` stays false only if the timer never found the window before trigger() returned.
    QVERIFY2(ran, "the restore window did not open");
}

} // namespace

class TestUndoWindow : public QObject {
    Q_OBJECT

private slots:
    void editMenuNamesWhatItUndoes();
    void undoDeleteSelectsRowBroughtBack();
    void undoBringsBackUnreadableRow();
    void undoSortGivesOrderBack();
    void ctrlZInTextFieldAndInList();
    void modifiedFollowsHistory();
    void skippedBackupShowsInStatusBar();
    void restoreReplacesRowsAndUndoes();
    void unreadableBackupGivesLoadMessages();
};

void TestUndoWindow::editMenuNamesWhatItUndoes() {
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeDatabase(kThreeRows));
    TForm1& form = s.open();
    // A freshly opened file has no history, so Undo starts disabled.
    QVERIFY(!form.Undo1->isEnabled());

    addRow(form, QStringLiteral("Eve"));
    QCOMPARE(form.Undo1->text(), QStringLiteral("Undo Add"));
    QVERIFY(form.Undo1->isEnabled());
    QVERIFY(!form.Redo1->isEnabled());

    // Selects Dark (row 1), sets its season to 9 and applies it with Button2, the step named
    // "Update".
    clickRow(form, 1);
    form.SpinEdit1->setValue(9);
    click(form.Button2);
    QCOMPARE(form.Undo1->text(), QStringLiteral("Undo Update"));
    // A header click sorts the list and is itself a history step, named after its column.
    clickHeader(form, SeriesModel::TitleColumn);
    QCOMPARE(form.Undo1->text(), QStringLiteral("Undo Sort by Title"));
    click(form.Button4);
    // Button4's step is named "Id Fix".
    QCOMPARE(form.Undo1->text(), QStringLiteral("Undo Id Fix"));

    form.Undo1->trigger();
    // Once a step is undone, Redo offers it under the same name.
    QCOMPARE(form.Redo1->text(), QStringLiteral("Redo Id Fix"));
    QVERIFY(form.Redo1->isEnabled());
    // The three further undos take back the sort, the update and the add, leaving the rows, the
    // Ids and the record count exactly as loaded.
    form.Undo1->trigger();
    form.Undo1->trigger();
    form.Undo1->trigger();
    QCOMPARE(rows(form), QStringList({"01 Lost", "02 Dark", "03 Bones"}));
    QCOMPARE(form.StatusBar1->panelText(TForm1::RecordsPanel), QStringLiteral("Records: 3"));
    QVERIFY(!form.Undo1->isEnabled());
    // With nothing left to undo, the item falls back to the bare word.
    QCOMPARE(form.Undo1->text(), QStringLiteral("Undo"));

    // Redo brings the added row back, selected.
    form.Redo1->trigger();
    QCOMPARE(rows(form).last(), QStringLiteral("04 Eve"));
    QCOMPARE(selectedRows(form), QList<int>{3});
    QCOMPARE(form.Edit2->text(), QStringLiteral("Eve"));
    // None of these steps showed a dialog through the script.
    QVERIFY(s.script().shown().isEmpty());
}

void TestUndoWindow::undoDeleteSelectsRowBroughtBack() {
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeDatabase(kThreeRows));
    TForm1& form = s.open();
    clickHeader(form, SeriesModel::TitleColumn); // Bones 03, Dark 02, Lost 01
    // After the title sort, row 1 is Dark.
    clickRow(form, 1);
    // Deleting renumbers the remaining rows 01 and 02 in their shown order. Nothing stays
    // selected, so Update turns off.
    click(form.Button3);
    QCOMPARE(rows(form), QStringList({"01 Bones", "02 Lost"}));
    QVERIFY(selectedRows(form).isEmpty());
    QVERIFY(!form.Button2->isEnabled());
    QCOMPARE(form.Undo1->text(), QStringLiteral("Undo Delete"));

    form.Undo1->trigger();
    // The row, its place and every Id as they were, the row selected with
    // its values in the entry controls.
    QCOMPARE(rows(form), QStringList({"03 Bones", "02 Dark", "01 Lost"}));
    // Dark returns to row 1 with its season 03 in SpinEdit1, so both Update and Delete are
    // available again.
    QCOMPARE(selectedRows(form), QList<int>{1});
    QCOMPARE(form.Edit2->text(), QStringLiteral("Dark"));
    QCOMPARE(form.SpinEdit1->value(), 3);
    QVERIFY(form.Button2->isEnabled());
    QVERIFY(form.Button3->isEnabled());
    QCOMPARE(form.StatusBar1->panelText(TForm1::RecordsPanel), QStringLiteral("Records: 3"));

    // Redo deletes it again; no neighbour is left selected.
    form.Redo1->trigger();
    QCOMPARE(rows(form), QStringList({"01 Bones", "02 Lost"}));
    QVERIFY(selectedRows(form).isEmpty());
    QVERIFY(!form.Button3->isEnabled());
    QVERIFY(s.script().shown().isEmpty());
}

// A row brought back whose numbers cannot be read is selected as a click on
// it would select it: the error box, and Update stays off, so it can never
// write into the row selected before.
void TestUndoWindow::undoBringsBackUnreadableRow() {
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeDatabase(titled("Lost", "02") + titled("Dark", "03") +
                            dbLine({"Bones", "04", "xx", "01/01", "*"})));
    TForm1& form = s.open();
    // Row 2 is Bones, whose episode field 'xx' is not a number.
    clickRow(form, 2);
    click(form.Button3);
    // Selecting Lost turns Update on, so the test can see the undo turn it off again.
    clickRow(form, 0);
    QVERIFY(form.Button2->isEnabled());
    // Drops the dialogs recorded so far, so only those raised by the undo are compared.
    s.script().clear();

    form.Undo1->trigger();
    QCOMPARE(rows(form), QStringList({"01 Lost", "02 Dark", "03 Bones"}));
    QCOMPARE(selectedRows(form), QList<int>{2});
    QCOMPARE(s.script().texts(Kind::Error),
             QStringList{QStringLiteral("'xx' is not a valid integer value.")});
    QVERIFY(!form.Button2->isEnabled());
    QVERIFY(form.Button3->isEnabled());
    // Update is disabled, so clicking it changes nothing: Lost, selected before the undo, keeps
    // season 02 and episode 01.
    click(form.Button2);
    QCOMPARE(rows(form), QStringList({"01 Lost", "02 Dark", "03 Bones"}));
    QCOMPARE(form.series()->text(0, SeriesModel::SeasonColumn), QStringLiteral("02"));
    QCOMPARE(form.series()->text(0, SeriesModel::EpisodeColumn), QStringLiteral("01"));
}

void TestUndoWindow::undoSortGivesOrderBack() {
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeDatabase(kThreeRows));
    TForm1& form = s.open();
    clickRow(form, 0); // Lost
    // The first Season click orders by ascending season (Lost 02, Dark 03, Bones 04). The second
    // reverses it, which ends in the same order the title sort gave.
    clickHeader(form, SeriesModel::TitleColumn);
    clickHeader(form, SeriesModel::SeasonColumn);
    clickHeader(form, SeriesModel::SeasonColumn);
    QCOMPARE(rows(form), QStringList({"03 Bones", "02 Dark", "01 Lost"}));
    // The Season header image as the clicks left it, to compare after the undos.
    const int seasonImage = form.series()->headerImage(SeriesModel::SeasonColumn);

    // Undoing both Season sorts returns to the title order, which equals the current one, so the
    // rows look unchanged.
    form.Undo1->trigger();
    form.Undo1->trigger();
    QCOMPARE(rows(form), QStringList({"03 Bones", "02 Dark", "01 Lost"}));
    // The third undo takes back the title sort and restores the file's order.
    form.Undo1->trigger();
    QCOMPARE(rows(form), QStringList({"01 Lost", "02 Dark", "03 Bones"}));
    // The selection stayed on its row; the header images and the sorter's
    // direction are the clicks' own and stay as the clicks left them.
    QCOMPARE(selectedRows(form), QList<int>{0});
    QCOMPARE(form.series()->headerImage(SeriesModel::SeasonColumn), seasonImage);
    // Every change is undone and the rows are as loaded, so the form does not count as modified.
    QVERIFY(!form.isModified());
}

// Ctrl+Z in a text field undoes the typing there; in the list, a spin box
// or a button it undoes the last change of the list. Ctrl+Y likewise.
void TestUndoWindow::ctrlZInTextFieldAndInList() {
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();
    // Two rows are added with no database file written first, so the list history holds exactly
    // two Add steps.
    addRow(form, QStringLiteral("First"));
    addRow(form, QStringLiteral("Second"));

    focusControl(form, form.Edit2);
    // Stops here if focusControl's check failed, because that failure only left the helper.
    if (QTest::currentTestFailed())
        return;
    QTest::keyClicks(form.Edit2, QStringLiteral("Typed"));
    // In the text field, Ctrl+Z undoes the typing there and not the Add, so both rows remain.
    QTest::keyClick(form.Edit2, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY2(form.Edit2->text() != QStringLiteral("Typed"), qPrintable(form.Edit2->text()));
    QCOMPARE(form.series()->rowCount(), 2);
    // Ctrl+Y redoes the typing. The list's Redo stays disabled because no list step was undone.
    QTest::keyClick(form.Edit2, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(form.Edit2->text(), QStringLiteral("Typed"));
    QCOMPARE(form.series()->rowCount(), 2);
    QVERIFY(!form.Redo1->isEnabled());

    focusControl(form, form.ListView1);
    // With the list focused, Ctrl+Z undoes the second Add.
    QTest::keyClick(form.ListView1, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(rows(form), QStringList{"01 First"});
    focusControl(form, form.SpinEdit2);
    // A spin box passes Ctrl+Z to the list history as well, undoing the first Add; Ctrl+Y redoes
    // it.
    QTest::keyClick(form.SpinEdit2, Qt::Key_Z, Qt::ControlModifier);
    QVERIFY(rows(form).isEmpty());
    QTest::keyClick(form.SpinEdit2, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(rows(form), QStringList{"01 First"});
    focusControl(form, form.Button4);
    // On a button, Ctrl+Shift+Z redoes too, bringing Second back and putting its title into Edit2.
    QTest::keyClick(form.Button4, Qt::Key_Z, Qt::ShiftModifier | Qt::ControlModifier);
    QCOMPARE(rows(form), QStringList({"01 First", "02 Second"}));
    QCOMPARE(form.Edit2->text(), QStringLiteral("Second"));
    QVERIFY(s.script().shown().isEmpty());
}

void TestUndoWindow::modifiedFollowsHistory() {
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeDatabase(kThreeRows));
    TForm1& form = s.open();
    addRow(form, QStringLiteral("Eve"));
    QCOMPARE(modifiedPanel(form), QStringLiteral("Modified"));
    // Undoing the only change returns to the loaded state, so the panel empties.
    form.Undo1->trigger();
    QVERIFY(!form.isModified());
    QCOMPARE(modifiedPanel(form), QString());
    // Redo followed by Save makes the four rows the new saved state.
    form.Redo1->trigger();
    form.Save1->trigger();
    QVERIFY(!form.isModified());

    // A sort after the save marks the form modified, and undoing it brings the history back to the
    // saved point.
    clickHeader(form, SeriesModel::TitleColumn);
    QVERIFY(form.isModified());
    form.Undo1->trigger();
    QVERIFY(!form.isModified());
    // Back at the saved rows, the exit asks nothing.
    QVERIFY(form.close());
    QVERIFY(s.script().texts(Kind::Question).isEmpty());
    // The only dialog is the notice from the earlier save; closing asked no question.
    QCOMPARE(s.script().texts(Kind::Information), QStringList{"Database saved."});
}

void TestUndoWindow::skippedBackupShowsInStatusBar() {
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeDatabase(kThreeRows));
    // A plain file where the backup folder would go, so no backup can be made next to the
    // database.
    const QString folder = s.databasePath() + QStringLiteral(".backups");
    QVERIFY(writeFile(folder, "in the way"));
    TForm1& form = s.open();
    addRow(form, QStringLiteral("Eve"));
    form.Save1->trigger();

    // The save itself still succeeds with no error. Eve's line is written with zero values in the
    // fields that addRow left untouched.
    QCOMPARE(s.script().texts(Kind::Information), QStringList{"Database saved."});
    QVERIFY(s.script().texts(Kind::Error).isEmpty());
    QCOMPARE(readFile(s.databasePath()), kThreeRows + dbLine({"Eve", "00", "00", "00/00", "*"}));
    QVERIFY(!form.isModified());
    // Instead of emptying, the panel says "Backup skipped", and the status bar's tooltip names the
    // folder with native separators.
    QCOMPARE(modifiedPanel(form), QStringLiteral("Backup skipped"));
    QVERIFY2(form.StatusBar1->toolTip().contains(QDir::toNativeSeparators(folder)),
             qPrintable(form.StatusBar1->toolTip()));

    // The next change says "Modified" again; a save that can keep its
    // backup says nothing more.
    addRow(form, QStringLiteral("Fay"));
    QCOMPARE(modifiedPanel(form), QStringLiteral("Modified"));
    QVERIFY(form.StatusBar1->toolTip().isEmpty());
    // With the blocking file removed, the next save can create the folder, and it holds that
    // save's single backup.
    QVERIFY(QFile::remove(folder));
    form.Save1->trigger();
    QCOMPARE(modifiedPanel(form), QString());
    QCOMPARE(FileBackups::list(s.databasePath()).size(), std::size_t(1));
}

void TestUndoWindow::restoreReplacesRowsAndUndoes() {
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeDatabase(kThreeRows));
    TForm1& form = s.open();
    // Two saves: the first keeps the three rows, the second the four.
    addRow(form, QStringLiteral("Eve"));
    form.Save1->trigger();
    // Deletes Lost (row 0), then gives Dark, now in row 0, season 7 and applies it.
    clickRow(form, 0);
    click(form.Button3);
    clickRow(form, 0);
    form.SpinEdit1->setValue(7);
    click(form.Button2);
    form.Save1->trigger();
    QCOMPARE(rows(form), QStringList({"01 Dark", "02 Bones", "03 Eve"}));
    QCOMPARE(FileBackups::list(s.databasePath()).size(), std::size_t(2));
    // The file as last saved, kept to compare after the restore.
    const QByteArray saved = readFile(s.databasePath());
    s.script().clear();

    withRestoreWindow(form, [&](RestoreBackupWindow& window) {
        // Backups are listed newest first, with each one's row count in column 1: four rows, then
        // three.
        QCOMPARE(window.BackupList->topLevelItemCount(), 2);
        QCOMPARE(window.BackupList->topLevelItem(0)->text(1), QStringLiteral("4"));
        QCOMPARE(window.BackupList->topLevelItem(1)->text(1), QStringLiteral("3"));
        // The newest is selected at first: compared with the list, Lost is
        // only in the backup and Dark has another season.
        QCOMPARE(window.BackupList->currentItem(), window.BackupList->topLevelItem(0));
        QCOMPARE(window.Comparison->topLevelItemCount(), 3);
        QCOMPARE(window.Comparison->topLevelItem(0)->text(0),
                 QStringLiteral("Only in the backup (1)"));
        QCOMPARE(window.Comparison->topLevelItem(0)->child(0)->text(0), QStringLiteral("Lost"));
        QCOMPARE(window.Comparison->topLevelItem(1)->text(0),
                 QStringLiteral("Only in the list (0)"));
        QCOMPARE(window.Comparison->topLevelItem(2)->text(0), QStringLiteral("Other values (1)"));
        QCOMPARE(window.Comparison->topLevelItem(2)->child(0)->text(1),
                 QStringLiteral("03 \u2192 07"));
        // Bones and Eve are identical in the newest backup and in the list.
        QVERIFY(window.CountsLabel->text().contains(QStringLiteral("2 the same")));

        // Choosing the older backup rebuilds the comparison against it; Lost is again only in the
        // backup.
        window.BackupList->setCurrentItem(window.BackupList->topLevelItem(1));
        QCOMPARE(window.Comparison->topLevelItem(0)->text(0),
                 QStringLiteral("Only in the backup (1)"));
        QVERIFY(window.RestoreButton->isEnabled());
        click(window.RestoreButton);
    });
    // The restore replaces the rows and Ids with the backup's as one undoable step named
    // "Restore". It shows no dialog, and the form is modified because the rows differ from the
    // save.
    QCOMPARE(rows(form), QStringList({"01 Lost", "02 Dark", "03 Bones"}));
    QVERIFY(form.isModified());
    QCOMPARE(form.StatusBar1->panelText(TForm1::RecordsPanel), QStringLiteral("Records: 3"));
    QCOMPARE(form.Undo1->text(), QStringLiteral("Undo Restore"));
    QVERIFY(s.script().shown().isEmpty());
    QCOMPARE(readFile(s.databasePath()), saved); // nothing written until a save

    // Undo returns to the saved rows, the saved point of the history, so the form is unmodified
    // again.
    form.Undo1->trigger();
    QCOMPARE(rows(form), QStringList({"01 Dark", "02 Bones", "03 Eve"}));
    QVERIFY(!form.isModified());

    // Close chooses nothing.
    withRestoreWindow(form, [](RestoreBackupWindow& window) { click(window.CloseButton); });
    QCOMPARE(rows(form), QStringList({"01 Dark", "02 Bones", "03 Eve"}));
}

void TestUndoWindow::unreadableBackupGivesLoadMessages() {
    WindowFixture s;
    QVERIFY(s.valid());
    const QString folder = s.databasePath() + QStringLiteral(".backups");
    // Creates the backup folder by hand, with one unreadable entry and one readable entry.
    QVERIFY(QDir().mkdir(folder));
    // The unreadable entry has the later timestamp in its name, so it is listed first.
    QVERIFY(linkToUnreadableFile(folder + QStringLiteral("/data-2026-01-02T03-04-05.tvb")));
    // The readable backup holds a full line followed by a shorter one; both load, as the notice's
    // line count and the restored rows show.
    QVERIFY(writeFile(folder + QStringLiteral("/data-2026-01-01T00-00-00.tvb"), titled("Whole") +
                                                                                    "Short\xA4"
                                                                                    "01\r\n"));
    TForm1& form = s.open();

    withRestoreWindow(form, [&](RestoreBackupWindow& window) {
        QCOMPARE(window.BackupList->topLevelItem(0)->text(0),
                 QStringLiteral("2026-01-02 03:04:05"));
        // An unreadable backup shows "cannot be read" where a row count would be. Listing it
        // raised exactly one open error, carrying the system's reason for EIO, and Restore stays
        // off while it is selected.
        QCOMPARE(window.BackupList->topLevelItem(0)->text(1), QStringLiteral("cannot be read"));
        QCOMPARE(window.BackupList->topLevelItem(1)->text(1), QStringLiteral("2"));
        const QString path = QDir::toNativeSeparators(window.backups()[0].path);
        QCOMPARE(s.script().texts(Kind::Error),
                 QStringList{QStringLiteral("Cannot open file \"%1\". %2.")
                                 .arg(path, FileIO::systemReason(EIO))});
        QVERIFY(!window.RestoreButton->isEnabled());

        // Selecting the readable backup loads it, and loading gives exactly one information
        // notice, which counts two lines.
        window.BackupList->setCurrentItem(window.BackupList->topLevelItem(1));
        const QStringList notices = s.script().texts(Kind::Information);
        QCOMPARE(notices.size(), 1);
        QVERIFY2(notices[0].contains(QStringLiteral("Lines: 2")), qPrintable(notices[0]));
        QVERIFY(window.RestoreButton->isEnabled());
        click(window.RestoreButton);
    });
    // The restored rows get Ids in file order, and the form counts as modified.
    QCOMPARE(rows(form), QStringList({"01 Whole", "02 Short"}));
    QVERIFY(form.isModified());
}

QTEST_MAIN(TestUndoWindow)
#include "tst_undowindow.moc"
