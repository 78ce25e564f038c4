// The batch file list loading the 200 largest clean corpus PDFs into a host
// list (pauses and animations at 0), timed from the load call to the end
// report, against MuPDF opening each file, asking whether it needs a
// password and rendering its first page at 50 by 50. Also prints what the
// item probes and the icons cost on their own.
//
//   batch_list_bench [rounds] [count]
//   batch_list_bench --show FOLDER   (a window of seven tiles in their states, to look at)

#include "BenchSupport.h"

#include "Batch/Common/MVBatchFileItem.h"
#include "Batch/FileList/MVBatchFileItemView.h"
#include "Batch/FileList/MVFileListTiming.h"
#include "Batch/FileList/MVFileListView.h"
#include "Batch/FileList/MVFileListViewDelegate.h"
#include "Batch/FileList/MVFileItemViewDelegate.h"

#include <QDir>
#include <QProcess>
#include <QTimer>

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
// Wall time since the given point, read from the steady clock, so a change of the system time
// during a round can't distort a figure.
double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Reads the manifest, keeps the usable entries that are present on disk, sorts them by size and
// returns at most `count` paths. An unreadable manifest gives an empty list, which both callers
// report as no corpus; fewer usable files than asked for simply gives a shorter list.
QStringList largestCleanFiles(int count)
{
    QFile file(QStringLiteral(QW_SHARED_DIR "/corpus/manifest.json"));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    struct Entry {
        QString path;
        qint64 size;
    };
    QList<Entry> entries;
    for (const QJsonValue &value : QJsonDocument::fromJson(file.readAll()).array()) {
        const QJsonObject object = value.toObject();
        // An entry whose rc is missing or not a number reads as -1, so only those that state 0
        // outright get through.
        if (object.value(QStringLiteral("rc")).toInt(-1) != 0)
            continue;
        const QString path = QStringLiteral(QW_SHARED_DIR "/corpus/pdf/") + object.value(QStringLiteral("name")).toString();
        // JSON numbers arrive as doubles, which hold whole byte counts exactly up to 2^53, so the
        // cast back loses nothing for file sizes.
        if (QFileInfo::exists(path))
            entries.push_back({path, qint64(object.value(QStringLiteral("size")).toDouble())});
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.size > b.size; });
    QStringList paths;
    // The limit is taken in qsizetype, the type of size(): with 120 entries and a count of 200 the
    // loop stops at 120.
    for (qsizetype i = 0; i < std::min<qsizetype>(count, entries.size()); ++i)
        paths << entries[i].path;
    return paths;
}

// The list's delegate for the timed load: it supplies an item for each path and a tile for each
// item, and raises `done` at the end report. ourLoad polls that flag to stop its clock.
struct Owner : MVFileListViewDelegate {
    bool done = false;
    std::shared_ptr<MVFileItem> fileListViewFileItemForFilePath(MVFileListView *, const QString &path) override
    {
        return std::make_shared<MVBatchFileItem>(path);
    }
    MVFileItemView *fileListViewFileItemViewForFileItem(MVFileListView *, const std::shared_ptr<MVFileItem> &item) override
    {
        return MVBatchFileItemView::fileItemViewOwner(std::dynamic_pointer_cast<MVBatchFileItem>(item), nullptr);
    }
    void fileListViewDidLoadFileItems(MVFileListView *, long) override { done = true; }
};

// Builds a new window, list and delegate on every call, so no tiles or items are carried from one
// round to the next. The window is shown before the clock starts, which leaves its creation out of
// the figure.
double ourLoad(const QStringList &paths)
{
    QWidget window;
    window.resize(640, 520);
    auto *list = new MVFileListView(&window);
    list->setGeometry(0, 0, 610, 500);
    Owner owner;
    list->setDelegate(&owner);
    window.show();
    const auto start = Clock::now();
    list->loadFilePaths(paths);
    // processEvents returns as soon as nothing is pending, or after about 5 ms, so `done` is
    // looked at often and the end report is noticed with little delay.
    while (!owner.done)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    const double elapsed = seconds(start);
    // Locals are destroyed in reverse order, so `owner` dies before `window` and its child list.
    // Clearing the delegate first keeps the list from calling a destroyed object while it is torn
    // down.
    list->setDelegate(nullptr);
    return elapsed;
}

// Opens and renders the files one after another on this thread. Creating the context is not timed;
// without a context the result is -1, which main prints as a ratio of 0.
double muPDFLoad(const QStringList &paths)
{
    fz_context *ctx = bench::quietMuPDFContext();
    if (!ctx)
        return -1;
    const auto start = Clock::now();
    for (const QString &path : paths) {
        fz_document *doc = nullptr;
        fz_page *page = nullptr;
        fz_pixmap *pix = nullptr;
        // fz_try rests on setjmp, so locals assigned inside it and read after an error need
        // fz_var; without it the drops below could see stale pointers.
        fz_var(doc);
        fz_var(page);
        fz_var(pix);
        fz_try(ctx)
        {
            doc = fz_open_document(ctx, path.toUtf8().constData());
            // A locked or empty document costs only its opening and these checks; `page` and `pix`
            // stay null.
            if (!fz_needs_password(ctx, doc) && fz_count_pages(ctx, doc) > 0) {
                page = fz_load_page(ctx, doc, 0);
                const fz_rect box = fz_bound_page(ctx, page);
                // The longer side is scaled to 50 pixels and the shape is kept: a 612 by 792 page
                // gets 50/792, about 0.063, and comes out roughly 39 by 50.
                const float side = std::max(box.x1 - box.x0, box.y1 - box.y0);
                const float scale = side > 0 ? 50.0f / side : 1.0f;
                pix = fz_new_pixmap_from_page(ctx, page, fz_scale(scale, scale), fz_device_rgb(ctx), 1);
            }
        }
        fz_always(ctx)
        {
            // Runs after success and failure alike. The drop functions accept null, so a file that
            // failed halfway needs no special case.
            fz_drop_pixmap(ctx, pix);
            fz_drop_page(ctx, page);
            fz_drop_document(ctx, doc);
        }
        // A file that MuPDF can't read doesn't stop the loop; the time spent on it still counts.
        fz_catch(ctx) {}
    }
    const double elapsed = seconds(start);
    fz_drop_context(ctx);
    return elapsed;
}

// Tiles standing in a column, answering their questions as the list would.
struct Column : MVFileItemViewDelegate {
    QList<MVFileItemView *> tiles;
    QList<const MVFileItemView *> selected;
    bool isSelected(const MVFileItemView *tile) const override { return selected.contains(tile); }
    long indexOfItemView(const MVFileItemView *tile) const override
    {
        // The list holds non-const pointers, hence the cast; only addresses are compared. A tile
        // outside the column gives -1.
        return tiles.indexOf(const_cast<MVFileItemView *>(tile));
    }
    long countOfItemView(const MVFileItemView *) const override { return tiles.size(); }
};

int show(const QString &folder)
{
    QDir().mkpath(folder);
    const QStringList paths = largestCleanFiles(400);
    if (paths.size() < 5) {
        std::printf("no corpus\n");
        return 0;
    }
    const QString locked = folder + QStringLiteral("/Quarterly report (locked).pdf");
    QProcess::execute(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QStringLiteral("pw"), QStringLiteral("pw"),
                                              QStringLiteral("256"), QStringLiteral("--"), paths.at(60), locked});
    QWidget window;
    window.setWindowTitle(QStringLiteral("Batch file list"));
    // Seven rows of 80 pixels and a 10 pixel margin above and below make 580; the tiles are placed
    // to match, the last one at y = 490.
    window.resize(630, 7 * 80 + 20);
    QPalette palette = window.palette();
    palette.setColor(QPalette::Window, QColor(241, 241, 241));
    window.setPalette(palette);
    Column column;
    // The order matters: the states set below go by index, with 0 damaged, 1 locked, 2 selected, 3
    // in progress, 4 and 5 in states 1 and -1, and 6 left as it is.
    const QStringList files{paths.at(10), locked, paths.at(30), paths.at(40), paths.at(50), paths.at(70), paths.at(80)};
    for (int i = 0; i < files.size(); ++i) {
        auto item = std::make_shared<MVBatchFileItem>(files.at(i));
        if (i == 0)
            item->setDamaged(true);
        auto *tile = MVBatchFileItemView::fileItemViewOwner(item, nullptr);
        tile->setParent(&window);
        tile->setDelegate(&column);
        tile->move(10, 10 + i * 80);
        column.tiles << tile;
    }
    // Entered before select() is called, so isSelected() already answers true if the tile asks
    // during that call.
    column.selected << column.tiles.at(2);
    column.tiles.at(2)->select();
    column.tiles.at(3)->startProgress();
    column.tiles.at(3)->updateProgress(42);
    qobject_cast<MVBatchFileItemView *>(column.tiles.at(4))->setState(1);
    qobject_cast<MVBatchFileItemView *>(column.tiles.at(5))->setState(-1);
    window.show();
    // Fires only once exec() runs the event loop. Capturing by reference works because `column`
    // lives until exec() returns.
    QTimer::singleShot(400, [&] { qobject_cast<MVBatchFileItemView *>(column.tiles.at(1))->setShowPasswordBar(true); });
    return QApplication::exec();
}

} // namespace

int main(int argc, char **argv)
{
    // Handled before the offscreen default is set, so the window opens on the real display.
    if (argc > 2 && QString::fromLatin1(argv[1]) == QLatin1String("--show")) {
        QApplication app(argc, argv);
        return show(QString::fromLocal8Bit(argv[2]));
    }
    // QApplication picks its platform plugin while it is constructed, so this has to come first. A
    // platform already chosen in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = bench::roundsArgument(argc, argv, 3);
    // Text that is not a number reads as 0 and is raised to 1.
    const int count = argc > 2 ? std::max(1, std::atoi(argv[2])) : 200;
    const QStringList paths = largestCleanFiles(count);
    if (paths.isEmpty()) {
        std::printf("no corpus\n");
        return 0;
    }
    mvfilelist::setUseConfiguredDurations(false);
    // Starting values far above a real measurement, so the first round replaces them and the
    // smallest time remains.
    double ours = 1e9, anchor = 1e9, probes = 1e9, icons = 1e9;
    for (int round = 0; round < rounds; ++round) {
        ours = std::min(ours, ourLoad(paths));
        anchor = std::min(anchor, muPDFLoad(paths));
        auto start = Clock::now();
        // Each item is destroyed before the next one is made, so this covers construction and
        // destruction without a list or tiles.
        for (const QString &path : paths)
            MVBatchFileItem item(path);
        probes = std::min(probes, seconds(start));
        start = Clock::now();
        for (const QString &path : paths)
            (void)MVBatchFileItemView::thumbnailForPath(path);
        icons = std::min(icons, seconds(start));
    }
    std::printf("files: %lld, best of %d rounds\n", (long long)paths.size(), rounds);
    std::printf("ours (load call to end report): %.3f s\n", ours);
    std::printf("  of which item probes alone: %.3f s, icons alone: %.3f s\n", probes, icons);
    std::printf("MuPDF (open, password check, first page at 50x50): %.3f s\n", anchor);
    std::printf("ratio ours/MuPDF: %.2f (goal <= 3)\n", anchor > 0 ? ours / anchor : 0.0);
    return 0;
}
