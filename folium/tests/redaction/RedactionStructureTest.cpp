// A tagged page: the structure tree names the note that a mark removes
// (an /OBJR). After the redaction nothing in the saved file reaches it, and
// the tree and the parent tree stay sound.

#include "RedactionFixture.h"

#include "document/GXPDFDocument.h"
#include "redaction/GXPDFRedaction.h"
#include "testsupport/PdfBuilder.h"
#include "testsupport/TestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

namespace redaction_structure_tests {

using namespace redactfixture;

namespace {

// Page 3 0 R with a kept note (6) and a covered one (5); the tree's two
// annotation elements name each by /OBJR, the parent tree by /StructParent.
QByteArray taggedDocument()
{
    const QByteArray text = "BT /F1 12 Tf 72 700 Td (kept words) Tj ET";
    return qwtest::pdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R /StructTreeRoot 8 0 R /MarkInfo << /Marked true >> >>",
         "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 << /Type /Font "
         "/Subtype /Type1 /BaseFont /Helvetica >> >> >> /Contents 4 0 R /Annots [5 0 R 6 0 R] /StructParents 9 >>",
         "<< /Length " + QByteArray::number(text.size()) + " >>\nstream\n" + text + "\nendstream",
         "<< /Type /Annot /Subtype /Text /Rect [100 600 120 620] /Contents (SECRET-NOTE) /P 3 0 R /StructParent 0 >>",
         "<< /Type /Annot /Subtype /Text /Rect [400 100 420 120] /Contents (kept note) /P 3 0 R /StructParent 1 >>",
         "<< /Type /StructElem /S /Annot /P 10 0 R /K << /Type /OBJR /Obj 5 0 R /Pg 3 0 R >> >>",
         "<< /Type /StructTreeRoot /K 10 0 R /ParentTree 11 0 R /ParentTreeNextKey 10 >>",
         "null",
         "<< /Type /StructElem /S /Document /P 8 0 R /K [7 0 R 12 0 R] >>",
         "<< /Nums [0 7 0 R 1 12 0 R] >>",
         "<< /Type /StructElem /S /Annot /P 10 0 R /K [<< /Type /OBJR /Obj 6 0 R /Pg 3 0 R >>] >>"},
        "%PDF-1.7\n");
}

QJsonObject objectsOf(const QString &pdf)
{
    QByteArray json;
    qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), QStringLiteral("--json-key=qpdf"), pdf}, &json);
    return QJsonDocument::fromJson(json).object().value(QStringLiteral("qpdf")).toArray().at(1).toObject();
}

} // namespace

TEST(RedactionStructure, RemovedAnnotationsLeaveTheStructureTree)
{
    Doc d(taggedDocument());
    ASSERT_TRUE(d.doc);
    ASSERT_TRUE(d.mark(0, {QRectF(90, 590, 40, 40)}, Qt::black));
    ASSERT_TRUE(GXPDFRedaction::share()->applyRedaction(d.doc.get(), false, nullptr));
    const QString out = d.save(QStringLiteral("tagged.pdf"));
    ASSERT_FALSE(out.isEmpty());
    QByteArray check;
    EXPECT_EQ(qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), out}, &check), 0) << check.constData();
    EXPECT_EQ(qdfBytes(out).indexOf("SECRET-NOTE"), -1) << "nothing reaches the removed note";
    EXPECT_NE(qdfBytes(out).indexOf("kept note"), -1);

    // Every /OBJR left names an annotation its page lists; the kept one is there.
    const QJsonObject objects = objectsOf(out);
    int references = 0;
    QJsonArray annots;
    for (auto it = objects.begin(); it != objects.end(); ++it) {
        const QJsonObject value = it.value().toObject().value(QStringLiteral("value")).toObject();
        if (value.value(QStringLiteral("/Type")).toString() == QLatin1String("/Page"))
            annots = value.value(QStringLiteral("/Annots")).toArray();
    }
    std::function<void(const QJsonValue &)> walk = [&](const QJsonValue &v) {
        if (v.isArray())
            for (const QJsonValue &e : v.toArray())
                walk(e);
        if (!v.isObject())
            return;
        const QJsonObject o = v.toObject();
        if (o.value(QStringLiteral("/Type")).toString() == QLatin1String("/OBJR")) {
            ++references;
            EXPECT_TRUE(annots.contains(o.value(QStringLiteral("/Obj"))));
        }
        for (auto it = o.begin(); it != o.end(); ++it)
            walk(it.value());
    };
    for (auto it = objects.begin(); it != objects.end(); ++it)
        walk(it.value().toObject().value(QStringLiteral("value")));
    EXPECT_EQ(references, 1);
}

} // namespace redaction_structure_tests
