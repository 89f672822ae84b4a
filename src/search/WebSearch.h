#pragma once

#include "search/SiteTable.h"

#include <QString>
#include <QStringView>

// A web search: a site's link followed by the search text, opened in the
// user's browser.
namespace WebSearch {

// The text as it goes into the address: as typed, spaces included, except
// the characters that would end or change the query value ("%", "&", "#",
// "+" and control characters), which are percent-encoded as UTF-8.
QString queryText(QStringView text);

// Only links that start with "http://" or "https://" (any letter case) are
// handed to the desktop, so a site entry can never run a program.
bool isWebLink(QStringView link);

// Searches for `text` on site `index` of `sites`: nothing happens for an
// empty text. Throws AppError when the site does not exist, its link is no
// web address or the browser cannot be started.
void search(const SiteTable& sites, int index, const QString& text);

} // namespace WebSearch
