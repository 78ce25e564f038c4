/*
 * Ties one annotation to the row widget that shows it. The item is created with an empty row, and
 * reset then reads the annotation and fills in date, page, author and a content that depends on
 * the kind. The annotation is held weakly and the row through a guarded pointer, so either may go
 * first.
 */
#include "MVCommentItem.h"

#include "MVCommentViewCell.h"
#include "localization/MVLocalization.h"

#include "annotation/GXPDFAnnot.h"
#include "common/GXPDFCommon.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "text/GXPDFTextSelector.h"

#include <QApplication>
#include <QPalette>

// The constructor leaves the row blank; the reset here fills it.
std::shared_ptr<MVCommentItem> MVCommentItem::commentItem(const std::shared_ptr<GXPDFPageAnnot> &annot)
{
    auto item = std::make_shared<MVCommentItem>(annot);
    item->reset();
    return item;
}

// ID and kind are copied, so they can still be read after the annotation has gone. The row starts
// without a parent, and the item deletes it.
MVCommentItem::MVCommentItem(const std::shared_ptr<GXPDFPageAnnot> &annot)
    : m_annot(annot)
    , m_id(annot ? annot->ID() : 0)
    , m_kind(annot ? annot->kind() : 0)
{
    m_view = new MVCommentViewCell;
    m_view->setGeometry(0, 0, 100, 100);
}

// The pointer is already null if a parent widget destroyed the row first, which prevents a second
// delete.
MVCommentItem::~MVCommentItem()
{
    if (m_view)
        delete m_view.data();
}

namespace {

// The page text under a text-markup annotation, quadrilateral by quadrilateral.
QString markedText(GXPDFPageAnnot &annot)
{
    const std::shared_ptr<GXPDFPage> &page = annot.pdfPage();
    auto selector = page ? GXPDFTextSelector::pdfObject(page) : nullptr;
    if (!selector)
        return {};
    QString text;
    // Each quadrilateral is reduced to its bounding rectangle and turned into page storage
    // coordinates before the lookup. The pieces are joined with nothing added between them.
    for (const QList<QPointF> &quad : annot.quadPoints()) {
        const QRectF storage = GXPDFCommon::transformRect_Display_To_Storage(GXPDFCommon::rectFromPoints(quad), page.get());
        text += selector->boundedText(storage);
    }
    return text;
}

// Mixes each channel linearly, alpha included: fraction 0 gives the first colour, 1 the second.
QColor blended(const QColor &color, const QColor &toward, double fraction)
{
    auto mix = [fraction](double a, double b) { return a * (1 - fraction) + b * fraction; };
    QColor out;
    out.setRgbF(float(mix(color.redF(), toward.redF())), float(mix(color.greenF(), toward.greenF())),
                float(mix(color.blueF(), toward.blueF())), float(mix(color.alphaF(), toward.alphaF())));
    return out;
}

} // namespace

void MVCommentItem::reset()
{
    auto a = m_annot.lock();
    MVCommentViewCell *r = m_view;
    // With the annotation or the row gone, the last shown texts stay as they are.
    if (!a || !r)
        return;
    const quint32 kind = a->kind();
    m_kind = kind;
    r->setStyle(kind);
    auto dictionary = a->annot();
    const QDateTime date = GXPDFCommon::convertPdfStringToNSDate(dictionary ? dictionary->modifyDate() : QString());
    // In the string's own offset, not the local zone.
    r->setDate(date.isValid() ? date.toString(QStringLiteral("yyyy/MM/dd")) : QString());
    const std::shared_ptr<GXPDFPage> &page = a->pdfPage();
    r->setPageNum(QStringLiteral("%1 %2").arg(getLocalizedString(QStringLiteral("Page"))).arg(page ? page->pageNum() : 0));
    r->setAuthor(a->author());
    switch (kind) {
    case GXPDFPageAnnotKindNote: {
        r->setContent(a->contents());
        QColor color = a->color();
        if (color.isValid())
            color.setAlphaF(0.5f);
        r->setBackgroundColor(color);
        break;
    }
    case GXPDFPageAnnotKindLink:
        if (a->linkType() != 0) {
            r->setContent(a->linkURI());
            r->setUnderlineStyle(true);
        } else {
            // The number is put in after translation, so a translated text may hold %ld at a
            // different place. For page 5 the untranslated key gives "Go to 5 page".
            r->setContent(getLocalizedString(QStringLiteral("Go to %ld page")).replace(QStringLiteral("%ld"), QString::number(a->linkPageNumber())));
            r->setUnderlineStyle(false);
        }
        break;
    case GXPDFPageAnnotKindFreeText:
    case GXPDFPageAnnotKindCallout:
    case GXPDFPageAnnotKindTypewriter:
        r->setContent(a->contents());
        r->setTextColor(a->fontColor());
        break;
    case GXPDFPageAnnotKindHighlight:
    case GXPDFPageAnnotKindUnderline:
    case GXPDFPageAnnotKindStrikeOut: {
        r->setContent(markedText(*a));
        QColor color = a->color();
        // An invalid colour is passed on untouched, because blending would turn it into a valid
        // one. For a valid one, opacity 0.5 mixed with an opaque highlight colour gives an alpha
        // of 0.5 * 0.9 + 1 * 0.1 = 0.55.
        if (color.isValid()) {
            color.setAlphaF(float(a->opacity()));
            color = blended(color, QApplication::palette().color(QPalette::Highlight), 0.1);
        }
        r->setTextBackgroundColor(color);
        break;
    }
    default:
        r->setContent(a->contents());
        break;
    }
}
