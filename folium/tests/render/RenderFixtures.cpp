/*
 * Builds small PDFs as byte strings, so a test knows what is drawn where. The page builders write
 * each object as raw PDF text, wrap drawing data with streamObject and hand the list to buildPdf;
 * openBytes then turns such bytes into a document. An object's number is its place in the list
 * counting from 1, so each "n 0 R" written in the text depends on the order of the list. Inserting
 * an object in the middle means renumbering the references to those after it.
 */
#include "RenderFixtures.h"

#include "document/GXPDFDocument.h"
#include "values/strings/GXPDFStream.h"
#include "testsupport/PdfBuilder.h"

namespace renderfix {

QByteArray buildPdf(const QList<QByteArray> &objects)
{
    // The second header line holds four bytes above 127, the customary sign that a PDF is binary
    // and not plain text.
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n");
}

QByteArray streamObject(const QByteArray &dict, const QByteArray &data)
{
    // Length counts the data alone; the newline before endstream lies outside it.
    return "<<" + dict + " /Length " + QByteArray::number(data.size()) + ">>\nstream\n" + data + "\nendstream";
}

QByteArray colourPdf(int rotation)
{
    // The blue square ends at 546 + 30 = 576 and 726 + 30 = 756, exactly the crop box's
    // upper-right corner. The annotation's appearance box is 20 x 20 like its Rect, so it is drawn
    // unscaled.
    return buildPdf({
        "<</Type /Catalog /Pages 2 0 R>>",
        "<</Type /Pages /Kids [3 0 R] /Count 1>>",
        "<</Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /CropBox [36 36 576 756] /Rotate " +
            QByteArray::number(rotation) + " /Contents 4 0 R /Annots [5 0 R]>>",
        streamObject("", "1 0 0 rg 0 0 30 30 re f 36 36 30 30 re f 0 0 1 rg 546 726 30 30 re f"),
        "<</Type /Annot /Subtype /Square /Rect [300 400 320 420] /F 4 /AP <</N 6 0 R>>>>",
        streamObject("/Type /XObject /Subtype /Form /BBox [0 0 20 20]", "0 1 0 rg 0 0 20 20 re f"),
    });
}

QByteArray numberedPdf(int count, int firstNumber)
{
    // Object 2, the page tree, stays empty until the loop has collected the kids, but its slot
    // must exist now so that later numbers come out right.
    QList<QByteArray> objects = {"<</Type /Catalog /Pages 2 0 R>>", "",
                                 "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>"};
    QByteArray kids;
    for (int i = 0; i < count; ++i) {
        // Three objects come first and each pass adds two, so page i is object 4 + 2i and its
        // content stream is the next number.
        const qsizetype pageNum = objects.size() + 1;
        kids += QByteArray::number(pageNum) + " 0 R ";
        objects.append("<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources <</Font <</F1 3 0 R>>>> "
                       "/Contents " +
                       QByteArray::number(pageNum + 1) + " 0 R>>");
        objects.append(streamObject("", "BT /F1 24 Tf 40 100 Td (Page " + QByteArray::number(firstNumber + i) +
                                            ") Tj ET"));
    }
    objects[1] = "<</Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(count) + ">>";
    return buildPdf(objects);
}

QByteArray variedPagesPdf(int count)
{
    QList<QByteArray> objects = {"<</Type /Catalog /Pages 2 0 R>>", "",
                                 "<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>"};
    QByteArray kids;
    for (int i = 0; i < count; ++i) {
        const qsizetype pageNum = objects.size() + 1;
        // Widths repeat every three pages and heights every two, so the sizes repeat after six:
        // 120 x 60, 160 x 80, 200 x 60, 120 x 80, 160 x 60, 200 x 80.
        const int w = 120 + (i % 3) * 40, h = 60 + (i % 2) * 20;
        kids += QByteArray::number(pageNum) + " 0 R ";
        objects.append("<</Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(w) + " " +
                       QByteArray::number(h) + "] /Resources <</Font <</F1 3 0 R>>>> /Contents " +
                       QByteArray::number(pageNum + 1) + " 0 R>>");
        // Page index 1 gets 0.37 0.61 0.5 and index 2 gets 0.74 0.22 0.5. As 37 shares no factor
        // with 100, the red value repeats only after 100 pages.
        const QByteArray colour = QByteArray::number((i * 37 % 100) / 100.0) + " " +
                                  QByteArray::number((i * 61 % 100) / 100.0) + " 0.5 rg";
        objects.append(streamObject("", colour + " 10 10 " + QByteArray::number(w - 20) + " " +
                                            QByteArray::number(h - 20) + " re f 0 g BT /F1 12 Tf 15 20 Td (Page " +
                                            QByteArray::number(i + 1) + ") Tj ET"));
    }
    objects[1] = "<</Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(count) + ">>";
    return buildPdf(objects);
}

QByteArray largeImagePdf()
{
    QByteArray noise(600 * 600 * 3, '\0');
    // A fixed seed gives the same noise on every run, and noise leaves a lossless compressor
    // almost nothing to gain.
    uint32_t seed = 7;
    for (char &c : noise) {
        seed = seed * 1664525u + 1013904223u;
        // The top byte is taken because the low bits of such a generator repeat after short
        // periods.
        c = char(seed >> 24);
    }
    return buildPdf({
        "<</Type /Catalog /Pages 2 0 R>>",
        "<</Type /Pages /Kids [3 0 R] /Count 1>>",
        "<</Type /Page /Parent 2 0 R /MediaBox [0 0 288 288] /Contents 4 0 R /Resources <</XObject <</Im1 5 0 R>>>>>>",
        streamObject("", "q 144 0 0 144 72 72 cm /Im1 Do Q"),
        streamObject("/Type /XObject /Subtype /Image /Width 600 /Height 600 /ColorSpace /DeviceRGB "
                     "/BitsPerComponent 8",
                     noise),
        streamObject("", QByteArray(4000, 'x')), // referred to by nothing
    });
}

std::shared_ptr<GXPDFDocument> openBytes(const QByteArray &bytes)
{
    auto doc = GXPDFDocument::newDocument();
    // Any answer other than Opened, such as a document that needs a password, ends as null.
    if (!doc || doc->openPassword(GXPDFStream::pdfObject(bytes), QString()) != GXPDFDocument::Opened)
        return nullptr;
    return doc;
}

} // namespace renderfix
