/*
 * Reads and writes the target, the flag word and the field names of a submit-form action. The flag
 * queries fetch the word again through submitFlag and test bits in it, so the kind check made
 * there covers them too; submitFieldDataFlag looks at the names instead.
 */
#include "GXPDFAction.h"

#include "values/strings/GXPDFString.h"

using nsVellum::Ref;

#define CHECK_SUBMIT() checkKind(nsVellum::IPDFAction::KindSubmitForm, __func__, "Submit", __LINE__)

nsVellum::IPDFActionSubmitForm *GXPDFAction::pdfActionSubmitForm() const
{
    CHECK_SUBMIT();
    return static_cast<nsVellum::IPDFActionSubmitForm *>(pdfAction());
}

QString GXPDFAction::submitFile() const
{
    CHECK_SUBMIT();
    auto bytes = Ref<nsVellum::IPDFByteString>::adopt(pdfActionSubmitForm()->GetURL());
    auto text = GXPDFString::byteString(bytes.get());
    return text ? text->string() : QString();
}

void GXPDFAction::setSubmitFile(const QString &url)
{
    CHECK_SUBMIT();
    auto text = GXPDFString::string(url);
    pdfActionSubmitForm()->SetURL(text ? text->pdfByteString() : nullptr);
}

uint32_t GXPDFAction::submitFlag() const
{
    CHECK_SUBMIT();
    return pdfActionSubmitForm()->GetFlags();
}

void GXPDFAction::setSubmitFlag(uint32_t flags)
{
    CHECK_SUBMIT();
    // Replaces the whole word: to change one bit, start from submitFlag().
    pdfActionSubmitForm()->SetFlags(flags);
}

std::optional<QStringList> GXPDFAction::submitFields() const
{
    CHECK_SUBMIT();
    auto names = Ref<nsVellum::IPDFWideStringCollection>::adopt(pdfActionSubmitForm()->GetFieldNames());
    return namesFrom(names.get());
}

void GXPDFAction::setSubmitFields(const QStringList &fields)
{
    CHECK_SUBMIT();
    auto names = namesTo(fields);
    pdfActionSubmitForm()->SetFieldNames(names.get());
}

void GXPDFAction::setSubmitFields(std::nullopt_t)
{
    CHECK_SUBMIT();
    // Passes null, which the overload taking a list does not do even for an empty one, as namesTo
    // makes a collection in either case.
    pdfActionSubmitForm()->SetFieldNames(nullptr);
}

bool GXPDFAction::submitIncludeFlag() const { return submitFlag() & 1u; }
bool GXPDFAction::submitIncludeEmptyFields() const { return submitFlag() & 2u; }

int GXPDFAction::submitFileType() const
{
    // Tested from the highest bit down, and the first one set wins: 292 (256 + 32 + 4) gives 3, 36
    // gives 2, 4 gives 1 and 3 gives 0.
    const uint32_t flags = submitFlag();
    if (flags & 256u)
        return 3;
    if (flags & 32u)
        return 2;
    if (flags & 4u)
        return 1;
    return 0;
}

bool GXPDFAction::submitIncrementalChageFlag() const { return submitFlag() & 64u; }
bool GXPDFAction::submitCommentsFlag() const { return submitFlag() & 128u; }
bool GXPDFAction::submitConvertDataFlag() const { return submitFlag() & 512u; }

bool GXPDFAction::submitFieldDataFlag() const
{
    // Not a bit of the flag word: true only with at least one name, so no list and an empty list
    // both give false.
    const auto names = submitFields();
    return names && !names->isEmpty();
}
