// Real files: a mark over page 1's first line takes that line out and
// leaves the rest of the page's words and the page count as they were.

#include "RedactionFixture.h"

#include "page/GXPDFPageManager.h"
#include "redaction/GXPDFRedaction.h"
#include "values/strings/GXPDFStream.h"
#include "testsupport/TestSupport.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace redaction_corpus_tests {

using namespace redactfixture;

namespace {

struct Word {
    QRectF box; // points, y down from the page top
    QString text;
};

// Words of page 1 by pdftotext, and the box of its first line.
QList<Word> wordsOf(const QString &pdf, QRectF *firstLine = nullptr)
{
    QByteArray out;
    qwtest::runTool(QStringLiteral("pdftotext"),
                    {QStringLiteral("-bbox-layout"), QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"),
                     QStringLiteral("1"), pdf, QStringLiteral("-")},
                    &out);
    const QString xml = QString::fromUtf8(out);
    // One pattern takes both tags, so lines and words come in document order: capture 1 is the
    // tag, 2 to 5 the box, 6 the text up to the next tag. Character entities stay undecoded, which
    // is enough because both word lists that get compared are made here.
    static const QRegularExpression box(QStringLiteral(
        "<(line|word) xMin=\"([-\\d.]+)\" yMin=\"([-\\d.]+)\" xMax=\"([-\\d.]+)\" yMax=\"([-\\d.]+)\">([^<]*)"));
    QList<Word> words;
    bool lineSeen = false;
    for (auto it = box.globalMatch(xml); it.hasNext();) {
        const auto m = it.next();
        const QRectF r(QPointF(m.captured(2).toDouble(), m.captured(3).toDouble()),
                       QPointF(m.captured(4).toDouble(), m.captured(5).toDouble()));
        if (m.captured(1) == QLatin1String("line")) {
            // Only the first line's box is stored. On a page without lines the caller's rectangle
            // keeps its value, which for the test is an empty one that makes it skip the file.
            if (!lineSeen && firstLine)
                *firstLine = r;
            lineSeen = true;
        } else {
            words.append({r, m.captured(6)});
        }
    }
    return words;
}

QString textIn(const QString &pdf, const QRectF &r)
{
    QByteArray out;
    // At 72 dpi a pixel is a point, so the box needs no scaling. The casts drop fractions: x 72.6
    // and width 100.9 are passed as 72 and 100.
    qwtest::runTool(QStringLiteral("pdftotext"),
                    {QStringLiteral("-f"), QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"),
                     QStringLiteral("-r"), QStringLiteral("72"), QStringLiteral("-x"), QString::number(int(r.x())),
                     QStringLiteral("-y"), QString::number(int(r.y())), QStringLiteral("-W"),
                     QString::number(int(r.width())), QStringLiteral("-H"), QString::number(int(r.height())), pdf,
                     QStringLiteral("-")},
                    &out);
    // pdftotext ends a page with a form feed, so a region without words equals an empty string
    // only after trimming.
    return QString::fromUtf8(out).trimmed();
}

} // namespace

TEST(RedactionCorpus, FirstLineOfPageOneGoes)
{
    const QStringList files = qwtest::corpusFiles();
    if (files.isEmpty())
        GTEST_SKIP() << "no corpus";
    int done = 0;
    for (const QString &file : files) {
        // Files skipped by the conditions below do not count towards the six.
        if (done == 6)
            break;
        QRectF line;
        const QList<Word> before = wordsOf(file, &line);
        if (before.size() < 4 || line.isEmpty())
            continue;
        auto doc = GXPDFDocument::newDocument();
        if (!doc || doc->openPassword(GXPDFStream::pdfObjectMode(file, 0), QString()) != GXPDFDocument::Opened)
            continue;
        auto page = doc->pageManager()->pageAtIndex(0);
        // Display space is pdftotext's where the page is neither turned nor
        // cropped away from the origin.
        if (!page || page->rotate() != 0 || page->showRect().topLeft() != QPointF(0, 0)
            || page->showRect().size() != page->cropBox().size())
            continue;
        SCOPED_TRACE(qPrintable(QFileInfo(file).fileName()));
        const long pages = doc->pageCount();
        auto list = page->pdfPageAnnots();
        auto mark = list ? list->newAnnot(GXPDFPageAnnotKindRedaction) : nullptr;
        ASSERT_TRUE(mark);
        const QRectF area = line.adjusted(-1, -1, 1, 1);
        mark->setRect(area);
        mark->setAnnotPoints({QVariant::fromValue(GXPDFPageAnnot::getPointsFromRect(area))});
        mark->setOverlayColor(Qt::black);
        list->updateAnnotsAppearance({mark});
        ASSERT_TRUE(GXPDFRedaction::share()->applyRedaction(doc.get(), false, nullptr));
        // The directory is deleted at the end of each pass, so the outside tools have to read the
        // output before then.
        QTemporaryDir dir;
        const QString out = dir.filePath(QStringLiteral("redacted-") + QFileInfo(file).fileName());
        ASSERT_TRUE(doc->saveToPathSecurityProgress(out, nullptr, nullptr));
        qwtest::keepOutput(out);
        // For a line from x 100 to 200 the mark runs from 99 to 201 and the region read back from
        // 101 to 199, which keeps characters at the mark's edge out of the reading.
        EXPECT_EQ(textIn(out, line.adjusted(1, 1, -1, -1)), QString());
        QByteArray count;
        qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), out}, &count);
        EXPECT_EQ(count.trimmed().toLong(), pages);
        // Every word clear of the mark is still there.
        QStringList after;
        for (const Word &w : wordsOf(out))
            after << w.text;
        for (const Word &w : before) {
            // Words that touch the mark or lie within 2 points of it may have lost characters, so
            // nothing is asked of them.
            if (w.box.intersects(area.adjusted(-2, -2, 2, 2)))
                continue;
            // Taking out one copy per match makes repeats count: a word found three times before
            // must be found three times after.
            EXPECT_TRUE(after.removeOne(w.text)) << qPrintable(w.text);
        }
        ++done;
    }
    // If the conditions above turned away each file, the loop would have checked nothing, and that
    // must not pass.
    EXPECT_GT(done, 0);
}

} // namespace redaction_corpus_tests
