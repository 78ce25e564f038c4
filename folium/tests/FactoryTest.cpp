/*
 * Checks how the engine's factory is created, shared between threads and asked for again after a
 * refusal, and who owns the objects it makes. A Share gets a creator function, calls it twice on
 * the first successful use and hands the same wrapper to later callers; a null from the creator
 * leaves nothing kept. Tests replace the creator to count or refuse requests. The last tests use
 * the real shared factory and read the engine's reference and live counts to prove that wrappers
 * neither leak nor share their objects.
 */
#include "inkout/CPDFRedactionImpl.h"
#include "inkout/CRedactionFactory.h"
#include "render/GXPDFContentRender.h"
#include "merge/GXPDFDocMerge.h"
#include "document/GXPDFDocument.h"
#include "merge/GXPDFFDocument.h"
#include "core/GXPDFFactory.h"
#include "redaction/GXPDFRedaction.h"

#include <vellum/Factory.h>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <barrier>
#include <thread>

namespace {
// The engine's CreateFactory, counted; refuses while `refusals` lasts.
struct CountingCreator {
    std::atomic<int> calls{0};
    std::atomic<int> refusals{0};
    // The returned function keeps a pointer to this object, so the object must outlive any Share
    // that holds the function.
    GXPDFFactory::EngineCreator creator()
    {
        return [this]() -> nsVellum::IPDFFactory * {
            // Counted before the refusal check, so a refused request counts as well.
            ++calls;
            if (refusals.load() > 0) {
                --refusals;
                return nullptr;
            }
            return CreateFactory();
        };
    }
};
} // namespace

TEST(GXPDFFactoryTest, MadeOnceUnderConcurrentFirstUse)
{
    CountingCreator counting;
    GXPDFFactory::Share share(counting.creator());
    constexpr int threadCount = 8;
    // Holds the threads until all eight have arrived, so that their first calls to get() really
    // overlap.
    std::barrier start(threadCount);
    // Sized in advance so that each thread writes to its own slot and no lock is needed.
    std::vector<std::shared_ptr<GXPDFFactory>> results(threadCount);
    std::vector<std::thread> threads;
    for (int i = 0; i < threadCount; ++i) {
        threads.emplace_back([&, i] {
            start.arrive_and_wait();
            results[i] = share.get();
        });
    }
    // The results may be read only after the joins, which make the threads' writes visible here.
    for (auto &t : threads)
        t.join();
    ASSERT_TRUE(results[0]);
    for (const auto &r : results)
        EXPECT_EQ(r, results[0]);
    EXPECT_EQ(counting.calls.load(), 2) << "a first factory for the heap switch, then the kept one";
    EXPECT_NE(results[0]->pdfFactory(), nullptr);
}

TEST(GXPDFFactoryTest, RefusalIsRetriedOnTheNextCall)
{
    // The engine refuses the first or the second request of the first call.
    for (int refused : {1, 2}) {
        int requests = 0;
        GXPDFFactory::Share share([&]() -> nsVellum::IPDFFactory * {
            return ++requests == refused ? nullptr : CreateFactory();
        });
        EXPECT_FALSE(share.get()) << refused;
        auto factory = share.get();
        ASSERT_TRUE(factory) << refused;
        EXPECT_EQ(share.get(), factory);
        // Refused at 1: the first call stops after one request and the second makes two, 3 in all.
        // Refused at 2: two requests, then two more, 4 in all. The third call adds none because
        // the factory is kept.
        EXPECT_EQ(requests, refused + 2);
    }
}

TEST(GXPDFFactoryTest, SetsTheEngineHeapSwitch)
{
    // Making the shared factory is what sets the switch, so this must come before the probe reads
    // it.
    ASSERT_TRUE(GXPDFFactory::shareFactory());
    auto probe = nsVellum::Ref<nsVellum::IPDFFactory>::adopt(CreateFactory());
    ASSERT_TRUE(probe);
    void *address = nullptr;
    if (!probe->QueryProperty(nsVellum::use_crt_heap_guid, &address) || !address)
        GTEST_SKIP() << "the engine offers no heap switch";
    EXPECT_EQ(*static_cast<int32_t *>(address), 1);
}

// Each block runs in a child process and reports through its exit code: in the first, 2 means a
// factory appeared despite the refusal and 3 means the retry failed or gave a different object.
// The creators set there don't reach the parent process.
TEST(GXPDFFactoryTest, SharedFactoryIsMadeOnceAndRetriedAfterARefusal)
{
    // This style starts the test program anew for the child. A plain fork would copy a shared
    // factory that an earlier test had already made.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // In a fresh process, so that the shared factory is not made yet.
    EXPECT_EXIT(
        {
            GXPDFFactory::setEngineCreator([]() -> nsVellum::IPDFFactory * { return nullptr; });
            if (GXPDFFactory::shareFactory())
                std::_Exit(2);
            GXPDFFactory::setEngineCreator(nullptr);
            auto shared = GXPDFFactory::shareFactory();
            std::_Exit(shared && shared == GXPDFFactory::shareFactory() ? 0 : 3);
        },
        ::testing::ExitedWithCode(0), "");

    // Concurrent first calls make it once: two engine requests in all.
    EXPECT_EXIT(
        {
            static std::atomic<int> requests{0};
            GXPDFFactory::setEngineCreator([]() -> nsVellum::IPDFFactory * {
                // The counter is static so that this function can reach it without a capture, and
                // atomic because several threads may get here.
                ++requests;
                return CreateFactory();
            });
            constexpr int threadCount = 8;
            std::barrier start(threadCount);
            std::vector<std::shared_ptr<GXPDFFactory>> results(threadCount);
            std::vector<std::thread> threads;
            for (int i = 0; i < threadCount; ++i) {
                threads.emplace_back([&, i] {
                    start.arrive_and_wait();
                    results[i] = GXPDFFactory::shareFactory();
                });
            }
            for (auto &t : threads)
                t.join();
            bool same = results[0] != nullptr;
            for (const auto &r : results)
                same = same && r == results[0];
            std::_Exit(same && requests.load() == 2 ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(GXPDFFactoryTest, CreateOperationsWrapNewEngineObjects)
{
    auto factory = GXPDFFactory::shareFactory();
    ASSERT_TRUE(factory);
    // Storing the calls as functions returning the common base type lets one loop check all four
    // kinds of wrapper.
    const std::pair<const char *, std::function<std::shared_ptr<GXPDFObject>()>> operations[] = {
        {"createDocument", [&] { return factory->createDocument(); }},
        {"createDocMerge", [&] { return factory->createDocMerge(); }},
        {"createRender", [&] { return factory->createRender(); }},
        {"createFdfDocument", [&] { return factory->createFdfDocument(); }},
    };
    for (const auto &[name, create] : operations) {
        auto a = create();
        auto b = create();
        ASSERT_TRUE(a && b) << name;
        ASSERT_NE(a->pdfObject(), nullptr) << name;
        EXPECT_NE(a->pdfObject(), b->pdfObject()) << name;
        // Release returns the count that is left, so this pair reads it without changing it. A
        // reference left over from creation would make it 2 instead of 1.
        a->pdfObject()->AddRef();
        EXPECT_EQ(a->pdfObject()->Release(), 1) << name << ": the wrapper holds the only reference";
    }
}

TEST(GXPDFFactoryTest, RedactionsAreIndependentAndNoPluginFactoryStaysAlive)
{
    auto factory = GXPDFFactory::shareFactory();
    ASSERT_TRUE(factory);
    // Redactions from other tests may still be alive, so the checks compare with this starting
    // count, not with zero.
    const long before = nsVellum::CPDFRedactionImpl::liveCount();
    {
        auto first = factory->createRedaction();
        auto second = factory->createRedaction();
        ASSERT_TRUE(first && second);
        EXPECT_NE(first->pdfObject(), second->pdfObject());
        EXPECT_EQ(nsVellum::CPDFRedactionImpl::liveCount(), before + 2);
        // Unlike the redaction count this one is absolute: a plugin factory must be gone as soon
        // as its redaction has been made.
        EXPECT_EQ(nsVellum::CRedactionFactory::liveCount(), 0);
        first->pdfObject()->AddRef();
        EXPECT_EQ(first->pdfObject()->Release(), 1) << "the wrapper holds the only reference";
    }
    EXPECT_EQ(nsVellum::CPDFRedactionImpl::liveCount(), before);

    // Asked for after the live counts are compared, since a shared redaction that stays alive
    // would upset them.
    auto shared = GXPDFRedaction::share();
    ASSERT_TRUE(shared);
    EXPECT_EQ(GXPDFRedaction::share(), shared);
}
