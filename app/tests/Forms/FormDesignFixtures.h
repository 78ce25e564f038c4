/*
 * Drives form design in a live document view, then reads the saved PDF back through qpdf, so that
 * a test can compare what was done on screen with what reached the file. Design opens the bytes,
 * turns on form mode and offers clicks, drags and saving; Saved turns the resulting path into a
 * table of objects and follows references through it. The chosen tool lives in the shared status
 * centre and outlasts a Design, so the destructor puts it back to view mode.
 */
#pragma once
// Form design in the real document view: tools chosen through the status
// centre, clicks on the page view, and the saved file as qpdf reads it.

#include "../DocumentViewFixtures.h"

#include "Forms/MVFieldBaseView.h"
#include "Forms/MVFormModeEventHandler.h"

#include "DocumentView/MVSelectingView.h"
#include "DocumentView/PageList/MVPageListView.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "Shell/MVStatus.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/MVStatusCodes.h"
#include "form/GXPDFPageField.h"
#include "form/GXPDFPageFields.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "testsupport/PdfBuilder.h"
#include "testsupport/TestSupport.h"
#include "undo/UndoManager.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

namespace formdesign {

// The three values make up one choice, so they change inside one status group. Leaving out
// handleObject resets it to none, which drops the field kind of an earlier placement.
inline void setTool(qint64 mainMode, qint64 handleType, qint64 handleObject = MVHandleObjectNone)
{
    MVStatusCenter *center = MVStatusCenter::share();
    center->beginStatusGroup();
    center->setMainMode(mainMode);
    center->setHandleType(handleType);
    center->setHandleObject(handleObject);
    center->endStatusGroup();
}

// Reads the whole log anew, or gives empty bytes if it can't be opened. Callers note the size
// before an action and search what lies past it afterwards.
inline QByteArray logBytes()
{
    QFile file(GXPDFHeapLog::pdfHeapLog()->logFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool hasQpdf() { return qwtest::runTool(QStringLiteral("qpdf"), {"--version"}) == 0; }

// A saved file's objects as qpdf's JSON (version 2) gives them.
struct Saved {
    QJsonObject objects;

    explicit Saved(const QString &pdf)
    {
        QByteArray out;
        qwtest::runTool(QStringLiteral("qpdf"), {"--json=2", "--json-key=qpdf", pdf}, &out);
        // The second array element maps keys such as "obj:9 0 R" to objects. If qpdf fails, the
        // array and the map are empty, and dict() returns empty objects.
        const QJsonArray top = QJsonDocument::fromJson(out).object().value("qpdf").toArray();
        objects = top.size() > 1 ? top[1].toObject() : QJsonObject();
    }
    // Accepts a direct dictionary or a reference string. A stream gives an empty object, because
    // qpdf puts it under "stream" and not "value".
    QJsonObject dict(const QJsonValue &ref) const
    {
        if (ref.isObject())
            return ref.toObject();
        return objects.value(QStringLiteral("obj:") + ref.toString()).toObject().value("value").toObject();
    }
    QJsonObject root() const { return dict(objects.value("trailer").toObject().value("value").toObject().value("/Root")); }
    QJsonObject form() const { return dict(root().value("/AcroForm")); }
    // Reads one level of /Kids, so an index means a page only when the page tree is flat.
    QJsonArray pages() const { return dict(root().value("/Pages")).value("/Kids").toArray(); }
    QJsonArray annots(int page) const
    {
        const QJsonValue a = dict(pages().at(page)).value("/Annots");
        return a.isArray() ? a.toArray() : objects.value(QStringLiteral("obj:") + a.toString()).toObject().value("value").toArray();
    }
    // The full name of the field a widget (reference) belongs to.
    QString nameOf(const QJsonValue &ref) const
    {
        QStringList parts;
        QJsonObject d = dict(ref);
        // Climbs through /Parent and prepends each /T; mid(2) drops qpdf's type prefix, so
        // "u:Group1" gives "Group1". The limit of 16 ends the walk if the parents form a loop.
        for (int depth = 0; depth < 16 && !d.isEmpty(); ++depth) {
            if (d.contains("/T"))
                parts.prepend(d.value("/T").toString().mid(2));
            if (!d.contains("/Parent"))
                break;
            d = dict(d.value("/Parent"));
        }
        return parts.join('.');
    }
    QStringList namesOf(const QJsonArray &refs) const
    {
        QStringList out;
        for (const QJsonValue &r : refs)
            out << (dict(r).value("/Subtype").toString() == QLatin1String("/Widget") ? nameOf(r) : QStringLiteral("-"));
        return out;
    }
    // The widget of a field named `name`, its own entries over its parent's.
    QJsonObject widget(const QString &name) const
    {
        for (auto it = objects.begin(); it != objects.end(); ++it) {
            const QJsonObject d = it.value().toObject().value("value").toObject();
            if (d.value("/Subtype").toString() != QLatin1String("/Widget"))
                continue;
            // mid(4) turns the key "obj:9 0 R" back into the reference "9 0 R". The first match in
            // key order wins, so a name shared by several radio buttons yields one of them.
            if (nameOf(QJsonValue(it.key().mid(4))) != name)
                continue;
            QJsonObject merged = d.contains("/Parent") ? dict(d.value("/Parent")) : QJsonObject();
            for (auto k = d.begin(); k != d.end(); ++k)
                merged.insert(k.key(), k.value());
            return merged;
        }
        return {};
    }
    static QList<double> numbers(const QJsonValue &array)
    {
        QList<double> out;
        for (const QJsonValue &v : array.toArray())
            out << v.toDouble();
        return out;
    }
};

// A document view over `pdf` at a zoom, with form mode's selection tool on.
struct Design {
    docviewtest::OpenView view;

    explicit Design(const QByteArray &pdf, double zoom, QSize size = QSize(1200, 800))
        : view(docviewtest::FromBytes{}, pdf, size)
    {
        // A test must check view.opened() itself, and also page(0), since the wait below gives up
        // silently after five seconds.
        if (!view.opened())
            return;
        view.document->setScale(zoom);
        QCoreApplication::processEvents();
        setTool(MVMainModeForm, MVHandleTypeSelect);
        (void)QTest::qWaitFor([&] { return page(0) && page(0)->hasLoadedForm(); }, 5000);
    }
    ~Design() { setTool(MVMainModeView, MVHandleTypeSelect); }

    MVPageView *page(qint64 i) const { return view.controller->pageViewController()->pageViewAtIndex(i); }
    MVFormModeEventHandler *handler() const
    {
        return dynamic_cast<MVFormModeEventHandler *>(view.controller->pageEventHandler(MVPageEventFamily::Form));
    }
    cocoa::UndoManager *undo() const { return view.document->undoManager(); }
    std::shared_ptr<GXPDFPageFields> list(qint64 i) const
    {
        return GXPDFPageFields::pdfObject(view.document->pageManager()->pageAtIndex(i));
    }

    // Chooses the tool of a field kind, moves over the page and clicks at `at`.
    MVFieldBaseView *place(quint32 kind, QPoint at, QSize *preview = nullptr)
    {
        setTool(MVMainModeForm, MVHandleTypeCreate, MVStatus::fieldHandleObject(kind));
        MVPageView *p = page(0);
        QMouseEvent move(QEvent::MouseMove, QPointF(at), p->mapToGlobal(QPointF(at)), Qt::NoButton, Qt::NoButton, {});
        // The preview follows the pointer, so the move comes before the click, and its size is
        // read before the click removes it.
        QCoreApplication::sendEvent(p, &move);
        if (preview)
            *preview = handler()->selectingView() ? handler()->selectingView()->size() : QSize();
        QTest::mouseClick(p, Qt::LeftButton, {}, at);
        // Closing the group makes the placement an undo step of its own.
        undo()->closeAutomaticGroup();
        return p->selectedFieldViews().size() == 1 ? p->selectedFieldViews().first() : nullptr;
    }

    // A press, one move with the button held, and the release.
    static void drag(QWidget *w, QPoint from, QPoint to)
    {
        QTest::mousePress(w, Qt::LeftButton, {}, from);
        // Built by hand so that the event reports the left button as held, which makes it a drag
        // and not a hover.
        QMouseEvent move(QEvent::MouseMove, QPointF(to), w->mapToGlobal(QPointF(to)), Qt::NoButton, Qt::LeftButton, {});
        QCoreApplication::sendEvent(w, &move);
        QTest::mouseRelease(w, Qt::LeftButton, {}, to);
    }

    // Writes into the view's own directory and returns an empty string if saving fails.
    QString saveAs(const QString &name)
    {
        const QString path = view.dir.filePath(name);
        return view.document->saveToPathSecurityProgress(path, nullptr, nullptr) ? path : QString();
    }
};

} // namespace formdesign
