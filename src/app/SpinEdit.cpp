#include "app/SpinEdit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleFactory>
#include <QStyleOptionComplex>
#include <QWheelEvent>
#include <algorithm>

namespace {

// The application's style with narrower spin-box arrows: the edit field
// takes the width the arrows give up. Fusion's arrows take 14 of 41 pixels
// and leave the value room for two digits only.
class NarrowArrowStyle : public QProxyStyle {
public:
    NarrowArrowStyle() : QProxyStyle(QStyleFactory::create(QApplication::style()->name())) {}

    QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl sub,
                         const QWidget* widget) const override {
        QRect rect = QProxyStyle::subControlRect(control, option, sub, widget);
        if (control != CC_SpinBox)
            return rect;
        const int arrows =
            QProxyStyle::subControlRect(control, option, SC_SpinBoxUp, widget).width();
        const int shift = std::max(0, arrows - kArrowWidth);
        // The rectangles are visual: the arrows sit on the left in a
        // right-to-left layout.
        const bool leftToRight = option->direction != Qt::RightToLeft;
        if (sub == SC_SpinBoxUp || sub == SC_SpinBoxDown) {
            if (leftToRight)
                rect.setLeft(rect.left() + shift);
            else
                rect.setRight(rect.right() - shift);
        } else if (sub == SC_SpinBoxEditField) {
            if (leftToRight)
                rect.setRight(rect.right() + shift);
            else
                rect.setLeft(rect.left() - shift);
        }
        return rect;
    }

private:
    static constexpr int kArrowWidth = 10;
};

// One style for every spin box, owned by the application.
QStyle* narrowArrowStyle() {
    static QPointer<QStyle> style;
    if (!style) {
        style = new NarrowArrowStyle;
        style->setParent(qApp);
    }
    return style;
}

} // namespace

SpinEdit::SpinEdit(QWidget* parent) : QSpinBox(parent) {
    setStyle(narrowArrowStyle());
    setRange(0, 100);
    setSingleStep(1);
    setValue(0);
    lineEdit()->setReadOnly(true);
    lineEdit()->setContextMenuPolicy(Qt::NoContextMenu);
}

void SpinEdit::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_PageUp || event->key() == Qt::Key_PageDown) {
        event->ignore();
        return;
    }
    QSpinBox::keyPressEvent(event);
}

void SpinEdit::wheelEvent(QWheelEvent* event) {
    event->ignore();
}
