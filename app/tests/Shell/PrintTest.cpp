// Printing: pages fitted to the paper's imageable area, rendered through
// the engine into the printer, checked from outside with qpdf and mutool.

#include "DocumentWindowFixture.h"

#include "Shell/MainMenu/MVAppMainMenu.h"
#include "DocumentView/MVDocumentViewController.h"
#include "Shell/Printing/MVPDFPrintView.h"
#include "Shell/Printing/MVPrintAccessoryController.h"
#include "Shell/Printing/MVPrintOperation.h"
#include "DocumentView/RightMenu/MVRightMenu.h"
#include "testsupport/TestSupport.h"

#include <QApplication>
#include <QButtonGroup>
#include <QImage>
#include <QMenu>
#include <QPageLayout>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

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

} // namespace print_tests
