// The frame of the field appearance generator: the description keys, one run
// per kind, the forms it installs and the primitives all kinds share (fill,
// border, bevel, symbol, arrow, text runs).
#include "GXPDFFieldGraphic.h"

#include "annotation/GXPDFAP.h"
#include "annotation/GXPDFAnnotTextLayout.h"
#include "annotation/GXPDFAppearance.h"
#include "common/GXPDFCommon.h"
#include "resources/GXPDFDocResources.h"
#include "document/GXPDFDocument.h"
#include "font/GXPDFFont.h"
#include "resources/GXPDFFontManager.h"
#include "resources/GXPDFForm.h"
#include "content/GXPDFGraphics.h"
#include "resources/GXPDFImageManager.h"
#include "page/GXPDFPage.h"
#include "GXPDFPageField.h"
#include "GXPDFFieldGraphicSupport.h"

#include <QFontMetricsF>

#include <algorithm>
#include <cmath>
#include <tuple>

// Turns a form field's description map into PDF form XObjects and installs them as the field's
// appearances. A run starts in the static commit call, which builds a generator and picks the
// method for the field's kind. The constructor has by then read the field, chosen or rebuilt the
// description and settled the text size, and the drawing methods take these from shared members
// instead of working them out again. A kind's method makes a form as large as the field lies,
// paints the frame from the map, adds text, symbol or image, has the content generated, sets the
// rotation matrix and hands the form to the appearance object if there is one.
#define FIELD_KEY(name) const QString name = QStringLiteral(#name)
// A key's text is its own identifier, so renaming one also changes the string looked up in the
// map. The extern declarations in the header give these constants external linkage; without them a
// const at namespace scope would be visible in this file alone.
FIELD_KEY(GXPDFFieldBorderBounds);
FIELD_KEY(GXPDFFieldBorderWidth);
FIELD_KEY(GXPDFFieldBorderPath);
FIELD_KEY(GXPDFFieldFillPath);
FIELD_KEY(GXPDFFieldBorderLeftTopPath);
FIELD_KEY(GXPDFFieldBorderRightButtomPath);
FIELD_KEY(GXPDFFieldTextFont);
FIELD_KEY(GXPDFFieldTextColor);
FIELD_KEY(GXPDFFieldInnerRect);
FIELD_KEY(GXPDFFieldInnerShapeColor);
FIELD_KEY(GXPDFFieldInnerShapePath);
FIELD_KEY(GXPDFFieldComboBoxTriangleColor);
FIELD_KEY(GXPDFFieldComboBoxTrianglePath);
FIELD_KEY(GXPDFFieldCheckBoxMouseDownFillColor);
FIELD_KEY(GXPDFFieldListBoxSelectRegions);
FIELD_KEY(GXPDFFieldListBoxVisableStrings);
FIELD_KEY(GXPDFFieldListBoxVisableRegions);
FIELD_KEY(GXPDFFieldMouseUpTextRect);
FIELD_KEY(GXPDFFieldMouseUpImageRect);
FIELD_KEY(GXPDFFieldMouseUpImageCropRect);
FIELD_KEY(GXPDFFieldMouseUpText);
FIELD_KEY(GXPDFFieldMouseUpImage);
FIELD_KEY(GXPDFFieldMouseUpBorderColor);
FIELD_KEY(GXPDFFieldMouseUpFillColor);
FIELD_KEY(GXPDFFieldMouseUpInsertLeftTopColor);
FIELD_KEY(GXPDFFieldMouseUpInsertRightButtomColor);
FIELD_KEY(GXPDFFieldMouseDownTextRect);
FIELD_KEY(GXPDFFieldMouseDownImageRect);
FIELD_KEY(GXPDFFieldMouseDownImageCropRect);
FIELD_KEY(GXPDFFieldMouseDownText);
FIELD_KEY(GXPDFFieldMouseDownImage);
FIELD_KEY(GXPDFFieldMouseDownBorderColor);
FIELD_KEY(GXPDFFieldMouseDownFillColor);
FIELD_KEY(GXPDFFieldMouseDownInsertLeftTopColor);
FIELD_KEY(GXPDFFieldMouseDownInsertRightButtomColor);
FIELD_KEY(GXPDFFieldMouseOnTextRect);
FIELD_KEY(GXPDFFieldMouseOnImageRect);
FIELD_KEY(GXPDFFieldMouseOnImageCropRect);
FIELD_KEY(GXPDFFieldMouseOnText);
FIELD_KEY(GXPDFFieldMouseOnImage);
FIELD_KEY(GXPDFFieldSignatureSurfaceInfo);
FIELD_KEY(GXPDFFieldSignatureSurfaceCommonName);
FIELD_KEY(GXPDFFieldSignatureSurfaceGraphic);
FIELD_KEY(GXPDFFieldSignatureSurfaceName);
FIELD_KEY(GXPDFFieldSignatureSurfaceDistinguishedName);
FIELD_KEY(GXPDFFieldSignatureSurfaceLocation);
FIELD_KEY(GXPDFFieldSignatureSurfaceDate);
FIELD_KEY(GXPDFFieldSignatureSurfaceReason);
FIELD_KEY(GXPDFFieldSignatureSurfaceVersion);
FIELD_KEY(GXPDFFieldSignatureSurfaceFontName);
FIELD_KEY(GXPDFFieldSignatureSurfaceLogo);
FIELD_KEY(GXPDFFieldSignatureSurfaceAlignToLeft);
#undef FIELD_KEY

using namespace fieldgraphic;

namespace {
// Appearance states as installed.
enum : quint32 { NormalState = 0, RolloverState = 1, DownState = 2 };

// Gives null when the field has no appearance dictionary, so callers test the result before
// installing. Their forms are still generated in that case and the outcome is still returned.
std::shared_ptr<GXPDFAppearance> appearanceOf(GXPDFPageField &field)
{
    auto ap = field.fieldAP();
    return ap ? ap->appearance() : nullptr;
}
} // namespace

// The order of steps matters: the reads come first because describing needs them, and the text
// size comes last because it is measured on the final text and rectangle in _info. A null field
// leaves the defaults in place; commitStreamWithFormItem turns null away before it gets here.
GXPDFFieldGraphic::GXPDFFieldGraphic(std::shared_ptr<GXPDFPageField> formItem) : _formItem(std::move(formItem))
{
    if (!_formItem)
        return;
    _reads = readsOf(*_formItem);
    _info = _formItem->graphicInfo();
    // A field no view has described draws from its own properties. So does
    // one turned a quarter against its page: its view lies across the page
    // upright, so the view's shapes have the form's width and height swapped.
    // The view's one-line text (formatted, or a password's asterisks) stays.
    if (_info.isEmpty()) {
        _info = describe(*_formItem, _reads);
    } else if (acrossItsPage(*_formItem, _reads.turn)) {
        // The view's text has to be taken out before the next line replaces the whole map. It is
        // put back for combo boxes and one-line text boxes; a multiline box keeps the text that
        // describe gives.
        const QVariant shown = _info.value(GXPDFFieldMouseUpText);
        _info = describe(*_formItem, _reads);
        if (shown.isValid() && !_reads.multiline
            && (_reads.kind == GXPDFPageFieldKindTextBox || _reads.kind == GXPDFPageFieldKindComboBox))
            _info.insert(GXPDFFieldMouseUpText, shown);
    }
    _turn = _reads.turn;
    _box = _reads.box;
    const quint32 kind = _reads.kind;
    if (kind == GXPDFPageFieldKindTextBox || kind == GXPDFPageFieldKindComboBox) {
        const QStringList lines = stringsOf(_info.value(GXPDFFieldMouseUpText));
        const QRectF r = rectOf(_info.value(GXPDFFieldMouseUpTextRect));
        // Measured on the lines as they stand before wrapping. The wrapping below uses the same
        // font, size and width as the fit test, so the line count found to fit is the one that
        // gets drawn.
        _fontSize = textSize(_reads, lines, r);
        // Automatic size wraps a multiline value at the size found.
        if (kind == GXPDFPageFieldKindTextBox && _reads.multiline && _reads.fontSize <= 0 && !_reads.hasResize)
            _info.insert(GXPDFFieldMouseUpText,
                         wrappedLines(lines, GXPDFAnnotTextLayout::fontNamed(_reads.fontName, _fontSize), r.width()));
    } else {
        // Kinds other than text and combo boxes are not fitted to a rectangle here; with automatic
        // size and no resize value they get 12.
        _fontSize = _reads.resizeSize;
    }
}

GXPDFFieldGraphic::Reads GXPDFFieldGraphic::readsOf(const GXPDFPageField &field)
{
    Reads reads;
    reads.kind = field.kind();
    reads.turn = fieldTurn(field);
    reads.box = turnedSize(field, reads.turn);
    std::tie(reads.fontName, reads.fontSize) = field.fontNameAndSize();
    // A size set by a view wins over the one in the default appearance. With 9 in /DA and a resize
    // of 10 the result is 10; with 9 and no resize it is 9; with 0 and no resize it is 12.
    reads.hasResize = field.hasResizeFontSize();
    // As resizeFontSize answers it, from the values read.
    reads.resizeSize = field.hasResizeFontSize() ? field.resizeFontSize() : reads.fontSize > 0 ? reads.fontSize : 12;
    // The flag is asked of text boxes alone, so a combo box takes the one-line path in textSize
    // and in the constructor.
    reads.multiline = reads.kind == GXPDFPageFieldKindTextBox && field.isMultiline();
    return reads;
}

QVariantMap GXPDFFieldGraphic::describeFromProperties(GXPDFPageField &field) { return describe(field, readsOf(field)); }

// Reads the field afresh on each call, so the answer follows the field's present state and not
// that of a generator already built.
double GXPDFFieldGraphic::textSizeFor(const GXPDFPageField &field, const QStringList &lines, const QRectF &textRect)
{
    return textSize(readsOf(field), lines, textRect);
}

int GXPDFFieldGraphic::fieldTurn(const GXPDFPageField &field)
{
    // Adding 360 before the second remainder brings negative angles into 0-359: -90 gives 270, and
    // 450 gives 90. An angle that is no quarter turn, such as 45, counts as unturned.
    const int r = int(((field.rotate() % 360) + 360) % 360);
    return r % 90 == 0 ? r : 0;
}

QSizeF GXPDFFieldGraphic::turnedSize(const GXPDFPageField &field) { return turnedSize(field, fieldTurn(field)); }

bool GXPDFFieldGraphic::acrossItsPage(const GXPDFPageField &field, int turn)
{
    // A field without a page is treated as lying on an unrotated one. Page 90 with turn 0 differs
    // by 90 and lies across; page 90 with turn 90 differs by 0 and does not.
    const int page = field.pdfPage() ? field.pdfPage()->rotate() : 0;
    const int d = ((page - turn) % 360 + 360) % 360;
    return d == 90 || d == 270;
}

QSizeF GXPDFFieldGraphic::turnedSize(const GXPDFPageField &field, int turn)
{
    // The display size is turned by the page; the form lies as the field.
    const QSizeF size = field.rect().size();
    // This must stay the same test as in acrossItsPage: the constructor describes the field anew
    // in exactly the cases where the box is transposed here. A 100 by 20 field turned 90 on an
    // unrotated page gives a difference of 270 and so a box of 20 by 100.
    const int page = field.pdfPage() ? field.pdfPage()->rotate() : 0;
    const int d = ((page - turn) % 360 + 360) % 360;
    return d == 90 || d == 270 ? size.transposed() : size;
}

// Finds the largest fitting size by bisection in half-point steps, unless the field or a view has
// fixed one.
double GXPDFFieldGraphic::textSize(const Reads &reads, const QStringList &lines, const QRectF &textRect)
{
    // resizeSize covers both cases, since readsOf fills it with the view's size when there is one
    // and otherwise with the size in /DA.
    if (reads.fontSize > 0 || reads.hasResize)
        return reads.resizeSize;
    const QString name = reads.fontName;
    const bool multiline = reads.multiline;
    // One-line fields are measured on their first string, which is also the one a combo box draws.
    const QString text = lines.value(0);
    const double width = textRect.width(), height = textRect.height();
    // Whether the lines fit at a size: the last baseline one line height
    // under the line's top, and the descender above the bottom.
    auto fits = [&](double size) {
        const QFont font = GXPDFAnnotTextLayout::fontNamed(name, size);
        const QFontMetricsF metrics(font);
        const double line = GXPDFAnnotTextLayout::defaultLineHeight(font);
        // An empty value still counts as one line, so the height limits the size before anything
        // is typed. With a line height of 14 and a descent of 3, three lines need 45 and fit a
        // height of 50, while four need 59 and do not.
        if (multiline) {
            const qsizetype n = std::max<qsizetype>(1, wrappedLines(lines, font, width).size());
            return double(n) * line + metrics.descent() <= height;
        }
        if (std::trunc(line) + metrics.descent() > height)
            return false;
        // Without text there is no width to respect, so an empty one-line field is sized by its
        // height alone.
        return text.isEmpty() || GXPDFAnnotTextLayout::oneLineSize(text, font).width() <= width;
    };
    // In half points; a multiline field starts from 12, as readers do.
    constexpr int Smallest = 4;
    // Two points is the floor and is returned even when the text does not fit at it. Past this
    // test the smallest size is known to fit, which the search below relies on. The negated
    // comparisons also catch NaN.
    if (!(height > 0) || !(width > 0) || !fits(Smallest / 2.0))
        return Smallest / 2.0;
    // The bounds count half points, so 24 means 12 points. A one-line field starts from a size
    // equal to its height: a height of 18.3 gives 36, that is 18 points.
    int low = Smallest, high = multiline ? 24 : std::max(Smallest, int(std::floor(height * 2)));
    if (fits(high / 2.0))
        return high / 2.0;
    // Throughout the loop low fits and high does not, both having been tested before it starts,
    // and it ends when they are neighbours. Between 4 and 24, with 18 the largest that fits, the
    // middles are 14, 19, 16, 17 and 18, and the result is 9 points.
    while (high - low > 1) {
        const int mid = (low + high) / 2;
        (fits(mid / 2.0) ? low : high) = mid;
    }
    return low / 2.0;
}

// Lays out each string on its own and collects the cluster texts by line number. It serves both
// the size search and the final text, so a change here affects the two together.
QStringList GXPDFFieldGraphic::wrappedLines(const QStringList &lines, const QFont &font, double width)
{
    QStringList out;
    for (const QString &text : lines) {
        // An empty string is kept as a blank line, so empty paragraphs still take up height in the
        // fit and in the drawing.
        if (text.isEmpty()) {
            out << QString();
            continue;
        }
        // The width given to the layout is held to at least 1, so a zero or negative rectangle
        // width never reaches it.
        const GXPDFAnnotTextLayout layout(text, font, std::max(1.0, width));
        QStringList wrapped(layout.lineCount());
        // Line break clusters add no text, and a cluster whose line number lies outside the list
        // is passed over, which keeps the indexing in range.
        for (const auto &cluster : layout.clusters())
            if (!cluster.isLineBreak && cluster.line >= 0 && cluster.line < wrapped.size())
                wrapped[cluster.line] += cluster.text;
        // A line ends at its break: the space it broke at is no part of it.
        for (QString &line : wrapped)
            out << line.trimmed();
    }
    return out;
}

QTransform GXPDFFieldGraphic::symbolTurn() const
{
    // As the page turns a display path into storage, with the page's turn
    // less the field's: the symbol shows upright, as on an unturned field.
    const int page = _formItem->pdfPage() ? _formItem->pdfPage()->rotate() : 0;
    const int d = ((page - _turn) % 360 + 360) % 360;
    GXPDFDocument *doc = document();
    // The fallback to 1 covers a missing document and a scale that is not positive. It also keeps
    // the matrix invertible, as a scale of 0 would not.
    const double s = doc && doc->scale() > 0 ? doc->scale() : 1.0;
    QTransform toDisplay(s, 0, 0, -s, 0, 0);
    if (d == 90)
        toDisplay = QTransform(0, s, s, 0, 0, 0);
    else if (d == 180)
        toDisplay = QTransform(-s, 0, 0, s, 0, 0);
    else if (d == 270)
        toDisplay = QTransform(0, -s, -s, 0, 0, 0);
    // The matrices above map storage to display, and their inverse takes display paths back. With
    // a difference of 0 and a scale of 2, the point (10, 10) becomes (5, -5). There is no
    // translation because placeSymbol moves the result into place afterwards.
    return toDisplay.inverted();
}

void GXPDFFieldGraphic::turnForm(GXPDFForm &form) const
{
    // A positive angle turns anticlockwise in the form's y-up space. The box keeps the unturned
    // layout from turnedSize, so box and matrix have to be built from the same turn.
    if (_turn != 0)
        form.setMatrix(QTransform().rotate(double(_turn)));
}

bool GXPDFFieldGraphic::commitStreamWithFormItem(const std::shared_ptr<GXPDFPageField> &field)
{
    if (!field)
        return false;
    // The generator reads and describes the field while it is being built, so changes made to the
    // field later are not seen by this run.
    GXPDFFieldGraphic generator(field);
    switch (generator._reads.kind) {
    case GXPDFPageFieldKindButton: return generator.commitButtonStream();
    case GXPDFPageFieldKindCheckBox: return generator.commitCheckBoxStream();
    case GXPDFPageFieldKindRadioBox: return generator.commitRadioBoxStream();
    case GXPDFPageFieldKindComboBox: return generator.commitComboBoxStream();
    case GXPDFPageFieldKindListBox: return generator.commitListBoxStream();
    case GXPDFPageFieldKindTextBox: return generator.commitTextBoxStream();
    case GXPDFPageFieldKindSignature: return generator.commitSignatureStream();
    default: return false;
    }
}

GXPDFDocument *GXPDFFieldGraphic::document() const
{
    // Null when there is no field or no page. newForm then gives no form, and the commit methods
    // report false without installing anything.
    return _formItem && _formItem->pdfPage() ? _formItem->pdfPage()->pdfDocument() : nullptr;
}

std::shared_ptr<GXPDFForm> GXPDFFieldGraphic::newForm(const QSizeF &size) const
{
    GXPDFDocument *doc = document();
    auto resources = doc ? doc->resourceManager() : nullptr;
    return resources ? resources->addForm(QRectF(QPointF(0, 0), size)) : nullptr;
}

std::shared_ptr<GXPDFFont> GXPDFFieldGraphic::documentFont(const QString &family) const
{
    auto fonts = GXPDFFontManager::pdfObject(document());
    return fonts ? fonts->fontWithNSFont(family) : nullptr;
}

QFont GXPDFFieldGraphic::fieldFont() const
{
    // A name no installed font has falls back to the system font.
    return GXPDFAnnotTextLayout::fontNamed(_reads.fontName, _fontSize);
}

// ---- the frame ----

bool GXPDFFieldGraphic::drawGdiFill(const QVariantMap &info, GXPDFGraphics &graphics, int mouse)
{
    // Saving and restoring the state keeps this colour from leaking into what is drawn next on the
    // same graphics; the other primitives do the same.
    graphics.saveState();
    const auto path = pathOf(info.value(GXPDFFieldFillPath));
    const QColor color = mouse == 1   ? colorOf(info.value(GXPDFFieldMouseDownFillColor))
                         : mouse == 0 ? colorOf(info.value(GXPDFFieldMouseUpFillColor))
                                      : QColor();
    if (path && isPresent(color)) {
        graphics.setFillColor(color);
        // Mode 2 goes with the fill colour and mode 1, used for the border, with the stroke
        // colour. The transformed copy moves the point (4.5, 4.5) of the view to the form's origin
        // and leaves the path in the description unchanged for the next form.
        graphics.drawPathPoints(2, path->transformed(transform()));
    }
    graphics.restoreState();
    return true;
}

bool GXPDFFieldGraphic::drawGdiBorder(const QVariantMap &info, GXPDFGraphics &graphics, int mouse)
{
    graphics.saveState();
    const auto path = pathOf(info.value(GXPDFFieldBorderPath));
    const QColor color = mouse == 1   ? colorOf(info.value(GXPDFFieldMouseDownBorderColor))
                         : mouse == 0 ? colorOf(info.value(GXPDFFieldMouseUpBorderColor))
                                      : QColor();
    // A width of 0 has to be left out here, because in PDF it does not mean no line but the
    // thinnest one the device can draw.
    if (path && isPresent(color) && path->lineWidth() > 0) {
        graphics.setStrokeColor(color);
        graphics.setLineWidth(path->lineWidth());
        graphics.setLineJoinStyle(0);
        // At most 100 dash entries are passed on. An empty list leaves the dash untouched, and the
        // line comes out solid.
        const QList<double> dash = path->lineDash().mid(0, 100);
        if (!dash.isEmpty())
            graphics.setLineDashPhase(dash, path->lineDashPhase());
        graphics.drawPathPoints(1, path->transformed(transform()));
    }
    graphics.restoreState();
    return true;
}

bool GXPDFFieldGraphic::drawGdiInsetBorder(const QVariantMap &info, GXPDFGraphics &graphics, int mouse)
{
    graphics.saveState();
    if (mouse == 0 || mouse == 1) {
        const bool down = mouse == 1;
        const auto leftTop = pathOf(info.value(GXPDFFieldBorderLeftTopPath));
        const auto rightBottom = pathOf(info.value(GXPDFFieldBorderRightButtomPath));
        // A pressed bevel uses the same two areas as a raised one; the colours alone differ
        // between the states. Either side is drawn even if the other has no path or colour.
        const QColor c1 = colorOf(info.value(down ? GXPDFFieldMouseDownInsertLeftTopColor
                                                  : GXPDFFieldMouseUpInsertLeftTopColor));
        const QColor c2 = colorOf(info.value(down ? GXPDFFieldMouseDownInsertRightButtomColor
                                                  : GXPDFFieldMouseUpInsertRightButtomColor));
        if (leftTop && isPresent(c1)) {
            graphics.setFillColor(c1);
            graphics.drawPathPoints(2, leftTop->transformed(transform()));
        }
        if (rightBottom && isPresent(c2)) {
            graphics.setFillColor(c2);
            graphics.drawPathPoints(2, rightBottom->transformed(transform()));
        }
    }
    graphics.restoreState();
    return true;
}

// Converts a y-down path to storage and then shifts it to where it belongs, so only the shape of
// the converted path counts and not where the conversion left it.
bool GXPDFFieldGraphic::placeSymbol(const QVariantMap &info, const QString &pathKey, const QString &colorKey,
                                    GXPDFGraphics &graphics)
{
    graphics.saveState();
    const auto path = pathOf(info.value(pathKey));
    const QColor color = colorOf(info.value(colorKey));
    if (path && !path->isEmpty() && color.isValid()) {
        // Drawn as on screen (y down), placed where its bounds start.
        const QPointF origin = transform().map(path->bounds().topLeft());
        cocoa::BezierPath stored =
            _turn == 0 ? GXPDFCommon::transformPath_Display_To_Storage(*path, _formItem->pdfPage().get())
                       : path->transformed(symbolTurn());
        // Flipping moves the path below zero, so its new bounds are measured before shifting. At
        // scale 1, a path spanning y from 10.5 to 18.5 flips to -18.5 to -10.5; with an origin at
        // y 6 the shift is 24.5 and the path ends up between 6 and 14.
        const QPointF from = stored.bounds().topLeft();
        stored.transform(QTransform::fromTranslate(origin.x() - from.x(), origin.y() - from.y()));
        graphics.setFillColor(color);
        graphics.drawPathPoints(2, stored);
    }
    graphics.restoreState();
    return true;
}

bool GXPDFFieldGraphic::drawInnerShapePath(const QVariantMap &info, GXPDFGraphics &graphics)
{
    return placeSymbol(info, GXPDFFieldInnerShapePath, GXPDFFieldInnerShapeColor, graphics);
}

bool GXPDFFieldGraphic::drawComboBoxOnly(const QVariantMap &info, GXPDFGraphics &graphics)
{
    return placeSymbol(info, GXPDFFieldComboBoxTrianglePath, GXPDFFieldComboBoxTriangleColor, graphics);
}

// ---- text runs ----

QSizeF GXPDFFieldGraphic::sizeOfStringAndFont(const QString &text, const QFont &font)
{
    // An empty text gets no padding and measures 0 by 0, whereas a text of 40 by 12 is reported as
    // 45 by 15.
    if (text.isEmpty())
        return QSizeF(0, 0);
    const QSizeF size = GXPDFAnnotTextLayout::oneLineSize(text, font);
    return QSizeF(size.width() + 5, size.height() + 3);
}

QString GXPDFFieldGraphic::containStringFontInRect(const QString &text, const QFont &font, const QRectF &rect)
{
    // Handles the empty text up front, so the list of cluster ends has an entry when it is indexed
    // below.
    if (text.size() <= 1)
        return text;
    // Cut whole clusters, never below the first one.
    const auto ends = clusterEnds(text);
    int keep = int(ends.size());
    // Drops one cluster at a time from the end and measures the rest again until it fits.
    // ends[keep - 1] is the length in characters of the first keep clusters. The loop stops at one
    // cluster even if that is wider than the rectangle.
    while (keep > 1 && GXPDFAnnotTextLayout::oneLineSize(text.left(ends[keep - 1]), font).width() > rect.width())
        --keep;
    return text.left(ends[keep - 1]);
}

bool GXPDFFieldGraphic::drawGdiStringAtRect(const QString &text, const QRectF &rect, GXPDFGraphics &graphics)
{
    graphics.saveState();
    if (!text.isEmpty()) {
        const double size = _fontSize;
        // The font is matched against both the field's font name and the text, and the matched
        // family, not the field's own name, is what is looked up in the document.
        const QFont matched = GXPDFFontManager::matchFontString(_reads.fontName, text);
        const QFont sized = GXPDFAnnotTextLayout::fontWithSize(matched, size);
        const QColor color = _formItem->fontColor();
        if (color.isValid())
            graphics.setFillColor(color);
        // The line height is cut to a whole number before it is halved, again as a whole number:
        // 15.8 becomes 15 and then 7.
        const int half = int(GXPDFAnnotTextLayout::defaultLineHeight(sized)) / 2;
        // The text starts half a line below the top edge of the rectangle passed in. A caller that
        // wants it centred therefore passes a rectangle whose top edge runs through the centre, as
        // the combo box does.
        graphics.drawAnyStringSizePositionContentEmbedded(documentFont(matched.family()), size,
                                                          QPointF(rect.x(), rect.y() + rect.height() - half), text,
                                                          false);
    }
    graphics.restoreState();
    return true;
}

void GXPDFFieldGraphic::drawImage(const QImage &image, const QRectF &rect, GXPDFGraphics &graphics)
{
    // A missing image or an empty rectangle draws nothing and adds nothing to the document.
    if (image.isNull() || rect.isEmpty())
        return;
    auto images = GXPDFImageManager::pdfObject(document());
    if (auto added = images ? images->add(image) : nullptr)
        graphics.drawImageRect(added, rect);
}

// ---- kinds ----

// Text, list and combo boxes: one normal form, framed, with the kind's
// contents drawn inside the frame.
bool GXPDFFieldGraphic::commitFramedStream(const std::function<void(GXPDFGraphics &)> &contents)
{
    // Fails before anything is installed when the field has no page or no form can be made, so the
    // existing appearance stays as it was.
    auto form = newForm(_box);
    auto graphics = form ? form->graphics() : nullptr;
    if (!graphics)
        return false;
    setTransformStruct(_info, *graphics);
    setDrawGdiRegion(_info, *graphics);
    drawGdiFill(_info, *graphics, 0);
    drawGdiBorder(_info, *graphics, 0);
    drawGdiInsetBorder(_info, *graphics, 0);
    // The contents come after fill, border and bevel, so they lie on top of the frame; a fill
    // drawn later would cover them.
    contents(*graphics);
    // Has to follow all drawing, since it turns what was drawn into the form's content. A false
    // result is returned to the caller, but the form is installed all the same.
    const bool ok = form->generateContent();
    turnForm(*form);
    if (auto appearance = appearanceOf(*_formItem))
        appearance->newAPCommonForm(NormalState, form);
    return ok;
}

bool GXPDFFieldGraphic::commitTextBoxStream()
{
    return commitFramedStream([this](GXPDFGraphics &graphics) { drawGdiTextFiledString(_info, graphics); });
}

bool GXPDFFieldGraphic::commitListBoxStream()
{
    return commitFramedStream([this](GXPDFGraphics &graphics) { drawListBoxOnly(_info, graphics); });
}

bool GXPDFFieldGraphic::commitComboBoxStream()
{
    return commitFramedStream([this](GXPDFGraphics &graphics) {
        // The arrow is drawn before the text, so a long value that reaches it is painted over it.
        drawComboBoxOnly(_info, graphics);
        const QRectF r = rectOf(_info.value(GXPDFFieldMouseUpTextRect));
        // Lowers the rectangle by half its height to put its top edge on the centre line. With the
        // corner at y 3 and a height of 20 it runs from -7 to 13; for a half line of 7,
        // drawGdiStringAtRect then starts the text at 6, half a line below the centre at 13.
        const QPointF at = transform().map(r.topLeft());
        drawGdiStringAtRect(stringsOf(_info.value(GXPDFFieldMouseUpText)).value(0),
                            QRectF(at.x(), at.y() - r.height() / 2, r.width(), r.height()), graphics);
    });
}

bool GXPDFFieldGraphic::commitButtonStream()
{
    const QSizeF size = _box;
    auto appearance = appearanceOf(*_formItem);
    bool ok = true;
    // frameMouse: fill, border and bevel; textMouse: caption and icon.
    auto one = [&](int frameMouse, int textMouse, quint32 state) {
        auto form = newForm(size);
        auto graphics = form ? form->graphics() : nullptr;
        if (!graphics) {
            ok = false;
            return;
        }
        setTransformStruct(_info, *graphics);
        setDrawGdiRegion(_info, *graphics);
        drawGdiFill(_info, *graphics, frameMouse);
        // Unlike in the framed kinds, the contents are drawn before border and bevel, so these
        // stay visible where a caption or icon reaches the edge.
        drawButtonTextImage(_info, *graphics, textMouse);
        drawGdiBorder(_info, *graphics, frameMouse);
        drawGdiInsetBorder(_info, *graphics, frameMouse);
        // generateContent stands on the left so that it runs even after an earlier state failed;
        // the other way round, && would skip it.
        ok = form->generateContent() && ok;
        turnForm(*form);
        if (appearance)
            appearance->newAPCommonForm(state, form);
    };
    one(0, 0, NormalState);
    // Down and rollover forms are made for highlight mode 1 alone; in other modes a run produces
    // the normal form and nothing else.
    if (_formItem->highlightMode() == 1) {
        one(1, 1, DownState);
        // Rollover keeps the frame of the unpressed button and changes just the caption and icon.
        one(0, 2, RolloverState);
    }
    return ok;
}

// Builds four forms, on and off for both the normal and the down state, which differ within a pair
// by the symbol alone.
bool GXPDFFieldGraphic::commitCheckPair()
{
    const QSizeF size = _box;
    auto appearance = appearanceOf(*_formItem);
    // Only a set border colour gives its alpha; without one the forms are opaque.
    const QColor border = _formItem->borderColor();
    // An alpha of 128 gives an opacity of about 0.5, applied to the whole form and not just the
    // border. A fully transparent border colour counts as unset, as its alpha would hide the
    // symbol too.
    const double opacity = border.isValid() && border.alpha() > 0 ? border.alphaF() : 1.0;
    QString onKey = _formItem->exportValue();
    // PDF reserves the state name Off for an unchecked button. An export value of that name would
    // make the on and off forms share one key, so Yes takes its place, as it does for an empty
    // value.
    if (onKey.isEmpty() || onKey == QLatin1String("Off"))
        onKey = QStringLiteral("Yes");
    const bool status = _formItem->isChecked();
    // Normal and down pairs, installed together in one engine call.
    QList<GXPDFAppearance::StatePair> pairs;
    for (int mouse : {0, 1}) {
        auto off = newForm(size), on = newForm(size);
        auto offGraphics = off ? off->graphics() : nullptr;
        auto onGraphics = on ? on->graphics() : nullptr;
        // Leaves before anything is installed, so a failure in the second pair does not leave the
        // field with new normal forms and old down forms.
        if (!offGraphics || !onGraphics)
            return false;
        for (auto *g : {offGraphics.get(), onGraphics.get()}) {
            setTransformStruct(_info, *g);
            setDrawGdiRegion(_info, *g);
            drawGdiFill(_info, *g, mouse);
            drawGdiBorder(_info, *g, mouse);
            drawGdiInsetBorder(_info, *g, mouse);
        }
        // Drawn last, and on the on form alone, so the mark lies above the fill and border.
        drawInnerShapePath(_info, *onGraphics);
        off->setOpacity(opacity);
        on->setOpacity(opacity);
        // A new form's matrix is the identity already (radio buttons on
        // unturned fields keep it).
        turnForm(*off);
        turnForm(*on);
        pairs.append({mouse == 0 ? NormalState : DownState, on, off});
    }
    bool generated = true;
    // With nowhere to install the pairs, the forms still have their content generated here, and
    // the result reports on that alone.
    if (!appearance) {
        for (const auto &pair : pairs)
            generated = pair.off->generateContent() && pair.on->generateContent() && generated;
        return generated;
    }
    // The call receives generated by address, and && evaluates its left side first, so the value
    // is read after the call has had the chance to set it.
    return appearance->newAPStatePairs(pairs, onKey, QStringLiteral("Off"), status, &generated) && generated;
}

bool GXPDFFieldGraphic::commitCheckBoxStream() { return commitCheckPair(); }

// The shown state follows isChecked, as for check boxes: the default state
// would bring the default choice back on every refresh.
bool GXPDFFieldGraphic::commitRadioBoxStream() { return commitCheckPair(); }

// Uses the field's rotation as stored, while fieldTurn takes angles other than quarter turns as 0.
// Page 90 with a field at 45 gives 45 here, which exchanges no sides.
int GXPDFFieldGraphic::signatureTurn() const
{
    const int page = _formItem->pdfPage() ? _formItem->pdfPage()->rotate() : 0;
    return ((page - int(_formItem->rotate())) % 360 + 360) % 360;
}

// Follows the steps of commitFramedStream but takes size and matrix from the stored rotation
// instead of _box and turnForm. For quarter turns both ways give the same box.
bool GXPDFFieldGraphic::commitSignatureStream()
{
    QSizeF size = _formItem->rect().size();
    const int d = signatureTurn();
    if (d == 90 || d == 270)
        size.transpose();
    auto form = newForm(size);
    auto graphics = form ? form->graphics() : nullptr;
    if (!graphics)
        return false;
    setTransformStruct(_info, *graphics);
    setDrawGdiRegion(_info, *graphics);
    drawGdiFill(_info, *graphics, 0);
    drawGdiBorder(_info, *graphics, 0);
    drawGdiInsetBorder(_info, *graphics, 0);
    drawSignature(_info, *graphics);
    const bool ok = form->generateContent();
    // Set even when the field is not turned, where a rotation of 0 is the identity. The angle must
    // be the one used in signatureTurn, or the box and the matrix would disagree.
    form->setMatrix(QTransform().rotate(double(_formItem->rotate())));
    if (auto appearance = appearanceOf(*_formItem))
        appearance->newAPCommonForm(NormalState, form);
    return ok;
}
