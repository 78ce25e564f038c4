/*
 * Builds the menu of redaction commands and turns presses and menu choices into a mode and a sent
 * action. Each command keeps a tag in its QAction data, which later decides both the mode a click
 * sets and the entry menuWillOpen enables. A press on the left part changes the mode at once,
 * while a press on the arrow part only opens the menu and the mode waits for a triggered entry.
 * Both ways call setMode before sendAction, so a receiver that reads mode() gets the new value.
 */
#include "MVRedactButton.h"

#include "controls/ImageNamed.h"
#include "controls/ImageView.h"
#include "localization/MVLocalization.h"
#include "MVRedactButtonDelegate.h"
#include "controls/MenuConfinement.h"

#include <QMenu>
#include <QMouseEvent>

MVRedactButton::MVRedactButton(QWidget *parent) : MVSplitButtonBase(parent, true)
{
    m_menu = new QMenu(getLocalizedString(QStringLiteral("Redact")), this);
    const struct {
        qint64 tag;
        const char *title;
        const char *image;
    } entries[] = {{0, "Mark for Redaction", "mark_redaction_normal"},
                   {1, "Mark Pages to Redact", "mark_pages_normal"},
                   {2, "Search & Redact", "mark_search_normal"},
                   {-1, nullptr, nullptr},
                   {3, "Apply Redactions", "mark_apply_normal"},
                   {4, "Learn More", "mark_learnmore_normal"}};
    for (const auto &entry : entries) {
        // An entry without a title stands for a separator and gets no tag or click handler.
        if (!entry.title) {
            m_menu->addSeparator();
            continue;
        }
        // A picture that can't be found gives an empty icon, so the command still appears with its
        // text.
        QAction *item = m_menu->addAction(cocoa::imageNamed(QString::fromLatin1(entry.image)).isNull()
                                              ? QIcon()
                                              : QIcon(QPixmap::fromImage(cocoa::imageNamed(QString::fromLatin1(entry.image)))),
                                          // "&" is a menu's mnemonic sign: shown as written.
                                          QStringLiteral(" ") + getLocalizedString(QString::fromLatin1(entry.title))
                                                                    .replace(QLatin1Char('&'), QStringLiteral("&&")));
        item->setData(entry.tag);
        connect(item, &QAction::triggered, this, [this, item] { clickRedactMenuItem(item); });
    }
    connect(m_menu, &QMenu::aboutToShow, this, &MVRedactButton::menuWillOpen);
    setMainMenu(m_menu);
    setMode(ModeNone);
}

QString MVRedactButton::imageNameForMode(qint64 mode)
{
    return mode == ModeMark ? QStringLiteral("mark_redaction_down") : QStringLiteral("mark_redaction_normal");
}

void MVRedactButton::setMode(qint64 mode)
{
    MVSplitButtonBase::setMode(mode);
    m_imageName = imageNameForMode(mode);
    imageView()->setImage(cocoa::imageNamed(m_imageName));
}

void MVRedactButton::menuWillOpen()
{
    // Asked anew at each opening, so the entry follows the delegate's current state; without a
    // delegate it is disabled.
    for (QAction *item : m_menu->actions())
        if (item->data().toLongLong() == 3 && !item->isSeparator())
            item->setEnabled(m_delegate && m_delegate->applyEnabled(this));
}

void MVRedactButton::clickRedactMenuItem(QAction *item)
{
    setEndColor(idleEndColor());
    const qint64 tag = item->data().toLongLong();
    // Search & Redact has tag 2 and so gives mode 3, ModeSearch. A tag outside the range keeps the
    // present mode, but the action is still sent.
    if (tag >= 0 && tag <= 4)
        setMode(tag + 1);
    else
        setMode(mode());
    sendAction();
}

void MVRedactButton::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !isEnabled()) {
        e->ignore();
        return;
    }
    const bool right = e->position().x() > dividingCoordinate();
    beginPress(right ? ClickRight : ClickLeft);
    setEndColor(pressedEndColor());
    if (right) {
        m_menu->setMinimumWidth(width());
        // Not a blocking run: the menu ends the press when it closes.
        cocoa::popUpConfinedMenu(m_menu, menuPosition(), kMenuHeightLimit);
        return;
    }
    // Only ModeMark switches off; from a mode set by the menu, such as ModeSearch, a left press
    // goes to ModeMark.
    setMode(mode() == ModeMark ? ModeNone : ModeMark);
    sendAction();
}

void MVRedactButton::mouseReleaseEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton) {
        e->ignore();
        return;
    }
    // With the menu still open the press isn't over, so mouseUp() must wait.
    if (m_menu->isVisible())
        return;
    mouseUp();
}

#include "moc_MVRedactButton.cpp"
