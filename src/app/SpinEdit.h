#pragma once

#include <QLineEdit>
#include <QSpinBox>

// A spin box for whole numbers 0 to 100 that only its arrows (the buttons or
// the Up and Down keys) change: typing and pasting are refused.
class SpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit SpinEdit(QWidget* parent = nullptr) : QSpinBox(parent) {
        setRange(0, 100);
        setSingleStep(1);
        setValue(0);
        lineEdit()->setReadOnly(true);
        lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
    }
};
