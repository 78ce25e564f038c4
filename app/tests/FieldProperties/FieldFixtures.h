/*
 * Builds small PDF files in memory, writes them to disk and opens them through the form model. A
 * test passes field names and a page count to the builder, saves the bytes, opens the path and
 * then looks up a field by its name. Failures come back as false, a null pointer or an empty list,
 * so the caller has to check each step before going on.
 */
#pragma once
// Form files for the field property tests: pages with text fields (one
// widget each, merged into the field), opened through the form model.

#include "document/GXPDFDocument.h"
#include "form/GXPDFPageField.h"
#include "form/GXPDFPageFields.h"
#include "page/GXPDFPageManager.h"
#include "testsupport/PdfBuilder.h"
#include "values/strings/GXPDFStream.h"

#include <QFile>
#include <QStringList>

namespace fieldfixtures {

// `names` on page 1, in rows 36 points apart (two columns past 20 fields);
// `pages` pages in all, each with a line of text naming it.
inline QByteArray textFieldsPdf(const QStringList &names, int pages = 1)
{
    // An object's number is its index plus 1, so the four fixed objects are 1 to 4 and pages start
    // at 5. With 5 pages the contents start at 10 and the fields at 15. The loops below must
    // append in that order, or the references point to the wrong objects.
    QList<QByteArray> objects(4);
    const int firstPage = 5;
    const int firstContent = firstPage + pages;
    const int firstField = firstContent + pages;
    QList<QByteArray> fieldRefs, kids;
    for (int p = 0; p < pages; ++p)
        kids << QByteArray::number(firstPage + p) + " 0 R";
    for (int i = 0; i < names.size(); ++i)
        fieldRefs << QByteArray::number(firstField + i) + " 0 R";
    objects[0] = "<< /Type /Catalog /Pages 2 0 R /AcroForm 3 0 R >>";
    objects[1] = "<< /Type /Pages /Kids [" + kids.join(' ') + "] /Count " + QByteArray::number(pages) + " >>";
    objects[2] = "<< /Fields [" + fieldRefs.join(' ') + "] /DR << /Font << /Helv 4 0 R >> >> /DA (/Helv 10 Tf 0 g) >>";
    objects[3] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
    for (int p = 0; p < pages; ++p)
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents "
                       + QByteArray::number(firstContent + p) + " 0 R /Resources << /Font << /Helv 4 0 R >> >>"
                       + (p == 0 && !names.isEmpty() ? " /Annots [" + fieldRefs.join(' ') + "]" : QByteArray())
                       + " >>";
    for (int p = 0; p < pages; ++p) {
        const QByteArray text = "BT /Helv 48 Tf 200 400 Td (Page " + QByteArray::number(p + 1)
                                + ") Tj ET 0 0 1 RG 8 w 40 40 532 712 re S";
        // The length counts the text alone, not the line feeds around it.
        objects << "<< /Length " + QByteArray::number(text.size()) + " >>\nstream\n" + text + "\nendstream";
    }
    for (int i = 0; i < names.size(); ++i) {
        // Field 20 starts the second column: column 1, row 0, so x = 320 and y = 740.
        const int column = i / 20, row = i % 20;
        const int x = 40 + column * 280, y = 740 - row * 36;
        // Names go into a PDF string without escaping, so they must be Latin-1 and free of
        // backslashes and unpaired parentheses.
        objects << "<< /Type /Annot /Subtype /Widget /FT /Tx /T (" + names[i].toLatin1() + ") /Rect ["
                       + QByteArray::number(x) + " " + QByteArray::number(y) + " " + QByteArray::number(x + 240) + " "
                       + QByteArray::number(y + 22) + "] /P 5 0 R /F 4 /DA (/Helv 12 Tf 0 g) >>";
    }
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Opens with an empty password; every result other than Opened gives null.
inline std::shared_ptr<GXPDFDocument> openDocument(const QString &path)
{
    auto doc = GXPDFDocument::newDocument();
    if (!doc || doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened)
        return nullptr;
    return doc;
}

// The page index counts from 0. A page without a fields object gives an empty list.
inline QList<std::shared_ptr<GXPDFPageField>> pageFields(GXPDFDocument &doc, long page)
{
    auto fields = GXPDFPageFields::pdfObject(doc.pageManager()->pageAtIndex(page));
    return fields ? fields->pageFields() : QList<std::shared_ptr<GXPDFPageField>>();
}

// Searches the first page only, where the builder puts all fields, and returns the first match or
// null.
inline std::shared_ptr<GXPDFPageField> fieldNamed(GXPDFDocument &doc, const QString &name)
{
    for (const auto &f : pageFields(doc, 0))
        if (f->field() && f->field()->name() == name)
            return f;
    return nullptr;
}

} // namespace fieldfixtures
