/*
 * Converts the listed files one after another on a worker thread and reports to the delegate on
 * the application's thread. start() copies the settings of the files and the shared options into a
 * ConvertRun, which opens each PDF, checks that it may be converted, writes the chosen pages to a
 * hidden temporary and renames that into place. Whatever the worker has to tell, changes of a
 * file's status and of the running flag included, is queued as a call on the main context.
 * Cancelling only sets a flag shared with the worker, which looks at it between files and between
 * pages. The worker has to be joined before another run starts and before the object goes.
 */
#include "DVConvertObject.h"

#include "DVConfig.h"
#include "DVConverterObjectDelegate.h"
#include "DVFileItem.h"
#include "DVTables.h"
#include "transmute/engine/Fitz.h"
#include "transmute/engine/OutputPlace.h"
#include "transmute/engine/SourcePage.h"
#include "transmute/ocr/OcrBridge.h"
#include "transmute/writers/OutputWriter.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTemporaryDir>
#include <QThread>

namespace transmute {

namespace {

const QString kCannotWrite = QStringLiteral("This output format cannot be written.");
const QString kDamaged = QStringLiteral("The file is damaged or is not a PDF file.");
const QString kLocked = QStringLiteral("The file is encrypted. Enter its password first.");
const QString kNoCopying = QStringLiteral("The document's permissions do not allow copying its content.");
const QString kNoPages = QStringLiteral("No pages are chosen.");

// Asked before the source is opened, so a file with another format is skipped without being read.
bool writable(int format)
{
    switch (format) {
    case DVOutputFormatDocx:
    case DVOutputFormatXlsx:
    case DVOutputFormatPptx:
    case DVOutputFormatHtml:
    case DVOutputFormatTxt:
    case DVOutputFormatEpub:
    case DVOutputFormatImage:
    case DVOutputFormatRtf:
        return true;
    default:
        return false;
    }
}

} // namespace

// What one file of a run works from: the item's settings as they were at start.
struct RunItem {
    // Shared ownership keeps the file alive for queued calls even if it leaves the list during the
    // run. The worker only hands the pointer on; the file's fields are changed inside the posted
    // calls.
    std::shared_ptr<DVFileItem> item;
    QString source;
    QString password;
    QString destination;
    int format = 0;
    int imageFormat = 0;
    cocoa::IndexSet pages;
    bool needOCR = false;
};

// One run over a fixed set of files. run() is the body of the worker thread; it calls convert()
// for each item, which calls recognise() where a page needs it, and they all reach the owner
// through post(). Options and items are the run's own copies, and the cancel flag is shared with
// the owner.
class ConvertRun {
public:
    ConvertRun(DVConvertObject *owner, std::vector<RunItem> items, ConvertOptions options, QList<int> ocrIds,
               std::shared_ptr<std::atomic<bool>> cancel, std::function<void(int)> hook)
        : m_owner(owner), m_items(std::move(items)), m_options(std::move(options)), m_ocrIds(std::move(ocrIds)),
          m_cancel(std::move(cancel)), m_hook(std::move(hook))
    {
    }

    void run();

private:
    // Skipped has been reported by skip() already and the run goes on; Cancelled ends the whole
    // run and is reported by run().
    enum class Outcome { Done, Skipped, Cancelled };
    Outcome convert(fz_context *ctx, const RunItem &item);
    // Queued onto the main thread; dropped when the application is gone.
    void post(std::function<void(DVConvertObject *, DVConverterObjectDelegate *)> call);
    void skip(const RunItem &item, const QString &reason);
    bool cancelled() const { return m_cancel->load(); }
    // The recognised text of a page without text of its own; false when
    // nothing was recognised (the page is converted as it is).
    bool recognise(fz_context *ctx, SourcePage &page, const QString &folder);

    // Not owned. It outlives the run because the owner's destructor joins the worker.
    DVConvertObject *m_owner;
    std::vector<RunItem> m_items;
    ConvertOptions m_options;
    QList<int> m_ocrIds;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    std::function<void(int)> m_hook;
    int m_ocrState = 0; // 0 not started, 1 running, -1 failed (reported)
};

void ConvertRun::post(std::function<void(DVConvertObject *, DVConverterObjectDelegate *)> call)
{
    QObject *context = m_owner->m_mainContext;
    DVConvertObject *owner = m_owner;
    // The delegate is looked up when the call runs, not when it is queued, so a change made in
    // between takes effect. Calls to one context run in the order posted, which keeps start,
    // progress and finish in sequence.
    QMetaObject::invokeMethod(
        context, [owner, call = std::move(call)] { call(owner, owner->m_delegate); }, Qt::QueuedConnection);
}

void ConvertRun::skip(const RunItem &item, const QString &reason)
{
    auto file = item.item;
    post([file, reason](DVConvertObject *owner, DVConverterObjectDelegate *delegate) {
        // Reason and status are set before the delegate hears of the skip, so it can read them
        // from the file.
        file->m_skipReason = reason;
        file->m_status = 0;
        if (delegate)
            delegate->converterObjectDidFileSkippedFileItem(owner, file);
    });
}

void ConvertRun::run()
{
    post([](DVConvertObject *owner, DVConverterObjectDelegate *delegate) {
        if (delegate)
            delegate->converterObjectDidAllFileStart(owner);
    });
    // Made on the worker and used by it alone, since two threads may not use one fitz context at
    // the same time.
    FzContext ctx;
    for (const RunItem &item : m_items) {
        auto file = item.item;
        if (cancelled()) {
            // Stopped between files: the one that would have come next is
            // named, not the one just finished, whose output the window
            // would otherwise delete as a partial one.
            post([file](DVConvertObject *owner, DVConverterObjectDelegate *delegate) {
                owner->m_running = false;
                if (delegate)
                    delegate->converterObjectDidCancelFileItem(owner, file);
            });
            return;
        }
        post([file](DVConvertObject *owner, DVConverterObjectDelegate *delegate) {
            file->m_skipReason.clear();
            // Converted again from the start: an earlier run's output is not this one's.
            file->m_status = 0;
            if (delegate)
                delegate->converterObjectWillFileStartFileItem(owner, file);
        });
        if (convert(ctx, item) == Outcome::Cancelled) {
            post([file](DVConvertObject *owner, DVConverterObjectDelegate *delegate) {
                owner->m_running = false;
                if (delegate)
                    delegate->converterObjectDidCancelFileItem(owner, file);
            });
            return;
        }
    }
    post([](DVConvertObject *owner, DVConverterObjectDelegate *delegate) {
        // Cleared before the delegate is told, here and in the two cancel calls, so the delegate
        // can call start() from within the callback. start() then joins this worker, which has no
        // more files to do.
        owner->m_running = false;
        if (delegate)
            delegate->converterObjectDidAllFileFinish(owner);
    });
}

// Renders the page to an image, has the bridge turn that into a PDF with text, and attaches the
// first page of that PDF to the source page. convert() drops what is attached, including a
// document left there when a later step fails.
bool ConvertRun::recognise(fz_context *ctx, SourcePage &page, const QString &folder)
{
    // The state lasts for the whole run, so the engine is started at most once and a failed start
    // is reported once, not for each page. Later pages then go on without recognition.
    if (m_ocrState == 0) {
        const int answer = OcrBridge::shared().start(m_ocrIds);
        m_ocrState = answer == 0 ? 1 : -1;
        if (answer != 0) {
            const long failed = answer;
            post([failed](DVConvertObject *owner, DVConverterObjectDelegate *delegate) {
                if (delegate)
                    delegate->converterObjectOcrInitFailed(owner, failed);
            });
        }
    }
    if (m_ocrState != 1 || pageHasText(ctx, page.page))
        return false;
    // A 612 by 792 point page comes to 2550 by 3300 pixels at this resolution.
    constexpr int dpi = 300;
    QString error;
    const QImage image = renderSourcePage(ctx, page, dpi, &error);
    // The folder belongs to one source file, so the page number is enough to keep the names apart.
    const QString pdf = QDir(folder).filePath(QStringLiteral("page-%1.pdf").arg(page.number));
    if (image.isNull() || !OcrBridge::shared().recognise(image, dpi, pdf, &error))
        return false;
    page.ocrDocument = openPdf(ctx, pdf);
    if (!page.ocrDocument)
        return false;
    fz_page *ocrPage = nullptr;
    fz_rect ocrBounds{};
    // A fitz error leaves the call by a jump, so the calls run inside fzGuard and its result tells
    // whether they went through.
    if (!fzGuard(ctx, nullptr, [&] {
            ocrPage = fz_load_page(ctx, page.ocrDocument, 0);
            ocrBounds = fz_bound_page(ctx, ocrPage);
        }))
        return false;
    page.ocrPage = ocrPage;
    const float w = ocrBounds.x1 - ocrBounds.x0;
    const float h = ocrBounds.y1 - ocrBounds.y0;
    // Maps the recognised page onto the source page: move its corner to the origin, scale, then
    // move to the source's corner. With recognised bounds 0,0 to 300,400 and source bounds 10,20
    // to 610,820 the scale is 2, and the point 150,100 lands on 310,220. The test keeps an empty
    // page from dividing by zero.
    if (w > 0 && h > 0)
        page.ocrMatrix = fz_concat(fz_concat(fz_translate(-ocrBounds.x0, -ocrBounds.y0),
                                             fz_scale((page.bounds.x1 - page.bounds.x0) / w,
                                                      (page.bounds.y1 - page.bounds.y0) / h)),
                                   fz_translate(page.bounds.x0, page.bounds.y0));
    return true;
}

// Makes all checks on the source before anything is written. Once the temporary exists, each way
// out either renames it into place or removes it.
ConvertRun::Outcome ConvertRun::convert(fz_context *ctx, const RunItem &item)
{
    if (!writable(item.format)) {
        skip(item, kCannotWrite);
        return Outcome::Skipped;
    }
    fz_document *doc = openPdf(ctx, item.source);
    int count = 0;
    if (!doc || !fzGuard(ctx, nullptr, [&] { count = fz_count_pages(ctx, doc); })) {
        // DocCloser does not exist yet, so the document is dropped by hand; fitz accepts null
        // here.
        fz_drop_document(ctx, doc);
        skip(item, kDamaged);
        return Outcome::Skipped;
    }
    // Closes the document on every return from here on. The writer is declared later and so is
    // destroyed first, while the document is still open.
    struct DocCloser {
        fz_context *ctx;
        fz_document *doc;
        ~DocCloser() { fz_drop_document(ctx, doc); }
    } closer{ctx, doc};

    int auth = 0;
    int needs = 0;
    fzGuard(ctx, nullptr, [&] { needs = fz_needs_password(ctx, doc); });
    // A null password means none was given. One that is set is tried even if the file opens
    // without it, because the result also decides about copying below.
    if (!item.password.isNull())
        auth = authenticate(ctx, doc, item.password);
    if (needs && auth == 0) {
        skip(item, kLocked);
        return Outcome::Skipped;
    }
    // The first count was taken while the document was still locked.
    if (needs)
        fzGuard(ctx, nullptr, [&] { count = fz_count_pages(ctx, doc); });
    if (hasMissingPages(ctx, doc, count)) {
        skip(item, kDamaged);
        return Outcome::Skipped;
    }
    int mayCopy = 1;
    fzGuard(ctx, nullptr, [&] { mayCopy = fz_has_permission(ctx, doc, FZ_PERMISSION_COPY); });
    // The owner password lifts the restriction, as it does in readers.
    if (!mayCopy && !(auth & 4)) {
        skip(item, kNoCopying);
        return Outcome::Skipped;
    }
    std::vector<int> pages;
    // Page numbers start at 1 and are cut to the document: with 10 pages, the ranges 0-2 and 8-20
    // give 1, 2, 8, 9, 10. Stopping at the first range past the end relies on the ranges being in
    // ascending order.
    for (const auto &[first, last] : item.pages.ranges()) {
        if (first > uint64_t(count))
            break;
        for (uint64_t p = std::max<uint64_t>(first, 1); p <= std::min<uint64_t>(last, uint64_t(count)); ++p)
            pages.push_back(int(p));
    }
    if (pages.empty()) {
        skip(item, kNoPages);
        return Outcome::Skipped;
    }

    ConvertOptions options = m_options;
    options.format = item.format;
    options.imageFormat = item.imageFormat;
    const QFileInfo source(item.source);
    // Only the last suffix goes: "report.v2.pdf" gives "report.v2".
    options.baseName = source.completeBaseName();
    options.title = options.baseName;
    std::unique_ptr<OutputWriter> writer = makeOutputWriter(options);
    if (!writer) {
        skip(item, kCannotWrite);
        return Outcome::Skipped;
    }

    // Format 6 names Index.html inside its folder; the folder is the output.
    QString wanted = item.destination;
    // Without a destination the output goes beside the source: for /docs/a.pdf that is
    // /docs/a/Index.html for HTML, the folder /docs/a for images, and otherwise /docs/a with the
    // format's extension.
    if (wanted.isEmpty()) {
        const QString stem = source.absoluteDir().filePath(options.baseName);
        wanted = item.format == DVOutputFormatHtml ? stem + QStringLiteral("/Index.html")
                 : item.format == DVOutputFormatImage
                     ? stem
                     : stem + QLatin1Char('.') + DVOutputExtension(item.format, item.imageFormat);
    }
    const bool folder = writer->writesFolder();
    const QString place = item.format == DVOutputFormatHtml ? QFileInfo(wanted).absolutePath() : wanted;
    const QFileInfo placeInfo(place);
    QDir().mkpath(placeInfo.absolutePath());
    // Made in the folder that will hold the result, so the closing rename stays on one file system
    // and unfinished output does not appear under the wanted name.
    const QString temp = makeHiddenTemporary(placeInfo.absolutePath(), placeInfo.fileName(), folder);
    if (temp.isEmpty()) {
        skip(item, QStringLiteral("Cannot write in the folder %1.").arg(placeInfo.absolutePath()));
        return Outcome::Skipped;
    }

    QString error;
    // Deleted with its contents on return; the recognised documents in it are dropped page by page
    // before that.
    QTemporaryDir ocrFolder;
    auto fail = [&](const QString &why) {
        // The writer is told first, as it may still be using the temporary that is removed next.
        writer->abandon(ctx);
        removeTemporary(temp);
        skip(item, QStringLiteral("The file could not be converted: %1").arg(why));
        return Outcome::Skipped;
    };
    if (!writer->begin(ctx, temp, &error))
        return fail(error);
    auto file = item.item;
    for (size_t i = 0; i < pages.size(); ++i) {
        if (m_hook)
            m_hook(pages[i]);
        // Looked at once per page, so a page already being written is completed before the run
        // stops.
        if (cancelled()) {
            writer->abandon(ctx);
            removeTemporary(temp);
            return Outcome::Cancelled;
        }
        SourcePage page;
        page.number = pages[i];
        if (!fzGuard(ctx, &error, [&] {
                // Fitz counts pages from 0: page 8 is loaded as 7.
                page.page = fz_load_page(ctx, doc, page.number - 1);
                page.bounds = fz_bound_page(ctx, page.page);
            })) {
            // The page may have loaded before its bounds failed; if it did not load, dropping null
            // does nothing.
            fz_drop_page(ctx, page.page);
            return fail(error);
        }
        // The result is not needed: a page that could not be recognised is written as it is.
        if (item.needOCR && ocrFolder.isValid())
            recognise(ctx, page, ocrFolder.path());
        const bool ok = writer->addPage(ctx, page, &error);
        // Released before the result is looked at, so success and failure both free the page, and
        // the recognised page goes before the document it came from.
        fz_drop_page(ctx, page.page);
        fz_drop_page(ctx, page.ocrPage);
        fz_drop_document(ctx, page.ocrDocument);
        if (!ok)
            return fail(error);
        const double percent = 100.0 * double(i + 1) / double(pages.size());
        // Four pages report 25, 50 and 75. The 100 is left for after the rename, when the output
        // really exists.
        if (i + 1 < pages.size())
            post([file, percent](DVConvertObject *owner, DVConverterObjectDelegate *delegate) {
                if (delegate)
                    delegate->converterObjectFileItemProgress(owner, file, percent);
            });
    }
    // Catches a cancel that came during the last page. From here on the file is completed, and a
    // later cancel is noticed only if another file follows.
    if (cancelled()) {
        writer->abandon(ctx);
        removeTemporary(temp);
        return Outcome::Cancelled;
    }
    if (!writer->finish(ctx, &error))
        return fail(error);
    const QString final = renameIntoFreeName(temp, place, folder, &error);
    if (final.isEmpty())
        return fail(error);
    // Built from the name the rename returned, which can differ from the one asked for.
    const QString dest = item.format == DVOutputFormatHtml ? QDir(final).filePath(QStringLiteral("Index.html")) : final;
    post([file, dest](DVConvertObject *owner, DVConverterObjectDelegate *delegate) {
        file->m_destFilePath = dest;
        if (delegate)
            delegate->converterObjectFileItemProgress(owner, file, 100.0);
        // Set between the two calls: the delegate still sees 0 at the last progress report and 1
        // at the finish, with the path in place for both.
        file->m_status = 1;
        if (delegate)
            delegate->converterObjectDidFileFinishFileItem(owner, file);
    });
    return Outcome::Done;
}

} // namespace transmute

DVConvertObject &DVConvertObject::shareInstance()
{
    static DVConvertObject instance;
    return instance;
}

DVConvertObject::DVConvertObject() : m_mainContext(new QObject)
{
    if (QCoreApplication *app = QCoreApplication::instance()) {
        // The instance may be made first on some other thread; the move makes queued calls run on
        // the application's thread even then.
        m_mainContext->moveToThread(app->thread());
        // A quit during a run: the worker is stopped while the application
        // still stands; at static destruction the image plugins and other
        // globals it uses may already be gone.
        QObject::connect(app, &QObject::destroyed, m_mainContext, [this] {
            if (m_cancel)
                m_cancel->store(true);
            join();
        });
    }
}

DVConvertObject::~DVConvertObject()
{
    // A quit during a run: the worker stops and deletes its partial output.
    if (m_cancel)
        m_cancel->store(true);
    // Has to come before the delete, since the worker posts to this context until it ends.
    join();
    delete m_mainContext;
}

// Waits for the worker to end and returns at once when there is none. The worker must not call it,
// as a thread cannot join itself.
void DVConvertObject::join()
{
    if (m_worker.joinable())
        m_worker.join();
}

// Returns false when a run is going on or there is nothing to convert. The settings are all read
// here, before the thread starts, so later changes to the files or the configuration do not reach
// the run.
bool DVConvertObject::start()
{
    if (m_running || m_files.isEmpty())
        return false;
    // The last worker has done its work but stays joinable until joined, and assigning a new
    // thread over a joinable one ends the program.
    join();
    DVConfig &config = DVConfig::share();
    auto number = [&](const char *key) { return config.valueForKey(QString::fromLatin1(key)).toInt(); };
    transmute::ConvertOptions options;
    options.imageType = number(DVPrefKey_outputImageType);
    options.htmlType = number(DVPrefKey_outputHtmlType);
    options.excelType = number(DVPrefKey_outputExcelType);
    options.excelFormatting = number(DVPrefKey_outputExcelFormatting);
    options.epubType = number(DVPrefKey_outputEPubType);
    options.epubAddCover = config.valueForKey(QString::fromLatin1(DVPrefKey_outputEPubAddCover)).toBool();
    options.epubCoverPath = config.valueForKey(QString::fromLatin1(DVPrefKey_outputEPubCoverPath)).toString();
    QList<int> ids = config.ocrLanguageIDs();
    // Only the first choice is kept: 7, 3, 9 becomes 7.
    if (config.isOCRUseSingleLanguage() && ids.size() > 1)
        ids = ids.mid(0, 1);

    std::vector<transmute::RunItem> items;
    for (const auto &file : m_files) {
        if (!file)
            continue;
        transmute::RunItem item;
        item.item = file;
        item.source = file->srcFilePath();
        item.password = file->password();
        item.destination = file->destFilePath();
        item.format = file->outFormat();
        item.imageFormat = file->imageFormat();
        item.pages = file->pageIndexes();
        item.needOCR = file->needOCR();
        items.push_back(std::move(item));
    }
    // Reached when the list holds nothing but null entries; the running flag has not been set yet.
    if (items.empty())
        return false;
    // A fresh flag per run, so an earlier cancel does not stop this one.
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    m_running = true;
    auto run = std::make_shared<transmute::ConvertRun>(this, std::move(items), std::move(options), std::move(ids),
                                                       m_cancel, m_pageHook);
    // The lambda shares ownership of the run and so keeps it alive for as long as the thread
    // works.
    m_worker = std::thread([run] { run->run(); });
    return true;
}

// Returns at once without waiting. The running flag stays set until the worker's closing call has
// been delivered, so start() refuses until then.
void DVConvertObject::cancel()
{
    if (m_running && m_cancel)
        m_cancel->store(true);
}

void DVConvertObject::releaseOCRModel()
{
    transmute::OcrBridge::shared().release();
}

// Counts in steps of 1000, not 1024: 999 gives "999 B", 1500 gives "1.50 KB" and 2500000 gives
// "2.50 MB".
QString DVConvertObject::stringWithFileSize(long long bytes)
{
    if (bytes < 1000)
        return QStringLiteral("%1 B").arg(bytes);
    const char *units[] = {"KB", "MB", "GB"};
    double value = double(bytes) / 1000.0;
    int unit = 0;
    // Stops at the last unit, so 5000000000000 bytes read "5000.00 GB".
    while (value >= 1000.0 && unit < 2) {
        value /= 1000.0;
        ++unit;
    }
    return QString::asprintf("%.2f %s", value, units[unit]);
}
