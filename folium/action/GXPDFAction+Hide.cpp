/*
 * Reads and writes a hide action's flag and its field names, converting the names with namesFrom
 * and namesTo. Each accessor checks the kind first, as the downcast itself checks nothing at run
 * time.
 */
#include "GXPDFAction.h"

using nsVellum::Ref;

#define CHECK_HIDE() checkKind(nsVellum::IPDFAction::KindHide, __func__, "Hide", __LINE__)

nsVellum::IPDFActionHide *GXPDFAction::pdfActionHide() const
{
    CHECK_HIDE();
    return static_cast<nsVellum::IPDFActionHide *>(pdfAction());
}

bool GXPDFAction::isHide() const
{
    CHECK_HIDE();
    return pdfActionHide()->GetHide();
}

void GXPDFAction::setIsHide(bool hide)
{
    CHECK_HIDE();
    pdfActionHide()->SetHide(hide);
}

std::optional<QStringList> GXPDFAction::fields() const
{
    CHECK_HIDE();
    auto names = Ref<nsVellum::IPDFWideStringCollection>::adopt(pdfActionHide()->GetFieldNames());
    return namesFrom(names.get());
}

void GXPDFAction::setFields(const QStringList &fields)
{
    CHECK_HIDE();
    // An empty list still goes in as a collection with no entries, not as null.
    auto names = namesTo(fields);
    pdfActionHide()->SetFieldNames(names.get());
}
