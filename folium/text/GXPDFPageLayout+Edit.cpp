// New and removed paragraphs of a page's layout.

#include "GXPDFPageLayout.h"

#include "common/GXPDFCommon.h"
#include "font/GXPDFFont.h"
#include "page/GXPDFPage.h"
#include "GXPDFParagraph.h"
#include "core/GXPDFReversibleOperation.h"
#include "values/strings/GXPDFString.h"
#include "notifications/NotificationCenter.h"

#include <vellum/Ref.h>

using nsVellum::Ref;

std::shared_ptr<GXPDFReversibleOperation> GXPDFPageLayout::newParagraphRectFontFontSizeText(
    std::shared_ptr<GXPDFParagraph> *paragraph, const QRectF &rect, const std::shared_ptr<GXPDFFont> &font,
    double fontSize, const QString &text)
{
    // The new paragraph is turned by the page's own rotation, or not at all without a page.
    QTransform turn;
    turn.rotate(pdfPage() ? pdfPage()->rotate() : 0);
    return newParagraphWithTransformTransformRectFontFontSizeText(paragraph, turn, rect, font, fontSize, text);
}

std::shared_ptr<GXPDFReversibleOperation> GXPDFPageLayout::newParagraphWithTransformTransformRectFontFontSizeText(
    std::shared_ptr<GXPDFParagraph> *paragraph, const QTransform &transform, const QRectF &rect,
    const std::shared_ptr<GXPDFFont> &font, double fontSize, const QString &text)
{
    // Called for its effect, before the engine adds the paragraph: a list fetched afterwards could
    // already contain the new one, and the append below would enter it twice.
    paragraphs();
    if (!pdfPageLayout())
        return nullptr;
    GXPDFPage *page = pdfPage().get();
    // Null text would give no string object at all, so it is replaced by empty text and the engine
    // gets a real, empty string.
    auto string = GXPDFString::string(text.isNull() ? QStringLiteral("") : text);
    // Opposite corners are converted one by one: a rect at (10, 20) sized 100 by 50 sends (10, 20)
    // and (110, 70) through the page transform.
    const QPointF first = GXPDFCommon::transformPoint_Display_To_Storage(rect.topLeft(), page);
    const QPointF second =
        GXPDFCommon::transformPoint_Display_To_Storage(QPointF(rect.x() + rect.width(), rect.y() + rect.height()), page);
    nsVellum::IPDFParagraph *made = nullptr;
    auto record = Ref<nsVellum::IPDFReversibleOperation>::adopt(pdfPageLayout()->CreateParagraph(
        &made, GXPDFCommon::convertNSTransformToPDFMatrix(transform), GXPDFCommon::convertNSPointToPDFPoint(first),
        GXPDFCommon::convertNSPointToPDFPoint(second), font ? font->pdfObjectAs<nsVellum::IPDFFont>() : nullptr, float(fontSize),
        string ? string->pdfWideString() : nullptr));
    // Adopted before the check below, so that a paragraph made without an undo record is still
    // released on the early return.
    auto engineParagraph = Ref<nsVellum::IPDFParagraph>::adopt(made);
    // Both are required. On failure the caller's pointer, the list and the page stay as they were,
    // and no notification goes out.
    if (!record || !engineParagraph)
        return nullptr;
    auto wrapped = std::make_shared<GXPDFParagraph>(engineParagraph.get(), pdfPage());
    if (paragraph)
        *paragraph = wrapped;
    if (m_pdfParagraphs)
        m_pdfParagraphs->append(wrapped);
    auto operation = std::make_shared<GXPDFReversibleOperation>(record.get());
    pdfPage()->updatePageDisplay();
    pdfPage()->setNeedCommitModify(true);
    // Posted last, so an observer that looks at the page finds the list, the display and the
    // modified mark already up to date.
    cocoa::NotificationCenter::defaultCenter().postNotificationName(GXPDFParagraphDidChangeNotification, wrapped.get());
    return operation;
}

std::shared_ptr<GXPDFReversibleOperation> GXPDFPageLayout::removeParagraph(const std::shared_ptr<GXPDFParagraph> &paragraph)
{
    if (!pdfPageLayout() || !paragraph)
        return nullptr;
    auto record = Ref<nsVellum::IPDFReversibleOperation>::adopt(
        pdfPageLayout()->RemoveParagraph(paragraph->pdfParagraph()));
    // No record means the engine did not remove it, so the list must keep its entry.
    if (!record)
        return nullptr;
    if (auto list = paragraphs()) {
        QList<std::shared_ptr<GXPDFParagraph>> kept;
        // Matched by pointer or by equals, since another wrapper may stand for the same paragraph.
        // The survivors go into a separate list, so the one being walked is not changed under the
        // loop.
        for (const auto &p : *list)
            if (p != paragraph && !p->equals(paragraph))
                kept.append(p);
        m_pdfParagraphs = kept;
    }
    auto operation = std::make_shared<GXPDFReversibleOperation>(record.get());
    pdfPage()->updatePageDisplay();
    pdfPage()->setNeedCommitModify(true);
    cocoa::NotificationCenter::defaultCenter().postNotificationName(GXPDFParagraphDidChangeNotification,
                                                                    paragraph.get());
    return operation;
}
