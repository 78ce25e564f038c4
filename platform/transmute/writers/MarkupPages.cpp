/*
 * Turns a page's text into HTML or XHTML through MuPDF's printers and makes the result fit to
 * stand in a file. pageMarkup extracts the text, prints it, strips character references XML
 * forbids, then moves embedded pictures out into files and points the markup at them. A caller
 * that wants a whole document writes markupHeader first, the pages next and markupTrailer last.
 * Page functions signal failure with a null array.
 */
#include "OutputWriter.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace transmute {

namespace {

// With header set, text and id are not read, so text may be null. On failure the result stays
// null, which callers tell apart from empty, and the drops below still free whatever was created.
QByteArray printed(fz_context *ctx, fz_stext_page *text, bool xhtml, int id, bool header, QString *error)
{
    fz_buffer *buffer = nullptr;
    fz_output *out = nullptr;
    QByteArray bytes;
    const bool ok = fzGuard(ctx, error, [&] {
        buffer = fz_new_buffer(ctx, 4096);
        out = fz_new_output_with_buffer(ctx, buffer);
        if (header && xhtml)
            fz_print_stext_header_as_xhtml(ctx, out);
        else if (header)
            fz_print_stext_header_as_html(ctx, out);
        else if (xhtml)
            fz_print_stext_page_as_xhtml(ctx, out, text, id);
        else
            fz_print_stext_page_as_html(ctx, out, text, id);
        fz_close_output(ctx, out);
    });
    if (ok)
        bytes = bufferBytes(ctx, buffer);
    fz_drop_output(ctx, out);
    fz_drop_buffer(ctx, buffer);
    return bytes;
}

// MuPDF writes every character outside ASCII as a reference, control
// characters too; XML has no place for those, and readers refuse the page.
QByteArray withoutForbiddenReferences(const QByteArray &markup)
{
    // A reference to character 1 vanishes whole, while &#233; is kept. Something that does not
    // parse as a number is copied unchanged.
    QByteArray out;
    out.reserve(markup.size());
    qsizetype at = 0;
    while (true) {
        const qsizetype found = markup.indexOf("&#", at);
        const qsizetype end = found < 0 ? -1 : markup.indexOf(';', found);
        // The longest valid reference, &#x10FFFF;, has its semicolon 9 places on. One more than 12
        // away belongs to other text, so only the two opening characters are passed over and the
        // scan goes on behind them.
        if (end < 0 || end - found > 12) {
            if (end < 0) {
                out += markup.mid(at);
                return out;
            }
            out += markup.mid(at, found + 2 - at);
            at = found + 2;
            continue;
        }
        const bool hex = found + 2 < markup.size() && (markup[found + 2] == 'x' || markup[found + 2] == 'X');
        bool ok = false;
        const uint c = markup.mid(found + (hex ? 3 : 2), end - found - (hex ? 3 : 2)).toUInt(&ok, hex ? 16 : 10);
        const bool allowed = ok && (c == 0x9 || c == 0xA || c == 0xD || (c >= 0x20 && c < 0xD800)
                                    || (c >= 0xE000 && c < 0xFFFE) || (c >= 0x10000 && c <= 0x10FFFF));
        out += markup.mid(at, found - at);
        if (allowed || !ok)
            out += markup.mid(found, end + 1 - found);
        at = end + 1;
    }
}

} // namespace

QByteArray markupHeader(fz_context *ctx, bool xhtml)
{
    return printed(ctx, nullptr, xhtml, 0, true, nullptr);
}

QByteArray markupTrailer(bool xhtml)
{
    // What MuPDF's own trailers print.
    return xhtml ? QByteArrayLiteral("</body>\n</html>\n") : QByteArrayLiteral("</body>\n</html>\n");
}

QByteArray pageMarkup(fz_context *ctx, const SourcePage &page, bool xhtml, const QString &folder,
                      const QString &prefix, QStringList *written, QString *error)
{
    fz_stext_page *text = sourceStext(ctx, page, FZ_STEXT_PRESERVE_IMAGES, error);
    if (!text)
        return {};
    QByteArray markup = printed(ctx, text, xhtml, page.number, false, error);
    // The pictures are already inside the markup as base64, so the text page is no longer needed.
    fz_drop_stext_page(ctx, text);
    if (markup.isNull())
        return {};
    if (!markup.isEmpty())
        markup = withoutForbiddenReferences(markup);

    // Images become files beside the page, never data: addresses.
    static const QByteArray marker = QByteArrayLiteral("src=\"data:");
    QByteArray out;
    out.reserve(markup.size());
    qsizetype at = 0;
    int serial = 0;
    while (true) {
        const qsizetype found = markup.indexOf(marker, at);
        if (found < 0) {
            out += markup.mid(at);
            break;
        }
        const qsizetype start = found + marker.size();
        const qsizetype end = markup.indexOf('"', start);
        if (end < 0) {
            out += markup.mid(at);
            break;
        }
        const QByteArray uri = markup.mid(start, end - start);
        const qsizetype comma = uri.indexOf(',');
        // For image/jpeg;base64 before the comma, the steps below give jpeg;base64, then jpeg,
        // then jpg. Without a comma the type is empty and the extension is bin.
        const QByteArray type = uri.left(comma < 0 ? 0 : comma);
        QByteArray ext = type.startsWith("image/") ? type.mid(6) : QByteArray("bin");
        if (ext.contains(';'))
            ext = ext.left(ext.indexOf(';'));
        if (ext == "jpeg")
            ext = "jpg";
        const QByteArray data = QByteArray::fromBase64(uri.mid(comma + 1));
        // The serial restarts on each page, so the page number keeps names apart: prefix page,
        // page 3, first picture gives page3_1.jpg.
        const QString name = QStringLiteral("%1%2_%3.%4").arg(prefix).arg(page.number).arg(++serial).arg(QString::fromLatin1(ext));
        QFile file(QDir(folder).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(data) != data.size()) {
            if (error)
                *error = QStringLiteral("Cannot write %1.").arg(file.fileName());
            return {};
        }
        if (written)
            *written << name;
        out += markup.mid(at, found - at);
        // The link is relative, made of the folder's last part and the name. The folder must come
        // without a trailing slash, or that part would be empty.
        out += "src=\"" + QFile::encodeName(QDir(QFileInfo(folder).fileName()).filePath(name)) + '"';
        at = end + 1;
    }
    return out;
}

} // namespace transmute
