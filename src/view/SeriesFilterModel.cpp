/*
 * A proxy over a SeriesModel that shows every row, or with a filter text only the rows whose
 * folded title contains the folded needle. While filtering it keeps m_folded, all folded titles
 * each ended by kEnd; m_starts, each row's start offset plus one final end offset; and m_rows, the
 * shown source rows in ascending order. While every row shows, source signals pass straight
 * through. While filtering, the handlers patch the folded text with refold and announce changes in
 * this model's positions, and resets and layout changes rebuild all three.
 */
#include "view/SeriesFilterModel.h"

#include "series/SeriesModel.h"
#include "view/TitleFold.h"

#include <algorithm>

namespace {

// Ends each title in m_folded; folded() leaves it out, and each search resumes at the next row's
// start.
constexpr char kEnd = '\n';

} // namespace

SeriesFilterModel::SeriesFilterModel(SeriesModel* source, QObject* parent)
    : QAbstractProxyModel(parent), m_source(source) {
    QAbstractProxyModel::setSourceModel(source);
    connectSource();
}

void SeriesFilterModel::connectSource() {
    connect(m_source, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { beginResetModel(); });
    // The folded text and rows are rebuilt before endResetModel, so views asking for counts
    // afterwards see the new list.
    connect(m_source, &QAbstractItemModel::modelReset, this, [this] {
        if (m_filtering) {
            foldAll();
            m_rows = matchingRows(m_needle);
        }
        endResetModel();
        emit countChanged();
    });
    connect(m_source, &QAbstractItemModel::rowsAboutToBeInserted, this,
            [this](const QModelIndex&, int first, int last) {
                sourceRowsAboutToBeInserted(first, last);
            });
    connect(m_source, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) { sourceRowsInserted(first, last); });
    connect(m_source, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex&, int first, int last) {
                sourceRowsAboutToBeRemoved(first, last);
            });
    connect(m_source, &QAbstractItemModel::rowsRemoved, this,
            [this](const QModelIndex&, int first, int last) { sourceRowsRemoved(first, last); });
    connect(m_source, &QAbstractItemModel::dataChanged, this,
            &SeriesFilterModel::sourceDataChanged);
    connect(m_source, &QAbstractItemModel::layoutAboutToBeChanged, this,
            [this](const QList<QPersistentModelIndex>&, LayoutChangeHint hint) {
                sourceLayoutAboutToBeChanged(hint);
            });
    connect(m_source, &QAbstractItemModel::layoutChanged, this,
            [this](const QList<QPersistentModelIndex>&, LayoutChangeHint hint) {
                sourceLayoutChanged(hint);
            });
    connect(m_source, &QAbstractItemModel::headerDataChanged, this,
            &QAbstractItemModel::headerDataChanged);
}

// ---- The folded titles ------------------------------------------------------

void SeriesFilterModel::foldAll() {
    const SeriesList& list = m_source->list();
    // E.g. folded titles "xy" and "z" give m_folded "xy\nz\n" and m_starts {0, 3, 5}.
    std::string folded;
    std::vector<std::uint32_t> starts;
    // One start per row, plus the final end offset that folded() reads for the last row.
    starts.reserve(std::size_t(list.size()) + 1);
    for (int row = 0; row < list.size(); ++row) {
        starts.push_back(std::uint32_t(folded.size()));
        TitleFold::appendFolded(folded, list.field(row, TitleField));
        folded.push_back(kEnd);
    }
    starts.push_back(std::uint32_t(folded.size()));
    m_folded.swap(folded);
    m_starts.swap(starts);
}

std::string_view SeriesFilterModel::folded(int sourceRow) const {
    const std::size_t begin = m_starts[std::size_t(sourceRow)];
    // Minus one drops the end mark: with the starts above, row 1 spans 3 to 4, giving "z".
    const std::size_t end = m_starts[std::size_t(sourceRow) + 1] - 1;
    return std::string_view(m_folded).substr(begin, end - begin);
}

bool SeriesFilterModel::contains(std::string_view folded,
                                 const std::optional<std::string>& needle) {
    // No needle matches nothing; an empty one matches every title.
    return needle && folded.find(*needle) != std::string_view::npos;
}

bool SeriesFilterModel::matches(int sourceRow) const {
    return contains(folded(sourceRow), m_needle);
}

// One search through all folded titles: a hit names its row, and the search
// goes on from the next row.
std::vector<int> SeriesFilterModel::matchingRows(const std::optional<std::string>& needle) const {
    std::vector<int> rows;
    if (!needle)
        return rows;
    const int count = int(m_starts.size()) - 1;
    if (needle->empty()) {
        rows.resize(std::size_t(count));
        for (int row = 0; row < count; ++row)
            rows[std::size_t(row)] = row;
        return rows;
    }
    const std::string_view text = m_folded;
    std::size_t at = text.find(*needle);
    auto row = m_starts.begin();
    while (at != std::string_view::npos) {
        // upper_bound finds the first start past the hit, and the entry before it is the hit's
        // row. Searching on from the next row's start reports each row once and in order. With
        // "xy\nz\n" and needle "z": hit 3, upper_bound lands on 5, row 1; the next search from 5
        // finds nothing.
        row = std::upper_bound(row, m_starts.end(), std::uint32_t(at)) - 1;
        rows.push_back(int(row - m_starts.begin()));
        at = text.find(*needle, *(row + 1));
    }
    return rows;
}

void SeriesFilterModel::refold(int first, int removed, int inserted) {
    // Replaces the folded titles of rows first to first+removed-1 with those of the `inserted`
    // rows now at first in the source. E.g. "xy\nz\n", starts {0, 3, 5}, refold(0, 1, 1) for a new
    // title "abc": the first 3 bytes become "abc\n", later starts grow by 1 to {4, 6}, and start 0
    // is spliced in, giving {0, 4, 6}.
    const SeriesList& list = m_source->list();
    const std::size_t begin = m_starts[std::size_t(first)];
    const std::size_t end = m_starts[std::size_t(first + removed)];
    std::string replacement;
    std::vector<std::uint32_t> starts(static_cast<std::size_t>(inserted));
    for (int k = 0; k < inserted; ++k) {
        starts[std::size_t(k)] = std::uint32_t(begin + replacement.size());
        TitleFold::appendFolded(replacement, list.field(first + k, TitleField));
        replacement.push_back(kEnd);
    }
    m_folded.replace(begin, end - begin, replacement);
    const std::uint32_t grown = std::uint32_t(replacement.size());
    const std::uint32_t shrunk = std::uint32_t(end - begin);
    for (auto it = m_starts.begin() + first + removed; it != m_starts.end(); ++it)
        *it = *it - shrunk + grown;
    m_starts.erase(m_starts.begin() + first, m_starts.begin() + first + removed);
    m_starts.insert(m_starts.begin() + first, starts.begin(), starts.end());
}

// ---- The filter -------------------------------------------------------------

void SeriesFilterModel::setFilterText(const QString& text) {
    if (text == m_text)
        return;
    const bool filtering = !text.isEmpty();
    // An empty text keeps an empty needle rather than none; when TitleFold::needle yields none, no
    // row matches.
    std::optional<std::string> needle =
        filtering ? TitleFold::needle(text) : std::optional<std::string>(std::string());
    // A text that holds the last one can only match rows shown now.
    const bool narrowing =
        m_filtering && m_needle && needle && needle->find(*m_needle) != std::string::npos;

    // The work that may fail comes before the views are told of anything.
    std::vector<int> rows;
    if (filtering) {
        // Folding is needed only when filtering turns on; while it stays on, the change handlers
        // keep m_folded current.
        if (!m_filtering)
            foldAll();
        if (narrowing) {
            rows.reserve(m_rows.size());
            for (const int row : m_rows) {
                if (contains(folded(row), needle))
                    rows.push_back(row);
            }
        } else {
            rows = matchingRows(needle);
        }
    }
    // A throw above comes before any signal, so views are never told of a reset that did not
    // happen.
    beginResetModel();
    m_text = text;
    m_filtering = filtering;
    m_needle = std::move(needle);
    m_rows.swap(rows);
    if (!m_filtering) {
        // Nothing to keep in step while every row shows.
        std::string().swap(m_folded);
        std::vector<std::uint32_t>().swap(m_starts);
    }
    endResetModel();
    emit countChanged();
}

int SeriesFilterModel::rowOf(int sourceRow) const {
    if (!m_filtering)
        return sourceRow >= 0 && sourceRow < m_source->rowCount() ? sourceRow : -1;
    // m_rows is sorted, so a binary search maps back: with {2, 5, 9}, source row 5 gives 1 and row
    // 6 gives -1.
    const auto it = std::lower_bound(m_rows.begin(), m_rows.end(), sourceRow);
    return it != m_rows.end() && *it == sourceRow ? int(it - m_rows.begin()) : -1;
}

// ---- The item model ---------------------------------------------------------

QModelIndex SeriesFilterModel::mapToSource(const QModelIndex& proxyIndex) const {
    if (!proxyIndex.isValid() || proxyIndex.model() != this)
        return {};
    return m_source->index(sourceRow(proxyIndex.row()), proxyIndex.column());
}

QModelIndex SeriesFilterModel::mapFromSource(const QModelIndex& sourceIndex) const {
    if (!sourceIndex.isValid() || sourceIndex.model() != m_source)
        return {};
    const int row = rowOf(sourceIndex.row());
    return row < 0 ? QModelIndex() : createIndex(row, sourceIndex.column());
}

QModelIndex SeriesFilterModel::index(int row, int column, const QModelIndex& parent) const {
    if (parent.isValid() || row < 0 || row >= rowCount() || column < 0 ||
        column >= SeriesModel::kColumnCount)
        return {};
    return createIndex(row, column);
}

QModelIndex SeriesFilterModel::parent(const QModelIndex&) const {
    return {};
}

int SeriesFilterModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid())
        return 0;
    return m_filtering ? int(m_rows.size()) : m_source->rowCount();
}

int SeriesFilterModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : SeriesModel::kColumnCount;
}

bool SeriesFilterModel::hasChildren(const QModelIndex& parent) const {
    return !parent.isValid() && rowCount() > 0;
}

// The captions are the list's whatever rows show, none included.
QVariant SeriesFilterModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation == Qt::Horizontal)
        return m_source->headerData(section, orientation, role);
    // Vertical sections are positions here, mapped to source rows, so row headers follow the rows
    // shown.
    if (section < 0 || section >= rowCount())
        return {};
    return m_source->headerData(sourceRow(section), orientation, role);
}

// ---- Changes of the list ----------------------------------------------------

// While every row shows, each change passes through as it is. While a filter
// is set, the folded titles follow the change and the rows shown are told in
// positions of this model.

void SeriesFilterModel::sourceRowsAboutToBeInserted(int first, int last) {
    // While filtering nothing is announced yet: which new rows show is known only once they exist
    // in the source.
    if (!m_filtering)
        beginInsertRows({}, first, last);
}

void SeriesFilterModel::sourceRowsInserted(int first, int last) {
    if (!m_filtering) {
        endInsertRows();
        emit countChanged();
        return;
    }
    // E.g. m_rows {2, 5, 9} and rows 5 and 6 inserted: refold adds two titles, the shown rows from
    // 5 up shift to {2, 7, 11}, and if only row 6 matches it goes in at position 1, giving {2, 6,
    // 7, 11}.
    const int count = last - first + 1;
    refold(first, 0, count);
    const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), first);
    for (auto it = at; it != m_rows.end(); ++it)
        *it += count;
    std::vector<int> shown;
    for (int row = first; row <= last; ++row) {
        if (matches(row))
            shown.push_back(row);
    }
    if (!shown.empty()) {
        const int position = int(at - m_rows.begin());
        beginInsertRows({}, position, position + int(shown.size()) - 1);
        m_rows.insert(m_rows.begin() + position, shown.begin(), shown.end());
        endInsertRows();
    }
    emit countChanged();
}

void SeriesFilterModel::sourceRowsAboutToBeRemoved(int first, int last) {
    if (!m_filtering) {
        beginRemoveRows({}, first, last);
        return;
    }
    // The shown rows about to go are found while they still exist, and kept in members for
    // sourceRowsRemoved. With {2, 6, 7, 11} and rows 6 to 7 removed, positions 1 to 2 go; with
    // none shown, no signal is sent.
    m_removedFirst = int(std::lower_bound(m_rows.begin(), m_rows.end(), first) - m_rows.begin());
    m_removedEnd = int(std::upper_bound(m_rows.begin(), m_rows.end(), last) - m_rows.begin());
    if (m_removedEnd > m_removedFirst)
        beginRemoveRows({}, m_removedFirst, m_removedEnd - 1);
}

void SeriesFilterModel::sourceRowsRemoved(int first, int last) {
    if (!m_filtering) {
        endRemoveRows();
        emit countChanged();
        return;
    }
    const int count = last - first + 1;
    // With nothing inserted, refold reads no list rows, so it never touches the rows already gone.
    refold(first, count, 0);
    m_rows.erase(m_rows.begin() + m_removedFirst, m_rows.begin() + m_removedEnd);
    // Rows after the gap move down: {2, 11} becomes {2, 9}.
    for (auto it = m_rows.begin() + m_removedFirst; it != m_rows.end(); ++it)
        *it -= count;
    if (m_removedEnd > m_removedFirst)
        endRemoveRows();
    emit countChanged();
}

void SeriesFilterModel::sourceDataChanged(const QModelIndex& topLeft,
                                          const QModelIndex& bottomRight, const QList<int>& roles) {
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    if (!m_filtering) {
        emit dataChanged(index(topLeft.row(), topLeft.column()),
                         index(bottomRight.row(), bottomRight.column()), roles);
        return;
    }
    // Only a change that covers the title column can change which rows show.
    if (topLeft.column() <= SeriesModel::TitleColumn &&
        bottomRight.column() >= SeriesModel::TitleColumn) {
        // A new title may bring a row in or take it out.
        std::string title;
        for (int row = topLeft.row(); row <= bottomRight.row(); ++row) {
            title.clear();
            TitleFold::appendFolded(title, m_source->list().field(row, TitleField));
            if (title != folded(row))
                refold(row, 1, 1);
            const auto at = std::lower_bound(m_rows.begin(), m_rows.end(), row);
            const int position = int(at - m_rows.begin());
            const bool shown = at != m_rows.end() && *at == row;
            // Each changed row goes in or out on its own, keeping m_rows sorted.
            if (shown && !matches(row)) {
                beginRemoveRows({}, position, position);
                m_rows.erase(at);
                endRemoveRows();
            } else if (!shown && matches(row)) {
                beginInsertRows({}, position, position);
                m_rows.insert(at, row);
                endInsertRows();
            }
        }
        emit countChanged();
    }
    // The changed source rows are mapped to the positions of those shown: with {2, 9} and rows 3
    // to 9 changed, only position 1 is reported.
    const int first =
        int(std::lower_bound(m_rows.begin(), m_rows.end(), topLeft.row()) - m_rows.begin());
    const int end =
        int(std::upper_bound(m_rows.begin(), m_rows.end(), bottomRight.row()) - m_rows.begin());
    if (end > first)
        emit dataChanged(index(first, topLeft.column()), index(end - 1, bottomRight.column()),
                         roles);
}

void SeriesFilterModel::sourceLayoutAboutToBeChanged(LayoutChangeHint hint) {
    emit layoutAboutToBeChanged({}, hint);
    // Each persistent index is saved with its source index, which the source keeps on the same row
    // through its reorder.
    m_layoutIndexes = persistentIndexList();
    m_layoutSources.clear();
    m_layoutSources.reserve(m_layoutIndexes.size());
    for (const QModelIndex& index : std::as_const(m_layoutIndexes))
        m_layoutSources.append(mapToSource(index));
}

// A new order keeps the same rows: those shown are found again in it.
void SeriesFilterModel::sourceLayoutChanged(LayoutChangeHint hint) {
    if (m_filtering) {
        // Rows have moved in the source, so the folded text and the shown rows are rebuilt for the
        // new order.
        foldAll();
        m_rows = matchingRows(m_needle);
    }
    QModelIndexList moved;
    moved.reserve(m_layoutSources.size());
    // A saved row that no longer shows maps to an invalid index.
    for (const QPersistentModelIndex& source : std::as_const(m_layoutSources))
        moved.append(mapFromSource(source));
    changePersistentIndexList(m_layoutIndexes, moved);
    m_layoutIndexes.clear();
    m_layoutSources.clear();
    emit layoutChanged({}, hint);
}
