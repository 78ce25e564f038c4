#pragma once
// The interactive form (AcroForm dictionary) of an engine document.

#include "EngineDocPart.h"

#include "vellum/AcroForm.h"

#include <string>
#include <vector>

namespace nsVellum::engine {

class EngineAcroForm final : public EngineDocPart<IPDFAcroForm> {
public:
    // A new handle (one reference for the caller); the document is retained.
    static EngineAcroForm *create(EngineDocument *document);

    bool GetEnableUpdateAP() override { return m_enableUpdateAP; }
    bool SetEnableUpdateAP(bool on) override
    {
        m_enableUpdateAP = on;
        return true;
    }
    bool GetNeedContStruckAP() override;
    bool SetNeedContStruckAP(bool on) override;
    // Fonts: EngineAcroForm+FormFont.cpp.
    IPDFFont *AddSystemDefaultFont() override;
    IPDFFont *AddSystemFont(IPDFWideString *name, uint32_t charSet) override;
    IPDFFont *AddStandardFont(IPDFByteString *name) override;
    IPDFByteString *NativeFont(uint32_t charSet, IPDFUnknown *logFont) override;
    uint32_t NativeCharSet() override;
    IPDFFont *AddNativeFont(uint32_t charSet) override;
    IPDFFormFont *AddFormFont(IPDFFont *font) override;
    IPDFFormFontCollection *GetFormFonts() override;
    IPDFFormFont *FormFontByTag(IPDFByteString *tag) override;
    IPDFFormFont *FormFontByFontName(IPDFByteString *name) override;
    IPDFFormFont *NativeFormFont() override;
    IPDFFormFont *NativeFormFontWithTagByCharSet(uint32_t charSet) override;
    IPDFFormFont *FormFontTagByFont(IPDFFont *font) override;
    IPDFFormFont *AddNativeFormFontWithTagByCharSet(uint32_t charSet) override;
    IPDFFormFont *AddNativeFormFontWithTag() override;
    bool RemoveFormFont(IPDFFormFont *font) override;
    bool ValidateFieldName(IPDFWideString *name, uint32_t kind) override;
    IPDFFieldCollection *GetFields() override;
    IPDFFieldCollection *FieldByName(IPDFWideString *name) override;
    IPDFFieldCollection *GetCaculateOrders() override;
    bool SetCaculateOrders(IPDFFieldCollection *fields) override;
    bool HasXFAForm() override;
    IPDFFont *GetDefaultFormFont() override;
    bool SetDefaultFormFont(IPDFFont *font) override;
    // FDF: EngineAcroForm+FDF.cpp.
    IFDFDocument *ExportToFDF(IPDFWideString *path, bool simpleFileSpec) override;
    IFDFDocument *ExportToFDFWithOption(IPDFWideString *path, bool simpleFileSpec, IPDFFieldCollection *fields,
                                        bool include) override;
    bool ImportFromFDF(IFDFDocument *fdf) override;
    bool ResetForm() override;
    bool ResetFormWithOption(IPDFFieldCollection *fields, bool include) override;
    IPDFDefaultAppearance *GetDefaultAppearance() override;
    bool SetDefaultAppearance(IPDFDefaultAppearance *da) override;

    // The terminal field a widget annotation belongs to (see form/FieldTree.h).
    static pdf_obj *terminalFieldOfWidget(fz_context *ctx, pdf_obj *widget);
    // Enters a font dictionary of doc into /AcroForm /DR /Font (making both
    // when missing) and answers its resource name; locked.
    static bool enterFormFont(fz_context *ctx, pdf_document *doc, pdf_obj *fontDict, std::string *tag);

private:
    explicit EngineAcroForm(EngineDocument *document);
    ~EngineAcroForm() override;
    // The terminal fields; locked.
    std::vector<pdf_obj *> terminals(fz_context *ctx, pdf_document *doc);
    IPDFFieldCollection *wrap(const std::vector<pdf_obj *> &fields);
    // The dictionaries of fields handed in; those of other engines are left out.
    std::vector<pdf_obj *> dictsOf(fz_context *ctx, IPDFFieldCollection *fields);
    // The terminal fields chosen by a list and its include flag.
    std::vector<pdf_obj *> chosen(fz_context *ctx, pdf_document *doc, IPDFFieldCollection *fields, bool include);

    bool m_enableUpdateAP = false;
};

} // namespace nsVellum::engine
