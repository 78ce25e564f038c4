/*
 * Checks the engine's colour conversion through ICC profiles. Profile bytes come from two helper
 * headers, become colour spaces through the fixture, and are converted to or from device, Lab and
 * other ICC spaces. Expected values come from LittleCMS reading the same bytes, from the sRGB
 * formula, or from the engine's own conversions chained through device RGB. Further tests pin down
 * refusal: a missing direction or an unusable profile must fail with a specific last error. The
 * final test shares one space between threads.
 */
#include "IccProfileFixture.h"
#include "LcmsProfiles.h"

#include "vellum/Color.h"
#include "vellum/ColorSpaces.h"
#include "vellum/Factory.h"
#include "vellum/Ref.h"

#include <gtest/gtest.h>

#include <cmath>
#include <thread>
#include <vector>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace icc_conversion_tests {

using namespace nsVellum;
using lcmsprofiles::Device;

namespace {

// sRGB's encoding of a linear value (IEC 61966-2-1).
float srgbEncoded(double linear)
{
    // The two pieces meet at about 0.0404, and the straight one makes 0 encode to exactly 0 where
    // the power piece would give -0.055.
    return float(linear <= 0.0031308 ? 12.92 * linear : 1.055 * std::pow(linear, 1 / 2.4) - 0.055);
}

class IccConversions : public ::testing::Test {
protected:
    // Must stay declared above rgb: members are initialised in declaration order, and rgb's
    // initialiser calls space(), which uses the factory.
    Ref<IPDFFactory> factory = Ref<IPDFFactory>::adopt(CreateFactory());
    Ref<IPDFColorSpace> rgb = space(ColorSpaceKind::DeviceRGB);

    Ref<IPDFColorSpace> space(int kind) { return Ref<IPDFColorSpace>::adopt(factory->CreateColorSpace(kind)); }
    Ref<IPDFColorSpace> icc(const std::vector<uint8_t> &bytes)
    {
        return Ref<IPDFColorSpace>::adopt(factory->CreateICCColorSpace(bytes.data(), bytes.size()));
    }
    std::vector<float> convert(IPDFColorSpace *from, std::vector<float> in, IPDFColorSpace *to)
    {
        // The target decides how many components come back. A component left unwritten stays at
        // -1, which no gray, RGB or CMYK expectation comes near.
        std::vector<float> out(size_t(to->GetComponentCount()), -1);
        // EXPECT, because the ASSERT macros need a function returning void. After a failure the
        // caller still gets the vector, so a second mismatch may be reported.
        EXPECT_TRUE(from->Convert(in.data(), to, out.data())) << GetPdfLastError();
        return out;
    }
    // The same conversion requested from the target's side, so the target is the first argument
    // here and the last one in convert().
    std::vector<float> convertFrom(IPDFColorSpace *into, IPDFColorSpace *from, std::vector<float> in)
    {
        std::vector<float> out(size_t(into->GetComponentCount()), -1);
        EXPECT_TRUE(into->ConvertFrom(from, in.data(), out.data())) << GetPdfLastError();
        return out;
    }
};

void expectNear(const std::vector<float> &expected, const std::vector<float> &actual, float tolerance)
{
    // A size mismatch leaves only this helper, before the loop could index past the shorter
    // vector; the calling test carries on.
    ASSERT_EQ(expected.size(), actual.size());
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_NEAR(expected[i], actual[i], tolerance) << "component " << i;
}

} // namespace

// Profiles whose curves differ from sRGB's: the result follows the profile,
// not the device space of its colour type.
TEST_F(IccConversions, ProfileCurvesAreAppliedIntoDeviceRgb)
{
    const float half = srgbEncoded(0.5), quarter = srgbEncoded(0.25); // 0.735, 0.537
    struct Case {
        const char *name;
        std::vector<uint8_t> profile;
        std::vector<float> in;
        std::vector<float> rgb;
    };
    // Linear curves make an ignored profile obvious: 0.5 must come out as 0.735, while reading it
    // as a device value would leave 0.5. The RGB case has sRGB's own primaries, so only the curves
    // change its numbers.
    const Case cases[] = {
        {"hand-made linear gray", iccfixture::linearGrayProfile(), {0.5f}, {half, half, half}},
        {"LittleCMS gamma 1 gray", lcmsprofiles::grayProfile(1.0), {0.5f}, {half, half, half}},
        {"linear sRGB primaries", iccfixture::linearRgbProfile(), {0.5f, 0.25f, 0}, {half, quarter, 0}},
        {"gamma 2.2 gray, black", lcmsprofiles::grayProfile(2.2), {0}, {0, 0, 0}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto source = icc(c.profile);
        ASSERT_TRUE(source) << GetPdfLastError();
        expectNear(c.rgb, convert(source.get(), c.in, rgb.get()), 0.003f);
        // Convert and ConvertFrom are separate entry points and must agree on the same expected
        // colour.
        expectNear(c.rgb, convertFrom(rgb.get(), source.get(), c.in), 0.003f);
    }
}

TEST_F(IccConversions, WideGamutColoursAreMappedAndClippedIntoSrgb)
{
    const auto wide = lcmsprofiles::wideGamutRgbProfile();
    auto source = icc(wide);
    ASSERT_TRUE(source) << GetPdfLastError();
    const std::vector<float> samples[] = {{0, 1, 0}, {1, 0, 0}, {0.3f, 0.6f, 0.3f}, {0.2f, 0.4f, 0.8f}, {1, 1, 1}};
    for (const auto &s : samples) {
        SCOPED_TRACE(testing::Message() << s[0] << " " << s[1] << " " << s[2]);
        // expected() closes the target handle it is given, so each call needs a newly made one.
        const auto want = lcmsprofiles::expected(wide, s, lcmsprofiles::deviceProfile(Device::RGB));
        const auto got = convert(source.get(), s, rgb.get());
        expectNear(want, got, 0.002f);
        // The tolerance above would accept -0.001 against a clipped 0, so the range is checked
        // exactly as well.
        for (float v : got) {
            EXPECT_GE(v, 0.0f);
            EXPECT_LE(v, 1.0f);
        }
    }
    // Its mid green is far from the same numbers read as sRGB.
    const auto green = convert(source.get(), {0.3f, 0.6f, 0.3f}, rgb.get());
    EXPECT_GT(std::abs(green[0] - 0.3f) + std::abs(green[1] - 0.6f) + std::abs(green[2] - 0.3f), 0.1f);
}

// Every target kind of the engine, and the way back into the profile.
TEST_F(IccConversions, OtherTargetsAndTheWayBackFollowTheProfile)
{
    const auto wide = lcmsprofiles::wideGamutRgbProfile();
    auto source = icc(wide);
    auto gray = space(ColorSpaceKind::DeviceGray);
    auto lab = space(ColorSpaceKind::Lab);
    auto cmyk = space(ColorSpaceKind::DeviceCMYK);
    auto linearSrgb = icc(iccfixture::linearRgbProfile());
    ASSERT_TRUE(source && gray && lab && cmyk && linearSrgb);
    const std::vector<float> colour = {0.2f, 0.7f, 0.4f};

    expectNear(lcmsprofiles::expected(wide, colour, lcmsprofiles::deviceProfile(Device::Gray)),
               convert(source.get(), colour, gray.get()), 0.002f);
    // Lab gets a wider tolerance because its L runs to 100, where the other targets' components
    // stay within 0 to 1.
    expectNear(lcmsprofiles::expected(wide, colour, lcmsprofiles::deviceProfile(Device::Lab)),
               convert(source.get(), colour, lab.get()), 0.05f);
    const auto linear = iccfixture::linearRgbProfile();
    expectNear(lcmsprofiles::expected(wide, colour, cmsOpenProfileFromMem(linear.data(), cmsUInt32Number(linear.size()))),
               convert(source.get(), colour, linearSrgb.get()), 0.002f);

    // CMYK is the profile's sRGB colour under the device CMYK formulas.
    const auto viaRgb = convert(source.get(), colour, rgb.get());
    // Both sides are engine results, as the helpers offer no LittleCMS profile for device CMYK.
    // The next check repeats this through ConvertFrom.
    expectNear(convert(rgb.get(), viaRgb, cmyk.get()), convert(source.get(), colour, cmyk.get()), 0.002f);
    expectNear(convertFrom(cmyk.get(), rgb.get(), viaRgb), convertFrom(cmyk.get(), source.get(), colour), 0.002f);

    // Into the profile: sRGB and Lab colours go through its inverse.
    std::vector<uint8_t> srgbBytes = lcmsprofiles::bytesOf(lcmsprofiles::deviceProfile(Device::RGB));
    const std::vector<float> srgbColour = {0.9f, 0.5f, 0.1f};
    // The roles are swapped here: sRGB supplies the source bytes and the wide profile is opened as
    // the target handle.
    expectNear(lcmsprofiles::expected(srgbBytes, srgbColour, cmsOpenProfileFromMem(wide.data(), cmsUInt32Number(wide.size()))),
               convertFrom(source.get(), rgb.get(), srgbColour), 0.002f);
    // Into the profile and back must restore the colour; the slightly larger tolerance covers two
    // conversions.
    expectNear(srgbColour, convert(source.get(), convertFrom(source.get(), rgb.get(), srgbColour), rgb.get()), 0.003f);
    const auto fromLab = convertFrom(source.get(), lab.get(), {50, 20, -30});
    expectNear({50, 20, -30}, convert(source.get(), fromLab, lab.get()), 0.5f);
    // And a CMYK colour arrives as its device RGB would.
    const std::vector<float> ink = {0.1f, 0.6f, 0.2f, 0.1f};
    expectNear(convertFrom(source.get(), rgb.get(), convert(cmyk.get(), ink, rgb.get())),
               convert(cmyk.get(), ink, source.get()), 0.002f);
}

TEST_F(IccConversions, CmykProfilesConvertOutButRefuseADirectionTheyLack)
{
    const auto printer = lcmsprofiles::cmykToLabOnlyProfile();
    auto source = icc(printer);
    ASSERT_TRUE(source) << GetPdfLastError();
    EXPECT_EQ(4, source->GetComponentCount());
    // Paper, one ink, a mixture and full black. For the mixture the profile's formula gives ink
    // (0.2 + 0.5 + 0.7) / 2 = 0.7, so L = 100 * 0.9 * 0.58 = 52.2, a = 60 * 0.3 = 18 and b = 70 *
    // 0.525 = 36.75. Full black gives L = 0.
    const std::vector<float> inks[] = {{0, 0, 0, 0}, {1, 0, 0, 0}, {0.2f, 0.5f, 0.7f, 0.1f}, {0, 0, 0, 1}};
    for (const auto &ink : inks) {
        SCOPED_TRACE(testing::Message() << ink[0] << " " << ink[1] << " " << ink[2] << " " << ink[3]);
        expectNear(lcmsprofiles::expected(printer, ink, lcmsprofiles::deviceProfile(Device::RGB)),
                   convert(source.get(), ink, rgb.get()), 0.003f);
    }
    // The profile has no table into CMYK: a clear failure, output untouched.
    const float red[3] = {1, 0, 0};
    float out[4] = {-1, -1, -1, -1};
    // Cleared first, so an error left by an earlier call cannot satisfy the NotSupported check.
    SetPdfLastError(Result::Ok);
    EXPECT_FALSE(source->ConvertFrom(rgb.get(), red, out));
    EXPECT_EQ(Result::NotSupported, GetPdfLastError());
    EXPECT_EQ(-1, out[0]);
}

TEST_F(IccConversions, ProfilesLittleCmsCannotUseAreRefused)
{
    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
    };
    // profile() gives each case a complete header and tag table, so the refusal has to come from
    // the tags that are absent or of the wrong type.
    const Case cases[] = {
        // Header and description only: nothing to convert with.
        {"CMYK without tables", iccfixture::profile("prtr", "CMYK", {{"desc", iccfixture::descTag("cmyk")}})},
        {"RGB without colorants", iccfixture::profile("mntr", "RGB ", {{"desc", iccfixture::descTag("rgb")}})},
        {"gray curve of the wrong type",
         iccfixture::profile("mntr", "GRAY", {{"kTRC", iccfixture::xyzTag(1, 1, 1)}})},
    };
    for (const Case &c : cases) {
        SetPdfLastError(Result::Ok);
        EXPECT_FALSE(icc(c.bytes)) << c.name;
        EXPECT_EQ(Result::Format, GetPdfLastError()) << c.name;
    }
}

// The engine converts from worker threads; a shared space gives every thread
// the single-threaded answer, including while its transforms are first made.
TEST_F(IccConversions, ASpaceConvertsFromManyThreadsAtOnce)
{
    const auto wide = lcmsprofiles::wideGamutRgbProfile();
    auto source = icc(wide);
    auto gray = space(ColorSpaceKind::DeviceGray);
    auto lab = space(ColorSpaceKind::Lab);
    ASSERT_TRUE(source && gray && lab);
    const std::vector<float> colour = {0.3f, 0.6f, 0.3f};
    const auto wantRgb = lcmsprofiles::expected(wide, colour, lcmsprofiles::deviceProfile(Device::RGB));
    const auto wantGray = lcmsprofiles::expected(wide, colour, lcmsprofiles::deviceProfile(Device::Gray));

    // One counter per worker, sized before any thread starts. Each thread writes only its own
    // element, so no lock is needed.
    std::vector<int> mismatches(8, 0);
    std::vector<std::thread> workers;
    for (size_t w = 0; w < mismatches.size(); ++w) {
        // The index is captured by value because the loop goes on changing it; the rest is
        // captured by reference and outlives the threads, which are joined below.
        workers.emplace_back([&, w] {
            for (int i = 0; i < 200; ++i) {
                // Sized for RGB, the larger target; a gray conversion is compared on its first
                // component only.
                float out[3] = {-1, -1, -1};
                // Worker 0 starts with gray and worker 1 with RGB, then both alternate, so the two
                // targets are in use at the same time from the first round.
                IPDFColorSpace *target = (i + int(w)) % 2 ? rgb.get() : gray.get();
                const auto &want = target == rgb.get() ? wantRgb : wantGray;
                if (!source->Convert(colour.data(), target, out)) {
                    ++mismatches[w];
                    continue;
                }
                for (size_t k = 0; k < want.size(); ++k)
                    mismatches[w] += std::abs(want[k] - out[k]) > 0.002f;
                float back[3];
                // Exercises the direction into the profile alongside the other one. Only success
                // is counted here, the values are not compared. The temporary vector lives until
                // the call has returned.
                mismatches[w] += !source->ConvertFrom(lab.get(), std::vector<float>{60, 10, 10}.data(), back);
            }
        });
    }
    // Joining must come before the counters are read, and a std::thread destroyed while still
    // joinable would end the process.
    for (auto &t : workers)
        t.join();
    for (size_t w = 0; w < mismatches.size(); ++w)
        EXPECT_EQ(0, mismatches[w]) << "worker " << w;
}

} // namespace icc_conversion_tests
