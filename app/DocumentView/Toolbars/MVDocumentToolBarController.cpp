/*
 * Builds the document window's main tool bar and turns clicks on it into either commands on the
 * focused document or writes to the shared status center. A static table fixes the order of the
 * items; viewFromNib creates the controls and wraps them into items, and awakeFromNib then gives
 * them images, connections and tooltips before registering as a status observer. Mode and tool
 * clicks don't set the final look of the buttons themselves: they change the status, and
 * statusDidChanged recomputes states and enabling from it. The focused document is looked up anew
 * for each action and may be missing, so the handlers check for null.
 */
#include "MVDocumentToolBarController.h"

#include "document/GXPDFDocSecurity.h"
#include "controls/ImageNamed.h"
#include "Controls/MVCustomButton.h"
#include "Controls/MVCustomSegment.h"
#include "Controls/MVCustomTextField.h"
#include "MVCustomToolBarController.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "DocumentView/MVDocumentViewController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "localization/MVLocalization.h"
#include "Controls/SplitButtons/MVMarkupButton.h"
#include "Controls/SplitButtons/MVOCRToolbarButton.h"
#include "Shell/MVProduct.h"
#include "OCR/MVOCRDownloadGuideController.h"
#include "OCR/MVOCRTaskWindowController.h"
#include "OCR/MVOCRTipInstallWindowController.h"
#include "Shell/MVMessageBox.h"
#include "PageTools/MVRedactButton.h"
#include "Controls/PullDowns/MVScaleButton.h"
#include "Shell/MVStatus.h"
#include "Shell/MVStatusCenter.h"
#include "ValidatedViewToolbarItem.h"
#include "Shell/MVStatusCodes.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>

#include <algorithm>

namespace {

// One tool bar position. A null identifier stands for the flexible space, which has neither an
// item nor a control of its own.
struct ItemRow {
    const char *identifier;
    const char *label;
    const char *tooltip; // null: none
};

// The order here is the order on screen, and it must match the controls array in
// toolbarItemForItemIdentifier row for row, because that method pairs the two by index. Adding or
// moving a row means changing both.
const ItemRow kItems[] = {
    {"MVDocumentToolbarViewItemIdentifier", "View", "View"},
    {"MVDocumentToolbarZoomItemIdentifier", "Zoom", "Zoom"},
    {"MVDocumentToolbarScaleItemIdentifier", "Scale", "Scale"},
    {"MVDocumentToolbarUpDownItemIdentifier", "Up/Down", "Up/Down"},
    {"MVDocumentToolbarPageNumberItemIdentifier", "Page Number", "Page Number"},
    {"MVDocumentToolbarHandItemIdentifier", "Hand", "Click to pan around the document"},
    {"MVDocumentToolbarSeparateItemIdentifier", "", nullptr},
    {"MVDocumentToolbarMarkupItemIdentifier", "Markup", "View or Add Comments"},
    {"MVDocumentToolbarEditItemIdentifier", "Edit", "Edit Text & Images"},
    {"MVDocumentToolbarFormItemIdentifier", "Forms", "Edit PDF Form"},
    {nullptr, nullptr, nullptr}, // the flexible space
    {"MVDocumentToolbarRedactItemIdentifier", "Redaction", ""},
    {"MVDocumentToolbarHighlightItemIdentifier", "Highlight", ""},
    {"MVDocumentToolbarOCRTaskV2ItemIdentifier", "OCR", nullptr},
    {"MVDocumentToolbarConvertItemIdentifier", "Convert", "Export PDF to Other Formats"},
};

QImage image(const char *name)
{
    return cocoa::imageNamed(QString::fromLatin1(name));
}

// Keeps clicks and the Tab key from moving keyboard focus to the control, so keys go on reaching
// the pages. It returns the same pointer with its own type, so it can wrap a new expression.
template <class Control>
Control *noFocus(Control *control)
{
    control->setFocusPolicy(Qt::NoFocus);
    return control;
}

} // namespace

MVDocumentToolBarController::MVDocumentToolBarController()
    : cocoa::ViewController(QStringLiteral("MVDocumentToolBarController"))
{
    // keyToolBarZoom reads the time through this function to tell quick repeats from separate
    // presses, so it has to be set before the first zoom.
    m_clock = [] { return QDateTime::currentDateTimeUtc(); };
}

MVDocumentToolBarController::~MVDocumentToolBarController()
{
    // Pairs with the registration at the end of awakeFromNib; without it the center could still
    // notify an observer that is gone.
    MVStatusCenter::share()->destroyStatus(this);
}

// Lists the table's identifiers in order, with the null row replaced by the flexible space
// identifier that viewFromNib compares against.
QStringList MVDocumentToolBarController::toolbarDefaultItemIdentifiers()
{
    QStringList identifiers;
    for (const ItemRow &entry : kItems)
        identifiers << (entry.identifier ? QString::fromLatin1(entry.identifier) : flexibleSpaceItemIdentifier());
    return identifiers;
}

// Creates the controls first and the tool bar last. Each control needs its final size before the
// loop runs, since toolbarItemLableView computes the surrounding box from the control's width and
// height.
QWidget *MVDocumentToolBarController::viewFromNib(const QString &)
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("MVDocumentToolBarView"));
    auto *layout = new QHBoxLayout(root);
    layout->setContentsMargins(6, 0, 6, 0);

    m_viewButton = noFocus(new MVCustomSegment(root));
    m_viewButton->resize(60, 24);
    m_zoomButton = noFocus(new MVCustomSegment(root));
    m_zoomButton->resize(60, 24);
    m_scaleButton = noFocus(new MVScaleButton(root));
    m_scaleButton->resize(80, 24);
    m_updownButton = noFocus(new MVCustomSegment(root));
    m_updownButton->resize(60, 24);
    m_pageNumberField = new MVCustomTextField(root);
    // The field has to accept typing, so unlike its neighbours it takes focus, but by a click and
    // not by Tab.
    m_pageNumberField->setFocusPolicy(Qt::ClickFocus);
    m_pageNumberField->setAlignment(Qt::AlignCenter);
    m_pageNumberField->resize(44, 22);
    // Shared recipe for the image-only buttons. The parent given here is temporary:
    // toolbarItemLableView later moves the control into its box.
    const auto modeButton = [root] {
        auto *button = noFocus(new MVCustomButton(root));
        button->setBordered(false);
        button->setImagePosition(cocoa::Button::ImageOnly);
        button->resize(32, 24);
        return button;
    };
    m_handButton = modeButton();
    m_separateButton = new QLabel(root);
    m_separateButton->setPixmap(QPixmap::fromImage(image("Window-title-bar-split")));
    m_separateButton->setAlignment(Qt::AlignCenter);
    m_separateButton->resize(4, 24);
    m_markupButton = modeButton();
    m_editButton = modeButton();
    m_formButton = modeButton();
    m_redactButton = new MVRedactButton(root);
    m_redactButton->resize(60, 24);
    m_highlightButton = new MVMarkupButton(root);
    m_highlightButton->resize(60, 24);
    m_ocrTaskV2Button = new MVOCRToolbarButton(root);
    m_ocrTaskV2Button->resize(60, 24);
    m_convertButton = modeButton();

    m_toolbar = new QToolBar(root);
    m_toolbar->setObjectName(QStringLiteral("MVDocumentToolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setFocusPolicy(Qt::NoFocus);
    for (const QString &identifier : toolbarDefaultItemIdentifiers()) {
        if (identifier == flexibleSpaceItemIdentifier()) {
            auto *space = new QWidget;
            space->setObjectName(identifier);
            // The expanding spacer takes the spare width, which pushes the items after it
            // (redaction, highlight, OCR, convert) to the far end of the bar.
            space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
            m_toolbar->addWidget(space);
        } else if (ValidatedViewToolbarItem *item = toolbarItemForItemIdentifier(identifier)) {
            m_toolbar->addAction(item);
        }
    }
    layout->addWidget(m_toolbar);
    return root;
}

// Returns the item of an identifier, creating it on first request. It gives null for an unknown
// identifier and for the flexible space, which viewFromNib handles itself.
ValidatedViewToolbarItem *MVDocumentToolBarController::toolbarItemForItemIdentifier(const QString &identifier)
{
    // A control can sit in one box at a time. Building a second item would pull the control out of
    // the first one's box, so later calls must get the stored item.
    if (ValidatedViewToolbarItem *item = m_items.value(identifier))
        return item;
    // Parallel to kItems by index, with nullptr at the flexible space. For example the hand
    // identifier is found at row 5, and controls[5] is m_handButton.
    QWidget *controls[] = {m_viewButton,   m_zoomButton,   m_scaleButton,      m_updownButton,
                           m_pageNumberField, m_handButton, m_separateButton, m_markupButton,
                           m_editButton,   m_formButton,   nullptr,            m_redactButton,
                           m_highlightButton, m_ocrTaskV2Button, m_convertButton};
    // The bound comes from kItems, so an array of controls shorter than the table would be read
    // past its end.
    for (size_t i = 0; i < std::size(kItems); ++i) {
        if (!kItems[i].identifier || identifier != QLatin1String(kItems[i].identifier) || !controls[i])
            continue;
        auto *item = new ValidatedViewToolbarItem(identifier, this);
        m_items.insert(identifier, item);
        return toolbarItemLableView(item, getLocalizedString(QString::fromLatin1(kItems[i].label)), controls[i]);
    }
    return nullptr;
}

ValidatedViewToolbarItem *MVDocumentToolBarController::toolbarItemLableView(ValidatedViewToolbarItem *item,
                                                                            const QString &label, QWidget *control)
{
    item->setLabels(label);
    // The control sits centred in a box 6 points wider than itself, 25 high.
    auto *box = new QWidget;
    // Worked sizes: a 32 x 24 mode button gets a 38 x 25 box and sits at (3, 0); the 44 x 22 page
    // field gets a 50 x 25 box and sits at (3, 1), since (25 - 22) / 2 rounds down.
    box->resize(control->width() + 6, 25);
    control->setParent(box);
    control->move(3, (25 - control->height()) / 2);
    // Qt hides a widget when its parent changes, so it has to be shown again explicitly.
    control->show();
    item->setViewWithSizes(box);
    return item;
}

// m_toolbar is assigned in viewFromNib, so the view is requested first to have it built.
QToolBar *MVDocumentToolBarController::toolbar()
{
    view();
    return m_toolbar;
}

// Configures the controls that viewFromNib created, and expects both them and the entries in
// m_items to exist already.
void MVDocumentToolBarController::awakeFromNib()
{
    for (MVCustomSegment *segment : {m_viewButton, m_zoomButton, m_updownButton}) {
        // The count must be set before the images are assigned below, because the image setter
        // ignores a segment index at or beyond segmentCount.
        segment->setSegmentCount(2);
        segment->setTrackingMode(cocoa::SegmentedControl::Momentary);
    }
    for (MVCustomButton *button : {m_markupButton, m_editButton, m_formButton, m_handButton}) {
        // These buttons flip their state on a click before the handler runs, so the click methods
        // read the new state, not the old one.
        button->setButtonType(cocoa::Button::PushOnPushOffButton);
        button->setDrawShadowLine(true);
    }
    m_convertButton->setDrawShadowLine(true);
    // Lets the redact button ask applyEnabled whether there are redaction marks to apply.
    m_redactButton->setDelegate(this);

    const struct {
        MVCustomSegment *segment;
        const char *normal[2];
        const char *down[2];
        const char *disable[2];
    } segments[] = {
        {m_viewButton,
         {"tools-toolbar_view-left_normal", "tools-toolbar_view-right_normal"},
         {"tools-toolbar_view-left_down", "tools-toolbar_view-right_down"},
         {"tools-toolbar_view-left_disable", "tools-toolbar_view-right_disable"}},
        {m_zoomButton,
         {"tools-toolbar_zoom-in_normal", "tools-toolbar_zoom-out_normal"},
         {"tools-toolbar_zoom-in_down", "tools-toolbar_zoom-out_down"},
         {"tools-toolbar_zoom-in_disable", "tools-toolbar_zoom-out_disable"}},
        {m_updownButton,
         {"tools-toolbar_up_normal", "tools-toolbar_down_normal"},
         {"tools-toolbar_up_down", "tools-toolbar_down_down"},
         {"tools-toolbar_up_disable", "tools-toolbar_down_disable"}},
    };
    // Segment 0 gets the first image of each pair and segment 1 the second. The click handlers
    // rely on the same order: left, zoom in and up are 0; right, zoom out and down are 1.
    for (const auto &s : segments)
        for (int i = 0; i < 2; ++i)
            setSegmentButtonImageAlternateImageDisabledImageForSegment(s.segment, image(s.normal[i]), image(s.down[i]),
                                                                       image(s.disable[i]), i);
    const struct {
        MVCustomButton *button;
        const char *normal, *down, *disable;
    } buttons[] = {
        {m_handButton, "tools-toolbar_hand_normal", "tools-toolbar_hand_down", "tools-toolbar_hand_disable"},
        {m_markupButton, "common-tools-toolbar_tab-icon_markup_normal", "common-tools-toolbar_tab-icon_markup_down",
         "common-tools-toolbar_tab-icon_markup_disable"},
        {m_editButton, "common-tools-toolbar_tab-icon_edit_normal", "common-tools-toolbar_tab-icon_edit_down",
         "common-tools-toolbar_tab-icon_edit_disable"},
        {m_formButton, "common-tools-toolbar_tab-icon_form_normal", "common-tools-toolbar_tab-icon_form_down",
         "common-tools-toolbar_tab-icon_form_disable"},
        {m_convertButton, "tools-toolbar_Convert_normal", "tools-toolbar_Convert_down", "tools-toolbar_Convert_on"},
    };
    for (const auto &b : buttons)
        setButtonImageAlternateImageDisabledImage(b.button, image(b.normal), image(b.down), image(b.disable));
    m_ocrTaskV2Button->setMode(MVSplitButtonBase::OCRMode);

    connect(m_viewButton, &cocoa::SegmentedControl::action, this, &MVDocumentToolBarController::clickToolBarView);
    connect(m_zoomButton, &cocoa::SegmentedControl::action, this, &MVDocumentToolBarController::clickToolBarZoom);
    connect(m_updownButton, &cocoa::SegmentedControl::action, this, &MVDocumentToolBarController::clickToolBarUpDown);
    connect(m_scaleButton, &MVPullDownButton::action, this, [this] { clickToolBarScale(); });
    connect(m_pageNumberField, &QLineEdit::returnPressed, this, &MVDocumentToolBarController::clickToolBarPageNumber);
    connect(m_handButton, &cocoa::Button::action, this, &MVDocumentToolBarController::clickToolBarHand);
    connect(m_markupButton, &cocoa::Button::action, this, &MVDocumentToolBarController::clickToolBarMarkup);
    connect(m_editButton, &cocoa::Button::action, this, &MVDocumentToolBarController::clickToolBarEdit);
    connect(m_formButton, &cocoa::Button::action, this, &MVDocumentToolBarController::clickToolBarForm);
    connect(m_convertButton, &cocoa::Button::action, this, [this] { clickToolBarConvert(); });
    // The signal carries the base class. The cast holds because this connection has m_redactButton
    // as its one sender, and that is created as an MVRedactButton.
    connect(m_redactButton, &MVSplitButtonBase::action, this,
            [this](MVSplitButtonBase *sender) { clickToolBarRedact(static_cast<MVRedactButton *>(sender)); });
    connect(m_highlightButton, &MVSplitButtonBase::action, this,
            [this](MVSplitButtonBase *sender) { clickToolBarHighlight(static_cast<MVMarkupButton *>(sender)); });
    connect(m_ocrTaskV2Button, &MVSplitButtonBase::action, this, [this] { clickToolBarOCR(); });
    // The split button has two signals: action starts recognition on the document, action2 opens
    // the task window.
    connect(m_ocrTaskV2Button, &MVSplitButtonBase::action2, this, [this] { clickToolBarOCRTask(); });

    // "0" is the display for no page, the same text statusDidChanged writes when there is no main
    // mode.
    m_pageNumberField->setText(QStringLiteral("0"));
    for (const ItemRow &entry : kItems) {
        if (!entry.identifier || !entry.tooltip)
            continue;
        if (ValidatedViewToolbarItem *item = m_items.value(QString::fromLatin1(entry.identifier))) {
            // Three cases: a null tooltip was skipped above and leaves the item alone, an empty
            // text sets an empty tip, and other text is localized first.
            const QString tip = *entry.tooltip ? getLocalizedString(QString::fromLatin1(entry.tooltip)) : QString();
            item->setToolTip(tip);
            item->view()->setToolTip(tip);
        }
    }
    // The bar starts disabled and stays so until a status with a main mode arrives.
    setControllersEnable(false);
    // Registering comes last so that the controls, images and items are complete before a status
    // can reach statusDidChanged.
    MVStatusCenter::share()->registerStatusStatus(this, nullptr);
}

void MVDocumentToolBarController::setSegmentButtonImageAlternateImageDisabledImageForSegment(
    MVCustomSegment *button, const QImage &image, const QImage &alternateImage, const QImage &disabledImage,
    int segment)
{
    // An index outside the segment count is ignored without any sign to the caller.
    if (segment < 0 || segment >= button->segmentCount())
        return;
    button->setImageForSegment(image, segment);
    button->setAlternateImageForSegment(alternateImage, segment);
    button->setDisabledImageForSegment(disabledImage, segment);
}

void MVDocumentToolBarController::setButtonImageAlternateImageDisabledImage(MVCustomButton *button,
                                                                            const QImage &image,
                                                                            const QImage &alternateImage,
                                                                            const QImage &disabledImage)
{
    button->setImage(image);
    button->setAlternateImage(alternateImage);
    button->setDisabledImage(disabledImage);
}

// Resolved on each call and not stored, so an action goes to whatever document has the focus at
// that moment. Null when there is no current document window.
std::shared_ptr<MVDocument> MVDocumentToolBarController::focusDocument() const
{
    MVDocumentWindowController *window = MVDocumentController::share()->currentDocumentWindowController();
    return window ? window->focusDocument() : nullptr;
}

MVDocumentViewController *MVDocumentToolBarController::focusDocViewController() const
{
    auto document = focusDocument();
    return document ? document->documentViewController() : nullptr;
}

// True once the focused view has a handler installed for the annotation family. Text markup
// depends on it both here and in statusDidChanged.
bool MVDocumentToolBarController::hasAnnotationFamily() const
{
    MVDocumentViewController *controller = focusDocViewController();
    return controller && controller->pageEventHandler(MVPageEventFamily::Annotation);
}

// Sets the coarse state of the whole bar. statusDidChanged calls this first and then narrows
// single controls, so anything it sets must be allowed to be overridden afterwards.
void MVDocumentToolBarController::setControllersEnable(bool enable)
{
    for (MVCustomSegment *segment : {m_viewButton, m_zoomButton, m_updownButton}) {
        segment->setEnabled(enable);
        // The segments carry their own flags besides the control's. Resetting them here clears
        // what an earlier status left, for example a disabled zoom-in segment at the largest
        // scale.
        for (int i = 0; i < segment->segmentCount(); ++i)
            segment->setEnabledForSegment(enable, i);
    }
    for (QWidget *control : std::initializer_list<QWidget *>{m_scaleButton, m_pageNumberField, m_handButton,
                                                             m_formButton, m_editButton, m_markupButton,
                                                             m_redactButton})
        control->setEnabled(enable);
    // Text markup waits for the annotation tools on the focused view.
    m_highlightButton->setEnabled(enable && hasAnnotationFamily());
    m_ocrTaskV2Button->setLeftEnabled(enable);
    // The task half follows the number of OCR tasks and not the enable argument, so a running task
    // stays reachable when the rest of the bar is disabled.
    m_ocrTaskV2Button->setRightEnabled(ocrTaskCount() > 0);
    // Conversion opens the converter window, which is not built yet.
    m_convertButton->setEnabled(false);
}

// Zooms with growing steps while presses follow one another. From scale 1.0, three zoom-in presses
// at most a second apart add 0.1, 0.2 and 0.3, giving about 1.1, 1.3 and 1.6; after a longer pause
// the step starts at 0.1 again. Both directions share the same step counter.
void MVDocumentToolBarController::keyToolBarZoom(quint16 keyCode)
{
    const QDateTime now = m_clock();
    if (!m_zoomDate || m_zoomDate->msecsTo(now) > 1000)
        m_zoomIncrement = 0;
    const double step = m_zoomIncrement + 0.1;
    // Key code 27 zooms out and 24 zooms in. Other codes leave the scale alone, though the step
    // and the time below are still updated.
    if (keyCode == 27 || keyCode == 24) {
        if (auto document = focusDocument()) {
            const double scale = document->scale();
            // The result is held between 0.1 and 64. Zooming out from 0.25 with a step of 0.2
            // would give 0.05 and ends at 0.1.
            document->setScale(keyCode == 27 ? std::max(0.1, scale - step) : std::min(64.0, scale + step));
        }
    }
    m_zoomIncrement = step;
    m_zoomDate = now;
}

void MVDocumentToolBarController::clickToolBarZoom(cocoa::SegmentedControl *sender)
{
    // The segments reuse the key codes, so clicks and key presses share one step counter and speed
    // up together.
    keyToolBarZoom(sender->selectedSegment() == 0 ? 24 : 27);
}

void MVDocumentToolBarController::clickToolBarView(cocoa::SegmentedControl *sender)
{
    MVDocumentViewController *controller = focusDocViewController();
    if (!controller)
        return;
    if (sender->selectedSegment() == 0)
        controller->showOrHideNavigation();
    else
        controller->showOrHideToolView();
}

void MVDocumentToolBarController::clickToolBarScale()
{
    if (auto document = focusDocument())
        document->setScale(m_scaleButton->floatValue());
}

void MVDocumentToolBarController::clickToolBarUpDown(cocoa::SegmentedControl *sender)
{
    MVDocumentViewController *controller = focusDocViewController();
    if (!controller)
        return;
    if (sender->selectedSegment() == 0)
        controller->click_Previous_Page_MenuItem(nullptr);
    else
        controller->click_Next_Page_MenuItem(nullptr);
}

// Turns the typed text into a valid page and goes there. With 12 pages, "50" gives 12, "-3" gives
// 1, and "abc" gives 1 because toLong returns 0 for text that is no number.
void MVDocumentToolBarController::clickToolBarPageNumber()
{
    auto document = focusDocument();
    MVDocumentViewController *controller = focusDocViewController();
    if (!document || !controller)
        return;
    const long typed = m_pageNumberField->text().trimmed().toLong();
    const long count = document->pageCount();
    long page = typed;
    if (page > count)
        page = count;
    // This must follow the upper limit: with a page count of 0 the first check yields 0, and this
    // one raises it to 1.
    if (page <= 0)
        page = 1;
    // Comparing the text as well as the number catches other spellings of a valid page: "007" is
    // page 7 and gets rewritten as "7".
    if (page != typed || m_pageNumberField->text().trimmed() != QString::number(page))
        m_pageNumberField->setText(QString::number(page));
    controller->gotoPageNumber(page);
    // The paging keys go back to the pages once the number is taken.
    controller->makePagesFirstResponder();
}

// Switches the main mode and drops the current tool, so that a tool of the old mode isn't carried
// into the new one. The group keeps the three values together as one change.
void MVDocumentToolBarController::setModeStatus(qint64 mainMode)
{
    MVStatusCenter *center = MVStatusCenter::share();
    center->beginStatusGroup();
    center->setMainMode(mainMode);
    center->setHandleType(MVHandleTypeSelect);
    center->setHandleObject(MVHandleObjectNone);
    center->endStatusGroup();
}

// State 0 means the mode is on, the reverse of the usual reading, as statusDidChanged sets it. A
// click that turned the button to 0 enters mode 1; one that turned it to 1 falls back to mode 0.
void MVDocumentToolBarController::clickToolBarMarkup(cocoa::Button *sender)
{
    setModeStatus(sender->state() == 0 ? 1 : 0);
}

void MVDocumentToolBarController::clickToolBarEdit(cocoa::Button *sender)
{
    setModeStatus(sender->state() == 0 ? 2 : 0);
    auto document = focusDocument();
    // The mode is already changed when this check runs, so the question appears on top of the new
    // mode, and declining it leaves that mode in place.
    if (!document || !document->isScannedDocument())
        return;
    const QString heading =
        getLocalizedString(
            QStringLiteral("%@ has detected that this page does not have editable text or has scanned content. "))
            .replace(QStringLiteral("%@"), MVProduct::defaultProduct()->productName());
    const int answer = MVMessageBox::showMessageBoxMessageFirstButtonSecondButtonThirdButton(
        heading,
        getLocalizedString(QStringLiteral("The OCR(Optical Character Recognition)can recognize text which you can edit, "
                                          "copy and search from scanned PDF. This Process may take a while.")),
        getLocalizedString(QStringLiteral("Perform OCR")), getLocalizedString(QStringLiteral("Continue")), QString());
    // 1000 is the answer for the first button, here Perform OCR. Any other answer does nothing
    // more.
    if (answer == 1000)
        clickToolBarOCR();
}

void MVDocumentToolBarController::clickToolBarForm(cocoa::Button *sender)
{
    setModeStatus(sender->state() == 0 ? 3 : 0);
}

// Works the other way round when switched off: leaving the hand goes to mode 1, the one the markup
// button enters, since mode 0 is the hand's own.
void MVDocumentToolBarController::clickToolBarHand(cocoa::Button *sender)
{
    // The permission matters when leaving the view mode, as the modes beyond it work on the
    // document's content. Without a document or a security object the switch goes ahead.
    if (MVStatusCenter::share()->mainMode() == MVMainModeView) {
        if (auto document = focusDocument()) {
            auto security = document->docSecurity();
            if (security && !security->canChangeDoc()) {
                // Nothing changes; the button shows the mode again.
                sender->setState(0);
                return;
            }
        }
    }
    setModeStatus(sender->state() == 0 ? 0 : 1);
}

// Writes the status first and then runs the matching command on the focused view. Without a
// focused view the status change still stands.
void MVDocumentToolBarController::clickToolBarRedact(MVRedactButton *sender)
{
    MVStatusCenter *center = MVStatusCenter::share();
    center->beginStatusGroup();
    // Keep this copy. Ending the group can lead to statusDidChanged, which may reset the button's
    // own mode to ModeNone, and the switch below still has to know what was clicked.
    const qint64 mode = sender->mode();
    if (mode == MVRedactButton::ModeMark) {
        center->setMainMode(MVMainModeComment);
        center->setHandleType(MVHandleTypeCreate);
        // Comment mode with Create and Redaction is the exact combination by which
        // statusDidChanged keeps the button in ModeMark.
        center->setHandleObject(MVHandleObjectRedaction);
    } else if (mode == MVRedactButton::ModeMarkPages || mode == MVRedactButton::ModeSearch) {
        center->setMainMode(MVMainModeComment);
        center->setHandleType(MVHandleTypeSelect);
        center->setHandleObject(MVHandleObjectNone);
    } else {
        // Applying and the remaining modes drop the current tool but leave the main mode as it is.
        center->setHandleType(MVHandleTypeSelect);
        center->setHandleObject(MVHandleObjectNone);
    }
    center->endStatusGroup();
    MVDocumentViewController *controller = focusDocViewController();
    if (!controller)
        return;
    switch (mode) {
    case MVRedactButton::ModeMark: controller->markToRedact(); break;
    case MVRedactButton::ModeMarkPages: controller->markPagesToRedact(); break;
    case MVRedactButton::ModeSearch: controller->searchToRedact(); break;
    case MVRedactButton::ModeApply: controller->applyToRedact(); break;
    case MVRedactButton::ModeLearnMore: controller->learnMoreToRedact(); break;
    default: break;
    }
}

// Translates the button into a status: selected with mode 2 gives comment mode, Create and
// StrikeOut. When it is not selected the handling becomes Select, and statusDidChanged then shows
// the button as unselected whatever the object is.
void MVDocumentToolBarController::clickToolBarHighlight(MVMarkupButton *sender)
{
    MVStatusCenter *center = MVStatusCenter::share();
    center->beginStatusGroup();
    center->setMainMode(MVMainModeComment);
    center->setHandleType(sender->isSelected() ? MVHandleTypeCreate : MVHandleTypeSelect);
    const qint64 objects[] = {MVHandleObjectHighlight, MVHandleObjectUnderline, MVHandleObjectStrikeOut};
    const qint64 mode = sender->mode();
    // The mode is used as an index into the three objects, so it must be checked against 0 to 2
    // first. Other values choose no object.
    if (mode >= 0 && mode <= 2) {
        if (auto group = center->groupStatus())
            group->setHighlightColor(sender->highlightColor());
        center->setHandleObject(objects[mode]);
    } else {
        center->setHandleObject(MVHandleObjectNone);
    }
    center->endStatusGroup();
}

// Returns true when OCR can start. Otherwise it has already shown the sheet that tells the user
// what is needed, so callers just stop. The window passed to the sheet is null when no view has
// the focus.
bool MVDocumentToolBarController::prepareOCRModle()
{
    MVDocumentViewController *controller = focusDocViewController();
    QWidget *window = controller ? controller->window() : nullptr;
    if (!MVProduct::isIncludeOCRModle()) {
        MVOCRDownloadGuideController::controller()->showSheetWindow(window);
        return false;
    }
    if (MVProduct::isInvalidOCRPath()) {
        MVWindowController::shareWindowController<MVOCRTipInstallWindowController>()->showSheetWindow(window);
        return false;
    }
    return true;
}

void MVDocumentToolBarController::clickToolBarOCR()
{
    // The check for the OCR module comes first, so its sheet appears even when no document is
    // open.
    if (prepareOCRModle() && focusDocument()) {
        if (MVDocumentViewController *controller = focusDocViewController())
            controller->clickOCR_InThisFile();
    }
}

void MVDocumentToolBarController::clickToolBarOCRTask()
{
    MVOCRTaskWindowController::sharedController()->showTaskManager(m_ocrTaskV2Button);
}

qint64 MVDocumentToolBarController::ocrTaskCount()
{
    // Asking whether the shared controller exists avoids creating it merely to learn that there
    // are no tasks.
    return MVOCRTaskWindowController::hasSharedController() ? MVOCRTaskWindowController::sharedController()->taskCount()
                                                            : 0;
}

void MVDocumentToolBarController::clickToolBarConvert()
{
    // The converter window is not built yet; the button stays disabled.
}

// Sets the task half directly. The value holds until the next setControllersEnable, which works it
// out again from the task count.
void MVDocumentToolBarController::setCanShowOCRTask(bool canShow)
{
    m_ocrTaskV2Button->setRightEnabled(canShow);
}

// Called by the redact button as its delegate: applying makes sense when the focused view holds
// redaction marks.
bool MVDocumentToolBarController::applyEnabled(MVRedactButton *)
{
    MVDocumentViewController *controller = focusDocViewController();
    return controller && controller->isRedactAnnotsExisted();
}

QString MVDocumentToolBarController::indentifierOfStatus(MVStatusCenter *)
{
    // The object's address as decimal text, which is unique among living objects and doesn't
    // change during this one's lifetime.
    return QString::number(qulonglong(quintptr(this)));
}

// Recomputes the bar from the status in passes that build on each other: coarse enabling, zoom and
// paging limits, permissions, pressed buttons, then the markup and redaction tools. Later passes
// override earlier ones, so their order matters.
void MVDocumentToolBarController::statusDidChanged(MVStatusCenter *center)
{
    auto document = focusDocument();
    auto status = center->currentStatus();
    const qint64 mainMode = center->mainMode();
    if (mainMode == MVMainModeNone) {
        setControllersEnable(false);
        m_scaleButton->setFloatValue(1.0f);
        m_pageNumberField->setText(QStringLiteral("0"));
    } else {
        // Must come before the lines below, since it enables all segments and would undo their
        // individual limits.
        setControllersEnable(true);
        m_zoomButton->setEnabledForSegment(status->canZoomIn(), 0);
        m_zoomButton->setEnabledForSegment(status->canZoomOut(), 1);
        m_updownButton->setEnabledForSegment(status->canRollUp(), 0);
        m_updownButton->setEnabledForSegment(status->canRollDown(), 1);
        m_scaleButton->setFloatValue(float(status->scale()));
        // While the user is typing a number, a status change such as scrolling must not overwrite
        // the text.
        if (!m_pageNumberField->hasFocus())
            m_pageNumberField->setText(QString::number(status->pageNumber()));
    }
    if (document) {
        // When the permissions have been changed in the session, the original security still
        // decides what is allowed here.
        auto security = document->permissionsChanged() ? document->originalDocSecurity() : document->docSecurity();
        const bool canChange = security && security->canChangeDoc();
        m_editButton->setEnabled(canChange && mainMode != MVMainModeNone);
        m_formButton->setEnabled(canChange && mainMode != MVMainModeNone);
        MVDocumentWindowController *window = MVDocumentController::share()->currentDocumentWindowController();
        if (MVCustomToolBarController *modeBar = window ? window->customToolBarController() : nullptr) {
            // The form tips show when two conditions meet: the form mode is on and the running
            // product's identifier equals formTipsProductIdentifier.
            modeBar->setHideFormTips(!(mainMode == MVMainModeForm && MVProduct::defaultProduct()->pID()
                                                            == MVCustomToolBarController::formTipsProductIdentifier()));
            modeBar->setHideAnotationGroup(!(mainMode == MVMainModeComment || mainMode == MVMainModeLink));
            // Deleting comments needs both rights, adding notes and changing the document.
            modeBar->setCanDeleteAnnots(security && security->canAddNotes() && canChange);
        }
    }
    // State 0 marks the current mode and 1 the others; the click handlers read the states the same
    // way. Link counts as part of markup.
    m_editButton->setState(mainMode == MVMainModeEdit ? 0 : 1);
    m_formButton->setState(mainMode == MVMainModeForm ? 0 : 1);
    m_markupButton->setState(mainMode == MVMainModeComment || mainMode == MVMainModeLink ? 0 : 1);
    m_handButton->setState(mainMode == MVMainModeView ? 0 : 1);

    const qint64 handleType = center->handleType();
    const qint64 handleObject = center->handleObject();
    if (mainMode == MVMainModeComment && handleType == MVHandleTypeCreate && (handleObject == MVHandleObjectHighlight || handleObject == MVHandleObjectUnderline || handleObject == MVHandleObjectStrikeOut)) {
        m_highlightButton->setSelected(true);
        // The colour is taken back for highlight alone, so an underline or strikeout status leaves
        // the button's colour as it was.
        if (handleObject == MVHandleObjectHighlight)
            m_highlightButton->setHighlightColor(status->highlightColor());
        m_redactButton->setMode(MVRedactButton::ModeNone);
    } else if (mainMode == MVMainModeComment && handleType == MVHandleTypeCreate && handleObject == MVHandleObjectRedaction) {
        m_highlightButton->setSelected(false);
        m_redactButton->setMode(MVRedactButton::ModeMark);
    } else {
        m_highlightButton->setSelected(false);
        // Just the marking mode is cleared, because it stands for an active tool. Another mode the
        // user chose on the button, such as ModeSearch, stays.
        if (m_redactButton->mode() == MVRedactButton::ModeMark)
            m_redactButton->setMode(MVRedactButton::ModeNone);
    }
    const qint64 flag = center->statusFlag();
    // Both flag bits and a document are required. This replaces the enabling that
    // setControllersEnable gave the redact and highlight buttons, so it has to stay after that
    // call.
    const bool markup = document && (flag & 0x2) && (flag & 0x20);
    m_redactButton->setEnabled(markup);
    m_highlightButton->setEnabled(markup && hasAnnotationFamily());
}

#include "moc_MVDocumentToolBarController.cpp"
