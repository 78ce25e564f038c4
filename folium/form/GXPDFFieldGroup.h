#pragma once
// Names of new fields (a kind's base name and the first free number), names
// for a grid of copies, and the widgets that share a field's name. One
// instance is shared by the process, bound to the document last given.

#include "GXPDFPageFieldsDelegate.h"

#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

class GXPDFDocument;

class GXPDFFieldGroup {
public:
    explicit GXPDFFieldGroup(GXPDFDocument *document = nullptr) : m_document(document) {}

    // The shared instance, bound to the document first.
    static GXPDFFieldGroup *pdfObject(GXPDFDocument *document);
    // Both names must be given (else the kind assertion's exception).
    static void setFieldLocalizedNameLocalizedName(const QString &baseName, const QString &localizedName);

    void setDocument(GXPDFDocument *document) { m_document = document; }
    GXPDFDocument *pdfDocument() const { return m_document; }

    QString baseFieldName(quint32 kind) const;
    GXPDFPageFieldList allFields() const;
    bool fieldNameHasExisted(const QString &name) const;
    QString newFieldName(quint32 kind);
    // Null when the field has no name.
    std::optional<QStringList> nameBoxByFieldRowColumn(const std::shared_ptr<GXPDFPageField> &field, qint64 rows,
                                                       qint64 columns) const;
    GXPDFPageFieldList fieldsAtSameGroup(const std::shared_ptr<GXPDFPageField> &field) const;

    // For tests: the kind of the previous newFieldName request.
    static quint32 lastNewFieldKind();
    static void setLastNewFieldKind(quint32 kind);

private:
    static bool nameTaken(const QStringList &names, const QString &name);
    QStringList allNames() const;

    // Not owned: the document outlives the requests made on it.
    GXPDFDocument *m_document = nullptr;
};
