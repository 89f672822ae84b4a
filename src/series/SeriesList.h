#pragma once

#include "SeriesRecord.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The rows of the series list. All field bytes live in one arena and each
// row is a small fixed-size entry pointing into it, so 100,000 rows cost
// little more than the file they came from, and sorting moves only entries.
class SeriesList {
public:
    struct Row {
        std::uint32_t id = 0;    // the Id column as a number; shown as twoDigit(id)
        std::uint32_t begin = 0; // offset of the title in the arena
        std::array<std::uint32_t, kFieldCount> length{};
    };

    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    void reserve(std::size_t rows, std::size_t bytes);
    void clear();

    const Row& row(int i) const { return m_rows[std::size_t(i)]; }
    std::uint32_t id(int i) const { return m_rows[std::size_t(i)].id; }
    std::string_view field(int i, int f) const { return field(row(i), f); }
    std::string_view field(const Row& r, int f) const;
    SeriesRecord record(int i) const;

    // Appends a row; fields past `count` are left empty.
    void append(std::uint32_t id, const std::string_view* fields, int count);
    void append(std::uint32_t id, const SeriesRecord& record);
    void setRecord(int i, const SeriesRecord& record);
    void remove(int i);
    // Gives every row the Id of its 1-based position.
    void renumber();

    // Sorts the rows stably with `less(rowA, rowB)` and returns, for every
    // old position, the row's new position.
    template <class Less> std::vector<int> stableSort(Less less);

    std::size_t arenaBytes() const { return m_arena.size(); }

private:
    void compactIfWasteful();

    std::vector<Row> m_rows;
    std::string m_arena;
    std::size_t m_garbage = 0; // arena bytes no row points to any more
};

inline std::string_view SeriesList::field(const Row& r, int f) const {
    std::uint32_t offset = r.begin;
    for (int k = 0; k < f; ++k)
        offset += r.length[std::size_t(k)];
    return std::string_view(m_arena).substr(offset, r.length[std::size_t(f)]);
}

template <class Less> std::vector<int> SeriesList::stableSort(Less less) {
    std::vector<std::uint32_t> order(m_rows.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return less(m_rows[a], m_rows[b]); });
    std::vector<Row> sorted;
    sorted.reserve(m_rows.size());
    std::vector<int> newPosition(m_rows.size());
    for (std::size_t i = 0; i < order.size(); ++i) {
        sorted.push_back(m_rows[order[i]]);
        newPosition[order[i]] = int(i);
    }
    m_rows.swap(sorted);
    return newPosition;
}
