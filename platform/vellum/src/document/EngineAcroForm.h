#pragma once
// The interactive form (AcroForm dictionary) of an engine document.

#include "EngineDocPart.h"

#include "vellum/AcroForm.h"

#include <string>

namespace nsVellum::engine {

class EngineAcroForm final : public EngineDocPart<IPDFAcroForm> {
public:
    // A new handle (one reference for the caller); the document is retained.
    static EngineAcroForm *create(EngineDocument *document);

    bool HasForm() override;
    int32_t GetFieldCount() override;
    IPDFField *GetField(int32_t index) override;
    bool GetNeedAppearances() override;
    IPDFFormFont *AddFormFont(IPDFFont *font) override;
    IPDFFormFont *FormFontByTag(IPDFByteString *tag) override;

    // The terminal field a widget annotation belongs to: the widget itself
    // when it carries a name or field type, else its nearest parent that does.
    static pdf_obj *terminalFieldOfWidget(fz_context *ctx, pdf_obj *widget);
    // Enters a font dictionary of doc into /AcroForm /DR /Font (making both
    // when missing) and answers its resource name; locked.
    static bool enterFormFont(fz_context *ctx, pdf_document *doc, pdf_obj *fontDict, std::string *tag);

private:
    explicit EngineAcroForm(EngineDocument *document);
    ~EngineAcroForm() override;
};

} // namespace nsVellum::engine
