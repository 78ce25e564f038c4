#pragma once
// A one-page form with a field of every kind, and the outside views of
// saved files (qpdf --json) the form tests compare against.

#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "form/GXPDFPageField.h"

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QTemporaryDir>

#include <memory>

namespace formfix {

// Widgets of the form page, in /Annots order.
enum Widget { Text, Check, RadioA, RadioB, RadioC, Combo, List, Push, Sig, WidgetCount };

// The form: text (MaxLen 20, /MK colours), check box (on state Yes), a radio
// group of three (on states a, b, c; RadiosInUnison and NoToggleToOff set),
// combo (three options, one a pair), multi-select list, push button, signature.
QByteArray formPdf();
// A PDF of object bodies (object 1 the catalog).
QByteArray pdfOf(const QList<QByteArray> &objects);
// A one-page form whose top-level fields are the given widget dictionary
// entries (objects 6 on, /P and /Subtype added); /Helv is Helvetica.
QByteArray formWith(const QList<QByteArray> &widgets, int pageRotate = 0);

std::shared_ptr<GXPDFDocument> openDocument(const QString &path);
bool writeFile(const QString &path, const QByteArray &bytes);

// An open copy of a PDF in a temporary folder.
struct FormFile {
    QTemporaryDir dir;
    std::shared_ptr<GXPDFDocument> doc;
    std::shared_ptr<GXPDFPage> page;
    QList<std::shared_ptr<GXPDFPageField>> fields;

    explicit FormFile(const QByteArray &pdf = formPdf());
    bool open(const QString &path);
    // Saves to the folder (kept for outside tools); empty on failure.
    QString save(const QString &name);
    // Saves and opens the saved file instead.
    bool reopen(const QString &name);
    GXPDFPageField &at(Widget w) { return *fields.at(w); }
    QString path(const QString &name) const { return dir.filePath(name); }
};

// Reads every property the field's kind has (the kind-specific ones only
// for their kinds).
void readEveryProperty(GXPDFPageField &field);

// qpdf --json=2 of a file; an empty object when it cannot be read.
QJsonObject qpdfJson(const QString &path, int *exitCode = nullptr);
// acroform.fields of qpdf's view.
QList<QJsonObject> qpdfFields(const QJsonObject &json);
// The value of an object ("obj:N 0 R" resolved) in qpdf's object table.
QJsonObject qpdfObject(const QJsonObject &json, const QString &ref);

} // namespace formfix
