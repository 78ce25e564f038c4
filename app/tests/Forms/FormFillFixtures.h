/*
 * Builds a small PDF in memory as a list of object bodies, where a body's place in the list fixes
 * its object number. formPdf fills the fixed slots for catalog, page tree, font and page content,
 * then appends the looks and the fields through one lambda that works out their reference numbers.
 * The form dictionary and the page are written last, because they list the references gathered on
 * the way. Prefixes of the given names choose the flags, so a test shapes its form by naming
 * fields.
 */
#pragma once
// A one-page form with every kind the filling views handle: text fields in
// reading order (one hidden, one read-only, one password, one multi-line),
// a check box, a radio group of two, an editable combo box, a multi-select
// list box and a push button.

#include "testsupport/PdfBuilder.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace formfill {

// A PDF /Rect holds two corners, not a size: rectOf(40, 740, 200, 22) gives [40 740 240 762].
inline QByteArray rectOf(int x, int y, int w, int h)
{
    return "[" + QByteArray::number(x) + " " + QByteArray::number(y) + " " + QByteArray::number(x + w) + " "
           + QByteArray::number(y + h) + "]";
}

// `texts`: the text fields' names, one row each from the top.
inline QByteArray formPdf(const QStringList &texts = {QStringLiteral("a"), QStringLiteral("b")})
{
    // Index i becomes object i + 1, so these slots are objects 1 to 6 and the first append is
    // object 7.
    QList<QByteArray> objects(6);
    objects[0] = "<< /Type /Catalog /Pages 2 0 R /AcroForm 3 0 R >>";
    objects[1] = "<< /Type /Pages /Kids [5 0 R] /Count 1 >>";
    objects[3] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
    const QByteArray on = "<< /Length 8 >>\nstream\n0 0 1 rg\nendstream";
    objects << on;                                                     // 7: an on look
    objects << "<< /Length 0 >>\nstream\n\nendstream";                 // 8: an off look
    objects[5] = "<< /Length 0 >>\nstream\n\nendstream";               // 6: page content
    QList<QByteArray> fields, annots;
    // The reference is taken after the append, when size() equals the new object's number. A
    // merged field and widget goes into both lists; a radio parent is a field without a widget,
    // and its kids are widgets reached through it.
    const auto add = [&](const QByteArray &dict, bool field = true, bool annot = true) {
        objects << dict;
        const QByteArray ref = QByteArray::number(objects.size()) + " 0 R";
        if (field)
            fields << ref;
        if (annot)
            annots << ref;
        return ref;
    };
    int y = 740;
    for (const QString &name : texts) {
        QByteArray extra;
        if (name.startsWith(QLatin1String("hidden")))
            extra = " /F 6";
        else
            extra = " /F 4";
        // A name can match one of these prefixes at most, so /Ff is never written twice.
        if (name.startsWith(QLatin1String("ro")))
            extra += " /Ff 1";
        if (name.startsWith(QLatin1String("pw")))
            extra += " /Ff 8192";
        if (name.startsWith(QLatin1String("ml")))
            extra += " /Ff 4096";
        add("<< /Type /Annot /Subtype /Widget /FT /Tx /T (" + name.toLatin1() + ") /Rect " + rectOf(40, y, 200, 22)
            + " /P 5 0 R" + extra + " /DA (/Helv 12 Tf 0 g) >>");
        y -= 30;
    }
    const QByteArray ap = " /AP << /N << /Yes 7 0 R /Off 8 0 R >> /D << /Yes 7 0 R /Off 8 0 R >> >>";
    add("<< /Type /Annot /Subtype /Widget /FT /Btn /T (cb) /V /Off /AS /Off /Rect " + rectOf(300, 740, 20, 20)
        + " /P 5 0 R /F 4 /MK << /CA (4) >> /DA (/ZaDb 0 Tf 0 g)" + ap + " >>");
    // The radio group: a parent field with two widgets.
    const int parent = int(objects.size()) + 1;
    const QByteArray radioAp1 = " /AP << /N << /R1 7 0 R /Off 8 0 R >> >>";
    const QByteArray radioAp2 = " /AP << /N << /R2 7 0 R /Off 8 0 R >> >>";
    // For two text fields the check box is object 11, so parent is 12 and the kids 13 and 14. The
    // two widgets must be added right after this, with nothing in between.
    add("<< /FT /Btn /Ff 49152 /T (rg) /V /Off /Kids [" + QByteArray::number(parent + 1) + " 0 R "
            + QByteArray::number(parent + 2) + " 0 R] >>",
        true, false);
    add("<< /Type /Annot /Subtype /Widget /Parent " + QByteArray::number(parent) + " 0 R /AS /Off /Rect "
            + rectOf(300, 700, 20, 20) + " /P 5 0 R /F 4 /MK << /CA (l) >> /DA (/ZaDb 0 Tf 0 g)" + radioAp1 + " >>",
        false, true);
    add("<< /Type /Annot /Subtype /Widget /Parent " + QByteArray::number(parent) + " 0 R /AS /Off /Rect "
            + rectOf(340, 700, 20, 20) + " /P 5 0 R /F 4 /MK << /CA (l) >> /DA (/ZaDb 0 Tf 0 g)" + radioAp2 + " >>",
        false, true);
    add("<< /Type /Annot /Subtype /Widget /FT /Ch /Ff 393216 /T (combo) /Opt [(One) (Two) (Three)] /V (One) /Rect "
        + rectOf(300, 640, 150, 22) + " /P 5 0 R /F 4 /DA (/Helv 12 Tf 0 g) >>");
    add("<< /Type /Annot /Subtype /Widget /FT /Ch /Ff 2097152 /T (list) /Opt [(Red) (Green) (Blue) (Black)] /Rect "
        + rectOf(300, 540, 150, 80) + " /P 5 0 R /F 4 /DA (/Helv 12 Tf 0 g) >>");
    add("<< /Type /Annot /Subtype /Widget /FT /Btn /Ff 65536 /T (push) /Rect " + rectOf(300, 480, 100, 40)
        + " /P 5 0 R /F 4 /MK << /CA (Push) /BG [0.8 0.8 0.8] >> /DA (/Helv 12 Tf 0 g) >>");
    // Slots 3 and 5 wait until here because the two reference lists are complete only now.
    objects[2] = "<< /Fields [" + fields.join(' ') + "] /DR << /Font << /Helv 4 0 R >> >> /DA (/Helv 10 Tf 0 g) >>";
    objects[4] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Contents 6 0 R /Resources << /Font << /Helv 4 "
                 "0 R >> >> /Annots ["
                 + annots.join(' ') + "] >>";
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

} // namespace formfill
