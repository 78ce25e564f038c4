// Real pages in a real document view at zoom 1.5: the page views look as
// mutool draws the pages at 108 dpi, and clicks through a selecting
// handler pick the annotation the file puts on top at that point, its
// focus lines drawn over the page. Runs offscreen, or on a display when
// QT_QPA_PLATFORM says so (xvfb-run with xcb).

#include "../DocumentViewFixtures.h"
#include "AnnotationFixtures.h"

#include "Annotations/MVAnnotBaseView.h"
#include "Annotations/MVGraphicObject.h"
#include "DocumentView/MVPageEventHandler.h"

#include "common/GXPDFCommon.h"
#include "annotation/GXPDFPageAnnot.h"
#include "Shell/MVStatusCodes.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

// Selects on a press and draws the selection's focus after the page, as
// the annotation-mode handler will.
class SelectingHandler : public MVPageEventHandler {
public:
    void pageViewMouseDownPageIndexEvent(MVDocumentViewController *, MVPageViewController *pages, qint64 index,
                                         QMouseEvent *event) override
    {
        if (MVPageView *view = pages->pageViewAtIndex(index)) {
            view->loadPageAnnots();
            view->selectAnnotViewAtPoint(event->position());
            view->update();
        }
    }
    void pageViewDidDrawRectPageIndexRect(MVDocumentViewController *, MVPageViewController *pages, qint64 index,
                                          const QRectF &) override
    {
        MVPageView *view = pages->pageViewAtIndex(index);
        QPainter *painter = view ? view->currentPainter() : nullptr;
        if (!painter)
            return;
        for (MVAnnotBaseView *v : view->selectedAnnotViews())
            if (v->graphicObject())
                v->graphicObject()->drawFocus(*painter);
    }
};

struct FileAnnot {
    QString subtype;
    QRectF rect; // normalised, storage
    QList<QRectF> quads; // bounding rectangles, storage
};

// The annotations of page 1 as qpdf reads them, in /Annots order.
QList<FileAnnot> fileAnnots(const QString &pdf)
{
    QList<FileAnnot> out;
    for (const QJsonObject &d : annotfixture::annotDicts(pdf)) {
        FileAnnot a;
        a.subtype = d[QStringLiteral("/Subtype")].toString();
        const QList<double> r = annotfixture::numbers(d[QStringLiteral("/Rect")]);
        if (r.size() == 4)
            a.rect = QRectF(QPointF(r[0], r[1]), QPointF(r[2], r[3])).normalized();
        const QList<double> q = annotfixture::numbers(d[QStringLiteral("/QuadPoints")]);
        for (qsizetype i = 0; i + 8 <= q.size(); i += 8) {
            QList<QPointF> points;
            for (qsizetype k = 0; k < 8; k += 2)
                points << QPointF(q[i + k], q[i + k + 1]);
            a.quads << GXPDFCommon::rectFromPoints(points);
        }
        out << a;
    }
    return out;
}

bool usesQuads(const QString &subtype)
{
    return subtype == QLatin1String("/Highlight") || subtype == QLatin1String("/Underline") ||
           subtype == QLatin1String("/StrikeOut");
}

// Minimum edges in, maximum edges out, as the layer tests.
bool holds(const QRectF &r, const QPointF &p)
{
    return p.x() >= r.left() && p.x() < r.right() && p.y() >= r.top() && p.y() < r.bottom();
}

struct Screen {
    docviewtest::OpenView open;
    std::shared_ptr<SelectingHandler> handler = std::make_shared<SelectingHandler>();

    explicit Screen(const QString &path)
        : open(docviewtest::FromBytes{}, [&] {
              QFile f(path);
              return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
          }(),
               QSize(1200, 1300))
    {
        if (!open.opened())
            return;
        open.controller->setPageEventHandler(MVPageEventFamily::Annotation, handler);
        MVStatusCenter::share()->setMainMode(MVMainModeComment);
        open.document->setScale(1.5);
    }
    MVPageView *page() { return open.controller->pageViewController()->pageViewAtIndex(0); }
    // A sanitised build on a busy machine draws this page in well over ten seconds.
    bool settle()
    {
        MVPageRenderQueue *queue = open.controller->pageViewController()->renderQueue();
        return QTest::qWaitFor(
            [&] {
                MVPageView *v = page();
                return v && !v->pageImage().isNull() && !queue->pendingCount() && !queue->runningCount() &&
                       !queue->hasJob(v) && v->size() == QSize(918, 1188);
            },
            60000);
    }
};

// Share of 6 x 6 blocks (the border left out) whose mean colours differ by
// more than `tolerance` in a channel: glyph edges, drawn from a twice as
// large image here and directly by mutool, may differ; what is drawn may not.
double differingShare(const QImage &a, const QImage &b, int tolerance)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32), y = b.convertToFormat(QImage::Format_RGB32);
    const int w = std::min(x.width(), y.width()), h = std::min(x.height(), y.height()), n = 6;
    qint64 differing = 0, total = 0;
    for (int bj = 2; bj + n < h - 2; bj += n)
        for (int bi = 2; bi + n < w - 2; bi += n) {
            int sum[2][3] = {};
            for (int j = bj; j < bj + n; ++j)
                for (int i = bi; i < bi + n; ++i) {
                    const QRgb p = x.pixel(i, j), q = y.pixel(i, j);
                    sum[0][0] += qRed(p), sum[0][1] += qGreen(p), sum[0][2] += qBlue(p);
                    sum[1][0] += qRed(q), sum[1][1] += qGreen(q), sum[1][2] += qBlue(q);
                }
            int d = 0;
            for (int c = 0; c < 3; ++c)
                d = std::max(d, std::abs(sum[0][c] - sum[1][c]) / (n * n));
            differing += d > tolerance;
            ++total;
        }
    return total ? double(differing) / double(total) : 1.0;
}

} // namespace

class AnnotScreenTest : public ::testing::TestWithParam<const char *> {};

TEST_P(AnnotScreenTest, PageLooksAsMutoolDrawsItAndClicksSelectTheTopAnnotation)
{
    const QString path = qwtest::corpusPath(QStringLiteral("pdf/") + QString::fromLatin1(GetParam()));
    if (!QFile::exists(path))
        GTEST_SKIP() << "corpus file missing";
    Screen s(path);
    ASSERT_TRUE(s.open.opened());
    ASSERT_TRUE(s.settle());
    MVPageView *view = s.page();

    // The picture: against mutool at the same 108 dpi.
    QTemporaryDir dir;
    const QString reference = dir.filePath(QStringLiteral("mutool.png"));
    ASSERT_EQ(qwtest::runTool(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"),
                                                          QStringLiteral("108"), QStringLiteral("-o"), reference, path,
                                                          QStringLiteral("1")}),
              0);
    const QImage theirs(reference);
    const QImage ours = view->grab().toImage();
    ASSERT_EQ(theirs.size(), QSize(918, 1188));
    ASSERT_EQ(ours.size(), theirs.size());
    const QString name = QFileInfo(path).completeBaseName();
    const QString outDir = qEnvironmentVariable("QW_TEST_OUTPUT_DIR");
    if (!outDir.isEmpty())
        ours.save(outDir + QStringLiteral("/") + name + QStringLiteral("-page.png"));
    EXPECT_LT(differingShare(ours, theirs, 40), 0.01) << "more than 1 % of the page differs";

    // The clicks: the centre of each annotation's first quad or rectangle.
    const QList<FileAnnot> annots = fileAnnots(path);
    const double pageHeight = 792, scale = 1.5;
    auto toView = [&](const QPointF &p) { return QPointF(p.x() * scale, (pageHeight - p.y()) * scale); };
    // Annotations with a view: the list leaves some kinds out (pop-ups,
    // squiggly marks, carets, and strike-outs grouped with a caret).
    view->loadPageAnnots();
    auto hasView = [&](const FileAnnot &a) {
        const QRectF r = QRectF(toView(a.rect.bottomLeft()), toView(a.rect.topRight())).normalized();
        for (MVAnnotBaseView *v : view->annotViews()) {
            const QRectF got = v->pdfPageAnnot()->rect().normalized();
            if (std::abs(got.left() - r.left()) < 1 && std::abs(got.top() - r.top()) < 1 &&
                std::abs(got.width() - r.width()) < 1 && std::abs(got.height() - r.height()) < 1)
                return true;
        }
        return false;
    };
    int clicked = 0;
    for (qsizetype i = 0; i < annots.size(); ++i) {
        const FileAnnot &a = annots[i];
        if (!hasView(a))
            continue;
        const QPointF at = (usesQuads(a.subtype) && !a.quads.isEmpty() ? a.quads[0] : a.rect).center();
        const QPointF point = toView(at);
        if (!QRectF(view->rect()).contains(point))
            continue;
        // The file's answer: the last annotation with a view holding the point.
        qsizetype want = -1;
        for (qsizetype k = 0; k < annots.size(); ++k) {
            if (!hasView(annots[k]))
                continue;
            const QList<QRectF> areas = usesQuads(annots[k].subtype) ? annots[k].quads : QList<QRectF>{annots[k].rect};
            for (const QRectF &r : areas)
                if (holds(QRectF(toView(r.bottomLeft()), toView(r.topRight())), point))
                    want = k;
        }
        SCOPED_TRACE(QStringLiteral("annotation %1 %2 at (%3, %4)")
                         .arg(i)
                         .arg(a.subtype)
                         .arg(point.x())
                         .arg(point.y())
                         .toStdString());
        QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, point.toPoint());
        ++clicked;
        const auto selected = view->selectedAnnots();
        if (want < 0) {
            EXPECT_TRUE(selected.isEmpty());
            continue;
        }
        ASSERT_EQ(selected.size(), 1);
        const QRectF expected = QRectF(toView(annots[want].rect.bottomLeft()), toView(annots[want].rect.topRight()));
        const QRectF got = selected[0]->rect().normalized();
        EXPECT_NEAR(got.left(), expected.left(), 1.0);
        EXPECT_NEAR(got.top(), expected.top(), 1.0);
        EXPECT_NEAR(got.width(), expected.width(), 1.0);
    }
    EXPECT_GT(clicked, 3);

    // The focus lines of the last selection lie over the page image.
    view->repaint();
    const QImage focused = view->grab().toImage();
    if (!outDir.isEmpty())
        focused.save(outDir + QStringLiteral("/") + name + QStringLiteral("-focus.png"));
    const auto selectedViews = view->selectedAnnotViews();
    if (!selectedViews.isEmpty()) {
        QRectF area;
        for (const QRectF &hit : selectedViews[0]->pointHitRects())
            area |= hit;
        const QRect r = area.toAlignedRect().adjusted(-3, -3, 3, 3);
        int blue = 0;
        for (int y = std::max(0, r.top()); y <= std::min(focused.height() - 1, r.bottom()); ++y)
            for (int x = std::max(0, r.left()); x <= std::min(focused.width() - 1, r.right()); ++x) {
                const QColor c = focused.pixelColor(x, y);
                blue += c.blue() > 150 && c.red() < 120 && c.green() < 160;
            }
        EXPECT_GT(blue, 10) << "focus lines drawn";
    }
    MVStatusCenter::share()->setMainMode(MVMainModeView);
}

INSTANTIATE_TEST_SUITE_P(Corpus, AnnotScreenTest, ::testing::Values("pdfjs-bug1885505.pdf", "pdfjs-issue13447.pdf"));
