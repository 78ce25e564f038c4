/*
 * Holds a path as a PathData value that each object owns alone. Clone copies that value, so
 * transforming a clone leaves the first path unchanged, and an index past the end reads as a
 * default point of type move.
 */
#pragma once
// IPDFPath over path data of our own.

#include "ContentModel.h"

#include "vellum/Content.h"

namespace nsVellum::engine::content {

class EnginePath final : public CPdfUnknown<IPDFPath> {
public:
    explicit EnginePath(PathData data) : m_data(std::move(data)) {}
    uint32_t Count() override { return uint32_t(m_data.points.size()); }
    TPDFPoint<float> GetPoint(uint32_t index) override;
    uint32_t GetPointType(uint32_t index) override;
    PDFRectF GetBound(const TPDFMatrix<float> &matrix) override;
    bool Transform(const TPDFMatrix<float> &matrix) override;
    IPDFPath *Clone() override { return new EnginePath(m_data); }

private:
    ~EnginePath() override = default;
    PathData m_data;
};

} // namespace nsVellum::engine::content
