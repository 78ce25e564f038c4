#pragma once
// Translation of English interface texts: one text by key, or everything a
// window, widget, menu or action shows, walked after it has been built.

#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <type_traits>

// The translation of `key` in the "Localizable" table; the key itself when the
// table has no entry. `comment` only documents the text for translators.
QString getLocalizedString(const QString &key, const QString &comment = QString());

class MVLocalization {
public:
    MVLocalization() = delete;

    // Replaces the object's own texts from `table`, then walks what it
    // contains: windows (title), widgets (tool tip, children), buttons (tool
    // tip, text, pop-up menu), combo boxes (items), group boxes (title), tab
    // widgets (tab labels and pages), tab bars (labels and tool tips), tables
    // and trees (column header texts), line edits (text, placeholder), labels
    // (text), menus (title, items), actions (text, submenu). Texts that are
    // empty are left alone and their setters are not called. Null does nothing.
    static void localizeStringsFromTable(QObject *object, const QString &table);

    // Every element, in order, as one walk: an action or menu that several
    // elements share is translated once.
    static void localizeStringsFromTable(const QList<QObject *> &objects, const QString &table);
    template <class T>
        requires(std::is_base_of_v<QObject, T> && !std::is_same_v<T, QObject>)
    static void localizeStringsFromTable(const QList<T *> &objects, const QString &table)
    {
        QList<QObject *> all;
        all.reserve(objects.size());
        for (T *object : objects)
            all << object;
        localizeStringsFromTable(all, table);
    }

    // The rule for one text: an empty text is left unchanged and `setter` is
    // not called; otherwise the translation (the text itself when the table
    // has none) is set, also when it equals the old text. Answers whether the
    // setter ran.
    static bool localizeText(const QString &text, const QString &table,
                             const std::function<void(const QString &)> &setter);
};
