#include "view/SortCompare.h"

namespace {

// The Id's two-digit text, written into `buffer`.
std::string_view idText(std::uint32_t id, char (&buffer)[16]) {
    char* end = buffer + sizeof buffer;
    char* p = end;
    do {
        *--p = char('0' + id % 10);
        id /= 10;
    } while (id > 0);
    if (end - p == 1)
        *--p = '0';
    return std::string_view(p, std::size_t(end - p));
}

} // namespace

int ListViewSortCompare(const SeriesList& list, const SeriesList::Row& a, const SeriesList::Row& b,
                        const SortParam& param) {
    int result;
    if (param.column == 0) {
        char bufferA[16];
        char bufferB[16];
        result = compareTexts(idText(a.id, bufferA), idText(b.id, bufferB));
    } else {
        result = compareTexts(list.field(a, param.column - 1), list.field(b, param.column - 1));
    }
    return result * param.direction;
}
