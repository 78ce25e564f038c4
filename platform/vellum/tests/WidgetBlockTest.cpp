// The field and push-button part of a widget's block: entries inherited from
// parent fields and the form, /Parent loops, icons stored as bare images, and
// the values the engine refuses.

#include "DocTestSupport.h"

#include "vellum/AcroForm.h"
#include "vellum/Annot.h"
#include "vellum/Font.h"
#include "vellum/Resources.h"

#include <cmath>
#include <functional>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace widget_block_tests {

using namespace doctest;

namespace {

// References are written by hand against the order of this list, where the first entry is object
// 1. A new object belongs at the end, or the numbers after it shift: the icon is object 9, Courier
// 10 and Helvetica 11.
QByteArray formPdf()
{
    QList<QByteArray> o;
    o << "<< /Type /Catalog /Pages 2 0 R /AcroForm 3 0 R >>";
    o << "<< /Type /Pages /Kids [4 0 R] /Count 1 >>";
    // The last place an inherited entry is looked for: font /F1, size 0 and alignment 1. The order
    // of /Fields also settles the order in which the tests get the blocks.
    o << "<< /Fields [5 0 R 7 0 R 8 0 R] /DA (/F1 0 Tf 0 g) /Q 1 /DR << /Font << /F1 11 0 R >> >> >>";
    o << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [6 0 R 7 0 R 8 0 R] >>";
    // A text field whose one widget is a kid without a name.
    o << "<< /FT /Tx /T (parent) /DA (/Kid 7 Tf 0 g) /DR << /Font << /Kid 10 0 R >> >> /DS (font: 9pt Courier) "
         "/Kids [6 0 R] >>";
    o << "<< /Type /Annot /Subtype /Widget /Parent 5 0 R /Rect [10 10 60 40] /P 4 0 R >>";
    // A push button whose icon is the image itself, not a form.
    o << "<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (push) /Rect [70 10 120 40] /P 4 0 R "
         "/MK << /I 9 0 R >> >>";
    // A text field that is its own parent.
    o << "<< /Type /Annot /Subtype /Widget /FT /Tx /T (loop) /Parent 8 0 R /Rect [130 10 180 40] /P 4 0 R >>";
    // Two by two pixels of three 8-bit components make the 12 bytes of data.
    o << streamObject("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                      QByteArray(12, '\x7f'));
    o << "<< /Type /Font /Subtype /Type1 /BaseFont /Courier >>";
    o << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    return buildPdf(o);
}

// Indexes into Form::blocks, in the order of the form's /Fields: objects 5, 7 and 8.
enum { Kid, Push, Loop };

// Opens the form file and keeps one block for each field. Members are destroyed in reverse order,
// so the blocks go before the document, and the document before the directory its file lies in.
struct Form {
    QTemporaryDir dir;
    Ref<IPDFDocument> doc;
    std::vector<Ref<IPDFAP>> blocks;

    Form()
    {
        const QString path = dir.filePath("form.pdf");
        // A constructor cannot report failure to a test, so it leaves `blocks` empty; this is why
        // the tests first assert that there are three.
        if (!writeFile(path, formPdf()) || openFile(path, "", &doc) != 1)
            return;
        auto form = Ref<IPDFAcroForm>::adopt(doc->GetAcroForm());
        auto fields = Ref<IPDFFieldCollection>::adopt(form ? form->GetFields() : nullptr);
        auto it = Ref<IPDFIterator<IPDFField *>>::adopt(fields ? fields->GetBegin() : nullptr);
        // The iterator starts before the first element, so Next() comes before every Get().
        while (it && it->Next()) {
            auto field = Ref<IPDFField>::adopt(it->Get());
            auto controls = Ref<IPDFFieldControlCollection>::adopt(field ? field->GetControls() : nullptr);
            auto c = Ref<IPDFIterator<IPDFFieldControl *>>::adopt(controls ? controls->GetBegin() : nullptr);
            // Only the first control of a field is taken, which is enough here because each field
            // has one widget.
            if (c && c->Next())
                blocks.push_back(Ref<IPDFAP>::adopt(
                    Ref<IPDFAnnot>::adopt(Ref<IPDFFieldControl>::adopt(c->Get())->GetWidget())->GetAP()));
        }
    }
    // The pointer is borrowed from `blocks` and must not outlive the Form. An index out of range
    // throws.
    IPDFAP *at(int i) const { return blocks.at(size_t(i)).get(); }
};

std::string baseFontOf(IPDFFont *font)
{
    // No font and a font without a name both give an empty string, so a comparison with the
    // expected name fails instead of crashing.
    auto name = Ref<IPDFByteString>::adopt(font ? font->GetBaseFont() : nullptr);
    return name ? std::string(name->GetBuffer(), name->GetLength()) : std::string();
}

std::string tagOf(IPDFAP *ap)
{
    // `ap` itself must not be null; a missing default appearance or tag gives an empty string.
    auto da = Ref<IPDFDefaultAppearance>::adopt(ap->GetDefaultAppearance());
    auto tag = Ref<IPDFByteString>::adopt(da ? da->GetFontNameTag() : nullptr);
    return tag ? std::string(tag->GetBuffer(), tag->GetLength()) : std::string();
}

} // namespace

TEST(WidgetBlock, EntriesComeFromParentFieldsAndTheFormAndLoopsEnd)
{
    Form f;
    ASSERT_EQ(3u, f.blocks.size());
    // The widget, object 6, has none of these entries itself. Its style, tag, size and font come
    // from its parent, object 5, which has no /Q, so the alignment comes from the form.
    IPDFAP *kid = f.at(Kid);
    EXPECT_EQ(APKind::TextField, kid->GetKind());
    EXPECT_EQ(U"font: 9pt Courier", wideText(Ref<IPDFWideString>::adopt(kid->GetDefaultStyle()).get()));
    EXPECT_EQ("Kid", tagOf(kid));
    EXPECT_EQ(7.f, Ref<IPDFDefaultAppearance>::adopt(kid->GetDefaultAppearance())->GetFontSize());
    EXPECT_EQ("Courier", baseFontOf(Ref<IPDFFont>::adopt(kid->GetDefaultFont()).get())) << "from the parent's /DR";
    EXPECT_EQ(1u, kid->GetTextAlignKind()) << "from the form";
    // A value set on the widget now wins over the form's alignment of 1.
    ASSERT_TRUE(kid->SetTextAlignKind(2));
    EXPECT_EQ(2u, kid->GetTextAlignKind());

    // Every inherited read of the looping field ends at the form.
    IPDFAP *loop = f.at(Loop);
    EXPECT_EQ(1u, loop->GetTextAlignKind());
    EXPECT_EQ("F1", tagOf(loop));
    EXPECT_EQ("Helvetica", baseFontOf(Ref<IPDFFont>::adopt(loop->GetDefaultFont()).get()));
    // Neither the field nor the form has a /DS, so the search ends with nothing.
    EXPECT_FALSE(Ref<IPDFWideString>::adopt(loop->GetDefaultStyle()));
    // Setting the font where /DA was inherited keeps the inherited size; a
    // font the form has already keeps its name.
    auto helvetica = Ref<IPDFFont>::adopt(loop->GetDefaultFont());
    // Both fonts are fetched before either is set: after the next call the kid's default font is
    // Helvetica, and Courier could no longer be had from it.
    auto courier = Ref<IPDFFont>::adopt(kid->GetDefaultFont());
    ASSERT_TRUE(kid->SetDefaultFont(helvetica.get()));
    // Helvetica is /F1 in the form's resources, so that name is used in place of /Kid.
    EXPECT_EQ("F1", tagOf(kid));
    EXPECT_EQ(7.f, Ref<IPDFDefaultAppearance>::adopt(kid->GetDefaultAppearance())->GetFontSize());
    EXPECT_EQ("Helvetica", baseFontOf(Ref<IPDFFont>::adopt(kid->GetDefaultFont()).get()));
    ASSERT_TRUE(loop->SetDefaultFont(courier.get()));
    EXPECT_EQ("Courier", baseFontOf(Ref<IPDFFont>::adopt(loop->GetDefaultFont()).get()));
    auto form = Ref<IPDFAcroForm>::adopt(f.doc->GetAcroForm());
    // The form's resources did not hold Courier under any name, since /Kid is in the parent
    // field's /DR. The test does not fix the new name but reads it back and looks it up in the
    // form.
    const std::string tag = tagOf(loop);
    auto entered = Ref<IPDFFormFont>::adopt(
        form->FormFontByTag(Ref<IPDFByteString>::adopt(new TestByteString(tag.c_str())).get()));
    ASSERT_TRUE(entered) << "the font is in /AcroForm /DR /Font as " << tag;
    EXPECT_EQ("Courier", baseFontOf(Ref<IPDFFont>::adopt(entered->GetFont()).get()));

    // An icon that is an image answers that image.
    auto icon = Ref<IPDFImage>::adopt(f.at(Push)->GetNormIcon());
    ASSERT_TRUE(icon);
    // The ID is the object number of the image in formPdf().
    EXPECT_EQ(9u, icon->GetID());
    // The button's /MK has only /I, so there is no rollover icon to answer with.
    EXPECT_FALSE(Ref<IPDFImage>::adopt(f.at(Push)->GetRolloverIcon()));
}

TEST(WidgetBlock, RefusedValuesChangeNothing)
{
    // Two documents from the same bytes: the foreign image and font have the same object numbers
    // as this document's own, so a check by number alone would let them through.
    Form f, other;
    ASSERT_EQ(3u, f.blocks.size());
    ASSERT_EQ(3u, other.blocks.size());
    IPDFAP *text = f.at(Kid), *push = f.at(Push);
    auto foreignImage = Ref<IPDFImage>::adopt(other.at(Push)->GetNormIcon());
    auto foreignFont = Ref<IPDFFont>::adopt(other.at(Kid)->GetDefaultFont());
    ASSERT_TRUE(foreignImage && foreignFont);

    struct Case {
        const char *what;
        std::function<bool()> set;
        int32_t error;
    };
    // The null caption on a text field expects InvalidOperation, not InvalidArgument: the kind of
    // field counts before the value. The position that is not a number has its own row because NaN
    // compares false with both limits, so a test for "below 0 or above 1" does not catch it.
    const Case cases[] = {
        {"a widget turned by 45 degrees", [&] { return text->SetRotate(45); }, Result::InvalidArgument},
        {"alignment 3", [&] { return text->SetTextAlignKind(3); }, Result::InvalidArgument},
        {"a symbol on a text field", [&] { return text->SetBoxStyle(BoxStyle::Check); }, Result::InvalidOperation},
        {"a caption on a text field", [&] { return text->SetNormCaption(nullptr); }, Result::InvalidOperation},
        {"caption placement 7", [&] { return push->SetCaptionStyle(7); }, Result::InvalidArgument},
        {"icon scaling 4", [&] { return push->SetIconScaleStyle(4); }, Result::InvalidArgument},
        {"an icon position above 1", [&] { return push->SetIconScaleX(1.5f); }, Result::InvalidArgument},
        {"an icon position not a number", [&] { return push->SetIconScaleY(NAN); }, Result::InvalidArgument},
        {"an image of another document", [&] { return push->SetNormIcon(foreignImage.get()); },
         Result::InvalidArgument},
        {"a font of another document", [&] { return text->SetDefaultFont(foreignFont.get()); },
         Result::InvalidArgument},
        {"a default appearance of nothing", [&] { return text->SetDefaultAppearance(nullptr); },
         Result::InvalidArgument},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // Cleared before each case, so that an error left by the case before cannot pass for this
        // one's.
        SetPdfLastError(0);
        EXPECT_FALSE(c.set());
        EXPECT_EQ(c.error, GetPdfLastError());
    }
    // Checked once after all the cases, so a refused call that still wrote something shows here.
    // The expected values are those of the untouched file: alignment 1 from the form, /Kid from
    // the parent field, and defaults for the caption and icon settings, which the button's /MK
    // does not state.
    EXPECT_EQ(0, text->GetRotate());
    EXPECT_EQ(1u, text->GetTextAlignKind());
    EXPECT_EQ("Kid", tagOf(text));
    EXPECT_EQ(0u, push->GetCaptionStyle());
    EXPECT_EQ(IconScale::Always, push->GetIconScaleStyle());
    EXPECT_EQ(0.5f, push->GetIconScaleX());
    EXPECT_EQ(0.5f, push->GetIconScaleY());
    EXPECT_EQ(9u, Ref<IPDFImage>::adopt(push->GetNormIcon())->GetID());
}

} // namespace widget_block_tests
