#pragma once
// An ICC profile opened with LittleCMS, with the transforms that take colours
// out of it and into it. Transforms are made on first use and kept for the
// profile's lifetime, one per (direction, other end); any thread may convert
// (transforms run without LittleCMS's one-pixel cache, which is not shared
// safely; making them is serialised).

#include <lcms2.h>

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <tuple>

namespace nsVellum::engine {

class IccProfile {
public:
    // The far end of a conversion. Device gray is gray with the sRGB curve,
    // device RGB is sRGB, Lab is CIE Lab relative to D50. Device CMYK has no
    // profile: callers reach it through device RGB with the engine's own
    // CMYK formulas, as the other kinds of space do.
    enum class End { DeviceGray, DeviceRGB, Lab, Profile };

    // Answers null and sets `refusal` when LittleCMS cannot read the profile
    // or cannot build a transform out of it.
    static std::shared_ptr<IccProfile> open(const uint8_t *data, size_t size, int32_t *refusal);

    ~IccProfile();
    IccProfile(const IccProfile &) = delete;
    IccProfile &operator=(const IccProfile &) = delete;

    int componentCount() const { return m_count; }

    // `other` is used only with End::Profile. Components are in the engine's
    // ranges (0..1, Lab L 0..100 and a/b -128..127), clamped on both sides.
    bool convertTo(End target, const IccProfile *other, const float *in, float *out);
    bool convertFrom(End source, const IccProfile *other, const float *in, float *out);

private:
    enum class Model { Gray, RGB, CMYK, Lab };
    struct Range;
    IccProfile() = default;

    static cmsUInt32Number formatOf(Model model);
    static int countOf(Model model);
    static Range rangeOf(Model model, int component);
    static Model modelOf(End end, const IccProfile *other);
    // Clamps engine components into LittleCMS's float encoding, and back.
    static void toLcms(Model model, const float *in, float *out);
    static void fromLcms(Model model, const float *in, float *out);

    cmsHTRANSFORM transform(bool outward, End end, const IccProfile *other);
    bool run(bool outward, End end, const IccProfile *other, const float *in, float *out);

    cmsHPROFILE m_profile = nullptr;
    Model m_model = Model::RGB;
    int m_count = 0;
    uint64_t m_id = 0;

    // (outward, far end, far profile id) -> transform, null when LittleCMS refused it.
    std::map<std::tuple<bool, End, uint64_t>, cmsHTRANSFORM> m_transforms;
};

} // namespace nsVellum::engine
