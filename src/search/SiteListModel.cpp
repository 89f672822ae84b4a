/*
 * Keeps the editor's list of sites and serves it to a table view, with one placeholder row while
 * the list is empty. Text arrives through setData or addPair, passes refusal's checks, and is
 * written by setSite cell by cell, signalling only the cells whose text changed. Rows are added by
 * insertBlankRow, appendBlankRow or addPair and leave only through removeBlankRow.
 */
#include "search/SiteListModel.h"

#include "base/Codepage.h"

namespace {

// Any column other than NameColumn maps to the link.
QString& field(SearchSite& site, int column) {
    return column == SiteListModel::NameColumn ? site.name : site.link;
}

const QString& field(const SearchSite& site, int column) {
    return column == SiteListModel::NameColumn ? site.name : site.link;
}

} // namespace

SiteListModel::SiteListModel(QObject* parent) : QAbstractTableModel(parent) {}

QList<SearchSite> SiteListModel::shownSites() const {
    // Save uses this, so an empty list is written as one entry with an empty name and link.
    return m_sites.isEmpty() ? QList<SearchSite>{SearchSite()} : m_sites;
}

QString SiteListModel::text(int row, int column) const {
    // Out-of-range rows read as empty text; this includes row 0 of the empty list's placeholder.
    if (row < 0 || row >= m_sites.size())
        return {};
    return field(m_sites[row], column);
}

bool SiteListModel::isBlankRow(int row) const {
    return row >= 0 && row < m_sites.size() && m_sites[row].name.isEmpty() &&
           m_sites[row].link.isEmpty();
}

void SiteListModel::addPair(int currentRow, const SearchSite& site) {
    // The placeholder becomes a real row without beginInsertRows, because the view already shows
    // one row and the count stays 1.
    if (m_sites.isEmpty()) {
        m_sites.append(SearchSite());
        setSite(0, site);
    } else if (isBlankRow(currentRow)) {
        setSite(currentRow, site);
    } else {
        const int row = int(m_sites.size());
        beginInsertRows({}, row, row);
        m_sites.append(site);
        endInsertRows();
    }
}

void SiteListModel::insertBlankRow(int row) {
    row = std::clamp(row, 0, int(m_sites.size()));
    beginInsertRows({}, row, row);
    m_sites.insert(row, SearchSite());
    endInsertRows();
}

void SiteListModel::appendBlankRow() {
    insertBlankRow(int(m_sites.size()));
}

void SiteListModel::removeBlankRow(int row) {
    if (!isBlankRow(row))
        return;
    // No removal signal is sent because rowCount stays 1 after the clear.
    if (m_sites.size() == 1) {
        // The row stays on screen as the empty list's row.
        m_sites.clear();
        return;
    }
    beginRemoveRows({}, row, row);
    m_sites.removeAt(row);
    endRemoveRows();
}

std::optional<QString> SiteListModel::refusal(int column, QStringView text) {
    const QString what =
        column == NameColumn ? QStringLiteral("site name") : QStringLiteral("site link");
    // A name may not hold "=", because loadSites splits a stored name at its first "=".
    if (column == NameColumn && text.contains(u'='))
        return QStringLiteral("Key may not contain equals sign (\"=\")");
    for (const QChar c : text) {
        if (c == u'\r' || c == u'\n' || c == u'\0') {
            return QStringLiteral("A %1 cannot hold a line break or a null character: the "
                                  "search-site file keeps each entry on one line.")
                .arg(what);
        }
    }
    // The message names the first character that Codepage::firstUnmappable reports.
    if (const std::optional<QString> bad = Codepage::firstUnmappable(text)) {
        return QStringLiteral("A %1 cannot hold the character \"%2\": the search-site file "
                              "cannot store it.")
            .arg(what, *bad);
    }
    return std::nullopt;
}

int SiteListModel::rowCount(const QModelIndex& parent) const {
    // The top-level parent always gets at least one row, the placeholder; no index has children.
    return parent.isValid() ? 0 : int(std::max<qsizetype>(m_sites.size(), 1));
}

int SiteListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SiteListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || (role != Qt::DisplayRole && role != Qt::EditRole))
        return {};
    return text(index.row(), index.column());
}

QVariant SiteListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return section == NameColumn ? QStringLiteral("Site Name") : QStringLiteral("Site Link");
}

Qt::ItemFlags SiteListModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    return QAbstractTableModel::flags(index) | Qt::ItemIsEditable;
}

bool SiteListModel::setData(const QModelIndex& index, const QVariant& value, int role) {
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    const QString text = value.toString();
    if (refusal(index.column(), text))
        return false;
    // Editing the placeholder makes it the list's first site, so row 0 must exist before it is
    // read below.
    if (m_sites.isEmpty())
        m_sites.append(SearchSite());
    // Working on a copy lets setSite compare it with the stored row and signal only the cells
    // whose text differs.
    SearchSite site = m_sites[index.row()];
    field(site, index.column()) = text;
    setSite(index.row(), site);
    return true;
}

void SiteListModel::setSite(int row, const SearchSite& site) {
    SearchSite& stored = m_sites[row];
    // Cell by cell, so an open cell editor takes up its cell's new text.
    for (int column = NameColumn; column < ColumnCount; ++column) {
        if (field(stored, column) != field(site, column)) {
            field(stored, column) = field(site, column);
            emit dataChanged(index(row, column), index(row, column));
        }
    }
}
