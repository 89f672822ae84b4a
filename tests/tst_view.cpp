// The list's presentation without a window: the sort comparison, the row and
// cell painting decisions, the info tip, the credit panel, the images, and
// the quick filter's folding and its model over the list.

#include "TestSupport.h"
#include "base/Codepage.h"
#include "series/SeriesList.h"
#include "series/SeriesModel.h"
#include "series/SeriesRecord.h"
#include "view/ImageList.h"
#include "view/RowPainting.h"
#include "view/SeriesFilterModel.h"
#include "view/SortCompare.h"
#include "view/TitleFold.h"

#include <QAbstractItemModelTester>
#include <QTest>
#include <numeric>
#include <random>

using TestSupport::record;

namespace {

// Reduces a comparison result to -1, 0 or 1, so the test checks only its sign.
int sign(int value) {
    return (value > 0) - (value < 0);
}

// Rows whose columns each sort differently; Ids 9, 10, 100 and 11.
SeriesList sortFixture() {
    // Appended out of Id order so that each sort has to move rows; for the Title column the high
    // byte, capitals and small letters all meet.
    SeriesList list;
    list.append(10, record("alpha", "02", "05", "03/02", "* * *"));
    list.append(9, record("Zorro", "10", "100", "12/00", "*"));
    list.append(100, record("\xC9"
                            "clair",
                            "100", "11", "00/00", "* *"));
    list.append(11, record("beta", "11", "10", "03/10", "* * * * *"));
    return list;
}

// Each colour is different, so stateText shows exactly which scheme entry a field took.
ColorScheme distinctScheme() {
    ColorScheme scheme;
    scheme.line1 = 0x00010101;
    scheme.line2 = 0x00020202;
    scheme.listBackground = 0x00030303;
    scheme.listFont = 0x00040404;
    scheme.rank = {0x00000011, 0x00000022, 0x00000033, 0x00000044, 0x00000055};
    return scheme;
}

// The state the list gives a cell before its handler runs.
DrawState startState(const ColorScheme& scheme) {
    // An image of -1 means no image before the row handler sets one.
    DrawState state;
    state.fontColor = scheme.listFont;
    state.fillColor = scheme.listBackground;
    state.image = -1;
    return state;
}

// All fields go into one string, so a failing comparison prints every field together.
QString stateText(const DrawState& s) {
    return QStringLiteral("bold=%1 font=%2 fill=%3 image=%4")
        .arg(int(s.bold))
        .arg(colorToText(s.fontColor), colorToText(s.fillColor))
        .arg(s.image);
}

const QRgb kSlate = qRgb(67, 79, 124);

int coloredInRow(const QImage& image, int y) {
    // Counts pixels with nonzero alpha in one row; coloredInColumn does the same for one column.
    int n = 0;
    for (int x = 0; x < image.width(); ++x)
        n += qAlpha(image.pixel(x, y)) != 0;
    return n;
}

int coloredInColumn(const QImage& image, int x) {
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        n += qAlpha(image.pixel(x, y)) != 0;
    return n;
}

// Titles for the filter, in code-page bytes: accents, capitals, letters of
// their own.
const char* const kFilterTitles[] = {"Pok\xE9mon",
                                     "POKEMON Origins",
                                     "The Office",
                                     "\xC6r\xF8",
                                     "\x8Aogun",
                                     "Caf\xE9 Society",
                                     "Zorro",
                                     "Ma\xF1"
                                     "ana",
                                     "stra\xDF"
                                     "e"};

// Ids run from 1 in kFilterTitles order, so source row 2 is "The Office".
SeriesList filterFixture() {
    SeriesList list;
    std::uint32_t id = 0;
    for (const char* title : kFilterTitles)
        list.append(++id, record(title));
    return list;
}

// The titles the filter model shows, in its order, as code-page bytes.
QByteArrayList shownTitles(const SeriesFilterModel& filter) {
    QByteArrayList titles;
    for (int row = 0; row < filter.rowCount(); ++row) {
        // Reads the title from the source list through sourceRow, so it tests the mapping as well
        // as the count.
        const std::string_view title =
            filter.seriesModel()->list().field(filter.sourceRow(row), TitleField);
        titles << QByteArray(title.data(), qsizetype(title.size()));
    }
    return titles;
}

// What the filter must show, found the slow way: every title folded on its
// own and searched.
std::vector<int> expectedRows(const SeriesList& list, const QString& text) {
    std::vector<int> rows;
    // An empty optional needle, for text that cannot be folded, matches no row; empty text matches
    // every row.
    const std::optional<std::string> needle = TitleFold::needle(text);
    for (int row = 0; row < list.size(); ++row) {
        std::string folded;
        TitleFold::appendFolded(folded, list.field(row, TitleField));
        // Each title is folded on its own and searched with find, independent of how the filter
        // model keeps its rows.
        if (text.isEmpty() || (needle && folded.find(*needle) != std::string::npos))
            rows.push_back(row);
    }
    return rows;
}

std::vector<int> shownRows(const SeriesFilterModel& filter) {
    std::vector<int> rows;
    for (int row = 0; row < filter.rowCount(); ++row)
        rows.push_back(filter.sourceRow(row));
    return rows;
}

} // namespace

class TestView : public QObject {
    Q_OBJECT

private slots:
    void compareTexts_data();
    void compareTexts();
    void sortCompareByColumn_data();
    void sortCompareByColumn();
    void sortCompareDirection();

    void drawItemByParity_data();
    void drawItemByParity();
    void drawSubItemColumns_data();
    void drawSubItemColumns();
    void rankColour_data();
    void rankColour();

    void infoTip();
    void creditLayout();
    void images();

    void foldTable_data();
    void foldTable();
    void filterByTitle_data();
    void filterByTitle();
    void filterFollowsListChanges();
    void filterKeepsPersistentIndexes();
};

void TestView::compareTexts_data() {
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<int>("order");
    // Byte-value order: the capital Z comes before small a, and case alone is enough to order two
    // texts.
    QTest::newRow("capital before small") << QByteArray("Zorro") << QByteArray("alpha") << -1;
    QTest::newRow("case counts") << QByteArray("a") << QByteArray("A") << 1;
    // The bytes compare as unsigned: a byte above 0x7F sorts after z, and the first differing byte
    // decides, so "zzzz" still comes before a longer high-byte text.
    QTest::newRow("high byte after letters") << QByteArray("\xC9") << QByteArray("z") << 1;
    QTest::newRow("high byte after long text") << QByteArray("zzzz")
                                               << QByteArray("\xC9"
                                                             "a")
                                               << -1;
    QTest::newRow("high bytes among themselves") << QByteArray("\xE9") << QByteArray("\xC9") << 1;
    QTest::newRow("one star before two") << QByteArray("*") << QByteArray("* *") << -1;
    QTest::newRow("two stars before three") << QByteArray("* *") << QByteArray("* * *") << -1;
    // No spaces sort after spaces: the second byte, '*', is above ' '.
    QTest::newRow("no-space stars") << QByteArray("**") << QByteArray("* *") << 1;
    // Digits are compared as text, not as numbers, so "100" comes before "11".
    QTest::newRow("10 before 100") << QByteArray("10") << QByteArray("100") << -1;
    QTest::newRow("100 before 11") << QByteArray("100") << QByteArray("11") << -1;
    QTest::newRow("09 before 10") << QByteArray("09") << QByteArray("10") << -1;
    // A text that is a prefix of the other sorts first, so empty comes before a single blank.
    QTest::newRow("empty first") << QByteArray("") << QByteArray(" ") << -1;
    QTest::newRow("equal") << QByteArray("My Show") << QByteArray("My Show") << 0;
    QTest::newRow("both empty") << QByteArray("") << QByteArray("") << 0;
}

void TestView::compareTexts() {
    QFETCH(QByteArray, a);
    QFETCH(QByteArray, b);
    QFETCH(int, order);
    const std::string_view va(a.constData(), std::size_t(a.size()));
    const std::string_view vb(b.constData(), std::size_t(b.size()));
    QCOMPARE(sign(::compareTexts(va, vb)), order);
    // Checking both argument orders shows the comparison is antisymmetric.
    QCOMPARE(sign(::compareTexts(vb, va)), -order);
}

void TestView::sortCompareByColumn_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QList<int>>("ids"); // the Ids from top to bottom after the sort
    // 9, 10, 100, 11 is not numeric order: 100 comes before 11, as the text "100" does before
    // "11".
    QTest::newRow("Id") << 0 << 1 << QList<int>{9, 10, 100, 11};
    QTest::newRow("Id descending") << 0 << -1 << QList<int>{11, 100, 10, 9};
    // Capital first, then small letters, then the title starting with a high byte, which is Id
    // 100.
    QTest::newRow("Title") << 1 << 1 << QList<int>{9, 10, 11, 100};
    QTest::newRow("Title descending") << 1 << -1 << QList<int>{100, 11, 10, 9};
    QTest::newRow("Seasson") << 2 << 1 << QList<int>{10, 9, 100, 11};
    QTest::newRow("Episode") << 3 << 1 << QList<int>{10, 11, 9, 100};
    QTest::newRow("Down/Sub") << 4 << 1 << QList<int>{100, 10, 11, 9};
    QTest::newRow("Rank") << 5 << 1 << QList<int>{9, 100, 10, 11};
    QTest::newRow("Rank descending") << 5 << -1 << QList<int>{11, 10, 100, 9};
}

void TestView::sortCompareByColumn() {
    QFETCH(int, column);
    QFETCH(int, direction);
    QFETCH(QList<int>, ids);
    SeriesList list = sortFixture();
    const SortParam param{column, direction};
    // A less-than for stableSort, taken from the sign of the three-way result; direction -1
    // reverses the order.
    list.stableSort([&list, &param](const SeriesList::Row& a, const SeriesList::Row& b) {
        return ListViewSortCompare(list, a, b, param) < 0;
    });
    QList<int> actual;
    for (int i = 0; i < list.size(); ++i)
        actual << int(list.id(i));
    QCOMPARE(actual, ids);
}

void TestView::sortCompareDirection() {
    const SeriesList list = sortFixture();
    for (int column = 0; column < 6; ++column) {
        for (int i = 0; i < list.size(); ++i) {
            for (int j = 0; j < list.size(); ++j) {
                const int up = ListViewSortCompare(list, list.row(i), list.row(j), {column, 1});
                const int down = ListViewSortCompare(list, list.row(i), list.row(j), {column, -1});
                // Direction only flips the sign of the result.
                QCOMPARE(down, -up);
                // Every fixture row differs in every column, so zero comes only from comparing a
                // row with itself.
                QCOMPARE(up == 0, i == j);
            }
        }
    }
    // Rows with the same text compare equal in both directions.
    SeriesList same;
    same.append(1, record("Same", "01", "01", "01/01", "*"));
    same.append(2, record("Same", "02", "01", "01/01", "*"));
    QCOMPARE(ListViewSortCompare(same, same.row(0), same.row(1), {1, 1}), 0);
    QCOMPARE(ListViewSortCompare(same, same.row(0), same.row(1), {1, -1}), 0);
    // Rows with the same title still differ in the Seasson column, "01" before "02".
    QVERIFY(ListViewSortCompare(same, same.row(0), same.row(1), {2, 1}) < 0);
}

void TestView::drawItemByParity_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("image");
    QTest::addColumn<bool>("line1");
    QTest::newRow("top row") << 0 << int(RowPainting::NavyArrow) << false;
    // Odd positions take GreyArrow and line1, even ones NavyArrow and line2; 100000 is even.
    QTest::newRow("second row") << 1 << int(RowPainting::GreyArrow) << true;
    QTest::newRow("third row") << 2 << int(RowPainting::NavyArrow) << false;
    QTest::newRow("eighth row") << 7 << int(RowPainting::GreyArrow) << true;
    QTest::newRow("row 100001") << 100000 << int(RowPainting::NavyArrow) << false;
}

void TestView::drawItemByParity() {
    QFETCH(int, position);
    QFETCH(int, image);
    QFETCH(bool, line1);
    const ColorScheme scheme = distinctScheme();
    DrawState state = startState(scheme);
    DrawState expected = state;
    expected.image = image;
    expected.fillColor = line1 ? scheme.line1 : scheme.line2;
    RowPainting::drawItem(position, scheme, state);
    QCOMPARE(stateText(state), stateText(expected));
    // The arrow image indexes are fixed at 2 and 3 inside the image list.
    QCOMPARE(int(RowPainting::GreyArrow), 2);
    QCOMPARE(int(RowPainting::NavyArrow), 3);
}

void TestView::drawSubItemColumns_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("bold");
    for (const int position : {0, 1}) {
        for (int column = 0; column < 6; ++column) {
            // Bold only for columns 1 and 5, the Title and Rank columns in the sort rows.
            QTest::addRow("position %d column %d", position, column)
                << position << column << (column == 1 || column == 5);
        }
    }
}

void TestView::drawSubItemColumns() {
    QFETCH(int, position);
    QFETCH(int, column);
    QFETCH(bool, bold);
    const ColorScheme scheme = distinctScheme();
    // The row event has run before the cell's, as the list does it.
    DrawState state = startState(scheme);
    RowPainting::drawItem(position, scheme, state);
    DrawState expected = state;
    // Column 0 keeps what drawItem set; every other column takes bold and the parity fill, line1
    // for odd positions.
    if (column != 0) {
        expected.bold = bold;
        expected.fillColor = position % 2 ? scheme.line1 : scheme.line2;
    }
    // An unknown rank, so that no column takes a rank colour.
    RowPainting::drawSubItem(position, column, u"none", scheme, state);
    QCOMPARE(stateText(state), stateText(expected));

    // The rank colour belongs to the Rank column only.
    DrawState ranked = startState(scheme);
    RowPainting::drawSubItem(position, column, u"* * *", scheme, ranked);
    // "* * *" is bucket 2, so the Rank column takes rank[1]; other columns keep the list font.
    QCOMPARE(ranked.fontColor, column == 5 ? scheme.rank[1] : scheme.listFont);
    // Column 0 is left exactly as the list prepared it.
    if (column == 0)
        QCOMPARE(stateText(ranked), stateText(startState(scheme)));
    else
        QCOMPARE(ranked.fillColor, position % 2 ? scheme.line1 : scheme.line2);
}

void TestView::rankColour_data() {
    QTest::addColumn<QString>("rank");
    QTest::addColumn<int>("bucket"); // 0: none
    // Pairs of star counts share a bucket: 1 and 2 stars give 1, 9 and 10 give 5; 7 stars give (7
    // + 1) / 2 = 4.
    QTest::newRow("1") << "*" << 1;
    QTest::newRow("2") << "* *" << 1;
    QTest::newRow("3") << "* * *" << 2;
    QTest::newRow("4") << "* * * *" << 2;
    QTest::newRow("5") << "* * * * *" << 3;
    QTest::newRow("6") << "* * * * * *" << 3;
    QTest::newRow("7") << "* * * * * * *" << 4;
    QTest::newRow("8") << "* * * * * * * *" << 4;
    QTest::newRow("9") << "* * * * * * * * *" << 5;
    QTest::newRow("10") << "* * * * * * * * * *" << 5;
    // Anything but 1 to 10 stars separated by single blanks, with no blank at either end, falls to
    // bucket 0 and keeps the list font.
    QTest::newRow("empty") << "" << 0;
    QTest::newRow("no spaces") << "**" << 0;
    QTest::newRow("eleven") << "* * * * * * * * * * *" << 0;
    QTest::newRow("trailing space") << "* " << 0;
    QTest::newRow("leading space") << " *" << 0;
}

void TestView::rankColour() {
    QFETCH(QString, rank);
    QFETCH(int, bucket);
    const ColorScheme scheme = distinctScheme();
    QCOMPARE(RowPainting::rankBucket(rank), bucket);

    DrawState state = startState(scheme);
    // Position 3 is odd, so the fill is line1, and the Rank column is bold.
    RowPainting::drawSubItem(3, SeriesModel::RankColumn, rank, scheme, state);
    DrawState expected = startState(scheme);
    expected.bold = true;
    expected.fillColor = scheme.line1;
    if (bucket > 0)
        expected.fontColor = scheme.rank[std::size_t(bucket - 1)];
    QCOMPARE(stateText(state), stateText(expected));
}

void TestView::infoTip() {
    const QString expected = QStringLiteral("            Quick Info\r\n"
                                            "\r\n"
                                            "Id.................: 07\r\n"
                                            "Title..............: My Show\r\n"
                                            "Seasson.........: 02\r\n"
                                            "Episode..........: 11\r\n"
                                            "Down/Sub.......: 10/08\r\n"
                                            "Rank.............: * * * *");
    const QString tip = RowPainting::infoTipText(
        SeriesModel::captions(),
        {QStringLiteral("07"), QStringLiteral("My Show"), QStringLiteral("02"),
         QStringLiteral("11"), QStringLiteral("10/08"), QStringLiteral("* * * *")});
    QCOMPARE(tip, expected);
    // Seven CRLF pairs and seven LFs in all, so every line break is CRLF and none is a bare LF.
    QCOMPARE(tip.count(QStringLiteral("\r\n")), 7);
    QCOMPARE(tip.count(u'\n'), 7);
}

void TestView::creditLayout() {
    // Two widths pin the offset; 150 more pixels of width move the text by 50.
    QCOMPARE(RowPainting::creditTextOffset(850), 203);
    QCOMPARE(RowPainting::creditTextOffset(1000), 253);
    QVERIFY(!RowPainting::creditText().isEmpty());
    QVERIFY(!RowPainting::creditText().contains(u'\n'));
}

void TestView::images() {
    // Four images, each 16 by 16 with alpha, indexed by the RowPainting image names.
    const QList<QImage> list = ImageList::images();
    QCOMPARE(list.size(), 4);
    for (const QImage& image : list) {
        QCOMPARE(image.size(), QSize(16, 16));
        QVERIFY(image.hasAlphaChannel());
    }

    // Up triangle: the base along the bottom row, one pixel narrower on each
    // side per row, up to a 2-pixel tip; the upper half is transparent.
    const QImage& up = list.at(RowPainting::UpTriangle);
    for (int x = 0; x < 16; ++x) {
        QCOMPARE(up.pixel(x, 15), kSlate);
        QCOMPARE(qAlpha(up.pixel(x, 0)), 0);
    }
    for (int y = 0; y < 16; ++y)
        QCOMPARE(coloredInRow(up, y), y < 8 ? 0 : 2 + 2 * (y - 8));
    QCOMPARE(up.pixel(7, 8), kSlate);
    QCOMPARE(up.pixel(8, 8), kSlate);

    // Down triangle: the same picture upside down.
    const QImage& down = list.at(RowPainting::DownTriangle);
    // Both images are converted to one format first, so only their pixels are compared.
    QCOMPARE(down.convertToFormat(QImage::Format_ARGB32),
             up.mirrored(false, true).convertToFormat(QImage::Format_ARGB32));
    QCOMPARE(down.pixel(0, 0), kSlate);

    // Arrows: a shaft across the two middle rows and a head 6 pixels high
    // and 2 deep near the right edge, all in one colour.
    const struct {
        int index;
        QRgb color;
    } arrows[] = {{RowPainting::GreyArrow, qRgb(82, 82, 82)},
                  {RowPainting::NavyArrow, qRgb(0, 17, 92)}};
    for (const auto& arrow : arrows) {
        const QImage& image = list.at(arrow.index);
        for (int x = 0; x < 16; ++x) {
            QCOMPARE(image.pixel(x, 7), arrow.color);
            QCOMPARE(image.pixel(x, 8), arrow.color);
        }
        int headColumns = 0;
        for (int x = 0; x < 16; ++x) {
            const int n = coloredInColumn(image, x);
            // Each column holds either the 2-pixel shaft or the 6-pixel head, and head columns lie
            // at x from 10 up.
            QVERIFY(n == 2 || n == 6);
            if (n == 6) {
                QVERIFY(x >= 10);
                ++headColumns;
            }
        }
        QCOMPARE(headColumns, 2);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const QRgb p = image.pixel(x, y);
                // Every pixel is either fully transparent or exactly the arrow's colour.
                QVERIFY(qAlpha(p) == 0 || p == arrow.color);
            }
        }
        QCOMPARE(coloredInRow(image, 0), 0);
        QCOMPARE(coloredInRow(image, 15), 0);
    }
}

void TestView::foldTable_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QByteArray>("folded");
    QTest::newRow("ascii capitals") << QByteArray("The OFFICE 2") << QByteArray("the office 2");
    QTest::newRow("accented capitals")
        << QByteArray("\xC0\xC1\xC2\xC3\xC4\xC5\xC7\xC8\xC9\xCA\xCB\xCC\xCD\xCE\xCF\xD1")
        << QByteArray("aaaaaaceeeeiiiin");
    QTest::newRow("accented small")
        << QByteArray("\xE0\xE1\xE2\xE3\xE4\xE5\xE7\xE8\xE9\xEA\xEB\xEC\xED\xEE\xEF\xF1")
        << QByteArray("aaaaaaceeeeiiiin");
    QTest::newRow("o u y")
        << QByteArray("\xD2\xD3\xD4\xD5\xD6\xD9\xDA\xDB\xDC\xDD\xF2\xF6\xFC\xFD\xFF\x9F")
        << QByteArray("ooooouuuuyoouyyy");
    QTest::newRow("above 0x7F") << QByteArray("\x8A\x9A\x8E\x9E\x8C") << QByteArray("sszz\x9C");
    QTest::newRow("letters of their own")
        << QByteArray("\xC6\xE6\xD8\xF8\xDF\xD0\xDE") << QByteArray("\xE6\xE6\xF8\xF8\xDF\xF0\xFE");
    QTest::newRow("signs stay") << QByteArray("\x80\xA4\xD7\xF7*/")
                                << QByteArray("\x80\xA4\xD7\xF7*/");
}

void TestView::foldTable() {
    QFETCH(QByteArray, bytes);
    QFETCH(QByteArray, folded);
    // Starting with "x" shows that appendFolded adds to the string instead of replacing it.
    std::string out = "x";
    TitleFold::appendFolded(out, std::string_view(bytes.constData(), std::size_t(bytes.size())));
    QCOMPARE(QByteArray::fromStdString(out), 'x' + folded);
    // A typed text folds as the title does.
    const std::optional<std::string> typed =
        TitleFold::needle(Codepage::toUnicode(std::string_view(bytes.constData(), bytes.size())));
    QVERIFY(typed);
    QCOMPARE(QByteArray::fromStdString(*typed), folded);
}

void TestView::filterByTitle_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QByteArrayList>("shown");
    // No text shows every title in list order.
    const QByteArrayList all(std::begin(kFilterTitles), std::end(kFilterTitles));
    QTest::newRow("no text") << QString() << all;
    QTest::newRow("plain finds accented")
        << QStringLiteral("pokemon") << QByteArrayList{"Pok\xE9mon", "POKEMON Origins"};
    QTest::newRow("accent finds plain")
        << QStringLiteral("POK\u00C9") << QByteArrayList{"Pok\xE9mon", "POKEMON Origins"};
    QTest::newRow("part of a word") << QStringLiteral("ffic") << QByteArrayList{"The Office"};
    QTest::newRow("blank counts") << QStringLiteral("e o") << QByteArrayList{"The Office"};
    QTest::newRow("caron") << QStringLiteral("so") << QByteArrayList{"\x8Aogun", "Caf\xE9 Society"};
    QTest::newRow("tilde") << QStringLiteral("MANANA")
                           << QByteArrayList{"Ma\xF1"
                                             "ana"};
    QTest::newRow("letters of their own")
        << QStringLiteral("\u00E6R\u00D8") << QByteArrayList{"\xC6r\xF8"};
    // The ligature folds to a single byte, so the two letters "ae" do not match it.
    QTest::newRow("ae is not \u00E6") << QStringLiteral("aero") << QByteArrayList{};
    QTest::newRow("sharp s") << QStringLiteral("STRA\u00DF")
                             << QByteArrayList{"stra\xDF"
                                               "e"};
    QTest::newRow("accent outside the code page")
        << QStringLiteral("z\u0151rro") << QByteArrayList{"Zorro"};
    // A letter with no place in the code page gives no needle, so nothing is shown.
    QTest::newRow("letter outside the code page") << QStringLiteral("\u0142") << QByteArrayList{};
    QTest::newRow("no such title") << QStringLiteral("xyz") << QByteArrayList{};
}

void TestView::filterByTitle() {
    QFETCH(QString, text);
    QFETCH(QByteArrayList, shown);
    SeriesModel model;
    model.replaceAll(filterFixture());
    SeriesFilterModel filter(&model);
    QAbstractItemModelTester tester(&filter,
                                    QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Typed a character at a time, each narrowing the last, and at once.
    for (qsizetype length = 1; length <= text.size(); ++length)
        filter.setFilterText(text.left(length));
    QCOMPARE(shownTitles(filter), shown);
    QCOMPARE(filter.rowCount(), shown.size());
    QCOMPARE(filter.isFiltering(), !text.isEmpty());
    filter.setFilterText(QString());
    QCOMPARE(filter.rowCount(), model.rowCount());
    filter.setFilterText(text);
    QCOMPARE(shownTitles(filter), shown);
    // The cells and the captions are the list's.
    for (int row = 0; row < filter.rowCount(); ++row) {
        QCOMPARE(filter.index(row, SeriesModel::IdColumn).data(),
                 model.index(filter.sourceRow(row), SeriesModel::IdColumn).data());
        // rowOf undoes sourceRow for every shown row.
        QCOMPARE(filter.rowOf(filter.sourceRow(row)), row);
    }
    for (int column = 0; column < SeriesModel::kColumnCount; ++column)
        QCOMPARE(filter.headerData(column, Qt::Horizontal),
                 model.headerData(column, Qt::Horizontal));
}

// Random changes of the list while a filter is set, as the commands and
// their undo make them: the rows shown are always those a fresh search
// finds, and the item model tester sees every change told properly.
void TestView::filterFollowsListChanges() {
    const char* const titles[] = {"Pok\xE9mon", "Poker Face", "Lost",       "The Office",
                                  "pokey",      "Dark",       "SPOKEN word"};
    // A fixed seed makes the 300 random steps the same on every run.
    std::mt19937 random(1515u);
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const auto randomTitle = [&] { return std::string(titles[pick(0, 6)]); };

    // The empty text runs the same changes with no filter set.
    for (const QString& text : {QStringLiteral("pok"), QStringLiteral("o"), QString()}) {
        SeriesModel model;
        SeriesList list;
        for (int i = 0; i < 30; ++i)
            list.append(std::uint32_t(i + 1), record(randomTitle()));
        model.replaceAll(list);
        SeriesFilterModel filter(&model);
        QAbstractItemModelTester tester(&filter,
                                        QAbstractItemModelTester::FailureReportingMode::QtTest);
        filter.setFilterText(text);
        for (int step = 0; step < 300; ++step) {
            const int size = model.rowCount();
            const int kind = pick(0, 6);
            // Below 5 rows it always inserts, so removing two adjacent rows, which needs pick(0,
            // size - 2), always has rows to choose from.
            if (kind == 0 || size < 5) {
                // Rows going in, together or scattered.
                const int count = pick(1, 4);
                // Positions are drawn from the final row count, size + count, and sorted
                // ascending, so new rows can land anywhere, the end included.
                std::vector<int> positions(std::size_t(size + count));
                std::iota(positions.begin(), positions.end(), 0);
                std::shuffle(positions.begin(), positions.end(), random);
                positions.resize(std::size_t(count));
                std::sort(positions.begin(), positions.end());
                SeriesList rows;
                for (std::size_t k = 0; k < positions.size(); ++k)
                    rows.append(std::uint32_t(100 + k), record(randomTitle()));
                model.insertRecords(positions, rows);
            } else if (kind == 1) {
                std::vector<int> positions;
                for (int p = 0; p < size; ++p) {
                    // Each row is removed with a chance of 1 in 7, which may be none of them.
                    if (pick(0, 6) == 0)
                        positions.push_back(p);
                }
                model.removeRecords(positions);
            } else if (kind == 2) {
                const int first = pick(0, size - 2);
                model.removeRecords({first, first + 1});
            } else if (kind == 3) {
                // Setting a new title can make a row start or stop matching.
                model.setRecord(pick(0, size - 1), record(randomTitle(), "07"));
            } else if (kind == 4) {
                std::vector<std::uint32_t> order(std::size_t(size), 0);
                std::iota(order.begin(), order.end(), 0u);
                std::shuffle(order.begin(), order.end(), random);
                model.reorder(order);
            } else if (kind == 5) {
                model.renumber();
                model.appendRecord(record(randomTitle()));
            } else {
                SeriesList fresh;
                // Between 0 and 12 rows, so the list can also become empty.
                const int rows = pick(0, 12);
                for (int i = 0; i < rows; ++i)
                    fresh.append(std::uint32_t(i + 1), record(randomTitle()));
                model.replaceAll(fresh);
            }
            // After every step the shown rows are checked against a fresh search of the whole
            // list.
            QCOMPARE(shownRows(filter), expectedRows(model.list(), text));
        }
    }
}

// The selection and the current row are persistent indexes of the filter:
// they stay on their record when the list is sorted or rows go in or out
// elsewhere, and go when their record stops matching.
void TestView::filterKeepsPersistentIndexes() {
    SeriesModel model;
    model.replaceAll(filterFixture());
    SeriesFilterModel filter(&model);
    filter.setFilterText(QStringLiteral("o"));
    // Source row 2 is "The Office", which contains "o", so it is shown.
    const int office = filter.rowOf(2);
    QVERIFY(office >= 0);
    const QPersistentModelIndex kept = filter.index(office, SeriesModel::TitleColumn);

    std::vector<std::uint32_t> reversed(std::size_t(model.rowCount()));
    // Filling from the back gives n-1, ..., 0, the reversed order.
    std::iota(reversed.rbegin(), reversed.rend(), 0u);
    model.reorder(reversed);
    QCOMPARE(kept.data().toString(), QStringLiteral("The Office"));
    // After the reversal, rows 0 and 1 hold the last two titles, so "The Office" survives.
    model.removeRecords({0, 1});
    model.appendRecord(record("Another show"));
    QCOMPARE(kept.data().toString(), QStringLiteral("The Office"));
    QCOMPARE(filter.mapToSource(kept).data().toString(), QStringLiteral("The Office"));

    // "The Wire" has no "o", so the row leaves the filter and the persistent index turns invalid.
    model.setRecord(filter.sourceRow(kept.row()), record("The Wire"));
    QVERIFY(!kept.isValid());
}

// Runs with a core application; none of these tests opens a window.
QTEST_GUILESS_MAIN(TestView)
#include "tst_view.moc"
