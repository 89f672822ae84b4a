#pragma once

#include "settings/ColorScheme.h"

#include <QString>
#include <QStringList>

// What a row or cell is painted with. Before the row and again before each
// cell it starts as the list's font and background; the painting handlers
// change what differs.
struct DrawState {
    bool bold = false;
    ColorValue fontColor = kWindowText;
    ColorValue fillColor = kDefaultListBackground;
    int image = -1; // the row's image in the image list
};

namespace RowPainting {

// Images of the image list.
enum Image { UpTriangle = 0, DownTriangle = 1, GreyArrow = 2, NavyArrow = 3 };

// The row event: image and fill by the parity of the row's position.
void drawItem(int position, const ColorScheme& scheme, DrawState& state);

// The cell event for a column of SeriesModel; `rank` is the row's rank text.
void drawSubItem(int position, int column, QStringView rank, const ColorScheme& scheme,
                 DrawState& state);

// 1..5 for the bucket of a rank text, 0 when it is none of the ten.
int rankBucket(QStringView rank);

// The "Quick Info" tip for a row: `captions` are the six column captions and
// `cells` the row's Id and five fields. Lines end in CR LF.
QString infoTipText(const QStringList& captions, const QStringList& cells);
// The most characters of a field the tip shows; a longer one is cut.
inline constexpr int kInfoTipFieldLimit = 1000;

// Where the credit text begins, from the credit panel's left edge, in a main
// window `windowWidth` pixels wide: a third of the window's width less 240.
int creditTextOffset(int windowWidth);

QString creditText();

} // namespace RowPainting
