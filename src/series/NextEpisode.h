#pragma once

#include "series/SeriesList.h"

#include <vector>

// Moving series on: the next episode of the same season, or the first
// episode of the next season.
enum class Advance { Episode, Season };

// The highest season or episode the list holds, as the entry controls do.
inline constexpr int kHighestNumber = 100;

// The records of the list's `rows`, each moved on by one episode ("09"
// becomes "10") or to the next season with the episode "01", in the
// two-digit form; their other fields stay as they are. Throws AppError
// "'x' is not a valid integer value" for a number that is not a whole number
// from 0 up, and refuses a number that is already kHighestNumber; nothing is
// returned then, for any row.
std::vector<SeriesRecord> advancedRecords(const SeriesList& list, const std::vector<int>& rows,
                                          Advance advance);
