#pragma once

#include <QSpinBox>

// A spin box for whole numbers 0 to 100 that only its arrows (the buttons or
// the Up and Down keys) change: typing and pasting are refused. Its arrows
// are narrow, so that three digits fit beside them in the design's 41 pixels.
class SpinEdit : public QSpinBox {
    Q_OBJECT
public:
    explicit SpinEdit(QWidget* parent = nullptr);

protected:
    // Page Up and Page Down would step by more than one, and the mouse wheel
    // is no arrow: both are left to the window.
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
};
