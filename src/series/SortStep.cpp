#include "series/SortStep.h"

#include "series/SeriesModel.h"

#include <algorithm>

namespace {

// The group of equal keys of each row, numbered up the sorted order: for
// the row at present position i, group[i].
std::vector<std::uint32_t> groupsOf(const SeriesList& list, const SortStep::Less& less,
                                    const std::vector<std::uint32_t>& order,
                                    std::uint32_t& groups) {
    std::vector<std::uint32_t> group(order.size());
    groups = 0;
    for (std::size_t j = 0; j < order.size(); ++j) {
        if (j > 0 && less(list, list.row(int(order[j - 1])), list.row(int(order[j]))))
            ++groups;
        group[order[j]] = groups;
    }
    ++groups;
    return group;
}

std::vector<std::uint32_t> presentOrder(std::size_t n) {
    std::vector<std::uint32_t> order(n);
    for (std::uint32_t i = 0; i < n; ++i)
        order[i] = i;
    return order;
}

// Writes, for the rows at positions [first, end) of a stretch, each row's
// group as its rank among the groups in the stretch. Returns the bits
// written.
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

bool SortStep::Order::less(const SeriesList& list, const SeriesList::Row& a,
                           const SeriesList::Row& b) const {
    for (const Key& key : keys) {
        if (key.less(list, a, b))
            return true;
        if (key.less(list, b, a))
            return false;
    }
    return ids && a.id < b.id;
}

SortStep::SortStep(QString text, int key, Less less)
    : ListStep(std::move(text)), m_sort{key, std::move(less)} {}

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
    const std::vector<std::uint32_t> order =
        list.sortedOrder([&](const SeriesList::Row& a, const SeriesList::Row& b) {
            return m_sort.less(list, a, b);
        });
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
    std::vector<Order> bases;
    bases.push_back(Order{{}, true});
    if (const auto* previousSort = dynamic_cast<const SortStep*>(previous))
        bases.push_back(previousSort->after());

    std::vector<std::uint32_t> group;
    std::uint32_t groups = 0;
    std::size_t best = 0; // the bits of the best way so far; 0 before the groups are known
    std::vector<std::uint32_t> scratch;
    for (const Order& base : bases) {
        // An order ending in the Ids must leave no two rows equal (the Ids
        // of a list are all different); then every row is a stretch of its
        // own, and there is nothing to keep.
        bool sorted = true;
        for (int i = 1; i < list.size() && sorted; ++i) {
            sorted = base.ids ? base.less(list, list.row(i - 1), list.row(i))
                              : !base.less(list, list.row(i), list.row(i - 1));
        }
        if (!sorted)
            continue;
        if (base.ids) {
            m_base = base;
            return;
        }
        if (group.empty()) {
            group = groupsOf(list, m_sort.less, order, groups);
            best = n * PackedBits::widthFor(groups);
        }
        PackedBits labels;
        std::size_t bits = 0;
        std::size_t first = 0;
        for (std::size_t i = 1; i <= n && bits < best; ++i) {
            if (i == n || base.less(list, list.row(int(i - 1)), list.row(int(i)))) {
                bits += writeStretch(group, first, i, scratch, labels);
                first = i;
            }
        }
        if (bits < best) {
            best = bits;
            m_base = base;
            m_labels = std::move(labels);
        }
    }
    if (m_base.isEmpty()) {
        // Without a base the whole list is one stretch in which every group
        // occurs, so a row's rank is its group.
        if (group.empty())
            group = groupsOf(list, m_sort.less, order, groups);
        const unsigned width = PackedBits::widthFor(groups);
        for (const std::uint32_t g : group)
            m_labels.put(g, width);
    }
    m_labels.shrink();
}

// The rows are sorted by this step's key, then by what the old order was
// sorted by; the same key again further down adds nothing.
SortStep::Order SortStep::after() const {
    Order order{{m_sort}, m_base.ids};
    for (const Key& key : m_base.keys) {
        if (key.key != m_sort.key)
            order.keys.push_back(key);
    }
    return order;
}

StepEffect SortStep::undo(SeriesModel& model) {
    const SeriesList& list = model.list();
    std::uint32_t groups = 0;
    const std::vector<std::uint32_t> group =
        groupsOf(list, m_sort.less, presentOrder(std::size_t(list.size())), groups);
    const std::vector<std::uint32_t> old = oldOrder(list, group);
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
    // The present rows in the base order: rows that were together in the
    // old order are together here, in their present (sorted) order.
    const std::size_t n = group.size();
    std::vector<std::uint32_t> base = presentOrder(n);
    if (!m_base.isEmpty()) {
        std::stable_sort(base.begin(), base.end(), [&](std::uint32_t a, std::uint32_t b) {
            return m_base.less(list, list.row(int(a)), list.row(int(b)));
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
        if (i < n && (m_base.isEmpty() ||
                      !m_base.less(list, list.row(int(base[i - 1])), list.row(int(base[i])))))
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
    return sizeof(*this) + m_labels.bytes() + m_redoGroups.bytes() +
           m_base.keys.capacity() * sizeof(Key);
}
