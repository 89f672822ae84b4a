#pragma once

#include "search/widgets/TValueListEditor.h"
#include "settings/ColorScheme.h"

#include <QDialog>
#include <QPushButton>

// The search-site editor: a tool window with the grid of sites and the
// buttons Save, Cancel and "?". Created once, hidden, after the main window;
// it keeps its table for the whole run and writes it to the search-site
// file only on Save. Member names are the names of the controls.
class TForm2 : public QDialog {
    Q_OBJECT
public:
    // `searchSitesPath` is the search-site file; `colors` the grid's colours
    // and the two row colours, as the settings gave them.
    TForm2(QString searchSitesPath, const EditorColors& colors, QWidget* parent = nullptr);

    TValueListEditor* ValueListEditor1 = nullptr;
    QPushButton* Button1 = nullptr;
    QPushButton* Button2 = nullptr;
    QPushButton* Button3 = nullptr;

    // The row colours, fixed at creation.
    ColorValue EditorLine1Color = 0x00E6E6E6;
    ColorValue EditorLine2Color = 0x00DDDDDD;

    // Handlers.
    void FormCreate(const EditorColors& colors);
    void ValueListEditor1KeyDown(int key, Qt::KeyboardModifiers shift);
    void ValueListEditor1DrawCell(QPainter& painter, int column, int row, const QRect& rect);
    void Button1Click();
    void Button2Click();
    void Button3Click();

    // Shows the window modally over `owner`, centred on it the first time
    // and where it was left afterwards; returns when it closes.
    void ShowModal(const QWidget& owner);

private:
    QString m_path;
    bool m_placed = false;
};
