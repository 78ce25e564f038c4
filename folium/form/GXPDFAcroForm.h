#pragma once
// The document's interactive form: its fields, the calculation order, the
// fonts default appearances name, the form's default appearance and font,
// the test of a new field name, reset, and FDF export and import.
// Collection getters answer nothing when the engine gives no collection and
// an empty list when it has no elements.

#include "core/GXPDFDocObject.h"

#include <vellum/AcroForm.h>

#include <QList>
#include <QString>

#include <memory>
#include <optional>

class GXPDFDefaultAppearance;
class GXPDFFDocument;
class GXPDFField;
class GXPDFFont;
class GXPDFFormFont;

class GXPDFAcroForm : public GXPDFDocObject {
public:
    using FieldList = QList<std::shared_ptr<GXPDFField>>;

    // Adds a reference to the engine form; made by the document (docAcroForm).
    explicit GXPDFAcroForm(nsVellum::IPDFAcroForm *pdfObject);
    ~GXPDFAcroForm() override;

    using GXPDFObject::pdfObject;
    nsVellum::IPDFAcroForm *pdfAcroFormObject() const { return pdfObjectAs<nsVellum::IPDFAcroForm>(); }

    // The document's form object (its docAcroForm).
    static std::shared_ptr<GXPDFAcroForm> pdfObject(GXPDFDocument *document);

    bool enableUpdateAP() const;
    void setEnableUpdateAP(bool on);
    bool needContStruckAP() const;
    void setNeedContStruckAP(bool on);

    // Fonts of the document.
    std::shared_ptr<GXPDFFont> addSystemDefaultFont();
    std::shared_ptr<GXPDFFont> addSystemFontCharSet(const QString &name, quint32 charSet);
    std::shared_ptr<GXPDFFont> addStandardFont(const QString &name);
    QString nativeFontLogFont(quint32 charSet, nsVellum::IPDFUnknown *logFont);
    quint32 nativeCharSet() const;
    std::shared_ptr<GXPDFFont> addNativeFont(quint32 charSet);

    // Fonts of the form (GXPDFAcroForm+FormFont.cpp).
    std::shared_ptr<GXPDFFormFont> addFormFont(const std::shared_ptr<GXPDFFont> &font);
    std::optional<QList<std::shared_ptr<GXPDFFormFont>>> formFonts() const;
    std::shared_ptr<GXPDFFormFont> formFontByTag(const QString &tag);
    std::shared_ptr<GXPDFFormFont> formFontByFontName(const QString &name);
    std::shared_ptr<GXPDFFormFont> nativeFormFont();
    std::shared_ptr<GXPDFFormFont> nativeFormFontWithTagByCharSet(quint32 charSet);
    std::shared_ptr<GXPDFFormFont> formFontTagByFont(const std::shared_ptr<GXPDFFont> &font);
    std::shared_ptr<GXPDFFormFont> addNativeFormFontWithTagByCharSet(quint32 charSet);
    std::shared_ptr<GXPDFFormFont> addNativeFormFontWithTag();
    bool removeFormFont(const std::shared_ptr<GXPDFFormFont> &font);

    bool validateFieldNameKind(const QString &name, quint32 kind) const;
    std::optional<FieldList> fields() const;
    std::optional<FieldList> fieldByName(const QString &name) const;
    std::optional<FieldList> caculateOrders() const;
    void setCaculateOrders(const FieldList &fields);
    bool hasXFAForm() const;
    std::shared_ptr<GXPDFFont> defaultFormFont() const;
    void setDefaultFormFont(const std::shared_ptr<GXPDFFont> &font);

    // FDF (GXPDFAcroForm+FDF.cpp).
    std::shared_ptr<GXPDFFDocument> exportToFDFSimpleFileSpec(const QString &path, bool simpleFileSpec);
    std::shared_ptr<GXPDFFDocument> exportToFDFWithOptionSimpleFileSpecFieldsIncludeOrExclude(
        const QString &path, bool simpleFileSpec, const FieldList &fields, bool include);
    bool importFromFDF(const std::shared_ptr<GXPDFFDocument> &fdf);
    bool resetForm();
    bool resetFormWithOptionIncludeOrExclude(const FieldList &fields, bool include);

    std::shared_ptr<GXPDFDefaultAppearance> defaultAppearance() const;
    void setDefaultAppearance(const std::shared_ptr<GXPDFDefaultAppearance> &appearance);

    qint64 formAlignment() const { return m_formAlignment; }
    void setFormAlignment(qint64 alignment) { m_formAlignment = alignment; }

private:
    static std::optional<FieldList> fieldsFrom(nsVellum::IPDFFieldCollection *list);

    qint64 m_formAlignment = 0;
};
