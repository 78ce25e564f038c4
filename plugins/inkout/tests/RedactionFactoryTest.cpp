/*
 * Checks the redaction plug-in's reference counting through its live-object counters, first on one
 * thread and then on eight, and the export of its creation function. The counters span the
 * process, so redaction objects are compared with a count taken beforehand.
 */
#include "inkout/CPDFRedactionImpl.h"
#include "inkout/CRedactionFactory.h"

#include <vellum/Ref.h>

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <thread>
#include <vector>

TEST(RedactionPlugin, FactoryAndObjectsAreOwnedByTheCaller)
{
    const long redactionsBefore = nsVellum::CPDFRedactionImpl::liveCount();
    nsVellum::IPDFRedactionFactory *factory = CreateRedactionFactory();
    ASSERT_NE(factory, nullptr);
    // This count is absolute, so the test needs every earlier factory to be gone.
    EXPECT_EQ(nsVellum::CRedactionFactory::liveCount(), 1);

    // Starting from -1 proves that the 0 below was written by the call.
    int32_t code = -1;
    auto first = nsVellum::Ref<nsVellum::IPDFRedaction>::adopt(factory->CreateRedactionObj(&code));
    EXPECT_EQ(code, 0);
    auto second = nsVellum::Ref<nsVellum::IPDFRedaction>::adopt(factory->CreateRedactionObj(nullptr));
    ASSERT_TRUE(first && second);
    EXPECT_NE(first.get(), second.get());
    EXPECT_EQ(nsVellum::CPDFRedactionImpl::liveCount(), redactionsBefore + 2);

    // Common operations: no properties, counts starting at 1.
    void *out = reinterpret_cast<void *>(0x1);
    // The marker value 0x1 shows that a refused query leaves the output pointer untouched.
    EXPECT_FALSE(first->QueryProperty(nsVellum::IID{}, &out));
    EXPECT_EQ(out, reinterpret_cast<void *>(0x1));
    EXPECT_EQ(first->AddRef(), 2);
    EXPECT_EQ(first->Release(), 1);

    // Objects outlive their factory.
    EXPECT_EQ(factory->Release(), 0);
    EXPECT_EQ(nsVellum::CRedactionFactory::liveCount(), 0);
    first.reset();
    second.reset();
    EXPECT_EQ(nsVellum::CPDFRedactionImpl::liveCount(), redactionsBefore);
}

TEST(RedactionPlugin, CountsHoldUnderConcurrentUse)
{
    auto factory = nsVellum::Ref<nsVellum::IPDFRedactionFactory>::adopt(CreateRedactionFactory());
    ASSERT_TRUE(factory);
    auto shared = nsVellum::Ref<nsVellum::IPDFRedaction>::adopt(factory->CreateRedactionObj(nullptr));
    // Taken after shared exists, so it includes that object; the 8000 objects made by the threads
    // must all be gone after the joins.
    const long before = nsVellum::CPDFRedactionImpl::liveCount();
    std::vector<std::thread> threads;
    for (int t = 0; t < 8; ++t) {
        threads.emplace_back([&] {
            for (int i = 0; i < 1000; ++i) {
                auto held = nsVellum::Ref<nsVellum::IPDFRedaction>::retain(shared.get());
                auto own = nsVellum::Ref<nsVellum::IPDFRedaction>::adopt(factory->CreateRedactionObj(nullptr));
            }
        });
    }
    for (auto &t : threads)
        t.join();
    EXPECT_EQ(nsVellum::CPDFRedactionImpl::liveCount(), before);
    // One reference held by shared plus this one: an update lost between the threads would give
    // another number.
    EXPECT_EQ(shared->AddRef(), 2);
    shared->Release();
}

TEST(RedactionPlugin, CreationFunctionIsExportedByName)
{
    // As a loader finds it: a plain C symbol with default visibility.
    void *self = ::dlopen(nullptr, RTLD_NOW);
    ASSERT_NE(self, nullptr);
    void *symbol = ::dlsym(self, "CreateRedactionFactory");
    ::dlclose(self);
    EXPECT_EQ(symbol, reinterpret_cast<void *>(&CreateRedactionFactory));
}
