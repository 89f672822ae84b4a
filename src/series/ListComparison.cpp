#include "series/ListComparison.h"

#include <algorithm>
#include <deque>
#include <string_view>
#include <unordered_map>

namespace {

// The rows of `list` not yet matched, by a text of theirs, in list order.
using Unmatched = std::unordered_map<std::string_view, std::deque<int>>;

} // namespace

ListComparison compareLists(const SeriesList& backup, const SeriesList& list) {
    ListComparison result;
    std::vector<bool> matched(std::size_t(list.size()), false);

    // First the rows whose fields are all equal.
    Unmatched byFields;
    for (int i = 0; i < list.size(); ++i)
        byFields[list.joinedFields(list.row(i))].push_back(i);
    std::vector<int> open; // backup rows still without a match
    for (int b = 0; b < backup.size(); ++b) {
        const auto found = byFields.find(backup.joinedFields(backup.row(b)));
        if (found != byFields.end() && !found->second.empty()) {
            matched[std::size_t(found->second.front())] = true;
            found->second.pop_front();
            ++result.same;
        } else {
            open.push_back(b);
        }
    }

    // Then the others by title.
    Unmatched byTitle;
    for (int i = 0; i < list.size(); ++i) {
        if (!matched[std::size_t(i)])
            byTitle[list.field(i, TitleField)].push_back(i);
    }
    for (const int b : open) {
        const auto found = byTitle.find(backup.field(b, TitleField));
        if (found != byTitle.end() && !found->second.empty()) {
            const int i = found->second.front();
            found->second.pop_front();
            matched[std::size_t(i)] = true;
            result.differences.emplace_back(b, i);
        } else {
            result.onlyInBackup.push_back(b);
        }
    }
    for (int i = 0; i < list.size(); ++i) {
        if (!matched[std::size_t(i)])
            result.onlyInList.push_back(i);
    }
    return result;
}
