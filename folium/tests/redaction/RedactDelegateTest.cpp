// The content callback: image pixels under the clip rewritten, filled
// figures cut by polygon difference, strokes cut where their ink meets the
// clip.

#include "RedactionFixture.h"

#include "redaction/GXPDFRedactDelegateImp.h"
#include "resources/GXPDFImage.h"
#include "testsupport/PdfBuilder.h"

#include <vellum/Color.h>
#include <vellum/Content.h>
#include <vellum/Ref.h>
#include <vellum/Render.h>

#include <QPainterPath>

#include <gtest/gtest.h>

namespace redact_delegate_tests {

using namespace nsVellum;
using namespace redactfixture;

namespace {

// Builds a one-page PDF around the given content stream. Objects are numbered by the order in
// which they are appended, and the references are written out by hand: 4 is the content, 5 is /Im1
// and 6 is /Mk1. Inserting an object in the middle means renumbering those references.
QByteArray document(const QByteArray &content)
{
    // /Length counts the data alone, without the line breaks placed around it.
    auto stream = [](const QByteArray &dict, const QByteArray &data) {
        return "<< " + dict + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
    };
    // Each pixel is appended with an explicit length of 3, since its first byte is zero and would
    // otherwise end the string at once.
    QByteArray pixels;
    for (int i = 0; i < 16; ++i)
        pixels += QByteArray("\x00\xff\x00", 3);
    QList<QByteArray> objects;
    objects << "<< /Type /Catalog /Pages 2 0 R >>";
    objects << "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
    objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /XObject << /Im1 5 0 R "
               "/Mk1 6 0 R >> >> /Contents 4 0 R >>";
    objects << stream("", content);
    // 4 x 4 green pixels; a 4 x 4 stencil painting everywhere.
    objects << stream("/Type /XObject /Subtype /Image /Width 4 /Height 4 /ColorSpace /DeviceRGB /BitsPerComponent 8",
                      pixels);
    // One bit per pixel, with each row padded to a whole byte, so four rows take four bytes and
    // the upper four bits of each hold the pixels. /Decode [1 0] makes the set bits the painting
    // ones.
    objects << stream("/Type /XObject /Subtype /Image /Width 4 /Height 4 /ImageMask true /BitsPerComponent 1 "
                      "/Decode [1 0]",
                      QByteArray(4, '\xf0'));
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

// Holds an opened document with the content list and delegate of its first page. The document is
// declared first and so destroyed last, after the references into it are released. If it fails to
// open, list stays null, which is why the tests assert on list before calling object().
struct Page {
    Doc d;
    Ref<IPDFContentObjectList> list;
    Ref<GXPDFRedactDelegateImp> delegate;

    explicit Page(const QByteArray &content) : d(document(content))
    {
        if (!d.doc)
            return;
        IPDFDocPage *page = d.page(0)->pdfPageObject();
        list = Ref<IPDFContentObjectList>::adopt(page->GetContentList());
        delegate = Ref<GXPDFRedactDelegateImp>::adopt(new GXPDFRedactDelegateImp(d.doc->pdfDocumentObject(), page));
    }
    // Walks a new iterator from the beginning on each call, so objects that the delegate has added
    // to the list are seen too. Next() comes before the first Get(), hence index + 1 steps. An
    // index past the end gives a null Ref.
    Ref<IPDFContentObject> object(int index) const
    {
        auto it = Ref<IPDFIterator<IPDFContentObject *>>::adopt(list->GetBegin());
        for (int i = 0; i <= index; ++i)
            if (!it->Next())
                return {};
        return Ref<IPDFContentObject>::adopt(it->Get());
    }
};

// The image a content image draws, mask applied, as RGBA.
QImage drawn(IPDFContentObject *object)
{
    // The cast is unchecked: callers confirm that the object is a content image first.
    auto image = Ref<IPDFImage>::adopt(static_cast<IPDFContentImage *>(object)->GetImage());
    if (!image)
        return {};
    return std::make_shared<GXPDFImage>(image.get())->image().convertToFormat(QImage::Format_RGBA8888);
}

// Two parallel lists: types[i] says how points[i] is reached.
struct Figure {
    std::vector<QPointF> points;
    std::vector<uint32_t> types;
};

// Copies the path's points out, so the figure is a snapshot and must be taken after the delegate
// has run. An object without a path gives an empty figure.
Figure geometry(IPDFContentObject *object)
{
    Figure f;
    auto path = Ref<IPDFPath>::adopt(static_cast<IPDFContentPath *>(object)->GetPath());
    for (uint32_t i = 0; path && i < path->Count(); ++i) {
        const TPDFPoint<float> p = path->GetPoint(i);
        f.points.emplace_back(p.x, p.y);
        f.types.push_back(path->GetPointType(i));
    }
    return f;
}

// The figure as a filled Qt path under the rule.
QPainterPath filled(const Figure &f, Qt::FillRule rule)
{
    // Types other than move and close are joined by straight lines, curve control points included.
    // The result therefore matches the figure only when no curves are left, which FilledFigures
    // checks separately.
    QPainterPath p;
    p.setFillRule(rule);
    for (size_t i = 0; i < f.points.size(); ++i) {
        // A closing point only closes: it carries the figure's start.
        if (f.types[i] == PDFPointMove)
            p.moveTo(f.points[i]);
        else if (f.types[i] & 1)
            p.closeSubpath();
        else
            p.lineTo(f.points[i]);
    }
    return p;
}

Ref<IPDFColor> red(IPDFContentObject *object)
{
    // Any engine colour will do; the fill colour of a red path is one.
    auto state = Ref<IPDFGraphicsState>::adopt(object->GetGraphicsState());
    return Ref<IPDFColor>::adopt(state->GetFillColor());
}

// Every stroked piece (move then lines) of a figure.
std::vector<std::pair<QPointF, QPointF>> segments(const Figure &f)
{
    std::vector<std::pair<QPointF, QPointF>> out;
    // Starts at 1 because each piece needs the point before it. Move, line, move, line at x = 100,
    // 150, 200, 300 gives the pairs 100-150 and 200-300; the gap between them is skipped because
    // its end point is a move.
    for (size_t i = 1; i < f.points.size(); ++i)
        if (f.types[i] != PDFPointMove && f.types[i] != PDFPointCurve)
            out.emplace_back(f.points[i - 1], f.points[i]);
    return out;
}

} // namespace

TEST(RedactDelegate, ImagePixels)
{
    // The image spans 100..180 x 100..180: 20 points a pixel.
    const QByteArray content = "1 0 0 rg 0 0 1 1 re f q 80 0 0 80 100 100 cm /Im1 Do Q";
    struct Case {
        const char *name;
        PDFRectF clip;
        bool colour;
        int coveredColumns; // from the left, whole height
    };
    // The clip's height of 90 to 190 spans the whole image, so coverage varies by column alone.
    const Case cases[] = {
        {"all, red", {90, 190, 90, 190}, true, 4},
        {"all, no colour", {90, 190, 90, 190}, false, 4},
        // Upper-left corners at x = 100, 120, 140, 160: the clip ending at
        // 130 takes the first two columns.
        {"left half", {90, 130, 90, 190}, true, 2},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Page p(content);
        ASSERT_TRUE(p.list);
        // The tiny red rectangle at the start of the content is there to supply an engine colour
        // for the replacement pixels.
        auto path = p.object(0);
        auto image = p.object(1);
        ASSERT_TRUE(image && image->GetKind() == PDFContentImage);
        auto colour = c.colour ? red(path.get()) : Ref<IPDFColor>();
        PDFRectF clip = c.clip;
        ASSERT_TRUE(p.delegate->ProcessImage(clip, colour.get(), static_cast<IPDFContentImage *>(image.get())));
        const QImage result = drawn(image.get());
        ASSERT_EQ(result.size(), QSize(4, 4));
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 4; ++x) {
                // QColor equality includes alpha, so red and green pixels must be fully opaque as
                // well. With no colour given, covered pixels are expected to turn transparent
                // instead.
                const QColor px = result.pixelColor(x, y);
                if (x < c.coveredColumns && c.colour)
                    EXPECT_EQ(px, QColor(255, 0, 0)) << x << "," << y;
                else if (x < c.coveredColumns)
                    EXPECT_EQ(px.alpha(), 0) << x << "," << y;
                else
                    EXPECT_EQ(px, QColor(0, 255, 0)) << x << "," << y;
            }
    }
}

TEST(RedactDelegate, StencilStaysAStencil)
{
    Page p("0 0 1 rg q 80 0 0 80 100 100 cm /Mk1 Do Q");
    ASSERT_TRUE(p.list);
    auto image = p.object(0);
    ASSERT_TRUE(image && image->GetKind() == PDFContentImage);
    // Takes the columns whose left edges are at x = 100 and 120, as in the left half case above.
    PDFRectF clip{90, 130, 90, 190};
    ASSERT_TRUE(p.delegate->ProcessImage(clip, nullptr, static_cast<IPDFContentImage *>(image.get())));
    auto engine = Ref<IPDFImage>::adopt(static_cast<IPDFContentImage *>(image.get())->GetImage());
    EXPECT_FALSE(Ref<IPDFColorSpace>::adopt(GetPdfImageColorSpace(engine.get()))) << "no colour space: a stencil";
    auto pixmap = Ref<IPDFPixmap>::adopt(GetPdfImagePixmap(engine.get()));
    ASSERT_TRUE(pixmap);
    // The sample loop reads one byte per pixel, so the format has to be settled before it runs.
    ASSERT_EQ(pixmap->GetFormat(), IPDFPixmap::Format8);
    // Rows are stepped by GetBytesPerRow() and not by the width, as a row may carry padding. Under
    // the clip the samples must be 0, elsewhere 255.
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(pixmap->GetSamples()[y * pixmap->GetBytesPerRow() + x], x < 2 ? 0 : 255) << x << "," << y;
}

TEST(RedactDelegate, FilledFigures)
{
    struct Case {
        const char *name;
        QByteArray content;
        PDFRectF clip;
        QList<QPointF> inside;  // filled afterwards
        QList<QPointF> outside; // not filled afterwards
        bool curvesLeft;
    };
    // The rectangle's clip crosses its full height and leaves two pieces, 100 to 140 and 160 to
    // 200; (139, 151) lies just above the top edge and would show a figure that had grown. The
    // circle has radius 50 about (150, 150): (195, 150) was filled before the cut, while (101,
    // 101) is within its bounding box but never inside the circle.
    const Case cases[] = {
        {"rectangle",
         "100 100 100 50 re f",
         {140, 160, 90, 160},
         {{102, 102}, {138, 102}, {138, 148}, {102, 148}, {162, 102}, {198, 102}, {198, 148}, {162, 148}},
         {{150, 125}, {139, 151}},
         false},
        {"circle",
         "150 100 m 177.6 100 200 122.4 200 150 c 200 177.6 177.6 200 150 200 c 122.4 200 100 177.6 100 150 c "
         "100 122.4 122.4 100 150 100 c f",
         {190, 210, 140, 160},
         {{150, 150}, {110, 150}},
         {{195, 150}, {101, 101}},
         false},
        // Two overlapping squares the same way round: nonzero fills their
        // overlap, and still does after the cut far from it.
        {"nonzero overlap", "100 100 m 200 100 l 200 200 l 100 200 l h 150 150 m 250 150 l 250 250 l 150 250 l h f",
         {230, 260, 230, 260},
         {{175, 175}, {120, 120}, {220, 220}},
         {{240, 240}},
         false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Page p(c.content);
        ASSERT_TRUE(p.list);
        auto path = p.object(0);
        ASSERT_TRUE(path && path->GetKind() == PDFContentPath);
        PDFRectF clip = c.clip;
        ASSERT_TRUE(p.delegate->ProcessPath(clip, static_cast<IPDFContentPath *>(path.get())));
        const Figure f = geometry(path.get());
        // Read after the cut, so that the new geometry is judged by the rule the object now
        // carries.
        const bool evenOdd = static_cast<IPDFContentPath *>(path.get())->IsEvenOdd();
        const QPainterPath shape = filled(f, evenOdd ? Qt::OddEvenFill : Qt::WindingFill);
        for (const QPointF &pt : c.inside)
            EXPECT_TRUE(shape.contains(pt)) << pt.x() << "," << pt.y();
        for (const QPointF &pt : c.outside)
            EXPECT_FALSE(shape.contains(pt)) << pt.x() << "," << pt.y();
        EXPECT_EQ(std::count(f.types.begin(), f.types.end(), uint32_t(PDFPointCurve)) > 0, c.curvesLeft)
            << "curves become polylines";
    }
}

TEST(RedactDelegate, StrokedLines)
{
    struct Case {
        const char *name;
        QByteArray content;
        PDFRectF clip;
        bool cut;
    };
    // Ink reaches half the line width to each side. At width 10 it extends to y = 105 and enters a
    // clip starting at 104; at width 6 it stops at 103 and must be left alone. The zero-height
    // clip at y = 100 still lies within ink running from 90 to 110. The curves have all control
    // points at y = 100, so they draw a straight line but take the form of curves.
    const Case cases[] = {
        {"horizontal line through", "1 w 100 100 m 300 100 l S", {150, 200, 90, 110}, true},
        {"wide line in a state of its own", "q 0 0 1 RG 20 w 100 100 m 300 100 l S Q", {150, 200, 90, 110}, true},
        {"wide line, zero-height clip", "q 0 0 1 RG 20 w 100 100 m 300 100 l S Q", {150, 200, 100, 100}, true},
        // The clip runs 4 units above the line: only a stroke wider than 8
        // reaches it.
        {"wide straight line beside", "10 w 100 100 m 300 100 l S", {150, 200, 104, 130}, true},
        {"thin straight line beside", "6 w 100 100 m 300 100 l S", {150, 200, 104, 130}, false},
        {"wide curve beside", "10 w 100 100 m 150 100 l 200 100 250 100 300 100 c S", {220, 260, 104, 130}, true},
        {"thin curve beside", "6 w 100 100 m 150 100 l 200 100 250 100 300 100 c S", {220, 260, 104, 130}, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Page p(c.content);
        ASSERT_TRUE(p.list);
        auto path = p.object(0);
        ASSERT_TRUE(path && path->GetKind() == PDFContentPath);
        // A separate copy goes to the delegate, as the checks below still need the case's own
        // clip.
        PDFRectF clip = c.clip;
        ASSERT_TRUE(p.delegate->ProcessPath(clip, static_cast<IPDFContentPath *>(path.get())));
        const Figure f = geometry(path.get());
        // Ink left over the clip's span of x, and at both ends.
        bool inkInside = false;
        // Starting from opposite extremes lets the first point set both. A figure left with no
        // points keeps these values and fails the end checks.
        double minX = 1e9, maxX = -1e9;
        for (size_t i = 0; i < f.points.size(); ++i) {
            minX = std::min(minX, f.points[i].x());
            maxX = std::max(maxX, f.points[i].x());
        }
        QPointF previous;
        for (size_t i = 0; i < f.points.size(); ++i) {
            // A move draws nothing, so it does not count as ink, but it is still stored as
            // previous because the next piece starts there.
            if (f.types[i] != PDFPointMove) {
                const double lo = std::min(previous.x(), f.points[i].x());
                const double hi = std::max(previous.x(), f.points[i].x());
                // The clip is narrowed by 0.11 on each side, so a piece ending at 150.1 for a cut
                // at 150 is not taken for ink inside it.
                if (hi > c.clip.left + 0.11 && lo < c.clip.right - 0.11)
                    inkInside = true;
            }
            previous = f.points[i];
        }
        EXPECT_EQ(inkInside, !c.cut);
        // The outer ends must stay put whether or not the line was cut.
        EXPECT_NEAR(minX, 100, 0.11);
        EXPECT_NEAR(maxX, 300, 0.11);
        if (QString::fromLatin1(c.name) == QLatin1String("horizontal line through")) {
            const auto pieces = segments(f);
            ASSERT_FALSE(pieces.empty());
            bool endsAtLeft = false, startsAtRight = false;
            // One piece has to end at the clip's left edge and one has to begin at its right edge.
            // Taking the larger and smaller x makes the check independent of the direction in
            // which a piece is drawn.
            for (const auto &[a, b] : pieces) {
                endsAtLeft |= std::fabs(std::max(a.x(), b.x()) - 150) <= 0.11;
                startsAtRight |= std::fabs(std::min(a.x(), b.x()) - 200) <= 0.11;
            }
            EXPECT_TRUE(endsAtLeft);
            EXPECT_TRUE(startsAtRight);
        }
    }
}

// Cutting a fill and cutting a stroke give different outlines, so a path painted with B can no
// longer be one object. The fill must come first in the list, since later objects paint over
// earlier ones and the stroke belongs on top.
TEST(RedactDelegate, FillAndStrokeBecomeTwo)
{
    Page p("5 w 100 100 100 50 re B");
    ASSERT_TRUE(p.list);
    auto path = p.object(0);
    PDFRectF clip{140, 160, 90, 160};
    ASSERT_TRUE(p.delegate->ProcessPath(clip, static_cast<IPDFContentPath *>(path.get())));
    ASSERT_EQ(p.list->GetCount(), 2u);
    // Both objects are fetched again from the list, which tests their order there and not just the
    // object passed in.
    auto first = p.object(0);
    auto second = p.object(1);
    EXPECT_EQ(static_cast<IPDFContentPath *>(first.get())->GetPaintKind(), uint32_t(PDFPaintFill));
    EXPECT_EQ(static_cast<IPDFContentPath *>(second.get())->GetPaintKind(), uint32_t(PDFPaintStroke));
    EXPECT_FALSE(filled(geometry(first.get()), Qt::WindingFill).contains(QPointF(150, 125)));
    // The separated stroke has to keep the line width of 5 set before the original path.
    auto state = Ref<IPDFGraphicsState>::adopt(second->GetGraphicsState());
    EXPECT_FLOAT_EQ(Ref<IPDFStrokeState>::adopt(state->GetStrokeState())->GetLineWidth(), 5);
}

} // namespace redact_delegate_tests
