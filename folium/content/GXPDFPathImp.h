#pragma once
// The engine's path items over a platform Bezier path: move 6, line 2,
// curve 4 4 4, close 3 (the subpath's start). Lists are built on first
// demand and kept, so the path must not change while the object lives.

#include "graphics/BezierPath.h"

#include <vellum/Content.h>

#include <QList>
#include <QPointF>

#include <optional>

namespace nsVellum {

class GXPDFPathImp final : public CPdfUnknown<IPDFPathItems> {
public:
    explicit GXPDFPathImp(std::optional<cocoa::BezierPath> path) : m_path(std::move(path)) {}
    uint32_t Count() override;
    TPDFPoint<float> GetPoint(uint32_t index) override;
    uint32_t GetPointType(uint32_t index) override;
    const std::optional<cocoa::BezierPath> &path() const { return m_path; }

private:
    ~GXPDFPathImp() override = default;
    void buildPoints();
    void buildTypes();
    std::optional<cocoa::BezierPath> m_path;
    std::optional<QList<QPointF>> m_points;
    std::optional<QList<uint32_t>> m_types;
};

} // namespace nsVellum
