// The search controls of the main window and the search-site editor window
// through their widgets: the site chooser at start-up, searching by button
// and by Enter, the start-up check that ends the program, and the editor's
// layout, key rules, painting, Save, Cancel and "?".

#include "TestSupport.h"
#include "app/Program.h"
#include "app/TForm1.h"
#include "platform/Browser.h"
#include "platform/widgets/Dialogs.h"
#include "search/SearchSite.h"
#include "search/SiteListModel.h"
#include "search/widgets/TForm2.h"

#include <QApplication>
#include <QClipboard>
#include <QHeaderView>
#include <QTimer>
#include <QtTest>

using Kind = Dialogs::Script::Shown::Kind;

using namespace TestSupport;

namespace {

// The exact text of the information message expected when the two sections of the search-site file
// hold different numbers of entries. It is compared whole, so any change to the wording must be
// made here too.
const QString kCountsDiffer =
    QStringLiteral("The search.ini incorrect! Please, delete or correcting. Program NOW exit.");
// The information text expected after a successful Save. Both editorSaveThenRestart and
// editorSaveEmptyTable compare against it.
const QString kSaved =
    QStringLiteral("New search records Saved! Record show is program restart ...");

// A search-site file holding `sites` ("name|link") as entries 1 to N.
QByteArray siteFile(const QStringList& sites) {
    // Both sections end each line with CRLF. The two sections always get the same number of
    // entries, which is why countsDifferEndProgram writes its uneven file by hand. An empty list
    // yields only the two section headers, and the "typing into the empty table's row" case relies
    // on that.
    QByteArray names = "[torrent_site]\r\n";
    QByteArray links = "[torrent_link]\r\n";
    for (qsizetype i = 0; i < sites.size(); ++i) {
        const QStringList parts = sites[i].split(u'|');
        // Keys count from 1, not from the list index. For example, {"a|la", "b"} gives torrent_1=a
        // and torrent_2=b under [torrent_site], and torrent_1=la and torrent_2= under
        // [torrent_link].
        const QByteArray key = "torrent_" + QByteArray::number(i + 1) + '=';
        names += key + parts[0].toLatin1() + "\r\n";
        // value(1) returns an empty string when the text has no '|'. A site given as a bare name
        // therefore gets an empty link instead of indexing past the split parts.
        links += key + parts.value(1).toLatin1() + "\r\n";
    }
    return names + links;
}

// "name|link" for each site of the editor's table.
QStringList editorRows(const TForm2& editor) {
    // Reads the site model behind the grid, not the painted cells. Each row is formatted as
    // "name|link", the same form siteFile takes, so expected tables can be written the same way in
    // both places.
    QStringList rows;
    for (const SearchSite& site : editor.ValueListEditor1->siteModel()->sites())
        rows << site.name + u'|' + site.link;
    return rows;
}

// Item texts of the main window's site chooser, in chooser order.
QStringList chooserItems(const TForm1& form) {
    QStringList items;
    for (int i = 0; i < form.ComboBox1->count(); ++i)
        items << form.ComboBox1->itemText(i);
    return items;
}

// Names of the built-in table in table order. startupWithoutFile compares the chooser with this
// list when no file exists.
QStringList builtInNames() {
    QStringList names;
    for (const SearchSite& site : builtInSiteTable())
        names << site.name;
    return names;
}

// With no position given, QTest clicks the left button at the widget's centre.
void click(QWidget* button) {
    QTest::mouseClick(button, Qt::LeftButton);
}

// Puts the editor on the screen (not modally) with the focus in its grid.
bool showEditor(TForm2& editor) {
    // Shown non-modally so the test keeps control. Callers use showEditor when they drive the
    // editor directly, and whileEditorShown when they need the real modal Edit path.
    editor.show();
    QApplication::setActiveWindow(&editor);
    // Returns false when activation times out. Callers wrap the result in QVERIFY.
    if (!QTest::qWaitForWindowActive(&editor))
        return false;
    editor.ValueListEditor1->setFocus();
    // The grid opens an editor on its current cell once it has focus. Waiting for that cell editor
    // means key steps go to it rather than to the grid. qWaitFor gives false if the editor never
    // opens.
    return QTest::qWaitFor([&] { return editor.ValueListEditor1->cellEditor() != nullptr; });
}

// Where the grid's keys go: the open cell editor, else the grid.
QWidget* keyTarget(const TValueListEditor* grid) {
    // The const_cast is needed because QTest::keyClick wants a non-const widget, while callers
    // pass a const grid.
    if (QLineEdit* editor = grid->cellEditor())
        return editor;
    return const_cast<TValueListEditor*>(grid);
}

// One step of a key sequence: a key with modifiers ("S-Ins", "Down"),
// "type:text", "clear" (select the cell's text and delete it) or
// "click:row,column".
void step(TValueListEditor* grid, const QString& what) {
    // mid(5) strips "type:", so "type:xyz" types x, y and z into the open cell, or into the grid
    // if no cell is open.
    if (what.startsWith(u"type:")) {
        QTest::keyClicks(keyTarget(grid), what.mid(5));
        return;
    }
    // The QVERIFY here only returns from step. For that reason editorRules checks
    // QTest::currentTestFailed after every step and stops.
    if (what == u"clear") {
        QLineEdit* editor = grid->cellEditor();
        QVERIFY(editor);
        editor->selectAll();
        QTest::keyClick(editor, Qt::Key_Backspace);
        return;
    }
    // For example, "click:2,0" clicks the centre of row 2, column 0. visualRect gives viewport
    // coordinates, so the click is sent to the viewport.
    if (what.startsWith(u"click:")) {
        const QStringList cell = what.mid(6).split(u',');
        const QModelIndex index = grid->model()->index(cell[0].toInt(), cell[1].toInt());
        QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(index).center());
        return;
    }
    // Only one prefix is recognised. "S-Ins" becomes Insert with Shift, while a plain "Ins" keeps
    // NoModifier and its full name.
    Qt::KeyboardModifiers modifiers;
    QString name = what;
    if (name.startsWith(u"S-"))
        modifiers = Qt::ShiftModifier;
    else if (name.startsWith(u"C-"))
        modifiers = Qt::ControlModifier;
    else if (name.startsWith(u"A-"))
        modifiers = Qt::AltModifier;
    if (modifiers != Qt::NoModifier)
        name = name.mid(2);
    // Built once on first use. A name missing from this table fails the test with the whole step
    // text as the message.
    static const QHash<QString, Qt::Key> keys = {
        {"Ins", Qt::Key_Insert}, {"Down", Qt::Key_Down},           {"Up", Qt::Key_Up},
        {"Esc", Qt::Key_Escape}, {"Left", Qt::Key_Left},           {"Right", Qt::Key_Right},
        {"Del", Qt::Key_Delete}, {"Backspace", Qt::Key_Backspace}, {"Return", Qt::Key_Return}};
    QVERIFY2(keys.contains(name), qPrintable(what));
    QTest::keyClick(keyTarget(grid), keys.value(name), modifiers);
}

// Opens the editor with the main window's "Edit" button and runs `steps`
// while it is shown modally; the editor is closed afterwards if the steps
// left it open. False when the editor never showed.
bool whileEditorShown(TForm1& form, const std::function<void(TForm2&)>& steps) {
    // The Edit button shows the editor modally, so the click below returns only after the editor
    // closes. Steps therefore run from a timer polling every 10 ms inside that modal loop. The ran
    // flag and stop() make the steps run once, even if they spin the event loop. reject() ends the
    // modal loop when the steps left the editor open. If the editor never became visible, ran
    // stays false.
    TForm2& editor = *form.form2();
    bool ran = false;
    auto* poll = new QTimer(&editor);
    // The lambda holds references to this call's locals, and its context is the editor, which
    // outlives the call. The timer is therefore deleted right after the click, so it can never
    // fire into a finished frame.
    QObject::connect(poll, &QTimer::timeout, &editor, [&, poll] {
        if (!editor.isVisible() || ran)
            return;
        ran = true;
        poll->stop();
        QApplication::setActiveWindow(&editor);
        steps(editor);
        if (editor.isVisible())
            editor.reject();
    });
    poll->start(10);
    click(form.Button7);
    delete poll;
    return ran;
}

// Every window that was shown while one lives.
class ShownWindows : public QObject {
public:
    // Installed on the application, the filter sees every object's events for as long as this
    // object exists. The destructor removes it again.
    ShownWindows() { qApp->installEventFilter(this); }
    ~ShownWindows() override { qApp->removeEventFilter(this); }
    int count = 0;

protected:
    // Counts each Show event of a top-level widget and returns false, so every event is still
    // delivered. In countsDifferEndProgram the count stays 0 even though one message is recorded,
    // so that recorded message opens no window here.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && watched->isWidgetType() &&
            static_cast<QWidget*>(watched)->isWindow())
            ++count;
        return false;
    }
};

} // namespace

// Each test slot builds its own WindowFixture, so files, settings and windows never carry over
// between slots. The *_data slots give the rows for the slot of the same name.
class TestSearchWindow : public QObject {
    Q_OBJECT

private slots:
    void startupWithoutFile();
    void startupFromFile();
    void countsDifferEndProgram();

    void searchKeys_data();
    void searchKeys();
    void pickedSiteIsSearched();
    void emptyTableSearchFails();
    void searchReachesOpener();

    void editorLayout();
    void editorPlacement();
    void editorRules_data();
    void editorRules();
    void editorTabLeavesGrid();
    void editorRefusals_data();
    void editorRefusals();
    void editorPainting();
    void colorCommandsReachGrid();
    void menuShortcutsWaitForEditor();
    void editorCancelKeepsEdits();
    void editorHelp();
    void editorSaveThenRestart();
    void editorSaveEmptyTable();
    void editorSaveFailure();
};

// With no search-site file, the chooser lists the built-in names with the first one current and
// siteIndex 0. The sites report builtInSites, and no message is recorded.
void TestSearchWindow::startupWithoutFile() {
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.create();
    QCOMPARE(chooserItems(form), builtInNames());
    QCOMPARE(form.ComboBox1->currentText(), QStringLiteral("TorrentSpy"));
    QCOMPARE(form.siteIndex(), 0);
    QVERIFY(form.sites().builtInSites);

    // The editor exists, hidden, with the same eight rows.
    TForm2* editor = form.form2();
    QVERIFY(editor);
    QVERIFY(!editor->isVisible());
    // The hidden editor already holds the built-in table, row for row.
    QCOMPARE(editor->ValueListEditor1->siteModel()->sites(), builtInSiteTable());
    QVERIFY(s.script().shown().isEmpty());
}

void TestSearchWindow::startupFromFile() {
    WindowFixture s;
    QVERIFY(s.valid());
    // Entry 1 is blank: the editor writes entry 2 over it, as it loads into
    // its first row.
    QVERIFY(s.writeSearchSites(siteFile({"|", "b|http://b/?q=", "c|http://c/?q="})));
    TForm1& form = s.create();
    // The chooser lists all three entries, the blank one included, and starts on it. Meanwhile the
    // editor holds two rows, so the two lists differ in length.
    QCOMPARE(chooserItems(form), (QStringList{"", "b", "c"}));
    QCOMPARE(form.ComboBox1->currentIndex(), 0);
    // A file that loads, even one with a blank entry, clears the built-in flag.
    QVERIFY(!form.sites().builtInSites);
    QCOMPARE(editorRows(*form.form2()), (QStringList{"b|http://b/?q=", "c|http://c/?q="}));
}

// The file has three names but two links. runProgram must report exit code 0, show no window,
// record exactly one information message and never create the database.
void TestSearchWindow::countsDifferEndProgram() {
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeSearchSites("[torrent_site]\r\ntorrent_1=a\r\ntorrent_2=b\r\ntorrent_3=c\r\n"
                               "[torrent_link]\r\ntorrent_1=la\r\ntorrent_2=lb\r\n"));
    {
        const ShownWindows shown;
        // runProgram takes the fixture's program directory and database path, the same places the
        // fixture's own windows use.
        const int code = runProgram(TForm1::Paths{s.programDirectory(), s.databasePath()});
        QCOMPARE(code, 0);
        QCOMPARE(shown.count, 0);
    }
    QCOMPARE(s.script().texts(Kind::Information), QStringList{kCountsDiffer});
    QCOMPARE(s.script().shown().size(), 1);
    // The settings are written as on every exit; the database step never ran.
    QCOMPARE(readFile(s.settingsPath()), QByteArray("[Config]\r\nsave=no\r\n"));
    QVERIFY(!QFile::exists(s.databasePath()));

    // The script is cleared so the next check sees only what create() records. Creating the form
    // directly ends it at start-up again: no editor exists, the window stays hidden, and the same
    // message appears.
    s.script().clear();
    TForm1& form = s.create();
    QVERIFY(form.endedAtStartup());
    QVERIFY(!form.form2());
    QVERIFY(!form.isVisible());
    QCOMPARE(s.script().texts(Kind::Information), QStringList{kCountsDiffer});
}

// Each form of Enter searches, whatever modifier is held, and so does keypad Enter. Any other key
// is simply typed into the field, and Enter on an empty field opens nothing.
void TestSearchWindow::searchKeys_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<bool>("searches");
    QTest::newRow("Enter") << "abc" << int(Qt::Key_Return) << 0 << true;
    QTest::newRow("Shift+Enter") << "abc" << int(Qt::Key_Return) << int(Qt::ShiftModifier) << true;
    QTest::newRow("Ctrl+Enter") << "abc" << int(Qt::Key_Return) << int(Qt::ControlModifier) << true;
    QTest::newRow("Alt+Enter") << "abc" << int(Qt::Key_Return) << int(Qt::AltModifier) << true;
    QTest::newRow("keypad Enter") << "abc" << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << true;
    QTest::newRow("other key") << "abc" << int(Qt::Key_X) << 0 << false;
    QTest::newRow("Enter, empty field") << "" << int(Qt::Key_Return) << 0 << false;
}

void TestSearchWindow::searchKeys() {
    QFETCH(QString, text);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(bool, searches);
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();
    const Browser::Script browser;
    form.Edit1->setText(text);
    QTest::keyClick(form.Edit1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    // The address is the first built-in link with the field's text appended as is, e.g. that link
    // followed by "abc".
    const QString address = builtInSiteTable().at(0).link + text;
    QCOMPARE(browser.opened(), searches ? QStringList{address} : QStringList());
    if (key == Qt::Key_X)
        QCOMPARE(form.Edit1->text(), text + u'x');

    // The button does the same.
    click(form.Button8);
    // The button searches once more whenever the field has text. The searching rows reach 2 (1
    // from the key, 1 from the button). "other key" reaches 1, because the field now holds "abcx".
    // "Enter, empty field" stays at 0.
    QCOMPARE(browser.opened().size(), (searches ? 2 : 0) + (key == Qt::Key_X ? 1 : 0));
    QVERIFY(s.script().shown().isEmpty());
}

// Only a site picked by the user changes siteIndex. The first search goes to "a" although the
// chooser shows "d". The second goes to "c" after two Down keys. After a restart, index 0 and "a"
// are back, so the pick is not kept.
void TestSearchWindow::pickedSiteIsSearched() {
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeSearchSites(
        siteFile({"a|http://a/?q=", "b|http://b/?q=", "c|http://c/?q=", "d|http://d/?q="})));
    {
        TForm1& form = s.open();
        const Browser::Script browser;
        // A site set by the program is not one the user picked.
        form.ComboBox1->setCurrentIndex(3);
        form.Edit1->setText(QStringLiteral("Lost"));
        click(form.Button8);
        // Index 0 is set first so that the two Down keys land on index 2, "c".
        form.ComboBox1->setCurrentIndex(0);
        QTest::keyClick(form.ComboBox1, Qt::Key_Down);
        QTest::keyClick(form.ComboBox1, Qt::Key_Down);
        QCOMPARE(form.siteIndex(), 2);
        click(form.Button8);
        QCOMPARE(browser.opened(), (QStringList{"http://a/?q=Lost", "http://c/?q=Lost"}));
    }
    s.destroy();
    const TForm1& again = s.create();
    QCOMPARE(again.siteIndex(), 0);
    QCOMPARE(again.ComboBox1->currentText(), QStringLiteral("a"));
}

// Both sections are empty, so the chooser is empty and the built-in flag is off. Enter then
// records one error message and opens no address. The window stays up, and the editor's table is
// empty too.
void TestSearchWindow::emptyTableSearchFails() {
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeSearchSites("[torrent_site]\r\n[torrent_link]\r\n"));
    TForm1& form = s.open();
    QCOMPARE(form.ComboBox1->count(), 0);
    QVERIFY(!form.sites().builtInSites);
    const Browser::Script browser;
    form.Edit1->setText(QStringLiteral("abc"));
    QTest::keyClick(form.Edit1, Qt::Key_Return);
    QCOMPARE(s.script().texts(Kind::Error), QStringList{"List index out of bounds (0)"});
    QVERIFY(browser.opened().isEmpty());
    // The program goes on.
    QVERIFY(form.isVisible());
    QCOMPARE(editorRows(*form.form2()), QStringList());
}

// The real adapter with a stand-in opener first in PATH, which writes its
// one argument to a file.
void TestSearchWindow::searchReachesOpener() {
    // An executable script named xdg-open in a temporary directory is put first in PATH, so the
    // click runs it. The script exits with status 1 unless given exactly one argument. It writes
    // to a .part file and renames it, so readFile never sees half a write.
    QTemporaryDir bin;
    QVERIFY(bin.isValid());
    const QString output = bin.filePath(QStringLiteral("opened.txt"));
    const QString opener = bin.filePath(QStringLiteral("xdg-open"));
    QVERIFY(writeFile(opener, "#!/bin/sh\n[ $# -eq 1 ] || exit 1\nprintf '%s' \"$1\" > \"" +
                                  QFile::encodeName(output) + ".part\"\nmv \"" +
                                  QFile::encodeName(output) + ".part\" \"" +
                                  QFile::encodeName(output) + "\"\n"));
    // Owner read, write and execute permissions are needed for the shell to run the script.
    QVERIFY(QFile::setPermissions(opener, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    const QByteArray path = qgetenv("PATH");
    // ':' is the Unix PATH separator. The original PATH is kept in `path` so it can be restored.
    qputenv("PATH", QFile::encodeName(bin.path()) + ':' + path);

    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeSearchSites(siteFile({"local|http://127.0.0.1/search?q="})));
    TForm1& form = s.open();
    form.Edit1->setText(QStringLiteral("Law & Order"));
    click(form.Button8);
    // PATH is restored right after the click. QTRY_COMPARE then polls, because the script may
    // finish writing only after the click returns.
    qputenv("PATH", path);
    // The expected address shows '&' sent as %26 while the spaces stay as they are.
    QTRY_COMPARE(readFile(output), QByteArray("http://127.0.0.1/search?q=Law %26 Order"));
    QVERIFY(s.script().shown().isEmpty());
}

// The editor is a fixed-size tool window, since its minimum and maximum sizes equal its size. The
// checks also cover the grid and button geometry, column 0 at 269 px with the last column
// stretched, 15 px rows, and the background as both a stored colour value and the palette's Base.
// The current cell starts in row 0, in the link column.
void TestSearchWindow::editorLayout() {
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.create();
    TForm2& editor = *form.form2();
    QCOMPARE(editor.windowTitle(), QStringLiteral("Tellavo Search Site Editor"));
    QVERIFY(editor.windowFlags().testFlag(Qt::Tool));
    QCOMPARE(editor.size(), QSize(580, 307));
    QCOMPARE(editor.minimumSize(), QSize(580, 307));
    QCOMPARE(editor.maximumSize(), QSize(580, 307));

    const TValueListEditor* grid = editor.ValueListEditor1;
    QCOMPARE(grid->geometry(), QRect(0, 0, 577, 273));
    QCOMPARE(editor.Button1->text(), QStringLiteral("Save"));
    QCOMPARE(editor.Button1->geometry(), QRect(200, 280, 65, 25));
    QCOMPARE(editor.Button2->text(), QStringLiteral("Cancel"));
    QCOMPARE(editor.Button2->geometry(), QRect(296, 280, 65, 25));
    QCOMPARE(editor.Button3->text(), QStringLiteral("?"));
    QCOMPARE(editor.Button3->geometry(), QRect(8, 280, 25, 25));

    QCOMPARE(grid->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Site Name"));
    QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Site Link"));
    QCOMPARE(grid->columnWidth(0), 269);
    QVERIFY(grid->horizontalHeader()->stretchLastSection());
    for (int row = 0; row < grid->model()->rowCount(); ++row)
        QCOMPARE(grid->rowHeight(row), 15);
    QCOMPARE(grid->backgroundColor(), 0x00F4F4F4);
    QCOMPARE(grid->palette().color(QPalette::Base), QColor(0xF4, 0xF4, 0xF4));
    QCOMPARE(grid->currentRow(), 0);
    QCOMPARE(grid->currentColumn(), int(SiteListModel::LinkColumn));
}

void TestSearchWindow::editorPlacement() {
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();
    form.move(200, 100);
    // The first showing is centred on the main window's frame, with integer division. For example,
    // a frame at x 200 and 600 wide holding a 580-wide editor gives x = 200 + 10 = 210. The steps
    // then move the editor to (10, 20).
    QPoint first;
    QVERIFY(whileEditorShown(form, [&](TForm2& editor) {
        first = editor.pos();
        editor.move(10, 20);
    }));
    const QRect main = form.frameGeometry();
    const QRect own = form.form2()->frameGeometry();
    QCOMPARE(first, QPoint(main.left() + (main.width() - own.width()) / 2,
                           main.top() + (main.height() - own.height()) / 2));
    // Later showings keep the place it was left at.
    QPoint second;
    QVERIFY(whileEditorShown(form, [&](TForm2& editor) { second = editor.pos(); }));
    QCOMPARE(second, QPoint(10, 20));

    // Centring never places the window beyond the screen's top left corner.
    WindowFixture t;
    QVERIFY(t.valid());
    TForm1& far = t.open();
    far.move(-400, -300);
    QVERIFY(whileEditorShown(far, [&](TForm2& editor) { first = editor.pos(); }));
    QCOMPARE(first, QPoint(0, 0));
}

void TestSearchWindow::editorRules_data() {
    // start is a QPoint of (column, row), read as y for the row and x for the column in
    // editorRules. rows is the expected table in "name|link" form, and currentRow is the grid's
    // row after the last step.
    QTest::addColumn<QStringList>("sites");
    QTest::addColumn<QPoint>("start"); // column, row
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("rows");
    QTest::addColumn<int>("currentRow");

    const QStringList abc = {"a|la", "b|lb", "c|lc"};
    // The row that the Insert keys add, whether filling a blank row or appended at the end.
    const QString custom = QStringLiteral("custom site|custom site link");
    // Adds one data row. The helper only saves repeating the stream of five columns.
    const auto row = [](const char* name, const QStringList& sites, QPoint start,
                        const QStringList& steps, const QStringList& rows, int current) {
        QTest::newRow(name) << sites << start << steps << rows << current;
    };
    row("Insert on a row with a name inserts a blank row", abc, {0, 1}, {"Ins"},
        {"a|la", "|", "b|lb", "c|lc"}, 1);
    row("Insert on that blank row fills it", abc, {0, 1}, {"Ins", "Ins"},
        {"a|la", custom, "b|lb", "c|lc"}, 1);
    // After "clear" empties row 1's name, Insert appends the custom row at the end instead of
    // inserting one, and row 1 stays current.
    row("Insert on a row without a name appends", abc, {0, 1}, {"clear", "Ins"},
        {"a|la", "|lb", "c|lc", custom}, 1);
    // Besides appending, Shift+Insert makes the open link cell of row 0 take the clipboard text
    // that editorRules sets before the steps.
    row("Shift+Insert appends, then pastes", abc, {1, 0}, {"S-Ins"},
        {"a|pasted", "b|lb", "c|lc", custom}, 0);
    row("Ctrl+Insert appends", abc, {1, 0}, {"C-Ins"}, {"a|la", "b|lb", "c|lc", custom}, 0);
    row("Alt+Insert appends", abc, {1, 0}, {"A-Ins"}, {"a|la", "b|lb", "c|lc", custom}, 0);
    row("Down on the last row with a name appends a blank row", abc, {1, 2}, {"Down"},
        {"a|la", "b|lb", "c|lc", "|"}, 3);
    row("leaving the blank row removes it", abc, {1, 2}, {"Down", "Up"}, abc, 2);
    row("typing makes the appended row stay", abc, {1, 2}, {"Down", "type:x", "Up"},
        {"a|la", "b|lb", "c|lc", "|x"}, 2);
    row("Down on a last row without a name", abc, {0, 2}, {"clear", "Down"},
        {"a|la", "b|lb", "|lc"}, 2);
    // Row 1 is emptied in both cells and then left by a click on row 2. The row goes away, "c"
    // moves up to row 1, and row 1 is current.
    row("clicking below a cleared row removes it", abc, {0, 1},
        {"clear", "Right", "clear", "click:2,0"}, {"a|la", "c|lc"}, 1);
    row("moving up from a cleared row removes it", abc, {0, 1}, {"clear", "Right", "clear", "Up"},
        {"a|la", "c|lc"}, 0);
    row("Escape undoes the typing in the cell", abc, {0, 0}, {"type:xyz", "Esc"}, abc, 0);
    row("Escape on an unchanged blank row removes it", abc, {1, 2},
        {"Down", "type:x", "Esc", "Esc"}, abc, 2);
    row("Escape on an unchanged row with text keeps it", abc, {1, 1}, {"Esc"}, abc, 1);
    // Once the last row has gone, the table shows no sites. editorRules still expects one row in
    // the grid and row 0 current.
    row("removing every row leaves the empty table", {"a|la"}, {0, 0},
        {"clear", "Right", "clear", "Left", "Esc"}, {}, 0);
    // Only the name is cleared. None of these keys removes row 1; it keeps its link.
    row("no other key removes a row", abc, {0, 1},
        {"clear", "Del", "Backspace", "S-Del", "C-Del", "Return", "Left"}, {"a|la", "|lb", "c|lc"},
        1);
    // An empty file still gives the grid a row to type into. Typing "n" makes it a site with an
    // empty link.
    row("typing into the empty table's row", {}, {0, 0}, {"type:n"}, {"n|"}, 0);
}

void TestSearchWindow::editorRules() {
    QFETCH(QStringList, sites);
    QFETCH(QPoint, start);
    QFETCH(QStringList, steps);
    QFETCH(QStringList, rows);
    QFETCH(int, currentRow);
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeSearchSites(siteFile(sites)));
    TForm2& editor = *s.create().form2();
    // The model tester checks the model's row and index consistency through every step and reports
    // any break as a QtTest failure.
    QAbstractItemModelTester tester(editor.ValueListEditor1->model(),
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // The clipboard is set for the Shift+Insert row, which pastes from it.
    QGuiApplication::clipboard()->setText(QStringLiteral("pasted"));
    TValueListEditor* grid = editor.ValueListEditor1;
    grid->setCurrentCell(start.y(), start.x());
    QVERIFY(showEditor(editor));

    // Steps stop at the first failure, because a failed QVERIFY inside step only leaves step.
    for (const QString& what : steps) {
        step(grid, what);
        if (QTest::currentTestFailed())
            return;
    }
    QCOMPARE(editorRows(editor), rows);
    QCOMPARE(grid->currentRow(), currentRow);
    // The grid always shows at least one row, even when the table holds no sites. That is why the
    // count is max(rows, 1).
    QCOMPARE(grid->model()->rowCount(), std::max<int>(int(rows.size()), 1));
    // The current cell stays open in its editor, holding the cell's text.
    QVERIFY(grid->cellEditor());
    QCOMPARE(grid->cellEditor()->text(),
             grid->siteModel()->text(grid->currentRow(), grid->currentColumn()));
    QVERIFY(s.script().shown().isEmpty());
}

// Tab leaves the open cell for the Save button, and Shift+Tab comes back into the grid. QTRY is
// used because focus moves are delivered through the event loop.
void TestSearchWindow::editorTabLeavesGrid() {
    WindowFixture s;
    QVERIFY(s.valid());
    TForm2& editor = *s.create().form2();
    QVERIFY(showEditor(editor));
    QTest::keyClick(editor.ValueListEditor1->cellEditor(), Qt::Key_Tab);
    QTRY_VERIFY(editor.Button1->hasFocus());
    QTest::keyClick(editor.Button1, Qt::Key_Backtab, Qt::ShiftModifier);
    // Back in the grid, its current cell opens again.
    QTRY_VERIFY(editor.ValueListEditor1->cellEditor());
    QTRY_VERIFY(editor.ValueListEditor1->cellEditor()->hasFocus());
    QCOMPARE(editor.ValueListEditor1->currentRow(), 0);
}

void TestSearchWindow::editorRefusals_data() {
    QTest::addColumn<int>("column");
    // Ctrl+V pasting follows typing only when clipboard is not null, so rows with a null clipboard
    // type only.
    QTest::addColumn<QString>("typed");     // typed into the cell, key by key
    QTest::addColumn<QString>("clipboard"); // then pasted with Ctrl+V, when not null
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("message"); // a part of it; null: no message
    // An '=' typed into a name is refused on its own, so "x=y" is stored as "xy" with an error
    // message. A link accepts '='.
    QTest::newRow("= in a name") << 0 << "x=y" << QString() << "xy"
                                 << "Key may not contain equals sign (\"=\")";
    QTest::newRow("= in a link") << 1 << "x=y" << QString() << "x=y" << QString();
    // A pasted line break, in either the "\n" or the "\r\n" form, is refused as a whole paste. The
    // cell keeps "x", and an error is recorded.
    QTest::newRow("line break pasted into a name") << 0 << "x"
                                                   << "1\n2"
                                                   << "x"
                                                   << "cannot hold a line break";
    QTest::newRow("line break pasted into a link") << 1 << "x"
                                                   << "1\r\n2"
                                                   << "x"
                                                   << "cannot hold a line break";
    // A character the search-site file cannot hold is refused when pasted into a name, with an
    // error message.
    QTest::newRow("character the file cannot hold") << 0 << "x" << QStringLiteral("\u4E00") << "x"
                                                    << "cannot hold the character";
}

// One site "a|la" is loaded. The chosen cell is opened and the typed text is added to it. Model
// and cell editor must then both hold `stored`.
void TestSearchWindow::editorRefusals() {
    QFETCH(int, column);
    QFETCH(QString, typed);
    QFETCH(QString, clipboard);
    QFETCH(QString, stored);
    QFETCH(QString, message);
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeSearchSites(siteFile({"a|la"})));
    TForm2& editor = *s.create().form2();
    TValueListEditor* grid = editor.ValueListEditor1;
    grid->setCurrentCell(0, column);
    QVERIFY(showEditor(editor));

    QTest::keyClicks(grid->cellEditor(), typed);
    if (!clipboard.isNull()) {
        QGuiApplication::clipboard()->setText(clipboard);
        QTest::keyClick(grid->cellEditor(), Qt::Key_V, Qt::ControlModifier);
    }
    // QTRY_COMPARE waits until the message count matches. The count is 1 when a message is
    // expected and 0 otherwise, so a refusal reported late still counts.
    QTRY_COMPARE(s.script().shown().size(), message.isNull() ? 0 : 1);
    if (!message.isNull()) {
        QCOMPARE(s.script().shown().first().kind, Kind::Error);
        QVERIFY2(s.script().shown().first().text.contains(message),
                 qPrintable(s.script().shown().first().text));
    }
    QCOMPARE(grid->siteModel()->text(0, column), stored);
    QCOMPARE(grid->cellEditor()->text(), stored);
}

// Colours come from the settings file. For example, listbg=$00203040 becomes backgroundColor
// 0x00203040 and is painted as red 0x40, green 0x30, blue 0x20. Likewise clYellow becomes
// 0x0000FFFF, painted as (FF, FF, 00).
void TestSearchWindow::editorPainting() {
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeSettings("[Config]\r\nsave=yes\r\n[Colors]\r\nlistbg=$00203040\r\n"
                            "line1=$00102030\r\nline2=clYellow\r\nfont=clBlue\r\n"));
    QVERIFY(s.writeSearchSites(siteFile({"a|la", "b|lb", "c|lc"})));
    TForm2& editor = *s.create().form2();
    QCOMPARE(editor.EditorLine1Color, 0x00102030);
    QCOMPARE(editor.EditorLine2Color, 0x0000FFFF);
    const TValueListEditor* grid = editor.ValueListEditor1;
    QCOMPARE(grid->fontColor(), 0x00FF0000);
    QCOMPARE(grid->backgroundColor(), 0x00203040);

    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    const QImage image = grid->viewport()->grab().toImage();
    // Samples a cell's pixel at offset x from its left edge and at its vertical centre. Offset 200
    // stays in the cell's fill rather than on the text.
    const auto pixel = [&](int row, int column, int x) {
        const QRect rect = grid->visualRect(grid->model()->index(row, column));
        return QColor(image.pixel(rect.left() + x, rect.center().y()));
    };
    // Odd rows (counted from 1) in line colour 1, even rows in line colour 2,
    // both columns alike; rows 1 and 3 are the file's first and third entry.
    QCOMPARE(pixel(0, 0, 200), QColor(0x30, 0x20, 0x10));
    QCOMPARE(pixel(1, 0, 200), QColor(0xFF, 0xFF, 0x00));
    QCOMPARE(pixel(2, 1, 200), QColor(0x30, 0x20, 0x10));
    QCOMPARE(pixel(1, 1, 200), QColor(0xFF, 0xFF, 0x00));
    // The text is drawn in the grid's font colour.
    bool blue = false;
    // Scans the top-left 12 by 15 pixels of row 1, column 0, whose fill is yellow. A pixel with
    // blue above 200 and red below 100 therefore comes only from blue text.
    for (int x = 0; x < 12 && !blue; ++x) {
        for (int y = 0; y < 15 && !blue; ++y) {
            const QRect rect = grid->visualRect(grid->model()->index(1, 0));
            blue = QColor(image.pixel(rect.left() + x, rect.top() + y)).blue() > 200 &&
                   QColor(image.pixel(rect.left() + x, rect.top() + y)).red() < 100;
        }
    }
    QVERIFY(blue);
    // Below the rows, the grid's background.
    QCOMPARE(QColor(image.pixel(10, image.height() - 3)), QColor(0x40, 0x30, 0x20));
}

// chooseColor sets the colour the next colour dialog returns. QColor(1, 2, 3) is stored as
// 0x00030201, with red in the low byte.
void TestSearchWindow::colorCommandsReachGrid() {
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();
    const TValueListEditor* grid = form.form2()->ValueListEditor1;
    s.script().chooseColor(QColor(1, 2, 3));
    form.Background1->trigger();
    QCOMPARE(grid->backgroundColor(), 0x00030201);
    QCOMPARE(grid->palette().color(QPalette::Base), QColor(1, 2, 3));
    s.script().chooseColor(QColor(4, 5, 6));
    form.ListFont1->trigger();
    QCOMPARE(grid->fontColor(), 0x00060504);
    s.script().chooseColor(QColor(7, 8, 9));
    form.Line11->trigger();
    QCOMPARE(form.form2()->EditorLine1Color, 0x00E6E6E6);

    // Default1 resets the grid's font colour while leaving the background chosen above unchanged.
    form.Default1->trigger();
    QCOMPARE(grid->fontColor(), ColorValue(0xFF000008u));
    QCOMPARE(grid->backgroundColor(), 0x00030201);
}

// While the editor is modal with a cell open, Ctrl+S, Ctrl+E, Ctrl+A and Ctrl+Q do not reach the
// main window's commands. The editor stays up, the main window stays visible, no message is
// recorded, and readFile of the database path gives empty data.
void TestSearchWindow::menuShortcutsWaitForEditor() {
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();
    QVERIFY(whileEditorShown(form, [&](TForm2& editor) {
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        editor.ValueListEditor1->setFocus();
        QTRY_VERIFY(editor.ValueListEditor1->cellEditor());
        QLineEdit* cell = editor.ValueListEditor1->cellEditor();
        for (const Qt::Key key : {Qt::Key_S, Qt::Key_E, Qt::Key_A, Qt::Key_Q})
            QTest::keyClick(cell, key, Qt::ControlModifier);
        QVERIFY(editor.isVisible());
    }));
    QVERIFY(s.script().shown().isEmpty());
    QVERIFY(form.isVisible());
    QCOMPARE(readFile(s.databasePath()), QByteArray());
}

// The name is set straight in the model, and then Cancel hides the editor. No search-site file is
// written, yet the next showing still holds "Mine" with the first built-in link, so Cancel does
// not undo the edit.
void TestSearchWindow::editorCancelKeepsEdits() {
    WindowFixture s;
    QVERIFY(s.valid());
    TForm1& form = s.open();
    QVERIFY(whileEditorShown(form, [&](TForm2& editor) {
        editor.ValueListEditor1->setCurrentCell(0, 0);
        editor.ValueListEditor1->siteModel()->setData(editor.ValueListEditor1->model()->index(0, 0),
                                                      QStringLiteral("Mine"));
        click(editor.Button2);
        QVERIFY(!editor.isVisible());
    }));
    QVERIFY(!QFile::exists(s.searchSitesPath()));
    QStringList shown;
    QVERIFY(whileEditorShown(form, [&](TForm2& editor) { shown = editorRows(editor); }));
    QCOMPARE(shown.first(), QStringLiteral("Mine|") + builtInSiteTable().at(0).link);
    QVERIFY(s.script().shown().isEmpty());
}

// The "?" button records one two-line information message. It works without the editor being
// shown.
void TestSearchWindow::editorHelp() {
    WindowFixture s;
    QVERIFY(s.valid());
    TForm2& editor = *s.create().form2();
    click(editor.Button3);
    QCOMPARE(s.script().texts(Kind::Information),
             QStringList{"Press INS add new record\nClear site name and link to delete selected"});
}

// Eight sites are loaded. Three rows are removed in the open editor, and Save is clicked. The
// editor stays visible, the saved message is recorded, and the main window still lists eight sites
// until the restart.
void TestSearchWindow::editorSaveThenRestart() {
    WindowFixture s;
    QVERIFY(s.valid());
    QStringList eight;
    for (int n = 1; n <= 8; ++n)
        eight << QStringLiteral("n%1|http://l%1/?q=").arg(n);
    QVERIFY(s.writeSearchSites(siteFile(eight)));
    TForm1& form = s.open();
    QVERIFY(whileEditorShown(form, [&](TForm2& editor) {
        TValueListEditor* grid = editor.ValueListEditor1;
        QVERIFY(QTest::qWaitForWindowActive(&editor));
        grid->setFocus();
        QTRY_VERIFY(grid->cellEditor());
        // Rows 2 to 4 are cleared and left, which removes them.
        for (int i = 0; i < 3; ++i) {
            grid->setCurrentCell(1, 0);
            for (const char* what : {"clear", "Right", "clear", "Up"})
                step(grid, QString::fromLatin1(what));
        }
        QCOMPARE(grid->siteModel()->sites().size(), 5);
        click(editor.Button1);
        QVERIFY(editor.isVisible());
    }));
    QCOMPARE(s.script().texts(Kind::Information), QStringList{kSaved});
    // The main window keeps its table until the next start.
    QCOMPARE(form.ComboBox1->count(), 8);

    s.destroy();
    const TForm1& again = s.create();
    QCOMPARE(chooserItems(again), (QStringList{"n1", "n5", "n6", "n7", "n8"}));
    QCOMPARE(editorRows(*again.form2()),
             (QStringList{"n1|http://l1/?q=", "n5|http://l5/?q=", "n6|http://l6/?q=",
                          "n7|http://l7/?q=", "n8|http://l8/?q="}));
}

void TestSearchWindow::editorSaveEmptyTable() {
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(s.writeSearchSites(siteFile({"a|la"})));
    TForm2& editor = *s.create().form2();
    // setData edits the model directly, never leaving the row. So the blanked row is not removed
    // before the save.
    editor.ValueListEditor1->siteModel()->setData(editor.ValueListEditor1->model()->index(0, 0),
                                                  QString());
    editor.ValueListEditor1->siteModel()->setData(editor.ValueListEditor1->model()->index(0, 1),
                                                  QString());
    // Saved while the blank row is still current: entry 1 is empty.
    click(editor.Button1);
    QCOMPARE(readFile(s.searchSitesPath()),
             QByteArray("[torrent_site]\r\ntorrent_1=\r\n[torrent_link]\r\ntorrent_1=\r\n"));
    QCOMPARE(s.script().texts(Kind::Information), QStringList{kSaved});
}

// A directory takes the search-site file's path. Loading falls back to the built-in sites, and
// Save fails.
void TestSearchWindow::editorSaveFailure() {
    WindowFixture s;
    QVERIFY(s.valid());
    QVERIFY(QDir().mkdir(s.searchSitesPath()));
    TForm1& form = s.open();
    // A directory is no search-site file: the built-in sites are used.
    QVERIFY(form.sites().builtInSites);
    QVERIFY(whileEditorShown(form, [&](TForm2& editor) {
        click(editor.Button1);
        QVERIFY(editor.isVisible());
    }));
    // The error names the path and the system's reason for EISDIR. No saved message follows, the
    // editor stays open, and the directory is left in place.
    QCOMPARE(s.script().texts(Kind::Error),
             QStringList{QStringLiteral("Unable to write to %1\n%2.")
                             .arg(s.searchSitesPath(), FileIO::systemReason(EISDIR))});
    QVERIFY(s.script().texts(Kind::Information).isEmpty());
    QVERIFY(QFileInfo(s.searchSitesPath()).isDir());
}

// QTEST_MAIN creates the application object and runs every private slot. The moc include is needed
// because this Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSearchWindow)
#include "tst_searchwindow.moc"
