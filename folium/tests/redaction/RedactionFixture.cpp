/*
 * Builds a small PDF by hand, opens it through the document model and reads saved copies back with
 * pdftotext, mutool and qpdf, so that results are not judged by the code under test. A test
 * constructs Doc from makeDocument's bytes, checks that doc is set, places marks, applies the
 * redaction itself, then saves and passes the returned path to the readers. Areas and probe points
 * are in user space with y up, and are turned over by the page height for the model and the
 * render. The areas are measured against the coordinates in the page content, so the two have to
 * change together. Saved files and renders live in Doc's temporary directory and vanish with it.
 */
#include "RedactionFixture.h"

#include "annotation/GXPDFPageAnnots.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"
#include "testsupport/PdfBuilder.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QVariant>

namespace redactfixture {

// In Helvetica 12 from x 72 the word runs from about 150.7 to 234.0 and KEEP-OMEGA starts at about
// 237.4. The area from 154 to 236 therefore touches each letter of the word, the first one only in
// part, and stops short of the kept one.
QRectF Areas::secretWord() { return QRectF(154, 737, 82, 13); }
QRectF Areas::span() { return QRectF(70, 706, 90, 16); }
// The image stands from y 400 to 560 with eight rows of 20 points, so the covered rows start at
// 480. The area's lower edge at 485 cuts through the last of them and stays clear of the blue
// rows.
QRectF Areas::imageTop() { return QRectF(60, 485, 250, 80); }
QRectF Areas::paths() { return QRectF(330, 300, 40, 160); }
// The form is placed at x 72, which puts KEEP-FORM at 192, to the right of this area's edge at
// 180.
QRectF Areas::formLeft() { return QRectF(75, 155, 105, 85); }
QRectF Areas::shading() { return QRectF(420, 120, 30, 30); }
QRectF Areas::annots() { return QRectF(95, 595, 365, 30); }

namespace {

QByteArray stream(const QByteArray &dict, const QByteArray &data)
{
    return "<< " + dict + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// 4 x 8 RGB pixels: the top four rows spell the covered bytes, the bottom
// four are blue.
QByteArray imageSamples()
{
    QByteArray data;
    for (int row = 0; row < 4; ++row)
        data += "SECRETPIXELS";
    // The length is given because the zero bytes would otherwise end the string. Both halves have
    // 48 bytes, together the 4 x 8 x 3 that the image dictionary calls for.
    for (int row = 0; row < 4; ++row)
        for (int col = 0; col < 4; ++col)
            data += QByteArray("\x00\x00\xff", 3);
    return data;
}

QByteArray pageContent(const QByteArray &extra)
{
    QByteArray inlineImage = "q 40 0 0 40 262 520 cm BI /W 2 /H 2 /CS /RGB /BPC 8 ID\n";
    inlineImage += QByteArray("\xff\x00\x00\xff\x00\x00\xff\x00\x00\xff\x00\x00", 12);
    inlineImage += "\nEI Q\n";
    return "BT /F1 12 Tf 72 740 Td (KEEP-ALPHA SECRET-TEXT KEEP-OMEGA) Tj ET\n"
           "/Span <</ActualText (SECRET-ACTUAL)>> BDC BT /F1 12 Tf 72 710 Td (SECRET-SPAN) Tj ET EMC\n"
           "BT /F1 12 Tf 300 710 Td (KEEP-BETA) Tj ET\n"
           "q 160 0 0 160 72 400 cm /Im1 Do Q\n"
           "BT 3 Tr /F1 12 Tf 80 520 Td (SECRET-OCR) Tj ET\n"
           + inlineImage
           + "0 1 0 rg 300 400 100 50 re f\n"
             "q 0 0 1 RG 20 w 300 330 m 500 330 l S Q\n"
             "q 400 100 150 80 re W n /Sh1 sh Q\n"
             "q 1 0 0 1 72 150 cm /Fm1 Do Q\n"
           + extra;
}

} // namespace

QByteArray makeDocument(const QByteArray &extraContent)
{
    // Words in the shared form say CUT, not SECRET, because page 2 still draws them after page 1
    // is redacted; that lets a test demand that SECRET occurs nowhere in the saved file.
    const QByteArray form = "BT /F1 10 Tf 10 70 Td (CUT-FORM) Tj ET 0 0 1 rg 10 10 50 30 re f /Fm2 Do "
                            "BT /F1 10 Tf 120 70 Td (KEEP-FORM) Tj ET";
    const QByteArray nested = "BT /F1 10 Tf 10 45 Td (CUT-NESTED) Tj ET";
    const QByteArray fieldAppearance = "/Tx BMC BT /F1 12 Tf 2 5 Td (SECRET-FIELD) Tj ET EMC";
    // An object's number is its place in this list, as the trailing comments count. Inserting one
    // in the middle shifts the later ones and breaks the references to them.
    QList<QByteArray> objects;
    objects << "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [12 0 R] /DA (/F1 12 Tf 0 g) "
               "/DR << /Font << /F1 5 0 R >> >> >> >>";                                              // 1
    objects << "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>";                                   // 2
    objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> "
               "/XObject << /Im1 7 0 R /Fm1 8 0 R >> /Shading << /Sh1 10 0 R >> >> /Contents 6 0 R "
               "/Annots [11 0 R 12 0 R 13 0 R 14 0 R] >>";                                          // 3
    objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 5 0 R >> "
               "/XObject << /Fm1 8 0 R >> >> /Contents 15 0 R >>";                                  // 4
    objects << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"; // 5
    objects << stream("", pageContent(extraContent));                                               // 6
    objects << stream("/Type /XObject /Subtype /Image /Width 4 /Height 8 /ColorSpace /DeviceRGB "
                      "/BitsPerComponent 8",
                      imageSamples());                                                              // 7
    objects << stream("/Type /XObject /Subtype /Form /BBox [0 0 200 100] /Resources << /Font << /F1 5 0 R >> "
                      "/XObject << /Fm2 9 0 R >> >>",
                      form);                                                                        // 8
    objects << stream("/Type /XObject /Subtype /Form /BBox [0 0 200 100] /Resources << /Font << /F1 5 0 R >> >>",
                      nested);                                                                      // 9
    objects << "<< /ShadingType 2 /ColorSpace /DeviceRGB /Coords [400 0 550 0] /Function << /FunctionType 2 "
               "/Domain [0 1] /C0 [1 0 0] /C1 [0 0 1] /N 1 >> >>";                                  // 10
    objects << "<< /Type /Annot /Subtype /Text /Rect [100 600 120 620] /Contents (SECRET-NOTE) /P 3 0 R "
               "/Popup 13 0 R /T (Reviewer) >>";                                                    // 11
    // The field's text is held twice, in its value and in its appearance stream, object 16, so
    // both have to go.
    objects << "<< /Type /Annot /Subtype /Widget /FT /Tx /T (secret) /V (SECRET-FIELD) /Rect [300 600 450 620] "
               "/P 3 0 R /DA (/F1 12 Tf 0 g) /AP << /N 16 0 R >> >>";                               // 12
    objects << "<< /Type /Annot /Subtype /Popup /Rect [400 650 560 720] /Parent 11 0 R /P 3 0 R >>"; // 13
    objects << "<< /Type /Annot /Subtype /Text /Rect [100 600 120 620] /Contents (SECRET-NOTE-REPLY) "
               "/IRT 11 0 R /P 3 0 R /T (Author) >>";                                               // 14
    objects << stream("", "q 1 0 0 1 0 0 cm /Fm1 Do Q BT /F1 12 Tf 300 700 Td (PAGE-TWO) Tj ET");     // 15
    objects << stream("/Type /XObject /Subtype /Form /BBox [0 0 150 20] /Resources << /Font << /F1 5 0 R >> >>",
                      fieldAppearance);                                                             // 16
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n");
}

Doc::Doc(const QByteArray &bytes)
{
    input = dir.filePath(QStringLiteral("in.pdf"));
    QFile f(input);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        return;
    // Closing writes out buffered bytes before the model opens the same path.
    f.close();
    doc = GXPDFDocument::newDocument();
    if (!doc || doc->openPassword(GXPDFStream::pdfObjectMode(input, 0), QString()) != GXPDFDocument::Opened)
        doc.reset();
}

std::shared_ptr<GXPDFPage> Doc::page(int index) const
{
    return doc ? doc->pageManager()->pageAtIndex(index) : nullptr;
}

QRectF toDisplay(const QRectF &user)
{
    // With y 737 and height 13 the top edge comes to 792 - 737 - 13 = 42 from the page top. This
    // holds only for unrotated pages 792 high with their origin at 0.
    return QRectF(user.x(), kPageHeight - user.y() - user.height(), user.width(), user.height());
}

std::shared_ptr<GXPDFPageAnnot> Doc::mark(int pageIndex, const QList<QRectF> &areas, const QColor &overlay)
{
    auto p = page(pageIndex);
    auto list = p ? p->pdfPageAnnots() : nullptr;
    auto annot = list ? list->newAnnot(GXPDFPageAnnotKindRedaction) : nullptr;
    if (!annot)
        return nullptr;
    QRectF all;
    QVariantList quads;
    for (const QRectF &a : areas) {
        const QRectF shown = toDisplay(a);
        all = all.united(shown);
        // Each area gets its own quad, since the united rectangle also spans things to be kept:
        // secretWord, span and paths together reach from 70 to 370 by 300 to 750, and KEEP-BETA at
        // (300, 710) lies within that.
        quads << QVariant::fromValue(GXPDFPageAnnot::getPointsFromRect(shown));
    }
    annot->setRect(all);
    annot->setAnnotPoints(quads);
    annot->setNormalStrokeColor(Qt::red);
    if (overlay.isValid())
        annot->setOverlayColor(overlay);
    list->updateAnnotsAppearance({annot});
    return annot;
}

QString Doc::save(const QString &name) const
{
    const QString out = dir.filePath(name);
    if (!doc || !doc->saveToPathSecurityProgress(out, nullptr, nullptr))
        return QString();
    qwtest::keepOutput(out);
    return out;
}

QString popplerText(const QString &pdf, int page)
{
    QStringList args;
    if (page > 0)
        args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l") << QString::number(page);
    args << pdf << QStringLiteral("-");
    QByteArray out;
    qwtest::runTool(QStringLiteral("pdftotext"), args, &out);
    return QString::fromUtf8(out);
}

QString mupdfText(const QString &pdf)
{
    QByteArray out;
    qwtest::runTool(QStringLiteral("mutool"),
                    {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-F"), QStringLiteral("txt"),
                     QStringLiteral("-o"), QStringLiteral("-"), pdf},
                    &out);
    return QString::fromUtf8(out);
}

QByteArray qdfBytes(const QString &pdf)
{
    QByteArray out;
    // Object streams are switched off so that strings in dictionaries stand in the output as plain
    // objects that a byte search can find.
    qwtest::runTool(QStringLiteral("qpdf"),
                    {QStringLiteral("--qdf"), QStringLiteral("--object-streams=disable"), pdf, QStringLiteral("-")},
                    &out);
    return out;
}

QImage mupdfRender(const QString &pdf)
{
    const QString png = pdf + QStringLiteral(".png");
    QByteArray out;
    if (qwtest::runTool(QStringLiteral("mutool"),
                        {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("72"),
                         QStringLiteral("-o"), png, pdf, QStringLiteral("1")},
                        &out)
        != 0)
        return QImage();
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}

QColor renderedAt(const QImage &image, const QPointF &user)
{
    // One pixel is one point here, so user point (150, 540) is read at column 150, row 252.
    return image.pixelColor(int(user.x()), int(kPageHeight - user.y()));
}

} // namespace redactfixture
