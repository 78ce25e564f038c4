#pragma once
// A free text's box while its text is typed in place: the annotation's
// border on an opaque background, the text inside a margin of
// 10 x scale + border width. The box grows with the text, never shrinks.

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QWidget>

class TextBoxView;

class MVAnnotTextBoxView : public QWidget {
    Q_OBJECT
public:
    MVAnnotTextBoxView(const QRectF &frame, const QColor &color, const QColor &fontColor, const QColor &backColor,
                       const QString &text, const QFont &font, double frameWidth, double scale, int rotate,
                       QWidget *parent = nullptr);
    ~MVAnnotTextBoxView() override;

    void setTextFont(const QString &text, const QFont &font);
    QString text() const;
    TextBoxView *textView() const { return m_textView; }
    void setBorderColor(const QColor &color);
    QColor borderColor() const { return m_col; }
    void setFontColor(const QColor &color);
    void setBackColor(const QColor &color);
    // The named font at a size in display units.
    void setFontSize(const QString &name, double size);
    double frameLineWidth() const { return m_frameLineWidth; }
    void setFrameLineWidth(double width);
    double scale() const { return m_scale; }
    // The box's frame in page-view coordinates; setting it fits the text view.
    QRectF frameRect() const { return m_frame; }
    void setFrame(const QRectF &frame);
    // The inner margin m.
    double margin() const;

    void textViewChangedText();

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void placeTextView();

    TextBoxView *m_textView = nullptr;
    QRectF m_frame;
    double m_frameLineWidth = 0;
    QColor m_col;
    double m_scale = 1;
};
