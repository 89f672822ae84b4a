// The search-site file: any file loads; the main window's table and the
// editor's rows agree (a name up to its first "="); the rows the editor read save and load back the same,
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
        // The editor ends a name at its first "=" and moves the rest to the
        // front of the link; the main window shows the name whole.
        const QString& name = loaded.table.names[i];
        const qsizetype equals = name.indexOf(u'=');
        FUZZ_CHECK(sites[i].name == (equals < 0 ? name : name.left(equals)));
        if (!loaded.countsDiffer) {
            const QString& link = loaded.table.links[i];
            FUZZ_CHECK(sites[i].link == (equals < 0 ? link : name.mid(equals + 1) + u'=' + link));
        }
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
