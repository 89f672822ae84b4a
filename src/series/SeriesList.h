#pragma once

#include "series/SeriesRecord.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

// The rows of the series list. All field bytes live in one arena and each
// row is a small fixed-size entry pointing into it, so 100,000 rows cost
// little more than the file they came from, and sorting moves only entries.
// A row's five fields lie one after another in the arena, joined by the
// field separator, just as in a database line: the arena can be the file's
// own bytes, and a row is written back with a single copy.
class SeriesList {
public:
    struct Row {
        std::uint32_t id = 0;    // the Id column as a number; shown as twoDigit(id)
        std::uint32_t begin = 0; // offset of the title in the arena
        std::array<std::uint32_t, kFieldCount> length{};
    };

    // The most bytes the arena can hold: rows address it with 32-bit offsets.
    static constexpr std::size_t kArenaLimit = std::numeric_limits<std::uint32_t>::max();

    // A list whose arena holds at most `arenaLimit` bytes (kArenaLimit at
    // the most).
    explicit SeriesList(std::size_t arenaLimit = kArenaLimit);

    int size() const { return int(m_rows.size()); }
    bool isEmpty() const { return m_rows.empty(); }
    void reserve(std::size_t rows, std::size_t bytes);
    void clear();

    const Row& row(int i) const { return m_rows[std::size_t(i)]; }
    std::uint32_t id(int i) const { return m_rows[std::size_t(i)].id; }
    std::string_view field(int i, int f) const { return field(row(i), f); }
    std::string_view field(const Row& r, int f) const;
    SeriesRecord record(int i) const;
    // The row's five fields joined by the separator.
    std::string_view joinedFields(const Row& r) const;

    // Takes `bytes` as the arena of an empty list, for rows added with
    // appendInPlace.
    void adoptArena(std::string bytes);
    std::string_view arena() const { return m_arena; }
    // Appends a row whose fields already lie in the arena at `begin`, joined
    // by single separators. Fields of length 0 may be missing there.
    void appendInPlace(std::uint32_t id, std::uint32_t begin,
                       const std::array<std::uint32_t, kFieldCount>& lengths);
    // Replaces a row whose fields were appended in place with some missing
    // by `record`, written anew so that all five lie together.
    void completeRow(int i, const SeriesRecord& record);

    // Throws AppError "The series list is too large." when appending or
    // setting `record` would not fit in the arena; nothing is changed then.
    void checkRoomFor(const SeriesRecord& record) const;
    void checkRoomFor(const SeriesList& rows) const;

    // Appends a row; fields past `count` are left empty. Throws as
    // checkRoomFor when the fields do not fit.
    void append(std::uint32_t id, const std::string_view* fields, int count);
    void append(std::uint32_t id, const SeriesRecord& record);
    void setRecord(int i, const SeriesRecord& record);
    void remove(int i);
    // Gives every row the Id of its 1-based position.
    void renumber();
    void setId(int i, std::uint32_t id) { m_rows[std::size_t(i)].id = id; }

    // Appends copies of all rows of `rows`, Ids included. Throws as
    // checkRoomFor, before changing anything, when they do not fit.
    void appendRows(const SeriesList& rows);
    // The same, the copies going in at `position` and the rows from there on
    // moving down.
    void insertRows(int position, const SeriesList& rows);
    // Removes `count` rows from `first` on.
    void removeRows(int first, int count);

    // The stable order of the rows by `less(rowA, rowB)`: for each new
    // position, the row's present position. Changes nothing.
    template <class Less> std::vector<std::uint32_t> sortedOrder(Less less) const;
    // Puts the rows in `order`: row i becomes the row now at order[i].
    void reorder(const std::vector<std::uint32_t>& order);
    // Sorts the rows stably with `less(rowA, rowB)` and returns, for every
    // old position, the row's new position.
    template <class Less> std::vector<int> stableSort(Less less);

    std::size_t arenaBytes() const { return m_arena.size(); }
    // The memory the list holds besides itself, reserved room included.
    std::size_t memoryBytes() const { return m_arena.capacity() + m_rows.capacity() * sizeof(Row); }
    // Gives back reserved room that holds nothing.
    void shrinkToFit() {
        m_arena.shrink_to_fit();
        m_rows.shrink_to_fit();
    }
    // The same Ids and fields in the same order.
    bool operator==(const SeriesList& other) const;

private:
    static std::size_t span(const Row& r);
    void checkRoom(std::size_t bytes) const;
    // Writes the row's fields anew at the arena's end; the old bytes stay.
    void rewriteRow(int i, const SeriesRecord& record);
    void compactIfWasteful();

    std::vector<Row> m_rows;
    std::string m_arena;
    std::size_t m_garbage = 0; // arena bytes no row points to any more
    std::size_t m_arenaLimit;
};

// True when `order` (as sortedOrder gives it) leaves every row where it is.
inline bool isIdentityOrder(const std::vector<std::uint32_t>& order) {
    for (std::size_t i = 0; i < order.size(); ++i) {
        if (order[i] != i)
            return false;
    }
    return true;
}

inline std::size_t SeriesList::span(const Row& r) {
    std::size_t total = kFieldCount - 1;
    for (const std::uint32_t len : r.length)
        total += len;
    return total;
}

inline std::string_view SeriesList::field(const Row& r, int f) const {
    const std::uint32_t length = r.length[std::size_t(f)];
    if (length == 0)
        return {};
    std::size_t offset = r.begin + std::size_t(f);
    for (int k = 0; k < f; ++k)
        offset += r.length[std::size_t(k)];
    return std::string_view(m_arena.data() + offset, length);
}

inline void SeriesList::appendInPlace(std::uint32_t id, std::uint32_t begin,
                                      const std::array<std::uint32_t, kFieldCount>& lengths) {
    m_rows.push_back(Row{id, begin, lengths});
}

inline std::string_view SeriesList::joinedFields(const Row& r) const {
    return std::string_view(m_arena.data() + r.begin, span(r));
}

template <class Less> std::vector<std::uint32_t> SeriesList::sortedOrder(Less less) const {
    std::vector<std::uint32_t> order(m_rows.size());
    for (std::uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint32_t a, std::uint32_t b) { return less(m_rows[a], m_rows[b]); });
    return order;
}

template <class Less> std::vector<int> SeriesList::stableSort(Less less) {
    const std::vector<std::uint32_t> order = sortedOrder(less);
    reorder(order);
    std::vector<int> newPosition(order.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        newPosition[order[i]] = int(i);
    return newPosition;
}
