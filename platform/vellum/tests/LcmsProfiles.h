#pragma once
// Real ICC profiles made with LittleCMS for colour tests, and LittleCMS's own
// answer for a conversion, to hold the engine's results against.

#include <lcms2.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace lcmsprofiles {

// Serialises and closes `profile`.
inline std::vector<uint8_t> bytesOf(cmsHPROFILE profile)
{
    std::vector<uint8_t> bytes;
    cmsUInt32Number size = 0;
    if (profile && cmsSaveProfileToMem(profile, nullptr, &size)) {
        bytes.resize(size);
        if (!cmsSaveProfileToMem(profile, bytes.data(), &size))
            bytes.clear();
    }
    if (profile)
        cmsCloseProfile(profile);
    return bytes;
}

inline std::vector<uint8_t> grayProfile(double gamma)
{
    cmsToneCurve *curve = cmsBuildGamma(nullptr, gamma);
    auto bytes = bytesOf(cmsCreateGrayProfile(cmsD50_xyY(), curve));
    cmsFreeToneCurve(curve);
    return bytes;
}

// A matrix/TRC RGB profile of the given primaries (xy), D65 white and one gamma.
inline std::vector<uint8_t> rgbProfile(const std::array<double, 6> &xy, double gamma)
{
    cmsCIExyY white;
    cmsWhitePointFromTemp(&white, 6504);
    const cmsCIExyYTRIPLE primaries = {{xy[0], xy[1], 1}, {xy[2], xy[3], 1}, {xy[4], xy[5], 1}};
    cmsToneCurve *curve = cmsBuildGamma(nullptr, gamma);
    cmsToneCurve *curves[3] = {curve, curve, curve};
    auto bytes = bytesOf(cmsCreateRGBProfile(&white, &primaries, curves));
    cmsFreeToneCurve(curve);
    return bytes;
}

// Primaries wider than sRGB in every direction.
inline std::vector<uint8_t> wideGamutRgbProfile()
{
    return rgbProfile({0.7347, 0.2653, 0.1152, 0.8264, 0.1566, 0.0177}, 2.2);
}

// A printer profile with only a CMYK -> Lab table (no way back into it):
// lightness falls with ink, cyan pulls a toward green, yellow pulls b up.
inline std::vector<uint8_t> cmykToLabOnlyProfile()
{
    cmsHPROFILE profile = cmsCreateProfilePlaceholder(nullptr);
    cmsSetProfileVersion(profile, 4.3);
    cmsSetDeviceClass(profile, cmsSigOutputClass);
    cmsSetColorSpace(profile, cmsSigCmykData);
    cmsSetPCS(profile, cmsSigLabData);
    cmsStage *table = cmsStageAllocCLut16bit(nullptr, 5, 4, 3, nullptr);
    auto sampler = [](const cmsUInt16Number in[], cmsUInt16Number out[], void *) -> cmsInt32Number {
        const double c = in[0] / 65535.0, m = in[1] / 65535.0, y = in[2] / 65535.0, k = in[3] / 65535.0;
        const double ink = std::min(1.0, (c + m + y) / 2);
        const cmsCIELab lab = {100 * (1 - k) * (1 - 0.6 * ink), 60 * (m - c), 70 * (y - 0.5 * (c + m) * 0.5)};
        cmsFloat2LabEncoded(out, &lab);
        return 1;
    };
    cmsStageSampleCLut16bit(table, sampler, nullptr, 0);
    cmsPipeline *pipeline = cmsPipelineAlloc(nullptr, 4, 3);
    // The stored form needs curves around the table; identity ones do.
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 4, nullptr));
    cmsPipelineInsertStage(pipeline, cmsAT_END, table);
    cmsPipelineInsertStage(pipeline, cmsAT_END, cmsStageAllocToneCurves(nullptr, 3, nullptr));
    cmsWriteTag(profile, cmsSigAToB0Tag, pipeline);
    cmsPipelineFree(pipeline);
    cmsMLU *desc = cmsMLUalloc(nullptr, 1);
    cmsMLUsetASCII(desc, "en", "US", "test CMYK");
    cmsWriteTag(profile, cmsSigProfileDescriptionTag, desc);
    cmsMLUfree(desc);
    return bytesOf(profile);
}

enum class Device { Gray, RGB, Lab };

inline cmsHPROFILE deviceProfile(Device device)
{
    switch (device) {
    case Device::Gray: {
        const cmsFloat64Number srgb[5] = {2.4, 1 / 1.055, 0.055 / 1.055, 1 / 12.92, 0.04045};
        cmsToneCurve *curve = cmsBuildParametricToneCurve(nullptr, 4, srgb);
        cmsHPROFILE p = cmsCreateGrayProfile(cmsD50_xyY(), curve);
        cmsFreeToneCurve(curve);
        return p;
    }
    case Device::RGB: return cmsCreate_sRGBProfile();
    case Device::Lab: return cmsCreateLab4Profile(nullptr);
    }
    return nullptr;
}

inline cmsUInt32Number floatFormat(cmsColorSpaceSignature space)
{
    switch (space) {
    case cmsSigGrayData: return TYPE_GRAY_FLT;
    case cmsSigRgbData: return TYPE_RGB_FLT;
    case cmsSigCmykData: return TYPE_CMYK_FLT;
    default: return TYPE_Lab_FLT;
    }
}

// LittleCMS's relative colorimetric float conversion, clipped to 0..1 for
// gray and RGB. CMYK components are in 0..1 like the engine's.
inline std::vector<float> expected(const std::vector<uint8_t> &from, const std::vector<float> &in, cmsHPROFILE to)
{
    cmsHPROFILE source = cmsOpenProfileFromMem(from.data(), cmsUInt32Number(from.size()));
    const cmsColorSpaceSignature inSpace = cmsGetColorSpace(source);
    const cmsColorSpaceSignature outSpace = cmsGetColorSpace(to);
    cmsHTRANSFORM t = cmsCreateTransform(source, floatFormat(inSpace), to, floatFormat(outSpace),
                                         INTENT_RELATIVE_COLORIMETRIC, 0);
    cmsCloseProfile(source);
    cmsCloseProfile(to);
    std::vector<float> src(in);
    if (inSpace == cmsSigCmykData)
        for (float &v : src)
            v *= 100;
    std::vector<float> out(4, -1);
    if (t) {
        cmsDoTransform(t, src.data(), out.data(), 1);
        cmsDeleteTransform(t);
    }
    out.resize(size_t(cmsChannelsOf(outSpace)));
    if (outSpace != cmsSigLabData)
        for (float &v : out)
            v = std::clamp(v, 0.0f, 1.0f);
    return out;
}

} // namespace lcmsprofiles
