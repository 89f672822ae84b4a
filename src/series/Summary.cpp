/*
 * Counts the rows and sums each row's season field, parsed by strToInt.
 */
#include "series/Summary.h"

#include "base/NumberText.h"

Summary computeSummary(const SeriesList& list) {
    Summary summary;
    for (int i = 0; i < list.size(); ++i)
        summary.seasons += strToInt(list.field(i, SeasonField));
    summary.records = list.size();
    return summary;
}
