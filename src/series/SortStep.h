#pragma once

#include "series/ListHistory.h"
#include "series/PackedBits.h"
#include "series/SeriesList.h"

#include <functional>
#include <vector>

// A stable sort of all rows (a column click). Redo sorts again, which gives
// the same order every time; undo needs the order before, which the step
// keeps in compact form rather than as one position per row:
//
// A stable sort keeps the old order among rows with equal keys, so the old
// order is known once it is known, for each old position, which group of
// equal keys the row there belongs to. And the old order was often sorted
// itself: by the Ids (as loaded, or after Id Fix), or by the sorts before
// (each ordering the rows the next one found equal, down to the Ids where
// the first sort found the rows in Id order). Sorting the rows by that
// order brings together the rows that lay together in the old order, and
// leaves only the rows within each such stretch to tell apart. The step
// keeps, per old position, the row's group as a number among the groups in
// its stretch, in as few bits as that takes: nothing at all when every
// stretch is one row (a sort of rows in Id order, or after sorts that left
// no ties), a few bits per row otherwise.
//
// While undone, the step keeps each row's group instead, so that redo
// orders the rows by these numbers without comparing a single text.
class SortStep : public ListStep {
public:
    // Whether row a sorts before row b; a strict weak order.
    using Less = std::function<bool(const SeriesList& list, const SeriesList::Row& a,
                                    const SeriesList::Row& b)>;

    // `key` names what `less` compares (a column): sorts by the same key,
    // in either direction, find the same rows equal.
    SortStep(QString text, int key, Less less);
    StepEffect redo(SeriesModel& model) override;
    StepEffect undo(SeriesModel& model) override;
    std::size_t bytes() const override;

private:
    struct Key {
        int key;
        Less less;
    };
    // An order of rows by keys, each ordering the rows the ones before it
    // find equal, then, with `ids`, by Id, which leaves no rows equal.
    struct Order {
        std::vector<Key> keys;
        bool ids = false;

        bool isEmpty() const { return keys.empty() && !ids; }
        bool less(const SeriesList& list, const SeriesList::Row& a, const SeriesList::Row& b) const;
    };

    void record(const SeriesList& list, const std::vector<std::uint32_t>& order,
                const ListStep* previous);
    // The order the rows have after this step.
    Order after() const;
    // The old order of the present rows: for each old position, the row's
    // present position. `group` is each present row's group.
    std::vector<std::uint32_t> oldOrder(const SeriesList& list,
                                        const std::vector<std::uint32_t>& group) const;

    Key m_sort;
    bool m_recorded = false;
    Order m_base;        // what the old order was sorted by; empty when nothing
    PackedBits m_labels; // per old position, the row's group among those in its stretch
    // While undone: per position, the row's group, and the number of groups.
    PackedBits m_redoGroups;
    std::uint32_t m_groupCount = 0;
};
