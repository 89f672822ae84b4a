/*
 * Encodes an Id sequence in one of two compact forms, chosen once at construction, and unpack
 * reverses whichever form was chosen. Runs of consecutive numbers are kept when they cost no more
 * bits than packing every Id at the width of the largest.
 */
#include "series/PackedBits.h"

#include <algorithm>

PackedIds::PackedIds(const std::vector<std::uint32_t>& ids) : m_count(ids.size()) {
    // An empty sequence keeps no runs and no bits; unpack then returns an empty vector through the
    // bit path, because m_count is 0.
    if (ids.empty())
        return;
    std::size_t runs = 1;
    for (std::size_t i = 1; i < ids.size(); ++i)
        runs += ids[i] != ids[i - 1] + 1 ? 1 : 0;
    // The width comes from max + 1 so that the largest Id itself fits: Ids up to 1000 give
    // widthFor(1001), which is 10 bits.
    m_width = PackedBits::widthFor(std::size_t(*std::max_element(ids.begin(), ids.end())) + 1);
    // For example, Ids 1 to 1000 form one run costing 64 bits, against 10,000 bits packed, so the
    // run form is taken.
    if (runs * sizeof(Run) * 8 <= ids.size() * m_width) {
        m_runs.reserve(runs);
        for (std::size_t i = 0; i < ids.size(); ++i) {
            if (i > 0 && ids[i] == ids[i - 1] + 1)
                ++m_runs.back().length;
            else
                m_runs.push_back({ids[i], 1});
        }
        return;
    }
    for (const std::uint32_t id : ids)
        m_bits.put(id, m_width);
    m_bits.shrink();
}

std::vector<std::uint32_t> PackedIds::unpack() const {
    std::vector<std::uint32_t> ids;
    ids.reserve(m_count);
    // A non-empty m_runs marks the run form, so no separate flag is needed.
    if (!m_runs.empty()) {
        for (const Run& run : m_runs) {
            for (std::uint32_t k = 0; k < run.length; ++k)
                ids.push_back(run.first + k);
        }
        return ids;
    }
    PackedBits::Reader reader(m_bits);
    for (std::size_t i = 0; i < m_count; ++i)
        ids.push_back(reader.get(m_width));
    return ids;
}

std::size_t PackedIds::bytes() const {
    return m_runs.capacity() * sizeof(Run) + m_bits.bytes();
}
