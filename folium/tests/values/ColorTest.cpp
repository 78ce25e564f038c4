/*
 * Follows colours in both directions between QColor and the engine's colour objects. One group of
 * tests turns platform colours into model colours and looks at their component count, space kind
 * and values, then reads them back. The other lets the engine's factory make colours in device,
 * Lab and ICC spaces and wraps them, expecting either the matching QColor model or converted RGB.
 * Further tests cover the invalid colour, the three device spaces the model offers and conversions
 * that mix model and engine spaces.
 */
#include "values/color/GXPDFColor.h"
#include "values/color/GXPDFColorImp.h"
#include "values/color/GXPDFColorSpace.h"
#include "values/color/GXPDFColorSpaceImp.h"

#include "../../../platform/vellum/tests/IccProfileFixture.h"

#include <vellum/ColorSpaces.h>
#include <vellum/Factory.h>
#include <vellum/Ref.h>

#include <gtest/gtest.h>

#include <vector>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace color_tests {

using namespace nsVellum;

namespace {

// An invalid colour reports -1 components. Raising that to 0 keeps the cast to size_t from turning
// it into an enormous length.
std::vector<float> componentsOf(IPDFColor *color)
{
    std::vector<float> c(size_t(std::max(0, color->GetComponentCount())));
    EXPECT_TRUE(color->GetComponents(c.data()));
    return c;
}

// GetColorSpace hands over a reference, which adopt takes on without adding another. A colour with
// no space answers 0, a kind that none of the callers expects.
int kindOf(IPDFColor *color)
{
    auto space = Ref<IPDFColorSpace>::adopt(color->GetColorSpace());
    return space ? space->GetKind() : 0;
}

} // namespace

// The kind follows how the QColor was specified, not its numbers: 1 is one gray component, 2 is
// three RGB, 3 is four CMYK. HSV and HSL have no engine counterpart here and arrive as RGB. Alpha
// is dropped without scaling the components, so 0.2 at half opacity stays 0.2.
TEST(Colors, PlatformColoursReachTheEngineWithoutAlpha)
{
    struct Case {
        const char *name;
        QColor color;
        int kind;
        std::vector<float> components;
    };
    const Case cases[] = {
        {"rgb, half transparent", QColor::fromRgbF(0.2f, 0.4f, 0.6f, 0.5f), 2, {0.2f, 0.4f, 0.6f}},
        {"calibrated red, half transparent", QColor::fromRgbF(1, 0, 0, 0.5f).toExtendedRgb(), 2, {1, 0, 0}},
        {"device gray", GXPDFColor::deviceGray(0.25f), 1, {0.25f}},
        {"cmyk", QColor::fromCmykF(0.1f, 0.2f, 0.3f, 0.4f), 3, {0.1f, 0.2f, 0.3f, 0.4f}},
        {"hsv green", QColor::fromHsvF(1.0f / 3, 1, 1), 2, {0, 1, 0}},
        {"hsl blue", QColor::fromHslF(2.0f / 3, 1, 0.5f), 2, {0, 0, 1}},
        {"rgb gray stays rgb", QColor::fromRgbF(0.5f, 0.5f, 0.5f), 2, {0.5f, 0.5f, 0.5f}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto color = GXPDFColor::pdfObject(c.color);
        ASSERT_TRUE(color);
        EXPECT_EQ(int(c.components.size()), color->pdfColor()->GetComponentCount());
        EXPECT_EQ(c.kind, kindOf(color->pdfColor()));
        const std::vector<float> got = componentsOf(color->pdfColor());
        // Has to stop the test on a mismatch, because the loop below indexes both vectors by the
        // size of one.
        ASSERT_EQ(c.components.size(), got.size());
        for (size_t i = 0; i < got.size(); ++i)
            EXPECT_NEAR(c.components[i], got[i], 1e-4);

        auto space = color->colorSpace();
        ASSERT_TRUE(space);
        EXPECT_EQ(c.kind, space->kind());
        EXPECT_EQ(int(c.components.size()), space->componentCount());

        // Read back: same model where one exists, always opaque.
        const QColor back = color->color();
        EXPECT_EQ(1.0f, back.alphaF());
        auto clone = color->clone();
        ASSERT_TRUE(clone);
        // The clone is a separate engine object, yet it must read back as exactly the same colour.
        EXPECT_NE(color->pdfObject(), clone->pdfObject());
        EXPECT_EQ(back, clone->color());
    }

    const QColor gray = GXPDFColor::pdfObject(GXPDFColor::deviceGray(0.25f, 0.3f))->color();
    EXPECT_TRUE(GXPDFColor::isDeviceGray(gray));
    EXPECT_NEAR(0.25, gray.valueF(), 1e-4);
    EXPECT_EQ(QColor::Cmyk, GXPDFColor::pdfObject(QColor::fromCmykF(0.1f, 0.2f, 0.3f, 0.4f))->color().spec());
    const QColor red = GXPDFColor::pdfObject(QColor::fromRgbF(1, 0, 0, 0.5f).toExtendedRgb())->color();
    // The half-transparent extended RGB red returns as ordinary opaque red, the alpha being lost
    // on the way.
    EXPECT_EQ(QColor::fromRgbF(1, 0, 0), red);
    // Equal red, green and blue do not make a device gray; that depends on how the colour was
    // built.
    EXPECT_FALSE(GXPDFColor::isDeviceGray(QColor::fromRgbF(0.5f, 0.5f, 0.5f)));
}

// The wrapper factory answers null for an invalid QColor, so the engine-side object is built
// directly to see how it behaves when a caller gets hold of one.
TEST(Colors, InvalidColourHasNoComponentsAndNoSpace)
{
    EXPECT_FALSE(GXPDFColor::pdfObject(QColor()));

    auto empty = Ref<IPDFColor>::adopt(new GXPDFColorImp(QColor()));
    EXPECT_EQ(-1, empty->GetComponentCount());
    EXPECT_EQ(nullptr, empty->GetColorSpace());
    EXPECT_EQ(nullptr, empty->Clone());
    float c[4];
    EXPECT_FALSE(empty->GetComponents(c));

    // The wrapper passes the missing answers on as null pointers and an invalid QColor instead of
    // substituting a default such as black.
    GXPDFColor wrapper(empty.get());
    EXPECT_FALSE(wrapper.colorSpace());
    EXPECT_FALSE(wrapper.clone());
    EXPECT_FALSE(wrapper.color().isValid());
}

TEST(Colors, ModelSpacesAreDeviceSpacesOnly)
{
    struct Case {
        int asked;
        int kind;
        int count;
    };
    // Each case lists the kind asked for, the kind given and the component count. Kinds the model
    // does not offer, here 7 and 0, fall back to RGB with three components.
    for (const Case c : {Case{1, 1, 1}, Case{2, 2, 3}, Case{3, 3, 4}, Case{7, 2, 3}, Case{0, 2, 3}}) {
        auto space = GXPDFColorSpace::pdfObject(c.asked);
        EXPECT_EQ(c.kind, space->kind()) << c.asked;
        EXPECT_EQ(c.count, space->componentCount()) << c.asked;
        EXPECT_EQ(GXPDFColorSpace::DeviceColorSpace(c.kind), space->colorSpace().value());
    }
    auto rgb = Ref<IPDFColorSpace>::adopt(new GXPDFColorSpaceImp(2));
    const float in[3] = {1, 0, 0};
    float out[3];
    // A model space only describes itself and converts nothing, not even to its own kind.
    // Conversions have to be asked of an engine space.
    EXPECT_FALSE(rgb->Convert(in, rgb.get(), out));
    EXPECT_FALSE(rgb->ConvertFrom(rgb.get(), in, out));
}

namespace {

// Supplies colours and spaces made by the engine itself, as opposed to those the model creates
// from a QColor.
class EngineColors : public ::testing::Test {
protected:
    Ref<IPDFFactory> factory = Ref<IPDFFactory>::adopt(CreateFactory());

    std::shared_ptr<GXPDFColor> engineColor(IPDFColorSpace *space, std::vector<float> components)
    {
        auto color = Ref<IPDFColor>::adopt(factory->CreateColor(space, components.data(), int(components.size())));
        // The local reference is dropped on return, so the wrapper must hold its own. A colour the
        // engine refuses to make comes back as null.
        return color ? std::make_shared<GXPDFColor>(color.get()) : nullptr;
    }
    Ref<IPDFColorSpace> space(int kind) { return Ref<IPDFColorSpace>::adopt(factory->CreateColorSpace(kind)); }
    Ref<IPDFColorSpace> icc(const std::vector<uint8_t> &profile)
    {
        return Ref<IPDFColorSpace>::adopt(factory->CreateICCColorSpace(profile.data(), profile.size()));
    }
};

// Compares after conversion to RGB, so colours in other models can be checked too. The ASSERT
// leaves only this helper; the calling test goes on.
void expectRgb(const QColor &color, float r, float g, float b, float tolerance)
{
    ASSERT_TRUE(color.isValid());
    const QColor rgb = color.toRgb();
    EXPECT_NEAR(r, rgb.redF(), tolerance);
    EXPECT_NEAR(g, rgb.greenF(), tolerance);
    EXPECT_NEAR(b, rgb.blueF(), tolerance);
    EXPECT_EQ(1.0f, color.alphaF());
}

} // namespace

TEST_F(EngineColors, EngineColoursReadBackInTheirModelOrAsConvertedRgb)
{
    auto gray = space(ColorSpaceKind::DeviceGray);
    const QColor g = engineColor(gray.get(), {0.25f})->color();
    EXPECT_TRUE(GXPDFColor::isDeviceGray(g));
    EXPECT_NEAR(0.25, g.valueF(), 1e-4);

    auto rgb = space(ColorSpaceKind::DeviceRGB);
    const QColor r = engineColor(rgb.get(), {0.2f, 0.4f, 0.6f})->color();
    EXPECT_EQ(QColor::Rgb, r.spec());
    expectRgb(r, 0.2f, 0.4f, 0.6f, 1e-3f);

    auto cmyk = space(ColorSpaceKind::DeviceCMYK);
    const QColor k = engineColor(cmyk.get(), {0, 1, 1, 0})->color();
    EXPECT_EQ(QColor::Cmyk, k.spec());
    EXPECT_NEAR(1, k.magentaF(), 1e-4);

    // Lab and ICC spaces are converted by the engine space.
    auto lab = space(ColorSpaceKind::Lab);
    auto labWhite = engineColor(lab.get(), {100, 0, 0});
    expectRgb(labWhite->color(), 1, 1, 1, 0.02f);
    expectRgb(engineColor(lab.get(), {0, 0, 0})->color(), 0, 0, 0, 0.02f);
    // These are the Lab coordinates of sRGB red, a saturated colour near the edge of the RGB
    // range, hence the wider tolerance than for black and white.
    expectRgb(engineColor(lab.get(), {53.24f, 80.09f, 67.2f})->color(), 1, 0, 0, 0.08f);
    EXPECT_EQ(ColorSpaceKind::Lab, labWhite->colorSpace()->kind());
    // The raw kind is still reported, but the model's own enumeration has no member for Lab, so
    // the optional is empty.
    EXPECT_FALSE(labWhite->colorSpace()->colorSpace().has_value());
    expectRgb(labWhite->clone()->color(), 1, 1, 1, 0.02f);

    auto rgbProfile = icc(iccfixture::linearRgbProfile());
    ASSERT_TRUE(rgbProfile);
    // Uses components of 0 and 1 only, where a linear curve and the sRGB curve meet; the expected
    // result is therefore the same whichever curve applies.
    expectRgb(engineColor(rgbProfile.get(), {1, 0, 0})->color(), 1, 0, 0, 0.02f);
    expectRgb(engineColor(rgbProfile.get(), {0, 0, 1})->color(), 0, 0, 1, 0.02f);
    auto grayProfile = icc(iccfixture::linearGrayProfile());
    ASSERT_TRUE(grayProfile);
    expectRgb(engineColor(grayProfile.get(), {1})->color(), 1, 1, 1, 0.02f);
    EXPECT_EQ(ColorSpaceKind::ICCBased, engineColor(grayProfile.get(), {0})->colorSpace()->kind());
}

TEST_F(EngineColors, EngineSpacesConvertIntoTheModelsDeviceSpaces)
{
    auto lab = space(ColorSpaceKind::Lab);
    auto modelCmyk = Ref<IPDFColorSpace>::adopt(new GXPDFColorSpaceImp(3));
    const float white[3] = {100, 0, 0};
    // Filled with -1 because the expected result is 0: a component that Convert failed to write
    // would go unnoticed in a zeroed array.
    float out[4] = {-1, -1, -1, -1};
    // White means no ink, so all four CMYK components come out near 0.
    ASSERT_TRUE(lab->Convert(white, modelCmyk.get(), out));
    for (float v : out)
        EXPECT_NEAR(0, v, 0.02);

    auto rgb = space(ColorSpaceKind::DeviceRGB);
    const float gray = 0.5f;
    auto modelGray = Ref<IPDFColorSpace>::adopt(new GXPDFColorSpaceImp(1));
    float rgbOut[3] = {};
    // The opposite direction: the engine space reads a value that belongs to a model space. One
    // gray of 0.5 spreads to RGB, of which green is sampled.
    ASSERT_TRUE(rgb->ConvertFrom(modelGray.get(), &gray, rgbOut));
    EXPECT_NEAR(0.5, rgbOut[1], 0.01);

    // A model colour handed to the engine keeps the engine's conversions working.
    auto modelColor = GXPDFColor::pdfObject(QColor::fromCmykF(0, 0, 0, 0));
    auto itsSpace = Ref<IPDFColorSpace>::adopt(modelColor->pdfColor()->GetColorSpace());
    const float paper[4] = {0, 0, 0, 0};
    // No ink in the space taken from the model colour must give white, so red is near 1.
    ASSERT_TRUE(rgb->ConvertFrom(itsSpace.get(), paper, rgbOut));
    EXPECT_NEAR(1, rgbOut[0], 0.01);
}

} // namespace color_tests
