// E-books of our own (EPUB 3): a page per XHTML file, reflowable from MuPDF's
// XHTML (type 0) or the page's picture, pre-paginated (type 1); a cover from
// the chosen picture, else the first page.
#include "OutputWriter.h"
#include "ZipPackage.h"

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImageReader>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QUuid>

namespace transmute {

namespace {

// Encodes in memory, because package entries are handed over as bytes rather than files.
QByteArray pngOf(const QImage &image)
{
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter(&buffer, "png").write(image);
    return png;
}

// Leaves the body open, so each caller must append the closing body and html tags. The title is
// escaped here and must come in raw; extra goes in as ready markup. Both are filled in by one arg
// call, so a %2 within a title is left alone.
QString pageHead(const QString &title, const QString &extra)
{
    return QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE html>\n"
                          "<html xmlns=\"http://www.w3.org/1999/xhtml\" xmlns:epub=\"http://www.idpf.org/2007/ops\">\n"
                          "<head>\n<meta charset=\"UTF-8\"/>\n<title>%1</title>\n%2</head>\n<body>\n")
        .arg(xmlEscaped(title), extra);
}

// Pages and pictures gather in memory as items, and finish packs them in one go. The target is not
// touched before that, so the base class's empty abandon is enough.
class EpubWriter final : public OutputWriter {
public:
    explicit EpubWriter(const ConvertOptions &options) : m_options(options), m_fixed(options.epubType == 1) {}
    bool begin(fz_context *, const QString &target, QString *error) override
    {
        m_target = target;
        // The images folder is scratch space for pageMarkup; QTemporaryDir removes it along with
        // the writer.
        if (!m_work.isValid() || !QDir().mkpath(m_work.filePath(QStringLiteral("images")))) {
            *error = QStringLiteral("Cannot make a working folder.");
            return false;
        }
        if (m_options.epubAddCover && !m_options.epubCoverPath.isEmpty()) {
            QImageReader reader(m_options.epubCoverPath);
            // If the picture cannot be read, m_cover stays null and the first page added supplies
            // the cover, just as when none was chosen.
            m_cover = reader.read();
        }
        return true;
    }
    bool addPage(fz_context *ctx, const SourcePage &page, QString *error) override
    {
        const QString title = QStringLiteral("Page %1").arg(page.number);
        const QString name = QStringLiteral("page-%1.xhtml").arg(page.number);
        QString xhtml;
        // Fixed layout needs a picture of each page. Reflowable layout renders only while there is
        // no cover yet, so at most its first page, and at the lower 72 dpi.
        if (m_fixed || m_cover.isNull()) {
            const QImage picture = renderSourcePage(ctx, page, m_fixed ? 150 : 72, error);
            if (picture.isNull())
                return false;
            if (m_cover.isNull())
                m_cover = picture;
            if (m_fixed) {
                const QString image = QStringLiteral("images/page-%1.png").arg(page.number);
                m_items << Item{image, QStringLiteral("image/png"), QString(), pngOf(picture)};
                // The viewport takes the page's own size, not the pixels of the 150 dpi picture.
                // Bounds from 0 to 612 and 0 to 792 give width=612, height=792, and the style
                // scales the picture to fit.
                const int w = qRound(page.bounds.x1 - page.bounds.x0);
                const int h = qRound(page.bounds.y1 - page.bounds.y0);
                xhtml = pageHead(title, QStringLiteral("<meta name=\"viewport\" content=\"width=%1, height=%2\"/>\n"
                                                       "<style>body{margin:0}img{display:block;width:%1px;"
                                                       "height:%2px}</style>\n")
                                            .arg(w)
                                            .arg(h))
                        + QStringLiteral("<img src=\"%1\" alt=\"%2\"/>\n</body>\n</html>\n").arg(image, title);
            }
        }
        if (!m_fixed) {
            QStringList images;
            const QString folder = m_work.filePath(QStringLiteral("images"));
            // The folder's last part is images, so the src values in the markup match the hrefs
            // given to the items below.
            const QByteArray body =
                pageMarkup(ctx, page, true, folder, QStringLiteral("page"), &images, error);
            if (body.isNull())
                return false;
            for (const QString &image : images) {
                QFile file(QDir(folder).filePath(image));
                if (!file.open(QIODevice::ReadOnly)) {
                    *error = file.errorString();
                    return false;
                }
                // pageMarkup has already turned jpeg into jpg, so this one suffix is enough to
                // spot a JPEG.
                const QString type = image.endsWith(QLatin1String(".jpg")) ? QStringLiteral("image/jpeg")
                                                                           : QStringLiteral("image/png");
                m_items << Item{QStringLiteral("images/") + image, type, QString(), file.readAll()};
                // The bytes are in the item now, so the scratch copy can go and the folder does
                // not grow with the book.
                file.remove();
            }
            xhtml = pageHead(title, QString()) + QString::fromUtf8(body) + QStringLiteral("</body>\n</html>\n");
        }
        m_items << Item{name, QStringLiteral("application/xhtml+xml"), QString(), xhtml.toUtf8()};
        // The name must equal the item's href exactly, because finish finds the pages among the
        // items by it. m_spine and m_titles grow together and share their indexes.
        m_spine << name;
        m_titles << title;
        return true;
    }
    bool finish(fz_context *, QString *error) override
    {
        ZipPackage zip;
        // The EPUB container format requires this entry to come first and uncompressed, so nothing
        // may be added ahead of it.
        zip.add(QStringLiteral("mimetype"), QByteArrayLiteral("application/epub+zip"), true);
        zip.add(QStringLiteral("META-INF/container.xml"),
                QByteArrayLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<container version=\"1.0\" "
                                  "xmlns=\"urn:oasis:names:tc:opendocument:xmlns:container\">\n<rootfiles>\n"
                                  "<rootfile full-path=\"OEBPS/content.opf\" media-type=\"application/oebps-package+xml\"/>\n"
                                  "</rootfiles>\n</container>\n"));
        QString nav = pageHead(m_options.title, QString())
                      + QStringLiteral("<nav epub:type=\"toc\" id=\"toc\">\n<h1>%1</h1>\n<ol>\n").arg(xmlEscaped(m_options.title));
        for (qsizetype i = 0; i < m_spine.size(); ++i)
            nav += QStringLiteral("<li><a href=\"%1\">%2</a></li>\n").arg(m_spine[i], m_titles[i]);
        nav += QStringLiteral("</ol>\n</nav>\n</body>\n</html>\n");

        const QString coverPage =
            pageHead(QStringLiteral("Cover"), QString())
            + QStringLiteral("<img src=\"images/cover.png\" alt=\"Cover\" style=\"max-width:100%\"/>\n</body>\n</html>\n");

        // The navigation document is listed in the manifest but not in the spine, so it serves as
        // the contents list without being a page to read through.
        QString manifest = QStringLiteral("<item id=\"nav\" href=\"nav.xhtml\" media-type=\"application/xhtml+xml\" "
                                          "properties=\"nav\"/>\n");
        QString spine;
        const bool cover = !m_cover.isNull();
        // The cover's itemref is written before those of the pages, which makes it the first thing
        // shown.
        if (cover) {
            manifest += QStringLiteral("<item id=\"cover-image\" href=\"images/cover.png\" media-type=\"image/png\" "
                                       "properties=\"cover-image\"/>\n<item id=\"cover\" href=\"cover.xhtml\" "
                                       "media-type=\"application/xhtml+xml\"/>\n");
            spine += QStringLiteral("<itemref idref=\"cover\"/>\n");
        }
        int serial = 0;
        // Ids follow the order of the items, while only pages enter the spine. A reflowable first
        // page with two pictures gives item1 and item2 for the pictures and item3 for the page, so
        // the spine names item3.
        for (const Item &item : m_items) {
            const QString id = QStringLiteral("item%1").arg(++serial);
            manifest += QStringLiteral("<item id=\"%1\" href=\"%2\" media-type=\"%3\"/>\n").arg(id, item.href, item.type);
            if (m_spine.contains(item.href))
                spine += QStringLiteral("<itemref idref=\"%1\"/>\n").arg(id);
        }
        // EPUB wants this time in UTC to the second. The Z is literal text, true only because the
        // time is taken in UTC.
        const QString modified = QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ"));
        // All six values go in through a single arg call, so a percent sign and digit in the title
        // cannot be taken for a later placeholder.
        const QString opf =
            QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<package xmlns=\"http://www.idpf.org/2007/opf\" "
                           "version=\"3.0\" unique-identifier=\"bookid\">\n<metadata "
                           "xmlns:dc=\"http://purl.org/dc/elements/1.1/\">\n<dc:identifier id=\"bookid\">urn:uuid:%1"
                           "</dc:identifier>\n<dc:title>%2</dc:title>\n<dc:language>en</dc:language>\n"
                           "<meta property=\"dcterms:modified\">%3</meta>\n%4</metadata>\n<manifest>\n%5</manifest>\n"
                           "<spine>\n%6</spine>\n</package>\n")
                .arg(QUuid::createUuid().toString(QUuid::WithoutBraces), xmlEscaped(m_options.title), modified,
                     m_fixed ? QStringLiteral("<meta property=\"rendition:layout\">pre-paginated</meta>\n") : QString(),
                     manifest, spine);
        zip.add(QStringLiteral("OEBPS/content.opf"), opf.toUtf8());
        zip.add(QStringLiteral("OEBPS/nav.xhtml"), nav.toUtf8());
        if (cover) {
            // A chosen cover is encoded again as PNG whatever it was, which is why the manifest
            // can give it a fixed name and type.
            zip.add(QStringLiteral("OEBPS/images/cover.png"), pngOf(m_cover));
            zip.add(QStringLiteral("OEBPS/cover.xhtml"), coverPage.toUtf8());
        }
        // Hrefs are relative to content.opf, so the entries need its folder in front.
        for (const Item &item : m_items)
            zip.add(QStringLiteral("OEBPS/") + item.href, item.data);
        return zip.write(m_target, error);
    }

private:
    // One file of the book: href is both its manifest address and, below OEBPS, its place in the
    // zip.
    struct Item {
        QString href;
        QString type;
        QString properties;
        QByteArray data;
    };

    ConvertOptions m_options;
    bool m_fixed;
    QString m_target;
    QTemporaryDir m_work;
    QImage m_cover;
    QList<Item> m_items;
    QStringList m_spine;
    QStringList m_titles;
};

} // namespace

std::unique_ptr<OutputWriter> newEpubWriter(const ConvertOptions &options) { return std::make_unique<EpubWriter>(options); }

} // namespace transmute
