/*
 * Runs a toolbar with a Select button beside a stack of three button sets: comments, forms and
 * text editing. A click does not settle the buttons by itself: it writes a mode, a handling type
 * and a tool to the shared MVStatusCenter. The controller is registered there, and
 * statusDidChanged reads the status back, picks the set for the mode, presses the matching button
 * and enables the controls. The static tables tie each tool button's name to the status it sends.
 * Font controls write to the current status and ask for a notice.
 */
#include "MVCustomToolBarController.h"

#include "controls/Button.h"
#include "Controls/Colors/MVColorWell.h"
#include "Shell/Documents/MVDocumentController.h"
#include "DocumentView/MVDocumentViewController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "Controls/Fonts/MVFontButton.h"
#include "Controls/Fonts/MVFontSizeButton.h"
#include "Controls/Fonts/MVFontStyleButton.h"
#include "Controls/MVGeneralButton.h"
#include "localization/MVLocalization.h"
#include "DocumentView/MVPageEventHandler.h"
#include "Annotations/MVRemoveAnnotsWindowController.h"
#include "Shell/MVStatus.h"
#include "Shell/MVStatusCenter.h"
#include "windows/Application.h"
#include "controls/ImageNamed.h"
#include "workspace/Workspace.h"
#include "Shell/MVStatusCodes.h"

#include <QHBoxLayout>
#include <QMenu>
#include <QPainter>
#include <QStackedWidget>
#include <QUrl>

namespace {

// A plain two-state tool button: state 1 is the active tool.
class ToolButton : public cocoa::Button {
public:
    // The object name is more than a label: rowOf and buttonNamed find the button's table row and
    // the button itself by it.
    ToolButton(const QString &name, const QString &caption, QWidget *parent) : cocoa::Button(parent)
    {
        setObjectName(name);
        setFocusPolicy(Qt::NoFocus);
        setButtonType(PushOnPushOffButton);
        setTitle(caption);
        setFixedHeight(24);
        // A caption 40 pixels wide gives 52, while one of 10 gives the minimum of 28.
        setMinimumWidth(std::max(28, fontMetrics().horizontalAdvance(caption) + 12));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // The half-pixel inset puts the one-pixel outline on pixel centres and keeps it inside the
        // widget.
        const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (state() == OnState || isDown()) {
            p.setPen(QColor(120, 160, 220));
            p.setBrush(QColor(205, 222, 245));
            p.drawRoundedRect(r, 3, 3);
        }
        p.setPen(isEnabled() ? QColor(40, 40, 40) : QColor(170, 170, 170));
        p.drawText(rect(), Qt::AlignCenter, title());
    }
};

// The two triples are the arguments of setStatusHandleTypeHandleObject, in order. In the comment
// table a button that turns off goes back to mode 1, link buttons included; form and edit buttons
// stay in modes 3 and 2.
struct ToolRow {
    const char *name;
    const char *caption;
    const char *tooltip; // null: none
    qint64 on[3];
    qint64 off[3];
};

// Mode, handling and tool when a button turns on and when it turns off.
const ToolRow kAnnotRows[] = {
    {"pencilButton", "Pencil", "Pencil:Draw Free Form", {1, 1, 69}, {1, 0, -1}},
    {"eraserButton", "Eraser", "Pencil Eraser:Erase Free Form", {1, 3, -1}, {1, 0, -1}},
    {"writerButton", "Typewriter", "Add Text Comment", {1, 1, 54}, {1, 0, -1}},
    {"textBoxButton", "Text Box", "Add Text Box", {1, 1, 52}, {1, 0, -1}},
    {"calloutButton", "Callout", "Text Callout", {1, 1, 53}, {1, 0, -1}},
    {"stickyButton", "Note", "Add Sticky Note", {1, 1, 50}, {1, 0, -1}},
    {"stampButton", "Stamp", "Stamps", {1, 1, 66}, {1, 0, -1}},
    {"graphicButton", "Drawing", "Drawing Markups", {0, 0, 0}, {1, 0, -1}},
    {"linkButton", "Link", "Add Links to PDF File", {4, 1, 51}, {1, 0, -1}},
    {"linkEditButton", "Edit Link", "Edit Link", {4, 0, 51}, {1, 0, -1}},
};
// The order is that of the buttons on screen. The third number of the on triple is the field kind,
// by which setFieldButtonStatusHandleObject finds the button again.
const ToolRow kFormRows[] = {
    {"textFieldButton", "Text Field", "Text Field", {3, 1, 5}, {3, 0, -1}},
    {"checkFieldButton", "Check Box", "Check Box", {3, 1, 1}, {3, 0, -1}},
    {"radioFieldButton", "Radio", "Radio Button", {3, 1, 2}, {3, 0, -1}},
    {"comboFieldButton", "Dropdown", "Dropdown", {3, 1, 3}, {3, 0, -1}},
    {"listFieldButton", "List Box", "List Box", {3, 1, 4}, {3, 0, -1}},
    {"buttonFieldButton", "Button", "Button", {3, 1, 0}, {3, 0, -1}},
    {"signatureFieldButton", "Signature", nullptr, {3, 1, 6}, {3, 0, -1}},
};
const ToolRow kEditRows[] = {
    {"textButton", "Add Text", "Add Text", {2, 1, 100}, {2, 0, -1}},
    {"imageButton", "Add Image", "Add Image", {2, 1, 101}, {2, 0, -1}},
};

// Returns a pointer into the static tables, or null for a button without a row, such as Select.
// Names must be unique across the three tables, since the first match wins.
const ToolRow *rowOf(const QString &name)
{
    for (const ToolRow &row : kAnnotRows)
        if (name == QLatin1String(row.name))
            return &row;
    for (const ToolRow &row : kFormRows)
        if (name == QLatin1String(row.name))
            return &row;
    for (const ToolRow &row : kEditRows)
        if (name == QLatin1String(row.name))
            return &row;
    return nullptr;
}

// Listed in menu order, not by number. The kind travels in the action's data to
// clickGraphicMenuItem.
const struct {
    const char *image;
    int kind;
} kGraphicItems[] = {{"common-tools-toolbar_arrow_normal", 7},
                     {"common-tools-toolbar_rectangle_normal", 8},
                     {"common-tools-toolbar_polygon_normal", 10},
                     {"common-tools-toolbar_line_normal", 6},
                     {"common-tools-toolbar_connected-lines_normal", 11},
                     {"common-tools-toolbar_oval_normal", 9},
                     {"common-tools-toolbar_cloud_normal", 12}};

QString loc(const char *key)
{
    return getLocalizedString(QString::fromLatin1(key));
}

} // namespace

MVCustomToolBarController::MVCustomToolBarController()
    : cocoa::ViewController(QStringLiteral("MVCustomToolBarController"))
{
}

MVCustomToolBarController::~MVCustomToolBarController()
{
    // Takes this controller out of the status centre, where awakeFromNib registered it, before it
    // is gone.
    MVStatusCenter::share()->destroyStatus(this);
    // The menu is made without a parent, so nothing else deletes it.
    delete m_graphicMenu;
}

QWidget *MVCustomToolBarController::viewFromNib(const QString &)
{
    auto *root = new QWidget;
    root->setObjectName(QStringLiteral("MVCustomToolBarView"));
    auto *layout = new QHBoxLayout(root);
    layout->setContentsMargins(8, 3, 8, 3);
    layout->setSpacing(4);
    m_selectButton = new ToolButton(QStringLiteral("selectButton"), loc("Select"), root);
    layout->addWidget(m_selectButton);
    m_switchView = new QStackedWidget(root);
    layout->addWidget(m_switchView, 1);
    // Select belongs to the exclusive buttons but to none of the three sets, so
    // updateControlsEnabled treats it separately.
    m_toolButtons << m_selectButton;

    // Puts each new button in two lists: its set's list, used to enable the set as a whole, and
    // m_toolButtons, in which one button at a time is pressed. The row layout must already be
    // installed on a widget, because that widget becomes the button's parent.
    const auto makeSet = [this](const ToolRow *begin, const ToolRow *end, QList<cocoa::Button *> &list,
                                QHBoxLayout *row) {
        for (const ToolRow *entry = begin; entry != end; ++entry) {
            auto *button = new ToolButton(QString::fromLatin1(entry->name), loc(entry->caption), row->parentWidget());
            row->addWidget(button);
            list << button;
            m_toolButtons << button;
        }
    };
    m_annotView = new QWidget;
    auto *annotLayout = new QHBoxLayout(m_annotView);
    annotLayout->setContentsMargins(0, 0, 0, 0);
    // The comment tools get a widget of their own, so hiding the group leaves the two buttons to
    // its right in place.
    m_annotGroup = new QWidget(m_annotView);
    auto *groupLayout = new QHBoxLayout(m_annotGroup);
    groupLayout->setContentsMargins(0, 0, 0, 0);
    makeSet(std::begin(kAnnotRows), std::end(kAnnotRows), m_annotButtons, groupLayout);
    annotLayout->addWidget(m_annotGroup);
    annotLayout->addStretch(1);
    // This button and the next stay out of m_toolButtons: choosing a tool must not release them as
    // it releases the other tools.
    m_showorHideAnnotationButton = new ToolButton(QStringLiteral("showorHideAnnotationButton"),
                                                  loc("Hide Comments"), m_annotView);
    annotLayout->addWidget(m_showorHideAnnotationButton);
    m_batchDeleteButton = new ToolButton(QStringLiteral("batchDeleteButton"), loc("Remove Comments"), m_annotView);
    m_batchDeleteButton->setButtonType(cocoa::Button::MomentaryLightButton);
    annotLayout->addWidget(m_batchDeleteButton);

    m_formView = new QWidget;
    auto *formLayout = new QHBoxLayout(m_formView);
    formLayout->setContentsMargins(0, 0, 0, 0);
    makeSet(std::begin(kFormRows), std::end(kFormRows), m_formButtons, formLayout);
    formLayout->addStretch(1);
    m_formTipsButton = new MVGeneralButton(m_formView);
    m_formTipsButton->setObjectName(QStringLiteral("formTipsButton"));
    m_formTipsButton->setFocusPolicy(Qt::NoFocus);
    m_formTipsButton->setTitle(loc("Form Templates"));
    m_formTipsButton->setFixedSize(120, 24);
    formLayout->addWidget(m_formTipsButton);

    m_editView = new QWidget;
    auto *editLayout = new QHBoxLayout(m_editView);
    editLayout->setContentsMargins(0, 0, 0, 0);
    makeSet(std::begin(kEditRows), std::end(kEditRows), m_editButtons, editLayout);
    m_fontButton = new MVFontButton(m_editView);
    m_fontButton->setFixedSize(150, 24);
    m_fontStyleButton = new MVFontStyleButton(m_editView);
    m_fontStyleButton->setFixedSize(90, 24);
    m_fontSizeButton = new MVFontSizeButton(m_editView);
    m_fontSizeButton->setFixedSize(60, 24);
    m_fontColorButton = new MVColorWell(m_editView);
    m_fontColorButton->setFixedSize(36, 24);
    for (QWidget *control : std::initializer_list<QWidget *>{m_fontButton, m_fontStyleButton, m_fontSizeButton,
                                                             m_fontColorButton}) {
        control->setFocusPolicy(Qt::NoFocus);
        editLayout->addWidget(control);
    }
    editLayout->addStretch(1);
    // The three pages were made without a parent; the stacked widget takes them over here.
    m_switchView->addWidget(m_annotView);
    m_switchView->addWidget(m_formView);
    m_switchView->addWidget(m_editView);
    return root;
}

// Connects the controls that viewFromNib made, so it needs the view in place. It registers with
// the status centre near the end, once the buttons, menu and connections are set up.
void MVCustomToolBarController::awakeFromNib()
{
    m_graphicMenu = new QMenu(loc("Graphic"));
    for (const auto &entry : kGraphicItems) {
        QAction *item = m_graphicMenu->addAction(QIcon(QPixmap::fromImage(cocoa::imageNamed(QString::fromLatin1(entry.image)))),
                                                 QString());
        item->setData(entry.kind);
        connect(item, &QAction::triggered, this, [this, item] { clickGraphicMenuItem(item); });
    }
    for (cocoa::Button *button : std::as_const(m_toolButtons)) {
        if (const ToolRow *row = rowOf(button->objectName()); row && row->tooltip)
            button->setToolTip(loc(row->tooltip));
        // Select and Drawing have handlers of their own, as neither can send a fixed status from
        // the table: Select depends on the current mode, and Drawing first asks for a shape.
        if (button == m_selectButton)
            connect(button, &cocoa::Button::action, this, &MVCustomToolBarController::clickSelectButton);
        else if (button == buttonNamed(QStringLiteral("graphicButton")))
            connect(button, &cocoa::Button::action, this, &MVCustomToolBarController::clickGraphicButton);
        else
            connect(button, &cocoa::Button::action, this, &MVCustomToolBarController::clickToolButton);
    }
    m_graphicButton = buttonNamed(QStringLiteral("graphicButton"));
    m_fontButton->setToolTip(loc("Font"));
    m_fontStyleButton->setToolTip(loc("Style"));
    m_fontSizeButton->setToolTip(loc("Font Size"));
    m_fontColorButton->setToolTip(loc("Font Color"));
    m_showorHideAnnotationButton->setToolTip(loc("Hide All Comments"));
    connect(m_showorHideAnnotationButton, &cocoa::Button::action, this,
            &MVCustomToolBarController::clickHideOrShowAnotationButton);
    connect(m_batchDeleteButton, &cocoa::Button::action, this,
            &MVCustomToolBarController::clickBatchDeleteAnnotaitonButton);
    connect(m_fontButton, &MVPullDownButton::action, this, [this] { clickFontButton(); });
    connect(m_fontStyleButton, &MVPullDownButton::action, this, [this] { clickFontStyleButton(); });
    connect(m_fontSizeButton, &MVPullDownButton::action, this, [this] { clickFontSizeButton(); });
    connect(m_fontColorButton, &MVColorWell::action, this, [this] { clickFontColorButton(); });

    m_formTipsButton->setTitleUnderlined(true);
    m_formTipsButton->awakeFromNib();
    m_formTipsButton->setTitleAlignment(1);
    m_formTipsButton->setTextColor(QColor(Qt::blue));
    m_formTipsButton->setCursor(Qt::PointingHandCursor);
    connect(m_formTipsButton, &cocoa::Button::action, this, [this] { openFormTips(); });
    setHideFormTips(false);

    m_switchView->setCurrentWidget(m_annotView);
    MVStatusCenter::share()->registerStatusStatus(this, nullptr);
    // The signature button is made with its set but kept hidden. It stays in the lists, so lookups
    // by name and kind still find it.
    buttonNamed(QStringLiteral("signatureFieldButton"))->hide();
    updateControlsEnabled();
}

cocoa::Button *MVCustomToolBarController::buttonNamed(const QString &name) const
{
    for (cocoa::Button *button : m_toolButtons)
        if (button->objectName() == name)
            return button;
    return nullptr;
}

// Null when there is no current document window, so callers must check the result.
MVDocumentViewController *MVCustomToolBarController::focusDocViewController() const
{
    MVDocumentWindowController *window = MVDocumentController::share()->currentDocumentWindowController();
    return window ? window->focusDocViewController() : nullptr;
}

// Puts the three changes in one status group, so they belong together as a single change. Turning
// on Text Box sends 1, 1, 52; turning it off sends 1, 0, -1.
void MVCustomToolBarController::setStatusHandleTypeHandleObject(qint64 mainMode, qint64 handleType,
                                                                qint64 handleObject)
{
    MVStatusCenter *center = MVStatusCenter::share();
    center->beginStatusGroup();
    center->setMainMode(mainMode);
    center->setHandleType(handleType);
    center->setHandleObject(handleObject);
    center->endStatusGroup();
}

// With a button, that one gets the status and the other tools get 0, which keeps one tool pressed
// at a time. With null, all tools get the status, so null and 0 release everything.
void MVCustomToolBarController::setMutexButtonStatusStatus(cocoa::Button *button, int status)
{
    for (cocoa::Button *tool : std::as_const(m_toolButtons)) {
        if (!button)
            tool->setState(status);
        else
            tool->setState(tool == button ? status : 0);
    }
}

void MVCustomToolBarController::switchViewWithMainMode(qint64 mainMode)
{
    // Called for its effect: it makes sure the view is loaded, since m_switchView is made in
    // viewFromNib.
    view();
    // Modes other than 2 and 3 show the comment set. That includes link mode 4, whose two buttons
    // sit in that set.
    m_switchView->setCurrentWidget(mainMode == 2 ? m_editView : mainMode == 3 ? m_formView : m_annotView);
}

// The button has already changed state when this runs, so state 1 means it was just turned on.
// Turning Link on sends 4, 1, 51, and a second click sends 1, 0, -1.
void MVCustomToolBarController::clickToolButton(cocoa::Button *sender)
{
    const ToolRow *row = rowOf(sender->objectName());
    if (!row)
        return;
    if (sender->state() == 1)
        setStatusHandleTypeHandleObject(row->on[0], row->on[1], row->on[2]);
    else if (sender->state() == 0)
        setStatusHandleTypeHandleObject(row->off[0], row->off[1], row->off[2]);
}

void MVCustomToolBarController::clickSelectButton(cocoa::Button *)
{
    MVStatusCenter *center = MVStatusCenter::share();
    // Link mode has no selection of its own, so Select leaves it for mode 1. In the other modes
    // just the handling and the tool change, and the mode stays.
    if (center->mainMode() == MVMainModeLink) {
        setStatusHandleTypeHandleObject(1, 0, -1);
    } else if (center->handleType() != MVHandleTypeSelect) {
        center->beginStatusGroup();
        center->setHandleType(MVHandleTypeSelect);
        center->setHandleObject(MVHandleObjectNone);
        center->endStatusGroup();
    } else {
        m_selectButton->setState(0);
    }
}

void MVCustomToolBarController::clickGraphicButton(cocoa::Button *sender)
{
    // State 0 after the click means the drawing tool was on, so this ends it without opening the
    // menu.
    if (sender->state() == 0) {
        setStatusHandleTypeHandleObject(1, 0, -1);
        return;
    }
    if (sender->state() != 1)
        return;
    // exec waits until the menu closes. A chosen item is triggered before it returns, so
    // clickGraphicMenuItem has run by then. Closing the menu without a choice sends no status, and
    // the button goes back to 0.
    QAction *chosen = m_graphicMenu->exec(sender->mapToGlobal(QPoint(0, sender->height())));
    // A chosen item has already set the status, which pressed the button.
    sender->setState(chosen ? 1 : 0);
}

void MVCustomToolBarController::clickGraphicMenuItem(QAction *item)
{
    // The menu's kind is not a handle object yet; MVStatus::annotHandleObject converts it. The
    // result should fall in the line-to-cloud range, by which setAnnotButtonStatusHandleObject
    // finds the Drawing button.
    setStatusHandleTypeHandleObject(1, 1, MVStatus::annotHandleObject(item->data().toLongLong()));
}

void MVCustomToolBarController::clickHideOrShowAnotationButton(cocoa::Button *sender)
{
    // State 1 means the comments are hidden, so the view gets the opposite value.
    const bool hidden = sender->state() == 1;
    if (MVDocumentViewController *controller = focusDocViewController())
        controller->setShowOrHideAnnotation(!hidden);
    MVStatusCenter *center = MVStatusCenter::share();
    // Hiding comments ends a comment or link tool by going back to Select. Modes 2 and 3 keep
    // their tool.
    if (hidden && (center->mainMode() == MVMainModeComment || center->mainMode() == MVMainModeLink)) {
        center->beginStatusGroup();
        center->setHandleType(MVHandleTypeSelect);
        center->setHandleObject(MVHandleObjectNone);
        center->endStatusGroup();
    }
    sender->setToolTip(loc(hidden ? "Show All Comments" : "Hide All Comments"));
}

void MVCustomToolBarController::clickBatchDeleteAnnotaitonButton(cocoa::Button *)
{
    // One sheet at a time: a showing one is left to its user.
    if (m_removeAnnotsWindowController && cocoa::Application::isSheetShowing(m_removeAnnotsWindowController->sheet()))
        return;
    // Kept in a member so that the controller outlives this call while its sheet is up. A new one
    // replaces that of an earlier, closed sheet.
    m_removeAnnotsWindowController = MVWindowController::windowController<MVRemoveAnnotsWindowController>();
    m_removeAnnotsWindowController->showRemoveWindow();
}

void MVCustomToolBarController::openFormTips()
{
    cocoa::Workspace::sharedWorkspace().openURL(QUrl(formTipsURLString()));
}

void MVCustomToolBarController::clickFontButton()
{
    MVStatusCenter *center = MVStatusCenter::share();
    // The style list must be rebuilt for the new font first, because the face name read next comes
    // from it.
    m_fontStyleButton->initWithFontName(m_fontButton->selectedFontName());
    center->currentStatus()->setFontName(m_fontStyleButton->faceName());
    center->forceStatusNotice();
}

// The reverse of clickFontButton: the style sets the exact face, and the font button is made to
// follow it. The name goes straight into the current status, so forceStatusNotice has to be called
// to announce it.
void MVCustomToolBarController::clickFontStyleButton()
{
    MVStatusCenter *center = MVStatusCenter::share();
    m_fontButton->setSelectedFontName(m_fontStyleButton->faceName());
    center->currentStatus()->setFontName(m_fontStyleButton->faceName());
    center->forceStatusNotice();
}

void MVCustomToolBarController::clickFontSizeButton()
{
    MVStatusCenter *center = MVStatusCenter::share();
    center->currentStatus()->setFontSize(m_fontSizeButton->floatValue());
    center->forceStatusNotice();
}

void MVCustomToolBarController::clickFontColorButton()
{
    MVStatusCenter *center = MVStatusCenter::share();
    center->currentStatus()->setFontColor(m_fontColorButton->color());
    center->forceStatusNotice();
}

// Takes the button's state from the focused document view, for use when the status or the handling
// says nothing about it. Without a document view the comments count as shown.
void MVCustomToolBarController::showHideButtonFollowsView()
{
    MVDocumentViewController *controller = focusDocViewController();
    const bool hidden = controller && !controller->showOrHideAnnotation();
    m_showorHideAnnotationButton->setState(hidden ? 1 : 0);
    m_showorHideAnnotationButton->setToolTip(loc(hidden ? "Show All Comments" : "Hide All Comments"));
}

// Presses the comment button that fits the status. Select also brings the hide button in line with
// the view, while a create or eraser tool sets it to 0 outright. Any other handling leaves the
// buttons as they are.
void MVCustomToolBarController::setAnnotButtonStatusHandleObject(qint64 handleType, qint64 handleObject)
{
    if (handleType == MVHandleTypeSelect) {
        setMutexButtonStatusStatus(m_selectButton, 1);
        showHideButtonFollowsView();
        return;
    }
    if (handleType != MVHandleTypeCreate && handleType != MVHandleTypeEraser)
        return;
    if (handleType == MVHandleTypeEraser) {
        setMutexButtonStatusStatus(buttonNamed(QStringLiteral("eraserButton")), 1);
    } else {
        const char *name = nullptr;
        // These numbers are the tools that kAnnotRows sends, so a new row there needs a case here.
        // The drawing shapes share one button and are caught by range. A tool that matches nothing
        // leaves the pressed button alone.
        switch (handleObject) {
        case 50: name = "stickyButton"; break;
        case 52: name = "textBoxButton"; break;
        case 53: name = "calloutButton"; break;
        case 54: name = "writerButton"; break;
        case 66: name = "stampButton"; break;
        case 69: name = "pencilButton"; break;
        default:
            if (handleObject >= MVHandleObjectLine && handleObject <= MVHandleObjectCloud)
                name = "graphicButton";
        }
        if (name)
            setMutexButtonStatusStatus(buttonNamed(QString::fromLatin1(name)), 1);
    }
    m_showorHideAnnotationButton->setState(0);
    m_showorHideAnnotationButton->setToolTip(loc("Hide All Comments"));
}

// Creating presses Link; any other handling counts as editing links, which fits the 4, 0, 51 that
// the Edit Link button sends.
void MVCustomToolBarController::setLinkButtonStatusHandleObject(qint64 handleType, qint64)
{
    if (handleType == MVHandleTypeCreate) {
        setMutexButtonStatusStatus(buttonNamed(QStringLiteral("linkButton")), 1);
        m_showorHideAnnotationButton->setState(0);
        m_showorHideAnnotationButton->setToolTip(loc("Hide All Comments"));
        return;
    }
    setMutexButtonStatusStatus(buttonNamed(QStringLiteral("linkEditButton")), 1);
    showHideButtonFollowsView();
}

void MVCustomToolBarController::setFieldButtonStatusHandleObject(qint64 handleType, qint64 handleObject)
{
    // Indexed by the handle object itself, so the order must follow the field kinds in kFormRows,
    // not the order on screen: 0 is the push button, 5 the text field and 6 the signature. The
    // range check below keeps the index inside the array.
    static const char *const names[] = {"buttonFieldButton", "checkFieldButton", "radioFieldButton",
                                        "comboFieldButton",  "listFieldButton",  "textFieldButton",
                                        "signatureFieldButton"};
    if (handleType == MVHandleTypeSelect)
        setMutexButtonStatusStatus(m_selectButton, 1);
    else if (handleType == MVHandleTypeCreate && handleObject >= MVHandleObjectFieldButton && handleObject <= MVHandleObjectFieldSignature)
        setMutexButtonStatusStatus(buttonNamed(QString::fromLatin1(names[handleObject])), 1);
}

void MVCustomToolBarController::setEditButtonStatusHandleObject(qint64 handleType, qint64 handleObject)
{
    if (handleType == MVHandleTypeSelect)
        setMutexButtonStatusStatus(m_selectButton, 1);
    else if (handleType == MVHandleTypeCreate && handleObject == MVHandleObjectAddText)
        setMutexButtonStatusStatus(buttonNamed(QStringLiteral("textButton")), 1);
    else if (handleType == MVHandleTypeCreate && handleObject == MVHandleObjectAddImage)
        setMutexButtonStatusStatus(buttonNamed(QStringLiteral("imageButton")), 1);
}

QString MVCustomToolBarController::indentifierOfStatus(MVStatusCenter *)
{
    // The object's address serves as the identifier, as two live controllers can't share one.
    return QString::number(qulonglong(quintptr(this)));
}

// Brings the whole toolbar in line with the centre's status: the visible set first, then the
// pressed button and Select's tooltip, then the permissions. It sets button states directly and
// does not write the mode, handling or tool back.
void MVCustomToolBarController::statusDidChanged(MVStatusCenter *center)
{
    view();
    const qint64 mainMode = center->mainMode();
    const qint64 handleType = center->handleType();
    const qint64 handleObject = center->handleObject();
    switchViewWithMainMode(mainMode);
    auto status = center->currentStatus();
    switch (mainMode) {
    case 1:
        m_selectButton->setToolTip(loc("Select Tool: select text and annotation"));
        setAnnotButtonStatusHandleObject(handleType, handleObject);
        break;
    case 2:
        m_selectButton->setToolTip(
            loc("Touchup Tool: double-click to edit text and select to edit images and graphics"));
        // An empty font name or an invalid colour leaves the control showing its last value; the
        // size is copied in either case.
        if (!status->fontName().isEmpty()) {
            m_fontButton->setSelectedFontName(status->fontName());
            m_fontStyleButton->initWithFontName(status->fontName());
        }
        m_fontSizeButton->setFloatValue(float(status->fontSize()));
        if (status->fontColor().isValid())
            m_fontColorButton->setColor(status->fontColor());
        setEditButtonStatusHandleObject(handleType, handleObject);
        break;
    case 3:
        m_selectButton->setToolTip(loc("Select Tool"));
        setFieldButtonStatusHandleObject(handleType, handleObject);
        break;
    case 4:
        m_selectButton->setToolTip(loc("Select Tool: select text and annotation"));
        setLinkButtonStatusHandleObject(handleType, handleObject);
        break;
    default:
        // An unknown mode releases all the tool buttons.
        setMutexButtonStatusStatus(nullptr, 0);
    }
    const qint64 flag = center->statusFlag();
    // One bit governs both editing and forms, another comments. A flag of 0x22 allows all three,
    // 0x20 comments alone. These lines replace whatever setCanEdit, setCanAddComments and
    // setCanAddForms stored before.
    m_canEdit = flag & 0x2;
    m_canAddComments = flag & 0x20;
    m_canAddForms = flag & 0x2;
    updateControlsEnabled();
}

// The one place that turns the stored flags into enabled and visible controls; the setters below
// store a value and call it. A set needs both its permission and the matching page event handler
// in the focused document view, so without a document view all three sets are off.
void MVCustomToolBarController::updateControlsEnabled()
{
    // A setter may run before the view exists. The value is kept and takes effect when this runs
    // again after loading.
    if (!isViewLoaded())
        return;
    MVDocumentViewController *controller = focusDocViewController();
    const auto has = [controller](MVPageEventFamily family) {
        return controller && controller->pageEventHandler(family);
    };
    const bool comments = m_canAddComments && has(MVPageEventFamily::Annotation);
    const bool forms = m_canAddForms && has(MVPageEventFamily::Form);
    const bool edit = m_canEdit && has(MVPageEventFamily::TextElement);
    for (cocoa::Button *button : std::as_const(m_annotButtons))
        button->setEnabled(comments);
    for (cocoa::Button *button : std::as_const(m_formButtons))
        button->setEnabled(forms);
    for (cocoa::Button *button : std::as_const(m_editButtons))
        button->setEnabled(edit);
    for (QWidget *control : std::initializer_list<QWidget *>{m_fontButton, m_fontStyleButton, m_fontSizeButton,
                                                             m_fontColorButton})
        control->setEnabled(edit);
    const qint64 mode = MVStatusCenter::share()->mainMode();
    // Select follows the set of the current mode: edit in edit mode, forms in form mode and
    // comments otherwise, link mode included.
    m_selectButton->setEnabled(mode == MVMainModeEdit ? edit : mode == MVMainModeForm ? forms : comments);
    m_showorHideAnnotationButton->setEnabled(controller != nullptr);
    // Removing comments needs the right to add them as well as m_canDeleteAnnots.
    m_batchDeleteButton->setEnabled(comments && m_canDeleteAnnots);
    m_annotGroup->setVisible(!m_hideAnotationGroup);
    m_formTipsButton->setVisible(!m_hideFormTips);
}

// Holds until the next statusDidChanged, which sets the value again from the status flag.
void MVCustomToolBarController::setCanEdit(bool value)
{
    m_canEdit = value;
    updateControlsEnabled();
}

void MVCustomToolBarController::setCanAddComments(bool value)
{
    m_canAddComments = value;
    updateControlsEnabled();
}

void MVCustomToolBarController::setCanAddForms(bool value)
{
    m_canAddForms = value;
    updateControlsEnabled();
}

void MVCustomToolBarController::setHideFormTips(bool value)
{
    m_hideFormTips = value;
    updateControlsEnabled();
}

void MVCustomToolBarController::setHideAnotationGroup(bool value)
{
    m_hideAnotationGroup = value;
    updateControlsEnabled();
}

// Unlike the three permissions above, this one is not touched by statusDidChanged, so it stays
// until it is set again.
void MVCustomToolBarController::setCanDeleteAnnots(bool value)
{
    m_canDeleteAnnots = value;
    updateControlsEnabled();
}

#include "moc_MVCustomToolBarController.cpp"
