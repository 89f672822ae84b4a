#pragma once

#include "series/SeriesList.h"

#include <cstdint>
#include <string_view>

// Byte-by-byte comparison of two texts, each byte taken as 0..255: the first
// differing byte decides, and when one text is a prefix of the other the
// shorter comes first. No locale, letter case counts.
inline int compareTexts(std::string_view a, std::string_view b) {
    const std::size_t common = a.size() < b.size() ? a.size() : b.size();
    for (std::size_t i = 0; i < common; ++i) {
        const int d = int(static_cast<unsigned char>(a[i])) - int(static_cast<unsigned char>(b[i]));
        if (d != 0)
            return d;
    }
    return int(a.size()) - int(b.size());
}

// The sort parameter: the column key (0 sorts by Id, k by field k-1; -2 means
// no sort yet) and the direction (+1 ascending, -1 descending).
struct SortParam {
    std::int32_t column = -2;
    std::int32_t direction = 1;
};

// Negative when row a sorts before row b, positive after, 0 when equal.
int ListViewSortCompare(const SeriesList& list, const SeriesList::Row& a, const SeriesList::Row& b,
                        const SortParam& param);
