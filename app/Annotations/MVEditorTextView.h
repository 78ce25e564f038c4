#pragma once
// The text of an in-place annotation editor: an editable text item in a
// frameless graphics view, so that on a page turned a quarter the lines run
// down the page (a text edit widget cannot be turned). While not editable it
// lets presses through to the editor under it; keys it does not take go on
// to the editor and from there to the page view.

#include <QColor>
#include <QFont>
#include <QGraphicsView>

class QGraphicsTextItem;
class QTextDocument;

class MVEditorTextView : public QGraphicsView {
    Q_OBJECT
public:
    explicit MVEditorTextView(QWidget *parent = nullptr);
    ~MVEditorTextView() override;

    // The font named at a size in display units (one unit a pixel of the
    // page view); an unknown name gives the default face.
    static QFont fontNamedSize(const QString &name, double size);
    // The size of such a font in display units.
    static double sizeOfFont(const QFont &font);

    QTextDocument *document() const;
    QGraphicsTextItem *textItem() const { return m_item; }

    QString text() const;
    // Plain text; not reported as a change of the user's.
    void setText(const QString &text);
    QFont font() const;
    void setFont(const QFont &font);
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    Qt::Alignment alignment() const { return m_alignment; }
    void setAlignment(Qt::Alignment alignment);
    // No colour (the default) leaves the view transparent.
    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_background; }

    bool isEditable() const { return m_editable; }
    // Editable and selectable go together; editable takes the keyboard.
    void setEditable(bool editable);
    void selectAll();

    // The turn of the text: 0, 90, 180 or 270 (any angle is reduced).
    int textRotation() const { return m_rotation; }
    void setTextRotation(int rotate);
    bool isVertical() const { return m_rotation == 90 || m_rotation == 270; }
    // Room left free at each end of a line, as the platform's text containers keep.
    void setLinePadding(double padding);
    // The length the lines wrap at: the view's width, or its height for turned text.
    double lineLength() const;

    // Bottom of the last glyph's line in the text's own (unturned) space;
    // the font's line height when higher or without text.
    double heightOfLines() const;
    // Height of all laid-out lines.
    double usedHeight() const;
    double lineHeight() const;

signals:
    // A change of the text by the user (typing, pasting, deleting).
    void textDidChange();

protected:
    bool event(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;

private:
    void relayout();
    bool sendToText(QEvent *event);

    QGraphicsScene *m_scene = nullptr;
    QGraphicsTextItem *m_item = nullptr;
    QColor m_textColor = Qt::black;
    QColor m_background;
    Qt::Alignment m_alignment = Qt::AlignLeft;
    bool m_editable = true;
    bool m_settingText = false;
    int m_rotation = 0;
    double m_padding = 0;
};
