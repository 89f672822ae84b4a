#pragma once

#include "series/ListHistory.h"
#include "series/PackedBits.h"
#include "series/SeriesList.h"

#include <functional>

// A stable sort of all rows (a column click). Redo sorts again, which gives
// the same order every time; undo needs the order before, which the step
// keeps in compact form rather than as one position per row:
//
// A stable sort keeps the old order among rows with equal keys, so the old
// order is known once it is known, for each old position, which group of
// equal keys the row there belongs to. And the old order was often sorted
// itself: by the Ids (as loaded, or after Id Fix), or by the previous sort,
// whose key then orders the groups of the old order and leaves only the
// rows within each of its groups of equal keys to tell apart. The step
// keeps, per old position, the row's group as a number among the groups
// that can occur there, in as few bits as that takes: nothing at all for a
// sort of rows in Id order or for the second click on the same column, a
// few bits per row otherwise.
//
// While undone, the step keeps each row's group instead, so that redo
// orders the rows by these numbers without comparing a single text.
class SortStep : public ListStep {
public:
    // Whether row a sorts before row b; a strict weak order.
    using Less = std::function<bool(const SeriesList& list, const SeriesList::Row& a,
                                    const SeriesList::Row& b)>;

    SortStep(QString text, Less less);
    StepEffect redo(SeriesModel& model) override;
    StepEffect undo(SeriesModel& model) override;
    std::size_t bytes() const override;

    const Less& less() const { return m_less; }

private:
    // What the old order was sorted by, besides the groups.
    enum class Base { None, Ids, PreviousSort };

    void record(const SeriesList& list, const std::vector<std::uint32_t>& order,
                const ListStep* previous);
    // The old order of the present rows (Base::None or PreviousSort): for
    // each old position, the row's present position. `group` is each present
    // row's group.
    std::vector<std::uint32_t> oldOrder(const SeriesList& list,
                                        const std::vector<std::uint32_t>& group) const;

    Less m_less;
    bool m_recorded = false;
    Base m_base = Base::None;
    Less m_baseLess;     // the previous sort's order, for Base::PreviousSort
    PackedBits m_labels; // per old position, the row's group among those possible there
    // While undone: per position, the row's group, and the number of groups.
    PackedBits m_redoGroups;
    std::uint32_t m_groupCount = 0;
};
