#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

// A status bar of panels laid out left to right. A panel is at least its
// width and as wide as its text; one panel may fill what the others leave.
// A panel marked owner-drawn is painted by the OnDrawPanel handler.
class TStatusBar : public QWidget {
    Q_OBJECT
public:
    enum class Bevel { Raised, Lowered };
    struct Panel {
        int width; // ignored for the panel that fills
        Bevel bevel;
        bool ownerDraw = false;
        bool fills = false;
        QString text = {};
    };

    // What the layout needs of a panel: its width, the width its text needs
    // (0 for none) and whether it fills.
    struct PanelNeed {
        int width;
        int textWidth;
        bool fills;
    };
    struct Span {
        int left;
        int width;
    };
    // Where the panels lie in a bar `barWidth` pixels wide: left to right,
    // kGap pixels apart, each as wide as its width and its text need; the
    // panel that fills takes the rest, or nothing when nothing is left.
    static std::vector<Span> layOut(const std::vector<PanelNeed>& panels, int barWidth);
    static constexpr int kGap = 2;

    explicit TStatusBar(QWidget* parent = nullptr);

    void addPanel(Panel panel);
    int panelCount() const { return int(m_panels.size()); }
    QString panelText(int index) const { return m_panels[std::size_t(index)].text; }
    void setPanelText(int index, const QString& text);
    QRect panelRect(int index) const;

    // Called to paint an owner-drawn panel; the painter comes with the
    // status bar's font and the rectangle filled in the button-face colour.
    std::function<void(QPainter& painter, int index, const QRect& rect)> OnDrawPanel;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<QRect> panelRects() const;

    std::vector<Panel> m_panels;
};
