// The list's presentation without a window: the sort comparison, the row and
// cell painting decisions, the info tip, the credit panel and the images.

#include "TestSupport.h"
#include "series/SeriesList.h"
#include "series/SeriesModel.h"
#include "series/SeriesRecord.h"
#include "view/ImageList.h"
#include "view/RowPainting.h"
#include "view/SortCompare.h"

#include <QTest>

using TestSupport::record;

namespace {

int sign(int value) {
    return (value > 0) - (value < 0);
}

// Rows whose columns each sort differently; Ids 9, 10, 100 and 11.
SeriesList sortFixture() {
    SeriesList list;
    list.append(10, record("alpha", "02", "05", "03/02", "* * *"));
    list.append(9, record("Zorro", "10", "100", "12/00", "*"));
    list.append(100, record("\xC9"
                            "clair",
                            "100", "11", "00/00", "* *"));
    list.append(11, record("beta", "11", "10", "03/10", "* * * * *"));
    return list;
}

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
    DrawState state;
    state.fontColor = scheme.listFont;
    state.fillColor = scheme.listBackground;
    state.image = -1;
    return state;
}

QString stateText(const DrawState& s) {
    return QStringLiteral("bold=%1 font=%2 fill=%3 image=%4")
        .arg(int(s.bold))
        .arg(colorToText(s.fontColor), colorToText(s.fillColor))
        .arg(s.image);
}

const QRgb kSlate = qRgb(67, 79, 124);

int coloredInRow(const QImage& image, int y) {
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
};

void TestView::compareTexts_data() {
    QTest::addColumn<QByteArray>("a");
    QTest::addColumn<QByteArray>("b");
    QTest::addColumn<int>("order");
    QTest::newRow("capital before small") << QByteArray("Zorro") << QByteArray("alpha") << -1;
    QTest::newRow("case counts") << QByteArray("a") << QByteArray("A") << 1;
    QTest::newRow("high byte after letters") << QByteArray("\xC9") << QByteArray("z") << 1;
    QTest::newRow("high byte after long text") << QByteArray("zzzz")
                                               << QByteArray("\xC9"
                                                             "a")
                                               << -1;
    QTest::newRow("high bytes among themselves") << QByteArray("\xE9") << QByteArray("\xC9") << 1;
    QTest::newRow("one star before two") << QByteArray("*") << QByteArray("* *") << -1;
    QTest::newRow("two stars before three") << QByteArray("* *") << QByteArray("* * *") << -1;
    QTest::newRow("no-space stars") << QByteArray("**") << QByteArray("* *") << 1;
    QTest::newRow("10 before 100") << QByteArray("10") << QByteArray("100") << -1;
    QTest::newRow("100 before 11") << QByteArray("100") << QByteArray("11") << -1;
    QTest::newRow("09 before 10") << QByteArray("09") << QByteArray("10") << -1;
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
    QCOMPARE(sign(::compareTexts(vb, va)), -order);
}

void TestView::sortCompareByColumn_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("direction");
    QTest::addColumn<QList<int>>("ids"); // the Ids from top to bottom after the sort
    QTest::newRow("Id") << 0 << 1 << QList<int>{9, 10, 100, 11};
    QTest::newRow("Id descending") << 0 << -1 << QList<int>{11, 100, 10, 9};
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
                QCOMPARE(down, -up);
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
    QVERIFY(ListViewSortCompare(same, same.row(0), same.row(1), {2, 1}) < 0);
}

void TestView::drawItemByParity_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("image");
    QTest::addColumn<bool>("line1");
    QTest::newRow("top row") << 0 << int(RowPainting::NavyArrow) << false;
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
    QCOMPARE(int(RowPainting::GreyArrow), 2);
    QCOMPARE(int(RowPainting::NavyArrow), 3);
}

void TestView::drawSubItemColumns_data() {
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("column");
    QTest::addColumn<bool>("bold");
    for (const int position : {0, 1}) {
        for (int column = 0; column < 6; ++column) {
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
    QCOMPARE(tip.count(QStringLiteral("\r\n")), 7);
    QCOMPARE(tip.count(u'\n'), 7);
}

void TestView::creditLayout() {
    QCOMPARE(RowPainting::creditTextOffset(850), 203);
    QCOMPARE(RowPainting::creditTextOffset(1000), 253);
    QVERIFY(!RowPainting::creditText().isEmpty());
    QVERIFY(!RowPainting::creditText().contains(u'\n'));
}

void TestView::images() {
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
                QVERIFY(qAlpha(p) == 0 || p == arrow.color);
            }
        }
        QCOMPARE(coloredInRow(image, 0), 0);
        QCOMPARE(coloredInRow(image, 15), 0);
    }
}

QTEST_GUILESS_MAIN(TestView)
#include "tst_view.moc"
