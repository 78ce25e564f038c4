#pragma once
// A real document view with the annotation creation of the mode handler:
// a press of a creating tool makes the annotation and hands it to the
// drawing tool, and the tracked release ends the creation. Plus a handler
// that records what reaches it, and qpdf's view of a saved copy.

#include "../DocumentViewFixtures.h"

#include "GXPDFPage.h"
#include "GXPDFPageAnnot.h"
#include "GXPDFPageAnnots.h"
#include "MVAnnotBaseView.h"
#include "MVAnnotItemController.h"
#include "MVDefaultDataManager.h"
#include "MVGraphicDrawing.h"
#include "MVGraphicObject.h"
#include "MVPageEventHandler.h"
#include "MVPageViewController.h"
#include "TestSupport.h"
#include "UndoManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace annottooltest {

using docviewtest::FromBytes;
using docviewtest::OpenView;

class CreationHandler : public MVPageEventHandler {
public:
    void pageViewMouseDownPageIndexEvent(MVDocumentViewController *c, MVPageViewController *pages, qint64 index,
                                         QMouseEvent *event) override
    {
        MVStatusCenter *center = MVStatusCenter::share();
        MVPageView *pageView = pages->pageViewAtIndex(index);
        if (!pageView || center->handleType() != 1)
            return;
        const qint64 kind = MVStatus::annotKind(center->handleObject());
        MVGraphicDrawing *draw = c->graphicDraw();
        if (!draw->currentGraphic()) {
            draw->setToolTypeWithData(kind, QVariant());
            MVAnnotBaseView *view = c->createAnnotKind(pageView, kind);
            if (!view)
                return;
            draw->setCurrentGraphic(view->graphicObject());
        }
        draw->mouseDownPageView(event, pageView);
        QPointer<MVPageView> guard(pageView);
        pageView->afterTracking([c, guard, kind, this] {
            ++completions;
            if (!guard)
                return;
            MVGraphicDrawing *draw = c->graphicDraw();
            MVStatusCenter *center = MVStatusCenter::share();
            if (!draw->currentGraphic() || draw->currentGraphic()->isComplete()) {
                c->updateSelectedAnnotAppearance(guard);
                const bool keep = MVDefaultDataManager::defaultManager()
                                      ->readAnntoDefaultData(kind)
                                      .value(MVInspectorContinueAppend)
                                      .toInt() != 0;
                center->beginStatusGroup();
                center->setHandleType(keep ? 1 : 0);
                if (!keep)
                    center->setHandleObject(-1);
                if (!guard->selectedAnnotViews().isEmpty())
                    guard->addSelectedAnnotView(guard->selectedAnnotViews().last());
                center->endStatusGroup();
                c->updateCommentListView();
            }
            c->resetCommentToolView(guard->selectedAnnotViews());
        });
    }
    void pageViewMouseMovedPageIndexEvent(MVDocumentViewController *c, MVPageViewController *pages, qint64 index,
                                          QMouseEvent *event) override
    {
        if (MVStatusCenter::share()->handleType() == 1)
            c->graphicDraw()->mouseMovePageView(event, pages->pageViewAtIndex(index));
    }
    void pageViewMouseDraggedPageIndexEvent(MVDocumentViewController *, MVPageViewController *, qint64,
                                            QMouseEvent *) override
    {
        ++drags;
    }
    void pageViewMouseUpPageIndexEvent(MVDocumentViewController *, MVPageViewController *, qint64,
                                       QMouseEvent *) override
    {
        ++ups;
    }
    int drags = 0;
    int ups = 0;
    int completions = 0;
};

// Counts what reaches a family that should see nothing of a drawing.
class RecordingHandler : public MVPageEventHandler {
public:
    void pageViewMouseDownPageIndexEvent(MVDocumentViewController *, MVPageViewController *, qint64,
                                         QMouseEvent *) override
    {
        ++downs;
    }
    void pageViewMouseDraggedPageIndexEvent(MVDocumentViewController *, MVPageViewController *, qint64,
                                            QMouseEvent *) override
    {
        ++drags;
    }
    void pageViewMouseUpPageIndexEvent(MVDocumentViewController *, MVPageViewController *, qint64,
                                       QMouseEvent *) override
    {
        ++ups;
    }
    int downs = 0, drags = 0, ups = 0;
};

inline void setTool(qint64 mode, qint64 type, qint64 object)
{
    MVStatusCenter *center = MVStatusCenter::share();
    center->beginStatusGroup();
    center->setMainMode(mode);
    center->setHandleType(type);
    center->setHandleObject(object);
    center->endStatusGroup();
}

// The event's undo group closes when the event loop turns.
inline void endEvent(const std::shared_ptr<MVDocument> &document)
{
    QCoreApplication::processEvents();
    if (auto *undo = document->undoManager())
        undo->closeAutomaticGroup();
}

inline void drag(QWidget *view, QPoint from, QPoint to, Qt::KeyboardModifiers modifiers = {})
{
    QTest::mousePress(view, Qt::LeftButton, modifiers, from);
    QTest::mouseMove(view, (from + to) / 2);
    QTest::mouseMove(view, to);
    QTest::mouseRelease(view, Qt::LeftButton, modifiers, to);
}

inline void click(QWidget *view, QPoint at)
{
    QTest::mousePress(view, Qt::LeftButton, {}, at);
    QTest::mouseRelease(view, Qt::LeftButton, {}, at);
}

// Every object of a saved copy as qpdf shows it, by "obj:N 0 R".
inline QJsonObject savedObjects(const std::shared_ptr<MVDocument> &document, const QString &path)
{
    EXPECT_TRUE(document->saveToPathSecurityProgress(path, nullptr, nullptr));
    qwtest::keepOutput(path);
    QByteArray json;
    qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), QStringLiteral("--json-key=qpdf"), path},
                    &json);
    return QJsonDocument::fromJson(json).object().value(QStringLiteral("qpdf")).toArray().at(1).toObject();
}

// The dictionaries of the annotations of a subtype ("/Square").
inline QList<QJsonObject> annotsOfSubtype(const QJsonObject &objects, const QString &subtype)
{
    QList<QJsonObject> out;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const QJsonObject value = it.value().toObject().value(QStringLiteral("value")).toObject();
        if (value.value(QStringLiteral("/Subtype")).toString() == subtype)
            out.append(value);
    }
    return out;
}

} // namespace annottooltest
