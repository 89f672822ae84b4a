#pragma once

#include "settings/ColorText.h"

#include <QLineEdit>
#include <QPointer>
#include <QTableView>
#include <functional>

class SiteListModel;

// The search-site editor's grid: a title row, a name column and a link
// column over a SiteListModel. The current cell is always open in a cell
// editor while the grid has the focus, and what is typed is stored at every
// change. The grid's own key rules: Insert on a row with a name inserts a
// blank row there; Down on a last row with a name appends a blank row;
// leaving a blank row removes it; Escape undoes the current cell's change,
// or else removes the current row when it is blank. No other key removes a
// row.
class TValueListEditor : public QTableView {
    Q_OBJECT
public:
    explicit TValueListEditor(QWidget* parent = nullptr);

    SiteListModel* siteModel() const { return m_model; }

    ColorValue backgroundColor() const { return m_background; }
    ColorValue fontColor() const { return m_fontColor; }
    void setGridColors(ColorValue background, ColorValue font);

    // The current cell (data rows counted from 0).
    int currentRow() const { return currentIndex().row(); }
    int currentColumn() const { return currentIndex().column(); }
    void setCurrentCell(int row, int column);
    // The open cell editor, if any.
    QLineEdit* cellEditor() const;

    // The window's handlers: every key-down that reaches the grid and is not
    // used up by its own rules, and the painting of each data cell (grid
    // rows counted from 1, row 0 being the titles).
    std::function<void(int key, Qt::KeyboardModifiers modifiers)> OnKeyDown;
    std::function<void(QPainter& painter, int column, int row, const QRect& rect)> OnDrawCell;

protected:
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    friend class SiteCellDelegate;
    // Runs the grid's key rules and the window's handler; true when the key
    // is used up.
    bool keyDown(QKeyEvent* event);
    void escape();
    void storeEditorText(QLineEdit* editor, const QPersistentModelIndex& index);
    void cellEntered();

    SiteListModel* m_model;
    QPointer<QLineEdit> m_editor;
    QString m_enteredText;  // the current cell's text when it was entered
    bool m_storing = false; // a typed change is being stored
    bool m_removing = false;
    ColorValue m_background = 0x00F4F4F4;
    ColorValue m_fontColor = kWindowText;
};
