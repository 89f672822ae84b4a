/*
 * Shows a dialog that lists the database file's backups and compares the selected one with the
 * current list. The constructor reads every backup once to show its row count. Selecting a row
 * calls BackupListSelect, which reads that backup into m_selected and fills the comparison tree
 * through showComparison. Restore moves m_selected into m_chosen and accepts, and the caller then
 * collects the rows with takeChosenRows.
 */
#include "series/widgets/RestoreBackupWindow.h"

#include "base/AppError.h"
#include "base/Codepage.h"
#include "platform/widgets/Dialogs.h"
#include "series/Database.h"
#include "series/ListComparison.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QHeaderView>
#include <QVBoxLayout>

namespace {

const QStringList& fieldCaptions() {
    static const QStringList captions = {QStringLiteral("Title"), QStringLiteral("Seasson"),
                                         QStringLiteral("Episode"), QStringLiteral("Down/Sub"),
                                         QStringLiteral("Rank")};
    return captions;
}

// Converts one stored field from code-page bytes back to a QString for display.
QString fieldText(const SeriesList& list, int row, int field) {
    return Codepage::toUnicode(list.field(row, field));
}

// One text per field in column order, matching the headers from fieldCaptions.
QStringList rowTexts(const SeriesList& list, int row) {
    QStringList texts;
    for (int f = 0; f < kFieldCount; ++f)
        texts << fieldText(list, row, f);
    return texts;
}

// A group of the comparison: its caption with the count, and its first rows.
QTreeWidgetItem* addGroup(QTreeWidget* tree, const QString& caption, std::size_t count) {
    // The caption carries the full count, e.g. "Only in the list (1200)", even when fewer rows are
    // listed below it.
    auto* group = new QTreeWidgetItem(tree, {QStringLiteral("%1 (%2)").arg(caption).arg(count)});
    group->setFirstColumnSpanned(true);
    QFont bold = group->font(0);
    bold.setBold(true);
    group->setFont(0, bold);
    return group;
}

// Adds a closing child only past kShownRows: a group of 1003 rows gets "… and 3 more", and a group
// of exactly 1000 gets nothing.
void addMore(QTreeWidgetItem* group, std::size_t count) {
    if (count > std::size_t(RestoreBackupWindow::kShownRows)) {
        auto* more = new QTreeWidgetItem(
            group,
            {QStringLiteral("\u2026 and %1 more").arg(count - RestoreBackupWindow::kShownRows)});
        more->setFirstColumnSpanned(true);
    }
}

} // namespace

RestoreBackupWindow::RestoreBackupWindow(const QString& databasePath, const SeriesList& list,
                                         QWidget* parent)
    : QDialog(parent), m_list(list), m_backups(FileBackups::list(databasePath)) {
    setWindowTitle(QStringLiteral("Restore Backup"));
    resize(680, 540);

    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(
        QStringLiteral("Backups of \"%1\", kept at every save. Restoring one replaces the list; "
                       "Undo takes it back, and nothing is written until you save.")
            .arg(QDir::toNativeSeparators(databasePath)),
        this);
    intro->setWordWrap(true);
    layout->addWidget(intro);

    BackupList = new QTreeWidget(this);
    BackupList->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Rows")});
    BackupList->setRootIsDecorated(false);
    BackupList->setUniformRowHeights(true);
    BackupList->header()->setStretchLastSection(false);
    BackupList->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    BackupList->setMaximumHeight(170);
    for (const FileBackups::Backup& backup : m_backups) {
        QString date = backup.time.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        // A sequence above 1 is appended in parentheses, e.g. " (2)", so entries with the same
        // time can be told apart.
        if (backup.sequence > 1)
            date += QStringLiteral(" (%1)").arg(backup.sequence);
        QString rows;
        // Each backup is read in full here only to count its rows; only AppError is caught, and a
        // failed read becomes the text "cannot be read" instead of stopping the dialog.
        try {
            rows = QString::number(Database::read(backup.path).list.size());
        } catch (const AppError&) {
            rows = QStringLiteral("cannot be read");
        }
        auto* item = new QTreeWidgetItem(BackupList, {date, rows});
        item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    }
    layout->addWidget(BackupList);

    CountsLabel = new QLabel(this);
    CountsLabel->setWordWrap(true);
    layout->addWidget(CountsLabel);

    Comparison = new QTreeWidget(this);
    Comparison->setHeaderLabels(fieldCaptions());
    Comparison->setUniformRowHeights(true);
    Comparison->setColumnWidth(0, 220);
    layout->addWidget(Comparison, 1);

    auto* buttons = new QDialogButtonBox(this);
    RestoreButton = buttons->addButton(QStringLiteral("Restore"), QDialogButtonBox::AcceptRole);
    CloseButton = buttons->addButton(QStringLiteral("Close"), QDialogButtonBox::RejectRole);
    // Stays disabled until BackupListSelect has read a backup and shown its comparison.
    RestoreButton->setEnabled(false);
    layout->addWidget(buttons);

    // With no backups the comparison tree is hidden and the counts label explains why.
    if (m_backups.empty()) {
        CountsLabel->setText(QStringLiteral("There are no backups yet: File > Save makes one "
                                            "whenever it replaces the database file."));
        Comparison->hide();
    }

    connect(BackupList, &QTreeWidget::itemSelectionChanged, this,
            [this] { Dialogs::guard(this, [this] { BackupListSelect(); }); });
    connect(RestoreButton, &QPushButton::clicked, this,
            [this] { Dialogs::guard(this, [this] { RestoreButtonClick(); }); });
    connect(CloseButton, &QPushButton::clicked, this, &QDialog::reject);
}

void RestoreBackupWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Making the first row current on show fires itemSelectionChanged, so a backup is read and
    // compared as soon as the window opens; a row made current earlier is left alone.
    if (!BackupList->currentItem() && BackupList->topLevelItemCount() > 0)
        BackupList->setCurrentItem(BackupList->topLevelItem(0));
}

std::optional<SeriesList> RestoreBackupWindow::takeChosenRows() {
    // The move leaves m_chosen engaged with a moved-from list, so the reset is needed for a second
    // call to return nothing.
    std::optional<SeriesList> rows = std::move(m_chosen);
    m_chosen.reset();
    return rows;
}

// Reads the selected backup with the messages of the database's load: an
// error box when it cannot be read, a notice for incomplete lines.
void RestoreBackupWindow::BackupListSelect() {
    // Everything from the previous selection is cleared first, so a failed read below leaves
    // Restore disabled and no stale comparison.
    m_selected.reset();
    RestoreButton->setEnabled(false);
    Comparison->clear();
    CountsLabel->clear();
    const int index = BackupList->indexOfTopLevelItem(BackupList->currentItem());
    // Stops when there is no current row or when it has been deselected.
    if (index < 0 || !BackupList->currentItem()->isSelected())
        return;
    // Set before reading: if Database::read throws, this text stays, and on success showComparison
    // replaces it.
    CountsLabel->setText(QStringLiteral("This backup cannot be read."));
    Database::Parsed parsed = Database::read(m_backups[std::size_t(index)].path);
    m_selected = std::move(parsed.list);
    showComparison(*m_selected);
    RestoreButton->setEnabled(true);
    // Notices are shown only after the comparison and Restore are in place.
    const QStringList notices = Database::loadNotices(parsed);
    if (!notices.isEmpty())
        Dialogs::information(this, notices.join(QStringLiteral("\n\n")));
}

void RestoreBackupWindow::showComparison(const SeriesList& backup) {
    const ListComparison comparison = compareLists(backup, m_list);
    CountsLabel->setText(
        QStringLiteral("Compared with the list as it is now, by title: %1 only in the backup, %2 "
                       "only in the list, %3 with other values, %4 the same.")
            .arg(comparison.onlyInBackup.size())
            .arg(comparison.onlyInList.size())
            .arg(comparison.differences.size())
            .arg(comparison.same));

    // Lists at most kShownRows rows of a group, taking texts from whichever list the indexes refer
    // to.
    const auto addRows = [this](const QString& caption, const SeriesList& from,
                                const std::vector<int>& rows) {
        QTreeWidgetItem* group = addGroup(Comparison, caption, rows.size());
        for (std::size_t i = 0; i < rows.size() && i < std::size_t(kShownRows); ++i)
            new QTreeWidgetItem(group, rowTexts(from, rows[i]));
        addMore(group, rows.size());
    };
    addRows(QStringLiteral("Only in the backup"), backup, comparison.onlyInBackup);
    addRows(QStringLiteral("Only in the list"), m_list, comparison.onlyInList);

    // A value that differs shows as the backup's, an arrow and the list's.
    QTreeWidgetItem* group =
        addGroup(Comparison, QStringLiteral("Other values"), comparison.differences.size());
    for (std::size_t i = 0; i < comparison.differences.size() && i < std::size_t(kShownRows); ++i) {
        // Each difference pairs a row index in the backup with a row index in the list.
        const auto [inBackup, inList] = comparison.differences[i];
        QStringList texts = rowTexts(backup, inBackup);
        // Field 0, the title, is left alone because the pair was matched by title; any other field
        // that differs reads like "02 → 03", with the backup's value first.
        for (int f = 1; f < kFieldCount; ++f) {
            const QString now = fieldText(m_list, inList, f);
            if (texts[f] != now)
                texts[f] += QStringLiteral(" \u2192 ") + now;
        }
        new QTreeWidgetItem(group, texts);
    }
    addMore(group, comparison.differences.size());
    Comparison->expandAll();
    // Column 0 keeps the 220-pixel width set in the constructor; the other columns fit their
    // contents.
    for (int column = 1; column < kFieldCount; ++column)
        Comparison->resizeColumnToContents(column);
}

void RestoreBackupWindow::RestoreButtonClick() {
    // Nothing happens if no readable backup is selected.
    if (!m_selected)
        return;
    // m_selected is reset after the move so that it holds no moved-from list.
    m_chosen = std::move(m_selected);
    m_selected.reset();
    accept();
}
