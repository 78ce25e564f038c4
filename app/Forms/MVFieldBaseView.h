#pragma once
// The view over one form-field widget of a page: reads geometry, colours
// and flags from the widget, draws the highlight, hover and focus effects,
// and reports its events to its delegate (the page view) as dictionaries.
// It never changes the model. Edit mode (1) is form design, fill mode (0)
// is filling in.

#include "MVFieldCoverViewDelegate.h"
#include "MVFieldGraphicCreator.h"
#include "MVFieldViewDelegate.h"

#include "controls/TrackingArea.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <memory>

class GXPDFPageField;
class MVFieldCoverView;
class MVFieldReadOnlyView;
class QMouseEvent;
class QPainter;

class MVFieldBaseView : public QWidget, public MVFieldCoverViewDelegate {
    Q_OBJECT
public:
    // A view over the field rectangle (page-view coordinates), scale 1.
    explicit MVFieldBaseView(const QRectF &fieldRect = QRectF(), QWidget *parent = nullptr);
    ~MVFieldBaseView() override;

    // Reads everything from the field; also how an existing view is re-read.
    // Leaves the view in edit mode, highlight off and not selected.
    virtual void initWithPageField(const std::shared_ptr<GXPDFPageField> &field);
    const std::shared_ptr<GXPDFPageField> &pdfPageField() const { return m_pdfPageField; }

    MVFieldViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(MVFieldViewDelegate *delegate) { m_delegate = delegate; }

    // The field kind (GXPDFPageFieldKind...), -1 here.
    virtual qint64 formType() const { return -1; }
    bool isButtonView() const { return formType() == 1; }
    bool isCheckBoxView() const { return formType() == 2; }
    bool isRadioBoxView() const { return formType() == 3; }
    bool isComboBoxView() const { return formType() == 4; }
    bool isListBoxView() const { return formType() == 5; }
    bool isTextFieldView() const { return formType() == 6; }
    bool isSignatureView() const { return formType() == 7; }

    qint64 formMode() const { return m_formMode; }
    void setFormMode(qint64 mode);
    bool isOnPreviewMode() const { return m_formMode == 0; }
    bool isOnEditMode() const { return m_formMode == 1; }
    bool isSelectOnPreviewMode() const { return isOnPreviewMode() && m_selectOnPreviewMode; }
    bool isUnSelectOnPreviewMode() const { return isOnPreviewMode() && !m_selectOnPreviewMode; }

    // Geometry, in the page view's coordinates (y down).
    QRectF frame() const { return m_frame; }
    void setFrame(const QRectF &frame);
    QRectF formFrame() const;
    QRectF formFrameWithScale() const { return formFrame(); }
    // Scales the rectangle, keeps the border frame and answers the frame to use.
    QRectF flushRectScale(const QRectF &rect, double scale);
    QRectF borderFrame() const { return m_borderFrame; }
    QRectF innerFrame() const { return m_innerFrame; }
    double scale() const { return m_scale; }
    void setScale(double scale);
    double borderWidth() const { return m_borderWidth * m_scale * m_scale; }
    // Multiplies PDF point sizes so that Qt's point fonts show them at the
    // view's scale: scale x 72 / the screen's logical DPI.
    double scaleWith72DPI() const;
    // The size of a shown Qt font in the view's own units, the units of the
    // field's rectangle and of the appearance drawn from this view.
    double shownFontSizeInViewUnits(const QFont &shown) const;
    // The field's saved look as its page shows it, when the field's form
    // lies turned against the page and its upright editor would not show it
    // so; null otherwise.
    QImage turnedAppearanceImage() const;
    void autoJustSubviewFrames();
    bool mousePointInView(const QPointF &localPoint) const { return rect().contains(localPoint.toPoint()); }

    bool isBordered() const { return m_wantsBorder; }
    void setWantsBorder(bool on) { m_wantsBorder = on; }
    bool wantsInnerShape() const { return m_wantsInnerShape; }
    void setWantsInnerShape(bool on);
    qint64 innerShape() const { return m_innerShape; }
    virtual void setInnerShape(qint64 shape) { m_innerShape = shape; }
    qint64 shape() const { return m_shape; }
    void setShape(qint64 shape) { m_shape = shape; }
    qint64 operate() const { return m_operate; }
    void setOperate(qint64 operate) { m_operate = operate; }

    bool needHighlightView() const { return m_needHighlightView; }
    virtual void setNeedHighlightView(bool on);
    bool needSelectViewOnPreviewMode() const { return m_selectOnPreviewMode; }
    void setNeedSelectViewOnPreviewMode(bool on);
    bool readOnlyOnPreviewMode() const { return m_readOnlyOnPreviewMode; }
    void setReadOnlyOnPreviewMode(bool on);
    bool visableOnPreviewMode() const { return m_visableOnPreviewMode; }
    bool needHighlightFormLabelOnEditMode() const { return m_needHighlightFormLabel; }
    void setNeedHighlightFormLabelOnEditMode(bool on);
    void setNeedDrawHandleOnEditMode(bool on);
    bool needDrawHandleOnEditMode() const { return m_needDrawHandle; }
    void setTabNumberStringOnEditMode(const QString &text);
    QString tabNumber() const { return m_tabNumber; }
    QString labelNameOnEditMode() const { return m_labelNameOnEditMode; }
    void setLabelNameOnEditMode(const QString &name);
    QString toolTipOnPreviewMode() const { return m_toolTipOnPreviewMode; }
    void setToolTipOnPreviewMode(const QString &text);
    bool isLockedOnEditMode() const { return m_isLockedOnEditMode; }
    bool needsAutoResizeFont() const { return m_needsAutoResizeFont; }

    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color);
    qint64 borderStyle() const { return m_borderStyle; }
    void setBorderStyle(qint64 style);
    void setBorderWidth(double width);

    // Whether the view reacts to events (the fill permission).
    bool isFieldEnabled() const { return m_enabled; }
    virtual void setFieldEnabled(bool on) { m_enabled = on; }
    // The last mouse event seen: 1 down, 2 up, 8 entered, 9 exited.
    quint32 mouseEventState() const { return m_mouseEvent; }

    // Redisplay: brings the overlays, tool tip and visibility in step first.
    virtual void setNeedsDisplay();
    // The read-only overlay as the mode and field ask; null when none.
    MVFieldReadOnlyView *readOnlyView();
    // The edit overlay as the mode asks: there in edit mode only.
    MVFieldCoverView *coverViewCreator();
    MVFieldCoverView *coverView() const;
    // The overlay shows the view's label, highlight, handles, tab number and zoom.
    void syncCoverView();

    // One drag step of the overlay: the field rectangle moved (handle 0) or
    // resized about the handle's anchor, kept inside the page view.
    void coverViewResizedTransform(qint64 handle, const QTransform &transform);
    static QRectF coverViewFrame(const QRectF &fieldRect, const QRectF &pageRect, qint64 handle,
                                 const QTransform &transform);

    // MVFieldCoverViewDelegate.
    void coverViewResized(const QVariantMap &step) override;
    void coverViewMouseDown(QMouseEvent *event) override;
    void coverViewDoubleClick(QMouseEvent *event) override;
    void coverViewMouseUp(QMouseEvent *event) override;
    void coverViewRightMouseDown(QMouseEvent *event) override;

    MVFieldGraphicCreator &graphicCreator() { return m_graphicCreator; }
    // The creator's description of the appearance, which the kinds extend.
    virtual QVariantMap graphicDictionary() const { return m_graphicCreator.graphicDictionary(); }
    // Whether the view paints the field itself; else the page's rendering
    // of the widget shows under the view's effects.
    virtual bool drawsContent() const { return true; }

    // Text fonts of the kinds that show text.
    virtual QFont textFont() const { return font(); }
    virtual void setTextFont(const QFont &) {}

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

    // Focus hooks of fill-mode selection; the editing kinds give their editor focus.
    virtual void makeFirstResponder();
    virtual void removeFirstResponder();
    // Tab and Backtab are the page view's in fill mode, not Qt's focus chain.
    bool focusNextPrevChild(bool next) override;
    void drawHighlightEffect(QPainter &p);
    void drawSelectOnPreviewModeEffect(QPainter &p);
    QVariantMap eventDictionary(const QString &key, const QEvent *event);
    bool delegateCan() const { return m_delegate != nullptr; }

private:
    void setInitialState();
    // The visible part, in view coordinates.
    QRectF visibleViewRect() const;

    std::shared_ptr<GXPDFPageField> m_pdfPageField;
    MVFieldGraphicCreator m_graphicCreator{QRectF()};
    MVFieldViewDelegate *m_delegate = nullptr;
    QPointer<MVFieldReadOnlyView> m_readOnlyView;
    QPointer<MVFieldCoverView> m_coverView;
    cocoa::TrackingArea m_trackingArea;
    QRectF m_frame;
    QRectF m_borderFrame;
    QRectF m_innerFrame;
    qint64 m_formMode = 1;
    bool m_wantsBorder = true;
    bool m_wantsInnerShape = false;
    qint64 m_innerShape = 5;
    qint64 m_shape = 0;
    qint64 m_operate = 0;
    double m_borderWidth = 1;
    qint64 m_borderStyle = 0;
    QColor m_borderColor = Qt::red;
    QColor m_fillColor = Qt::green;
    double m_scale = 1.0001;
    bool m_needHighlightView = false;
    bool m_selectOnPreviewMode = false;
    bool m_needsAutoResizeFont = false;
    bool m_visableOnPreviewMode = true;
    bool m_readOnlyOnPreviewMode = false;
    QString m_toolTipOnPreviewMode;
    bool m_needHighlightFormLabel = false;
    bool m_isLockedOnEditMode = false;
    bool m_needDrawHandle = false;
    QString m_tabNumber;
    QString m_labelNameOnEditMode;
    quint32 m_mouseEvent = 9;
    bool m_mouserExit = true;
    bool m_enabled = true;
};
