// Working with a long list in the main window: the quick filter and what
// the commands do while it shows part of the list, Next Episode and Next
// Season, the menu on the rows, and the CSV import with its preview and the
// round trip through the export.

#include "TestSupport.h"
#include "app/TForm1.h"
#include "export/CsvImport.h"
#include "platform/Browser.h"
#include "platform/widgets/Dialogs.h"
#include "view/SeriesFilterModel.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QToolButton>

using namespace TestSupport;
using Kind = Dialogs::Script::Shown::Kind;

namespace {

QByteArray titled(const QByteArray& title, const QByteArray& season = "01",
                  const QByteArray& episode = "01", const QByteArray& rank = "*") {
    return dbLine({title, season, episode, "02/01", rank});
}

// Seven rows; the ranks fall in different buckets.
const QByteArray kSeven =
    titled("Lost", "02") + titled("Pok\xE9mon", "03", "01", "* * *") + titled("The Office", "04") +
    titled("POKEMON Origins", "05", "01", "* * * * * * *") + titled("Dark", "06") +
    titled("Caf\xE9 Society", "07") + titled("Pokey", "08", "01", "* * * * *");

// What a column of the rows shown holds, top to bottom.
QStringList shown(const TForm1& form, int column = SeriesModel::TitleColumn) {
    QStringList texts;
    const QAbstractItemModel* model = form.ListView1->model();
    for (int row = 0; row < model->rowCount(); ++row)
        texts << model->index(row, column).data().toString();
    return texts;
}

// The same of the whole list.
QStringList listed(const TForm1& form, int column = SeriesModel::TitleColumn) {
    QStringList texts;
    for (int row = 0; row < form.series()->rowCount(); ++row)
        texts << form.series()->text(row, column);
    return texts;
}

QStringList rowTexts(const TForm1& form, int row) {
    QStringList texts;
    for (int column = 0; column < SeriesModel::kColumnCount; ++column)
        texts << form.series()->text(row, column);
    return texts;
}

void focusControl(TForm1& form, QWidget* widget) {
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    widget->setFocus();
    QTRY_VERIFY(widget->hasFocus());
}

// Opens the filter with Ctrl+F from the list and types `text`.
void typeFilter(TForm1& form, const QString& text) {
    focusControl(form, form.ListView1);
    QTest::keyClick(form.ListView1, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(form.FilterBar1->FilterEdit->hasFocus());
    // A key at a time, letters beyond ASCII included.
    for (const QChar c : text)
        QTest::sendKeyEvent(QTest::Click, form.FilterBar1->FilterEdit,
                            Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
}

QRect shownRect(const TForm1& form, int row) {
    return form.ListView1->visualRect(form.ListView1->model()->index(row, 1));
}

void clickShownRow(TForm1& form, int row) {
    form.ListView1->scrollTo(form.ListView1->model()->index(row, 1));
    QTest::mouseClick(form.ListView1->viewport(), Qt::LeftButton, {},
                      shownRect(form, row).center());
}

// A right click on a shown row, as the desktop delivers it.
void rightClickShownRow(TForm1& form, int row) {
    const QPoint at = shownRect(form, row).center();
    QContextMenuEvent event(QContextMenuEvent::Mouse, at,
                            form.ListView1->viewport()->mapToGlobal(at));
    QApplication::sendEvent(form.ListView1->viewport(), &event);
}

int selectedShownRow(const TForm1& form) {
    const QModelIndexList rows = form.ListView1->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.first().row() : -1;
}

QString panel(const TForm1& form, int index) {
    return form.StatusBar1->panelText(index);
}

// Exports the list as CSV to `path` through File > Export.
void exportCsv(WindowFixture& w, const QString& path, bool excel) {
    w.script().chooseSaveFile(Dialogs::SaveFileChoice{path, 2});
    w.script().answer(excel ? Dialogs::Answer::Yes : Dialogs::Answer::No);
    w.form()->Export1->trigger();
}

// Imports `path` through File > Import CSV…, answering the preview.
void importCsv(WindowFixture& w, const QString& path, Dialogs::Answer answer) {
    w.script().chooseOpenFile(path);
    w.script().answer(answer);
    w.form()->ImportCsv1->trigger();
}

const Dialogs::Script::Shown* lastShown(const Dialogs::Script& script, Kind kind) {
    const Dialogs::Script::Shown* last = nullptr;
    for (const Dialogs::Script::Shown& shown : script.shown()) {
        if (shown.kind == kind)
            last = &shown;
    }
    return last;
}

} // namespace

class TestQuickWindow : public QObject {
    Q_OBJECT

private slots:
    void filterShowsMatchingRows_data();
    void filterShowsMatchingRows();
    void filterCountsFromTheStart();
    void filterBarOpensAndEscapeCloses();
    void commandsActOnWholeListWhileFiltered();
    void editingWhileFiltered();
    void clearingFilterKeepsSelectionInView();
    void paintingFollowsShownPositions();

    void nextEpisodeAndSeason_data();
    void nextEpisodeAndSeason();
    void nextEpisodeRefusals_data();
    void nextEpisodeRefusals();
    void nextEpisodeNeedsSelection();

    void rowMenu();
    void rowMenuFromKeyboard();

    void importAppendsAsOneStep();
    void importCancelAndFailures();
    void exportImportRoundTrip_data();
    void exportImportRoundTrip();
};

// ---- Quick filter -----------------------------------------------------------

void TestQuickWindow::filterShowsMatchingRows_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("titles");
    QTest::addColumn<QStringList>("ids");
    QTest::newRow("plain finds accented")
        << "pokemon" << QStringList{"Pok\u00E9mon", "POKEMON Origins"} << QStringList{"02", "04"};
    QTest::newRow("capitals and accent")
        << "POK\u00C9" << QStringList{"Pok\u00E9mon", "POKEMON Origins", "Pokey"}
        << QStringList{"02", "04", "07"};
    QTest::newRow("accent alone") << "\u00E9"
                                  << QStringList{"Pok\u00E9mon", "The Office", "POKEMON Origins",
                                                 "Caf\u00E9 Society", "Pokey"}
                                  << QStringList{"02", "03", "04", "06", "07"};
    QTest::newRow("no match") << "xyz" << QStringList() << QStringList();
}

// Each keystroke filters; the rows keep their Ids, and the bar counts them.
void TestQuickWindow::filterShowsMatchingRows() {
    QFETCH(QString, text);
    QFETCH(QStringList, titles);
    QFETCH(QStringList, ids);
    WindowFixture w;
    QVERIFY(w.valid());
    QVERIFY(w.writeDatabase(kSeven));
    TForm1& form = w.open();
    QCOMPARE(form.FilterBar1->isVisible(), false);

    typeFilter(form, text);
    QCOMPARE(shown(form), titles);
    QCOMPARE(shown(form, SeriesModel::IdColumn), ids);
    QCOMPARE(form.FilterBar1->CountLabel->text(), QStringLiteral("%1 of 7").arg(titles.size()));
    QCOMPARE(form.series()->rowCount(), 7);
    // The header keeps its captions with no row shown.
    QCOMPARE(form.ListView1->model()->headerData(1, Qt::Horizontal).toString(),
             QStringLiteral("Title"));

    // Backspace widens the filter again, a character at a time.
    for (qsizetype i = 0; i < text.size(); ++i)
        QTest::keyClick(form.FilterBar1->FilterEdit, Qt::Key_Backspace);
    QCOMPARE(shown(form), listed(form));
    QCOMPARE(form.FilterBar1->CountLabel->text(), QStringLiteral("7 of 7"));
}

// Ctrl+F opens the bar above the status bar and the list gives up its
// height; Escape or the close button empties and hides it.
// The bar counts the rows from the moment it opens, also when the database
// could not be read and the list never changed.
void TestQuickWindow::filterCountsFromTheStart() {
    WindowFixture w;
    QVERIFY(w.valid());
    QVERIFY(linkToUnreadableFile(w.databasePath()));
    TForm1& form = w.open();
    form.Find1->trigger();
    QCOMPARE(form.FilterBar1->CountLabel->text(), QStringLiteral("0 of 0"));
}

void TestQuickWindow::filterBarOpensAndEscapeCloses() {
    WindowFixture w;
    QVERIFY(w.valid());
    QVERIFY(w.writeDatabase(kSeven));
    TForm1& form = w.open();
    const QRect list = form.ListView1->geometry();
    const QRect status = form.StatusBar1->geometry();

    typeFilter(form, QStringLiteral("dark"));
    QVERIFY(form.FilterBar1->isVisible());
    QCOMPARE(form.ListView1->geometry(), list.adjusted(0, 0, 0, -FilterBar::kHeight));
    QCOMPARE(form.FilterBar1->geometry(),
             QRect(0, status.top() - FilterBar::kHeight, status.width(), FilterBar::kHeight));
    QCOMPARE(form.StatusBar1->geometry(), status);
    QCOMPARE(shown(form), QStringList{"Dark"});

    // Ctrl+F again selects the text, so typing replaces it.
    QCOMPARE(form.FilterBar1->CountLabel->text(), QStringLiteral("1 of 7"));
    focusControl(form, form.ListView1);
    QTest::keyClick(form.ListView1, Qt::Key_F, Qt::ControlModifier);
    QVERIFY(form.FilterBar1->FilterEdit->hasFocus());
    QCOMPARE(form.FilterBar1->FilterEdit->selectedText(), QStringLiteral("dark"));
    QTest::keyClicks(form.FilterBar1->FilterEdit, QStringLiteral("lost"));
    QCOMPARE(shown(form), QStringList{"Lost"});

    // The bar stays above the status bar when the window grows.
    form.resize(form.width() + 100, form.height() + 60);
    QTRY_COMPARE(form.FilterBar1->geometry().bottom() + 1, form.StatusBar1->geometry().top());
    QCOMPARE(form.ListView1->geometry().bottom() + 1 + FilterBar::kHeight + 1,
             form.StatusBar1->geometry().top());
    form.resize(form.width() - 100, form.height() - 60);
    QTRY_COMPARE(form.StatusBar1->geometry(), status);

    QTest::keyClick(form.FilterBar1->FilterEdit, Qt::Key_Escape);
    QVERIFY(!form.FilterBar1->isVisible());
    QVERIFY(form.FilterBar1->FilterEdit->text().isEmpty());
    QCOMPARE(form.ListView1->geometry(), list);
    QCOMPARE(shown(form), listed(form));
    QTRY_VERIFY(form.ListView1->hasFocus());

    typeFilter(form, QStringLiteral("o"));
    QCOMPARE(form.ListView1->model()->rowCount(), 6);
    QTest::mouseClick(form.FilterBar1->CloseButton, Qt::LeftButton);
    QVERIFY(!form.FilterBar1->isVisible());
    QCOMPARE(form.ListView1->model()->rowCount(), 7);
    QCOMPARE(form.ListView1->geometry(), list);
    QVERIFY(w.script().shown().isEmpty());
}

// Save, Export, Id Fix, the status panels and the sort take every row,
// whatever the filter shows.
void TestQuickWindow::commandsActOnWholeListWhileFiltered() {
    WindowFixture w;
    QVERIFY(w.valid());
    QVERIFY(w.writeDatabase(kSeven));
    TForm1& form = w.open();
    typeFilter(form, QStringLiteral("poke"));
    QCOMPARE(shown(form).size(), 3);
    QCOMPARE(panel(form, TForm1::RecordsPanel), QStringLiteral("Records: 7"));
    QCOMPARE(panel(form, TForm1::SeasonsPanel), QStringLiteral("Seasson all: 35"));

    form.Save1->trigger();
    QCOMPARE(readFile(w.databasePath()), kSeven);

    const QString csv = QDir(w.workDirectory()).filePath(QStringLiteral("all.csv"));
    exportCsv(w, csv, false);
    QCOMPARE(readFile(csv).count("\r\n"), 8);

    // A click on Title sorts the whole list; the rows shown follow.
    QHeaderView* header = form.ListView1->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(1) + 5, 5));
    QCOMPARE(listed(form), QStringList({"Caf\u00E9 Society", "Dark", "Lost", "POKEMON Origins",
                                        "Pokey", "Pok\u00E9mon", "The Office"}));
    QCOMPARE(shown(form), QStringList({"POKEMON Origins", "Pokey", "Pok\u00E9mon"}));

    form.Button4->click();
    QCOMPARE(listed(form, SeriesModel::IdColumn),
             QStringList({"01", "02", "03", "04", "05", "06", "07"}));
    QCOMPARE(shown(form, SeriesModel::IdColumn), QStringList({"04", "05", "06"}));
    QCOMPARE(form.FilterBar1->CountLabel->text(), QStringLiteral("3 of 7"));
    QVERIFY(w.script().texts(Kind::Error).isEmpty());
}

// Add appends to the list, shown only if it matches; Delete and Update act
// on the row the user selected among those shown.
void TestQuickWindow::editingWhileFiltered() {
    WindowFixture w;
    QVERIFY(w.valid());
    QVERIFY(w.writeDatabase(kSeven));
    TForm1& form = w.open();
    typeFilter(form, QStringLiteral("poke"));

    form.Edit2->setText(QStringLiteral("Dark Matter"));
    form.Button1->click();
    QCOMPARE(form.series()->rowCount(), 8);
    QCOMPARE(shown(form).size(), 3);
    QCOMPARE(form.FilterBar1->CountLabel->text(), QStringLiteral("3 of 8"));
    form.Edit2->setText(QStringLiteral("Pok\u00E9dex"));
    form.Button1->click();
    QCOMPARE(shown(form),
             QStringList({"Pok\u00E9mon", "POKEMON Origins", "Pokey", "Pok\u00E9dex"}));
    QCOMPARE(shown(form, SeriesModel::IdColumn), QStringList({"02", "04", "07", "09"}));
    QCOMPARE(panel(form, TForm1::RecordsPanel), QStringLiteral("Records: 9"));

    // The second row shown is the fourth of the list.
    clickShownRow(form, 1);
    QCOMPARE(form.Edit2->text(), QStringLiteral("POKEMON Origins"));
    QCOMPARE(form.SpinEdit1->value(), 5);
    form.SpinEdit1->setValue(9);
    form.Button2->click();
    QCOMPARE(rowTexts(form, 3),
             QStringList({"04", "POKEMON Origins", "09", "01", "02/01", "* * * * * * *"}));
    QCOMPARE(selectedShownRow(form), 1);

    form.Button3->click();
    QCOMPARE(listed(form),
             QStringList({"Lost", "Pok\u00E9mon", "The Office", "Dark", "Caf\u00E9 Society",
                          "Pokey", "Dark Matter", "Pok\u00E9dex"}));
    QCOMPARE(shown(form, SeriesModel::IdColumn), QStringList({"02", "06", "08"}));

    // A new title that no longer matches takes the row out of what shows.
    clickShownRow(form, 0);
    form.Edit2->setText(QStringLiteral("Digimon"));
    form.Button2->click();
    QCOMPARE(form.series()->text(1, SeriesModel::TitleColumn), QStringLiteral("Digimon"));
    QCOMPARE(shown(form), QStringList({"Pokey", "Pok\u00E9dex"}));
    QCOMPARE(selectedShownRow(form), -1);
    QVERIFY(!form.Button2->isEnabled());
    QVERIFY(!form.Button3->isEnabled());

    // Undo brings it back into the filter and selects it there.
    form.Undo1->trigger();
    QCOMPARE(shown(form), QStringList({"Pok\u00E9mon", "Pokey", "Pok\u00E9dex"}));
    QCOMPARE(selectedShownRow(form), 0);
    QVERIFY(w.script().texts(Kind::Error).isEmpty());
}

// A row found through the filter stays selected, current and in view when
// the filter goes; a row the filter hides loses its selection.
void TestQuickWindow::clearingFilterKeepsSelectionInView() {
    QByteArray file;
    for (int i = 1; i <= 300; ++i)
        file += i == 250 ? titled("Target") : titled("Show " + QByteArray::number(i));
    WindowFixture w;
    QVERIFY(w.valid());
    QVERIFY(w.writeDatabase(file));
    TForm1& form = w.open();

    typeFilter(form, QStringLiteral("targ"));
    QCOMPARE(shown(form), QStringList{"Target"});
    clickShownRow(form, 0);
    QVERIFY(form.Button2->isEnabled());
    QTest::keyClick(form.FilterBar1->FilterEdit, Qt::Key_Escape);

    QCOMPARE(form.ListView1->model()->rowCount(), 300);
    QCOMPARE(selectedShownRow(form), 249);
    QCOMPARE(form.ListView1->currentIndex().row(), 249);
    QVERIFY(form.ListView1->viewport()->rect().contains(shownRect(form, 249)));
    QCOMPARE(form.Edit2->text(), QStringLiteral("Target"));
    QVERIFY(form.Button2->isEnabled());

    // Up from there moves to the row above it, as after a click.
    QTest::keyClick(form.ListView1, Qt::Key_Up);
    QCOMPARE(selectedShownRow(form), 248);
    QCOMPARE(form.Edit2->text(), QStringLiteral("Show 249"));

    typeFilter(form, QStringLiteral("target"));
    QCOMPARE(selectedShownRow(form), -1);
    QVERIFY(!form.Button2->isEnabled());
    QVERIFY(!form.Button3->isEnabled());
    QTest::keyClick(form.FilterBar1->FilterEdit, Qt::Key_Escape);
    QCOMPARE(selectedShownRow(form), -1);

    // Enter in the filter goes to the list, at the first row shown.
    typeFilter(form, QStringLiteral("show 12"));
    QTest::keyClick(form.FilterBar1->FilterEdit, Qt::Key_Return);
    QVERIFY(form.ListView1->hasFocus());
    QCOMPARE(selectedShownRow(form), 0);
    QCOMPARE(form.Edit2->text(), QStringLiteral("Show 12"));
}

// Colours follow the position among the rows shown; the rank colour, the
// tip and the Id are those of the row's own record.
void TestQuickWindow::paintingFollowsShownPositions() {
    WindowFixture w;
    QVERIFY(w.valid());
    QVERIFY(w.writeDatabase(kSeven));
    TForm1& form = w.open();
    typeFilter(form, QStringLiteral("poke"));
    const ColorScheme& colors = form.colors();
    TListView* list = form.ListView1;

    const DrawState first = list->cellState(0, SeriesModel::IdColumn);
    QCOMPARE(first.fillColor, colors.line2);
    QCOMPARE(first.image, int(RowPainting::NavyArrow));
    const DrawState second = list->cellState(1, SeriesModel::RankColumn);
    QCOMPARE(second.fillColor, colors.line1);
    QCOMPARE(second.fontColor, colors.rank[3]); // seven stars
    QCOMPARE(list->cellState(2, SeriesModel::RankColumn).fontColor, colors.rank[2]);

    form.CheckBox1->setChecked(true);
    const QString tip = list->infoTip(1);
    QVERIFY2(tip.contains(QStringLiteral("Id.................: 04\r\n")), qPrintable(tip));
    QVERIFY2(tip.contains(QStringLiteral("Title..............: POKEMON Origins\r\n")),
             qPrintable(tip));
}

// ---- Next Episode, Next Season ----------------------------------------------

void TestQuickWindow::nextEpisodeAndSeason_data() {
    QTest::addColumn<bool>("season");
    QTest::addColumn<QByteArray>("seasonBefore");
    QTest::addColumn<QByteArray>("episodeBefore");
    QTest::addColumn<QString>("seasonAfter");
    QTest::addColumn<QString>("episodeAfter");
    QTest::newRow("episode 09") << false << QByteArray("01") << QByteArray("09") << "01"
                                << "10";
    QTest::newRow("episode 99") << false << QByteArray("03") << QByteArray("99") << "03"
                                << "100";
    QTest::newRow("season 09") << true << QByteArray("09") << QByteArray("12") << "10"
                               << "01";
    QTest::newRow("season 99") << true << QByteArray("99") << QByteArray("07") << "100"
                               << "01";
}

// Ctrl+Up and Ctrl+Shift+Up in the list move the selected row on as one
// step that Undo takes back; the list is "Modified", and the status panels
// and the entry controls follow.
void TestQuickWindow::nextEpisodeAndSeason() {
    QFETCH(bool, season);
    QFETCH(QByteArray, seasonBefore);
    QFETCH(QByteArray, episodeBefore);
    QFETCH(QString, seasonAfter);
    QFETCH(QString, episodeAfter);
    WindowFixture w;
    QVERIFY(w.valid());
    QVERIFY(w.writeDatabase(titled("Other", "02", "03") +
                            titled("Target", seasonBefore, episodeBefore, "* * * *")));
    TForm1& form = w.open();
    clickShownRow(form, 1);
    const QStringList before = rowTexts(form, 1);
    QCOMPARE(panel(form, TForm1::ModifiedPanel), QString());

    focusControl(form, form.ListView1);
    QTest::keyClick(form.ListView1, Qt::Key_Up,
                    season ? Qt::ControlModifier | Qt::ShiftModifier : Qt::ControlModifier);
    QCOMPARE(rowTexts(form, 1),
             QStringList({"02", "Target", seasonAfter, episodeAfter, "02/01", "* * * *"}));
    QCOMPARE(rowTexts(form, 0), QStringList({"01", "Other", "02", "03", "02/01", "*"}));
    QCOMPARE(selectedShownRow(form), 1);
    QCOMPARE(panel(form, TForm1::ModifiedPanel), QStringLiteral("Modified"));
    QCOMPARE(panel(form, TForm1::SeasonsPanel),
             QStringLiteral("Seasson all: %1").arg(2 + seasonAfter.toInt()));
    QCOMPARE(form.SpinEdit1->value(), seasonAfter.toInt());
    QCOMPARE(form.SpinEdit2->value(), episodeAfter.toInt());
    QCOMPARE(form.Undo1->text(),
             season ? QStringLiteral("Undo Next Season") : QStringLiteral("Undo Next Episode"));

    form.Undo1->trigger();
    QCOMPARE(rowTexts(form, 1), before);
    QCOMPARE(panel(form, TForm1::ModifiedPanel), QString());
    QVERIFY(w.script().shown().isEmpty());
}

void TestQuickWindow::nextEpisodeRefusals_data() {
    QTest::addColumn<bool>("season");
    QTest::addColumn<QByteArray>("seasonText");
    QTest::addColumn<QByteArray>("episodeText");
    QTest::addColumn<QString>("message");
    QTest::newRow("episode 100")
        << false << QByteArray("01") << QByteArray("100")
        << "The episode of \"Target\" is already 100, the highest the list holds: it stays as it "
           "is.";
    QTest::newRow("season 100")
        << true << QByteArray("100") << QByteArray("01")
        << "The season of \"Target\" is already 100, the highest the list holds: it stays as it "
           "is.";
    QTest::newRow("episode not a number")
        << false << QByteArray("01") << QByteArray("5a") << "'5a' is not a valid integer value.";
    QTest::newRow("season not a number")
        << true << QByteArray("") << QByteArray("01") << "'' is not a valid integer value.";
}

// A row that cannot move on gives an error box and changes nothing: no
// step, not "Modified".
void TestQuickWindow::nextEpisodeRefusals() {
    QFETCH(bool, season);
    QFETCH(QByteArray, seasonText);
    QFETCH(QByteArray, episodeText);
    QFETCH(QString, message);
    WindowFixture w;
    QVERIFY(w.valid());
    const QByteArray file = titled("Target", seasonText, episodeText);
    QVERIFY(w.writeDatabase(file));
    TForm1& form = w.open();
    // Selecting a row whose numbers cannot be read shows its own error.
    clickShownRow(form, 0);
    QCOMPARE(selectedShownRow(form), 0);
    w.script().clear();

    (season ? form.NextSeason1 : form.NextEpisode1)->trigger();
    QCOMPARE(w.script().texts(Kind::Error), QStringList{message});
    QVERIFY(!form.Undo1->isEnabled());
    QCOMPARE(panel(form, TForm1::ModifiedPanel), QString());
    form.Save1->trigger();
    QCOMPARE(readFile(w.databasePath()), file);

    // With no row selected the commands do nothing.
    form.ListView1->clearSelection();
    w.script().clear();
    form.NextEpisode1->trigger();
    form.NextSeason1->trigger();
    QVERIFY(w.script().shown().isEmpty());
}

// The two commands are offered only while a row is selected: not at start,
// not when the filter hides the selected row or a Delete takes it.
void TestQuickWindow::nextEpisodeNeedsSelection() {
    WindowFixture w;
    QVERIFY(w.valid());
    QVERIFY(w.writeDatabase(kSeven));
    TForm1& form = w.open();
    // How many of the two are enabled.
    const auto offered = [&form] {
        return int(form.NextEpisode1->isEnabled()) + int(form.NextSeason1->isEnabled());
    };
    QCOMPARE(offered(), 0);
    clickShownRow(form, 4); // Dark
    QCOMPARE(offered(), 2);
    typeFilter(form, QStringLiteral("dar"));
    QCOMPARE(offered(), 2);
    typeFilter(form, QStringLiteral("poke"));
    QCOMPARE(offered(), 0);
    QTest::keyClick(form.FilterBar1->FilterEdit, Qt::Key_Escape);
    QCOMPARE(shown(form).size(), 7);
    QCOMPARE(offered(), 0);
    clickShownRow(form, 4);
    QCOMPARE(offered(), 2);
    form.Button3->click();
    QCOMPARE(listed(form).size(), 6);
    QCOMPARE(offered(), 0);
}

// ---- The row menu -----------------------------------------------------------

// A right click selects the row under the pointer and opens the menu, whose
// commands act on that row.
void TestQuickWindow::rowMenu() {
    WindowFixture w;
    QVERIFY(w.valid());
    QVERIFY(w.writeDatabase(kSeven));
    TForm1& form = w.open();
    const Browser::Script browser;
    typeFilter(form, QStringLiteral("o"));
    clickShownRow(form, 0);

    rightClickShownRow(form, 2); // The Office
    QCOMPARE(selectedShownRow(form), 2);
    QCOMPARE(form.Edit2->text(), QStringLiteral("The Office"));
    QTRY_VERIFY(form.RowMenu1->isVisible());
    const QList<QAction*> items = form.RowMenu1->actions();
    QCOMPARE(items.size(), 6);
    QCOMPARE(items[0], form.NextEpisode1);
    QCOMPARE(items[1], form.NextSeason1);
    QVERIFY(items[2]->isSeparator());
    QCOMPARE(items[3], form.SearchOn1);
    QCOMPARE(form.SearchOn1->text(), QStringLiteral("Search on TorrentSpy"));
    QVERIFY(items[4]->isSeparator());
    QCOMPARE(items[5], form.Delete1);
    QCOMPARE(form.Delete1->text(), QStringLiteral("Delete"));
    form.NextEpisode1->trigger();
    form.RowMenu1->hide();
    QCOMPARE(rowTexts(form, 2), QStringList({"03", "The Office", "04", "02", "02/01", "*"}));

    // The search goes where the Search button sends the same title.
    form.ComboBox1->setCurrentIndex(2);
    form.ComboBox1Change();
    rightClickShownRow(form, 2);
    QCOMPARE(form.SearchOn1->text(), QStringLiteral("Search on The Pirate Bay"));
    form.SearchOn1->trigger();
    form.RowMenu1->hide();
    form.Button8Click();
    QCOMPARE(browser.opened().size(), 2);
    QVERIFY(browser.opened().at(0).endsWith(QStringLiteral("=The Office")));
    QCOMPARE(browser.opened().at(0), browser.opened().at(1));

    // Delete from the menu removes the row selected there.
    rightClickShownRow(form, 0);
    form.Delete1->trigger();
    form.RowMenu1->hide();
    QCOMPARE(listed(form), QStringList({"Pok\u00E9mon", "The Office", "POKEMON Origins", "Dark",
                                        "Caf\u00E9 Society", "Pokey"}));

    // Below the last row, and on the header, no row menu opens.
    QVERIFY(!form.RowMenu1->isVisible());
    form.FilterBar1->dismiss();
    const QPoint below(10, form.ListView1->viewport()->height() - 3);
    QContextMenuEvent empty(QContextMenuEvent::Mouse, below,
                            form.ListView1->viewport()->mapToGlobal(below));
    QApplication::sendEvent(form.ListView1->viewport(), &empty);
    QHeaderView* header = form.ListView1->horizontalHeader();
    const QPoint caption(header->sectionViewportPosition(1) + 5, 5);
    QContextMenuEvent onHeader(QContextMenuEvent::Mouse, caption,
                               header->viewport()->mapToGlobal(caption));
    QApplication::sendEvent(header->viewport(), &onHeader);
    QVERIFY(!form.RowMenu1->isVisible());
    QCOMPARE(w.script().texts(Kind::Information),
             QStringList{R"(Press Left click sort "Title" column ASC or DESC.)"});
    QVERIFY(w.script().texts(Kind::Error).isEmpty());
}

// The menu key opens the menu for the row that has the focus, beside it.
void TestQuickWindow::rowMenuFromKeyboard() {
    WindowFixture w;
    QVERIFY(w.valid());
    QVERIFY(w.writeDatabase(kSeven));
    TForm1& form = w.open();
    clickShownRow(form, 4);
    focusControl(form, form.ListView1);
    QContextMenuEvent key(QContextMenuEvent::Keyboard, QPoint(5, 5),
                          form.ListView1->mapToGlobal(QPoint(5, 5)));
    QApplication::sendEvent(form.ListView1, &key);
    QTRY_VERIFY(form.RowMenu1->isVisible());
    const QRect row = shownRect(form, 4);
    QVERIFY(form.RowMenu1->geometry().top() >=
            form.ListView1->viewport()->mapToGlobal(row.topLeft()).y());
    form.NextSeason1->trigger();
    form.RowMenu1->hide();
    QCOMPARE(rowTexts(form, 4), QStringList({"05", "Dark", "07", "01", "02/01", "*"}));
}

// ---- CSV import -------------------------------------------------------------

// The preview counts the rows and lists those it leaves out; Append adds
// the rest with the next Ids, as one step.
void TestQuickWindow::importAppendsAsOneStep() {
    WindowFixture w;
    QVERIFY(w.valid());
    QVERIFY(w.writeDatabase(titled("Lost", "02") + titled("Dark", "03")));
    const QString path = QDir(w.workDirectory()).filePath(QStringLiteral("sheet.csv"));
    QVERIFY(writeFile(path, "\xEF\xBB\xBF"
                            "Episode;Title;Season;Rank\r\n"
                            "5;Pok\xC3\xA9mon;1;***\r\n"
                            "x;Broken;1;*\r\n"
                            "12;\"Red; Blue\";4;10\r\n"));
    TForm1& form = w.open();
    importCsv(w, path, Dialogs::Answer::Yes);

    QCOMPARE(w.script().shown().size(), 2);
    const Dialogs::Script::Shown& dialog = w.script().shown().at(0);
    QCOMPARE(dialog.kind, Kind::OpenFile);
    QCOMPARE(dialog.fileTypes,
             QStringList({"Comma Separated Values File (*.csv)", "All Files (*)"}));
    const Dialogs::Script::Shown* preview = lastShown(w.script(), Kind::ListQuestion);
    QVERIFY(preview);
    QCOMPARE(preview->title, QStringLiteral("Import CSV"));
    QCOMPARE(preview->acceptButton, QStringLiteral("Append"));
    QVERIFY2(preview->text.startsWith(QStringLiteral("2 rows will be added to the list.")),
             qPrintable(preview->text));
    QCOMPARE(preview->items, QStringList{"Line 3: Episode \"x\" is not a whole number."});

    QCOMPARE(form.series()->rowCount(), 4);
    QCOMPARE(rowTexts(form, 2), QStringList({"03", "Pok\u00E9mon", "01", "05", "00/00", "* * *"}));
    QCOMPARE(rowTexts(form, 3),
             QStringList({"04", "Red; Blue", "04", "12", "00/00", "* * * * * * * * * *"}));
    QCOMPARE(panel(form, TForm1::RecordsPanel), QStringLiteral("Records: 4"));
    QCOMPARE(panel(form, TForm1::SeasonsPanel), QStringLiteral("Seasson all: 10"));
    QCOMPARE(panel(form, TForm1::ModifiedPanel), QStringLiteral("Modified"));
    QCOMPARE(form.Undo1->text(), QStringLiteral("Undo Import"));
    form.Undo1->trigger();
    QCOMPARE(listed(form), QStringList({"Lost", "Dark"}));
    QCOMPARE(panel(form, TForm1::ModifiedPanel), QString());

    // Redo brings the rows back selected, as one range: a range for each
    // row would slow every later selection change on a long import.
    form.Redo1->trigger();
    QCOMPARE(form.series()->rowCount(), 4);
    const QItemSelection selection = form.ListView1->selectionModel()->selection();
    QCOMPARE(selection.size(), 1);
    QCOMPARE(selection.front().top(), 2);
    QCOMPARE(selection.front().bottom(), 3);
    QCOMPARE(form.Edit2->text(), QStringLiteral("Pok\u00E9mon"));
    // An Add keeps them selected, still as one range.
    form.Edit2->setText(QStringLiteral("Eve"));
    form.Button1->click();
    QCOMPARE(form.series()->rowCount(), 5);
    QCOMPARE(form.ListView1->selectionModel()->selection().size(), 1);
    QCOMPARE(form.ListView1->selectionModel()->selection().front().top(), 2);
    QCOMPARE(form.ListView1->selectionModel()->selection().front().bottom(), 3);
    QVERIFY(w.script().texts(Kind::Error).isEmpty());
}

// Cancel anywhere changes nothing; a file that cannot be read or has no
// Title column says why; a file with no row to take offers Cancel alone.
void TestQuickWindow::importCancelAndFailures() {
    WindowFixture w;
    QVERIFY(w.valid());
    QVERIFY(w.writeDatabase(titled("Lost")));
    const QDir dir(w.workDirectory());
    const QString good = dir.filePath(QStringLiteral("good.csv"));
    QVERIFY(writeFile(good, "Title\r\nDark\r\n"));
    TForm1& form = w.open();

    importCsv(w, good, Dialogs::Answer::No);
    w.script().chooseOpenFile(std::nullopt);
    form.ImportCsv1->trigger();
    QCOMPARE(listed(form), QStringList{"Lost"});
    QVERIFY(!form.Undo1->isEnabled());

    const QString unreadable = dir.filePath(QStringLiteral("unreadable.csv"));
    QVERIFY(linkToUnreadableFile(unreadable));
    const QString headless = dir.filePath(QStringLiteral("headless.csv"));
    QVERIFY(writeFile(headless, "Name,Season\r\nDark,1\r\n"));
    const QString hopeless = dir.filePath(QStringLiteral("hopeless.csv"));
    QVERIFY(writeFile(hopeless, "Title,Rank\r\nDark,12\r\n"));
    QVERIFY(dir.mkdir(QStringLiteral("folder")));
    // A file picked by mistake, such as a film, is refused before it is read
    // (reading takes several times its size in memory); the file is sparse,
    // so it takes no room on the disk.
    const QString huge = dir.filePath(QStringLiteral("huge.csv"));
    QVERIFY(writeFile(huge, "Title\r\nDark\r\n"));
    QVERIFY(QFile::resize(huge, qint64(Import::kMaxFileBytes) + 1));
    w.script().clear();
    for (const QString& name :
         {QStringLiteral("missing.csv"), QStringLiteral("folder"), QStringLiteral("unreadable.csv"),
          QStringLiteral("huge.csv"), QStringLiteral("headless.csv")}) {
        w.script().chooseOpenFile(dir.filePath(name));
        form.ImportCsv1->trigger();
    }
    QVERIFY(lastShown(w.script(), Kind::ListQuestion) == nullptr);
    const QStringList errors = w.script().texts(Kind::Error);
    QCOMPARE(errors.size(), 5);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(errors[i].startsWith(QStringLiteral("Cannot open file \"")),
                 qPrintable(errors[i]));
    QCOMPARE(errors[3], QStringLiteral("Cannot open file \"%1\". It is larger than 64 MB.")
                            .arg(QDir::toNativeSeparators(huge)));
    QVERIFY(errors[4].startsWith(QStringLiteral("The file has no header line naming a Title")));

    w.script().clear();
    importCsv(w, hopeless, Dialogs::Answer::Yes);
    const Dialogs::Script::Shown* preview = lastShown(w.script(), Kind::ListQuestion);
    QVERIFY(preview);
    QVERIFY(preview->acceptButton.isEmpty());
    QVERIFY(preview->text.startsWith(QStringLiteral("No row of the file can be added")));
    QCOMPARE(preview->items, QStringList{"Line 2: Rank \"12\" is not 1 to 10 stars."});
    QCOMPARE(listed(form), QStringList{"Lost"});
    QVERIFY(!form.Undo1->isEnabled());
    QCOMPARE(panel(form, TForm1::ModifiedPanel), QString());
}

void TestQuickWindow::exportImportRoundTrip_data() {
    QTest::addColumn<bool>("excel");
    QTest::newRow("plain") << false;
    QTest::newRow("semicolons") << true;
}

// A list exported as CSV and imported into an empty list gives the same
// rows: the database file saved from them is the same, byte for byte.
void TestQuickWindow::exportImportRoundTrip() {
    QFETCH(bool, excel);
    const QByteArray file =
        dbLine({"Red, Blue", "02", "10", "10/09", "*"}) +
        dbLine({"Say \"Hi\"; now", "00", "00", "00/00", "* * * * * * * * * *"}) +
        dbLine({" Spaced ", "100", "100", "100/100", "* *"}) +
        dbLine({"Caf\xE9 \x80 \xFF", "09", "99", "05/03", "* * * * *"}) +
        dbLine({"No rank", "01", "01", "01/01", ""}) +
        dbLine({"Id,Title", "01", "02", "03/04", "* * * *"});
    QTemporaryDir exports;
    QVERIFY(exports.isValid());
    const QString csv = exports.filePath(QStringLiteral("list.csv"));
    {
        WindowFixture w;
        QVERIFY(w.valid());
        QVERIFY(w.writeDatabase(file));
        w.open();
        exportCsv(w, csv, excel);
        QVERIFY(w.script().texts(Kind::Error).isEmpty());
    }
    WindowFixture w;
    QVERIFY(w.valid());
    TForm1& form = w.open();
    importCsv(w, csv, Dialogs::Answer::Yes);
    const Dialogs::Script::Shown* preview = lastShown(w.script(), Kind::ListQuestion);
    QVERIFY(preview);
    QVERIFY(preview->items.isEmpty());
    QCOMPARE(form.series()->rowCount(), 6);
    form.Save1->trigger();
    QCOMPARE(readFile(w.databasePath()), file);
    QCOMPARE(listed(form, SeriesModel::IdColumn),
             QStringList({"01", "02", "03", "04", "05", "06"}));
}

QTEST_MAIN(TestQuickWindow)
#include "tst_quickwindow.moc"
