#pragma once

#include "platform/FileBackups.h"
#include "series/SeriesList.h"

#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <optional>
#include <vector>

// The backups of the database file, newest first with their date and number
// of rows, and for the one selected how it differs from the list as it is:
// rows only in the backup, rows only in the list and rows whose fields
// differ, matched by title, each group with its count. "Restore" closes the
// window with that backup's rows chosen; "Close" with none.
class RestoreBackupWindow : public QDialog {
    Q_OBJECT
public:
    // `list` is the list as it is now; it must outlive the window.
    RestoreBackupWindow(const QString& databasePath, const SeriesList& list,
                        QWidget* parent = nullptr);

    QTreeWidget* BackupList = nullptr;
    QLabel* CountsLabel = nullptr;
    QTreeWidget* Comparison = nullptr;
    QPushButton* RestoreButton = nullptr;
    QPushButton* CloseButton = nullptr;

    // Handlers.
    void BackupListSelect();
    void RestoreButtonClick();

    const std::vector<FileBackups::Backup>& backups() const { return m_backups; }
    // The rows of the backup that Restore chose; none before, or after Close.
    std::optional<SeriesList> takeChosenRows();

    // The most rows a group of the comparison lists; the count is always whole.
    static constexpr int kShownRows = 1000;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showComparison(const SeriesList& backup);

    const SeriesList& m_list;
    std::vector<FileBackups::Backup> m_backups;
    std::optional<SeriesList> m_selected; // the rows of the selected backup, when readable
    std::optional<SeriesList> m_chosen;
};
