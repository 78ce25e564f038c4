/*
 * Declares a widget that holds its settings both in controls and in members. The action methods
 * carry a change from a control to the members and the preview, and the setters also bring the
 * controls into line. The owner follows the text through the delegate and collects the result with
 * gdiAttributeStrings.
 */
#pragma once
// The typed-text stamp panel: the text, its font, typeface, size, colour and
// opacity, with a live preview. Its result is the one text line of a new
// custom stamp, at the size the preview shows.

#include "annotation/GXPDFAttributedString.h"

#include <QColor>
#include <QList>
#include <QWidget>

class MVColorWell;
class MVContentViewControllerDelegate;
class MVFontPopBtn;
class MVFontStylePopBtn;
class MVStamContexPreviewView;
class QLabel;
class QLineEdit;
class QSlider;

class MVContentViewController : public QWidget {
    Q_OBJECT
public:
    explicit MVContentViewController(QWidget *parent = nullptr);

    // Not owned and may be null; it must outlive the panel or be replaced before it goes.
    void setDelegate(MVContentViewControllerDelegate *delegate) { m_delegate = delegate; }
    void clearContent();
    QString contentStringValue() const;
    QList<GXPDFAttributedString> gdiAttributeStrings() const;

    // Actions of the controls.
    void setSignaureTextFont();
    void setTextTypeface();
    void changeTextSize();
    void setSignaureTextColor();
    void opacityDidChanged();
    void controlTextDidChangeText();
    void controlTextDidChangeSize();
    // Limits the size to 100, while controlTextDidChangeSize accepts up to 200.
    void setSignaureSize(qint64 size);
    void setOpacity(qint64 opacity);

    QLineEdit *textFieldSignature() const { return m_textFieldSignature; }
    MVFontPopBtn *popUpBtnFont() const { return m_popUpBtnFont; }
    MVFontStylePopBtn *popUpBtnTypeface() const { return m_popUpBtnTypeface; }
    QLineEdit *textFieldSize() const { return m_textFieldSize; }
    QSlider *sliderSize() const { return m_sliderSize; }
    MVColorWell *viewColor() const { return m_viewColor; }
    QSlider *sliderOpacity() const { return m_sliderOpacity; }
    QLabel *labelOpacity() const { return m_labelOpacity; }
    MVStamContexPreviewView *previewView() const { return m_previewView; }
    // The size in the preview and in the result.
    qint64 size() const { return m_size; }
    qint64 opacity() const { return m_opacity; }
    // The size worked out from the text alone; the slider and the size field do not change it.
    double saveFontSize() const { return m_saveFontSize; }
    QString saveFontFileName() const { return m_saveFontFileName; }
    QColor saveColor() const { return m_saveColor; }
    double saveOpacity() const { return m_saveOpacity; }

protected:
    bool event(QEvent *event) override;

private:
    void reset();
    // Sets the member and the preview only; the slider and the size field are left to the caller.
    void setPreviewSize(qint64 size);

    MVContentViewControllerDelegate *m_delegate = nullptr;
    QLineEdit *m_textFieldSignature = nullptr;
    MVFontPopBtn *m_popUpBtnFont = nullptr;
    MVFontStylePopBtn *m_popUpBtnTypeface = nullptr;
    QLineEdit *m_textFieldSize = nullptr;
    QSlider *m_sliderSize = nullptr;
    MVColorWell *m_viewColor = nullptr;
    QSlider *m_sliderOpacity = nullptr;
    QLabel *m_labelOpacity = nullptr;
    MVStamContexPreviewView *m_previewView = nullptr;
    qint64 m_size = 27;
    qint64 m_opacity = 100;
    QString m_fontName, m_lastFontName, m_lastContextString, m_saveFontFileName;
    double m_saveFontSize = 27;
    // May carry an alpha from the colour well, but the result takes its alpha from m_saveOpacity.
    QColor m_saveColor;
    // The fraction that belongs to m_opacity: 40 percent is 0.4. A colour change can leave it
    // finer than the rounded percentage.
    double m_saveOpacity = 1.0;
};
