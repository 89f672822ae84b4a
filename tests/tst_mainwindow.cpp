// The main window through its widgets: start-up state and layout, the menu,
// editing the list with the entry controls and buttons, and the database
// file as Save and the start-up load see it.

#include "TestSupport.h"
#include "app/TForm1.h"
#include "platform/FileIO.h"
#include "platform/widgets/Dialogs.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <memory>

using Kind = Dialogs::Script::Shown::Kind;

using namespace TestSupport;

namespace {

// The two-row example file: "Lost" and "The Office", fields split by 0xA4.
const QByteArray kExampleFile =
    QByteArray::fromHex("4C6F7374A43032A43035A430332F3032A42A202A202A202A0D0A"
                        "546865204F6666696365A43130A43132A431322F3030A42A0D0A");

// The Id and the five fields of a row as the list shows them.
QStringList rowTexts(const TForm1& form, int row) {
    QStringList texts;
    for (int column = 0; column < SeriesModel::kColumnCount; ++column)
        texts << form.series()->text(row, column);
    return texts;
}

QStringList column(const TForm1& form, int column) {
    QStringList texts;
    for (int row = 0; row < form.series()->rowCount(); ++row)
        texts << form.series()->text(row, column);
    return texts;
}

void clickRow(TForm1& form, int row, Qt::KeyboardModifiers modifiers = {}) {
    const QModelIndex index = form.series()->index(row, SeriesModel::TitleColumn);
    form.ListView1->scrollTo(index);
    const QRect rect = form.ListView1->visualRect(index);
    QVERIFY(rect.isValid());
    QTest::mouseClick(form.ListView1->viewport(), Qt::LeftButton, modifiers, rect.center());
}

void click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

void fillEntry(TForm1& form, const QString& title, int season = 0, int episode = 0,
               int downloaded = 0, int subtitled = 0, int rank = 0) {
    form.Edit2->setText(title);
    form.SpinEdit1->setValue(season);
    form.SpinEdit2->setValue(episode);
    form.SpinEdit3->setValue(downloaded);
    form.SpinEdit4->setValue(subtitled);
    form.ComboBox2->setCurrentIndex(rank);
}

// Makes the window active and gives `widget` the keyboard focus.
void focusControl(TForm1& form, QWidget* widget) {
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    widget->setFocus();
    QTRY_VERIFY(widget->hasFocus());
}

void addRow(TForm1& form, const QString& title, int season = 0) {
    fillEntry(form, title, season);
    click(form.Button1);
}

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void startupWithoutFiles();
    void controlGeometry_data();
    void controlGeometry();
    void resizeGrowsOnlyListAndStatusBar();
    void menuStructure();
    void spinBoxesOnlyStep();

    void addWritesTwoDigitFields_data();
    void addWritesTwoDigitFields();
    void addWithEmptyTitleOnlyRefreshesSummary();
    void addNumbersRowsByCount();
    void addRefusesTitleCharacters_data();
    void addRefusesTitleCharacters();
    void summaryAddsSeasons();

    void selectCopiesRowIntoControls();
    void selectBadRowShowsError_data();
    void selectBadRowShowsError();
    void shortLineLoadsWithNotice();
    void titleOnlyLineCanBeDeleted();
    void outOfRangeCountIsClamped();
    void updateRewritesSelectedRow();
    void deleteRenumbersAndResets_data();
    void deleteRenumbersAndResets();
    void idFixRenumbersSortedRows();
    void idFixOnEmptyListChangesNothing();

    void shortcutsWinOverEditBox();
    void shortcutWinsInEveryControl_data();
    void shortcutWinsInEveryControl();
    void exampleFileLoadsAndSavesUnchanged();
    void titleSurvivesSaveAndLoad_data();
    void titleSurvivesSaveAndLoad();
    void saveOverDirectoryFails();
    void failedWriteKeepsOldFile();
    void unreadDatabaseAsksBeforeSave();
    void modifiedPanelFollowsEdits();
    void closeAsksAboutUnsavedChanges_data();
    void closeAsksAboutUnsavedChanges();
    void settingsWrittenAtDestruction();
};

void TestMainWindow::startupWithoutFiles() {
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();

    QCOMPARE(form.windowTitle(), QStringLiteral("Tellavo v0.8 Beta"));
    QCOMPARE(form.size(), QSize(850, 485));
    QCOMPARE(form.minimumSize(), QSize(850, 485));
    QCOMPARE(form.pos(), QPoint(112, 168));
    QVERIFY(s.script().shown().isEmpty());

    QCOMPARE(form.series()->rowCount(), 0);
    QCOMPARE(form.StatusBar1->panelCount(), 4);
    QCOMPARE(form.StatusBar1->panelText(TForm1::RecordsPanel), QStringLiteral("Records: 0"));
    QCOMPARE(form.StatusBar1->panelText(TForm1::SeasonsPanel), QStringLiteral("Seasson all: 0"));
    QCOMPARE(form.StatusBar1->panelText(TForm1::ModifiedPanel), QString());
    QVERIFY(!form.isModified());

    QVERIFY(form.Button1->isEnabled());
    QVERIFY(!form.Button2->isEnabled());
    QVERIFY(!form.Button3->isEnabled());
    QVERIFY(form.Button4->isEnabled());
    QVERIFY(!form.CheckBox1->isChecked());

    QCOMPARE(form.ComboBox2->count(), 10);
    QCOMPARE(form.ComboBox2->currentText(), QStringLiteral("*"));
    QCOMPARE(form.ComboBox2->itemText(9), QStringLiteral("* * * * * * * * * *"));
    for (const SpinEdit* spin : {form.SpinEdit1, form.SpinEdit2, form.SpinEdit3, form.SpinEdit4}) {
        QCOMPARE(spin->value(), 0);
        QCOMPARE(spin->minimum(), 0);
        QCOMPARE(spin->maximum(), 100);
    }
    QVERIFY(form.Edit1->text().isEmpty());
    QVERIFY(form.Edit2->text().isEmpty());

    const QStringList captions = {"Id", "Title", "Seasson", "Episode", "Down/Sub", "Rank"};
    const int widths[] = {70, 200, 100, 100, 100};
    QCOMPARE(form.ListView1->model()->columnCount(), 6);
    for (int c = 0; c < 6; ++c) {
        QCOMPARE(form.ListView1->model()->headerData(c, Qt::Horizontal).toString(), captions[c]);
        QCOMPARE(form.series()->headerImage(c), 0);
        if (c < 5)
            QCOMPARE(form.ListView1->columnWidth(c), widths[c]);
    }
    QVERIFY(form.ListView1->horizontalHeader()->stretchLastSection());

    // An empty database is left behind in the working directory.
    QVERIFY(FileIO::isFile(s.databasePath()));
    QCOMPARE(QFileInfo(s.databasePath()).size(), 0);
}

void TestMainWindow::controlGeometry_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("bounds");
    QTest::newRow("Edit2") << "Edit2" << QRect(1, 24, 147, 21);
    QTest::newRow("SpinEdit1") << "SpinEdit1" << QRect(152, 24, 41, 22);
    QTest::newRow("SpinEdit4") << "SpinEdit4" << QRect(296, 24, 41, 22);
    QTest::newRow("ComboBox2") << "ComboBox2" << QRect(344, 24, 129, 21);
    QTest::newRow("Button1") << "Button1" << QRect(496, 26, 41, 17);
    QTest::newRow("Button3") << "Button3" << QRect(600, 26, 49, 17);
    QTest::newRow("CheckBox1") << "CheckBox1" << QRect(704, 26, 57, 17);
    QTest::newRow("ComboBox1") << "ComboBox1" << QRect(424, 2, 169, 21);
    QTest::newRow("Edit1") << "Edit1" << QRect(600, 2, 178, 21);
    QTest::newRow("Button8") << "Button8" << QRect(785, 2, 49, 20);
}

void TestMainWindow::controlGeometry() {
    QFETCH(QString, name);
    QFETCH(QRect, bounds);
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();
    const std::pair<const char*, QWidget*> controls[] = {
        {"Edit2", form.Edit2},         {"SpinEdit1", form.SpinEdit1}, {"SpinEdit4", form.SpinEdit4},
        {"ComboBox2", form.ComboBox2}, {"Button1", form.Button1},     {"Button3", form.Button3},
        {"CheckBox1", form.CheckBox1}, {"ComboBox1", form.ComboBox1}, {"Edit1", form.Edit1},
        {"Button8", form.Button8}};
    QWidget* control = nullptr;
    for (const auto& [controlName, widget] : controls) {
        if (name == QLatin1String(controlName))
            control = widget;
    }
    QVERIFY(control);
    QCOMPARE(control->parentWidget(), form.Client);
    QCOMPARE(control->geometry(), bounds);
    QVERIFY(control->isVisible());
}

void TestMainWindow::resizeGrowsOnlyListAndStatusBar() {
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();

    // The list fills the client area but for a 2-pixel right margin and the
    // status bar, which runs along the bottom edge.
    const auto checkFill = [&form] {
        const QSize client = form.Client->size();
        QCOMPARE(form.StatusBar1->geometry(), QRect(0, client.height() - 20, client.width(), 20));
        QCOMPARE(form.ListView1->geometry(),
                 QRect(0, 48, client.width() - 2, client.height() - 20 - 1 - 48));
    };
    checkFill();
    if (QTest::currentTestFailed())
        return;

    const QList<QWidget*> fixed = {form.Label1,    form.Label2,    form.Label3,    form.Label4,
                                   form.Label5,    form.Label6,    form.Edit2,     form.SpinEdit1,
                                   form.SpinEdit2, form.SpinEdit3, form.SpinEdit4, form.ComboBox2,
                                   form.Button1,   form.Button2,   form.Button3,   form.Button4,
                                   form.CheckBox1, form.Button7,   form.ComboBox1, form.Edit1,
                                   form.Button8};
    QList<QRect> before;
    for (const QWidget* widget : fixed)
        before << widget->geometry();
    const QRect list = form.ListView1->geometry();
    const QRect status = form.StatusBar1->geometry();

    form.resize(1000, 600);
    QTRY_COMPARE(form.ListView1->width(), list.width() + 150);
    QCOMPARE(form.ListView1->geometry(), list.adjusted(0, 0, 150, 115));
    QCOMPARE(form.StatusBar1->geometry(), status.adjusted(0, 115, 150, 115));
    checkFill();
    for (qsizetype i = 0; i < fixed.size(); ++i)
        QCOMPARE(fixed[i]->geometry(), before[i]);

    // It cannot be made smaller than its first size.
    form.resize(600, 300);
    QTRY_COMPARE(form.size(), QSize(850, 485));
    QCOMPARE(form.ListView1->geometry(), list);
    QCOMPARE(form.StatusBar1->geometry(), status);
}

void TestMainWindow::menuStructure() {
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();

    const QList<QAction*> top = form.MainMenu1->actions();
    QCOMPARE(top.size(), 3);
    QCOMPARE(top[0], form.sdafd1->menuAction());
    QCOMPARE(top[1], form.Edit4->menuAction());
    QCOMPARE(top[2], form.Edit3->menuAction());
    QCOMPARE(form.sdafd1->title(), QStringLiteral("File"));
    QCOMPARE(form.Edit4->title(), QStringLiteral("Edit"));
    QCOMPARE(form.Edit3->title(), QStringLiteral("Help"));

    const QList<QAction*> file = form.sdafd1->actions();
    QCOMPARE(file.size(), 5);
    QCOMPARE(file[0], form.Save1);
    QCOMPARE(file[1], form.Export1);
    QCOMPARE(file[2], form.RestoreBackup1);
    QCOMPARE(form.RestoreBackup1->text(), QStringLiteral("Restore Backup\u2026"));
    QVERIFY(file[3]->isSeparator());
    QCOMPARE(file[4], form.Exit1);
    QCOMPARE(form.Save1->text(), QStringLiteral("Save"));
    QCOMPARE(form.Save1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    QCOMPARE(form.Export1->text(), QStringLiteral("Export"));
    QCOMPARE(form.Export1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    QCOMPARE(form.Exit1->text(), QStringLiteral("Exit"));
    QCOMPARE(form.Exit1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

    // Undo and Redo at the top, disabled while there is nothing to undo or
    // redo.
    const QList<QAction*> edit = form.Edit4->actions();
    QCOMPARE(edit.size(), 5);
    QCOMPARE(edit[0], form.Undo1);
    QCOMPARE(form.Undo1->text(), QStringLiteral("Undo"));
    QCOMPARE(form.Undo1->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Z)});
    QVERIFY(!form.Undo1->isEnabled());
    QCOMPARE(edit[1], form.Redo1);
    QCOMPARE(form.Redo1->text(), QStringLiteral("Redo"));
    QCOMPARE(form.Redo1->shortcuts(),
             QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                  QKeySequence(Qt::CTRL | Qt::Key_Y)}));
    QVERIFY(!form.Redo1->isEnabled());
    QVERIFY(edit[2]->isSeparator());
    QCOMPARE(edit[3], form.Colors1->menuAction());
    QCOMPARE(form.Colors1->title(), QStringLiteral("Colors"));
    QCOMPARE(edit[4], form.csave);
    QCOMPARE(form.csave->text(), QStringLiteral("Exit save config"));
    QVERIFY(form.csave->isCheckable());
    QVERIFY(!form.csave->isChecked());

    const QList<QAction*> help = form.Edit3->actions();
    QCOMPARE(help.size(), 2);
    QCOMPARE(help[0], form.About1);
    QCOMPARE(form.About1->text(), QStringLiteral("About"));
    QCOMPARE(form.About1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_A));
    QCOMPARE(help[1], form.CheckforNewVersion1);
    QCOMPARE(form.CheckforNewVersion1->text(), QStringLiteral("Check for New Version"));
    QVERIFY(form.CheckforNewVersion1->shortcut().isEmpty());
}

void TestMainWindow::spinBoxesOnlyStep() {
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();
    for (SpinEdit* spin : {form.SpinEdit1, form.SpinEdit2, form.SpinEdit3, form.SpinEdit4}) {
        spin->setFocus();
        QTest::keyClicks(spin, QStringLiteral("5"));
        QCOMPARE(spin->value(), 0);
        QCOMPARE(spin->text(), QStringLiteral("0"));
        QTest::keyClick(spin, Qt::Key_Up);
        QTest::keyClick(spin, Qt::Key_Up);
        QCOMPARE(spin->value(), 2);
        QTest::keyClick(spin, Qt::Key_Down);
        QCOMPARE(spin->value(), 1);
        spin->setValue(150);
        QCOMPARE(spin->value(), 100);
        QTest::keyClick(spin, Qt::Key_Up);
        QCOMPARE(spin->value(), 100);
    }
}

void TestMainWindow::addWritesTwoDigitFields_data() {
    QTest::addColumn<int>("season");
    QTest::addColumn<int>("episode");
    QTest::addColumn<int>("downloaded");
    QTest::addColumn<int>("subtitled");
    QTest::addColumn<int>("rank");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("single digits")
        << 9 << 0 << 12 << 5 << 0 << QStringList{"09", "00", "12/05", "*"};
    QTest::newRow("bounds") << 10 << 100 << 0 << 100 << 9
                            << QStringList{"10", "100", "00/100", "* * * * * * * * * *"};
    QTest::newRow("four stars") << 1 << 99 << 3 << 2 << 3
                                << QStringList{"01", "99", "03/02", "* * * *"};
}

void TestMainWindow::addWritesTwoDigitFields() {
    QFETCH(int, season);
    QFETCH(int, episode);
    QFETCH(int, downloaded);
    QFETCH(int, subtitled);
    QFETCH(int, rank);
    QFETCH(QStringList, fields);
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();

    form.Edit1->setText(QStringLiteral("search text"));
    form.Edit2->setFocus();
    QTest::keyClicks(form.Edit2, QStringLiteral("Dark"));
    fillEntry(form, form.Edit2->text(), season, episode, downloaded, subtitled, rank);
    click(form.Button1);

    QVERIFY(s.script().shown().isEmpty());
    QCOMPARE(form.series()->rowCount(), 1);
    QCOMPARE(rowTexts(form, 0), QStringList({"01", "Dark"}) + fields);
    QVERIFY(!form.ListView1->selectionModel()->hasSelection());

    // The entry controls start over; the search text stays.
    QVERIFY(form.Edit2->text().isEmpty());
    for (const SpinEdit* spin : {form.SpinEdit1, form.SpinEdit2, form.SpinEdit3, form.SpinEdit4})
        QCOMPARE(spin->value(), 0);
    QCOMPARE(form.ComboBox2->currentIndex(), 0);
    QCOMPARE(form.Edit1->text(), QStringLiteral("search text"));

    QCOMPARE(form.StatusBar1->panelText(TForm1::RecordsPanel), QStringLiteral("Records: 1"));
    QCOMPARE(form.StatusBar1->panelText(TForm1::SeasonsPanel),
             QStringLiteral("Seasson all: %1").arg(season));
}

void TestMainWindow::addWithEmptyTitleOnlyRefreshesSummary() {
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();
    addRow(form, QStringLiteral("First"), 4);
    QCOMPARE(form.series()->rowCount(), 1);

    form.StatusBar1->setPanelText(0, QStringLiteral("stale"));
    form.StatusBar1->setPanelText(1, QStringLiteral("stale"));
    fillEntry(form, QString(), 7, 3, 2, 1, 5);
    click(form.Button1);

    QCOMPARE(form.series()->rowCount(), 1);
    QCOMPARE(form.StatusBar1->panelText(TForm1::RecordsPanel), QStringLiteral("Records: 1"));
    QCOMPARE(form.StatusBar1->panelText(TForm1::SeasonsPanel), QStringLiteral("Seasson all: 4"));
    // Nothing was added, so nothing was reset either.
    QCOMPARE(form.SpinEdit1->value(), 7);
    QCOMPARE(form.ComboBox2->currentIndex(), 5);
    QVERIFY(s.script().shown().isEmpty());
}

void TestMainWindow::addNumbersRowsByCount() {
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();
    for (int i = 1; i <= 100; ++i)
        addRow(form, QStringLiteral("Series %1").arg(i), 1);

    QCOMPARE(form.series()->rowCount(), 100);
    QCOMPARE(form.series()->text(0, SeriesModel::IdColumn), QStringLiteral("01"));
    QCOMPARE(form.series()->text(8, SeriesModel::IdColumn), QStringLiteral("09"));
    QCOMPARE(form.series()->text(9, SeriesModel::IdColumn), QStringLiteral("10"));
    QCOMPARE(form.series()->text(99, SeriesModel::IdColumn), QStringLiteral("100"));
    QCOMPARE(form.series()->text(99, SeriesModel::TitleColumn), QStringLiteral("Series 100"));
    QCOMPARE(form.StatusBar1->panelText(TForm1::RecordsPanel), QStringLiteral("Records: 100"));
    QCOMPARE(form.StatusBar1->panelText(TForm1::SeasonsPanel), QStringLiteral("Seasson all: 100"));
}

void TestMainWindow::addRefusesTitleCharacters_data() {
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("character");
    QTest::newRow("outside the code page")
        << QStringLiteral("Sz\u0151ke") << QStringLiteral("\u0151");
    QTest::newRow("field separator") << QStringLiteral("A \u00A4 B") << QStringLiteral("\u00A4");
    QTest::newRow("surrogate pair")
        << QStringLiteral("Smile \U0001F600") << QStringLiteral("\U0001F600");
    // A pasted line break would split the row in two in the file.
    QTest::newRow("line feed") << QStringLiteral("Line1\nLine2") << QStringLiteral("line break");
    QTest::newRow("carriage return") << QStringLiteral("A\r\nB") << QStringLiteral("line break");
}

void TestMainWindow::addRefusesTitleCharacters() {
    QFETCH(QString, title);
    QFETCH(QString, character);
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();
    addRow(form, QStringLiteral("Kept"), 2);
    s.script().clear();

    addRow(form, title, 5);

    const QStringList errors = s.script().texts(Kind::Error);
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(character), qPrintable(errors[0]));
    QCOMPARE(form.series()->rowCount(), 1);
    QCOMPARE(rowTexts(form, 0), QStringList({"01", "Kept", "02", "00", "00/00", "*"}));
    QCOMPARE(form.StatusBar1->panelText(TForm1::RecordsPanel), QStringLiteral("Records: 1"));
    QCOMPARE(form.StatusBar1->panelText(TForm1::SeasonsPanel), QStringLiteral("Seasson all: 2"));
}

void TestMainWindow::summaryAddsSeasons() {
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();
    addRow(form, QStringLiteral("A"), 2);
    addRow(form, QStringLiteral("B"), 10);
    QCOMPARE(column(form, SeriesModel::SeasonColumn), QStringList({"02", "10"}));
    QCOMPARE(form.StatusBar1->panelText(TForm1::RecordsPanel), QStringLiteral("Records: 2"));
    QCOMPARE(form.StatusBar1->panelText(TForm1::SeasonsPanel), QStringLiteral("Seasson all: 12"));
}

void TestMainWindow::selectCopiesRowIntoControls() {
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeDatabase(kExampleFile + dbLine({"Odd rank", "07", "08", "09/10", "**"})));
    TForm1& form = s.open();
    QVERIFY(s.script().shown().isEmpty());
    QCOMPARE(form.series()->rowCount(), 3);

    clickRow(form, 0);
    QCOMPARE(form.Edit1->text(), QStringLiteral("Lost"));
    QCOMPARE(form.Edit2->text(), QStringLiteral("Lost"));
    QCOMPARE(form.SpinEdit1->value(), 2);
    QCOMPARE(form.SpinEdit2->value(), 5);
    QCOMPARE(form.SpinEdit3->value(), 3);
    QCOMPARE(form.SpinEdit4->value(), 2);
    QCOMPARE(form.ComboBox2->currentIndex(), 3);
    QVERIFY(form.Button2->isEnabled());
    QVERIFY(form.Button3->isEnabled());
    QCOMPARE(form.selectedIndex().row(), 0);

    clickRow(form, 1);
    QCOMPARE(form.Edit1->text(), QStringLiteral("The Office"));
    QCOMPARE(form.Edit2->text(), QStringLiteral("The Office"));
    QCOMPARE(form.SpinEdit1->value(), 10);
    QCOMPARE(form.SpinEdit2->value(), 12);
    QCOMPARE(form.SpinEdit3->value(), 12);
    QCOMPARE(form.SpinEdit4->value(), 0);
    QCOMPARE(form.ComboBox2->currentIndex(), 0);
    QCOMPARE(form.selectedIndex().row(), 1);

    // A rank that matches no entry exactly leaves the selector alone.
    form.ComboBox2->setCurrentIndex(6);
    clickRow(form, 2);
    QCOMPARE(form.Edit2->text(), QStringLiteral("Odd rank"));
    QCOMPARE(form.SpinEdit4->value(), 10);
    QCOMPARE(form.ComboBox2->currentIndex(), 6);
    QCOMPARE(form.selectedIndex().row(), 2);

    // Deselecting disables the buttons and keeps the values.
    clickRow(form, 2, Qt::ControlModifier);
    QVERIFY(!form.ListView1->selectionModel()->hasSelection());
    QVERIFY(!form.Button2->isEnabled());
    QVERIFY(!form.Button3->isEnabled());
    QCOMPARE(form.Edit2->text(), QStringLiteral("Odd rank"));
    QCOMPARE(form.SpinEdit1->value(), 7);
    QVERIFY(s.script().shown().isEmpty());
}

void TestMainWindow::selectBadRowShowsError_data() {
    QTest::addColumn<QByteArrayList>("fields");
    QTest::addColumn<QString>("error");
    QTest::newRow("season") << QByteArrayList{"Bad season", "abc", "02", "03/02", "*"}
                            << "'abc' is not a valid integer value.";
    QTest::newRow("episode") << QByteArrayList{"Bad episode", "01", "e5", "03/02", "*"}
                             << "'e5' is not a valid integer value.";
    QTest::newRow("no slash") << QByteArrayList{"No slash", "01", "02", "0302", "*"}
                              << "'' is not a valid integer value.";
    QTest::newRow("subtitled") << QByteArrayList{"Bad sub", "01", "02", "03/x", "*"}
                               << "'x' is not a valid integer value.";
}

void TestMainWindow::selectBadRowShowsError() {
    QFETCH(QByteArrayList, fields);
    QFETCH(QString, error);
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeDatabase(dbLine({"Good", "01", "02", "03/02", "* *"}) + dbLine(fields)));
    TForm1& form = s.open();
    QCOMPARE(form.series()->rowCount(), 2);
    s.script().clear();

    clickRow(form, 0);
    QVERIFY(s.script().shown().isEmpty());
    QCOMPARE(form.selectedIndex().row(), 0);

    clickRow(form, 1);
    QCOMPARE(s.script().texts(Kind::Error), QStringList{error});
    QCOMPARE(s.script().shown().size(), 1);
    // Update stays off (the controls do not hold the row), but the row can
    // still be deleted.
    QVERIFY(!form.Button2->isEnabled());
    QVERIFY(form.Button3->isEnabled());
    // The title was copied before the reading failed; the remembered row
    // is still the earlier one.
    const QString title = QString::fromLatin1(fields[0]);
    QCOMPARE(form.Edit2->text(), title);
    QCOMPARE(form.Edit1->text(), title);
    QCOMPARE(form.selectedIndex().row(), 0);

    s.script().clear();
    click(form.Button3);
    QVERIFY(s.script().shown().isEmpty());
    QCOMPARE(column(form, SeriesModel::TitleColumn), QStringList{"Good"});
    QCOMPARE(form.StatusBar1->panelText(TForm1::RecordsPanel), QStringLiteral("Records: 1"));
}

void TestMainWindow::shortLineLoadsWithNotice() {
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeDatabase(dbLine({"First", "01", "02", "03/02", "*"}) +
                            dbLine({"Short", "04", "05"}) +
                            dbLine({"Third", "06", "07", "08/09", "* *"})));
    TForm1& form = s.open();

    QVERIFY(s.script().texts(Kind::Error).isEmpty());
    const QStringList notices = s.script().texts(Kind::Information);
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices[0].contains(QRegularExpression(QStringLiteral("\\b2\\b"))),
             qPrintable(notices[0]));
    QVERIFY2(!notices[0].contains(QRegularExpression(QStringLiteral("\\b[13]\\b"))),
             qPrintable(notices[0]));

    QCOMPARE(column(form, SeriesModel::IdColumn), QStringList({"01", "02", "03"}));
    QCOMPARE(column(form, SeriesModel::TitleColumn), QStringList({"First", "Short", "Third"}));
    QCOMPARE(form.StatusBar1->panelText(TForm1::RecordsPanel), QStringLiteral("Records: 3"));
    QCOMPARE(form.StatusBar1->panelText(TForm1::SeasonsPanel), QStringLiteral("Seasson all: 11"));

    s.script().clear();
    clickRow(form, 1);
    QCOMPARE(s.script().texts(Kind::Error), QStringList{"'' is not a valid integer value."});
    QVERIFY(!form.Button2->isEnabled());
    QVERIFY(form.Button3->isEnabled());
}

void TestMainWindow::titleOnlyLineCanBeDeleted() {
    // A line holding only a title: its season is empty, so the summary
    // cannot be computed until the row is gone.
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeDatabase(dbLine({"First", "01", "02", "03/02", "*"}) + "Lonely\r\n"));
    TForm1& form = s.open();
    QCOMPARE(s.script().texts(Kind::Error), QStringList{"'' is not a valid integer value."});
    QCOMPARE(form.StatusBar1->panelText(TForm1::RecordsPanel), QString());

    s.script().clear();
    clickRow(form, 1);
    QCOMPARE(s.script().texts(Kind::Error), QStringList{"'' is not a valid integer value."});
    s.script().clear();
    click(form.Button3);
    QVERIFY(s.script().shown().isEmpty());
    QCOMPARE(column(form, SeriesModel::TitleColumn), QStringList{"First"});
    QCOMPARE(form.StatusBar1->panelText(TForm1::RecordsPanel), QStringLiteral("Records: 1"));
    QCOMPARE(form.StatusBar1->panelText(TForm1::SeasonsPanel), QStringLiteral("Seasson all: 1"));
}

void TestMainWindow::outOfRangeCountIsClamped() {
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeDatabase(dbLine({"Big", "250", "01", "250/02", "*"})));
    TForm1& form = s.open();
    QVERIFY(s.script().shown().isEmpty());

    clickRow(form, 0);
    QVERIFY(s.script().shown().isEmpty());
    QCOMPARE(form.SpinEdit1->value(), 100);
    QCOMPARE(form.SpinEdit2->value(), 1);
    QCOMPARE(form.SpinEdit3->value(), 100);
    QCOMPARE(form.SpinEdit4->value(), 2);

    click(form.Button2);
    QCOMPARE(rowTexts(form, 0), QStringList({"01", "Big", "100", "01", "100/02", "*"}));
}

void TestMainWindow::updateRewritesSelectedRow() {
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeDatabase(dbLine({"A", "01", "01", "00/00", "*"}) +
                            dbLine({"B", "02", "02", "00/00", "* *"}) +
                            dbLine({"C", "03", "03", "00/00", "* * *"})));
    TForm1& form = s.open();
    const QStringList first = rowTexts(form, 0);
    const QStringList last = rowTexts(form, 2);

    clickRow(form, 1);
    fillEntry(form, QStringLiteral("B2"), 9, 3, 4, 1, 4);
    click(form.Button2);

    QVERIFY(s.script().shown().isEmpty());
    QCOMPARE(form.series()->rowCount(), 3);
    QCOMPARE(rowTexts(form, 1), QStringList({"02", "B2", "09", "03", "04/01", "* * * * *"}));
    QCOMPARE(rowTexts(form, 0), first);
    QCOMPARE(rowTexts(form, 2), last);
    QCOMPARE(form.StatusBar1->panelText(TForm1::RecordsPanel), QStringLiteral("Records: 3"));
    QCOMPARE(form.StatusBar1->panelText(TForm1::SeasonsPanel), QStringLiteral("Seasson all: 13"));
    // The controls and buttons stay as they were.
    QCOMPARE(form.Edit2->text(), QStringLiteral("B2"));
    QCOMPARE(form.SpinEdit1->value(), 9);
    QVERIFY(form.Button2->isEnabled());
    QVERIFY(form.Button3->isEnabled());

    // Update takes the title as it stands, even an empty one.
    form.Edit2->clear();
    click(form.Button2);
    QCOMPARE(rowTexts(form, 1), QStringList({"02", "", "09", "03", "04/01", "* * * * *"}));
}

void TestMainWindow::deleteRenumbersAndResets_data() {
    QTest::addColumn<int>("row");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<int>("seasons");
    QTest::newRow("third") << 2 << QStringList{"A", "B", "D", "E"} << 12;
    QTest::newRow("first") << 0 << QStringList{"B", "C", "D", "E"} << 14;
    QTest::newRow("last") << 4 << QStringList{"A", "B", "C", "D"} << 10;
}

void TestMainWindow::deleteRenumbersAndResets() {
    QFETCH(int, row);
    QFETCH(QStringList, titles);
    QFETCH(int, seasons);
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();
    int season = 0;
    for (const char* title : {"A", "B", "C", "D", "E"})
        addRow(form, QString::fromLatin1(title), ++season);

    clickRow(form, row);
    QVERIFY(form.Button3->isEnabled());
    click(form.Button3);

    QVERIFY(s.script().shown().isEmpty());
    QCOMPARE(column(form, SeriesModel::TitleColumn), titles);
    QCOMPARE(column(form, SeriesModel::IdColumn), QStringList({"01", "02", "03", "04"}));
    // No row is left selected: a second Delete removes nothing.
    QVERIFY(!form.ListView1->selectionModel()->hasSelection());
    QVERIFY(!form.Button2->isEnabled());
    QVERIFY(!form.Button3->isEnabled());
    form.Button3Click();
    QCOMPARE(column(form, SeriesModel::TitleColumn), titles);
    QVERIFY(form.Edit1->text().isEmpty());
    QVERIFY(form.Edit2->text().isEmpty());
    for (const SpinEdit* spin : {form.SpinEdit1, form.SpinEdit2, form.SpinEdit3, form.SpinEdit4})
        QCOMPARE(spin->value(), 0);
    QCOMPARE(form.ComboBox2->currentIndex(), 0);
    QCOMPARE(form.StatusBar1->panelText(TForm1::RecordsPanel), QStringLiteral("Records: 4"));
    QCOMPARE(form.StatusBar1->panelText(TForm1::SeasonsPanel),
             QStringLiteral("Seasson all: %1").arg(seasons));
}

void TestMainWindow::idFixRenumbersSortedRows() {
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();
    for (const char* title : {"Charlie", "Alpha", "Bravo"})
        addRow(form, QString::fromLatin1(title), 1);

    QHeaderView* header = form.ListView1->horizontalHeader();
    const QPoint titleHeader(header->sectionViewportPosition(SeriesModel::TitleColumn) +
                                 header->sectionSize(SeriesModel::TitleColumn) / 2,
                             header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, titleHeader);
    const QStringList sortedTitles = column(form, SeriesModel::TitleColumn);
    QVERIFY2(column(form, SeriesModel::IdColumn) != QStringList({"01", "02", "03"}),
             "the header click did not reorder the rows");

    click(form.Button4);
    QCOMPARE(column(form, SeriesModel::IdColumn), QStringList({"01", "02", "03"}));
    QCOMPARE(column(form, SeriesModel::TitleColumn), sortedTitles);

    addRow(form, QStringLiteral("Delta"), 1);
    QCOMPARE(form.series()->text(3, SeriesModel::IdColumn), QStringLiteral("04"));
    QVERIFY(s.script().shown().isEmpty());
}

void TestMainWindow::idFixOnEmptyListChangesNothing() {
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();
    click(form.Button4);
    QCOMPARE(form.series()->rowCount(), 0);
    QVERIFY(!form.isModified());
    QCOMPARE(form.StatusBar1->panelText(TForm1::RecordsPanel), QStringLiteral("Records: 0"));
    QCOMPARE(form.StatusBar1->panelText(TForm1::ModifiedPanel), QString());
    QVERIFY(s.script().shown().isEmpty());
}

void TestMainWindow::shortcutsWinOverEditBox() {
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();
    addRow(form, QStringLiteral("Lost"), 2);

    form.Edit2->setText(QStringLiteral("typed title"));
    focusControl(form, form.Edit2);
    if (QTest::currentTestFailed())
        return;

    QTest::keyClick(form.Edit2, Qt::Key_A, Qt::ControlModifier);
    const QStringList about = s.script().texts(Kind::Information);
    QCOMPARE(about.size(), 1);
    QVERIFY2(about[0].contains(QStringLiteral("Tellavo v0.8 Beta")), qPrintable(about[0]));
    QVERIFY(!form.Edit2->hasSelectedText());
    QCOMPARE(form.Edit2->text(), QStringLiteral("typed title"));

    QTest::keyClick(form.Edit2, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(s.script().texts(Kind::Information).last(), QStringLiteral("Database saved."));
    QCOMPARE(readFile(s.databasePath()), dbLine({"Lost", "02", "00", "00/00", "*"}));
    QCOMPARE(form.Edit2->text(), QStringLiteral("typed title"));

    QTest::keyClick(form.Edit2, Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!form.isVisible());
    QVERIFY(s.script().texts(Kind::Question).isEmpty());
    QVERIFY(s.script().texts(Kind::Error).isEmpty());
}

void TestMainWindow::shortcutWinsInEveryControl_data() {
    QTest::addColumn<QString>("control");
    for (const char* name :
         {"Edit1", "Edit2", "SpinEdit1", "SpinEdit4", "ComboBox2", "ListView1", "Button1"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestMainWindow::shortcutWinsInEveryControl() {
    QFETCH(QString, control);
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();
    const QHash<QString, QWidget*> controls = {
        {"Edit1", form.Edit1},         {"Edit2", form.Edit2},         {"SpinEdit1", form.SpinEdit1},
        {"SpinEdit4", form.SpinEdit4}, {"ComboBox2", form.ComboBox2}, {"ListView1", form.ListView1},
        {"Button1", form.Button1}};
    QWidget* widget = controls.value(control);
    QVERIFY(widget);
    focusControl(form, widget);
    if (QTest::currentTestFailed())
        return;

    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(s.script().texts(Kind::Information).size(), 1);
    QVERIFY(s.script().texts(Kind::Information)[0].contains(QStringLiteral("Tellavo v0.8 Beta")));
}

void TestMainWindow::exampleFileLoadsAndSavesUnchanged() {
    QCOMPARE(kExampleFile.size(), 52);
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeDatabase(kExampleFile));
    TForm1& form = s.open();

    QVERIFY(s.script().shown().isEmpty());
    QCOMPARE(form.series()->rowCount(), 2);
    QCOMPARE(rowTexts(form, 0), QStringList({"01", "Lost", "02", "05", "03/02", "* * * *"}));
    QCOMPARE(rowTexts(form, 1), QStringList({"02", "The Office", "10", "12", "12/00", "*"}));
    QCOMPARE(form.StatusBar1->panelText(TForm1::RecordsPanel), QStringLiteral("Records: 2"));
    QCOMPARE(form.StatusBar1->panelText(TForm1::SeasonsPanel), QStringLiteral("Seasson all: 12"));

    // Save writes the file anew, not just leaves it be.
    QVERIFY(QFile::remove(s.databasePath()));
    form.Save1->trigger();
    QCOMPARE(s.script().texts(Kind::Information), QStringList{"Database saved."});
    QVERIFY(s.script().texts(Kind::Error).isEmpty());
    QCOMPARE(readFile(s.databasePath()), kExampleFile);
    QCOMPARE(directoryEntries(s.workDirectory()), QStringList{"data.tvb"});
}

void TestMainWindow::titleSurvivesSaveAndLoad_data() {
    QTest::addColumn<QString>("title");
    QTest::newRow("comma and quotes") << QStringLiteral("Red, \"Blue\"");
    QTest::newRow("outer spaces") << QStringLiteral("  Spaced out  ");
    QTest::newRow("code page letters") << QStringLiteral("Caf\u00E9 \u20AC5 \u00BD");
}

void TestMainWindow::titleSurvivesSaveAndLoad() {
    QFETCH(QString, title);
    WindowFixture s;
    QVERIFY(s.valid());
    {
        TForm1& form = s.open();
        addRow(form, QStringLiteral("Before"), 1);
        fillEntry(form, title, 3, 4, 5, 6, 2);
        click(form.Button1);
        form.Save1->trigger();
        QCOMPARE(s.script().texts(Kind::Information), QStringList{"Database saved."});
        s.destroy();
    }
    s.script().clear();
    TForm1& form = s.open();
    QVERIFY(s.script().shown().isEmpty());
    QCOMPARE(form.series()->rowCount(), 2);
    QCOMPARE(rowTexts(form, 1), QStringList({"02", title, "03", "04", "05/06", "* * *"}));
}

void TestMainWindow::saveOverDirectoryFails() {
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(QDir(s.workDirectory()).mkdir(QStringLiteral("data.tvb")));
    QVERIFY(writeFile(s.databasePath() + QStringLiteral("/inside.txt"), "kept"));
    TForm1& form = s.open();
    QVERIFY(s.script().shown().isEmpty());
    QCOMPARE(form.series()->rowCount(), 0);

    addRow(form, QStringLiteral("Lost"), 2);
    form.Save1->trigger();

    const QStringList errors = s.script().texts(Kind::Error);
    QCOMPARE(errors.size(), 1);
    const QString prefix = QStringLiteral("Cannot create file \"%1\". ")
                               .arg(QDir::toNativeSeparators(s.databasePath()));
    QVERIFY2(errors[0].startsWith(prefix), qPrintable(errors[0]));
    QVERIFY2(errors[0].size() > prefix.size() + 1 && errors[0].endsWith(u'.'),
             qPrintable(errors[0]));
    QVERIFY(!s.script().texts(Kind::Information).contains(QStringLiteral("Database saved.")));

    QVERIFY(QFileInfo(s.databasePath()).isDir());
    QCOMPARE(readFile(s.databasePath() + QStringLiteral("/inside.txt")), QByteArray("kept"));
    QCOMPARE(directoryEntries(s.workDirectory()), QStringList{"data.tvb"});
    QVERIFY(form.isModified());
    QCOMPARE(form.series()->rowCount(), 1);
}

void TestMainWindow::failedWriteKeepsOldFile() {
    WindowFixture s;
    QVERIFY(s.valid());
    const SmallTmpfs disk(s.workDirectory());
    if (!disk.mounted())
        QSKIP(disk.refusal().constData());
    QVERIFY(s.writeDatabase(kExampleFile));
    QVERIFY(disk.fill());
    TForm1& form = s.open();
    addRow(form, QStringLiteral("Third"), 1);
    form.Save1->trigger();

    QCOMPARE(s.script().texts(Kind::Error), QStringList{"Stream write error."});
    QVERIFY(s.script().texts(Kind::Information).isEmpty());
    QCOMPARE(readFile(s.databasePath()), kExampleFile);
    QCOMPARE(directoryEntries(s.workDirectory()), QStringList({"data.tvb", "filler"}));
    QVERIFY(form.isModified());

    // With room on the disk again the same command succeeds.
    QVERIFY(QFile::remove(disk.fillerPath()));
    form.Save1->trigger();
    QCOMPARE(s.script().texts(Kind::Information), QStringList{"Database saved."});
    QCOMPARE(readFile(s.databasePath()),
             kExampleFile + dbLine({"Third", "01", "00", "00/00", "*"}));
}

void TestMainWindow::unreadDatabaseAsksBeforeSave() {
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(linkToUnreadableFile(s.databasePath()));
    TForm1& form = s.open();
    const QString path = QDir::toNativeSeparators(s.databasePath());
    QCOMPARE(
        s.script().texts(Kind::Error),
        QStringList{
            QStringLiteral("Cannot open file \"%1\". %2.").arg(path, FileIO::systemReason(EIO))});
    // The load stopped start-up: no rows, and the summary never ran.
    QCOMPARE(form.series()->rowCount(), 0);
    QCOMPARE(form.StatusBar1->panelText(TForm1::RecordsPanel), QString());

    // The file becomes readable again, still holding rows the window never saw.
    QVERIFY(QFile::remove(s.databasePath()));
    QVERIFY(s.writeDatabase(kExampleFile));

    // Saving would replace the unread rows: the user is asked first.
    form.Save1->trigger();
    QCOMPARE(s.script().texts(Kind::Question).size(), 1);
    QVERIFY(s.script().texts(Kind::Question)[0].contains(path));
    QCOMPARE(readFile(s.databasePath()), kExampleFile);
    QVERIFY(s.script().texts(Kind::Information).isEmpty());

    s.script().answer(Dialogs::Answer::Yes);
    form.Save1->trigger();
    QCOMPARE(s.script().texts(Kind::Information), QStringList{"Database saved."});
    QCOMPARE(readFile(s.databasePath()), QByteArray());

    QCOMPARE(s.script().texts(Kind::Question).size(), 2);

    // Once replaced, later saves do not ask again.
    form.Save1->trigger();
    QCOMPARE(s.script().texts(Kind::Question).size(), 2);
}

void TestMainWindow::modifiedPanelFollowsEdits() {
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();
    QCOMPARE(form.StatusBar1->panelText(TForm1::ModifiedPanel), QString());

    addRow(form, QStringLiteral("Lost"), 2);
    QVERIFY(form.isModified());
    QCOMPARE(form.StatusBar1->panelText(TForm1::ModifiedPanel), QStringLiteral("Modified"));
    // The panel lies whole inside the status bar, whatever the credit
    // panel before it takes.
    QVERIFY(form.StatusBar1->rect().contains(form.StatusBar1->panelRect(TForm1::ModifiedPanel)));
    form.resize(1200, 600);
    QVERIFY(form.StatusBar1->rect().contains(form.StatusBar1->panelRect(TForm1::ModifiedPanel)));

    form.Save1->trigger();
    QVERIFY(!form.isModified());
    QCOMPARE(form.StatusBar1->panelText(TForm1::ModifiedPanel), QString());

    clickRow(form, 0);
    form.SpinEdit1->setValue(3);
    click(form.Button2);
    QCOMPARE(form.StatusBar1->panelText(TForm1::ModifiedPanel), QStringLiteral("Modified"));
}

void TestMainWindow::closeAsksAboutUnsavedChanges_data() {
    QTest::addColumn<bool>("edit");
    QTest::addColumn<int>("answer"); // -1: none queued
    QTest::addColumn<bool>("asked");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("saved");
    QTest::newRow("unchanged") << false << -1 << false << true << false;
    QTest::newRow("yes") << true << int(Dialogs::Answer::Yes) << true << true << true;
    QTest::newRow("no") << true << int(Dialogs::Answer::No) << true << true << false;
    QTest::newRow("cancel") << true << int(Dialogs::Answer::Cancel) << true << false << false;
}

void TestMainWindow::closeAsksAboutUnsavedChanges() {
    QFETCH(bool, edit);
    QFETCH(int, answer);
    QFETCH(bool, asked);
    QFETCH(bool, closed);
    QFETCH(bool, saved);
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();
    if (edit)
        addRow(form, QStringLiteral("Lost"), 2);
    if (answer >= 0)
        s.script().answer(Dialogs::Answer(answer));

    QCOMPARE(form.close(), closed);

    const QStringList questions = s.script().texts(Kind::Question);
    if (asked)
        QCOMPARE(questions, QStringList{"Save changes to the series list?"});
    else
        QVERIFY(questions.isEmpty());
    QCOMPARE(form.isVisible(), !closed);
    QCOMPARE(form.series()->rowCount(), edit ? 1 : 0);
    QCOMPARE(readFile(s.databasePath()),
             saved ? dbLine({"Lost", "02", "00", "00/00", "*"}) : QByteArray());
    QCOMPARE(s.script().texts(Kind::Information).contains(QStringLiteral("Database saved.")),
             saved);
    QVERIFY(s.script().texts(Kind::Error).isEmpty());
}

void TestMainWindow::settingsWrittenAtDestruction() {
    WindowFixture s;
    QVERIFY(s.valid());
    s.open();
    QVERIFY(!QFile::exists(s.settingsPath()));
    s.destroy();

    const QByteArray settings = readFile(s.settingsPath());
    QVERIFY2(settings.contains("[Config]\r\n"), settings.constData());
    QVERIFY2(settings.contains("save=no\r\n"), settings.constData());
    QCOMPARE(directoryEntries(s.workDirectory()), QStringList{"data.tvb"});
    QVERIFY(s.script().shown().isEmpty());
}

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
