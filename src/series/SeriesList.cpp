#include "SeriesList.h"

#include "app/AppError.h"

#include <limits>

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

void SeriesList::append(std::uint32_t id, const std::string_view* fields, int count) {
    std::size_t total = 0;
    for (int f = 0; f < count; ++f)
        total += fields[f].size();
    if (m_arena.size() + total > std::numeric_limits<std::uint32_t>::max())
        throw AppError(QStringLiteral("The series list is too large."));

    Row row;
    row.id = id;
    row.begin = std::uint32_t(m_arena.size());
    for (int f = 0; f < count && f < kFieldCount; ++f) {
        m_arena.append(fields[f]);
        row.length[std::size_t(f)] = std::uint32_t(fields[f].size());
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
    const std::uint32_t id = m_rows[std::size_t(i)].id;
    append(id, record);
    Row& old = m_rows[std::size_t(i)];
    for (const std::uint32_t len : old.length)
        m_garbage += len;
    old = m_rows.back();
    m_rows.pop_back();
    compactIfWasteful();
}

void SeriesList::remove(int i) {
    for (const std::uint32_t len : m_rows[std::size_t(i)].length)
        m_garbage += len;
    m_rows.erase(m_rows.begin() + i);
    compactIfWasteful();
}

void SeriesList::renumber() {
    std::uint32_t id = 0;
    for (Row& row : m_rows)
        row.id = ++id;
}

void SeriesList::compactIfWasteful() {
    if (m_garbage < 65536 || m_garbage < m_arena.size() / 2)
        return;
    std::string arena;
    arena.reserve(m_arena.size() - m_garbage);
    for (Row& row : m_rows) {
        std::uint32_t length = 0;
        for (const std::uint32_t len : row.length)
            length += len;
        const std::uint32_t begin = std::uint32_t(arena.size());
        arena.append(m_arena, row.begin, length);
        row.begin = begin;
    }
    m_arena.swap(arena);
    m_garbage = 0;
}
