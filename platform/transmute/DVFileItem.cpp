/*
 * Turns a path into a converter item by opening the PDF, sorting it into damaged, locked or
 * readable, and choosing its pages. The output formats come from the shared config, and a check of
 * the first pages marks files that look scanned. A locked file keeps a page count of zero until
 * tryPassword opens it again and fills in what was missing. Each opening uses an engine context of
 * its own, and the document is dropped before that context goes.
 */
#include "DVFileItem.h"

#include "DVConfig.h"
#include "DVTables.h"
#include "transmute/engine/Fitz.h"
#include "transmute/engine/SourcePage.h"

#include <QFileInfo>

namespace {

// No text character on the first three pages, and on each an image that
// covers at least half of it.
bool looksScanned(fz_context *ctx, fz_document *doc, int pageCount)
{
    const int n = std::min(pageCount, 3);
    // Without this an empty document would skip the loop and count as scanned.
    if (n == 0)
        return false;
    for (int i = 0; i < n; ++i) {
        fz_page *page = nullptr;
        fz_stext_page *text = nullptr;
        fz_stext_options options{};
        options.flags = FZ_STEXT_PRESERVE_IMAGES | FZ_STEXT_MEDIABOX_CLIP;
        if (!transmute::fzGuard(ctx, nullptr, [&] {
                page = fz_load_page(ctx, doc, i);
                text = fz_new_stext_page_from_page(ctx, page, &options);
            })) {
            fz_drop_page(ctx, page);
            return false;
        }
        const fz_rect bounds = fz_bound_page(ctx, page);
        const float area = (bounds.x1 - bounds.x0) * (bounds.y1 - bounds.y0);
        bool hasText = false;
        bool bigImage = false;
        for (fz_stext_block *b = text->first_block; b; b = b->next) {
            if (b->type == FZ_STEXT_BLOCK_IMAGE) {
                const fz_rect r = fz_intersect_rect(b->bbox, bounds);
                // Images are measured one at a time, not added up: a 600 by 800 page has an area
                // of 480000, so a single image must cover 240000 of it after clipping to the page.
                if (!fz_is_empty_rect(r) && (r.x1 - r.x0) * (r.y1 - r.y0) >= area / 2)
                    bigImage = true;
                continue;
            }
            // Spaces and control characters do not count as text, so a scan with stray blanks
            // still passes.
            for (fz_stext_line *l = b->u.t.first_line; l; l = l->next)
                for (fz_stext_char *c = l->first_char; c; c = c->next)
                    hasText = hasText || c->c > ' ';
        }
        fz_drop_stext_page(ctx, text);
        fz_drop_page(ctx, page);
        if (hasText || !bigImage)
            return false;
    }
    return true;
}

} // namespace

std::shared_ptr<DVFileItem> DVFileItem::fileItemWithFile(const QString &path)
{
    std::shared_ptr<DVFileItem> item(new DVFileItem);
    item->m_srcFilePath = path;
    item->m_fileSize = QFileInfo(path).size();
    DVConfig &config = DVConfig::share();
    item->m_outFormat =
        DVOutputFormatFromString(config.valueForKey(QString::fromLatin1(DVPrefKey_defaultOutputDocumentFormatString)).toString());
    item->m_imageFormat = config.defaultOutputImageFormatID();

    transmute::FzContext ctx;
    fz_document *doc = transmute::openPdf(ctx, path);
    if (!doc) {
        // The item is still returned, with its size and formats set but no pages.
        item->m_isDamaged = true;
        return item;
    }
    int needs = 0;
    int count = 0;
    const bool ok = transmute::fzGuard(ctx, nullptr, [&] {
        needs = fz_needs_password(ctx, doc);
        if (!needs)
            count = fz_count_pages(ctx, doc);
    });
    if (!ok || (!needs && transmute::hasMissingPages(ctx, doc, count))) {
        item->m_isDamaged = true;
    } else if (needs) {
        item->m_isEncrypted = true;
    } else {
        item->m_pageCount = count;
        item->m_isOCRDocument = looksScanned(ctx, doc, count);
    }
    // Pages are 1-based: a 12-page file gets 1 to 12, while a damaged or locked one keeps an empty
    // set.
    if (item->m_pageCount > 0)
        item->m_pageIndexes.addIndexesInRange(1, uint64_t(item->m_pageCount));
    fz_drop_document(ctx, doc);
    return item;
}

QString DVFileItem::outputExtensionName() const
{
    return DVOutputExtension(m_outFormat, m_imageFormat);
}

bool DVFileItem::tryPassword(const QString &password)
{
    transmute::FzContext ctx;
    fz_document *doc = transmute::openPdf(ctx, m_srcFilePath);
    if (!doc)
        return false;
    bool opened = transmute::authenticate(ctx, doc, password) != 0;
    int count = 0;
    if (opened && !transmute::fzGuard(ctx, nullptr, [&] { count = fz_count_pages(ctx, doc); }))
        opened = false;
    // A password that fails leaves the item as it was, including one stored earlier.
    if (opened) {
        m_password = password;
        if (m_isEncrypted || m_pageCount == 0) {
            // Locked until now: its facts can be read at last.
            const bool wasEmpty = m_pageIndexes.isEmpty();
            m_pageCount = count;
            m_isOCRDocument = looksScanned(ctx, doc, count);
            // A page choice made before the unlock is kept; an empty one becomes the whole file.
            if (wasEmpty && count > 0)
                m_pageIndexes.addIndexesInRange(1, uint64_t(count));
        }
    }
    fz_drop_document(ctx, doc);
    return opened;
}
