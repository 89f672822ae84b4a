/*
 * Keeps all rows' field bytes in one arena string, with each row a fixed-size entry of Id, offset
 * and field lengths. Adding or changing a row writes its bytes anew at the arena's end, and the
 * bytes it leaves behind are counted in m_garbage. Once the waste grows large, compactIfWasteful
 * copies only the live bytes into a fresh arena. Every growth first passes checkRoom, which keeps
 * every offset within 32 bits and within the list's own limit.
 */
#include "series/SeriesList.h"

#include "base/AppError.h"

SeriesList::SeriesList(std::size_t arenaLimit) : m_arenaLimit(std::min(arenaLimit, kArenaLimit)) {}

void SeriesList::checkRoom(std::size_t bytes) const {
    // The test is split in two so that adding the arena size to bytes cannot overflow; each half
    // compares against the limit alone.
    if (bytes > m_arenaLimit || m_arena.size() > m_arenaLimit - bytes)
        throw AppError(QStringLiteral("The series list is too large."));
}

void SeriesList::checkRoomFor(const SeriesRecord& record) const {
    // Five fields joined by four separators: the total matches what span later reports for the
    // written row.
    std::size_t total = kFieldCount - 1;
    for (const std::string& field : record)
        total += field.size();
    checkRoom(total);
}

void SeriesList::reserve(std::size_t rows, std::size_t bytes) {
    m_rows.reserve(rows);
    m_arena.reserve(bytes);
}

void SeriesList::clear() {
    m_rows.clear();
    m_arena.clear();
    m_garbage = 0;
}

SeriesRecord SeriesList::record(int i) const {
    SeriesRecord r;
    for (int f = 0; f < kFieldCount; ++f)
        r[std::size_t(f)] = std::string(field(i, f));
    return r;
}

// Any rows are dropped along with the old arena, because their offsets would point into bytes that
// are no longer there.
void SeriesList::adoptArena(std::string bytes) {
    if (bytes.size() > m_arenaLimit)
        throw AppError(QStringLiteral("The series list is too large."));
    m_rows.clear();
    m_arena = std::move(bytes);
    m_garbage = 0;
}

void SeriesList::completeRow(int i, const SeriesRecord& record) {
    // Not through setRecord: an incomplete row's span is not its bytes, so
    // it must neither count as garbage nor be moved by a compaction.
    rewriteRow(i, record);
}

void SeriesList::rewriteRow(int i, const SeriesRecord& record) {
    // The Id is read before append, which may reallocate m_rows; the new entry then replaces the
    // old one in place, so the row keeps its position and Id.
    append(m_rows[std::size_t(i)].id, record);
    m_rows[std::size_t(i)] = m_rows.back();
    m_rows.pop_back();
}

void SeriesList::append(std::uint32_t id, const std::string_view* fields, int count) {
    std::size_t total = kFieldCount - 1;
    // Fields past count add nothing to the total, but their separators still count, because they
    // are always written.
    for (int f = 0; f < count && f < kFieldCount; ++f)
        total += fields[f].size();
    checkRoom(total);

    Row row;
    row.id = id;
    // The cast is safe from truncation because checkRoom has kept the arena size within
    // m_arenaLimit, which is at most the 32-bit maximum.
    row.begin = std::uint32_t(m_arena.size());
    for (int f = 0; f < kFieldCount; ++f) {
        if (f > 0)
            m_arena.push_back(kFieldSeparator);
        // Fields past count get only their separator and length 0, so the row's span still matches
        // the bytes written.
        if (f < count) {
            m_arena.append(fields[f]);
            row.length[std::size_t(f)] = std::uint32_t(fields[f].size());
        }
    }
    m_rows.push_back(row);
}

void SeriesList::append(std::uint32_t id, const SeriesRecord& record) {
    std::array<std::string_view, kFieldCount> views;
    for (int f = 0; f < kFieldCount; ++f)
        views[std::size_t(f)] = record[std::size_t(f)];
    append(id, views.data(), kFieldCount);
}

void SeriesList::setRecord(int i, const SeriesRecord& record) {
    // The span is measured before rewriteRow replaces the entry, because after that the old
    // lengths are lost.
    const std::size_t old = span(m_rows[std::size_t(i)]);
    rewriteRow(i, record);
    m_garbage += old;
    compactIfWasteful();
}

void SeriesList::remove(int i) {
    removeRows(i, 1);
}

void SeriesList::checkRoomFor(const SeriesList& rows) const {
    std::size_t total = 0;
    for (const Row& row : rows.m_rows)
        total += span(row);
    checkRoom(total);
}

void SeriesList::appendRows(const SeriesList& rows) {
    // The check runs before any entry or byte is added, so a refused append leaves the list
    // unchanged.
    checkRoomFor(rows);
    m_rows.reserve(m_rows.size() + rows.m_rows.size());
    for (const Row& row : rows.m_rows) {
        Row copy = row;
        copy.begin = std::uint32_t(m_arena.size());
        m_arena.append(rows.joinedFields(row));
        m_rows.push_back(copy);
    }
}

void SeriesList::insertRows(int position, const SeriesList& rows) {
    appendRows(rows);
    // For example, inserting 2 rows at position 1 into 5 rows appends them at 5 and 6, then
    // rotating [1, 7) brings them to 1 and 2.
    std::rotate(m_rows.begin() + position, m_rows.end() - std::ptrdiff_t(rows.m_rows.size()),
                m_rows.end());
}

void SeriesList::removeRows(int first, int count) {
    const auto begin = m_rows.begin() + first;
    const auto end = begin + count;
    for (auto it = begin; it != end; ++it)
        m_garbage += span(*it);
    m_rows.erase(begin, end);
    compactIfWasteful();
}

void SeriesList::reorder(const std::vector<std::uint32_t>& order) {
    std::vector<Row> rows;
    rows.reserve(order.size());
    // Each entry of order must be a present position; the new row list is built in full and then
    // swapped in.
    for (const std::uint32_t from : order)
        rows.push_back(m_rows[from]);
    m_rows.swap(rows);
}

void SeriesList::renumber() {
    std::uint32_t id = 0;
    // Ids are 1-based: the first row gets 1.
    for (Row& row : m_rows)
        row.id = ++id;
}

void SeriesList::compactIfWasteful() {
    // Compaction needs at least 64 KiB of waste and at least half the arena: with a 200,000-byte
    // arena, 100,000 garbage bytes compact, while 60,000 do not.
    if (m_garbage < 65536 || m_garbage < m_arena.size() / 2)
        return;
    std::string arena;
    // The compaction only saves memory: without room for it, the list keeps
    // its unused bytes and stays as it is.
    try {
        // Reserving the live size up front means the appends below do not allocate again; the min
        // keeps the subtraction from going below zero.
        arena.reserve(m_arena.size() - std::min(m_garbage, m_arena.size()));
    } catch (const std::bad_alloc&) {
        return;
    }
    for (Row& row : m_rows) {
        // Rows are copied in their present order, so after compaction the arena bytes follow the
        // row order.
        const std::string_view bytes = joinedFields(row);
        row.begin = std::uint32_t(arena.size());
        arena.append(bytes);
    }
    m_arena.swap(arena);
    m_garbage = 0;
}

bool SeriesList::operator==(const SeriesList& other) const {
    if (m_rows.size() != other.m_rows.size())
        return false;
    for (std::size_t i = 0; i < m_rows.size(); ++i) {
        const Row& a = m_rows[i];
        const Row& b = other.m_rows[i];
        // Arena offsets are not compared, so lists that hold the same rows at different places or
        // with different garbage still compare equal.
        if (a.id != b.id || a.length != b.length || joinedFields(a) != other.joinedFields(b))
            return false;
    }
    return true;
}
