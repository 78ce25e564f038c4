/*
 * Shows one comment as a header line of icon, page and title above a body of text. The setters
 * store the values and change one shared character format, which then serves for measuring and for
 * both ways of painting, so a forecast height and the drawn text agree. The header is made of
 * child labels that are shortened again on each layout, while the body, band and selection are
 * painted directly. Some setters read what earlier ones left behind, so the order of calls
 * matters.
 */
#include "MVCommentViewCell.h"

#include "annotation/GXPDFPageAnnot.h"
#include "graphics/Font.h"
#include "controls/ImageNamed.h"
#include "controls/LayoutMetrics.h"

#include <QAbstractTextDocumentLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QTextLayout>

#include <cmath>

namespace {

QFont systemFont(double size) { return cocoa::Font::systemFontOfSize(size).qfont(); }

// Gives an empty name for a kind with no icon; setStyle then clears the image label, so a row
// given a new kind doesn't keep the old picture.
QString iconForKind(long kind)
{
    switch (kind) {
    case GXPDFPageAnnotKindNote: return QStringLiteral("notes");
    case GXPDFPageAnnotKindLink: return QStringLiteral("link");
    case GXPDFPageAnnotKindFreeText: case GXPDFPageAnnotKindCallout: case GXPDFPageAnnotKindTypewriter: return QStringLiteral("text");
    case GXPDFPageAnnotKindLine: return QStringLiteral("shape_line");
    case GXPDFPageAnnotKindArrow: return QStringLiteral("shape_arrow");
    case GXPDFPageAnnotKindSquare: return QStringLiteral("shape_square");
    case GXPDFPageAnnotKindCircle: return QStringLiteral("shape_round");
    case GXPDFPageAnnotKindPolygon: return QStringLiteral("shape_pentagon");
    case GXPDFPageAnnotKindPolyLine: return QStringLiteral("shape_polygon");
    case GXPDFPageAnnotKindCloud: return QStringLiteral("shape_wavy_lines");
    case GXPDFPageAnnotKindHighlight: case GXPDFPageAnnotKindUnderline: case GXPDFPageAnnotKindSquiggly: case GXPDFPageAnnotKindStrikeOut: return QStringLiteral("highlight");
    case GXPDFPageAnnotKindStamp: return QStringLiteral("stamps");
    case GXPDFPageAnnotKindInk: return QStringLiteral("pencil");
    default: return {};
    }
}

// The text laid out in a document of the content's width and attributes.
void fillDocument(QTextDocument &document, const QString &text, const QTextCharFormat &format, double width)
{
    // The margin goes to zero so that the document's height is that of the text alone. The width
    // is kept at 1 or more because QTextDocument takes a negative width as "don't wrap", which a
    // row narrower than 40 would otherwise ask for.
    document.setDocumentMargin(0);
    document.setDefaultFont(format.font());
    document.setTextWidth(std::max(1.0, width));
    QTextCursor cursor(&document);
    cursor.insertText(text, format);
}

} // namespace

MVCommentViewCell::MVCommentViewCell(QWidget *parent)
    : QWidget(parent)
{
    // Mouse presses pass through the row to the widget beneath it, so the row handles no clicks
    // itself.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    m_imageView = new QLabel(this);
    m_imageView->setAlignment(Qt::AlignCenter);
    m_pageNumLabel = new QLabel(this);
    m_titleLabel = new QLabel(this);
    m_pageNumLabel->setFont(systemFont(14));
    m_titleLabel->setFont(systemFont(13));
    m_titleLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QPalette palette = m_titleLabel->palette();
    palette.setColor(QPalette::WindowText, colorWithRedGreenBlue(109, 109, 109));
    m_titleLabel->setPalette(palette);
    m_attributes.setFont(systemFont(12));
    m_attributes.setForeground(palette.color(QPalette::Text));
    resize();
}

void MVCommentViewCell::setStyle(long kind)
{
    m_style = kind;
    m_iconName = iconForKind(kind);
    const QImage image = m_iconName.isEmpty() ? QImage() : cocoa::imageNamed(m_iconName);
    if (image.isNull()) {
        m_imageView->clear();
        return;
    }
    // The icon is 16 logical pixels whatever the image's density: at a ratio of 2 it is scaled to
    // 32 real pixels, and the pixmap must then carry the ratio or it would show at 32.
    const double ratio = image.devicePixelRatio();
    QPixmap pixmap = QPixmap::fromImage(
        image.scaled(QSize(int(16 * ratio), int(16 * ratio)), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    pixmap.setDevicePixelRatio(ratio);
    m_imageView->setPixmap(pixmap);
}

void MVCommentViewCell::setPageNum(const QString &pageNum)
{
    m_pageNum = pageNum;
    if (!pageNum.isEmpty()) {
        m_pageNumText = pageNum;
        showLabels();
    }
}

QString MVCommentViewCell::title() const { return m_title; }

void MVCommentViewCell::showLabels()
{
    // Both labels lose the middle of a text too long for them.
    auto show = [](QLabel *label, const QString &text) {
        // Shortening starts from the full stored strings, not from the label's text, so a row that
        // grows wider gets its lost characters back. A label without width yet takes the whole
        // text.
        const int room = label->width();
        label->setText(room > 0 ? label->fontMetrics().elidedText(text, Qt::ElideMiddle, room) : text);
    };
    show(m_titleLabel, m_title);
    show(m_pageNumLabel, m_pageNumText);
}

void MVCommentViewCell::setAuthor(const QString &author)
{
    m_author = author;
    if (author.isEmpty())
        return;
    // Author and date may come in either order: whichever setter runs second joins both, such as
    // "Ann - 3 May". Only the literal goes through arg, so a percent sign in the author's name is
    // left alone.
    m_title = m_date.isEmpty() ? author : author + QStringLiteral(" - %1").arg(m_date);
    showLabels();
}

void MVCommentViewCell::setDate(const QString &date)
{
    m_date = date;
    if (date.isEmpty())
        return;
    m_title = m_author.isEmpty() ? date : m_author + QStringLiteral(" - ") + date;
    showLabels();
}

void MVCommentViewCell::setContent(const QString &content)
{
    if (!m_textColor.isValid())
        m_attributes.setFontUnderline(false);
    m_content = content;
    update();
}

void MVCommentViewCell::setUnderlineStyle(bool underline)
{
    m_isUnderlineStyle = underline;
    // Both branches replace the text colour, including one given by setTextColor. To keep a custom
    // colour, call setTextColor after this.
    if (underline) {
        m_attributes.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        m_attributes.setForeground(colorWithRedGreenBlue(11, 149, 255));
        m_attributes.setUnderlineColor(colorWithRedGreenBlue(106, 193, 255));
    } else {
        m_attributes.setUnderlineStyle(QTextCharFormat::NoUnderline);
        m_attributes.setForeground(colorWithRedGreenBlue(119, 119, 119));
    }
    update();
}

void MVCommentViewCell::setTextColor(const QColor &color)
{
    m_textColor = color;
    if (color.isValid())
        m_attributes.setForeground(color);
    update();
}

void MVCommentViewCell::setTextBackgroundColor(const QColor &color)
{
    // Which decoration applies depends on m_style at this moment, and setStyle doesn't apply it
    // again, so the style must be set first. Style 13 gets no change of format here; paintEvent
    // draws its colour as a band.
    m_textBackgroundColor = color;
    if (!color.isValid())
        return;
    // Thick lines: the platform's style 2 has no direct form here; the
    // colour carries the kind.
    if (m_style == 16) {
        m_attributes.setFontStrikeOut(true);
        m_attributes.setUnderlineColor(color);
    } else if (m_style == 14) {
        m_attributes.setUnderlineStyle(QTextCharFormat::SingleUnderline);
        m_attributes.setUnderlineColor(color);
    }
    update();
}

void MVCommentViewCell::setBackgroundColor(const QColor &color)
{
    m_backgroundColor = color;
    update();
}

void MVCommentViewCell::setSelected(bool selected)
{
    m_isSelected = selected;
    update();
}

void MVCommentViewCell::setExpanded(bool expanded)
{
    m_isExpanded = expanded;
    update();
}

// The flag is ignored: the result is always the full height of the text, so any limit for a
// collapsed row is up to the caller. The 40 taken off matches contentArea, which starts at 30 and
// ends 10 before the right edge; a row 300 wide wraps at 260. Rounding up keeps the last line from
// losing part of a pixel.
double MVCommentViewCell::forecastHeightOfContentAreaWidthOfCell(bool, double width) const
{
    if (m_content.isEmpty())
        return 0;
    QTextDocument document;
    fillDocument(document, m_content, m_attributes, width - 40);
    return std::ceil(document.documentLayout()->documentSize().height());
}

void MVCommentViewCell::resize()
{
    const double w = width();
    const double lp = cocoa::defaultLineHeightForFont(m_pageNumLabel->font()) + 1;
    const double lt = cocoa::defaultLineHeightForFont(m_titleLabel->font()) + 1;
    m_imageView->setGeometry(5, 5, 20, 20);
    // The labels share the space right of the icon with a gap of 5. For a width of 300, half is
    // 127.5: the page runs from 30 to 157.5 and the title from 162.5 to 290. Both are centred on
    // the icon's middle, y = 15.
    const double half = (w - 35) / 2 - 5;
    m_pageNumLabel->setGeometry(QRectF(30, 5 + (20 - lp) / 2, half, lp).toRect());
    m_titleLabel->setGeometry(QRectF(35 + half, 5 + (20 - lt) / 2, w - 10 - 35 - half, lt).toRect());
    // This must follow the geometry, since the shortening reads the labels' new widths.
    showLabels();
}

QRectF MVCommentViewCell::contentArea() const
{
    const double lp = cocoa::defaultLineHeightForFont(m_pageNumLabel->font()) + 1;
    // The text starts 5 below the page label and ends 10 above the row's bottom. With lp = 18 and
    // a height of 90, it starts at 29 and is 51 high, ending at 80.
    return QRectF(30, 10 + (20 + lp) / 2, width() - 40, height() - 30 - lp / 2);
}

void MVCommentViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    resize();
}

QRectF MVCommentViewCell::highlightBand() const
{
    if (m_style != 13)
        return {};
    QRectF band = contentArea().toAlignedRect();
    // The same shift of 2 is used for the expanded text in paintEvent; change both together.
    band.translate(2, 0);
    if (!m_isExpanded)
        band.setHeight(band.height() - 2);
    return band;
}

QList<double> MVCommentViewCell::bandRuleOffsets(double bandHeight)
{
    QList<double> offsets;
    if (bandHeight <= 24)
        return offsets;
    // Rules come every 16, and each needs more than 8 of band below it. A band 50 high gets 16 and
    // 32, but not 48, because 56 is past the end.
    for (double y = 16; y + 8 < bandHeight; y += 16)
        offsets << y;
    return offsets;
}

void MVCommentViewCell::drawCollapsedContent(QPainter &p) const
{
    // Line by line while lines fit; the last one that fits loses its end
    // when more text follows.
    const QRectF area = contentArea();
    const QFont font = m_attributes.font();
    const QFontMetricsF metrics(font);
    QTextLayout layout(m_content, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QTextLayout::FormatRange range{0, int(m_content.size()), m_attributes};
    layout.setFormats({range});
    layout.beginLayout();
    double y = 0;
    QList<QTextLine> lines;
    // A line has no useful height until its width is set, so each is sized before y moves on.
    // createLine returns an invalid line once the text is used up.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(area.width());
        line.setPosition(QPointF(0, y));
        y += line.height();
        lines << line;
    }
    layout.endLayout();
    p.save();
    p.setClipRect(area);
    p.setPen(m_attributes.foreground().color());
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QTextLine &line = lines[i];
        const bool nextFits = i + 1 < lines.size() && lines[i + 1].y() + lines[i + 1].height() <= area.height();
        if (line.y() + line.height() > area.height() && i > 0)
            break;
        if (i + 1 < lines.size() && !nextFits) {
            // All the remaining text is taken, with line breaks turned into spaces, so that the
            // cut line is filled to its full width before the ellipsis.
            const QString rest = m_content.mid(line.textStart()).simplified();
            QFont f = font;
            // Painter text knows nothing of the character format, so underline and strike-out are
            // carried over on the font, and the colour comes from the pen set above.
            f.setUnderline(m_attributes.fontUnderline() || m_attributes.underlineStyle() != QTextCharFormat::NoUnderline);
            f.setStrikeOut(m_attributes.fontStrikeOut());
            p.setFont(f);
            p.drawText(QPointF(area.x(), area.y() + line.y() + line.ascent()),
                       metrics.elidedText(rest, Qt::ElideRight, area.width()));
            break;
        }
        line.draw(&p, area.topLeft());
    }
    p.restore();
}

void MVCommentViewCell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const double h = height();
    // Painting goes from back to front: background, selection, band, text. The selection fill
    // hides the row's background, except in style 1, which keeps it and gets only the outline.
    const QRectF inset = QRectF(rect()).adjusted(3, 3, -3, -3);
    if (m_backgroundColor.isValid()) {
        p.fillRect(inset, m_backgroundColor);
    } else {
        p.setPen(QPen(colorWithRedGreenBlue(225, 225, 225), 1));
        p.drawLine(QPointF(contentArea().left(), h - 3), QPointF(contentArea().right(), h - 3));
    }
    if (m_isSelected) {
        if (m_style != 1)
            p.fillRect(inset, colorWithRedGreenBlue(232, 247, 255));
        p.setPen(QPen(colorWithRedGreenBlue(0, 157, 255), 1));
        p.drawRect(inset.adjusted(0.5, 0.5, -0.5, -0.5));
    }
    if (m_style == 13 && m_textBackgroundColor.isValid()) {
        const QRectF band = highlightBand();
        p.fillRect(band, m_textBackgroundColor);
        QPainterPath rules;
        for (double offset : bandRuleOffsets(band.height()))
            rules.addRect(QRectF(band.x(), band.y() + offset, band.width(), 1));
        if (!rules.isEmpty()) {
            // The path is only stroked. A pen of 1.5 reaches 0.75 beyond each edge of a rectangle
            // 1 high, so a rule comes out as a solid white stripe 2.5 high.
            p.setPen(QPen(Qt::white, 1.5));
            p.drawPath(rules);
        }
    }
    if (m_content.isEmpty())
        return;
    if (m_isExpanded) {
        QTextDocument document;
        // This is the width forecastHeightOfContentAreaWidthOfCell uses, so the lines break where
        // they were measured.
        fillDocument(document, m_content, m_attributes, contentArea().width());
        p.save();
        p.translate(contentArea().toAlignedRect().topLeft() + QPointF(2, 0));
        document.drawContents(&p);
        p.restore();
    } else {
        drawCollapsedContent(p);
    }
}

#include "moc_MVCommentViewCell.cpp"
