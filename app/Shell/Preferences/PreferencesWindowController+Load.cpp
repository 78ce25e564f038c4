// Loading the controls from the user defaults, storing fallbacks as it goes.
#include "PreferencesWindowController.h"

#include "utils/MVUtils.h"
#include "NSUserDefaultsMVPreferences.h"
#include "NSUserDefaultsNSColorDefault.h"
#include "PreferencesColorWell.h"
#include "PreferencesKeys.h"
#include "defaults/UserDefaults.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

using namespace PreferencesKeys;

namespace {

// Fills the controls of each pane from the stored settings. Each load method reads its keys
// through the helpers here, converts the values to a row, index or check state and sets the
// controls directly, so the window must have been built first. Many reads also write: a missing
// value is replaced in the store by the default that the control shows, so that other readers of
// the key find the same one. loadFormat handles EPUB and HTML alike by choosing keys and controls
// with a flag, then leaves the enabled states to applyFormatEnabling.
cocoa::UserDefaults &loadDefaults()
{
    return cocoa::UserDefaults::standardUserDefaults();
}

bool hasLoadValue(const QString &key)
{
    return loadDefaults().objectForKey(key).isValid();
}

// An integer key whose fallback 0 is stored when it reads as 0 or is missing.
qint64 integerStoringZero(const QString &key)
{
    const qint64 value = loadDefaults().integerForKey(key);
    if (value == 0)
        loadDefaults().setIntegerForKey(0, key);
    return value;
}

// A box that is on when the key holds 1 or nothing (1 is then stored).
bool onUnlessOtherwise(const QString &key)
{
    // Any other value, such as 0 or 2, means off and stays stored as it is.
    if (!hasLoadValue(key) || loadDefaults().integerForKey(key) == 1) {
        loadDefaults().setIntegerForKey(1, key);
        return true;
    }
    return false;
}

QColor colourStoringBlack(const QString &key)
{
    // Only a missing key gets opaque black stored; an entry that exists but can't be read is not
    // overwritten.
    if (!hasLoadValue(key)) {
        const QColor black = QColor::fromRgbF(0, 0, 0, 1);
        NSUserDefaultsNSColorDefault::setColorForKey(loadDefaults(), black, key);
        return black;
    }
    // A broken archive reads as no colour: the well shows its own black.
    return NSUserDefaultsNSColorDefault::colorForKey(loadDefaults(), key);
}

void selectId(QButtonGroup *group, qint64 id)
{
    // Relies on ids being row numbers. A stored 7 in a group of two finds no button and falls
    // through to the clearing below, after which checkedId is -1.
    if (QAbstractButton *b = group->button(int(id))) {
        b->setChecked(true);
        return;
    }
    // Out of range: nothing selected, as a matrix shows it.
    group->setExclusive(false);
    for (QAbstractButton *b : group->buttons())
        b->setChecked(false);
    group->setExclusive(true);
}

} // namespace

void PreferencesWindowController::synchronize()
{
    loadDefaults().synchronize();
}

void PreferencesWindowController::loadGeneral()
{
    gvPageLayoutBtn->setCurrentIndex(int(NSUserDefaultsMVPreferences::ReadPageLayoutType()));
    gvDefaultViewBtn->setCurrentIndex(int(NSUserDefaultsMVPreferences::ReadDefaultViewType()));
    gvDefaultViewScaleBtn->setCurrentIndex(int(NSUserDefaultsMVPreferences::ReadDefaultVewScaleType()));
    gvWelcomeScreenBtn->setChecked(NSUserDefaultsMVPreferences::ReadWelcomeScreenValue());
    // Missing or 1 means on. The result is written back as 1 or 0, so a stored 2 becomes 0, unlike
    // in onUnlessOtherwise.
    const bool matchFont = !hasLoadValue(autoSystemFont) || loadDefaults().integerForKey(autoSystemFont) == 1;
    loadDefaults().setIntegerForKey(matchFont ? 1 : 0, autoSystemFont);
    gvMatchFontBtn->setChecked(matchFont);
    if (!hasLoadValue(annotationsAuthor))
        loadDefaults().setStringForKey(MVUtils::homeUserName(), annotationsAuthor);
}

void PreferencesWindowController::loadExcel()
{
    const qint64 pageType = integerStoringZero(ExcelReturnConvertPageType);
    // Any nonzero value counts as row 1, so a stored 3 still selects a button here.
    selectId(cvConvertPageTypeMtr, pageType != 0 ? 1 : 0);
    const qint64 retain = integerStoringZero(ExcelReturnOrigFormatForForms);
    selectId(cvRetainFormattingMtr, retain != 0 ? 1 : 0);
    for (QAbstractButton *b : cvRetainFormattingMtr->buttons())
        b->setEnabled(pageType == 0);
    // Shown on load, so the box tells what will be used.
    excelOnlyRetainFormsBtn->setChecked(integerStoringZero(ExcelOnlyRetainForms) != 0);
}

void PreferencesWindowController::loadFormat(bool epub)
{
    const qint64 mode = integerStoringZero(epub ? EPUBEachPageAsaNiMAGE : HTMLEachPageAsAnImage);
    selectId(epub ? schekEPUB : schekHTML, mode);
    selectId(epub ? _schekEPTextColor : _schekHMTextColor,
             integerStoringZero(epub ? epubTextColIsCustom : HtmlTextColIsCustom));
    selectId(epub ? _schekEPBgColor : _schekHMBgColor, integerStoringZero(epub ? epubBgColIsCustom : HTMLBgColIsCustom));
    (epub ? _mchekEPIgnoreImgs : _mchekHMIgnoreImgs)->setChecked(integerStoringZero(epub ? epubIgnoreImg : HTMLIgnoreImg) != 0);
    (epub ? _mchekEPIgnoreLinks : _mchekHMIgnoreLinks)->setChecked(onUnlessOtherwise(epub ? epubIgnoreLink : HTMLIgnoreLink));
    (epub ? _colEPTextColor : _colHMTextColor)->setColor(colourStoringBlack(epub ? epoubCustomTextCol : HtmlCustomTextCol));
    (epub ? _colEPBgColor : _colHMBgColor)->setColor(colourStoringBlack(epub ? epubCustomBgCol : HTMLCustomBgCol));
    // Must follow the selectId calls, since it reads the checked colour choices to decide whether
    // the wells are enabled.
    applyFormatEnabling(epub, int(mode));
    if (epub) {
        const bool cover = onUnlessOtherwise(epubAddCover);
        btnCheckCreateCover->setChecked(cover);
        txtCoverPath->setEnabled(cover);
        btnEPBUSelect->setEnabled(cover);
        txtCoverPath->setText(loadDefaults().stringForKey(epubCoverPath));
    }
}

// Mode row 0 keeps text, so the colour and ignore controls apply; any other row disables them. A
// well also needs its choice on Custom: row 0 with Original leaves the well disabled.
void PreferencesWindowController::applyFormatEnabling(bool epub, int modeRow)
{
    QButtonGroup *textChoice = epub ? _schekEPTextColor : _schekHMTextColor;
    QButtonGroup *bgChoice = epub ? _schekEPBgColor : _schekHMBgColor;
    const bool keepText = modeRow == 0;
    for (QButtonGroup *g : {textChoice, bgChoice})
        for (QAbstractButton *b : g->buttons())
            b->setEnabled(keepText);
    (epub ? _mchekEPIgnoreImgs : _mchekHMIgnoreImgs)->setEnabled(keepText);
    (epub ? _mchekEPIgnoreLinks : _mchekHMIgnoreLinks)->setEnabled(keepText);
    (epub ? _colEPTextColor : _colHMTextColor)->setEnabled(keepText && textChoice->checkedId() == 1);
    (epub ? _colEPBgColor : _colHMBgColor)->setEnabled(keepText && bgChoice->checkedId() == 1);
    // The labels stay enabled and are only recoloured, mid grey for row 1 and black otherwise.
    const QColor ink = modeRow == 1 ? QColor::fromRgbF(0.5, 0.5, 0.5, 1) : QColor::fromRgbF(0, 0, 0, 1);
    for (QLabel *label : epub ? QList<QLabel *>{txtLabEPUBTextColor, txtLabEPUBBgColor, txtLabEPUBImgAndHyperlink}
                              : QList<QLabel *>{txtLabHTMLTextColor, txtLabHTMLBgColor, txtLabHTMLImgAndHyperlink}) {
        QPalette p = label->palette();
        p.setColor(QPalette::WindowText, ink);
        label->setPalette(p);
    }
}

void PreferencesWindowController::loadImageMode()
{
    selectId(pageToImgMode, integerStoringZero(IMAGEMode));
}

void PreferencesWindowController::loadDestination()
{
    // Stores no fallback: anything but 1 means the source folder. Both radios are set because they
    // don't exclude each other.
    const bool custom = loadDefaults().integerForKey(DestinationIsCustom) == 1;
    btnSaveAsSource->setChecked(!custom);
    btnCustomize->setChecked(custom);
    txtFolderPath->setText(loadDefaults().stringForKey(DestinationFolder));
    txtFolderPath->setEnabled(custom);
    btnOpenFolder->setEnabled(custom);
    btnSetFoder->setEnabled(custom);
}

void PreferencesWindowController::loadUpdate()
{
    if (!hasLoadValue(updateMode))
        loadDefaults().setStringForKey(QStringLiteral("0"), updateMode);
    // The stored text runs opposite to the rows: "1" selects row 0, never check, and anything
    // else, including the initial "0", selects row 1.
    selectId(schekU, loadDefaults().stringForKey(updateMode) == QLatin1String("1") ? 0 : 1);
    QString every = loadDefaults().stringForKey(updateEvery);
    // An unknown or missing interval becomes Weekly in the store too, so the index below can treat
    // whatever is neither Daily nor Monthly as 1.
    if (every != QLatin1String("Daily") && every != QLatin1String("Weekly") && every != QLatin1String("Monthly")) {
        every = QStringLiteral("Weekly");
        loadDefaults().setStringForKey(every, updateEvery);
    }
    popUCFU->setCurrentIndex(every == QLatin1String("Daily") ? 0 : every == QLatin1String("Monthly") ? 2 : 1);
}

void PreferencesWindowController::loadOCR()
{
    // Only the text "0" turns the prompt off; a missing key turns it on. The value is read as text
    // but written as a number, so a stored 0 has to read back as "0".
    const bool prompt = loadDefaults().stringForKey(promptOCR) != QLatin1String("0");
    loadDefaults().setIntegerForKey(prompt ? 1 : 0, promptOCR);
    btnUseOCR->setChecked(prompt);
}
