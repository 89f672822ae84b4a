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
#include <QLineEdit>
#include <QPainter>
#include <QRegularExpression>
#include <QScreen>
#include <QTemporaryDir>
#include <QWheelEvent>
#include <QtTest>

#include <cerrno>
#include <functional>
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
    // The columns are read in model order, so the result lines up with literals such as {"01",
    // "Lost", "02", "05", "03/02", "* * * *"}: the Id text first, then title, season, episode,
    // "downloaded/subtitled" and rank.
    for (int column = 0; column < SeriesModel::kColumnCount; ++column)
        texts << form.series()->text(row, column);
    return texts;
}

// Collects one column's text down every row in the model's current order. After a header click has
// sorted the list, the result comes back in the sorted order.
QStringList column(const TForm1& form, int column) {
    QStringList texts;
    for (int row = 0; row < form.series()->rowCount(); ++row)
        texts << form.series()->text(row, column);
    return texts;
}

// Clicks the row's Title cell through the view's viewport, as a user would, so the selection runs
// through the view's own mouse handling and the form's selection handling. scrollTo comes first so
// that the visual rect of a row far down the list lies inside the viewport where the click lands.
// With Qt::ControlModifier the click toggles the row, which is how the tests deselect.
void clickRow(TForm1& form, int row, Qt::KeyboardModifiers modifiers = {}) {
    const QModelIndex index = form.ListView1->model()->index(row, SeriesModel::TitleColumn);
    form.ListView1->scrollTo(index);
    const QRect rect = form.ListView1->visualRect(index);
    // A failed QVERIFY here returns only from this helper and records the failure; the calling
    // test goes on running.
    QVERIFY(rect.isValid());
    QTest::mouseClick(form.ListView1->viewport(), Qt::LeftButton, modifiers, rect.center());
}

// A real press and release at the button's centre. A disabled button gets no mouse events, so
// clicking one does nothing; that is why some tests call the click slots directly.
void click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// Sets every entry control directly. Rank is a ComboBox2 index, and index n shows n + 1 stars
// separated by spaces: 0 is "*", 3 is "* * * *", 9 is ten stars. The spin boxes clamp any value to
// their 0 to 100 range.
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
    // Keyboard shortcuts and key clicks only reach an active window, so the test waits for
    // activation before it sets the focus.
    form.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&form));
    widget->setFocus();
    // QTRY_VERIFY polls because the focus can arrive through queued window-system events rather
    // than at once.
    QTRY_VERIFY(widget->hasFocus());
}

// Only the title and the season are given. The rest stay at zero and rank index 0, so
// addRow("Lost", 2) produces the file line {"Lost", "02", "00", "00/00", "*"} seen later.
void addRow(TForm1& form, const QString& title, int season = 0) {
    fillEntry(form, title, season);
    click(form.Button1);
}

} // namespace

// QtTest runs the private slots in the order they are declared. Each foo_data slot supplies the
// rows that foo is run once for. Every test builds its own WindowFixture, so no window, file or
// dialog record carries over from one test to the next.
class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void startupWithoutFiles();
    void controlGeometry_data();
    void controlGeometry();
    void resizeGrowsOnlyListAndStatusBar();
    void menuStructure();
    void spinBoxesOnlyStep();
    void spinBoxesShowWholeValues();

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
    void shortLinesAreFilled_data();
    void shortLinesAreFilled();
    void ownRowWithoutRankLoadsSilently();
    void nulByteStopsLoadAndSaveAsks();
    void outOfRangeCountIsClamped();
    void longTitleEditedWholeOrNotAtAll_data();
    void longTitleEditedWholeOrNotAtAll();
    void updateRewritesSelectedRow();
    void deleteRenumbersAndResets_data();
    void deleteRenumbersAndResets();
    void deleteKeyAndFocusAfterDelete();
    void idFixRenumbersSortedRows();
    void idFixOnEmptyListChangesNothing();
    void modifiedOnlyOnRealChange();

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
    void statusPanelLayout_data();
    void statusPanelLayout();
    void statusPanelsShowWholeTexts();
    void closeAsksAboutUnsavedChanges_data();
    void closeAsksAboutUnsavedChanges();
    void settingsWrittenAtDestruction();
    void realBoxesAreCentred();
};

// No database is written before open(). Start-up must therefore show no dialog, leave the list
// empty, and create an empty database file.
void TestMainWindow::startupWithoutFiles() {
    WindowFixture s;
    QVERIFY(s.valid());
    // open() builds and shows the form; s.script() records every dialog the form asks to show.
    TForm1& form = s.open();

    QCOMPARE(form.windowTitle(), QStringLiteral("Tellavo v0.8 Beta"));
    QCOMPARE(form.size(), QSize(850, 485));
    QCOMPARE(form.minimumSize(), QSize(850, 485));
    QCOMPARE(form.pos(), QPoint(112, 168));
    // shown() lists every dialog raised so far; an empty list means start-up was silent.
    QVERIFY(s.script().shown().isEmpty());

    QCOMPARE(form.series()->rowCount(), 0);
    // Four panels: records, season sum, a panel that takes the leftover width, and Modified.
    QCOMPARE(form.StatusBar1->panelCount(), 4);
    QCOMPARE(form.StatusBar1->panelText(TForm1::RecordsPanel), QStringLiteral("Records: 0"));
    QCOMPARE(form.StatusBar1->panelText(TForm1::SeasonsPanel), QStringLiteral("Seasson all: 0"));
    // The Modified panel stays blank while there is nothing unsaved.
    QCOMPARE(form.StatusBar1->panelText(TForm1::ModifiedPanel), QString());
    QVERIFY(!form.isModified());

    // Add and the renumbering button work without a selection. Update (Button2) and Delete
    // (Button3) need a selected row.
    QVERIFY(form.Button1->isEnabled());
    QVERIFY(!form.Button2->isEnabled());
    QVERIFY(!form.Button3->isEnabled());
    QVERIFY(form.Button4->isEnabled());
    QVERIFY(!form.CheckBox1->isChecked());

    // Ten rank entries, from one star at index 0 to ten stars at index 9.
    QCOMPARE(form.ComboBox2->count(), 10);
    QCOMPARE(form.ComboBox2->currentText(), QStringLiteral("*"));
    QCOMPARE(form.ComboBox2->itemText(9), QStringLiteral("* * * * * * * * * *"));
    // All four counters share the same 0 to 100 range and start at 0.
    for (const SpinEdit* spin : {form.SpinEdit1, form.SpinEdit2, form.SpinEdit3, form.SpinEdit4}) {
        QCOMPARE(spin->value(), 0);
        QCOMPARE(spin->minimum(), 0);
        QCOMPARE(spin->maximum(), 100);
    }
    QVERIFY(form.Edit1->text().isEmpty());
    QVERIFY(form.Edit2->text().isEmpty());

    const QStringList captions = {"Id", "Title", "Seasson", "Episode", "Down/Sub", "Rank"};
    // Only the first five columns have fixed widths; the Rank column stretches to fill the rest,
    // as checked below.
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
    // Size zero shows that start-up created the file and wrote nothing into it.
    QCOMPARE(QFileInfo(s.databasePath()).size(), 0);
}

// Each rect is a control's geometry in form.Client's coordinates, as x, y, width, height; the row
// name picks the widget.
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
    // Maps the data-row names to widgets. A name missing from this table leaves control null, and
    // the QVERIFY below fails.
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
    // The parent has to be Client, or the expected rects would be measured from a different
    // origin.
    QCOMPARE(control->parentWidget(), form.Client);
    QCOMPARE(control->geometry(), bounds);
    QVERIFY(control->isVisible());
}

// Growing the window may move only the list and the status bar; every other control keeps its
// exact geometry, and the window cannot shrink below its first size.
void TestMainWindow::resizeGrowsOnlyListAndStatusBar() {
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();

    // The list fills the client area but for a 2-pixel right margin and the
    // status bar, which runs along the bottom edge.
    const auto checkFill = [&form] {
        // The status bar is 20 pixels high and sits at the bottom. The list starts at y 48, below
        // the two rows of controls, and ends one pixel above the bar. With a client 800 by 465,
        // say, the bar is (0, 445, 800, 20) and the list is (0, 48, 798, 396).
        const QSize client = form.Client->size();
        QCOMPARE(form.StatusBar1->geometry(), QRect(0, client.height() - 20, client.width(), 20));
        QCOMPARE(form.ListView1->geometry(),
                 QRect(0, 48, client.width() - 2, client.height() - 20 - 1 - 48));
    };
    checkFill();
    // A failed QCOMPARE inside the lambda only leaves the lambda, so the test checks for the
    // failure here and stops.
    if (QTest::currentTestFailed())
        return;

    // Every fixed control, with its geometry stored before the resize, so that after the resize
    // each can be checked as unmoved.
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

    // From 850 by 485 to 1000 by 600 the window gains 150 in width and 115 in height. The list
    // takes both gains; the status bar moves down 115 and widens by 150.
    form.resize(1000, 600);
    // The new layout arrives through resize events, so the test polls until the list's width has
    // changed.
    QTRY_COMPARE(form.ListView1->width(), list.width() + 150);
    QCOMPARE(form.ListView1->geometry(), list.adjusted(0, 0, 150, 115));
    QCOMPARE(form.StatusBar1->geometry(), status.adjusted(0, 115, 150, 115));
    checkFill();
    for (qsizetype i = 0; i < fixed.size(); ++i)
        QCOMPARE(fixed[i]->geometry(), before[i]);

    // It cannot be made smaller than its first size.
    form.resize(600, 300);
    // The minimum size of 850 by 485 set at start-up caps the shrink, so every geometry returns to
    // its first value.
    QTRY_COMPARE(form.size(), QSize(850, 485));
    QCOMPARE(form.ListView1->geometry(), list);
    QCOMPARE(form.StatusBar1->geometry(), status);
}

void TestMainWindow::menuStructure() {
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();

    // The menu bar holds three menus; each is compared through its menuAction, which fixes their
    // order.
    const QList<QAction*> top = form.MainMenu1->actions();
    QCOMPARE(top.size(), 3);
    QCOMPARE(top[0], form.sdafd1->menuAction());
    QCOMPARE(top[1], form.Edit4->menuAction());
    QCOMPARE(top[2], form.Edit3->menuAction());
    QCOMPARE(form.sdafd1->title(), QStringLiteral("File"));
    QCOMPARE(form.Edit4->title(), QStringLiteral("Edit"));
    QCOMPARE(form.Edit3->title(), QStringLiteral("Help"));

    const QList<QAction*> file = form.sdafd1->actions();
    // Six File entries in this order: Save, Export, Import CSV, Restore Backup, a separator, Exit.
    QCOMPARE(file.size(), 6);
    QCOMPARE(file[0], form.Save1);
    QCOMPARE(file[1], form.Export1);
    QCOMPARE(file[2], form.ImportCsv1);
    QCOMPARE(form.ImportCsv1->text(), QStringLiteral("Import CSV\u2026"));
    QCOMPARE(file[3], form.RestoreBackup1);
    QCOMPARE(form.RestoreBackup1->text(), QStringLiteral("Restore Backup\u2026"));
    QVERIFY(file[4]->isSeparator());
    QCOMPARE(file[5], form.Exit1);
    QCOMPARE(form.Save1->text(), QStringLiteral("Save"));
    QCOMPARE(form.Save1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_S));
    QCOMPARE(form.Export1->text(), QStringLiteral("Export"));
    QCOMPARE(form.Export1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    QCOMPARE(form.Exit1->text(), QStringLiteral("Exit"));
    QCOMPARE(form.Exit1->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Q));

    // Undo and Redo at the top, disabled while there is nothing to undo or
    // redo.
    const QList<QAction*> edit = form.Edit4->actions();
    QCOMPARE(edit.size(), 9);
    QCOMPARE(edit[0], form.Undo1);
    QCOMPARE(form.Undo1->text(), QStringLiteral("Undo"));
    // The shortcuts() list is compared whole, so a stray extra key binding would fail the test.
    QCOMPARE(form.Undo1->shortcuts(), QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_Z)});
    QVERIFY(!form.Undo1->isEnabled());
    QCOMPARE(edit[1], form.Redo1);
    QCOMPARE(form.Redo1->text(), QStringLiteral("Redo"));
    // Redo answers to two key sequences, and the comparison fixes their order as well.
    QCOMPARE(form.Redo1->shortcuts(),
             QList<QKeySequence>({QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z),
                                  QKeySequence(Qt::CTRL | Qt::Key_Y)}));
    QVERIFY(!form.Redo1->isEnabled());
    QVERIFY(edit[2]->isSeparator());
    // The quick filter and the commands that move the selected series on.
    const struct {
        QAction* action;
        const char* text;
        QKeySequence shortcut;
    } commands[] = {
        {form.Find1, "Find\u2026", QKeySequence(Qt::CTRL | Qt::Key_F)},
        {form.NextEpisode1, "Next Episode", QKeySequence(Qt::CTRL | Qt::Key_Up)},
        {form.NextSeason1, "Next Season", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up)}};
    // Entries 3 to 5 of the Edit menu are the filter and the two commands, each with its text and
    // its main shortcut.
    for (int i = 0; i < 3; ++i) {
        QCOMPARE(edit[3 + i], commands[i].action);
        QCOMPARE(commands[i].action->text(), QString::fromUtf8(commands[i].text));
        QCOMPARE(commands[i].action->shortcut(), commands[i].shortcut);
    }
    QVERIFY(edit[6]->isSeparator());
    QCOMPARE(edit[7], form.Colors1->menuAction());
    QCOMPARE(form.Colors1->title(), QStringLiteral("Colors"));
    // csave is a checkable entry that starts unchecked. With it unchecked,
    // settingsWrittenAtDestruction finds "save=no" in the settings file.
    QCOMPARE(edit[8], form.csave);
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
    // Check for New Version is the only menu command here with no shortcut.
    QVERIFY(form.CheckforNewVersion1->shortcut().isEmpty());
}

// The counters take no typed digits and ignore the page keys and the wheel. Only the arrow keys
// move them, one step at a time, and never past 100.
void TestMainWindow::spinBoxesOnlyStep() {
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();
    for (SpinEdit* spin : {form.SpinEdit1, form.SpinEdit2, form.SpinEdit3, form.SpinEdit4}) {
        spin->setFocus();
        // The typed "5" is dropped, so both the value and the shown text stay at 0.
        QTest::keyClicks(spin, QStringLiteral("5"));
        QCOMPARE(spin->value(), 0);
        QCOMPARE(spin->text(), QStringLiteral("0"));
        QTest::keyClick(spin, Qt::Key_Up);
        QTest::keyClick(spin, Qt::Key_Up);
        QCOMPARE(spin->value(), 2);
        QTest::keyClick(spin, Qt::Key_Down);
        QCOMPARE(spin->value(), 1);
        // Page keys and the mouse wheel are not arrows.
        QTest::keyClick(spin, Qt::Key_PageUp);
        QTest::keyClick(spin, Qt::Key_PageDown);
        QTest::keyClick(spin, Qt::Key_PageDown);
        QCOMPARE(spin->value(), 1);
        // One wheel notch upward: angleDelta (0, 120) with no pixel delta and no modifier.
        // sendEvent delivers it to the box wherever the cursor is.
        QWheelEvent wheel(QPointF(10, 10), spin->mapToGlobal(QPointF(10, 10)), QPoint(),
                          QPoint(0, 120), Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(spin, &wheel);
        QCOMPARE(spin->value(), 1);
        // QSpinBox clamps setValue to its maximum, so 150 becomes 100, and Up at the maximum adds
        // nothing.
        spin->setValue(150);
        QCOMPARE(spin->value(), 100);
        QTest::keyClick(spin, Qt::Key_Up);
        QCOMPARE(spin->value(), 100);
    }
}

// Every value from 0 to 100 is readable in the design's 41 pixels: the
// value's ink in the box is as wide as the same text drawn freely (a cut
// "100", which reads "10(", is a pixel narrower).
void TestMainWindow::spinBoxesShowWholeValues() {
    // A grab of the line edit inside each spin box is compared with the same text painted on a
    // free canvas.
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();
    QCOMPARE(form.SpinEdit1->size(), QSize(41, 22));
    // Scans the columns from left to right; a column counts as ink if any pixel in it differs from
    // the background. It returns the span from the first to the last ink column, inclusive: ink in
    // columns 3 and 7 gives 5, and no ink gives 0.
    const auto inkWidth = [](const QImage& image, const QColor& background) {
        int first = -1;
        int last = -1;
        for (int x = 0; x < image.width(); ++x) {
            for (int y = 0; y < image.height(); ++y) {
                if (image.pixelColor(x, y).rgb() != background.rgb()) {
                    first = first < 0 ? x : first;
                    last = x;
                    break;
                }
            }
        }
        return first < 0 ? 0 : last - first + 1;
    };
    for (SpinEdit* spin : {form.SpinEdit1, form.SpinEdit2, form.SpinEdit3, form.SpinEdit4}) {
        auto* edit = spin->findChild<QLineEdit*>();
        QVERIFY(edit);
        // One-digit, two-digit and wide two-digit values, and 100, the widest text the range
        // allows.
        for (const int value : {0, 10, 88, 100}) {
            spin->setValue(value);
            const QString text = QString::number(value);
            const QColor base = edit->palette().color(QPalette::Base);
            const int shown = inkWidth(edit->grab().toImage(), base);

            // A 100 by 30 canvas has room for any of these values. Painting with the edit's own
            // font and colours means only the widths can differ.
            QImage free(100, 30, QImage::Format_RGB32);
            free.fill(base);
            QPainter painter(&free);
            painter.setFont(edit->font());
            painter.setPen(edit->palette().color(QPalette::Text));
            painter.drawText(10, 20, text);
            painter.end();
            const int whole = inkWidth(free, base);
            // Equal widths mean no digit was clipped by the box's edges or its arrows.
            QVERIFY2(
                shown == whole,
                qPrintable(
                    QStringLiteral("%1 shows %2 of %3 pixels").arg(text).arg(shown).arg(whole)));
        }
        // The narrow arrows still answer the mouse.
        spin->setValue(50);
        // Six pixels from the right edge lies on the arrows: y 5 hits the upper arrow (50 to 51),
        // and 5 pixels above the bottom hits the lower one (51 back to 50).
        QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() - 6, 5));
        QCOMPARE(spin->value(), 51);
        QTest::mouseClick(spin, Qt::LeftButton, {}, QPoint(spin->width() - 6, spin->height() - 5));
        QCOMPARE(spin->value(), 50);
    }
}

// Values are written padded to at least two digits, and 100 keeps its three. The downloaded and
// subtitled counts are joined by "/", and the rank becomes n + 1 stars. For example, 12 and 5 give
// "12/05", and rank 3 gives "* * * *".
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

    // The search box gets text first, to show that Add leaves Edit1 alone.
    form.Edit1->setText(QStringLiteral("search text"));
    form.Edit2->setFocus();
    // The title is typed key by key; fillEntry then passes the same text back in along with the
    // numbers.
    QTest::keyClicks(form.Edit2, QStringLiteral("Dark"));
    fillEntry(form, form.Edit2->text(), season, episode, downloaded, subtitled, rank);
    click(form.Button1);

    QVERIFY(s.script().shown().isEmpty());
    QCOMPARE(form.series()->rowCount(), 1);
    // The first row gets Id "01", followed by the title and the expected fields.
    QCOMPARE(rowTexts(form, 0), QStringList({"01", "Dark"}) + fields);
    // Add leaves no row selected, so Update and Delete stay off.
    QVERIFY(!form.ListView1->selectionModel()->hasSelection());

    // The entry controls start over; the search text stays.
    QVERIFY(form.Edit2->text().isEmpty());
    for (const SpinEdit* spin : {form.SpinEdit1, form.SpinEdit2, form.SpinEdit3, form.SpinEdit4})
        QCOMPARE(spin->value(), 0);
    QCOMPARE(form.ComboBox2->currentIndex(), 0);
    QCOMPARE(form.Edit1->text(), QStringLiteral("search text"));

    QCOMPARE(form.StatusBar1->panelText(TForm1::RecordsPanel), QStringLiteral("Records: 1"));
    // With one row, the season sum is that row's own season.
    QCOMPARE(form.StatusBar1->panelText(TForm1::SeasonsPanel),
             QStringLiteral("Seasson all: %1").arg(season));
}

// With an empty title, Add adds nothing. It still rewrites the records and season panels and
// leaves the entry controls as they are.
void TestMainWindow::addWithEmptyTitleOnlyRefreshesSummary() {
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();
    addRow(form, QStringLiteral("First"), 4);
    QCOMPARE(form.series()->rowCount(), 1);

    // Panels 0 and 1 are the records and season panels. Filling them with junk shows that the
    // empty Add rewrites them from the list.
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

// Each new Id is the row count plus one, padded to two digits: the 9th row gets "09", the 10th
// "10", and the 100th "100", with no upper cap. One hundred rows of one season each sum to 100.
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

// Each row pairs a refused title with the text the error message must contain: the bad character
// itself, or "line break" for either kind of line ending.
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
    // A row added beforehand shows that a refused title leaves the list, the Ids and the summary
    // as they were. Clearing the dialog record keeps only what the refused Add raises.
    addRow(form, QStringLiteral("Kept"), 2);
    s.script().clear();

    addRow(form, title, 5);

    const QStringList errors = s.script().texts(Kind::Error);
    // Exactly one error: the refused title raises a single box and nothing else.
    QCOMPARE(errors.size(), 1);
    QVERIFY2(errors[0].contains(character), qPrintable(errors[0]));
    QCOMPARE(form.series()->rowCount(), 1);
    QCOMPARE(rowTexts(form, 0), QStringList({"01", "Kept", "02", "00", "00/00", "*"}));
    QCOMPARE(form.StatusBar1->panelText(TForm1::RecordsPanel), QStringLiteral("Records: 1"));
    QCOMPARE(form.StatusBar1->panelText(TForm1::SeasonsPanel), QStringLiteral("Seasson all: 2"));
}

// The season panel is the plain sum of the season column: 2 + 10 = 12.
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
    // The two example rows plus a third whose rank "**" has no space, so it matches no ComboBox2
    // entry.
    QVERIFY(s.writeDatabase(kExampleFile + dbLine({"Odd rank", "07", "08", "09/10", "**"})));
    TForm1& form = s.open();
    QVERIFY(s.script().shown().isEmpty());
    QCOMPARE(form.series()->rowCount(), 3);

    // Selecting copies the title into both Edit1 and Edit2 and splits "03/02" into SpinEdit3 = 3
    // and SpinEdit4 = 2. The rank "* * * *" selects index 3.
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

// Each case breaks one number in the second row. The error quotes the text that failed to parse;
// with no slash in "0302", the subtitled part is empty and is quoted as ''.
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
    // A good row comes first. Selecting it sets the remembered row, which the failed selection
    // must then leave unchanged.
    QVERIFY(s.writeDatabase(dbLine({"Good", "01", "02", "03/02", "* *"}) + dbLine(fields)));
    TForm1& form = s.open();
    QCOMPARE(form.series()->rowCount(), 2);
    s.script().clear();

    clickRow(form, 0);
    QVERIFY(s.script().shown().isEmpty());
    QCOMPARE(form.selectedIndex().row(), 0);

    clickRow(form, 1);
    // One error box, with the exact message, and no other dialog.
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
    // Delete acts on the row selected in the view, even though reading it failed.
    click(form.Button3);
    QVERIFY(s.script().shown().isEmpty());
    QCOMPARE(column(form, SeriesModel::TitleColumn), QStringList{"Good"});
    QCOMPARE(form.StatusBar1->panelText(TForm1::RecordsPanel), QStringLiteral("Records: 1"));
}

// Trailing fields missing from a line default to "00", "00/00" and an empty rank. The "title only"
// line has no separator at all.
void TestMainWindow::shortLinesAreFilled_data() {
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("fields");
    QTest::newRow("rank missing") << dbLine({"Short", "04", "05", "06/07"})
                                  << QStringList{"Short", "04", "05", "06/07", ""};
    QTest::newRow("counts missing")
        << dbLine({"Short", "04", "05"}) << QStringList{"Short", "04", "05", "00/00", ""};
    QTest::newRow("title only") << QByteArray("Lonely\r\n")
                                << QStringList{"Lonely", "00", "00", "00/00", ""};
}

void TestMainWindow::shortLinesAreFilled() {
    QFETCH(QByteArray, line);
    QFETCH(QStringList, fields);
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeDatabase(dbLine({"First", "01", "02", "03/02", "*"}) + line +
                            dbLine({"Third", "06", "07", "08/09", "* *"})));
    TForm1& form = s.open();

    // One notice naming line 2 only; the summary works at once.
    QVERIFY(s.script().texts(Kind::Error).isEmpty());
    const QStringList notices = s.script().texts(Kind::Information);
    QCOMPARE(notices.size(), 1);
    // Anchored at the end: the notice must finish with "Lines: 2", naming no further line.
    QVERIFY2(notices[0].contains(QRegularExpression(QStringLiteral("Lines: 2$"))),
             qPrintable(notices[0]));
    QCOMPARE(rowTexts(form, 1), QStringList{"02"} + fields);
    QCOMPARE(form.StatusBar1->panelText(TForm1::RecordsPanel), QStringLiteral("Records: 3"));
    QCOMPARE(form.StatusBar1->panelText(TForm1::SeasonsPanel),
             QStringLiteral("Seasson all: %1").arg(7 + fields[1].toInt()));

    // The row can be selected and updated.
    s.script().clear();
    clickRow(form, 1);
    QVERIFY(s.script().shown().isEmpty());
    QVERIFY(form.Button2->isEnabled());
    QCOMPARE(form.SpinEdit1->value(), fields[1].toInt());

    // Saved, the row is complete: the next start says nothing.
    form.Save1->trigger();
    QCOMPARE(s.script().texts(Kind::Information), QStringList{"Database saved."});
    s.destroy();
    s.script().clear();
    s.open();
    QVERIFY(s.script().shown().isEmpty());
}

void TestMainWindow::ownRowWithoutRankLoadsSilently() {
    // The program writes a row without a rank as four fields and a separator.
    WindowFixture s;
    QVERIFY(s.valid());
    // The literal is split into pieces because a \x escape takes every hex digit that follows it;
    // "\xA401" in one piece would not mean the separator followed by "01".
    const QByteArray bytes = "NoRank\xA4"
                             "01\xA4"
                             "02\xA4"
                             "03/04\xA4\r\n";
    QVERIFY(s.writeDatabase(bytes));
    TForm1& form = s.open();
    QVERIFY(s.script().shown().isEmpty());
    // The empty rank stays empty in the row.
    QCOMPARE(rowTexts(form, 0), (QStringList{"01", "NoRank", "01", "02", "03/04", ""}));
    form.Save1->trigger();
    // Saving reproduces the bytes exactly, including the separator before the line end.
    QCOMPARE(readFile(s.databasePath()), bytes);
}

void TestMainWindow::nulByteStopsLoadAndSaveAsks() {
    WindowFixture s;
    QVERIFY(s.valid());
    QByteArray bytes = dbLine({"First", "01", "02", "03/02", "*"}) + "\r\n" +
                       dbLine({"Second", "04", "05", "06/07", "*"}) +
                       dbLine({"Third", "06", "07", "08/09", "* *"});
    bytes[bytes.indexOf("cond")] = '\0';
    QVERIFY(s.writeDatabase(bytes));
    TForm1& form = s.open();

    // The text before the NUL is read; line 3, cut short by it, is filled.
    QVERIFY(s.script().texts(Kind::Error).isEmpty());
    const QStringList notices = s.script().texts(Kind::Information);
    QCOMPARE(notices.size(), 1);
    QVERIFY2(notices[0].startsWith(QStringLiteral("The database file holds a NUL byte at line 3; "
                                                  "the lines after it were not read.\n\n")),
             qPrintable(notices[0]));
    QVERIFY2(notices[0].endsWith(QStringLiteral("Lines: 3")), qPrintable(notices[0]));
    // The empty line yields no row, and the cut line becomes a row titled "Se".
    QCOMPARE(column(form, SeriesModel::TitleColumn), QStringList({"First", "Se"}));

    // Saving would drop the rows that were not read: the user is asked.
    s.script().clear();
    // No answer is queued for the question, and the file keeps its original bytes.
    form.Save1->trigger();
    QCOMPARE(s.script().texts(Kind::Question).size(), 1);
    QVERIFY(
        s.script().texts(Kind::Question)[0].contains(QDir::toNativeSeparators(s.databasePath())));
    QCOMPARE(readFile(s.databasePath()), bytes);

    // With Yes queued, Save writes only the rows that were read: "Se" comes out with default
    // fields and the third row is gone.
    s.script().answer(Dialogs::Answer::Yes);
    form.Save1->trigger();
    QCOMPARE(s.script().texts(Kind::Information), QStringList{"Database saved."});
    QCOMPARE(readFile(s.databasePath()),
             dbLine({"First", "01", "02", "03/02", "*"}) + dbLine({"Se", "00", "00", "00/00", ""}));
}

// Counts above 100 load as they are; selecting puts them through the spin boxes, which clamp 250
// to 100.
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

    // Update writes the clamped values back, so the row now reads 100 and "100/02".
    click(form.Button2);
    QCOMPARE(rowTexts(form, 0), QStringList({"01", "Big", "100", "01", "100/02", "*"}));
}

// 40000 is past the 32767 that QLineEdit allows by default. The other two rows sit on either side
// of kEditableTitleLimit.
void TestMainWindow::longTitleEditedWholeOrNotAtAll_data() {
    QTest::addColumn<qsizetype>("length");
    QTest::newRow("past the line edit's default limit") << qsizetype(40000);
    QTest::newRow("the longest editable") << TForm1::kEditableTitleLimit;
    QTest::newRow("too long to edit") << TForm1::kEditableTitleLimit + 1;
}

// A long title goes into the entry fields whole and Update keeps it whole; a
// title too long to edit is explained instead, cannot be updated, and is
// saved unchanged.
void TestMainWindow::longTitleEditedWholeOrNotAtAll() {
    QFETCH(qsizetype, length);
    const bool editable = length <= TForm1::kEditableTitleLimit;
    WindowFixture s;
    QVERIFY(s.valid());
    // All 'a' with a final 'z', so any cut-off end would show up as a missing 'z'.
    QByteArray title(length, 'a');
    title[length - 1] = 'z';
    const QByteArray file =
        dbLine({"Short", "01", "01", "01/01", "*"}) + dbLine({title, "02", "03", "04/05", "* *"});
    QVERIFY(s.writeDatabase(file));
    TForm1& form = s.open();
    // Edit1 holds text beforehand, to show that the too-long case empties it.
    form.Edit1->setText(QStringLiteral("typed"));

    clickRow(form, 1);
    QCOMPARE(form.SpinEdit1->value(), 2);
    // The rank "* *" maps to index 1 whether or not the title can be edited.
    QCOMPARE(form.ComboBox2->currentIndex(), 1);
    QVERIFY(form.Button3->isEnabled());
    QCOMPARE(form.Button2->isEnabled(), editable);
    if (editable) {
        QVERIFY(s.script().shown().isEmpty());
        QCOMPARE(form.Edit2->text().size(), length);
        QCOMPARE(form.Edit2->text(), QString::fromLatin1(title));
        QCOMPARE(form.Edit1->text(), form.Edit2->text());
        form.SpinEdit1->setValue(7);
        click(form.Button2);
    } else {
        QCOMPARE(s.script().texts(Kind::Information),
                 QStringList{QStringLiteral("The title of this series is too long to edit here (%1 "
                                            "characters, at most %2). It is kept and saved "
                                            "unchanged.")
                                 .arg(length)
                                 .arg(TForm1::kEditableTitleLimit)});
        QVERIFY(form.Edit1->text().isEmpty());
        QVERIFY(form.Edit2->text().isEmpty());
        // Button2 is disabled, so the slot is called directly; the saved file below shows that it
        // left the row untouched.
        form.Button2Click();
    }
    form.Save1->trigger();
    // Editable: only the season changes, to 07. Too long: the file is saved byte for byte as it
    // was.
    QCOMPARE(readFile(s.databasePath()), editable ? dbLine({"Short", "01", "01", "01/01", "*"}) +
                                                        dbLine({title, "07", "03", "04/05", "* *"})
                                                  : file);

    // A title typed or pasted at that length is added whole.
    form.Edit2->setText(QString::fromLatin1(title));
    click(form.Button1);
    QCOMPARE(form.series()->list().field(2, TitleField).size(), std::size_t(length));
}

void TestMainWindow::updateRewritesSelectedRow() {
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeDatabase(dbLine({"A", "01", "01", "00/00", "*"}) +
                            dbLine({"B", "02", "02", "00/00", "* *"}) +
                            dbLine({"C", "03", "03", "00/00", "* * *"})));
    TForm1& form = s.open();
    // Rows 0 and 2 are stored beforehand so the test can show that Update touches only the
    // selected row.
    const QStringList first = rowTexts(form, 0);
    const QStringList last = rowTexts(form, 2);

    clickRow(form, 1);
    // Rank index 4 gives five stars; downloaded 4 and subtitled 1 give "04/01".
    fillEntry(form, QStringLiteral("B2"), 9, 3, 4, 1, 4);
    click(form.Button2);

    QVERIFY(s.script().shown().isEmpty());
    QCOMPARE(form.series()->rowCount(), 3);
    QCOMPARE(rowTexts(form, 1), QStringList({"02", "B2", "09", "03", "04/01", "* * * * *"}));
    QCOMPARE(rowTexts(form, 0), first);
    QCOMPARE(rowTexts(form, 2), last);
    QCOMPARE(form.StatusBar1->panelText(TForm1::RecordsPanel), QStringLiteral("Records: 3"));
    // 1 + 9 + 3 = 13 once B's season goes from 2 to 9.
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

// The rows A to E get seasons 1 to 5, a sum of 15, so the expected sum is 15 minus the deleted
// row's season: C (3) leaves 12, A (1) leaves 14, E (5) leaves 10.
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
    // ++season gives A season 1, B season 2, and so on up to E season 5.
    for (const char* title : {"A", "B", "C", "D", "E"})
        addRow(form, QString::fromLatin1(title), ++season);

    clickRow(form, row);
    QVERIFY(form.Button3->isEnabled());
    click(form.Button3);

    QVERIFY(s.script().shown().isEmpty());
    QCOMPARE(column(form, SeriesModel::TitleColumn), titles);
    // The remaining rows are renumbered from 01 with no gap where the deleted row was.
    QCOMPARE(column(form, SeriesModel::IdColumn), QStringList({"01", "02", "03", "04"}));
    // No row is left selected: a second Delete removes nothing.
    QVERIFY(!form.ListView1->selectionModel()->hasSelection());
    QVERIFY(!form.Button2->isEnabled());
    QVERIFY(!form.Button3->isEnabled());
    // Button3 is disabled, so the slot is called directly to show that it removes nothing when no
    // row is selected.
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

// The Delete key in the list removes the selected row as the button does;
// after either, the focus is in the list, not on the next button.
void TestMainWindow::deleteKeyAndFocusAfterDelete() {
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();
    for (const char* title : {"A", "B", "C"})
        addRow(form, QString::fromLatin1(title), 1);
    // Saving first clears the modified flag, so the delete has to set it again.
    form.Save1->trigger();
    s.script().clear();

    clickRow(form, 1);
    focusControl(form, form.ListView1);
    // The list handles the Delete key with the same deletion as the button.
    QTest::keyClick(form.ListView1, Qt::Key_Delete);
    QCOMPARE(column(form, SeriesModel::TitleColumn), QStringList({"A", "C"}));
    QCOMPARE(column(form, SeriesModel::IdColumn), QStringList({"01", "02"}));
    QVERIFY(form.isModified());
    QVERIFY(!form.Button3->isEnabled());
    QVERIFY(form.Edit2->text().isEmpty());
    QCOMPARE(form.StatusBar1->panelText(TForm1::RecordsPanel), QStringLiteral("Records: 2"));
    QCOMPARE(QApplication::focusWidget(), form.ListView1);
    // With nothing selected the key removes nothing.
    QTest::keyClick(form.ListView1, Qt::Key_Delete);
    QCOMPARE(form.series()->rowCount(), 2);

    clickRow(form, 0);
    // Space on a focused push button clicks it, so the deletion runs with the focus on Button3.
    focusControl(form, form.Button3);
    QTest::keyClick(form.Button3, Qt::Key_Space);
    QCOMPARE(column(form, SeriesModel::TitleColumn), QStringList({"C"}));
    // Even when started from the button, the deletion moves the focus back to the list.
    QCOMPARE(QApplication::focusWidget(), form.ListView1);
    QVERIFY(s.script().shown().isEmpty());
}

void TestMainWindow::idFixRenumbersSortedRows() {
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();
    // Added in this order, the rows get Ids 01, 02 and 03 in a non-alphabetical title order.
    for (const char* title : {"Charlie", "Alpha", "Bravo"})
        addRow(form, QString::fromLatin1(title), 1);

    QHeaderView* header = form.ListView1->horizontalHeader();
    // The middle of the Title section, in header viewport coordinates.
    const QPoint titleHeader(header->sectionViewportPosition(SeriesModel::TitleColumn) +
                                 header->sectionSize(SeriesModel::TitleColumn) / 2,
                             header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, titleHeader);
    const QStringList sortedTitles = column(form, SeriesModel::TitleColumn);
    // Checks that the header click really sorted the rows; if it did not, the check below would
    // pass without testing anything.
    QVERIFY2(column(form, SeriesModel::IdColumn) != QStringList({"01", "02", "03"}),
             "the header click did not reorder the rows");

    // Button4 renumbers the Ids by current position and does not move any row.
    click(form.Button4);
    QCOMPARE(column(form, SeriesModel::IdColumn), QStringList({"01", "02", "03"}));
    QCOMPARE(column(form, SeriesModel::TitleColumn), sortedTitles);

    addRow(form, QStringLiteral("Delta"), 1);
    // The next row's Id comes from the row count: 04.
    QCOMPARE(form.series()->text(3, SeriesModel::IdColumn), QStringLiteral("04"));
    QVERIFY(s.script().shown().isEmpty());
}

// Renumbering an empty list must not mark it modified or touch the status panels.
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

// Commands that change nothing leave the list unmodified: Id Fix on rows
// already numbered, a sort that moves no row.
void TestMainWindow::modifiedOnlyOnRealChange() {
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeDatabase(kExampleFile));
    TForm1& form = s.open();
    QHeaderView* header = form.ListView1->horizontalHeader();
    // The click lands 5 pixels inside the Title section.
    const auto clickTitleHeader = [&] {
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                          QPoint(header->sectionViewportPosition(SeriesModel::TitleColumn) + 5,
                                 header->height() / 2));
    };

    // The loaded Ids are already 01 and 02 in order, so renumbering changes nothing.
    click(form.Button4);
    QVERIFY(!form.isModified());
    // "Lost" comes before "The Office" already.
    clickTitleHeader();
    QCOMPARE(column(form, SeriesModel::TitleColumn), QStringList({"Lost", "The Office"}));
    QVERIFY(!form.isModified());
    QCOMPARE(form.StatusBar1->panelText(TForm1::ModifiedPanel), QString());
    // With nothing modified, close() asks no question and returns true.
    QVERIFY(form.close());
    QVERIFY(s.script().texts(Kind::Question).isEmpty());

    // The same form is shown again. The next header click reverses the order, which is a real
    // move.
    form.show();
    clickTitleHeader();
    QCOMPARE(column(form, SeriesModel::TitleColumn), QStringList({"The Office", "Lost"}));
    QVERIFY(form.isModified());
    QCOMPARE(form.StatusBar1->panelText(TForm1::ModifiedPanel), QStringLiteral("Modified"));
    form.Save1->trigger();
    // After the save, the Ids read 02 and 01 from top to bottom. Renumbering changes them to 01
    // and 02 and so marks the list modified.
    click(form.Button4);
    QCOMPARE(column(form, SeriesModel::IdColumn), QStringList({"01", "02"}));
    QVERIFY(form.isModified());

    // One row, or none, never changes order.
    for (const int rows : {1, 0}) {
        while (form.series()->rowCount() > rows)
            form.series()->removeRecord(0);
        form.Save1->trigger();
        clickTitleHeader();
        clickTitleHeader();
        QVERIFY(!form.isModified());
    }
}

// Ctrl+A, Ctrl+S and Ctrl+Q pressed inside Edit2 go to the menu commands, not to the line edit's
// own select-all.
void TestMainWindow::shortcutsWinOverEditBox() {
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();
    addRow(form, QStringLiteral("Lost"), 2);

    form.Edit2->setText(QStringLiteral("typed title"));
    focusControl(form, form.Edit2);
    // focusControl's QVERIFY only returns from the helper, so the test checks here whether it
    // failed.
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
    // The text typed in Edit2 was never added, so only the "Lost" row is saved, and Edit2 keeps
    // its text.
    QCOMPARE(readFile(s.databasePath()), dbLine({"Lost", "02", "00", "00/00", "*"}));
    QCOMPARE(form.Edit2->text(), QStringLiteral("typed title"));

    // The list was just saved, so Exit closes the window without a question.
    QTest::keyClick(form.Edit2, Qt::Key_Q, Qt::ControlModifier);
    QTRY_VERIFY(!form.isVisible());
    QVERIFY(s.script().texts(Kind::Question).isEmpty());
    QVERIFY(s.script().texts(Kind::Error).isEmpty());
}

// Controls that could keep Ctrl+A for themselves: line edits, spin boxes, the combo box, the list,
// a button and the filter field.
void TestMainWindow::shortcutWinsInEveryControl_data() {
    QTest::addColumn<QString>("control");
    for (const char* name : {"Edit1", "Edit2", "SpinEdit1", "SpinEdit4", "ComboBox2", "ListView1",
                             "Button1", "FilterEdit"})
        QTest::newRow(name) << QString::fromLatin1(name);
}

void TestMainWindow::shortcutWinsInEveryControl() {
    QFETCH(QString, control);
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();
    const QHash<QString, QWidget*> controls = {
        {"Edit1", form.Edit1},         {"Edit2", form.Edit2},
        {"SpinEdit1", form.SpinEdit1}, {"SpinEdit4", form.SpinEdit4},
        {"ComboBox2", form.ComboBox2}, {"ListView1", form.ListView1},
        {"Button1", form.Button1},     {"FilterEdit", form.FilterBar1->FilterEdit}};
    QWidget* widget = controls.value(control);
    QVERIFY(widget);
    // The quick filter's field shows once the filter is open.
    if (widget == form.FilterBar1->FilterEdit) {
        // The filter field only shows after Find opens the filter bar, and a hidden widget cannot
        // take the focus.
        form.Find1->trigger();
        form.FilterBar1->FilterEdit->setText(QStringLiteral("typed"));
    }
    focusControl(form, widget);
    if (QTest::currentTestFailed())
        return;

    QTest::keyClick(widget, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(s.script().texts(Kind::Information).size(), 1);
    QVERIFY(s.script().texts(Kind::Information)[0].contains(QStringLiteral("Tellavo v0.8 Beta")));
}

void TestMainWindow::exampleFileLoadsAndSavesUnchanged() {
    // Guards the example constant itself, so a changed constant fails here rather than in the
    // comparisons.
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
    // After the save, data.tvb is the only entry in the working directory.
    QCOMPARE(directoryEntries(s.workDirectory()), QStringList{"data.tvb"});
}

void TestMainWindow::titleSurvivesSaveAndLoad_data() {
    QTest::addColumn<QString>("title");
    // Commas, quotes, leading and trailing spaces, and non-ASCII letters must all come back
    // unchanged after a save and a reload.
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
    // Rank index 2 comes back as "* * *".
    QCOMPARE(rowTexts(form, 1), QStringList({"02", title, "03", "04", "05/06", "* * *"}));
}

void TestMainWindow::saveOverDirectoryFails() {
    WindowFixture s;
    QVERIFY(s.valid());
    // A directory stands where the database file belongs. Start-up reads no rows from it and shows
    // no dialog.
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
    // The error must carry some reason text after the prefix and end with a full stop.
    QVERIFY2(errors[0].size() > prefix.size() + 1 && errors[0].endsWith(u'.'),
             qPrintable(errors[0]));
    QVERIFY(!s.script().texts(Kind::Information).contains(QStringLiteral("Database saved.")));

    // The failed save leaves the directory and its file alone, and the list keeps its row and its
    // modified flag.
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
    // The test is skipped where the small disk cannot be mounted, and the refusal is reported as
    // the reason.
    if (!disk.mounted())
        QSKIP(disk.refusal().constData());
    QVERIFY(s.writeDatabase(kExampleFile));
    // A full disk makes the save's write run out of space, so the error carries the ENOSPC reason
    // text.
    QVERIFY(disk.fill());
    TForm1& form = s.open();
    addRow(form, QStringLiteral("Third"), 1);
    form.Save1->trigger();

    QCOMPARE(s.script().texts(Kind::Error),
             QStringList{"Stream write error\n" + FileIO::systemReason(ENOSPC) + u'.'});
    QVERIFY(s.script().texts(Kind::Information).isEmpty());
    // The old file keeps its bytes after the failed write, and the only other entry is the filler.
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
    // Opening the link fails with EIO, so start-up reports an error and goes no further.
    QVERIFY(linkToUnreadableFile(s.databasePath()));
    TForm1& form = s.open();
    const QString path = QDir::toNativeSeparators(s.databasePath());
    QCOMPARE(
        s.script().texts(Kind::Error),
        QStringList{
            QStringLiteral("Cannot open file \"%1\". %2.").arg(path, FileIO::systemReason(EIO))});
    // The load stopped start-up: no rows, and the summary never ran.
    QCOMPARE(form.series()->rowCount(), 0);
    // An empty Records panel shows that the summary never ran after the failed load.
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
    // After Yes, the window's zero rows replace the file, leaving it empty.
    QCOMPARE(readFile(s.databasePath()), QByteArray());

    // The Yes save asked once more before writing, making two questions in all.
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
    // A successful save clears both the flag and the panel text.
    QCOMPARE(form.StatusBar1->panelText(TForm1::ModifiedPanel), QString());

    clickRow(form, 0);
    form.SpinEdit1->setValue(3);
    click(form.Button2);
    QCOMPARE(form.StatusBar1->panelText(TForm1::ModifiedPanel), QStringLiteral("Modified"));
}

using Needs = std::vector<TStatusBar::PanelNeed>;
using Spans = std::vector<TStatusBar::Span>;

void TestMainWindow::statusPanelLayout_data() {
    QTest::addColumn<Needs>("needs");
    QTest::addColumn<int>("barWidth");
    QTest::addColumn<Spans>("spans");
    // The main window's four panels: records, season sum, credit, Modified.
    const auto panels = [](int records, int seasons, int modified) {
        // Each need is {minimum width, text width, fills}; a panel's width is the larger of the
        // first two. The third panel fills whatever the others leave.
        return Needs{
            {100, records, false}, {100, seasons, false}, {0, 0, true}, {50, modified, false}};
    };
    // Panels are separated by 2 pixels: 0 + 100 + 2 = 102, then 204. The filling panel gets 850 -
    // 204 - 2 - 50 = 594, which puts Modified at 800.
    QTest::newRow("design") << panels(60, 90, 0) << 850
                            << Spans{{0, 100}, {102, 100}, {204, 594}, {800, 50}};
    // A 58-pixel Modified text beats its 50 minimum: it sits at 1000 - 58 = 942, and the filler
    // gets 942 - 2 - 204 = 736.
    QTest::newRow("wide window") << panels(60, 90, 58) << 1000
                                 << Spans{{0, 100}, {102, 100}, {204, 736}, {942, 58}};
    QTest::newRow("long season sum")
        << panels(60, 150, 0) << 850 << Spans{{0, 100}, {102, 150}, {254, 544}, {800, 50}};
    QTest::newRow("long texts everywhere")
        << panels(120, 130, 70) << 850 << Spans{{0, 120}, {122, 130}, {254, 524}, {780, 70}};
    // When the fixed panels need more than the bar has, the filler's width drops to 0 and the last
    // panel follows it at 806.
    QTest::newRow("nothing left to fill")
        << panels(400, 400, 60) << 850 << Spans{{0, 400}, {402, 400}, {804, 0}, {806, 60}};
    // With no filling panel, each panel keeps its own width, 100 and max(50, 80) = 80, and nothing
    // is stretched to the bar's edge.
    QTest::newRow("no panel fills")
        << Needs{{100, 0, false}, {50, 80, false}} << 850 << Spans{{0, 100}, {102, 80}};
}

// Panels never overlap, each is as wide as its text needs, and the credit
// panel takes what is left.
void TestMainWindow::statusPanelLayout() {
    QFETCH(Needs, needs);
    QFETCH(int, barWidth);
    QFETCH(Spans, spans);
    // layOut is called with no window at all, so only the arithmetic is tested.
    const Spans laidOut = TStatusBar::layOut(needs, barWidth);
    QCOMPARE(laidOut.size(), spans.size());
    for (std::size_t i = 0; i < spans.size(); ++i) {
        QCOMPARE(laidOut[i].left, spans[i].left);
        QCOMPARE(laidOut[i].width, spans[i].width);
        // Each panel must start at or after the end of the one before it.
        if (i > 0)
            QVERIFY(laidOut[i].left >= laidOut[i - 1].left + laidOut[i - 1].width);
    }
}

// A season sum of seven digits and a long record count show whole, and the
// panels leave each other alone.
void TestMainWindow::statusPanelsShowWholeTexts() {
    WindowFixture s;
    QVERIFY(s.valid());
    QByteArray rows;
    // The first row's season of 1502794 loads unclamped and the other 999 rows have season 1. With
    // the added row of one season, the sum is 1502794 + 999 + 1 = 1503794.
    for (int i = 0; i < 1000; ++i)
        rows += dbLine({"Show", i == 0 ? "1502794" : "01", "01", "01/01", "*"});
    QVERIFY(s.writeDatabase(rows));
    TForm1& form = s.open();
    addRow(form, QStringLiteral("Another"), 1);
    TStatusBar* bar = form.StatusBar1;
    QCOMPARE(bar->panelText(TForm1::SeasonsPanel), QStringLiteral("Seasson all: 1503794"));
    QCOMPARE(bar->panelText(TForm1::RecordsPanel), QStringLiteral("Records: 1001"));
    QCOMPARE(bar->panelText(TForm1::ModifiedPanel), QStringLiteral("Modified"));
    for (const int width : {850, 1200}) {
        form.resize(width, form.height());
        // The bar only takes the new width once the resize events have run, so the test polls.
        QTRY_COMPARE(bar->width(), form.Client->width());
        for (int i = 0; i < bar->panelCount(); ++i) {
            const QRect rect = bar->panelRect(i);
            // Each panel must be at least as wide as its text's advance plus 6 pixels.
            QVERIFY2(rect.width() >= bar->fontMetrics().horizontalAdvance(bar->panelText(i)) + 6,
                     qPrintable(bar->panelText(i)));
            if (i > 0)
                QVERIFY(rect.left() > bar->panelRect(i - 1).right());
        }
        // The Modified panel ends on the bar's last pixel.
        QCOMPARE(bar->panelRect(TForm1::ModifiedPanel).right(), bar->width() - 1);
    }
}

void TestMainWindow::closeAsksAboutUnsavedChanges_data() {
    QTest::addColumn<bool>("edit");
    // A non-negative value is queued as the question's answer, cast to Dialogs::Answer.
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

    // close() returns false when Cancel keeps the window open.
    QCOMPARE(form.close(), closed);

    const QStringList questions = s.script().texts(Kind::Question);
    if (asked)
        QCOMPARE(questions, QStringList{"Save changes to the series list?"});
    else
        QVERIFY(questions.isEmpty());
    QCOMPARE(form.isVisible(), !closed);
    QCOMPARE(form.series()->rowCount(), edit ? 1 : 0);
    // Only Yes writes the row; otherwise the file stays as start-up left it, empty.
    QCOMPARE(readFile(s.databasePath()),
             saved ? dbLine({"Lost", "02", "00", "00/00", "*"}) : QByteArray());
    // Saving on the way out shows no "Database saved." box.
    QVERIFY(s.script().texts(Kind::Information).isEmpty());
    QVERIFY(s.script().texts(Kind::Error).isEmpty());
}

void TestMainWindow::settingsWrittenAtDestruction() {
    WindowFixture s;
    QVERIFY(s.valid());
    s.open();
    // No settings file exists while the form is alive; destroying the form writes it.
    QVERIFY(!QFile::exists(s.settingsPath()));
    s.destroy();

    const QByteArray settings = readFile(s.settingsPath());
    // Lines end in "\r\n". With csave unchecked, the file records "save=no".
    QVERIFY2(settings.contains("[Config]\r\n"), settings.constData());
    QVERIFY2(settings.contains("save=no\r\n"), settings.constData());
    // The settings file was written, yet the working directory still lists only data.tvb.
    QCOMPARE(directoryEntries(s.workDirectory()), QStringList{"data.tvb"});
    QVERIFY(s.script().shown().isEmpty());
}

// Every box as a person sees it, the long replace question included: in the
// middle of the screen, whatever its text makes of its size.
void TestMainWindow::realBoxesAreCentred() {
    // A small parent near the top-left corner shows that the boxes centre on the screen, not on
    // their parent.
    QWidget parent;
    parent.setGeometry(10, 10, 300, 200);
    parent.show();
    QVERIFY(QTest::qWaitForWindowExposed(&parent));
    // A path with a 60-character part makes the box wide, so centring has to account for the box's
    // real size.
    const QString longText =
        QStringLiteral("The database file \"%1\" could not be read at start-up. Replace it with "
                       "the rows shown?")
            .arg(QStringLiteral("/home/someone/series/") + QString(60, u'x') +
                 QStringLiteral("/data.tvb"));
    const std::pair<const char*, std::function<void()>> boxes[] = {
        {"information", [&] { Dialogs::information(&parent, longText); }},
        {"error", [&] { Dialogs::error(&parent, longText); }},
        {"question", [&] { Dialogs::question(&parent, longText); }},
        {"question with caption",
         [&] { Dialogs::question(&parent, longText, "Confirm", Dialogs::Icon::None); }},
        {"message", [&] { Dialogs::message(&parent, Dialogs::MessageType::Error, longText); }},
        {"short information", [&] { Dialogs::information(&parent, "Database saved."); }},
    };
    for (const auto& [name, show] : boxes) {
        QPoint centre;
        QPoint screenCentre;
        // Set before show() because each box blocks until it is closed. The callback records both
        // centres, then closes the box so show() returns.
        whenModal([&](QWidget* modal) {
            centre = modal->frameGeometry().center();
            screenCentre = modal->screen()->availableGeometry().center();
            modal->close();
        });
        show();
        // A Manhattan distance of up to 2 pixels allows for rounding when a box's size is halved.
        QVERIFY2((centre - screenCentre).manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1: box centred at %2, %3; screen at %4, %5")
                                .arg(QLatin1String(name))
                                .arg(centre.x())
                                .arg(centre.y())
                                .arg(screenCentre.x())
                                .arg(screenCentre.y())));
    }
}

// QTEST_MAIN creates the QApplication and runs the slots. The .moc include is needed because the
// Q_OBJECT class is defined in this .cpp file.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
