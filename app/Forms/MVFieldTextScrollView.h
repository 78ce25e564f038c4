#pragma once
// A frameless, transparent scroll area holding a field's text editor in a
// box its owner gives: one line centred vertically (the editor as wide as
// its text), or wrapped text filling the box, with the font size chosen
// automatically when asked.

#include <QRectF>
#include <QScrollArea>

#include <memory>

class MVFieldTextView;
class MVFormFormateMgr;

class MVFieldTextScrollView : public QScrollArea {
    Q_OBJECT
public:
    MVFieldTextScrollView(const QRectF &frame, bool needAutoResizeFont, qint64 textMode, QWidget *parent = nullptr);
    ~MVFieldTextScrollView() override;

    MVFieldTextView *textView() const { return m_textView; }
    QRectF originRect() const { return m_originRect; }
    // Keeps the box and lays the editor out in it.
    void setFrame(const QRectF &frame);
    void autoResizeTextViewAndFontSize();

    qint64 textMode() const { return m_textMode; }
    void setTextMode(qint64 mode);
    void switchMode(qint64 mode);
    QFont textFont() const;
    void setTextFont(const QFont &font);
    QColor textColor() const;
    void setTextColor(const QColor &color);
    void setStringValue(const QString &value);
    void setStringValueOnTextEditMode(const QString &value);
    QString stringValue() const;
    QString displayStringValue() const;
    // 0 left, 1 right, 2 centre.
    qint64 textAlignment() const { return m_textAlignment; }
    void setTextAlignment(qint64 alignment);
    bool needAutoResizeFont() const { return m_needAutoResizeFont; }
    void setNeedAutoResizeFont(bool on);
    bool allowScrollLongText() const { return m_allowScrollLongText; }
    void setAllowScrollLongText(bool on);
    void setTextFormateMgr(const std::shared_ptr<MVFormFormateMgr> &mgr);
    std::shared_ptr<MVFormFormateMgr> textFormateMgr() const;
    double minAutoFontSize() const { return m_minAutoFontSize; }
    void setMinAutoFontSize(double size) { m_minAutoFontSize = size; }
    double maxAutoFontSize() const { return m_maxAutoFontSize; }
    void setMaxAutoFontSize(double size) { m_maxAutoFontSize = size; }
    bool usedForFileSelected() const { return m_usedForFileSelected; }
    void setUsedForFileSelected(bool on) { m_usedForFileSelected = on; }
    QString oldStringValue() const { return m_oldStringValue; }
    // The comb cell's measure: a full-width ideograph.
    static QString combMeasureString();

protected:
    void wheelEvent(QWheelEvent *event) override;

private:
    void autoResizeSingleLineTextViewAndFontSize();
    void autoResizeMultiLineTextViewAndFontSize();
    // Algorithm of the size to apply: never grows while text is added, never shrinks while removed.
    void applyAutoSize(double automatic, const QString &shownNow);
    void setOwnFrame(const QRectF &frame);
    void applyAlignment();

    MVFieldTextView *m_textView = nullptr;
    QRectF m_originRect;
    double m_minAutoFontSize = 0;
    double m_maxAutoFontSize;
    bool m_needAutoResizeFont = false;
    bool m_allowScrollLongText = true;
    QString m_oldStringValue;
    qint64 m_textMode = 0;
    qint64 m_textAlignment = 0;
    bool m_usedForFileSelected = false;
};
