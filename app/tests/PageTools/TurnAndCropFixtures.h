/*
 * Builds small PDFs in memory from a list of page shapes, then reads saved files back through
 * command-line tools, so that a test can compare the geometry it wrote with what another program
 * sees. The builder relies on list position for object numbers, so the order of its appends
 * matters. Both readers return an empty list if their tool exits with a nonzero status.
 */
#pragma once
// Pages of chosen sizes, boxes and turns, and what qpdf and pdfinfo read
// back from a saved file.

#include "PageToolsFixtures.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRectF>

namespace pagetoolstest {

struct PageShape {
    double width = 612, height = 792;
    // PDF's y axis points up, so top() is written as the lower edge: QRectF(10, 20, 100, 200)
    // becomes [10 20 110 220].
    QRectF crop; // empty: none
    int rotate = 0;
};

// Each page prints "P<n>" and holds a filled square near its lower left.
inline QByteArray boxedPdf(const QList<PageShape> &shapes)
{
    // Positions give the object numbers: catalog 1, page tree 2, font 3. The second stays blank
    // until the loop has gathered the page references.
    QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "",
                                 "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    QByteArray kids;
    int n = 0;
    for (const PageShape &s : shapes) {
        ++n;
        // Each page appends two objects, itself and then its content, so the first page is 4 with
        // content 5, and the second is 6 with 7.
        const qsizetype pageNum = objects.size() + 1;
        kids += QByteArray::number(pageNum) + " 0 R ";
        QByteArray page = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(s.width) + " " +
                          QByteArray::number(s.height) + "]";
        // A zero or negative width or height also counts as empty and writes no CropBox.
        if (!s.crop.isEmpty())
            page += " /CropBox [" + QByteArray::number(s.crop.left()) + " " + QByteArray::number(s.crop.top()) + " " +
                    QByteArray::number(s.crop.right()) + " " + QByteArray::number(s.crop.bottom()) + "]";
        if (s.rotate)
            page += " /Rotate " + QByteArray::number(s.rotate);
        page += " /Resources << /Font << /F1 3 0 R >> >> /Contents " + QByteArray::number(pageNum + 1) + " 0 R >>";
        objects << page;
        const QByteArray content = "0 0 0.6 rg 60 60 40 40 re f BT /F1 36 Tf 100 300 Td (P" + QByteArray::number(n) +
                                   ") Tj ET\n";
        // Length covers the content with its own final newline, but not the one before endstream.
        objects << "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream";
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(shapes.size()) + " >>";
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

// The /Rotate of each page as qpdf reads it (0 when absent).
inline QList<int> qpdfRotations(const QString &path)
{
    QByteArray out;
    if (qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--json"), path}, &out) != 0)
        return {};
    const QJsonObject root = QJsonDocument::fromJson(out).object();
    QJsonObject objects;
    // Merges the members of all array elements, so the lookup below needn't know which one holds
    // the objects.
    for (const QJsonValue &part : root.value(QStringLiteral("qpdf")).toArray()) {
        const QJsonObject held = part.toObject();
        for (auto it = held.begin(); it != held.end(); ++it)
            objects.insert(it.key(), it.value());
    }
    QList<int> rotations;
    for (const QJsonValue &page : root.value(QStringLiteral("pages")).toArray()) {
        const QString ref = page.toObject().value(QStringLiteral("object")).toString();
        // A reference such as "4 0 R" is found under "obj:4 0 R". Only the page's own dictionary
        // is consulted, so a turn inherited from the page tree reads as 0.
        const QJsonObject dict =
            objects.value(QStringLiteral("obj:") + ref).toObject().value(QStringLiteral("value")).toObject();
        rotations << dict.value(QStringLiteral("/Rotate")).toInt();
    }
    return rotations;
}

// pdfinfo's CropBox of a page: llx, lly, urx, ury.
inline QList<double> pdfinfoCropBox(const QString &path, int page)
{
    QByteArray out;
    const QString n = QString::number(page);
    if (qwtest::runTool(QStringLiteral("pdfinfo"),
                        {QStringLiteral("-box"), QStringLiteral("-f"), n, QStringLiteral("-l"), n, path}, &out) != 0)
        return {};
    for (const QByteArray &line : out.split('\n'))
        if (line.contains("CropBox:")) {
            QList<double> box;
            // The 8 skips the label itself; simplified() collapses the padding, which would
            // otherwise split into empty words and add false zeros.
            for (const QByteArray &word : line.mid(line.indexOf("CropBox:") + 8).simplified().split(' '))
                box << word.toDouble();
            return box;
        }
    return {};
}

} // namespace pagetoolstest
