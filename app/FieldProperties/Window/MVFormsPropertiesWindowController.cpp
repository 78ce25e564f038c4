/*
 * Runs the window that shows the properties of one form field and keeps it in step with that
 * field's page and document. Signature fields use the window's own tab view, other kinds use a tab
 * set, and one of these is shown at a time. A field enters through
 * showFormsPropertiesWindowPageView; setFormsTabItems picks the tab view and hands it the field,
 * then tabViewDidSelectTabViewItem loads and enables the selected page and sizes the window. Undo,
 * redo and field removal lead back into that path. The pages exist only after loadWindow, so
 * several entry points check for it.
 */
#include "MVFormsPropertiesWindowController.h"

#include "MVButtonFormTabView.h"
#include "MVCheckFormTabView.h"
#include "MVCombBoxFormTabView.h"
#include "MVFormPageHeights.h"
#include "MVListBoxFormTabView.h"
#include "MVRadioFormTabView.h"
#include "MVTextFormTabView.h"

#include "DocumentView/PageList/MVPageView.h"
#include "FieldProperties/MVJavaScript.h"
#include "FieldProperties/Formats/MVFormFormateMgr.h"
#include "FieldProperties/Pages/MVAcionsViewController.h"
#include "FieldProperties/Pages/MVAppearanceViewController.h"
#include "FieldProperties/Pages/MVCalculateViewController.h"
#include "FieldProperties/Pages/MVFormatViewController.h"
#include "FieldProperties/Pages/MVGeneralViewController.h"
#include "FieldProperties/Pages/MVOptionsViewController.h"
#include "FieldProperties/Pages/MVSelectionChangeViewController.h"
#include "FieldProperties/Pages/MVSignedViewController.h"
#include "FieldProperties/Pages/MVValidateViewController.h"
#include "document/GXPDFDocument.h"
#include "form/GXPDFField.h"
#include "form/GXPDFPageField.h"
#include "form/GXPDFPageFields.h"
#include "localization/MVLocalization.h"
#include "notifications/NotificationCenter.h"
#include "page/GXPDFPage.h"
#include "panels/ColorPanel.h"
#include "undo/UndoManager.h"
#include "windows/Application.h"

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>

using namespace mvformpages;

namespace {

// The widths depend on each other: a tab view plus the margin on both sides gives its window, 509
// + 2 * 13 = 535 and 554 + 2 * 13 = 580.
constexpr int kWindowMargin = 13;
constexpr int kWindowTop = 12;
constexpr int kBottomBarHeight = 56;
constexpr int kNarrowWindowWidth = 535;
constexpr int kNarrowTabViewWidth = 509;
constexpr int kWideWindowWidth = 580;
constexpr int kWideTabViewWidth = 554;

// How much shorter each kind shows the Options page.
int optionsReduction(quint32 kind)
{
    // Subtracted from the full 440 points: a button shows 440 - 145 = 295, a check box 285 and a
    // radio button 315. The default serves text fields and the case of no field, with 340.
    switch (kind) {
    case GXPDFPageFieldKindButton:
        return 145;
    case GXPDFPageFieldKindCheckBox:
        return 155;
    case GXPDFPageFieldKindRadioBox:
        return 125;
    case GXPDFPageFieldKindComboBox:
    case GXPDFPageFieldKindListBox:
    case GXPDFPageFieldKindSignature:
        return 0;
    default:
        return 100;
    }
}

QString windowTitleForKind(quint32 kind)
{
    // These are keys for getLocalizedString, which setFormsTabItems applies. The default is also
    // the title when no field is shown.
    switch (kind) {
    case GXPDFPageFieldKindButton:
        return QStringLiteral("Button Properties");
    case GXPDFPageFieldKindCheckBox:
        return QStringLiteral("Check Box Properties");
    case GXPDFPageFieldKindRadioBox:
        return QStringLiteral("Radio Button Properties");
    case GXPDFPageFieldKindComboBox:
        return QStringLiteral("Dropdown Properties");
    case GXPDFPageFieldKindListBox:
        return QStringLiteral("List Box Properties");
    case GXPDFPageFieldKindSignature:
        return QStringLiteral("Digital Signature Properties");
    default:
        return QStringLiteral("Text Field Properties");
    }
}

// The layout reads only the height of these rectangles; the width in use comes from
// m_tabViewWidth, so the narrow value here does not restrict the wide kinds.
QRect windowPageRect(int height) { return QRect(0, 0, kNarrowTabViewWidth, height); }

// Moves the bottom edge up and leaves the other three where they are.
QRect shortenedRect(const QRect &rect, int by) { return rect.adjusted(0, 0, 0, -by); }

} // namespace

namespace {
// Set by the constructor and cleared by the destructor, so existingShare can answer without
// creating a controller.
MVFormsPropertiesWindowController *s_existing = nullptr;

bool fieldOfDocument(const std::shared_ptr<GXPDFPageField> &field, GXPDFDocument *document)
{
    // A field without a page matches no document.
    return field && field->pdfPage() && field->pdfPage()->pdfDocument() == document;
}
} // namespace

MVFormsPropertiesWindowController::MVFormsPropertiesWindowController() { s_existing = this; }

MVFormsPropertiesWindowController::~MVFormsPropertiesWindowController()
{
    // Pages and tab sets go one by one from here; taking their views out of
    // the tab views must not select anything.
    m_destroying = true;
    // The check keeps the destruction of one instance from clearing the pointer to a newer one.
    if (s_existing == this)
        s_existing = nullptr;
    // The field list and the notification centre both hold this object's address, so both
    // registrations must end before it is gone.
    unwatchField();
    cocoa::NotificationCenter::defaultCenter().removeObserver(this);
}

MVFormsPropertiesWindowController *MVFormsPropertiesWindowController::share()
{
    return shareWindowController<MVFormsPropertiesWindowController>();
}

MVFormsPropertiesWindowController *MVFormsPropertiesWindowController::existingShare() { return s_existing; }

// Lets go of each field that belongs to the closing document and leaves fields of other documents
// in place. The notice is brought up only if the shown field was among those released.
void MVFormsPropertiesWindowController::pdfDocumentWillClose(GXPDFDocument *document)
{
    if (!document || !isWindowLoaded())
        return;
    // Fields go before the focus: an edit ended now has nothing to write into.
    bool shown = false;
    if (fieldOfDocument(m_pdfPageField, document)) {
        shown = true;
        // Unwatching happens while the document still has its undo manager, because that object
        // identifies the observers to remove.
        unwatchField();
        m_pdfPageField.reset();
        m_pageView.clear();
    }
    // A set that is hidden keeps the field it was last given, so every set is checked and not just
    // the visible one.
    for (MVFormTabViewController *set : {static_cast<MVFormTabViewController *>(m_textFormTabView.get()),
                                         static_cast<MVFormTabViewController *>(m_checkFormTabView.get()),
                                         static_cast<MVFormTabViewController *>(m_radioFormTabView.get()),
                                         static_cast<MVFormTabViewController *>(m_listBoxFormTabView.get()),
                                         static_cast<MVFormTabViewController *>(m_combBoxFormTabView.get()),
                                         static_cast<MVFormTabViewController *>(m_buttonFormTabView.get())})
        if (set && fieldOfDocument(set->selectedFormItem(), document))
            set->setPageField(nullptr);
    // These four pages receive their field together, so the General page can answer for the rest.
    if (m_generalViewController && fieldOfDocument(m_generalViewController->pdfPageField(), document))
        for (MVFormViewController *page : {static_cast<MVFormViewController *>(m_generalViewController.get()),
                                           static_cast<MVFormViewController *>(m_appearanceViewController.get()),
                                           static_cast<MVFormViewController *>(m_actionsViewController.get()),
                                           static_cast<MVFormViewController *>(m_signedViewController.get())})
            page->setPdfPageField(nullptr);
    if (!shown)
        return;
    endEditing();
    if (isVisible()) {
        // The order matters: setFormsTabItems hides the notice and enables the lock box, and
        // showNoField then reverses both.
        setFormsTabItems();
        showNoField();
    }
}

QWidget *MVFormsPropertiesWindowController::windowFromNib(const QString &nibName)
{
    auto *w = new QWidget(nullptr, Qt::Tool);
    w->setObjectName(nibName);
    w->setWindowTitle(getLocalizedString(QStringLiteral("Text Field Properties")));
    m_tabViewFormsProperties = new QTabWidget(w);
    m_tabViewFormsProperties->setObjectName(QStringLiteral("tabViewFormsProperties"));
    m_bottomBar = new QWidget(w);
    m_btnLock = new QCheckBox(getLocalizedString(QStringLiteral("Locked")), m_bottomBar);
    m_btnClose = new QPushButton(getLocalizedString(QStringLiteral("Close")), m_bottomBar);
    m_btnLock->move(0, 16);
    m_btnLock->adjustSize();
    m_btnClose->resize(90, 28);
    // Uses clicked rather than toggled because setChecked() does not emit clicked. Refreshing the
    // box from the field therefore does not write the lock back into it.
    connect(m_btnLock, &QCheckBox::clicked, this, [this] { clcikLockFormsProperties(); });
    connect(m_btnClose, &QPushButton::clicked, this, [this] { clickCloseBtn(m_btnClose); });
    m_txtLabForbit = new QLabel(getLocalizedString(QStringLiteral("Select a form field to see its properties.")), w);
    m_txtLabForbit->setAlignment(Qt::AlignCenter);
    m_txtLabForbit->setWordWrap(true);
    m_txtLabForbit->setAutoFillBackground(true);
    QPalette notice = m_txtLabForbit->palette();
    notice.setColor(QPalette::Window, QColor(255, 255, 255, 235));
    m_txtLabForbit->setPalette(notice);

    // Reference sizes for later layout. Their difference, 368 - 300 = 68, is the height the window
    // needs around any page: 12 above the tabs and 56 for the bottom bar.
    m_tabViewRecrt = QRect(0, 0, kNarrowTabViewWidth, kGeneralViewHeight);
    m_formsPropertiesWndRect = QRect(0, 0, kNarrowWindowWidth, kWindowTop + kGeneralViewHeight + kBottomBarHeight);
    w->setFixedSize(m_formsPropertiesWndRect.size());
    m_tabViewFormsProperties->setGeometry(kWindowMargin, kWindowTop, m_tabViewRecrt.width(), m_tabViewRecrt.height());
    return w;
}

// Builds the six tab sets and the window's own pages, records the page sizes and leaves the text
// field set showing. The other methods rely on these objects without creating them.
void MVFormsPropertiesWindowController::loadWindow()
{
    MVWindowController::loadWindow();
    QWidget *w = loadedWindow();
    if (!w)
        return;
    auto makeSet = [&](auto &holder) {
        using T = typename std::decay_t<decltype(holder)>::element_type;
        // decltype gives a reference type for the auto & parameter; decay strips it so that the
        // unique_ptr's element type can be read.
        holder = std::make_unique<T>();
        holder->setFormDelegate(this);
        QTabWidget *tabs = holder->tabView();
        // Being children of the window puts the sets within reach of the text box search further
        // down.
        tabs->setParent(w);
        tabs->setGeometry(m_tabViewFormsProperties->geometry());
        // An explicit hide makes isHidden() true, which is what visibleTabView tests.
        tabs->hide();
    };
    makeSet(m_textFormTabView);
    makeSet(m_checkFormTabView);
    makeSet(m_radioFormTabView);
    makeSet(m_listBoxFormTabView);
    makeSet(m_combBoxFormTabView);
    makeSet(m_buttonFormTabView);
    m_txtLabForbit->hide();

    m_generalViewController = std::make_unique<MVGeneralViewController>();
    m_appearanceViewController = std::make_unique<MVAppearanceViewController>();
    m_actionsViewController = std::make_unique<MVAcionsViewController>();
    m_signedViewController = std::make_unique<MVSignedViewController>();
    m_optionsViewController = std::make_unique<MVOptionsViewController>();
    m_formatViewController = std::make_unique<MVFormatViewController>();
    m_validateViewController = std::make_unique<MVValidateViewController>();
    m_calculateViewController = std::make_unique<MVCalculateViewController>();
    m_selectionChangeViewController = std::make_unique<MVSelectionChangeViewController>();

    m_generalViewRect = windowPageRect(kGeneralViewHeight);
    m_appearanceViewRect = windowPageRect(kAppearanceViewHeight);
    m_optionsViewRect = windowPageRect(kOptionsViewHeight);
    m_actionsViewRect = windowPageRect(kActionsViewHeight);
    m_formatViewRect = windowPageRect(kFormatViewHeight);
    m_validateViewRect = windowPageRect(kValidateViewHeight);
    m_calculateViewRect = windowPageRect(kCalculateViewHeight);
    m_selectionChangeViewRect = windowPageRect(kSelectionChangeViewHeight);
    m_signedViewRect = windowPageRect(kSignedViewHeight);
    // The first nine rectangles stay at full size, and the m_show copies are worked out again for
    // each field. Shortening the copies in place would shrink them further with every field.
    m_showOptionsRect = m_optionsViewRect;
    m_showValidateRect = m_validateViewRect;
    m_showCalculateRect = m_calculateViewRect;

    // The order is fixed: setSignFormData and setSignFormTabViewActiveEnable index their own
    // arrays by tab position, with General at 0 and Signed at 3.
    const std::pair<MVFormViewController *, QString> own[] = {
        {m_generalViewController.get(), QStringLiteral("General")},
        {m_appearanceViewController.get(), QStringLiteral("Appearance")},
        {m_actionsViewController.get(), QStringLiteral("Actions")},
        {m_signedViewController.get(), QStringLiteral("Signed")},
    };
    for (const auto &[page, label] : own) {
        const int index = m_tabViewFormsProperties->addTab(page->view(), getLocalizedString(label));
        // The untranslated label is the identifier that tabViewDidSelectTabViewItem compares to
        // choose a height.
        m_tabViewFormsProperties->tabBar()->setTabData(index, label);
    }
    // Connected once the tabs are in, so that filling the tab view does not count as a selection.
    connect(m_tabViewFormsProperties, &QTabWidget::currentChanged, this,
            [this](int index) { tabViewDidSelectTabViewItem(m_tabViewFormsProperties, index); });
    // From here on one tab view at a time is not hidden, and visibleTabView depends on that.
    m_tabViewFormsProperties->hide();
    m_textFormTabView->tabView()->show();
    // Has to come after the pages are placed, because findChildren sees only the widgets that are
    // in the window at that moment.
    keepTextBoxesOutOfUndo(w);
    setFormsPorpertiesViewFrame(m_generalViewRect, m_textFormTabView->tabView());
}

void MVFormsPropertiesWindowController::keepTextBoxesOutOfUndo(QWidget *root)
{
    // QLineEdit has no switch for its undo history, so the event filter is what holds the keys
    // back; QPlainTextEdit can have its history turned off as well.
    for (QLineEdit *edit : root->findChildren<QLineEdit *>())
        edit->installEventFilter(this);
    for (QPlainTextEdit *edit : root->findChildren<QPlainTextEdit *>()) {
        edit->setUndoRedoEnabled(false);
        edit->installEventFilter(this);
    }
}

bool MVFormsPropertiesWindowController::eventFilter(QObject *watched, QEvent *event)
{
    // The boxes keep no history of their own: undo is the document's.
    if (event->type() == QEvent::KeyPress || event->type() == QEvent::ShortcutOverride) {
        // Qt delivers both of the tested event types as QKeyEvent, so the cast is valid for
        // either.
        auto *key = static_cast<QKeyEvent *>(event);
        if ((key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo))
            && (qobject_cast<QLineEdit *>(watched) || qobject_cast<QPlainTextEdit *>(watched))) {
            key->accept();
            return true;
        }
    }
    return MVWindowController::eventFilter(watched, event);
}

// ---- showing, refreshing, closing ----

void MVFormsPropertiesWindowController::showFormsPropertiesWindowPageView(const std::shared_ptr<GXPDFPageField> &field,
                                                                        MVPageView *pageView)
{
    QWidget *w = window();
    // A pending edit belongs to the field it was typed for.
    endEditing();
    // The old registrations must go first, since watchField adds new ones without removing any.
    unwatchField();
    m_pdfPageField = field;
    m_pageView = pageView;
    watchField();
    setFormsTabItems();
    // Comes after setFormsTabItems, which would otherwise hide the notice again.
    if (!m_pdfPageField)
        showNoField();
    w->show();
    w->raise();
    w->activateWindow();
    // The colour panel is shared, so its alpha control is switched off while this window is in use
    // and back on when it closes.
    cocoa::ColorPanel::sharedColorPanel()->setShowsAlpha(false);
}

void MVFormsPropertiesWindowController::freshCurrSelectedFormsData()
{
    if (!isWindowLoaded())
        return;
    // Undoing the creation of a field, for example, takes it off its page while this window still
    // holds it. The window then lets go and shows the notice.
    if (m_pdfPageField && !fieldIsOnItsPage()) {
        unwatchField();
        m_pdfPageField.reset();
        m_pageView.clear();
    }
    if (!m_pdfPageField) {
        setFormsTabItems();
        showNoField();
        return;
    }
    m_btnLock->setChecked(m_pdfPageField->isLocked());
    m_txtLabForbit->hide();
    m_btnLock->setEnabled(true);
    setFormsTabItems();
}

void MVFormsPropertiesWindowController::showNoField()
{
    // Without a field this also ticks the lock box, because a missing field counts as locked.
    setCurrTabViewActiveEnable(false);
    QWidget *w = loadedWindow();
    m_txtLabForbit->setGeometry(0, 0, w->width(), w->height() - kBottomBarHeight + kWindowTop);
    m_txtLabForbit->show();
    // The tab views are siblings of the notice and could cover it, so it is raised above them.
    m_txtLabForbit->raise();
    m_btnLock->setEnabled(false);
}

void MVFormsPropertiesWindowController::clickCloseBtn(QObject *)
{
    if (!isWindowLoaded())
        return;
    // Ends the edit while the field is still held, so pending text can be stored.
    // pdfDocumentWillClose works the other way round and drops the field first.
    endEditing();
    unwatchField();
    m_pdfPageField.reset();
    m_pageView.clear();
    // The pages let go too: the field's document may close next.
    handFieldToEveryPage(nullptr);
    // A page's sub-dialog may still be running.
    if (cocoa::Application::modalWindow())
        cocoa::Application::stopModalWithCode(0);
    loadedWindow()->hide();
    // Asks whether the panel exists, so that closing this window does not create one.
    if (cocoa::ColorPanel::sharedColorPanelExists())
        cocoa::ColorPanel::sharedColorPanel()->setShowsAlpha(true);
}

bool MVFormsPropertiesWindowController::windowShouldClose(QWidget *)
{
    // The same closing steps as for the Close button: finish the edit, stop a running modal dialog
    // and give the colour panel its alpha control back. Hiding is left to the caller, which is
    // told it may close.
    endEditing();
    if (cocoa::Application::modalWindow())
        cocoa::Application::stopModalWithCode(0);
    if (cocoa::ColorPanel::sharedColorPanelExists())
        cocoa::ColorPanel::sharedColorPanel()->setShowsAlpha(true);
    return true;
}

bool MVFormsPropertiesWindowController::isVisible() const
{
    QWidget *w = loadedWindow();
    return w && w->isVisible();
}

MVPageView *MVFormsPropertiesWindowController::pageView() const { return qobject_cast<MVPageView *>(m_pageView.data()); }

void MVFormsPropertiesWindowController::endEditing()
{
    QWidget *w = loadedWindow();
    // Focus in another window is left alone, so typing there is not interrupted.
    QWidget *focused = QApplication::focusWidget();
    if (w && focused && focused->window() == w)
        focused->clearFocus();
}

// ---- the field's page and document ----

bool MVFormsPropertiesWindowController::fieldIsOnItsPage() const
{
    if (!m_pdfPageField || !m_pdfPageField->pdfPage())
        return false;
    auto list = GXPDFPageFields::pdfObject(m_pdfPageField->pdfPage());
    if (!list)
        return false;
    // Uses equal() and not the pointer, so a different object that equal() accepts as this field
    // also counts as being on the page.
    for (const auto &f : list->pageFields())
        if (f && f->equal(m_pdfPageField.get()))
            return true;
    return false;
}

// Registers for removals from the field's page and for undo and redo in its document. Each call
// needs an unwatchField before the next one.
void MVFormsPropertiesWindowController::watchField()
{
    if (!m_pdfPageField || !m_pdfPageField->pdfPage())
        return;
    if (auto list = GXPDFPageFields::pdfObject(m_pdfPageField->pdfPage())) {
        list->addDelegate(this);
        // The list and the undo manager are remembered on their own, so that unwatchField can undo
        // exactly these registrations even after m_pdfPageField has changed.
        m_watchedList = list;
    }
    GXPDFDocument *document = m_pdfPageField->pdfPage()->pdfDocument();
    m_watchedUndo = document ? document->undoManager() : nullptr;
    if (m_watchedUndo) {
        auto &centre = cocoa::NotificationCenter::defaultCenter();
        const auto reload = [this](const cocoa::Notification &) { documentDidUndoOrRedo(); };
        // The undo manager is given as the sender, so undo in other documents does not reload this
        // window.
        centre.addObserver(this, cocoa::UndoManager::DidUndoChangeNotification, reload, m_watchedUndo);
        centre.addObserver(this, cocoa::UndoManager::DidRedoChangeNotification, reload, m_watchedUndo);
    }
}

void MVFormsPropertiesWindowController::unwatchField()
{
    // lock() returns null if the list is already gone, and then there is nothing to unregister.
    // Both members are cleared afterwards, so a second call does nothing.
    if (auto list = m_watchedList.lock())
        list->removeDelegate(this);
    m_watchedList.reset();
    if (m_watchedUndo) {
        auto &centre = cocoa::NotificationCenter::defaultCenter();
        centre.removeObserver(this, cocoa::UndoManager::DidUndoChangeNotification, m_watchedUndo);
        centre.removeObserver(this, cocoa::UndoManager::DidRedoChangeNotification, m_watchedUndo);
    }
    m_watchedUndo = nullptr;
}

void MVFormsPropertiesWindowController::documentDidUndoOrRedo()
{
    // Undo and redo report no field: reload, or let go of a field they removed.
    if (isVisible())
        freshCurrSelectedFormsData();
}

void MVFormsPropertiesWindowController::handFieldToEveryPage(const std::shared_ptr<GXPDFPageField> &field)
{
    // The null checks here and below let this run before the window is loaded, as can happen when
    // a field is removed.
    for (MVFormTabViewController *set : {static_cast<MVFormTabViewController *>(m_textFormTabView.get()),
                                         static_cast<MVFormTabViewController *>(m_checkFormTabView.get()),
                                         static_cast<MVFormTabViewController *>(m_radioFormTabView.get()),
                                         static_cast<MVFormTabViewController *>(m_listBoxFormTabView.get()),
                                         static_cast<MVFormTabViewController *>(m_combBoxFormTabView.get()),
                                         static_cast<MVFormTabViewController *>(m_buttonFormTabView.get())})
        if (set)
            set->setPageField(field);
    for (MVFormViewController *page : {static_cast<MVFormViewController *>(m_generalViewController.get()),
                                       static_cast<MVFormViewController *>(m_appearanceViewController.get()),
                                       static_cast<MVFormViewController *>(m_actionsViewController.get()),
                                       static_cast<MVFormViewController *>(m_signedViewController.get())})
        if (page)
            page->setPdfPageField(field);
}

// Reacts only if the shown field is among the removed ones. The references are dropped even when
// the window is not loaded; the redraw needs the widgets and is skipped then.
void MVFormsPropertiesWindowController::pdfPageFieldsRemoveFields(GXPDFPageFields *, GXPDFPageFieldList fields)
{
    if (!m_pdfPageField)
        return;
    bool shown = false;
    for (const auto &f : fields)
        shown = shown || (f && f->equal(m_pdfPageField.get()));
    if (!shown)
        return;
    unwatchField();
    m_pdfPageField.reset();
    m_pageView.clear();
    // No page may keep writing into the removed widget.
    handFieldToEveryPage(nullptr);
    if (isWindowLoaded()) {
        setFormsTabItems();
        showNoField();
    }
}

// ---- tabs ----

MVFormTabViewController *MVFormsPropertiesWindowController::tabSetForKind(quint32 kind) const
{
    // Null for a signature tells callers to use the window's own tab view. The default takes text
    // fields and also the case of no field, so an empty window shows the text field tabs.
    switch (kind) {
    case GXPDFPageFieldKindButton:
        return m_buttonFormTabView.get();
    case GXPDFPageFieldKindCheckBox:
        return m_checkFormTabView.get();
    case GXPDFPageFieldKindRadioBox:
        return m_radioFormTabView.get();
    case GXPDFPageFieldKindComboBox:
        return m_combBoxFormTabView.get();
    case GXPDFPageFieldKindListBox:
        return m_listBoxFormTabView.get();
    case GXPDFPageFieldKindSignature:
        return nullptr;
    default:
        return m_textFormTabView.get();
    }
}

QTabWidget *MVFormsPropertiesWindowController::visibleTabView() const
{
    // isHidden() reports only an explicit hide. isVisible() would also be false while the window
    // itself is not on screen, and setFormsTabItems runs before the window is shown.
    if (m_tabViewFormsProperties && !m_tabViewFormsProperties->isHidden())
        return m_tabViewFormsProperties;
    for (MVFormTabViewController *set :
         {static_cast<MVFormTabViewController *>(m_textFormTabView.get()),
          static_cast<MVFormTabViewController *>(m_checkFormTabView.get()),
          static_cast<MVFormTabViewController *>(m_radioFormTabView.get()),
          static_cast<MVFormTabViewController *>(m_listBoxFormTabView.get()),
          static_cast<MVFormTabViewController *>(m_combBoxFormTabView.get()),
          static_cast<MVFormTabViewController *>(m_buttonFormTabView.get())})
        if (set && !set->tabView()->isHidden())
            return set->tabView();
    return nullptr;
}

// Switches the window to the kind of the current field: title, width, tab view, page heights and
// field are set first, and the selected page is loaded last. It also resets the lock box and
// notice, so callers without a field call showNoField afterwards.
void MVFormsPropertiesWindowController::setFormsTabItems()
{
    QWidget *w = window();
    m_btnLock->setEnabled(true);
    m_txtLabForbit->hide();
    const quint32 kind = m_pdfPageField ? m_pdfPageField->kind() : GXPDFPageFieldKindUnknown;
    MVFormTabViewController *set = tabSetForKind(kind);
    // True for text fields, combo boxes and the case of no field, the ones that need room for the
    // script tabs.
    const bool wide = kind != GXPDFPageFieldKindButton && kind != GXPDFPageFieldKindCheckBox
                      && kind != GXPDFPageFieldKindRadioBox && kind != GXPDFPageFieldKindSignature
                      && kind != GXPDFPageFieldKindListBox;
    m_windowWidth = wide ? kWideWindowWidth : kNarrowWindowWidth;
    m_tabViewWidth = wide ? kWideTabViewWidth : kNarrowTabViewWidth;
    // The changes below can alter a current tab before the pages have their new field. While this
    // flag is set, tabViewDidSelectTabViewItem ignores such signals.
    m_building = true;
    if (wide)
        setScriptShowModels(set);
    if (kind == GXPDFPageFieldKindListBox) {
        // Only a field can report the list box kind, so the pointer is not null here. The mode is
        // on only if the keystroke slot exists and is not empty.
        const auto keystroke = m_pdfPageField->actions(MVFieldScriptSlotKeystroke);
        m_listBoxFormTabView->setListBoxFormTabViewMode(keystroke.has_value() && !keystroke->isEmpty());
    }
    w->setWindowTitle(getLocalizedString(windowTitleForKind(kind)));
    QTabWidget *shown = set ? set->tabView() : m_tabViewFormsProperties;
    for (QTabWidget *tabs : {m_tabViewFormsProperties, m_textFormTabView->tabView(), m_checkFormTabView->tabView(),
                             m_radioFormTabView->tabView(), m_listBoxFormTabView->tabView(),
                             m_combBoxFormTabView->tabView(), m_buttonFormTabView->tabView()})
        tabs->setVisible(tabs == shown);
    // Only the set about to be shown gets the field; the others keep their last one until
    // handFieldToEveryPage or pdfDocumentWillClose clears it.
    if (set) {
        set->setPageField(m_pdfPageField);
    } else {
        for (MVFormViewController *page : {static_cast<MVFormViewController *>(m_generalViewController.get()),
                                           static_cast<MVFormViewController *>(m_appearanceViewController.get()),
                                           static_cast<MVFormViewController *>(m_actionsViewController.get()),
                                           static_cast<MVFormViewController *>(m_signedViewController.get())})
            page->setPdfPageField(m_pdfPageField);
    }
    // Starts from the full rectangle each time. For a check box this gives 440 - 155 = 285 points.
    m_showOptionsRect = shortenedRect(m_optionsViewRect, optionsReduction(kind));
    m_building = false;
    // Called directly because the signals were ignored during the build, and because showing
    // another field of the same kind changes no tab index and so sends none.
    tabViewDidSelectTabViewItem(shown, shown->currentIndex());
}

// Derives from the field's scripts which rows the script pages show and how tall two of those
// pages are. Without a field it works from empty scripts and the none format manager.
void MVFormsPropertiesWindowController::setScriptShowModels(MVFormTabViewController *set)
{
    if (!set)
        return;
    MVJavaScript *bridge = MVJavaScript::share();
    const auto &field = m_pdfPageField;
    const QString validate = field ? field->javaScript(MVFieldScriptSlotValidate) : QString();
    // Only a custom script needs the script rows. For the other types the page drops from 330 to
    // 330 - 200 = 130 points.
    const bool validateHidden = bridge->validateType(validate) != MVValidateTypeCustom;
    set->setValidateViewActiveHidden(validateHidden);
    m_showValidateRect = validateHidden ? shortenedRect(m_validateViewRect, kScriptRowsHeight) : m_validateViewRect;
    const QString calculate = field ? field->javaScript(MVFieldScriptSlotCalculate) : QString();
    const qint64 calculateKind = bridge->calculateType(calculate);
    // Hiding rows and choosing the height are separate tests. The rows show for a simplified field
    // or custom script; the page shrinks to 430 - 200 = 230 points only for an evaluate script or
    // none at all.
    set->setCalculateViewActiveHidden(calculateKind != MVCalculateTypeSimplifiedField
                                      && calculateKind != MVCalculateTypeCustom);
    m_showCalculateRect = calculateKind == MVCalculateTypeEvaluate || calculateKind == MVFieldScriptKindNone
                              ? shortenedRect(m_calculateViewRect, kScriptRowsHeight)
                              : m_calculateViewRect;
    const auto mgr = field ? bridge->formateMgr(field.get()) : bridge->noneFormateMgr();
    // A missing manager is treated like any format that is not custom.
    set->setFormatViewActiveShowModel(!mgr || mgr->formateType() != MVFormFormateTypeCustom);
}

// The common end of a tab click and of setFormsTabItems: loads the page, applies the lock state,
// then fits the window to the page.
void MVFormsPropertiesWindowController::tabViewDidSelectTabViewItem(QTabWidget *tabView, int index)
{
    // Signals from a tab view that is not the visible one are dropped, since they would resize the
    // window for a page nobody sees.
    if (m_destroying || m_building || !tabView || tabView != visibleTabView() || index < 0)
        return;
    setCurrTabViewActiveData();
    // Passing true only asks for enabling; a locked field still ends up disabled. It follows the
    // load so that the lock state is applied last.
    setCurrTabViewActiveEnable(true);
    const QString identifier = tabView->tabBar()->tabData(index).toString();
    // The starting value is the answer for a tab whose identifier matches none of the names below.
    QRect rect = m_selectionChangeViewRect;
    if (identifier == QLatin1String("General"))
        rect = m_generalViewRect;
    else if (identifier == QLatin1String("Appearance"))
        rect = m_appearanceViewRect;
    else if (identifier == QLatin1String("Options"))
        rect = m_showOptionsRect;
    else if (identifier == QLatin1String("Actions"))
        rect = m_actionsViewRect;
    else if (identifier == QLatin1String("Format"))
        rect = m_formatViewRect;
    else if (identifier == QLatin1String("Validate"))
        rect = m_showValidateRect;
    else if (identifier == QLatin1String("Calculate"))
        rect = m_showCalculateRect;
    else if (identifier == QLatin1String("Signed"))
        rect = m_signedViewRect;
    setFormsPorpertiesViewFrame(rect, tabView);
}

void MVFormsPropertiesWindowController::setFormsPorpertiesViewFrame(const QRect &rect, QTabWidget *tabView)
{
    QWidget *w = loadedWindow();
    if (!w || !tabView)
        return;
    const int h = rect.height();
    // Adds the constant 68 points around the page: General gives 368 - 300 + 300 = 368, and a
    // check box's Options page gives 368 - 300 + 285 = 353.
    const int height = m_formsPropertiesWndRect.height() - m_tabViewRecrt.height() + h;
    // A fixed size moves the bottom edge only: the top-left corner stays.
    w->setFixedSize(m_windowWidth, height);
    tabView->setGeometry(kWindowMargin, kWindowTop, m_tabViewWidth, h);
    m_bottomBar->setGeometry(kWindowMargin, kWindowTop + h, m_tabViewWidth, kBottomBarHeight - kWindowTop);
    // Keeps the button at the right edge of the bar: its x is 509 - 90 = 419 in the narrow window
    // and 554 - 90 = 464 in the wide one.
    m_btnClose->move(m_tabViewWidth - m_btnClose->width(), 12);
    // The notice spans the window's width, so it has to follow a change of size while it is
    // showing.
    if (!m_txtLabForbit->isHidden())
        m_txtLabForbit->setGeometry(0, 0, w->width(), kWindowTop + h);
}

void MVFormsPropertiesWindowController::setCurrTabViewActiveData()
{
    // The window's own tab view being shown means a signature field, for which tabSetForKind would
    // return null.
    if (!m_tabViewFormsProperties->isHidden()) {
        setSignFormData();
        return;
    }
    if (MVFormTabViewController *set = tabSetForKind(m_pdfPageField ? m_pdfPageField->kind() : 0))
        set->loadSelectedPage();
}

void MVFormsPropertiesWindowController::setCurrTabViewActiveEnable(bool enable)
{
    // No field counts as locked, so the controls stay disabled whatever the caller asks for.
    const bool locked = m_pdfPageField ? m_pdfPageField->isLocked() : true;
    m_btnLock->setChecked(locked);
    // Both conditions are needed: true with a locked field gives false, and false with an unlocked
    // field gives false as well.
    const bool effective = enable && !locked;
    if (!m_tabViewFormsProperties->isHidden()) {
        setSignFormTabViewActiveEnable(effective);
        return;
    }
    if (MVFormTabViewController *set = tabSetForKind(m_pdfPageField ? m_pdfPageField->kind() : 0))
        set->enableSelectedPage(effective);
}

void MVFormsPropertiesWindowController::setSignFormData()
{
    // Must list the pages in the tab order set up by loadWindow, because the tab index picks the
    // entry.
    MVFormViewController *pages[] = {m_generalViewController.get(), m_appearanceViewController.get(),
                                     m_actionsViewController.get(), m_signedViewController.get()};
    const int index = m_tabViewFormsProperties->currentIndex();
    // currentIndex() is -1 when there is no tab, and the array has four entries.
    if (index >= 0 && index < 4)
        pages[index]->loadActiveData();
}

void MVFormsPropertiesWindowController::setSignFormTabViewActiveEnable(bool enable)
{
    MVFormViewController *pages[] = {m_generalViewController.get(), m_appearanceViewController.get(),
                                     m_actionsViewController.get(), m_signedViewController.get()};
    // Only the selected page is switched; another page gets its state when its tab is selected.
    const int index = m_tabViewFormsProperties->currentIndex();
    if (index >= 0 && index < 4)
        pages[index]->setActiveEnable(enable);
}

void MVFormsPropertiesWindowController::clcikLockFormsProperties()
{
    // Ends the edit before the lock is set, so text typed while the field was unlocked is handled
    // under the old state.
    endEditing();
    if (!m_pdfPageField)
        return;
    // The clicked signal arrives after the box has toggled, so this is already the new state.
    const bool locked = m_btnLock->isChecked();
    m_pdfPageField->setIsLocked(locked);
    // Follows setIsLocked because it reads the lock back from the field. Passing true lets that
    // value alone decide.
    setCurrTabViewActiveEnable(true);
}

#include "moc_MVFormsPropertiesWindowController.cpp"
