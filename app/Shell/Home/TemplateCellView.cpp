/*
 * Shows one recent-file entry and turns mouse input into delegate and menu calls. The constructor
 * makes the labels and a menu with two blank items; awakeFromNib has to follow to supply colours,
 * menu texts and actions. A left press selects the cell and a release inside ends that and reports
 * the click, while entering and leaving only switch the hover shade.
 */
#include "TemplateCellView.h"

#include "localization/MVLocalization.h"
#include "MVRecentCellViewController.h"
#include "workspace/Workspace.h"

#include <QContextMenuEvent>
#include <QLabel>
#include <QMenu>
#include <QPainter>

TemplateCellView::TemplateCellView(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("recentFileView"));
    setAttribute(Qt::WA_Hover);
    setMouseTracking(true);
    m_cellImageView = new QLabel(this);
    m_titleTextField = new QLabel(this);
    m_titleTextField->setObjectName(QStringLiteral("titleTextField"));
    m_subTitleTextField = new QLabel(this);
    m_subTitleTextField->setObjectName(QStringLiteral("subTitleTextField"));
    // Kept for the menu; not shown.
    m_fullPathTextField = new QLabel(this);
    m_fullPathTextField->hide();
    // Mouse events fall through the labels to the cell, so a press on the icon or the text reaches
    // the handlers below.
    for (QLabel *label : {m_cellImageView, m_titleTextField, m_subTitleTextField})
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont title = m_titleTextField->font();
    title.setPointSizeF(13);
    m_titleTextField->setFont(title);
    QFont sub = m_subTitleTextField->font();
    sub.setPointSizeF(10);
    m_subTitleTextField->setFont(sub);
    m_rightMouseMenu = new QMenu(this);
    // Two blank items hold the places that awakeFromNib fills by index, so their number and order
    // must agree with it.
    m_rightMouseMenu->addAction(QString());
    m_rightMouseMenu->addAction(QString());
}

void TemplateCellView::awakeFromNib()
{
    setTextColors(titleColor(), subTitleColor());
    const QList<QAction *> items = m_rightMouseMenu->actions();
    items[0]->setText(getLocalizedString(QStringLiteral("Show in Finder")));
    items[0]->setObjectName(QStringLiteral("showInFinder"));
    items[1]->setText(getLocalizedString(QStringLiteral("Clear All")));
    items[1]->setObjectName(QStringLiteral("clearAllRecent"));
    // Call awakeFromNib once only: a second call would connect again, and each menu choice would
    // then run twice.
    connect(items[0], &QAction::triggered, this, [this] { showInFinder(); });
    connect(items[1], &QAction::triggered, this, [this] { clearAllRecent(); });
}

void TemplateCellView::setTextColors(const QColor &title, const QColor &subTitle)
{
    const auto colour = [](QLabel *label, const QColor &color) {
        QPalette palette = label->palette();
        palette.setColor(QPalette::WindowText, color);
        label->setPalette(palette);
    };
    colour(m_titleTextField, title);
    colour(m_subTitleTextField, subTitle);
}

void TemplateCellView::resizeEvent(QResizeEvent *)
{
    const int h = height();
    // The icon leaves 4 pixels above and below but stops at 40. A cell 60 high gets a 40-pixel
    // icon at y 10, and the text starts at x 64; a cell 30 high gets a 22-pixel icon.
    const int icon = qMin(40, qMax(0, h - 8));
    m_cellImageView->setGeometry(12, (h - icon) / 2, icon, icon);
    const int x = 12 + icon + 12;
    const int w = qMax(0, width() - x - 8);
    // The two lines meet at half the height: in a cell 60 high the title covers 8 to 30 and the
    // subtitle 30 to 48.
    m_titleTextField->setGeometry(x, h / 2 - 22, w, 22);
    m_subTitleTextField->setGeometry(x, h / 2, w, 18);
}

void TemplateCellView::showInFinder()
{
    cocoa::Workspace::sharedWorkspace().selectFile(m_fullPathTextField->text());
}

void TemplateCellView::clearAllRecent()
{
    if (m_parent)
        m_parent->clearAllRecent();
}

void TemplateCellView::enterEvent(QEnterEvent *event)
{
    m_isMouseEnter = true;
    update();
    QWidget::enterEvent(event);
}

void TemplateCellView::leaveEvent(QEvent *event)
{
    m_isMouseEnter = false;
    update();
    QWidget::leaveEvent(event);
}

void TemplateCellView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_isSelected = true;
    const QColor blue(Qt::blue);
    setTextColors(blue, blue);
    update();
}

void TemplateCellView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // A release outside keeps the blue until the next click.
    if (!rect().contains(event->position().toPoint()))
        return;
    // The cell's own state is settled before the delegate is told, and nothing here touches the
    // cell after that call.
    setTextColors(titleColor(), subTitleColor());
    m_isSelected = false;
    update();
    if (m_delegate)
        m_delegate->adjustTmpCellViewStatesCellView(m_cellIdentifier, this);
}

void TemplateCellView::contextMenuEvent(QContextMenuEvent *event)
{
    // popup() returns at once, so the choice arrives later through the connections made in
    // awakeFromNib.
    m_rightMouseMenu->popup(event->globalPos());
}

void TemplateCellView::paintEvent(QPaintEvent *)
{
    if (!m_isMouseEnter)
        return;
    QPainter painter(this);
    // A faint black over the background, leaving one row of pixels free at the top and the bottom
    // so that the shades of stacked cells do not touch.
    painter.fillRect(rect().adjusted(0, 1, 0, -1), QColor(0, 0, 0, 14));
}

#include "moc_TemplateCellView.cpp"
