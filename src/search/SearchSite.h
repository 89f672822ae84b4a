#pragma once

#include <QList>
#include <QString>

// A web search site: the name the site chooser shows and the search address
// up to and including the "=" of its query parameter.
struct SearchSite {
    QString name;
    QString link;

    bool operator==(const SearchSite&) const = default;
};

// The eight sites used when there is no search-site file, in table order.
const QList<SearchSite>& builtInSiteTable();
