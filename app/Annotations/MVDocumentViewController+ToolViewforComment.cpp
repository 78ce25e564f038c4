// The comment tool buttons of the tool box and tool bars: ten pick a drawing
// tool, one the eraser; the rest do nothing or only log themselves.

#include "DocumentView/MVDocumentViewController.h"

#include "Shell/MVStatus.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/MVStatusCodes.h"

#include <QtGlobal>

// Clicks on the comment buttons become state changes on the one shared MVStatusCenter; no handler
// draws or touches the document itself. The drawing buttons pass a kind number to
// settingAnnotMode, which sets the main mode, the handle type and the handle object for that kind
// between beginStatusGroup and endStatusGroup. The eraser opens and closes a group of its own in
// the same way. Neither path has an early return, so each group that is begun is also ended.
void MVDocumentViewController::settingAnnotMode(qint64 kind)
{
    MVStatusCenter *center = MVStatusCenter::share();
    center->beginStatusGroup();
    center->setMainMode(MVMainModeComment);
    center->setHandleType(MVHandleTypeCreate);
    center->setHandleObject(MVStatus::annotHandleObject(kind));
    center->endStatusGroup();
}

// These handlers differ only in the kind number, which settingAnnotMode turns into a handle object
// through MVStatus::annotHandleObject. The numbers do not rise in the order of the list (7 stands
// before 6, 9 before 8, 11 before 10), so a new button cannot take its number from its neighbours.
void MVDocumentViewController::clickAnnotateText(QObject *) { settingAnnotMode(3); }
void MVDocumentViewController::clickAnnotateTextCallout(QObject *) { settingAnnotMode(4); }
void MVDocumentViewController::clickAnnotateArrow(QObject *) { settingAnnotMode(7); }
void MVDocumentViewController::clickAnnotateLine(QObject *) { settingAnnotMode(6); }
void MVDocumentViewController::clickAnnotateOval(QObject *) { settingAnnotMode(9); }
void MVDocumentViewController::clickAnnotateRect(QObject *) { settingAnnotMode(8); }
void MVDocumentViewController::clickAnnotatePolygonUnclosed(QObject *) { settingAnnotMode(11); }
void MVDocumentViewController::clickAnnotatePolygon(QObject *) { settingAnnotMode(10); }
void MVDocumentViewController::clickAnnotateCloud(QObject *) { settingAnnotMode(12); }
void MVDocumentViewController::clickAnnotatePencil(QObject *) { settingAnnotMode(20); }

void MVDocumentViewController::clickAnnotateEraser(QObject *)
{
    MVStatusCenter *center = MVStatusCenter::share();
    center->beginStatusGroup();
    center->setMainMode(MVMainModeComment);
    // No handle object is set here, so this handler makes no call that replaces the one chosen by
    // an earlier drawing button.
    center->setHandleType(MVHandleTypeEraser);
    center->endStatusGroup();
}

// Q_FUNC_INFO gives the signature of the function it stands in, which is how the log tells these
// handlers apart. Moved into a shared helper, it would print the helper's name for each of them.
void MVDocumentViewController::clickAnnotateTextComment(QObject *) { qInfo("%s", Q_FUNC_INFO); }
void MVDocumentViewController::clickAnnotateReplaceText(QObject *) { qInfo("%s", Q_FUNC_INFO); }
void MVDocumentViewController::clickAnnotateInsertText(QObject *) { qInfo("%s", Q_FUNC_INFO); }
void MVDocumentViewController::clickAnnotateNoteText(QObject *) { qInfo("%s", Q_FUNC_INFO); }
void MVDocumentViewController::clickAppearanceIcon(QObject *) { qInfo("%s", Q_FUNC_INFO); }
void MVDocumentViewController::clickAppearanceColor(QObject *) { qInfo("%s", Q_FUNC_INFO); }
void MVDocumentViewController::clickAppearanceOpacity(QObject *) { qInfo("%s", Q_FUNC_INFO); }
void MVDocumentViewController::clickAppearanceStyle(QObject *) { qInfo("%s", Q_FUNC_INFO); }
void MVDocumentViewController::clickAppearanceStyleColor(QObject *) { qInfo("%s", Q_FUNC_INFO); }
void MVDocumentViewController::clickAppearanceThickness(QObject *) { qInfo("%s", Q_FUNC_INFO); }
void MVDocumentViewController::clickAppearanceFillColor(QObject *) { qInfo("%s", Q_FUNC_INFO); }
void MVDocumentViewController::clickAppearanceStar(QObject *) { qInfo("%s", Q_FUNC_INFO); }
void MVDocumentViewController::clickAppearanceEnd(QObject *) { qInfo("%s", Q_FUNC_INFO); }
void MVDocumentViewController::clickAppearanceLineEnding(QObject *) { qInfo("%s", Q_FUNC_INFO); }
void MVDocumentViewController::clickAppearanceFont(QObject *) { qInfo("%s", Q_FUNC_INFO); }
void MVDocumentViewController::clickAppearanceFontStyle(QObject *) { qInfo("%s", Q_FUNC_INFO); }
void MVDocumentViewController::clickAppearanceFontSize(QObject *) { qInfo("%s", Q_FUNC_INFO); }
void MVDocumentViewController::clickAppearanceFontColor(QObject *) { qInfo("%s", Q_FUNC_INFO); }
void MVDocumentViewController::clickGeneralEvan(QObject *) { qInfo("%s", Q_FUNC_INFO); }
void MVDocumentViewController::clickGeneralLine(QObject *) { qInfo("%s", Q_FUNC_INFO); }
