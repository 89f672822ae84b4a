// The database file: any bytes load; loading what was saved gives the same
// rows and saves to the same bytes (a fixed point after one round); a file
// of complete five-field lines each ended by CR LF saves back byte for byte.

#include "FuzzSupport.h"
#include "series/Database.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace {

std::vector<SeriesRecord> records(const SeriesList& list) {
    std::vector<SeriesRecord> result;
    for (int i = 0; i < list.size(); ++i)
        result.push_back(list.record(i));
    return result;
}

// Lines of five fields (four separators, the last field possibly empty), none
// empty, each ended by CR LF, with no other CR or LF and no NUL.
bool isCompleteFile(std::string_view text) {
    if (text.find('\0') != std::string_view::npos)
        return false;
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        if (end == std::string_view::npos || end == 0)
            return false;
        const std::string_view line = text.substr(0, end);
        if (line.find_first_of("\r\n") != std::string_view::npos ||
            std::count(line.begin(), line.end(), kFieldSeparator) != kFieldCount - 1)
            return false;
        text.remove_prefix(end + 2);
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const Database::Parsed first = Database::parse(input);
    for (int i = 0; i < first.list.size(); ++i)
        FUZZ_CHECK(first.list.id(i) == std::uint32_t(i + 1));

    const std::string saved = Database::serialize(first.list);
    const Database::Parsed again = Database::parse(saved);
    FUZZ_CHECK(again.incompleteLines.empty() && again.nulLine == 0);
    FUZZ_CHECK(records(again.list) == records(first.list));
    FUZZ_CHECK(Database::serialize(again.list) == saved);

    if (isCompleteFile(input)) {
        FUZZ_CHECK(first.incompleteLines.empty() && first.nulLine == 0);
        FUZZ_CHECK(saved == input);
    }
    return 0;
}
