#pragma once
// The section title of the document properties panel: a short bar, the
// title and a rule to the right edge.

#include <QColor>
#include <QFont>
#include <QWidget>

class MVInspectorLabel : public QWidget {
    Q_OBJECT
public:
    explicit MVInspectorLabel(QWidget *parent = nullptr);
    void awakeFromNib() { initMembers(); }

    QColor color() const { return m_color; }
    void setColor(const QColor &color) { m_color = color; update(); }
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color) { m_textColor = color; update(); }
    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; update(); }
    // The title's font; hides QWidget's accessors (not virtual), as the
    // buttons do.
    QFont font() const { return m_font; }
    void setFont(const QFont &font) { m_font = font; update(); }

    // The title drawn: "Title" for an empty or unset one.
    QString shownTitle() const;
    // Where the bar, the title and the rule go (Qt's y-down coordinates).
    QRectF barRect() const;
    QRectF titleRect() const;
    QLineF ruleLine() const;

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    void initMembers();
    QFont shownFont() const;
    QSizeF titleSize() const;

    QColor m_color, m_textColor;
    QString m_title;
    QFont m_font;
};
