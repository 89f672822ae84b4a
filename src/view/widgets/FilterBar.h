#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

// The quick filter's slim bar: a field for the text, the count of rows shown
// ("12 of 340") and a close button. Escape in the field, or the button,
// empties the field and hides the bar.
class FilterBar : public QWidget {
    Q_OBJECT
public:
    explicit FilterBar(QWidget* parent = nullptr);

    static constexpr int kHeight = 24;

    QLineEdit* FilterEdit = nullptr;
    QLabel* CountLabel = nullptr;
    QToolButton* CloseButton = nullptr;

    // Shows the bar and puts the keyboard focus into its field, its text
    // selected.
    void open();
    // Empties the field and hides the bar.
    void dismiss();
    void setCount(int shown, int all);

signals:
    // The field's text changed, by typing or by dismiss().
    void textChanged(const QString& text);
    // The bar was hidden.
    void closed();
    // Enter or the Down key in the field: the user is done typing.
    void finished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};
