// Measures the series list at 100,000 rows: loading the database into the main
// window, saving it, exporting it as a page and as CSV, sorting by Title,
// undoing and redoing a sort and a delete, painting the visible rows, the
// quick filter's keystrokes, reading a CSV export back, the memory the rows
// take and what the undo history holds after 100 steps. Each figure is set against
// a floor, the plain work the task cannot avoid, and against its goal.
//
//   bench_list [rows] [repeats]
//
// Runs offscreen unless QT_QPA_PLATFORM says otherwise. Only prints.

#include "app/TForm1.h"
#include "export/CsvImport.h"
#include "export/CsvText.h"
#include "export/ExportFile.h"
#include "export/HtmlPage.h"
#include "platform/FileIO.h"
#include "platform/widgets/Dialogs.h"
#include "series/Database.h"
#include "series/ListSteps.h"
#include "series/SeriesList.h"
#include "series/Summary.h"
#include "view/SortCompare.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QHelpEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

#ifdef __GLIBC__
#include <malloc.h> // malloc_trim, mallinfo2: glibc's own
#endif

namespace {

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The best of `repeats` runs of `work`, in milliseconds.
double bestOf(int repeats, const std::function<void()>& work) {
    double best = std::numeric_limits<double>::infinity();
    for (int i = 0; i < repeats; ++i) {
        const Clock::time_point start = Clock::now();
        work();
        best = std::min(best, msSince(start));
    }
    return best;
}

// Keeps results alive so the compiler cannot drop the work behind them.
volatile std::size_t g_sink = 0;

// ---- Test data --------------------------------------------------------------

// Words of series titles; some carry Latin-1 letters (code-page bytes, in octal).
const char* const kWords[] = {
    "The",       "Lost",     "Office",    "Breaking",     "Bad",        "Game",      "of",
    "Thrones",   "Dark",     "Crown",     "House",        "Cards",      "Wire",      "True",
    "Detective", "Mad",      "Men",       "Sopranos",     "Fargo",      "Westworld", "Black",
    "Mirror",    "Stranger", "Things",    "Better",       "Call",       "Saul",      "Expanse",
    "Lucifer",   "Vikings",  "Narcos",    "Ozark",        "Succession", "Chernobyl", "Sherlock",
    "Doctor",    "Who",      "Friends",   "Seinfeld",     "Frasier",    "Dexter",    "Hannibal",
    "night",     "and",      "a",         "in",           "the",        "city",      "Legends",
    "Caf\351",   "\311lan",  "Se\361or",  "No\353l",      "\334ber",    "Fj\366rd",  "Br\373l\351e",
    "Ma\361ana", "Ni\361o",  "Gar\347on", "R\351sum\351", "Ol\351",     "\305sa",    "Smith",
    "2",         "Returns",  "Origins",   "Chronicles",   "Files",      "Z",         "Zorro"};
constexpr int kWordCount = int(sizeof kWords / sizeof kWords[0]);

std::string twoDigitText(int n) {
    std::string s;
    appendTwoDigit(s, n);
    return s;
}

std::string rankText(int stars) {
    std::string s = "*";
    for (int k = 1; k < stars; ++k)
        s += " *";
    return s;
}

// `rows` records of realistic sizes; the same seed gives the same list.
SeriesList makeList(int rows) {
    std::mt19937 random(20260101u);
    auto pick = [&random](int low, int high) {
        return std::uniform_int_distribution<int>(low, high)(random);
    };
    SeriesList list;
    list.reserve(std::size_t(rows), std::size_t(rows) * 48);
    for (int i = 0; i < rows; ++i) {
        // Whole words up to a length of 5 to 40 characters.
        const std::size_t target = std::size_t(pick(5, 40));
        std::string title = kWords[pick(0, kWordCount - 1)];
        while (title.size() < target) {
            title += ' ';
            title += kWords[pick(0, kWordCount - 1)];
        }
        if (title.size() > 40)
            title.resize(40);
        while (title.back() == ' ')
            title.pop_back();

        const int downloaded = pick(0, 24);
        const std::string season = twoDigitText(pick(1, 30));
        const std::string episode = twoDigitText(pick(1, 24));
        const std::string downSub =
            twoDigitText(downloaded) + "/" + twoDigitText(pick(0, downloaded));
        const std::string rank = rankText(pick(1, 10));
        const std::string_view fields[kFieldCount] = {title, season, episode, downSub, rank};
        list.append(std::uint32_t(i + 1), fields, kFieldCount);
    }
    return list;
}

bool writeFile(const QString& path, std::string_view bytes) {
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (!f)
        return false;
    const bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

std::string readFile(const QString& path) {
    std::string bytes;
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "rb");
    if (!f)
        return bytes;
    std::fseek(f, 0, SEEK_END);
    bytes.resize(std::size_t(std::ftell(f)));
    std::fseek(f, 0, SEEK_SET);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), f));
    std::fclose(f);
    return bytes;
}

// The lines of a file, CR LF removed.
std::vector<std::string_view> splitLines(std::string_view bytes) {
    std::vector<std::string_view> lines;
    std::size_t pos = 0;
    while (pos < bytes.size()) {
        std::size_t end = bytes.find('\n', pos);
        if (end == std::string_view::npos)
            end = bytes.size();
        std::string_view line = bytes.substr(pos, end - pos);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);
        lines.push_back(line);
        pos = end + 1;
    }
    return lines;
}

// ---- Process memory ---------------------------------------------------------

// A "VmXxx:" figure of /proc/self/status in bytes, 0 when unavailable.
std::size_t procStatus(const char* key) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f)
        return 0;
    char line[256];
    std::size_t kb = 0;
    const std::size_t keyLength = std::strlen(key);
    while (std::fgets(line, sizeof line, f)) {
        if (std::strncmp(line, key, keyLength) == 0 && line[keyLength] == ':') {
            kb = std::strtoull(line + keyLength + 1, nullptr, 10);
            break;
        }
    }
    std::fclose(f);
    return kb * 1024;
}

// Bytes the allocator has handed out and not yet got back; 0 where the C
// library does not tell.
std::size_t heapInUse() {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || __GLIBC_MINOR__ >= 33)
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
#else
    return 0;
#endif
}

// Hands freed memory back to the system where the C library can, so that
// the resident size before a load is not inflated by earlier work.
void releaseFreeMemory() {
#ifdef __GLIBC__
    malloc_trim(0);
#endif
}

// How much `after` exceeds `before`; 0 when it does not.
std::size_t growth(std::size_t after, std::size_t before) {
    return after > before ? after - before : 0;
}

double megabytes(double bytes) {
    return bytes / (1024.0 * 1024.0);
}

// ---- The window -------------------------------------------------------------

// A main window over the database at `databasePath`, its start-up finished
// (including the work the list view defers to the event loop).
std::unique_ptr<TForm1> openWindow(const QString& programDirectory, const QString& databasePath) {
    auto form = std::make_unique<TForm1>(TForm1::Paths{programDirectory, databasePath});
    QCoreApplication::processEvents();
    return form;
}

bool sortedByTitle(const SeriesList& list) {
    for (int i = 1; i < list.size(); ++i) {
        if (compareTexts(list.field(i - 1, TitleField), list.field(i, TitleField)) > 0)
            return false;
    }
    return true;
}

// ---- Report -----------------------------------------------------------------

// One line of the table: what, the figure, and a free-form note.
void printLine(const char* what, double value, const char* unit, const std::string& note = {}) {
    std::printf("%-44s %9.2f %s%s%s\n", what, value, unit, note.empty() ? "" : "  ", note.c_str());
}

// A figure set against its floor and its goal (at most `goal` times the floor).
void printGoal(const char* what, double value, double floor, const char* floorName, double goal,
               const char* unit) {
    const double ratio = value / floor;
    std::printf("%-44s %9.2f %s  %9.2f %s %-26s %6.2fx  <= %.0fx  %s\n", what, value, unit, floor,
                unit, floorName, ratio, goal, ratio <= goal ? "ok" : "over");
}

std::string format(const char* pattern, double a, double b = 0) {
    char text[160];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// Writes `bytes` to a file with one fwrite (the floor of every write), then
// with `sync` makes sure they are on the disk.
void fwriteOnce(const QString& path, std::string_view bytes, bool sync) {
    std::FILE* f = std::fopen(QFile::encodeName(path).constData(), "wb");
    if (f) {
        g_sink = g_sink + std::fwrite(bytes.data(), 1, bytes.size(), f);
        if (sync) {
            std::fflush(f);
            ::fsync(fileno(f));
        }
        std::fclose(f);
    }
}

// One export format's figures.
struct ExportFigures {
    double commandMs = 0;   // Button6Click, from the dialog's answer to the file written
    double buildMs = 0;     // building the text alone
    double writeMs = 0;     // writing it alone (temporary file, write, fsync, rename)
    double floorMs = 0;     // the same bytes with one fwrite
    double syncFloorMs = 0; // the same with an fsync added
    std::size_t bytes = 0;
};

int fail(const char* message) {
    std::fprintf(stderr, "bench_list: %s\n", message);
    return 1;
}

// Runs a menu command and the view updates it leaves, in milliseconds.
double timed(const std::function<void()>& command) {
    const Clock::time_point start = Clock::now();
    command();
    QCoreApplication::processEvents();
    return msSince(start);
}

// Deletes `count` rows spread evenly over the list as one step, as Delete
// does with the rows selected: removed, then the rest numbered by position.
void deleteSpreadRows(TForm1& form, int count) {
    const int rows = form.series()->rowCount();
    std::vector<int> positions;
    for (int k = 0; k < count; ++k)
        positions.push_back(int(std::int64_t(k) * rows / count));
    std::vector<std::unique_ptr<ListStep>> parts;
    parts.push_back(std::make_unique<RemoveRowsStep>(QString(), std::move(positions)));
    parts.push_back(std::make_unique<RenumberStep>(QString()));
    form.series()->history().push(
        std::make_unique<CompositeStep>(QStringLiteral("Delete"), std::move(parts)));
    QCoreApplication::processEvents();
}

// The quick filter's keystrokes, each the best of the runs.
struct QuickFilterFigures {
    double firstMs = std::numeric_limits<double>::infinity();
    double narrowingMs = std::numeric_limits<double>::infinity();
    double widenMs = std::numeric_limits<double>::infinity();
    double clearMs = std::numeric_limits<double>::infinity();
    int shown = 0;
};

// What the undo history holds after a run of steps.
struct HistoryFigures {
    std::size_t bytes = 0; // as the history counts them
    int steps = 0;         // the steps it still holds
    std::size_t heapGrowth = 0;
};

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setStyle(QStringLiteral("Fusion"));

    const QStringList args = QCoreApplication::arguments();
    const int rows = args.size() > 1 ? std::max(1, args.at(1).toInt()) : 100000;
    const int repeats = args.size() > 2 ? std::max(1, args.at(2).toInt()) : 5;
    const int smallRows = std::min(rows, 1000);

    // No message box may wait for a person.
    Dialogs::Script script;

    QTemporaryDir temp;
    if (!temp.isValid())
        return fail("cannot create a temporary directory");
    const QDir root(temp.path());
    for (const char* dir : {"program", "big", "small", "empty", "export", "long"})
        root.mkpath(QLatin1String(dir));
    const QString programDirectory = root.filePath(QStringLiteral("program")) + u'/';
    const QString bigPath = root.filePath(QStringLiteral("big/data.tvb"));
    const QString smallPath = root.filePath(QStringLiteral("small/data.tvb"));
    const QString emptyPath = root.filePath(QStringLiteral("empty/data.tvb"));
    const QString floorPath = root.filePath(QStringLiteral("big/floor.tvb"));

    // The database files: all rows, the first 1,000 rows, and none.
    std::string fileBytes;
    {
        const SeriesList list = makeList(rows);
        fileBytes = Database::serialize(list);
        SeriesList small;
        for (int i = 0; i < smallRows; ++i) {
            const SeriesRecord r = list.record(i);
            small.append(std::uint32_t(i + 1), r);
        }
        if (!writeFile(bigPath, fileBytes) || !writeFile(smallPath, Database::serialize(small)) ||
            !writeFile(emptyPath, {}))
            return fail("cannot write the database files");
    }
    const double fileSize = double(fileBytes.size());

    std::printf(
        "Tellavo list benchmark: %d rows, data.tvb %.2f MB (%zu bytes), best of %d runs\n\n", rows,
        megabytes(fileSize), fileBytes.size(), repeats);

    // The window alone, with an empty database, after one unmeasured window
    // has set up fonts, style and the platform.
    openWindow(programDirectory, emptyPath).reset();
    const double emptyWindowMs = bestOf(repeats, [&] {
        auto form = openWindow(programDirectory, emptyPath);
        g_sink = g_sink + std::size_t(form->series()->rowCount());
    });

    // What the rows cost: the process before and after one window loads them
    // (the empty window has been built and destroyed already).
    releaseFreeMemory();
    const std::size_t rssBefore = procStatus("VmRSS");
    const std::size_t heapBefore = heapInUse();
    std::size_t rssGrowth = 0;
    std::size_t heapGrowth = 0;
    std::size_t listBytes = 0;
    double saveMs = 0;
    ExportFigures htmlFigures;
    ExportFigures csvFigures;
    {
        auto form = openWindow(programDirectory, bigPath);
        rssGrowth = growth(procStatus("VmRSS"), rssBefore);
        heapGrowth = growth(heapInUse(), heapBefore);
        const SeriesList& list = form->series()->list();
        if (list.size() != rows)
            return fail("the window did not load every row");
        listBytes = list.arenaBytes() + std::size_t(list.size()) * sizeof(SeriesList::Row);

        // Save, while the rows are still in file order.
        script.clear();
        saveMs = bestOf(repeats, [&] { form->Button5Click(); });
        if (script.texts(Dialogs::Script::Shown::Information)
                    .count(QStringLiteral("Database saved.")) != repeats ||
            !script.texts(Dialogs::Script::Shown::Error).isEmpty())
            return fail("saving did not report \"Database saved.\" every time");
        if (readFile(bigPath) != fileBytes)
            return fail("the saved file differs from the loaded one");

        // Export to both formats over last time's file, as a repeated
        // export does (the CSV question answered No, the overwrite question
        // Yes); the floors write over an existing file too, as the save's
        // does.
        for (const int fileType : {1, 2}) {
            const bool csv = fileType == 2;
            ExportFigures& figures = csv ? csvFigures : htmlFigures;
            const QString path = root.filePath(csv ? QStringLiteral("export/list.csv")
                                                   : QStringLiteral("export/list.html"));
            const auto build = [&] {
                return csv ? Export::csvText(SeriesModel::captions(), list, Export::CsvStyle::Plain)
                           : Export::htmlPage(SeriesModel::captions(), list);
            };
            const std::string text = build();
            figures.bytes = text.size();
            fwriteOnce(path, text, false);
            script.clear();
            figures.commandMs = bestOf(repeats, [&] {
                script.chooseSaveFile(Dialogs::SaveFileChoice{path, fileType});
                if (csv)
                    script.answer(Dialogs::Answer::No);
                script.answer(Dialogs::Answer::Yes);
                form->Button6Click();
            });
            if (script.shown().size() != (csv ? 3 : 2) * repeats ||
                !script.texts(Dialogs::Script::Shown::Error).isEmpty())
                return fail("an export asked more than expected or showed an error");
            if (readFile(path) != text)
                return fail("the exported file differs from the export's text");
            figures.buildMs = bestOf(repeats, [&] { g_sink = g_sink + build().size(); });
            figures.writeMs = bestOf(repeats, [&] { Export::writeFile(path, text); });
            figures.floorMs = bestOf(repeats, [&] { fwriteOnce(path, text, false); });
            figures.syncFloorMs = bestOf(repeats, [&] { fwriteOnce(path, text, true); });
            QFile::remove(path);
        }
    }

    // Load, then sort by Title, each time in a fresh window so that every
    // sort starts from file order.
    double loadMs = std::numeric_limits<double>::infinity();
    double sortMs = std::numeric_limits<double>::infinity();
    for (int i = 0; i < repeats; ++i) {
        Clock::time_point start = Clock::now();
        auto form = openWindow(programDirectory, bigPath);
        loadMs = std::min(loadMs, msSince(start));
        if (form->series()->rowCount() != rows)
            return fail("the window did not load every row");

        start = Clock::now();
        form->sorter()->newColumnClick(form->ListView1, SeriesModel::TitleColumn);
        QCoreApplication::processEvents();
        sortMs = std::min(sortMs, msSince(start));
        if (!sortedByTitle(form->series()->list()))
            return fail("the list is not sorted by Title after the click");
    }
    const double loadNetMs = loadMs - emptyWindowMs;

    // Undo and redo of a sort by Title and of a delete of 1,000 rows spread
    // over the list, through Edit > Undo and Redo (which also select the
    // rows brought back), each run in a fresh window.
    double undoSortMs = std::numeric_limits<double>::infinity();
    double redoSortMs = undoSortMs;
    double undoDeleteMs = undoSortMs;
    double redoDeleteMs = undoSortMs;
    // Undoes the last step and redoes it, keeping the best times; false
    // when either does not give back exactly the rows before or after it.
    const auto undoAndRedo = [](TForm1& form, const SeriesList& before, double& undoMs,
                                double& redoMs) {
        const SeriesList after = form.series()->list();
        undoMs = std::min(undoMs, timed([&] { form.Undo1Click(); }));
        const bool undone = form.series()->list() == before;
        redoMs = std::min(redoMs, timed([&] { form.Redo1Click(); }));
        return undone && form.series()->list() == after;
    };
    for (int i = 0; i < repeats; ++i) {
        auto form = openWindow(programDirectory, bigPath);
        const SeriesList loaded = form->series()->list();
        form->sorter()->newColumnClick(form->ListView1, SeriesModel::TitleColumn);
        QCoreApplication::processEvents();
        if (!undoAndRedo(*form, loaded, undoSortMs, redoSortMs))
            return fail("undoing or redoing the sort did not give the rows back");
        const SeriesList sorted = form->series()->list();
        deleteSpreadRows(*form, std::min(rows, 1000));
        if (!undoAndRedo(*form, sorted, undoDeleteMs, redoDeleteMs))
            return fail("undoing or redoing the delete did not give the rows back");
    }

    // The history after 100 steps. A mix of what a user does: sorts by
    // every column, deletes of 1,000 rows, Id Fix, adds and updates; and
    // 100 sorts alone, by every column in both directions, the dearest
    // steps to keep.
    const auto historyAfter = [&](const std::function<void(TForm1&, int)>& step) {
        auto form = openWindow(programDirectory, bigPath);
        releaseFreeMemory();
        const std::size_t heap = heapInUse();
        for (int i = 0; i < 100; ++i)
            step(*form, i);
        QCoreApplication::processEvents();
        const ListHistory& history = form->series()->history();
        return HistoryFigures{history.bytes(), history.count(), growth(heapInUse(), heap)};
    };
    const HistoryFigures mixed = historyAfter([&](TForm1& form, int i) {
        const int columns[] = {SeriesModel::TitleColumn, SeriesModel::TitleColumn,
                               SeriesModel::RankColumn, SeriesModel::SeasonColumn};
        switch (i % 10) {
        case 4:
            deleteSpreadRows(form, std::min(form.series()->rowCount(), 1000));
            break;
        case 5:
            form.Button4Click();
            break;
        case 6:
            form.Edit2->setText(QStringLiteral("Added %1").arg(i));
            form.Button1Click();
            break;
        case 7:
            form.ListView1->selectRow(i);
            form.Edit2->setText(QStringLiteral("Updated %1").arg(i));
            form.Button2Click();
            break;
        case 8:
            form.sorter()->newColumnClick(form.ListView1, SeriesModel::EpisodeColumn);
            break;
        case 9:
            form.sorter()->newColumnClick(form.ListView1, SeriesModel::IdColumn);
            break;
        default:
            form.sorter()->newColumnClick(form.ListView1, columns[i % 10]);
        }
    });
    const HistoryFigures sorts = historyAfter([](TForm1& form, int i) {
        form.sorter()->newColumnClick(form.ListView1, (i * 7 / 2) % SeriesModel::kColumnCount);
    });

    // Floors: the same bytes read and split into lines, written with one
    // fwrite, and the same titles sorted stably with the same comparison.
    const double loadFloorMs = bestOf(repeats, [&] {
        const std::string bytes = readFile(bigPath);
        const std::vector<std::string_view> lines = splitLines(bytes);
        g_sink = g_sink + lines.size();
    });
    const double saveFloorMs = bestOf(repeats, [&] { fwriteOnce(floorPath, fileBytes, false); });
    std::vector<std::string_view> titles;
    for (const std::string_view line : splitLines(fileBytes))
        titles.push_back(line.substr(0, line.find(Database::kFieldSeparator)));
    const double sortFloorMs = bestOf(repeats, [&] {
        std::vector<std::uint32_t> order(titles.size());
        std::iota(order.begin(), order.end(), 0u);
        std::stable_sort(order.begin(), order.end(), [&](std::uint32_t a, std::uint32_t b) {
            return compareTexts(titles[a], titles[b]) < 0;
        });
        g_sink = g_sink + order.front();
    });

    // Where the load and the save spend their time.
    const double readMs = bestOf(repeats, [&] {
        const FileIO::ReadResult read = FileIO::readWholeFile(bigPath);
        g_sink = g_sink + (read.bytes ? read.bytes->size() : 0);
    });
    const double parseMs = bestOf(repeats, [&] {
        const Database::Parsed parsed = Database::parse(fileBytes);
        g_sink = g_sink + std::size_t(parsed.list.size());
    });
    const SeriesList parsedList = Database::parse(fileBytes).list;
    double resetMs = std::numeric_limits<double>::infinity();
    for (int i = 0; i < repeats; ++i) {
        auto form = openWindow(programDirectory, emptyPath);
        SeriesList copy = parsedList;
        const Clock::time_point start = Clock::now();
        form->series()->replaceAll(std::move(copy));
        QCoreApplication::processEvents();
        resetMs = std::min(resetMs, msSince(start));
    }
    const double summaryMs =
        bestOf(repeats, [&] { g_sink = g_sink + std::size_t(computeSummary(parsedList).seasons); });
    const double serializeMs =
        bestOf(repeats, [&] { g_sink = g_sink + Database::serialize(parsedList).size(); });
    const double replaceMs = bestOf(
        repeats, [&] { g_sink = g_sink + (FileIO::replaceFile(floorPath, fileBytes) ? 1 : 0); });
    const double syncFloorMs = bestOf(repeats, [&] { fwriteOnce(floorPath, fileBytes, true); });

    // One full paint of the visible rows, at few and at many rows.
    auto paintMs = [&](const QString& path, int& visibleRows) {
        auto form = openWindow(programDirectory, path);
        form->show();
        QCoreApplication::processEvents();
        TListView* view = form->ListView1;
        const int firstRow = view->rowAt(0);
        const int lastRow = view->rowAt(view->viewport()->height() - 1);
        visibleRows =
            firstRow < 0 ? 0 : (lastRow < 0 ? view->model()->rowCount() : lastRow + 1) - firstRow;
        return bestOf(repeats, [&] {
            const QPixmap pixmap = view->viewport()->grab();
            g_sink = g_sink + std::size_t(pixmap.width());
        });
    };
    int smallVisible = 0;
    int bigVisible = 0;
    const double paintSmallMs = paintMs(smallPath, smallVisible);
    const double paintBigMs = paintMs(bigPath, bigVisible);

    // The quick filter in a shown window: each keystroke from the field's
    // new text to the list repainted. The first one folds every title; the
    // next ones, each holding the last, look only at the rows shown;
    // Backspace searches all titles again; clearing keeps a selected row
    // selected and scrolls to it.
    QuickFilterFigures filter;
    {
        auto form = openWindow(programDirectory, bigPath);
        form->show();
        QCoreApplication::processEvents();
        QLineEdit* field = form->FilterBar1->FilterEdit;
        const QString word = QStringLiteral("office");
        for (int i = 0; i < repeats; ++i) {
            form->Find1->trigger();
            QCoreApplication::processEvents();
            filter.firstMs = std::min(filter.firstMs, timed([&] { field->setText(word.left(1)); }));
            double narrowing = 0;
            for (qsizetype length = 2; length <= word.size(); ++length)
                narrowing = std::max(narrowing, timed([&] { field->setText(word.left(length)); }));
            filter.narrowingMs = std::min(filter.narrowingMs, narrowing);
            filter.shown = form->ListView1->model()->rowCount();
            filter.widenMs = std::min(filter.widenMs, timed([&] { field->backspace(); }));
            field->setText(word);
            form->ListView1->selectRow(form->ListView1->model()->rowCount() - 1);
            filter.clearMs =
                std::min(filter.clearMs, timed([&] { form->FilterBar1->dismiss(); }));
            if (form->ListView1->model()->rowCount() != rows ||
                !form->ListView1->selectionModel()->hasSelection())
                return fail("clearing the filter did not show every row, the selected one kept");
        }
    }

    // Reading the CSV export back, as File > Import CSV… does before its
    // preview.
    const std::string csvText =
        Export::csvText(SeriesModel::captions(), parsedList, Export::CsvStyle::Plain);
    const double importMs = bestOf(repeats, [&] {
        const Import::CsvRows read = Import::readCsv(csvText, 1);
        g_sink = g_sink + std::size_t(read.rows.size());
    });
    if (!(Import::readCsv(csvText, 1).rows == parsedList))
        return fail("the CSV export did not import to the same rows");

    const std::size_t peak = procStatus("VmHWM");

    std::printf("%-44s %12s  %12s %-26s %7s  %s\n", "", "measured", "floor", "", "ratio", "goal");
    printGoal("load: window with the rows, net", loadNetMs, loadFloorMs, "read + split lines", 3,
              "ms");
    printLine("  window with the rows", loadMs, "ms");
    printLine("  window with an empty database", emptyWindowMs, "ms", "(subtracted above)");
    printLine("    read the file", readMs, "ms");
    printLine("    parse into the list", parseMs, "ms");
    printLine("    model reset and view", resetMs, "ms");
    printLine("    status summary", summaryMs, "ms");
    printGoal("save: Button5Click", saveMs, saveFloorMs, "one fwrite", 3, "ms");
    printLine("    serialize", serializeMs, "ms");
    printLine("    replace the file", replaceMs, "ms", "(temporary file, write, sync, rename)");
    printLine("  fwrite + fsync, for comparison", syncFloorMs, "ms",
              format("(the save takes %.2fx this)", saveMs / syncFloorMs));
    for (const auto& [name, figures] : {std::pair{"export page: Button6Click", &htmlFigures},
                                        std::pair{"export CSV: Button6Click", &csvFigures}}) {
        printGoal(name, figures->commandMs, figures->floorMs, "one fwrite", 3, "ms");
        printLine("    build the text", figures->buildMs, "ms",
                  format("(%.2f MB)", megabytes(double(figures->bytes))));
        printLine("    replace the file", figures->writeMs, "ms");
        printLine(
            "  fwrite + fsync, for comparison", figures->syncFloorMs, "ms",
            format("(the export takes %.2fx this)", figures->commandMs / figures->syncFloorMs));
    }
    printGoal("sort by Title: click and view update", sortMs, sortFloorMs, "stable_sort of indexes",
              2, "ms");
    const auto printUndo = [](const char* what, double ms) {
        std::printf("%-44s %9.2f ms  %-39s <= 50 ms  %s\n", what, ms, "", ms <= 50 ? "ok" : "over");
    };
    printUndo("undo of the sort by Title", undoSortMs);
    printUndo("redo of the sort by Title", redoSortMs);
    printUndo("undo of a delete of 1,000 rows", undoDeleteMs);
    printUndo("redo of a delete of 1,000 rows", redoDeleteMs);
    printLine(format("paint the visible rows at %.0f rows", smallRows).c_str(), paintSmallMs, "ms",
              format("(%.0f rows visible)", smallVisible));
    printLine(format("paint the visible rows at %.0f rows", rows).c_str(), paintBigMs, "ms",
              format("(%.0f rows visible; %.2fx the smaller paint)", bigVisible,
                     paintBigMs / paintSmallMs));
    const auto printKeystroke = [](const char* what, double ms) {
        std::printf("%-44s %9.2f ms  %-39s <= 30 ms  %s\n", what, ms, "", ms <= 30 ? "ok" : "over");
    };
    printKeystroke("filter: first keystroke (folds the titles)", filter.firstMs);
    printKeystroke("filter: slowest next keystroke", filter.narrowingMs);
    printKeystroke("filter: Backspace (searches all again)", filter.widenMs);
    printKeystroke("filter: clear, the selected row kept", filter.clearMs);
    printLine("  rows shown for \"office\"", double(filter.shown), "rows");
    printLine("import: read the CSV export back", importMs, "ms",
              format("(%.2f MB)", megabytes(double(csvText.size()))));
    std::printf("\n");
    printGoal("memory: RSS growth from loading the rows", megabytes(double(rssGrowth)),
              megabytes(fileSize), "file size", 4, "MB");
    printLine("  live heap growth from loading", megabytes(double(heapGrowth)), "MB");
    printLine("  list: arena + row entries", megabytes(double(listBytes)), "MB");
    for (const auto& [name, figures] : {std::pair{"undo history after 100 mixed steps", &mixed},
                                        std::pair{"undo history after 100 sorts", &sorts}}) {
        printLine(name, megabytes(double(figures->bytes)), "MB",
                  format("(%.0f steps kept; budget %.0f MB)", figures->steps,
                         megabytes(double(ListHistory::kByteBudget))));
        printLine("  live heap growth over the steps", megabytes(double(figures->heapGrowth)),
                  "MB");
    }
    printLine("peak resident memory (VmHWM)", megabytes(double(peak)), "MB");

    // One row with a huge title: the longest the entry fields take, and one
    // far past it. Each action once; each should take well under a second.
    std::printf("\n");
    const QString longPath = root.filePath(QStringLiteral("long/data.tvb"));
    for (const qsizetype length : {TForm1::kEditableTitleLimit, qsizetype(50) << 20}) {
        std::string bytes;
        bytes.reserve(std::size_t(length) + 32);
        while (bytes.size() < std::size_t(length))
            bytes += "Lorem ipsum dolor ";
        bytes.resize(std::size_t(length));
        bytes += "\xA4"
                 "01\xA4"
                 "02\xA4"
                 "03/04\xA4*\r\n";
        if (!writeFile(longPath, bytes))
            return fail("cannot write the long-title file");
        const std::string name = format("title of %.0f MB:", megabytes(double(length)));
        const auto report = [&name](const char* action, double ms) {
            printLine((name + ' ' + action).c_str(), ms, "ms",
                      ms < 1000 ? "(< 1 s ok)" : "(over 1 s)");
        };

        Clock::time_point start = Clock::now();
        auto form = openWindow(programDirectory, longPath);
        report("load the window", msSince(start));
        form->show();
        QCoreApplication::processEvents();
        TListView* view = form->ListView1;
        report("paint the list",
               bestOf(1, [&] { g_sink = g_sink + std::size_t(view->viewport()->grab().width()); }));

        form->CheckBox1->setChecked(true);
        report("show the info tip", bestOf(1, [&] {
                   const QPoint at = view->visualRect(view->model()->index(0, 1)).center();
                   QHelpEvent help(QEvent::ToolTip, at, view->viewport()->mapToGlobal(at));
                   QApplication::sendEvent(view->viewport(), &help);
                   QCoreApplication::processEvents();
               }));
        report("select the row", bestOf(1, [&] {
                   // The shown window repaints while the events are processed.
                   view->selectRow(0);
                   QCoreApplication::processEvents();
               }));
        if (form->Button2->isEnabled()) {
            report("update the row", bestOf(1, [&] {
                       form->SpinEdit1->setValue(5);
                       form->Button2Click();
                       QCoreApplication::processEvents();
                   }));
        }
        report("save", bestOf(1, [&] { form->Button5Click(); }));
        if (readFile(longPath).size() != bytes.size())
            return fail("the long title did not save whole");
    }
    return 0;
}
