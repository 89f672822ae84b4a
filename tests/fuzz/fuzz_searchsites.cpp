// The search-site file: any file loads; the main window's table and the
// editor's rows agree; the rows the editor read save and load back the same,
// and the saved file's two sections agree.

#include "FuzzSupport.h"
#include "base/AppError.h"
#include "search/SearchSiteFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const QString path = FuzzSupport::scratchFile(QStringLiteral("search.ini"));
    FuzzSupport::writeBytes(path, bytes);

    const SearchSiteFile::Loaded loaded = SearchSiteFile::loadTable(path);
    FUZZ_CHECK(!loaded.table.builtInSites);
    const QList<SearchSite> sites = SearchSiteFile::loadSites(path);
    FUZZ_CHECK(sites.size() == loaded.table.names.size());
    for (qsizetype i = 0; i < sites.size(); ++i) {
        FUZZ_CHECK(sites[i].name == loaded.table.names[i]);
        if (!loaded.countsDiffer)
            FUZZ_CHECK(sites[i].link == loaded.table.links[i]);
    }

    try {
        SearchSiteFile::save(path, sites);
    } catch (const AppError&) {
        // Only a file the layer does not write (UTF-16) is refused.
        FUZZ_CHECK(bytes.starts_with("\xFF\xFE") || bytes.starts_with("\xFE\xFF"));
        return 0;
    }
    FUZZ_CHECK(SearchSiteFile::loadSites(path) == sites);
    const SearchSiteFile::Loaded saved = SearchSiteFile::loadTable(path);
    FUZZ_CHECK(!saved.countsDiffer);
    FUZZ_CHECK(saved.table.names.size() == sites.size());
    return 0;
}
