// What the screen gets of a page is MuPDF's own raster of it: the page view
// grabbed at 85 % and 100 % beside `mutool draw` of the same page at the same
// pixels per point, at device pixel ratio 1 here and 2 in a child process of
// this test program (QT_SCALE_FACTOR=2); and a window moved between screens
// of ratios 1 and 2 renders its page again at the new screen's ratio.

#include "PageViewFixtures.h"

#include "testsupport/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QProcessEnvironment>
#include <QScreen>
#include <QWindow>
#include <QTemporaryDir>

#include <cmath>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace page_sharpness_tests {

using namespace pagetest;

namespace {

const char *const kRatioChild = "QW_SHARPNESS_RATIO";
const char *const kScreensChild = "QW_SHARPNESS_SCREENS";

// A test of this program run in a child with `env` added; its output is
// passed on. Answers whether the one test passed.
void runChildTest(const char *filter, const QProcessEnvironment &added, const char *what)
{
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(added);
    child.setProcessEnvironment(env);
    child.setProcessChannelMode(QProcess::MergedChannels);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=%1").arg(QString::fromLatin1(filter)),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForFinished(180000)) << what;
    const QByteArray output = child.readAll();
    std::printf("%s", output.constData());
    EXPECT_EQ(child.exitCode(), 0) << what;
    EXPECT_TRUE(output.contains("[  PASSED  ] 1 test")) << what;
}

struct Difference {
    double within = 0; // share of pixels within 8 levels on every channel
    double mean = 0;   // mean difference per channel, in levels
};

// Over `area` (device pixels of both images).
Difference compare(const QImage &shown, const QImage &reference, const QRect &area)
{
    const QImage a = shown.convertToFormat(QImage::Format_RGB32);
    const QImage b = reference.convertToFormat(QImage::Format_RGB32);
    qint64 close = 0, total = 0;
    double sum = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto *ra = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *rb = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = area.left(); x <= area.right(); ++x) {
            const int dr = std::abs(qRed(ra[x]) - qRed(rb[x]));
            const int dg = std::abs(qGreen(ra[x]) - qGreen(rb[x]));
            const int db = std::abs(qBlue(ra[x]) - qBlue(rb[x]));
            close += (dr <= 8 && dg <= 8 && db <= 8) ? 1 : 0;
            sum += dr + dg + db;
            ++total;
        }
    }
    if (total == 0)
        return {};
    return {double(close) / double(total), sum / (3.0 * double(total))};
}

// Page 1 of the file at each zoom, shown at this process's pixel ratio.
void checkShownPagesMatchMuPdf(const QString &file)
{
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (double zoom : {0.85, 1.0}) {
        auto doc = GXPDFDocument::newDocument();
        ASSERT_EQ(doc->openPassword(GXPDFStream::pdfObjectMode(file, 0), QString()), GXPDFDocument::Opened);
        doc->setScale(zoom);
        Shown shown(doc, 1, QSize(1200, 900));
        ASSERT_TRUE(shown.settle());
        MVPageView *view = shown.page(0);
        ASSERT_TRUE(view);
        const double ratio = view->devicePixelRatioF();
        SCOPED_TRACE(QStringLiteral("zoom %1 at ratio %2").arg(zoom).arg(ratio).toStdString());
        const QImage grabbed = view->grab().toImage();
        ASSERT_EQ(grabbed.size(), (QSizeF(view->size()) * ratio).toSize());

        const QString png = dir.filePath(QStringLiteral("mupdf-%1.png").arg(zoom));
        QByteArray err;
        ASSERT_EQ(0, qwtest::runTool(QStringLiteral("mutool"),
                                     {QStringLiteral("draw"), QStringLiteral("-r"),
                                      QString::number(72 * zoom * ratio, 'f', 4), QStringLiteral("-o"), png, file,
                                      QStringLiteral("1")},
                                     nullptr, &err))
            << err.toStdString();
        const QImage reference(png);
        ASSERT_FALSE(reference.isNull());
        // The view's one-point frame is its own, not the page's.
        const int frame = int(std::ceil(ratio));
        const QRect area = QRect(QPoint(0, 0), grabbed.size().boundedTo(reference.size()))
                               .adjusted(frame, frame, -frame, -frame);
        const Difference d = compare(grabbed, reference, area);
        qwtest::keepOutput(png, QStringLiteral("sharpness-mupdf-%1-x%2.png").arg(zoom).arg(ratio));
        const QString shot = dir.filePath(QStringLiteral("shown.png"));
        grabbed.save(shot);
        qwtest::keepOutput(shot, QStringLiteral("sharpness-shown-%1-x%2.png").arg(zoom).arg(ratio));
        std::printf("sharpness: zoom %.2f ratio %.1f: %.3f %% of pixels within 8 levels, mean difference %.3f\n",
                    zoom * 100, ratio, d.within * 100, d.mean);
        EXPECT_GE(d.within, 0.99);
        EXPECT_LE(d.mean, 1.0);
    }
}

QString tracemonkey() { return qwtest::corpusPath(QStringLiteral("pdf/pdfjs-tracemonkey.pdf")); }

} // namespace

TEST(PageSharpness, PagesOnScreenAreMuPdfsRasterAtRatiosOneAndTwoCorpus)
{
    const QString file = tracemonkey();
    if (!QFileInfo::exists(file))
        GTEST_SKIP() << "no corpus";
    {
        SCOPED_TRACE("device pixel ratio of this process");
        ASSERT_EQ(qApp->devicePixelRatio(), 1.0);
        checkShownPagesMatchMuPdf(file);
    }
    // The ratio is the screen's, fixed when the application starts: ratio 2
    // is this test again in a program of its own.
    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("2"));
    env.insert(QString::fromLatin1(kRatioChild), QStringLiteral("2"));
    runChildTest("PageSharpness.DISABLED_AtTheRatioOfThisProgram", env, "at device pixel ratio 2");
}

// Two screens side by side, of ratios 1 and 2, are the offscreen platform's
// when its configuration says so: a program of its own.
TEST(PageSharpness, AWindowMovedToAScreenOfAnotherRatioRendersItsPageAgain)
{
    if (QGuiApplication::platformName() != QStringLiteral("offscreen"))
        GTEST_SKIP() << "the screens are the offscreen platform's";
    const QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString config = dir.filePath(QStringLiteral("screens.json"));
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(R"({"screens": [
        {"name": "one", "x": 0, "y": 0, "width": 1000, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 1},
        {"name": "two", "x": 1000, "y": 0, "width": 1000, "height": 800, "logicalDpi": 96, "logicalBaseDpi": 96, "dpr": 2}
    ]})");
    file.close();
    QProcessEnvironment env;
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen:configfile=") + config);
    env.insert(QString::fromLatin1(kScreensChild), QStringLiteral("1"));
    runChildTest("PageSharpness.DISABLED_BetweenTheScreensOfThisProgram", env, "moved between screens");
}

// Run only by the test above, on its two screens.
TEST(PageSharpness, DISABLED_BetweenTheScreensOfThisProgram)
{
    ASSERT_FALSE(qEnvironmentVariableIsEmpty(kScreensChild))
        << "started by AWindowMovedToAScreenOfAnotherRatioRendersItsPageAgain";
    const QList<QScreen *> screens = QGuiApplication::screens();
    ASSERT_EQ(screens.size(), 2);
    Shown shown(openFixture({{300, 200}}), 1, QSize(600, 400));
    QWidget *window = shown.controller->view()->window();
    window->move(screens[0]->geometry().topLeft() + QPoint(20, 20));
    ASSERT_TRUE(shown.settle());
    MVPageView *view = shown.page(0);
    ASSERT_TRUE(view);
    // Each move ends with the page's image at the screen's ratio, its pixels
    // the view's points times that ratio, and the grab holding them.
    for (QScreen *screen : {screens[1], screens[0]}) {
        SCOPED_TRACE(screen->name().toStdString());
        const double ratio = screen->devicePixelRatio();
        window->move(screen->geometry().topLeft() + QPoint(20, 20));
        ASSERT_TRUE(QTest::qWaitFor([&] { return window->windowHandle()->screen() == screen; }, 5000));
        const QSize pixels = (QSizeF(view->size()) * ratio).toSize();
        EXPECT_TRUE(QTest::qWaitFor(
            [&] {
                return shown.settle(100) && view->pageImage().devicePixelRatio() == ratio
                       && view->pageImage().size() == pixels;
            },
            10000))
            << "image " << view->pageImage().width() << " x " << view->pageImage().height() << " at "
            << view->pageImage().devicePixelRatio();
        const QImage grabbed = view->grab().toImage();
        EXPECT_EQ(grabbed.size(), pixels);
        EXPECT_EQ(grabbed.devicePixelRatio(), ratio);
    }
}

// Run only by the test above, in a program started at another ratio.
TEST(PageSharpness, DISABLED_AtTheRatioOfThisProgram)
{
    const double wanted = qEnvironmentVariable(kRatioChild).toDouble();
    ASSERT_GT(wanted, 0) << "started by PagesOnScreenAreMuPdfsRasterAtRatiosOneAndTwoCorpus";
    ASSERT_EQ(qApp->devicePixelRatio(), wanted);
    checkShownPagesMatchMuPdf(tracemonkey());
}

} // namespace page_sharpness_tests
