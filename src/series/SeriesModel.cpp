#include "series/SeriesModel.h"

#include "base/Codepage.h"

SeriesModel::SeriesModel(QObject* parent) : QAbstractTableModel(parent) {}

const QStringList& SeriesModel::captions() {
    static const QStringList list = {QStringLiteral("Id"),       QStringLiteral("Title"),
                                     QStringLiteral("Seasson"),  QStringLiteral("Episode"),
                                     QStringLiteral("Down/Sub"), QStringLiteral("Rank")};
    return list;
}

int SeriesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : m_list.size();
}

int SeriesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QString SeriesModel::text(int row, int column) const {
    if (column == IdColumn)
        return twoDigit(m_list.id(row));
    return Codepage::toUnicode(m_list.field(row, fieldOf(column)));
}

QString SeriesModel::text(int row, int column, qsizetype limit) const {
    if (column == IdColumn)
        return text(row, column);
    // One byte of the code page is one character.
    const std::string_view field = m_list.field(row, fieldOf(column));
    if (field.size() <= std::size_t(limit))
        return Codepage::toUnicode(field);
    return Codepage::toUnicode(field.substr(0, std::size_t(limit))) + u'\u2026';
}

QVariant SeriesModel::data(const QModelIndex& index, int role) const {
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
    beginResetModel();
    m_list = std::move(list);
    endResetModel();
}

void SeriesModel::appendRecord(const SeriesRecord& record) {
    // A refused record must not leave the views told of a row that never came.
    m_list.checkRoomFor(record);
    const int row = m_list.size();
    beginInsertRows({}, row, row);
    m_list.append(std::uint32_t(row + 1), record);
    endInsertRows();
}

void SeriesModel::setRecord(int row, const SeriesRecord& record) {
    m_list.setRecord(row, record);
    emit dataChanged(index(row, IdColumn), index(row, RankColumn));
}

void SeriesModel::removeRecord(int row) {
    beginRemoveRows({}, row, row);
    m_list.remove(row);
    endRemoveRows();
}

bool SeriesModel::renumber() {
    if (!m_list.renumber())
        return false;
    emit dataChanged(index(0, IdColumn), index(m_list.size() - 1, IdColumn), {Qt::DisplayRole});
    return true;
}

void SeriesModel::finishSort(const std::vector<int>& newPosition) {
    const QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    to.reserve(from.size());
    for (const QModelIndex& old : from)
        to.append(index(newPosition[std::size_t(old.row())], old.column()));
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
    for (std::size_t i = 0; i < newPosition.size(); ++i) {
        if (newPosition[i] != int(i)) {
            emit orderChanged();
            break;
        }
    }
}

void SeriesModel::setHeaderImages(QList<QIcon> images) {
    m_images = std::move(images);
    emit headerDataChanged(Qt::Horizontal, 0, kColumnCount - 1);
}

void SeriesModel::setHeaderImage(int column, int image) {
    m_headerImage[std::size_t(column)] = image;
    emit headerDataChanged(Qt::Horizontal, column, column);
}
