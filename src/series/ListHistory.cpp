/*
 * Keeps a list's undo history as a deque of owned steps, with an index that splits the applied
 * steps from the redoable ones and a clean index that marks the saved state. push applies a step
 * and drops the redo tail before keeping the step. undo and redo move the index by one, and only
 * after the step succeeds. dropOldSteps trims from the front under the step and byte limits and
 * shifts both indices.
 */
#include "series/ListHistory.h"

#include <algorithm>

ListStep::~ListStep() = default;

ListHistory::ListHistory(SeriesModel& model) : m_model(model) {}

ListHistory::~ListHistory() = default;

StepEffect ListHistory::push(std::unique_ptr<ListStep> step) {
    StepEffect effect = step->redo(m_model);
    if (!effect.changed)
        return effect;
    while (canRedo())
        m_steps.pop_back();
    // A clean state inside the dropped redo tail can no longer be reached, so it becomes -1. For
    // example, with index 2 and clean 3, the push leaves index 3 on a list that differs from the
    // saved one.
    if (m_cleanIndex > m_index)
        m_cleanIndex = -1;
    m_steps.push_back(std::move(step));
    ++m_index;
    dropOldSteps();
    emit changed();
    return effect;
}

StepEffect ListHistory::undo() {
    if (!canUndo())
        return {};
    // The index moves only once the step is undone, so a step that fails
    // stays where it was.
    StepEffect effect = m_steps[std::size_t(m_index - 1)]->undo(m_model);
    --m_index;
    emit changed();
    return effect;
}

StepEffect ListHistory::redo() {
    if (!canRedo())
        return {};
    StepEffect effect = m_steps[std::size_t(m_index)]->redo(m_model);
    ++m_index;
    emit changed();
    return effect;
}

QString ListHistory::undoText() const {
    return canUndo() ? QStringLiteral("Undo ") + m_steps[std::size_t(m_index - 1)]->text()
                     : QStringLiteral("Undo");
}

QString ListHistory::redoText() const {
    return canRedo() ? QStringLiteral("Redo ") + m_steps[std::size_t(m_index)]->text()
                     : QStringLiteral("Redo");
}

const ListStep* ListHistory::lastApplied() const {
    return canUndo() ? m_steps[std::size_t(m_index - 1)].get() : nullptr;
}

void ListHistory::setClean() {
    m_cleanIndex = m_index;
    emit changed();
}

void ListHistory::clear() {
    m_steps.clear();
    m_index = 0;
    m_cleanIndex = 0;
    emit changed();
}

std::size_t ListHistory::bytes() const {
    std::size_t total = 0;
    for (const auto& step : m_steps)
        total += step->bytes();
    return total;
}

void ListHistory::setLimits(int steps, std::size_t bytes) {
    m_stepLimit = std::max(1, steps);
    m_byteBudget = bytes;
    dropOldSteps();
    emit changed();
}

// Drops applied steps from the oldest end.
void ListHistory::dropOldSteps() {
    std::size_t total = bytes();
    // Only applied steps go. Once m_index reaches 0 the loop stops, so redoable steps may leave
    // the count above the limit. Since the size must exceed 1, the newest step stays.
    while (m_steps.size() > 1 && m_index > 0 &&
           (int(m_steps.size()) > m_stepLimit || total > m_byteBudget)) {
        total -= m_steps.front()->bytes();
        m_steps.pop_front();
        --m_index;
        // The state before the dropped step can no longer be reached.
        m_cleanIndex = m_cleanIndex > 0 ? m_cleanIndex - 1 : -1;
    }
}
