#pragma once

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QListWidget;
class QPushButton;

// A question over a list of items, for a choice the user makes after seeing
// them (such as rows that an import leaves out): the text, the items in a
// list below it when there are any, and two buttons, the accepting one
// named by the caller and "Cancel"; with no name, "Cancel" alone.
class ListQuestionDialog : public QDialog {
public:
    ListQuestionDialog(QWidget* parent, const QString& title, const QString& text,
                       const QStringList& items, const QString& acceptButton);

    QLabel* text() const { return m_text; }
    QListWidget* items() const { return m_items; }
    // None when Cancel is alone.
    QPushButton* acceptButton() const { return m_accept; }
    QPushButton* cancelButton() const { return m_cancel; }

private:
    QLabel* m_text;
    QListWidget* m_items;
    QPushButton* m_accept = nullptr;
    QPushButton* m_cancel;
};
