#pragma once
// A token field: its object value is a list of represented objects, each
// shown as a rounded token with the text a display-string callback gives it
// (the object's string by default), followed by the text being typed.
//
// A press on a token selects it; Backspace removes the selected token (or,
// with nothing typed and nothing selected, the last one), Delete the selected
// one. Typed text ends at a comma, at Return or Enter, or when the field
// loses focus: the should-add callback then answers the objects that become
// tokens (the typed strings themselves without a callback; none when it
// answers an empty list). Return or Enter with nothing typed, Escape and keys
// the field has no use for are left to its parents (a dialog's default and
// cancel buttons).

#include <QVariant>
#include <QWidget>

#include <functional>

namespace cocoa {

class TokenField : public QWidget {
    Q_OBJECT
public:
    using DisplayString = std::function<QString(const QVariant &object)>;
    using ShouldAddObjects = std::function<QVariantList(const QVariantList &objects, int index)>;

    explicit TokenField(QWidget *parent = nullptr);

    QVariantList objectValue() const { return m_objects; }
    // Replaces the tokens; the typed text and the selection are dropped.
    void setObjectValue(const QVariantList &objects);
    void setDisplayStringForRepresentedObject(DisplayString callback);
    void setShouldAddObjects(ShouldAddObjects callback);

    QString displayStringAt(int index) const;
    QString editingText() const { return m_editing; }
    // -1 when no token is selected.
    int selectedToken() const { return m_selected; }
    void selectToken(int index);
    // Where token `index` is drawn; the typed text follows the last one.
    QRectF tokenRect(int index) const;
    // Ends the typed text (see above); nothing when none is typed.
    void tokenizeEditingText();

    QSize sizeHint() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;

signals:
    // The tokens or the typed text changed by the user.
    void objectValueChanged();
    void textDidChange(const QString &text);

protected:
    void paintEvent(QPaintEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    void focusOutEvent(QFocusEvent *e) override;

private:
    struct Layout {
        QList<QRectF> tokens;
        QPointF textOrigin;
        qreal height = 0;
    };
    Layout layoutForWidth(qreal width) const;
    void removeToken(int index);

    QVariantList m_objects;
    QString m_editing;
    int m_selected = -1;
    DisplayString m_displayString;
    ShouldAddObjects m_shouldAdd;
};

} // namespace cocoa
