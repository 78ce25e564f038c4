// The formats MuPDF writes itself: text, HTML, Word, page images.
#include "OutputWriter.h"
#include "ZipPackage.h"

#include "transmute/DVTables.h"

#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QStringList>

#include <algorithm>

namespace transmute {

namespace {

// A short write counts as failure, not just an error return. QFile buffers, so a full disk may
// show up only at a later flush. The message names the file, and error may be null.
bool writeAll(QFile &file, const QByteArray &bytes, QString *error)
{
    if (file.write(bytes) == bytes.size())
        return true;
    if (error)
        *error = QStringLiteral("Cannot write %1: %2").arg(file.fileName(), file.errorString());
    return false;
}

// UTF-8 text, a form feed between pages.
class TextWriter final : public OutputWriter {
public:
    bool begin(fz_context *, const QString &target, QString *error) override
    {
        // Truncate drops whatever an earlier attempt left at this path.
        m_file.setFileName(target);
        if (m_file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return true;
        *error = m_file.errorString();
        return false;
    }
    bool addPage(fz_context *ctx, const SourcePage &page, QString *error) override
    {
        // Flags 0 ask for text alone; pageMarkup passes FZ_STEXT_PRESERVE_IMAGES where it needs
        // pictures.
        fz_stext_page *text = sourceStext(ctx, page, 0, error);
        if (!text)
            return false;
        fz_buffer *buffer = nullptr;
        fz_output *out = nullptr;
        // Both pointers live outside the guarded block, so a failure halfway still leaves them for
        // the drops below, which accept null in MuPDF. Closing the output flushes it, so the
        // buffer is complete only after that.
        const bool ok = fzGuard(ctx, error, [&] {
            buffer = fz_new_buffer(ctx, 4096);
            out = fz_new_output_with_buffer(ctx, buffer);
            fz_print_stext_page_as_text(ctx, out, text);
            fz_close_output(ctx, out);
        });
        QByteArray bytes = ok ? bufferBytes(ctx, buffer) : QByteArray();
        fz_drop_output(ctx, out);
        fz_drop_buffer(ctx, buffer);
        fz_drop_stext_page(ctx, text);
        if (!ok)
            return false;
        // The separator goes before each page but the first: three pages give one, form feed, two,
        // form feed, three, with nothing trailing. The count moves only after a page was
        // extracted.
        if (m_pages++ > 0)
            bytes.prepend('\f');
        return writeAll(m_file, bytes, error);
    }
    bool finish(fz_context *, QString *error) override
    {
        // Flushing here brings out write errors that buffering held back, while they can still
        // fail the conversion.
        if (m_file.flush())
            return true;
        *error = m_file.errorString();
        return false;
    }
    void abandon(fz_context *) override { m_file.close(); }

private:
    QFile m_file;
    int m_pages = 0;
};

// Index.html with its images in images/: type 0 positioned, 1 flowing.
class HtmlWriter final : public OutputWriter {
public:
    explicit HtmlWriter(const ConvertOptions &options) : m_xhtml(options.htmlType == 1) {}
    bool writesFolder() const override { return true; }
    bool begin(fz_context *ctx, const QString &target, QString *error) override
    {
        // The folder must be called images and sit beside Index.html, because pageMarkup builds
        // each src from the last part of the folder path it is given.
        m_images = QDir(target).filePath(QStringLiteral("images"));
        m_file.setFileName(QDir(target).filePath(QStringLiteral("Index.html")));
        if (!QDir().mkpath(m_images) || !m_file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            *error = QStringLiteral("Cannot write in %1.").arg(target);
            return false;
        }
        return writeAll(m_file, markupHeader(ctx, m_xhtml), error);
    }
    bool addPage(fz_context *ctx, const SourcePage &page, QString *error) override
    {
        // Null is the failure sign and comes with the error already set; an empty array would
        // still pass. With this prefix, the second picture of page 3 becomes images/page3_2 plus
        // its extension.
        const QByteArray markup = pageMarkup(ctx, page, m_xhtml, m_images, QStringLiteral("page"), nullptr, error);
        return !markup.isNull() && writeAll(m_file, markup, error);
    }
    // Writes the closing tags that markupHeader's opening ones wait for. The rmdir result is
    // ignored on purpose: it refuses a folder that holds files, so written pictures stay.
    bool finish(fz_context *, QString *error) override
    {
        if (!writeAll(m_file, markupTrailer(m_xhtml), error))
            return false;
        m_file.close();
        // No empty images folder beside a page without pictures.
        QDir().rmdir(m_images);
        return true;
    }
    void abandon(fz_context *) override { m_file.close(); }

private:
    bool m_xhtml;
    QString m_images;
    QFile m_file;
};

// MuPDF's Word writer over the chosen pages.
class DocxWriter final : public OutputWriter {
public:
    bool begin(fz_context *ctx, const QString &target, QString *error) override
    {
        m_target = target;
        const QByteArray path = QFile::encodeName(target);
        // This pointer looks into path's storage, so path has to live until the writer has been
        // created.
        const char *p = path.constData();
        return fzGuard(ctx, error, [&] { m_writer = fz_new_docx_writer(ctx, p, ""); });
    }
    bool addPage(fz_context *ctx, const SourcePage &page, QString *error) override
    {
        fz_device *dev = nullptr;
        // If no page could be begun there is none to end, so this failure returns at once.
        if (!fzGuard(ctx, error, [&] { dev = fz_begin_page(ctx, m_writer, page.bounds); }))
            return false;
        const bool ran = runSourcePage(ctx, page, dev, fz_identity, true, error);
        // The page is ended either way: the writer owns the device.
        const bool ended = fzGuard(ctx, ran ? error : nullptr, [&] { fz_end_page(ctx, m_writer); });
        return ran && ended;
    }
    bool finish(fz_context *ctx, QString *error) override
    {
        // Closing completes the document and dropping frees the writer, so the drop happens even
        // when closing failed. Clearing m_writer lets a later abandon drop null harmlessly. The
        // XML is rewritten last, since the zip is whole only after closing, and not at all if
        // closing failed.
        const bool ok = fzGuard(ctx, error, [&] { fz_close_document_writer(ctx, m_writer); });
        fz_drop_document_writer(ctx, m_writer);
        m_writer = nullptr;
        return ok && rewriteZipEntry(m_target, QStringLiteral("word/document.xml"),
                                     [](const QByteArray &xml) { return tablesWhole(lineBreaksOutOfText(xml)); }, error);
    }
    void abandon(fz_context *ctx) override
    {
        // Dropped without closing, since the result is thrown away; m_writer is still null if
        // begin failed.
        fz_drop_document_writer(ctx, m_writer);
        m_writer = nullptr;
    }

private:
    // The writer puts line breaks inside text elements, where Word's format
    // has no place for them (readers drop the text after the first): each
    // break goes between two text elements instead.
    static QByteArray lineBreaksOutOfText(const QByteArray &xml)
    {
        // Copies the gaps between text elements unchanged and edits only their insides. For
        // example, a, break, b in one w:t becomes a w:t with a, the break, then a w:t with b,
        // whose space attribute keeps leading blanks.
        QByteArray out;
        out.reserve(xml.size() + 1024);
        qsizetype at = 0;
        while (true) {
            qsizetype open = xml.indexOf("<w:t", at);
            // The same four characters also begin w:tbl, w:tr, w:tc and w:tab, so a match counts
            // only when a closing bracket or a space follows.
            while (open >= 0 && open + 4 < xml.size() && xml[open + 4] != '>' && xml[open + 4] != ' ')
                open = xml.indexOf("<w:t", open + 4);
            const qsizetype close = open < 0 ? -1 : xml.indexOf("</w:t>", open);
            if (close < 0) {
                out += xml.mid(at);
                return out;
            }
            out += xml.mid(at, open - at);
            QByteArray text = xml.mid(open, close - open);
            text.replace("<w:br/>", "</w:t><w:br/><w:t xml:space=\"preserve\">");
            out += text;
            // Resumes at the closing tag itself, which the next round copies as part of the gap.
            at = close;
        }
    }

    // Its tables lack the column grid the format requires and keep their
    // layout outside the table properties; readers refuse such tables.
    static QByteArray tablesWhole(const QByteArray &xml)
    {
        // Rebuilds what stands between the table's opening tag and its first row. A bare w:jc
        // before a row of three cells ends up inside a w:tblPr, followed by a w:tblGrid of three
        // w:gridCol. A table without any row ends the scan, and the rest is copied as it is.
        QByteArray out;
        out.reserve(xml.size() + 1024);
        qsizetype at = 0;
        while (true) {
            const qsizetype table = xml.indexOf("<w:tbl>", at);
            const qsizetype row = table < 0 ? -1 : xml.indexOf("<w:tr>", table);
            if (row < 0) {
                out += xml.mid(at);
                return out;
            }
            // 7 is the length of the opening tag, so the preamble starts right behind it.
            const qsizetype start = table + 7;
            QByteArray preamble = xml.mid(start, row - start);
            out += xml.mid(at, start - at);
            if (!preamble.contains("<w:tblGrid")) {
                const qsizetype rowEnd = xml.indexOf("</w:tr>", row);
                const QByteArray firstRow = xml.mid(row, rowEnd < 0 ? 0 : rowEnd - row);
                // The first row's cells set the column count. A row with no end tag counts as
                // empty, and the grid then gets the minimum of one column.
                const int columns = std::max<int>(1, int(firstRow.count("<w:tc>")));
                QByteArray grid = "<w:tblGrid>";
                for (int i = 0; i < columns; ++i)
                    grid += "<w:gridCol/>";
                grid += "</w:tblGrid>";
                // The format wants properties, then grid, then rows, so the grid goes straight
                // after the properties, whether they were there or are wrapped here.
                if (preamble.contains("<w:tblPr"))
                    preamble.replace("</w:tblPr>", "</w:tblPr>" + grid);
                else
                    preamble = "<w:tblPr>" + preamble.trimmed() + "</w:tblPr>" + grid;
            }
            out += preamble;
            // Going on from the row, not from the table's end, means a table nested in a cell is
            // found and mended too.
            at = row;
        }
    }

    fz_document_writer *m_writer = nullptr;
    QString m_target;
};

// <base>_<page>.<ext> at 150 dpi (type 0), or the pictures each page holds
// as <base>_<page>_<n>.<ext> (type 1).
class ImageWriter final : public OutputWriter {
public:
    explicit ImageWriter(const ConvertOptions &options)
        : m_options(options), m_ext(DVImageExtension(options.imageFormat))
    {
    }
    bool writesFolder() const override { return true; }
    bool begin(fz_context *, const QString &target, QString *) override
    {
        // Nothing is created here: the folder must already exist, because the image writers do not
        // make folders.
        m_folder = target;
        return true;
    }
    bool addPage(fz_context *ctx, const SourcePage &page, QString *error) override
    {
        // PNG page pictures are saved straight from the page; other formats go through a QImage
        // and save().
        if (m_options.imageType != 1 && m_options.imageFormat == DVImageFormatPNG)
            return saveSourcePagePng(
                ctx, page, 150,
                QDir(m_folder).filePath(QStringLiteral("%1_%2.png").arg(m_options.baseName).arg(page.number)), error);
        if (m_options.imageType != 1) {
            const QImage image = renderSourcePage(ctx, page, 150, error);
            return !image.isNull() && save(image, QStringLiteral("%1_%2").arg(m_options.baseName).arg(page.number), error);
        }
        // In this mode a page without pictures writes no file and still succeeds.
        PageContent content;
        if (!readPageContent(ctx, page, true, &content, error))
            return false;
        int serial = 0;
        for (const ContentBlock &block : content.blocks) {
            // The serial advances for image blocks only. Text, picture, text, picture on page 4 of
            // report gives report_4_1 and report_4_2.
            if (block.isImage
                && !save(block.image, QStringLiteral("%1_%2_%3").arg(m_options.baseName).arg(page.number).arg(++serial),
                         error))
                return false;
        }
        return true;
    }
    bool finish(fz_context *, QString *) override { return true; }

private:
    bool save(const QImage &image, const QString &stem, QString *error)
    {
        // The extension is appended to the whole stem, so a base name with dots, such as v1.2,
        // stays intact.
        QImageWriter writer(QDir(m_folder).filePath(stem + QLatin1Char('.') + m_ext));
        // Set explicitly, so the encoder does not depend on Qt's reading of the file name.
        writer.setFormat(m_ext.toLatin1());
        if (m_options.imageFormat == DVImageFormatJPEG)
            writer.setQuality(90);
        if (writer.write(image))
            return true;
        *error = QStringLiteral("Cannot write %1: %2").arg(writer.fileName(), writer.errorString());
        return false;
    }

    ConvertOptions m_options;
    QString m_ext;
    QString m_folder;
};

} // namespace

// Each factory takes the options, used or not, so makeOutputWriter can call them alike.
std::unique_ptr<OutputWriter> newTextWriter(const ConvertOptions &) { return std::make_unique<TextWriter>(); }
std::unique_ptr<OutputWriter> newHtmlWriter(const ConvertOptions &options) { return std::make_unique<HtmlWriter>(options); }
std::unique_ptr<OutputWriter> newDocxWriter(const ConvertOptions &) { return std::make_unique<DocxWriter>(); }
std::unique_ptr<OutputWriter> newImageWriter(const ConvertOptions &options) { return std::make_unique<ImageWriter>(options); }

} // namespace transmute
