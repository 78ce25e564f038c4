// Damaged field trees: every page field lists and reads every property of
// its kind without a crash or an exception, and an unedited save passes
// qpdf --check.

#include "FormFixtures.h"
#include "form/GXPDFAcroForm.h"
#include "form/GXPDFField.h"
#include "core/GXPDFInternalInconsistencyException.h"
#include "testsupport/TestSupport.h"

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace damaged_form_tests {

using namespace formfix;

namespace {

// An object's number is its place in the list given to pdfOf: this catalog is 1, the page tree 2,
// the form dictionary 3, the page 4, and each case's own objects start at 5. Reordering a list
// breaks every reference in it.
const QByteArray kCatalog = "<< /Type /Catalog /Pages 2 0 R /AcroForm 3 0 R >>";
const QByteArray kPages = "<< /Type /Pages /Kids [4 0 R] /Count 1 >>";

QByteArray page(const QByteArray &annots)
{
    return "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots " + annots + " >>";
}

// The fixed /P means the page must stay fourth in each case's list.
QByteArray widget(const QByteArray &entries)
{
    return "<< /Type /Annot /Subtype /Widget /Rect [10 10 60 30] /P 4 0 R " + entries + " >>";
}

} // namespace

TEST(DamagedForms, EveryFieldListsAndReads)
{
    // widgets counts what the page yields, not what /Fields names: with /Fields pointing at a
    // dictionary the widget in /Annots still counts, and [null 5 0 R 99 0 R 3] gives 1, since only
    // object 5 is a widget. kinds follows the same order as the page's fields. In the loop case
    // the widget takes /FT /Tx from its parent 6, while 6 and 7 name each other as /Parent, so a
    // walk upwards without a stop would never end.
    const struct {
        const char *name;
        QByteArray pdf;
        int widgets;
        QList<quint32> kinds;
    } cases[] = {
        {"a /Parent loop",
         pdfOf({kCatalog, kPages, "<< /Fields [6 0 R] >>", page("[5 0 R]"), widget("/Parent 6 0 R"),
                "<< /FT /Tx /T (inner) /Parent 7 0 R /Kids [5 0 R] >>", "<< /T (outer) /Parent 6 0 R /Kids [6 0 R] >>"}),
         1,
         {GXPDFPageFieldKindTextBox}},
        {"widgets with no /FT anywhere",
         pdfOf({kCatalog, kPages, "<< /Fields [5 0 R 6 0 R] >>", page("[5 0 R 6 0 R]"), widget("/T (plain)"),
                widget("")}),
         2,
         {GXPDFPageFieldKindUnknown, GXPDFPageFieldKindUnknown}},
        {"a number in /Kids",
         pdfOf({kCatalog, kPages, "<< /Fields [5 0 R] >>", page("[6 0 R]"),
                "<< /FT /Btn /Ff 32768 /T (group) /Kids [6 0 R 42 (text) null] >>",
                widget("/Parent 5 0 R /AS /Off /AP << /N << /on 7 0 R /Off 7 0 R >> >>"),
                "<< /Length 0 >>\nstream\n\nendstream"}),
         1,
         {GXPDFPageFieldKindRadioBox}},
        {"/Fields not an array",
         pdfOf({kCatalog, kPages, "<< /Fields 5 0 R >>", page("[5 0 R]"), widget("/FT /Ch /Ff 131072 /T (combo) "
                                                                                 "/Opt [(a) 7 [(b)] (c)] /V 5")}),
         1,
         {GXPDFPageFieldKindComboBox}},
        {"a null in /Annots",
         pdfOf({kCatalog, kPages, "<< /Fields [5 0 R] >>", page("[null 5 0 R 99 0 R 3]"),
                widget("/FT /Tx /T (after) /MaxLen (x) /DA 7 /MK 3")}),
         1,
         {GXPDFPageFieldKindTextBox}},
        {"/Annots not an array",
         pdfOf({kCatalog, kPages, "<< /Fields [] >>", "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] "
                                                      "/Annots 5 >>"}),
         0,
         {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FormFile f(c.pdf);
        ASSERT_TRUE(f.doc);
        // A wrong count ends the whole test, so the cases after it do not run.
        ASSERT_EQ(c.widgets, f.fields.size());
        QList<quint32> kinds;
        for (const auto &field : f.fields) {
            kinds << field->kind();
            EXPECT_NO_THROW(readEveryProperty(*field));
            EXPECT_NO_THROW(field->clone(f.page));
        }
        EXPECT_EQ(c.kinds, kinds);
        auto form = GXPDFAcroForm::pdfObject(f.doc.get());
        EXPECT_NO_THROW(form->fields());
        // The reset comes before the save, so the qpdf check also covers what it leaves in the
        // document.
        EXPECT_NO_THROW(form->resetForm());
        // Kind-specific operations of a kind-0 field assert.
        for (const auto &field : f.fields)
            if (field->kind() == GXPDFPageFieldKindUnknown) {
                // Only the case without /FT gets here, once for each of its two widgets. One call
                // goes through the page field, the other through the field behind it.
                EXPECT_THROW(field->isMultiline(), GXPDFInternalInconsistencyException);
                EXPECT_THROW(field->field()->items(), GXPDFInternalInconsistencyException);
            }
        const QString out = f.save(QStringLiteral("damaged.pdf"));
        ASSERT_FALSE(out.isEmpty());
        QByteArray log;
        // qpdf exits with 0 only when it has neither errors nor warnings, so a file it merely
        // warns about fails too.
        EXPECT_EQ(0, qwtest::runTool("qpdf", {"--check", out}, &log)) << log.toStdString();
    }
}

} // namespace damaged_form_tests
