/*
 * Builds small form PDFs from literal objects, opens them through the library and reads files back
 * with qpdf, so that tests can compare the two views. A FormFile writes its bytes to in.pdf, opens
 * that and keeps the document, its first page and that page's fields together; save() and reopen()
 * work on the same directory. The object numbers in the literals are fixed by list order, and
 * tests look objects up by those numbers. Failures come back as null, false or empty values, so
 * the calling test has to check them.
 */
#include "FormFixtures.h"

#include "form/GXPDFField.h"
#include "form/GXPDFPageFields.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"
#include "testsupport/PdfBuilder.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

namespace formfix {

namespace {

// Places widgets side by side, 60 units apart and 50 by 30 in size: index 2 gives the rectangle
// [160 600 210 630]. After nine the positions repeat, so index 9 would lie over index 0. /P is
// fixed to object 15, the page in formPdf(), so this helper fits only that form.
QByteArray widget(const QByteArray &entries, int index)
{
    const QByteArray x = QByteArray::number(40 + 60 * (index % 9));
    return "<< /Type /Annot /Subtype /Widget /Rect [" + x + " 600 " + QByteArray::number(90 + 60 * (index % 9))
        + " 630] /P 15 0 R /F 4 " + entries + " >>";
}

} // namespace

QByteArray pdfOf(const QList<QByteArray> &objects) { return qwtest::pdfFromObjects(objects, "%PDF-1.7\n"); }

// Five fixed objects come first, so widget i is object 6 + i, and two widgets give "6 0 R 7 0 R".
// Each is listed both in /Fields and in /Annots, being field and widget in one. The caller's
// entries have to supply /Rect, /FT and /T, as nothing here adds them.
QByteArray formWith(const QList<QByteArray> &widgets, int pageRotate)
{
    QByteArray refs;
    for (int i = 0; i < widgets.size(); ++i)
        refs += QByteArray::number(6 + i) + " 0 R ";
    QList<QByteArray> o;
    o << "<< /Type /Catalog /Pages 2 0 R /AcroForm 3 0 R >>"
      << "<< /Type /Pages /Kids [5 0 R] /Count 1 >>"
      << "<< /Fields [" + refs + "] /DR << /Font << /Helv 4 0 R >> >> /DA (/Helv 0 Tf 0 g) >>"
      << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"
      << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Rotate " + QByteArray::number(pageRotate)
             + " /Annots [" + refs + "] >>";
    for (const QByteArray &w : widgets)
        o << "<< /Type /Annot /Subtype /Widget /P 5 0 R /F 4 " + w + " >>";
    return pdfOf(o);
}

QByteArray formPdf()
{
    // Only the name of the on state differs between the check box and the radios; they all share
    // stream 16 for on and 17 for off.
    auto onAp = [](const char *on) {
        return QByteArray("/AP << /N << /") + on + " 16 0 R /Off 17 0 R >> >>";
    };
    QList<QByteArray> o;
    // The position in this list is the object number: 5 to 14 are fields and widgets, 15 the page,
    // 16 and 17 the appearances. An object inserted in the middle shifts every later reference,
    // including those written out in tests. The radio parent, 7, is in /Fields but not in /Annots,
    // while its kids 8 to 10 are the reverse.
    o << "<< /Type /Catalog /Pages 2 0 R /AcroForm 3 0 R >>"
      << "<< /Type /Pages /Kids [15 0 R] /Count 1 >>"
      << "<< /Fields [5 0 R 6 0 R 7 0 R 11 0 R 12 0 R 13 0 R 14 0 R] /DR << /Font << /Helv 4 0 R >> >> "
         "/DA (/Helv 0 Tf 0 g) >>"
      << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"
      << widget("/FT /Tx /T (text) /TU (Your name) /MaxLen 20 /DA (/Helv 10 Tf 0 g) /MK << /BC [1 0 0] /BG [0 0 1] >> "
                "/BS << /W 1 /S /S >>",
                0)
      << widget("/FT /Btn /T (check) /V /Off /AS /Off " + onAp("Yes"), 1)
      << "<< /FT /Btn /Ff 33603584 /T (radio) /V /Off /Kids [8 0 R 9 0 R 10 0 R] >>"
      << widget("/Parent 7 0 R /AS /Off " + onAp("a"), 2) << widget("/Parent 7 0 R /AS /Off " + onAp("b"), 3)
      << widget("/Parent 7 0 R /AS /Off " + onAp("c"), 4)
      << widget("/FT /Ch /Ff 131072 /T (combo) /Opt [(one) (two) [(3) (three)]] /DA (/Helv 9 Tf 0 g)", 5)
      << widget("/FT /Ch /Ff 2097152 /T (list) /Opt [(red) (green) (blue)] /DA (/Helv 9 Tf 0 g)", 6)
      << widget("/FT /Btn /Ff 65536 /T (push) /H /P /MK << /CA (Go) >> /DA (/Helv 9 Tf 0 g)", 7)
      << widget("/FT /Sig /T (sig)", 8)
      << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [5 0 R 6 0 R 8 0 R 9 0 R 10 0 R 11 0 R "
         "12 0 R 13 0 R 14 0 R] >>"
      << "<< /Type /XObject /Subtype /Form /BBox [0 0 50 30] /Length 23 >>\nstream\n0 0 1 rg 0 0 50 30 re f\nendstream"
      << "<< /Type /XObject /Subtype /Form /BBox [0 0 50 30] /Length 0 >>\nstream\n\nendstream";
    return pdfOf(o);
}

// Opens with an empty password, and any answer but Opened gives null, so a file that needs a
// password counts as a failure here.
std::shared_ptr<GXPDFDocument> openDocument(const QString &path)
{
    auto doc = GXPDFDocument::newDocument();
    if (!doc || doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened)
        return nullptr;
    return doc;
}

// WriteOnly truncates, so an existing file is replaced. A short write also answers false.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

FormFile::FormFile(const QByteArray &pdf)
{
    const QString in = dir.filePath(QStringLiteral("in.pdf"));
    if (writeFile(in, pdf))
        open(in);
}

bool FormFile::open(const QString &path)
{
    // The fields and the page come from the old document, so they are let go before it is
    // replaced. References obtained from at() must not be used after this. If the new file doesn't
    // open, doc is left null, and save() must not be called then.
    fields.clear();
    page.reset();
    doc = openDocument(path);
    if (!doc)
        return false;
    page = doc->pageManager()->pageAtIndex(0);
    auto list = page ? GXPDFPageFields::pdfObject(page) : nullptr;
    if (list)
        fields = list->pageFields();
    return list != nullptr;
}

QString FormFile::save(const QString &name)
{
    // An empty string reports a failed save. The document stays open on the file it came from;
    // only reopen() switches to the saved copy.
    const QString out = dir.filePath(name);
    if (!doc->saveToPathSecurityProgress(out, nullptr, nullptr))
        return QString();
    qwtest::keepOutput(out);
    return out;
}

bool FormFile::reopen(const QString &name)
{
    const QString out = save(name);
    // When the save fails, open() is not reached, and the old document and its fields stay in
    // place.
    return !out.isEmpty() && open(out);
}

// The results are dropped on purpose: the corpus test wraps the call in EXPECT_NO_THROW, so what
// counts is that no getter throws. Getters tied to one kind are called only for that kind, and a
// new one belongs in the matching branch.
void readEveryProperty(GXPDFPageField &f)
{
    const quint32 kind = f.kind();
    f.name(), f.toolTips(), f.fieldKindDescription(), f.description(), f.rect();
    f.fontName(), f.fontSize(), f.fontColor(), f.rotate(), f.resizeFontSize(), f.resizeFontName();
    f.isReadOnly(), f.isRequired(), f.isExported(), f.isLocked(), f.isVisible(), f.isPrinted();
    // Widgets without a field type answer these as generic widgets.
    f.borderColor(), f.fillColor(), f.borderStyle(), f.borderWidth();
    if (kind == GXPDFPageFieldKindTextBox)
        f.alignment(), f.isMultiline(), f.isPasswordDisplay(), f.isFileSelect(), f.isScroller(), f.isCombined(),
            f.isRichText(), f.maxTextLength();
    if (kind == GXPDFPageFieldKindTextBox || kind == GXPDFPageFieldKindComboBox)
        f.isCheckSpelling();
    if (kind == GXPDFPageFieldKindComboBox || kind == GXPDFPageFieldKindListBox)
        f.isSort(), f.isCommitOnSelected();
    if (kind == GXPDFPageFieldKindComboBox)
        f.isAllowEdit();
    if (kind == GXPDFPageFieldKindListBox)
        f.isMultiSelect();
    if (kind == GXPDFPageFieldKindRadioBox)
        f.isUnison();
    if (kind == GXPDFPageFieldKindCheckBox || kind == GXPDFPageFieldKindRadioBox)
        f.innerShape();
    if (kind == GXPDFPageFieldKindButton)
        f.highlightMode(), f.isFitBounds(), f.isScaleProporitional(), f.iconScaleX(), f.iconScaleY(),
            f.labelIconLocation(), f.iconScaleStyle(), f.mouseUpCaption(), f.mouseOnCaption(), f.mouseDownCaption(),
            f.mouseUpIcon(), f.mouseOnIcon(), f.mouseDownIcon();
    // A page field may have no underlying field; the values are then skipped.
    if (auto field = f.field()) {
        field->value(), field->defaultValue(), field->controls(), field->name();
        if (kind == GXPDFPageFieldKindComboBox || kind == GXPDFPageFieldKindListBox)
            field->items();
    }
}

// The output is parsed whatever the exit code, since qpdf can warn and still print its JSON. If
// nothing parses, the result is an empty object.
QJsonObject qpdfJson(const QString &path, int *exitCode)
{
    QByteArray out;
    const int rc = qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--json=2"), path}, &out);
    if (exitCode)
        *exitCode = rc;
    return QJsonDocument::fromJson(out).object();
}

QList<QJsonObject> qpdfFields(const QJsonObject &json)
{
    QList<QJsonObject> fields;
    for (const QJsonValue &v : json.value("acroform").toObject().value("fields").toArray())
        fields << v.toObject();
    return fields;
}

// The second element of the "qpdf" array maps keys such as "obj:5 0 R" to objects. Only
// dictionaries come back: a stream is stored under another key than "value", so it gives an empty
// object, as do arrays and unknown references.
QJsonObject qpdfObject(const QJsonObject &json, const QString &ref)
{
    const QJsonObject objects = json.value("qpdf").toArray().at(1).toObject();
    return objects.value(QStringLiteral("obj:") + ref).toObject().value("value").toObject();
}

} // namespace formfix
