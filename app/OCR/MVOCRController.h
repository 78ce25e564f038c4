#pragma once
// The OCR language window: the user ticks the languages of the document, in
// single or multiple language mode, and goes on (1) or cancels (0). The
// choice is the converter's setting (DVConfig), shared with the converter's
// OCR pane and mirrored into "MVOCRLanguageSelect" for the Preferences list.
// Runs application-modal; main thread only.

#include "DocumentView/MVWindowController.h"
#include "MVLanguage.h"
#include "controls/AttributedString.h"

#include <QList>
#include <QPointer>

#include <memory>

class DVConfig;
class MVBlackImageButton;
class MVGeneralImageButton;
class MVMessageBox;
class MVOCRCheckBox;
class QFrame;
class QLabel;
class QScrollArea;
class QVariantAnimation;

namespace cocoa {
class Button;
}

class MVOCRController : public MVWindowController {
    Q_OBJECT
public:
    MVOCRController();
    ~MVOCRController() override;

    // The one instance; every later call refreshes check boxes, rows and title.
    static MVOCRController *shareWindowController();
    // Window heights with the list hidden and shown.
    static constexpr int CollapsedHeight = 326;
    static constexpr int ExpandedHeight = 522;
    static constexpr int WindowWidth = 580;
    // Length of the resize animation (tests set 0).
    static void setResizeDuration(int ms);

    DVConfig *configs() const { return m_configs; }
    void setConfigs(DVConfig *configs) { m_configs = configs; }

    void loadOCRLanguages();
    void setParentWindow(QWidget *parent) { m_parentWindow = parent; }
    QWidget *parentWindow() const { return m_parentWindow; }
    // Application-modal over the parent; 1 go on, 0 cancelled.
    int runModal();

    const QList<MVLanguage> &languages() const { return m_languages; }
    void setLanguages(const QList<MVLanguage> &languages);
    QList<MVLanguage> selectedLanguages() const;
    QList<int> latestOCRLanguageIDs() const;
    QList<int> realOCRLanguageIDs() const;
    bool canGoOCR() const { return m_canGoOCR; }
    bool canCancel() const { return m_canCancel; }
    cocoa::AttributedString titleSelectLanguage() const;

    // Actions.
    void updateSelectedLanguages(cocoa::Button *sender);
    void switchSingleSelectionMode();
    void toogleLanguagesView();
    void scrollLanguagesView(MVGeneralImageButton *sender);
    void checkShowAgain();
    void gotoOCR();
    void cancelOCR();
    void queueOCR() {}

    bool windowShouldClose(QWidget *sender) override;
    void windowWillClose();

    // Parts of the window.
    cocoa::Button *toggleButton() const { return m_toggleButton; }
    QScrollArea *languagesView() const { return m_languagesView; }
    MVOCRCheckBox *showAgainCheckBox() const { return m_showAgainCheckBox; }
    MVOCRCheckBox *singleModeCheckBox() const { return m_singleModeCheckBox; }
    MVGeneralImageButton *buttonScrollUp() const { return m_buttonScrollUp; }
    MVGeneralImageButton *buttonScrollDown() const { return m_buttonScrollDown; }
    MVBlackImageButton *buttonOK() const { return m_buttonOK; }
    MVBlackImageButton *buttonCancel() const { return m_buttonCancel; }
    QFrame *boxLanguages() const { return m_boxLanguages; }
    cocoa::Button *rowButton(int index) const;
    QLabel *rowLabel(int index) const;
    // The empty-choice alert while it shows, else null.
    MVMessageBox *alert() const { return m_alert.get(); }
    bool isLanguagesViewShown() const;

protected:
    QWidget *windowFromNib(const QString &nibName) override;
    void windowDidLoad() override;

private:
    void awakeFromNib();
    void updateLangDesc();
    void refreshRows();
    void setRowChosen(int index, bool chosen);
    void storeIndexes(const QList<int> &indexes);
    void showEmptyAlert();
    void resizeAnimated(int height);
    void finish(int code);

    DVConfig *m_configs = nullptr;
    QList<MVLanguage> m_languages;
    QPointer<QWidget> m_parentWindow;
    bool m_canGoOCR = false;
    bool m_canCancel = true;
    bool m_running = false;
    bool m_finished = false;
    int m_answer = 0;

    QLabel *m_headerTextField = nullptr;
    cocoa::Button *m_toggleButton = nullptr;
    QScrollArea *m_languagesView = nullptr;
    QFrame *m_boxLanguages = nullptr;
    MVOCRCheckBox *m_showAgainCheckBox = nullptr;
    MVOCRCheckBox *m_singleModeCheckBox = nullptr;
    MVGeneralImageButton *m_buttonScrollUp = nullptr;
    MVGeneralImageButton *m_buttonScrollDown = nullptr;
    MVBlackImageButton *m_buttonOK = nullptr;
    MVBlackImageButton *m_buttonCancel = nullptr;
    QList<cocoa::Button *> m_rowButtons;
    QList<QLabel *> m_rowLabels;
    QList<QFrame *> m_rowFrames;
    QVariantAnimation *m_resize = nullptr;
    std::unique_ptr<MVMessageBox> m_alert;
};
