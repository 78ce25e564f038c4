/*
 * Reads and writes the destination of a go-to action. Page number and position are not stored
 * apart: their setters read the present destination, change a few fields of its record and write a
 * whole new destination through setDest.
 */
#include "GXPDFAction.h"

#include "GXPDFDestination.h"

using nsVellum::Ref;

// A macro, so that __func__ and __LINE__ name the accessor that uses it.
#define CHECK_GOTO() checkKind(nsVellum::IPDFAction::KindGoTo, __func__, "Goto", __LINE__)

nsVellum::IPDFActionGoTo *GXPDFAction::pdfActionGoTo() const
{
    CHECK_GOTO();
    return static_cast<nsVellum::IPDFActionGoTo *>(pdfAction());
}

std::shared_ptr<GXPDFDestination> GXPDFAction::dest() const
{
    CHECK_GOTO();
    auto d = Ref<nsVellum::IPDFDestination>::adopt(pdfActionGoTo()->GetDest());
    return d ? std::make_shared<GXPDFDestination>(d.get()) : nullptr;
}

void GXPDFAction::setDest(const std::shared_ptr<GXPDFDestination> &dest)
{
    CHECK_GOTO();
    if (!pdfActionGoTo()->SetDest(dest ? dest->pdfDestination() : nullptr))
        logEngineFailure("SetDest");
}

int64_t GXPDFAction::pageNum() const
{
    CHECK_GOTO();
    auto d = dest();
    // 0 is also the answer when there is no destination.
    return d ? d->pageNum() : 0;
}

void GXPDFAction::setPageNum(int64_t pageNum)
{
    CHECK_GOTO();
    auto current = dest();
    // With no destination yet the record starts value-initialised; otherwise the fields not set
    // below, such as left and top, carry over.
    nsVellum::IPDFDestination::PDFDestination record = current ? current->destinationInfo()
                                                                : nsVellum::IPDFDestination::PDFDestination{};
    record.type = nsVellum::IPDFDestination::DestXYZ;
    record.pageNumber = uint64_t(pageNum);
    record.zoom = 1.0f;
    setDest(GXPDFDestination::pdfObject(record));
}

QPointF GXPDFAction::position() const
{
    CHECK_GOTO();
    auto d = dest();
    return d ? d->position() : QPointF();
}

void GXPDFAction::setPosition(const QPointF &position)
{
    CHECK_GOTO();
    auto current = dest();
    nsVellum::IPDFDestination::PDFDestination record = current ? current->destinationInfo()
                                                                : nsVellum::IPDFDestination::PDFDestination{};
    // Page number and zoom carry over: a destination on page 3 moved to (72, 700) stays on page 3
    // with left 72 and top 700.
    record.type = nsVellum::IPDFDestination::DestXYZ;
    record.left = float(position.x());
    record.top = float(position.y());
    setDest(GXPDFDestination::pdfObject(record));
}
