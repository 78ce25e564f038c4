#pragma once
// The live preview of a typed-text stamp: the text centred on a transparent
// background in the chosen font, size, colour and opacity. It also hands out
// the picture of the text cropped to the text itself.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QString>
#include <QWidget>

#include <optional>

class MVStamContexPreviewView : public QWidget {
    Q_OBJECT
public:
    explicit MVStamContexPreviewView(QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    QString fontName() const { return m_fontName; }
    void setFontName(const QString &name);
    QString typeFace() const { return m_typeFace; }
    void setTypeFace(const QString &face);
    qint64 size() const { return m_size; }
    void setSize(qint64 size);
    // None when no font of that name exists.
    std::optional<QFont> textFont() const { return m_textFont; }
    void setTextFont(const std::optional<QFont> &font);
    double opacity() const { return m_opacity; }
    void setOpacity(double opacity);
    // Kept in RGB; invalid draws black.
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);

    // Empty without a font or text; centred in the view.
    QRectF rectOfTextNeedDraw() const;
    // The view's drawing cropped to the text; null when there is no text to show.
    QImage getStampImage();

    // A family Qt's font database lists exactly.
    static bool fontExists(const QString &name);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void remakeFont();

    QString m_text;
    QString m_fontName = QStringLiteral("Arial");
    QString m_typeFace;
    qint64 m_size = 27;
    std::optional<QFont> m_textFont;
    QColor m_textColor;
    double m_opacity = 1.0;
};
