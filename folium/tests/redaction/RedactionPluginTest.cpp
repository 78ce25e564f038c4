// The plug-in's walk over real engine lists: text cut at the area, images
// and paths handed on, shadings and covered forms removed, and the mark's
// quadrilaterals read in groups of four.

#include "RedactionFixture.h"

#include "annotation/GXPDFAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "inkout/CPDFRedactionImpl.h"
#include "testsupport/EngineList.h"
#include "testsupport/PdfBuilder.h"

#include <vellum/Annot.h>
#include <vellum/Content.h>
#include <vellum/Ref.h>

#include <gtest/gtest.h>

namespace redaction_plugin_tests {

using namespace nsVellum;
using namespace redactfixture;

namespace {

// Answers as told and writes down what it was handed.
class Recorder final : public CPdfUnknown<IPDFRedactContentsDel> {
public:
    bool ProcessImage(PDFRectF &clip, IPDFColor *, IPDFContentImage *) override
    {
        images.push_back(clip);
        return answer;
    }
    bool ProcessPath(PDFRectF &clip, IPDFContentPath *) override
    {
        paths.push_back(clip);
        return answer;
    }
    bool answer = true;
    std::vector<PDFRectF> images;
    std::vector<PDFRectF> paths;
};

// "ABCDE" in Helvetica 20 at (100, 500): A 100-113.3, B -126.7, C -141.1,
// D -155.6, E -168.9. A form at (300, 300) holds text, a path, an image, a
// shading and a nested form with text.
QByteArray document(const QByteArray &content, const std::vector<TPDFPoint<float>> *quads = nullptr,
                    const QRectF &rect = QRectF())
{
    auto stream = [](const QByteArray &dict, const QByteArray &data) {
        return "<< " + dict + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
    };
    QList<QByteArray> objects;
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    objects << "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R /F2 10 0 R >> "
               "/XObject << /Im1 6 0 R /Fm1 7 0 R >> /Shading << /Sh1 9 0 R >> >> /Contents 4 0 R"
            + QByteArray(quads ? " /Annots [11 0 R]" : "") + " >>";
    objects << stream("", content);
    objects << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    objects << stream("/Type /XObject /Subtype /Image /Width 2 /Height 2 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                      QByteArray(12, '\x7f'));
    objects << stream("/Type /XObject /Subtype /Form /BBox [0 0 200 100] /Resources << /Font << /F1 5 0 R >> "
                      "/XObject << /Im1 6 0 R /Fm2 8 0 R >> /Shading << /Sh1 9 0 R >> >>",
                      "BT /F1 10 Tf 10 80 Td (FORMTEXT) Tj ET 10 10 40 20 re f q 40 0 0 40 60 10 cm /Im1 Do Q "
                      "q 110 10 30 30 re W n /Sh1 sh Q /Fm2 Do BT /F1 10 Tf 150 80 Td (KEPT) Tj ET");
    objects << stream("/Type /XObject /Subtype /Form /BBox [0 0 200 100] /Resources << /Font << /F1 5 0 R >> >>",
                      "BT /F1 10 Tf 10 50 Td (NESTED) Tj ET");
    objects << "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [0 0 100 0] /Function << /FunctionType 2 "
               "/Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>";
    // Helvetica as some writers describe it, the descent given above the baseline.
    objects << "<< /Type /Font /Subtype /TrueType /BaseFont /QwSans /FontDescriptor << /Type /FontDescriptor "
               "/FontName /QwSans /Flags 32 /Ascent 718 /Descent 207 /CapHeight 718 /ItalicAngle 0 /StemV 88 "
               "/FontBBox [-166 -225 1000 931] >> >>";
    if (quads) {
        // A mark as another program may write it: any number of points.
        QByteArray numbers;
        for (const TPDFPoint<float> &p : *quads)
            numbers += QByteArray::number(p.x) + ' ' + QByteArray::number(p.y) + ' ';
        objects << "<< /Type /Annot /Subtype /Redact /P 3 0 R /IC [0 0 0] /Rect [" + QByteArray::number(rect.left())
                       + ' ' + QByteArray::number(rect.top()) + ' ' + QByteArray::number(rect.right()) + ' '
                       + QByteArray::number(rect.bottom()) + "] /QuadPoints [" + numbers + "] >>";
    }
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

const QByteArray kText = "BT /F1 20 Tf 100 500 Td (ABCDE) Tj ET\n";
// The same text in the font whose descent is given as a positive number.
const QByteArray kTextDescentUp = "BT /F2 20 Tf 100 500 Td (ABCDE) Tj ET\n";

// The characters of every text object of a list, in list order.
QStringList texts(IPDFContentObjectList *list)
{
    QStringList out;
    auto it = Ref<IPDFIterator<IPDFContentObject *>>::adopt(list->GetBegin());
    while (it->Next()) {
        auto object = Ref<IPDFContentObject>::adopt(it->Get());
        if (object->GetKind() != PDFContentText)
            continue;
        auto *text = static_cast<IPDFContentText *>(object.get());
        QString s;
        for (uint32_t i = 0; i < text->GetCount(); ++i)
            s += QChar(char16_t(text->GetCharCodeAndKerning(i).code));
        out << s;
    }
    return out;
}

QList<uint32_t> kinds(IPDFContentObjectList *list)
{
    QList<uint32_t> out;
    auto it = Ref<IPDFIterator<IPDFContentObject *>>::adopt(list->GetBegin());
    while (it->Next())
        out << Ref<IPDFContentObject>::adopt(it->Get())->GetKind();
    return out;
}

// The texts of the first form object's form.
QStringList formTexts(IPDFContentObjectList *list)
{
    auto it = Ref<IPDFIterator<IPDFContentObject *>>::adopt(list->GetBegin());
    while (it->Next()) {
        auto object = Ref<IPDFContentObject>::adopt(it->Get());
        if (object->GetKind() != PDFContentForm)
            continue;
        auto form = Ref<IPDFForm>::adopt(static_cast<IPDFContentForm *>(object.get())->GetForm());
        auto inner = Ref<IPDFContentObjectList>::adopt(form->GetContentList());
        return inner ? texts(inner.get()) : QStringList();
    }
    return {};
}

struct Outcome {
    int32_t result;
    QStringList texts;
    QList<uint32_t> kinds;
    QStringList formTexts;
};

// Applies a mark over the areas (user space); with `points` the mark's
// overlay points are those instead.
Outcome apply(const QByteArray &content, const QList<QRectF> &areas, Recorder &recorder,
          const std::vector<TPDFPoint<float>> *points = nullptr, bool onlyText = false)
{
    // With points, the mark comes from the file and spans the areas.
    QRectF all;
    for (const QRectF &a : areas)
        all = all.united(a);
    Doc d(document(content, points, all));
    EXPECT_TRUE(d.doc);
    std::shared_ptr<GXPDFPageAnnot> mark;
    if (d.doc && points) {
        auto list = d.page(0)->pdfPageAnnots();
        mark = list->annots().isEmpty() ? nullptr : list->annots().front();
        if (mark)
            list->updateAnnotsAppearance({mark});
    } else if (d.doc) {
        mark = d.mark(0, areas, Qt::black);
    }
    EXPECT_TRUE(mark);
    if (!mark)
        return {};
    IPDFAnnot *engine = mark->annot()->pdfAnnot();
    auto redaction = Ref<CPDFRedactionImpl>::adopt(new CPDFRedactionImpl);
    IPDFDocPage *page = d.page(0)->pdfPageObject();
    Outcome run;
    run.result = redaction->ApplyRedaction(page, engine, &recorder, onlyText);
    auto list = Ref<IPDFContentObjectList>::adopt(page->GetContentList());
    run.texts = texts(list.get());
    run.kinds = kinds(list.get());
    run.formTexts = formTexts(list.get());
    return run;
}

} // namespace

TEST(RedactionWalk, TextCutsAtTheArea)
{
    struct Case {
        const char *name;
        QRectF area;
        QStringList texts;
        const QByteArray *text = &kText;
    };
    const Case cases[] = {
        {"third character", QRectF(130, 495, 8, 20), {"AB", "DE"}},
        {"first two", QRectF(95, 495, 28, 20), {"CDE"}},
        {"last two", QRectF(145, 495, 40, 20), {"ABC"}},
        {"all five", QRectF(90, 490, 100, 30), {}},
        {"box touched, no character", QRectF(100, 470, 70, 20), {"ABCDE"}},
        // The foot of the letters, between the baseline and where a box
        // taking the descent as above it would start.
        {"descent given positive: foot of the third", QRectF(130, 500.5, 8, 2.5), {"AB", "DE"}, &kTextDescentUp},
        {"descent given positive: foot of all five", QRectF(90, 500.5, 100, 2.5), {}, &kTextDescentUp},
        // Helvetica drawn with the built-in stand-in reaches as high and as
        // low as Helvetica does (514.36 and 495.86), not as the stand-in's
        // full heights: the lines next to it stay.
        {"standard font: the line above", QRectF(90, 515, 100, 10), {"ABCDE"}},
        {"standard font: the line below", QRectF(90, 485, 100, 10.5), {"ABCDE"}},
        {"standard font: the tops of the capitals", QRectF(130, 513.5, 8, 10), {"AB", "DE"}},
        {"standard font: just under the baseline", QRectF(130, 490, 8, 6.5), {"AB", "DE"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        const QByteArray content = *c.text + "0 0 1 rg 10 10 20 20 re f\n";
        const Outcome run = apply(content, {c.area}, recorder);
        EXPECT_EQ(run.result, 0);
        EXPECT_EQ(run.texts, c.texts);
        // The tail follows the head at once; the path below stays first,
        // the overlay comes last.
        ASSERT_FALSE(run.kinds.isEmpty());
        EXPECT_EQ(run.kinds.back(), uint32_t(PDFContentForm));
        EXPECT_EQ(run.kinds.count(uint32_t(PDFContentText)), c.texts.size());
        if (!c.texts.isEmpty()) {
            EXPECT_EQ(run.kinds.front(), uint32_t(PDFContentText)) << "text before the path keeps its place";
        }
        EXPECT_TRUE(recorder.paths.empty());
    }
}

TEST(RedactionWalk, QuadsPointsAndKinds)
{
    const QByteArray shapes = kText + "BT /F1 20 Tf 100 400 Td (FGHIJ) Tj ET\n"
                                      "q 300 600 50 50 re W n /Sh1 sh Q\n"
                                      "0 0 1 rg 200 600 50 50 re f\n"
                                      "q 40 0 0 40 400 600 cm /Im1 Do Q\n";
    auto pt = [](float x, float y) { return TPDFPoint<float>{x, y}; };
    // Groups as the model stores them: the second and third points are
    // opposite corners.
    const std::vector<TPDFPoint<float>> three{pt(0, 0), pt(130, 495), pt(138, 515)};
    // Two groups; the first and fourth points of each do not count.
    const std::vector<TPDFPoint<float>> eight{pt(0, 0), pt(130, 495), pt(138, 515), pt(0, 0),
                                              pt(0, 0), pt(95, 395),  pt(123, 415), pt(0, 0)};
    struct Case {
        const char *name;
        QList<QRectF> areas;
        const std::vector<TPDFPoint<float>> *points;
        QStringList texts;
        size_t paths;
        size_t images;
        bool shading;
    };
    const Case cases[] = {
        // Three points: the mark's rectangle, which spans both words.
        {"three points", {QRectF(130, 495, 8, 20), QRectF(95, 395, 28, 20)}, &three, {"DE", "IJ"}, 0, 0, true},
        {"two quads", {QRectF(500, 100, 10, 10)}, &eight, {"AB", "DE", "HIJ"}, 0, 0, true},
        {"every kind by quads", {QRectF(220, 620, 10, 10), QRectF(320, 620, 10, 10), QRectF(410, 610, 10, 10)},
         nullptr, {"ABCDE", "FGHIJ"}, 1, 1, false},
        {"edge only", {QRectF(250, 620, 30, 10)}, nullptr, {"ABCDE", "FGHIJ"}, 1, 0, true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        const Outcome run = apply(shapes, c.areas, recorder, c.points);
        EXPECT_EQ(run.result, 0);
        EXPECT_EQ(run.texts, c.texts);
        EXPECT_EQ(recorder.paths.size(), c.paths);
        EXPECT_EQ(recorder.images.size(), c.images);
        EXPECT_EQ(run.kinds.contains(uint32_t(PDFContentShade)), c.shading);
        if (QString::fromLatin1(c.name) == QLatin1String("edge only")) {
            ASSERT_EQ(recorder.paths.size(), 1u);
            EXPECT_FLOAT_EQ(recorder.paths[0].left, 250);
            EXPECT_FLOAT_EQ(recorder.paths[0].right, 250) << "a clip of zero width";
        }
    }
}

TEST(RedactionWalk, FormsWholeOrWalked)
{
    const QByteArray placed = "q 1 0 0 1 300 300 cm /Fm1 Do Q\n";
    struct Case {
        const char *name;
        QRectF area;
        bool formKept;
        QStringList formTexts;
        size_t paths;
        size_t images;
    };
    const Case cases[] = {
        {"wholly inside", QRectF(290, 290, 220, 120), false, {}, 0, 0},
        // Covers the form's text, path, image, shading and nested text.
        {"partly inside", QRectF(305, 305, 140, 90), true, {"KEPT"}, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Recorder recorder;
        const Outcome run = apply(placed, {c.area}, recorder);
        EXPECT_EQ(run.result, 0);
        // The overlay is a form too.
        EXPECT_EQ(run.kinds.count(uint32_t(PDFContentForm)), c.formKept ? 2 : 1);
        if (c.formKept) {
            EXPECT_EQ(run.formTexts, c.formTexts);
            EXPECT_EQ(recorder.paths.size(), c.paths);
            EXPECT_EQ(recorder.images.size(), c.images);
            ASSERT_EQ(recorder.paths.size(), 1u);
            // Clips are in the form's space: the path lies at 10..50 there.
            EXPECT_NEAR(recorder.paths[0].left, 10, 0.01);
            EXPECT_NEAR(recorder.paths[0].right, 50, 0.01);
        }
    }
}

TEST(RedactionWalk, ACallbackRefusalFailsTheMark)
{
    struct Case {
        QByteArray content;
        QRectF area;
    };
    const Case cases[] = {
        {"0 0 1 rg 200 600 50 50 re f\n", QRectF(210, 610, 20, 20)},
        // The path inside a form lies at 210..250 x 560..580 on the page.
        {"q 1 0 0 1 200 550 cm /Fm1 Do Q\n", QRectF(212, 562, 20, 10)},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.content.constData());
        Recorder recorder;
        recorder.answer = false;
        const Outcome run = apply(c.content, {c.area}, recorder);
        EXPECT_EQ(run.result, -1);
        EXPECT_EQ(recorder.paths.size(), 1u);
        EXPECT_FALSE(run.kinds.contains(uint32_t(PDFContentForm)) && run.kinds.size() > 1 && c.content.contains("re f"))
            << "no overlay after a failure";
    }
    Recorder recorder;
    Doc d(document(kText));
    ASSERT_TRUE(d.doc);
    auto redaction = Ref<CPDFRedactionImpl>::adopt(new CPDFRedactionImpl);
    EXPECT_EQ(redaction->ApplyRedaction(nullptr, nullptr, &recorder, false), -1);
    EXPECT_EQ(redaction->ApplyRedaction(d.page(0)->pdfPageObject(), nullptr, &recorder, false), -1);
}

TEST(RedactionWalk, OnlyTextLeavesTheRest)
{
    const QByteArray content = kText + "q 0 0 612 792 re W n /Sh1 sh Q 0 0 1 rg 90 490 20 20 re f\n";
    Recorder recorder;
    const Outcome run = apply(content, {QRectF(90, 490, 100, 30)}, recorder, nullptr, true);
    EXPECT_EQ(run.result, 0);
    EXPECT_TRUE(run.texts.isEmpty());
    EXPECT_TRUE(recorder.paths.empty());
    EXPECT_TRUE(run.kinds.contains(uint32_t(PDFContentShade)));
}

} // namespace redaction_plugin_tests
