// Identity, geometry, fonts, controls, choice items, collections, the
// calculation order, appearances as images, and what wrapping leaves alone.

#include "FormFixtures.h"
#include "form/GXPDFAcroForm.h"
#include "form/GXPDFChoiceItem.h"
#include "form/GXPDFChoiceItemImp.h"
#include "form/GXPDFField.h"
#include "form/GXPDFFieldControl.h"
#include "core/GXPDFInternalInconsistencyException.h"
#include "form/GXPDFPageFields.h"
#include "page/GXPDFPageManager.h"
#include "testsupport/TestSupport.h"

#include "undo/UndoManager.h"

#include <QFile>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace form_model_tests {

using namespace formfix;

namespace {

// Keeps the field list of each modify notice as its own entry, so a test can check both how many
// notices came and which fields each one named.
struct Refreshes : GXPDFPageFieldsDelegate {
    QList<GXPDFPageFieldList> modified;
    void pdfPageFieldsModifyFields(GXPDFPageFields *, GXPDFPageFieldList fields) override { modified << fields; }
};

// Returns null when the corpus file is absent. Callers must test for null and skip, because the
// corpus is optional and its absence is not a failure.
std::shared_ptr<GXPDFDocument> corpusDocument(const char *name)
{
    const QString path = qwtest::corpusPath(QStringLiteral("pdf/") + QLatin1String(name));
    return QFile::exists(path) ? openDocument(path) : nullptr;
}

} // namespace

TEST(FormModel, IdentityClonesAndKinds)
{
    FormFile f;
    // FormFile's constructor cannot report failure and at() indexes the field list with no check
    // of its own, so the test must stop here when a widget is missing. An EXPECT would carry on
    // into an index out of range.
    ASSERT_EQ(int(WidgetCount), f.fields.size());
    // A second list over the same page wraps the same widgets.
    auto engine = nsVellum::Ref<nsVellum::IPDFPageFields>::adopt(f.page->pdfPageObject()->GetPageFields());
    // Built directly on the engine's list instead of through GXPDFPageFields::pdfObject, which
    // gives a second set of wrapper objects over the same widgets.
    GXPDFPageFields again(engine.get(), f.page);
    ASSERT_EQ(f.fields.size(), again.pageFields().size());
    for (int i = 0; i < f.fields.size(); ++i) {
        // Different pointers yet equal() holds, so code that looks up a field must compare with
        // equal() and not by wrapper address.
        EXPECT_NE(f.fields[i].get(), again.pageFields()[i].get());
        EXPECT_TRUE(f.fields[i]->equal(again.pageFields()[i].get()));
    }
    auto copy = f.at(Text).clone(f.page);
    ASSERT_TRUE(copy);
    // The clone has the same name and kind but is another widget, which shows that equal() goes by
    // identity and not by matching properties.
    EXPECT_FALSE(copy->equal(&f.at(Text)));
    EXPECT_EQ(f.at(Text).name(), copy->name());
    EXPECT_EQ(f.at(Text).kind(), copy->kind());
    EXPECT_EQ(GXPDFPageFieldKindTextBox, copy->kind());
    // Page field and control identities agree.
    EXPECT_EQ(f.at(RadioB).ID(), f.at(RadioB).fieldControl()->ID());
    // In the order of the Widget enum. The radio group gives three page fields, one for each
    // widget, so RadioBox stands three times.
    const QStringList kinds = {"TextBox", "CheckBox", "RadioBox", "RadioBox", "RadioBox",
                               "ComboBox", "ListBox", "Button", "Signature"};
    for (int i = 0; i < f.fields.size(); ++i)
        EXPECT_EQ(kinds[i], f.fields[i]->fieldKindDescription());
    // The static overload takes a bare code. One that matches no kind must give a readable word,
    // not an empty string.
    EXPECT_EQ(QStringLiteral("Unknown"), GXPDFPageField::fieldKindDescription(9));
    EXPECT_TRUE(f.at(Text).description().endsWith(",TextBox"));
}

TEST(FormModel, RectUndoRunsTheListRefresh)
{
    FormFile f;
    ASSERT_EQ(int(WidgetCount), f.fields.size());
    GXPDFPageField &text = f.at(Text);
    cocoa::UndoManager *undo = f.doc->undoManager();
    // Empties the undo stack first, so that canUndo() below speaks only of the edits made in this
    // test.
    undo->removeAllActions();
    const QRectF rect = text.rect();
    // Sets the rectangle the field already has. The setter must notice that nothing changes and
    // record no undo step.
    text.setRect(rect);
    // The test closes the automatic group by hand after each step. Left open, the next edit would
    // join the same group and one undo() would take back both.
    undo->closeAutomaticGroup();
    EXPECT_FALSE(undo->canUndo());
    text.setPosition(rect.topLeft() + QPointF(10, 20));
    undo->closeAutomaticGroup();
    EXPECT_EQ(rect.size(), text.rect().size());
    EXPECT_EQ(rect.topLeft() + QPointF(10, 20), text.rect().topLeft());
    Refreshes refreshes;
    // The delegate is added only after the move, so the single notice counted below can come only
    // from the undo.
    auto list = GXPDFPageFields::pdfObject(f.page);
    list->addDelegate(&refreshes);
    undo->undo();
    EXPECT_EQ(rect, text.rect());
    ASSERT_EQ(1, refreshes.modified.size());
    ASSERT_EQ(1, refreshes.modified[0].size());
    // The notice may carry another wrapper of the same widget, so the check uses equal() and not
    // the pointer.
    EXPECT_TRUE(refreshes.modified[0][0]->equal(&text));
    // The list was given the address of a local that is destroyed before f and its document, so
    // the delegate must come off before the test ends.
    list->removeDelegate(&refreshes);
}

TEST(FormModel, ResizeFontFallsBackToTheFieldsFont)
{
    FormFile f;
    ASSERT_EQ(int(WidgetCount), f.fields.size());
    GXPDFPageField &text = f.at(Text);
    // Size 0 in a PDF means that the viewer picks the size. Resizing needs a real number, so
    // resizeFontSize() answers 12 for it, while 9 below is passed through as it is.
    text.setFontSize(0);
    EXPECT_EQ(12, text.resizeFontSize());
    text.setFontSize(9);
    EXPECT_EQ(9, text.resizeFontSize());
    // A resize size that was set explicitly wins over the field's own: the field still has 9, and
    // the answer is 20.
    text.setResizeFontSize(20);
    EXPECT_EQ(20, text.resizeFontSize());
    EXPECT_FALSE(text.resizeFontName().isEmpty());
    EXPECT_EQ(text.fontName(), text.resizeFontName());
    // No font tag at all: the system font's name.
    EXPECT_TRUE(f.at(Sig).fontName().isEmpty() || !f.at(Sig).resizeFontName().isEmpty());
    // The name follows the same rule as the size. Until this call it comes from the field's font,
    // and the name set here is returned as given, with no check that such a font exists.
    text.setResizeFontName(QStringLiteral("Some Face"));
    EXPECT_EQ(QStringLiteral("Some Face"), text.resizeFontName());
}

TEST(FormModel, ControlsItemsAndKindViews)
{
    FormFile f;
    ASSERT_EQ(int(WidgetCount), f.fields.size());
    // Starts from the last button on purpose: any widget of the group leads to the one shared
    // field, whose controls are all three buttons.
    auto radio = f.at(RadioC).field();
    const auto controls = radio->controls();
    ASSERT_EQ(3, controls.size());
    QStringList exports;
    for (const auto &c : controls) {
        exports << c->exportValue();
        EXPECT_EQ(QStringLiteral("radio"), c->field()->name());
    }
    EXPECT_EQ((QStringList{"a", "b", "c"}), exports);
    // The controls come in page order and share their IDs with the page fields, so the two views
    // can be matched by ID.
    EXPECT_EQ(f.at(RadioA).ID(), controls[0]->ID());
    // Size and font object are separate answers: the radio field reports 10 although font() is
    // null, so a caller must test the font before using it.
    EXPECT_EQ(10, radio->fontSize());
    EXPECT_FALSE(radio->font());
    // Default checks.
    auto check = f.at(Check).field();
    // Index 0 makes that control the default, and -1 below clears the default again. Both calls
    // report success, so -1 is a valid argument and not an error.
    EXPECT_TRUE(check->checkDefaultControl(0));
    EXPECT_TRUE(check->controls()[0]->isDefaultChecked());
    EXPECT_TRUE(check->checkDefaultControl(-1));
    EXPECT_FALSE(check->controls()[0]->isDefaultChecked());
    // Items of the combo: a pair keeps its shown text.
    auto combo = f.at(Combo).field();
    const auto items = combo->items();
    ASSERT_EQ(3, items.size());
    // The third option is the pair: its export value is 3 and its shown text is three. Mixing up
    // the two halves would swap these results.
    EXPECT_EQ(QStringLiteral("3"), items[2]->exportValue());
    EXPECT_EQ(QStringLiteral("three"), items[2]->projectID());
    // setItems replaces the whole list: three options become two. One pair has different halves
    // and the other has equal ones, and both must read back with their shown text.
    combo->setItems({GXPDFChoiceItem::pdfObjectID(QStringLiteral("v1"), QStringLiteral("First")),
                     GXPDFChoiceItem::pdfObjectID(QStringLiteral("v2"), QStringLiteral("v2"))});
    const auto written = combo->items();
    ASSERT_EQ(2, written.size());
    EXPECT_EQ(QStringLiteral("First"), written[0]->projectID());
    EXPECT_EQ(QStringLiteral("v2"), written[1]->projectID());
    combo->setItems({});
    EXPECT_TRUE(combo->items().isEmpty());
    // Kind-specific operations on another kind assert without reaching the engine.
    EXPECT_THROW(f.at(List).field()->selectedIndex(), GXPDFInternalInconsistencyException);
    EXPECT_THROW(f.at(Check).field()->maxLength(), GXPDFInternalInconsistencyException);
    EXPECT_THROW(f.at(Text).field()->radioInUnisonStatus(), GXPDFInternalInconsistencyException);
    // A push button has the same /Btn type in the file as check boxes and radio buttons, so the
    // assertion has to look at the field's kind and not just at its type.
    EXPECT_THROW(f.at(Push).field()->checkControlIsChecked(0, true), GXPDFInternalInconsistencyException);
}

TEST(FormModel, ChoiceItemImpLivesAsLongAsItsWrapper)
{
    // The count is shared by the whole process, and items held elsewhere would show in it. The
    // test therefore compares with the starting value and not with zero.
    const int before = nsVellum::GXPDFChoiceItemImp::liveCount();
    {
        auto item = GXPDFChoiceItem::pdfObjectID(QStringLiteral("value"), QStringLiteral("Shown"));
        EXPECT_EQ(before + 1, nsVellum::GXPDFChoiceItemImp::liveCount());
        EXPECT_EQ(QStringLiteral("value"), item->exportValue());
        EXPECT_EQ(QStringLiteral("Shown"), item->projectID());
        item->setProjectID(QStringLiteral("Other"));
        EXPECT_EQ(QStringLiteral("Other"), item->projectID());
    }
    // The inner scope has ended and with it the only wrapper. A count still at before + 1 would
    // mean that the wrapper leaks its implementation object.
    EXPECT_EQ(before, nsVellum::GXPDFChoiceItemImp::liveCount());
}

TEST(FormModel, CollectionsAndCalculationOrder)
{
    // No form: no collection; a form without fields: an empty one.
    FormFile bare(pdfOf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>"}));
    ASSERT_TRUE(bare.doc);
    auto none = GXPDFAcroForm::pdfObject(bare.doc.get());
    // Without a form the form object itself still exists, but its collections are nullopt. A
    // caller must tell this from the empty list that a form with no fields gives below.
    EXPECT_FALSE(none->fields().has_value());
    EXPECT_FALSE(none->caculateOrders().has_value());
    EXPECT_TRUE(bare.fields.isEmpty());
    FormFile empty(pdfOf({"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [] >> >>",
                          "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>"}));
    ASSERT_TRUE(empty.doc);
    ASSERT_TRUE(GXPDFAcroForm::pdfObject(empty.doc.get())->fields().has_value());
    EXPECT_TRUE(GXPDFAcroForm::pdfObject(empty.doc.get())->fields()->isEmpty());

    FormFile f;
    ASSERT_EQ(int(WidgetCount), f.fields.size());
    auto form = GXPDFAcroForm::pdfObject(f.doc.get());
    // The page has nine widgets but seven fields, because the three radio widgets count as one: 9
    // - 3 + 1 = 7.
    EXPECT_EQ(7, form->fields()->size());
    EXPECT_EQ(1, form->fieldByName(QStringLiteral("radio"))->size());
    // With a form present, an unknown name gives an empty list, not nullopt.
    EXPECT_TRUE(form->fieldByName(QStringLiteral("nobody"))->isEmpty());
    EXPECT_FALSE(form->hasXFAForm());
    EXPECT_EQ(0, form->formAlignment());
    // List before text is the reverse of their page order, so a setter that sorted the fields
    // would be caught.
    form->setCaculateOrders({f.at(List).field(), f.at(Text).field()});
    const auto order = form->caculateOrders();
    ASSERT_TRUE(order.has_value());
    ASSERT_EQ(2, order->size());
    EXPECT_EQ(f.at(List).field()->ID(), order->at(0)->ID());
    const QString out = f.save(QStringLiteral("calc-order.pdf"));
    QByteArray shown;
    qwtest::runTool("mutool", {"show", out, "trailer/Root/AcroForm/CO"}, &shown);
    const QByteArray co = shown.simplified();
    // The list is object 12 and the text field object 5. The space before 5 keeps a number such as
    // 15 from matching, and a missing 5 gives -1, which fails the comparison too.
    EXPECT_TRUE(co.indexOf("12 0 R") >= 0 && co.indexOf("12 0 R") < co.indexOf(" 5 0 R")) << co.toStdString();
    form->setCaculateOrders({});
    // Setting an empty order leaves an empty list to read, so the optional is used here without
    // has_value().
    EXPECT_TRUE(form->caculateOrders()->isEmpty());
    // Names a new field may take.
    EXPECT_FALSE(form->validateFieldNameKind(QStringLiteral("text"), GXPDFPageFieldKindTextBox));
    // The part before the dot names a parent field, and text is already a field with a value, so
    // it cannot take a child.
    EXPECT_FALSE(form->validateFieldNameKind(QStringLiteral("text.sub"), GXPDFPageFieldKindTextBox));
    // A taken name is allowed here because a new radio button with the name of a radio group joins
    // that group.
    EXPECT_TRUE(form->validateFieldNameKind(QStringLiteral("radio"), GXPDFPageFieldKindRadioBox));
    EXPECT_TRUE(form->validateFieldNameKind(QStringLiteral("Text Field1"), GXPDFPageFieldKindTextBox));
}

TEST(FormModel, RadiosInUnisonSurviveAnUneditedSave)
{
    FormFile f;
    ASSERT_EQ(int(WidgetCount), f.fields.size());
    EXPECT_TRUE(f.at(RadioA).isUnison());
    const QString out = f.save(QStringLiteral("unison.pdf"));
    int radios = 0;
    for (const QJsonObject &field : qpdfFields(qpdfJson(out))) {
        if (field.value("fullname").toString() == "radio") {
            // The sum of RadiosInUnison (1 << 25), Radio (1 << 15) and NoToggleToOff (1 << 14):
            // 33554432 + 32768 + 16384 = 33603584. Losing the unison flag in the save would leave
            // 49152.
            EXPECT_EQ(qint64(33603584), field.value("fieldflags").toInteger());
            ++radios;
        }
    }
    // qpdf lists one entry for each widget, so the single radio field shows up three times, each
    // time with the flags of the group.
    EXPECT_EQ(3, radios);
}

TEST(FormModel, FormImages)
{
    FormFile f;
    ASSERT_EQ(int(WidgetCount), f.fields.size());
    // The check box's on form is under its own on-state name.
    const QImage on = f.at(Check).formImageIsOn(0, true);
    ASSERT_FALSE(on.isNull());
    EXPECT_EQ(QImage::Format_ARGB32_Premultiplied, on.format());
    EXPECT_EQ(QSize(100, 60), on.size());
    // The pixel is the centre of the 100 by 60 image. Its alpha is forced to full so that only the
    // colour is compared.
    EXPECT_EQ(qRgb(0, 0, 255), on.pixel(50, 30) | 0xff000000);
    const QImage off = f.at(Check).formImageIsOn(0, false);
    ASSERT_FALSE(off.isNull());
    // The off image exists but is transparent at the centre, which differs from the null image
    // that a field of zero width gives.
    EXPECT_EQ(0, qAlpha(off.pixel(50, 30)));
    // Zero width: no image.
    f.at(Check).setRect(QRectF(f.at(Check).rect().topLeft(), QSizeF(0, 30)));
    EXPECT_TRUE(f.at(Check).formImageIsOn(0, true).isNull());

    auto signed_ = corpusDocument("qpdf-qpdf_qtest_qpdf_digitally-signed.pdf");
    if (!signed_) {
        GTEST_SKIP() << "corpus not present";
    }
    QImage shown;
    // The search stops after the first page that gives an image. Within a page the inner loop runs
    // on, so the last signature there decides.
    for (int i = 0; i < signed_->pageManager()->count() && shown.isNull(); ++i)
        for (const auto &field : GXPDFPageFields::pdfObject(signed_->pageManager()->pageAtIndex(i))->pageFields())
            if (field->kind() == GXPDFPageFieldKindSignature)
                shown = field->formImageIsOn(0, false);
    ASSERT_FALSE(shown.isNull());
    int inked = 0;
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            inked += qAlpha(shown.pixel(x, y)) > 0 ? 1 : 0;
    // Only asks that some pixel is not fully transparent, so the test does not depend on how the
    // appearance is rendered in detail.
    EXPECT_GT(inked, 0) << "the signature's appearance draws something";
}

TEST(FormModel, CorpusNamesAndXfa)
{
    auto shared = corpusDocument("qpdf-qpdf_qtest_qpdf_form-fields-and-annotations-shared.pdf");
    auto xfa = corpusDocument("pdfjs-xfa_filled_imm1344e.pdf");
    if (!shared || !xfa) {
        GTEST_SKIP() << "corpus not present";
    }
    const auto boxes = GXPDFAcroForm::pdfObject(shared.get())->fieldByName(QStringLiteral("Text Box 1"));
    ASSERT_TRUE(boxes.has_value());
    // Here two fields share one full name and both are returned. A radio group gives one, since
    // its buttons belong to a single field.
    EXPECT_EQ(2, boxes->size());
    EXPECT_TRUE(GXPDFAcroForm::pdfObject(xfa.get())->hasXFAForm());
}

} // namespace form_model_tests
