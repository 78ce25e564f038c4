// Applying marks and saving: what lay under them is gone from the file's
// text, images, streams and annotations, and everything else stays.

#include "RedactionFixture.h"

#include "annotation/GXPDFPageAnnots.h"
#include "document/GXPDFDocument.h"
#include "form/GXPDFPageFields.h"
#include "progress/GXPDFProgress.h"
#include "redaction/GXPDFRedaction.h"
#include "notifications/NotificationCenter.h"
#include "undo/UndoManager.h"
#include "testsupport/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace redaction_apply_tests {

using namespace redactfixture;

namespace {

QByteArray fileBytes(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST(RedactionApply, NothingUnderTheMarksSurvivesTheSave)
{
    Doc d(makeDocument());
    ASSERT_TRUE(d.doc);
    auto runner = GXPDFRedaction::share();
    ASSERT_TRUE(runner);
    // One mark of many areas, one of a single area, and one without an
    // overlay colour over the image, so that the page shows what is left.
    ASSERT_TRUE(d.mark(0, {Areas::secretWord(), Areas::span(), Areas::paths()}, Qt::black));
    // The rectangle round these three areas runs from 75 to 460 across and from 120 to 625 up,
    // over the green rectangle and the wide line as well. The ink checked below at (310, 425) and
    // (320, 330) stays only if the areas are covered one by one.
    ASSERT_TRUE(d.mark(0, {Areas::formLeft(), Areas::shading(), Areas::annots()}, Qt::black));
    ASSERT_TRUE(d.mark(0, {Areas::imageTop()}, QColor()));

    ASSERT_TRUE(runner->applyRedaction(d.doc.get(), false, nullptr));
    EXPECT_EQ(GXPDFRedaction::count(), 3);
    EXPECT_EQ(GXPDFRedaction::current(), 3);
    EXPECT_TRUE(d.doc->forceDocumentSaveAs());
    EXPECT_TRUE(d.page(0)->pdfPageAnnots()->annots().isEmpty()) << "marks, note and reply are gone";
    EXPECT_TRUE(d.page(0)->pdfPageFields()->pageFields().isEmpty());

    const QString out = d.save(QStringLiteral("redacted.pdf"));
    ASSERT_FALSE(out.isEmpty());
    QByteArray check;
    // qpdf exits with 0 only when it finds neither errors nor warnings, so a wrong stream length
    // or a broken cross-reference table shows up here.
    EXPECT_EQ(qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), out}, &check), 0) << check.constData();

    const QString page1 = popplerText(out, 1);
    const QString page2 = popplerText(out, 2);
    for (const QString &text : {popplerText(out), mupdfText(out)}) {
        EXPECT_FALSE(text.contains(QLatin1String("SECRET"))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QLatin1String("KEEP-ALPHA"))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QLatin1String("KEEP-OMEGA"))) << qPrintable(text);
        EXPECT_TRUE(text.contains(QLatin1String("KEEP-BETA"))) << qPrintable(text);
    }
    // The form is cut on page 1 only: page 2 draws it as it was.
    EXPECT_FALSE(page1.contains(QLatin1String("CUT-FORM"))) << qPrintable(page1);
    EXPECT_FALSE(page1.contains(QLatin1String("CUT-NESTED"))) << qPrintable(page1);
    EXPECT_TRUE(page1.contains(QLatin1String("KEEP-FORM"))) << qPrintable(page1);
    EXPECT_TRUE(page2.contains(QLatin1String("CUT-FORM"))) << qPrintable(page2);
    EXPECT_TRUE(page2.contains(QLatin1String("CUT-NESTED"))) << qPrintable(page2);
    EXPECT_TRUE(page2.contains(QLatin1String("PAGE-TWO"))) << qPrintable(page2);

    // No stream, string or image sample of the file holds a covered word.
    const QByteArray qdf = qdfBytes(out);
    ASSERT_FALSE(qdf.isEmpty());
    EXPECT_EQ(qdf.indexOf("SECRET"), -1) << qdf.mid(std::max<qsizetype>(0, qdf.indexOf("SECRET") - 300), 400).constData();
    // The input stores these samples unfiltered, and qpdf leaves out objects that nothing refers
    // to. Searching the raw bytes too finds an old image stream that a save carried along
    // unreferenced.
    EXPECT_EQ(fileBytes(out).indexOf("SECRETPIXELS"), -1);

    // The image's top half is paper now, its bottom half still blue; the
    // paths keep their ink outside the mark only.
    const QImage shown = mupdfRender(out);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(renderedAt(shown, {150, 540}), QColor(Qt::white)) << "covered image pixels";
    EXPECT_EQ(renderedAt(shown, {150, 450}).rgb(), QColor(0, 0, 255).rgb()) << "kept image pixels";
    EXPECT_EQ(renderedAt(shown, {310, 425}).rgb(), QColor(0, 255, 0).rgb()) << "rectangle outside the mark";
    EXPECT_EQ(renderedAt(shown, {320, 330}).rgb(), QColor(0, 0, 255).rgb()) << "wide line outside the mark";
    // The area covers only 420 to 450 by 120 to 150. This point lies outside it but inside the
    // shading's clip of 400 to 550 by 100 to 180, so white means the shading went as a whole
    // instead of being cut.
    EXPECT_EQ(renderedAt(shown, {480, 140}), QColor(Qt::white)) << "the shading is gone";
}

TEST(RedactionApply, TheOverlayIsDrawnAndUndoIsCleared)
{
    Doc d(makeDocument());
    ASSERT_TRUE(d.doc);
    ASSERT_TRUE(d.mark(0, {Areas::paths()}, Qt::red));
    // The empty step makes sure there is something to undo before the run; without it the check
    // afterwards could pass on a stack that never held a step.
    d.doc->undoManager()->registerUndo([] {});
    ASSERT_TRUE(d.doc->undoManager()->canUndo());
    ASSERT_TRUE(GXPDFRedaction::share()->applyRedaction(d.doc.get(), false, nullptr));
    EXPECT_FALSE(d.doc->undoManager()->canUndo()) << "earlier steps refer to removed content";
    const QString out = d.save(QStringLiteral("overlay.pdf"));
    const QImage shown = mupdfRender(out);
    ASSERT_FALSE(shown.isNull());
    EXPECT_EQ(renderedAt(shown, {350, 425}).rgb(), QColor(255, 0, 0).rgb()) << "the overlay is part of the page";
    // Latin-1 maps each byte to one character, so binary stream data in the file cannot disturb
    // the search for the name.
    const QString annotsAfter = QString::fromLatin1(qdfBytes(out));
    EXPECT_FALSE(annotsAfter.contains(QLatin1String("/Redact"))) << "the mark itself is gone";
}

// Without an overlay colour nothing is painted over the areas, so ink left under the mark shows in
// the render, where a filled box would hide it.
TEST(RedactionApply, AClearMarkShowsPaperWhereInkWas)
{
    Doc d(makeDocument());
    ASSERT_TRUE(d.doc);
    ASSERT_TRUE(d.mark(0, {Areas::paths(), Areas::secretWord()}, QColor()));
    ASSERT_TRUE(GXPDFRedaction::share()->applyRedaction(d.doc.get(), false, nullptr));
    const QImage shown = mupdfRender(d.save(QStringLiteral("clear.pdf")));
    ASSERT_FALSE(shown.isNull());
    struct Probe {
        const char *what;
        QPointF at;
        QRgb colour;
    };
    // The paths area spans x 330 to 370 and the probes sit on either side of its edges: 320 and
    // 385 stay green, 390 stays blue. The line is 20 wide about y 330 and so reaches from 320 to
    // 340; the probe at 337 tests its upper rim as well as its centre.
    const Probe probes[] = {
        {"fill inside", {350, 425}, qRgb(255, 255, 255)},
        {"stroke inside", {350, 330}, qRgb(255, 255, 255)},
        {"stroke edge inside", {350, 337}, qRgb(255, 255, 255)},
        {"fill outside", {320, 425}, qRgb(0, 255, 0)},
        {"fill outside right", {385, 425}, qRgb(0, 255, 0)},
        {"stroke outside", {390, 330}, qRgb(0, 0, 255)},
        {"word gone", {195, 743}, qRgb(255, 255, 255)},
    };
    for (const Probe &p : probes)
        EXPECT_EQ(renderedAt(shown, p.at).rgb(), p.colour) << p.what;
}

TEST(RedactionApply, AFailedMarkKeepsItselfAndWhatItCovers)
{
    // An annotation that is no redaction mark has no overlay to burn in:
    // the plug-in fails on it.
    Doc d(makeDocument());
    ASSERT_TRUE(d.doc);
    auto page = d.page(0);
    auto list = page->pdfPageAnnots();
    const qsizetype before = list->annots().size();
    auto notMark = list->newAnnot(GXPDFPageAnnotKindSquare);
    ASSERT_TRUE(notMark);
    // The square lies over the note and the text field, so a run that removed things before it
    // noticed the failure would show in the counts below.
    notMark->setRect(toDisplay(Areas::annots()));
    int failures = 0;
    const void *failedPage = nullptr;
    // The address of failures is the observer's key, for adding and for removing. The lambda
    // refers to locals of this test, so it must be removed before they go; reading the count right
    // after that also requires the notification to arrive while doApplyRedaction is still running.
    cocoa::NotificationCenter::defaultCenter().addObserver(
        &failures, GXPDFRedactionFailedNotification, [&](const cocoa::Notification &n) {
            ++failures;
            failedPage = n.object;
        });
    auto progress = GXPDFProgress::create();
    EXPECT_FALSE(GXPDFRedaction::share()->doApplyRedaction(page, notMark, false, progress));
    cocoa::NotificationCenter::defaultCenter().removeObserver(&failures, GXPDFRedactionFailedNotification);
    EXPECT_EQ(failures, 1);
    EXPECT_EQ(failedPage, page.get());
    // The counter is static and may carry over from earlier runs, so the progress is compared with
    // its present value, not with a fixed number.
    EXPECT_EQ(progress->progressValue(), double(GXPDFRedaction::current())) << "the run still advances";
    EXPECT_TRUE(list->hasAnnot(notMark));
    EXPECT_EQ(list->annots().size(), before + 1) << "the note under it stays";
    EXPECT_EQ(page->pdfPageFields()->pageFields().size(), 1);
    EXPECT_FALSE(d.doc->forceDocumentSaveAs());
}

// A mark written by another program may list its corners round the quad
// (TL, TR, BR, BL) rather than in rows: what it covers still goes.
TEST(RedactionApply, QuadsInEitherCornerOrderCoverTheirArea)
{
    const QByteArray content = "BT /F1 12 Tf 40 250 Td (HIDDEN words) Tj ET BT /F1 12 Tf 40 100 Td (KEEP this) Tj ET";
    // The corners run (36, 264), (130, 264), (130, 244), (36, 244). In row order the second and
    // third points are opposite corners; here both have x 130, so a reader that took them as
    // opposite would get a box of zero width and leave HIDDEN in place.
    const QByteArray pdf = qwtest::pdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Resources << /Font << /F1 << /Type /Font "
         "/Subtype /Type1 /BaseFont /Helvetica >> >> >> /Contents 4 0 R /Annots [5 0 R] >>",
         "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream",
         "<< /Type /Annot /Subtype /Redact /Rect [36 244 130 264] /QuadPoints [36 264 130 264 130 244 36 244] "
         "/IC [0 0 0] >>"},
        "%PDF-1.7\n");
    Doc d(pdf);
    ASSERT_TRUE(d.doc);
    auto runner = GXPDFRedaction::share();
    ASSERT_TRUE(runner);
    ASSERT_TRUE(runner->applyRedaction(d.doc.get(), false, nullptr));
    EXPECT_TRUE(d.page(0)->pdfPageAnnots()->annots().isEmpty());
    const QString out = d.save(QStringLiteral("round.pdf"));
    ASSERT_FALSE(out.isEmpty());
    const QString text = popplerText(out, 1);
    EXPECT_FALSE(text.contains(QLatin1String("HIDDEN"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QLatin1String("KEEP"))) << text.toStdString();
}

TEST(RedactionApply, NoMarksAndNoDocument)
{
    Doc d(makeDocument());
    ASSERT_TRUE(d.doc);
    const QByteArray before = fileBytes(d.input);
    // A missing document is a failure, while a document without marks is a success with nothing to
    // do.
    EXPECT_FALSE(GXPDFRedaction::share()->applyRedaction(nullptr, false, nullptr));
    EXPECT_TRUE(GXPDFRedaction::share()->applyRedaction(d.doc.get(), false, nullptr));
    // An earlier test in the same process may have left the static counter at 3, so a run without
    // marks has to set it as well.
    EXPECT_EQ(GXPDFRedaction::count(), 0);
    EXPECT_FALSE(d.doc->forceDocumentSaveAs());
    EXPECT_FALSE(d.doc->forceDocumentEdited());
    EXPECT_EQ(fileBytes(d.input), before);
}

} // namespace redaction_apply_tests
