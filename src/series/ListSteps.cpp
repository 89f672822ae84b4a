/*
 * Implements each kind of list step on top of SeriesModel's insert, remove, set, renumber and swap
 * calls, storing only what the reverse call needs. A step that finds nothing to change returns an
 * empty StepEffect, so the history drops it. Steps that touch several rows or parts undo their
 * partial work on an exception and rethrow. bytes() adds up the capacities of what each step
 * holds.
 */
#include "series/ListSteps.h"

#include "series/SeriesModel.h"

namespace {

// Counts capacity rather than size, since the spare slots are memory the step holds too.
template <class T> std::size_t vectorBytes(const std::vector<T>& v) {
    return v.capacity() * sizeof(T);
}

} // namespace

// ---- InsertRowsStep ---------------------------------------------------------

InsertRowsStep::InsertRowsStep(QString text, std::vector<int> positions, SeriesList rows)
    : ListStep(std::move(text)), m_positions(std::move(positions)), m_rows(std::move(rows)) {
    // Drops the copied rows' spare storage, so the step holds only what it needs.
    m_rows.shrinkToFit();
}

StepEffect InsertRowsStep::redo(SeriesModel& model) {
    model.insertRecords(m_positions, m_rows);
    // Changed only when there are positions. The inserted positions are reported as brought back,
    // so the window selects them.
    return {!m_positions.empty(), m_positions};
}

StepEffect InsertRowsStep::undo(SeriesModel& model) {
    model.removeRecords(m_positions);
    return {true, {}};
}

std::size_t InsertRowsStep::bytes() const {
    return sizeof(*this) + vectorBytes(m_positions) + m_rows.memoryBytes();
}

// ---- RemoveRowsStep ---------------------------------------------------------

RemoveRowsStep::RemoveRowsStep(QString text, std::vector<int> positions)
    : ListStep(std::move(text)), m_positions(std::move(positions)) {}

StepEffect RemoveRowsStep::redo(SeriesModel& model) {
    if (m_positions.empty())
        return {};
    // Rows are copied out only at the first redo. Later redos reuse m_removed, since a redo only
    // ever runs on the list undo left, which holds those same rows again.
    if (m_removed.isEmpty()) {
        const SeriesList& list = model.list();
        for (const int row : m_positions) {
            std::array<std::string_view, kFieldCount> fields;
            for (int f = 0; f < kFieldCount; ++f)
                fields[std::size_t(f)] = list.field(row, f);
            m_removed.append(list.id(row), fields.data(), kFieldCount);
        }
        m_removed.shrinkToFit();
    }
    model.removeRecords(m_positions);
    return {true, {}};
}

StepEffect RemoveRowsStep::undo(SeriesModel& model) {
    // Puts the saved rows back at their old positions and reports them as brought back.
    model.insertRecords(m_positions, m_removed);
    return {true, m_positions};
}

std::size_t RemoveRowsStep::bytes() const {
    return sizeof(*this) + vectorBytes(m_positions) + m_removed.memoryBytes();
}

// ---- SetRecordsStep ---------------------------------------------------------

SetRecordsStep::SetRecordsStep(QString text, std::vector<int> positions,
                               std::vector<SeriesRecord> records)
    : ListStep(std::move(text)), m_positions(std::move(positions)), m_records(std::move(records)) {}

StepEffect SetRecordsStep::redo(SeriesModel& model) {
    return swapRecords(model);
}

StepEffect SetRecordsStep::undo(SeriesModel& model) {
    return swapRecords(model);
}

StepEffect SetRecordsStep::swapRecords(SeriesModel& model) {
    // Scans only until the first record that differs. If every position already holds its record,
    // nothing changes and the step is dropped.
    bool differs = false;
    for (std::size_t i = 0; i < m_positions.size() && !differs; ++i)
        differs = model.list().record(m_positions[i]) != m_records[i];
    if (!differs)
        return {};
    std::size_t done = 0;
    try {
        for (; done < m_positions.size(); ++done) {
            // Each swap leaves the displaced record in m_records, so one function serves both
            // directions: after redo m_records holds the old values, after undo the new ones
            // again.
            SeriesRecord old = model.list().record(m_positions[done]);
            model.setRecord(m_positions[done], m_records[done]);
            m_records[done] = std::move(old);
        }
    } catch (...) {
        // Puts back what was already swapped, so the list stays as it was.
        while (done-- > 0) {
            // Swapping again restores both the row and the saved record. The post-decrement skips
            // the entry whose setRecord threw, which was never swapped.
            SeriesRecord put = model.list().record(m_positions[done]);
            model.setRecord(m_positions[done], m_records[done]);
            m_records[done] = std::move(put);
        }
        throw;
    }
    return {true, m_positions};
}

std::size_t SetRecordsStep::bytes() const {
    std::size_t total = sizeof(*this) + vectorBytes(m_positions) + vectorBytes(m_records);
    // Texts longer than a string holds in itself take memory of their own.
    const std::size_t inPlace = std::string().capacity();
    for (const SeriesRecord& record : m_records) {
        for (const std::string& field : record)
            total += field.capacity() > inPlace ? field.capacity() : 0;
    }
    return total;
}

// ---- RenumberStep -----------------------------------------------------------

RenumberStep::RenumberStep(QString text) : ListStep(std::move(text)) {}

StepEffect RenumberStep::redo(SeriesModel& model) {
    const SeriesList& list = model.list();
    std::vector<std::uint32_t> ids(std::size_t(list.size()));
    bool numbered = true;
    for (int i = 0; i < list.size(); ++i) {
        ids[std::size_t(i)] = list.id(i);
        // Stays true only while each id equals its position plus one. With ids 1, 2, 4 it turns
        // false at the third row, so those ids are packed and the list is renumbered.
        numbered = numbered && list.id(i) == std::uint32_t(i + 1);
    }
    if (numbered)
        return {};
    m_oldIds = PackedIds(ids);
    model.renumber();
    return {true, {}};
}

StepEffect RenumberStep::undo(SeriesModel& model) {
    model.setIds(m_oldIds.unpack());
    return {true, {}};
}

std::size_t RenumberStep::bytes() const {
    return sizeof(*this) + m_oldIds.bytes();
}

// ---- ReplaceListStep --------------------------------------------------------

ReplaceListStep::ReplaceListStep(QString text, SeriesList list)
    : ListStep(std::move(text)), m_other(std::move(list)) {}

StepEffect ReplaceListStep::redo(SeriesModel& model) {
    // The swap exchanges lists, so m_other then holds the previous list and undo's identical swap
    // restores it.
    if (m_other == model.list())
        return {};
    model.swapList(m_other);
    return {true, {}};
}

StepEffect ReplaceListStep::undo(SeriesModel& model) {
    model.swapList(m_other);
    return {true, {}};
}

std::size_t ReplaceListStep::bytes() const {
    return sizeof(*this) + m_other.memoryBytes();
}

// ---- CompositeStep ----------------------------------------------------------

CompositeStep::CompositeStep(QString text, std::vector<std::unique_ptr<ListStep>> parts)
    : ListStep(std::move(text)), m_parts(std::move(parts)) {}

StepEffect CompositeStep::redo(SeriesModel& model) {
    StepEffect effect;
    // Collects the parts that changed, in order, so an exception undoes exactly those, newest
    // first.
    std::vector<ListStep*> applied;
    try {
        for (std::unique_ptr<ListStep>& part : m_parts) {
            StepEffect done = part->redo(model);
            if (!done.changed) {
                // Unchanged parts are discarded only on the first redo, since undo calls every
                // remaining part. Later redos keep all parts.
                if (!m_applied)
                    part.reset();
                continue;
            }
            applied.push_back(part.get());
            effect.changed = true;
            effect.broughtBack.insert(effect.broughtBack.end(), done.broughtBack.begin(),
                                      done.broughtBack.end());
        }
    } catch (...) {
        // Undoes the parts already applied, so the list stays as it was.
        for (auto it = applied.rbegin(); it != applied.rend(); ++it)
            (*it)->undo(model);
        throw;
    }
    // Removes the parts reset above.
    std::erase(m_parts, nullptr);
    m_applied = true;
    return effect;
}

StepEffect CompositeStep::undo(SeriesModel& model) {
    StepEffect effect{true, {}};
    // The iterator lives outside the loop so the rollback knows where undo stopped. The part that
    // threw is skipped, and the parts undone before it are redone in list order.
    auto it = m_parts.rbegin();
    try {
        for (; it != m_parts.rend(); ++it) {
            StepEffect part = (*it)->undo(model);
            effect.broughtBack.insert(effect.broughtBack.end(), part.broughtBack.begin(),
                                      part.broughtBack.end());
        }
    } catch (...) {
        // Redoes the parts already undone, so the list stays as it was.
        while (it != m_parts.rbegin())
            (*--it)->redo(model);
        throw;
    }
    return effect;
}

std::size_t CompositeStep::bytes() const {
    // The vector of part pointers plus each part's own memory.
    std::size_t total = sizeof(*this) + vectorBytes(m_parts);
    for (const auto& part : m_parts)
        total += part->bytes();
    return total;
}
