/*
 * Shows one file of the converter as a tile and lets the user set its format, pages, OCR and
 * password. setFileItem loads a file, displayState sorts it into damaged, locked or normal, and
 * refresh carries that into the widgets. Clicks open the info bar or an option pop-up through
 * setShowToolBar, which tells the delegate and installs event monitors; the monitors and the main
 * menu's notification fold things up again through closePopUps. One flag shared by all tiles keeps
 * the closing click from the grid.
 */
#include "DVFileItemView.h"

#include "DVFileItemViewDelegate.h"
#include "DVOptionView.h"

#include "Batch/FileList/MVFileListTiming.h"
#include "Controls/Converter/DVCustomBox.h"
#include "Controls/DVCustomButton.h"
#include "Shell/DVExtensions.h"
#include "Shell/MainMenu/MVAppMainMenu.h"
#include "localization/MVLocalization.h"
#include "transmute/DVConvertObject.h"
#include "transmute/DVFileItem.h"

#include "controls/Button.h"
#include "controls/ImageNamed.h"
#include "controls/ImageView.h"
#include "notifications/NotificationCenter.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QThread>
#include <QTimer>

namespace {

// One flag for every converter tile: the click that closes a pop-up selects
// and drags nothing.
bool s_skipMouseEventFlag = false;

QImage named(const char *name)
{
    return cocoa::imageNamed(QString::fromLatin1(name));
}

QColor rgb(int r, int g, int b)
{
    return DVExtensions::rgbColorWithRedGreenBlueAlpha(r, g, b, 1);
}

DVCustomBox *plainBox(QWidget *parent, const QColor &fill)
{
    auto *box = new DVCustomBox(parent);
    box->setBoxType(DVCustomBox::BoxCustom);
    box->setTitlePosition(DVCustomBox::NoTitle);
    box->setBorderWidth(0);
    box->setFillColor(fill);
    return box;
}

} // namespace

// Makes and places the widgets once; texts, pictures and states that depend on a file come later
// from setFileItem.
DVFileItemView::DVFileItemView(QWidget *parent) : QWidget(parent)
{
    resize(standardWidth, standardHeight);

    m_fileNameTextField = MVTileSupport::makeNameField(this, QRect(20, 16, 270, 22));
    m_fileSizeTextField = MVTileSupport::makeSizeField(this, QRect(20, 42, 200, 20));

    m_pageCountButton = new cocoa::Button(this);
    m_pageCountButton->setGeometry(296, 28, 90, 24);
    m_pageCountButton->setBordered(false);
    m_pageCountButton->setCursor(Qt::PointingHandCursor);
    connect(m_pageCountButton, &cocoa::Button::action, this, [this] { clickPageCountButton(); });

    m_optionButton = new DVCustomButton(this);
    m_optionButton->setGeometry(394, 22, 36, 36);
    m_optionButton->setImagePosition(cocoa::Button::ImageOnly);
    connect(m_optionButton, &cocoa::Button::action, this, [this] { clickOptionButton(); });
    m_optionImageView = new cocoa::ImageView(this);
    m_optionImageView->setGeometry(431, 35, 10, 10);
    // The button ends at x 430 and the arrow starts at 431, so a click on the arrow passes through
    // to the tile, not to the button.
    m_optionImageView->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_optionImageView->setImage(named("more_on"));

    m_ocrButton = new QCheckBox(QStringLiteral("OCR"), this);
    m_ocrButton->setGeometry(452, 29, 58, 22);
    m_ocrButton->setFocusPolicy(Qt::NoFocus);
    // Uses clicked, which setChecked does not emit, so refresh and the put-back in clickOCRButton
    // can turn the box without calling the handler again.
    connect(m_ocrButton, &QCheckBox::clicked, this, [this] { clickOCRButton(); });
    m_infoButton = new DVCustomButton(this);
    m_infoButton->setGeometry(510, 30, 20, 20);
    connect(m_infoButton, &cocoa::Button::action, this, [this] { clickInfoButton(); });

    m_previewButton = new cocoa::Button(this);
    m_previewButton->setGeometry(538, 14, 64, 24);
    m_previewButton->setTitle(getLocalizedString(QStringLiteral("Preview")));
    connect(m_previewButton, &cocoa::Button::action, this, [this] { clickPreviewButton(); });
    m_openButton = new DVCustomButton(this);
    m_openButton->setGeometry(542, 44, 56, 22);
    m_openButton->setImagePosition(cocoa::Button::ImageOnly);
    connect(m_openButton, &cocoa::Button::action, this, [this] { clickOpenButton(); });

    m_passwordBox = plainBox(this, QColor(245, 245, 245));
    m_passwordBox->setBorderWidth(1);
    m_passwordBox->setBorderColor(QColor(209, 209, 209));
    m_passwordBox->setCornerRadius(4);
    m_passwordBox->setGeometry(186, 20, 200, 40);
    m_passwordImageView = new cocoa::ImageView(m_passwordBox);
    m_passwordImageView->setGeometry(6, 8, 24, 24);
    m_passwordTextField = new QLineEdit(m_passwordBox);
    m_passwordTextField->setEchoMode(QLineEdit::Password);
    m_passwordTextField->setGeometry(36, 8, 156, 24);
    // Uses textEdited, which only the user's typing emits; clearing the field from code does not
    // count as editing.
    connect(m_passwordTextField, &QLineEdit::textEdited, this, [this] { textDidBeginEditing(); });
    connect(m_passwordTextField, &QLineEdit::returnPressed, this, [this] { textDidEndEditing(m_passwordTextField); });
    m_passwordTextField->installEventFilter(this);

    // The tool bar under the standard row.
    m_separateBox = plainBox(this, QColor(220, 226, 232));
    // Everything below standardHeight lies outside the tile's initial size and is cut off until
    // the tile is made taller. The delegate hears of the extra height in setShowToolBar.
    m_separateBox->setGeometry(0, standardHeight, standardWidth, 1);
    m_infoBox = plainBox(this, Qt::transparent);
    m_infoBox->setGeometry(0, standardHeight, standardWidth, int(toolBarHeight));
    m_infoTextField = new QLabel(m_infoBox);
    m_infoTextField->setGeometry(20, 0, standardWidth - 40, int(toolBarHeight));
    m_infoTextField->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_optionBox = plainBox(this, Qt::transparent);
    m_optionBox->setGeometry(0, standardHeight, standardWidth, int(toolBarHeight));
    // Clicking a button ends no typing.
    for (QWidget *b : {static_cast<QWidget *>(m_pageCountButton), static_cast<QWidget *>(m_optionButton),
                       static_cast<QWidget *>(m_infoButton), static_cast<QWidget *>(m_previewButton),
                       static_cast<QWidget *>(m_openButton)})
        b->setFocusPolicy(Qt::NoFocus);
    // Hidden explicitly, or they would appear together with the tile. The toggles below read
    // isHidden() as open or closed, which also works while the tile itself is not on screen.
    for (QWidget *w : {static_cast<QWidget *>(m_separateBox), static_cast<QWidget *>(m_infoBox),
                       static_cast<QWidget *>(m_optionBox), static_cast<QWidget *>(m_passwordBox)})
        w->hide();
}

DVFileItemView::~DVFileItemView()
{
    // Children go after this body: their last signals (a field losing the
    // focus) must not reach a tile that is gone, nor its grid.
    m_delegate = nullptr;
    m_passwordTextField->disconnect(this);
    if (m_paginationOptionView)
        m_paginationOptionView->optionTextField()->disconnect(this);
    // The registered closure captures this tile, so it has to go before the tile does.
    cocoa::NotificationCenter::defaultCenter().removeObserver(this);
    removeGlobalMonitor();
    removeLocalMonitor();
}

DVFileItemView *DVFileItemView::fileItemViewOwner(const std::shared_ptr<DVFileItem> &fileItem, QObject *)
{
    // Widgets may be made on the GUI thread only; elsewhere, or without an application, the result
    // is null. The tile has no parent when it is returned, so the caller has to take it over.
    if (!qApp || QThread::currentThread() != qApp->thread())
        return nullptr;
    auto *tile = new DVFileItemView;
    tile->resize(standardWidth, standardHeight);
    tile->setFileItem(fileItem);
    return tile;
}

bool DVFileItemView::skipMouseEventFlag()
{
    return s_skipMouseEventFlag;
}

bool DVFileItemView::isLocked() const
{
    // Without a delegate the tile counts as unlocked.
    return m_delegate && m_delegate->isLocked(this);
}

bool DVFileItemView::isVisibled() const
{
    // Without a delegate the tile counts as not visible, so showAnimated switches its widgets at
    // once instead of fading them.
    return m_delegate && m_delegate->isVisibled(this);
}

DVFileItemView::DisplayState DVFileItemView::displayState() const
{
    // A missing item counts as damaged, so Locked and Normal both imply that m_fileItem is set.
    // Damage is tested first and wins over encryption.
    if (!m_fileItem || m_fileItem->isDamaged())
        return Damaged;
    // An encrypted file whose password is already stored in the item is Normal.
    if (m_fileItem->isEncrypted() && m_fileItem->password().isEmpty())
        return Locked;
    return Normal;
}

void DVFileItemView::setFileItem(const std::shared_ptr<DVFileItem> &fileItem)
{
    m_fileItem = fileItem;
    // What belonged to a previous file is reset here. The skip flag is shared, so loading a file
    // into one tile clears it for all of them.
    m_paginationFormat = AllPages;
    m_progress.stop(this);
    s_skipMouseEventFlag = false;
    auto &center = cocoa::NotificationCenter::defaultCenter();
    // Removed before it is added, so a second call does not leave two registrations answering the
    // same notification.
    center.removeObserver(this);
    center.addObserver(this, QString::fromLatin1(NSMenuDidBeginTrackingNotification),
                       [this](const cocoa::Notification &) { appMainMenuWillSendActionNotification(); });

    const QString path = fileItem ? fileItem->srcFilePath() : QString();
    MVTileSupport::showFileName(m_fileNameTextField, path);
    m_fileSizeTextField->setText(DVConvertObject::stringWithFileSize(fileItem ? fileItem->fileSize() : 0));
    m_infoBox->hide();
    m_passwordBox->hide();

    // The whole page count, for the moment; on a Normal tile refresh replaces it with the number
    // of chosen pages.
    setPageCountButtonTitle(fileItem ? fileItem->pageCount() : 0);
    setInfoButtonTitile(QStringLiteral("OCR"));
    m_previewButton->setToolTip(QStringLiteral("Preview"));
    m_openButton->setToolTip(QStringLiteral("Open"));
    for (DVCustomButton *b : {m_infoButton, m_optionButton, m_openButton}) {
        b->setBackgroundColor(Qt::transparent);
        b->setAlternateBackgroundColor(Qt::transparent);
    }
    m_optionButton->setDelegate(this);
    initCustomButtonImages();
    refresh();
}

void DVFileItemView::setPageCountButtonTitle(long count)
{
    // Replaced as text, since the localized string carries a C-style placeholder: 12 pages read
    // "12 Pages" in English.
    const QString text = getLocalizedString(QStringLiteral("%ld Pages")).replace(QStringLiteral("%ld"), QString::number(count));
    cocoa::AttributedString title(text);
    QTextCharFormat format;
    const QColor link = rgb(28, 138, 238);
    format.setForeground(link);
    format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    format.setUnderlineColor(link);
    title.addAttributes(format);
    m_pageCountButton->setAttributedTitle(title);
}

void DVFileItemView::setInfoButtonTitile(const QString &text)
{
    cocoa::AttributedString title(text);
    QTextCharFormat format;
    const QColor colour = rgb(255, 77, 0);
    format.setForeground(colour);
    format.setUnderlineStyle(QTextCharFormat::SingleUnderline);
    format.setUnderlineColor(colour);
    QFont bold = QApplication::font();
    bold.setPointSizeF(12);
    bold.setBold(true);
    format.setFont(bold);
    title.addAttributes(format);
    m_infoButton->setAttributedTitle(title);
}

void DVFileItemView::initCustomButtonImages()
{
    m_infoButton->setImagePosition(cocoa::Button::ImageOnly);
    setButtonImageImageAlterImageSlipImage(m_openButton, named("open_on"), named("open_down"), named("open_up"));
    m_openButton->raise();
}

QImage DVFileItemView::imageWithFormat(int format)
{
    // Formats 1 and 2 share a picture, as do 3 and 4. An unknown format gives a null image.
    switch (format) {
    case 0: return named("format_pdf");
    case 1:
    case 2: return named("format_doc");
    case 3:
    case 4: return named("format_elsx");
    case 5: return named("format_pptx");
    case 6: return named("format_html");
    case 7: return named("format_txt");
    case 8: return named("format_epub");
    case 9: return named("format_image");
    case 10: return named("format_pages");
    case 11: return named("format_rtf");
    default: return {};
    }
}

void DVFileItemView::setButtonImageImage(DVCustomButton *button, const QImage &a)
{
    button->setImage(a);
    button->setAlternateImage(a);
    // The null slip image clears one left by an earlier state, because the same button is dressed
    // again whenever the state changes.
    button->setSlipImage(QImage());
    button->setDisabledImage(a);
}

void DVFileItemView::setButtonImageImageAlterImage(DVCustomButton *button, const QImage &a, const QImage &b)
{
    button->setImage(a);
    button->setAlternateImage(b);
    button->setSlipImage(QImage());
    button->setDisabledImage(a);
}

void DVFileItemView::setButtonImageImageAlterImageSlipImage(DVCustomButton *button, const QImage &a, const QImage &b,
                                                            const QImage &c)
{
    button->setImage(a);
    button->setAlternateImage(b);
    button->setSlipImage(c);
    // The disabled look takes the third picture here, where the two helpers above take the first.
    button->setDisabledImage(c);
}

void DVFileItemView::showAnimated(QWidget *view, bool show)
{
    if (isVisibled())
        setHiddenWithAnimation(view, !show);
    else
        view->setVisible(show);
}

void DVFileItemView::refresh()
{
    if (!m_fileItem)
        return;
    // Read once, so that all widgets are set for the same state. Without a file nothing is
    // touched.
    const DisplayState state = displayState();
    m_pageCountButton->setVisible(state == Normal);
    m_previewButton->setEnabled(state == Normal);
    // Stays enabled on a locked tile, where the same button opens the password box.
    m_optionButton->setEnabled(state != Damaged);
    m_optionImageView->setVisible(state == Normal);
    // Only hides. On a Normal tile the OCR setting below decides whether the box is shown.
    if (state != Normal)
        m_ocrButton->setVisible(false);
    if (state == Damaged) {
        setButtonImageImage(m_optionButton, named("format_pdf"));
        m_optionButton->setToolTip(QString());
        setButtonImageImageAlterImage(m_infoButton, named("warning_up"), named("warning_down"));
        m_infoButton->setVisible(true);
        // The info bar is only prepared here, with colour and text; it appears when
        // clickInfoButton opens it.
        m_infoBox->setFillColor(rgb(255, 223, 224));
        m_infoTextField->setStyleSheet(QStringLiteral("color: rgb(248, 55, 69); background: transparent;"));
        m_infoTextField->setText(
            getLocalizedString(QStringLiteral("The input file is corrupt or of an unknown/unsupported type.")));
    } else if (state == Locked) {
        setButtonImageImage(m_optionButton, named("lock"));
        m_optionButton->setToolTip(getLocalizedString(QStringLiteral("Enter password to decrypt")));
        m_infoButton->setVisible(false);
    } else {
        m_pageCountButton->setVisible(true);
        // Counts the chosen pages, not those of the document: 3 of 10 chosen reads 3.
        setPageCountButtonTitle(long(m_fileItem->pageIndexes().count()));
        const QImage picture = imageWithFormat(m_fileItem->outFormat());
        setButtonImageImageAlterImageSlipImage(m_optionButton, picture, picture, picture);
        m_optionButton->setToolTip(getLocalizedString(QStringLiteral("Choose the output format")));
        retitleAllPages();
        // Two facts select the look. needOCR shows or hides the check box; scanned ticks it. The
        // info button appears when the two disagree: as a hint when OCR is on for a file that is
        // not scanned, as a reminder when a scanned file has OCR off.
        const bool scanned = m_fileItem->isOCRDocument();
        if (m_fileItem->needOCR()) {
            showAnimated(m_ocrButton, true);
            m_ocrButton->setChecked(scanned);
            showAnimated(m_infoButton, !scanned);
            if (!scanned)
                setButtonImageImageAlterImage(m_infoButton, named("Prompt_up"), named("Prompt_down"));
            m_infoBox->setFillColor(rgb(231, 251, 201));
            m_infoTextField->setStyleSheet(QStringLiteral("color: rgb(77, 179, 41); background: transparent;"));
            m_infoTextField->setText(getLocalizedString(
                QStringLiteral("This file may not be a scanned PDF, please activate OCR if you need.")));
        } else {
            showAnimated(m_ocrButton, false);
            showAnimated(m_infoButton, scanned);
            if (scanned)
                setButtonImageImageAlterImage(m_infoButton, named("ocr_up"), named("ocr_down"));
            m_infoBox->setFillColor(rgb(201, 234, 255));
            m_infoTextField->setStyleSheet(QStringLiteral("color: rgb(52, 152, 239); background: transparent;"));
            m_infoTextField->setText(getLocalizedString(
                QStringLiteral("This is a scanned PDF, please perform OCR to recognize text !")));
        }
    }
    // Runs for all three states: only status 1 shows the button, the same condition that
    // clickOpenButton checks.
    m_openButton->setVisible(m_fileItem->status() == 1);
}

void DVFileItemView::setOCRState(bool on)
{
    if (!m_fileItem)
        return;
    m_fileItem->setNeedOCR(on);
    // Needed because this call comes from code: the check box and the info button still show the
    // old setting.
    refresh();
}

void DVFileItemView::clickOCRButton()
{
    if (isLocked()) {
        // Put back: the click already turned the box.
        m_ocrButton->setChecked(!m_ocrButton->isChecked());
        return;
    }
    // The box already shows the new setting, so only the item is written, without a refresh.
    if (m_fileItem)
        m_fileItem->setNeedOCR(m_ocrButton->isChecked());
}

void DVFileItemView::startProgress()
{
    m_progress.start(this);
}

void DVFileItemView::updateProgress(double value)
{
    m_progress.update(this, value);
}

void DVFileItemView::stopProgress()
{
    m_progress.stop(this);
}

void DVFileItemView::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // Without a delegate the tile is painted as not selected.
    m_progress.paint(painter, rect(), m_delegate && m_delegate->isSelected(this));
}

QImage DVFileItemView::viewImage()
{
    return MVTileSupport::viewImage(this);
}

void DVFileItemView::setHiddenWithAnimation(QWidget *view, bool hidden, const std::function<void()> &done)
{
    MVTileSupport::setHiddenWithAnimation(view, hidden, mvfilelist::duration(MVFileListTimingFade),
                                          mvfilelist::duration(MVFileListTimingTileFadeOut), done);
}

void DVFileItemView::shakeViewWithAnimation(QWidget *view)
{
    if (!view)
        return;
    ++m_shakeCount;
    MVTileSupport::shakeViewWithAnimation(view, mvfilelist::duration(MVFileListTimingShake));
}

void DVFileItemView::setShowToolBar(bool show)
{
    // A repeated call does nothing, so the delegate's show and hide messages alternate strictly.
    // The new value is stored before the delegate is told, so a nested call with the same value
    // stops here.
    if (m_showToolBar == show)
        return;
    m_showToolBar = show;
    if (show) {
        if (m_delegate)
            m_delegate->fileItemViewShowToolBar(this, toolBarHeight);
        // Set on opening, to be in place when the click that closes the pop-up arrives; the mouse
        // release at the end of that click clears it.
        s_skipMouseEventFlag = true;
        addGlobalMonitorForEventsMatchingMask();
        addLocalMonitorForEventsMatchingMask();
        return;
    }
    removeLocalMonitor();
    removeGlobalMonitor();
    if (m_delegate)
        m_delegate->fileItemViewHideToolBar(this, toolBarHeight);
    // Whatever was open is hidden, pop-ups included. The click handlers rely on this when they ask
    // a pop-up's isHidden() after a fold.
    m_infoBox->hide();
    m_separateBox->hide();
    m_optionBox->hide();
    for (DVOptionView *view : {m_formatOptionView, m_paginationOptionView})
        if (view)
            view->hide();
}

void DVFileItemView::setShowInfoBar(bool show)
{
    // Returns when nothing would change: showing a bar that is open compares false with true,
    // hiding one that is closed compares true with false.
    if (m_infoBox->isHidden() != show)
        return;
    if (!show) {
        setShowToolBar(false);
        m_infoBox->hide();
        return;
    }
    // Opens the shared bar area first. If it is already open this does nothing, and only its
    // content changes to the info text.
    setShowToolBar(true);
    m_infoBox->show();
    m_separateBox->show();
    m_optionBox->hide();
}

// Swaps one content of the bar for another in two steps. The repeated click finds the bar closed
// and therefore opens its own content.
void DVFileItemView::foldAndClickAgain(void (DVFileItemView::*click)())
{
    setShowToolBar(false);
    // After the fold animation; timers also fire inside modal loops.
    QTimer::singleShot(mvfilelist::duration(MVFileListTimingTileReclick), this, [this, click] { (this->*click)(); });
}

void DVFileItemView::clickInfoButton()
{
    if (isLocked())
        return;
    // The bar holds an option pop-up, so it folds first and the info bar follows. Otherwise the
    // click simply toggles the info bar.
    if (m_showToolBar && !m_optionBox->isHidden()) {
        foldAndClickAgain(&DVFileItemView::clickInfoButton);
        return;
    }
    setShowInfoBar(m_infoBox->isHidden());
}

void DVFileItemView::openOptionView(DVOptionView *open, DVOptionView *other)
{
    m_optionBox->show();
    other->hide();
    open->show();
    setShowToolBar(true);
    // The pop-up is filled from the item on each opening, so it also shows settings changed from
    // elsewhere. For a custom range the field's text is rebuilt from the stored pages.
    if (open == m_formatOptionView)
        setFormatWith(m_fileItem->outFormat(), m_fileItem->imageFormat());
    else
        setPaginationPageIndexes(m_paginationFormat, m_fileItem->pageIndexes());
    open->setFocus(Qt::OtherFocusReason);
}

void DVFileItemView::clickOptionButton()
{
    if (isLocked() || !m_fileItem)
        return;
    if (displayState() == Locked) {
        // During a fade isHidden() does not tell which way the box is going, so the click is
        // dropped instead of toggled.
        if (MVTileSupport::fadingOf(m_passwordBox) != MVTileSupport::MVFadeNone)
            return;
        setShowPasswordBar(m_passwordBox->isHidden());
        return;
    }
    if (m_showToolBar) {
        // With the format pop-up open, the click closes it. With the info bar or the page pop-up
        // open, the bar folds and this handler runs again to open the format pop-up.
        if (formatOptionView()->isHidden())
            foldAndClickAgain(&DVFileItemView::clickOptionButton);
        else
            setShowToolBar(false);
        return;
    }
    openOptionView(formatOptionView(), paginationOptionView());
}

void DVFileItemView::clickPageCountButton()
{
    if (isLocked() || !m_fileItem)
        return;
    // Works like clickOptionButton with the two pop-ups exchanged. It needs no check for a locked
    // file, because refresh shows this button on Normal tiles only.
    if (m_showToolBar) {
        if (paginationOptionView()->isHidden())
            foldAndClickAgain(&DVFileItemView::clickPageCountButton);
        else
            setShowToolBar(false);
        return;
    }
    openOptionView(paginationOptionView(), formatOptionView());
}

void DVFileItemView::clickPreviewButton()
{
    if (isLocked())
        return;
    if (m_delegate)
        m_delegate->fileItemViewPreviewAction(this, m_previewButton);
}

void DVFileItemView::clickOpenButton()
{
    if (isLocked() || !m_fileItem || m_fileItem->status() != 1)
        return;
    // The output may have been moved or deleted since the conversion, so its existence is checked
    // at the moment of the click.
    const QString output = m_fileItem->destFilePath();
    // Image output is a folder: the folder opens.
    if (!output.isEmpty() && QFileInfo::exists(output))
        cocoa::Workspace::sharedWorkspace().openFile(output);
}

void DVFileItemView::setShowPasswordBar(bool show)
{
    // Stops only when the box is at rest in the wanted state. During a fade the call goes on, so a
    // request to hide can still overtake a box that is just appearing.
    if (m_passwordBox->isHidden() == !show && MVTileSupport::fadingOf(m_passwordBox) == MVTileSupport::MVFadeNone)
        return;
    if (!show) {
        setHiddenWithAnimation(m_passwordBox, true);
        return;
    }
    m_passwordTextField->clear();
    // Null means that nothing was refused since the box opened, so a password refused earlier may
    // be tried again.
    m_lastRefused = QString();
    m_passwordImageView->setImage(named("unlocking_on"));
    s_skipMouseEventFlag = true;
    // Focus and monitors wait for the end of the fade.
    setHiddenWithAnimation(m_passwordBox, false, [this] {
        m_passwordTextField->setFocus(Qt::OtherFocusReason);
        addGlobalMonitorForEventsMatchingMask();
        addLocalMonitorForEventsMatchingMask();
    });
}

void DVFileItemView::textDidBeginEditing()
{
    // Typing takes back the error picture left by a refused password.
    m_passwordImageView->setImage(named("unlocking_on"));
}

void DVFileItemView::textDidEndEditing(QObject *field)
{
    if (m_paginationOptionView && field == m_paginationOptionView->optionTextField()) {
        customRangeEnded();
        return;
    }
    // Hiding the box makes the field lose its focus, which would look like a finished entry. A
    // password is therefore tried only on a locked tile whose box is neither hidden nor fading
    // out.
    if (field != m_passwordTextField || displayState() != Locked || m_passwordBox->isHidden()
        || MVTileSupport::fadingOf(m_passwordBox) == MVTileSupport::MVFadeEaseOut)
        return;
    const QString text = m_passwordTextField->text();
    // The focus leaving after a refused Return tries the same text again: once is enough.
    if (!m_lastRefused.isNull() && text == m_lastRefused)
        return;
    // The password lives in the item only; the field forgets it.
    if (m_fileItem->tryPassword(text)) {
        m_lastRefused = QString();
        m_passwordTextField->clear();
        setShowPasswordBar(false);
        // With the password accepted the tile can change from Locked to Normal. It is redrawn
        // before the delegate is told, so the delegate meets the unlocked look.
        refresh();
        if (m_delegate)
            m_delegate->fileItemViewDecryptAction(this, nullptr);
    } else {
        m_lastRefused = text;
        // The box stays open with the text in it. Editing it gives a different text, which is
        // tried again.
        m_passwordImageView->setImage(named("unlocking_error"));
        shakeViewWithAnimation(m_passwordBox);
    }
}

bool DVFileItemView::eventFilter(QObject *watched, QEvent *event)
{
    // Typing ends with Return or the focus leaving the field; a window that
    // loses its activation (a menu popping up) keeps the field's typing.
    const bool field = watched == m_passwordTextField
                       || (m_paginationOptionView && watched == m_paginationOptionView->optionTextField());
    if (field && event->type() == QEvent::FocusOut) {
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (reason != Qt::ActiveWindowFocusReason && reason != Qt::PopupFocusReason)
            textDidEndEditing(watched);
    } else if (watched == m_passwordTextField && event->type() == QEvent::FocusIn) {
        textDidBeginEditing();
    }
    // The base class answers false, so the field still receives the event; the filter only
    // listens.
    return QWidget::eventFilter(watched, event);
}

void DVFileItemView::closePopUps()
{
    setShowToolBar(false);
    // Has no effect if the box is already closed, so callers need not know which of the two is
    // open.
    setShowPasswordBar(false);
}

void DVFileItemView::globalMonitorEvent(QObject *watched, QEvent *event)
{
    if (!MVTileSupport::leavesWindow(watched, event, window()))
        return;
    // Removed here as well, since setShowToolBar removes the monitors only if the tool bar was
    // open; with just the password box open it returns early.
    removeGlobalMonitor();
    closePopUps();
}

void DVFileItemView::localMonitorEvent(QObject *watched, QEvent *event)
{
    if (!MVTileSupport::closesPopUps(this, watched, event,
                                     {m_optionBox, m_pageCountButton, m_optionButton, m_infoButton, m_passwordBox}))
        return;
    // A wheel turn closes the pop-up without a mouse release to follow. Left set, the flag would
    // swallow the next real click.
    if (event->type() == QEvent::Wheel)
        s_skipMouseEventFlag = false;
    removeLocalMonitor();
    closePopUps();
}

void DVFileItemView::appMainMenuWillSendActionNotification()
{
    // Both monitors go first, whichever of the two kinds of pop-up had installed them; then
    // everything folds as after a click outside.
    removeLocalMonitor();
    removeGlobalMonitor();
    closePopUps();
}

void DVFileItemView::customButtonMouseEntered(DVCustomButton *button, QEvent *)
{
    // The arrow is a separate view beside the button, so its picture has to follow the button's
    // hover and press looks by hand. The calls arrive because setFileItem makes the tile the
    // button's delegate.
    if (button == m_optionButton)
        m_optionImageView->setImage(named("more_up"));
}

void DVFileItemView::customButtonMouseExited(DVCustomButton *button, QEvent *)
{
    if (button == m_optionButton)
        m_optionImageView->setImage(named("more_on"));
}

void DVFileItemView::customButtonMouseDown(DVCustomButton *button, QMouseEvent *)
{
    if (button == m_optionButton)
        m_optionImageView->setImage(named("more_down"));
}

// While the flag is set the grid hears nothing of the click; otherwise the
// event goes on to it (ignored here, it reaches the parent).
void DVFileItemView::mousePressEvent(QMouseEvent *event)
{
    // Press and move leave the flag set, so a whole press, drag and release is kept from the grid.
    if (s_skipMouseEventFlag)
        event->accept();
    else
        event->ignore();
}

void DVFileItemView::mouseMoveEvent(QMouseEvent *event)
{
    if (s_skipMouseEventFlag)
        event->accept();
    else
        event->ignore();
}

void DVFileItemView::mouseReleaseEvent(QMouseEvent *event)
{
    if (s_skipMouseEventFlag) {
        // The release ends the swallowed click, so the next press reaches the grid again. Since
        // the flag is shared, this also holds when the pop-up belonged to another tile.
        s_skipMouseEventFlag = false;
        event->accept();
    } else {
        event->ignore();
    }
}

#include "moc_DVFileItemView.cpp"
