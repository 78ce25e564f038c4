#include "render/GXPDFContentRender.h"
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "values/strings/GXPDFStream.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// Fraction of pixels whose red, green or blue differ by more than 16 levels.
double differingShare(const QImage &a, const QImage &b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    qint64 differing = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto *p = reinterpret_cast<const QRgb *>(x.constScanLine(row));
        const auto *q = reinterpret_cast<const QRgb *>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            differing += std::abs(qRed(p[col]) - qRed(q[col])) > 16 || std::abs(qGreen(p[col]) - qGreen(q[col])) > 16
                         || std::abs(qBlue(p[col]) - qBlue(q[col])) > 16;
    }
    return double(differing) / double(qint64(x.width()) * x.height());
}

// Large pages are drawn smaller, by both sides alike, to keep the run short.
constexpr double kMaxPixels = 1.0e6;

} // namespace

// The first page of every corpus file that opens, drawn through the model at
// scale 1, against MuPDF's own renderer stretched to the same pixel size,
// without overprint simulation: a page matches when fewer than 1% of its
// pixels differ by more than 16 levels. mutool runs while the model draws.
// Pages of more than a million pixels (posters) are drawn smaller by both.
TEST(CorpusDraw, FirstPagesMatchMuPDFsOwnRenderer)
{
    const QStringList files = qwtest::corpusFiles();
    if (files.isEmpty())
        GTEST_SKIP() << "no corpus";
    QTemporaryDir out;
    ASSERT_TRUE(out.isValid());
    QElapsedTimer timer;
    timer.start();
    int compared = 0, matching = 0;
    QStringList differing;
    for (const QString &path : files) {
        auto doc = GXPDFDocument::newDocument();
        ASSERT_TRUE(doc);
        if (doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened
            || doc->pageCount() < 1)
            continue;
        auto page = doc->pageAtIndex(0);
        ASSERT_TRUE(page) << qPrintable(path);
        const QSizeF show = page->showRect().size();
        double scale = 1;
        if (show.width() * show.height() > kMaxPixels)
            scale = std::sqrt(kMaxPixels / (show.width() * show.height()));
        const int w = int(std::round(show.width() * scale)), h = int(std::round(show.height() * scale));
        if (w < 1 || h < 1)
            continue;
        const QString png = out.filePath(QStringLiteral("page.png"));
        QFile::remove(png);
        QProcess mutool;
        mutool.start(QStringLiteral("mutool"),
                     {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-O"), QStringLiteral("0"),
                      QStringLiteral("-w"), QString::number(w), QStringLiteral("-h"), QString::number(h),
                      QStringLiteral("-f"), QStringLiteral("-o"), png, path, QStringLiteral("1")});
        const QImage ours = doc->render()->renderPageScale(page, scale);
        // mutool exits with 1 after errors it drew past; one file makes it
        // loop for good.
        if (!mutool.waitForFinished(10000)) {
            mutool.kill();
            mutool.waitForFinished();
        }
        const QImage theirs(png);
        if (theirs.isNull())
            continue; // nothing of MuPDF's own to compare with
        ++compared;
        QString problem;
        if (ours.isNull())
            problem = QStringLiteral("no image (status %1)").arg(doc->render()->status());
        else if (ours.size() != theirs.size())
            problem = QStringLiteral("size %1x%2 against %3x%4")
                          .arg(ours.width()).arg(ours.height()).arg(theirs.width()).arg(theirs.height());
        else if (const double share = differingShare(ours, theirs); share >= 0.01)
            problem = QStringLiteral("%1% of pixels differ").arg(share * 100, 0, 'f', 1);
        if (problem.isEmpty())
            ++matching;
        else
            differing << QFileInfo(path).fileName() + QStringLiteral(": ") + problem;
        doc->close();
    }
    std::printf("corpus draw: %d first pages compared with mutool draw, %d match, %lld differ, in %lld ms\n", compared,
                matching, qint64(differing.size()), qint64(timer.elapsed()));
    for (const QString &line : differing)
        std::printf("  %s\n", qPrintable(line));
    EXPECT_GT(compared, files.size() / 2);
    EXPECT_GE(matching, compared * 0.98) << matching << " of " << compared;
}
