// What the page view draws over the page in edit mode, from its paragraph
// manager: the edited object's frame, the selected text or the caret, the
// hover and selection shadows, and the text an input method composes.

#include "DocumentView/PageList/MVPageView.h"

#include "MVParagraphsManager.h"

#include "Annotations/MVGraphicObject.h"
#include "Annotations/MVGraphicShadow.h"

#include "geometry/GXPDFQuadrangle.h"
#include "page/GXPDFPage.h"
#include "text/GXPDFParagraph.h"

#include <QPainter>
#include <QTextDocument>
#include <QTextLayout>
#include <QTextBlock>

namespace {
constexpr double kMarkedTextFontSize = 16.0;
} // namespace

// Held text is inserted through the manager, so it has to reach the paragraph before cancelAll
// ends the edit it belongs to.
void MVPageView::cancelEditing()
{
    flushHeldText();
    if (m_paragraphManager)
        m_paragraphManager->cancelAll();
}

// Draws the frame of the single edited object, then either its selection or its caret. The caret
// is a separate animated view, so the branches below that show no caret have to stop its animation
// explicitly.
void MVPageView::drawEditingParagraphShadow(QPainter &p)
{
    MVParagraphsManager *m = m_paragraphManager.get();
    // Without a page there is nothing to edit: the caret is left to its owner.
    if (!m || !m->pdfPage())
        return;
    const auto single = m->singleObject();
    if (!single) {
        stopMouseAnnimation();
        return;
    }
    auto box = MVGraphicShadow::allocAndInitEditDashBoxWithRect(m->rectForObject(single));
    auto paragraph = std::dynamic_pointer_cast<GXPDFParagraph>(single);
    box->setGraphicType(paragraph ? MVGraphicObject::EditedLineParagraph : MVGraphicObject::EditedElement);
    box->setSelected(true);
    box->setLineWidth(1);
    box->setLineColor(Qt::blue);
    const int page = m_pdfPage ? int(m_pdfPage->rotate()) : 0;
    // The frame follows the page's turn, and vertical writing adds a quarter turn. A vertical
    // paragraph on a page at 270 gives 360 % 360 = 0; on an unturned page it gives 90.
    const int angle = ((paragraph && paragraph->IsVerticalWriting() ? 90 : 0) + page) % 360;
    p.save();
    box->drawEditedParagraph(p, angle);
    p.restore();
    // A selection replaces the caret, even if the list holds no usable bound: the return after the
    // loop keeps the caret code below from running.
    if (const auto bounds = m->editSelectedBounds()) {
        stopMouseAnnimation();
        for (const auto &bound : *bounds) {
            if (!bound)
                continue;
            auto region = MVGraphicShadow::allocAndInitSelectRegion(bound->rect());
            region->setFillColor(QColor::fromRgbF(0, 0, 1, 0.5f));
            p.save();
            region->drawElementShadowContent(p);
            p.restore();
        }
        return;
    }
    if (m->singleEditSubMode() != MVSingleEditSubModeText) {
        stopMouseAnnimation();
        return;
    }
    // The caret is moved at each paint that gets here, but its animation is started only if it is
    // not running, so that a repaint does not restart it.
    updateCaretPos(m->rectForEditPosition());
    if (!isCursorAnimation())
        startMouseAnnimation();
}

void MVPageView::drawElementShadow(QPainter &p, const std::shared_ptr<GXPDFObject> &object)
{
    if (!m_paragraphManager || !object)
        return;
    auto shadow = MVGraphicShadow::allocAndInitTextBox(m_paragraphManager->rectForObject(object));
    shadow->setGraphicType(MVGraphicObject::ParagraphShadow);
    shadow->setSelected(true);
    p.save();
    shadow->drawParagraphShadowContent(p);
    p.restore();
}

void MVPageView::drawParagraphShadows(QPainter &p)
{
    MVParagraphsManager *m = m_paragraphManager.get();
    if (!m)
        return;
    // The single object has its own frame from drawEditingParagraphShadow, so it gets no shadow
    // here.
    const auto single = m->singleObject();
    if (const auto objects = m->multSelectedObjects())
        for (const auto &object : *objects)
            if (!m->isSameObjectTo(object, single))
                drawElementShadow(p, object);
    const QRectF bounds = m->maxSelectedBounds();
    if (!bounds.isNull()) {
        auto frame = MVGraphicShadow::allocAndInitShadowRect(bounds);
        frame->setLineColor(Qt::blue);
        p.save();
        frame->drawContents(p);
        p.restore();
    }
}

void MVPageView::drawInputMarkedText(QPainter &p)
{
    const QString text = markedText();
    if (text.isEmpty())
        return;
    QFont font = p.font();
    font.setPointSizeF(kMarkedTextFontSize);
    // The whole store is laid out, with just the marked range in grey. The empty test above also
    // rules out a missing mark, so the range taken below has a real location.
    QTextLayout layout(storeText(), font);
    QList<QTextLayout::FormatRange> formats;
    const TextRange marked = markedRange();
    QTextCharFormat grey;
    grey.setForeground(QColor(Qt::lightGray));
    formats.append({int(marked.location), int(marked.length), grey});
    layout.setFormats(formats);
    layout.beginLayout();
    // One line is made and given no width, so endLayout lays it out without wrapping. Its ascent
    // can be read only after that.
    QTextLine line = layout.createLine();
    if (line.isValid())
        line.setPosition(QPointF(0, 0));
    layout.endLayout();
    const QRectF caret = m_caretView ? QRectF(m_caretView->geometry())
                                     : (m_paragraphManager ? m_paragraphManager->rectForEditPosition() : QRectF());
    // 16 * 1.3 = 20.8. With the caret's bottom at y = 100 the box runs from 105 to 125.8 and the
    // baseline lies at 119.2. The text starts at the caret's x, which leaves 5 to its left and 7
    // to its right.
    const double boxHeight = kMarkedTextFontSize * 1.3;
    const QRectF box(caret.x() - 5, caret.y() + caret.height() + 5, layout.boundingRect().width() + 12, boxHeight);
    p.save();
    p.fillRect(box, Qt::white);
    p.setPen(QPen(QColor(255, 128, 0), 1));
    p.drawRect(box);
    // The glyphs' baseline 19.2 points below the caret's bottom.
    const double ascent = line.isValid() ? line.ascent() : 0;
    // The position given to draw is the top of the line, so the ascent is taken off to put the
    // baseline where it is wanted.
    layout.draw(&p, QPointF(caret.x(), caret.y() + caret.height() + kMarkedTextFontSize * 1.2 - ascent));
    p.restore();
}
