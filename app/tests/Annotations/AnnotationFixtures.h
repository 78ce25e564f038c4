/*
 * Builds a one-page PDF in memory from a table of annotation dictionaries, writes it to a
 * temporary directory and opens it through GXPDFDocument. Opened holds the directory, document,
 * page and annotation list together, so a test can find an annotation by its kind, change it and
 * save next to the input. The saved path then goes to annotDicts, which reads the file through
 * qpdf, so the check does not depend on the model that wrote it. A failed open leaves the pointers
 * null, which a test has to check first.
 */
#pragma once
// Documents with annotations for the graphic object tests: a page with one
// annotation of each kind, opened from a file of ours, and readers of what
// outside tools see in a saved file.

#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"

#include "testsupport/PdfBuilder.h"
#include "testsupport/TestSupport.h"

#include <vellum/Ref.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <memory>

namespace annotfixture {

// Storage-space dictionaries, 400 x 300 page. Each entry: kind, dictionary body.
struct Entry {
    // Compared with GXPDFPageAnnot::kind() in annotOfKind. The table has no entry for 19, 21 and
    // 22.
    quint32 kind;
    // Goes between "<< /Type /Annot " and " >>" in everyKindPdf, so it must hold neither the
    // brackets nor /Type.
    QByteArray dict;
};

// The order here becomes the /Annots order. Some kinds share a /Subtype and differ in other keys:
// 3, 4 and 5 in /IT, 6 and 7 in /LE, 10 and 12 in /BE.
inline QList<Entry> everyKind()
{
    // A QByteArray, so that + joins it to the literals around it; two bare literals could not be
    // added.
    const QByteArray da = "/DA (/Helv 12 Tf 0 0 1 rg) ";
    return {
        {1, "/Subtype /Text /Rect [20 20 40 40] /C [1 1 0]"},
        {2, "/Subtype /Link /Rect [50 20 100 40] /Border [0 0 1] /C [0 0 1]"},
        {3, "/Subtype /FreeText /Rect [20 60 150 110] " + da + "/Contents (Hello)"},
        {4, "/Subtype /FreeText /IT /FreeTextCallout /Rect [160 60 300 140] /CL [170 70 200 90 220 100] "
            "/RD [60 5 5 5] /LE /OpenArrow " + da + "/Contents (Call)"},
        {5, "/Subtype /FreeText /IT /FreeTextTypeWriter /Rect [20 120 150 140] " + da + "/Contents (Typed)"},
        {6, "/Subtype /Line /L [20 160 120 160] /Rect [15 155 125 165] /BS << /W 2 >> /C [1 0 0]"},
        {7, "/Subtype /Line /L [20 250 120 200] /LE [/None /ClosedArrow] /Rect [15 195 125 255] "
            "/BS << /W 2 >> /C [0 0 1]"},
        {8, "/Subtype /Square /Rect [130 160 180 200] /IC [0 1 0] /C [0 0 0] /BS << /W 1 >>"},
        {9, "/Subtype /Circle /Rect [190 160 240 200] /C [0 0 1] /BS << /W 1 >>"},
        {10, "/Subtype /Polygon /Vertices [250 160 300 160 280 200] /Rect [249 159 301 201] /C [0 0 0]"},
        {11, "/Subtype /PolyLine /Vertices [310 160 350 200 390 160] /Rect [309 159 391 201] /IC [1 1 0] /C [0 0 0]"},
        {12, "/Subtype /Polygon /BE << /S /C /I 1 >> /Vertices [200 220 280 220 280 280 200 280] "
             "/Rect [190 210 290 290] /C [1 0 0] /BS << /W 1 >>"},
        {13, "/Subtype /Highlight /QuadPoints [20 230 100 230 20 215 100 215] /Rect [20 215 100 230] /C [1 1 0]"},
        {14, "/Subtype /Underline /QuadPoints [20 270 100 270 20 255 100 255] /Rect [20 255 100 270] /C [0 1 0]"},
        {15, "/Subtype /Squiggly /QuadPoints [110 270 150 270 110 255 150 255] /Rect [110 255 150 270] /C [0 1 0]"},
        {16, "/Subtype /StrikeOut /QuadPoints [110 230 150 230 110 215 150 215] /Rect [110 215 150 230] /C [1 0 0]"},
        {17, "/Subtype /Stamp /Rect [300 20 380 60] /Name /Approved /C [1 0 0]"},
        {18, "/Subtype /Caret /Rect [160 20 170 30]"},
        {20, "/Subtype /Ink /InkList [[310 220 330 240 350 220] [310 260 350 280]] /Rect [305 215 355 285] "
             "/C [0 0 1] /BS << /W 1 >>"},
        {23, "/Subtype /Redact /Rect [110 120 190 140] /QuadPoints [110 140 190 140 110 120 190 120]"},
    };
}

inline QByteArray everyKindPdf(int rotate)
{
    // Entry n of this list is object n + 1. The empty third entry keeps number 3 for the page,
    // whose text needs the annotation references gathered below.
    QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                 ""};
    QByteArray refs;
    for (const Entry &e : everyKind()) {
        // The number is taken before the append: with three objects in the list the first
        // annotation becomes "4 0 R". Swapping the two lines would shift the references by one.
        refs += QByteArray::number(objects.size() + 1) + " 0 R ";
        objects << "<< /Type /Annot " + e.dict + " >>";
    }
    // The rotation changes neither the MediaBox nor the dictionaries, so the same storage
    // coordinates serve for each turn.
    objects[2] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Rotate " + QByteArray::number(rotate) +
                 " /Annots [" + refs + "] >>";
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

// Members are destroyed in reverse order, so the directory and its files outlast the list, page
// and document opened from them.
struct Opened {
    QTemporaryDir dir;
    std::shared_ptr<GXPDFDocument> doc;
    std::shared_ptr<GXPDFPage> page;
    std::shared_ptr<GXPDFPageAnnots> list;

    // A file on disk opened through the model, shown at `scale`.
    Opened(const QString &path, double scale) { open(path, scale); }
    // Written here first.
    Opened(const QByteArray &pdf, double scale) { open(writeIn(pdf), scale); }

    // The constructors cannot return an error, so a failed open shows as a null doc; page and list
    // are then still null from construction.
    void open(const QString &path, double scale)
    {
        doc = GXPDFDocument::newDocument();
        if (doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened) {
            doc.reset();
            return;
        }
        doc->setScale(scale);
        page = doc->pageManager()->pageAtIndex(0);
        list = page ? page->pdfPageAnnots() : nullptr;
    }
    // The file closes when f goes out of scope, so the bytes are written before open() reads them.
    // The input is named in.pdf, a name that save() should not be given.
    QString writeIn(const QByteArray &pdf)
    {
        const QString path = dir.filePath(QStringLiteral("in.pdf"));
        QFile f(path);
        if (f.open(QIODevice::WriteOnly))
            f.write(pdf);
        return path;
    }
    // Every element of /Annots, the kinds the list leaves out included.
    QList<std::shared_ptr<GXPDFPageAnnot>> allAnnots() const
    {
        QList<std::shared_ptr<GXPDFPageAnnot>> out;
        auto *engine = list ? list->pdfPageAnnotsObject() : nullptr;
        if (!engine)
            return out;
        auto all = nsVellum::Ref<nsVellum::IPDFPageAnnotCollection>::adopt(engine->GetAnnots());
        auto it = nsVellum::Ref<nsVellum::IPDFIterator<nsVellum::IPDFPageAnnot *>>::adopt(
            all ? all->GetBegin() : nullptr);
        // The iterator starts before the first element, so Next() comes before Get(). A null
        // collection gives a null iterator and an empty result.
        while (it && it->Next()) {
            auto element = nsVellum::Ref<nsVellum::IPDFPageAnnot>::adopt(it->Get());
            if (element)
                out.append(GXPDFPageAnnot::wrap(element.get(), page));
        }
        return out;
    }
    // The list's own annotation of the kind (the same object on every call),
    // else a new wrapper of an element the list leaves out.
    std::shared_ptr<GXPDFPageAnnot> annotOfKind(quint32 kind) const
    {
        if (list)
            for (const auto &a : list->annots())
                if (a->kind() == kind)
                    return a;
        // Reached when the list is null or holds no annotation of the kind.
        for (const auto &a : allAnnots())
            if (a->kind() == kind)
                return a;
        // Null for a kind the page does not have, and after a failed open.
        return nullptr;
    }
    // Needs a document that opened. Returns the full path inside dir, or an empty string when
    // saving fails.
    QString save(const QString &name)
    {
        const QString out = dir.filePath(name);
        if (!doc->saveToPathSecurityProgress(out, nullptr, nullptr))
            return QString();
        qwtest::keepOutput(out);
        return out;
    }
};

// The annotation dictionaries of page 1 of a file as qpdf shows them, in /Annots order.
inline QList<QJsonObject> annotDicts(const QString &pdf)
{
    // A failed qpdf run gives an empty list, the same as a page without annotations, so callers
    // check the size before indexing.
    QByteArray json;
    if (qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), pdf}, &json) != 0)
        return {};
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    const QJsonObject objects = root[QStringLiteral("qpdf")].toArray()[1].toObject();
    // Follows one reference: "4 0 R" is looked up as "obj:4 0 R" and its value returned. Other
    // values pass through, so direct and indirect entries are read alike.
    auto value = [&](const QJsonValue &v) {
        return v.isString() && v.toString().endsWith(QLatin1String(" R"))
                   ? objects[QStringLiteral("obj:") + v.toString()].toObject()[QStringLiteral("value")]
                   : v;
    };
    const QJsonArray pages = root[QStringLiteral("pages")].toArray();
    if (pages.isEmpty())
        return {};
    const QJsonObject page = value(pages[0].toObject()[QStringLiteral("object")]).toObject();
    QList<QJsonObject> out;
    for (const QJsonValue &ref : value(page[QStringLiteral("/Annots")]).toArray())
        out.append(value(ref).toObject());
    return out;
}

// A missing key or a value that is not an array gives an empty list, and an element that is not a
// number gives 0.
inline QList<double> numbers(const QJsonValue &array)
{
    QList<double> out;
    for (const QJsonValue &v : array.toArray())
        out.append(v.toDouble());
    return out;
}

} // namespace annotfixture
