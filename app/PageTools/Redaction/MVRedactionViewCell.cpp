/*
 * Shows one item as a row and hands clicks back to it. refresh reads the title, states and
 * selection from the item, resize places the controls by the item's level, and paintEvent draws
 * the lines with the same step of 45 per level, so both have to change together. The item is a raw
 * pointer which its destructor resets through setItem(nullptr), hence the null tests.
 */
#include "MVRedactionViewCell.h"

#include "MVRedactionItem.h"
#include "controls/ImageNamed.h"

#include <QAbstractButton>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>

namespace {

// A button drawn by one picture for off and one for on.
class PictureToggle : public QAbstractButton {
public:
    PictureToggle(const QString &off, const QString &on, QWidget *parent) : QAbstractButton(parent), m_off(off), m_on(on)
    {
        setCheckable(true);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // The disabled picture wins over the checked one, so a disabled button no longer shows
        // whether it is ticked.
        const QString name = !isEnabled() ? QStringLiteral("disabled_icon") : isChecked() ? m_on : m_off;
        painter.drawImage(QRectF(rect()), cocoa::imageNamed(name));
    }

private:
    QString m_off;
    QString m_on;
};

} // namespace

MVRedactionViewCell::MVRedactionViewCell(QWidget *parent) : QWidget(parent)
{
    m_expandButton = new PictureToggle(QStringLiteral("plus_icon"), QStringLiteral("minus_icon"), this);
    m_selectButton = new PictureToggle(QStringLiteral("checkbox-1_normal"), QStringLiteral("checkbox-2_normal"), this);
    m_textField = new QLabel(this);
    m_textField->setTextInteractionFlags(Qt::NoTextInteraction);
    // Presses on the title pass through the label, so that they can reach the tree and select the
    // row.
    m_textField->setAttribute(Qt::WA_TransparentForMouseEvents);
    // clicked is sent for the user's clicks and not for setChecked, so refresh can set both
    // buttons without calling back into the item.
    connect(m_expandButton, &QAbstractButton::clicked, this, [this](bool on) {
        if (m_item)
            m_item->redactionViewCellExpand(on);
    });
    connect(m_selectButton, &QAbstractButton::clicked, this, [this](bool on) {
        if (m_item)
            m_item->redactionViewCellCheck(on);
    });
}

void MVRedactionViewCell::setItem(MVRedactionItem *item)
{
    m_item = item;
    refresh();
}

bool MVRedactionViewCell::checked() const { return m_selectButton->isChecked(); }
// Asks for the button's own hidden flag; isVisible would also be false whenever the row itself is
// not on screen.
bool MVRedactionViewCell::canExpand() const { return !m_expandButton->isHidden(); }
bool MVRedactionViewCell::expanded() const { return canExpand() && m_expandButton->isChecked(); }

void MVRedactionViewCell::refresh()
{
    if (!m_item)
        return;
    QFont font = m_textField->font();
    font.setBold(m_item->style() == MVRedactionItem::StyleDocument);
    font.setPointSize(12);
    m_textField->setFont(font);
    const QString shown = m_textField->fontMetrics().elidedText(m_item->title(), Qt::ElideMiddle,
                                                                std::max(0, m_textField->width()));
    // At width 0 the elided text would show nothing of the title, so the full one is set until a
    // resize elides it.
    m_textField->setText(m_textField->width() > 0 ? shown : m_item->title());
    setToolTip(m_item->title());
    m_expandButton->setVisible(m_item->canExpand());
    m_expandButton->setChecked(m_item->isExpanded());
    m_selectButton->setChecked(m_item->isChecked());
    m_selectButton->setEnabled(m_item->isEnabled());
    const bool selected = m_item->delegate() && m_item->delegate()->isSelected(m_item);
    QPalette palette = m_textField->palette();
    palette.setColor(QPalette::WindowText, selected ? QColor(81, 176, 247) : QColor(85, 85, 85));
    m_textField->setPalette(palette);
    resize();
    update();
}

void MVRedactionViewCell::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    // Gives the label its new width first, as the elision below measures against it.
    resize();
    if (m_item)
        m_textField->setText(m_textField->fontMetrics().elidedText(m_item->title(), Qt::ElideMiddle,
                                                                   std::max(0, m_textField->width())));
}

// At level 0 the expand button is at 4, the check box at 29 and the text at 45. An occurrence has
// no expand button, so its check box is at 94 and its text at 110.
void MVRedactionViewCell::resize()
{
    const qint64 level = m_item ? m_item->levelOfView() : 0;
    const int b = int(45 * level + 4);
    const int h = height();
    const bool expand = m_item && m_item->canExpand();
    if (expand)
        m_expandButton->setGeometry(b, (h - 15) / 2, 15, 15);
    const int checkX = expand ? b + 25 : b;
    m_selectButton->setGeometry(checkX, (h - 12) / 2, 12, 12);
    const int textX = checkX + 16;
    const int lineHeight = m_textField->fontMetrics().height();
    m_textField->setGeometry(textX, (h - lineHeight) / 2, std::max(0, width() - textX - 4), lineHeight);
}

void MVRedactionViewCell::paintEvent(QPaintEvent *)
{
    if (!m_item)
        return;
    const qint64 level = m_item->levelOfView();
    const double h = height();
    QPainterPath path;
    // Column i lies at 45 * i + 35, the centre of the check box of an expandable row at that
    // level: 74 + 6 = 80 for a page. A last occurrence draws the upper half of column 1 and stops
    // at mid height.
    for (qint64 i = 0; i <= level; ++i) {
        if (i == level && !m_item->canExpand())
            continue;
        const double x = 45.0 * i + 35;
        const double from = m_item->shouldDrawBottomLineLevel(i) ? h : h / 2;
        const double to = m_item->shouldDrawTopLineLevel(i) ? 0 : h / 2;
        path.moveTo(x, from);
        path.lineTo(x, to);
    }
    if (level > 0) {
        const double b = 45.0 * level + 4;
        path.moveTo(45.0 * (level - 1) + 35, h / 2);
        // The branch ends at the centre of the row's own check box, so for an occurrence it runs
        // from 80 to 94 + 6 = 100.
        path.lineTo(m_item->canExpand() ? b + 31 : b + 6, h / 2);
    }
    QPainter painter(this);
    QPen pen(Qt::black);
    pen.setWidthF(1);
    pen.setDashPattern({7, 2});
    painter.setPen(pen);
    painter.drawPath(path);
}

#include "moc_MVRedactionViewCell.cpp"
