#pragma once
// The appearance and property block of an annotation or widget, in storage
// space. Kind-dependent accessors check the kind first and throw
// GXPDFInternalInconsistencyException, without an engine call, on another kind.
// The kind groups live in GXPDFAP+Callout/Caret/Line/Watermark/Ink/Redact.cpp,
// the widget groups in GXPDFAP+Field.cpp and GXPDFAP+Button.cpp.

#include "GXPDFAppearance.h"
#include "GXPDFBorderDesc.h"
#include "GXPDFDefaultAppearance.h"
#include "GXPDFFixedPrintDesc.h"
#include "GXPDFFreeTextDesc.h"
#include "attachment/GXPDFIdentity.h"

#include <vellum/Ref.h>

#include <QColor>
#include <QFont>
#include <QImage>
#include <QList>
#include <QPointF>
#include <QRectF>

#include <array>
#include <optional>

class GXPDFForm;
class GXPDFImage;

// Kinds of appearance blocks (nsVellum::APKind).
enum GXPDFAPKind : quint32 {
    GXPDFAPKindNote = 0, GXPDFAPKindLink = 1, GXPDFAPKindFreeText = 2, GXPDFAPKindCallout = 3,
    GXPDFAPKindTypewriter = 4, GXPDFAPKindLine = 5, GXPDFAPKindSquareCircle = 6, GXPDFAPKindPolygon = 7,
    GXPDFAPKindPolyLine = 8, GXPDFAPKindTextMarkup = 9, GXPDFAPKindStamp = 10, GXPDFAPKindCaret = 11,
    GXPDFAPKindInk = 12, GXPDFAPKindFileAttachment = 13, GXPDFAPKindWatermark = 14, GXPDFAPKindTextField = 15,
    GXPDFAPKindCheckBox = 16, GXPDFAPKindRadioButton = 17, GXPDFAPKindComboBox = 18, GXPDFAPKindListBox = 19,
    GXPDFAPKindPushButton = 20, GXPDFAPKindSignature = 21, GXPDFAPKindOther = 22, GXPDFAPKindRedact = 23,
};

class GXPDFAP : public GXPDFIdentity {
public:
    explicit GXPDFAP(nsVellum::IPDFAP *pdfObject) : GXPDFIdentity(pdfObject) {}
    GXPDFAP(nsVellum::IPDFAP *pdfObject, std::shared_ptr<GXPDFPage> page) : GXPDFIdentity(pdfObject, std::move(page)) {}
    nsVellum::IPDFAP *pdfAP() const { return pdfObjectAs<nsVellum::IPDFAP>(); }

    quint32 kind() const { return pdfAP()->GetKind(); }
    QRectF rect() const;
    void setRect(const QRectF &rect);
    int rotate() const { return pdfAP()->GetRotate(); }
    void setRotate(int degrees) { pdfAP()->SetRotate(degrees); }
    double opacity() const { return pdfAP()->GetOpacity(); }
    void setOpacity(double opacity) { pdfAP()->SetOpacity(float(opacity)); }
    // Made once and kept.
    std::shared_ptr<GXPDFAppearance> appearance();

    QColor color() const;
    void setColor(const QColor &color);
    QColor fillColor() const;
    void setFillColor(const QColor &color);
    QString name() const;
    void setName(const QString &name);
    // Made once and kept.
    std::shared_ptr<GXPDFBorderDesc> borderDesc();
    std::shared_ptr<GXPDFBorderStyleDesc> borderStyleDesc();
    void setBorderStyleDesc(const std::shared_ptr<GXPDFBorderStyleDesc> &desc);
    QList<QPointF> vertices() const;
    void setVertices(const QList<QPointF> &points);
    QList<QPointF> quadPoints() const;
    void setQuadPoints(const QList<QPointF> &points);
    // Start style in the low, end style in the high 32 bits.
    quint64 lineEndStyle() const;
    void setLineEndStyle(quint64 styles);
    std::shared_ptr<GXPDFFreeTextDesc> freeTextDesc();
    nsVellum::PDFRectF margin() const;
    void setMargin(const nsVellum::PDFRectF &margin);
    quint32 highlightMode() const;
    void setHighlightMode(quint32 mode);

    // Callout
    std::array<QPointF, 3> callout() const;
    void setCallout(const std::array<QPointF, 3> &points);
    quint32 endStyle() const;
    void setEndStyle(quint32 style);
    // Caret
    quint32 symbol() const;
    void setSymbol(quint32 symbol);
    // Line
    std::array<QPointF, 2> line() const;
    void setLine(const std::array<QPointF, 2> &points);
    // Watermark: a new descriptor on every call.
    std::shared_ptr<GXPDFFixedPrintDesc> fixedPrintDesc() const;
    void setFixedPrintDesc(const std::shared_ptr<GXPDFFixedPrintDesc> &desc);
    // Ink
    QList<QList<QPointF>> inkList() const;
    void setInkList(const QList<QList<QPointF>> &strokes);
    // Redact
    nsVellum::IPDFAPRedact *pdfAPRedact() const;
    QList<QPointF> overlayQuadPoints() const;
    void setOverlayQuadPoints(const QList<QPointF> &points);
    QColor normalFillColor() const;
    void setNormalFillColor(const QColor &color);
    QColor normalStrokeColor() const;
    void setNormalStrokeColor(const QColor &color);
    double normalOpacity() const;
    void setNormalOpacity(double opacity);
    QColor overlayColor() const;
    void setOverlayColor(const QColor &color);
    QString overlayText() const;
    void setOverlayText(const QString &text);
    bool textRepeat() const;
    void setTextRepeat(bool repeat);
    quint32 textAlign() const;
    void setTextAlign(quint32 align);
    std::shared_ptr<GXPDFDefaultAppearance> textAppearance() const;
    void setTextAppearance(const std::shared_ptr<GXPDFDefaultAppearance> &appearance);
    std::shared_ptr<GXPDFForm> overlayAppearance() const;
    void setOverlayAppearance(const std::shared_ptr<GXPDFForm> &form);
    std::shared_ptr<GXPDFForm> normalAppearance() const;

    // Field (any kind, unless noted)
    nsVellum::IPDFAPField *pdfAPField() const { return pdfAP(); }
    QString defaultStyle() const;
    void setDefaultStyle(const QString &style);
    // The platform font of the field's font name at 12 points; none without a
    // font or a document.
    std::optional<QFont> defaultFont() const;
    void setDefaultFont(const QFont &font);
    // A new descriptor on every call.
    std::shared_ptr<GXPDFDefaultAppearance> defaultAppearance() const;
    void setDefaultAppearance(const std::shared_ptr<GXPDFDefaultAppearance> &appearance);
    // Widgets: the border colour, its alpha carried as the block's opacity.
    QColor strokeColor() const;
    void setStrokeColor(const QColor &color);
    // Check boxes and radio buttons (nsVellum::BoxStyle).
    quint32 boxStyle() const;
    void setBoxStyle(quint32 style);
    // Text fields: 0 left, 1 centred, 2 right.
    quint32 textAlignKind() const;
    void setTextAlignKind(quint32 align);

    // Button (push buttons only)
    nsVellum::IPDFAPButton *pdfAPButton() const;
    QString normCaption() const;
    void setNormCaption(const QString &caption);
    QString rolloverCaption() const;
    void setRolloverCaption(const QString &caption);
    QString alternateCaption() const;
    void setAlternateCaption(const QString &caption);
    // Null when the state has no icon. A setter adds the image to the
    // document's images first; a null image removes the icon.
    QImage normIcon() const;
    void setNormIcon(const QImage &image);
    QImage rolloverIcon() const;
    void setRolloverIcon(const QImage &image);
    QImage alternateIcon() const;
    void setAlternateIcon(const QImage &image);
    quint32 captionStyle() const;
    void setCaptionStyle(quint32 style);
    // nsVellum::IconScale
    quint32 iconScaleStyle() const;
    void setIconScaleStyle(quint32 style);
    bool proportionalScaleStatus() const;
    void setProportionalScaleStatus(bool proportional);
    bool fitFullyStatue() const;
    void setFitFullyStatue(bool fitFully);
    double iconScaleX() const;
    void setIconScaleX(double x);
    double iconScaleY() const;
    void setIconScaleY(double y);

    // Reads and writes of the engine's point lists.
    static QList<QPointF> pointsFrom(nsVellum::IPDFPointCollection *points);

private:
    void need(std::initializer_list<quint32> kinds, const char *method, const char *unit, int line) const;
    // Any widget's block, a generic one (no field type in the file) included.
    bool isWidget() const { return pdfAP()->IsWidget(); }
    QImage iconFrom(nsVellum::IPDFImage *image) const;
    // The engine image of a platform image added to the document's images.
    std::shared_ptr<GXPDFImage> addedImage(const QImage &image) const;

    std::shared_ptr<GXPDFAppearance> m_pdfAppearance;
    std::shared_ptr<GXPDFBorderDesc> m_pdfBorderDesc;
    std::shared_ptr<GXPDFBorderStyleDesc> m_pdfBorderStyleDesc;
    std::shared_ptr<GXPDFFreeTextDesc> m_pdfFreeTextDesc;
};

#define GXPDFAP_NEED(unit, ...) need({__VA_ARGS__}, __func__, unit, __LINE__)
