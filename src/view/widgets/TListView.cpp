/*
 * Shows the series list through a SeriesFilterModel and paints each cell itself. The delegate
 * takes the fill, font colour, boldness and image from cellState, which starts from the list's
 * colours and passes through the row handler and then the cell handler. It takes the text from the
 * series model at the list's row, not the shown position. Header clicks, header right clicks and
 * row menus go to the On handlers inside Dialogs::guard. Painting and tip handlers are called
 * directly. Each handler gets the shown position of a row.
 */
#include "view/widgets/TListView.h"

#include "platform/widgets/Dialogs.h"
#include "series/SeriesModel.h"
#include "view/SeriesFilterModel.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QHelpEvent>
#include <QPainter>
#include <QTextLayout>
#include <QToolTip>

namespace {

// Room the tip window takes around its text: its margins and frame.
constexpr int kTipChrome = 16;

// Breaks every line of `text` wider than `width` pixels in `font`, at word
// boundaries where it can.
QString wrapLines(const QString& text, const QFont& font, int width) {
    const QFontMetrics metrics(font);
    QStringList lines;
    for (const QString& line : text.split(u'\n')) {
        // A line that fits is kept as it is. Only a longer one goes through a QTextLayout, which
        // finds its break points.
        if (metrics.horizontalAdvance(line) <= width) {
            lines << line;
            continue;
        }
        QTextLayout layout(line, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        // Each createLine takes the next part of the line, and its width decides how much text it
        // holds. An invalid line means the text is used up.
        for (QTextLine part = layout.createLine(); part.isValid(); part = layout.createLine()) {
            part.setLineWidth(width);
            QString piece = line.mid(part.textStart(), part.textLength());
            // The blanks a line breaks after take no room where it ends.
            while (piece.endsWith(u' '))
                piece.chop(1);
            lines << piece;
        }
        layout.endLayout();
    }
    return lines.join(u'\n');
}

} // namespace

// Paints from cellState rather than from the model's roles, so the handlers decide colours,
// boldness and image.
class SeriesDelegate : public QStyledItemDelegate {
public:
    explicit SeriesDelegate(TListView* view) : QStyledItemDelegate(view), m_view(view) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const DrawState state = m_view->cellState(index.row(), index.column());
        const QPalette& pal = m_view->palette();
        // The highlight shows only while the list has the focus. A selected row of an unfocused
        // list keeps its own fill.
        const bool highlighted = (option.state & QStyle::State_Selected) && m_view->hasFocus();

        painter->save();
        painter->fillRect(option.rect, highlighted
                                           ? pal.color(QPalette::Active, QPalette::Highlight)
                                           : toQColor(state.fillColor, pal));
        QRect textRect = option.rect.adjusted(2, 0, -2, 0);
        // Only the Id column draws an image, and only for an index inside m_pixmaps. A negative
        // index or one past the end draws nothing.
        if (index.column() == SeriesModel::IdColumn && state.image >= 0 &&
            state.image < m_view->m_pixmaps.size()) {
            const QPixmap& pixmap = m_view->m_pixmaps.at(state.image);
            // The image is centred as a 16-pixel-high one: in a 17-pixel row its top is (17 - 16)
            // / 2 = 0 pixels down. The text then starts 18 pixels further right.
            painter->drawPixmap(textRect.left(),
                                option.rect.top() + (option.rect.height() - 16) / 2, pixmap);
            textRect.setLeft(textRect.left() + 18);
        }
        QFont font = m_view->font();
        // A copy of the list's font is made bold or not per cell, so the view's own font stays
        // unchanged.
        font.setBold(state.bold);
        painter->setFont(font);
        painter->setPen(highlighted ? pal.color(QPalette::Active, QPalette::HighlightedText)
                                    : toQColor(state.fontColor, pal));
        // A cell shows no more characters than it is pixels wide, so a huge
        // field is cut there before it is measured.
        const QString text = m_view->seriesModel()->text(
            m_view->sourceRow(index.row()), index.column(), std::max(textRect.width(), 0));
        const QFontMetrics metrics(font);
        // The text is cut with an ellipsis where it passes the cell's right edge.
        painter->drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                          metrics.elidedText(text, Qt::ElideRight, textRect.width()));
        painter->restore();
    }

    // Every cell asks for the same 50 by 17 pixels, the fixed row height the constructor gives the
    // rows.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override {
        return QSize(50, 17);
    }

private:
    TListView* m_view;
};

TListView::TListView(QWidget* parent) : QTableView(parent) {
    setItemDelegate(new SeriesDelegate(this));
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    // The view never sorts by itself. Header clicks only reach OnColumnClick.
    setSortingEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    verticalHeader()->hide();
    // Rows keep a fixed 17 pixels, matching the delegate's sizeHint.
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setDefaultSectionSize(17);
    verticalHeader()->setMinimumSectionSize(17);

    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(true);
    header->setHighlightSections(false);
    header->setSortIndicatorShown(false);
    header->setStretchLastSection(true);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // The header's menu requests go to OnColumnRightClick with the point in the header's own
    // coordinates.
    header->setContextMenuPolicy(Qt::CustomContextMenu);
    // A quick second click arrives as a double click, without a click of
    // its own: it sorts again all the same.
    const auto columnClick = [this](int column) {
        if (OnColumnClick && column >= 0)
            Dialogs::guard(this, [&] { OnColumnClick(this, column); });
    };
    connect(header, &QHeaderView::sectionClicked, this, columnClick);
    connect(header, &QHeaderView::sectionDoubleClicked, this, columnClick);
    connect(header, &QHeaderView::customContextMenuRequested, this, [this](const QPoint& point) {
        const int column = horizontalHeader()->logicalIndexAt(point);
        if (column >= 0 && OnColumnRightClick)
            Dialogs::guard(this, [&] { OnColumnRightClick(this, column, point); });
    });
}

// Each call deletes the previous filter model and makes a new one over `model`, which starts with
// no filter text and shows every row. `model` must not be null, as it is used at once.
void TListView::setSeriesModel(SeriesModel* model) {
    m_model = model;
    delete m_filter;
    m_filter = new SeriesFilterModel(model, this);
    setModel(m_filter);
    // The header images set before the model go to it now.
    m_model->setHeaderImages(m_icons);
}

// Both mappings need setSeriesModel to have run, as m_filter is null before.
int TListView::sourceRow(int row) const {
    return m_filter->sourceRow(row);
}

int TListView::rowOf(int sourceRow) const {
    return m_filter->rowOf(sourceRow);
}

// m_pixmaps and m_icons keep the order of `images`. The pixmaps paint the cells, and the icons
// made from the same pixmaps go to the header.
void TListView::setImages(QList<QImage> images) {
    m_icons.clear();
    m_pixmaps.clear();
    for (const QImage& image : images) {
        m_pixmaps.append(QPixmap::fromImage(image));
        m_icons.append(QIcon(m_pixmaps.back()));
    }
    // Without a model the icons are only kept, and setSeriesModel hands them over later.
    if (m_model)
        m_model->setHeaderImages(m_icons);
}

void TListView::setListColors(ColorValue background, ColorValue font) {
    m_background = background;
    m_fontColor = font;
    // The palette gets the colours through withCellColors. The update repaints every cell, since
    // cellState starts from these values.
    setPalette(withCellColors(palette(), background, font));
    viewport()->update();
}

DrawState TListView::cellState(int row, int column) const {
    DrawState state;
    state.fontColor = m_fontColor;
    state.fillColor = m_background;
    // The row handler can set fill, font colour, boldness and image for the whole row. If it sets
    // bold red text, a cell still paints plain in the list's colour unless the cell handler sets
    // them again.
    if (OnCustomDrawItem)
        OnCustomDrawItem(row, state);
    // Each cell starts again from the list's font; the row's fill and image stay.
    state.bold = false;
    state.fontColor = m_fontColor;
    if (OnCustomDrawSubItem)
        OnCustomDrawSubItem(row, column, state);
    return state;
}

QString TListView::infoTip(int row) const {
    // The tip starts as the Id column's text of the list's row. OnInfoTip gets the shown position
    // and may change it or empty it.
    QString tip = m_model->text(sourceRow(row), SeriesModel::IdColumn);
    if (OnInfoTip)
        OnInfoTip(row, tip);
    return tip;
}

bool TListView::viewportEvent(QEvent* event) {
    if (event->type() != QEvent::ToolTip)
        return QTableView::viewportEvent(event);

    const auto* help = static_cast<QHelpEvent*>(event);
    const QModelIndex index = indexAt(help->pos());
    const QString tip = index.isValid() ? infoTip(index.row()) : QString();
    // With no tip, any tip still shown is hidden and the event is ignored but counted as handled.
    if (tip.isEmpty()) {
        QToolTip::hideText();
        event->ignore();
        return true;
    }
    // One cursor size right of and below the row's top left corner, and kept
    // while the mouse stays on the row.
    const QRect rowRect(0, rowViewportPosition(index.row()), viewport()->width(),
                        rowHeight(index.row()));
    const QPoint at = viewport()->mapToGlobal(QPoint(rowRect.left() + 16, rowRect.top()));
    // No wider than the list: long lines wrap.
    QString shown = tip;
    // CRLF becomes LF first, because wrapLines splits at LF only and a left-over CR would be
    // measured with its line.
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Lines wrap at the viewport width less kTipChrome: in a 400-pixel viewport, at 384 pixels.
    shown = wrapLines(shown, QToolTip::font(), viewport()->width() - kTipChrome);
    QToolTip::showText(at, shown, viewport(), rowRect);
    return true;
}

void TListView::contextMenuEvent(QContextMenuEvent* event) {
    if (!OnRowMenu)
        return;
    // From the keyboard the menu is for the row that has the focus, beside
    // it; from the mouse for the row under the pointer.
    QModelIndex index;
    QPoint at;
    if (event->reason() == QContextMenuEvent::Keyboard) {
        index = currentIndex();
        // With no current index, the first selected row stands in.
        if (!index.isValid() && selectionModel()->hasSelection())
            index = selectionModel()->selectedRows().value(0);
        if (index.isValid()) {
            // The row is scrolled into view first, so visualRect gives its place on screen. The
            // menu goes 16 pixels in, at the row's bottom edge.
            scrollTo(index);
            const QRect rect = visualRect(index);
            at = viewport()->mapToGlobal(QPoint(rect.left() + 16, rect.bottom()));
        }
    } else {
        const QPoint pos = viewport()->mapFromGlobal(event->globalPos());
        index = indexAt(pos);
        at = event->globalPos();
    }
    // A click below the last row, or a keyboard request with no row, opens no menu.
    if (!index.isValid())
        return;
    event->accept();
    const int row = index.row();
    Dialogs::guard(this, [&] { OnRowMenu(row, at); });
}
