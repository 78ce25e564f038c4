/*
 * Reads and writes the include flag and the field names of a form reset, each by an engine call of
 * its own, after a check of the kind.
 */
#include "GXPDFAction.h"

using nsVellum::Ref;

#define CHECK_RESET() checkKind(nsVellum::IPDFAction::KindResetForm, __func__, "ResetForm", __LINE__)

nsVellum::IPDFActionResetForm *GXPDFAction::pdfActionResetForm() const
{
    CHECK_RESET();
    return static_cast<nsVellum::IPDFActionResetForm *>(pdfAction());
}

bool GXPDFAction::isInclude() const
{
    CHECK_RESET();
    return pdfActionResetForm()->GetInclude();
}

void GXPDFAction::setIsInclude(bool include)
{
    CHECK_RESET();
    pdfActionResetForm()->SetInclude(include);
}

std::optional<QStringList> GXPDFAction::resetFields() const
{
    CHECK_RESET();
    auto names = Ref<nsVellum::IPDFWideStringCollection>::adopt(pdfActionResetForm()->GetFieldNames());
    // No collection gives nullopt, while a collection with no entries gives an empty list.
    return namesFrom(names.get());
}

void GXPDFAction::setResetFields(const QStringList &fields)
{
    CHECK_RESET();
    auto names = namesTo(fields);
    pdfActionResetForm()->SetFieldNames(names.get());
}
