/*
 * Reads and writes the search-site file through IniFile. loadTable fills the main window's table
 * and flags a mismatch between the two sections' key counts. loadSites pairs names with links for
 * the editor, counting by names alone. save rewrites both sections as numbered entries.
 */
#include "search/SearchSiteFile.h"

#include "platform/IniFile.h"

namespace SearchSiteFile {

namespace {

const QString kNames = QStringLiteral("torrent_site");
const QString kLinks = QStringLiteral("torrent_link");

QString entryKey(qsizetype n) {
    return QStringLiteral("torrent_%1").arg(n);
}

// Entries 1 to `count` of `section`.
QStringList readEntries(const IniFile& file, const QString& section, qsizetype count) {
    QStringList entries;
    QString previous;
    for (qsizetype n = 1; n <= count; ++n) {
        // The previous value is the default, so a missing key repeats the entry before it. With
        // keys torrent_1 and torrent_5 the count is 2, and entry 2, having no key, repeats entry
        // 1.
        previous = file.readString(section, entryKey(n), previous);
        entries << previous;
    }
    return entries;
}

} // namespace

Loaded loadTable(const QString& path) {
    Loaded loaded;
    SiteTable& table = loaded.table;
    const IniFile file(path);
    if (!file.exists()) {
        // Only the names are filled here; links stay empty, and builtInSites makes SiteTable::link
        // read the built-in table instead.
        for (const SearchSite& site : builtInSiteTable())
            table.names << site.name;
        table.builtInSites = true;
        return loaded;
    }
    table.names = readEntries(file, kNames, file.keys(kNames).size());
    table.links = readEntries(file, kLinks, file.keys(kLinks).size());
    // The counts are only compared; the caller decides what a mismatch means.
    loaded.countsDiffer = table.names.size() != table.links.size();
    return loaded;
}

QString countsDifferMessage() {
    return QStringLiteral("The search.ini incorrect! Please, delete or correcting. Program NOW "
                          "exit.");
}

QList<SearchSite> loadSites(const QString& path) {
    const IniFile file(path);
    if (!file.exists())
        return builtInSiteTable();
    const qsizetype count = file.keys(kNames).size();
    const QStringList names = readEntries(file, kNames, count);
    // Links are read up to the names' count, so links beyond it are dropped and missing ones
    // repeat the link before them.
    const QStringList links = readEntries(file, kLinks, count);
    QList<SearchSite> sites;
    for (qsizetype i = 0; i < count; ++i) {
        // The editor holds a site as the line "name=link", so a name never
        // holds "=": what follows the first one belongs to the link.
        const qsizetype equals = names[i].indexOf(u'=');
        if (equals < 0)
            sites.append({names[i], links[i]});
        else
            sites.append({names[i].left(equals), names[i].mid(equals + 1) + u'=' + links[i]});
    }
    return sites;
}

void save(const QString& path, const QList<SearchSite>& sites) {
    IniFile file(path);
    QStringList keys;
    for (qsizetype i = 0; i < sites.size(); ++i) {
        keys << entryKey(i + 1);
        file.writeString(kNames, keys.back(), sites[i].name);
        file.writeString(kLinks, keys.back(), sites[i].link);
    }
    // Only keys torrent_1 to torrent_N stay in each section, so saving a shorter list leaves no
    // stale entries behind.
    file.keepKeys(kNames, keys);
    file.keepKeys(kLinks, keys);
    file.save();
}

} // namespace SearchSiteFile
