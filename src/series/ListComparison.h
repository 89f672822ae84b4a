#pragma once

#include "series/SeriesList.h"

#include <utility>
#include <vector>

// How a list (a backup) differs from another (the list as it is now), rows
// matched by title. Where several rows share a title, rows with the same
// fields are matched first, the others in their order. Ids and order are not
// compared: a restore gives the rows Ids by position anyway.
struct ListComparison {
    std::vector<int> onlyInBackup;                // rows of the backup, ascending
    std::vector<int> onlyInList;                  // rows of the list, ascending
    std::vector<std::pair<int, int>> differences; // (backup row, list row), by backup row
    int same = 0;                                 // rows matched with equal fields
};

ListComparison compareLists(const SeriesList& backup, const SeriesList& list);
