/*
 * Builds the list question dialog: a selectable plain-text label, the items in a list widget, and
 * a button box whose accept role accepts and whose Cancel rejects; the caller reads the result of
 * exec.
 */
#include "platform/widgets/ListQuestionDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

ListQuestionDialog::ListQuestionDialog(QWidget* parent, const QString& title, const QString& text,
                                       const QStringList& items, const QString& acceptButton)
    : QDialog(parent) {
    setWindowTitle(title);
    auto* layout = new QVBoxLayout(this);
    m_text = new QLabel(text, this);
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_text);

    m_items = new QListWidget(this);
    m_items->addItems(items);
    // An empty list is hidden and the window opens shorter, 160 instead of 360 high.
    m_items->setVisible(!items.isEmpty());
    // Long items scroll rather than widen the window past the screen.
    m_items->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // Stretch factor 1 gives the list all extra height when the window grows.
    layout->addWidget(m_items, 1);

    auto* buttons = new QDialogButtonBox(this);
    if (!acceptButton.isEmpty()) {
        m_accept = buttons->addButton(acceptButton, QDialogButtonBox::AcceptRole);
        m_accept->setDefault(true);
    }
    m_cancel = buttons->addButton(QDialogButtonBox::Cancel);
    // With no accept button, Cancel becomes the default, so Enter still closes the dialog.
    if (!m_accept)
        m_cancel->setDefault(true);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    resize(520, items.isEmpty() ? 160 : 360);
}
