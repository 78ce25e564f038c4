#pragma once
// One row of the comments list: kind icon, page, author and date, and the
// annotation's text. Collapsed it is at most 90 high with its last visible
// line cut; expanded it is as high as its text.

#include <QColor>
#include <QTextCharFormat>
#include <QWidget>

class QLabel;

class MVCommentViewCell : public QWidget {
    Q_OBJECT
public:
    explicit MVCommentViewCell(QWidget *parent = nullptr);

    void setStyle(long kind);
    long style() const { return m_style; }
    void setPageNum(const QString &pageNum);
    QString pageNum() const { return m_pageNum; }
    void setAuthor(const QString &author);
    QString author() const { return m_author; }
    void setDate(const QString &date);
    QString date() const { return m_date; }
    void setContent(const QString &content);
    QString content() const { return m_content; }
    void setUnderlineStyle(bool underline);
    bool isUnderlineStyle() const { return m_isUnderlineStyle; }
    void setTextColor(const QColor &color);
    QColor textColor() const { return m_textColor; }
    void setTextBackgroundColor(const QColor &color);
    QColor textBackgroundColor() const { return m_textBackgroundColor; }
    void setBackgroundColor(const QColor &color);
    QColor backgroundColor() const { return m_backgroundColor; }
    void setSelected(bool selected);
    bool isSelected() const { return m_isSelected; }
    void setExpanded(bool expanded);
    bool isExpanded() const { return m_isExpanded; }

    // From the row's present size (hidden rows get no resize events).
    QRectF contentArea() const;
    QTextCharFormat contentAttrbutes() const { return m_attributes; }
    // The content's height at a row width: the text laid out W - 40 wide.
    double forecastHeightOfContentAreaWidthOfCell(bool expanded, double width) const;
    QString title() const;
    QString iconName() const { return m_iconName; }
    // The band of a highlight row, in row coordinates; empty for other kinds.
    QRectF highlightBand() const;
    // Offsets from the band's top of the white rules that split its lines.
    static QList<double> bandRuleOffsets(double bandHeight);

    static QColor colorWithRedGreenBlue(int red, int green, int blue) { return QColor(red, green, blue); }

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void resize();
    void drawCollapsedContent(QPainter &p) const;
    void showLabels();

    QLabel *m_imageView = nullptr;
    QLabel *m_pageNumLabel = nullptr;
    QLabel *m_titleLabel = nullptr;
    long m_style = 0;
    QString m_pageNum, m_author, m_date, m_content, m_iconName, m_title, m_pageNumText;
    QColor m_backgroundColor, m_textBackgroundColor, m_textColor;
    QTextCharFormat m_attributes;
    bool m_isExpanded = false;
    bool m_isSelected = false;
    bool m_isUnderlineStyle = false;
};
