/*
 * Holds the search sites used when no search-site file exists. SiteTable::link reads their links
 * by position, and the main window and the editor both read their names and links from this table.
 */
#include "search/SearchSite.h"

const QList<SearchSite>& builtInSiteTable() {
    // A function-local static is built on the first call and kept for the whole run, so callers
    // may hold the returned reference. The order here is the order of the site chooser and of
    // SiteTable::link's indices.
    static const QList<SearchSite> sites = {
        {QStringLiteral("TorrentSpy"), QStringLiteral("http://www.torrentspy.com/search?query=")},
        {QStringLiteral("Mininova"), QStringLiteral("http://www.mininova.org/search/?search=")},
        {QStringLiteral("The Pirate Bay"), QStringLiteral("http://thepiratebay.org/search.php?q=")},
        {QStringLiteral("IsoHunt"),
         QStringLiteral("http://isohunt.com/torrents.php?ext=&op=and&ihq=")},
        {QStringLiteral("Demonoid"), QStringLiteral("http://www.demonoid.com/files/?query=")},
        {QStringLiteral("SuperSubtitles [Mirror 1]"),
         QStringLiteral("http://www.feliratok.info/index.php?keres=")},
        {QStringLiteral("SuperSubtitles [Mirror 2]"),
         QStringLiteral("http://www.szuperfelirat.net/feliratok/index.php?keres=")},
        {QStringLiteral("SuperSubtitles [Mirror 3]"),
         QStringLiteral("http://www.feliratok.eu/index.php?keres=")},
    };
    return sites;
}
