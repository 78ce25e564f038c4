// Slides of our own: a slide per page at the page's size, a text box per
// line where the line stands, pictures where they stand.
#include "OutputWriter.h"
#include "ZipPackage.h"

#include <QBuffer>
#include <QImageWriter>

#include <algorithm>

namespace transmute {

namespace {

// The format measures in English Metric Units, 914400 to the inch. At 72 points to the inch that
// makes 914400 / 72 = 12700.
constexpr double kEmuPerPoint = 12700.0;
const QString kNs = QStringLiteral(
    "xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" "
    "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\" "
    "xmlns:p=\"http://schemas.openxmlformats.org/presentationml/2006/main\"");
const QString kHead = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n");
const QString kRel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
// Opening of a shape tree, shared by the slides, the master and the layout. The root group takes
// shape id 1 here, so shapes appended after it have to be numbered from 2.
const QString kEmptyTree = QStringLiteral(
    "<p:nvGrpSpPr><p:cNvPr id=\"1\" name=\"\"/><p:cNvGrpSpPr/><p:nvPr/></p:nvGrpSpPr>"
    "<p:grpSpPr><a:xfrm><a:off x=\"0\" y=\"0\"/><a:ext cx=\"0\" cy=\"0\"/><a:chOff x=\"0\" y=\"0\"/>"
    "<a:chExt cx=\"0\" cy=\"0\"/></a:xfrm></p:grpSpPr>");

// Offsets and extents are whole numbers in the file, so the product is rounded: 10.5 points become
// 133350.
long long emu(double points)
{
    return qRound64(points * kEmuPerPoint);
}

// Turns a box in page coordinates into an offset from the page's own corner, as a page's bounds
// need not start at 0. With the page's left at 20 and the box's at 92, x is 72 points, or 914400.
// A box starting left of or above the page is moved to 0 with its extent unchanged, and an empty
// or negative extent becomes 1, so a shape keeps a positive size.
QString xfrm(const QRectF &box, const QRectF &page)
{
    return QStringLiteral("<a:xfrm><a:off x=\"%1\" y=\"%2\"/><a:ext cx=\"%3\" cy=\"%4\"/></a:xfrm>")
        .arg(emu(std::max(0.0, box.left() - page.left())))
        .arg(emu(std::max(0.0, box.top() - page.top())))
        .arg(std::max<long long>(1, emu(box.width())))
        .arg(std::max<long long>(1, emu(box.height())));
}

QString relationships(const QStringList &rels)
{
    return kHead + QStringLiteral("<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">")
           + rels.join(QString()) + QStringLiteral("</Relationships>");
}

// The type is passed as its last word and appended to kRel. The target is resolved against the
// folder of the part that owns the list, hence the "../" for slides, master and layout but not for
// the presentation. Nothing is escaped here, so both strings must already be fit for an XML
// attribute.
QString rel(int id, const QString &type, const QString &target)
{
    return QStringLiteral("<Relationship Id=\"rId%1\" Type=\"%2%3\" Target=\"%4\"/>").arg(id).arg(kRel, type, target);
}

// Builds the one theme the master refers to. The schema wants all twelve colours in this order and
// at least three entries in each of the fill, line, effect and background lists, which is why the
// same plain entry is repeated three times. The colour phClr stands for whatever colour the shape
// using the style supplies.
QString theme()
{
    QString colours;
    const char *names[] = {"dk1", "lt1", "dk2", "lt2", "accent1", "accent2", "accent3", "accent4", "accent5",
                           "accent6", "hlink", "folHlink"};
    const char *values[] = {"000000", "FFFFFF", "1F497D", "EEECE1", "4F81BD", "C0504D", "9BBB59", "8064A2", "4BACC6",
                            "F79646", "0000FF", "800080"};
    // The two arrays run in parallel and the count is fixed, so a colour added to or taken from
    // one needs the same change in the other and in this bound.
    for (int i = 0; i < 12; ++i)
        colours += QStringLiteral("<a:%1><a:srgbClr val=\"%2\"/></a:%1>").arg(QLatin1String(names[i]), QLatin1String(values[i]));
    const QString fill = QStringLiteral("<a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill>");
    const QString line = QStringLiteral("<a:ln w=\"9525\"><a:solidFill><a:schemeClr val=\"phClr\"/></a:solidFill></a:ln>");
    const QString effect = QStringLiteral("<a:effectStyle><a:effectLst/></a:effectStyle>");
    const QString font = QStringLiteral("<a:latin typeface=\"Calibri\"/><a:ea typeface=\"\"/><a:cs typeface=\"\"/>");
    return kHead
           + QStringLiteral("<a:theme xmlns:a=\"http://schemas.openxmlformats.org/drawingml/2006/main\" name=\"Office\">"
                            "<a:themeElements><a:clrScheme name=\"Office\">")
           + colours + QStringLiteral("</a:clrScheme><a:fontScheme name=\"Office\"><a:majorFont>") + font
           + QStringLiteral("</a:majorFont><a:minorFont>") + font
           + QStringLiteral("</a:minorFont></a:fontScheme><a:fmtScheme name=\"Office\"><a:fillStyleLst>") + fill + fill
           + fill + QStringLiteral("</a:fillStyleLst><a:lnStyleLst>") + line + line + line
           + QStringLiteral("</a:lnStyleLst><a:effectStyleLst>") + effect + effect + effect
           + QStringLiteral("</a:effectStyleLst><a:bgFillStyleLst>") + fill + fill + fill
           + QStringLiteral("</a:bgFillStyleLst></a:fmtScheme></a:themeElements></a:theme>");
}

// Slides and media gather in m_package while pages arrive; finish() builds the parts that depend
// on the number of slides and writes both together. The target path is only remembered until then,
// so nothing reaches the disk before finish().
class PptxWriter final : public OutputWriter {
public:
    bool begin(fz_context *, const QString &target, QString *) override
    {
        m_target = target;
        return true;
    }
    // Turns one page into a slide part and its relationship list. Both are added at the end, once
    // every block has contributed its shapes and relationships. A page that cannot be read returns
    // before any counter moves, so slide numbers stay without gaps.
    bool addPage(fz_context *ctx, const SourcePage &page, QString *error) override
    {
        PageContent content;
        if (!readPageContent(ctx, page, true, &content, error))
            return false;
        // Has to run before the counter goes up on the next line, as zero slides is how the first
        // page is recognised.
        if (m_slides == 0)
            m_size = content.bounds.size();
        const int slide = ++m_slides;
        QString shapes;
        // Relationship 1 of a slide is its layout, so pictures on it start at rId2.
        QStringList rels{rel(1, QStringLiteral("slideLayout"), QStringLiteral("../slideLayouts/slideLayout1.xml"))};
        // Already taken by the root group in kEmptyTree. The counter is raised before each use,
        // giving the first shape id 2, and it starts again on each slide because ids need to be
        // unique only within one.
        int shapeId = 1;
        for (const ContentBlock &block : content.blocks) {
            if (block.isImage) {
                QByteArray png;
                QBuffer buffer(&png);
                buffer.open(QIODevice::WriteOnly);
                // A picture that cannot be encoded as PNG is left out before a number, a part or a
                // relationship is spent on it, so the slide never refers to an absent image.
                if (!QImageWriter(&buffer, "png").write(block.image))
                    continue;
                // The count runs through the whole deck because all slides share ppt/media: after
                // two pictures on the first slide, the second slide's first is image3.png.
                const QString media = QStringLiteral("image%1.png").arg(++m_images);
                m_package.add(QStringLiteral("ppt/media/") + media, png);
                // Taken before the list grows: with just the layout in it the size is 1 and the
                // picture becomes rId2. The blip below refers to the picture by this same number.
                const int rid = int(rels.size()) + 1;
                rels << rel(rid, QStringLiteral("image"), QStringLiteral("../media/") + media);
                ++shapeId;
                shapes += QStringLiteral("<p:pic><p:nvPicPr><p:cNvPr id=\"%1\" name=\"Picture %1\"/><p:cNvPicPr>"
                                         "<a:picLocks noChangeAspect=\"1\"/></p:cNvPicPr><p:nvPr/></p:nvPicPr>"
                                         "<p:blipFill><a:blip r:embed=\"rId%2\"/><a:stretch><a:fillRect/></a:stretch>"
                                         "</p:blipFill><p:spPr>%3<a:prstGeom prst=\"rect\"><a:avLst/></a:prstGeom>"
                                         "</p:spPr></p:pic>")
                              .arg(shapeId)
                              .arg(rid)
                              .arg(xfrm(block.box, content.bounds));
                continue;
            }
            for (const TextLine &line : block.lines) {
                QString runs;
                for (const TextSpan &span : line.spans) {
                    // Size is in hundredths of a point, so 10.5 points become 1050, held within
                    // the 100 to 400000 the format allows. Colour is padded to six hex digits, so
                    // 255 gives 0000ff. The text goes in last because a "%1" inside it would
                    // otherwise be taken as a place marker by a later arg().
                    runs += QStringLiteral("<a:r><a:rPr lang=\"en-US\" sz=\"%1\"%2%3 dirty=\"0\"><a:solidFill>"
                                           "<a:srgbClr val=\"%4\"/></a:solidFill></a:rPr><a:t>%5</a:t></a:r>")
                                .arg(std::clamp(qRound(span.size * 100), 100, 400000))
                                .arg(span.bold ? QStringLiteral(" b=\"1\"") : QString())
                                .arg(span.italic ? QStringLiteral(" i=\"1\"") : QString())
                                .arg(span.color, 6, 16, QLatin1Char('0'))
                                .arg(xmlEscaped(span.text));
                }
                ++shapeId;
                // Zero insets and no wrapping keep the text at the corner of its box and on one
                // line, even if the font shown is wider than the page's. The box and the runs are
                // passed to a single arg() call, which fills both at once, so a "%3" in the page's
                // text is left alone.
                shapes += QStringLiteral("<p:sp><p:nvSpPr><p:cNvPr id=\"%1\" name=\"Text %1\"/><p:cNvSpPr txBox=\"1\"/>"
                                         "<p:nvPr/></p:nvSpPr><p:spPr>%2<a:prstGeom prst=\"rect\"><a:avLst/>"
                                         "</a:prstGeom><a:noFill/></p:spPr><p:txBody><a:bodyPr wrap=\"none\" "
                                         "lIns=\"0\" tIns=\"0\" rIns=\"0\" bIns=\"0\"><a:noAutofit/></a:bodyPr>"
                                         "<a:lstStyle/><a:p>%3</a:p></p:txBody></p:sp>")
                              .arg(shapeId)
                              .arg(xfrm(line.box, content.bounds), runs);
            }
        }
        // The group properties in kEmptyTree must come before the shapes. Shapes follow in block
        // order, and later ones are drawn over earlier ones.
        const QString xml = kHead + QStringLiteral("<p:sld ") + kNs + QStringLiteral("><p:cSld><p:spTree>") + kEmptyTree
                            + shapes + QStringLiteral("</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/>"
                                                      "</p:clrMapOvr></p:sld>");
        m_package.add(QStringLiteral("ppt/slides/slide%1.xml").arg(slide), xml.toUtf8());
        // A part's relationships are looked up by name, in a _rels folder beside it, so this name
        // must follow the slide's.
        m_package.add(QStringLiteral("ppt/slides/_rels/slide%1.xml.rels").arg(slide), relationships(rels).toUtf8());
        return true;
    }
    // Builds the package's fixed parts and the lists that name the slides, then writes everything.
    // Slides 1 to m_slides are listed without checking that they exist, relying on addPage() to
    // have added one part for each number.
    bool finish(fz_context *, QString *error) override
    {
        ZipPackage zip;
        // The defaults cover relationship lists and pictures by extension. A plain xml type is not
        // enough for the presentation, master, layout, theme and slides, so each of these gets an
        // Override; a new kind of part needs one too.
        QString types = kHead
                        + QStringLiteral("<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
                                         "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-"
                                         "package.relationships+xml\"/><Default Extension=\"xml\" ContentType=\""
                                         "application/xml\"/><Default Extension=\"png\" ContentType=\"image/png\"/>"
                                         "<Override PartName=\"/ppt/presentation.xml\" ContentType=\"application/vnd."
                                         "openxmlformats-officedocument.presentationml.presentation.main+xml\"/>"
                                         "<Override PartName=\"/ppt/slideMasters/slideMaster1.xml\" ContentType=\""
                                         "application/vnd.openxmlformats-officedocument.presentationml.slideMaster+xml\"/>"
                                         "<Override PartName=\"/ppt/slideLayouts/slideLayout1.xml\" ContentType=\""
                                         "application/vnd.openxmlformats-officedocument.presentationml.slideLayout+xml\"/>"
                                         "<Override PartName=\"/ppt/theme/theme1.xml\" ContentType=\"application/vnd."
                                         "openxmlformats-officedocument.theme+xml\"/>");
        QString slideIds;
        // Numbering in this list is 1 for the master, 2 to m_slides + 1 for the slides and
        // m_slides + 2 for the theme. With three slides the theme is rId5. The presentation XML
        // below uses the same numbers.
        QStringList presentationRels{
            rel(1, QStringLiteral("slideMaster"), QStringLiteral("slideMasters/slideMaster1.xml"))};
        for (int i = 1; i <= m_slides; ++i) {
            types += QStringLiteral("<Override PartName=\"/ppt/slides/slide%1.xml\" ContentType=\"application/vnd."
                                    "openxmlformats-officedocument.presentationml.slide+xml\"/>")
                         .arg(i);
            // Slide ids must be at least 256, so the first slide gets 256 with rId2. The order of
            // these entries is the order of the slides.
            slideIds += QStringLiteral("<p:sldId id=\"%1\" r:id=\"rId%2\"/>").arg(255 + i).arg(i + 1);
            presentationRels << rel(i + 1, QStringLiteral("slide"), QStringLiteral("slides/slide%1.xml").arg(i));
        }
        presentationRels << rel(m_slides + 2, QStringLiteral("theme"), QStringLiteral("theme/theme1.xml"));
        types += QStringLiteral("</Types>");
        // One slide size for the deck (the format has no other): the first page's.
        const long long cx = std::clamp<long long>(emu(m_size.width()), 914400, 51206400);
        const long long cy = std::clamp<long long>(emu(m_size.height()), 914400, 51206400);
        zip.add(QStringLiteral("[Content_Types].xml"), types.toUtf8());
        zip.add(QStringLiteral("_rels/.rels"),
                relationships({rel(1, QStringLiteral("officeDocument"), QStringLiteral("ppt/presentation.xml"))}).toUtf8());
        // Master and layout ids share one range that starts at 2147483648 and may not repeat, so
        // the master takes that value and the layout in the master part takes the next.
        zip.add(QStringLiteral("ppt/presentation.xml"),
                (kHead + QStringLiteral("<p:presentation ") + kNs
                 + QStringLiteral("><p:sldMasterIdLst><p:sldMasterId id=\"2147483648\" r:id=\"rId1\"/>"
                                  "</p:sldMasterIdLst><p:sldIdLst>")
                 + slideIds
                 + QStringLiteral("</p:sldIdLst><p:sldSz cx=\"%1\" cy=\"%2\"/><p:notesSz cx=\"6858000\" "
                                  "cy=\"9144000\"/></p:presentation>")
                       .arg(cx)
                       .arg(cy))
                    .toUtf8());
        zip.add(QStringLiteral("ppt/_rels/presentation.xml.rels"), relationships(presentationRels).toUtf8());
        // The colour map ties the roles used by shapes, such as bg1 and tx1, to the theme's names.
        // A slide and the layout both defer to it through masterClrMapping.
        zip.add(QStringLiteral("ppt/slideMasters/slideMaster1.xml"),
                (kHead + QStringLiteral("<p:sldMaster ") + kNs + QStringLiteral("><p:cSld><p:spTree>") + kEmptyTree
                 + QStringLiteral("</p:spTree></p:cSld><p:clrMap bg1=\"lt1\" tx1=\"dk1\" bg2=\"lt2\" tx2=\"dk2\" "
                                  "accent1=\"accent1\" accent2=\"accent2\" accent3=\"accent3\" accent4=\"accent4\" "
                                  "accent5=\"accent5\" accent6=\"accent6\" hlink=\"hlink\" folHlink=\"folHlink\"/>"
                                  "<p:sldLayoutIdLst><p:sldLayoutId id=\"2147483649\" r:id=\"rId1\"/>"
                                  "</p:sldLayoutIdLst></p:sldMaster>"))
                    .toUtf8());
        // The layout must stay rId1, as the layout list in the master's XML names it so. The links
        // run from slide to layout to master to theme.
        zip.add(QStringLiteral("ppt/slideMasters/_rels/slideMaster1.xml.rels"),
                relationships({rel(1, QStringLiteral("slideLayout"), QStringLiteral("../slideLayouts/slideLayout1.xml")),
                               rel(2, QStringLiteral("theme"), QStringLiteral("../theme/theme1.xml"))})
                    .toUtf8());
        zip.add(QStringLiteral("ppt/slideLayouts/slideLayout1.xml"),
                (kHead + QStringLiteral("<p:sldLayout ") + kNs
                 + QStringLiteral(" type=\"blank\" preserve=\"1\"><p:cSld name=\"Blank\"><p:spTree>") + kEmptyTree
                 + QStringLiteral("</p:spTree></p:cSld><p:clrMapOvr><a:masterClrMapping/></p:clrMapOvr></p:sldLayout>"))
                    .toUtf8());
        zip.add(QStringLiteral("ppt/slideLayouts/_rels/slideLayout1.xml.rels"),
                relationships({rel(1, QStringLiteral("slideMaster"), QStringLiteral("../slideMasters/slideMaster1.xml"))})
                    .toUtf8());
        zip.add(QStringLiteral("ppt/theme/theme1.xml"), theme().toUtf8());
        // Puts the parts built here ahead of the slides and media, so [Content_Types].xml is the
        // first entry of the archive.
        return m_package.writeAfter(zip, m_target, error);
    }

private:
    QString m_target;
    ZipPackage m_package; // slides and media, written after the package parts
    int m_slides = 0;
    int m_images = 0;
    // In points, taken from the first page.
    QSizeF m_size;
};

} // namespace

std::unique_ptr<OutputWriter> newPptxWriter(const ConvertOptions &) { return std::make_unique<PptxWriter>(); }

} // namespace transmute
