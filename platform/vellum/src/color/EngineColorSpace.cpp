/*
 * Converts colours between spaces and builds the spaces and colours handed to callers. Both
 * conversion methods resolve the other space to a MuPDF one, then use fz_convert_color directly
 * when neither end has an ICC profile and convertWithProfiles otherwise. ICC bytes must pass
 * inspectIccProfile, then open in LittleCMS, before MuPDF builds its own space from them; the
 * resulting object holds both forms.
 */
#include "EngineColorSpace.h"

#include "ColorCreators.h"
#include "EngineColor.h"
#include "IccProfile.h"
#include "core/EngineContext.h"

#include "vellum/ColorSpaces.h"

#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace nsVellum::engine {
namespace {

bool convertColor(fz_context *ctx, fz_colorspace *ss, const float *sv, fz_colorspace *ds, float *dv)
{
    // MuPDF reports errors by jumping out of the call, so the conversion runs under fzGuard and
    // its outcome comes back as a bool.
    return fzGuard(ctx, [&] { fz_convert_color(ctx, ss, sv, ds, dv, nullptr, fz_default_color_params); });
}

fz_colorspace *newIccColorSpace(fz_context *ctx, enum fz_colorspace_type type, const uint8_t *data, size_t size)
{
    fz_colorspace *cs = nullptr;
    // fz_try rests on setjmp: a local changed inside it and read afterwards needs fz_var, or its
    // value may be stale after a throw.
    fz_var(cs);
    fz_buffer *buf = nullptr;
    fz_var(buf);
    fz_try(ctx)
    {
        // The bytes are copied, so the caller's profile data need not outlive the colour space.
        buf = fz_new_buffer_from_copied_data(ctx, data, size);
        cs = fz_new_icc_colorspace(ctx, type, 0, nullptr, buf);
    }
    // Drops only this function's reference, on success and failure alike; a null buffer is
    // accepted.
    fz_always(ctx) { fz_drop_buffer(ctx, buf); }
    fz_catch(ctx)
    {
        reportFzError(ctx);
        return nullptr;
    }
    return cs;
}

IccProfile *profileOf(IPDFColorSpace *space);

// The LittleCMS end standing for a space without a profile; Device CMYK has
// none (see convertWithProfiles).
bool deviceEnd(fz_context *ctx, fz_colorspace *cs, IccProfile::End *end)
{
    switch (fz_colorspace_type(ctx, cs)) {
    case FZ_COLORSPACE_GRAY: *end = IccProfile::End::DeviceGray; return true;
    case FZ_COLORSPACE_RGB: *end = IccProfile::End::DeviceRGB; return true;
    case FZ_COLORSPACE_LAB: *end = IccProfile::End::Lab; return true;
    default: return false;
    }
}

// A conversion with an ICC-based space at one end or both. Device CMYK is
// reached through sRGB and MuPDF's plain CMYK formulas, so that a profile's
// colour lands on the same CMYK as the equal sRGB colour of a device space.
bool convertWithProfiles(fz_context *ctx, IccProfile *sourceProfile, fz_colorspace *from, const float *in,
                         IccProfile *targetProfile, fz_colorspace *to, float *out)
{
    using End = IccProfile::End;
    // With a profile at both ends a single LittleCMS transform joins them, with no stop in sRGB.
    // Callers ensure that at least one profile is present, so past this line exactly one is.
    if (sourceProfile && targetProfile)
        return sourceProfile->convertTo(End::Profile, targetProfile, in, out);
    End end = End::DeviceRGB;
    if (sourceProfile) {
        if (deviceEnd(ctx, to, &end))
            return sourceProfile->convertTo(end, nullptr, in, out);
        // Reached when the target has no LittleCMS end, as with Device CMYK: the profile's colour
        // becomes three sRGB floats, which MuPDF then turns into four CMYK ones.
        float rgb[3];
        return sourceProfile->convertTo(End::DeviceRGB, nullptr, in, rgb)
            && convertColor(ctx, fz_device_rgb(ctx), rgb, to, out);
    }
    if (deviceEnd(ctx, from, &end))
        return targetProfile->convertFrom(end, nullptr, in, out);
    // The same detour the other way: MuPDF takes the source to sRGB first, and the profile is
    // entered from there.
    float rgb[3];
    return convertColor(ctx, from, in, fz_device_rgb(ctx), rgb)
        && targetProfile->convertFrom(End::DeviceRGB, nullptr, rgb, out);
}

uint32_t bigEndian32(const uint8_t *p)
{
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

// Packs four characters in the byte order bigEndian32 reads, so "acsp" gives 0x61637370. Being
// constexpr, it can serve as a case label.
constexpr uint32_t signature(const char (&s)[5])
{
    return (uint32_t(uint8_t(s[0])) << 24) | (uint32_t(uint8_t(s[1])) << 16) | (uint32_t(uint8_t(s[2])) << 8)
        | uint32_t(uint8_t(s[3]));
}

// Checks the profile's header and tag table before MuPDF sees it, and reads
// its data colour space. Answers the result code of a refusal, or Ok.
int32_t inspectIccProfile(const uint8_t *data, size_t size, enum fz_colorspace_type *type)
{
    constexpr size_t headerSize = 128;
    // The 128-byte header and the 4-byte tag count after it must be present before anything is
    // read.
    if (!data || size < headerSize + 4)
        return Result::Format;
    const uint32_t declared = bigEndian32(data);
    // The declared size may be smaller than the buffer but not larger; the checks below are
    // bounded by it, so trailing bytes do not count.
    if (declared < headerSize + 4 || declared > size || bigEndian32(data + 36) != signature("acsp"))
        return Result::Format;
    const uint32_t tagCount = bigEndian32(data + headerSize);
    // Dividing the room left by the 12-byte entry size avoids overflow in a multiplication: a
    // declared size of 156 leaves 24 bytes, so at most 2 tags.
    if (tagCount == 0 || tagCount > (declared - headerSize - 4) / 12)
        return Result::Format;
    for (uint32_t i = 0; i < tagCount; ++i) {
        const uint8_t *entry = data + headerSize + 4 + 12 * size_t(i);
        // The sum below is taken in 64 bits: offset 0xFFFFFFF0 with length 0x20 would wrap to 0x10
        // in 32 bits and pass the check.
        const uint64_t offset = bigEndian32(entry + 4);
        const uint64_t length = bigEndian32(entry + 8);
        if (offset < headerSize || offset + length > declared)
            return Result::Format;
    }
    const uint32_t deviceClass = bigEndian32(data + 12);
    // Device link and named colour profiles do not describe a plain colour space, so they are
    // refused as unsupported rather than as damaged.
    if (deviceClass == signature("link") || deviceClass == signature("nmcl"))
        return Result::NotSupported;
    switch (bigEndian32(data + 16)) {
    case signature("GRAY"): *type = FZ_COLORSPACE_GRAY; return Result::Ok;
    case signature("RGB "): *type = FZ_COLORSPACE_RGB; return Result::Ok;
    case signature("CMYK"): *type = FZ_COLORSPACE_CMYK; return Result::Ok;
    case signature("Lab "): *type = FZ_COLORSPACE_LAB; return Result::Ok;
    default: return Result::NotSupported;
    }
}

IccProfile *profileOf(IPDFColorSpace *space)
{
    // The cast gives null for a null space and for another implementation's, so both count as
    // having no profile.
    auto *own = dynamic_cast<EngineColorSpace *>(space);
    return own ? own->iccProfile() : nullptr;
}

} // namespace

EngineColorSpace::EngineColorSpace(fz_context *ctx, fz_colorspace *cs, int kind)
    : m_cs(fz_keep_colorspace(ctx, cs))
    , m_kind(kind)
    , m_count(fz_colorspace_n(ctx, cs))
{
}

// The profile must not be null. The count is read from m_profile, not from the parameter, which
// has been moved from by then; this relies on m_profile being declared before m_count.
EngineColorSpace::EngineColorSpace(fz_context *ctx, fz_colorspace *cs, std::shared_ptr<IccProfile> profile)
    : m_cs(fz_keep_colorspace(ctx, cs))
    , m_profile(std::move(profile))
    , m_kind(ColorSpaceKind::ICCBased)
    , m_count(m_profile->componentCount())
{
}

EngineColorSpace::~EngineColorSpace()
{
    if (fz_context *ctx = threadContext())
        fz_drop_colorspace(ctx, m_cs);
}

fz_colorspace *EngineColorSpace::resolve(fz_context *ctx, IPDFColorSpace *space)
{
    if (!space)
        return nullptr;
    // The pointer returned is borrowed on every path, so callers must not drop it.
    if (auto *own = dynamic_cast<EngineColorSpace *>(space))
        return own->fzColorSpace();
    fz_colorspace *cs = nullptr;
    switch (space->GetKind()) {
    case ColorSpaceKind::DeviceGray: cs = fz_device_gray(ctx); break;
    case ColorSpaceKind::DeviceRGB: cs = fz_device_rgb(ctx); break;
    case ColorSpaceKind::DeviceCMYK: cs = fz_device_cmyk(ctx); break;
    default: return nullptr;
    }
    // MuPDF reads and writes as many floats as its own space has, so a space that claims DeviceRGB
    // but reports 4 components is refused.
    return space->GetComponentCount() == fz_colorspace_n(ctx, cs) ? cs : nullptr;
}

bool EngineColorSpace::ConvertFrom(IPDFColorSpace *source, const float *sourceComponents, float *result)
{
    fz_context *ctx = threadContext();
    if (!ctx) {
        setLastError(Result::TypeInitialization);
        return false;
    }
    if (!sourceComponents || !result) {
        setLastError(Result::InvalidPointer);
        return false;
    }
    fz_colorspace *from = resolve(ctx, source);
    if (!from) {
        // A missing source and one that has no MuPDF counterpart both resolve to null; the error
        // code tells them apart.
        setLastError(source ? Result::NotSupported : Result::InvalidPointer);
        return false;
    }
    IccProfile *sourceProfile = profileOf(source);
    // A profile at either end is enough to leave the plain MuPDF route, since this space may be
    // the ICC-based one or the source may be.
    if (sourceProfile || m_profile)
        return convertWithProfiles(ctx, sourceProfile, from, sourceComponents, m_profile.get(), m_cs, result);
    return convertColor(ctx, from, sourceComponents, m_cs, result);
}

bool EngineColorSpace::Convert(const float *components, IPDFColorSpace *target, float *result)
{
    fz_context *ctx = threadContext();
    if (!ctx) {
        setLastError(Result::TypeInitialization);
        return false;
    }
    if (!components || !result) {
        setLastError(Result::InvalidPointer);
        return false;
    }
    fz_colorspace *to = resolve(ctx, target);
    if (!to) {
        setLastError(target ? Result::NotSupported : Result::InvalidPointer);
        return false;
    }
    // Mirrors ConvertFrom with this space as the source: the result buffer must hold the target's
    // component count, not this space's.
    IccProfile *targetProfile = profileOf(target);
    if (m_profile || targetProfile)
        return convertWithProfiles(ctx, m_profile.get(), m_cs, components, targetProfile, to, result);
    return convertColor(ctx, m_cs, components, to, result);
}

IPDFColorSpace *newColorSpace(int kind)
{
    fz_context *ctx = threadContext();
    if (!ctx) {
        setLastError(Result::TypeInitialization);
        return nullptr;
    }
    fz_colorspace *cs = nullptr;
    switch (kind) {
    case ColorSpaceKind::DeviceGray: cs = fz_device_gray(ctx); break;
    case ColorSpaceKind::DeviceRGB: cs = fz_device_rgb(ctx); break;
    case ColorSpaceKind::DeviceCMYK: cs = fz_device_cmyk(ctx); break;
    case ColorSpaceKind::Lab: cs = fz_device_lab(ctx); break;
    default:
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    // The device spaces are borrowed from the context; the constructor takes its own reference, so
    // nothing is dropped here.
    auto *space = new (std::nothrow) EngineColorSpace(ctx, cs, kind);
    if (!space)
        setLastError(Result::OutOfMemory);
    return space;
}

IPDFColorSpace *newICCColorSpace(const uint8_t *profile, size_t size)
{
    fz_context *ctx = threadContext();
    if (!ctx) {
        setLastError(Result::TypeInitialization);
        return nullptr;
    }
    enum fz_colorspace_type type = FZ_COLORSPACE_NONE;
    // The type found here is later passed to MuPDF, and is set only when the answer is Ok.
    if (const int32_t refusal = inspectIccProfile(profile, size, &type); refusal != Result::Ok) {
        setLastError(refusal);
        return nullptr;
    }
    int32_t refusal = Result::Ok;
    // LittleCMS can still refuse a profile whose header and tag table are in order, for instance
    // when no transform can be built out of it.
    std::shared_ptr<IccProfile> applied = IccProfile::open(profile, size, &refusal);
    if (!applied) {
        setLastError(refusal);
        return nullptr;
    }
    fz_colorspace *cs = newIccColorSpace(ctx, type, profile, size);
    // newIccColorSpace has already reported the error.
    if (!cs)
        return nullptr;
    auto *space = new (std::nothrow) EngineColorSpace(ctx, cs, std::move(applied));
    // The constructor took its own reference, so the one from creation is dropped; if the
    // allocation failed, this releases the MuPDF space.
    fz_drop_colorspace(ctx, cs);
    if (!space)
        setLastError(Result::OutOfMemory);
    return space;
}

IPDFColor *newColor(IPDFColorSpace *space, const float *components, int count)
{
    if (!space || (count > 0 && !components)) {
        setLastError(Result::InvalidPointer);
        return nullptr;
    }
    // A count of 0 with null components passes the pointer check and is refused here as an invalid
    // argument. The count must match the space, since conversions read that many floats without
    // being told the length.
    if (count != space->GetComponentCount() || count <= 0) {
        setLastError(Result::InvalidArgument);
        return nullptr;
    }
    auto *color = new (std::nothrow) EngineColor(space, std::vector<float>(components, components + count));
    if (!color)
        setLastError(Result::OutOfMemory);
    return color;
}

} // namespace nsVellum::engine
