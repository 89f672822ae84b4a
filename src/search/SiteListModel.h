#pragma once

#include "search/SearchSite.h"

#include <QAbstractTableModel>
#include <optional>

// The search-site editor's table: an ordered list of sites shown as rows of
// a name column and a link column. An empty list still shows one blank row
// that is not part of it; text stored into that row makes it the list's
// first site. Names may repeat; rows are never sorted.
class SiteListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column { NameColumn, LinkColumn, ColumnCount };

    explicit SiteListModel(QObject* parent = nullptr);

    const QList<SearchSite>& sites() const { return m_sites; }
    // The rows as shown: the list, or the one blank row of an empty list.
    QList<SearchSite> shownSites() const;
    QString text(int row, int column) const;
    // A row of the list whose name and link are both empty.
    bool isBlankRow(int row) const;

    // Writes `site` into `currentRow` when that row is blank (or is the
    // empty list's row), else appends it as the new last row.
    void addPair(int currentRow, const SearchSite& site);
    // A blank row at `row`; the rows from there move down one.
    void insertBlankRow(int row);
    void appendBlankRow();
    // Removes `row` when it is blank; a row holding text never leaves.
    void removeBlankRow(int row);

    // Why `text` cannot be stored in a cell of `column`, or nullopt.
    static std::optional<QString> refusal(int column, QStringView text);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;
    // Stores the text of a cell unless refusal() refuses it.
    bool setData(const QModelIndex& index, const QVariant& value, int role = Qt::EditRole) override;

private:
    void setSite(int row, const SearchSite& site);

    QList<SearchSite> m_sites;
};
