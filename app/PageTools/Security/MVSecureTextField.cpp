/*
 * Closes each paste route by catching its event before QLineEdit acts on it, and passes other
 * events on to the base class. The keyboard route is caught in two places, event() for the
 * shortcut stage and keyPressEvent() for the key itself, and both rely on the same test.
 */
#include "MVSecureTextField.h"

#include <QContextMenuEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMenu>

namespace {

bool secureIsPaste(const QKeyEvent *key)
{
    // Shift+Insert is tested by hand because the platform's standard Paste bindings do not include
    // it everywhere.
    return key->matches(QKeySequence::Paste)
           || (key->key() == Qt::Key_Insert && (key->modifiers() & Qt::ShiftModifier));
}

} // namespace

MVSecureTextField::MVSecureTextField(QWidget *parent) : QLineEdit(parent)
{
    setEchoMode(QLineEdit::Password);
    setAcceptDrops(false);
}

void MVSecureTextField::clearSecret()
{
    // setText clears the undo history; a plain clear() could be undone.
    setText(QString());
}

bool MVSecureTextField::event(QEvent *event)
{
    // The paste shortcut must not reach the application's Edit menu either.
    if (event->type() == QEvent::ShortcutOverride && secureIsPaste(static_cast<QKeyEvent *>(event))) {
        // Accepting the override makes Qt deliver the key as an ordinary key press, which
        // keyPressEvent() then swallows.
        event->accept();
        return true;
    }
    return QLineEdit::event(event);
}

void MVSecureTextField::keyPressEvent(QKeyEvent *event)
{
    if (secureIsPaste(event)) {
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void MVSecureTextField::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mousePressEvent(event);
}

void MVSecureTextField::mouseReleaseEvent(QMouseEvent *event)
{
    // X11 pastes the selection on the middle button's release.
    if (event->button() == Qt::MiddleButton) {
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void MVSecureTextField::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createStandardContextMenu();
    menu->setObjectName(QStringLiteral("secureFieldMenu"));
    // The entry is recognised by object name, shortcut or text. "&Paste" followed by a tab and its
    // shortcut still matches, since the ampersand is removed and only the start is compared.
    for (QAction *action : menu->actions())
        if (action->objectName() == QLatin1String("edit-paste") || action->shortcut() == QKeySequence::Paste
            || action->text().remove(QLatin1Char('&')).startsWith(QStringLiteral("Paste")))
            action->setEnabled(false);
    // popup() returns at once, so the menu has to delete itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void MVSecureTextField::dropEvent(QDropEvent *event)
{
    event->ignore();
}
