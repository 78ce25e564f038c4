#pragma once
// The OCR language list of the Preferences window's OCR pane. Its choice is
// the text "MVOCRLanguageSelect" (indexes joined with ",") and the mode
// "mvkOCRSINGLELANG" in the user defaults; from it come the chosen rows,
// their indexes and their engine identifiers. Main thread only.

#include "MVLanguage.h"

#include <QList>
#include <QObject>
#include <QPointer>

#include <memory>

class MVMessageBox;
class MVOCRCheckBox;
class QWidget;

class LanguageController : public QObject {
    Q_OBJECT
public:
    // Builds its list and check box into the area.
    explicit LanguageController(QWidget *area, QObject *parent = nullptr);
    ~LanguageController() override;

    void awakeFromNib();
    void loadOCRLanguages();
    QList<int> enabledOCRLanguageIDs() const { return m_enabledIDs; }

    // A row's check box has written its state; applies the change.
    void selectOCRLanguages();
    void switchSingleSelectionMode();

    const QList<MVLanguage> &arraySupportedOCRLanguages() const { return m_rows; }
    void setArraySupportedOCRLanguages(const QList<MVLanguage> &rows);
    QList<MVLanguage> arrayEnabledOCRLanguages() const { return m_enabled; }
    QList<int> arrayEnabledOCRLanguageIndexes() const { return m_indexes; }
    QList<int> arrayEnabledOCRLanguageIndexesBackup() const { return m_backup; }

    QWidget *prefWindow() const { return m_prefWindow; }
    void setPrefWindow(QWidget *window) { m_prefWindow = window; }
    MVOCRCheckBox *rowCheckBox(int index) const;
    MVOCRCheckBox *singleModeCheckBox() const { return m_singleModeCheckBox; }
    // The empty-choice alert while it shows, else null.
    MVMessageBox *alert() const { return m_alert.get(); }

    // Single-mode changes so far in this process; odd and even ones swap
    // which of the two index lists is current.
    static int singleModeTurn();

private:
    QList<int> &previousList(int turn);
    QList<int> &currentList(int turn);
    void storeSelection(const QList<int> &indexes);
    void refreshChecks();
    void showEmptyAlert();

    QList<MVLanguage> m_rows;
    QList<MVLanguage> m_enabled;
    QList<int> m_indexes;
    QList<int> m_backup;
    QList<int> m_enabledIDs;
    QPointer<QWidget> m_prefWindow;
    QList<MVOCRCheckBox *> m_checks;
    MVOCRCheckBox *m_singleModeCheckBox = nullptr;
    std::unique_ptr<MVMessageBox> m_alert;
};
