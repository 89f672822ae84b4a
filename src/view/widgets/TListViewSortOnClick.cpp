/*
 * Takes over a list view's column-click handler for as long as it lives and puts the previous one
 * back when destroyed. Each click sets the sort key and direction, pushes a sort step onto the
 * list's undo history, then calls the handler it replaced.
 */
#include "view/widgets/TListViewSortOnClick.h"

#include "series/SeriesModel.h"
#include "series/SortStep.h"

TListViewSortOnClick::TListViewSortOnClick(TListView* listView, int captionColumn)
    : FListView(listView), FCaptionColumn(captionColumn),
      FPrevColumnClick(listView->OnColumnClick) {
    FListView->OnColumnClick = [this](QObject* sender, int column) {
        newColumnClick(sender, column);
    };
}

TListViewSortOnClick::~TListViewSortOnClick() {
    FListView->OnColumnClick = FPrevColumnClick;
}

void TListViewSortOnClick::newColumnClick(QObject* sender, int column) {
    // The caption column sorts by key 0. Clicking one column twice gives +1, then -1, and another
    // column starts again at +1.
    const int key = column == FCaptionColumn ? 0 : column;
    if (key == FSortParam.column) {
        FSortParam.direction = -FSortParam.direction;
    } else {
        FSortParam.column = key;
        FSortParam.direction = 1;
    }

    // The sort is one step of the list's undo history; a sort that leaves
    // every row in place is none.
    SeriesModel* model = FListView->seriesModel();
    // The comparison keeps its own copy of the parameters, so later clicks leave a pushed step
    // unchanged.
    const SortParam param = FSortParam;
    model->history().push(std::make_unique<SortStep>(
        QStringLiteral("Sort by ") + SeriesModel::captions().value(column), param.column,
        [param](const SeriesList& list, const SeriesList::Row& a, const SeriesList::Row& b) {
            return ListViewSortCompare(list, a, b, param) < 0;
        }));

    if (FPrevColumnClick)
        FPrevColumnClick(sender, column);
}
