#pragma once

#include "search/SearchSite.h"
#include "search/SiteTable.h"

#include <QList>
#include <QString>

// The search-site file: section "torrent_site" holds the names and section
// "torrent_link" the links, entry n under the key "torrent_n" in both. The
// number of entries is the number of keys in a section, whatever their
// names; entries are read by number, a missing one repeating the entry
// before it (an empty text for entry 1).
namespace SearchSiteFile {

inline constexpr const char* kFileName = "search.ini";

// The main window's table: from the file at `path`, or the built-in sites
// when there is no file. A file whose sections cannot be read gives an
// empty table.
struct Loaded {
    SiteTable table;
    bool countsDiffer = false; // the two sections hold different numbers of keys
};
Loaded loadTable(const QString& path);

// What the main window shows when the two counts differ, before it ends.
QString countsDifferMessage();

// The editor's rows: entries 1 up to the number of names, each with the
// link of the same number; the built-in sites when there is no file.
QList<SearchSite> loadSites(const QString& path);

// Makes the two sections hold exactly `sites`, as entries 1 to N, in one
// atomic replacement of the file; other sections and lines keep their
// bytes. Throws AppError "Unable to write to <path>".
void save(const QString& path, const QList<SearchSite>& sites);

} // namespace SearchSiteFile
