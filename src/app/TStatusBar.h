#pragma once

#include <QString>
#include <QWidget>
#include <functional>
#include <vector>

// A status bar of fixed-width panels laid out left to right. A panel marked
// owner-drawn is painted by the OnDrawPanel handler.
class TStatusBar : public QWidget {
    Q_OBJECT
public:
    enum class Bevel { Raised, Lowered };
    struct Panel {
        int width;
        Bevel bevel;
        bool ownerDraw = false;
        QString text;
    };

    explicit TStatusBar(QWidget* parent = nullptr);

    void addPanel(Panel panel);
    int panelCount() const { return int(m_panels.size()); }
    QString panelText(int index) const { return m_panels[std::size_t(index)].text; }
    void setPanelText(int index, const QString& text);
    int panelWidth(int index) const { return m_panels[std::size_t(index)].width; }
    // Changing a width lays the panels out again and repaints.
    void setPanelWidth(int index, int width);
    QRect panelRect(int index) const;

    // Called to paint an owner-drawn panel; the painter comes with the
    // status bar's font and the rectangle filled in the button-face colour.
    std::function<void(QPainter& painter, int index, const QRect& rect)> OnDrawPanel;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::vector<Panel> m_panels;
};
