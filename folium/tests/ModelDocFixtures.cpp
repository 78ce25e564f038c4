/*
 * Assembles PDF files as raw bytes and inspects the results with qpdf, pdftotext and plain file
 * reads. An object's number is its place in one list, so the code that writes references and the
 * code that appends objects must follow the same numbering. Byte offsets are measured while the
 * file grows, which keeps the cross-reference table right for any text or content length. Tests
 * usually pass the bytes to writeFile, open and save that path with the library, then ask the
 * tools about the saved file.
 */
#include "ModelDocFixtures.h"

#include "testsupport/TestSupport.h"

#include <QFile>

namespace modeldoc {

namespace {
// Fixed notation, since PDF numbers have no exponent form.
QString num(double v)
{
    return QString::number(v, 'f', 2);
}
QString box(const QRectF &r)
{
    return QStringLiteral("[%1 %2 %3 %4]").arg(num(r.left()), num(r.top()), num(r.left() + r.width()), num(r.top() + r.height()));
}
} // namespace

QByteArray keepNewObjects(int from, int to)
{
    // The end is exclusive: from 6 to 9 names objects 6, 7 and 8.
    QByteArray keep = "/Keep [";
    for (int n = from; n < to; ++n)
        keep += QByteArray::number(n) + " 0 R ";
    return keep + "]";
}

QByteArray makePdf(const QList<PageSetup> &pages, const QString &version, const QByteArray &catalogExtra)
{
    // Objects: 1 catalog, 2 pages, 3 font, then a page and its content per page.
    QList<QByteArray> objects;
    // Page i is object 4 + 2i and its content 5 + 2i, so the second page is 6 and 7. The append
    // order below must match.
    QStringList kids;
    for (int i = 0; i < pages.size(); ++i)
        kids << QStringLiteral("%1 0 R").arg(4 + 2 * i);
    objects << "<< /Type /Catalog /Pages 2 0 R " + catalogExtra + " >>";
    objects << QStringLiteral("<< /Type /Pages /Kids [%1] /Count %2 >>").arg(kids.join(QLatin1Char(' '))).arg(pages.size()).toLatin1();
    objects << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    for (int i = 0; i < pages.size(); ++i) {
        const PageSetup &p = pages[i];
        QString dict = QStringLiteral("<< /Type /Page /Parent 2 0 R /MediaBox %1").arg(box(p.mediaBox));
        if (!p.cropBox.isNull())
            dict += QStringLiteral(" /CropBox %1").arg(box(p.cropBox));
        if (p.rotate)
            dict += QStringLiteral(" /Rotate %1").arg(p.rotate);
        dict += QStringLiteral(" /Resources << /Font << /F1 3 0 R >> >> /Contents %1 0 R >>").arg(5 + 2 * i);
        objects << dict.toLatin1();
        QByteArray content;
        if (!p.text.isEmpty()) {
            // Text starts 20 in from the left and 60 below the upper edge, at 20, 732 on the
            // default page. It goes in unescaped, so parentheses must balance.
            const QRectF area = p.cropBox.isNull() ? p.mediaBox : p.cropBox;
            content = QStringLiteral("BT /F1 24 Tf %1 %2 Td (%3) Tj ET")
                          .arg(num(area.left() + 20), num(area.top() + area.height() - 60), p.text)
                          .toLatin1();
        }
        if (!p.content.isEmpty())
            content += "\n" + p.content;
        objects << "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream";
    }
    QByteArray out = "%PDF-" + version.toLatin1() + "\n%\xe2\xe3\xcf\xd3\n";
    QList<qsizetype> offsets;
    for (int i = 0; i < objects.size(); ++i) {
        // Taken before the append, so it points at the object's first byte.
        offsets << out.size();
        out += QByteArray::number(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(objects.size() + 1) + "\n0000000000 65535 f \n";
    // Each entry must be exactly 20 bytes, hence the ten padded digits and the space before the
    // newline.
    for (qsizetype o : offsets)
        out += QStringLiteral("%1 00000 n \n").arg(o, 10, 10, QLatin1Char('0')).toLatin1();
    out += "trailer\n<< /Size " + QByteArray::number(objects.size() + 1) + " /Root 1 0 R >>\nstartxref\n"
           + QByteArray::number(xref) + "\n%%EOF\n";
    return out;
}

QByteArray makeNumberedPdf(int count)
{
    QList<PageSetup> pages;
    for (int i = 1; i <= count; ++i) {
        PageSetup p;
        p.text = QStringLiteral("Page %1").arg(i);
        pages << p;
    }
    return makePdf(pages);
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

int qpdf(const QStringList &args, QByteArray *out)
{
    QByteArray err;
    const int rc = qwtest::runTool(QStringLiteral("qpdf"), args, out, &err);
    if (out)
        out->append(err);
    return rc;
}

QString pageText(const QString &path, int pageNumber)
{
    QByteArray out;
    qwtest::runTool(QStringLiteral("pdftotext"),
                    {QStringLiteral("-f"), QString::number(pageNumber), QStringLiteral("-l"), QString::number(pageNumber),
                     path, QStringLiteral("-")},
                    &out);
    return QString::fromUtf8(out).trimmed();
}

QStringList pageTexts(const QString &path, int pageCount)
{
    QStringList texts;
    for (int i = 1; i <= pageCount; ++i)
        texts << pageText(path, i);
    return texts;
}

int qpdfPageCount(const QString &path, const QString &password)
{
    QStringList args;
    // Null means no password option; an empty but non-null password is still passed.
    if (!password.isNull())
        args << QStringLiteral("--password=%1").arg(password);
    args << QStringLiteral("--show-npages") << path;
    QByteArray out;
    // Kept apart from the output so that a warning can't spoil the number.
    QByteArray err;
    if (qwtest::runTool(QStringLiteral("qpdf"), args, &out, &err) != 0)
        return -1;
    bool ok = false;
    const int n = out.trimmed().toInt(&ok);
    return ok ? n : -1;
}

} // namespace modeldoc
