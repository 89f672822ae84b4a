#pragma once

#include "view/RowPainting.h"

#include <QStyledItemDelegate>
#include <QTableView>
#include <functional>

class SeriesFilterModel;
class SeriesModel;

// The report-style series list: one selected row at most, whole-row
// selection, grid lines, small images and header images. Like a classic
// list control it reports header clicks and painting moments to handlers.
//
// It shows the rows of the series list that its quick filter lets through
// (SeriesFilterModel, its model()). The rows its handlers get are positions
// in what it shows; sourceRow() turns one into the list's row.
class TListView : public QTableView {
    Q_OBJECT
public:
    explicit TListView(QWidget* parent = nullptr);

    void setSeriesModel(SeriesModel* model);
    SeriesModel* seriesModel() const { return m_model; }
    SeriesFilterModel* filterModel() const { return m_filter; }
    // The list's row shown at `row`, and the position at which a row of the
    // list shows (-1 when the filter hides it).
    int sourceRow(int row) const;
    int rowOf(int sourceRow) const;
    void setImages(QList<QImage> images);

    using ColumnClickHandler = std::function<void(QObject* sender, int column)>;
    ColumnClickHandler OnColumnClick;
    std::function<void(QObject* sender, int column, QPoint point)> OnColumnRightClick;
    std::function<void(int row, DrawState& state)> OnCustomDrawItem;
    std::function<void(int row, int column, DrawState& state)> OnCustomDrawSubItem;
    std::function<void(int row, QString& tip)> OnInfoTip;
    // A right click on a row, or the menu key: the row and where the menu
    // goes, in global coordinates.
    std::function<void(int row, QPoint globalPos)> OnRowMenu;

    // The list's own font and background colour, the starting point of
    // every row and cell.
    ColorValue fontColor() const { return m_fontColor; }
    ColorValue backgroundColor() const { return m_background; }
    void setListColors(ColorValue background, ColorValue font);

    // What a cell is painted with: the list's font and background, then the
    // row handler, then the cell handler.
    DrawState cellState(int row, int column) const;

    // The tip the list shows for a row; empty when none.
    QString infoTip(int row) const;

protected:
    bool viewportEvent(QEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    SeriesModel* m_model = nullptr;
    SeriesFilterModel* m_filter = nullptr;
    QList<QIcon> m_icons;
    QList<QPixmap> m_pixmaps;
    ColorValue m_fontColor = kWindowText;
    ColorValue m_background = kDefaultListBackground;
    friend class SeriesDelegate;
};
