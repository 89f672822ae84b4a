// The main list as the user meets it through the window: sorting by header
// clicks, the row and cell painting, the Quick Info tip, the credit panel,
// and the settings file and colour commands that drive them.

#include "TestSupport.h"
#include "app/TForm1.h"
#include "platform/widgets/Dialogs.h"
#include "view/RowPainting.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHeaderView>
#include <QHelpEvent>
#include <QScopeGuard>
#include <QScreen>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>
#include <memory>

using namespace TestSupport;

namespace {

// A line with the given title and rank, the other fields fixed.
QByteArray titled(const QByteArray& title, const QByteArray& rank = "*",
                  const QByteArray& season = "01") {
    // Season, episode and down/sub default to "01", "01" and "01/01", so tests that sort by title
    // or rank change only those fields.
    return dbLine({title, season, "01", "01/01", rank});
}

// Reads the model row by row from the top, so the result shows the display order after any sort.
QStringList columnTexts(const TForm1& form, int column) {
    QStringList texts;
    for (int row = 0; row < form.series()->rowCount(); ++row)
        texts << form.series()->text(row, column);
    return texts;
}

// One header image number per column; the tests use 0 and 1.
QList<int> headerImages(const TForm1& form) {
    QList<int> images;
    for (int column = 0; column < SeriesModel::kColumnCount; ++column)
        images << form.series()->headerImage(column);
    return images;
}

// Clicking 5 pixels inside the section's left edge lands on that column's header and not on the
// border it shares with the column before it.
void clickHeader(TForm1& form, int column) {
    QHeaderView* header = form.ListView1->horizontalHeader();
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, 5));
}

// Clicks the centre of the title cell of the given row.
void clickRow(TForm1& form, int row) {
    const QRect rect = form.ListView1->visualRect(form.ListView1->model()->index(row, 1));
    QTest::mouseClick(form.ListView1->viewport(), Qt::LeftButton, {}, rect.center());
}

// Returns -1 when no row, or more than one row, is selected.
int selectedRow(const TForm1& form) {
    const QModelIndexList rows = form.ListView1->selectionModel()->selectedRows();
    return rows.size() == 1 ? rows.first().row() : -1;
}

// This is a settings file holding just the save mark. Tests put it in front of other sections
// because without save=yes the window ignores the rest of the file (see settingsAtStart).
const QByteArray kSwitchedOn = "[Config]\r\nsave=yes\r\n";

// The file a first exit with the mark set writes when nothing was changed.
const QByteArray kDefaultFile = "[Window]\r\ntop=168\r\nleft=112\r\nwidth=850\r\nheight=485\r\n"
                                "[Config]\r\ninfo=0\r\nsave=yes\r\n"
                                "[Colors]\r\nhint=clMoneyGreen\r\nlistbg=$00F5F5F5\r\n"
                                "line1=$00E6E6E6\r\nline2=$00DDDDDD\r\njetomedia=$007C4F43\r\n"
                                "font=clWindowText\r\n*=clRed\r\n**=clBlue\r\n***=$000080FF\r\n"
                                "****=$00C1D12E\r\n*****=clGreen\r\n";

// The Edit > Colors commands that open the colour picker, by settings key.
struct ColourCommand {
    // The settings key the command's colour is written under.
    const char* key;
    // A pointer to the TForm1 action, applied to a live form with .*.
    QAction* TForm1::*action;
    // Returns a reference into a scheme, so the same entry can be read from the form's colours and
    // written into an expected copy.
    ColorValue& (*slot)(ColorScheme&);
};

// Eleven commands, one per settings key of the [Colors] section; colourCommand writes every key in
// this order.
const ColourCommand kColourCommands[] = {
    {"hint", &TForm1::InfoHint1, [](ColorScheme& s) -> ColorValue& { return s.hint; }},
    {"listbg", &TForm1::Background1,
     [](ColorScheme& s) -> ColorValue& { return s.listBackground; }},
    {"line1", &TForm1::Line11, [](ColorScheme& s) -> ColorValue& { return s.line1; }},
    {"line2", &TForm1::Line21, [](ColorScheme& s) -> ColorValue& { return s.line2; }},
    {"jetomedia", &TForm1::JetoMedia1, [](ColorScheme& s) -> ColorValue& { return s.credit; }},
    {"font", &TForm1::ListFont1, [](ColorScheme& s) -> ColorValue& { return s.listFont; }},
    {"*", &TForm1::N2, [](ColorScheme& s) -> ColorValue& { return s.rank[0]; }},
    {"**", &TForm1::N3, [](ColorScheme& s) -> ColorValue& { return s.rank[1]; }},
    {"***", &TForm1::N4, [](ColorScheme& s) -> ColorValue& { return s.rank[2]; }},
    {"****", &TForm1::Rate671, [](ColorScheme& s) -> ColorValue& { return s.rank[3]; }},
    {"*****", &TForm1::Rate9101, [](ColorScheme& s) -> ColorValue& { return s.rank[4]; }},
};

// Returns nullptr for a key not in the table; colourCommand verifies the result before using it.
const ColourCommand* findColourCommand(const QByteArray& key) {
    for (const ColourCommand& command : kColourCommands) {
        if (key == command.key)
            return &command;
    }
    return nullptr;
}

// The first column of `rect`, counted from its left edge, that holds a pixel
// other than `fill`; -1 when the rectangle is blank.
int firstInkColumn(const QImage& image, const QRect& rect, const QColor& fill) {
    // Scans whole columns from the left, so the first pixel found is in the leftmost column
    // holding ink. rgb() drops the alpha from the comparison.
    for (int x = rect.left(); x <= rect.right(); ++x) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            if (image.pixelColor(x, y).rgb() != fill.rgb())
                return x - rect.left();
        }
    }
    return -1;
}

// How close the pixel of `rect` nearest to `colour` comes to it (the sum of
// the channel differences).
int nearestDistance(const QImage& image, const QRect& rect, const QColor& colour) {
    // Starts at the largest possible sum, 3 × 255 = 765, which is also what an empty rectangle
    // returns.
    int best = 3 * 255;
    for (int x = rect.left(); x <= rect.right(); ++x) {
        for (int y = rect.top(); y <= rect.bottom(); ++y) {
            const QColor pixel = image.pixelColor(x, y);
            best = std::min(best, std::abs(pixel.red() - colour.red()) +
                                      std::abs(pixel.green() - colour.green()) +
                                      std::abs(pixel.blue() - colour.blue()));
        }
    }
    return best;
}

} // namespace

class TestListView : public QObject {
    Q_OBJECT

private slots:
    // Sorting
    void titleClicksAlternateThenRankSortsAscending();
    void sortOrder_data();
    void sortOrder();
    void addedRowGoesToEndAndNextClickReverses();
    void quickSecondClickSortsAgain();
    void rightClickExplainsAndChangesNothing();
    void updateAfterSortWritesHighlightedRecord();
    void idFixAfterSortNumbersSortedOrder();

    // Painting and the info tip
    void rowsAndCellsFollowPositions();
    void rankColour_data();
    void rankColour();
    void infoTipFollowsCheckBoxAndHintColour();
    void infoTipFitsTheList();
    void creditPanelFollowsWindowWidth();

    // Settings through the window
    void settingsAtStart_data();
    void settingsAtStart();
    void savedGeometryFitsTheScreen_data();
    void savedGeometryFitsTheScreen();
    void listBackgroundForms_data();
    void listBackgroundForms();
    void fontColourReachesListAndEditorGrid();
    void unreadableColourKeepsStartupColour();
    void markFlippedTwiceStaysClear();
    void firstFullWriteHoldsDefaults();
    void clearedMarkChangesOnlySave();
    void writeFailureAtExit_data();
    void writeFailureAtExit();
    void programDirectoryDecidesNotWorkingDirectory();

    // Colour commands
    void colourCommand_data();
    void colourCommand();
    void cancelledPickerChangesNothing();
    void defaultKeepsGridBackground();
    void colourCommandKeepsMaximisedWindow();
};

// ---- Sorting --------------------------------------------------------------

void TestListView::titleClicksAlternateThenRankSortsAscending() {
    WindowFixture w;
    QVERIFY(w.valid());
    QVERIFY(w.writeDatabase(titled("Lost", "* * * *") + titled("alpha", "*") +
                            titled("Zorro", "* * *")));
    w.open();
    TForm1& form = *w.form();
    const QList<int> allUp = {0, 0, 0, 0, 0, 0};
    // Before any click every header shows image 0 and nothing is marked modified.
    QCOMPARE(headerImages(form), allUp);
    QCOMPARE(form.StatusBar1->panelText(TForm1::ModifiedPanel), QString());

    clickHeader(form, SeriesModel::TitleColumn);
    // The first click sorts ascending by byte value, so the capitals "Lost" and "Zorro" come
    // before "alpha". The image stays 0 until the second click.
    QCOMPARE(columnTexts(form, 1), QStringList({"Lost", "Zorro", "alpha"}));
    QCOMPARE(headerImages(form), allUp);
    // The rows now differ from the file.
    QCOMPARE(form.StatusBar1->panelText(TForm1::ModifiedPanel), QStringLiteral("Modified"));

    clickHeader(form, SeriesModel::TitleColumn);
    // The second click on the same column reverses the order and shows image 1 on it.
    QCOMPARE(columnTexts(form, 1), QStringList({"alpha", "Zorro", "Lost"}));
    QCOMPARE(headerImages(form), QList<int>({0, 1, 0, 0, 0, 0}));

    clickHeader(form, SeriesModel::TitleColumn);
    QCOMPARE(columnTexts(form, 1), QStringList({"Lost", "Zorro", "alpha"}));
    QCOMPARE(headerImages(form), allUp);

    // Another column starts ascending again, while the image keeps alternating.
    clickHeader(form, SeriesModel::RankColumn);
    // The rank sort also reorders the titles: alpha (*), Zorro (* * *), Lost (* * * *).
    QCOMPARE(columnTexts(form, 5), QStringList({"*", "* * *", "* * * *"}));
    QCOMPARE(columnTexts(form, 1), QStringList({"alpha", "Zorro", "Lost"}));
    QCOMPARE(headerImages(form), QList<int>({0, 0, 0, 0, 0, 1}));

    // The Id column sorts by the Ids, which still name the file order.
    clickHeader(form, SeriesModel::IdColumn);
    // Lost, alpha and Zorro were loaded as 01, 02 and 03, so the Id sort brings back the file
    // order.
    QCOMPARE(columnTexts(form, 0), QStringList({"01", "02", "03"}));
    QCOMPARE(columnTexts(form, 1), QStringList({"Lost", "alpha", "Zorro"}));
}

void TestListView::sortOrder_data() {
    QTest::addColumn<QByteArray>("database");
    QTest::addColumn<int>("column");
    QTest::addColumn<QStringList>("titles"); // after one click, top to bottom

    // Byte order puts capitals before lowercase letters and the Latin-1 byte 0xC9 after both;
    // "Lost" stays ahead of "lost".
    QTest::newRow("titles by byte value")
        << titled("alpha") + titled("Zorro") + titled("\xC9tude") + titled("Lost") + titled("lost")
        << 1 << QStringList({"Lost", "Zorro", "alpha", "lost", QString::fromLatin1("\xC9tude")});
    // Seasons compare as text, character by character: "02" < "10" < "100" < "11".
    QTest::newRow("three digits sort by characters")
        << titled("a", "*", "11") + titled("b", "*", "100") + titled("c", "*", "10") +
               titled("d", "*", "02")
        << 2 << QStringList({"d", "c", "b", "a"});
    // The three rows with season 05 keep their file order c, a, d behind b (01), so the sort is
    // stable.
    QTest::newRow("equal texts keep their order")
        << titled("c", "*", "05") + titled("a", "*", "05") + titled("b", "*", "01") +
               titled("d", "*", "05")
        << 2 << QStringList({"b", "c", "a", "d"});
    // Ranks sort by star count: one, two, three, ten.
    QTest::newRow("rank by number of stars")
        << titled("three", "* * *") + titled("ten", "* * * * * * * * * *") + titled("one", "*") +
               titled("two", "* *")
        << 5 << QStringList({"one", "two", "three", "ten"});
}

void TestListView::sortOrder() {
    QFETCH(QByteArray, database);
    QFETCH(int, column);
    QFETCH(QStringList, titles);

    WindowFixture w;
    QVERIFY(w.valid());
    QVERIFY(w.writeDatabase(database));
    w.open();
    clickHeader(*w.form(), column);
    QCOMPARE(columnTexts(*w.form(), 1), titles);
}

// After an ascending title sort, a new record is appended as the last row rather than placed in
// sorted order. It gets Id 04, the next after the three records.
void TestListView::addedRowGoesToEndAndNextClickReverses() {
    WindowFixture w;
    QVERIFY(w.valid());
    QVERIFY(w.writeDatabase(titled("b") + titled("a") + titled("c")));
    w.open();
    TForm1& form = *w.form();

    clickHeader(form, SeriesModel::TitleColumn);
    QCOMPARE(columnTexts(form, 1), QStringList({"a", "b", "c"}));

    form.Edit2->setText(QStringLiteral("bb"));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    QCOMPARE(columnTexts(form, 1), QStringList({"a", "b", "c", "bb"}));
    QCOMPARE(form.series()->text(3, 0), QStringLiteral("04"));

    // The next click on the same header sorts descending and shows image 1, taking the added row
    // in with the others.
    clickHeader(form, SeriesModel::TitleColumn);
    QCOMPARE(columnTexts(form, 1), QStringList({"c", "bb", "b", "a"}));
    QCOMPARE(form.series()->headerImage(SeriesModel::TitleColumn), 1);
}

// Two quick clicks on a header arrive as a click and a double click; each
// sorts.
void TestListView::quickSecondClickSortsAgain() {
    WindowFixture w;
    QVERIFY(w.valid());
    QVERIFY(w.writeDatabase(titled("b") + titled("a") + titled("c")));
    w.open();
    TForm1& form = *w.form();
    QHeaderView* header = form.ListView1->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(SeriesModel::TitleColumn) + 5, 5);
    // What Qt delivers: press, release, double click, release.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(header->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(header->viewport(), Qt::LeftButton, {}, at);
    // Both clicks sorted, so the second left the list descending with image 1, and no dialog was
    // shown.
    QCOMPARE(columnTexts(form, 1), QStringList({"c", "b", "a"}));
    QCOMPARE(headerImages(form), QList<int>({0, 1, 0, 0, 0, 0}));
    QVERIFY(w.script().shown().isEmpty());
}

// The context menu event goes straight to the header's viewport at the Down/Sub section.
void TestListView::rightClickExplainsAndChangesNothing() {
    WindowFixture w;
    QVERIFY(w.valid());
    QVERIFY(w.writeDatabase(titled("b") + titled("c") + titled("a")));
    w.open();
    TForm1& form = *w.form();
    clickHeader(form, SeriesModel::TitleColumn);
    const QStringList order = columnTexts(form, 1);
    const QList<int> images = headerImages(form);

    QHeaderView* header = form.ListView1->horizontalHeader();
    const QPoint at(header->sectionViewportPosition(SeriesModel::DownSubColumn) + 5, 5);
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, header->viewport()->mapToGlobal(at));
    QApplication::sendEvent(header->viewport(), &event);

    // The right click only shows a hint naming the column under the pointer.
    QCOMPARE(w.script().texts(Dialogs::Script::Shown::Information),
             QStringList({R"(Press Left click sort "Down/Sub" column ASC or DESC.)"}));
    QCOMPARE(columnTexts(form, 1), order);
    QCOMPARE(headerImages(form), images);

    // Neither the sort direction nor the image flag moved.
    clickHeader(form, SeriesModel::TitleColumn);
    // The following title click sorts descending (c, b, a). The right click therefore did not
    // advance the direction, which is still the one after a single click.
    QCOMPARE(columnTexts(form, 1), QStringList({"c", "b", "a"}));
    QCOMPARE(form.series()->headerImage(SeriesModel::TitleColumn), 1);
}

void TestListView::updateAfterSortWritesHighlightedRecord() {
    WindowFixture w;
    QVERIFY(w.valid());
    QVERIFY(w.writeDatabase(titled("Charlie", "* *", "03") + titled("Alpha", "*", "01") +
                            titled("Bravo", "* * *", "02")));
    w.open();
    TForm1& form = *w.form();

    // Clicking a row loads its title into Edit2 and enables Button2.
    clickRow(form, 0);
    QCOMPARE(form.Edit2->text(), QStringLiteral("Charlie"));
    QVERIFY(form.Button2->isEnabled());

    clickHeader(form, SeriesModel::TitleColumn);
    QCOMPARE(columnTexts(form, 1), QStringList({"Alpha", "Bravo", "Charlie"}));
    // After the sort the selection follows the record, so Charlie is selected at row 2.
    QCOMPARE(selectedRow(form), 2);

    form.Edit2->setText(QStringLiteral("Charlie Two"));
    QTest::mouseClick(form.Button2, Qt::LeftButton);

    // Button2 rewrites the selected record at its new position. It keeps Id 01, season 03 and rank
    // "* *", and only the title changes.
    QCOMPARE(columnTexts(form, 1), QStringList({"Alpha", "Bravo", "Charlie Two"}));
    QCOMPARE(form.series()->text(2, 0), QStringLiteral("01"));
    QCOMPARE(form.series()->text(2, 2), QStringLiteral("03"));
    QCOMPARE(form.series()->text(2, 5), QStringLiteral("* *"));
    // The record now at the remembered position keeps its fields.
    QCOMPARE(form.series()->text(0, 2), QStringLiteral("01"));
    QCOMPARE(form.series()->text(0, 5), QStringLiteral("*"));
    QVERIFY(w.script().texts(Dialogs::Script::Shown::Error).isEmpty());
}

void TestListView::idFixAfterSortNumbersSortedOrder() {
    WindowFixture w;
    QVERIFY(w.valid());
    QVERIFY(w.writeDatabase(titled("Charlie") + titled("Alpha") + titled("Bravo")));
    w.open();
    TForm1& form = *w.form();

    clickHeader(form, SeriesModel::TitleColumn);
    // After the title sort the Ids read 02, 03, 01: Alpha, Bravo and Charlie keep the Ids of their
    // file positions.
    QCOMPARE(columnTexts(form, 0), QStringList({"02", "03", "01"}));

    QTest::mouseClick(form.Button4, Qt::LeftButton);
    // Button4 renumbers the Ids in display order, not in file order.
    QCOMPARE(columnTexts(form, 0), QStringList({"01", "02", "03"}));
    QCOMPARE(columnTexts(form, 1), QStringList({"Alpha", "Bravo", "Charlie"}));

    form.Edit2->setText(QStringLiteral("Delta"));
    QTest::mouseClick(form.Button1, Qt::LeftButton);
    // An added record takes the next Id after the renumbered ones.
    QCOMPARE(columnTexts(form, 0), QStringList({"01", "02", "03", "04"}));
    QCOMPARE(form.series()->text(3, 1), QStringLiteral("Delta"));
}

// ---- Painting and the info tip ----------------------------------------------

void TestListView::rowsAndCellsFollowPositions() {
    WindowFixture w;
    QVERIFY(w.valid());
    QVERIFY(w.writeDatabase(titled("A", "* * * * * * *") + titled("B", "**") + titled("C", "*") +
                            titled("D", "* * * * * * * * * *")));
    w.open();
    TForm1& form = *w.form();
    TListView* list = form.ListView1;
    const ColorScheme& colors = form.colors();

    // Rows alternate their fill by position: even rows use line2 and odd rows line1. Column 0
    // shows a navy arrow on even rows and a grey arrow on odd ones.
    QCOMPARE(list->cellState(0, 0).fillColor, colors.line2);
    QCOMPARE(list->cellState(0, 0).image, int(RowPainting::NavyArrow));
    QCOMPARE(list->cellState(1, 0).fillColor, colors.line1);
    QCOMPARE(list->cellState(1, 0).image, int(RowPainting::GreyArrow));
    QCOMPARE(list->cellState(2, 0).fillColor, colors.line2);
    for (int column = 1; column < SeriesModel::kColumnCount; ++column) {
        QCOMPARE(list->cellState(0, column).fillColor, colors.line2);
        QCOMPARE(list->cellState(1, column).fillColor, colors.line1);
    }

    // Only the title and rank columns are bold.
    const bool bold[] = {false, true, false, false, false, true};
    for (int column = 0; column < SeriesModel::kColumnCount; ++column)
        QCOMPARE(list->cellState(0, column).bold, bold[column]);
    QCOMPARE(list->cellState(0, 2).fontColor, list->fontColor());
    // Seven stars fall in bucket (7 + 1) / 2 = 4, so rank[3]. "**" has no spaces and gets the
    // list's font colour instead.
    QCOMPARE(list->cellState(0, 5).fontColor, colors.rank[3]);
    QCOMPARE(list->cellState(1, 5).fontColor, list->fontColor());

    // Deleting the top row moves every record up one position.
    clickRow(form, 0);
    QTest::mouseClick(form.Button3, Qt::LeftButton);
    QCOMPARE(columnTexts(form, 1), QStringList({"B", "C", "D"}));
    // After the delete, B takes row 0's fill and navy arrow. Painting follows the position, not
    // the record.
    QCOMPARE(list->cellState(0, 0).fillColor, colors.line2);
    QCOMPARE(list->cellState(0, 0).image, int(RowPainting::NavyArrow));
    QCOMPARE(list->cellState(0, 5).fontColor, list->fontColor());
    QCOMPARE(list->cellState(1, 3).fillColor, colors.line1);
    QCOMPARE(list->cellState(1, 0).image, int(RowPainting::GreyArrow));
    // C ("*") is in bucket 1, so rank[0]; D has ten stars, bucket 5, so rank[4].
    QCOMPARE(list->cellState(1, 5).fontColor, colors.rank[0]);
    QCOMPARE(list->cellState(2, 1).fillColor, colors.line2);
    QCOMPARE(list->cellState(2, 5).fontColor, colors.rank[4]);
}

void TestListView::rankColour_data() {
    QTest::addColumn<QByteArray>("rank");
    // The bucket selects rank[bucket - 1]; 0 means the list's font colour is used.
    QTest::addColumn<int>("bucket"); // 1..5, or 0 for the list's font colour

    for (int stars = 1; stars <= 10; ++stars) {
        // Stars joined by single spaces, for example three stars become "* * *".
        const QByteArray rank = QByteArrayList(stars, "*").join(' ');
        // Bucket = (stars + 1) / 2: 1 and 2 stars give 1, 3 and 4 give 2, up to 9 and 10 giving 5.
        QTest::addRow("%d stars", stars) << rank << (stars + 1) / 2;
    }
    // Any other form, whether no spaces, empty, eleven stars or a trailing blank, falls back to
    // the font colour.
    QTest::newRow("no spaces") << QByteArray("**") << 0;
    QTest::newRow("empty") << QByteArray() << 0;
    QTest::newRow("eleven stars") << QByteArray("* * * * * * * * * * *") << 0;
    QTest::newRow("trailing blank") << QByteArray("* ") << 0;
}

void TestListView::rankColour() {
    QFETCH(QByteArray, rank);
    QFETCH(int, bucket);

    WindowFixture w;
    QVERIFY(w.valid());
    QVERIFY(w.writeDatabase(titled("First") + titled("Second", rank)));
    TForm1& form = w.create();
    QCOMPARE(form.series()->rowCount(), 2);
    QCOMPARE(form.series()->text(1, 5), QString::fromLatin1(rank));

    const DrawState cell = form.ListView1->cellState(1, 5);
    // The rank cell is bold whether or not its text falls in a bucket.
    QVERIFY(cell.bold);
    QCOMPARE(cell.fontColor, bucket == 0 ? form.ListView1->fontColor()
                                         : form.colors().rank[std::size_t(bucket - 1)]);
}

void TestListView::infoTipFollowsCheckBoxAndHintColour() {
    WindowFixture w;
    QVERIFY(w.valid());
    QByteArray database;
    for (const char* title : {"One", "Two", "Three", "Four", "Five", "Six"})
        database += titled(title);
    database += dbLine({"My Show", "02", "11", "10/08", "* * * *"});
    QVERIFY(w.writeDatabase(database));
    w.open();
    TForm1& form = *w.form();
    TListView* list = form.ListView1;

    // Setting the tip background to magenta first makes any change made by the list visible.
    QPalette tipPalette = QToolTip::palette();
    tipPalette.setColor(QPalette::ToolTipBase, Qt::magenta);
    QToolTip::setPalette(tipPalette);

    // Unchecked: no tip, and the hint colour is left alone.
    QVERIFY(!form.CheckBox1->isChecked());
    // While the box is unchecked, infoTip is empty, the palette is untouched, and a tooltip event
    // shows nothing.
    QCOMPARE(list->infoTip(6), QString());
    QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), QColor(Qt::magenta));
    const QPoint at = list->visualRect(list->model()->index(6, 1)).center();
    QHelpEvent quiet(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &quiet);
    QVERIFY(!QToolTip::isVisible());

    // Checking the box makes the next tip appear.
    form.CheckBox1->setChecked(true);
    // The seventh record has Id 07. The tip has a heading, a blank line and six "label dots:
    // value" lines joined by CRLF.
    const QString expected =
        QStringList({"            Quick Info", "", "Id" + QString(17, u'.') + ": 07",
                     "Title" + QString(14, u'.') + ": My Show",
                     "Seasson" + QString(9, u'.') + ": 02", "Episode" + QString(10, u'.') + ": 11",
                     "Down/Sub" + QString(7, u'.') + ": 10/08",
                     "Rank" + QString(13, u'.') + ": * * * *"})
            .join("\r\n");
    QCOMPARE(list->infoTip(6), expected);
    // Checking the box sets the tip background to the hint colour. The default 0x00C0DCC0 stores
    // red in the low byte: C0, DC, C0 give 192, 220, 192.
    QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), QColor(192, 220, 192));

    QHelpEvent shown(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &shown);
    QTRY_VERIFY(QToolTip::isVisible());
    // The tip shown uses plain newlines where infoTip returns CRLF.
    QCOMPARE(QToolTip::text(),
             QString(expected).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));

    // A new hint colour shows with the next tip.
    w.script().chooseColor(QColor(10, 20, 30));
    form.InfoHint1->trigger();
    QCOMPARE(list->infoTip(0).count(QStringLiteral("\r\n")), 7);
    QCOMPARE(QToolTip::palette().color(QPalette::ToolTipBase), QColor(10, 20, 30));
    QToolTip::hideText();
}

// A long title wraps inside a tip no wider than the list; a huge one is cut.
void TestListView::infoTipFitsTheList() {
    WindowFixture w;
    QVERIFY(w.valid());
    // Numbered words are appended until the title reaches 300 bytes, and the final space is
    // dropped.
    QByteArray longTitle;
    while (longTitle.size() < 300)
        longTitle += "Episode" + QByteArray::number(longTitle.size()) + ' ';
    longTitle.chop(1);
    // 3 << 20 gives a title of 3,145,728 bytes.
    const QByteArray hugeTitle(3 << 20, 'h');
    QVERIFY(w.writeDatabase(titled(longTitle) + titled(hugeTitle)));
    w.open();
    TForm1& form = *w.form();
    TListView* list = form.ListView1;
    form.CheckBox1->setChecked(true);

    const QPoint at = list->visualRect(list->model()->index(0, 1)).center();
    QHelpEvent help(QEvent::ToolTip, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &help);
    QTRY_VERIFY(QToolTip::isVisible());
    QWidget* tipWindow = nullptr;
    // The visible tip window is found by Qt's tip label class name among the top-level widgets.
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        if (widget->inherits("QTipLabel") && widget->isVisible())
            tipWindow = widget;
    }
    QVERIFY(tipWindow);
    QVERIFY2(tipWindow->width() <= list->viewport()->width(),
             qPrintable(QStringLiteral("tip %1 pixels wide, list %2")
                            .arg(tipWindow->width())
                            .arg(list->viewport()->width())));
    // Wrapped to the list's width, not cut: every word is there.
    const QStringList lines = QToolTip::text().split(u'\n');
    // More than the tip's eight lines means the long title was wrapped onto extra lines.
    QVERIFY(lines.size() > 8);
    for (const QString& line : lines)
        QVERIFY(QFontMetrics(QToolTip::font()).horizontalAdvance(line) < list->viewport()->width());
    // simplified() joins the wrapped lines with single spaces, so the whole title is found intact.
    QVERIFY(QToolTip::text().simplified().contains(QString::fromLatin1(longTitle)));
    QToolTip::hideText();

    const QString hugeTip = list->infoTip(1);
    // A huge field is cut to kInfoTipFieldLimit characters followed by an ellipsis.
    const QString titleLine = QStringLiteral("Title..............: ") +
                              QString(RowPainting::kInfoTipFieldLimit, u'h') + u'\u2026';
    QVERIFY(hugeTip.split(QStringLiteral("\r\n")).contains(titleLine));
    QVERIFY(hugeTip.size() < 2 * RowPainting::kInfoTipFieldLimit);
}

void TestListView::creditPanelFollowsWindowWidth() {
    WindowFixture w;
    QVERIFY(w.valid());
    w.open();
    TForm1& form = *w.form();
    TStatusBar* bar = form.StatusBar1;
    const QColor fill = form.palette().color(QPalette::Button);

    struct Case {
        int windowWidth, panelWidth, textOffset;
    };
    // The panel takes what the three others and their gaps leave.
    for (const Case& c : {Case{850, 594, 203}, Case{1000, 744, 253}}) {
        form.resize(c.windowWidth, form.height());
        // The resize takes effect through the event loop, so the width is polled.
        QTRY_COMPARE(form.width(), c.windowWidth);
        QCOMPARE(bar->panelRect(TForm1::CreditPanel).width(), c.panelWidth);

        const QImage image = bar->grab().toImage();
        // The panel is shrunk by one pixel on each side so its border is not counted as ink.
        const QRect panel = bar->panelRect(TForm1::CreditPanel).adjusted(1, 1, -1, -1);
        const int ink = firstInkColumn(image, panel, fill);
        // The first glyph may reach a pixel to the left of its origin.
        QVERIFY2(ink >= c.textOffset - 1 && ink <= c.textOffset + 3,
                 qPrintable(QStringLiteral("text starts %1 pixels into the panel").arg(ink)));
        // The default credit colour 0x007C4F43 is (67, 79, 124) with red in the low byte. A
        // distance under 30 tolerates antialiased text.
        QVERIFY(nearestDistance(image, panel, QColor(67, 79, 124)) < 30);
    }

    // The credit colour command reaches the panel at its next paint.
    w.script().chooseColor(QColor(255, 0, 0));
    form.JetoMedia1->trigger();
    const QImage red = bar->grab().toImage();
    const QRect panel = bar->panelRect(TForm1::CreditPanel).adjusted(1, 1, -1, -1);
    QVERIFY(nearestDistance(red, panel, Qt::red) < 30);
    // After the red choice, no pixel comes near the old credit colour any more.
    QVERIFY(nearestDistance(red, panel, QColor(67, 79, 124)) > 60);
}

// ---- Settings through the window --------------------------------------------

void TestListView::settingsAtStart_data() {
    // In each row, config is the settings file's bytes, geometry the window's x, y, width and
    // height, marked the save mark, info the Quick Info box and background the list colour.
    QTest::addColumn<QByteArray>("config"); // empty: no file
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<bool>("marked");
    QTest::addColumn<bool>("info");
    QTest::addColumn<int>("background");

    const QByteArray extras = "info=1\r\n[Colors]\r\nlistbg=clRed\r\n";
    // Without a file the defaults apply: left 112, top 168, 850 × 485, and the background
    // 0x00F5F5F5.
    QTest::newRow("no file") << QByteArray() << QRect(112, 168, 850, 485) << false << false
                             << 0x00F5F5F5;
    // Sections may come in any order. listbg=clRed reads as 0x000000FF, and info=1 checks the box.
    QTest::newRow("saved") << kSwitchedOn + extras +
                                  "[Window]\r\ntop=50\r\nleft=60\r\nwidth=850\r\nheight=500\r\n"
                           << QRect(60, 50, 850, 500) << true << true << 0x000000FF;
    // A value that is not a number keeps the default: top stays 168, and info=abc leaves the box
    // unchecked.
    QTest::newRow("top not a number")
        << "[Window]\r\ntop=abc\r\nleft=60\r\nwidth=850\r\nheight=500\r\n" + kSwitchedOn +
               "info=abc\r\n"
        << QRect(60, 168, 850, 500) << true << false << 0x00F5F5F5;
    // "0x20" is read as hexadecimal, so top becomes 32.
    QTest::newRow("hexadecimal top") << kSwitchedOn + "[Window]\r\ntop=0x20\r\n"
                                     << QRect(112, 32, 850, 485) << true << false << 0x00F5F5F5;
    // Width 300 and height 200 are below the minimum and are raised to 850 × 485.
    QTest::newRow("smaller than the minimum")
        << kSwitchedOn + "[Window]\r\ntop=50\r\nleft=60\r\nwidth=300\r\nheight=200\r\n"
        << QRect(60, 50, 850, 485) << true << false << 0x00F5F5F5;
    // The mark is case-sensitive: "Yes" is not taken, so the whole file is ignored.
    QTest::newRow("save in capitals")
        << "[Config]\r\nsave=Yes\r\n" + extras +
               "[Window]\r\ntop=50\r\nleft=60\r\nwidth=900\r\nheight=500\r\n"
        << QRect(112, 168, 850, 485) << false << false << 0x00F5F5F5;
    QTest::newRow("save not yes") << "[Config]\r\nsave=no\r\n" + extras + "[Window]\r\ntop=50\r\n"
                                  << QRect(112, 168, 850, 485) << false << false << 0x00F5F5F5;
}

void TestListView::settingsAtStart() {
    QFETCH(QByteArray, config);
    QFETCH(QRect, geometry);
    QFETCH(bool, marked);
    QFETCH(bool, info);
    QFETCH(int, background);

    WindowFixture w;
    QVERIFY(w.valid());
    if (!config.isEmpty())
        QVERIFY(w.writeSettings(config));
    TForm1& form = w.create();
    QCOMPARE(QRect(form.x(), form.y(), form.width(), form.height()), geometry);
    QCOMPARE(form.csave->isChecked(), marked);
    QCOMPARE(form.CheckBox1->isChecked(), info);
    QCOMPARE(form.ListView1->backgroundColor(), background);
    QVERIFY(form.sorter());
    // No database file gives zero records.
    QCOMPARE(form.StatusBar1->panelText(TForm1::RecordsPanel), QStringLiteral("Records: 0"));
}

void TestListView::savedGeometryFitsTheScreen_data() {
    QTest::addColumn<QByteArray>("window");
    QTest::addColumn<bool>("movedHome"); // to the screen's top left
    QTest::addColumn<bool>("fullHeight");
    QTest::newRow("off every screen")
        << QByteArray("top=-9000\r\nleft=20000\r\nheight=500\r\n") << true << false;
    QTest::newRow("at the end of the integer range")
        << QByteArray("top=2147483647\r\nleft=2147483647\r\nheight=500\r\n") << true << false;
    QTest::newRow("taller than the screen")
        << QByteArray("top=10\r\nleft=20\r\nheight=99999999\r\n") << false << true;
}

// A saved position that no screen shows is brought back, and a saved size
// larger than the screen is limited to it; the next exit writes what the
// window got.
void TestListView::savedGeometryFitsTheScreen() {
    QFETCH(QByteArray, window);
    QFETCH(bool, movedHome);
    QFETCH(bool, fullHeight);
    WindowFixture w;
    QVERIFY(w.valid());
    QVERIFY(w.writeSettings(kSwitchedOn + "[Window]\r\nwidth=850\r\n" + window));
    TForm1& form = w.create();
    const QRect available = QGuiApplication::primaryScreen()->availableGeometry();
    const QRect frame(form.x(), form.y(), form.width(), form.height());
    // A position no screen shows moves to the top left of the primary screen's available area. An
    // in-range position is kept: left 20, top 10.
    QCOMPARE(frame.topLeft(), movedHome ? available.topLeft() : QPoint(20, 10));
    QCOMPARE(frame.width(), 850);
    // A height beyond the screen is limited to the available height, but not below 485.
    QCOMPARE(frame.height(), fullHeight ? std::max(available.height(), 485) : 500);
    // destroy() closes the window, which writes the settings; each key is found with CRLF on both
    // sides.
    w.destroy();
    const QByteArray written = readFile(w.settingsPath());
    for (const QByteArray& line :
         {"top=" + QByteArray::number(frame.y()), "left=" + QByteArray::number(frame.x()),
          QByteArray("width=850"), "height=" + QByteArray::number(frame.height())})
        QVERIFY2(written.contains("\r\n" + line + "\r\n"), line.constData());
}

void TestListView::listBackgroundForms_data() {
    QTest::addColumn<QByteArray>("text");
    // Each form reads as red (0x000000FF). The name is accepted in any case, and $, 0x and x
    // prefixes mark hexadecimal.
    for (const char* text : {"clred", "CLRED", "255", "$FF", "0xFF", "x0FF"})
        QTest::newRow(text) << QByteArray(text);
}

void TestListView::listBackgroundForms() {
    QFETCH(QByteArray, text);

    WindowFixture w;
    QVERIFY(w.valid());
    QVERIFY(w.writeSettings(kSwitchedOn + "[Colors]\r\nlistbg=" + text + "\r\n"));
    TForm1& form = w.create();
    QCOMPARE(form.ListView1->backgroundColor(), 0x000000FF);
    QCOMPARE(form.colors().listBackground, 0x000000FF);
    QVERIFY(form.csave->isChecked());
    w.destroy();
    // A colour with a name is written back as that name, here "clRed", whatever form was read.
    QVERIFY(readFile(w.settingsPath()).contains("\r\nlistbg=clRed\r\n"));
}

void TestListView::fontColourReachesListAndEditorGrid() {
    WindowFixture w;
    QVERIFY(w.valid());
    QVERIFY(w.writeSettings(kSwitchedOn + "[Colors]\r\nfont=clBlue\r\n"));
    QVERIFY(w.writeDatabase(titled("Lost")));
    TForm1& form = w.create();
    // clBlue reads as 0x00FF0000 and reaches the list, its cells and the editor grid's font.
    QCOMPARE(form.ListView1->fontColor(), 0x00FF0000);
    QCOMPARE(form.ListView1->cellState(0, 2).fontColor, 0x00FF0000);
    QCOMPARE(form.editorColors().gridFont, 0x00FF0000);
}

void TestListView::unreadableColourKeepsStartupColour() {
    WindowFixture w;
    QVERIFY(w.valid());
    QVERIFY(w.writeSettings(kSwitchedOn +
                            "[Colors]\r\nhint=$00010203\r\nline1=junk\r\nline2=clRed\r\nfont=\r\n"
                            "***=12 34\r\n****=clLime\r\n"));
    QVERIFY(w.writeDatabase(titled("Lost", "*", "02") + titled("Fringe", "*", "05")));
    TForm1& form = w.create();

    const ColorScheme& colors = form.colors();
    // An unreadable value keeps the start-up colour: "junk" for line1, "12 34" for ***, and an
    // empty font.
    QCOMPARE(colors.line1, 0x00E6E6E6);
    QCOMPARE(colors.rank[2], 0x000080FF);
    QCOMPARE(form.ListView1->fontColor(), ColorValue(0xFF000008u));
    // Readable entries in the same section are still taken, such as clLime for ****.
    QCOMPARE(colors.hint, 0x00010203);
    QCOMPARE(colors.line2, 0x000000FF);
    QCOMPARE(colors.rank[3], 0x0000FF00);

    // The rest of the start-up ran.
    QVERIFY(form.sorter());
    QCOMPARE(form.series()->rowCount(), 2);
    QCOMPARE(form.StatusBar1->panelText(TForm1::RecordsPanel), QStringLiteral("Records: 2"));
    QCOMPARE(form.StatusBar1->panelText(TForm1::SeasonsPanel), QStringLiteral("Seasson all: 7"));
}

void TestListView::markFlippedTwiceStaysClear() {
    WindowFixture w;
    QVERIFY(w.valid());
    TForm1& form = w.create();
    QVERIFY(!form.csave->isChecked());
    form.csave->trigger();
    QVERIFY(form.csave->isChecked());
    form.csave->trigger();
    QVERIFY(!form.csave->isChecked());
    w.destroy();
    // With the mark clear, the exit writes only the save line and no window or colour values.
    QCOMPARE(readFile(w.settingsPath()), QByteArray("[Config]\r\nsave=no\r\n"));
}

void TestListView::firstFullWriteHoldsDefaults() {
    WindowFixture w;
    QVERIFY(w.valid());
    TForm1& form = w.create();
    form.csave->trigger();
    w.destroy();
    // With the mark set on a first run, the exit writes every section with the default values.
    QCOMPARE(readFile(w.settingsPath()), kDefaultFile);
}

void TestListView::clearedMarkChangesOnlySave() {
    const QByteArray full = "[Window]\r\ntop=100\r\nleft=120\r\nwidth=900\r\nheight=500\r\n"
                            "[Config]\r\ninfo=1\r\nsave=yes\r\n"
                            "[Colors]\r\nhint=clAqua\r\nlistbg=clWhite\r\nline1=$00010101\r\n"
                            "line2=$00020202\r\njetomedia=clBlack\r\nfont=clNavy\r\n*=clRed\r\n"
                            "**=clBlue\r\n***=clYellow\r\n****=clTeal\r\n*****=clGreen\r\n";
    WindowFixture w;
    QVERIFY(w.valid());
    QVERIFY(w.writeSettings(full));
    TForm1& form = w.create();
    QVERIFY(form.csave->isChecked());
    form.csave->trigger();
    form.resize(1000, 600);
    w.destroy();

    QByteArray expected = full;
    expected.replace("save=yes", "save=no");
    // Clearing the mark rewrites only save=no. The resize to 1000 × 600 and the other values stay
    // as they were in the file.
    QCOMPARE(readFile(w.settingsPath()), expected);
}

void TestListView::writeFailureAtExit_data() {
    QTest::addColumn<bool>("marked");
    QTest::newRow("mark clear") << false;
    QTest::newRow("mark set") << true;
}

void TestListView::writeFailureAtExit() {
    QFETCH(bool, marked);

    WindowFixture w;
    QVERIFY(w.valid());
    // A folder at the settings path makes writing the settings fail.
    QVERIFY(QDir().mkdir(w.settingsPath()));
    TForm1& form = w.create();
    QVERIFY(w.script().shown().isEmpty());
    if (marked)
        form.csave->trigger();
    QCOMPARE(form.csave->isChecked(), marked);

    // The exit shows exactly one error, naming the path and the reason for EISDIR, whether or not
    // the mark is set; the folder is left in place.
    w.destroy();
    QCOMPARE(w.script().shown().size(), 1);
    QCOMPARE(w.script().texts(Dialogs::Script::Shown::Error),
             QStringList({QStringLiteral("Unable to write to %1\n%2.")
                              .arg(w.settingsPath(), FileIO::systemReason(EISDIR))}));
    QVERIFY(QFileInfo(w.settingsPath()).isDir());
}

void TestListView::programDirectoryDecidesNotWorkingDirectory() {
    WindowFixture w;
    QVERIFY(w.valid());
    const QString previous = QDir::currentPath();
    // The guard restores the working directory even when a check returns early.
    const auto restore = qScopeGuard([&] { QDir::setCurrent(previous); });
    QVERIFY(QDir::setCurrent(w.workDirectory()));

    // By default the settings live beside the executable and the database in
    // the working directory of the start, whatever it is later.
    const TForm1::Paths standard = TForm1::Paths::standard();
    // programDirectory ends with a slash.
    QCOMPARE(standard.programDirectory, QCoreApplication::applicationDirPath() + u'/');
    QCOMPARE(QFileInfo(standard.databasePath).fileName(), QStringLiteral("data.tvb"));
    QCOMPARE(QFileInfo(QFileInfo(standard.databasePath).absolutePath()).canonicalFilePath(),
             QFileInfo(w.workDirectory()).canonicalFilePath());

    QVERIFY(w.writeSettings(kSwitchedOn +
                            "[Window]\r\ntop=40\r\nleft=30\r\nwidth=850\r\nheight=520\r\n"));
    // A settings file in the working directory is not the program's.
    const QString decoy = QDir(w.workDirectory()).filePath(QStringLiteral("config.ini"));
    const QByteArray decoyBytes = kSwitchedOn + "[Window]\r\ntop=300\r\nleft=300\r\nwidth=1000\r\n";
    QVERIFY(writeFile(decoy, decoyBytes));

    TForm1& form = w.create();
    QCOMPARE(QRect(form.x(), form.y(), form.width(), form.height()), QRect(30, 40, 850, 520));
    QVERIFY(form.csave->isChecked());
    // The database, unlike the settings, lives in the working directory.
    QVERIFY(QFileInfo(QDir(w.workDirectory()).filePath(QStringLiteral("data.tvb"))).isFile());
    w.destroy();
    QVERIFY(w.script().shown().isEmpty());
    QVERIFY(readFile(w.settingsPath()).contains("\r\nheight=520\r\n"));
    QCOMPARE(readFile(decoy), decoyBytes);
}

// ---- Colour commands --------------------------------------------------------

void TestListView::colourCommand_data() {
    QTest::addColumn<QByteArray>("key");
    QTest::addColumn<QColor>("chosen");
    QTest::addColumn<int>("value");
    QTest::addColumn<QByteArray>("saved");

    // Each chosen colour maps to a value with red in the low byte, so (10, 20, 30) becomes
    // 0x001E140A. A colour with a name is saved as that name; any other is saved as $ followed by
    // eight hex digits.
    QTest::newRow("Line 1") << QByteArray("line1") << QColor(230, 230, 230) << 0x00E6E6E6
                            << QByteArray("$00E6E6E6");
    QTest::newRow("Line 2") << QByteArray("line2") << QColor(255, 0, 0) << 0x000000FF
                            << QByteArray("clRed");
    QTest::newRow("Rate 1-2") << QByteArray("*") << QColor(10, 20, 30) << 0x001E140A
                              << QByteArray("$001E140A");
    QTest::newRow("Rate 3-4") << QByteArray("**") << QColor(0, 0, 128) << 0x00800000
                              << QByteArray("clNavy");
    QTest::newRow("Rate 5-6") << QByteArray("***") << QColor(1, 2, 3) << 0x00030201
                              << QByteArray("$00030201");
    QTest::newRow("Rate 7-8") << QByteArray("****") << QColor(0, 128, 0) << 0x00008000
                              << QByteArray("clGreen");
    QTest::newRow("Rate 9-10") << QByteArray("*****") << QColor(255, 255, 255) << 0x00FFFFFF
                               << QByteArray("clWhite");
    QTest::newRow("Info Hint") << QByteArray("hint") << QColor(171, 205, 239) << 0x00EFCDAB
                               << QByteArray("$00EFCDAB");
    QTest::newRow("Jeto Media") << QByteArray("jetomedia") << QColor(128, 0, 128) << 0x00800080
                                << QByteArray("clPurple");
    QTest::newRow("Background") << QByteArray("listbg") << QColor(255, 255, 0) << 0x0000FFFF
                                << QByteArray("clYellow");
    QTest::newRow("List Font") << QByteArray("font") << QColor(0, 0, 255) << 0x00FF0000
                               << QByteArray("clBlue");
}

void TestListView::colourCommand() {
    QFETCH(QByteArray, key);
    QFETCH(QColor, chosen);
    QFETCH(int, value);
    QFETCH(QByteArray, saved);
    const ColourCommand* command = findColourCommand(key);
    QVERIFY(command);

    // Every slot starts black, so each command has something to change.
    QByteArray config = kSwitchedOn + "[Colors]\r\n";
    for (const ColourCommand& each : kColourCommands)
        config += QByteArray(each.key) + "=clBlack\r\n";
    WindowFixture w;
    QVERIFY(w.valid());
    QVERIFY(w.writeSettings(config));
    TForm1& form = w.create();
    // Copies taken before the command serve as the expected state; only the chosen slot is changed
    // in them.
    ColorScheme expected = form.colors();
    EditorColors expectedEditor = form.editorColors();
    QCOMPARE(command->slot(expected), 0x00000000);

    w.script().chooseColor(chosen);
    (form.*(command->action))->trigger();
    QCOMPARE(w.script().texts(Dialogs::Script::Shown::ColorPicker).size(), 1);

    command->slot(expected) = value;
    // The list background and font commands also reach the editor grid's colours.
    if (key == "listbg")
        expectedEditor.gridBackground = value;
    if (key == "font")
        expectedEditor.gridFont = value;
    ColorScheme actual = form.colors();
    QCOMPARE(command->slot(actual), value);
    // The whole scheme must match, so the command changed no slot except its own.
    QVERIFY(form.colors() == expected);
    QCOMPARE(form.editorColors().gridBackground, expectedEditor.gridBackground);
    QCOMPARE(form.editorColors().gridFont, expectedEditor.gridFont);
    QCOMPARE(form.ListView1->backgroundColor(), expected.listBackground);
    QCOMPARE(form.ListView1->fontColor(), expected.listFont);
    // The window is not minimised after the colour picker closes.
    QVERIFY(!form.isMinimized());

    w.destroy();
    QVERIFY2(readFile(w.settingsPath()).contains("\r\n" + key + "=" + saved + "\r\n"),
             readFile(w.settingsPath()).constData());
}

void TestListView::cancelledPickerChangesNothing() {
    WindowFixture w;
    QVERIFY(w.valid());
    w.open();
    TForm1& form = *w.form();
    const ColorScheme colors = form.colors();
    const EditorColors editor = form.editorColors();

    for (const ColourCommand& command : kColourCommands) {
        // No colour chosen means a cancel: each command still opens the picker, but no colour
        // changes.
        w.script().chooseColor(std::nullopt);
        (form.*(command.action))->trigger();
        QVERIFY(!form.isMinimized());
    }
    QCOMPARE(w.script().texts(Dialogs::Script::Shown::ColorPicker).size(),
             qsizetype(std::size(kColourCommands)));
    QVERIFY(form.colors() == colors);
    QVERIFY(form.editorColors() == editor);
    QCOMPARE(form.ListView1->backgroundColor(), colors.listBackground);
    QCOMPARE(form.ListView1->fontColor(), colors.listFont);
}

void TestListView::defaultKeepsGridBackground() {
    WindowFixture w;
    QVERIFY(w.valid());
    TForm1& form = w.create();
    const bool marked = form.csave->isChecked();
    // The background and font are given different colours so the Default command's effect on each
    // can be told apart. QColor(4, 5, 6) reads as 0x00060504.
    w.script().chooseColor(QColor(1, 2, 3));
    form.Background1->trigger();
    w.script().chooseColor(QColor(4, 5, 6));
    form.ListFont1->trigger();
    for (QAction* action : {form.Line11, form.Line21, form.N2, form.N3, form.N4, form.Rate671,
                            form.Rate9101, form.InfoHint1, form.JetoMedia1}) {
        w.script().chooseColor(QColor(7, 8, 9));
        action->trigger();
    }
    QCOMPARE(form.editorColors().gridFont, 0x00060504);
    QCOMPARE(form.colors().line1, 0x00090807);

    form.Default1->trigger();
    // All eleven pickers came from the commands above; the Default command opens none.
    QCOMPARE(w.script().texts(Dialogs::Script::Shown::ColorPicker).size(), 11);
    // The Default command resets the scheme, the list and the grid font, but the grid background
    // keeps the colour chosen before.
    QCOMPARE(form.editorColors().gridBackground, 0x00030201);
    QCOMPARE(form.editorColors().gridFont, ColorValue(0xFF000008u));
    QCOMPARE(form.ListView1->backgroundColor(), 0x00F5F5F5);
    QCOMPARE(form.ListView1->fontColor(), ColorValue(0xFF000008u));
    const ColorScheme& colors = form.colors();
    QCOMPARE(colors.hint, 0x00C0DCC0);
    QCOMPARE(colors.line1, 0x00E6E6E6);
    QCOMPARE(colors.line2, 0x00DDDDDD);
    QCOMPARE(colors.credit, 0x007C4F43);
    const std::array<ColorValue, 5> ranks = {0x000000FF, 0x00FF0000, 0x000080FF, 0x00C1D12E,
                                             0x00008000};
    QVERIFY(colors.rank == ranks);
    // The Default command leaves the save mark as it was.
    QCOMPARE(form.csave->isChecked(), marked);
}

void TestListView::colourCommandKeepsMaximisedWindow() {
    WindowFixture w;
    QVERIFY(w.valid());
    TForm1& form = w.create();
    form.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Maximising takes effect through the event loop, so it is polled.
    QTRY_VERIFY(form.isMaximized());

    w.script().chooseColor(QColor(1, 2, 3));
    form.Line21->trigger();
    QCOMPARE(form.colors().line2, 0x00030201);
    // Neither a colour command nor the Default command takes the window out of the maximised
    // state.
    QVERIFY(form.isMaximized());
    form.Default1->trigger();
    QVERIFY(form.isMaximized());
}

QTEST_MAIN(TestListView)
#include "tst_listview.moc"
