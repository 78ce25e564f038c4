#include "vellum/Factory.h"
#include "vellum/Ref.h"

#include <gtest/gtest.h>

#include <cstring>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace factory_tests {

using namespace nsVellum;

TEST(EngineFactory, CrtHeapPropertyIsTheDocumentedGuid)
{
    const uint8_t expected[16] = {0xb9, 0x6b, 0x05, 0x5f, 0xed, 0x01, 0x28, 0x47,
                                  0xb1, 0x78, 0x0c, 0x0f, 0x14, 0x83, 0xdc, 0x51};
    EXPECT_EQ(0, std::memcmp(&use_crt_heap_guid, expected, 16));

    auto factory = Ref<IPDFFactory>::adopt(CreateFactory());
    ASSERT_TRUE(factory);
    void *address = nullptr;
    ASSERT_TRUE(factory->QueryProperty(use_crt_heap_guid, &address));
    ASSERT_NE(nullptr, address);

    const IID other = {1, 2, 3, {4, 5, 6, 7, 8, 9, 10, 11}};
    void *untouched = &address;
    EXPECT_FALSE(factory->QueryProperty(other, &untouched));
    EXPECT_EQ(static_cast<void *>(&address), untouched);
    EXPECT_EQ(Result::NoInterface, GetPdfLastError());
}

} // namespace factory_tests
