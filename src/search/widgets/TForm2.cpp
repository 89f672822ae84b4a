/*
 * Builds the search-site editor window: a grid and three buttons at fixed places. Each handler
 * runs inside Dialogs::guard, and the grid is filled from the search-site file at creation. Save
 * writes shownSites to the file. Cancel only ends the dialog, so the model keeps the edits for the
 * next ShowModal. ShowModal centres the window on its owner only the first time.
 */
#include "search/widgets/TForm2.h"

#include "platform/widgets/Dialogs.h"
#include "search/SearchSiteFile.h"
#include "search/SiteListModel.h"

#include <QPainter>

namespace {

template <class Widget> Widget* place(Widget* widget, int left, int top, int width, int height) {
    widget->setGeometry(left, top, width, height);
    return widget;
}

} // namespace

TForm2::TForm2(QString searchSitesPath, const EditorColors& colors, QWidget* parent)
    : QDialog(parent,
              Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      m_path(std::move(searchSitesPath)) {
    setWindowTitle(QStringLiteral("Tellavo Search Site Editor"));
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setPixelSize(11);
    setFont(font);
    setFixedSize(580, 307);

    // The window is fixed at 580 by 307, and the buttons sit in the strip below the 273-pixel
    // grid.
    ValueListEditor1 = place(new TValueListEditor(this), 0, 0, 577, 273);
    Button1 = place(new QPushButton(QStringLiteral("Save"), this), 200, 280, 65, 25);
    Button2 = place(new QPushButton(QStringLiteral("Cancel"), this), 296, 280, 65, 25);
    Button3 = place(new QPushButton(QStringLiteral("?"), this), 8, 280, 25, 25);
    // This keeps a button from becoming the dialog's default when it takes the focus.
    for (QPushButton* button : {Button1, Button2, Button3})
        button->setAutoDefault(false);
    setTabOrder(ValueListEditor1, Button1);
    setTabOrder(Button1, Button2);
    setTabOrder(Button2, Button3);

    ValueListEditor1->OnKeyDown = [this](int key, Qt::KeyboardModifiers shift) {
        ValueListEditor1KeyDown(key, shift);
    };
    ValueListEditor1->OnDrawCell = [this](QPainter& painter, int column, int row,
                                          const QRect& rect) {
        ValueListEditor1DrawCell(painter, column, row, rect);
    };
    // Each click runs its handler inside Dialogs::guard with this window, as FormCreate does
    // below.
    const auto on = [this](QPushButton* button, void (TForm2::*handler)()) {
        connect(button, &QPushButton::clicked, this,
                [this, handler] { Dialogs::guard(this, [this, handler] { (this->*handler)(); }); });
    };
    on(Button1, &TForm2::Button1Click);
    on(Button2, &TForm2::Button2Click);
    on(Button3, &TForm2::Button3Click);

    Dialogs::guard(this, [&] { FormCreate(colors); });
}

void TForm2::FormCreate(const EditorColors& colors) {
    ValueListEditor1->setGridColors(colors.gridBackground, colors.gridFont);
    EditorLine1Color = colors.line1;
    EditorLine2Color = colors.line2;
    SiteListModel* table = ValueListEditor1->siteModel();
    for (const SearchSite& site : SearchSiteFile::loadSites(m_path))
        table->addPair(ValueListEditor1->currentRow(), site);
}

void TForm2::ValueListEditor1KeyDown(int key, Qt::KeyboardModifiers) {
    if (key == Qt::Key_Insert) {
        // This is reached only when keyDown has not taken the key itself, as it does for a plain
        // Insert on a row with a name. Any Insert arriving here adds the pair, whatever the
        // modifiers. A blank current row takes the pair; otherwise it goes to the end.
        ValueListEditor1->siteModel()->addPair(
            ValueListEditor1->currentRow(),
            {QStringLiteral("custom site"), QStringLiteral("custom site link")});
    }
}

void TForm2::ValueListEditor1DrawCell(QPainter& painter, int column, int row, const QRect& rect) {
    const QPalette& pal = ValueListEditor1->palette();
    // The delegate passes row one higher than the model row. So model row 0 arrives as 1 and takes
    // EditorLine1Color, and model row 1 arrives as 2 and takes EditorLine2Color.
    painter.fillRect(rect, toQColor(row % 2 ? EditorLine1Color : EditorLine2Color, pal));
    painter.setPen(toQColor(ValueListEditor1->fontColor(), pal));
    painter.setClipRect(rect);
    painter.drawText(rect.adjusted(2, 2, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine,
                     ValueListEditor1->siteModel()->text(row - 1, column));
}

void TForm2::Button1Click() {
    // This is the only place the file is written. A write failure throws out of this handler
    // before the message is shown.
    SearchSiteFile::save(m_path, ValueListEditor1->siteModel()->shownSites());
    Dialogs::information(
        this, QStringLiteral("New search records Saved! Record show is program restart ..."));
}

void TForm2::Button2Click() {
    // reject ends exec and hides the window; the model keeps the unsaved rows for the next
    // opening.
    reject();
}

void TForm2::Button3Click() {
    Dialogs::information(this, QStringLiteral("Press INS add new record\n"
                                              "Clear site name and link to delete selected"));
}

void TForm2::ShowModal(const QWidget& owner) {
    if (!m_placed) {
        // Outer sizes: the window's own frame is not known before it is
        // first shown, so it is taken as thick as the owner's.
        const QRect main = owner.frameGeometry();
        // Suppose the owner's frame is 1000x700 around a 984x660 client, a difference of 16x40.
        // The 580x307 window then counts as 596x347, and its left edge goes to main.left() plus
        // 202.
        const QSize outer = size() + (main.size() - owner.size());
        // Each coordinate is clamped at 0, so a small owner near the screen's top-left never gives
        // the window a negative position.
        move(std::max(main.left() + (main.width() - outer.width()) / 2, 0),
             std::max(main.top() + (main.height() - outer.height()) / 2, 0));
        m_placed = true;
    }
    exec();
}
