#pragma once

#include "view/SortCompare.h"
#include "view/widgets/TListView.h"

// Sorts a list view by the clicked column: ascending at the first click on a
// column, then alternating. It takes over the list's column-click handler
// and calls the one that was there before after each sort.
class TListViewSortOnClick {
public:
    TListViewSortOnClick(TListView* listView, int captionColumn);
    virtual ~TListViewSortOnClick();
    TListViewSortOnClick(const TListViewSortOnClick&) = delete;
    TListViewSortOnClick& operator=(const TListViewSortOnClick&) = delete;

    void newColumnClick(QObject* sender, int column);

private:
    TListView* FListView;
    SortParam FSortParam; // FSortColumn and FSortDirection
    std::int32_t FCaptionColumn;
    TListView::ColumnClickHandler FPrevColumnClick;
};
