#pragma once
// The in-place text editors on a real document view: mouse events with
// their own time stamps (QTest spaces clicks half a second apart), the
// operation log, and the saved file as qpdf and mutool see it.

#include "ToolFixtures.h"

#include "log/GXPDFHeapLog.h"
#include "Annotations/MVAnnotEditorController.h"
#include "DocumentView/MVDocumentViewController.h"
#include "Annotations/MVGraphicObject.h"
#include "DocumentView/MVPageEventHandler.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMouseEvent>

namespace editortest {

using tooltest::storageToDisplay;
using tooltest::ToolView;

// The event's undo group closes when the event loop turns.
inline void endEvent(const std::shared_ptr<MVDocument> &document)
{
    QCoreApplication::processEvents();
    if (auto *undo = document->undoManager())
        undo->closeAutomaticGroup();
}

// An annotation of `kind` as the tool would make it, handed to `editor` at a
// page-view point as the press handler hands it over: complete, recording undo.
inline std::shared_ptr<GXPDFPageAnnot> createForEditor(ToolView &v, quint32 kind, MVAnnotEditorController *editor,
                                                       const QPointF &at)
{
    MVAnnotBaseView *view = v.open.controller->createAnnotKind(v.pageView(), kind);
    if (!view)
        return nullptr;
    if (view->graphicObject())
        view->graphicObject()->setComplete(true);
    const auto annot = view->pdfPageAnnot();
    annot->openUndoRedo();
    editor->startCreateOperatePositionPageView(annot, at, v.pageView());
    return annot;
}

// A mouse event sent to a widget at a page-view point, stamped in milliseconds.
inline void sendMouse(QWidget *target, MVPageView *pageView, QEvent::Type type, const QPointF &at, ulong stamp,
                      Qt::MouseButtons buttons = Qt::LeftButton)
{
    const QPointF local = target->mapFrom(pageView, at);
    const QPointF global = pageView->mapToGlobal(at);
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : buttons;
    QMouseEvent event(type, local, global, button, held, Qt::NoModifier);
    event.setTimestamp(stamp);
    QCoreApplication::sendEvent(target, &event);
}

// A press, moves and a release, 10 ms apart from `stamp` on.
inline void dragOn(QWidget *target, MVPageView *pageView, const QPointF &from, const QPointF &to, ulong stamp)
{
    sendMouse(target, pageView, QEvent::MouseButtonPress, from, stamp);
    for (int step = 1; step <= 4; ++step)
        sendMouse(target, pageView, QEvent::MouseMove, from + (to - from) * step / 4.0, stamp + 10 * step);
    sendMouse(target, pageView, QEvent::MouseButtonRelease, to, stamp + 60);
}

inline void clickOn(QWidget *target, MVPageView *pageView, const QPointF &at, ulong stamp)
{
    sendMouse(target, pageView, QEvent::MouseButtonPress, at, stamp);
    sendMouse(target, pageView, QEvent::MouseButtonRelease, at, stamp + 20);
}

// What the platform sends for a double click: the second press comes as a
// press and then as a double-click event.
inline void doubleClickOn(QWidget *target, MVPageView *pageView, const QPointF &at, ulong stamp)
{
    clickOn(target, pageView, at, stamp);
    sendMouse(target, pageView, QEvent::MouseButtonPress, at, stamp + 100);
    sendMouse(target, pageView, QEvent::MouseButtonDblClick, at, stamp + 100);
    sendMouse(target, pageView, QEvent::MouseButtonRelease, at, stamp + 120);
}

inline QByteArray logBytes()
{
    QFile file(GXPDFHeapLog::pdfHeapLog()->logFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The messages among the records written since `before`.
inline int countOf(const QByteArray &log, qsizetype before, const char *message)
{
    return int(log.mid(before).count(message));
}

// Every object of a saved file by "obj:N 0 R", as qpdf shows it.
inline QJsonObject objectsOf(const QString &path)
{
    QByteArray json;
    if (qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), path}, &json) != 0)
        return {};
    return QJsonDocument::fromJson(json).object()[QStringLiteral("qpdf")].toArray()[1].toObject();
}

// The /Length of the stream a reference names; -1 when it is none.
inline double streamLength(const QJsonObject &objects, const QJsonValue &ref)
{
    const QJsonObject stream = objects[QStringLiteral("obj:") + ref.toString()].toObject()[QStringLiteral("stream")].toObject();
    if (stream.isEmpty())
        return -1;
    return stream[QStringLiteral("dict")].toObject()[QStringLiteral("/Length")].toDouble();
}

// A storage rectangle [x0 y0 x1 y1] of a dictionary entry.
inline QRectF storageRect(const QJsonValue &value)
{
    const QList<double> n = annotfixture::numbers(value);
    return n.size() == 4 ? QRectF(QPointF(n[0], n[1]), QPointF(n[2], n[3])).normalized() : QRectF();
}

// The lines of text mutool finds on page 1.
inline QStringList textLines(const QString &path)
{
    QByteArray out;
    qwtest::runTool(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-F"), QStringLiteral("txt"),
                                               path, QStringLiteral("1")},
                    &out);
    QStringList lines;
    for (const QString &line : QString::fromUtf8(out).split(QLatin1Char('\n')))
        if (!line.trimmed().isEmpty())
            lines.append(line.trimmed());
    return lines;
}

// Records the keys that reach the annotation family of the page events.
class KeyRecorder : public MVPageEventHandler {
public:
    void pageViewKeyDownPageIndexEvent(MVDocumentViewController *, MVPageViewController *, qint64,
                                       QKeyEvent *event) override
    {
        keys.append(event->key());
    }
    QList<int> keys;
};

// Records the presses that reach the annotation family, at page-view points.
class PressRecorder : public MVPageEventHandler {
public:
    void pageViewMouseDownPageIndexEvent(MVDocumentViewController *, MVPageViewController *, qint64,
                                         QMouseEvent *event) override
    {
        presses.append(event->position());
    }
    QList<QPointF> presses;
};

} // namespace editortest
