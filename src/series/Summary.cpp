#include "series/Summary.h"

#include "base/Codepage.h"
#include "base/NumberText.h"

namespace {

// The season as a number; plain digit texts are read here directly, and
// anything else goes through the general reading, which may throw.
long long seasonValue(std::string_view text) {
    if (!text.empty() && text.size() <= 9) {
        long long value = 0;
        bool digits = true;
        for (const char c : text) {
            if (c < '0' || c > '9') {
                digits = false;
                break;
            }
            value = value * 10 + (c - '0');
        }
        if (digits)
            return value;
    }
    return strToInt(Codepage::toUnicode(text));
}

} // namespace

Summary computeSummary(const SeriesList& list) {
    Summary summary;
    for (int i = 0; i < list.size(); ++i)
        summary.seasons += seasonValue(list.field(i, SeasonField));
    summary.records = list.size();
    return summary;
}
