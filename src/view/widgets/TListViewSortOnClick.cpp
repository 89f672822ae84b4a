#include "view/widgets/TListViewSortOnClick.h"

#include "series/SeriesModel.h"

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
    const int key = column == FCaptionColumn ? 0 : column;
    if (key == FSortParam.column) {
        FSortParam.direction = -FSortParam.direction;
    } else {
        FSortParam.column = key;
        FSortParam.direction = 1;
    }

    SeriesModel* model = FListView->seriesModel();
    const SeriesList& list = model->list();
    const SortParam param = FSortParam;
    model->sortRows([&list, param](const SeriesList::Row& a, const SeriesList::Row& b) {
        return ListViewSortCompare(list, a, b, param) < 0;
    });

    if (FPrevColumnClick)
        FPrevColumnClick(sender, column);
}
