/*
 * Returns a site's link by position, from the built-in table or the loaded links, and throws
 * AppError for an index outside the chosen list.
 */
#include "search/SiteTable.h"

#include "base/AppError.h"
#include "search/SearchSite.h"

QString SiteTable::link(int index) const {
    const qsizetype count = builtInSites ? builtInSiteTable().size() : links.size();
    if (index < 0 || index >= count)
        throw AppError(QStringLiteral("List index out of bounds (%1)").arg(index));
    return builtInSites ? builtInSiteTable().at(index).link : links.at(index);
}
