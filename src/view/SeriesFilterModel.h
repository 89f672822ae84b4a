#pragma once

#include <QAbstractProxyModel>
#include <QList>
#include <QPersistentModelIndex>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class SeriesModel;

// The rows of the series list that the quick filter shows: those whose
// title holds the filter text, letter case and accents ignored (TitleFold),
// in the list's order. Without a filter text it shows every row. The list
// itself keeps all rows; commands reach them through mapToSource.
//
// While a filter is set, the model keeps a folded copy of every title, one
// after another in one buffer, and follows each change of the list in it, so
// that a keystroke is one byte search over that buffer rather than a text
// conversion per row. A new filter text that holds the old one looks only
// at the rows shown.
class SeriesFilterModel : public QAbstractProxyModel {
    Q_OBJECT
public:
    explicit SeriesFilterModel(SeriesModel* source, QObject* parent = nullptr);

    SeriesModel* seriesModel() const { return m_source; }

    // Shows only the rows whose title holds `text`; an empty text shows all.
    // The views are reset: they keep no selection.
    void setFilterText(const QString& text);
    const QString& filterText() const { return m_text; }
    bool isFiltering() const { return m_filtering; }

    // The list's row shown at `row`, and the other way: the position at
    // which a row of the list is shown, -1 when it is not.
    int sourceRow(int row) const { return m_filtering ? m_rows[std::size_t(row)] : row; }
    int rowOf(int sourceRow) const;

    QModelIndex mapToSource(const QModelIndex& proxyIndex) const override;
    QModelIndex mapFromSource(const QModelIndex& sourceIndex) const override;
    QModelIndex index(int row, int column, const QModelIndex& parent = {}) const override;
    QModelIndex parent(const QModelIndex& child) const override;
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    bool hasChildren(const QModelIndex& parent = {}) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

signals:
    // The number of rows shown or of all rows may have changed.
    void countChanged();

private:
    void connectSource();
    // Folds every title anew (after a reset or a new order of the rows).
    void foldAll();
    std::string_view folded(int sourceRow) const;
    static bool contains(std::string_view folded, const std::optional<std::string>& needle);
    bool matches(int sourceRow) const;
    // The rows of the list whose folded titles hold `needle`, ascending.
    std::vector<int> matchingRows(const std::optional<std::string>& needle) const;
    // Replaces the folded titles of the rows first..first+removed-1 by the
    // folded titles of the list's rows first..first+inserted-1.
    void refold(int first, int removed, int inserted);

    void sourceRowsAboutToBeInserted(int first, int last);
    void sourceRowsInserted(int first, int last);
    void sourceRowsAboutToBeRemoved(int first, int last);
    void sourceRowsRemoved(int first, int last);
    void sourceDataChanged(const QModelIndex& topLeft, const QModelIndex& bottomRight,
                           const QList<int>& roles);
    void sourceLayoutAboutToBeChanged(QAbstractItemModel::LayoutChangeHint hint);
    void sourceLayoutChanged(QAbstractItemModel::LayoutChangeHint hint);

    SeriesModel* m_source;
    QString m_text;
    bool m_filtering = false;
    // The folded filter text; nullopt when it can match no title.
    std::optional<std::string> m_needle;
    // While filtering: the folded titles, each followed by '\n' (no title
    // holds one), row i's from m_starts[i] to m_starts[i + 1] - 1.
    std::string m_folded;
    std::vector<std::uint32_t> m_starts;
    // While filtering: the list's rows shown, ascending.
    std::vector<int> m_rows;
    // The shown rows a removal of the list's rows takes away: [first, end).
    int m_removedFirst = 0;
    int m_removedEnd = 0;
    // Across a change of the list's order: the persistent indexes of this
    // model and the list's rows they stand for.
    QModelIndexList m_layoutIndexes;
    QList<QPersistentModelIndex> m_layoutSources;
};
