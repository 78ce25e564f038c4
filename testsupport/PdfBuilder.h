#pragma once
// Small hand-made PDF fixtures shared by the test suites.

#include <QByteArray>
#include <QList>

namespace qwtest {

// A PDF of the object bodies (object i+1 is objects[i]) with a correct
// cross-reference table; object 1 must be the catalog. `header` is the file's
// first line(s); `trailerTail` goes verbatim between "/Root 1 0 R " and ">>".
inline QByteArray pdfFromObjects(const QList<QByteArray> &objects, const QByteArray &header,
                                 const QByteArray &trailerTail = {})
{
    QByteArray pdf = header;
    QList<qsizetype> offsets;
    for (qsizetype i = 0; i < objects.size(); ++i) {
        offsets << pdf.size();
        pdf += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = pdf.size();
    pdf += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    for (qsizetype off : offsets)
        pdf += QByteArray::number(off).rightJustified(10, '0') + " 00000 n \n";
    pdf += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R " + trailerTail
           + ">>\nstartxref\n" + QByteArray::number(xref) + "\n%%EOF\n";
    return pdf;
}

} // namespace qwtest
