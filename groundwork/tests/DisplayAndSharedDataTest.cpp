/*
 * Checks the display measurement against made-up displays, and the shared tables and keys by
 * value. The fixture's serve installs a provider that answers a fixed display and counts its
 * calls. TearDown removes it and forgets the cached resolution, because both are process-wide and
 * would reach into later tests. A test that wants a fresh measurement must reset the cache itself,
 * since serve swaps the provider alone.
 */
#include "display/MVDisplayResolution.h"
#include "display/MVDisplayResolutionTesting.h"
#include "shared/MVOCRLanguages.h"
#include "shared/MVSharedKeys.h"

#include <gtest/gtest.h>

#include "QtPrinters.h"

#include <cmath>

namespace {

// The sizes are QVariants so that a case can also pass a size as text.
MVMainDisplayInfo display(int pixelsWide, int pixelsHigh, const QVariant &mmWide, const QVariant &mmHigh)
{
    MVMainDisplayInfo info;
    info.pixelsWide = pixelsWide;
    info.pixelsHigh = pixelsHigh;
    info.information.insert(QStringLiteral("DisplayHorizontalImageSize"), mmWide);
    info.information.insert(QStringLiteral("DisplayVerticalImageSize"), mmHigh);
    return info;
}

class DisplayResolutionTest : public ::testing::Test {
protected:
    void TearDown() override
    {
        MVSetMainDisplayInfoProvider({});
        MVResetDeviceDPICacheForTesting();
    }
    // Serves `info` and counts how often the display is asked.
    void serve(const std::optional<MVMainDisplayInfo> &info)
    {
        // The provider holds a copy of the display but a bare pointer to the fixture, so it must
        // be gone before the fixture is; TearDown sees to that.
        MVSetMainDisplayInfoProvider([this, info] {
            ++m_asked;
            return info;
        });
    }
    int m_asked = 0;
};

} // namespace

TEST_F(DisplayResolutionTest, MeasuresFromPixelsAndMillimetres)
{
    // In the laptop case 286 mm is 11.26 inches, so 1440 pixels give 127.9 and the rounded value
    // is 128. In the two cases under an inch, 25 mm is 0.98 inch, and one short side is enough to
    // fail.
    const struct {
        const char *name;
        std::optional<MVMainDisplayInfo> info;
        int code;
        double horizontal, vertical, dpi;
    } cases[] = {
        {"laptop", display(1440, 900, 286, 179), 0, 1440 / (286 / double(25.4f)), 900 / (179 / double(25.4f)), 128},
        {"zero size", display(1440, 900, 0, 0), 1000, 0, 0, 72},
        {"under an inch", display(1440, 900, 25, 200), 1000, 0, 0, 72},
        {"height under an inch", display(1440, 900, 300, 25), 1000, 0, 0, 72},
        {"size as text", display(1440, 900, QStringLiteral("286"), QStringLiteral("179")), 1000, 0, 0, 72},
        {"no information", MVMainDisplayInfo{1440, 900, {}}, 1000, 0, 0, 72},
        {"no display", std::nullopt, 1000, 0, 0, 72},
    };
    for (const auto &c : cases) {
        serve(c.info);
        // Without this reset the 128 of the first case would answer for all the later ones.
        MVResetDeviceDPICacheForTesting();
        // No case yields -1, so the value shows whether an output was written.
        double h = -1, v = -1;
        EXPECT_EQ(GetMainDisplayDPI(&h, &v), c.code) << c.name;
        if (c.code == 0) {
            // The expected values divide by 25.4 in single precision, as the measured code does.
            // The double 25.4 differs by more than this comparison allows.
            EXPECT_DOUBLE_EQ(h, c.horizontal) << c.name;
            EXPECT_DOUBLE_EQ(v, c.vertical) << c.name;
        } else {
            EXPECT_EQ(h, -1) << c.name; // outputs untouched on failure
            EXPECT_EQ(v, -1) << c.name;
        }
        EXPECT_EQ(GetDeviceDPI(), c.dpi) << c.name;
    }
    EXPECT_NEAR(1440 / (286 / 25.4), 127.9, 0.05);
}

TEST_F(DisplayResolutionTest, FirstMeasurementIsKept)
{
    MVResetDeviceDPICacheForTesting();
    serve(display(1440, 900, 286, 179));
    EXPECT_EQ(GetDeviceDPI(), 128);
    EXPECT_EQ(m_asked, 1);
    // Measured anew, this display would give 72, so a further 128 shows that the cache answered.
    serve(display(1440, 900, 0, 0)); // the display changes later
    EXPECT_EQ(GetDeviceDPI(), 128);
    EXPECT_EQ(GetDeviceDPI(), 128);
    EXPECT_EQ(m_asked, 1); // never asked again
}

// No provider is set here, so the result comes from the machine's own screen or is the fallback of
// 72. The test therefore checks what holds for both: a positive whole number.
TEST_F(DisplayResolutionTest, RealScreenGivesAPositiveResolution)
{
    MVResetDeviceDPICacheForTesting();
    const double dpi = GetDeviceDPI();
    EXPECT_GT(dpi, 0);
    EXPECT_EQ(dpi, std::round(dpi));
}

TEST(DictionaryTest, IntegersOnlyFromNumbers)
{
    // The values cover the conversion's edges: fractions are cut towards zero, 1e20 and NaN do not
    // fit and give 0, and a number written as text is not parsed.
    const QVariantMap d{
        {QStringLiteral("int"), 42},
        {QStringLiteral("double"), 12.9},
        {QStringLiteral("negative"), -7.5},
        {QStringLiteral("string"), QStringLiteral("17")},
        {QStringLiteral("huge"), 1e20},
        {QStringLiteral("nan"), std::nan("")},
        {QStringLiteral("list"), QVariantList{1}},
    };
    const struct {
        const char *key;
        int32_t value;
    } cases[] = {{"int", 42}, {"double", 12}, {"negative", -7}, {"string", 0},
                 {"huge", 0}, {"nan", 0},     {"list", 0},      {"absent", 0}};
    for (const auto &c : cases)
        EXPECT_EQ(GetIntFromDictionaryForKey(d, QString::fromLatin1(c.key)), c.value) << c.key;
}

TEST(SharedDataTest, LanguageTablesAndKeys)
{
    // A wrong count stops the test at once, because the loop below uses it to index arrays of 25
    // entries.
    ASSERT_EQ(mMaxSupportedOCRLanguages20, 25);
    // The names are spelled as UTF-8 bytes. Some literals are split before an "a", which would
    // otherwise be read as one more digit of the hexadecimal escape.
    const struct {
        int slot;
        int32_t id;
        const char *name;
    } cases[] = {
        {0, 5, "English"},
        {2, 6, "Fran\xc3\xa7" "ais"},
        {6, 8, "E\xce\xbb\xce\xbb\xce\xb7\xce\xbd\xce\xb9\xce\xba\xce\xac"},
        {8, 13, "P\xd1\x83\xd1\x81\xd1\x81\xd0\xba\xd0\xb8\xd0\xb9"},
        {12, 17, "\xd0\xa3\xd0\xba\xd1\x80\xd0\xb0\xd1\x97\xd0\xbd\xd1\x81\xd1\x8c\xd0\xba" "a"},
        {16, 2, "Catal\xc3\xa0"},
        {17, 102, "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e"},
        {19, 100, "\xe7\xae\x80\xe4\xbd\x93\xe4\xb8\xad\xe6\x96\x87"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ocrLanguageRealIDList[c.slot], c.id) << c.slot;
        EXPECT_EQ(ocrShortLanguageNameList[c.slot], QString::fromUtf8(c.name)) << c.slot;
    }
    // Mixed scripts are deliberate: a Latin E, P and a.
    EXPECT_EQ(ocrShortLanguageNameList[6].at(0), QLatin1Char('E'));
    EXPECT_EQ(ocrShortLanguageNameList[8].at(0), QLatin1Char('P'));
    EXPECT_EQ(ocrShortLanguageNameList[12].back(), QLatin1Char('a'));

    // Collects the identifiers of the filled slots so that a duplicate is caught. Slots 20 to 24
    // must stay empty; a language added there has to move this bound as well.
    QList<int32_t> ids;
    for (long slot = 0; slot < mMaxSupportedOCRLanguages20; ++slot) {
        if (slot >= 20) {
            EXPECT_EQ(ocrLanguageRealIDList[slot], 0) << slot;
            EXPECT_TRUE(ocrShortLanguageNameList[slot].isNull()) << slot;
            continue;
        }
        EXPECT_FALSE(ocrShortLanguageNameList[slot].isEmpty()) << slot;
        EXPECT_FALSE(ids.contains(ocrLanguageRealIDList[slot])) << slot;
        ids << ocrLanguageRealIDList[slot];
    }

    // The texts are written out again so that a changed value fails here even if the constant
    // keeps its name.
    EXPECT_EQ(kFormImportDataPath, QStringLiteral("kFormImportDataPath"));
    EXPECT_EQ(kFormAddFilePath, QStringLiteral("kFormAddFilePath"));
    EXPECT_EQ(kFormIconPath, QStringLiteral("kFormIconPath"));
    EXPECT_EQ(kOpenFilePath, QStringLiteral("kOpenFilePath"));
    EXPECT_EQ(MVPDFDragFileDidOpenNotification, QStringLiteral("MVPDFDragFileDidOpenNotification"));
}
