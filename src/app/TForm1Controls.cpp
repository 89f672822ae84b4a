// The main window's controls and menu: their kinds, captions, bounds and
// keyboard order, and the wiring of their events to the handlers.

#include "app/TForm1.h"

#include "view/ImageList.h"
#include "view/SeriesFilterModel.h"

#include <QHeaderView>
#include <limits>

namespace {

// The list's distance from the client area's right and bottom edges.
constexpr int kListRightMargin = 2;
// With the status bar 20 high, this leaves one pixel between the list's bottom and the bar below
// it. For a client 440 high with the filter hidden, the list ends at 48 + 371 = 419 and the status
// bar starts at 420.
constexpr int kListBottomMargin = 21;
// Used for the status bar's own height and to place the filter bar directly above it.
constexpr int kStatusHeight = 20;

// Sets the bounds and returns the same pointer with its own type, so creating, placing and storing
// a control fit in one expression.
template <class Widget> Widget* place(Widget* widget, int left, int top, int width, int height) {
    widget->setGeometry(left, top, width, height);
    return widget;
}

// Copies the palette, changes only the Base role and sets it back, so the field's other colours
// stay as they were.
void setFieldColor(QWidget* widget) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Base, toQColor(kDefaultListBackground, pal));
    widget->setPalette(pal);
}

} // namespace

// Every control is a child of Client, so Qt deletes them with the window. FilterBar1 and m_series
// must exist before the steps below that use them. Client's events go through this window's
// eventFilter.
void TForm1::createControls() {
    Client = new QWidget(this);
    setCentralWidget(Client);
    Client->installEventFilter(this);

    Label1 = place(new QLabel(QStringLiteral("Title"), Client), 1, 8, 20, 13);
    Label2 = place(new QLabel(QStringLiteral("Seasson"), Client), 152, 8, 41, 13);
    Label3 = place(new QLabel(QStringLiteral("Episode"), Client), 200, 8, 38, 13);
    Label4 = place(new QLabel(QStringLiteral("Down"), Client), 248, 8, 28, 13);
    Label6 = place(new QLabel(QStringLiteral("Sub"), Client), 296, 8, 19, 13);
    Label5 = place(new QLabel(QStringLiteral("Rank"), Client), 344, 8, 26, 13);
    // Each label is resized to fit its text. Its left edge is kept and its top is put back at 8.
    for (QLabel* label : {Label1, Label2, Label3, Label4, Label6, Label5}) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->adjustSize();
        label->move(label->x(), 8);
    }

    Edit2 = place(new QLineEdit(Client), 1, 24, 147, 21);
    // A title of any length fits; the default limit of 32767 would cut it.
    Edit2->setMaxLength(std::numeric_limits<int>::max());
    SpinEdit1 = place(new SpinEdit(Client), 152, 24, 41, 22);
    SpinEdit2 = place(new SpinEdit(Client), 200, 24, 41, 22);
    SpinEdit3 = place(new SpinEdit(Client), 248, 24, 41, 22);
    SpinEdit3->setToolTip(QStringLiteral("Downloaded"));
    SpinEdit4 = place(new SpinEdit(Client), 296, 24, 41, 22);
    SpinEdit4->setToolTip(QStringLiteral("Subtitle"));

    ComboBox2 = place(new QComboBox(Client), 344, 24, 129, 21);
    ComboBox2->addItems(rankTexts());
    ComboBox2->setCurrentIndex(0);
    // The font is copied, so only this combo box turns bold.
    QFont bold = ComboBox2->font();
    bold.setBold(true);
    ComboBox2->setFont(bold);

    Button1 = place(new QPushButton(QStringLiteral("Add"), Client), 496, 26, 41, 17);
    Button1->setToolTip(QStringLiteral("Add new series"));
    Button2 = place(new QPushButton(QStringLiteral("Update"), Client), 544, 26, 49, 17);
    Button2->setToolTip(QStringLiteral("Update selected line"));
    // Update and Delete act on the selected line, and no line is selected yet.
    Button2->setEnabled(false);
    Button3 = place(new QPushButton(QStringLiteral("Delete"), Client), 600, 26, 49, 17);
    Button3->setToolTip(QStringLiteral("Delete selected line"));
    Button3->setEnabled(false);
    Button4 = place(new QPushButton(QStringLiteral("Id Fix"), Client), 656, 26, 41, 17);
    Button4->setToolTip(QStringLiteral("Resorted id"));
    CheckBox1 = place(new QCheckBox(QStringLiteral("Info"), Client), 704, 26, 57, 17);

    Button7 = place(new QPushButton(QStringLiteral("Edit"), Client), 376, 2, 41, 17);
    Button7->setToolTip(QStringLiteral("Edit search sites"));
    ComboBox1 = place(new QComboBox(Client), 424, 2, 169, 21);
    Edit1 = place(new QLineEdit(Client), 600, 2, 178, 21);
    // Gives the search text the same limit as the title, the largest int.
    Edit1->setMaxLength(Edit2->maxLength());
    Button8 = place(new QPushButton(QStringLiteral("Search"), Client), 785, 2, 49, 20);

    // The eight entry fields share the list's default background.
    for (QWidget* field : std::initializer_list<QWidget*>{Edit2, SpinEdit1, SpinEdit2, SpinEdit3,
                                                          SpinEdit4, ComboBox2, ComboBox1, Edit1})
        setFieldColor(field);

    // The images are kept in the window as well as handed to the list.
    ImageList1 = ImageList::images();
    // The model is parented to the window. It must exist before the list is given it on the lines
    // below.
    m_series = new SeriesModel(this);
    ListView1 = place(new TListView(Client), 0, 48, 840, 370);
    ListView1->setImages(ImageList1);
    ListView1->setSeriesModel(m_series);
    // The Rank column fills the remaining width.
    const int widths[] = {70, 200, 100, 100, 100};
    // widths is indexed by the column number itself. Column 1 gets 200, and the loop stops before
    // RankColumn.
    for (int column = SeriesModel::IdColumn; column < SeriesModel::RankColumn; ++column)
        ListView1->setColumnWidth(column, widths[column]);
    ListView1->setListColors(kDefaultListBackground, kWindowText);

    // Both list boxes are created hidden.
    ListBox1 = place(new QListWidget(Client), 576, 336, 113, 89);
    ListBox1->hide();
    ListBox2 = place(new QListWidget(Client), 576, 160, 121, 161);
    ListBox2->hide();

    // Above the status bar while the quick filter is open; the list gives
    // up its height then.
    FilterBar1 = new FilterBar(Client);

    StatusBar1 = place(new TStatusBar(Client), 0, 419, 842, kStatusHeight);
    // NoFocus keeps the status bar out of the Tab order.
    StatusBar1->setFocusPolicy(Qt::NoFocus);
    // In the order of StatusPanel.
    StatusBar1->addPanel({100, TStatusBar::Bevel::Raised});
    StatusBar1->addPanel({100, TStatusBar::Bevel::Raised});
    // The credit panel takes what the others leave.
    StatusBar1->addPanel({0, TStatusBar::Bevel::Raised, true, true});
    // The ModifiedPanel, 50 wide and sunken.
    StatusBar1->addPanel({50, TStatusBar::Bevel::Lowered});

    // The keyboard order of the design.
    const QList<QWidget*> tabOrder = {SpinEdit1,
                                      SpinEdit2,
                                      SpinEdit3,
                                      Button1,
                                      Button2,
                                      Button3,
                                      Button4,
                                      Button7,
                                      ComboBox1,
                                      ComboBox2,
                                      Edit1,
                                      ListView1,
                                      Button8,
                                      SpinEdit4,
                                      Edit2,
                                      CheckBox1,
                                      FilterBar1->FilterEdit};
    // Each pair links one widget to the next, so Tab walks the list in order. The loop starts at 1
    // so that every widget has a predecessor.
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    // Replaces the design bounds of the list, the filter bar and the status bar with ones fitted
    // to Client's current size. FilterBar1 must already exist, because its visibility is read
    // there.
    layoutClient();
}

// Must run after createControls, because the end of this method adds Delete1 to ListView1.
void TForm1::createMenu() {
    // menuBar() creates the window's bar on first use. Every menu below hangs from it.
    MainMenu1 = menuBar();
    sdafd1 = MainMenu1->addMenu(QStringLiteral("File"));
    Save1 = sdafd1->addAction(QStringLiteral("Save"));
    Save1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    Export1 = sdafd1->addAction(QStringLiteral("Export"));
    Export1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    ImportCsv1 = sdafd1->addAction(QStringLiteral("Import CSV\u2026"));
    RestoreBackup1 = sdafd1->addAction(QStringLiteral("Restore Backup\u2026"));
    // Separators are kept as actions, like the other entries.
    N1 = sdafd1->addSeparator();
    Exit1 = sdafd1->addAction(QStringLiteral("Exit"));
    Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    Edit4 = MainMenu1->addMenu(QStringLiteral("Edit"));
    Undo1 = Edit4->addAction(QStringLiteral("Undo"));
    Undo1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    Redo1 = Edit4->addAction(QStringLiteral("Redo"));
    // Redo answers to both Ctrl+Shift+Z and Ctrl+Y.
    Redo1->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    N6 = Edit4->addSeparator();
    Find1 = Edit4->addAction(QStringLiteral("Find\u2026"));
    Find1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    NextEpisode1 = Edit4->addAction(QStringLiteral("Next Episode"));
    NextEpisode1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Up));
    NextSeason1 = Edit4->addAction(QStringLiteral("Next Season"));
    NextSeason1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Up));
    N7 = Edit4->addSeparator();
    Colors1 = Edit4->addMenu(QStringLiteral("Colors"));
    Background1 = Colors1->addAction(QStringLiteral("Background"));
    ListFont1 = Colors1->addAction(QStringLiteral("List Font"));
    Line11 = Colors1->addAction(QStringLiteral("Line 1"));
    Line21 = Colors1->addAction(QStringLiteral("Line 2"));
    // N2, N3 and N4 are the rank colour entries. connectHandlers ties each one to its ColorSlot.
    N2 = Colors1->addAction(QStringLiteral("Rate 1-2"));
    N3 = Colors1->addAction(QStringLiteral("Rate 3-4"));
    N4 = Colors1->addAction(QStringLiteral("Rate 5-6"));
    Rate671 = Colors1->addAction(QStringLiteral("Rate 7-8"));
    Rate9101 = Colors1->addAction(QStringLiteral("Rate 9-10"));
    InfoHint1 = Colors1->addAction(QStringLiteral("Info Hint"));
    JetoMedia1 = Colors1->addAction(QStringLiteral("Jeto Media"));
    N5 = Colors1->addSeparator();
    Default1 = Colors1->addAction(QStringLiteral("Default"));
    // A checkable entry in the Edit menu itself, not in Colors. Its state is read elsewhere.
    csave = Edit4->addAction(QStringLiteral("Exit save config"));
    csave->setCheckable(true);

    Edit3 = MainMenu1->addMenu(QStringLiteral("Help"));
    About1 = Edit3->addAction(QStringLiteral("About"));
    About1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    CheckforNewVersion1 = Edit3->addAction(QStringLiteral("Check for New Version"));

    // The row menu reuses the NextEpisode1 and NextSeason1 actions. Their shortcuts, their
    // handlers and the enabling driven by the selection therefore apply here too.
    RowMenu1 = new QMenu(this);
    RowMenu1->addAction(NextEpisode1);
    RowMenu1->addAction(NextSeason1);
    RowMenu1->addSeparator();
    SearchOn1 = RowMenu1->addAction(QStringLiteral("Search on"));
    RowMenu1->addSeparator();
    Delete1 = RowMenu1->addAction(QStringLiteral("Delete"));
    // The Delete key in the list does what the Delete button does.
    Delete1->setShortcut(QKeySequence::Delete);
    // With WidgetShortcut the Delete key fires only while the list has focus, so Delete inside an
    // edit field still edits text.
    Delete1->setShortcutContext(Qt::WidgetShortcut);
    ListView1->addAction(Delete1);
}

void TForm1::connectHandlers() {
    // Connects a signal to a member handler run through handle(), the error box. Any arguments of
    // the signal, such as clicked's checked flag, are dropped. The member pointer is captured by
    // value.
    const auto on = [this](auto* sender, auto signal, void (TForm1::*handler)()) {
        connect(sender, signal, this,
                [this, handler] { handle([this, handler] { (this->*handler)(); }); });
    };
    // Key and focus events of these fields go through this window's eventFilter.
    for (QWidget* edit : std::initializer_list<QWidget*>{
             Edit1, Edit2, SpinEdit1, SpinEdit2, SpinEdit3, SpinEdit4, FilterBar1->FilterEdit})
        edit->installEventFilter(this);

    on(Button1, &QPushButton::clicked, &TForm1::Button1Click);
    on(Button2, &QPushButton::clicked, &TForm1::Button2Click);
    on(Button3, &QPushButton::clicked, &TForm1::Button3Click);
    on(Button4, &QPushButton::clicked, &TForm1::Button4Click);
    // The row menu's Delete runs the same handler as the Delete button.
    on(Delete1, &QAction::triggered, &TForm1::Button3Click);
    // Save and Export run Button5Click and Button6Click.
    on(Save1, &QAction::triggered, &TForm1::Button5Click);
    on(Export1, &QAction::triggered, &TForm1::Button6Click);
    on(ImportCsv1, &QAction::triggered, &TForm1::ImportCsv1Click);
    on(Find1, &QAction::triggered, &TForm1::Find1Click);
    on(NextEpisode1, &QAction::triggered, &TForm1::NextEpisode1Click);
    on(NextSeason1, &QAction::triggered, &TForm1::NextSeason1Click);
    on(SearchOn1, &QAction::triggered, &TForm1::SearchOn1Click);
    on(RestoreBackup1, &QAction::triggered, &TForm1::RestoreBackup1Click);
    on(Undo1, &QAction::triggered, &TForm1::Undo1Click);
    on(Redo1, &QAction::triggered, &TForm1::Redo1Click);
    on(Exit1, &QAction::triggered, &TForm1::Exit1Click);
    on(About1, &QAction::triggered, &TForm1::About1Click);
    on(CheckforNewVersion1, &QAction::triggered, &TForm1::CheckforNewVersion1Click);
    on(Default1, &QAction::triggered, &TForm1::Default1Click);
    on(csave, &QAction::triggered, &TForm1::csaveClick);
    on(Button7, &QPushButton::clicked, &TForm1::Button7Click);
    on(Button8, &QPushButton::clicked, &TForm1::Button8Click);
    // activated fires only when the user picks an entry, even the same one. Changes made by code
    // don't trigger the handler.
    on(ComboBox1, &QComboBox::activated, &TForm1::ComboBox1Change);
    on(Edit1, &QLineEdit::returnPressed, &TForm1::Edit1KeyDown);
    // Not run through handle(). The direct call after it makes Undo, Redo and the Modified panel
    // match the history before any change happens.
    connect(&m_series->history(), &ListHistory::changed, this, [this] { historyChanged(); });
    historyChanged();

    connect(FilterBar1, &FilterBar::textChanged, this,
            [this](const QString& text) { handle([&] { FilterBar1Change(text); }); });
    connect(FilterBar1, &FilterBar::closed, this, [this] {
        // Lays out again so the list takes back the height the closed bar gave up.
        layoutClient();
        ListView1->setFocus(Qt::OtherFocusReason);
    });
    // Enter or Down in the filter: on to the list, at the first row shown
    // unless one is selected.
    connect(FilterBar1, &FilterBar::finished, this, [this] {
        ListView1->setFocus(Qt::OtherFocusReason);
        // When the filter shows no rows, only the focus moves.
        if (!ListView1->selectionModel()->hasSelection() && ListView1->model()->rowCount() > 0)
            ListView1->selectRow(0);
    });
    // Shows the rows left by the filter against all rows, for example 3 of 120.
    connect(ListView1->filterModel(), &SeriesFilterModel::countChanged, this,
            [this] { FilterBar1->setCount(ListView1->model()->rowCount(), m_series->rowCount()); });

    // Each colour entry of the menu maps to the slot that ChooseColor changes.
    const std::pair<QAction*, Settings::ColorSlot> colorCommands[] = {
        {Background1, Settings::ColorSlot::Background},
        {ListFont1, Settings::ColorSlot::ListFont},
        {Line11, Settings::ColorSlot::Line1},
        {Line21, Settings::ColorSlot::Line2},
        {N2, Settings::ColorSlot::Rank12},
        {N3, Settings::ColorSlot::Rank34},
        {N4, Settings::ColorSlot::Rank56},
        {Rate671, Settings::ColorSlot::Rank78},
        {Rate9101, Settings::ColorSlot::Rank910},
        {InfoHint1, Settings::ColorSlot::InfoHint},
        {JetoMedia1, Settings::ColorSlot::Credit}};
    for (const auto& [action, slot] : colorCommands) {
        // Copied into a plain variable so that the lambda holds its own value of the slot.
        const Settings::ColorSlot chosen = slot;
        connect(action, &QAction::triggered, this,
                [this, chosen] { handle([&] { ChooseColor(chosen); }); });
    }

    // While changeList is changing the list, m_changingRows is set, and the selection changes it
    // causes are ignored here. A row spans several column indexes, so only the IdColumn index
    // counts, once per row. Deselection is handled before selection, so when the selection moves
    // from one row to another the new row's values are loaded last. View positions go through
    // sourceRow because filtering and sorting reorder the rows.
    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                if (m_changingRows)
                    return;
                for (const QModelIndex& index : deselected.indexes()) {
                    if (index.column() == SeriesModel::IdColumn)
                        handle([&] { ListView1SelectItem(-1, false); });
                }
                for (const QModelIndex& index : selected.indexes()) {
                    if (index.column() == SeriesModel::IdColumn)
                        rowSelected(ListView1->sourceRow(index.row()));
                }
            });

    // Next Episode and Next Season need a selected row. A reset of the rows
    // shown (a new filter text) drops the selection without a signal.
    const auto rowCommandsFollowSelection = [this] {
        // Both commands are enabled if any row is selected.
        const bool any = ListView1->selectionModel()->hasSelection();
        NextEpisode1->setEnabled(any);
        NextSeason1->setEnabled(any);
    };
    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            rowCommandsFollowSelection);
    // A model reset drops the selection without selectionChanged, so it is handled here as well.
    connect(ListView1->model(), &QAbstractItemModel::modelReset, this, rowCommandsFollowSelection);
    // Nothing is selected at start, so both commands start disabled.
    rowCommandsFollowSelection();

    // The list runs these through the error box itself.
    ListView1->OnColumnClick = [this](QObject* sender, int column) {
        ListView1ColumnClick(sender, column);
    };
    ListView1->OnColumnRightClick = [this](QObject* sender, int column, QPoint point) {
        ListView1ColumnRightClick(sender, column, point);
    };
    ListView1->OnCustomDrawItem = [this](int row, DrawState& state) {
        ListView1CustomDrawItem(row, state);
    };
    ListView1->OnCustomDrawSubItem = [this](int row, int column, DrawState& state) {
        ListView1CustomDrawSubItem(row, column, state);
    };
    // The list calls these directly, without the on() wrapper.
    ListView1->OnInfoTip = [this](int row, QString& tip) { ListView1InfoTip(row, tip); };
    ListView1->OnRowMenu = [this](int row, QPoint globalPos) { ListView1RowMenu(row, globalPos); };
    // The status bar hands each panel it paints to StatusBar1DrawPanel.
    StatusBar1->OnDrawPanel = [this](QPainter& painter, int panel, const QRect& rect) {
        StatusBar1DrawPanel(painter, panel, rect);
    };
}

// For a client 842 by 440 with the filter hidden: the list gets (0, 48, 840, 371), the filter bar
// (0, 420, 842, 0) and the status bar (0, 420, 842, 20). An open filter takes FilterBar::kHeight
// from the list's height and sits just above the status bar.
void TForm1::layoutClient() {
    const int width = Client->width();
    const int height = Client->height();
    // A hidden filter bar still gets bounds, but with zero height.
    const int filter = FilterBar1->isHidden() ? 0 : FilterBar::kHeight;
    ListView1->setGeometry(0, 48, width - kListRightMargin,
                           height - 48 - kListBottomMargin - filter);
    FilterBar1->setGeometry(0, height - kStatusHeight - filter, width, filter);
    StatusBar1->setGeometry(0, height - kStatusHeight, width, kStatusHeight);
}
