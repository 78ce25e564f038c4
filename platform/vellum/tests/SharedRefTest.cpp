// The four-byte shared references glyphs hold: ownership as std::shared_ptr
// gives it, across copies, conversions and threads.

#include "text/SharedRef.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using nsVellum::engine::text::SharedRef;

namespace {

struct Counted {
    explicit Counted(int *alive) : alive(alive) { ++*alive; }
    ~Counted() { --*alive; }
    int *alive;
    int value = 7;
};

struct Other {
    virtual ~Other() = default;
    double pad = 0;
};
// A base at a non-zero offset: the reference must point at the base part.
struct Both : Other, Counted {
    explicit Both(int *alive) : Counted(alive) {}
};

} // namespace

TEST(SharedRef, OwnsLikeSharedPtr)
{
    int alive = 0;
    std::weak_ptr<Counted> watch;
    {
        SharedRef<const Counted> a;
        EXPECT_FALSE(a);
        EXPECT_TRUE(a == nullptr);
        EXPECT_EQ(nullptr, a.get());
        EXPECT_FALSE(SharedRef<const Counted>(std::shared_ptr<Counted>()));

        auto made = std::make_shared<Counted>(&alive);
        watch = made;
        a = made;
        made.reset();
        ASSERT_TRUE(a);
        EXPECT_EQ(7, a->value);

        SharedRef<const Counted> b = a, c;
        c = std::move(b);
        EXPECT_FALSE(b);
        EXPECT_TRUE(a == c);
        a = nullptr;
        EXPECT_FALSE(watch.expired()) << "a copy still holds it";

        // Back to a std::shared_ptr: it shares the ownership and outlives the reference.
        std::shared_ptr<const Counted> back = c;
        EXPECT_TRUE(c == back);
        c = nullptr;
        EXPECT_EQ(1, alive);
        EXPECT_EQ(7, back->value);
    }
    EXPECT_TRUE(watch.expired());
    EXPECT_EQ(0, alive);

    // Another object in the same reference compares unequal and leaves the first.
    auto one = std::make_shared<Counted>(&alive), two = std::make_shared<Counted>(&alive);
    SharedRef<const Counted> r = one;
    EXPECT_FALSE(r == two);
    r = two;
    EXPECT_TRUE(r == two);
    EXPECT_EQ(1, one.use_count());
}

TEST(SharedRef, PointsAtTheBaseOfADerivedObject)
{
    int alive = 0;
    {
        auto both = std::make_shared<Both>(&alive);
        SharedRef<const Counted> r = both;
        EXPECT_EQ(static_cast<const Counted *>(both.get()), r.get());
        both.reset();
        EXPECT_EQ(7, r->value);
        std::shared_ptr<const Counted> back = r;
        EXPECT_EQ(r.get(), back.get());
    }
    EXPECT_EQ(0, alive);
}

TEST(SharedRef, CountsRightAcrossThreads)
{
    int alive = 0;
    {
        const SharedRef<const Counted> shared = std::make_shared<Counted>(&alive);
        std::vector<std::thread> threads;
        size_t sum[4] = {}, count[4] = {};
        for (int t = 0; t < 4; ++t) {
            threads.emplace_back([&, t] {
                // Copies of one reference and fresh ones taken and dropped at once.
                std::vector<SharedRef<const Counted>> held;
                for (int i = 0; i < 20000; ++i) {
                    held.push_back(shared);
                    held.push_back(std::shared_ptr<const Counted>(shared));
                    if (held.size() > 64)
                        held.erase(held.begin(), held.begin() + 32);
                }
                count[t] = held.size();
                for (const auto &r : held)
                    sum[t] += size_t(r->value);
            });
        }
        for (auto &thread : threads)
            thread.join();
        for (int t = 0; t < 4; ++t)
            EXPECT_EQ(7 * count[t], sum[t]);
        EXPECT_EQ(1, alive);
    }
    EXPECT_EQ(0, alive);
}
