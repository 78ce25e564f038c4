// Control actions: each writes its key at once and adjusts the enabling.
#include "PreferencesWindowController.h"

#include "panels/FilePanel.h"
#include "Shell/Update/MVIncrementUpdateController.h"
#include "localization/MVLocalization.h"
#include "Shell/Update/MVUpdateReserve.h"
#include "NSUserDefaultsMVPreferences.h"
#include "NSUserDefaultsNSColorDefault.h"
#include "PreferencesColorWell.h"
#include "PreferencesKeys.h"
#include "defaults/UserDefaults.h"
#include "workspace/Workspace.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QMainWindow>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryFile>

using namespace PreferencesKeys;

namespace {

cocoa::UserDefaults &actionDefaults()
{
    return cocoa::UserDefaults::standardUserDefaults();
}

// Synchronizes after the write, so a changed setting does not wait for a later save.
void storeInteger(qint64 value, const QString &key)
{
    actionDefaults().setIntegerForKey(value, key);
    actionDefaults().synchronize();
}

// Permission bits do not tell for every user (root) or file system (read-only
// mounts): a file is made and removed to be sure.
bool isWritableFolder(const QString &folder)
{
    // The quick permission check settles the plain refusals; only a folder that passes it gets the
    // write test.
    if (!QFileInfo(folder).isWritable())
        return false;
    // The X's are replaced with unused characters, so no existing file is touched, and the
    // destructor deletes the probe when the function returns.
    QTemporaryFile probe(QDir(folder).filePath(QStringLiteral(".qw-write-test-XXXXXX")));
    return probe.open();
}

} // namespace

void PreferencesWindowController::clickGvPageLayoutPopbtn()
{
    // The combo box index is the stored value, so reordering the entries would change what saved
    // settings mean.
    NSUserDefaultsMVPreferences::WritePageLayoutType(gvPageLayoutBtn->currentIndex());
    actionDefaults().synchronize();
}

void PreferencesWindowController::clickGvDefaultViewPopbtn()
{
    NSUserDefaultsMVPreferences::WriteDefaultViewType(gvDefaultViewBtn->currentIndex());
    actionDefaults().synchronize();
}

void PreferencesWindowController::clickGvDefaultViewScalePopbtn()
{
    const int index = gvDefaultViewScaleBtn->currentIndex();
    // Indexes up to 3 are stored as they are; later entries, such as 4 or 5, become 2. The reader
    // would turn a stored 4 into 1.
    NSUserDefaultsMVPreferences::WriteDefaultViewScaleType(index < 4 ? index : 2);
    actionDefaults().synchronize();
}

void PreferencesWindowController::clickGvWlecomeScreenPopbtn()
{
    NSUserDefaultsMVPreferences::WriteWelcomeScreenValue(gvWelcomeScreenBtn->isChecked());
    actionDefaults().synchronize();
}

void PreferencesWindowController::clickGvMatchFontPopbtn()
{
    storeInteger(gvMatchFontBtn->isChecked() ? 1 : 0, autoSystemFont);
}

void PreferencesWindowController::schekExcelConvertType()
{
    const int row = cvConvertPageTypeMtr->checkedId();
    // Any row but 0 is stored as true, including -1 when no button is checked. The formatting
    // choice is enabled for row 0 alone.
    actionDefaults().setBoolForKey(row != 0, ExcelReturnConvertPageType);
    actionDefaults().synchronize();
    for (QAbstractButton *b : cvRetainFormattingMtr->buttons())
        b->setEnabled(row == 0);
}

void PreferencesWindowController::schekExcelChanged()
{
    actionDefaults().setBoolForKey(cvRetainFormattingMtr->checkedId() == 1, ExcelReturnOrigFormatForForms);
    actionDefaults().synchronize();
}

void PreferencesWindowController::schekExcelRetainForms()
{
    actionDefaults().setBoolForKey(excelOnlyRetainFormsBtn->isChecked(), ExcelOnlyRetainForms);
    actionDefaults().synchronize();
}

void PreferencesWindowController::schekEPUBChanged()
{
    const int row = schekEPUB->checkedId();
    storeInteger(row, EPUBEachPageAsaNiMAGE);
    // The first argument selects the format whose controls are adjusted: true for EPUB here, false
    // for HTML in schekHTMLChanged().
    applyFormatEnabling(true, row);
}

void PreferencesWindowController::schekEPTextColor()
{
    // The choice and the colour have separate keys: going back to column 0 disables the well but
    // leaves its saved colour for later.
    const int column = _schekEPTextColor->checkedId();
    storeInteger(column, epubTextColIsCustom);
    _colEPTextColor->setEnabled(column != 0);
}

void PreferencesWindowController::colEPTextColor()
{
    // Reads the well itself, so the well must already hold the new colour; takeColor() ensures
    // that by setting it before it emits colorChanged.
    setColorKey(epoubCustomTextCol, _colEPTextColor->color());
}

void PreferencesWindowController::schekEPBgColor()
{
    const int column = _schekEPBgColor->checkedId();
    storeInteger(column, epubBgColIsCustom);
    _colEPBgColor->setEnabled(column != 0);
}

void PreferencesWindowController::colEPBgColor()
{
    setColorKey(epubCustomBgCol, _colEPBgColor->color());
}

void PreferencesWindowController::mchekEPIgnoreImgs()
{
    storeInteger(_mchekEPIgnoreImgs->isChecked() ? 1 : 0, epubIgnoreImg);
}

void PreferencesWindowController::mchekEPIgnoreLinks()
{
    storeInteger(_mchekEPIgnoreLinks->isChecked() ? 1 : 0, epubIgnoreLink);
}

void PreferencesWindowController::clickCreateCover()
{
    const bool on = btnCheckCreateCover->isChecked();
    storeInteger(on ? 1 : 0, epubAddCover);
    // Switching the cover off only disables the controls; the saved path stays in the defaults.
    txtCoverPath->setEnabled(on);
    btnEPBUSelect->setEnabled(on);
}

void PreferencesWindowController::clickEPUBSelect()
{
    cocoa::FilePanel panel(cocoa::FilePanel::OpenPanel);
    panel.setCanChooseFiles(true);
    panel.setCanChooseDirectories(false);
    panel.setResolvesAliases(false);
    panel.setPrompt(getLocalizedString(QStringLiteral("Load")));
    panel.setAllowedFileTypes({QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("bmp"),
                               QStringLiteral("tif"), QStringLiteral("gif"), QStringLiteral("jpeg"),
                               QStringLiteral("tiff")});
    // Opens at the folder of the last chosen cover, or at the home folder when none was saved or
    // it has since disappeared.
    const QString start = actionDefaults().stringForKey(epubCoverAtFolder);
    panel.setDirectory(!start.isEmpty() && QFileInfo::exists(start) ? start : QDir::homePath());
    // Cancelling leaves the field and both keys untouched.
    if (panel.runModal() != cocoa::FilePanel::OK)
        return;
    const QString path = panel.path();
    txtCoverPath->setText(path);
    actionDefaults().setStringForKey(path, epubCoverPath);
    // Choosing /a/b/c.png saves /a/b here, where the next selection starts.
    actionDefaults().setStringForKey(QFileInfo(path).absolutePath(), epubCoverAtFolder);
    actionDefaults().synchronize();
}

void PreferencesWindowController::schekHTMLChanged()
{
    const int row = schekHTML->checkedId();
    // Only row 1 stores true, unlike the EPUB choice, which keeps its row number.
    actionDefaults().setBoolForKey(row == 1, HTMLEachPageAsAnImage);
    actionDefaults().synchronize();
    applyFormatEnabling(false, row);
}

void PreferencesWindowController::schekHMTextColor()
{
    const int column = _schekHMTextColor->checkedId();
    storeInteger(column, HtmlTextColIsCustom);
    _colHMTextColor->setEnabled(column != 0);
}

void PreferencesWindowController::colHMTextColor()
{
    setColorKey(HtmlCustomTextCol, _colHMTextColor->color());
}

void PreferencesWindowController::schekHMBgColor()
{
    const int column = _schekHMBgColor->checkedId();
    storeInteger(column, HTMLBgColIsCustom);
    _colHMBgColor->setEnabled(column != 0);
}

void PreferencesWindowController::colHMBgColor()
{
    setColorKey(HTMLCustomBgCol, _colHMBgColor->color());
}

void PreferencesWindowController::mchekHMIgnoreImgs()
{
    storeInteger(_mchekHMIgnoreImgs->isChecked() ? 1 : 0, HTMLIgnoreImg);
}

void PreferencesWindowController::mchekHMIgnoreLinks()
{
    storeInteger(_mchekHMIgnoreLinks->isChecked() ? 1 : 0, HTMLIgnoreLink);
}

void PreferencesWindowController::selectToImageMode()
{
    // The button ids are the stored values, so renumbering them would change what saved settings
    // mean.
    storeInteger(pageToImgMode->checkedId(), IMAGEMode);
}

void PreferencesWindowController::clickSaveAsSource()
{
    // Both states are set explicitly, so the two buttons end up opposite whatever the click itself
    // did. saveDestination() reads btnCustomize and therefore has to come afterwards.
    btnSaveAsSource->setChecked(true);
    btnCustomize->setChecked(false);
    // The casts give the braced list a single element type; a loop over mixed widget pointers
    // would not compile.
    for (QWidget *w : {static_cast<QWidget *>(txtFolderPath), static_cast<QWidget *>(btnOpenFolder),
                       static_cast<QWidget *>(btnSetFoder)})
        w->setEnabled(false);
    saveDestination();
}

void PreferencesWindowController::clickCustomizeButton()
{
    btnSaveAsSource->setChecked(false);
    btnCustomize->setChecked(true);
    for (QWidget *w : {static_cast<QWidget *>(txtFolderPath), static_cast<QWidget *>(btnOpenFolder),
                       static_cast<QWidget *>(btnSetFoder)})
        w->setEnabled(true);
    saveDestination();
}

void PreferencesWindowController::saveDestination()
{
    if (btnCustomize->isChecked()) {
        actionDefaults().setStringForKey(txtFolderPath->text(), DestinationFolder);
        actionDefaults().setIntegerForKey(1, DestinationIsCustom);
    } else {
        // DestinationFolder and the text field keep their values, so returning to the custom
        // choice finds the same folder again.
        m_folderPath.clear();
        actionDefaults().setIntegerForKey(0, DestinationIsCustom);
    }
    actionDefaults().synchronize();
}

void PreferencesWindowController::selectFolderPath()
{
    cocoa::FilePanel panel(cocoa::FilePanel::OpenPanel);
    panel.setCanChooseFiles(false);
    panel.setCanChooseDirectories(true);
    panel.setCanCreateDirectories(true);
    panel.setResolvesAliases(false);
    panel.setDirectory(txtFolderPath->text());
    if (panel.runModal() != cocoa::FilePanel::OK)
        return;
    const QString folder = panel.path();
    const QFileInfo info(folder);
    // Both checks come before anything is stored, so a refused folder leaves the field,
    // m_folderPath and the default as they were.
    if (!info.isDir()) {
        alertFolder(QStringLiteral("The output folder is invalid, please select a right folder."));
        return;
    }
    if (!isWritableFolder(folder)) {
        alertFolder(QStringLiteral("This folder is not writable. You can save to another location."));
        return;
    }
    m_folderPath = folder;
    txtFolderPath->setText(folder);
    // DestinationIsCustom is not written here: saveDestination() sets it when one of the two
    // choices is clicked.
    actionDefaults().setStringForKey(folder, DestinationFolder);
    actionDefaults().synchronize();
}

void PreferencesWindowController::clickFolderButton()
{
    const QString folder = txtFolderPath->text();
    // The folder may have been moved or deleted since it was chosen, so it is tested again. Write
    // access does not matter for just opening it.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        alertFolder(QStringLiteral("The output folder is invalid, please select a right folder."));
        return;
    }
    cocoa::Workspace::sharedWorkspace().openFile(folder);
}

// Callers pass the English text, which serves as the localization key.
void PreferencesWindowController::alertFolder(const QString &message)
{
    // Title: the message; body: a single blank; one OK button.
    QMessageBox alert(QMessageBox::Warning, getLocalizedString(message), QStringLiteral(" "), QMessageBox::Ok,
                      preferencesWindow);
    alert.setText(getLocalizedString(message));
    alert.setInformativeText(QStringLiteral(" "));
    alert.button(QMessageBox::Ok)->setText(getLocalizedString(QStringLiteral("OK")));
    alert.setWindowModality(Qt::ApplicationModal);
    // Recorded before the box is answered, so the message is kept whichever way follows.
    m_lastAlert = alert.text();
    // When alertAnswerer is set it handles the box in place of exec(), so no modal loop waits for
    // the user.
    if (alertAnswerer) {
        alertAnswerer(alert);
        return;
    }
    alert.exec();
}

void PreferencesWindowController::schekUpdateModechanged()
{
    // The negation maps button 0 to "1" and any other id to "0": id 0 gives !(false), id 2 gives
    // !(true).
    actionDefaults().setStringForKey(QString::number(!(schekU->checkedId() != 0)), updateMode);
    actionDefaults().synchronize();
}

void PreferencesWindowController::popUpdateEverychanged()
{
    const int index = popUCFU->currentIndex();
    // Index 1 gives "Weekly", and so does any unexpected index, such as -1 for no selection. The
    // stored words are fixed and do not depend on the labels shown.
    actionDefaults().setStringForKey(index == 0   ? QStringLiteral("Daily")
                               : index == 2 ? QStringLiteral("Monthly")
                                            : QStringLiteral("Weekly"),
                               updateEvery);
    actionDefaults().synchronize();
}

void PreferencesWindowController::clickIncrementUpdate()
{
    MVIncrementUpdateController::shareUpdateController()->clickIncrementUpdate();
}

void PreferencesWindowController::clickUseOCR()
{
    storeInteger(btnUseOCR->isChecked() ? 1 : 0, promptOCR);
}

void PreferencesWindowController::clickHelpBtn()
{
    const QString link = MVUpdateReserve::share()->helpOnlineURLString();
    // An empty address does nothing, so no browser opens without a page to show.
    if (!link.isEmpty())
        cocoa::Workspace::sharedWorkspace().openURL(QUrl(link));
}

void PreferencesWindowController::setColorKey(const QString &key, const QColor &color)
{
    // The four colour actions end here, so their colours are stored in the same archive form and
    // synchronized at once.
    NSUserDefaultsNSColorDefault::setColorForKey(actionDefaults(), color, key);
    actionDefaults().synchronize();
}
