#include "app/TStatusBar.h"

#include <QPainter>

TStatusBar::TStatusBar(QWidget* parent) : QWidget(parent) {
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

void TStatusBar::addPanel(Panel panel) {
    m_panels.push_back(std::move(panel));
    update();
}

void TStatusBar::setPanelText(int index, const QString& text) {
    Panel& panel = m_panels[std::size_t(index)];
    if (panel.text == text)
        return;
    panel.text = text;
    update();
}

void TStatusBar::setPanelWidth(int index, int width) {
    Panel& panel = m_panels[std::size_t(index)];
    if (panel.width == width)
        return;
    panel.width = width;
    update();
}

QRect TStatusBar::panelRect(int index) const {
    // A panel is at least as wide as its text.
    const Panel& panel = m_panels[std::size_t(index)];
    const int width = panel.text.isEmpty()
                          ? panel.width
                          : std::max(panel.width, fontMetrics().horizontalAdvance(panel.text) + 8);
    int x = 0;
    for (int i = 0; i < index; ++i)
        x += m_panels[std::size_t(i)].width + 2;
    // The last panel stays whole against the right edge, over the end of a
    // wide panel before it if need be.
    if (index == panelCount() - 1 && index > 0)
        x = std::max(0, std::min(x, this->width() - width));
    return QRect(x, 2, width, height() - 2);
}

void TStatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    for (int i = 0; i < panelCount(); ++i) {
        const Panel& panel = m_panels[std::size_t(i)];
        const QRect outer = panelRect(i);
        const bool raised = panel.bevel == Bevel::Raised;
        painter.setPen(raised ? pal.color(QPalette::Light) : pal.color(QPalette::Dark));
        painter.drawLine(outer.topLeft(), outer.topRight());
        painter.drawLine(outer.topLeft(), outer.bottomLeft());
        painter.setPen(raised ? pal.color(QPalette::Dark) : pal.color(QPalette::Light));
        painter.drawLine(outer.bottomLeft(), outer.bottomRight());
        painter.drawLine(outer.topRight(), outer.bottomRight());

        const QRect inner = outer.adjusted(1, 1, -1, -1);
        if (panel.ownerDraw) {
            if (OnDrawPanel) {
                painter.save();
                painter.setFont(font());
                painter.fillRect(inner, pal.color(QPalette::Button));
                OnDrawPanel(painter, i, inner);
                painter.restore();
            }
            continue;
        }
        painter.setPen(pal.color(QPalette::WindowText));
        painter.drawText(inner.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, panel.text);
    }
}
