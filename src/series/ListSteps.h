#pragma once

#include "series/ListHistory.h"
#include "series/PackedBits.h"
#include "series/SeriesList.h"

#include <memory>
#include <vector>

// The undoable changes of the list that the commands are made of. Each is
// pushed on the model's history (SeriesModel::history()), which applies it.

// Puts rows in: `rows` (their Ids included) go to `positions`, ascending,
// the positions they have afterwards. Add is one row at the end.
class InsertRowsStep : public ListStep {
public:
    InsertRowsStep(QString text, std::vector<int> positions, SeriesList rows);
    StepEffect redo(SeriesModel& model) override;
    StepEffect undo(SeriesModel& model) override;
    std::size_t bytes() const override;

private:
    std::vector<int> m_positions;
    SeriesList m_rows;
};

// Takes out the rows at `positions` (ascending), keeping them for undo.
class RemoveRowsStep : public ListStep {
public:
    RemoveRowsStep(QString text, std::vector<int> positions);
    StepEffect redo(SeriesModel& model) override;
    StepEffect undo(SeriesModel& model) override;
    std::size_t bytes() const override;

private:
    std::vector<int> m_positions;
    SeriesList m_removed; // filled at the first redo
};

// Gives the rows at `positions` new fields; their Ids and places stay.
// Setting the fields a row already has is no change.
class SetRecordsStep : public ListStep {
public:
    SetRecordsStep(QString text, std::vector<int> positions, std::vector<SeriesRecord> records);
    StepEffect redo(SeriesModel& model) override;
    StepEffect undo(SeriesModel& model) override;
    std::size_t bytes() const override;

private:
    // Puts m_records into the rows and keeps what they held instead.
    StepEffect swapRecords(SeriesModel& model);

    std::vector<int> m_positions;
    std::vector<SeriesRecord> m_records; // what redo or undo puts in next
};

// Gives every row the Id of its position (Id Fix), keeping the old Ids.
// Rows already numbered so are no change.
class RenumberStep : public ListStep {
public:
    explicit RenumberStep(QString text);
    StepEffect redo(SeriesModel& model) override;
    StepEffect undo(SeriesModel& model) override;
    std::size_t bytes() const override;

private:
    PackedIds m_oldIds;
};

// Replaces the whole list (a restored backup), keeping the other one.
// Rows equal to the list's, Ids and order included, are no change.
class ReplaceListStep : public ListStep {
public:
    ReplaceListStep(QString text, SeriesList list);
    StepEffect redo(SeriesModel& model) override;
    StepEffect undo(SeriesModel& model) override;
    std::size_t bytes() const override;

private:
    SeriesList m_other;
};

// Several steps as one: applied in order, undone in reverse order. The rows
// brought back are those the parts report; a part after the one bringing
// rows back must not insert, remove or move rows. Parts that change
// nothing at the first redo are dropped; with none left, the whole is no
// change.
class CompositeStep : public ListStep {
public:
    CompositeStep(QString text, std::vector<std::unique_ptr<ListStep>> parts);
    StepEffect redo(SeriesModel& model) override;
    StepEffect undo(SeriesModel& model) override;
    std::size_t bytes() const override;

private:
    std::vector<std::unique_ptr<ListStep>> m_parts;
    bool m_applied = false;
};
