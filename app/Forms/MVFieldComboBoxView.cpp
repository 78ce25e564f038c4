/*
 * Joins a text editor, a list of choices and an arrow area into a combo box. The editor inside the
 * scroll view holds the text, font, colour and format, so most accessors forward to it and do
 * nothing before initWithPageField has created it. A press on the arrow runs popItems, whose menu
 * calls selectMenu, which writes the text and tells the delegate; a press elsewhere puts the focus
 * in the editor. Events the editor receives come back as notifications and go on to the delegate.
 * A field turned against its page shows a saved image instead of the editor until it gets the
 * focus.
 */
#include "MVFieldComboBoxView.h"

#include "MVFieldCoverView.h"
#include "MVFieldPopMenu.h"
#include "MVFieldText.h"
#include "MVFieldTextScrollView.h"
#include "MVFieldTextView.h"
#include "MVFormConstants.h"

#include "DocumentView/MVCursors.h"
#include "FieldProperties/Formats/MVFormFormateMgr.h"
#include "FieldProperties/Formats/MVFormFormateNumber.h"
#include "FieldProperties/MVJavaScript.h"
#include "annotation/GXPDFAP.h"
#include "annotation/GXPDFAppearance.h"
#include "document/GXPDFDocument.h"
#include "form/GXPDFChoiceItem.h"
#include "form/GXPDFFieldGraphic.h"
#include "form/GXPDFPageField.h"
#include "notifications/NotificationCenter.h"
#include "page/GXPDFPage.h"

#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QTextCursor>

namespace {

// Multiplied by the view's scale before use: at scale 2 the limits are 8 and 290.
constexpr double kComboMinFontSize = 4.0;
constexpr double kComboMaxFontSize = 145.0;

} // namespace

// The handlers registered in observeEditor capture this view, so they must be gone before it is.
// Registration follows the creation of the scroll view, hence the test.
MVFieldComboBoxView::~MVFieldComboBoxView()
{
    if (m_scrollView)
        cocoa::NotificationCenter::defaultCenter().removeObserver(this);
}

// Null until the field has been set up; callers test it.
MVFieldTextView *MVFieldComboBoxView::formTextView() const
{
    return m_scrollView ? m_scrollView->textView() : nullptr;
}

QRectF MVFieldComboBoxView::scrollTextViewRect()
{
    const QRectF inner = graphicCreator().innerRect();
    // Leaves one and a half triangle lengths free on the right for the arrow: 15 for a length of
    // 10.
    return inner.adjusted(0, 0, -1.5 * m_triangleLength, 0);
}

// Reaches past the inner frame over the right border and takes the border's full height, so the
// edge is clickable too. With a border 100 wide, an inner frame at 2 that is 96 wide and a
// triangle of 10, it starts at 83 and is 17 wide, ending at 100.
QRectF MVFieldComboBoxView::arrowRect() const
{
    const QRectF b = borderFrame(), i = innerFrame();
    const double t = 1.5 * m_triangleLength;
    return QRectF(i.x() + i.width() - t, b.y(), (b.width() - i.width()) / 2 + t, b.height());
}

// The order matters: the triangle length is needed for the editor's rectangle, the editor must
// exist before font, colour and text are set, and the graphic info is read back from the editor at
// the end.
void MVFieldComboBoxView::initWithPageField(const std::shared_ptr<GXPDFPageField> &field)
{
    MVFieldBaseView::initWithPageField(field);
    if (!field)
        return;
    QStringList items;
    // A null item becomes an empty string instead of being skipped, so list indexes still match
    // the field's items.
    for (const auto &item : field->items())
        items.append(item ? item->projectID() : QString());
    // On a repeated setup this puts the last item into the editor for a moment; setStringValue
    // below replaces it with the field's value.
    setRowObjects(items);
    const QString value = field->value().isEmpty() ? field->defaultValue() : field->value();
    m_preFrame = frame();
    m_triangleLength = 10 * scale();
    if (!m_scrollView) {
        m_scrollView = new MVFieldTextScrollView(scrollTextViewRect(), needsAutoResizeFont(), 0, this);
        m_scrollView->show();
    } else {
        m_scrollView->setNeedAutoResizeFont(needsAutoResizeFont());
        m_scrollView->setFrame(scrollTextViewRect());
    }
    m_scrollView->setMinAutoFontSize(kComboMinFontSize * scale());
    m_scrollView->setMaxAutoFontSize(kComboMaxFontSize * scale());
    if (MVFieldCoverView *cover = coverView())
        cover->raise();

    const auto [name, size] = field->fontNameAndSize();
    const auto doc = field->pdfPage() ? field->pdfPage()->pdfDocument() : nullptr;
    const double pageSize = size * (doc ? doc->scale() : 1);
    // Without a name the editor's font is kept. A size of 0 or less falls back to the default
    // font's size.
    QFont font = name.isEmpty() ? m_scrollView->textFont() : QFont(name);
    font.setPointSizeF(pageSize > 0 ? pageSize : QFont().pointSizeF());
    setTextFont(font);

    const auto mgr = MVJavaScript::share()->formateMgr(field.get());
    QColor color = field->fontColor().isValid() ? field->fontColor() : QColor(Qt::black);
    if (mgr && mgr->formateType() == MVFormFormateTypeNumber) {
        if (auto number = std::dynamic_pointer_cast<MVFormFormateNumber>(mgr->formateClass())) {
            // The returned text is not used; the call is made so that isNegative answers for this
            // value.
            number->formatStringWithString(value);
            if (number->hasRedColorWhenNegative())
                color = number->isNegative() ? QColor(Qt::red) : QColor(Qt::black);
        }
    }
    setTextColor(color);
    setStringValue(value);
    setAutoSortListBox(field->isSort());
    setAllowEditStringValue(field->isAllowEdit());
    setTextFormateMgr(mgr);
    observeEditor();
    field->setGraphicInfo(graphicDictionary());
    field->setResizeFontSize(shownFontSizeInViewUnits(textFontWithScale()));
    // Opening a form never rewrites the appearance the file holds.
    const auto ap = field->fieldAP();
    const auto appearance = ap ? ap->appearance() : nullptr;
    if (!appearance || !appearance->appearance(0))
        field->updateAppearance();
    // Turned against its page, the field shows its saved look until it is
    // filled in; the editor is upright.
    m_turnedLook = turnedAppearanceImage();
    const MVFieldTextView *editor = formTextView();
    // With a turned look the editor is hidden, except while it has the focus, so a repeated setup
    // does not take it away during typing.
    m_scrollView->setVisible(m_turnedLook.isNull() || (editor && editor->hasFocus()));
}

bool MVFieldComboBoxView::showsTurnedLook() const
{
    // isHidden tells whether the scroll view itself was hidden. isVisible would also be false
    // while a parent is not yet shown.
    return !m_turnedLook.isNull() && m_scrollView && m_scrollView->isHidden();
}

void MVFieldComboBoxView::observeEditor()
{
    auto &centre = cocoa::NotificationCenter::defaultCenter();
    // Setup can run more than once; without this each event would reach the delegate several
    // times.
    centre.removeObserver(this);
    MVFieldTextView *editor = formTextView();
    // Makes one handler from a delegate method, the single entry of the notification to pass on,
    // and whether the editor should take the focus afterwards. Nothing is passed on while the
    // field is disabled or has no delegate.
    const auto pass = [this](void (MVFieldViewDelegate::*call)(const QVariantMap &), const QString &key,
                             bool focus) {
        return [this, call, key, focus](const cocoa::Notification &n) {
            if (!delegate() || !isFieldEnabled())
                return;
            const QPointer<MVFieldBaseView> self(this);
            QVariantMap info{{MVFormViewKey, QVariant::fromValue(self)}};
            info.insert(key, n.userInfo.value(key));
            (delegate()->*call)(info);
            // The delegate may delete this view during the call, so the guarded pointer is tested
            // before any member is used.
            if (focus && self)
                makeFirstResponder();
        };
    };
    // The editor is given as the sender, so events from other fields' editors do not arrive here.
    // Of the four events, just the mouse press moves the focus.
    centre.addObserver(this, MVFormViewMouseDownEvent,
                       pass(&MVFieldViewDelegate::formViewMouseDownOnPreviewMode, MVFormMouseEventKey, true), editor);
    centre.addObserver(this, MVFormViewMouseUpEvent,
                       pass(&MVFieldViewDelegate::formViewMouseUpOnPreviewMode, MVFormMouseEventKey, false), editor);
    centre.addObserver(this, MVFormViewKeyDownEvent,
                       pass(&MVFieldViewDelegate::formViewCommonKeyDownOnPreviewMode, MVFormViewKeyDownEvent, false),
                       editor);
    centre.addObserver(
        this, MVFormViewRightMouseDownEvent,
        pass(&MVFieldViewDelegate::formViewRightMouseDownOnPreviewMode, MVFormMouseEventKey, false), editor);
}

void MVFieldComboBoxView::setRowObjects(const QStringList &items)
{
    m_listData.clear();
    addRowObjects(items);
}

void MVFieldComboBoxView::addRowObjects(const QStringList &items)
{
    m_listData += items;
    // Adding items selects the last one, so the caller must set the wanted text afterwards.
    if (!m_listData.isEmpty())
        setSelectedItemAtIndex(m_listData.size() - 1);
}

void MVFieldComboBoxView::setSelectedItemAtIndex(qsizetype index)
{
    // An index outside the list is ignored and the text stays as it is.
    if (index >= 0 && index < m_listData.size())
        setStringValue(m_listData.at(index));
}

// Gives -1 when the text, such as one typed by hand, is not in the list, and the first match when
// items repeat.
qsizetype MVFieldComboBoxView::indexOfSelectedItem() const { return m_listData.indexOf(stringValue()); }

void MVFieldComboBoxView::setStringValue(const QString &value)
{
    if (m_scrollView)
        m_scrollView->setStringValue(value);
}

QString MVFieldComboBoxView::stringValue() const { return m_scrollView ? m_scrollView->stringValue() : QString(); }

QString MVFieldComboBoxView::displayStringValue() const
{
    return m_scrollView ? m_scrollView->displayStringValue() : QString();
}

// Divides out the factor that setTextFont applied: 12 points at a factor of 1.5 are held as 18 and
// read back as 12. A factor of 0 skips the division.
QFont MVFieldComboBoxView::textFont() const
{
    if (!m_scrollView)
        return font();
    QFont f = m_scrollView->textFont();
    const double k = scaleWith72DPI();
    if (k > 0)
        f.setPointSizeF(MVFieldText::fontSize(f) / k);
    return f;
}

void MVFieldComboBoxView::setTextFont(const QFont &font)
{
    if (!m_scrollView)
        return;
    QFont shown(font);
    shown.setPointSizeF(MVFieldText::fontSize(font) * scaleWith72DPI());
    m_scrollView->setTextFont(shown);
}

QFont MVFieldComboBoxView::textFontWithScale() const { return m_scrollView ? m_scrollView->textFont() : font(); }

QColor MVFieldComboBoxView::textColor() const { return m_scrollView ? m_scrollView->textColor() : QColor(); }

void MVFieldComboBoxView::setTextColor(const QColor &color)
{
    if (m_scrollView)
        m_scrollView->setTextColor(color);
}

void MVFieldComboBoxView::setAllowEditStringValue(bool on)
{
    m_allowEdit = on;
    updateCanInputText();
}

void MVFieldComboBoxView::setFieldEnabled(bool on)
{
    MVFieldBaseView::setFieldEnabled(on);
    updateCanInputText();
}

void MVFieldComboBoxView::updateCanInputText()
{
    // Typing needs all three: the field allows it, is enabled and is not read-only. The base
    // view's enabled state may be set before there is an editor, so its absence is normal.
    if (MVFieldTextView *editor = formTextView())
        editor->setCanInputText(m_allowEdit && isFieldEnabled() && !readOnlyOnPreviewMode());
}

void MVFieldComboBoxView::setTextFormateMgr(const std::shared_ptr<MVFormFormateMgr> &mgr)
{
    if (m_scrollView)
        m_scrollView->setTextFormateMgr(mgr);
}

std::shared_ptr<MVFormFormateMgr> MVFieldComboBoxView::textFormateMgr() const
{
    return m_scrollView ? m_scrollView->textFormateMgr() : nullptr;
}

void MVFieldComboBoxView::makeFirstResponder()
{
    MVFieldTextView *editor = formTextView();
    if (!editor)
        return;
    // Shown first, because a hidden widget cannot take the focus; this also ends the turned look.
    m_scrollView->show();
    editor->setIsTextEditMode(true);
    // Runs after the edit mode has changed, so that size and layout are worked out for the new
    // mode.
    m_scrollView->autoResizeTextViewAndFontSize();
    if (!editor->hasFocus())
        editor->setFocus(Qt::OtherFocusReason);
    QTextCursor c = editor->textCursor();
    c.setPosition(0);
    editor->setTextCursor(c);
}

// Reverses makeFirstResponder. The cursor returns to the start, the edit mode ends before the
// layout is redone, and a turned field gets its saved look back.
void MVFieldComboBoxView::removeFirstResponder()
{
    MVFieldTextView *editor = formTextView();
    if (!editor)
        return;
    QTextCursor c = editor->textCursor();
    c.setPosition(0);
    editor->setTextCursor(c);
    editor->setIsTextEditMode(false);
    m_scrollView->autoResizeTextViewAndFontSize();
    if (editor->hasFocus())
        editor->clearFocus();
    if (!m_turnedLook.isNull())
        m_scrollView->hide();
}

// Compares the parent's height less the field's y with the menu's height. With a parent 800 high
// and y at 750 there is room for 50, so a menu of 120 starts 120 above the field; one of 40 starts
// at its lower edge. Without a parent the menu goes below.
QPointF MVFieldComboBoxView::menuPoint(double menuHeight) const
{
    const QRectF b = borderFrame();
    const double pageHeight = parentWidget() ? parentWidget()->height() : 0;
    const double room = pageHeight - formFrameWithScale().y();
    // No room below: the menu ends at the field's top edge.
    if (parentWidget() && room < menuHeight)
        return QPointF(b.x(), b.y() - menuHeight);
    return QPointF(b.x(), b.y() + b.height());
}

void MVFieldComboBoxView::popItems()
{
    if (MVFieldTextView *editor = formTextView())
        editor->selectAll();
    const QPointer<MVFieldComboBoxView> self(this);
    std::unique_ptr<QMenu> menu = MVFieldPopMenu::menuWithMenuTitles(
        m_listData, m_scrollView ? m_scrollView->stringValue() : QString(), [self](qsizetype index) {
            if (self)
                self->selectMenu(index);
        });
    // Rounded up so that the menu is not narrower than the field: 100.2 gives 101.
    menu->setMinimumWidth(int(std::ceil(borderFrame().width())));
    const double height = menu->sizeHint().height();
    // Points into the local unique_ptr, so it is valid just while the menu is open and is cleared
    // afterwards, provided the view still exists.
    m_openMenu = menu.get();
    MVFieldPopMenu::popMenuAt(*menu, menuPoint(height), borderFrame().width(), formTextView());
    if (self)
        m_openMenu = nullptr;
}

void MVFieldComboBoxView::selectMenu(qsizetype index)
{
    if (index < 0 || index >= m_listData.size() || !m_scrollView)
        return;
    const QString title = m_listData.at(index);
    // Compared before the text is written, as the two would be equal afterwards.
    const bool changed = title != stringValue();
    if (changed)
        m_scrollView->setStringValueOnTextEditMode(title);
    if (MVFieldTextView *editor = formTextView()) {
        editor->setFocus(Qt::OtherFocusReason);
        editor->selectAll();
    }
    const QVariantMap info{{MVFormViewKey, QVariant::fromValue(QPointer<MVFieldBaseView>(this))},
                           {MVFormViewListSelectedChangedEvent, QVariant::fromValue(QList<qsizetype>{index})}};
    // Outside preview mode, or without a delegate, the text has changed but nobody is told.
    if (!delegate() || !isOnPreviewMode())
        return;
    // Choosing the item already shown reports a click and no change; a different item reports the
    // change first and then the click.
    if (changed)
        delegate()->comboBoxSelectedItemChangedOnPreviewMode(info);
    delegate()->comboBoxSelectedItemClickedOnPreviewMode(info);
}

void MVFieldComboBoxView::mousePressEvent(QMouseEvent *event)
{
    const QPointer<MVFieldComboBoxView> self(this);
    MVFieldBaseView::mousePressEvent(event);
    // The base handler can lead to the deletion of this view, so self is tested before any member
    // call.
    if (!self || event->button() != Qt::LeftButton || !isOnPreviewMode() || !isFieldEnabled()
        || readOnlyOnPreviewMode())
        return;
    if (!m_listData.isEmpty() && arrowRect().contains(event->position())) {
        popItems();
        // The release is reported by hand once the menu has closed, with the view but no mouse
        // event in the info.
        if (self && delegate())
            delegate()->formViewMouseUpOnPreviewMode(
                {{MVFormViewKey, QVariant::fromValue(QPointer<MVFieldBaseView>(this))}});
        return;
    }
    // Also reached by a press on the arrow when the list is empty.
    makeFirstResponder();
}

void MVFieldComboBoxView::mouseMoveEvent(QMouseEvent *event)
{
    MVFieldBaseView::mouseMoveEvent(event);
    // Set after the base handler, so the arrow cursor wins over whatever the base chose for this
    // area.
    if (isOnPreviewMode() && arrowRect().contains(event->position()))
        MVCursors::setCursorWithName(QStringLiteral("system_arrow"));
}

void MVFieldComboBoxView::resizeEvent(QResizeEvent *event)
{
    MVFieldBaseView::resizeEvent(event);
    if (m_scrollView)
        m_scrollView->setFrame(scrollTextViewRect());
}

void MVFieldComboBoxView::paintEvent(QPaintEvent *event)
{
    MVFieldBaseView::paintEvent(event);
    // Catches a changed position as well as a changed size; resizeEvent covers just the size.
    if (frame() != m_preFrame) {
        m_preFrame = frame();
        if (m_scrollView)
            m_scrollView->setFrame(scrollTextViewRect());
    }
    QPainter p(this);
    if (showsTurnedLook()) {
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(borderFrame(), m_turnedLook);
        // The saved image covers the whole border frame, so the triangle is not drawn over it.
        return;
    }
    p.setRenderHint(QPainter::Antialiasing);
    graphicCreator().bezierTriangleComboBoxPath(m_triangleLength).fill(p, Qt::black);
}

QVariantMap MVFieldComboBoxView::graphicDictionary() const
{
    QVariantMap out = MVFieldBaseView::graphicDictionary();
    if (!m_scrollView)
        return out;
    // graphicCreator is not const, so the cast is needed to use it from this const method.
    auto *self = const_cast<MVFieldComboBoxView *>(this);
    out.insert(GXPDFFieldTextFont, textFontWithScale());
    out.insert(GXPDFFieldTextColor, textColor());
    out.insert(GXPDFFieldComboBoxTrianglePath,
               QVariant::fromValue(self->graphicCreator().bezierTriangleComboBoxPath(m_triangleLength)));
    out.insert(GXPDFFieldComboBoxTriangleColor, QColor(Qt::black));
    // Uses the display string and not stringValue, and a string list, as the push button does for
    // this key.
    out.insert(GXPDFFieldMouseUpText, QStringList{displayStringValue()});
    const QRectF f = m_scrollView->geometry();
    const QRectF inner = self->graphicCreator().innerRect();
    const QFontMetricsF metrics(textFontWithScale());
    const double d = metrics.capHeight() - metrics.xHeight();
    // The vertical position is the gap below the editor plus cap height minus x-height. With a
    // view 30 high, an editor at 4 that is 20 high and a difference of 2, y is 2 + 6 = 8. The left
    // edge comes from the inner rectangle, the size from the editor.
    out.insert(GXPDFFieldMouseUpTextRect, QRectF(inner.x(), d + (height() - (f.y() + f.height())), f.width(), f.height()));
    return out;
}
