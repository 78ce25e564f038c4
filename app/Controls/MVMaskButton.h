#pragma once
// A large home-tab button: a title at its left and, while the pointer is
// over it, a translucent coloured mask over the whole button with a
// descriptive text on it.

#include "controls/Button.h"
#include "controls/TrackingArea.h"

#include <QColor>

class QLabel;

class MVMaskButton : public cocoa::Button {
    Q_OBJECT
public:
    explicit MVMaskButton(QWidget *parent = nullptr);
    MVMaskButton(cocoa::FromInterfaceFile, QWidget *parent = nullptr);

    // Builds the mask, the labels and the tracking area from the bounds.
    void awakeFromNib() override;

    void setBaseTitle(const cocoa::AttributedString &title);
    cocoa::AttributedString baseTitle() const { return m_baseTitle; }
    // The background colour of the button.
    void setBaseColor(const QColor &color);
    QColor baseColor() const { return m_baseColor; }
    void setMaskText(const cocoa::AttributedString &text);
    void setMaskColor(const QColor &color);

    QColor defaultMaskColor() const { return m_defaultMaskColor; }
    void setDefaultMaskColor(const QColor &color) { m_defaultMaskColor = color; }
    QWidget *maskView() const { return m_maskView; }
    void setMaskView(QWidget *view) { m_maskView = view; }
    QLabel *titleLabel() const { return m_titleLabel; }
    void setTitleLabel(QLabel *label) { m_titleLabel = label; }
    const cocoa::TrackingArea &trackingRect() const { return m_trackingRect; }

    static QColor initialMaskColor() { return QColor(16, 61, 154, 102); }
    // Rich text of an attributed string, for labels.
    static QString toHtml(const cocoa::AttributedString &s);

protected:
    void enterEvent(QEnterEvent *e) override;
    void leaveEvent(QEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void colourMask(const QColor &color);

    cocoa::AttributedString m_baseTitle;
    QWidget *m_maskView = nullptr;
    cocoa::TrackingArea m_trackingRect;
    QColor m_defaultMaskColor = initialMaskColor();
    QLabel *m_titleLabel = nullptr;
    QColor m_baseColor;
};
