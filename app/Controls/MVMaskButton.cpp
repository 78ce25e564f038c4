/*
 * Shows a title at rest and covers it with a coloured mask carrying its own text while the pointer
 * is over the button. awakeFromNib() builds the title label, the mask and the mask's label, so
 * texts and mask colour belong after it: earlier, setMaskText() drops its text and a mask colour
 * is later overwritten. Entering clears the title and shows the mask; leaving hides the mask and
 * rebuilds the title from m_baseTitle. Styled strings reach the labels as HTML made by toHtml().
 */
#include "MVMaskButton.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPainter>

MVMaskButton::MVMaskButton(QWidget *parent) : cocoa::Button(parent)
{
    setBordered(false);
}

MVMaskButton::MVMaskButton(cocoa::FromInterfaceFile tag, QWidget *parent) : cocoa::Button(tag, parent)
{
    setBordered(false);
}

namespace {

// The mask: a view whose layer is one translucent colour.
class MaskLayer : public QWidget {
public:
    using QWidget::QWidget;
    void setLayerColor(const QColor &color)
    {
        m_color = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.fillRect(rect(), m_color);
    }

private:
    QColor m_color;
};

QLabel *makeLabel(QWidget *parent, const QRect &frame)
{
    auto *label = new QLabel(parent);
    label->setGeometry(frame);
    label->setWordWrap(true);
    // Fixed as rich text because toHtml() escapes the text: the label has to decode it even when
    // it contains no tag.
    label->setTextFormat(Qt::RichText);
    // Lets the mouse through to the button underneath.
    label->setAttribute(Qt::WA_TransparentForMouseEvents);
    label->setAutoFillBackground(false);
    label->setEnabled(false);
    // Disabled only for events: the text keeps its own colours.
    QPalette pal = label->palette();
    pal.setColor(QPalette::Disabled, QPalette::WindowText, pal.color(QPalette::Active, QPalette::WindowText));
    label->setPalette(pal);
    // The button may already be on screen when it awakes.
    label->show();
    return label;
}

} // namespace

// Joins neighbouring characters of equal format into one run and writes each run as a styled span,
// or bare when it has no style. Of three characters with the first two red, i = 0 and j stops at
// 2, giving one red span and then one bare character. An empty string gives empty HTML.
QString MVMaskButton::toHtml(const cocoa::AttributedString &s)
{
    QString html;
    for (int i = 0; i < s.length();) {
        const QTextCharFormat f = s.formatAt(i);
        int j = i + 1;
        while (j < s.length() && s.formatAt(j) == f)
            ++j;
        QString style;
        if (f.foreground().style() != Qt::NoBrush)
            style += QStringLiteral("color:%1;").arg(f.foreground().color().name(QColor::HexRgb));
        if (f.hasProperty(QTextFormat::FontPointSize))
            style += QStringLiteral("font-size:%1pt;").arg(f.fontPointSize());
        if (f.hasProperty(QTextFormat::FontWeight))
            style += QStringLiteral("font-weight:%1;").arg(f.fontWeight());
        if (f.fontUnderline())
            style += QStringLiteral("text-decoration:underline;");
        // Escaping has to come before the line breaks are put in, or their tags would be escaped
        // too and appear as text.
        const QString part = s.text.mid(i, j - i).toHtmlEscaped().replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        html += style.isEmpty() ? part : QStringLiteral("<span style=\"%1\">%2</span>").arg(style, part);
        i = j;
    }
    return html;
}

void MVMaskButton::awakeFromNib()
{
    // Built once: later calls keep the mask and labels they made.
    if (m_maskView)
        return;
    const QRect b = rect();
    m_trackingRect.install(cocoa::TrackingArea::MouseEnteredAndExited | cocoa::TrackingArea::ActiveInKeyWindow);
    // Replaces any mask colour set before this call.
    m_defaultMaskColor = initialMaskColor();

    m_maskView = new MaskLayer(this);
    m_maskView->setGeometry(b);
    m_maskView->setAttribute(Qt::WA_TransparentForMouseEvents);
    setMaskColor(m_defaultMaskColor);

    // Sizes the layout gives below zero become 0.
    m_titleLabel = makeLabel(this, QRect(b.x() + 20, b.y(), qMax(0, b.width() - 240), b.height()));
    // As a child of the mask this label shows and hides with it. In a button 300 wide it gets 300
    // - 20 = 280, while the title label gets 300 - 240 = 60.
    makeLabel(m_maskView, QRect(b.x() + 10, b.y(), qMax(0, b.width() - 20), b.height()));
    // The title label was created after the mask and would otherwise lie above it.
    m_maskView->raise();
    m_maskView->hide();
    setAttribute(Qt::WA_MacShowFocusRect, false);
}

void MVMaskButton::setBaseTitle(const cocoa::AttributedString &title)
{
    // Kept even without a label, because leaveEvent() takes the title from here.
    m_baseTitle = title;
    if (!m_titleLabel)
        return;
    const QRect r = m_titleLabel->geometry();
    // A title estimated to need two lines gets a label twice as high.
    const int lh = title.length() * 14 > r.width() ? 42 : 21;
    // Centres the label vertically. Ten characters count as 140, which is more than a label 100
    // wide, so the height is 42 and in a button 90 high the top lies at 24.
    m_titleLabel->setGeometry(r.x(), (height() - lh) / 2, r.width(), lh);
    m_titleLabel->setText(toHtml(title));
}

void MVMaskButton::setBaseColor(const QColor &color)
{
    m_baseColor = color;
    update();
}

void MVMaskButton::setMaskText(const cocoa::AttributedString &text)
{
    if (!m_maskView)
        return;
    // No pointer to the mask's label is kept, so it is looked up among the mask's direct children.
    const QList<QLabel *> labels = m_maskView->findChildren<QLabel *>(Qt::FindDirectChildrenOnly);
    if (!labels.isEmpty())
        labels.last()->setText(toHtml(text));
}

void MVMaskButton::colourMask(const QColor &color)
{
    // Needs an existing mask, since the palette branch below uses it unchecked; both callers test
    // for it first.
    if (auto *layer = dynamic_cast<MaskLayer *>(m_maskView)) {
        layer->setLayerColor(color);
        return;
    }
    QPalette pal = m_maskView->palette();
    pal.setColor(QPalette::Window, color);
    m_maskView->setPalette(pal);
    m_maskView->setAutoFillBackground(true);
}

void MVMaskButton::setMaskColor(const QColor &color)
{
    m_defaultMaskColor = color;
    if (m_maskView)
        colourMask(QColor::fromRgbF(color.redF(), color.greenF(), color.blueF(), color.alphaF()));
}

void MVMaskButton::enterEvent(QEnterEvent *e)
{
    if (!m_trackingRect.isActive(this)) {
        cocoa::Button::enterEvent(e);
        return;
    }
    // The title is cleared because it would show through a translucent mask.
    if (m_titleLabel)
        m_titleLabel->clear();
    if (m_maskView) {
        m_maskView->show();
        colourMask(m_defaultMaskColor);
    }
    cocoa::Button::enterEvent(e);
}

void MVMaskButton::leaveEvent(QEvent *e)
{
    if (!m_trackingRect.isActive(this))
        return;
    if (m_maskView)
        m_maskView->hide();
    if (m_titleLabel)
        m_titleLabel->setText(toHtml(m_baseTitle));
    cocoa::Button::leaveEvent(e);
}

void MVMaskButton::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    // Filled first, since the colour would otherwise cover what drawStandard() paints.
    if (m_baseColor.isValid())
        p.fillRect(rect(), m_baseColor);
    drawStandard(p);
}

void MVMaskButton::changeEvent(QEvent *e)
{
    // The title is a child label, so the faded look covers the whole widget.
    if (e->type() == QEvent::EnabledChange) {
        if (isEnabled()) {
            // Qt deletes the installed effect when it is cleared or replaced, so no pointer to it
            // has to be kept.
            setGraphicsEffect(nullptr);
        } else {
            auto *fade = new QGraphicsOpacityEffect(this);
            fade->setOpacity(0.45);
            setGraphicsEffect(fade);
        }
    }
    cocoa::Button::changeEvent(e);
}

#include "moc_MVMaskButton.cpp"
