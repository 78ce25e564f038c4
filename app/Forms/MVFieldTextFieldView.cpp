/*
 * Ties a form field to an on-screen editor. initWithPageField() carries the field's font, limits,
 * value and format into a scroll view holding the editor, then gives the field a description of
 * the result. Fonts are multiplied by the view's scale on the way to the editor and divided on the
 * way back. The font, colour, value, format, alignment and comb setters do nothing until that
 * scroll view exists. Mouse and key events travel the other way, as notifications that
 * observeEditor() turns into delegate calls. Taking focus shows the raw value; giving it up shows
 * the formatted one.
 */
#include "MVFieldTextFieldView.h"

#include "MVFieldCoverView.h"
#include "MVFieldPasswordStore.h"
#include "MVFieldText.h"
#include "MVFieldTextScrollView.h"
#include "MVFieldTextView.h"
#include "MVFormConstants.h"

#include "FieldProperties/MVJavaScript.h"
#include "FieldProperties/Formats/MVFormFormateMgr.h"
#include "FieldProperties/Formats/MVFormFormateNumber.h"
#include "annotation/GXPDFAP.h"
#include "annotation/GXPDFAppearance.h"
#include "document/GXPDFDocument.h"
#include "form/GXPDFFieldGraphic.h"
#include "form/GXPDFPageField.h"
#include "notifications/NotificationCenter.h"
#include "page/GXPDFPage.h"

#include <QAbstractTextDocumentLayout>
#include <QFontMetricsF>
#include <QPainter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextLayout>

#include <algorithm>

namespace {

// Bounds of the automatic size at scale 1. Both are multiplied by the view's scale before use, so
// at scale 2 the range is 8 to 290.
constexpr double kMinFontSize = 4.0;
constexpr double kMaxSingleLineFontSize = 145.0;

} // namespace

// The handlers made in observeEditor() capture this, so they must be gone before the view is.
// Without a scroll view none were registered.
MVFieldTextFieldView::~MVFieldTextFieldView()
{
    if (m_scrollView)
        cocoa::NotificationCenter::defaultCenter().removeObserver(this);
}

MVFieldTextView *MVFieldTextFieldView::formTextView() const
{
    return m_scrollView ? m_scrollView->textView() : nullptr;
}

// May run again on the same view: the scroll view is then kept and given the new box. The order of
// the steps below matters, since several setters overwrite what another one set.
void MVFieldTextFieldView::initWithPageField(const std::shared_ptr<GXPDFPageField> &field)
{
    MVFieldBaseView::initWithPageField(field);
    if (!field)
        return;
    const QRectF inner = graphicCreator().innerRect();
    if (!m_scrollView) {
        m_scrollView = new MVFieldTextScrollView(inner, needsAutoResizeFont(), m_textMode, this);
        m_scrollView->show();
    } else {
        m_scrollView->setNeedAutoResizeFont(needsAutoResizeFont());
        m_scrollView->setFrame(inner);
    }
    if (MVFieldCoverView *cover = coverView())
        cover->raise();

    // The font at the field's size on the page's zoom.
    const auto [name, size] = field->fontNameAndSize();
    // The document's scale is applied here and the view's own in setTextFont(). A size of 0 or
    // less falls back to the application's default font size.
    const auto doc = field->pdfPage() ? field->pdfPage()->pdfDocument() : nullptr;
    QFont font = name.isEmpty() ? textFont() : QFont(name);
    const double pageSize = size * (doc ? doc->scale() : 1);
    if (pageSize > 0)
        font.setPointSizeF(pageSize);
    else
        font.setPointSizeF(QFont().pointSizeF());
    setTextFont(font);

    switchTextMode(field->isMultiline() ? 1 : 0);
    // A field without cells passes 0, which also clears the editor's maximum length, because the
    // comb count doubles as that maximum. The field's own maximum is therefore set only after this
    // call, and only when there is no comb.
    setTextFieldCombLength(field->isCombined() ? quint64(std::max<qint64>(0, field->maxTextLength())) : 0);
    MVFieldTextView *editor = formTextView();
    m_scrollView->setAllowScrollLongText(field->isScroller());
    editor->setRichText(field->isRichText());
    if (!field->isCombined())
        editor->setMaxTextLength(quint64(std::max<qint64>(0, field->maxTextLength())));
    editor->setIsPasswordMode(field->isPasswordDisplay());
    m_scrollView->setUsedForFileSelected(field->isFileSelect());
    editor->setContinuousSpellCheckingEnabled(field->isCheckSpelling());

    // A password typed here lives only in memory; a /V of the file shows until one is typed.
    const QString stored = MVFieldPasswordStore::fieldValue(*field);
    const QString value = stored.isEmpty() ? field->defaultValue() : stored;
    setStringValue(value);
    editor->setCanInputText(isFieldEnabled() && !readOnlyOnPreviewMode());
    setTextFieldAlignment(field->alignment());
    const auto mgr = MVJavaScript::share()->formateMgr(field.get());
    // Set after the value, because taking a new format at once shows the stored value through it.
    setTextFormateMgr(mgr);

    // A number that says so shows red when negative, else black, not the font's colour.
    QColor color = field->fontColor().isValid() ? field->fontColor() : QColor(Qt::black);
    if (mgr && mgr->formateType() == MVFormFormateTypeNumber) {
        if (auto number = std::dynamic_pointer_cast<MVFormFormateNumber>(mgr->formateClass())) {
            // The formatted text is dropped here; the call runs so that the sign asked for below
            // is that of this value.
            number->formatStringWithString(value);
            if (number->hasRedColorWhenNegative())
                color = number->isNegative() ? QColor(Qt::red) : QColor(Qt::black);
        }
    }
    setTextColor(color);
    // Passing through mode 0 is what gives wrapped text its size limits, since
    // setScrollViewMaxMinFontSize() does nothing in mode 1. Going back to mode 1 then lays the
    // text out within them.
    if (m_textMode == 1) {
        switchTextMode(0);
        switchTextMode(1);
    }
    observeEditor();
    // Described only now, when font, text, colour and layout have settled; the appearance below is
    // made after it.
    field->setGraphicInfo(graphicDictionary());
    field->setResizeFontSize(shownFontSizeInViewUnits(textFontWithScale()));
    // A widget with an appearance keeps it until an edit commits: opening or
    // scrolling a form never rewrites what the file holds.
    const auto ap = field->fieldAP();
    const auto appearance = ap ? ap->appearance() : nullptr;
    if (!appearance || !appearance->appearance(0))
        field->updateAppearance();
}

void MVFieldTextFieldView::observeEditor()
{
    auto &centre = cocoa::NotificationCenter::defaultCenter();
    // Earlier registrations go first, so that a second initWithPageField() does not deliver an
    // event twice.
    centre.removeObserver(this);
    MVFieldTextView *editor = formTextView();
    // Builds a handler that forwards one event to one delegate method. The event is taken from the
    // notification under the given key and passed on under the same key. Delegate and enabled
    // state are read when the event arrives, not when the handler is made.
    const auto pass = [this](void (MVFieldViewDelegate::*call)(const QVariantMap &), const QString &key) {
        return [this, call, key](const cocoa::Notification &n) {
            if (!delegate() || !isFieldEnabled())
                return;
            QVariantMap info{{MVFormViewKey, QVariant::fromValue(QPointer<MVFieldBaseView>(this))}};
            info.insert(key, n.userInfo.value(key));
            (delegate()->*call)(info);
        };
    };
    centre.addObserver(this, MVFormViewMouseDownEvent,
                       pass(&MVFieldViewDelegate::formViewMouseDownOnPreviewMode, MVFormMouseEventKey), editor);
    centre.addObserver(this, MVFormViewMouseUpEvent,
                       pass(&MVFieldViewDelegate::formViewMouseUpOnPreviewMode, MVFormMouseEventKey), editor);
    centre.addObserver(this, MVFormViewKeyDownEvent,
                       pass(&MVFieldViewDelegate::formViewCommonKeyDownOnPreviewMode, MVFormViewKeyDownEvent),
                       editor);
    centre.addObserver(this, MVFormViewRightMouseDownEvent,
                       pass(&MVFieldViewDelegate::formViewRightMouseDownOnPreviewMode, MVFormMouseEventKey), editor);
}

void MVFieldTextFieldView::setFieldEnabled(bool on)
{
    MVFieldBaseView::setFieldEnabled(on);
    if (MVFieldTextView *editor = formTextView())
        editor->setCanInputText(on && !readOnlyOnPreviewMode());
}

// The limits are set before the scroll view switches, because switching lays the text out at once.
// The mode is kept even without a scroll view, whose constructor is given it later.
void MVFieldTextFieldView::switchTextMode(qint64 mode)
{
    m_textMode = mode;
    setScrollViewMaxMinFontSize();
    if (m_scrollView)
        m_scrollView->switchMode(mode);
}

// In mode 1 the limits stay as they were last set in mode 0.
void MVFieldTextFieldView::setScrollViewMaxMinFontSize()
{
    if (!m_scrollView || m_textMode != 0)
        return;
    m_scrollView->setMinAutoFontSize(kMinFontSize * scale());
    m_scrollView->setMaxAutoFontSize(kMaxSingleLineFontSize * scale());
}

// Undoes the scaling of setTextFont(): with a factor of 2, an editor font of 24 is returned as 12.
// A factor of 0 or less leaves the size undivided.
QFont MVFieldTextFieldView::textFont() const
{
    if (!m_scrollView)
        return font();
    QFont f = m_scrollView->textFont();
    const double k = scaleWith72DPI();
    if (k > 0)
        f.setPointSizeF(MVFieldText::fontSize(f) / k);
    return f;
}

void MVFieldTextFieldView::setTextFont(const QFont &font)
{
    if (!m_scrollView)
        return;
    QFont shown(font);
    shown.setPointSizeF(MVFieldText::fontSize(font) * scaleWith72DPI());
    m_scrollView->setTextFont(shown);
}

QFont MVFieldTextFieldView::textFontWithScale() const { return m_scrollView ? m_scrollView->textFont() : font(); }

QColor MVFieldTextFieldView::textColor() const { return m_scrollView ? m_scrollView->textColor() : QColor(); }

void MVFieldTextFieldView::setTextColor(const QColor &color)
{
    if (m_scrollView)
        m_scrollView->setTextColor(color);
}

void MVFieldTextFieldView::setStringValue(const QString &value)
{
    if (m_scrollView)
        m_scrollView->setStringValue(value);
}

QString MVFieldTextFieldView::stringValue() const { return m_scrollView ? m_scrollView->stringValue() : QString(); }

QString MVFieldTextFieldView::displayStringValue() const
{
    return m_scrollView ? m_scrollView->displayStringValue() : QString();
}

void MVFieldTextFieldView::setTextFormateMgr(const std::shared_ptr<MVFormFormateMgr> &mgr)
{
    if (m_scrollView)
        m_scrollView->setTextFormateMgr(mgr);
}

// The field counts 1 as centre and 2 as right, the scroll view the other way round, so the two are
// swapped. Other values become left.
void MVFieldTextFieldView::setTextFieldAlignment(qint64 alignment)
{
    if (m_scrollView)
        m_scrollView->setTextAlignment(alignment == 1 ? 2 : alignment == 2 ? 1 : 0);
}

// Returns the alignment that was asked for, even while an overlong line is shown from its start.
qint64 MVFieldTextFieldView::textFieldAlignment() const
{
    const qint64 a = m_scrollView ? m_scrollView->textAlignment() : 0;
    return a == 2 ? 1 : a == 1 ? 2 : 0;
}

// Editor and border drawing must agree on the count, so both get it here. In the editor it is also
// the maximum length, and a longer value is cut to it.
void MVFieldTextFieldView::setTextFieldCombLength(quint64 cells)
{
    if (!m_scrollView)
        return;
    formTextView()->setTextCombLength(cells);
    graphicCreator().setCombLength(cells);
    if (cells == 0)
        m_scrollView->autoResizeTextViewAndFontSize();
}

quint64 MVFieldTextFieldView::textFieldCombLength() const
{
    return m_scrollView ? formTextView()->textCombLength() : 0;
}

// Edit mode comes first, as it replaces the formatted text by the raw value. That may be shorter
// or longer, so the layout follows. The insertion point is put at the start last.
void MVFieldTextFieldView::makeFirstResponder()
{
    if (!m_scrollView)
        return;
    MVFieldTextView *editor = formTextView();
    editor->setIsTextEditMode(true);
    m_scrollView->autoResizeTextViewAndFontSize();
    if (!editor->hasFocus())
        editor->setFocus(Qt::OtherFocusReason);
    QTextCursor c = editor->textCursor();
    c.setPosition(0);
    editor->setTextCursor(c);
}

// The insertion point goes to the start before the layout runs, because a single line is scrolled
// to wherever that point is; otherwise a long value could be left showing its middle or end.
void MVFieldTextFieldView::removeFirstResponder()
{
    if (!m_scrollView)
        return;
    MVFieldTextView *editor = formTextView();
    QTextCursor c = editor->textCursor();
    c.setPosition(0);
    editor->setTextCursor(c);
    editor->setIsTextEditMode(false);
    m_scrollView->autoResizeTextViewAndFontSize();
    if (editor->hasFocus())
        editor->clearFocus();
}

void MVFieldTextFieldView::placeScrollView()
{
    if (m_scrollView)
        m_scrollView->setFrame(graphicCreator().innerRect());
}

void MVFieldTextFieldView::resizeEvent(QResizeEvent *event)
{
    MVFieldBaseView::resizeEvent(event);
    placeScrollView();
}

void MVFieldTextFieldView::paintEvent(QPaintEvent *event)
{
    // Handed over before the base class paints, so that the border drawing has the editor's
    // present count.
    graphicCreator().setCombLength(textFieldCombLength());
    MVFieldBaseView::paintEvent(event);
    // With highlighting on, the comb's dividers show over the text.
    if (needHighlightView() && textFieldCombLength() > 0) {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        if (const auto path = graphicCreator().bezierBorderPath())
            path->stroke(p, borderColor());
    }
}

// Line positions count from the start of their paragraph, hence the cut from the block's text. A
// paragraph of 11 characters broken after 6 gives characters 0 to 5 and 6 to 10. Blank paragraphs
// give empty strings, so the line count is kept, and a password gives its asterisks.
QStringList MVFieldTextFieldView::textViewLineStrings() const
{
    QStringList lines;
    MVFieldTextView *editor = formTextView();
    if (!editor)
        return lines;
    for (QTextBlock b = editor->document()->begin(); b.isValid(); b = b.next()) {
        const QTextLayout *layout = b.layout();
        const QString text = b.text();
        if (!layout || layout->lineCount() == 0) {
            lines << text;
            continue;
        }
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines << text.mid(line.textStart(), line.textLength());
        }
    }
    return lines;
}

QVariantMap MVFieldTextFieldView::graphicDictionary() const
{
    QVariantMap out = MVFieldBaseView::graphicDictionary();
    if (!m_scrollView)
        return out;
    // The generator draws with the size as shown, in view units.
    out.insert(GXPDFFieldTextFont, textFontWithScale());
    out.insert(GXPDFFieldTextColor, textColor());
    out.insert(GXPDFFieldMouseUpText,
               m_textMode == 1 ? textViewLineStrings() : QStringList{displayStringValue()});
    // The scroll view's own geometry is used, since a single line is centred in less height than
    // the content rectangle has.
    const QRectF f = m_scrollView->geometry();
    MVFieldGraphicCreator creator = const_cast<MVFieldTextFieldView *>(this)->graphicCreator();
    const QRectF inner = creator.innerRect();
    const QFontMetricsF metrics(textFontWithScale());
    const double d = metrics.capHeight() - metrics.xHeight();
    // Wrapped text is placed from the content rectangle's top. A single line is placed by the gap
    // under it: in a view 30 high, a line at 8 with height 14 ends at 22, which leaves 8, and the
    // font's difference d is added.
    const double y = m_textMode == 1 ? d + inner.y() : d + (height() - (f.y() + f.height()));
    // The editor lays its text out from the content rectangle's edge, with
    // no padding in front of the first character: the saved text starts there too.
    out.insert(GXPDFFieldMouseUpTextRect, QRectF(inner.x(), y, f.width(), f.height()));
    return out;
}
