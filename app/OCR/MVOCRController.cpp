/*
 * Builds the OCR language window in code and runs it as a modal dialog. A click on a row changes
 * the converter's setting at once, then the preferences pane and the title follow, so OK and
 * Cancel differ only in the code runModal returns. The rows are a copy of the setting for display,
 * and loadOCRLanguages builds them again from it. OK, Cancel and the close box all end in finish,
 * which copies the choice to the user defaults, hides the window and stops the modal loop.
 */
#include "MVOCRController.h"

#include "LanguageController.h"
#include "MVOCRCheckBox.h"
#include "MVOCRPreferencesViewController.h"

#include "Controls/MVBlackImageButton.h"
#include "Controls/MVGeneralImageButton.h"
#include "Shell/MVMessageBox.h"
#include "Shell/Preferences/PreferencesKeys.h"
#include "Shell/Preferences/PreferencesWindowController.h"
#include "colors/MVExtensions.h"
#include "controls/ImageNamed.h"
#include "defaults/UserDefaults.h"
#include "localization/MVLocalization.h"
#include "transmute/DVConfig.h"
#include "transmute/DVTables.h"
#include "windows/Application.h"

#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// In milliseconds and shared by the whole process; 0 makes resizeAnimated set the height directly.
int g_languageWindowResizeMs = 250;

QString languageIndexesKey() { return QString::fromLatin1(DVPrefKey_ocrLanguageIndexesArray); }

// Keeps the order of the indexes, which matters because single mode takes the first one as the
// current language.
QVariantList languageVariants(const QList<int> &indexes)
{
    QVariantList list;
    for (int i : indexes)
        list << i;
    return list;
}

} // namespace

MVOCRController::MVOCRController() : m_configs(&DVConfig::share()) {}

MVOCRController::~MVOCRController() = default;

// A negative length counts as 0, that is, no animation.
void MVOCRController::setResizeDuration(int ms) { g_languageWindowResizeMs = qMax(0, ms); }

// From the second call on, the check boxes, rows and title are read again, since the settings may
// have changed after the last showing. Both refresh methods return early while no window has been
// built.
MVOCRController *MVOCRController::shareWindowController()
{
    static bool made = false;
    auto *controller = MVWindowController::shareWindowController<MVOCRController>();
    if (made) {
        controller->awakeFromNib();
        controller->windowDidLoad();
    }
    made = true;
    return controller;
}

// The name only becomes the object name; all parts are made here. The members set below point to
// children of the returned widget, which owns them, so they are valid only as long as it lives.
QWidget *MVOCRController::windowFromNib(const QString &nibName)
{
    auto *w = new QWidget(nullptr, Qt::Dialog);
    w->setObjectName(nibName);
    w->setWindowTitle(QStringLiteral("OCR"));
    w->setFixedSize(WindowWidth, CollapsedHeight);

    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(30, 22, 30, 20);
    layout->setSpacing(12);

    m_headerTextField = new QLabel(QStringLiteral("Choose the language of the document for better recognition:"), w);
    m_headerTextField->setObjectName(QStringLiteral("headerTextField"));
    m_headerTextField->setWordWrap(true);
    layout->addWidget(m_headerTextField);

    m_toggleButton = new cocoa::Button(w);
    m_toggleButton->setObjectName(QStringLiteral("toggleButton"));
    m_toggleButton->setBordered(false);
    m_toggleButton->setAlignment(cocoa::Button::LeftAlignment);
    m_toggleButton->setFixedHeight(28);
    m_toggleButton->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_toggleButton);

    m_boxLanguages = new QFrame(w);
    m_boxLanguages->setObjectName(QStringLiteral("boxLanguages"));
    m_boxLanguages->setStyleSheet(QStringLiteral("#boxLanguages { border: 1px solid #d8d8d8; border-radius: 3px; }"));
    auto *boxLayout = new QVBoxLayout(m_boxLanguages);
    boxLayout->setContentsMargins(6, 2, 6, 2);
    boxLayout->setSpacing(2);
    // Makes one scroll arrow. The tag gives the direction that scrollLanguagesView takes: 0 is up,
    // anything else is down.
    auto arrow = [&](const char *name, const char *picture, const char *hover, int tag) {
        auto *b = new MVGeneralImageButton(m_boxLanguages);
        b->setObjectName(QString::fromLatin1(name));
        b->setTag(tag);
        b->setImageNormal(cocoa::imageNamed(QString::fromLatin1(picture)));
        b->setImagePressed(cocoa::imageNamed(QString::fromLatin1(hover)));
        b->setImage(cocoa::imageNamed(QString::fromLatin1(picture)));
        b->setFixedHeight(14);
        b->awakeFromNib();
        connect(b, &cocoa::Button::action, this, [this, b] { scrollLanguagesView(b); });
        return b;
    };
    m_buttonScrollUp = arrow("buttonScrollUp", "OCR-up-arrow", "OCR-up-arrow_on", 0);
    boxLayout->addWidget(m_buttonScrollUp);
    m_languagesView = new QScrollArea(m_boxLanguages);
    m_languagesView->setObjectName(QStringLiteral("languagesView"));
    m_languagesView->setFrameShape(QFrame::NoFrame);
    m_languagesView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A hidden bar still holds the scroll position, and scrollLanguagesView moves the list through
    // it.
    m_languagesView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_languagesView->setWidgetResizable(true);
    auto *content = new QWidget;
    content->setObjectName(QStringLiteral("languagesContent"));
    auto *grid = new QGridLayout(content);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(4);
    for (int i = 0; i < DVOCRLanguageCount; ++i) {
        auto *frame = new QFrame(content);
        frame->setObjectName(QStringLiteral("languageRow%1").arg(i));
        frame->setFixedHeight(36);
        auto *row = new QHBoxLayout(frame);
        row->setContentsMargins(6, 2, 6, 2);
        auto *button = new cocoa::Button(frame);
        button->setObjectName(QStringLiteral("languageButton%1").arg(i));
        button->setBordered(false);
        button->setImagePosition(cocoa::Button::ImageOnly);
        button->setFixedSize(18, 18);
        QFont font = button->font();
        // The font size tells updateSelectedLanguages which row was clicked: row 7 gets 17 points,
        // and 17 less 10 is 7 again. The button shows only its image, so the size is never seen,
        // but changing it would make clicks hit another row.
        font.setPointSizeF(i + 10);
        button->setFont(font);
        connect(button, &cocoa::Button::action, this, [this](cocoa::Button *sender) { updateSelectedLanguages(sender); });
        auto *label = new QLabel(ocrLanguageNameList()[size_t(i)], frame);
        label->setObjectName(QStringLiteral("languageLabel%1").arg(i));
        label->setToolTip(ocrLanguageLongNameList()[size_t(i)]);
        row->addWidget(button);
        row->addWidget(label, 1);
        grid->addWidget(frame, i / 3, i % 3);
        // The three lists run in parallel, and a position in them is the language index;
        // refreshRows relies on this.
        m_rowFrames << frame;
        m_rowButtons << button;
        m_rowLabels << label;
    }
    m_languagesView->setWidget(content);
    boxLayout->addWidget(m_languagesView, 1);
    m_buttonScrollDown = arrow("buttonScrollDown", "OCR-down-arrow", "OCR-down-arrow_on", 1);
    boxLayout->addWidget(m_buttonScrollDown);
    // Hidden to match CollapsedHeight, the height the window starts with.
    m_boxLanguages->hide();
    layout->addWidget(m_boxLanguages, 1);
    layout->addStretch(0);

    m_singleModeCheckBox = new MVOCRCheckBox(QStringLiteral("Recognise one language only"), w);
    m_singleModeCheckBox->setObjectName(QStringLiteral("singleModeCheckBox"));
    layout->addWidget(m_singleModeCheckBox);
    m_showAgainCheckBox = new MVOCRCheckBox(QStringLiteral("Don't show this message again"), w);
    m_showAgainCheckBox->setObjectName(QStringLiteral("showAgainCheckBox"));
    layout->addWidget(m_showAgainCheckBox);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_buttonCancel = new MVBlackImageButton(w);
    m_buttonCancel->setObjectName(QStringLiteral("buttonCancel"));
    m_buttonOK = new MVBlackImageButton(w);
    m_buttonOK->setObjectName(QStringLiteral("buttonOK"));
    for (MVBlackImageButton *b : {m_buttonCancel, m_buttonOK}) {
        b->setFixedSize(96, 30);
        b->awakeFromNib();
        b->setStyleSheet(QStringLiteral("background: #282828; color: white; border-radius: 3px;"));
        buttons->addWidget(b);
    }
    for (MVBlackImageButton *b : {m_buttonCancel, m_buttonOK})
        b->setTitleAlignment(cocoa::Button::CenterAlignment);
    m_buttonCancel->setTitle(QStringLiteral("Cancel"));
    m_buttonOK->setTitle(QStringLiteral("OK"));
    layout->addLayout(buttons);

    connect(m_toggleButton, &cocoa::Button::action, this, [this] { toogleLanguagesView(); });
    // The clicked signal does not fire on setChecked, so awakeFromNib can set both boxes without
    // running these handlers and writing settings.
    connect(m_singleModeCheckBox, &QCheckBox::clicked, this, [this] { switchSingleSelectionMode(); });
    connect(m_showAgainCheckBox, &QCheckBox::clicked, this, [this] { checkShowAgain(); });
    connect(m_buttonOK, &cocoa::Button::action, this, [this] { gotoOCR(); });
    connect(m_buttonCancel, &cocoa::Button::action, this, [this] { cancelOCR(); });
    return w;
}

void MVOCRController::windowDidLoad()
{
    // Without the header label the window has not been built yet, and there is nothing to fill.
    if (!m_headerTextField)
        return;
    awakeFromNib();
    loadOCRLanguages();
    // Must follow the loading of the rows, because the title is made from the chosen ones.
    updateLangDesc();
}

void MVOCRController::awakeFromNib()
{
    QWidget *w = loadedWindow();
    if (!w)
        return;
    QPalette palette = w->palette();
    palette.setColor(QPalette::Window, Qt::white);
    w->setPalette(palette);
    w->setAutoFillBackground(true);
    // Ticked only for a 0 that was really stored; with nothing stored the box stays clear,
    // whatever integerForKey returns.
    m_showAgainCheckBox->setChecked(cocoa::UserDefaults::standardUserDefaults().integerForKey(PreferencesKeys::promptOCR) == 0
                                    && cocoa::UserDefaults::standardUserDefaults().hasStoredObjectForKey(PreferencesKeys::promptOCR));
    m_buttonScrollUp->setImageMouseEntered(cocoa::imageNamed(QStringLiteral("OCR-up-arrow_on")));
    m_buttonScrollDown->setImageMouseEntered(cocoa::imageNamed(QStringLiteral("OCR-down-arrow_on")));
    m_singleModeCheckBox->setChecked(m_configs->isOCRUseSingleLanguage());
}

void MVOCRController::loadOCRLanguages()
{
    // Starts from plain rows, so a language that has left the setting also loses its chosen look.
    QList<MVLanguage> rows;
    for (int i = 0; i < DVOCRLanguageCount; ++i)
        rows << MVLanguage(i, 0);
    for (int index : m_configs->ocrLanguageIndexes())
        rows[index].setChosen(true);
    setLanguages(rows);
}

// Replaces the rows on show only; the converter's setting is not touched.
void MVOCRController::setLanguages(const QList<MVLanguage> &languages)
{
    m_languages = languages;
    refreshRows();
}

void MVOCRController::refreshRows()
{
    // Stops at the shorter list, so it does nothing before the window is built and copes with
    // fewer languages than buttons.
    for (int i = 0; i < m_rowButtons.size() && i < m_languages.size(); ++i) {
        const MVLanguage &row = m_languages[i];
        m_rowButtons[i]->setImage(cocoa::imageNamed(row.statusImage));
        // A style sheet: the row's own sheet would override a palette.
        m_rowLabels[i]->setStyleSheet(QStringLiteral("color: %1;").arg(row.labelColor.name()));
        // The selector names this one frame because QLabel is a QFrame too and would otherwise get
        // the border as well. The plain row has a transparent border of the same width, so its
        // contents do not shift when it is chosen.
        m_rowFrames[i]->setStyleSheet(row.blueBorderHidden
                                          ? QStringLiteral("QFrame#%1 { border: 1px solid transparent; }")
                                                .arg(m_rowFrames[i]->objectName())
                                          : QStringLiteral("QFrame#%1 { border: 1px solid rgb(38,165,252); "
                                                           "border-radius: 3px; }")
                                                .arg(m_rowFrames[i]->objectName()));
    }
}

// Changes the row and its look but stores nothing; callers write the setting themselves through
// storeIndexes.
void MVOCRController::setRowChosen(int index, bool chosen)
{
    if (index < 0 || index >= m_languages.size())
        return;
    m_languages[index].setChosen(chosen);
    refreshRows();
}

QList<MVLanguage> MVOCRController::selectedLanguages() const
{
    QList<MVLanguage> out;
    for (const MVLanguage &row : m_languages)
        if (row.isChosen())
            out << row;
    return out;
}

// The order is that of the rows, not of the clicks: choosing 5 and then 2 gives 2, 5.
QList<int> MVOCRController::latestOCRLanguageIDs() const
{
    QList<int> out;
    for (const MVLanguage &row : m_languages)
        if (row.isChosen())
            out << int(row.languageID);
    return out;
}

// Asks the converter's setting, whereas latestOCRLanguageIDs reads the indexes from the rows on
// show.
QList<int> MVOCRController::realOCRLanguageIDs() const { return m_configs->ocrLanguageIDs(); }

cocoa::Button *MVOCRController::rowButton(int index) const
{
    return index >= 0 && index < m_rowButtons.size() ? m_rowButtons[index] : nullptr;
}

QLabel *MVOCRController::rowLabel(int index) const
{
    return index >= 0 && index < m_rowLabels.size() ? m_rowLabels[index] : nullptr;
}

// The value is written before the preferences pane is told to load, so that the pane can pick up
// the new choice.
void MVOCRController::storeIndexes(const QList<int> &indexes)
{
    m_configs->setValueForKey(languageVariants(indexes), languageIndexesKey());
    MVOCRPreferencesViewController::sharedController()->loadLanguages();
}

// Works out the new choice from the stored list, not from the rows, and marks the rows to match. A
// click that would change nothing only repaints its row and skips both the write and the pane's
// reload.
void MVOCRController::updateSelectedLanguages(cocoa::Button *sender)
{
    if (!sender)
        return;
    const int i = languageIndexOfButtonFont(sender->font().pointSizeF());
    if (i < 0 || i >= m_languages.size())
        return;
    QList<int> list = m_configs->ocrLanguageIndexes();
    bool changed = false;
    if (m_configs->isOCRUseSingleLanguage()) {
        // In single mode the first stored index is the current language; -1 stands for an empty
        // list and matches no row. With 4 stored, a click on 7 stores 7, marks row 7 and clears
        // row 4.
        const int c = list.isEmpty() ? -1 : list.first();
        if (i == c) {
            setRowChosen(i, true);
        } else {
            list = {i};
            setRowChosen(i, true);
            if (c >= 0)
                setRowChosen(c, false);
            changed = true;
        }
    } else if (list.contains(i)) {
        // The last language can't be taken away: with only 4 stored, a click on 4 leaves it
        // chosen, while with 4 and 7 stored the same click leaves 7.
        if (list.size() < 2) {
            setRowChosen(i, true);
        } else {
            list.removeAll(i);
            setRowChosen(i, false);
            changed = true;
        }
    } else {
        // Added at the end, so the first language stays first.
        list << i;
        setRowChosen(i, true);
        changed = true;
    }
    if (changed) {
        storeIndexes(list);
        updateLangDesc();
    }
}

void MVOCRController::switchSingleSelectionMode()
{
    const bool on = m_singleModeCheckBox->isChecked();
    const QList<int> former = m_configs->ocrLanguageIndexes();
    // Only switching on with two or more languages shortens the list; in other cases just the mode
    // changes.
    if (on && former.size() >= 2) {
        // Keeps the first chosen row, not the first stored index: a stored 7, 4 leaves 4. If no
        // row is marked, index 0 is kept.
        int kept = 0;
        for (const MVLanguage &row : m_languages)
            if (row.isChosen()) {
                kept = int(row.languageID);
                break;
            }
        storeIndexes({kept});
        for (int index : former)
            if (index != kept)
                setRowChosen(index, false);
        setRowChosen(kept, true);
    }
    // Stored after the list has been cut down, so single mode is not switched on while several
    // languages are still stored.
    m_configs->setIsOCRUseSingleLanguage(on);
    updateLangDesc();
}

// Asks for the box's own hidden flag; isVisible would also be false whenever the window itself is
// not showing.
bool MVOCRController::isLanguagesViewShown() const { return m_boxLanguages && !m_boxLanguages->isHidden(); }

void MVOCRController::toogleLanguagesView()
{
    if (!isLanguagesViewShown()) {
        m_boxLanguages->show();
        resizeAnimated(ExpandedHeight);
    } else {
        m_boxLanguages->hide();
        resizeAnimated(CollapsedHeight);
    }
}

void MVOCRController::resizeAnimated(int height)
{
    QWidget *w = loadedWindow();
    if (!w)
        return;
    // A second click during the animation starts from the height reached so far: closing at 400
    // runs from 400 to 326.
    if (m_resize)
        m_resize->stop();
    // The origin stays where it is; only the height moves.
    if (g_languageWindowResizeMs == 0) {
        // The window has a fixed size, so each change of height must set a new fixed size; a plain
        // resize would be held to the old one.
        w->setFixedSize(WindowWidth, height);
        return;
    }
    if (!m_resize) {
        // Made once and used again for later resizes. It belongs to the controller, and the
        // handler looks the window up at each step instead of holding a pointer to it.
        m_resize = new QVariantAnimation(this);
        connect(m_resize, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            if (QWidget *win = loadedWindow())
                win->setFixedSize(WindowWidth, value.toInt());
        });
    }
    m_resize->setDuration(g_languageWindowResizeMs);
    m_resize->setStartValue(w->height());
    m_resize->setEndValue(height);
    m_resize->start();
}

void MVOCRController::scrollLanguagesView(MVGeneralImageButton *sender)
{
    if (!sender)
        return;
    QScrollBar *bar = m_languagesView->verticalScrollBar();
    const int y = bar->value();
    if (sender->tag() != 0) {
        // Down moves by 40 as long as the position is at most 359, so 359 is the last one that
        // still moves.
        if (y <= 359)
            bar->setValue(y + 40);
    } else if (y >= 1) {
        // From 1 this asks for -39, which the scroll bar limits to its minimum.
        bar->setValue(y - 40);
    }
}

void MVOCRController::checkShowAgain()
{
    // The stored value is the reverse of the tick: 0 when the message is not to be shown again, 1
    // when it is. It is written at once, so Cancel does not undo it.
    cocoa::UserDefaults::standardUserDefaults().setIntegerForKey(m_showAgainCheckBox->isChecked() ? 0 : 1, PreferencesKeys::promptOCR);
}

void MVOCRController::updateLangDesc()
{
    if (!m_toggleButton)
        return;
    m_toggleButton->setAttributedTitle(titleSelectLanguage());
}

cocoa::AttributedString MVOCRController::titleSelectLanguage() const
{
    const QList<MVLanguage> chosen = selectedLanguages();
    // The first mark takes the short name of the first chosen row, the second takes ", ..." if
    // more are chosen. For a first name X the untranslated text ends in "(X, ...)" with two
    // languages, "(X)" with one and "()" with none.
    QString text = getLocalizedString(QStringLiteral("Select OCR language (%@%@)"));
    const QString first = chosen.isEmpty() ? QString() : chosen.first().shortLangName;
    const qsizetype a = text.indexOf(QStringLiteral("%@"));
    if (a >= 0)
        text.replace(a, 2, first);
    // Searched again because the first replacement has shifted the text; a translation that lacks
    // a mark simply skips that step.
    const qsizetype b = text.indexOf(QStringLiteral("%@"));
    if (b >= 0)
        text.replace(b, 2, chosen.size() >= 2 ? QStringLiteral(", ...") : QString());
    cocoa::AttributedString title(text);
    QTextCharFormat format;
    format.setForeground(MVExtensions::blueColor38_165_252());
    // Arial's metric twin on Linux.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(13);
    format.setFont(font);
    title.addAttributes(format);
    return title;
}

void MVOCRController::showEmptyAlert()
{
    QWidget *w = loadedWindow();
    // One alert at a time: m_alert stays set until the sheet has been answered.
    if (!w || m_alert)
        return;
    m_alert = MVMessageBox::messageBoxMessageFirstButtonSecondButtonThirdButton(
        getLocalizedString(QStringLiteral("Select OCR Language:")),
        getLocalizedString(QStringLiteral("Please select at least one language to ensure the accuracy of recognition.")),
        getLocalizedString(QStringLiteral("OK")), QString(), QString());
    // The answer comes later, when the controller may be gone; the guarded pointer is then null
    // and the handler does nothing.
    QPointer<MVOCRController> self(this);
    m_alert->beginSheetModalForWindow(w, [self](int) {
        // Releasing empties m_alert, so the alert can be shown again. The deletion waits for the
        // event loop, since the box may still be in the middle of its own call.
        if (self && self->m_alert)
            self->m_alert.release()->deleteLater();
    });
}

void MVOCRController::gotoOCR()
{
    if (m_configs->ocrLanguageIndexes().isEmpty()) {
        showEmptyAlert();
        return;
    }
    finish(1);
}

// Cancel needs a stored language just as OK does; with none the alert appears and the window stays
// open.
void MVOCRController::cancelOCR()
{
    if (m_configs->ocrLanguageIndexes().isEmpty()) {
        showEmptyAlert();
        return;
    }
    finish(0);
}

bool MVOCRController::windowShouldClose(QWidget *)
{
    // Looks at the rows on show, while the two buttons ask the stored setting. Refusing here keeps
    // the window open under the alert.
    if (selectedLanguages().isEmpty()) {
        showEmptyAlert();
        return false;
    }
    finish(0);
    return true;
}

void MVOCRController::windowWillClose()
{
    QStringList parts;
    for (int index : latestOCRLanguageIDs())
        parts << QString::number(index);
    auto &defaults = cocoa::UserDefaults::standardUserDefaults();
    // Rows 2 and 5 are written as "2,5", and no chosen row gives an empty text. This has to come
    // before the reload below, as the Preferences list takes its choice from this text.
    defaults.setStringForKey(parts.join(QLatin1Char(',')), QStringLiteral("MVOCRLanguageSelect"));
    if (sharedPreferencesWindowLoaded && sharedOCRLanguageController)
        sharedOCRLanguageController->loadOCRLanguages();
}

void MVOCRController::finish(int code)
{
    // Only the first answer of a run counts. The flag is set before anything else happens, so a
    // close that arrives while the window is being hidden returns here.
    if (m_finished)
        return;
    m_finished = true;
    m_answer = code;
    windowWillClose();
    if (QWidget *w = loadedWindow())
        w->hide();
    // Outside runModal there is no loop of this window to stop.
    if (m_running)
        cocoa::Application::stopModalWithCode(code);
}

int MVOCRController::runModal()
{
    QWidget *w = window();
    // Cleared before each run; a flag left over from the last one would make finish ignore the new
    // answer.
    m_finished = false;
    m_answer = 0;
    if (m_parentWindow) {
        const QRect parent = m_parentWindow->window()->frameGeometry();
        // Centres the window on the parent's frame: for a centre at 800, 500 a window of 580 by
        // 326 goes to 510, 337.
        w->move(parent.center() - QPoint(w->width() / 2, w->height() / 2));
    }
    m_running = true;
    const int code = cocoa::Application::runModalForWindow(w);
    m_running = false;
    w->hide();
    // Also covers a loop that was ended without finish, so a late close can't report a second
    // answer.
    m_finished = true;
    // Any code other than 1 counts as cancelled.
    return code == 1 ? 1 : 0;
}

#include "moc_MVOCRController.cpp"
