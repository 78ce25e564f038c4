#pragma once
// The converter preferences' OCR pane: the languages the converter
// recognises and single-language mode, both in DVConfig, shared with the OCR
// language window. One shared instance; its view is placed by whoever shows
// the converter's preferences. Main thread only.

#include "DVOCRLanguageItem.h"

#include <QList>
#include <QObject>
#include <QPointer>

class DVBox;
class DVConfig;
class DVPreferencesCheckBoxCell;
class QLabel;
class QWidget;

namespace cocoa {
class Button;
}

class MVOCRPreferencesViewController : public QObject {
    Q_OBJECT
public:
    static MVOCRPreferencesViewController *sharedController();
    ~MVOCRPreferencesViewController() override;

    DVConfig *configs() const { return m_configs; }
    void setConfigs(DVConfig *configs) { m_configs = configs; }
    // Built on first use; the caller places it.
    QWidget *view();

    void loadLanguages();
    void triggerLanguageOnOff(cocoa::Button *sender);
    void switchSingleSelection();

    const QList<DVOCRLanguageItem> &languagesArray() const { return m_languages; }
    cocoa::Button *languageButton(int index) const;
    DVPreferencesCheckBoxCell *singleModeCheckBox() const { return m_singleModeCheckBox; }
    DVBox *languagesBox() const { return m_languagesBox; }
    // Times loadLanguages has run (the language window asks it after a change).
    int loadCount() const { return m_loadCount; }

private:
    MVOCRPreferencesViewController();
    void awakeFromNib();
    void refreshButtons();
    void store(const QList<int> &indexes);

    DVConfig *m_configs = nullptr;
    QList<DVOCRLanguageItem> m_languages;
    QPointer<QWidget> m_view;
    DVBox *m_languagesBox = nullptr;
    DVPreferencesCheckBoxCell *m_singleModeCheckBox = nullptr;
    QList<cocoa::Button *> m_buttons;
    QList<QLabel *> m_labels;
    int m_loadCount = 0;
};
