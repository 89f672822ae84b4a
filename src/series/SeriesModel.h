#pragma once

#include "series/ListHistory.h"
#include "series/SeriesList.h"

#include <QAbstractTableModel>
#include <QIcon>
#include <QList>
#include <array>
#include <vector>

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

    // The undo history of the list. Commands change the list by pushing a
    // step there; the operations below are what the steps use. Each tells
    // the views in the finest terms that fit (rows inserted or removed,
    // cells changed, a new order), so selections and other persistent
    // indexes follow their rows.
    ListHistory& history() { return m_history; }
    const ListHistory& history() const { return m_history; }

    // Replaces every row (a model reset); the history is left as it is.
    void replaceAll(SeriesList list);
    // The same, handing the old rows back in `list`.
    void swapList(SeriesList& list);
    void appendRecord(const SeriesRecord& record);
    void setRecord(int row, const SeriesRecord& record);
    void removeRecord(int row);
    void renumber();
    void setIds(const std::vector<std::uint32_t>& ids);
    // Puts the rows of `rows` at `positions` (ascending, the positions they
    // have afterwards), Ids included. Throws before changing anything when
    // they do not fit.
    void insertRecords(const std::vector<int>& positions, const SeriesList& rows);
    // Removes the rows at `positions` (ascending).
    void removeRecords(const std::vector<int>& positions);
    // Puts the rows in `order`: row i becomes the row now at order[i].
    void reorder(const std::vector<std::uint32_t>& order);

    // Header images: the icons to pick from and the one each column shows.
    void setHeaderImages(QList<QIcon> images);
    void setHeaderImage(int column, int image);
    int headerImage(int column) const { return m_headerImage[std::size_t(column)]; }

signals:
    void orderChanged();

private:
    SeriesList m_list;
    ListHistory m_history;
    QList<QIcon> m_images;
    std::array<int, kColumnCount> m_headerImage{};
};
