/*
 * Exercises the engine's colour spaces and colours through its factory: conversion in both
 * directions, spaces built from ICC profiles, refusal of bad input, and colours that outlive the
 * objects they came from. Tests obtain objects through a shared fixture, which wraps the returned
 * pointers in owning references. Conversions are compared with expected values within a tolerance,
 * while refusals are seen as a false result, in several cases together with the last-error code.
 */
#include "IccProfileFixture.h"
#include "LcmsProfiles.h"

#include "vellum/Color.h"
#include "vellum/ColorSpaces.h"
#include "vellum/Factory.h"
#include "vellum/Ref.h"

#include <gtest/gtest.h>

#include <array>
#include <vector>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace color_space_tests {

using namespace nsVellum;

namespace {

class EngineColorSpaces : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture object for each test, so no factory is shared between tests.
    // References local to a test body are released before this member is.
    Ref<IPDFFactory> factory = Ref<IPDFFactory>::adopt(CreateFactory());

    Ref<IPDFColorSpace> space(int kind) { return Ref<IPDFColorSpace>::adopt(factory->CreateColorSpace(kind)); }
    // Refused bytes must come back as a reference that tests false; the malformed-profile test
    // relies on that.
    Ref<IPDFColorSpace> icc(const std::vector<uint8_t> &bytes)
    {
        return Ref<IPDFColorSpace>::adopt(factory->CreateICCColorSpace(bytes.data(), bytes.size()));
    }
};

// Reads exactly three floats from actual. The checks are non-fatal, so one run reports every
// component that is off.
void expectNear(const std::array<float, 3> &expected, const float *actual, float tolerance)
{
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(expected[i], actual[i], tolerance) << "component " << i;
}

} // namespace

TEST_F(EngineColorSpaces, DeviceAndLabSpacesConvertToRgb)
{
    struct Case {
        int kind;
        int count;
        std::vector<float> components;
        std::array<float, 3> rgb;
        // Allowed difference per component. With 0.05, full cyan {1, 0, 0, 0} passes if red comes
        // out at 0.04, but not at 0.06.
        float tolerance;
    };
    const Case cases[] = {
        {ColorSpaceKind::DeviceGray, 1, {0.25f}, {0.25f, 0.25f, 0.25f}, 0.01f},
        {ColorSpaceKind::DeviceRGB, 3, {0.2f, 0.4f, 0.6f}, {0.2f, 0.4f, 0.6f}, 0.01f},
        {ColorSpaceKind::DeviceCMYK, 4, {0, 0, 0, 0}, {1, 1, 1}, 0.01f},
        {ColorSpaceKind::DeviceCMYK, 4, {1, 0, 0, 0}, {0, 1, 1}, 0.05f},
        {ColorSpaceKind::DeviceCMYK, 4, {0, 0, 0, 1}, {0, 0, 0}, 0.05f},
        {ColorSpaceKind::Lab, 3, {100, 0, 0}, {1, 1, 1}, 0.02f},
        {ColorSpaceKind::Lab, 3, {0, 0, 0}, {0, 0, 0}, 0.02f},
        // sRGB red in Lab; the engine's own Lab formula lands close to it.
        {ColorSpaceKind::Lab, 3, {53.24f, 80.09f, 67.2f}, {1, 0, 0}, 0.08f},
    };
    auto rgb = space(ColorSpaceKind::DeviceRGB);
    ASSERT_TRUE(rgb);
    for (const Case &c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " first component " << c.components[0]);
        auto source = space(c.kind);
        ASSERT_TRUE(source);
        EXPECT_EQ(c.kind, source->GetKind());
        EXPECT_EQ(c.count, source->GetComponentCount());
        // -1 is outside every expected range, so a component the conversion never wrote fails the
        // comparison.
        float out[3] = {-1, -1, -1};
        ASSERT_TRUE(source->Convert(c.components.data(), rgb.get(), out));
        expectNear(c.rgb, out, c.tolerance);
        float back[3] = {-1, -1, -1};
        // Asks for the same conversion from the destination's side; both routes must agree with
        // the same expected colour.
        ASSERT_TRUE(rgb->ConvertFrom(source.get(), c.components.data(), back));
        expectNear(c.rgb, back, c.tolerance);
    }
}

TEST_F(EngineColorSpaces, ConvertFromRgbIntoCmyk)
{
    auto cmyk = space(ColorSpaceKind::DeviceCMYK);
    auto rgb = space(ColorSpaceKind::DeviceRGB);
    const float red[3] = {1, 0, 0};
    float out[4] = {-1, -1, -1, -1};
    // Red {1, 0, 0} should give no cyan, full magenta and yellow, and no black: {0, 1, 1, 0}.
    ASSERT_TRUE(cmyk->ConvertFrom(rgb.get(), red, out));
    EXPECT_NEAR(0, out[0], 0.05);
    EXPECT_NEAR(1, out[1], 0.05);
    EXPECT_NEAR(1, out[2], 0.05);
    EXPECT_NEAR(0, out[3], 0.05);
}

TEST_F(EngineColorSpaces, RefusesUnknownKindsAndMissingArguments)
{
    for (int kind : {0, 5, 7, -1}) {
        EXPECT_FALSE(factory->CreateColorSpace(kind)) << kind;
        EXPECT_EQ(Result::InvalidArgument, GetPdfLastError());
    }
    auto rgb = space(ColorSpaceKind::DeviceRGB);
    // Left unset because each call below must fail, and nothing reads it afterwards.
    float out[3];
    const float in[3] = {0, 0, 0};
    EXPECT_FALSE(rgb->Convert(in, nullptr, out));
    EXPECT_EQ(Result::InvalidPointer, GetPdfLastError());
    EXPECT_FALSE(rgb->Convert(nullptr, rgb.get(), out));
    EXPECT_FALSE(rgb->ConvertFrom(rgb.get(), in, nullptr));
}

TEST_F(EngineColorSpaces, IccProfilesGiveSpacesOfTheirColourType)
{
    auto rgbIcc = icc(iccfixture::linearRgbProfile());
    ASSERT_TRUE(rgbIcc) << GetPdfLastError();
    EXPECT_EQ(ColorSpaceKind::ICCBased, rgbIcc->GetKind());
    EXPECT_EQ(3, rgbIcc->GetComponentCount());

    auto grayIcc = icc(iccfixture::linearGrayProfile());
    ASSERT_TRUE(grayIcc);
    EXPECT_EQ(ColorSpaceKind::ICCBased, grayIcc->GetKind());
    EXPECT_EQ(1, grayIcc->GetComponentCount());

    // Profiles are applied now, so a CMYK one needs real tables.
    auto cmykIcc = icc(lcmsprofiles::cmykToLabOnlyProfile());
    ASSERT_TRUE(cmykIcc);
    EXPECT_EQ(4, cmykIcc->GetComponentCount());

    // Primaries, black and white are the same in every matrix profile with
    // sRGB primaries, whatever its curves.
    auto rgb = space(ColorSpaceKind::DeviceRGB);
    const std::array<float, 3> samples[] = {{1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {0, 0, 0}, {1, 1, 1}};
    for (const auto &s : samples) {
        float out[3] = {-1, -1, -1};
        ASSERT_TRUE(rgbIcc->Convert(s.data(), rgb.get(), out));
        expectNear(s, out, 0.02f);
    }
    // A single gray component has to spread to all three RGB outputs.
    const float white = 1;
    float out[3] = {-1, -1, -1};
    ASSERT_TRUE(grayIcc->Convert(&white, rgb.get(), out));
    expectNear({1, 1, 1}, out, 0.02f);
}

TEST_F(EngineColorSpaces, MalformedIccProfilesAreRefused)
{
    const std::vector<uint8_t> good = iccfixture::linearRgbProfile();
    std::vector<uint8_t> badMagic = good;
    // Byte 36 starts the ICC header's file signature, so changing one byte there is enough to
    // spoil it.
    badMagic[36] = 'x';
    std::vector<uint8_t> overlong = good;
    // The first four bytes of an ICC profile declare its size; here they claim one byte more than
    // is supplied.
    iccfixture::put32(overlong, 0, uint32_t(good.size() + 1));
    std::vector<uint8_t> tagOutside = good;
    // The tag table's first entry starts at 132, after the 128-byte header and the four-byte tag
    // count. Its offset field is four bytes in, and now points just past the last byte.
    iccfixture::put32(tagOutside, 132 + 4, uint32_t(good.size()));
    // 100 bytes is less than the 128-byte ICC header.
    const std::vector<uint8_t> truncated(good.begin(), good.begin() + 100);

    struct Case {
        const char *name;
        std::vector<uint8_t> bytes;
        int32_t error;
    };
    // The first five entries are damaged data and must report Format. The last two name a profile
    // class or colour space the engine does not take, so they report NotSupported instead.
    const Case cases[] = {
        {"bad magic", badMagic, Result::Format},
        {"size beyond data", overlong, Result::Format},
        {"tag outside profile", tagOutside, Result::Format},
        {"truncated", truncated, Result::Format},
        {"empty", {}, Result::Format},
        {"device link", iccfixture::profile("link", "RGB ", {{"desc", iccfixture::descTag("l")}}), Result::NotSupported},
        {"hexachrome", iccfixture::profile("prtr", "6CLR", {{"desc", iccfixture::descTag("6")}}), Result::NotSupported},
    };
    for (const Case &c : cases) {
        // Clears the code left by the previous case; otherwise a stale Format could satisfy the
        // next check.
        SetPdfLastError(Result::Ok);
        EXPECT_FALSE(icc(c.bytes)) << c.name;
        EXPECT_EQ(c.error, GetPdfLastError()) << c.name;
    }
    EXPECT_FALSE(factory->CreateICCColorSpace(nullptr, 500));
}

TEST_F(EngineColorSpaces, ColoursKeepTheirSpaceAndComponents)
{
    auto cmyk = space(ColorSpaceKind::DeviceCMYK);
    const float components[4] = {0.1f, 0.2f, 0.3f, 0.4f};
    // The count must match the space: three components for four-component CMYK are refused.
    EXPECT_FALSE(factory->CreateColor(cmyk.get(), components, 3));
    EXPECT_EQ(Result::InvalidArgument, GetPdfLastError());
    EXPECT_FALSE(factory->CreateColor(nullptr, components, 4));

    auto color = Ref<IPDFColor>::adopt(factory->CreateColor(cmyk.get(), components, 4));
    ASSERT_TRUE(color);
    auto clone = Ref<IPDFColor>::adopt(color->Clone());
    // Both original references go before the clone is read, so the checks below depend only on
    // what the clone itself holds.
    color.reset();
    cmyk.reset(); // the clone keeps the space alive

    ASSERT_TRUE(clone);
    EXPECT_EQ(4, clone->GetComponentCount());
    float read[4] = {};
    ASSERT_TRUE(clone->GetComponents(read));
    for (int i = 0; i < 4; ++i)
        EXPECT_FLOAT_EQ(components[i], read[i]);
    // The returned space is adopted, so the getter hands over a reference that the caller must
    // release.
    auto itsSpace = Ref<IPDFColorSpace>::adopt(clone->GetColorSpace());
    ASSERT_TRUE(itsSpace);
    EXPECT_EQ(ColorSpaceKind::DeviceCMYK, itsSpace->GetKind());
}

} // namespace color_space_tests
