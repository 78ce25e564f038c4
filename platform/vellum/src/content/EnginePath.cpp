/*
 * Answers queries on a path's points and changes them by a matrix, with MuPDF doing the geometry.
 * Paths come from PathData or from a caller's items, converted by pathFromItems.
 */
#include "EnginePath.h"

#include "ContentOwner.h"

#include "core/EngineTypes.h"

namespace nsVellum::engine::content {

TPDFPoint<float> EnginePath::GetPoint(uint32_t index)
{
    if (index >= m_data.points.size())
        return {};
    return {m_data.points[index].x, m_data.points[index].y};
}

uint32_t EnginePath::GetPointType(uint32_t index)
{
    return index < m_data.types.size() ? m_data.types[index] : uint32_t(PDFPointMove);
}

PDFRectF EnginePath::GetBound(const TPDFMatrix<float> &matrix)
{
    const fz_rect r = m_data.bound(toFzMatrix(matrix));
    // A horizontal line has a bound without height, which MuPDF calls empty; it is still returned,
    // and only a path without points gets the default rectangle.
    return fz_is_empty_rect(r) && m_data.points.empty() ? PDFRectF() : fromFzRect(r);
}

bool EnginePath::Transform(const TPDFMatrix<float> &matrix)
{
    const fz_matrix m = toFzMatrix(matrix);
    // Tested before any point changes, so a refused matrix leaves the path as it was.
    if (!finite(m)) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    m_data.transform(m);
    return true;
}

IPDFPath *newPath(const PathData &data) { return new EnginePath(data); }

} // namespace nsVellum::engine::content

namespace nsVellum {

IPDFPath *CreatePdfPath(IPDFPathItems *items)
{
    if (!items) {
        engine::setLastError(Result::InvalidPointer);
        return nullptr;
    }
    return new engine::content::EnginePath(engine::content::pathFromItems(items));
}

} // namespace nsVellum
