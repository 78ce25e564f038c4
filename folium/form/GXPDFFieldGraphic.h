#pragma once
// The field appearance generator: turns a page field's graphicInfo (paths,
// rectangles, colours, texts and images a field view worked out) and the
// field's own font, colour, alignment and flags into form XObjects, and
// installs them as the widget's appearances. A generator lives for one run.
//
// graphicInfo geometry is in the field view's space: the widget rectangle
// grown by 4.5 points on each side, y up, origin at the view's lower left;
// the generator moves it by -4.5 into the form. List rows are the exception
// (y down from the widget's top), and symbol and arrow paths are drawn as
// display paths (y down) placed at the lower left of their bounds.
//
// Values: paths cocoa::BezierPath (line width and dash carried), rectangles
// QRectF, colours QColor (invalid: none; Qt::transparent: clear), images
// QImage, text arrays QStringList, the signature surface a nested map.
// Mouse values: 0 up, 1 down, 2 rollover; installed as appearance states
// 0 /N, 2 /D and 1 /R.

#include "graphics/BezierPath.h"

#include <QColor>
#include <QFont>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QTransform>
#include <QVariantMap>

#include <functional>
#include <memory>

class GXPDFDocument;
class GXPDFFont;
class GXPDFForm;
class GXPDFGraphics;
class GXPDFPageField;

extern const QString GXPDFFieldBorderBounds;
extern const QString GXPDFFieldBorderWidth;
extern const QString GXPDFFieldBorderPath;
extern const QString GXPDFFieldFillPath;
extern const QString GXPDFFieldBorderLeftTopPath;
extern const QString GXPDFFieldBorderRightButtomPath;
extern const QString GXPDFFieldTextFont;
extern const QString GXPDFFieldTextColor;
extern const QString GXPDFFieldInnerRect;
extern const QString GXPDFFieldInnerShapeColor;
extern const QString GXPDFFieldInnerShapePath;
extern const QString GXPDFFieldComboBoxTriangleColor;
extern const QString GXPDFFieldComboBoxTrianglePath;
extern const QString GXPDFFieldCheckBoxMouseDownFillColor;
extern const QString GXPDFFieldListBoxSelectRegions;
extern const QString GXPDFFieldListBoxVisableStrings;
extern const QString GXPDFFieldListBoxVisableRegions;
extern const QString GXPDFFieldMouseUpTextRect;
extern const QString GXPDFFieldMouseUpImageRect;
extern const QString GXPDFFieldMouseUpImageCropRect;
extern const QString GXPDFFieldMouseUpText;
extern const QString GXPDFFieldMouseUpImage;
extern const QString GXPDFFieldMouseUpBorderColor;
extern const QString GXPDFFieldMouseUpFillColor;
extern const QString GXPDFFieldMouseUpInsertLeftTopColor;
extern const QString GXPDFFieldMouseUpInsertRightButtomColor;
extern const QString GXPDFFieldMouseDownTextRect;
extern const QString GXPDFFieldMouseDownImageRect;
extern const QString GXPDFFieldMouseDownImageCropRect;
extern const QString GXPDFFieldMouseDownText;
extern const QString GXPDFFieldMouseDownImage;
extern const QString GXPDFFieldMouseDownBorderColor;
extern const QString GXPDFFieldMouseDownFillColor;
extern const QString GXPDFFieldMouseDownInsertLeftTopColor;
extern const QString GXPDFFieldMouseDownInsertRightButtomColor;
extern const QString GXPDFFieldMouseOnTextRect;
extern const QString GXPDFFieldMouseOnImageRect;
extern const QString GXPDFFieldMouseOnImageCropRect;
extern const QString GXPDFFieldMouseOnText;
extern const QString GXPDFFieldMouseOnImage;
extern const QString GXPDFFieldSignatureSurfaceInfo;
extern const QString GXPDFFieldSignatureSurfaceCommonName;
extern const QString GXPDFFieldSignatureSurfaceGraphic;
extern const QString GXPDFFieldSignatureSurfaceName;
extern const QString GXPDFFieldSignatureSurfaceDistinguishedName;
extern const QString GXPDFFieldSignatureSurfaceLocation;
extern const QString GXPDFFieldSignatureSurfaceDate;
extern const QString GXPDFFieldSignatureSurfaceReason;
extern const QString GXPDFFieldSignatureSurfaceVersion;
extern const QString GXPDFFieldSignatureSurfaceFontName;
extern const QString GXPDFFieldSignatureSurfaceLogo;
extern const QString GXPDFFieldSignatureSurfaceAlignToLeft;

class GXPDFFieldGraphic {
public:
    // Regenerates the field's appearances; YES when every form it built
    // generated its content. NO for no field or a kind outside 1-7.
    static bool commitStreamWithFormItem(const std::shared_ptr<GXPDFPageField> &field);
    // A description of the field from its own properties, as a field view
    // would make it (used when the field has none).
    static QVariantMap describeFromProperties(GXPDFPageField &field);

    explicit GXPDFFieldGraphic(std::shared_ptr<GXPDFPageField> formItem);

    bool commitButtonStream();
    bool commitCheckBoxStream();
    bool commitRadioBoxStream();
    bool commitComboBoxStream();
    bool commitListBoxStream();
    bool commitTextBoxStream();
    bool commitSignatureStream();
    bool commitBarcodeStream() { return false; }

    static QTransform transform() { return QTransform::fromTranslate(-4.5, -4.5); }
    bool setTransformStruct(const QVariantMap &, GXPDFGraphics &) { return true; }
    bool setDrawGdiRegion(const QVariantMap &, GXPDFGraphics &) { return true; }
    bool drawGdiFill(const QVariantMap &info, GXPDFGraphics &graphics, int mouse);
    bool drawGdiBorder(const QVariantMap &info, GXPDFGraphics &graphics, int mouse);
    bool drawGdiInsetBorder(const QVariantMap &info, GXPDFGraphics &graphics, int mouse);
    bool drawInnerShapePath(const QVariantMap &info, GXPDFGraphics &graphics);
    bool drawComboBoxOnly(const QVariantMap &info, GXPDFGraphics &graphics);

    // Measured in points, with 5 points of width and 3 of height added.
    static QSizeF sizeOfStringAndFont(const QString &text, const QFont &font);
    // The longest prefix whose width fits; never empty for a non-empty text.
    static QString containStringFontInRect(const QString &text, const QFont &font, const QRectF &rect);
    bool drawGdiStringAtRect(const QString &text, const QRectF &rect, GXPDFGraphics &graphics);

    // Text fields, list boxes, buttons and signatures (GXPDFFieldGraphic+Text.cpp).
    bool drawGdiTextFiledString(const QVariantMap &info, GXPDFGraphics &graphics);
    void drawTextFieldSingleLineStringAtRect(const QString &text, const QRectF &rect, GXPDFGraphics &graphics);
    void drawTextFieldMutliLineStringAtRect(const QStringList &lines, const QRectF &rect, GXPDFGraphics &graphics);
    void drawTextFieldCombStringCombLengthAtRect(const QString &text, qint64 combLength, const QRectF &rect,
                                                 GXPDFGraphics &graphics);
    bool drawListBoxOnly(const QVariantMap &info, GXPDFGraphics &graphics);
    bool drawButtonTextImage(const QVariantMap &info, GXPDFGraphics &graphics, int mouse);
    bool drawSignature(const QVariantMap &info, GXPDFGraphics &graphics);
    void calculateRect(const QVariantMap &surface, const QRectF &rect, QRectF *graphicRect, QRectF *configureRect,
                       QRectF *logoRect) const;
    static QString signatureConfigureText(const QVariantMap &surface);
    // The font's name at the largest size (steps of 0.5 from 1) at which the
    // wrapped text fits the rectangle; *textHeight the height it then takes.
    static QFont fitToRectTextFontTextHeight(const QRectF &rect, const QString &text, const QFont &font,
                                             double *textHeight);
    void drawTextRectContent(GXPDFGraphics &graphics, const QRectF &rect, const QString &text,
                             const QString &fontName, double fontSize, const QColor &color, quint32 align);

    // The highlight of selected list rows: the palette's Highlight colour.
    static QColor listHighlightColor();

    // The widget's rotation (/MK /R) as 0, 90, 180 or 270.
    static int fieldTurn(const GXPDFPageField &field);
    // The form's box: the widget's size as its rotation lays it out (width
    // and height exchanged when the field stands turned against the page).
    static QSizeF turnedSize(const GXPDFPageField &field);
    static QSizeF turnedSize(const GXPDFPageField &field, int turn);
    // Whether the field's form lies a quarter turn against its page's
    // rotation (a field view then shows it across the page, upright).
    static bool acrossItsPage(const GXPDFPageField &field, int turn);
    // The size a field's text is drawn at: its own, or with automatic size
    // (0 in /DA and none set by a view) the largest at which the lines fit
    // the rectangle, wrapped at its width when multiline.
    static double textSizeFor(const GXPDFPageField &field, const QStringList &lines, const QRectF &textRect);
    // The lines as a multiline field shows them at a size: each wrapped at
    // the width.
    static QStringList wrappedLines(const QStringList &lines, const QFont &font, double width);

private:
    // What a run reads of the field more than once, read once.
    struct Reads {
        quint32 kind = 0;
        QSizeF box;
        int turn = 0;
        QString fontName;
        double fontSize = 0;   // of /DA; 0 automatic
        bool hasResize = false;
        double resizeSize = 12;
        bool multiline = false;
    };
    static Reads readsOf(const GXPDFPageField &field);
    static QVariantMap describe(GXPDFPageField &field, const Reads &reads);
    static double textSize(const Reads &reads, const QStringList &lines, const QRectF &textRect);

    GXPDFDocument *document() const;
    std::shared_ptr<GXPDFForm> newForm(const QSizeF &size) const;
    std::shared_ptr<GXPDFFont> documentFont(const QString &family) const;
    QFont fieldFont() const;
    // The form's matrix: the widget's rotation.
    void turnForm(GXPDFForm &form) const;
    // Display paths (y down) into the turned form.
    QTransform symbolTurn() const;
    void drawImage(const QImage &image, const QRectF &rect, GXPDFGraphics &graphics);
    bool placeSymbol(const QVariantMap &info, const QString &pathKey, const QString &colorKey,
                     GXPDFGraphics &graphics);
    // Check boxes and radio buttons draw alike; their description differs.
    bool commitCheckPair();
    bool commitFramedStream(const std::function<void(GXPDFGraphics &)> &contents);
    // The rotation of the page against the field's own, 0-359.
    int signatureTurn() const;

    std::shared_ptr<GXPDFPageField> _formItem;
    QVariantMap _info;
    Reads _reads;
    QSizeF _box;
    int _turn = 0;
    double _fontSize = 12;
};
