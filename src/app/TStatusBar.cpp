/*
 * Lays out and paints a row of bevelled panels. panelRects measures each panel's text with the
 * widget's font, passes the widths to the static layOut and turns the spans into rectangles.
 * paintEvent and panelRect both call it, so the layout is worked out afresh on each call and never
 * stored. addPanel and setPanelText only change m_panels and schedule a repaint.
 */
#include "app/TStatusBar.h"

#include <QPainter>

namespace {

// A text's room in a panel: the bevel and a margin on each side, and a
// little to spare.
constexpr int kTextPadding = 8;

} // namespace

// Works in two passes: the first adds up every non-filling panel's width and the gaps between
// panels, and the second hands the filler what is left and places each panel. For widths 50, fill
// and 30 in a 200-pixel bar, taken is 50+2+2+30 = 84, so the filler gets 116 and the lefts are 0,
// 52 and 170.
std::vector<TStatusBar::Span> TStatusBar::layOut(const std::vector<PanelNeed>& panels,
                                                 int barWidth) {
    std::vector<Span> spans(panels.size());
    int taken = 0;
    for (std::size_t i = 0; i < panels.size(); ++i) {
        spans[i].width = panels[i].fills ? 0 : std::max(panels[i].width, panels[i].textWidth);
        taken += spans[i].width + (i > 0 ? kGap : 0);
    }
    int left = 0;
    for (std::size_t i = 0; i < panels.size(); ++i) {
        if (panels[i].fills)
            spans[i].width = std::max(0, barWidth - taken);
        spans[i].left = left;
        left += spans[i].width + kGap;
    }
    return spans;
}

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

std::vector<QRect> TStatusBar::panelRects() const {
    std::vector<PanelNeed> needs;
    needs.reserve(m_panels.size());
    for (const Panel& panel : m_panels) {
        const int textWidth =
            panel.text.isEmpty() ? 0 : fontMetrics().horizontalAdvance(panel.text) + kTextPadding;
        needs.push_back({panel.width, textWidth, panel.fills});
    }
    std::vector<QRect> rects;
    rects.reserve(m_panels.size());
    for (const Span& span : layOut(needs, width()))
        rects.emplace_back(span.left, 2, span.width, height() - 2);
    return rects;
}

QRect TStatusBar::panelRect(int index) const {
    return panelRects()[std::size_t(index)];
}

void TStatusBar::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QPalette& pal = palette();
    const std::vector<QRect> rects = panelRects();
    for (int i = 0; i < panelCount(); ++i) {
        const Panel& panel = m_panels[std::size_t(i)];
        const QRect outer = rects[std::size_t(i)];
        // A filler squeezed to width 0 gets an empty rectangle and is not drawn at all.
        if (outer.isEmpty())
            continue;
        const bool raised = panel.bevel == Bevel::Raised;
        // Raised panels are light on top and left and dark on bottom and right; lowered ones swap
        // the two colours.
        painter.setPen(raised ? pal.color(QPalette::Light) : pal.color(QPalette::Dark));
        painter.drawLine(outer.topLeft(), outer.topRight());
        painter.drawLine(outer.topLeft(), outer.bottomLeft());
        painter.setPen(raised ? pal.color(QPalette::Dark) : pal.color(QPalette::Light));
        painter.drawLine(outer.bottomLeft(), outer.bottomRight());
        painter.drawLine(outer.topRight(), outer.bottomRight());

        const QRect inner = outer.adjusted(1, 1, -1, -1);
        painter.fillRect(inner, pal.color(QPalette::Button));
        if (panel.ownerDraw) {
            if (OnDrawPanel) {
                // save and restore keep the handler's pen, brush or font changes from reaching the
                // panels painted after it.
                painter.save();
                painter.setFont(font());
                OnDrawPanel(painter, i, inner);
                painter.restore();
            }
            continue;
        }
        painter.setPen(pal.color(QPalette::WindowText));
        painter.drawText(inner.adjusted(2, 0, -2, 0), Qt::AlignLeft | Qt::AlignVCenter, panel.text);
    }
}
