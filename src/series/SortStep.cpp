#include "series/SortStep.h"

#include "series/SeriesModel.h"

#include <algorithm>

namespace {

using Less = SortStep::Less;

// True when the rows in their present order never go down by `less`.
bool isSortedBy(const SeriesList& list, const Less& less) {
    for (int i = 1; i < list.size(); ++i) {
        if (less(list, list.row(i), list.row(i - 1)))
            return false;
    }
    return true;
}

bool isInIdOrder(const SeriesList& list) {
    for (int i = 1; i < list.size(); ++i) {
        if (list.id(i) <= list.id(i - 1))
            return false;
    }
    return true;
}

// Writes, for the rows at positions [first, end) of a stretch whose rows are
// all equal by the base order, each row's group as its rank among the
// groups in the stretch. Returns the bits written.
std::size_t writeStretch(const std::vector<std::uint32_t>& group, std::size_t first,
                         std::size_t end, std::vector<std::uint32_t>& scratch, PackedBits& labels) {
    scratch.assign(group.begin() + std::ptrdiff_t(first), group.begin() + std::ptrdiff_t(end));
    std::sort(scratch.begin(), scratch.end());
    scratch.erase(std::unique(scratch.begin(), scratch.end()), scratch.end());
    const unsigned width = PackedBits::widthFor(scratch.size());
    if (width == 0)
        return 0;
    for (std::size_t i = first; i < end; ++i) {
        const auto rank = std::lower_bound(scratch.begin(), scratch.end(), group[i]);
        labels.put(std::uint32_t(rank - scratch.begin()), width);
    }
    return (end - first) * width;
}

} // namespace

SortStep::SortStep(QString text, Less less) : ListStep(std::move(text)), m_less(std::move(less)) {}

StepEffect SortStep::redo(SeriesModel& model) {
    const SeriesList& list = model.list();
    if (m_groupCount > 0) {
        // A counting sort by the groups undo noted, which is stable.
        std::vector<std::uint32_t> group(std::size_t(list.size()));
        std::vector<std::uint32_t> next(m_groupCount + 1, 0);
        PackedBits::Reader reader(m_redoGroups);
        const unsigned width = PackedBits::widthFor(m_groupCount);
        for (std::uint32_t& g : group) {
            g = reader.get(width);
            ++next[g + 1];
        }
        for (std::size_t g = 1; g < next.size(); ++g)
            next[g] += next[g - 1];
        std::vector<std::uint32_t> order(group.size());
        for (std::uint32_t i = 0; i < group.size(); ++i)
            order[next[group[i]]++] = i;
        m_redoGroups = PackedBits();
        m_groupCount = 0;
        model.reorder(order);
        return {true, {}};
    }
    const std::vector<std::uint32_t> order = list.sortedOrder(
        [&](const SeriesList::Row& a, const SeriesList::Row& b) { return m_less(list, a, b); });
    if (isIdentityOrder(order))
        return {};
    if (!m_recorded)
        record(list, order, model.history().lastApplied());
    model.reorder(order);
    return {true, {}};
}

void SortStep::record(const SeriesList& list, const std::vector<std::uint32_t>& order,
                      const ListStep* previous) {
    m_recorded = true;
    const std::size_t n = order.size();
    if (isInIdOrder(list)) {
        // The Ids are unique, so they alone give the old order back.
        m_base = Base::Ids;
        return;
    }

    // The group of equal keys each row falls in, numbered in sorted order,
    // by the row's present (old) position.
    std::vector<std::uint32_t> group(n);
    std::uint32_t groups = 0;
    for (std::size_t j = 0; j < n; ++j) {
        if (j > 0 && m_less(list, list.row(int(order[j - 1])), list.row(int(order[j]))))
            ++groups;
        group[order[j]] = groups;
    }
    ++groups;

    // Without a base the whole list is one stretch in which every group
    // occurs, so a row's rank is its group.
    const unsigned plainWidth = PackedBits::widthFor(groups);
    const std::size_t plainBits = n * plainWidth;

    const auto* previousSort = dynamic_cast<const SortStep*>(previous);
    if (previousSort && plainBits > 0 && isSortedBy(list, previousSort->m_less)) {
        const Less& base = previousSort->m_less;
        PackedBits labels;
        std::vector<std::uint32_t> scratch;
        std::size_t bits = 0;
        std::size_t first = 0;
        for (std::size_t i = 1; i <= n && bits < plainBits; ++i) {
            if (i == n || base(list, list.row(int(i - 1)), list.row(int(i)))) {
                bits += writeStretch(group, first, i, scratch, labels);
                first = i;
            }
        }
        if (bits < plainBits) {
            m_base = Base::PreviousSort;
            m_baseLess = base;
            m_labels = std::move(labels);
            m_labels.shrink();
            return;
        }
    }
    m_base = Base::None;
    for (std::size_t i = 0; i < n; ++i)
        m_labels.put(group[i], plainWidth);
    m_labels.shrink();
}

StepEffect SortStep::undo(SeriesModel& model) {
    const SeriesList& list = model.list();
    const std::size_t n = std::size_t(list.size());

    // The group of equal keys of each present position.
    std::vector<std::uint32_t> group(n);
    std::uint32_t groups = 0;
    for (std::size_t j = 0; j < n; ++j) {
        if (j > 0 && m_less(list, list.row(int(j - 1)), list.row(int(j))))
            ++groups;
        group[j] = groups;
    }
    ++groups;

    std::vector<std::uint32_t> old(n);
    for (std::uint32_t i = 0; i < n; ++i)
        old[i] = i;
    if (m_base == Base::Ids) {
        std::sort(old.begin(), old.end(), [&list](std::uint32_t a, std::uint32_t b) {
            return list.id(int(a)) < list.id(int(b));
        });
    } else {
        old = oldOrder(list, group);
    }
    const unsigned width = PackedBits::widthFor(groups);
    for (const std::uint32_t from : old)
        m_redoGroups.put(group[from], width);
    m_redoGroups.shrink();
    m_groupCount = groups;
    model.reorder(old);
    return {true, {}};
}

std::vector<std::uint32_t> SortStep::oldOrder(const SeriesList& list,
                                              const std::vector<std::uint32_t>& group) const {
    // The base order of the present rows: rows that were together in the
    // old order are together here, in their present (sorted) order.
    const std::size_t n = group.size();
    std::vector<std::uint32_t> base(n);
    for (std::uint32_t i = 0; i < n; ++i)
        base[i] = i;
    if (m_base == Base::PreviousSort) {
        std::stable_sort(base.begin(), base.end(), [&](std::uint32_t a, std::uint32_t b) {
            return m_baseLess(list, list.row(int(a)), list.row(int(b)));
        });
    }

    // Within each stretch of the base order the rows are in present order,
    // so their groups go up: each group is a run, read from in turn as the
    // labels say.
    std::vector<std::uint32_t> old(n);
    std::vector<std::size_t> cursor;
    PackedBits::Reader labels(m_labels);
    std::size_t first = 0;
    for (std::size_t i = 1; i <= n; ++i) {
        const bool stretchEnds =
            i == n || (m_base == Base::PreviousSort &&
                       m_baseLess(list, list.row(int(base[i - 1])), list.row(int(base[i]))));
        if (!stretchEnds)
            continue;
        cursor.clear();
        for (std::size_t k = first; k < i; ++k) {
            if (k == first || group[base[k]] != group[base[k - 1]])
                cursor.push_back(k);
        }
        const unsigned width = PackedBits::widthFor(cursor.size());
        for (std::size_t k = first; k < i; ++k)
            old[k] = base[cursor[labels.get(width)]++];
        first = i;
    }
    return old;
}

std::size_t SortStep::bytes() const {
    return sizeof(*this) - 2 * sizeof(PackedBits) + m_labels.bytes() + m_redoGroups.bytes();
}
