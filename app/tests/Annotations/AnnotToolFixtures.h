#pragma once
// A real document view with the annotation family's handler, counting what
// reaches it past the tools; a handler that records what reaches another
// family, and qpdf's view of a saved copy.

#include "../DocumentViewFixtures.h"

#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "Annotations/MVAnnotBaseView.h"
#include "Properties/MVAnnotItemController.h"
#include "Annotations/MVAnnotationModeEventHandler.h"
#include "Shell/MVDefaultDataManager.h"
#include "Annotations/MVGraphicDrawing.h"
#include "Annotations/MVGraphicObject.h"
#include "DocumentView/MVPageEventHandler.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "testsupport/TestSupport.h"
#include "undo/UndoManager.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>

namespace annottooltest {

using docviewtest::FromBytes;
using docviewtest::OpenView;

// The annotation family's own handler, counting the drags and releases
// that reach it past the tools' gestures (none should).
class CountingAnnotHandler : public MVAnnotationModeEventHandler {
public:
    void pageViewMouseDraggedPageIndexEvent(MVDocumentViewController *c, MVPageViewController *pages, qint64 index,
                                            QMouseEvent *event) override
    {
        ++drags;
        MVAnnotationModeEventHandler::pageViewMouseDraggedPageIndexEvent(c, pages, index, event);
    }
    void pageViewMouseUpPageIndexEvent(MVDocumentViewController *c, MVPageViewController *pages, qint64 index,
                                       QMouseEvent *event) override
    {
        ++ups;
        MVAnnotationModeEventHandler::pageViewMouseUpPageIndexEvent(c, pages, index, event);
    }
    int drags = 0;
    int ups = 0;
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
