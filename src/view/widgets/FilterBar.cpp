/*
 * Builds the quick filter bar, hidden until open() shows it and puts the focus, text selected,
 * into its field. Each change of the field's text goes out as textChanged. Escape or the close
 * button runs dismiss(), which empties the field, hides the bar and emits closed. Enter, Return or
 * Down in the field emit finished instead of reaching the field, and setCount writes the shown and
 * total counts.
 */
#include "view/widgets/FilterBar.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>

FilterBar::FilterBar(QWidget* parent) : QWidget(parent) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(2, 1, 2, 1);
    layout->setSpacing(6);

    auto* label = new QLabel(QStringLiteral("Find:"), this);
    FilterEdit = new QLineEdit(this);
    FilterEdit->setPlaceholderText(QStringLiteral("Part of a title"));
    FilterEdit->setClearButtonEnabled(true);
    FilterEdit->setMaximumWidth(300);
    label->setBuddy(FilterEdit);
    CountLabel = new QLabel(this);
    CloseButton = new QToolButton(this);
    CloseButton->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    CloseButton->setAutoRaise(true);
    CloseButton->setToolTip(QStringLiteral("Close the filter and show every row (Escape)"));
    // Without focus, a click on the button leaves the keyboard focus in the field.
    CloseButton->setFocusPolicy(Qt::NoFocus);

    layout->addWidget(label);
    layout->addWidget(FilterEdit, 1);
    layout->addWidget(CountLabel);
    layout->addStretch(0);
    layout->addWidget(CloseButton);

    // The bar sees the field's key presses before the field does, so Escape, Enter and Down can be
    // taken from it.
    FilterEdit->installEventFilter(this);
    connect(FilterEdit, &QLineEdit::textChanged, this, &FilterBar::textChanged);
    connect(CloseButton, &QToolButton::clicked, this, &FilterBar::dismiss);
    hide();
}

void FilterBar::open() {
    show();
    FilterEdit->setFocus(Qt::ShortcutFocusReason);
    FilterEdit->selectAll();
}

void FilterBar::dismiss() {
    // Clearing emits textChanged with an empty text, so listeners see it before closed goes out.
    FilterEdit->clear();
    hide();
    emit closed();
}

void FilterBar::setCount(int shown, int all) {
    CountLabel->setText(QStringLiteral("%1 of %2").arg(shown).arg(all));
}

bool FilterBar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == FilterEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Escape) {
            dismiss();
            // Returning true keeps the key from the field.
            return true;
        }
        if (key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Down) {
            emit finished();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}
