/*
 * Gives the text editor a context menu whose actions work on the text cursor and the system
 * clipboard, and shows it on a right click while the text is editable.
 */
#include "MVTextView.h"

#include "localization/MVLocalization.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGraphicsTextItem>
#include <QGuiApplication>
#include <QMenu>
#include <QTextCursor>
#include <QTextDocumentFragment>

#include <memory>

MVTextView::MVTextView(QWidget *parent) : MVEditorTextView(parent) { setLinePadding(5); }

QMenu *MVTextView::createContextMenu(QWidget *parent)
{
    auto *menu = new QMenu(parent);
    const bool editable = isEditable();
    const bool selected = textItem()->textCursor().hasSelection();
    // Plain text both ways, as the editor holds it.
    const auto copy = [this] {
        QGuiApplication::clipboard()->setText(textItem()->textCursor().selection().toPlainText());
    };
    QAction *cut = menu->addAction(getLocalizedString(QStringLiteral("Cut")), this, [this, copy] {
        copy();
        // textCursor() returns a copy, so the changed cursor is set back for the item to take its
        // new position.
        QTextCursor cursor = textItem()->textCursor();
        cursor.removeSelectedText();
        textItem()->setTextCursor(cursor);
    });
    cut->setShortcut(QKeySequence::Cut);
    cut->setEnabled(editable && selected);
    QAction *copied = menu->addAction(getLocalizedString(QStringLiteral("Copy")), this, copy);
    copied->setShortcut(QKeySequence::Copy);
    copied->setEnabled(selected);
    QAction *paste = menu->addAction(getLocalizedString(QStringLiteral("Paste")), this, [this] {
        QTextCursor cursor = textItem()->textCursor();
        cursor.insertText(QGuiApplication::clipboard()->text());
        textItem()->setTextCursor(cursor);
    });
    paste->setShortcut(QKeySequence::Paste);
    // The enabled states are fixed when the menu is built, so each right click builds a new one.
    paste->setEnabled(editable && !QGuiApplication::clipboard()->text().isEmpty());
    return menu;
}

void MVTextView::contextMenuEvent(QContextMenuEvent *event)
{
    if (!isEditable()) {
        // An ignored event travels on to the parent widget.
        event->ignore();
        return;
    }
    // exec() returns once the menu has closed, and the pointer then deletes it without waiting for
    // the parent.
    std::unique_ptr<QMenu> menu(createContextMenu(this));
    menu->exec(event->globalPos());
    event->accept();
}

#include "moc_MVTextView.cpp"
