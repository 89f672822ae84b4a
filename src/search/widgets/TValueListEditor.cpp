#include "search/widgets/TValueListEditor.h"

#include "platform/widgets/Dialogs.h"
#include "search/SiteListModel.h"

#include <QCoreApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPainter>
#include <QScopedValueRollback>
#include <QStyledItemDelegate>

namespace {

constexpr int kRowHeight = 15;
constexpr int kNameColumnWidth = 269;

Qt::KeyboardModifiers heldModifiers(const QKeyEvent* event) {
    return event->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier);
}

} // namespace

// Opens a plain line editor on a cell, stores its text at every change and
// hands the painting of each cell to the grid's handler.
class SiteCellDelegate : public QStyledItemDelegate {
public:
    explicit SiteCellDelegate(TValueListEditor* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        auto* editor = new QLineEdit(parent);
        editor->setFrame(false);
        const QPersistentModelIndex cell(index);
        connect(editor, &QLineEdit::textEdited, m_grid,
                [grid = m_grid, editor, cell] { grid->storeEditorText(editor, cell); });
        m_grid->m_editor = editor;
        return editor;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // Rewriting the same text would move the cursor while the user types.
        auto* line = static_cast<QLineEdit*>(editor);
        const QString text = index.data(Qt::EditRole).toString();
        if (line->text() != text)
            line->setText(text);
    }

    // The text is stored as it is typed.
    void setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const override {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        if (!m_grid->OnDrawCell) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        painter->save();
        m_grid->OnDrawCell(*painter, index.column(), index.row() + 1, option.rect);
        painter->restore();
    }

protected:
    bool eventFilter(QObject* object, QEvent* event) override {
        if (event->type() == QEvent::FocusOut) {
            // Another window (a message box) taking the focus leaves the
            // cell open, cursor and all, for when the window comes back.
            const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
            if (reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason)
                return false;
        }
        if (event->type() != QEvent::KeyPress)
            return QStyledItemDelegate::eventFilter(object, event);
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        case Qt::Key_Insert: {
            // The grid and the window see every Insert first; then the
            // editor does its own paste or copy.
            if (m_grid->keyDown(key))
                return true;
            auto* editor = static_cast<QLineEdit*>(object);
            if (heldModifiers(key) == Qt::ShiftModifier)
                editor->paste();
            else if (heldModifiers(key) == Qt::ControlModifier)
                editor->copy();
            return true;
        }
        case Qt::Key_Escape:
            m_grid->keyDown(key);
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right: {
            // At the edge of the text (or with all of it selected) the
            // arrow moves to the next cell instead.
            const auto* editor = static_cast<QLineEdit*>(object);
            const int edge = key->key() == Qt::Key_Left ? 0 : int(editor->text().size());
            const bool allSelected = editor->selectedText().size() == editor->text().size();
            if (!allSelected && (editor->hasSelectedText() || editor->cursorPosition() != edge))
                return false;
            QCoreApplication::sendEvent(m_grid, key);
            return true;
        }
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The text is stored already; Enter neither leaves the cell nor
            // presses a button of the window.
            return true;
        default:
            // Tab leaves the grid; keys the editor does not use go on to
            // the grid's own key handling.
            return false;
        }
    }

private:
    TValueListEditor* m_grid;
};

TValueListEditor::TValueListEditor(QWidget* parent)
    : QTableView(parent), m_model(new SiteListModel(this)) {
    setModel(m_model);
    setItemDelegate(new SiteCellDelegate(this));
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::AllEditTriggers);
    setTabKeyNavigation(false);
    setShowGrid(true);
    setWordWrap(false);
    setCornerButtonEnabled(false);
    setHorizontalScrollMode(QAbstractItemView::ScrollPerPixel);

    verticalHeader()->hide();
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    verticalHeader()->setMinimumSectionSize(kRowHeight);
    verticalHeader()->setDefaultSectionSize(kRowHeight);

    QHeaderView* header = horizontalHeader();
    header->setSectionsClickable(false);
    header->setHighlightSections(false);
    header->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    header->setStretchLastSection(true);
    header->setFixedHeight(kRowHeight + 2);
    setColumnWidth(SiteListModel::NameColumn, kNameColumnWidth);

    setGridColors(m_background, m_fontColor);

    // A change made to the current cell by anything but typing (a site
    // written into the current row) becomes its text on entry.
    connect(m_model, &QAbstractItemModel::dataChanged, this, [this](const QModelIndex& topLeft) {
        if (!m_storing && topLeft == currentIndex())
            cellEntered();
    });
    setCurrentCell(0, SiteListModel::LinkColumn);
}

void TValueListEditor::setGridColors(ColorValue background, ColorValue font) {
    m_background = background;
    m_fontColor = font;
    setPalette(withCellColors(palette(), background, font));
    viewport()->update();
}

void TValueListEditor::setCurrentCell(int row, int column) {
    setCurrentIndex(m_model->index(row, column));
}

QLineEdit* TValueListEditor::cellEditor() const {
    return m_editor && m_editor->isVisible() ? m_editor.data() : nullptr;
}

void TValueListEditor::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    // Leaving a blank row removes it; the row moved to keeps its content
    // and stays current, one number lower when it lay below.
    if (!m_removing && previous.isValid() && current.isValid() && previous.row() != current.row() &&
        m_model->isBlankRow(previous.row())) {
        const QScopedValueRollback removing(m_removing, true);
        m_model->removeBlankRow(previous.row());
    }
    cellEntered();
}

void TValueListEditor::cellEntered() {
    m_enteredText = m_model->text(currentRow(), currentColumn());
}

void TValueListEditor::focusInEvent(QFocusEvent* event) {
    QTableView::focusInEvent(event);
    if (QLineEdit* editor = cellEditor())
        editor->setFocus();
    else if (currentIndex().isValid())
        edit(currentIndex());
}

// Keys the cell editor leaves (Insert and Escape never among them) come here.
void TValueListEditor::keyPressEvent(QKeyEvent* event) {
    if (!keyDown(event))
        QTableView::keyPressEvent(event);
}

bool TValueListEditor::keyDown(QKeyEvent* event) {
    const int key = event->key();
    const bool plain = heldModifiers(event) == Qt::NoModifier;
    const int row = currentRow();
    const int column = currentColumn();
    if (key == Qt::Key_Insert && plain &&
        !m_model->text(row, SiteListModel::NameColumn).isEmpty()) {
        m_model->insertBlankRow(row);
        setCurrentCell(row, column);
        return true;
    }
    if (OnKeyDown)
        Dialogs::guard(window(), [&] { OnKeyDown(key, heldModifiers(event)); });
    if (key == Qt::Key_Down && plain && row == m_model->rowCount() - 1 &&
        !m_model->text(row, SiteListModel::NameColumn).isEmpty()) {
        m_model->appendBlankRow();
        setCurrentCell(row + 1, column);
        return true;
    }
    if (key == Qt::Key_Escape) {
        escape();
        return true;
    }
    return key == Qt::Key_Insert && plain;
}

void TValueListEditor::escape() {
    const int row = currentRow();
    const int column = currentColumn();
    if (m_model->text(row, column) != m_enteredText) {
        m_model->setData(m_model->index(row, column), m_enteredText);
        return;
    }
    if (!m_model->isBlankRow(row))
        return;
    const QScopedValueRollback removing(m_removing, true);
    m_model->removeBlankRow(row);
    setCurrentCell(std::min(row, m_model->rowCount() - 1), column);
    cellEntered();
}

void TValueListEditor::storeEditorText(QLineEdit* editor, const QPersistentModelIndex& index) {
    if (!index.isValid())
        return;
    const QString text = editor->text();
    if (const std::optional<QString> refusal = SiteListModel::refusal(index.column(), text)) {
        // The cell keeps its earlier text.
        const QString stored = m_model->text(index.row(), index.column());
        const int cursor = editor->cursorPosition() - int(text.size() - stored.size());
        editor->setText(stored);
        editor->setCursorPosition(std::max(cursor, 0));
        // The box waits until the editor is done with the key: shown now, it
        // would take the focus, which closes and deletes the editor under
        // its own key handling.
        QMetaObject::invokeMethod(
            this, [this, message = *refusal] { Dialogs::error(window(), message); },
            Qt::QueuedConnection);
        return;
    }
    const QScopedValueRollback storing(m_storing, true);
    m_model->setData(index, text);
}
