// References: every object goes with its last reference, the scoped pointer
// gives back exactly the ones it drops, and parsing leaves nothing behind.

#include <quillcalc/QuillcalcCustomFormat.h>
#include <quillcalc/QuillcalcCustomizedCalculate.h>
#include <quillcalc/QuillcalcCustomizedValidate.h>
#include <quillcalc/QuillcalcDateFormat.h>
#include <quillcalc/QuillcalcEvaluate.h>
#include <quillcalc/QuillcalcNumberFormat.h>
#include <quillcalc/QuillcalcPercentFormat.h>
#include <quillcalc/QuillcalcPtr.h>
#include <quillcalc/QuillcalcSimplifiedField.h>
#include <quillcalc/QuillcalcSpecialFormat.h>
#include <quillcalc/QuillcalcTimeFormat.h>
#include <quillcalc/QuillcalcValidateRange.h>

#include <gtest/gtest.h>

#include <functional>
#include <thread>
#include <vector>

namespace reference_tests {

using namespace nsQuillcalc;

// Counts the references it is given back.
struct CountingPolicy {
    // Shared by every pointer that uses this policy, so a test sets it to zero before counting.
    static inline int released = 0;
    template <class T> static void Release(T *object)
    {
        // A null pointer is neither counted nor released.
        if (object) {
            ++released;
            object->Release();
        }
    }
};

TEST(QuillcalcReferences, ScopedPointerReleasesWhatItDrops)
{
    CountingPolicy::released = 0;
    {
        // The pointer takes over the reference that GetInstance returns, without adding one.
        scoped_ptr<Quillcalc, CountingPolicy> held(QuillcalcDateFormat::GetInstance());
        Quillcalc *same = held.get();
        held.reset(same); // the object held already: nothing given back
        EXPECT_EQ(CountingPolicy::released, 0);
        // A different object this time: the date format is given back and destroyed, which leaves
        // the time format as the one live object.
        held.reset(QuillcalcTimeFormat::GetInstance());
        EXPECT_EQ(CountingPolicy::released, 1);
        EXPECT_EQ(LiveObjectCount(), 1);
        // Hands the reference to the caller without going through the policy, so the count stays
        // at 1 and the test has to call Release itself.
        Quillcalc *taken = held.release();
        EXPECT_FALSE(held);
        taken->Release();
    }
    // Still 1, because the pointer was empty when its block ended.
    EXPECT_EQ(CountingPolicy::released, 1);
    EXPECT_EQ(LiveObjectCount(), 0);
}

TEST(QuillcalcReferences, EveryKindGoesWithItsLastReference)
{
    // Each maker returns a new object with one reference. The last four go through the parser,
    // with a known call, broken text, a simplified calculation and a type number outside the named
    // ones.
    const std::function<Quillcalc *()> makers[] = {
        [] { return QuillcalcNumberFormat::GetInstance(); },
        [] { return QuillcalcPercentFormat::GetInstance(); },
        [] { return QuillcalcDateFormat::GetInstance(); },
        [] { return QuillcalcTimeFormat::GetInstance(); },
        [] { return QuillcalcSpecialFormat::GetInstance(); },
        [] { return QuillcalcCustomFormat::GetInstance(); },
        [] { return QuillcalcValidateRange::GetInstance(); },
        [] { return QuillcalcCustomizedValidate::GetInstance(); },
        [] { return QuillcalcEvaluate::GetInstance(); },
        [] { return QuillcalcSimplifiedField::GetInstance(); },
        [] { return QuillcalcCustomizedCalculate::GetInstance(); },
        [] { return Quillcalc::GetInstance(L"AFPercent_Format(1, 0);", Quillcalc::TypeFormat, false); },
        [] { return Quillcalc::GetInstance(L"nonsense(", Quillcalc::TypeValidate, false); },
        [] {
            return Quillcalc::GetInstance(L"/** BVCALC A EVCALC **/ event.value = 1;", Quillcalc::TypeCalculate, true);
        },
        [] { return Quillcalc::GetInstance(L"x", Quillcalc::Type(3), false); },
    };
    for (const auto &make : makers) {
        Quillcalc *object = make();
        ASSERT_TRUE(object);
        // The count goes from 1 to 2, back to 1 and then to 0, so the object must outlive the
        // first Release and go with the second.
        object->AddRef();
        object->Release();
        EXPECT_EQ(LiveObjectCount(), 1);
        object->Release();
        EXPECT_EQ(LiveObjectCount(), 0);
    }
}

TEST(QuillcalcReferences, CountsHoldAcrossThreads)
{
    Quillcalc *object = QuillcalcEvaluate::GetInstance();
    constexpr int perThread = 2000;
    std::vector<std::thread> threads;
    // Four threads make 2000 balanced pairs each, 8000 in all. The reference held by the test
    // keeps the count at 1 or more, so no thread can destroy the object. A lost update would make
    // it go too early or stay after the last Release.
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([object] {
            for (int i = 0; i < perThread; ++i) {
                object->AddRef();
                object->Release();
            }
        });
    for (std::thread &t : threads)
        t.join();
    EXPECT_EQ(LiveObjectCount(), 1);
    object->Release();
    EXPECT_EQ(LiveObjectCount(), 0);
}

} // namespace reference_tests
