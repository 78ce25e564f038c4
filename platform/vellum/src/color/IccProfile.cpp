#include "IccProfile.h"

#include "core/EngineContext.h"

#include "vellum/Unknown.h"

#include <algorithm>
#include <atomic>
#include <mutex>

namespace nsVellum::engine {
namespace {

void ignoreLcmsError(cmsContext, cmsUInt32Number, const char *)
{
    // Failures surface as the engine's result codes.
}

// One LittleCMS context for the process, reachable until exit.
cmsContext lcmsContext()
{
    static const cmsContext context = [] {
        cmsContext c = cmsCreateContext(nullptr, nullptr);
        cmsSetLogErrorHandlerTHR(c, ignoreLcmsError);
        return c;
    }();
    return context;
}

// Guards every transform cache and every profile LittleCMS reads while it
// builds a transform: the far end of one profile's transform may be another
// profile in use on another thread.
std::mutex &transformMutex()
{
    static std::mutex mutex;
    return mutex;
}

std::atomic<uint64_t> nextProfileId{1};

cmsHPROFILE newSrgbGrayProfile(cmsContext ctx)
{
    // The sRGB curve: IEC 61966-2-1 as LittleCMS's parametric type 4.
    const cmsFloat64Number srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
    cmsToneCurve *curve = cmsBuildParametricToneCurve(ctx, 4, srgb);
    if (!curve)
        return nullptr;
    cmsHPROFILE profile = cmsCreateGrayProfileTHR(ctx, cmsD50_xyY(), curve);
    cmsFreeToneCurve(curve);
    return profile;
}

} // namespace

struct IccProfile::Range {
    float low;
    float high;
    float lcmsScale; // LittleCMS takes float CMYK in percent
};

cmsUInt32Number IccProfile::formatOf(Model model)
{
    switch (model) {
    case Model::Gray: return TYPE_GRAY_FLT;
    case Model::RGB: return TYPE_RGB_FLT;
    case Model::CMYK: return TYPE_CMYK_FLT;
    case Model::Lab: return TYPE_Lab_FLT;
    }
    return 0;
}

int IccProfile::countOf(Model model)
{
    switch (model) {
    case Model::Gray: return 1;
    case Model::RGB: return 3;
    case Model::CMYK: return 4;
    case Model::Lab: return 3;
    }
    return 0;
}

IccProfile::Range IccProfile::rangeOf(Model model, int component)
{
    if (model == Model::Lab)
        return component == 0 ? Range{0, 100, 1} : Range{-128, 127, 1};
    return {0, 1, model == Model::CMYK ? 100.0f : 1.0f};
}

void IccProfile::toLcms(Model model, const float *in, float *out)
{
    for (int i = 0; i < countOf(model); ++i) {
        const Range r = rangeOf(model, i);
        // NaN falls to the low end rather than through the transform.
        const float v = in[i] >= r.low ? std::min(in[i], r.high) : r.low;
        out[i] = v * r.lcmsScale;
    }
}

void IccProfile::fromLcms(Model model, const float *in, float *out)
{
    for (int i = 0; i < countOf(model); ++i) {
        const Range r = rangeOf(model, i);
        // Float transforms are unbounded: colours outside the target's gamut
        // come back beyond its range and are clipped here.
        const float v = in[i] / r.lcmsScale;
        out[i] = v >= r.low ? std::min(v, r.high) : r.low;
    }
}

std::shared_ptr<IccProfile> IccProfile::open(const uint8_t *data, size_t size, int32_t *refusal)
{
    *refusal = Result::Ok;
    std::shared_ptr<IccProfile> profile(new IccProfile);
    {
        std::lock_guard<std::mutex> lock(transformMutex());
        profile->m_profile = cmsOpenProfileFromMemTHR(lcmsContext(), data, cmsUInt32Number(size));
    }
    if (!profile->m_profile) {
        *refusal = Result::Format;
        return nullptr;
    }
    switch (cmsGetColorSpace(profile->m_profile)) {
    case cmsSigGrayData: profile->m_model = Model::Gray; break;
    case cmsSigRgbData: profile->m_model = Model::RGB; break;
    case cmsSigCmykData: profile->m_model = Model::CMYK; break;
    case cmsSigLabData: profile->m_model = Model::Lab; break;
    default: *refusal = Result::NotSupported; return nullptr;
    }
    profile->m_count = countOf(profile->m_model);
    profile->m_id = nextProfileId++;
    // A profile no colour can be taken out of (no usable tables or curves)
    // is as good as damaged: refuse it now rather than on every conversion.
    if (!profile->transform(true, End::DeviceRGB, nullptr)) {
        *refusal = Result::Format;
        return nullptr;
    }
    return profile;
}

IccProfile::~IccProfile()
{
    std::lock_guard<std::mutex> lock(transformMutex());
    for (const auto &[key, transform] : m_transforms) {
        if (transform)
            cmsDeleteTransform(transform);
    }
    if (m_profile)
        cmsCloseProfile(m_profile);
}

IccProfile::Model IccProfile::modelOf(End end, const IccProfile *other)
{
    switch (end) {
    case End::DeviceGray: return Model::Gray;
    case End::DeviceRGB: return Model::RGB;
    case End::Lab: return Model::Lab;
    case End::Profile: return other->m_model;
    }
    return Model::RGB;
}

cmsHTRANSFORM IccProfile::transform(bool outward, End end, const IccProfile *other)
{
    std::lock_guard<std::mutex> lock(transformMutex());
    const auto key = std::make_tuple(outward, end, end == End::Profile ? other->m_id : uint64_t(0));
    if (auto found = m_transforms.find(key); found != m_transforms.end())
        return found->second;

    cmsContext ctx = lcmsContext();
    cmsHPROFILE far = nullptr;
    switch (end) {
    case End::DeviceGray: far = newSrgbGrayProfile(ctx); break;
    case End::DeviceRGB: far = cmsCreate_sRGBProfileTHR(ctx); break;
    case End::Lab: far = cmsCreateLab4ProfileTHR(ctx, cmsD50_xyY()); break;
    case End::Profile: far = other->m_profile; break;
    }
    cmsHTRANSFORM made = nullptr;
    if (far) {
        const Model farModel = modelOf(end, other);
        cmsHPROFILE from = outward ? m_profile : far;
        cmsHPROFILE to = outward ? far : m_profile;
        made = cmsCreateTransformTHR(ctx, from, formatOf(outward ? m_model : farModel), to,
                                     formatOf(outward ? farModel : m_model), INTENT_RELATIVE_COLORIMETRIC,
                                     cmsFLAGS_NOCACHE);
        if (end != End::Profile)
            cmsCloseProfile(far);
    }
    // A refusal is kept too, so a useless direction is not rebuilt each time.
    m_transforms.emplace(key, made);
    return made;
}

bool IccProfile::run(bool outward, End end, const IccProfile *other, const float *in, float *out)
{
    if (end == End::Profile && !other) {
        setLastError(Result::InvalidPointer);
        return false;
    }
    cmsHTRANSFORM t = transform(outward, end, other);
    if (!t) {
        setLastError(Result::NotSupported);
        return false;
    }
    const Model from = outward ? m_model : modelOf(end, other);
    const Model to = outward ? modelOf(end, other) : m_model;
    float source[4] = {};
    float result[4] = {};
    toLcms(from, in, source);
    cmsDoTransform(t, source, result, 1);
    fromLcms(to, result, out);
    return true;
}

bool IccProfile::convertTo(End target, const IccProfile *other, const float *in, float *out)
{
    return run(true, target, other, in, out);
}

bool IccProfile::convertFrom(End source, const IccProfile *other, const float *in, float *out)
{
    return run(false, source, other, in, out);
}

} // namespace nsVellum::engine
