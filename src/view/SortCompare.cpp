/*
 * Orders two rows by the text of the sort key's column, compared byte by byte, and flips the sign
 * for a descending sort.
 */
#include "view/SortCompare.h"

#include "base/NumberText.h"
#include "series/SeriesModel.h"

int ListViewSortCompare(const SeriesList& list, const SeriesList::Row& a, const SeriesList::Row& b,
                        const SortParam& param) {
    int result;
    if (param.column == SeriesModel::IdColumn) {
        TwoDigitBuffer bufferA;
        TwoDigitBuffer bufferB;
        result = compareTexts(twoDigit(a.id, bufferA), twoDigit(b.id, bufferB));
    } else {
        result = compareTexts(list.field(a, SeriesModel::fieldOf(param.column)),
                              list.field(b, SeriesModel::fieldOf(param.column)));
    }
    // direction is +1 or -1, so a descending sort turns 3 (row a after row b) into -3.
    return result * param.direction;
}
