/*
 * Reads and draws one source page, together with the recognised text laid over it when there is
 * any. runSourcePage plays both layers into a device; sourceStext collects them as structured
 * text, and readPageContent turns that into blocks, lines and spans held in Qt types. The two
 * rendering functions draw the page itself without the recognised layer. Engine objects made here
 * are dropped before returning, except the text page from sourceStext, which the caller must drop.
 */
#include "SourcePage.h"

#include <QFile>

namespace transmute {

namespace {

// Passes recognised text on as filled text: the text-only PDF draws it
// invisibly, which some writers (the Word one) leave out.
struct TextForwarder {
    // Must stay the first member: the callbacks get a pointer to it and cast that back to the
    // whole struct.
    fz_device super;
    fz_device *target;
};

void forwardFill(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix ctm, fz_colorspace *cs,
                 const float *color, float alpha, fz_color_params params)
{
    fz_fill_text(ctx, reinterpret_cast<TextForwarder *>(dev)->target, text, ctm, cs, color, alpha, params);
}

// Invisible text comes without a colour, so it is passed on as opaque black.
void forwardIgnore(fz_context *ctx, fz_device *dev, const fz_text *text, fz_matrix ctm)
{
    const float black[3] = {0, 0, 0};
    fz_fill_text(ctx, reinterpret_cast<TextForwarder *>(dev)->target, text, ctm, fz_device_rgb(ctx), black, 1,
                 fz_default_color_params);
}

// Callbacks that are not set stay null, so images and paths of the recognised page are not drawn.
// The target is borrowed: dropping the forwarder leaves it open for its owner.
fz_device *newTextForwarder(fz_context *ctx, fz_device *target)
{
    auto *dev = fz_new_derived_device(ctx, TextForwarder);
    dev->super.fill_text = forwardFill;
    dev->super.ignore_text = forwardIgnore;
    dev->target = target;
    return &dev->super;
}

QRectF rectOf(fz_rect r)
{
    return QRectF(QPointF(r.x0, r.y0), QPointF(r.x1, r.y1));
}

} // namespace

bool runSourcePage(fz_context *ctx, const SourcePage &page, fz_device *dev, fz_matrix ctm, bool withText,
                   QString *error)
{
    return fzGuard(ctx, error, [&] {
        // A null cookie means the run can't be stopped or watched midway.
        fz_run_page(ctx, page.page, dev, ctm, nullptr);
        if (withText && page.ocrPage) {
            fz_device *forward = newTextForwarder(ctx, dev);
            fz_try(ctx)
            {
                // The matrices apply from left to right: ocrMatrix first brings recognised text
                // into the page's coordinates, then ctm treats it like the rest of the page.
                fz_run_page(ctx, page.ocrPage, forward, fz_concat(page.ocrMatrix, ctm), nullptr);
                fz_close_device(ctx, forward);
            }
            // Runs on success and on error, before the catch passes the error to fzGuard.
            fz_always(ctx) { fz_drop_device(ctx, forward); }
            fz_catch(ctx) { fz_rethrow(ctx); }
        }
    });
}

fz_stext_page *sourceStext(fz_context *ctx, const SourcePage &page, int flags, QString *error)
{
    fz_stext_page *text = nullptr;
    fz_device *dev = nullptr;
    fz_stext_options options{};
    // As MuPDF's own tools: text outside the page is not part of it.
    options.flags = flags | FZ_STEXT_MEDIABOX_CLIP;
    const bool made = fzGuard(ctx, error, [&] {
        text = fz_new_stext_page(ctx, page.bounds);
        dev = fz_new_stext_device(ctx, text, &options);
    });
    // If the device could not be made, the text page may already exist and has to be dropped.
    if (!made) {
        fz_drop_stext_page(ctx, text);
        return nullptr;
    }
    bool ok = runSourcePage(ctx, page, dev, fz_identity, true, error);
    // Closing is tried even after a failed run, since && ok comes last. The error pointer is
    // withheld in that case, so the first message is not overwritten.
    ok = fzGuard(ctx, ok ? error : nullptr, [&] { fz_close_device(ctx, dev); }) && ok;
    fz_drop_device(ctx, dev);
    if (!ok) {
        fz_drop_stext_page(ctx, text);
        return nullptr;
    }
    return text;
}

QImage renderSourcePage(fz_context *ctx, const SourcePage &page, double dpi, QString *error)
{
    fz_pixmap *pix = nullptr;
    // PDF units are 1/72 inch: 144 dpi gives a scale of 2, and a page 600 units wide becomes 1200
    // pixels.
    const fz_matrix ctm = fz_scale(float(dpi / 72.0), float(dpi / 72.0));
    if (!fzGuard(ctx, error, [&] { pix = fz_new_pixmap_from_page(ctx, page.page, ctm, fz_device_rgb(ctx), 0); }))
        return {};
    const int w = fz_pixmap_width(ctx, pix);
    const int h = fz_pixmap_height(ctx, pix);
    const QImage view(fz_pixmap_samples(ctx, pix), w, h, int(fz_pixmap_stride(ctx, pix)), QImage::Format_RGB888);
    // The view only borrows the pixmap's samples; a deep copy is needed before the pixmap is
    // dropped.
    QImage copy = view.copy();
    fz_drop_pixmap(ctx, pix);
    return copy;
}

bool saveSourcePagePng(fz_context *ctx, const SourcePage &page, double dpi, const QString &path, QString *error)
{
    const QByteArray name = QFile::encodeName(path);
    const char *p = name.constData();
    fz_pixmap *pix = nullptr;
    const fz_matrix ctm = fz_scale(float(dpi / 72.0), float(dpi / 72.0));
    const bool ok = fzGuard(ctx, error, [&] {
        pix = fz_new_pixmap_from_page(ctx, page.page, ctm, fz_device_rgb(ctx), 0);
        fz_save_pixmap_as_png(ctx, pix, p);
    });
    // Also reached when rendering failed; dropping a null pixmap does nothing.
    fz_drop_pixmap(ctx, pix);
    return ok;
}

QImage imageFromFz(fz_context *ctx, fz_image *image)
{
    fz_pixmap *pix = nullptr;
    fz_pixmap *rgb = nullptr;
    if (!fzGuard(ctx, nullptr, [&] {
            pix = fz_get_pixmap_from_image(ctx, image, nullptr, nullptr, nullptr, nullptr);
            // Grey, CMYK or transparent images are converted to plain RGB, because the QImage
            // below expects three bytes per pixel. An image already in that form skips the extra
            // copy.
            if (pix->colorspace != fz_device_rgb(ctx) || pix->alpha)
                rgb = fz_convert_pixmap(ctx, pix, fz_device_rgb(ctx), nullptr, nullptr, fz_default_color_params, 0);
        })) {
        fz_drop_pixmap(ctx, pix);
        return {};
    }
    fz_pixmap *use = rgb ? rgb : pix;
    QImage copy;
    // With any other number of components the samples would be misread, so a null image is
    // returned.
    if (fz_pixmap_components(ctx, use) == 3)
        copy = QImage(fz_pixmap_samples(ctx, use), fz_pixmap_width(ctx, use), fz_pixmap_height(ctx, use),
                      int(fz_pixmap_stride(ctx, use)), QImage::Format_RGB888)
                   .copy();
    fz_drop_pixmap(ctx, rgb);
    fz_drop_pixmap(ctx, pix);
    return copy;
}

// Looks at the page's own text, not at a recognised layer. An error gives the same answer as a
// page without text, and the search ends at the first character above a space.
bool pageHasText(fz_context *ctx, fz_page *page)
{
    fz_stext_page *text = nullptr;
    fz_stext_options options{};
    options.flags = FZ_STEXT_MEDIABOX_CLIP;
    if (!fzGuard(ctx, nullptr, [&] { text = fz_new_stext_page_from_page(ctx, page, &options); }))
        return false;
    bool found = false;
    for (fz_stext_block *b = text->first_block; b && !found; b = b->next) {
        if (b->type != FZ_STEXT_BLOCK_TEXT)
            continue;
        for (fz_stext_line *l = b->u.t.first_line; l && !found; l = l->next)
            for (fz_stext_char *c = l->first_char; c && !found; c = c->next)
                found = c->c > ' ';
    }
    fz_drop_stext_page(ctx, text);
    return found;
}

// Spans are joined with nothing between them; spaces are already characters inside the spans.
QString TextLine::text() const
{
    QString out;
    for (const TextSpan &s : spans)
        out += s.text;
    return out;
}

// Appends to out->blocks without clearing it, so pass a fresh PageContent for each page. When the
// text cannot be read, out is left untouched.
bool readPageContent(fz_context *ctx, const SourcePage &page, bool images, PageContent *out, QString *error)
{
    fz_stext_page *text = sourceStext(ctx, page, images ? FZ_STEXT_PRESERVE_IMAGES : 0, error);
    if (!text)
        return false;
    out->bounds = rectOf(page.bounds);
    for (fz_stext_block *b = text->first_block; b; b = b->next) {
        ContentBlock block;
        block.box = rectOf(b->bbox);
        if (b->type == FZ_STEXT_BLOCK_IMAGE) {
            block.isImage = true;
            block.image = imageFromFz(ctx, b->u.i.image);
            // An image that could not be decoded is left out, and the page still succeeds.
            if (!block.image.isNull())
                out->blocks.push_back(std::move(block));
            continue;
        }
        for (fz_stext_line *l = b->u.t.first_line; l; l = l->next) {
            TextLine line;
            line.box = rectOf(l->bbox);
            for (fz_stext_char *c = l->first_char; c; c = c->next) {
                // A character's quad may be slanted; its upright bounding box is used instead.
                const fz_rect q = fz_rect_from_quad(c->quad);
                const char *name = fz_font_name(ctx, c->font);
                const QString font = QString::fromUtf8(name ? name : "");
                // Keeps the low 24 bits, red, green and blue: 0xFFFF0000 becomes 0xFF0000.
                const unsigned color = unsigned(c->color) & 0xFFFFFFu;
                // A new span begins where font, size or colour differs from the character before.
                // "Total 42" with the number in a bold font gives two spans, "Total " and "42".
                if (line.spans.empty() || line.spans.back().font != font || line.spans.back().size != double(c->size)
                    || line.spans.back().color != color) {
                    TextSpan span;
                    span.font = font;
                    span.size = c->size;
                    span.bold = fz_font_is_bold(ctx, c->font);
                    span.italic = fz_font_is_italic(ctx, c->font);
                    span.color = color;
                    span.box = rectOf(q);
                    line.spans.push_back(std::move(span));
                }
                TextSpan &span = line.spans.back();
                // A character above U+FFFF takes two QString units, so text can be longer than
                // chars; do not index one by the other.
                span.text += QString::fromUcs4(reinterpret_cast<const char32_t *>(&c->c), 1);
                span.box = span.box.united(rectOf(q));
                span.chars.push_back({char32_t(c->c), rectOf(q), QPointF(c->origin.x, c->origin.y)});
                // Overwritten by each character, so the last one sets the line's baseline.
                line.baseline = c->origin.y;
            }
            if (!line.spans.empty())
                block.lines.push_back(std::move(line));
        }
        // Text blocks without a single character are not passed on.
        if (!block.lines.empty())
            out->blocks.push_back(std::move(block));
    }
    fz_drop_stext_page(ctx, text);
    return true;
}

} // namespace transmute
