#pragma once
// The Preferences window: General and Update panes on its toolbar, the
// Conversion pane reached through showConvertToolbar(); every control writes
// its user default at once (no Apply step). One instance per process.
//
// Toolbar items are exclusive checkable actions; pop-ups are combo boxes;
// radio matrices are button groups whose ids are the row (or the column, for
// the one-row colour-choice matrices); colour wells are buttons that open a
// colour dialog.

#include "controllers/WindowController.h"

#include <QColor>
#include <QString>

#include <functional>

class QAbstractButton;
class QAction;
class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QMessageBox;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QToolBar;
class LanguageController;
class PreferencesColorWell;

// Set when the window has woken, with the OCR pane's language chooser; the
// OCR language window asks it to reload only once the flag is set.
extern LanguageController *sharedOCRLanguageController;
extern int sharedPreferencesWindowLoaded;

class PreferencesWindowController : public cocoa::WindowController {
    Q_OBJECT
public:
    static PreferencesWindowController *sharedInstance();

    void showWindow();
    void showConvertToolbar();
    void initActiveData();

    void showGeneralView();
    void showEditionView();
    void showUpdateView();
    void showConversionView();
    void showOCRView();

    QStringList toolbarSelectableItemIdentifiers() const;
    bool windowShouldClose(QWidget *sender) override;
    int toolbarHeight() const;

    // The folder alert's answer for callers with nobody to press OK (tests);
    // empty: the alert runs modally.
    std::function<void(QMessageBox &)> alertAnswerer;
    // The title of the last folder alert.
    QString lastAlert() const { return m_lastAlert; }

    QString folderPath() const { return m_folderPath; }
    void setFolderPath(const QString &path) { m_folderPath = path; }
    LanguageController *ocrLanguageController() const { return m_ocrLanguageController; }
    void setOcrLanguageController(LanguageController *controller) { m_ocrLanguageController = controller; }

    // Control actions.
    void clickGvPageLayoutPopbtn();
    void clickGvDefaultViewPopbtn();
    void clickGvDefaultViewScalePopbtn();
    void clickGvWlecomeScreenPopbtn();
    void clickGvMatchFontPopbtn();
    void schekExcelConvertType();
    void schekExcelChanged();
    void schekExcelRetainForms();
    void schekEPUBChanged();
    void schekEPTextColor();
    void colEPTextColor();
    void schekEPBgColor();
    void colEPBgColor();
    void mchekEPIgnoreImgs();
    void mchekEPIgnoreLinks();
    void clickCreateCover();
    void clickEPUBSelect();
    void schekHTMLChanged();
    void schekHMTextColor();
    void colHMTextColor();
    void schekHMBgColor();
    void colHMBgColor();
    void mchekHMIgnoreImgs();
    void mchekHMIgnoreLinks();
    void selectToImageMode();
    void clickSaveAsSource();
    void clickCustomizeButton();
    void selectFolderPath();
    void clickFolderButton();
    void schekUpdateModechanged();
    void popUpdateEverychanged();
    void clickIncrementUpdate();
    void clickUseOCR();
    void clickHelpBtn();

    // Outlets. An outlet whose name is also an action's keeps the
    // underscore its instance variable has.
    QMainWindow *preferencesWindow = nullptr;
    QToolBar *toolbar = nullptr;
    QAction *tbiGeneeral = nullptr;
    QAction *tbiEdition = nullptr;
    QAction *tbiUpdate = nullptr;
    QAction *tbiOCR = nullptr;
    QAction *tbiConversion = nullptr;
    QPushButton *helpBtn = nullptr;
    QWidget *generalView = nullptr;
    QWidget *editionView = nullptr;
    QWidget *updateView = nullptr;
    QWidget *conversionView = nullptr;
    QWidget *ocrView = nullptr;

    QComboBox *gvPageLayoutBtn = nullptr;
    QComboBox *gvDefaultViewBtn = nullptr;
    QComboBox *gvDefaultViewScaleBtn = nullptr;
    QCheckBox *gvWelcomeScreenBtn = nullptr;
    QCheckBox *gvMatchFontBtn = nullptr;

    QTabWidget *tbConvertType = nullptr;
    QButtonGroup *cvConvertPageTypeMtr = nullptr;
    QButtonGroup *cvRetainFormattingMtr = nullptr;
    QCheckBox *excelOnlyRetainFormsBtn = nullptr;
    QButtonGroup *schekEPUB = nullptr;
    QButtonGroup *_schekEPTextColor = nullptr;
    QButtonGroup *_schekEPBgColor = nullptr;
    PreferencesColorWell *_colEPTextColor = nullptr;
    PreferencesColorWell *_colEPBgColor = nullptr;
    QCheckBox *_mchekEPIgnoreImgs = nullptr;
    QCheckBox *_mchekEPIgnoreLinks = nullptr;
    QLabel *txtLabEPUBTextColor = nullptr;
    QLabel *txtLabEPUBBgColor = nullptr;
    QLabel *txtLabEPUBImgAndHyperlink = nullptr;
    QCheckBox *btnCheckCreateCover = nullptr;
    QLineEdit *txtCoverPath = nullptr;
    QPushButton *btnEPBUSelect = nullptr;
    QButtonGroup *schekHTML = nullptr;
    QButtonGroup *_schekHMTextColor = nullptr;
    QButtonGroup *_schekHMBgColor = nullptr;
    PreferencesColorWell *_colHMTextColor = nullptr;
    PreferencesColorWell *_colHMBgColor = nullptr;
    QCheckBox *_mchekHMIgnoreImgs = nullptr;
    QCheckBox *_mchekHMIgnoreLinks = nullptr;
    QLabel *txtLabHTMLTextColor = nullptr;
    QLabel *txtLabHTMLBgColor = nullptr;
    QLabel *txtLabHTMLImgAndHyperlink = nullptr;
    QButtonGroup *pageToImgMode = nullptr;
    QRadioButton *btnSaveAsSource = nullptr;
    QRadioButton *btnCustomize = nullptr;
    QLineEdit *txtFolderPath = nullptr;
    QPushButton *btnOpenFolder = nullptr;
    QPushButton *btnSetFoder = nullptr;

    QButtonGroup *schekU = nullptr;
    QComboBox *popUCFU = nullptr;
    QPushButton *btnCheckForUpdates = nullptr;

    QCheckBox *btnUseOCR = nullptr;
    // Room for the OCR front end's language chooser.
    QWidget *ocrLanguageArea = nullptr;

protected:
    PreferencesWindowController();
    QWidget *windowFromNib(const QString &nibName) override;
    void loadWindow() override;
    void windowDidLoad() override;

private:
    // Building the window (PreferencesWindowController+Build.cpp).
    QWidget *buildGeneralView();
    QWidget *buildEditionView();
    QWidget *buildUpdateView();
    QWidget *buildConversionView();
    QWidget *buildOCRView();
    QWidget *buildFormatTab(bool epub);
    void connectActions();

    // Loading values (PreferencesWindowController+Load.cpp).
    void loadGeneral();
    void loadExcel();
    void loadFormat(bool epub);
    void loadImageMode();
    void loadDestination();
    void loadUpdate();
    void loadOCR();
    void synchronize();
    void applyFormatEnabling(bool epub, int modeRow);
    void saveDestination();
    void showPane(QWidget *pane, QAction *item, const QString &title, bool animate);
    void alertFolder(const QString &message);
    void setColorKey(const QString &key, const QColor &color);

    QString m_folderPath;
    QString m_lastAlert;
    LanguageController *m_ocrLanguageController = nullptr;
};
