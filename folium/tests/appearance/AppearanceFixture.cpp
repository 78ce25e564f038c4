/*
 * Builds a one-page PDF, opens it, lets a test put annotations on it, and turns the result into
 * pixels and appearance streams to check. The usual path is to construct PageFixture, add and draw
 * annotations, save, and hand the returned path to the outside renderers or to
 * normalAppearances(). ownRender() works on the open page instead and needs no saved file. The
 * renders share one size of two pixels per point, which pixelAt() and inked() count on. Failures
 * come back as null images, null pointers or empty results, so a test checks these before it reads
 * on.
 */
#include "AppearanceFixture.h"

#include "common/GXPDFCommon.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"
#include "../ModelDocFixtures.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace appearance {

PageFixture::PageFixture(double scale, int rotate, const QByteArray &content)
{
    const QString path = dir.filePath(QStringLiteral("in.pdf"));
    modeldoc::PageSetup setup;
    setup.mediaBox = QRectF(0, 0, 400, 300);
    setup.rotate = rotate;
    setup.content = content;
    modeldoc::writeFile(path, modeldoc::makePdf({setup}));
    doc = GXPDFDocument::newDocument();
    // When the file cannot be opened, doc, page and list all end up null. Tests check list before
    // they draw or save, since both need an open document.
    if (!doc || doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened) {
        doc.reset();
        return;
    }
    doc->setScale(scale);
    page = doc->pageManager()->pageAtIndex(0);
    list = page ? page->pdfPageAnnots() : nullptr;
}

std::shared_ptr<GXPDFPageAnnot> PageFixture::add(quint32 kind, const QRectF &rect)
{
    auto annot = list ? list->newAnnot(kind) : nullptr;
    if (annot)
        annot->setRect(rect);
    return annot;
}

void PageFixture::draw(const std::shared_ptr<GXPDFPageAnnot> &annot) { list->updateAnnotsAppearance({annot}); }

QString PageFixture::save(const QString &name)
{
    const QString out = dir.filePath(name);
    if (!doc->saveToPathSecurityProgress(out, nullptr, nullptr))
        return QString();
    qwtest::keepOutput(out);
    return out;
}

namespace {
// The tool writes its picture to the path `png`, which is read only after an exit code of 0. Every
// picture gets the same format without alpha.
QImage renderWith(const QString &program, const QStringList &args, const QString &png)
{
    QByteArray out, err;
    if (qwtest::runTool(program, args, &out, &err) != 0)
        return QImage();
    return QImage(png).convertToFormat(QImage::Format_RGB32);
}
} // namespace

QImage pdftoppm(const QString &pdf, bool hideAnnotations)
{
    // With -singlefile the tool adds just ".png" to the stem, no page number. The two stems keep
    // the renders with and without annotations from overwriting each other.
    const QString stem = pdf + (hideAnnotations ? QStringLiteral(".hidden") : QStringLiteral(".poppler"));
    QStringList args{QStringLiteral("-r"), QStringLiteral("144"), QStringLiteral("-png"), QStringLiteral("-singlefile")};
    if (hideAnnotations)
        args << QStringLiteral("-hide-annotations");
    args << pdf << stem;
    return renderWith(QStringLiteral("pdftoppm"), args, stem + QStringLiteral(".png"));
}

QImage mutoolDraw(const QString &pdf)
{
    const QString png = pdf + QStringLiteral(".mupdf.png");
    return renderWith(QStringLiteral("mutool"),
                      {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"), QStringLiteral("144"),
                       QStringLiteral("-o"), png, pdf, QStringLiteral("1")},
                      png);
}

QImage ownRender(GXPDFPage &page)
{
    const QImage image = page.pageImage();
    const QRectF box = page.pdfDocument() ? GXPDFCommon::displayPageRect(&page) : QRectF();
    const double scale = page.pdfDocument() ? page.pdfDocument()->scale() : 1.0;
    // Written as a negation, the test also catches a scale that is not a number.
    if (image.isNull() || !(scale > 0))
        return image;
    // Dividing by the scale gives points, and two pixels a point give 144 dpi: a 600 x 450 box at
    // scale 1.5 is 400 x 300 points and becomes 800 x 600 pixels. Fast scaling picks existing
    // pixels and blends no colours.
    const QSize size((box.size() / scale * 2).toSize());
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation).convertToFormat(QImage::Format_RGB32);
}

QList<std::optional<QByteArray>> normalAppearances(const QString &pdf, int pageIndex)
{
    QByteArray json, err;
    if (qwtest::runTool(QStringLiteral("qpdf"),
                        {QStringLiteral("--json=2"), QStringLiteral("--json-stream-data=inline"),
                         QStringLiteral("--decode-level=generalized"), pdf},
                        &json, &err)
        != 0)
        return {};
    const QJsonObject objects = QJsonDocument::fromJson(json).object()[QStringLiteral("qpdf")].toArray()[1].toObject();
    auto object = [&](const QJsonValue &ref) { return objects[QStringLiteral("obj:") + ref.toString()].toObject(); };
    // Follows a reference such as "5 0 R" to its object's value and gives back anything else as it
    // is, so /Annots and /AP may be written directly or by reference.
    auto value = [&](const QJsonValue &v) {
        return v.isString() && v.toString().endsWith(QLatin1String(" R")) ? object(v)[QStringLiteral("value")]
                                                                          : v;
    };
    QList<std::optional<QByteArray>> streams;
    const QJsonArray pages = QJsonDocument::fromJson(json).object()[QStringLiteral("pages")].toArray();
    if (pageIndex < 0 || pageIndex >= pages.size())
        return {};
    const QJsonObject page = object(pages[pageIndex].toObject()[QStringLiteral("object")])[QStringLiteral("value")].toObject();
    for (const QJsonValue &ref : value(page[QStringLiteral("/Annots")]).toArray()) {
        const QJsonObject annot = value(ref).toObject();
        const QJsonValue normal = value(annot[QStringLiteral("/AP")]).toObject()[QStringLiteral("/N")];
        // A stream can only be referred to, so an /N that is no string is missing or a dictionary
        // of states. Such an annotation gets no value, while an empty stream gives an empty byte
        // array.
        if (!normal.isString()) {
            streams << std::nullopt;
            continue;
        }
        const QJsonObject stream = object(normal)[QStringLiteral("stream")].toObject();
        streams << QByteArray::fromBase64(stream[QStringLiteral("data")].toString().toLatin1());
    }
    return streams;
}

QColor pixelAt(const QImage &image, const QPointF &points)
{
    // Two pixels per point: (80, 80) in points is pixel (160, 160). A point outside the image
    // gives an invalid colour.
    const QPoint px((points * 2).toPoint());
    if (!image.valid(px))
        return QColor();
    return image.pixelColor(px);
}

bool inked(const QImage &image, const QPointF &at)
{
    const QColor c = pixelAt(image, at);
    // One channel below 200 is enough, so pure blue counts through its red and green. A point off
    // the image counts as not inked.
    return c.isValid() && (c.red() < 200 || c.green() < 200 || c.blue() < 200);
}

} // namespace appearance
