#pragma once

#include <QStringList>

// The main window's search sites, loaded once at start-up: the names the
// site chooser lists and, by the same position, their links.
struct SiteTable {
    QStringList names;
    // The links read from the search-site file; the built-in table's links
    // are used instead while builtInSites is set.
    QStringList links;
    bool builtInSites = false;

    // The link at `index`; throws AppError "List index out of bounds (index)".
    QString link(int index) const;
};
