#pragma once
// A document view on a page written here (upright or turned a quarter),
// shown at a zoom, with the helpers the annotation tool tests share: page
// view points from display points, mouse events on the page view, the
// annotation a press handler would make, what pdftotext and qpdf see in the
// saved file.

#include "../DocumentViewFixtures.h"
#include "AnnotationFixtures.h"

#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "Annotations/MVAnnotBaseView.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "Shell/MVStatusCenter.h"

#include "undo/UndoManager.h"

#include <QMouseEvent>
#include <QRectF>
#include <QRegularExpression>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace tooltest {

// Two paragraphs of two lines each on a 400 x 300 page; `annots` are
// annotation dictionaries (storage space) put on the page.
inline QByteArray textPagePdf(int rotate, const QList<QByteArray> &annots = {})
{
    const QByteArray text = "BT /F1 12 Tf 40 250 Td (alpha bravo charlie delta) Tj ET "
                            "BT /F1 12 Tf 40 236 Td (echo foxtrot golf hotel) Tj ET "
                            "BT /F1 12 Tf 40 180 Td (india juliet kilo lima) Tj ET "
                            "BT /F1 12 Tf 40 166 Td (mike november oscar papa) Tj ET";
    QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>", "",
        "<< /Length " + QByteArray::number(text.size()) + " >>\nstream\n" + text + "\nendstream"};
    QByteArray refs;
    for (const QByteArray &a : annots) {
        objects << "<< /Type /Annot " + a + " >>";
        refs += QByteArray::number(objects.size()) + " 0 R ";
    }
    objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Rotate " + QByteArray::number(rotate) +
                 " /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> "
                 "/Contents 4 0 R" + (refs.isEmpty() ? QByteArray() : " /Annots [" + refs + "]") + " >>";
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

// A storage point of the 400 x 300 page in display space (points, y down).
inline QPointF storageToDisplay(const QPointF &p, int rotate)
{
    return rotate == 90 ? QPointF(p.y(), p.x()) : QPointF(p.x(), 300 - p.y());
}

// And back: on this page both mappings are their own inverse.
inline QPointF displayToStorage(const QPointF &p, int rotate) { return storageToDisplay(p, rotate); }

// /QuadPoints as display rectangles, one per quadrilateral.
inline QList<QRectF> quadRects(const QJsonObject &dict, int rotate)
{
    const QList<double> n = annotfixture::numbers(dict[QStringLiteral("/QuadPoints")]);
    QList<QRectF> out;
    for (qsizetype i = 0; i + 7 < n.size(); i += 8) {
        double x0 = 1e9, y0 = 1e9, x1 = -1e9, y1 = -1e9;
        for (int k = 0; k < 4; ++k) {
            const QPointF p = storageToDisplay(QPointF(n[i + 2 * k], n[i + 2 * k + 1]), rotate);
            x0 = std::min(x0, p.x()), y0 = std::min(y0, p.y()), x1 = std::max(x1, p.x()), y1 = std::max(y1, p.y());
        }
        out.append(QRectF(QPointF(x0, y0), QPointF(x1, y1)));
    }
    return out;
}

// A /Rect in display space.
inline QRectF displayRect(const QJsonValue &rect, int rotate)
{
    const QList<double> n = annotfixture::numbers(rect);
    if (n.size() != 4)
        return {};
    return QRectF(storageToDisplay(QPointF(n[0], n[1]), rotate), storageToDisplay(QPointF(n[2], n[3]), rotate))
        .normalized();
}

inline bool containsWithin(const QRectF &outer, const QRectF &inner, double tolerance)
{
    return outer.adjusted(-tolerance, -tolerance, tolerance, tolerance).contains(inner);
}

// An /InkList as strokes of storage points.
inline QList<QList<QPointF>> inkListOf(const QJsonObject &dict)
{
    QList<QList<QPointF>> out;
    for (const QJsonValue &stroke : dict[QStringLiteral("/InkList")].toArray()) {
        const QList<double> n = annotfixture::numbers(stroke);
        QList<QPointF> points;
        for (qsizetype i = 0; i + 1 < n.size(); i += 2)
            points << QPointF(n[i], n[i + 1]);
        out << points;
    }
    return out;
}

// The annotation dictionaries of one subtype ("/Ink").
inline QList<QJsonObject> ofSubtype(const QList<QJsonObject> &dicts, const char *subtype)
{
    QList<QJsonObject> out;
    for (const QJsonObject &d : dicts)
        if (d[QStringLiteral("/Subtype")].toString() == QLatin1String(subtype))
            out.append(d);
    return out;
}

// The document's right to change notes taken away for the scope.
struct WithoutNoteRights {
    const qint64 saved = MVStatusCenter::share()->statusFlag();
    WithoutNoteRights() { MVStatusCenter::share()->setStatusFlag(saved & ~qint64(0x20)); }
    ~WithoutNoteRights() { MVStatusCenter::share()->setStatusFlag(saved); }
    WithoutNoteRights(const WithoutNoteRights &) = delete;
    WithoutNoteRights &operator=(const WithoutNoteRights &) = delete;
};

struct Word {
    QString text;
    QRectF box; // display space
};

// pdftotext's word boxes of page 1: display space, y down.
inline QList<Word> wordsOf(const QString &pdf)
{
    QByteArray html;
    qwtest::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")}, &html);
    static const QRegularExpression word(
        QStringLiteral(R"re(xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)<)re"));
    QList<Word> out;
    for (auto it = word.globalMatch(QString::fromUtf8(html)); it.hasNext();) {
        const auto m = it.next();
        out.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                          QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
    }
    return out;
}

// Words first..last each lie inside one quad (within 1 pt); no other
// word's centre is in any quad.
inline void expectQuadsMarkWords(const QList<QRectF> &quads, const QList<Word> &words, qsizetype first, qsizetype last)
{
    for (qsizetype i = 0; i < words.size(); ++i) {
        SCOPED_TRACE(words[i].text.toStdString());
        bool inOne = false, centreIn = false;
        for (const QRectF &q : quads) {
            inOne = inOne || containsWithin(q, words[i].box, 1);
            centreIn = centreIn || q.contains(words[i].box.center());
        }
        if (i >= first && i <= last)
            EXPECT_TRUE(inOne);
        else
            EXPECT_FALSE(centreIn);
    }
}

inline QString readableString(const QJsonValue &v)
{
    QString s = v.toString();
    return s.startsWith(QLatin1String("u:")) ? s.mid(2) : s;
}

// The open document view, the page view of page 1 and its annotation layer.
struct ToolView {
    docviewtest::OpenView open;
    double zoom;
    int rotate;

    ToolView(const QByteArray &pdf, double zoom, int rotate)
        : open(docviewtest::FromBytes{}, pdf, QSize(1200, 900))
        , zoom(zoom)
        , rotate(rotate)
    {
        if (!open.opened())
            return;
        open.document->setScale(zoom);
        QCoreApplication::processEvents();
        if (MVPageView *v = pageView())
            v->loadPageAnnots();
    }
    bool ok() const { return open.opened() && pageView() && pageView()->pdfPage(); }
    MVPageView *pageView() const { return open.controller->pageViewController()->pageViewAtIndex(0); }
    std::shared_ptr<GXPDFPageAnnots> list() const { return pageView()->pdfPage()->pdfPageAnnots(); }
    cocoa::UndoManager *undo() const { return open.document->undoManager(); }
    // Display points (y down) in the page view.
    QPointF at(const QPointF &display) const { return display * zoom; }
    QPointF atStorage(const QPointF &storage) const { return at(storageToDisplay(storage, rotate)); }

    // What the press handler does before it hands a creating press to a
    // tool: a new annotation of the kind with its view, the only selected one.
    MVAnnotBaseView *createAnnot(quint32 kind, const QColor &color) const
    {
        MVPageView *v = pageView();
        MVAnnotBaseView *view = v->newAnnotBaseView(kind);
        if (!view)
            return nullptr;
        view->pdfPageAnnot()->setColor(color);
        v->removeAllSelectedAnnotViews();
        v->addSelectedAnnotView(view);
        return view;
    }
    QString save(const QString &name) const
    {
        const QString out = open.dir.filePath(name);
        if (!open.document->saveToPathSecurityProgress(out, nullptr, nullptr))
            return QString();
        qwtest::keepOutput(out);
        return out;
    }
};

// A mouse event on the page view at a page view point.
inline QMouseEvent mouse(MVPageView *view, QEvent::Type type, const QPointF &at,
                         Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton;
    const Qt::MouseButton button = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    return QMouseEvent(type, at, view->mapToGlobal(at), button, buttons, modifiers);
}

} // namespace tooltest
