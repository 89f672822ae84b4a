#include "TForm1.h"

#include "AppError.h"
#include "Dialogs.h"
#include "IntegerText.h"
#include "series/Database.h"
#include "series/Summary.h"
#include "view/ImageList.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScreen>
#include <QToolTip>

namespace {

constexpr int kDesignWidth = 850;
constexpr int kDesignHeight = 485;
// The list's distance from the client area's right and bottom edges.
constexpr int kListRightMargin = 2;
constexpr int kListBottomMargin = 21;
constexpr int kStatusHeight = 20;
const ColorValue kFieldColor = 0x00F5F5F5;

template <class Widget> Widget* place(Widget* widget, int left, int top, int width, int height) {
    widget->setGeometry(left, top, width, height);
    return widget;
}

void setFieldColor(QWidget* widget) {
    QPalette pal = widget->palette();
    pal.setColor(QPalette::Base, toQColor(kFieldColor, pal));
    widget->setPalette(pal);
}

} // namespace

TForm1::Paths TForm1::Paths::standard() {
    return {Settings::programDirectory(),
            QDir::current().absoluteFilePath(QLatin1String(Database::kFileName))};
}

TForm1::TForm1(const Paths& paths, QWidget* parent) : QMainWindow(parent), m_paths(paths) {
    setWindowTitle(Dialogs::applicationTitle());
    setWindowIcon(QIcon(QPixmap::fromImage(ImageList::programIcon())));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    setMinimumSize(kDesignWidth, kDesignHeight);
    move(112, 168);
    resize(kDesignWidth, kDesignHeight);

    createControls();
    createMenu();
    connectHandlers();
    qApp->installEventFilter(this);

    FormCreate();
    // The search-site editor's grid takes its colours once the main window
    // exists, as the editor window itself is created after it.
    Dialogs::guard(
        this, [this] { m_editorColors = Settings::loadEditor(settingsPath(), m_editorColors); });
}

TForm1::~TForm1() {
    qApp->removeEventFilter(this);
    FormDestroy();
}

QString TForm1::settingsPath() const {
    return m_paths.programDirectory + QLatin1String(Settings::kFileName);
}

TListViewSortOnClick* TForm1::sorter() const {
    return m_objectList.empty() ? nullptr : m_objectList.front().get();
}

bool TForm1::handle(const std::function<void()>& handler) {
    return Dialogs::guard(this, handler);
}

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
    for (QLabel* label : {Label1, Label2, Label3, Label4, Label6, Label5}) {
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->adjustSize();
        label->move(label->x(), 8);
    }

    Edit2 = place(new QLineEdit(Client), 1, 24, 147, 21);
    SpinEdit1 = place(new SpinEdit(Client), 152, 24, 41, 22);
    SpinEdit2 = place(new SpinEdit(Client), 200, 24, 41, 22);
    SpinEdit3 = place(new SpinEdit(Client), 248, 24, 41, 22);
    SpinEdit3->setToolTip(QStringLiteral("Downloaded"));
    SpinEdit4 = place(new SpinEdit(Client), 296, 24, 41, 22);
    SpinEdit4->setToolTip(QStringLiteral("Subtitle"));

    ComboBox2 = place(new QComboBox(Client), 344, 24, 129, 21);
    ComboBox2->addItems(rankTexts());
    ComboBox2->setCurrentIndex(0);
    QFont bold = ComboBox2->font();
    bold.setBold(true);
    ComboBox2->setFont(bold);

    Button1 = place(new QPushButton(QStringLiteral("Add"), Client), 496, 26, 41, 17);
    Button1->setToolTip(QStringLiteral("Add new series"));
    Button2 = place(new QPushButton(QStringLiteral("Update"), Client), 544, 26, 49, 17);
    Button2->setToolTip(QStringLiteral("Update selected line"));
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
    Button8 = place(new QPushButton(QStringLiteral("Search"), Client), 785, 2, 49, 20);

    for (QWidget* field : std::initializer_list<QWidget*>{Edit2, SpinEdit1, SpinEdit2, SpinEdit3,
                                                          SpinEdit4, ComboBox2, ComboBox1, Edit1})
        setFieldColor(field);

    ImageList1 = ImageList::images();
    m_series = new SeriesModel(this);
    ListView1 = place(new TListView(Client), 0, 48, 840, 370);
    ListView1->setImages(ImageList1);
    ListView1->setSeriesModel(m_series);
    const int widths[] = {70, 200, 100, 100, 100};
    for (int column = 0; column < 5; ++column)
        ListView1->setColumnWidth(column, widths[column]);
    ListView1->setListColors(kFieldColor, kWindowText);

    ListBox1 = place(new QListWidget(Client), 576, 336, 113, 89);
    ListBox1->hide();
    ListBox2 = place(new QListWidget(Client), 576, 160, 121, 161);
    ListBox2->hide();

    StatusBar1 = place(new TStatusBar(Client), 0, 419, 842, kStatusHeight);
    StatusBar1->setFocusPolicy(Qt::NoFocus);
    StatusBar1->addPanel({100, TStatusBar::Bevel::Raised, false, {}});
    StatusBar1->addPanel({100, TStatusBar::Bevel::Raised, false, {}});
    StatusBar1->addPanel({500, TStatusBar::Bevel::Raised, true, {}});
    StatusBar1->addPanel({50, TStatusBar::Bevel::Lowered, false, {}});

    // The keyboard order of the design.
    const QList<QWidget*> tabOrder = {
        SpinEdit1, SpinEdit2, SpinEdit3, Button1,   Button2, Button3,   Button4, Button7,
        ComboBox1, ComboBox2, Edit1,     ListView1, Button8, SpinEdit4, Edit2,   CheckBox1};
    for (qsizetype i = 1; i < tabOrder.size(); ++i)
        setTabOrder(tabOrder[i - 1], tabOrder[i]);

    layoutClient();
}

void TForm1::createMenu() {
    MainMenu1 = menuBar();
    sdafd1 = MainMenu1->addMenu(QStringLiteral("File"));
    Save1 = sdafd1->addAction(QStringLiteral("Save"));
    Save1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    Export1 = sdafd1->addAction(QStringLiteral("Export"));
    Export1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    N1 = sdafd1->addSeparator();
    Exit1 = sdafd1->addAction(QStringLiteral("Exit"));
    Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

    Edit4 = MainMenu1->addMenu(QStringLiteral("Edit"));
    Colors1 = Edit4->addMenu(QStringLiteral("Colors"));
    Background1 = Colors1->addAction(QStringLiteral("Background"));
    ListFont1 = Colors1->addAction(QStringLiteral("List Font"));
    Line11 = Colors1->addAction(QStringLiteral("Line 1"));
    Line21 = Colors1->addAction(QStringLiteral("Line 2"));
    N2 = Colors1->addAction(QStringLiteral("Rate 1-2"));
    N3 = Colors1->addAction(QStringLiteral("Rate 3-4"));
    N4 = Colors1->addAction(QStringLiteral("Rate 5-6"));
    Rate671 = Colors1->addAction(QStringLiteral("Rate 7-8"));
    Rate9101 = Colors1->addAction(QStringLiteral("Rate 9-10"));
    InfoHint1 = Colors1->addAction(QStringLiteral("Info Hint"));
    JetoMedia1 = Colors1->addAction(QStringLiteral("Jeto Media"));
    N5 = Colors1->addSeparator();
    Default1 = Colors1->addAction(QStringLiteral("Default"));
    csave = Edit4->addAction(QStringLiteral("Exit save config"));
    csave->setCheckable(true);

    Edit3 = MainMenu1->addMenu(QStringLiteral("Help"));
    About1 = Edit3->addAction(QStringLiteral("About"));
    About1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_A));
    CheckforNewVersion1 = Edit3->addAction(QStringLiteral("Check for New Version"));
}

void TForm1::connectHandlers() {
    const auto on = [this](auto* sender, auto signal, void (TForm1::*handler)()) {
        connect(sender, signal, this,
                [this, handler] { handle([this, handler] { (this->*handler)(); }); });
    };
    on(Button1, &QPushButton::clicked, &TForm1::Button1Click);
    on(Button2, &QPushButton::clicked, &TForm1::Button2Click);
    on(Button3, &QPushButton::clicked, &TForm1::Button3Click);
    on(Button4, &QPushButton::clicked, &TForm1::Button4Click);
    on(Save1, &QAction::triggered, &TForm1::Button5Click);
    on(Export1, &QAction::triggered, &TForm1::Button6Click);
    on(Exit1, &QAction::triggered, &TForm1::Exit1Click);
    on(About1, &QAction::triggered, &TForm1::About1Click);
    on(Default1, &QAction::triggered, &TForm1::Default1Click);
    on(csave, &QAction::triggered, &TForm1::csaveClick);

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
        const Settings::ColorSlot chosen = slot;
        connect(action, &QAction::triggered, this,
                [this, chosen] { handle([&] { ChooseColor(chosen); }); });
    }

    connect(ListView1->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& selected, const QItemSelection& deselected) {
                if (m_removingRows)
                    return;
                for (const QModelIndex& index : deselected.indexes()) {
                    if (index.column() == 0)
                        handle([&] { ListView1SelectItem(index.row(), false); });
                }
                for (const QModelIndex& index : selected.indexes()) {
                    if (index.column() == 0 &&
                        !handle([&] { ListView1SelectItem(index.row(), true); })) {
                        // A row whose numbers cannot be read can still be
                        // deleted, or it could never leave the list.
                        Button3->setEnabled(true);
                    }
                }
            });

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
    ListView1->OnInfoTip = [this](int row, QString& tip) { ListView1InfoTip(row, tip); };
    StatusBar1->OnDrawPanel = [this](QPainter& painter, int panel, const QRect& rect) {
        StatusBar1DrawPanel(painter, panel, rect);
    };
}

void TForm1::layoutClient() {
    const int width = Client->width();
    const int height = Client->height();
    ListView1->setGeometry(0, 48, width - kListRightMargin, height - 48 - kListBottomMargin);
    StatusBar1->setGeometry(0, height - kStatusHeight, width, kStatusHeight);
}

// ---- Start-up and shutdown ------------------------------------------------

void TForm1::FormCreate() {
    handle([this] {
        loadSettings();
        m_headerImageFlag = false;
        m_objectList.push_back(std::make_unique<TListViewSortOnClick>(ListView1, 0));
        loadDatabase();
        UpdateSummary();
    });
}

void TForm1::FormDestroy() {
    handle([this] { Settings::saveMain(settingsPath(), currentSettings()); });
    m_objectList.clear();
}

MainSettings TForm1::currentSettings() const {
    MainSettings settings;
    settings.saveOnExit = csave->isChecked();
    settings.geometry = {y(), x(), width(), height()};
    settings.info = CheckBox1->isChecked();
    settings.colors = m_colors;
    return settings;
}

void TForm1::loadSettings() {
    const MainSettings settings = Settings::loadMain(settingsPath(), currentSettings());
    csave->setChecked(settings.saveOnExit);
    if (settings.saveOnExit) {
        const WindowGeometry& g = settings.geometry;
        move(g.left, g.top);
        resize(std::max(g.width, minimumWidth()), std::max(g.height, minimumHeight()));
        keepOnScreen();
    }
    CheckBox1->setChecked(settings.info);
    m_colors = settings.colors;
    applyColors();
}

void TForm1::keepOnScreen() {
    const QRect frame(x(), y(), width(), height());
    for (const QScreen* screen : QGuiApplication::screens()) {
        if (screen->geometry().intersects(frame))
            return;
    }
    if (const QScreen* primary = QGuiApplication::primaryScreen())
        move(primary->availableGeometry().topLeft());
}

void TForm1::loadDatabase() {
    Database::Loaded loaded;
    try {
        loaded = Database::load(m_paths.databasePath);
    } catch (const AppError&) {
        m_databaseUnread = true;
        throw;
    }
    m_series->replaceAll(std::move(loaded.parsed.list));
    if (!loaded.parsed.incompleteLines.empty())
        Dialogs::information(this, Database::incompleteLinesMessage(loaded.parsed.incompleteLines));
}

bool TForm1::confirmClose() {
    if (!m_modified)
        return true;
    switch (Dialogs::question(this, QStringLiteral("Save changes to the series list?"), true)) {
    case Dialogs::Answer::Yes:
        return Dialogs::guard(this, [this] { Button5Click(); }) && !m_modified;
    case Dialogs::Answer::No:
        return true;
    case Dialogs::Answer::Cancel:
        break;
    }
    return false;
}

void TForm1::closeEvent(QCloseEvent* event) {
    if (confirmClose())
        event->accept();
    else
        event->ignore();
}

void TForm1::Exit1Click() {
    close();
}

void TForm1::About1Click() {
    Dialogs::information(this, QStringLiteral("          Tellavo v0.8 Beta\n\n"
                                              "    Dedicated to all series fans\n\n"
                                              "Copyright (c) 2026 the Tellavo developers\n"
                                              "       tellavo@example.org"));
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Client && event->type() == QEvent::Resize) {
        layoutClient();
    } else if (event->type() == QEvent::ShortcutOverride) {
        // The menu's shortcuts win over the same keys in an edit box, e.g.
        // Ctrl+A opens the About box instead of selecting the text.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && isAncestorOf(widget)) {
            const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
            for (const QAction* action : {Save1, Export1, Exit1, About1}) {
                if (action->shortcut() == pressed) {
                    event->ignore();
                    return true;
                }
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
}

void TForm1::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    StatusBar1->update();
}

// ---- Editing the list -----------------------------------------------------

SeriesRecord TForm1::recordFromEntryControls() const {
    return makeRecord(Edit2->text(), SpinEdit1->value(), SpinEdit2->value(), SpinEdit3->value(),
                      SpinEdit4->value(), ComboBox2->currentText());
}

void TForm1::resetEntryControls() {
    Edit2->clear();
    for (SpinEdit* spin : {SpinEdit1, SpinEdit2, SpinEdit3, SpinEdit4})
        spin->setValue(0);
    ComboBox2->setCurrentIndex(0);
}

void TForm1::setModified(bool modified) {
    m_modified = modified;
    StatusBar1->setPanelText(3, modified ? QStringLiteral("Modified") : QString());
}

void TForm1::Button1Click() {
    if (!Edit2->text().isEmpty()) {
        m_series->appendRecord(recordFromEntryControls());
        resetEntryControls();
        setModified(true);
    }
    UpdateSummary();
}

void TForm1::ListView1SelectItem(int row, bool selected) {
    if (!selected) {
        Button3->setEnabled(false);
        Button2->setEnabled(false);
        return;
    }
    const QString title = m_series->text(row, SeriesModel::TitleColumn);
    Edit1->setText(title);
    Edit2->setText(title);
    SpinEdit1->setValue(strToInt(m_series->text(row, SeriesModel::SeasonColumn)));
    SpinEdit2->setValue(strToInt(m_series->text(row, SeriesModel::EpisodeColumn)));
    const QString downSub = m_series->text(row, SeriesModel::DownSubColumn);
    const qsizetype slash = downSub.indexOf(u'/');
    SpinEdit3->setValue(strToInt(downSub.left(std::max<qsizetype>(slash, 0))));
    SpinEdit4->setValue(strToInt(downSub.mid(slash + 1)));
    const int rank = ComboBox2->findText(m_series->text(row, SeriesModel::RankColumn),
                                         Qt::MatchExactly | Qt::MatchCaseSensitive);
    if (rank >= 0)
        ComboBox2->setCurrentIndex(rank);
    m_selectedIndex = QPersistentModelIndex(m_series->index(row, 0));
    Button3->setEnabled(true);
    Button2->setEnabled(true);
}

void TForm1::Button2Click() {
    // The remembered row follows its record through sorts, so this is the
    // row the user sees highlighted.
    if (!m_selectedIndex.isValid())
        return;
    m_series->setRecord(m_selectedIndex.row(), recordFromEntryControls());
    setModified(true);
    UpdateSummary();
}

void TForm1::Button3Click() {
    QModelIndexList rows = ListView1->selectionModel()->selectedRows();
    if (!rows.isEmpty()) {
        std::sort(rows.begin(), rows.end(),
                  [](const QModelIndex& a, const QModelIndex& b) { return a.row() > b.row(); });
        // The list would select a neighbour of the removed row; after a
        // delete no row is selected, so a second Delete removes nothing.
        m_removingRows = true;
        for (const QModelIndex& index : rows)
            m_series->removeRecord(index.row());
        ListView1->selectionModel()->clear();
        m_removingRows = false;
        Button3->setEnabled(false);
        Button4Click();
        Button2->setEnabled(false);
        Edit1->clear();
        resetEntryControls();
        setModified(true);
    }
    UpdateSummary();
}

void TForm1::Button4Click() {
    if (m_series->list().isEmpty())
        return;
    m_series->renumber();
    setModified(true);
}

void TForm1::UpdateSummary() {
    const Summary summary = computeSummary(m_series->list());
    StatusBar1->setPanelText(1, summary.seasonsText());
    StatusBar1->setPanelText(0, summary.recordsText());
}

void TForm1::Button5Click() {
    if (m_databaseUnread) {
        const QString text =
            QStringLiteral("The database file \"%1\" could not be read at start-up. Replace it "
                           "with the rows shown?")
                .arg(QDir::toNativeSeparators(m_paths.databasePath));
        if (Dialogs::question(this, text) != Dialogs::Answer::Yes)
            return;
    }
    Database::save(m_paths.databasePath, m_series->list());
    m_databaseUnread = false;
    setModified(false);
    Dialogs::information(this, QStringLiteral("Database saved."));
}

void TForm1::Button6Click() {}

// ---- Sorting and painting -------------------------------------------------

void TForm1::ListView1ColumnClick(QObject*, int column) {
    m_series->setHeaderImage(column, m_headerImageFlag ? RowPainting::DownTriangle
                                                       : RowPainting::UpTriangle);
    m_headerImageFlag = !m_headerImageFlag;
    // Saving stores the rows in their new order.
    setModified(true);
}

void TForm1::ListView1ColumnRightClick(QObject*, int column, QPoint) {
    Dialogs::information(this, QStringLiteral("Press Left click sort \"%1\" column ASC or DESC.")
                                   .arg(SeriesModel::captions().value(column)));
}

void TForm1::ListView1CustomDrawItem(int row, DrawState& state) {
    RowPainting::drawItem(row, m_colors, state);
}

void TForm1::ListView1CustomDrawSubItem(int row, int column, DrawState& state) {
    const QString rank = column == SeriesModel::RankColumn
                             ? m_series->text(row, SeriesModel::RankColumn)
                             : QString();
    RowPainting::drawSubItem(row, column, rank, m_colors, state);
}

void TForm1::ListView1InfoTip(int row, QString& tip) {
    if (!CheckBox1->isChecked()) {
        tip.clear();
        return;
    }
    // From now on every hint of the program shows in the hint colour.
    QPalette pal = QToolTip::palette();
    pal.setColor(QPalette::ToolTipBase, toQColor(m_colors.hint, pal));
    QToolTip::setPalette(pal);

    QStringList cells;
    for (int column = 0; column < SeriesModel::kColumnCount; ++column)
        cells << m_series->text(row, column);
    tip = RowPainting::infoTipText(SeriesModel::captions(), cells);
}

void TForm1::StatusBar1DrawPanel(QPainter& painter, int panel, const QRect& rect) {
    if (panel != 2)
        return;
    const RowPainting::CreditLayout layout = RowPainting::creditLayout(width());
    StatusBar1->setPanelWidth(2, layout.panelWidth);
    painter.fillRect(rect, palette().color(QPalette::Button));
    painter.setPen(toQColor(m_colors.credit, palette()));
    painter.setClipRect(rect);
    painter.drawText(
        QRect(rect.left() + layout.textOffset, rect.top() + 1, rect.width(), rect.height() - 1),
        Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, RowPainting::creditText());
}

// ---- Colours --------------------------------------------------------------

void TForm1::applyColors() {
    // The list repaints itself; the rest of the window follows at once.
    ListView1->setListColors(m_colors.listBackground, m_colors.listFont);
    update();
    StatusBar1->update();
}

void TForm1::ChooseColor(Settings::ColorSlot slot) {
    const std::optional<QColor> color = Dialogs::pickColor(this);
    if (!color)
        return;
    Settings::applyColor(slot, fromQColor(*color), m_colors, m_editorColors);
    applyColors();
}

void TForm1::Default1Click() {
    Settings::applyDefault(m_colors, m_editorColors);
    applyColors();
}

// The action is checkable, so a click has already flipped the mark; nothing
// else happens until exit.
void TForm1::csaveClick() {}
