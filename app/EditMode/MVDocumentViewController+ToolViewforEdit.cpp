// The edit tool actions: what the edit tool view's controls, the
// no-selection context menu and the edit-mode toggle send.

#include "DocumentView/MVDocumentViewController.h"

#include "MVParagraphsManager.h"

#include "Controls/Fonts/MVFontButton.h"
#include "Controls/Fonts/MVFontSizeButton.h"
#include "DocumentView/Panels/MVLeftSideBarController.h"
#include "DocumentView/PageList/MVPageListView.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "Panels/Bookmarks/MVBookmarkViewController.h"
#include "Shell/MVStatus.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/MVStatusCodes.h"

#include "text/GXPDFPageLayout.h"

#include <QVariant>
#include <QtDebug>

#include <cmath>

namespace {

// Reads the font name a control stands for. MVFontButton is asked directly; another sender is read
// through its "text" property. A null sender, or one without that property, gives an empty string.
QString stringValueOf(QObject *sender)
{
    if (auto *button = qobject_cast<MVFontButton *>(sender))
        return button->selectedFontName();
    return sender ? sender->property("text").toString() : QString();
}

// Same lookup for a number: MVFontSizeButton first, then the "value" property, and 0 when the
// sender is null or the property is missing or not numeric.
float floatValueOf(QObject *sender)
{
    if (auto *button = qobject_cast<MVFontSizeButton *>(sender))
        return button->floatValue();
    return sender ? sender->property("value").toFloat() : 0.f;
}

// The name is passed as an argument to "%s", not as the format itself, so a percent sign in it
// could not be misread.
void logOnly(const char *name) { qInfo("%s", name); }

} // namespace

void MVDocumentViewController::clickEditTextImages(QObject *) { GXPDFPageLayout::setInitKind(m_paragraphDetectMode); }

void MVDocumentViewController::clickFormatFont(QObject *sender)
{
    MVParagraphsManager *m = focusParagraphManager();
    if (!m || !canChangeDoc())
        return;
    // Held text is flushed before the manager changes the font, so that the change does not run
    // ahead of text still waiting in a page view.
    MVPageView::flushAllHeldText();
    m->fontNameChanged(stringValueOf(sender));
    if (MVPageView *view = focusPageView())
        view->update();
}

void MVDocumentViewController::clickFormatFontSize(QObject *sender)
{
    MVParagraphsManager *m = focusParagraphManager();
    if (!m || !canChangeDoc())
        return;
    MVPageView::flushAllHeldText();
    // The size is cut toward zero before it is handed on, so 12.7 becomes 12. A sender without a
    // usable value sends 0.
    m->fontSizeChanged(qint64(std::trunc(floatValueOf(sender))));
    if (MVPageView *view = focusPageView())
        view->update();
}

// Works as a toggle. Link mode is left for comment mode with the select handle, whatever mode came
// before it; from another mode it enters link mode with the create handle.
void MVDocumentViewController::clickAddOrEditLink(QObject *)
{
    MVStatusCenter *center = MVStatusCenter::share();
    // Mode, handle type and handle object are changed inside one status group. Both branches must
    // reach endStatusGroup, so an early return between the two calls would leave the group open.
    center->beginStatusGroup();
    if (center->mainMode() == MVMainModeLink) {
        center->setMainMode(MVMainModeComment);
        center->setHandleType(MVHandleTypeSelect);
        center->setHandleObject(MVHandleObjectNone);
    } else {
        center->setMainMode(MVMainModeLink);
        center->setHandleType(MVHandleTypeCreate);
        center->setHandleObject(MVStatus::annotHandleObject(2));
    }
    center->endStatusGroup();
    // Only page views that already exist are repainted, and none when there is no page view
    // controller.
    if (m_pageViewController)
        for (MVPageView *view : m_pageViewController->pageListView()->existingPageViews())
            view->update();
}

void MVDocumentViewController::clickAddBookmark(QObject *)
{
    // The side bar is switched before the bookmark is added. The two checks are independent:
    // without a side bar the bookmark is still added, with an empty string passed to it.
    if (m_leftSideBarController)
        m_leftSideBarController->selectType(1);
    if (m_bookmarkViewController)
        m_bookmarkViewController->addBookmark(QString());
}

void MVDocumentViewController::clickFormatFontStyle(QObject *) { logOnly("clickFormatFontStyle:"); }
void MVDocumentViewController::clickFormatFontColor(QObject *) { logOnly("clickFormatFontColor:"); }
void MVDocumentViewController::clickFormatFontScript(QObject *) { logOnly("clickFormatFontScript:"); }
void MVDocumentViewController::clickFormatFontLayout(QObject *) { logOnly("clickFormatFontLayout:"); }
void MVDocumentViewController::clickFormatFontRotate(QObject *) { logOnly("clickFormatFontRotate:"); }
void MVDocumentViewController::clickFormatFontFlip(QObject *) { logOnly("clickFormatFontFlip:"); }
void MVDocumentViewController::clickFormatFontCropSeg(QObject *) { logOnly("clickFormatFontCropSeg:"); }
void MVDocumentViewController::clickFormatFontCutSeg(QObject *) { logOnly("clickFormatFontCutSeg:"); }
void MVDocumentViewController::clickFormatFontSelectRadio(QObject *) { logOnly("clickFormatFontSelectRadio:"); }
