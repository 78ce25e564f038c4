#include "values/color/GXPDFColor.h"
#include "values/color/GXPDFColorSpace.h"

#include "../../../platform/vellum/tests/IccProfileFixture.h"

#include <vellum/ColorSpaces.h>
#include <vellum/Factory.h>
#include <vellum/Ref.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace icc_color_tests {

using namespace nsVellum;

// A colour in an ICC-based space reads back as the RGB its profile gives,
// not as the same numbers taken for device values.
TEST(IccColors, ModelColourOfAnIccSpaceIsTheProfilesRgb)
{
    auto factory = Ref<IPDFFactory>::adopt(CreateFactory());
    ASSERT_TRUE(factory);
    auto srgb = [](double linear) { return float(1.055 * std::pow(linear, 1 / 2.4) - 0.055); };
    const float half = srgb(0.5), quarter = srgb(0.25); // 0.735, 0.537

    struct Case {
        const char *name;
        std::vector<uint8_t> profile;
        std::vector<float> components;
        float r, g, b;
    };
    const Case cases[] = {
        {"linear gray", iccfixture::linearGrayProfile(), {0.5f}, half, half, half},
        {"linear RGB", iccfixture::linearRgbProfile(), {0.5f, 0.25f, 0}, half, quarter, 0},
        {"linear RGB white", iccfixture::linearRgbProfile(), {1, 1, 1}, 1, 1, 1},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        auto space = Ref<IPDFColorSpace>::adopt(factory->CreateICCColorSpace(c.profile.data(), c.profile.size()));
        ASSERT_TRUE(space);
        auto engine = Ref<IPDFColor>::adopt(
            factory->CreateColor(space.get(), c.components.data(), int(c.components.size())));
        ASSERT_TRUE(engine);
        const GXPDFColor color(engine.get());
        EXPECT_EQ(ColorSpaceKind::ICCBased, color.colorSpace()->kind());
        const QColor rgb = color.color();
        ASSERT_TRUE(rgb.isValid());
        EXPECT_EQ(QColor::Rgb, rgb.spec());
        EXPECT_NEAR(c.r, rgb.redF(), 0.004);
        EXPECT_NEAR(c.g, rgb.greenF(), 0.004);
        EXPECT_NEAR(c.b, rgb.blueF(), 0.004);
        EXPECT_EQ(1.0f, rgb.alphaF());
    }
}

} // namespace icc_color_tests
