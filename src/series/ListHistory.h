#pragma once

#include <QObject>
#include <QString>
#include <cstddef>
#include <deque>
#include <memory>
#include <vector>

class SeriesModel;

// What applying a step did: whether the list changed, and the rows it
// brought back (their positions afterwards), which the window selects after
// an undo or a redo.
struct StepEffect {
    bool changed = false;
    std::vector<int> broughtBack;
};

// One change of the list that can be undone and redone. A command makes a
// step describing its change and hands it to ListHistory::push, which
// applies it (redo) for the first time; the step then records what undo
// needs, and only that: a removal keeps the removed rows, a sort the old
// order in compact form. A new kind of change is a new subclass, or a
// CompositeStep of the existing ones (ListSteps.h).
//
// The history calls undo() only on the list redo() left, and redo() only on
// the list undo() left, so a step may rely on the rows being exactly as it
// left them. A step that throws must leave the list as it was.
class ListStep {
public:
    explicit ListStep(QString text) : m_text(std::move(text)) {}
    virtual ~ListStep();
    ListStep(const ListStep&) = delete;
    ListStep& operator=(const ListStep&) = delete;

    // What the Edit menu names the change: "Undo <text>".
    const QString& text() const { return m_text; }
    // Applies the change. At the first call, `changed` false means there
    // was nothing to change: the step is then dropped.
    virtual StepEffect redo(SeriesModel& model) = 0;
    virtual StepEffect undo(SeriesModel& model) = 0;
    // The memory the step holds, for the history's budget.
    virtual std::size_t bytes() const = 0;

private:
    QString m_text;
};

// The undo history of a series list: at most kStepLimit steps, and the
// oldest steps beyond kByteBudget bytes are dropped too (the newest step is
// always kept, whatever it holds). It remembers the clean state, the list
// as last loaded or saved, so that "Modified" can follow it.
class ListHistory : public QObject {
    Q_OBJECT
public:
    static constexpr int kStepLimit = 100;
    static constexpr std::size_t kByteBudget = std::size_t(16) << 20;

    explicit ListHistory(SeriesModel& model);
    ~ListHistory() override;

    // Applies `step` and, when it changed the list, keeps it as the newest
    // step, dropping the steps that could have been redone.
    StepEffect push(std::unique_ptr<ListStep> step);
    // Nothing happens (and nothing changes) when there is nothing to undo
    // or redo.
    StepEffect undo();
    StepEffect redo();

    bool canUndo() const { return m_index > 0; }
    bool canRedo() const { return m_index < int(m_steps.size()); }
    // "Undo Delete", "Redo Sort"; "Undo" and "Redo" when there is nothing.
    QString undoText() const;
    QString redoText() const;
    // The step the list is the result of, if any.
    const ListStep* lastApplied() const;

    // The list is as it was last loaded or saved.
    bool isClean() const { return m_index == m_cleanIndex; }
    void setClean();
    // Forgets every step; the list as it is counts as clean.
    void clear();

    int count() const { return int(m_steps.size()); }
    std::size_t bytes() const;
    // For tests: other limits than kStepLimit and kByteBudget.
    void setLimits(int steps, std::size_t bytes);

signals:
    // After every push, undo, redo, clear and setClean.
    void changed();

private:
    void dropOldSteps();

    SeriesModel& m_model;
    std::deque<std::unique_ptr<ListStep>> m_steps;
    int m_index = 0;      // the steps applied: m_steps[0 .. m_index)
    int m_cleanIndex = 0; // m_index of the clean state; -1 when no longer reachable
    int m_stepLimit = kStepLimit;
    std::size_t m_byteBudget = kByteBudget;
};
