// Printing: pages fitted to the paper's imageable area, rendered through
// the engine into the printer, checked from outside with qpdf and mutool.

#include "DocumentWindowFixture.h"

#include "Shell/MainMenu/MVAppMainMenu.h"
#include "DocumentView/MVDocumentViewController.h"
#include "Shell/Printing/MVPDFPrintView.h"
#include "Shell/Printing/MVPrintAccessoryController.h"
#include "Shell/Printing/MVPrintOperation.h"
#include "Shell/MVProgressWindowController.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "DocumentView/RightMenu/MVRightMenu.h"
#include "testsupport/TestSupport.h"

#include <vellum/Render.h>

#include <QApplication>
#include <QButtonGroup>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSet>
#include <QImage>
#include <QMenu>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace print_tests {

using namespace qwapptest;

namespace {

// A page with black 20-point boxes in its corners, so its printed extent
// shows, and a label.
QByteArray cornerPage(double w, double h, const QByteArray &label)
{
    const QByteArray W = QByteArray::number(w), H = QByteArray::number(h);
    const QByteArray r = QByteArray::number(w - 20), t = QByteArray::number(h - 20);
    return "0 0 0 rg 0 0 20 20 re f " + r + " 0 20 20 re f 0 " + t + " 20 20 re f " + r + " " + t +
           " 20 20 re f BT /F1 24 Tf 60 " + QByteArray::number(h / 2) + " Td (" + label + ") Tj ET";
}

// A4 portrait with two squares (green with the Print flag, blue without),
// a landscape page and a 1:3 tall page.
QByteArray printFixture()
{
    QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                 "<< /Type /Pages /Kids [3 0 R 5 0 R 7 0 R] /Count 3 >>"};
    const QByteArray font = "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";
    const auto stream = [](const QByteArray &content, const QByteArray &dict = QByteArray()) {
        return "<< " + dict + " /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content +
               "\nendstream";
    };
    objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] " + font +
                   " /Contents 4 0 R /Annots [9 0 R 10 0 R] >>"; // 3
    objects << stream(cornerPage(595, 842, "Alpha")); // 4
    objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 842 595] " + font + " /Contents 6 0 R >>"; // 5
    objects << stream(cornerPage(842, 595, "Bravo")); // 6
    objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 600] " + font + " /Contents 8 0 R >>"; // 7
    objects << stream(cornerPage(200, 600, "Charlie")); // 8
    objects << "<< /Type /Annot /Subtype /Square /Rect [100 500 200 600] /F 4 /C [0 1 0] /IC [0 1 0] "
               "/AP << /N 11 0 R >> >>"; // 9
    objects << "<< /Type /Annot /Subtype /Square /Rect [300 500 400 600] /F 0 /C [0 0 1] /IC [0 0 1] "
               "/AP << /N 12 0 R >> >>"; // 10
    objects << stream("0 1 0 rg 0 0 100 100 re f", "/Type /XObject /Subtype /Form /BBox [0 0 100 100]"); // 11
    objects << stream("0 0 1 rg 0 0 100 100 re f", "/Type /XObject /Subtype /Form /BBox [0 0 100 100]"); // 12
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

// The extent of the dark pixels (the corner boxes), and the counts of
// clearly green and blue pixels.
struct Probe {
    QRect dark;
    int green = 0;
    int blue = 0;
};

Probe probe(const QImage &image)
{
    Probe p;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (c.red() < 60 && c.green() < 60 && c.blue() < 60)
                p.dark |= QRect(x, y, 1, 1);
            else if (c.green() > 200 && c.red() < 80 && c.blue() < 80)
                ++p.green;
            else if (c.blue() > 200 && c.red() < 80 && c.green() < 80)
                ++p.blue;
        }
    return p;
}

QList<QImage> drawAt72(const QString &pdf, const QString &dir)
{
    const QString pattern = dir + QStringLiteral("/probe-%d.png");
    QList<QImage> pages;
    if (qwtest::runTool(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"),
                                                   QStringLiteral("72"), QStringLiteral("-o"), pattern, pdf}) != 0)
        return pages;
    for (int i = 1;; ++i) {
        const QString file = pattern.arg(i).replace(QStringLiteral("%d"), QString::number(i));
        QImage image(file);
        if (image.isNull())
            break;
        pages << image;
        QFile::remove(file);
    }
    return pages;
}

int pageCount(const QString &pdf)
{
    QByteArray out;
    if (qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), pdf}, &out) != 0)
        return -1;
    return out.trimmed().toInt();
}

class PrintTest : public DocumentWindowFixture {
protected:
    // The document's printer, set to write a PDF at 150 dpi on A4 with
    // half-inch margins.
    QPrinter *preparePrinter(const std::shared_ptr<MVDocument> &document, const QString &output)
    {
        QPrinter *printer = document->printInfo();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(output);
        printer->setResolution(150);
        printer->setPageSize(QPageSize(QPageSize::A4));
        printer->setPageOrientation(QPageLayout::Portrait);
        printer->setPageMargins(QMarginsF(36, 36, 36, 36), QPageLayout::Point);
        return printer;
    }
    // Answers the next print dialog: the step runs on it, then it is accepted.
    void answerPrintDialog(const std::function<void(QPrintDialog *)> &step, bool *seen)
    {
        auto *timer = new QTimer;
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, timer, [timer, step, seen] {
            auto *dialog = qobject_cast<QPrintDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            *seen = true;
            step(dialog);
            dialog->accept();
            timer->deleteLater();
        });
        timer->start();
    }
};

} // namespace

TEST(PrintGeometryTest, PagesFitTheImageableAreaCentredOnThePaper)
{
    // A4 paper with 36-point margins.
    const QSizeF paper(595, 842);
    const QRectF imageable(36, 36, 523, 770);
    struct Case {
        const char *name;
        QSizeF page;
        QRectF expected;
    } cases[] = {
        // Width-limited, centred up and down on the paper.
        {"portrait of the paper's proportions", {595, 842}, QRectF(36, 51, 523, 741)},
        {"landscape", {842, 595}, QRectF(36, 236, 523, 370)},
        // Height-limited, centred across.
        {"one to three", {200, 600}, QRectF(169, 36, 257, 770)},
        // Taller than the imageable area at full width but not than the
        // paper: fitted to the imageable height, never into the margin.
        {"between the two heights", {400, 600}, QRectF(41, 36, 513, 770)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QRectF rect = MVPDFPrintView::destinationRect(imageable, paper, c.page);
        EXPECT_EQ(rect, c.expected);
        EXPECT_TRUE(imageable.adjusted(-1, -1, 1, 1).contains(rect));
    }
    EXPECT_TRUE(MVPDFPrintView::destinationRect(imageable, paper, QSizeF(0, 100)).isEmpty());
}

TEST(PrintAccessoryTest, ChoicesGiveContentKindsAndTheSummary)
{
    MVPrintAccessoryController accessory;
    EXPECT_EQ(accessory.showAnnotationKind(), 1);
    EXPECT_EQ(accessory.title(), QStringLiteral("PDF"));
    struct Case {
        long kind;
        long contentKind;
        const char *summary;
    } cases[] = {{0, 1, "Off"}, {1, 7, "On"}, {2, 5, "On"}, {5, 1, "On"}, {-1, 1, "On"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        accessory.setShowAnnotationKind(c.kind);
        EXPECT_EQ(accessory.contentKind(), c.contentKind);
        const auto items = accessory.localizedSummaryItems();
        ASSERT_EQ(items.size(), 1);
        EXPECT_EQ(items[0].first, QStringLiteral("Page show Annotation"));
        EXPECT_EQ(items[0].second, QString::fromLatin1(c.summary));
        EXPECT_TRUE(accessory.toolTip().contains(QString::fromLatin1(c.summary)));
    }
    // The radio buttons set the choice.
    accessory.choices()->button(2)->click();
    EXPECT_EQ(accessory.showAnnotationKind(), 2);
}

TEST_F(PrintTest, TheMenuPrintsEveryPageFittedWithTheChosenComments)
{
    auto document = openBytes(QStringLiteral("print.pdf"), printFixture());
    ASSERT_TRUE(document);
    QAction *printItem = MVAppMainMenu::share()->itemWithAction("click_Print_MenuItem:");
    ASSERT_TRUE(printItem);
    ASSERT_TRUE(document->documentViewController()->validateAction("click_Print_MenuItem:"));
    EXPECT_TRUE(m_window->printQuickBtn()->isEnabled());
    EXPECT_TRUE(m_window->mailQuickBtn()->isEnabled());

    struct Case {
        long kind;
        bool green;
    } cases[] = {{0, false}, {1, true}, {2, true}, {5, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.kind);
        const QString output = path(QStringLiteral("printed-%1.pdf").arg(c.kind));
        preparePrinter(document, output);
        bool seen = false;
        QString tabTip;
        answerPrintDialog(
            [&](QPrintDialog *dialog) {
                auto *accessory = dialog->findChild<MVPrintAccessoryController *>();
                ASSERT_TRUE(accessory);
                accessory->setShowAnnotationKind(c.kind);
                if (auto *tabs = dialog->findChild<QTabWidget *>(); tabs && tabs->indexOf(accessory) >= 0) {
                    tabTip = tabs->tabToolTip(tabs->indexOf(accessory));
                    tabs->setCurrentWidget(accessory);
                    const QString shot = path(QStringLiteral("dialog.png"));
                    dialog->grab().save(shot);
                    qwtest::keepOutput(shot, QStringLiteral("print-dialog.png"));
                }
            },
            &seen);
        printItem->trigger();
        ASSERT_TRUE(seen);
        EXPECT_TRUE(tabTip.contains(c.kind == 0 ? QStringLiteral("Off") : QStringLiteral("On"))) << tabTip.toStdString();
        ASSERT_EQ(pageCount(output), 3);
        const QList<QImage> pages = drawAt72(output, m_dir.path());
        ASSERT_EQ(pages.size(), 3);
        // The printed sheets are the paper, whatever the page.
        for (const QImage &page : pages)
            EXPECT_NEAR(page.width(), 595, 1);
        const Probe first = probe(pages[0]);
        const Probe second = probe(pages[1]);
        const Probe third = probe(pages[2]);
        const auto near = [](const QRect &got, const QRectF &want) {
            return std::abs(got.left() - want.left()) <= 2 && std::abs(got.top() - want.top()) <= 2 &&
                   std::abs(got.right() + 1 - want.right()) <= 2 && std::abs(got.bottom() + 1 - want.bottom()) <= 2;
        };
        const QRectF imageable(36, 36, 595.28 - 72, 841.89 - 72);
        const QSizeF paper(595.28, 841.89);
        EXPECT_TRUE(near(first.dark, MVPDFPrintView::destinationRect(imageable, paper, {595, 842})));
        EXPECT_TRUE(near(second.dark, MVPDFPrintView::destinationRect(imageable, paper, {842, 595})));
        EXPECT_TRUE(near(third.dark, MVPDFPrintView::destinationRect(imageable, paper, {200, 600})));
        // Tall page: inside the imageable area, centred across.
        EXPECT_GE(third.dark.top(), 35);
        EXPECT_LE(third.dark.bottom(), 842 - 35);
        EXPECT_NEAR((third.dark.left() + third.dark.right()) / 2.0, 297.5, 2);
        // Only the square with the Print flag prints, and only with comments.
        EXPECT_EQ(first.green > 100, c.green);
        EXPECT_EQ(first.blue, 0);
    }
}

TEST_F(PrintTest, APageRangePrintsThosePagesAndTheDocumentKeepsTheSettings)
{
    auto document = openBytes(QStringLiteral("range.pdf"), printFixture());
    ASSERT_TRUE(document);
    const QString output = path(QStringLiteral("range-out.pdf"));
    QPrinter *printer = preparePrinter(document, output);
    printer->setPrintRange(QPrinter::PageRange);
    printer->setFromTo(2, 2);
    bool seen = false;
    answerPrintDialog([](QPrintDialog *) {}, &seen);
    document->documentViewController()->printDocument();
    ASSERT_TRUE(seen);
    EXPECT_EQ(pageCount(output), 1);
    const QList<QImage> pages = drawAt72(output, m_dir.path());
    ASSERT_EQ(pages.size(), 1);
    // The landscape page.
    EXPECT_NEAR(probe(pages[0]).dark.height(), 370, 3);
    // The same printer next time, with its range.
    EXPECT_EQ(document->printInfo(), printer);
    EXPECT_EQ(document->printInfo()->fromPage(), 2);
}

TEST_F(PrintTest, ThePreviewShowsThePagesAtTheChoice)
{
    auto document = openBytes(QStringLiteral("preview.pdf"), printFixture());
    ASSERT_TRUE(document);
    auto operation = document->printOperationWithSettings(m_window->window());
    ASSERT_TRUE(operation->printPanel());
    operation->accessoryController()->setShowAnnotationKind(0);
    QImage shot;
    QTimer::singleShot(0, [&] {
        QTimer::singleShot(300, [&] {
            QPrintPreviewDialog *preview = operation->previewDialog();
            ASSERT_TRUE(preview);
            shot = preview->grab().toImage();
            preview->reject();
        });
        operation->accessoryController()->previewButton()->click();
    });
    QTest::qWait(50);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !shot.isNull(); }, 5000));
    ASSERT_FALSE(shot.isNull());
    shot.save(path(QStringLiteral("preview.png")));
    qwtest::keepOutput(path(QStringLiteral("preview.png")), QStringLiteral("print-preview.png"));
}

TEST_F(PrintTest, ADocumentThatForbidsPrintingDisablesEveryWayToPrint)
{
    const QString plain = path(QStringLiteral("plain.pdf"));
    ASSERT_TRUE(writeFile(plain, printFixture()));
    const QString locked = path(QStringLiteral("noprint.pdf"));
    ASSERT_EQ(qwtest::runTool(QStringLiteral("qpdf"),
                              {QStringLiteral("--encrypt"), QString(), QStringLiteral("owner"), QStringLiteral("256"),
                               QStringLiteral("--print=none"), QStringLiteral("--"), plain, locked}),
              0);
    auto document = openPath(locked);
    ASSERT_TRUE(document);
    MVDocumentViewController *controller = document->documentViewController();
    EXPECT_FALSE(controller->validateAction("click_Print_MenuItem:"));
    EXPECT_FALSE(MVAppMainMenu::share()->validateMenuItem(MVAppMainMenu::share()->itemWithAction("click_Print_MenuItem:")));
    EXPECT_FALSE(m_window->printQuickBtn()->isEnabled());
    EXPECT_TRUE(m_window->mailQuickBtn()->isEnabled());
    controller->popUpBlankAreaMenu(m_window->window()->geometry().center());
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_TRUE(menu);
    for (QAction *item : menu->actions()) {
        if (MVMenuItemAction(item) == "print:") {
            EXPECT_FALSE(item->isEnabled());
        }
    }
    menu->hide();
}

namespace {

// The words pdftotext finds on each page (cropped to what shows).
QList<QSet<QString>> wordsByPage(const QString &pdf, bool cropBox)
{
    QList<QSet<QString>> pages;
    QByteArray out;
    QStringList args{QStringLiteral("-bbox")};
    if (cropBox)
        args << QStringLiteral("-cropbox");
    args << pdf << QStringLiteral("-");
    if (qwtest::runTool(QStringLiteral("pdftotext"), args, &out) != 0)
        return pages;
    for (const QByteArray &line : out.split('\n')) {
        if (line.trimmed().startsWith("<page "))
            pages << QSet<QString>();
        const int open = line.indexOf("<word ");
        if (open < 0 || pages.isEmpty())
            continue;
        const int from = line.indexOf('>', open) + 1;
        const int to = line.indexOf("</word>", from);
        if (from > 0 && to > from)
            pages.last() << QString::fromUtf8(line.mid(from, to - from));
    }
    return pages;
}

// Pages drawn by mutool at 100 dpi, or fitted to a size (pixels).
QList<QImage> drawAt100(const QString &pdf, const QString &dir, const QString &stem, const QSize &fit = QSize())
{
    const QString pattern = dir + QLatin1Char('/') + stem + QStringLiteral("-%d.png");
    QList<QImage> pages;
    QStringList args{QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("100")};
    if (fit.isValid())
        args << QStringLiteral("-w") << QString::number(fit.width()) << QStringLiteral("-h")
             << QString::number(fit.height());
    args << QStringLiteral("-o") << pattern << pdf;
    if (qwtest::runTool(QStringLiteral("mutool"), args, nullptr, nullptr, 300000) != 0)
        return pages;
    for (int i = 1;; ++i) {
        const QString file = QString(pattern).replace(QStringLiteral("%d"), QString::number(i));
        QImage image(file);
        if (image.isNull())
            break;
        pages << image.convertToFormat(QImage::Format_RGB32);
        QFile::remove(file);
    }
    return pages;
}

// The share of pixels of a whose channels all lie within the tolerance of
// the same pixel of b or of one next to it: Qt's paper has whole points, so
// a page of fractional size lands up to a pixel from where the source has it.
double sameShare(const QImage &a, const QImage &b, int tolerance)
{
    const int w = std::min(a.width(), b.width()), h = std::min(a.height(), b.height());
    const double total = double(std::max(a.width(), b.width())) * std::max(a.height(), b.height());
    if (total <= 0)
        return 0;
    const auto near = [tolerance](QRgb p, QRgb q) {
        return std::abs(qRed(p) - qRed(q)) <= tolerance && std::abs(qGreen(p) - qGreen(q)) <= tolerance &&
               std::abs(qBlue(p) - qBlue(q)) <= tolerance;
    };
    qint64 same = 0;
    for (int y = 0; y < h; ++y) {
        const auto *pa = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        for (int x = 0; x < w; ++x) {
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy) {
                if (y + dy < 0 || y + dy >= h)
                    continue;
                const auto *pb = reinterpret_cast<const QRgb *>(b.constScanLine(y + dy));
                for (int dx = -1; dx <= 1 && !found; ++dx)
                    found = x + dx >= 0 && x + dx < w && near(pa[x], pb[x + dx]);
            }
            same += found;
        }
    }
    return double(same) / total;
}

// Pages (from 1) that hold at least one image.
QSet<int> pagesWithImages(const QString &pdf)
{
    QSet<int> pages;
    QByteArray out;
    if (qwtest::runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}, &out) != 0)
        return pages;
    const QList<QByteArray> lines = out.split('\n');
    for (int i = 2; i < lines.size(); ++i) {
        const QList<QByteArray> fields = lines[i].simplified().split(' ');
        if (fields.size() > 2)
            pages << fields[0].toInt();
    }
    return pages;
}

// Nanoseconds the calling thread has waited, ready to run, for a processor
// (the kernel's run-queue wait); -1 where the system does not tell.
qint64 runQueueWaitNs()
{
    QFile stat(QStringLiteral("/proc/thread-self/schedstat"));
    if (!stat.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> fields = stat.readAll().simplified().split(' ');
    bool ok = false;
    const qint64 wait = fields.size() >= 2 ? fields[1].toLongLong(&ok) : -1;
    return ok ? wait : -1;
}

// The largest pause between the fires of a 10 ms timer of the main thread,
// from start() to stop(), less the time the thread was ready but the
// machine gave it no processor: on a loaded machine (parallel sanitizer
// runs) that wait is the host's, while a thread busy or blocked in our code
// still counts in full.
class TimerGaps : public QObject {
public:
    void start()
    {
        m_clock.start();
        m_last = 0;
        m_lastWait = runQueueWaitNs();
        m_largest = 0;
        m_largestWall = 0;
        m_timer.setInterval(10);
        QObject::connect(&m_timer, &QTimer::timeout, this, [this] { mark(); });
        m_timer.start();
    }
    qint64 stop()
    {
        m_timer.stop();
        mark();
        return m_largest;
    }
    // The largest pause as the clock on the wall saw it.
    qint64 largestWall() const { return m_largestWall; }

private:
    void mark()
    {
        const qint64 now = m_clock.elapsed();
        const qint64 wait = runQueueWaitNs();
        const qint64 waited = wait >= 0 && m_lastWait >= 0 ? (wait - m_lastWait) / 1000000 : 0;
        m_largestWall = std::max(m_largestWall, now - m_last);
        m_largest = std::max(m_largest, now - m_last - waited);
        m_last = now;
        m_lastWait = wait;
    }

    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_last = 0;
    qint64 m_lastWait = -1;
    qint64 m_largest = 0;
    qint64 m_largestWall = 0;
};

// The page's crop box size in points, as pdfinfo reads it.
QSizeF cropSize(const QString &pdf, int page)
{
    QByteArray out;
    const QString number = QString::number(page);
    if (qwtest::runTool(QStringLiteral("pdfinfo"), {QStringLiteral("-f"), number, QStringLiteral("-l"), number, pdf},
                        &out) != 0)
        return {};
    for (const QByteArray &line : out.split('\n')) {
        const QList<QByteArray> f = line.simplified().split(' ');
        // "Page N size: W x H pts"
        if (f.size() >= 6 && f[0] == "Page" && f[2] == "size:")
            return QSizeF(f[3].toDouble(), f[5].toDouble());
    }
    return {};
}

// Source pages of the printed ones, in order.
QList<int> printedPages(const QList<std::pair<int, int>> &ranges, int count)
{
    QList<int> pages;
    if (ranges.isEmpty()) {
        for (int p = 1; p <= count; ++p)
            pages << p;
    }
    for (const auto &[from, to] : ranges)
        for (int p = from; p <= to; ++p)
            pages << p;
    return pages;
}

} // namespace

// Printed to a file through the dialog, a real document comes out as vector
// pages: small, searchable, drawn like the source and without page images.
TEST_F(PrintTest, ARealDocumentPrintsToAFileAsVectorPages)
{
    const QString tracemonkey = qwtest::corpusPath(QStringLiteral("pdf/pdfjs-tracemonkey.pdf"));
    const QString freeculture = qwtest::corpusPath(QStringLiteral("pdf/pdfjs-freeculture.pdf"));
    if (!QFileInfo::exists(tracemonkey) || !QFileInfo::exists(freeculture))
        GTEST_SKIP() << "no corpus";
    struct Case {
        QString file;
        // Empty: every page. Else pages of one size (the paper is the
        // first's): text pages, and a page of a large black-and-white stencil.
        QList<std::pair<int, int>> ranges;
        // Through the dialog, which keeps a page of Letter size; without it
        // the paper stays the page's own.
        bool dialog;
    } cases[] = {{tracemonkey, {}, true}, {freeculture, {{3, 10}}, false}, {freeculture, {{168, 171}}, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        auto document = openPath(c.file);
        ASSERT_TRUE(document);
        const QString output = path(QStringLiteral("vector.pdf"));
        QFile::remove(output);
        QPrinter *printer = document->printInfo();
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(output);
        // The paper of the page's size and no margins: the printed sheet is
        // the page, point for point.
        const QSizeF size = cropSize(c.file, c.ranges.isEmpty() ? 1 : c.ranges[0].first);
        ASSERT_FALSE(size.isEmpty());
        printer->setPageLayout(QPageLayout(QPageSize(size, QPageSize::Point, QString(), QPageSize::ExactMatch), QPageLayout::Portrait, QMarginsF()));
        if (c.ranges.isEmpty()) {
            printer->setPrintRange(QPrinter::AllPages);
        } else {
            printer->setPrintRange(QPrinter::PageRange);
            printer->setFromTo(c.ranges[0].first, c.ranges[0].second);
        }
        const QList<int> pages = printedPages(c.ranges, int(document->pageCount()));

        MVPrintOperation *running = nullptr;
        QList<int> numbers;
        QList<QString> labels;
        TimerGaps gaps;
        qint64 largestGap = 0;
        bool seen = !c.dialog;
        if (c.dialog)
            answerPrintDialog([&](QPrintDialog *) { seen = true; }, &seen);
        auto operation = document->printOperationWithSettings(m_window->window());
        running = operation.get();
        QObject::connect(running, &MVPrintOperation::pageStarted, running, [&](int number, int) {
            if (numbers.isEmpty())
                gaps.start();
            numbers << number;
            labels << running->progressController()->txtValue()->text();
        });
        ASSERT_TRUE(c.dialog ? operation->runOperation() : operation->printWithProgress());
        largestGap = gaps.stop();
        ASSERT_TRUE(seen);

        // The window kept its events going, and the sheet counted the pages.
        EXPECT_LT(largestGap, 100) << "as the wall clock saw it: " << gaps.largestWall() << " ms";
        ASSERT_FALSE(numbers.isEmpty());
        EXPECT_EQ(numbers.last(), pages.size());
        EXPECT_TRUE(std::is_sorted(numbers.begin(), numbers.end()));
        EXPECT_EQ(labels.first(), QStringLiteral("Printing page 1 of %1").arg(pages.size()));
        EXPECT_FALSE(running->progressController()->window()->isVisible());

        ASSERT_EQ(pageCount(output), pages.size());
        // Size: within three times the source's pages.
        QString sourcePages = c.file;
        if (!c.ranges.isEmpty()) {
            sourcePages = path(QStringLiteral("source-pages.pdf"));
            QStringList pageRanges;
            for (const auto &[from, to] : c.ranges)
                pageRanges << QStringLiteral("%1-%2").arg(from).arg(to);
            ASSERT_EQ(qwtest::runTool(QStringLiteral("qpdf"), {c.file, QStringLiteral("--pages"), c.file,
                                                               pageRanges.join(QLatin1Char(',')), QStringLiteral("--"),
                                                               sourcePages}),
                      0);
        }
        EXPECT_LE(QFileInfo(output).size(), 3 * QFileInfo(sourcePages).size());

        // Text: the words of every page are found in the print.
        const QList<QSet<QString>> sourceWords = wordsByPage(c.file, true);
        const QList<QSet<QString>> printedWords = wordsByPage(output, false);
        ASSERT_EQ(printedWords.size(), pages.size());
        int readable = 0;
        for (int i = 0; i < pages.size(); ++i) {
            const QSet<QString> &want = sourceWords.value(pages[i] - 1);
            const qsizetype missing = QSet<QString>(want).subtract(printedWords[i]).size();
            if (missing <= want.size() / 100)
                ++readable;
            else
                ADD_FAILURE() << "page " << pages[i] << ": " << missing << " of " << want.size() << " words lost";
        }
        EXPECT_GE(readable, pages.size() * 99 / 100);

        // Pixels at 100 dpi against the source's pages.
        const QList<QImage> printedImages = drawAt100(output, m_dir.path(), QStringLiteral("out"));
        ASSERT_EQ(printedImages.size(), pages.size());
        // The paper has whole points: the source is drawn to the printed size.
        const QList<QImage> sourceImages =
            drawAt100(sourcePages, m_dir.path(), QStringLiteral("src"), printedImages[0].size());
        ASSERT_EQ(sourceImages.size(), c.ranges.isEmpty() ? int(document->pageCount()) : pages.size());
        for (int i = 0; i < pages.size(); ++i) {
            const QImage &source = sourceImages[c.ranges.isEmpty() ? pages[i] - 1 : i];
            EXPECT_GE(sameShare(printedImages[i], source, 24), 0.98) << "page " << pages[i];
        }

        // No page became an image: images only where the source has them.
        const QSet<int> sourceImagePages = pagesWithImages(c.file);
        const QSet<int> printedImagePages = pagesWithImages(output);
        for (int i = 0; i < pages.size(); ++i) {
            if (!sourceImagePages.contains(pages[i])) {
                EXPECT_FALSE(printedImagePages.contains(i + 1)) << "page " << pages[i];
            }
        }
        qwtest::keepOutput(output, QFileInfo(c.file).completeBaseName() + QStringLiteral("-printed.pdf"));
    }
}

// Cancel at page 10 ends the print within a page and leaves no file.
TEST_F(PrintTest, CancelStopsWithinAPageAndLeavesNoFile)
{
    const QString freeculture = qwtest::corpusPath(QStringLiteral("pdf/pdfjs-freeculture.pdf"));
    if (!QFileInfo::exists(freeculture))
        GTEST_SKIP() << "no corpus";
    auto document = openPath(freeculture);
    ASSERT_TRUE(document);
    const QString output = path(QStringLiteral("cancelled.pdf"));
    QPrinter *printer = preparePrinter(document, output);
    printer->setPrintRange(QPrinter::AllPages);
    auto operation = document->printOperationWithSettings(m_window->window());
    QList<int> numbers;
    QImage sheetShot;
    MVPrintOperation *running = operation.get();
    QObject::connect(running, &MVPrintOperation::pageStarted, running, [&](int number, int) {
        numbers << number;
        if (number == 5) {
            QWidget *sheet = running->progressController()->window();
            EXPECT_TRUE(sheet->isVisible());
            sheetShot = m_window->window()->grab().toImage();
        }
        if (number == 10)
            running->progressController()->btnCancel()->click();
    });
    EXPECT_FALSE(operation->printWithProgress());
    EXPECT_TRUE(operation->wasCancelled());
    ASSERT_FALSE(numbers.isEmpty());
    EXPECT_GE(numbers.last(), 10);
    EXPECT_LE(numbers.last(), 11);
    EXPECT_FALSE(QFileInfo::exists(output));
    // Nothing half written stays beside it either.
    EXPECT_EQ(QDir(m_dir.path()).entryList({QStringLiteral("*cancelled*")}, QDir::Files | QDir::Hidden).size(), 0);
    EXPECT_FALSE(running->progressController()->window()->isVisible());
    if (!sheetShot.isNull()) {
        sheetShot.save(path(QStringLiteral("printing.png")));
        qwtest::keepOutput(path(QStringLiteral("printing.png")), QStringLiteral("print-progress.png"));
    }
    // The printer still prints: a second run to its end puts the file in place.
    printer->setPrintRange(QPrinter::PageRange);
    printer->setFromTo(1, 3);
    EXPECT_TRUE(operation->printWithProgress());
    EXPECT_TRUE(QFileInfo::exists(output));
    EXPECT_EQ(pageCount(output), 3);
}

// What a painter shows faithfully prints as vector content; a page with a
// blend mode becomes one raster, alone.
TEST_F(PrintTest, OnlyAPageWithABlendModeBecomesARaster)
{
    const auto stream = [](const QByteArray &content) {
        return "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream";
    };
    const QByteArray font = "/Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >>";
    QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                 "<< /Type /Pages /Kids [3 0 R 5 0 R] /Count 2 >>"};
    objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << " + font +
                   " >> /Contents 4 0 R >>"; // 3
    objects << stream("1 0 0 rg 20 20 100 60 re f 0 0 1 RG 4 w 20 120 m 280 180 l S "
                      "BT /F1 20 Tf 150 40 Td (Vectorword) Tj ET"); // 4
    objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << " + font +
                   " /ExtGState << /G1 << /BM /Multiply >> >> >> /Contents 6 0 R >>"; // 5
    objects << stream("1 0 0 rg 20 20 100 60 re f /G1 gs 0 1 0 rg 60 40 100 60 re f "
                      "BT /F1 20 Tf 150 140 Td (Blendword) Tj ET"); // 6
    auto document = openBytes(QStringLiteral("blend.pdf"), qwtest::pdfFromObjects(objects, "%PDF-1.7\n"));
    ASSERT_TRUE(document);
    const QString output = path(QStringLiteral("blend-out.pdf"));
    QPrinter *printer = document->printInfo();
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(output);
    printer->setPageLayout(QPageLayout(QPageSize(QSizeF(300, 200), QPageSize::Point, QString(), QPageSize::ExactMatch),
                                       QPageLayout::Portrait, QMarginsF()));
    nsVellum::ResetPdfPrintCounts();
    auto operation = document->printOperationWithSettings(m_window->window());
    ASSERT_TRUE(operation->printWithProgress());
    const nsVellum::TPDFPrintCounts counts = nsVellum::GetPdfPrintCounts();
    EXPECT_EQ(counts.pages, 2);
    EXPECT_EQ(counts.rasterPages, 1);
    EXPECT_EQ(pagesWithImages(output), QSet<int>{2});
    const QList<QSet<QString>> words = wordsByPage(output, false);
    ASSERT_EQ(words.size(), 2);
    EXPECT_TRUE(words[0].contains(QStringLiteral("Vectorword")));
    // The raster page is an image: no text on it.
    EXPECT_TRUE(words[1].isEmpty());
    // The blend shows: where the squares overlap, red times green is black.
    const QList<QImage> pages = drawAt100(output, m_dir.path(), QStringLiteral("blend"));
    ASSERT_EQ(pages.size(), 2);
    const QColor overlap = pages[1].pixelColor(int(90 * 100 / 72.0), int((200 - 60) * 100 / 72.0));
    EXPECT_LT(overlap.red() + overlap.green() + overlap.blue(), 60) << overlap.name().toStdString();
    const QColor red = pages[0].pixelColor(int(40 * 100 / 72.0), int((200 - 40) * 100 / 72.0));
    EXPECT_GT(red.red(), 200);
    EXPECT_LT(red.green(), 60);
}

} // namespace print_tests
