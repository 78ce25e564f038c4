/*
 * Draws one form field as a widget on its page and turns mouse and key events into delegate calls,
 * according to the form mode. The widget's frame is the field's rectangle grown by kMargin on each
 * side; flushRectScale computes it together with m_borderFrame, the same rectangle in the widget's
 * own coordinates. In edit mode a cover view child takes the gestures and hands them back through
 * the coverView methods; in preview mode the view's own event handlers report them.
 * setNeedsDisplay brings the children, the graphic creator and the tool tip in line with the
 * current state.
 */
#include "MVFieldBaseView.h"

#include "MVFieldCoverView.h"
#include "MVFieldReadOnlyView.h"
#include "MVFormConstants.h"

#include "form/GXPDFPageField.h"
#include "page/GXPDFPage.h"
#include "localization/MVLocalization.h"
#include "utils/MVUtils.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Room on each side between the widget's frame and the field's rectangle. Conversions between the
// two must add or take off exactly this amount, or the field shifts.
constexpr double kMargin = MVFormHandleWidth / 2;
// A zero extent would make the frame meet nothing.
constexpr double kTinyExtent = 1.1920928955078125e-7;

// Recognises the 1.0001 that setInitialState stores to mean that no scale was given yet. A range
// is tested so that rounding does not matter.
bool isScaleMarker(double scale) { return scale >= 1.0001 && scale <= 1.0002; }

} // namespace

MVFieldBaseView::MVFieldBaseView(const QRectF &fieldRect, QWidget *parent) : QWidget(parent)
{
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    // Must come before the next two lines: flushRectScale fills m_borderFrame, from which the
    // creator is built and setInitialState takes the inner frame.
    setFrame(flushRectScale(fieldRect, 1));
    m_graphicCreator = MVFieldGraphicCreator(m_borderFrame);
    setInitialState();
}

MVFieldBaseView::~MVFieldBaseView()
{
    m_trackingArea.remove();
    // The children go here, not later in the QWidget destructor, because the cover view has this
    // object as its delegate.
    delete m_readOnlyView.data();
    delete m_coverView.data();
}

void MVFieldBaseView::setInitialState()
{
    m_formMode = 1;
    m_wantsBorder = true;
    m_wantsInnerShape = false;
    m_innerShape = 5;
    m_shape = 0;
    m_operate = 0;
    m_borderWidth = 1;
    m_borderStyle = 0;
    // The marker for "no scale yet": the next setScale just records its value and leaves the frame
    // alone.
    m_scale = 1.0001;
    // The value leaveEvent stores, so a new view starts without the hover frame; m_mouserExit is
    // true so that the first enter is reported.
    m_mouseEvent = 9;
    m_mouserExit = true;
    m_needHighlightView = false;
    m_selectOnPreviewMode = false;
    m_innerFrame = m_borderFrame;
    setBorderColor(Qt::red);
    setFillColor(Qt::green);
    setMouseTracking(true);
    m_trackingArea.install(cocoa::TrackingArea::MouseEnteredAndExited | cocoa::TrackingArea::ActiveInKeyWindow |
                           cocoa::TrackingArea::InVisibleRect);
}

void MVFieldBaseView::initWithPageField(const std::shared_ptr<GXPDFPageField> &field)
{
    setFrame(flushRectScale(field ? field->rect() : QRectF(), 1));
    // Also puts the scale marker back, so setScale(1) at the end does not resize the frame that
    // was just set at scale 1.
    setInitialState();
    m_pdfPageField = field;
    m_graphicCreator = MVFieldGraphicCreator(m_borderFrame);
    if (!field)
        return;
    setTabNumberStringOnEditMode(QString());
    setLabelNameOnEditMode(field->name());
    setToolTipOnPreviewMode(field->toolTips());
    m_visableOnPreviewMode = field->isVisible();
    m_readOnlyOnPreviewMode = field->isReadOnly();
    setNeedHighlightFormLabelOnEditMode(field->isRequired());
    m_isLockedOnEditMode = field->isLocked();
    // A required field shows a red border in place of its own colour; only the view's colour
    // changes, not the field's.
    setBorderColor(field->isRequired() ? QColor(Qt::red) : field->borderColor());
    setFillColor(field->fillColor());
    setBorderStyle(field->borderStyle());
    setBorderWidth(field->borderWidth());
    // In PDF a font size of 0 means automatic sizing; the limit of 0.5 allows for rounding.
    m_needsAutoResizeFont = field->fontSize() < 0.5;
    // The fill permission outlives a re-read: it is the document's, not the field's.
    setScale(1);
}

// ---- geometry ----

void MVFieldBaseView::setFrame(const QRectF &frame)
{
    // The fractional frame is kept beside the whole-pixel geometry: an extent from 10.3 to 20.6
    // gives a widget from 10 to 21. Geometry is computed from m_frame, since starting from the
    // widget's rectangle would make the field grow with each step.
    m_frame = frame;
    setGeometry(frame.toAlignedRect());
}

QRectF MVFieldBaseView::flushRectScale(const QRectF &rect, double scale)
{
    const QRectF scaled = MVUtils::rectScale(rect, scale);
    // A side effect callers rely on: m_borderFrame changes with each call, so the result must go
    // to setFrame. With a margin m, a scaled field of 80 by 20 gives a border frame at (m, m) of
    // that size and a widget frame of 80 + 2m by 20 + 2m.
    m_borderFrame = QRectF(kMargin, kMargin, scaled.width(), scaled.height());
    return scaled.adjusted(-kMargin, -kMargin, kMargin, kMargin);
}

QRectF MVFieldBaseView::formFrame() const
{
    QRectF r = m_frame.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (r.width() == 0)
        r.setWidth(kTinyExtent);
    if (r.height() == 0)
        r.setHeight(kTinyExtent);
    return r;
}

void MVFieldBaseView::setScale(double scale)
{
    // The first real scale: the frame was set without one, so there is no old scale to convert
    // from.
    if (isScaleMarker(m_scale)) {
        m_scale = scale;
        return;
    }
    if (std::abs(scale - m_scale) < std::numeric_limits<double>::min())
        return;
    const QFont kept = textFont();
    // The rectangle already has the old scale in it, so only the ratio is applied: going from 1.5
    // to 3 doubles it. m_scale must therefore change after this line.
    setFrame(flushRectScale(formFrameWithScale(), scale / m_scale));
    m_scale = scale;
    setTextFont(kept);
    setNeedsDisplay();
}

double MVFieldBaseView::scaleWith72DPI() const
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInch() : 72;
    // Takes the screen's resolution out of the scale, as Qt enlarges point sizes by DPI / 72:
    // scale 2 at 96 DPI gives 1.5. An unknown resolution counts as 72.
    return m_scale * 72 / (dpi > 0 ? dpi : 72);
}

QImage MVFieldBaseView::turnedAppearanceImage() const
{
    const auto field = pdfPageField();
    const auto page = field ? field->pdfPage() : nullptr;
    if (!page)
        return {};
    // Brings any angle into 0 to 359, negative ones too: -90 becomes 270 and 450 becomes 90.
    const int degrees = int(((page->rotate() % 360) + 360) % 360);
    const int turn = int(((field->rotate() % 360) + 360) % 360);
    // Page and field are turned alike, so no turned image is needed; callers must take an empty
    // result as "none".
    if (degrees == turn)
        return {};
    const QImage look = field->formImageIsOn(0, false);
    // The page turns clockwise; rotateImageRotate turns counter-clockwise.
    return look.isNull() || degrees == 0 ? look : MVUtils::rotateImageRotate(look, 360 - degrees);
}

double MVFieldBaseView::shownFontSizeInViewUnits(const QFont &shown) const
{
    // A font sized in pixels is in the view's units already.
    if (shown.pointSizeF() <= 0)
        return shown.pixelSize();
    // The scale cancels out, leaving points times DPI / 72: 12 points at 96 DPI give 16. A scale
    // of 0 would divide by zero, so the plain point size is returned then.
    const double k = scaleWith72DPI();
    return k > 0 ? shown.pointSizeF() * m_scale / k : shown.pointSizeF();
}

void MVFieldBaseView::autoJustSubviewFrames()
{
    // The children are laid out again without nudging the frame, which
    // would creep into the field's rectangle at the next commit.
    if (m_readOnlyView)
        m_readOnlyView->setGeometry(rect());
    if (m_coverView)
        m_coverView->setGeometry(rect());
    // The inner rectangle depends on the creator's border settings, so setBorderStyle and
    // setBorderWidth come through here.
    m_innerFrame = m_graphicCreator.innerRect();
    update();
}

QRectF MVFieldBaseView::visibleViewRect() const
{
    return QRectF(visibleRegion().boundingRect());
}

void MVFieldBaseView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    if (m_readOnlyView)
        m_readOnlyView->setGeometry(rect());
    if (m_coverView)
        m_coverView->setGeometry(rect());
}

// ---- setters ----

void MVFieldBaseView::setFormMode(qint64 mode)
{
    // Stored first, because the tests below ask about the new mode. A selection left from before
    // is dropped through the setter, so that the delegate hears of the blur.
    m_formMode = mode;
    if (isOnPreviewMode() && m_selectOnPreviewMode)
        setNeedSelectViewOnPreviewMode(false);
    // Only preview mode hides an invisible field; in other modes it stays on show and can be
    // worked on.
    setVisible(!(isOnPreviewMode() && !m_visableOnPreviewMode));
    setNeedsDisplay();
}

void MVFieldBaseView::setNeedHighlightView(bool on)
{
    if (on == m_needHighlightView)
        return;
    m_needHighlightView = on;
    setNeedsDisplay();
}

void MVFieldBaseView::setWantsInnerShape(bool on)
{
    if (on == m_wantsInnerShape)
        return;
    m_wantsInnerShape = on;
    setNeedsDisplay();
}

void MVFieldBaseView::setNeedSelectViewOnPreviewMode(bool on)
{
    if (on == m_selectOnPreviewMode)
        return;
    // Set before the focus moves and the delegate is called, so a nested call with the same value
    // returns at once. In edit mode the flag is stored but nobody is told.
    m_selectOnPreviewMode = on;
    if (isOnEditMode())
        return;
    if (on)
        makeFirstResponder();
    else
        removeFirstResponder();
    if (!m_delegate)
        return;
    const QVariantMap info{{MVFormViewKey, QVariant::fromValue(QPointer<MVFieldBaseView>(this))}};
    if (on)
        m_delegate->formViewOnFocusOnPreviewMode(info);
    else
        m_delegate->formViewOnBlurOnPreviewMode(info);
}

void MVFieldBaseView::setReadOnlyOnPreviewMode(bool on)
{
    if (on == m_readOnlyOnPreviewMode)
        return;
    m_readOnlyOnPreviewMode = on;
    if (isOnPreviewMode())
        setNeedsDisplay();
}

void MVFieldBaseView::setNeedHighlightFormLabelOnEditMode(bool on)
{
    if (on == m_needHighlightFormLabel)
        return;
    m_needHighlightFormLabel = on;
    syncCoverView();
    update();
}

void MVFieldBaseView::setNeedDrawHandleOnEditMode(bool on)
{
    // Outside edit mode the request is dropped, not kept for later.
    if (isOnEditMode())
        m_needDrawHandle = on;
    syncCoverView();
}

void MVFieldBaseView::setTabNumberStringOnEditMode(const QString &text)
{
    if (!isOnPreviewMode())
        m_tabNumber = text;
    syncCoverView();
}

void MVFieldBaseView::setLabelNameOnEditMode(const QString &name)
{
    m_labelNameOnEditMode = name;
    syncCoverView();
}

void MVFieldBaseView::syncCoverView()
{
    // The cover view may not exist yet, so this view holds the values and coverViewCreator calls
    // here again once it has made one.
    if (!m_coverView)
        return;
    m_coverView->setFormLabelString(m_labelNameOnEditMode);
    m_coverView->setNeedHighlightFormLabel(m_needHighlightFormLabel);
    m_coverView->setNeedDrawHandle(m_needDrawHandle);
    m_coverView->setTabNumber(m_tabNumber);
    // The marker is not a real zoom and is passed on as 1.
    m_coverView->setFontScale(isScaleMarker(m_scale) ? 1.0 : m_scale);
}

void MVFieldBaseView::setToolTipOnPreviewMode(const QString &text)
{
    if (text == m_toolTipOnPreviewMode)
        return;
    m_toolTipOnPreviewMode = text;
    setToolTip(text);
}

void MVFieldBaseView::setBorderColor(const QColor &color)
{
    m_borderColor = color;
    m_graphicCreator.setBorderColor(color);
}

void MVFieldBaseView::setFillColor(const QColor &color)
{
    m_fillColor = color;
    m_graphicCreator.setFillColor(color);
}

void MVFieldBaseView::setBorderStyle(qint64 style)
{
    m_borderStyle = style;
    m_graphicCreator.setBorderStyle(style);
    autoJustSubviewFrames();
}

void MVFieldBaseView::setBorderWidth(double width)
{
    m_borderWidth = width;
    m_graphicCreator.setBorderWidth(borderWidth());
    autoJustSubviewFrames();
}

void MVFieldBaseView::setNeedsDisplay()
{
    m_innerFrame = m_graphicCreator.innerRect();
    if (isOnPreviewMode()) {
        // Replaces the raw text set by setToolTipOnPreviewMode with the localized one; a read-only
        // field shows none.
        setToolTip(m_readOnlyOnPreviewMode ? QString() : getLocalizedString(m_toolTipOnPreviewMode));
        setVisible(m_visableOnPreviewMode);
    }
    // Called for their effect: each makes its child when mode and state ask for it and deletes it
    // otherwise.
    readOnlyView();
    coverViewCreator();
    // flushRectScale changes only m_borderFrame, so the creator has to be told the new rectangle
    // here before the next paint.
    m_graphicCreator.setBorderRect(m_borderFrame);
    m_graphicCreator.setFillColor(m_fillColor);
    m_graphicCreator.setBorderColor(m_borderColor);
    update();
}

MVFieldReadOnlyView *MVFieldBaseView::readOnlyView()
{
    if (!isOnPreviewMode() || !m_readOnlyOnPreviewMode) {
        // Deleting clears the guarded pointer, so a later call makes a new child. Callers must not
        // hold on to the returned pointer across a mode change.
        delete m_readOnlyView.data();
        return nullptr;
    }
    if (!m_readOnlyView) {
        m_readOnlyView = new MVFieldReadOnlyView(this);
        m_readOnlyView->setGeometry(rect());
        m_readOnlyView->show();
    }
    return m_readOnlyView;
}

MVFieldCoverView *MVFieldBaseView::coverView() const { return m_coverView.data(); }

MVFieldCoverView *MVFieldBaseView::coverViewCreator()
{
    if (!isOnEditMode()) {
        delete m_coverView.data();
        return nullptr;
    }
    if (!m_coverView) {
        m_coverView = new MVFieldCoverView(this);
        m_coverView->setDelegate(this);
        m_coverView->setGeometry(rect());
        m_coverView->show();
    }
    // Raised on each call, so that children added since then do not cover it and take its mouse
    // events.
    m_coverView->raise();
    syncCoverView();
    return m_coverView;
}

// ---- edit-mode gestures ----

QRectF MVFieldBaseView::coverViewFrame(const QRectF &fieldRect, const QRectF &pageRect, qint64 handle,
                                       const QTransform &transform)
{
    // Handle 0 is a move: only the top left corner is mapped and the size stays, whatever the
    // transform holds. Other handles resize.
    QRectF r = handle == 0 ? QRectF(transform.map(fieldRect.topLeft()), fieldRect.size())
                           : MVFieldCoverView::transformRect(fieldRect, handle, transform);
    if (pageRect.isEmpty())
        return r;
    // The field with its margins stays on the page: a move is held at the
    // edge, a resize is cut off there.
    const QRectF room = pageRect.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    if (handle == 0) {
        // With a margin of 4 on a page 600 wide the room runs from 4 to 596, so a field 100 wide
        // dragged to 550 is held at 496. The max keeps the upper bound from falling below the
        // lower, which std::clamp forbids; a field wider than the room sits at its left edge.
        r.moveLeft(std::clamp(r.left(), room.left(), std::max(room.left(), room.right() - r.width())));
        r.moveTop(std::clamp(r.top(), room.top(), std::max(room.top(), room.bottom() - r.height())));
        return r;
    }
    const QRectF cut = r.intersected(room);
    return cut.isValid() ? cut : QRectF(r.topLeft(), QSizeF(0, 0));
}

void MVFieldBaseView::coverViewResizedTransform(qint64 handle, const QTransform &transform)
{
    // Without a parent the page is empty, which coverViewFrame takes as no limit.
    const QRectF page = parentWidget() ? QRectF(parentWidget()->rect()) : QRectF();
    const QRectF field = m_frame.adjusted(kMargin, kMargin, -kMargin, -kMargin);
    // The factor is 1 because m_frame is already at the shown scale.
    setFrame(flushRectScale(coverViewFrame(field, page, handle, transform), 1));
    autoJustSubviewFrames();
    setNeedsDisplay();
}

void MVFieldBaseView::coverViewResized(const QVariantMap &step)
{
    // A locked field can still be pressed and selected, but its drag steps stop here. The frame
    // itself changes only in coverViewResizedTransform.
    if (isOnEditMode() && m_isLockedOnEditMode)
        return;
    if (!m_delegate)
        return;
    QVariantMap info = step;
    info.insert(MVFormViewKey, QVariant::fromValue(QPointer<MVFieldBaseView>(this)));
    m_delegate->formViewMouseDraggedOnEditMode(info);
}

void MVFieldBaseView::coverViewMouseDown(QMouseEvent *event)
{
    if (!m_enabled || !m_delegate)
        return;
    // Focus is taken before the delegate is told, so keys pressed afterwards go to this field.
    setFocus(Qt::MouseFocusReason);
    m_delegate->formViewMouseDownOnEditMode(eventDictionary(MVFormMouseEventKey, event));
}

void MVFieldBaseView::coverViewDoubleClick(QMouseEvent *event)
{
    if (m_enabled && m_delegate)
        m_delegate->formViewDoubleClickOnEditMode(eventDictionary(MVFormMouseEventKey, event));
}

void MVFieldBaseView::coverViewMouseUp(QMouseEvent *event)
{
    if (m_enabled && m_delegate)
        m_delegate->formViewMouseUpOnEditMode(eventDictionary(MVFormMouseEventKey, event));
}

void MVFieldBaseView::coverViewRightMouseDown(QMouseEvent *event)
{
    if (m_enabled && isOnEditMode() && m_delegate)
        m_delegate->formViewRightMouseDownOnEditMode(eventDictionary(MVFormMouseEventKey, event));
}

// ---- drawing ----

void MVFieldBaseView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (m_wantsBorder) {
        // The shape and inner frame are brought up to date even if drawsContent() is false,
        // because the highlight below fills m_innerFrame.
        m_graphicCreator.setShape(m_shape);
        if (drawsContent())
            m_graphicCreator.drawBorderStyleWithOperate(p, m_operate);
        m_innerFrame = m_graphicCreator.innerRect();
    } else {
        m_innerFrame = m_borderFrame;
    }
    drawHighlightEffect(p);
    drawSelectOnPreviewModeEffect(p);
}

void MVFieldBaseView::drawHighlightEffect(QPainter &p)
{
    // 8 is what enterEvent stores. A press or release overwrites it, so the orange frame is
    // missing from the next paint until the pointer enters again.
    if (isUnSelectOnPreviewMode() && m_mouseEvent == 8) {
        p.setPen(QPen(QColor(255, 165, 0), borderWidth()));
        p.setBrush(Qt::NoBrush);
        p.drawRect(m_borderFrame);
    }
    if (!m_needHighlightView || isSelectOnPreviewMode())
        return;
    // A field without a fill gets a highlight of 70 percent opacity that lets the page show
    // through; a filled one gets an opaque tint.
    const bool clearFill = m_fillColor.alphaF() < 0.0001;
    const QColor light = QColor::fromRgbF(0.87042f, 0.890846f, 1.0f, 0.7f);
    const QColor dark = QColor::fromRgbF(0.803116f, 0.84277f, 1.0f, 1.0f);
    QPainterPath inner;
    if (isRadioBoxView() && m_innerShape == 1)
        inner.addEllipse(m_innerFrame);
    else
        inner.addRect(m_innerFrame);
    p.fillPath(inner, clearFill ? light : dark);
    if (m_needHighlightFormLabel && !isListBoxView() && !isButtonView()) {
        p.setPen(QPen(Qt::red, borderWidth()));
        p.setBrush(Qt::NoBrush);
        // A pen draws half its width on either side of the line, so the line moves in by half: a
        // width of 2 moves it by 1 and the stroke ends at the border frame.
        const double half = borderWidth() / 2;
        const QRectF edge = m_borderFrame.adjusted(half, half, -half, -half);
        if (m_shape == 1)
            p.drawEllipse(edge);
        else
            p.drawRect(edge);
    }
}

void MVFieldBaseView::drawSelectOnPreviewModeEffect(QPainter &p)
{
    if (!isSelectOnPreviewMode())
        return;
    QPen pen(Qt::black, 1);
    // Dash lengths count in pen widths: one pixel drawn, two left out.
    pen.setDashPattern({1, 2});
    pen.setDashOffset(0);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.drawRect(QRectF(rect()).adjusted(1, 1, -1, -1));
}

// ---- events ----

QVariantMap MVFieldBaseView::eventDictionary(const QString &key, const QEvent *event)
{
    // Guarded, as the view may be deleted while the map is still in use. The event is cloned
    // because Qt's own ends with the handler.
    QVariantMap info{{MVFormViewKey, QVariant::fromValue(QPointer<MVFieldBaseView>(this))}};
    if (event)
        info.insert(key, QVariant::fromValue(MVFormEventRef(event->clone())));
    return info;
}

void MVFieldBaseView::mousePressEvent(QMouseEvent *event)
{
    if (!m_enabled)
        return;
    if (event->button() == Qt::RightButton) {
        // Read-only fields report the right button too; in edit mode coverViewRightMouseDown does
        // this.
        if (isOnPreviewMode() && m_delegate)
            m_delegate->formViewRightMouseDownOnPreviewMode(eventDictionary(MVFormMouseEventKey, event));
        return;
    }
    m_mouseEvent = 1;
    if (m_readOnlyOnPreviewMode || isOnEditMode())
        return;
    if (m_delegate)
        m_delegate->formViewMouseDownOnPreviewMode(eventDictionary(MVFormMouseEventKey, event));
}

void MVFieldBaseView::mouseReleaseEvent(QMouseEvent *event)
{
    if (!m_enabled || event->button() != Qt::LeftButton)
        return;
    m_mouseEvent = 2;
    // Signature fields report the release even when read-only, though not the press.
    if (m_readOnlyOnPreviewMode && !isSignatureView())
        return;
    // Qt sends the release to the widget that was pressed, wherever the pointer is by then, so
    // letting go outside the view cancels the click.
    if (!mousePointInView(event->position()) || isOnEditMode())
        return;
    if (m_delegate)
        m_delegate->formViewMouseUpOnPreviewMode(eventDictionary(MVFormMouseEventKey, event));
}

void MVFieldBaseView::enterEvent(QEnterEvent *event)
{
    if (!m_enabled || !m_trackingArea.isActive(this))
        return;
    m_mouseEvent = 8;
    if (m_readOnlyOnPreviewMode || isOnEditMode())
        return;
    update();
    // False after a leave that was not a real exit, so coming back from a child or popup is not
    // reported as a second enter.
    if (m_mouserExit && m_delegate)
        m_delegate->formViewMouseEnterOnPreviewMode(eventDictionary(MVFormMouseEventKey, event));
}

void MVFieldBaseView::leaveEvent(QEvent *event)
{
    if (!m_enabled || !m_trackingArea.isActive(this))
        return;
    m_mouseEvent = 9;
    if (m_readOnlyOnPreviewMode || isOnEditMode())
        return;
    update();
    if (!m_delegate)
        return;
    // Qt also leaves for a child (the overlays) or a popup: not a real exit.
    if (visibleViewRect().contains(QPointF(mapFromGlobal(QCursor::pos())))) {
        // The exit goes unreported and the next enter stays silent, which keeps the delegate's
        // enter and exit calls in pairs.
        m_mouserExit = false;
        return;
    }
    m_mouserExit = true;
    m_delegate->formViewMouseExitOnPreviewMode(eventDictionary(MVFormMouseEventKey, event));
}

void MVFieldBaseView::makeFirstResponder()
{
    // Keys reach the page view through the view itself (check boxes, buttons).
    if (!hasFocus())
        setFocus(Qt::OtherFocusReason);
}

void MVFieldBaseView::removeFirstResponder()
{
    if (hasFocus())
        clearFocus();
}

bool MVFieldBaseView::focusNextPrevChild(bool next)
{
    // Refusing the move makes Qt pass Tab on to keyPressEvent, so the delegate decides where the
    // focus goes.
    if (isOnPreviewMode())
        return false;
    return QWidget::focusNextPrevChild(next);
}

void MVFieldBaseView::keyPressEvent(QKeyEvent *event)
{
    // The event stays accepted, so a disabled view swallows the key. In edit mode the base class
    // ignores it instead, which sends it on to the parent.
    if (!m_enabled)
        return;
    if (isOnEditMode() || !m_delegate) {
        QWidget::keyPressEvent(event);
        return;
    }
    m_delegate->formViewCommonKeyDownOnPreviewMode(eventDictionary(MVFormViewKeyDownEvent, event));
}

#include "moc_MVFieldBaseView.cpp"
