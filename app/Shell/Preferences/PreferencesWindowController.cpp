/*
 * Runs the preferences window, whose panes share one content widget and take turns being visible.
 * The first sharedInstance() call loads the window, and windowDidLoad() then localises it, trims
 * the toolbar and fills the controls. Each showWindow() reloads the values and centres the window
 * before showing it. The show…View() methods all go through showPane(), which sizes the window to
 * the chosen pane.
 */
#include "PreferencesWindowController.h"

#include "OCR/LanguageController.h"

#include "windows/Application.h"
#include "bundle/Bundle.h"
#include "localization/MVLocalization.h"

#include <QAction>
#include <QApplication>
#include <QGuiApplication>
#include <QLayout>
#include <QMainWindow>
#include <QPushButton>
#include <QScreen>
#include <QTabWidget>
#include <QToolBar>

LanguageController *sharedOCRLanguageController = nullptr;
int sharedPreferencesWindowLoaded = 0;

PreferencesWindowController::PreferencesWindowController()
    : cocoa::WindowController(QStringLiteral("PreferencesWindow"))
{
}

PreferencesWindowController *PreferencesWindowController::sharedInstance()
{
    // Never released, as the window lives until the process ends.
    static PreferencesWindowController *instance = [] {
        // window() is called for its effect: the window is loaded before anyone gets the pointer.
        // Nothing run by that load may call sharedInstance(), because re-entering the initialiser
        // of a static local is undefined.
        auto *controller = new PreferencesWindowController;
        controller->window();
        return controller;
    }();
    return instance;
}

void PreferencesWindowController::loadWindow()
{
    cocoa::WindowController::loadWindow();
    MVLocalization::localizeStringsFromTable(loadedWindow(), QStringLiteral("Localizable"));
}

void PreferencesWindowController::windowDidLoad()
{
    // The flag below is set even when there is no language controller, so readers of the shared
    // pointer must still check it for null.
    sharedOCRLanguageController = m_ocrLanguageController;
    sharedPreferencesWindowLoaded = 1;
    if (m_ocrLanguageController)
        m_ocrLanguageController->setPrefWindow(preferencesWindow);

    // The panes are children of the content view already; localise them too.
    MVLocalization::localizeStringsFromTable(preferencesWindow->centralWidget(), QStringLiteral("Localizable"));
    // Taking out the first tab shifts the others down by one, so index 0 selected further on is
    // the tab that was second. removeTab() does not delete the page, so its controls stay valid.
    tbConvertType->removeTab(0);
    showGeneralView();
    tbiGeneeral->setChecked(true);
    tbiGeneeral->setText(getLocalizedString(QStringLiteral("General")));
    tbiEdition->setText(getLocalizedString(QStringLiteral("Editon")));
    tbiUpdate->setText(getLocalizedString(QStringLiteral("Update")));
    tbiOCR->setText(getLocalizedString(QStringLiteral("OCR")));
    tbiConversion->setText(getLocalizedString(QStringLiteral("Conversion")));
    tbConvertType->setCurrentIndex(0);
    const auto bundle = cocoa::Bundle::mainBundle();
    if (bundle && bundle->objectForInfoDictionaryKey(QStringLiteral("DisableUpdate")).toBool())
        toolbar->removeAction(tbiUpdate);
    // removeAction() only takes the button off the toolbar. The action object lives on, so
    // showPane() can still check it for a pane that has no button.
    toolbar->removeAction(tbiConversion);
    toolbar->removeAction(tbiOCR);
    initActiveData();
    toolbar->removeAction(tbiEdition);
}

void PreferencesWindowController::showWindow()
{
    // Values are loaded again on each show, as the window is kept between showings and may hold
    // old ones.
    initActiveData();
    QWidget *w = window();
    if (QScreen *screen = QGuiApplication::primaryScreen()) {
        // move() places the outer frame, so the frame's rectangle is centred and not the
        // content's. On an available area of 1920 by 1040 at the origin, a 600 by 400 frame lands
        // at (660, 320).
        QRect frame = w->frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        w->move(frame.topLeft());
    }
    w->show();
    w->activateWindow();
}

void PreferencesWindowController::showConvertToolbar()
{
    tbiConversion->setChecked(true);
    showConversionView();
}

void PreferencesWindowController::initActiveData()
{
    // Each loader fills its own group of controls; synchronize() comes last, once all of them have
    // run.
    loadGeneral();
    loadExcel();
    loadFormat(true);
    loadFormat(false);
    loadImageMode();
    loadDestination();
    loadUpdate();
    loadOCR();
    synchronize();
}

void PreferencesWindowController::showGeneralView()
{
    showPane(generalView, tbiGeneeral, QStringLiteral("General"), true);
}

void PreferencesWindowController::showEditionView()
{
    showPane(editionView, tbiEdition, QStringLiteral("Editon"), false);
}

void PreferencesWindowController::showUpdateView()
{
    showPane(updateView, tbiUpdate, QStringLiteral("Update"), true);
}

void PreferencesWindowController::showConversionView()
{
    showPane(conversionView, tbiConversion, QStringLiteral("Conversion"), false);
}

void PreferencesWindowController::showOCRView()
{
    showPane(ocrView, tbiOCR, QStringLiteral("OCR"), false);
}

void PreferencesWindowController::showPane(QWidget *shown, QAction *item, const QString &title, bool)
{
    QWidget *content = preferencesWindow->centralWidget();
    // A Conversion pane 300 high gives a content height of 320 and puts the help button at y 285,
    // so its lower edge at 310 stays 10 above the bottom.
    const int extra = shown == conversionView ? 20 : 0;
    const int height = shown->height() + extra;
    // (458, 10) from the bottom left of the content, in y-up terms.
    helpBtn->setGeometry(458, height - 10 - 25, 25, 25);
    helpBtn->setVisible(shown != updateView);
    // Focus is dropped before the panes switch, so that a field being edited finishes while it is
    // still visible. Focus in another window is left alone.
    if (QWidget *focus = QApplication::focusWidget(); focus && preferencesWindow->isAncestorOf(focus))
        focus->clearFocus();
    preferencesWindow->setWindowTitle(getLocalizedString(title));
    for (QWidget *p : {generalView, editionView, updateView, conversionView, ocrView}) {
        // setParent() hides the widget it moves, so visibility has to be set after it.
        if (p->parentWidget() != content)
            p->setParent(content);
        p->setVisible(p == shown);
    }
    // The Conversion pane sits 20 points above the bottom edge (y-up), so its
    // top stays at the top of the content here.
    shown->move(0, 0);
    // A pane reparented just now is stacked on top of its siblings and would cover the button.
    helpBtn->raise();
    item->setChecked(true);

    // Same left and top edges; only the height follows the pane. Qt keeps the
    // top left when a window is resized, so nothing moves.
    content->setFixedSize(shown->width(), height);
    preferencesWindow->setFixedSize(shown->width(), height + toolbarHeight());
}

QStringList PreferencesWindowController::toolbarSelectableItemIdentifiers() const
{
    QStringList ids;
    // Follows the toolbar as it stands, so items removed in windowDidLoad() are not listed.
    for (QAction *a : toolbar->actions())
        ids << a->objectName();
    return ids;
}

bool PreferencesWindowController::windowShouldClose(QWidget *)
{
    // A modal loop left running after the window closed would keep blocking the application's
    // other windows.
    cocoa::Application::stopModal();
    return true;
}

// Uses the size hint because it is available before the toolbar has been laid out, when its actual
// height means nothing yet.
int PreferencesWindowController::toolbarHeight() const
{
    // The frame's height minus the content's: the tool bar's share.
    return toolbar->isHidden() ? 0 : toolbar->sizeHint().height();
}

#include "moc_PreferencesWindowController.cpp"
