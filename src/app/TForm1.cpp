#include "app/TForm1.h"

#include "base/AppError.h"
#include "base/AppInfo.h"
#include "base/NumberText.h"
#include "export/CsvImport.h"
#include "export/CsvText.h"
#include "export/ExportFile.h"
#include "export/HtmlPage.h"
#include "platform/ConfigDirectory.h"
#include "platform/FileIO.h"
#include "platform/UrlDownload.h"
#include "platform/widgets/Dialogs.h"
#include "search/SearchSiteFile.h"
#include "search/WebSearch.h"
#include "search/widgets/TForm2.h"
#include "series/Database.h"
#include "series/ListSteps.h"
#include "series/NextEpisode.h"
#include "series/Summary.h"
#include "series/widgets/RestoreBackupWindow.h"
#include "view/SeriesFilterModel.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QScreen>
#include <QToolTip>
#include <algorithm>
#include <numeric>

namespace {

constexpr int kDesignWidth = 850;
constexpr int kDesignHeight = 485;

// Runs a started download behind the download dialog: true when it
// completed, false when the user cancelled it; a failure raises its error.
bool runDownload(QWidget* parent, UrlDownload& download) {
    Dialogs::waitForDownload(parent, download);
    if (download.status() == UrlDownload::Status::Failed)
        throw AppError(download.errorMessage());
    return download.status() == UrlDownload::Status::Succeeded;
}

} // namespace

TForm1::Paths TForm1::Paths::standard() {
    // An installed copy, whose folder the user cannot write, keeps its
    // settings in the user's configuration folder instead.
    return {ConfigDirectory::forProgram(Settings::programDirectory()),
            QDir::current().absoluteFilePath(QLatin1String(Database::kFileName))};
}

TForm1::TForm1(const Paths& paths, QWidget* parent) : QMainWindow(parent), m_paths(paths) {
    setWindowTitle(AppInfo::applicationTitle());
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    setMinimumSize(kDesignWidth, kDesignHeight);
    move(112, 168);
    resize(kDesignWidth, kDesignHeight);

    createControls();
    createMenu();
    connectHandlers();

    FormCreate();
    if (m_endedAtStartup)
        return;
    // Then the search-site editor, hidden, with the grid colours the
    // settings give it.
    Dialogs::guard(
        this, [this] { m_editorColors = Settings::loadEditor(settingsPath(), m_editorColors); });
    m_form2 = std::make_unique<TForm2>(searchSitesPath(), m_editorColors);
}

TForm1::~TForm1() {
    FormDestroy();
}

QString TForm1::settingsPath() const {
    return m_paths.programDirectory + QLatin1String(Settings::kFileName);
}

QString TForm1::searchSitesPath() const {
    return m_paths.programDirectory + QLatin1String(SearchSiteFile::kFileName);
}

TListViewSortOnClick* TForm1::sorter() const {
    return m_objectList.empty() ? nullptr : m_objectList.front().get();
}

bool TForm1::handle(const std::function<void()>& handler) {
    return Dialogs::guard(this, handler);
}

// ---- Start-up and shutdown ------------------------------------------------

void TForm1::FormCreate() {
    handle([this] {
        loadSettings();
        m_headerImageFlag = false;
        m_objectList.push_back(
            std::make_unique<TListViewSortOnClick>(ListView1, SeriesModel::IdColumn));
        if (!loadSearchSites())
            return;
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
        std::vector<ScreenArea> screens;
        const QScreen* primary = QGuiApplication::primaryScreen();
        for (const QScreen* screen : QGuiApplication::screens()) {
            const ScreenArea area{screen->geometry(), screen->availableGeometry()};
            if (screen == primary)
                screens.insert(screens.begin(), area);
            else
                screens.push_back(area);
        }
        const WindowGeometry g = Settings::fitToScreens(settings.geometry, minimumSize(), screens);
        move(g.left, g.top);
        resize(g.width, g.height);
    }
    CheckBox1->setChecked(settings.info);
    m_colors = settings.colors;
    applyColors();
}

// False when the file's two sections disagree, which ends the program.
bool TForm1::loadSearchSites() {
    SearchSiteFile::Loaded loaded = SearchSiteFile::loadTable(searchSitesPath());
    if (loaded.countsDiffer) {
        Dialogs::information(this, SearchSiteFile::countsDifferMessage());
        m_endedAtStartup = true;
        return false;
    }
    m_sites = std::move(loaded.table);
    ComboBox1->addItems(m_sites.names);
    ComboBox1->setCurrentIndex(0);
    return true;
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
    m_series->history().clear();
    // The rows after a NUL byte are not in the list: a save would lose them.
    m_databaseUnread = loaded.parsed.nulLine > 0;
    const QStringList notices = Database::loadNotices(loaded.parsed);
    if (!notices.isEmpty())
        Dialogs::information(this, notices.join(QStringLiteral("\n\n")));
}

bool TForm1::confirmClose() {
    if (!isModified())
        return true;
    switch (Dialogs::question(this, QStringLiteral("Save changes to the series list?"), true)) {
    case Dialogs::Answer::Yes:
        // The program ends at once: no "Database saved." box on the way out.
        return Dialogs::guard(this, [this] { saveDatabase(); }) && !isModified();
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

// Shows the backups of the database beside the list as it is; the one
// chosen replaces the list as one step, which Undo takes back. Nothing is
// written until the next save.
void TForm1::RestoreBackup1Click() {
    RestoreBackupWindow window(m_paths.databasePath, m_series->list(), this);
    if (window.exec() != QDialog::Accepted)
        return;
    std::optional<SeriesList> rows = window.takeChosenRows();
    if (!rows)
        return;
    pushStep(std::make_unique<ReplaceListStep>(QStringLiteral("Restore"), std::move(*rows)));
    UpdateSummary();
}

// Rows of a CSV file, appended after a preview as one step.
void TForm1::ImportCsv1Click() {
    const std::optional<QString> path =
        Dialogs::openFile(this, QStringLiteral("Importing CSV File..."), Import::fileTypes());
    if (!path)
        return;
    const FileIO::ReadResult file = FileIO::readWholeFile(*path, Import::kMaxFileBytes);
    if (!file.bytes)
        throw AppError(cannotOpenFileMessage(*path, file.reason));
    const int count = m_series->rowCount();
    Import::CsvRows read = Import::readCsv(*file.bytes, std::uint32_t(count) + 1);
    const bool any = !read.rows.isEmpty();
    const Dialogs::ListQuestion preview{QStringLiteral("Import CSV"), Import::previewText(read),
                                        Import::skippedTexts(read),
                                        any ? QStringLiteral("Append") : QString()};
    if (Dialogs::listQuestion(this, preview) != Dialogs::Answer::Yes || !any)
        return;
    std::vector<int> positions(std::size_t(read.rows.size()));
    std::iota(positions.begin(), positions.end(), count);
    pushStep(std::make_unique<InsertRowsStep>(QStringLiteral("Import"), std::move(positions),
                                              std::move(read.rows)));
    UpdateSummary();
}

// ---- Quick filter -----------------------------------------------------------

void TForm1::Find1Click() {
    FilterBar1->setCount(ListView1->model()->rowCount(), m_series->rowCount());
    FilterBar1->open();
    layoutClient();
}

// The rows selected stay selected while they show, and in view.
void TForm1::FilterBar1Change(const QString& text) {
    const std::vector<int> selected = selectedRows();
    {
        const QScopedValueRollback<bool> quiet(m_changingRows, true);
        ListView1->filterModel()->setFilterText(text);
    }
    if (!selectQuietly(selected) && !selected.empty())
        ListView1SelectItem(-1, false);
}

void TForm1::About1Click() {
    Dialogs::information(this, QStringLiteral("          ") + AppInfo::applicationTitle() +
                                   QStringLiteral("\n\n"
                                                  "    Dedicated to Anna, who watches them all\n\n"
                                                  "Copyright (c) 2026 the Tellavo developers\n"
                                                  "       tellavo@example.org"));
}

// Asks the maker's web server for its version file and, when it announces a
// newer version and the user agrees, stores that version's file in the
// program directory. The version file is read into memory, so nothing on disk
// changes unless a new file is downloaded completely.
void TForm1::CheckforNewVersion1Click() {
    using Dialogs::MessageType;
    UrlDownload versionFile(UpdateCheck::versionFileUrl(m_updateServer));
    versionFile.startToMemory(UpdateCheck::kMaxVersionFileSize);
    if (!runDownload(this, versionFile))
        return;
    const QByteArray& bytes = versionFile.data();
    const UpdateCheck::VersionFile file(std::string_view(bytes.constData(), bytes.size()));
    if (!file.announcesNewerThan(AppInfo::versionNumber())) {
        Dialogs::message(this, MessageType::Information, UpdateCheck::noNewVersionText());
        return;
    }
    if (Dialogs::message(this, MessageType::Information, file.question(),
                         Dialogs::MessageButtons::YesNo) != Dialogs::Answer::Yes)
        return;
    const QString name = file.fileName();
    const QString target = m_paths.programDirectory + name;
    UpdateCheck::checkTarget(target);
    UrlDownload newVersion(UpdateCheck::downloadUrl(m_updateServer, name));
    newVersion.startToFile(target);
    if (!runDownload(this, newVersion))
        return;
    Dialogs::message(this, MessageType::Information,
                     UpdateCheck::downloadedText(QDir::toNativeSeparators(target)));
}

// The filter watches the client area, to lay it out, and the edit boxes.
bool TForm1::eventFilter(QObject* watched, QEvent* event) {
    if (watched == Client) {
        if (event->type() == QEvent::Resize)
            layoutClient();
    } else if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
        const QKeySequence pressed(static_cast<QKeyEvent*>(event)->keyCombination());
        // A text field undoes and redoes its own typing (the menu's Undo and
        // Redo act elsewhere); Ctrl+Y, which the field does not know, too.
        if (auto* field = qobject_cast<QLineEdit*>(watched);
            field && pressed == QKeySequence(Qt::CTRL | Qt::Key_Y)) {
            if (event->type() == QEvent::KeyPress)
                field->redo();
            event->accept();
            return true;
        }
        if (event->type() == QEvent::KeyPress)
            return QMainWindow::eventFilter(watched, event);
        // The menu's shortcuts win over the same keys in an edit box, e.g.
        // Ctrl+A opens the About box instead of selecting the text.
        for (const QAction* action :
             {Save1, Export1, Exit1, About1, Find1, NextEpisode1, NextSeason1}) {
            if (action->shortcut() == pressed) {
                event->ignore();
                return true;
            }
        }
    }
    return QMainWindow::eventFilter(watched, event);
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

void TForm1::historyChanged() {
    const ListHistory& history = m_series->history();
    Undo1->setText(history.undoText());
    Undo1->setEnabled(history.canUndo());
    Redo1->setText(history.redoText());
    Redo1->setEnabled(history.canRedo());
    const bool modified = !history.isClean();
    if (modified) {
        m_saveNote.clear();
        StatusBar1->setToolTip(QString());
    }
    StatusBar1->setPanelText(ModifiedPanel, modified ? QStringLiteral("Modified") : m_saveNote);
}

void TForm1::changeList(const std::function<StepEffect()>& change, bool selectBroughtBack) {
    QItemSelectionModel* selection = ListView1->selectionModel();
    QList<QPersistentModelIndex> selected;
    for (const int row : selectedViewRows())
        selected.append(ListView1->model()->index(row, 0));
    StepEffect effect;
    {
        const QScopedValueRollback<bool> quiet(m_changingRows, true);
        const auto keepSelection = qScopeGuard([&] {
            // The list would select a neighbour of a removed selected row.
            std::vector<int> kept;
            kept.reserve(std::size_t(selected.size()));
            for (const QPersistentModelIndex& index : selected) {
                if (index.isValid())
                    kept.push_back(index.row());
            }
            selection->select(rowRuns(std::move(kept)), QItemSelectionModel::ClearAndSelect);
        });
        effect = change();
    }
    // The entry controls show the first of them, as a click on it does; as
    // there, the buttons wait until its values have been read.
    if (selectBroughtBack && selectQuietly(effect.broughtBack)) {
        ListView1SelectItem(-1, false);
        rowSelected(ListView1->sourceRow(ListView1->currentIndex().row()));
    }
    // A reset of the list, or the removal of the selected rows, clears the
    // selection without a word.
    if (!selection->hasSelection())
        ListView1SelectItem(-1, false);
}

// One range for each run of neighbouring rows: a selection of many one-row
// ranges makes every later change of the list or the selection slow.
QItemSelection TForm1::rowRuns(std::vector<int> positions) const {
    const QAbstractItemModel* shown = ListView1->model();
    std::sort(positions.begin(), positions.end());
    QItemSelection runs;
    for (std::size_t i = 0; i < positions.size();) {
        std::size_t end = i + 1;
        while (end < positions.size() && positions[end] <= positions[end - 1] + 1)
            ++end;
        runs.append(
            QItemSelectionRange(shown->index(positions[i], 0),
                                shown->index(positions[end - 1], SeriesModel::kColumnCount - 1)));
        i = end;
    }
    return runs;
}

bool TForm1::selectQuietly(const std::vector<int>& rows) {
    const QAbstractItemModel* shown = ListView1->model();
    std::vector<int> positions;
    positions.reserve(rows.size());
    for (const int row : rows) {
        if (const int at = ListView1->rowOf(row); at >= 0)
            positions.push_back(at);
    }
    if (positions.empty())
        return false;
    const QModelIndex first = shown->index(positions.front(), 0);
    const QItemSelection selected = rowRuns(std::move(positions));
    {
        const QScopedValueRollback<bool> quiet(m_changingRows, true);
        QItemSelectionModel* selection = ListView1->selectionModel();
        selection->setCurrentIndex(first, QItemSelectionModel::NoUpdate);
        selection->select(selected, QItemSelectionModel::ClearAndSelect);
    }
    ListView1->scrollTo(first);
    return true;
}

// From the selection's ranges: asking the selection model for its rows
// takes time that grows with the square of their number.
std::vector<int> TForm1::selectedViewRows() const {
    std::vector<int> rows;
    for (const QItemSelectionRange& range : ListView1->selectionModel()->selection()) {
        for (int row = range.top(); row <= range.bottom(); ++row)
            rows.push_back(row);
    }
    std::sort(rows.begin(), rows.end());
    rows.erase(std::unique(rows.begin(), rows.end()), rows.end());
    return rows;
}

// The view shows the list's rows in their order, so these stay ascending.
std::vector<int> TForm1::selectedRows() const {
    std::vector<int> rows = selectedViewRows();
    for (int& row : rows)
        row = ListView1->sourceRow(row);
    return rows;
}

void TForm1::rowSelected(int row) {
    // A row whose numbers cannot be read can still be deleted, or it could
    // never leave the list.
    if (!handle([&] { ListView1SelectItem(row, true); }))
        Button3->setEnabled(true);
}

void TForm1::pushStep(std::unique_ptr<ListStep> step) {
    changeList([&] { return m_series->history().push(std::move(step)); });
}

void TForm1::Undo1Click() {
    changeList([this] { return m_series->history().undo(); }, true);
    UpdateSummary();
}

void TForm1::Redo1Click() {
    changeList([this] { return m_series->history().redo(); }, true);
    UpdateSummary();
}

void TForm1::Button1Click() {
    if (!Edit2->text().isEmpty()) {
        const int row = m_series->rowCount();
        SeriesList added;
        added.append(std::uint32_t(row + 1), recordFromEntryControls());
        pushStep(std::make_unique<InsertRowsStep>(QStringLiteral("Add"), std::vector<int>{row},
                                                  std::move(added)));
        resetEntryControls();
    }
    UpdateSummary();
}

bool TForm1::isTitleEditable(int row) const {
    return qsizetype(m_series->list().field(row, TitleField).size()) <= kEditableTitleLimit;
}

void TForm1::ListView1SelectItem(int row, bool selected) {
    if (!selected) {
        Button3->setEnabled(false);
        Button2->setEnabled(false);
        return;
    }
    // A title too long to edit here is not copied, so Update can never write
    // it back cut; the row can still be deleted.
    const bool editable = isTitleEditable(row);
    if (editable) {
        const QString title = m_series->text(row, SeriesModel::TitleColumn);
        Edit1->setText(title);
        Edit2->setText(title);
    } else {
        Edit1->clear();
        Edit2->clear();
        Dialogs::information(
            this,
            QStringLiteral("The title of this series is too long to edit here (%1 characters, "
                           "at most %2). It is kept and saved unchanged.")
                .arg(m_series->list().field(row, TitleField).size())
                .arg(kEditableTitleLimit));
    }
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
    m_selectedIndex = QPersistentModelIndex(m_series->index(row, SeriesModel::IdColumn));
    Button3->setEnabled(true);
    Button2->setEnabled(editable);
}

void TForm1::Button2Click() {
    // The remembered row follows its record through sorts, so this is the
    // row the user sees highlighted.
    if (!m_selectedIndex.isValid() || !isTitleEditable(m_selectedIndex.row()))
        return;
    pushStep(std::make_unique<SetRecordsStep>(
        QStringLiteral("Update"), std::vector<int>{m_selectedIndex.row()},
        std::vector<SeriesRecord>{recordFromEntryControls()}));
    UpdateSummary();
}

// The selected rows go, and the rest are numbered by position (Id Fix), as
// one step. After a delete no row is selected, so a second Delete removes
// nothing.
void TForm1::Button3Click() {
    std::vector<int> rows = selectedRows();
    if (!rows.empty()) {
        // The button goes off with the selection: the focus goes back to the
        // list rather than on to the next button.
        if (focusWidget() == Button3)
            ListView1->setFocus(Qt::OtherFocusReason);
        std::vector<std::unique_ptr<ListStep>> parts;
        parts.push_back(std::make_unique<RemoveRowsStep>(QString(), std::move(rows)));
        parts.push_back(std::make_unique<RenumberStep>(QString()));
        pushStep(std::make_unique<CompositeStep>(QStringLiteral("Delete"), std::move(parts)));
        Edit1->clear();
        resetEntryControls();
    }
    UpdateSummary();
}

// Rows already numbered by position make no change, and no step.
void TForm1::Button4Click() {
    if (m_series->list().isEmpty())
        return;
    pushStep(std::make_unique<RenumberStep>(QStringLiteral("Id Fix")));
}

void TForm1::NextEpisode1Click() {
    advanceSelected(Advance::Episode, QStringLiteral("Next Episode"));
}

void TForm1::NextSeason1Click() {
    advanceSelected(Advance::Season, QStringLiteral("Next Season"));
}

// Every selected row moves on as one step; a row whose number cannot be read,
// or is at the highest, stops the command before anything changes.
void TForm1::advanceSelected(Advance advance, const QString& text) {
    std::vector<int> rows = selectedRows();
    if (rows.empty())
        return;
    const int first = rows.front();
    std::vector<SeriesRecord> records = advancedRecords(m_series->list(), rows, advance);
    pushStep(std::make_unique<SetRecordsStep>(text, std::move(rows), std::move(records)));
    UpdateSummary();
    // The entry controls show the row as it is now.
    rowSelected(first);
}

// A right click on a row that is not selected selects it, as a left click
// does, before the menu opens.
void TForm1::ListView1RowMenu(int row, QPoint globalPos) {
    if (!ListView1->selectionModel()->isRowSelected(row))
        ListView1->selectRow(row);
    QString site = m_sites.names.value(m_siteIndex);
    SearchOn1->setText(QStringLiteral("Search on ") + site.replace(u'&', QStringLiteral("&&")));
    RowMenu1->popup(globalPos);
}

// The search of the "Search" button, for the selected row's title.
void TForm1::SearchOn1Click() {
    const std::vector<int> rows = selectedRows();
    // A title too long to edit is not in the search field either.
    if (rows.empty() || !isTitleEditable(rows.front()))
        return;
    WebSearch::search(m_sites, m_siteIndex, m_series->text(rows.front(), SeriesModel::TitleColumn));
}

void TForm1::UpdateSummary() {
    const Summary summary = computeSummary(m_series->list());
    StatusBar1->setPanelText(SeasonsPanel, summary.seasonsText());
    StatusBar1->setPanelText(RecordsPanel, summary.recordsText());
}

void TForm1::Button5Click() {
    if (saveDatabase())
        Dialogs::information(this, QStringLiteral("Database saved."));
}

bool TForm1::saveDatabase() {
    if (m_databaseUnread) {
        const QString text =
            QStringLiteral("The database file \"%1\" could not be read in full at start-up. "
                           "Replace it with the rows shown?")
                .arg(QDir::toNativeSeparators(m_paths.databasePath));
        if (Dialogs::question(this, text) != Dialogs::Answer::Yes)
            return false;
    }
    const FileBackups::Result backup = Database::save(m_paths.databasePath, m_series->list());
    m_databaseUnread = false;
    // The save goes on without its backup; the status bar says so until the
    // next change, and its tip says why.
    const bool skipped = backup.outcome == FileBackups::Result::Outcome::Skipped;
    m_saveNote = skipped ? QStringLiteral("Backup skipped") : QString();
    StatusBar1->setToolTip(
        skipped ? QStringLiteral("The old database file could not be kept in \"%1\": %2")
                      .arg(QDir::toNativeSeparators(FileBackups::folderOf(m_paths.databasePath)),
                           backup.reason)
                : QString());
    m_series->history().setClean();
    return true;
}

void TForm1::Button6Click() {
    const std::optional<Dialogs::SaveFileChoice> choice = Dialogs::saveFile(
        this, QStringLiteral("Exporting Tellavo Database File..."), Export::fileTypes());
    if (!choice)
        return;
    const Export::Format format = Export::formatOfFileType(choice->fileType);
    const QString caption = QStringLiteral("Confirm");
    Export::CsvStyle style = Export::CsvStyle::Plain;
    if (format == Export::Format::Csv &&
        Dialogs::question(this, QStringLiteral("Compatible MS Excel?"), caption,
                          Dialogs::Icon::None) == Dialogs::Answer::Yes)
        style = Export::CsvStyle::Excel;
    const Export::Target target = Export::target(choice->path, format, FileIO::isFile);
    if (target.exists && Dialogs::question(this, QStringLiteral("File already exists! Overwrite?"),
                                           caption, Dialogs::Icon::None) != Dialogs::Answer::Yes)
        return;

    const SeriesList& rows = m_series->list();
    const QStringList& captions = SeriesModel::captions();
    Export::writeFile(target.path, format == Export::Format::Csv
                                       ? Export::csvText(captions, rows, style)
                                       : Export::htmlPage(captions, rows));
}

// ---- Web search -----------------------------------------------------------

void TForm1::ComboBox1Change() {
    m_siteIndex = ComboBox1->currentIndex();
}

// Enter, with any modifier keys held.
void TForm1::Edit1KeyDown() {
    Button8Click();
}

void TForm1::Button7Click() {
    if (m_form2)
        m_form2->ShowModal(*this);
}

void TForm1::Button8Click() {
    WebSearch::search(m_sites, m_siteIndex, Edit1->text());
}

// ---- Sorting and painting -------------------------------------------------

void TForm1::ListView1ColumnClick(QObject*, int column) {
    m_series->setHeaderImage(column, m_headerImageFlag ? RowPainting::DownTriangle
                                                       : RowPainting::UpTriangle);
    m_headerImageFlag = !m_headerImageFlag;
}

void TForm1::ListView1ColumnRightClick(QObject*, int column, QPoint) {
    Dialogs::information(this, QStringLiteral("Press Left click sort \"%1\" column ASC or DESC.")
                                   .arg(SeriesModel::captions().value(column)));
}

void TForm1::ListView1CustomDrawItem(int row, DrawState& state) {
    RowPainting::drawItem(row, m_colors, state);
}

// The rows of the painting handlers are positions in the list shown.
void TForm1::ListView1CustomDrawSubItem(int row, int column, DrawState& state) {
    const QString rank = column == SeriesModel::RankColumn
                             ? m_series->text(ListView1->sourceRow(row), SeriesModel::RankColumn)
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
    const int record = ListView1->sourceRow(row);
    for (int column = 0; column < SeriesModel::kColumnCount; ++column)
        cells << m_series->text(record, column, RowPainting::kInfoTipFieldLimit);
    tip = RowPainting::infoTipText(SeriesModel::captions(), cells);
}

void TForm1::StatusBar1DrawPanel(QPainter& painter, int panel, const QRect& rect) {
    if (panel != CreditPanel)
        return;
    const int offset = RowPainting::creditTextOffset(width());
    painter.fillRect(rect, palette().color(QPalette::Button));
    painter.setPen(toQColor(m_colors.credit, palette()));
    painter.setClipRect(rect);
    painter.drawText(QRect(rect.left() + offset, rect.top() + 1, rect.width(), rect.height() - 1),
                     Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, RowPainting::creditText());
}

// ---- Colours --------------------------------------------------------------

void TForm1::applyColors() {
    // The list repaints itself; the rest of the window follows at once.
    ListView1->setListColors(m_colors.listBackground, m_colors.listFont);
    if (m_form2)
        m_form2->ValueListEditor1->setGridColors(m_editorColors.gridBackground,
                                                 m_editorColors.gridFont);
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
