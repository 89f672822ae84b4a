/*
 * Presents the SeriesList as a six-column, read-only Qt table and carries out the list changes
 * that history steps use. Each change is wrapped in the narrowest Qt notification: an insert, a
 * removal, a data change, a layout change, or a reset for a whole replacement. Scattered inserts
 * and removals go through reorder, so that persistent indexes are moved with their rows. Header
 * icons are chosen per column from a shared image list.
 */
#include "series/SeriesModel.h"

#include "base/Codepage.h"

SeriesModel::SeriesModel(QObject* parent) : QAbstractTableModel(parent), m_history(*this) {}

const QStringList& SeriesModel::captions() {
    // Six captions in the order of Column, so headerData can index them by section.
    static const QStringList list = {QStringLiteral("Id"),       QStringLiteral("Title"),
                                     QStringLiteral("Seasson"),  QStringLiteral("Episode"),
                                     QStringLiteral("Down/Sub"), QStringLiteral("Rank")};
    return list;
}

int SeriesModel::rowCount(const QModelIndex& parent) const {
    // A flat table: valid parents have no children.
    return parent.isValid() ? 0 : m_list.size();
}

int SeriesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QString SeriesModel::text(int row, int column) const {
    // The Id column is formatted from the numeric Id; any other column maps through fieldOf, so
    // column 2 (Season) reads field 1.
    if (column == IdColumn)
        return twoDigit(m_list.id(row));
    return Codepage::toUnicode(m_list.field(row, fieldOf(column)));
}

QString SeriesModel::text(int row, int column, qsizetype limit) const {
    if (column == IdColumn)
        return text(row, column);
    // One byte of the code page is one character.
    const std::string_view field = m_list.field(row, fieldOf(column));
    // With limit 40 and a 100-byte field, only 40 bytes are converted and an ellipsis is appended.
    if (field.size() <= std::size_t(limit))
        return Codepage::toUnicode(field);
    return Codepage::toUnicode(field.substr(0, std::size_t(limit))) + u'\u2026';
}

QVariant SeriesModel::data(const QModelIndex& index, int role) const {
    // Guards against indexes that point past the rows.
    if (!index.isValid() || index.row() >= m_list.size())
        return {};
    if (role == Qt::DisplayRole)
        return text(index.row(), index.column());
    return {};
}

QVariant SeriesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || section < 0 || section >= kColumnCount)
        return QAbstractTableModel::headerData(section, orientation, role);
    if (role == Qt::DisplayRole)
        return captions().at(section);
    if (role == Qt::DecorationRole) {
        // m_headerImage starts zeroed, so each column shows image 0 once images are set; a
        // negative or out-of-range index shows no icon.
        const int image = m_headerImage[std::size_t(section)];
        if (image >= 0 && image < m_images.size())
            return m_images.at(image);
    }
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignLeft | Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags SeriesModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return Qt::ItemIsSelectable | Qt::ItemIsEnabled | Qt::ItemNeverHasChildren;
}

void SeriesModel::replaceAll(SeriesList list) {
    swapList(list);
}

void SeriesModel::swapList(SeriesList& list) {
    beginResetModel();
    // The swap happens inside the reset, so views never see a half-replaced list, and the caller
    // receives the old rows.
    std::swap(m_list, list);
    endResetModel();
}

void SeriesModel::appendRecord(const SeriesRecord& record) {
    // A refused record must not leave the views told of a row that never came.
    m_list.checkRoomFor(record);
    const int row = m_list.size();
    beginInsertRows({}, row, row);
    // The new row's Id is its 1-based position: appending to 7 rows gives Id 8.
    m_list.append(std::uint32_t(row + 1), record);
    endInsertRows();
}

void SeriesModel::setRecord(int row, const SeriesRecord& record) {
    m_list.setRecord(row, record);
    emit dataChanged(index(row, IdColumn), index(row, RankColumn));
}

void SeriesModel::removeRecord(int row) {
    removeRecords(std::vector<int>{row});
}

void SeriesModel::renumber() {
    // An empty list returns early, since index(-1, ...) would give the views an invalid range.
    if (m_list.isEmpty())
        return;
    m_list.renumber();
    emit dataChanged(index(0, IdColumn), index(m_list.size() - 1, IdColumn), {Qt::DisplayRole});
}

void SeriesModel::setIds(const std::vector<std::uint32_t>& ids) {
    if (m_list.isEmpty())
        return;
    // ids must hold at least one entry per row.
    for (int i = 0; i < m_list.size(); ++i)
        m_list.setId(i, ids[std::size_t(i)]);
    emit dataChanged(index(0, IdColumn), index(m_list.size() - 1, IdColumn), {Qt::DisplayRole});
}

namespace {

// True when the ascending positions follow one another without a gap.
bool isOneBlock(const std::vector<int>& positions) {
    // This holds for ascending, distinct positions: {3, 4, 5} gives 5 - 3 == 2, which is the count
    // minus one.
    return positions.back() - positions.front() == int(positions.size()) - 1;
}

} // namespace

// Rows scattered over the list go in at the end and then move to their
// places in one change of order: two signals whatever their number, where
// one insertion per row would move the rows below it each time.
void SeriesModel::insertRecords(const std::vector<int>& positions, const SeriesList& rows) {
    if (positions.empty())
        return;
    const int before = m_list.size();
    const int count = int(positions.size());
    m_list.checkRoomFor(rows);
    // A contiguous block goes straight to its place in a single insertion, with no reorder
    // afterwards.
    if (isOneBlock(positions)) {
        beginInsertRows({}, positions.front(), positions.back());
        m_list.insertRows(positions.front(), rows);
        endInsertRows();
        return;
    }
    beginInsertRows({}, before, before + count - 1);
    m_list.appendRows(rows);
    endInsertRows();

    std::vector<std::uint32_t> order;
    order.reserve(std::size_t(before + count));
    std::uint32_t kept = 0;
    std::uint32_t added = std::uint32_t(before);
    std::size_t next = 0;
    // The new rows sit at before, before+1, and so on; walking the final positions picks either an
    // appended row or the next kept one. With 3 rows and positions {0, 2}, the order is {3, 0, 4,
    // 1, 2}.
    for (int position = 0; position < before + count; ++position) {
        if (next < positions.size() && positions[next] == position) {
            order.push_back(added++);
            ++next;
        } else {
            order.push_back(kept++);
        }
    }
    reorder(order);
}

// Scattered rows first move to the end in one change of order, then go in
// one removal.
void SeriesModel::removeRecords(const std::vector<int>& positions) {
    if (positions.empty())
        return;
    const int count = int(positions.size());
    const bool oneBlock = isOneBlock(positions);
    // Kept rows come first in their order, then the rows to remove: from 5 rows, removing {1, 3}
    // gives the order {0, 2, 4, 1, 3}, and the last 2 rows are then removed in one call.
    if (!oneBlock) {
        std::vector<std::uint32_t> order;
        order.reserve(std::size_t(m_list.size()));
        std::size_t next = 0;
        for (int row = 0; row < m_list.size(); ++row) {
            if (next < positions.size() && positions[next] == row)
                ++next;
            else
                order.push_back(std::uint32_t(row));
        }
        for (const int row : positions)
            order.push_back(std::uint32_t(row));
        reorder(order);
    }
    const int first = oneBlock ? positions.front() : m_list.size() - count;
    beginRemoveRows({}, first, first + count - 1);
    m_list.removeRows(first, count);
    endRemoveRows();
}

void SeriesModel::reorder(const std::vector<std::uint32_t>& order) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    m_list.reorder(order);
    // The inverse of order: newPosition[old] is where the row at old ends up, which is what
    // persistent indexes need.
    std::vector<int> newPosition(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        newPosition[order[i]] = int(i);
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& old : from)
        to.append(index(newPosition[std::size_t(old.row())], old.column()));
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void SeriesModel::setHeaderImages(QList<QIcon> images) {
    m_images = std::move(images);
    // A new image list can change every column's icon, so all sections are announced.
    emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
}

void SeriesModel::setHeaderImage(int column, int image) {
    m_headerImage[std::size_t(column)] = image;
    emit headerDataChanged(Qt::Horizontal, column, column);
}
