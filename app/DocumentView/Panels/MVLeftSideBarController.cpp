/*
 * Builds the strip of panel buttons and keeps one row number, m_selectedIndex, as the truth about
 * which is pressed. A user's click toggles that row, while selectType always presses it. Both then
 * repaint the check marks from the index and report to the delegate, in that order.
 */
#include "MVLeftSideBarController.h"

#include "MVLeftSideBarControllerDelegate.h"

#include "controls/ImageNamed.h"

#include <QIcon>
#include <QPixmap>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The strip's side margins of 6 leave 52 - 12 = 40, exactly one button's width.
constexpr int kStripWidth = 52;
constexpr int kButtonSize = 40;

} // namespace

MVLeftSideBarController::MVLeftSideBarController(QObject *parent) : MVViewController(QString(), parent) {}

QWidget *MVLeftSideBarController::viewFromNib(const QString &)
{
    m_strip = new QWidget;
    m_strip->setObjectName(QStringLiteral("MVLeftSideBarController"));
    m_strip->setFixedWidth(kStripWidth);
    m_strip->setAutoFillBackground(true);
    QPalette palette = m_strip->palette();
    palette.setColor(QPalette::Window, Qt::white);
    m_strip->setPalette(palette);
    auto *layout = new QVBoxLayout(m_strip);
    layout->setContentsMargins(6, 8, 6, 8);
    layout->setSpacing(6);
    // Rows are counted from this list, so buttons left from an earlier strip would make the new
    // ones start at row 4.
    m_buttons.clear();
    // The order fixes the row numbers: thumbnails 0, bookmarks 1, comments 2, inspector 3.
    // setDefaultclick relies on thumbnails being 0.
    const char *names[] = {"thumbnails", "bookmarks", "comments", "inspector"};
    for (const char *name : names) {
        const QString base = QStringLiteral("view_") + QLatin1String(name);
        addButtonWithTitleImageAlternateImage(QStringLiteral(" "), base + QStringLiteral("_normal"),
                                              base + QStringLiteral("_down"));
    }
    layout->addStretch();
    return m_strip;
}

void MVLeftSideBarController::addButtonWithTitleImageAlternateImage(const QString &title, const QString &image,
                                                                    const QString &alternateImage)
{
    auto *button = new QToolButton(m_strip);
    // Taken before the button is appended, so it equals the button's coming index in m_buttons.
    const qint64 row = m_buttons.size();
    button->setObjectName(image);
    button->setText(title);
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setFixedSize(kButtonSize, kButtonSize);
    button->setIconSize(QSize(kButtonSize - 4, kButtonSize - 4));
    QIcon icon;
    icon.addPixmap(QPixmap::fromImage(cocoa::imageNamed(image)), QIcon::Normal, QIcon::Off);
    icon.addPixmap(QPixmap::fromImage(cocoa::imageNamed(alternateImage)), QIcon::Normal, QIcon::On);
    button->setIcon(icon);
    button->setToolButtonStyle(Qt::ToolButtonIconOnly);
    // The press decides the state, not the button: a row is pressed alone.
    connect(button, &QToolButton::clicked, this, [this, row] { sideBarDidSelectButton(row); });
    // The cast holds because viewFromNib gives the strip its QVBoxLayout before adding buttons.
    static_cast<QVBoxLayout *>(m_strip->layout())->addWidget(button, 0, Qt::AlignHCenter);
    m_buttons << button;
}

QToolButton *MVLeftSideBarController::buttonAtRow(qint64 row) const
{
    return row >= 0 && row < m_buttons.size() ? m_buttons[row] : nullptr;
}

void MVLeftSideBarController::selectType(qint64 type)
{
    // The buttons exist only once viewFromNib has run, so the view is asked for before the row is
    // looked up.
    view();
    if (!buttonAtRow(type))
        return;
    // Pressing makes the row the pressed one, also when it already was.
    m_selectedIndex = type;
    markSelection();
    delegateSelectLeftSideBarType(type);
}

void MVLeftSideBarController::sideBarDidSelectButton(qint64 row)
{
    if (!buttonAtRow(row))
        return;
    // A second press of the pressed button releases it.
    m_selectedIndex = m_selectedIndex == row ? -1 : row;
    markSelection();
    // The row is reported on release too: pressing row 2 twice sends (2, true), then (2, false).
    delegateSelectLeftSideBarType(row);
}

void MVLeftSideBarController::markSelection()
{
    // This also overrides the toggle a checkable button makes by itself when clicked. setChecked
    // does not emit clicked, so no press is reported again.
    for (qint64 i = 0; i < m_buttons.size(); ++i)
        m_buttons[i]->setChecked(i == m_selectedIndex);
}

void MVLeftSideBarController::delegateSelectLeftSideBarType(qint64 type)
{
    if (!m_delegate)
        return;
    m_respondsSelectLeftSideBarType = true;
    // The second argument is read from m_selectedIndex, so callers must update it first.
    m_delegate->selectLeftSideBarTypeIsExpand(type, m_selectedIndex >= 0);
}

#include "moc_MVLeftSideBarController.cpp"
