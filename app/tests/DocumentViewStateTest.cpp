/*
 * Checks the state a document view keeps beside its pages: the progress sheet, the message bar,
 * whether annotations are drawn, and the notice flags worked out when a document opens. The first
 * two tests act on an open view through its controller, a progress object or the shared status
 * centre, and then read the result back. The last one builds small PDFs in memory with formPdf,
 * locks some of them with ownerLocked, and opens each in a view of its own.
 */
#include "DocumentViewFixtures.h"

#include "progress/GXPDFProgress.h"
#include "Shell/MVProgressWindowController.h"

#include "testsupport/PdfBuilder.h"
#include "testsupport/TestSupport.h"
#include "Shell/MVStatusCodes.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace document_view_state_tests {

using namespace docviewtest;

TEST(DocumentViewStateTest, ProgressSheetFollowsOneProgressForwardOnlyUntilItsEnd)
{
    OpenView v({{200, 100}});
    ASSERT_TRUE(v.opened());
    auto progress = GXPDFProgress::create();
    auto other = GXPDFProgress::create();
    v.controller->followProgress(progress);
    MVProgressWindowController *sheet = v.controller->progressWnd();
    // Starts the bar from a known value, so the first report counts as a step forward.
    sheet->setProgressValue(0);

    // The range is a start and a length, not two ends: {5, 10} runs from 5 to 5 + 10 = 15.
    progress->reportRange({5, 10});
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->minValue(), 5);
    EXPECT_EQ(sheet->maxValue(), 15);

    const struct {
        const char *name;
        GXPDFProgress *from;
        double report;
        double shown;
    } rows[] = {
        {"forward, rounded", progress.get(), 7.6, 8},
        {"backwards is ignored", progress.get(), 6, 8},
        {"another progress is not followed", other.get(), 12, 8},
        {"the end of the range fills the bar", progress.get(), 14.6, 15},
    };
    // The rows run in order on one sheet. 7.6 rounds to 8, so the later 6 is behind it and changes
    // nothing; 12 would be ahead, but comes from the other progress. 14.6 rounds to 15, the
    // maximum, and that ends the following.
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        r.from->reportProgress(r.report);
        QCoreApplication::processEvents();
        EXPECT_EQ(sheet->progressValue(), r.shown);
    }
    // Once at the end the progress is no longer followed.
    progress->reportRange({0, 100});
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->maxValue(), 15);
}

TEST(DocumentViewStateTest, MessageBarAndAnnotationDisplayFollowTheirCalls)
{
    OpenView v({{200, 100}});
    ASSERT_TRUE(v.opened());
    EXPECT_FALSE(v.controller->isMessageViewShown()) << "a plain document has no notice";
    v.controller->reSetClipViewSize(30);
    EXPECT_TRUE(v.controller->isMessageViewShown());
    v.controller->reSetClipViewSize(0);
    EXPECT_FALSE(v.controller->isMessageViewShown());
    v.controller->reSetClipViewSize(30);
    EXPECT_TRUE(v.controller->isMessageViewShown());
    v.controller->closeFormMessage();
    EXPECT_FALSE(v.controller->isMessageViewShown());

    // Tools that work on annotations show them again.
    const struct {
        const char *name;
        qint64 mode, handle;
        bool shown;
    } rows[] = {{"comment mode, select", 1, 0, false}, {"comment mode, a tool", 1, 1, true},
                {"comment mode, handling 3", 1, 3, true}, {"redaction marks", 4, 1, true},
                {"edit mode, a tool", 2, 1, false}};
    // The rows change only the shared status centre. OpenView registered its controller there, and
    // that is how the change reaches the view; no row asks for the annotations directly.
    MVStatusCenter *center = MVStatusCenter::share();
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // The status goes back to view mode and the select tool before the annotations are hidden.
        // The other way round, the reset would itself be a status change after the hiding, and a
        // row could start from a state it did not set.
        center->beginStatusGroup();
        center->setMainMode(MVMainModeView);
        center->setHandleType(MVHandleTypeSelect);
        center->endStatusGroup();
        v.controller->setShowOrHideAnnotation(false);
        EXPECT_FALSE(v.controller->showOrHideAnnotation());
        EXPECT_EQ(v.document->renderContentKind(), 1);
        center->beginStatusGroup();
        center->setMainMode(r.mode);
        center->setHandleType(r.handle);
        center->endStatusGroup();
        EXPECT_EQ(v.controller->showOrHideAnnotation(), r.shown);
        // The document follows the controller's flag: content kind 5 with annotations, 1 without.
        EXPECT_EQ(v.document->renderContentKind(), r.shown ? 5 : 1);
    }
}

namespace {

// One page; with a text field when asked.
QByteArray formPdf(bool withField)
{
    // References go by place in this list, so "5 0 R" is the last entry. That entry is written in
    // both cases, but without the field neither the catalog nor the page refers to it, so it does
    // not count as a form field.
    QList<QByteArray> objects = {
        withField ? "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R] >> >>"
                  : "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        withField ? "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Annots [5 0 R] >>"
                  : "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
        "<< /Length 0 >>\nstream\n\nendstream",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /Rect [20 20 120 40] /P 3 0 R >>",
    };
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

// The same made to need the owner password for changes (no user password).
QByteArray ownerLocked(const QByteArray &pdf, const QString &dir)
{
    // Both names are fixed, so a second call in the same directory overwrites the first. That does
    // no harm because the result is returned as bytes.
    const QString in = dir + QStringLiteral("/plain.pdf"), out = dir + QStringLiteral("/locked.pdf");
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(pdf);
    // Closing writes out what is still buffered; qpdf would otherwise read a short file.
    file.close();
    // Any exit code but 0 yields an empty array, which includes the code qpdf uses for warnings.
    // The caller has to check for it.
    if (qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--encrypt"), QString(), QStringLiteral("owner"),
                                                 QStringLiteral("256"), QStringLiteral("--modify=none"),
                                                 QStringLiteral("--"), in, out}) != 0)
        return {};
    qwtest::keepOutput(out, QStringLiteral("owner-locked.pdf"));
    QFile result(out);
    return result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray();
}

} // namespace

// The flags are independent, but the type names a single notice: -1 for none, 1 for the form, 0
// for the password. With both flags set the type is 0.
TEST(DocumentViewStateTest, NoticeBarFlagsFollowFieldsAndTheOwnerPassword)
{
    QTemporaryDir work;
    const struct {
        const char *name;
        QByteArray pdf;
        bool form, security;
        int type;
    } rows[] = {
        {"plain page", formPdf(false), false, false, -1},
        {"a form field", formPdf(true), true, false, 1},
        {"owner password needed", ownerLocked(formPdf(false), work.path()), false, true, 0},
        {"both: the password notice wins, both flags stay", ownerLocked(formPdf(true), work.path()), true, true, 0},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        // Stops here if qpdf could not be run or failed, before an empty file is opened as a
        // document.
        ASSERT_FALSE(r.pdf.isEmpty());
        OpenView v(FromBytes{}, r.pdf);
        ASSERT_TRUE(v.opened());
        EXPECT_EQ(v.controller->formToolBarCanForm(), r.form);
        EXPECT_EQ(v.controller->formToolBarCanSecurity(), r.security);
        EXPECT_FALSE(v.controller->formToolBarCanOCR());
        EXPECT_EQ(v.controller->formToolBarShowType(), r.type);
    }
}

} // namespace document_view_state_tests
