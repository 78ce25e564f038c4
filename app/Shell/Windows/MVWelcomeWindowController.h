#pragma once
// The welcome carousel: three introductory pages shown one at a time in a
// modal window, with arrows, three page lamps and a get-started button on
// the last page.

#include "DocumentView/MVWindowController.h"

#include <QImage>
#include <QList>
#include <QStringList>

class MVGeneralButton;
class MVImageButton;
class QLabel;

class MVWelcomeWindowController : public MVWindowController {
    Q_OBJECT
public:
    MVWelcomeWindowController();
    QString windowNibName() const override { return QStringLiteral("MVWelcomeWindow"); }

    void showWindow();
    // Shows the current page; nothing when the pages are not three (or the
    // lamps not as many as the pages).
    void showImage();
    void setPilotLampAndDark(const QImage &bright, const QImage &dark);
    void clickPrevButton();
    void clickNextButton();
    void clickButtonGetStarted();
    // Runs the window modally until get started stops it.
    void doModal();
    bool windowShouldClose(QWidget *sender) override;

    quint64 curIndex() const { return m_curIndex; }
    void setImages(const QList<QImage> &images) { m_images = images; }
    QList<QImage> images() const { return m_images; }
    void setSummaryText(const QStringList &texts) { m_summaryText = texts; }
    void setMiddleText(const QStringList &texts) { m_middleText = texts; }
    MVImageButton *btnLeftArrow() const { return m_btnLeftArrow; }
    MVImageButton *btnRightArrow() const { return m_btnRightArrow; }
    MVGeneralButton *btnGetStarted() const { return m_btnGetStarted; }
    QLabel *showImageView() const { return m_showImage; }
    QList<QLabel *> lamps() const { return {m_imageLamp0, m_imageLamp1, m_imageLamp2}; }
    QLabel *textFieldSummary() const { return m_textFieldSummary; }
    QLabel *textFieldMiddle() const { return m_textFieldMiddle; }
    QLabel *textWelcometo() const { return m_textWelcometo; }

protected:
    QWidget *windowFromNib(const QString &nibName) override;
    void windowDidLoad() override;

private:
    quint64 m_curIndex = 0;
    MVImageButton *m_btnLeftArrow = nullptr;
    MVImageButton *m_btnRightArrow = nullptr;
    MVGeneralButton *m_btnGetStarted = nullptr;
    QList<QImage> m_images;
    QLabel *m_showImage = nullptr;
    QLabel *m_imageLamp0 = nullptr;
    QLabel *m_imageLamp1 = nullptr;
    QLabel *m_imageLamp2 = nullptr;
    QImage m_imageDarkLamp;
    QImage m_imageBrightLamp;
    QStringList m_summaryText;
    QLabel *m_textFieldSummary = nullptr;
    QStringList m_middleText;
    QLabel *m_textFieldMiddle = nullptr;
    QLabel *m_textWelcometo = nullptr;
};
