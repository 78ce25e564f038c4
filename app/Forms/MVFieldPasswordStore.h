#pragma once
// What was typed into password fields, per open document and widget. Readers
// must never store a password field's value, so it stays here in memory: it
// never reaches /V, a data export or the log. Views reload from it and
// calculations read it while the document stays open.

#include <QString>

#include <optional>

class GXPDFDocument;
class GXPDFPageField;

class MVFieldPasswordStore {
public:
    static std::optional<QString> value(const GXPDFPageField &field);
    static void setValue(const GXPDFPageField &field, const QString &value);
    // What a calculation or a view reads: the typed value of a password field, else /V.
    static QString fieldValue(const GXPDFPageField &field);
    // Drops what a document's fields held (the document is closing).
    static void forgetDocument(const GXPDFDocument *document);
};
