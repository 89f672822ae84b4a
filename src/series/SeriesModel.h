#pragma once

#include "series/SeriesList.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <array>

// The series list as a table of six columns: the Id and the five fields.
class SeriesModel : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Column {
        IdColumn = 0,
        TitleColumn,
        SeasonColumn,
        EpisodeColumn,
        DownSubColumn,
        RankColumn
    };
    static constexpr int kColumnCount = 6;
    // The field a column other than the Id shows.
    static constexpr int fieldOf(int column) { return column - TitleColumn; }

    explicit SeriesModel(QObject* parent = nullptr);

    static const QStringList& captions();

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& index) const override;

    const SeriesList& list() const { return m_list; }
    // The text shown in a cell: the Id's two-digit text or a field.
    QString text(int row, int column) const;
    // The same cut to at most `limit` characters and an ellipsis standing
    // for the rest; only that much is converted, however long the field.
    QString text(int row, int column, qsizetype limit) const;

    void replaceAll(SeriesList list);
    void appendRecord(const SeriesRecord& record);
    void setRecord(int row, const SeriesRecord& record);
    void removeRecord(int row);
    // Numbers the rows by position; false when no Id changed.
    bool renumber();

    // Sorts stably with `less(rowA, rowB)`; selections and other persistent
    // indexes follow their rows. Emits orderChanged when a row moved.
    template <class Less> void sortRows(Less less);

    // Header images: the icons to pick from and the one each column shows.
    void setHeaderImages(QList<QIcon> images);
    void setHeaderImage(int column, int image);
    int headerImage(int column) const { return m_headerImage[std::size_t(column)]; }

signals:
    void orderChanged();

private:
    void finishSort(const std::vector<int>& newPosition);

    SeriesList m_list;
    QList<QIcon> m_images;
    std::array<int, kColumnCount> m_headerImage{};
};

template <class Less> void SeriesModel::sortRows(Less less) {
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    finishSort(m_list.stableSort(less));
}
