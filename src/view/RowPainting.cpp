/*
 * Chooses the fill, font colour, weight and image for each list row and cell from a ColorScheme,
 * and builds the info-tip text and the credit text's place.
 */
#include "view/RowPainting.h"

#include "series/SeriesModel.h"
#include "series/SeriesRecord.h"

namespace RowPainting {

void drawItem(int position, const ColorScheme& scheme, DrawState& state) {
    // Odd positions get line1 and the grey arrow; position 0 gets line2 and the navy arrow.
    if (position % 2 != 0) {
        state.image = GreyArrow;
        state.fillColor = scheme.line1;
    } else {
        state.image = NavyArrow;
        state.fillColor = scheme.line2;
    }
}

int rankBucket(QStringView rank) {
    const int index = int(rankTexts().indexOf(rank));
    // Rank texts pair up: indexes 0 and 1 give bucket 1, 8 and 9 give 5; an unknown text gives 0,
    // which leaves the font colour alone.
    return index < 0 ? 0 : index / 2 + 1;
}

void drawSubItem(int position, int column, QStringView rank, const ColorScheme& scheme,
                 DrawState& state) {
    if (column == SeriesModel::IdColumn)
        return;
    if (column == SeriesModel::TitleColumn || column == SeriesModel::RankColumn)
        state.bold = true;
    if (column == SeriesModel::RankColumn) {
        if (const int bucket = rankBucket(rank))
            state.fontColor = scheme.rank[std::size_t(bucket - 1)];
    }
    state.fillColor = position % 2 != 0 ? scheme.line1 : scheme.line2;
}

QString infoTipText(const QStringList& captions, const QStringList& cells) {
    static const char* const dots[SeriesModel::kColumnCount] = {
        ".................: ", "..............: ", ".........: ",
        "..........: ",        ".......: ",        ".............: "};
    QString text = QStringLiteral("            Quick Info\r\n\r\n");
    for (int c = SeriesModel::IdColumn; c <= SeriesModel::RankColumn; ++c) {
        text += captions.value(c) + QLatin1String(dots[c]) + cells.value(c);
        if (c < SeriesModel::RankColumn)
            text += QStringLiteral("\r\n");
    }
    return text;
}

int creditTextOffset(int windowWidth) {
    // E.g. 840 gives (840 - 240) / 3 = 200; below 240 the offset turns negative.
    return (windowWidth - 240) / 3;
}

QString creditText() {
    return QStringLiteral("Tellavo \u00A9 the Tellavo developers, for all series fans");
}

} // namespace RowPainting
