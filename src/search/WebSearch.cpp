/*
 * Builds a search address from a site's link and the typed text, opens it with Browser::open, and
 * turns each failure into an AppError.
 */
#include "search/WebSearch.h"

#include "base/AppError.h"
#include "platform/Browser.h"

namespace WebSearch {

namespace {

bool needsEncoding(char16_t c) {
    // Below 0x20 and 0x7F to 0x9F are the control characters; space and all other characters pass
    // unchanged.
    return c == u'%' || c == u'&' || c == u'#' || c == u'+' || c < 0x20 || (c >= 0x7F && c <= 0x9F);
}

} // namespace

QString queryText(QStringView text) {
    QString result;
    result.reserve(text.size());
    for (const QChar c : text) {
        if (!needsEncoding(c.unicode())) {
            result += c;
            continue;
        }
        static constexpr char kHex[] = "0123456789ABCDEF";
        // Each UTF-8 byte becomes %XX. For example, "&" gives "%26", and U+0085 encodes as the
        // bytes C2 85 and gives "%C2%85".
        for (const char byte : QString(c).toUtf8()) {
            result += u'%';
            result += QLatin1Char(kHex[uchar(byte) >> 4]);
            result += QLatin1Char(kHex[uchar(byte) & 0xF]);
        }
    }
    return result;
}

bool isWebLink(QStringView link) {
    return link.startsWith(u"http://", Qt::CaseInsensitive) ||
           link.startsWith(u"https://", Qt::CaseInsensitive);
}

void search(const SiteTable& sites, int index, const QString& text) {
    if (text.isEmpty())
        return;
    const QString link = sites.link(index);
    // The check comes before the link is used, so an entry from the file can open nothing but a
    // web address.
    if (!isWebLink(link)) {
        throw AppError(QStringLiteral("The search link \"%1\" is not a web address: only links "
                                      "starting with http:// or https:// are opened.")
                           .arg(link));
    }
    const QString address = link + queryText(text);
    if (const std::optional<QString> failure = Browser::open(address)) {
        throw AppError(QStringLiteral("The web browser could not be started for \"%1\": %2")
                           .arg(address, *failure));
    }
}

} // namespace WebSearch
