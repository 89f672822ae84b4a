#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <vector>

// Whole numbers written one after another with as few bits as each needs,
// for what the undo history keeps of large lists.
class PackedBits {
public:
    // The bits that hold every number below `count` (0 for a count of 1).
    static unsigned widthFor(std::size_t count) {
        return count <= 1 ? 0u : unsigned(std::bit_width(count - 1));
    }

    // Appends the low `width` bits of `value` (width 0 to 32).
    void put(std::uint32_t value, unsigned width) {
        if (width == 0)
            return;
        const std::size_t word = m_size / 64;
        const unsigned shift = unsigned(m_size % 64);
        if (word >= m_words.size())
            m_words.push_back(0);
        m_words[word] |= std::uint64_t(value) << shift;
        if (shift + width > 64)
            m_words.push_back(std::uint64_t(value) >> (64 - shift));
        m_size += width;
    }

    // Frees what the writing reserved beyond the bits.
    void shrink() { m_words.shrink_to_fit(); }
    // The memory held besides the object itself.
    std::size_t bytes() const { return m_words.capacity() * sizeof(std::uint64_t); }

    class Reader {
    public:
        explicit Reader(const PackedBits& bits) : m_words(bits.m_words) {}
        std::uint32_t get(unsigned width) {
            if (width == 0)
                return 0;
            const std::size_t word = m_position / 64;
            const unsigned shift = unsigned(m_position % 64);
            std::uint64_t value = m_words[word] >> shift;
            if (shift + width > 64)
                value |= m_words[word + 1] << (64 - shift);
            m_position += width;
            return std::uint32_t(value & ((std::uint64_t(1) << width) - 1));
        }

    private:
        const std::vector<std::uint64_t>& m_words;
        std::size_t m_position = 0;
    };

private:
    std::vector<std::uint64_t> m_words;
    std::size_t m_size = 0; // bits written
};

// A sequence of Ids kept compactly: as runs of consecutive numbers where
// they form few runs (the Ids of a list in its numbered order are one run),
// else packed with the bits the largest needs.
class PackedIds {
public:
    PackedIds() = default;
    explicit PackedIds(const std::vector<std::uint32_t>& ids);
    std::vector<std::uint32_t> unpack() const;
    // The memory held besides the object itself.
    std::size_t bytes() const;

private:
    struct Run {
        std::uint32_t first;
        std::uint32_t length;
    };
    std::size_t m_count = 0;
    std::vector<Run> m_runs; // used when not empty
    PackedBits m_bits;
    unsigned m_width = 0;
};
