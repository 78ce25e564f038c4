/*
 * Checks a field that holds a row of tokens with text being typed after them. Keys are sent one by
 * one, and after each the tokens, the typed text and whether the field kept the key are compared.
 * Finished text goes through a callback that decides what is added. The last part selects tokens
 * with the mouse and removes them.
 */
#include "controls/TokenField.h"

#include <QApplication>
#include <QKeyEvent>
#include <QTest>

#include <gtest/gtest.h>

using cocoa::TokenField;

namespace {

// Sends a key press straight to the field; answers whether it kept it.
bool key(TokenField &field, int k, const QString &text = QString())
{
    // A new event starts out accepted, so it is set to ignored before sending; the answer then
    // reflects what happened on delivery.
    QKeyEvent e(QEvent::KeyPress, k, Qt::NoModifier, text);
    e.ignore();
    QApplication::sendEvent(&field, &e);
    return e.isAccepted();
}

} // namespace

TEST(TokenField, TypingAddsThroughTheCallbackAndKeysRemove)
{
    TokenField field;
    field.resize(300, 40);
    QList<QPair<QVariantList, int>> asked;
    // Ranges as pairs; text that is no range is refused.
    field.setShouldAddObjects([&](const QVariantList &objects, int index) {
        asked.append({objects, index});
        const QString text = objects.value(0).toString();
        bool ok = false;
        const int page = text.toInt(&ok);
        return ok ? QVariantList{page} : QVariantList{};
    });
    field.setDisplayStringForRepresentedObject([](const QVariant &o) { return QStringLiteral("#%1").arg(o.toInt()); });
    field.setObjectValue({1, 4});

    struct Step {
        const char *name;
        int key;
        const char *text;
        bool kept;
        QVariantList tokens;
        const char *typed;
    };
    // The rows share one field, so each starts from the state the one before left and their order
    // matters. A key the field does not keep, like Return with nothing typed, is free for others
    // to handle.
    const Step steps[] = {
        {"type 7", Qt::Key_7, "7", true, {1, 4}, "7"},
        {"comma ends the text", Qt::Key_Comma, ",", true, {1, 4, 7}, ""},
        {"type x", Qt::Key_X, "x", true, {1, 4, 7}, "x"},
        {"Return ends the text, refused", Qt::Key_Return, "\r", true, {1, 4, 7}, ""},
        {"Return with nothing typed goes on", Qt::Key_Return, "\r", false, {1, 4, 7}, ""},
        {"Escape goes on", Qt::Key_Escape, "", false, {1, 4, 7}, ""},
        {"Backspace removes the last token", Qt::Key_Backspace, "", true, {1, 4}, ""},
        {"Delete without selection does nothing", Qt::Key_Delete, "", true, {1, 4}, ""},
    };
    for (const Step &s : steps) {
        SCOPED_TRACE(s.name);
        EXPECT_EQ(key(field, s.key, QString::fromLatin1(s.text)), s.kept);
        EXPECT_EQ(field.objectValue(), s.tokens);
        EXPECT_EQ(field.editingText(), QString::fromLatin1(s.typed));
    }
    // Only the two finished texts were asked about, "7" and the refused "x"; the tokens set in
    // code did not go through the callback. The index 2 is the place after the tokens 1 and 4.
    ASSERT_EQ(asked.size(), 2);
    EXPECT_EQ(asked.at(0).first, QVariantList{QStringLiteral("7")});
    EXPECT_EQ(asked.at(0).second, 2);
    EXPECT_EQ(field.displayStringAt(1), QStringLiteral("#4"));

    // A press on a token selects it; Backspace and Delete remove the selected one.
    field.show();
    QTest::mouseClick(&field, Qt::LeftButton, {}, field.tokenRect(0).center().toPoint());
    EXPECT_EQ(field.selectedToken(), 0);
    key(field, Qt::Key_Delete);
    // Token 0 was the value 1, so 4 remains, and the selection is cleared and not moved to the
    // next token.
    EXPECT_EQ(field.objectValue(), QVariantList{4});
    EXPECT_EQ(field.selectedToken(), -1);
    // A point near the lower right corner, away from the remaining token.
    QTest::mouseClick(&field, Qt::LeftButton, {}, QPoint(290, 30));
    EXPECT_EQ(field.selectedToken(), -1);
}
