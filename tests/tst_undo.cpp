// The undo history without a window: every kind of step going back and
// forth to exactly the rows, order and Ids it started from, the clean state
// behind "Modified", steps that change nothing, the limits, what a sort step
// keeps, and the comparison of a backup with the list.

#include "TestSupport.h"
#include "series/ListComparison.h"
#include "series/ListHistory.h"
#include "series/ListSteps.h"
#include "series/SeriesModel.h"
#include "series/SortStep.h"
#include "view/SortCompare.h"

#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include <limits>
#include <memory>
#include <random>

using TestSupport::record;

namespace {

// "<prefix><number>", built without the literal-plus-string form that
// g++ 12 at -O3 misreads (a -Wrestrict false alarm).
std::string numbered(const char* prefix, long long number) {
    std::string text(prefix);
    text += std::to_string(number);
    return text;
}

// Rows with a shared title, shared seasons and shared ranks, so that every
// sort has ties; Ids 1 to 6 in order.
SeriesList fixture() {
    SeriesList list;
    list.append(1, record("Lost", "02", "05", "03/02", "* * * *"));
    list.append(2, record("Dark", "01", "01", "00/00", "*"));
    list.append(3, record("alpha", "02", "03", "01/01", "* *"));
    list.append(4, record("Lost", "03", "01", "02/02", "* * * *"));
    list.append(5, record("Zorro", "01", "10", "10/05", "* * *"));
    list.append(6, record("Bones", "02", "07", "07/07", "*"));
    return list;
}

QString describe(const SeriesList& list) {
    QStringList rows;
    for (int i = 0; i < list.size(); ++i) {
        QStringList fields{QString::number(list.id(i))};
        for (int f = 0; f < kFieldCount; ++f)
            fields << QString::fromLatin1(list.field(i, f));
        rows << fields.join(u'|');
    }
    return rows.join(QStringLiteral("; "));
}

std::unique_ptr<ListStep> sortStep(int column, int direction) {
    const SortParam param{column, direction};
    return std::make_unique<SortStep>(
        QStringLiteral("Sort"), column,
        [param](const SeriesList& list, const SeriesList::Row& a, const SeriesList::Row& b) {
            return ListViewSortCompare(list, a, b, param) < 0;
        });
}

std::unique_ptr<ListStep> deleteStep(std::vector<int> rows) {
    std::vector<std::unique_ptr<ListStep>> parts;
    parts.push_back(std::make_unique<RemoveRowsStep>(QString(), std::move(rows)));
    parts.push_back(std::make_unique<RenumberStep>(QString()));
    return std::make_unique<CompositeStep>(QStringLiteral("Delete"), std::move(parts));
}

std::unique_ptr<ListStep> addStep(const SeriesModel& model, const std::string& title) {
    SeriesList row;
    row.append(std::uint32_t(model.rowCount() + 1), record(title, "04", "02", "01/00", "* *"));
    return std::make_unique<InsertRowsStep>(QStringLiteral("Add"),
                                            std::vector<int>{model.rowCount()}, std::move(row));
}

std::unique_ptr<ListStep> updateStep(int row, const SeriesRecord& fields) {
    return std::make_unique<SetRecordsStep>(QStringLiteral("Update"), std::vector<int>{row},
                                            std::vector<SeriesRecord>{fields});
}

// A model checked by QAbstractItemModelTester all along.
struct Checked {
    SeriesModel model;
    QAbstractItemModelTester tester{&model, QAbstractItemModelTester::FailureReportingMode::QtTest};
    ListHistory& history() { return model.history(); }
};

// Runs one command of a sequence: "add NAME", "upd ROW NAME", "del ROW,ROW",
// "fix", "sort COLUMN +|-", "restore". Returns whether it made a step.
bool run(SeriesModel& model, const QString& command) {
    const QStringList words = command.split(u' ', Qt::SkipEmptyParts);
    const QString verb = words.value(0);
    std::unique_ptr<ListStep> step;
    if (verb == QLatin1String("add")) {
        step = addStep(model, words.value(1).toStdString());
    } else if (verb == QLatin1String("upd")) {
        const int row = words.value(1).toInt();
        SeriesRecord fields = model.list().record(row);
        fields[TitleField] = words.value(2).toStdString();
        step = updateStep(row, fields);
    } else if (verb == QLatin1String("del")) {
        std::vector<int> rows;
        for (const QString& row : words.value(1).split(u','))
            rows.push_back(row.toInt());
        step = deleteStep(rows);
    } else if (verb == QLatin1String("fix")) {
        step = std::make_unique<RenumberStep>(QStringLiteral("Id Fix"));
    } else if (verb == QLatin1String("sort")) {
        step = sortStep(words.value(1).toInt(), words.value(2) == QLatin1String("-") ? -1 : 1);
    } else if (verb == QLatin1String("restore")) {
        SeriesList other;
        other.append(1, record("Dark", "05", "05", "05/05", "* * * * *"));
        other.append(2, record("New", "01", "01", "00/00", "*"));
        step = std::make_unique<ReplaceListStep>(QStringLiteral("Restore"), std::move(other));
    } else {
        qFatal("unknown command %s", qPrintable(command));
    }
    const ListStep* before = model.history().lastApplied();
    model.history().push(std::move(step));
    return model.history().lastApplied() != before;
}

// Undoes every step, checking each gives back the list before it, then
// redoes them all, checking each gives the list after it. `states[i]` is
// the list after i steps.
void checkBackAndForth(Checked& c, const std::vector<SeriesList>& states) {
    const int steps = int(states.size()) - 1;
    QCOMPARE(c.history().count(), steps);
    for (int i = steps; i > 0; --i) {
        QVERIFY(c.history().canUndo());
        c.history().undo();
        QVERIFY2(
            c.model.list() == states[std::size_t(i - 1)],
            qPrintable(QStringLiteral("after undo to %1: %2, expected %3")
                           .arg(i - 1)
                           .arg(describe(c.model.list()), describe(states[std::size_t(i - 1)]))));
        QCOMPARE(c.history().isClean(), i == 1);
    }
    QVERIFY(!c.history().canUndo());
    for (int i = 1; i <= steps; ++i) {
        c.history().redo();
        QVERIFY2(c.model.list() == states[std::size_t(i)],
                 qPrintable(QStringLiteral("after redo to %1: %2, expected %3")
                                .arg(i)
                                .arg(describe(c.model.list()), describe(states[std::size_t(i)]))));
        QVERIFY(!c.history().isClean());
    }
    QVERIFY(!c.history().canRedo());
}

} // namespace

class TestUndo : public QObject {
    Q_OBJECT

private slots:
    void sequencesGoBackAndForth_data();
    void sequencesGoBackAndForth();
    void randomSequenceGoesBackAndForth();
    void stepsThatChangeNothing_data();
    void stepsThatChangeNothing();
    void cleanStateFollowsHistory();
    void newStepDropsRedo();
    void limitsDropOldestSteps();
    void sortKeepsLittle();
    void scatteredRowsMoveInTwoSignals();
    void broughtBackRows();
    void menuTexts();
    void comparisonGroups();
};

void TestUndo::sequencesGoBackAndForth_data() {
    QTest::addColumn<QString>("sequence");
    QTest::addColumn<int>("steps");
    QTest::addColumn<QString>("result"); // the Ids and titles after the sequence

    QTest::newRow("add, update, delete")
        << "add Eve; upd 0 Found; del 2" << 3 << "1 Found, 2 Dark, 3 Lost, 4 Zorro, 5 Bones, 6 Eve";
    QTest::newRow("delete first and last at once")
        << "del 0,5" << 1 << "1 Dark, 2 alpha, 3 Lost, 4 Zorro";
    QTest::newRow("sort, then Id Fix")
        << "sort 1 +; fix" << 2 << "1 Bones, 2 Dark, 3 Lost, 4 Lost, 5 Zorro, 6 alpha";
    QTest::newRow("sort keeps Ids; delete renumbers")
        << "sort 1 +; del 1" << 2 << "1 Bones, 2 Lost, 3 Lost, 4 Zorro, 5 alpha";
    QTest::newRow("same column twice")
        << "sort 1 +; sort 1 -" << 2 << "3 alpha, 5 Zorro, 1 Lost, 4 Lost, 2 Dark, 6 Bones";
    QTest::newRow("columns with ties after one another")
        << "sort 5 +; sort 2 +; sort 2 -; sort 1 +; sort 3 -" << 5
        << "5 Zorro, 6 Bones, 1 Lost, 3 alpha, 2 Dark, 4 Lost";
    QTest::newRow("sort after an add breaks the previous order")
        << "sort 1 +; add Carl; sort 1 -; sort 0 +" << 4
        << "1 Lost, 2 Dark, 3 alpha, 4 Lost, 5 Zorro, 6 Bones, 7 Carl";
    QTest::newRow("restore and edit the restored rows")
        << "sort 1 -; restore; add Eve; sort 1 -" << 4 << "2 New, 3 Eve, 1 Dark";
    QTest::newRow("update after sort, delete after update")
        << "sort 2 +; upd 3 Changed; del 3; fix" << 3 << "1 Dark, 2 Zorro, 3 Lost, 4 Bones, 5 Lost";
}

void TestUndo::sequencesGoBackAndForth() {
    QFETCH(QString, sequence);
    QFETCH(int, steps);
    QFETCH(QString, result);
    Checked c;
    c.model.replaceAll(fixture());
    c.history().clear();
    std::vector<SeriesList> states{c.model.list()};
    for (const QString& command : sequence.split(u';')) {
        if (run(c.model, command))
            states.push_back(c.model.list());
    }
    QStringList rows;
    for (int i = 0; i < c.model.rowCount(); ++i)
        rows << QStringLiteral("%1 %2")
                    .arg(c.model.list().id(i))
                    .arg(QString::fromLatin1(c.model.list().field(i, TitleField)));
    QCOMPARE(rows.join(QStringLiteral(", ")), result);
    QCOMPARE(int(states.size()) - 1, steps);
    checkBackAndForth(c, states);
    if (QTest::currentTestFailed())
        return;
    // And back once more, to the list as loaded.
    while (c.history().canUndo())
        c.history().undo();
    QVERIFY(c.model.list() == fixture());
    QVERIFY(c.history().isClean());
}

// Many steps of every kind over rows with many equal keys, so that the sort
// steps meet every way of keeping the old order.
void TestUndo::randomSequenceGoesBackAndForth() {
    std::mt19937 random(14u);
    const auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    const char* titles[] = {"Lost", "Dark", "alpha", "Zorro", "Bones", "Eve"};
    SeriesList start;
    for (int i = 0; i < 60; ++i) {
        start.append(std::uint32_t(i + 1),
                     record(pick(0, 1) ? titles[pick(0, 5)] : numbered(titles[pick(0, 5)], 2),
                            numbered("0", pick(1, 3)), numbered("0", pick(1, 9)), "00/00",
                            pick(0, 1) ? "*" : "* *"));
    }
    Checked c;
    c.model.replaceAll(start);
    c.history().setLimits(1000, std::size_t(1) << 30);
    std::vector<SeriesList> states{start};
    for (int i = 0; i < 300; ++i) {
        const int rows = c.model.rowCount();
        QString command;
        switch (pick(0, 9)) {
        case 0:
            command = QStringLiteral("add T%1").arg(i);
            break;
        case 1:
            command = rows > 0 ? QStringLiteral("upd %1 U%2").arg(pick(0, rows - 1)).arg(i)
                               : QStringLiteral("fix");
            break;
        case 2:
            command = rows > 2 ? QStringLiteral("del %1,%2")
                                     .arg(pick(0, rows / 2 - 1))
                                     .arg(pick(rows / 2, rows - 1))
                               : QStringLiteral("add R%1").arg(i);
            break;
        case 3:
            command = QStringLiteral("fix");
            break;
        default:
            command = QStringLiteral("sort %1 %2").arg(pick(0, 5)).arg(pick(0, 1) ? '+' : '-');
        }
        if (run(c.model, command))
            states.push_back(c.model.list());
    }
    QVERIFY(states.size() > 200);
    checkBackAndForth(c, states);
}

void TestUndo::stepsThatChangeNothing_data() {
    QTest::addColumn<QString>("before"); // commands run first
    QTest::addColumn<QString>("command");
    QTest::newRow("Id Fix on numbered rows") << ""
                                             << "fix";
    QTest::newRow("Id Fix twice") << "sort 1 +; fix"
                                  << "fix";
    QTest::newRow("sort of rows already in order") << ""
                                                   << "sort 0 +";
    QTest::newRow("sort of equal keys") << "del 0,2,3,5"
                                        << "sort 2 +";
    QTest::newRow("sort of one row") << "del 0,1,2,3,4"
                                     << "sort 1 -";
    QTest::newRow("update with the same fields") << ""
                                                 << "upd 2 alpha";
    QTest::newRow("restore of the same rows") << "restore"
                                              << "restore";
}

void TestUndo::stepsThatChangeNothing() {
    QFETCH(QString, before);
    QFETCH(QString, command);
    Checked c;
    c.model.replaceAll(fixture());
    for (const QString& first : before.split(u';', Qt::SkipEmptyParts))
        QVERIFY(run(c.model, first));
    c.history().setClean();
    const SeriesList was = c.model.list();
    QSignalSpy changed(&c.history(), &ListHistory::changed);
    QSignalSpy layout(&c.model, &QAbstractItemModel::layoutChanged);
    QSignalSpy cells(&c.model, &QAbstractItemModel::dataChanged);

    QVERIFY(!run(c.model, command));
    QVERIFY(c.model.list() == was);
    QVERIFY(c.history().isClean());
    QCOMPARE(changed.size(), 0);
    QCOMPARE(layout.size(), 0);
    QCOMPARE(cells.size(), 0);
}

void TestUndo::cleanStateFollowsHistory() {
    Checked c;
    c.model.replaceAll(fixture());
    QVERIFY(c.history().isClean());
    run(c.model, QStringLiteral("add Eve"));
    run(c.model, QStringLiteral("sort 1 +"));
    QVERIFY(!c.history().isClean());
    c.history().setClean(); // saved

    c.history().undo();
    QVERIFY(!c.history().isClean());
    c.history().undo();
    QVERIFY(!c.history().isClean());
    c.history().redo();
    c.history().redo();
    QVERIFY(c.history().isClean());

    // Loading again forgets the steps: nothing to undo, clean.
    c.history().clear();
    QVERIFY(c.history().isClean());
    QVERIFY(!c.history().canUndo());
    QVERIFY(!c.history().canRedo());
}

void TestUndo::newStepDropsRedo() {
    Checked c;
    c.model.replaceAll(fixture());
    run(c.model, QStringLiteral("add Eve"));
    run(c.model, QStringLiteral("add Fay"));
    c.history().setClean(); // saved with both rows
    c.history().undo();
    c.history().undo();
    QVERIFY(run(c.model, QStringLiteral("del 0")));
    QVERIFY(!c.history().canRedo());
    QCOMPARE(c.history().count(), 1);
    // The saved state is gone from the history: nothing leads back to it.
    c.history().undo();
    QVERIFY(!c.history().isClean());
    QVERIFY(c.model.list() == fixture());
}

void TestUndo::limitsDropOldestSteps() {
    Checked c;
    c.model.replaceAll(fixture());
    c.history().setLimits(3, std::size_t(1) << 30);
    for (const char* title : {"A", "B", "C", "D", "E"})
        run(c.model, QStringLiteral("add %1").arg(QLatin1String(title)));
    QCOMPARE(c.history().count(), 3);
    for (int i = 0; i < 3; ++i)
        c.history().undo();
    QVERIFY(!c.history().canUndo());
    QCOMPARE(c.model.rowCount(), 8); // A and B stay: their steps were dropped
    QVERIFY(!c.history().isClean());

    // A byte budget drops the oldest steps too, but never the newest.
    Checked d;
    d.model.replaceAll(fixture());
    d.history().setLimits(100, 1);
    run(d.model, QStringLiteral("add A"));
    run(d.model, QStringLiteral("restore"));
    QCOMPARE(d.history().count(), 1);
    QCOMPARE(d.history().undoText(), QStringLiteral("Undo Restore"));
    d.history().undo();
    QCOMPARE(d.model.rowCount(), 7);

    // The default limit keeps the newest 100 steps.
    Checked e;
    e.model.replaceAll(fixture());
    for (int i = 0; i < 130; ++i)
        run(e.model, QStringLiteral("upd 0 T%1").arg(i));
    QCOMPARE(e.history().count(), ListHistory::kStepLimit);
}

// A sort keeps nothing per row while the old order follows from the Ids
// and the sorts before it, and otherwise a row's group among those its
// stretch holds; the old order always comes back.
void TestUndo::sortKeepsLittle() {
    std::mt19937 random(7u);
    SeriesList start;
    const int rows = 20000;
    for (int i = 0; i < rows; ++i) {
        const int season = std::uniform_int_distribution<int>(10, 39)(random);
        start.append(std::uint32_t(i + 1),
                     record(numbered("Title ", random()), std::to_string(season), "01", "00/00",
                            std::string(std::size_t(random() % 10) * 2 + 1, '*')));
    }
    Checked c;
    c.model.replaceAll(start);
    std::vector<SeriesList> states{start};
    const auto stepBytes = [&c, &states](const QString& command) {
        const std::size_t before = c.history().bytes();
        if (!run(c.model, command))
            return std::numeric_limits<std::size_t>::max();
        states.push_back(c.model.list());
        return c.history().bytes() - before;
    };
    // Sorts from Id order, each ordering the ties of the next: the step
    // itself and its keys, not a bit per row.
    for (const char* command : {"sort 1 +", "sort 1 -", "sort 2 +", "sort 5 -", "sort 1 +"}) {
        const std::size_t bytes = stepBytes(QLatin1String(command));
        QVERIFY2(bytes < 1024, qPrintable(QStringLiteral("%1: %2").arg(command).arg(bytes)));
    }
    // After an add nothing orders the old rows: the season's group, 30 of
    // them, takes 5 bits a row; the next sort's old order is by season
    // alone, leaving a title's rank among its season's, 10 bits a row.
    QVERIFY(run(c.model, QStringLiteral("add Extra")));
    states.push_back(c.model.list());
    const std::size_t seasons = stepBytes(QStringLiteral("sort 2 -"));
    QVERIFY2(seasons <= std::size_t(rows) * 5 / 8 + 1024, qPrintable(QString::number(seasons)));
    const std::size_t titles = stepBytes(QStringLiteral("sort 1 +"));
    QVERIFY2(titles <= std::size_t(rows) * 10 / 8 + 1024, qPrintable(QString::number(titles)));
    checkBackAndForth(c, states);
}

// Rows scattered over the list leave and come back in one change of order
// and one removal or insertion, and persistent indexes follow their rows.
void TestUndo::scatteredRowsMoveInTwoSignals() {
    Checked c;
    SeriesList start;
    for (int i = 0; i < 50; ++i)
        start.append(std::uint32_t(i + 1), record(numbered("Row ", i)));
    c.model.replaceAll(start);
    const QPersistentModelIndex kept(c.model.index(31, SeriesModel::TitleColumn));
    QSignalSpy removed(&c.model, &QAbstractItemModel::rowsRemoved);
    QSignalSpy inserted(&c.model, &QAbstractItemModel::rowsInserted);
    QSignalSpy layout(&c.model, &QAbstractItemModel::layoutChanged);

    std::vector<int> rows;
    for (int i = 0; i < 50; i += 7)
        rows.push_back(i);
    c.history().push(std::make_unique<RemoveRowsStep>(QStringLiteral("Delete"), rows));
    QCOMPARE(removed.size(), 1);
    QCOMPARE(layout.size(), 1);
    QCOMPARE(c.model.rowCount(), 50 - int(rows.size()));
    QCOMPARE(kept.data().toString(), QStringLiteral("Row 31"));

    const StepEffect undone = c.history().undo();
    QCOMPARE(inserted.size(), 1);
    QCOMPARE(layout.size(), 2);
    QCOMPARE(undone.broughtBack, rows);
    QVERIFY(c.model.list() == start);
    QCOMPARE(kept.row(), 31);

    // One row, or a block of rows, goes in one plain removal.
    c.history().push(
        std::make_unique<RemoveRowsStep>(QStringLiteral("Delete"), std::vector<int>{10, 11, 12}));
    QCOMPARE(removed.size(), 2);
    QCOMPARE(layout.size(), 2);
}

void TestUndo::broughtBackRows() {
    Checked c;
    c.model.replaceAll(fixture());
    // An add brings its row back at redo; its undo brings nothing back.
    c.history().push(addStep(c.model, "Eve"));
    QVERIFY(c.history().undo().broughtBack.empty());
    QCOMPARE(c.history().redo().broughtBack, std::vector<int>{6});
    // An update brings its row back both ways; a delete at undo.
    c.history().push(updateStep(2, record("Changed")));
    QCOMPARE(c.history().undo().broughtBack, std::vector<int>{2});
    c.history().redo();
    c.history().push(deleteStep({1, 4}));
    QCOMPARE(c.history().undo().broughtBack, (std::vector<int>{1, 4}));
    QCOMPARE(c.model.list().id(4), 5u);
    // A sort and Id Fix bring nothing back.
    c.history().push(sortStep(1, 1));
    QVERIFY(c.history().undo().broughtBack.empty());
    c.history().redo();
    c.history().push(std::make_unique<RenumberStep>(QStringLiteral("Id Fix")));
    QVERIFY(c.history().undo().broughtBack.empty());
}

void TestUndo::menuTexts() {
    Checked c;
    c.model.replaceAll(fixture());
    QCOMPARE(c.history().undoText(), QStringLiteral("Undo"));
    QCOMPARE(c.history().redoText(), QStringLiteral("Redo"));
    c.history().push(deleteStep({0}));
    c.history().push(addStep(c.model, "Eve"));
    QCOMPARE(c.history().undoText(), QStringLiteral("Undo Add"));
    c.history().undo();
    QCOMPARE(c.history().undoText(), QStringLiteral("Undo Delete"));
    QCOMPARE(c.history().redoText(), QStringLiteral("Redo Add"));
    QVERIFY(c.history().canUndo());
    QVERIFY(c.history().canRedo());
}

void TestUndo::comparisonGroups() {
    SeriesList backup;
    backup.append(1, record("Lost", "02", "05", "03/02", "* * * *"));
    backup.append(2, record("Gone", "01", "01", "00/00", "*"));
    backup.append(3, record("Dark", "01", "01", "00/00", "*"));
    backup.append(4, record("Twin", "01", "01", "00/00", "*"));
    backup.append(5, record("Twin", "02", "01", "00/00", "*"));
    backup.append(6, record("Same", "04", "04", "04/04", "* *"));
    SeriesList list;
    list.append(1, record("Same", "04", "04", "04/04", "* *"));
    list.append(2, record("Dark", "01", "02", "02/00", "* *"));
    list.append(3, record("Twin", "02", "01", "00/00", "*"));
    list.append(4, record("Lost", "02", "05", "03/02", "* * * *"));
    list.append(5, record("New", "01", "01", "00/00", "*"));
    list.append(6, record("Twin", "03", "01", "00/00", "*"));

    const ListComparison comparison = compareLists(backup, list);
    QCOMPARE(comparison.onlyInBackup, std::vector<int>{1});
    QCOMPARE(comparison.onlyInList, std::vector<int>{4});
    // The second Twin of the backup matches the list's equal Twin; the
    // first pairs with the other one.
    const std::vector<std::pair<int, int>> differences = {{2, 1}, {3, 5}};
    QCOMPARE(comparison.differences, differences);
    QCOMPARE(comparison.same, 3);

    const ListComparison none = compareLists(list, list);
    QVERIFY(none.onlyInBackup.empty() && none.onlyInList.empty() && none.differences.empty());
    QCOMPARE(none.same, list.size());
}

QTEST_GUILESS_MAIN(TestUndo)
#include "tst_undo.moc"
