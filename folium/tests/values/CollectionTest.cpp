/*
 * Checks how lists of model values look to the engine once they are wrapped as reference-counted
 * collections of strings, numbers, points or colours. Most tests build a collection with new, walk
 * it through its iterators and compare what comes out with the source list. Get hands out a
 * reference for object elements, so the tests release what they receive and then count what is
 * left on the engine objects. The later tests turn to iterator movement, comparison by identity,
 * independence from the source list and the last-error value set when an iterator has no current
 * element.
 */
#include "values/collections/GXPDFCollections.h"
#include "values/color/GXPDFColor.h"
#include "values/strings/GXPDFString.h"

#include <vellum/ColorSpaces.h>
#include <vellum/Factory.h>
#include <vellum/Ref.h>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace collection_tests {

using namespace nsVellum;

namespace {

// The generic object member over a model class with a real engine object.
using GXPDFColorIterator = GXPDFObjectIterator<GXPDFColor, IPDFColor>;
using GXPDFColorCollectionImp = GXPDFObjectCollectionImp<GXPDFColor, IPDFColor>;

// Release answers the count that remains, so adding one reference and dropping it again reads the
// count without changing it. The caller must already hold the object alive.
int64_t refCount(IPDFUnknown *object)
{
    object->AddRef();
    return object->Release();
}

// Walks a collection exactly as the engine does: GetBegin, then Next and Get
// until Next answers false, handing each element to `take`, which owns it.
template <class Collection, class Take>
void engineWalk(Collection *collection, Take take)
{
    // A new iterator stands before the first element, so Next has to come before the first Get.
    // The iterator is a reference of its own and is released apart from the collection.
    auto *iterator = collection->GetBegin();
    while (iterator->Next())
        take(iterator->Get());
    iterator->Release();
}

// Gives back the reference that Get handed out and returns the pointer for comparison by address.
// The pointer stays usable just as long as something else, here the model, still holds the object.
template <class Element>
Element dropped(Element value)
{
    // Decided at compile time: for plain values such as int the Release branch is discarded, so
    // the same helper serves collections whose elements are not objects.
    if constexpr (std::is_pointer_v<Element>) {
        if (value)
            value->Release();
    }
    return value;
}

} // namespace

TEST(Collections, StringListsCrossAsEngineStrings)
{
    // The second name mixes one-, two- and four-byte UTF-8 sequences; its last character needs a
    // surrogate pair in UTF-16, so a conversion that handles single units only would damage it.
    // The third is a null string, not merely an empty one.
    const QStringList names = {QStringLiteral("Name"), QString::fromUtf8("F\xC3\xBC\xF0\x9F\x98\x80"), QString()};
    QList<std::shared_ptr<GXPDFString>> elements;
    // A null name takes the default constructor, so that the list holds an element with no text.
    for (const QString &n : names)
        elements.append(n.isNull() ? std::make_shared<GXPDFString>() : GXPDFString::string(n));

    auto *wide = new GXPDFWideStringCollectionImp(elements);
    QStringList seen;
    engineWalk(wide, [&](IPDFWideString *s) {
        // The text is copied into a QString before the engine string is released; the order
        // matters because the walker owns that reference.
        seen.append(GXPDFString::wideString(s)->string());
        s->Release();
    });
    EXPECT_EQ(names, seen);
    // Qt compares a null and an empty QString as equal, so the list comparison above cannot tell
    // them apart and nullness needs its own check.
    EXPECT_TRUE(seen.last().isNull());
    wide->Release();

    auto *narrow = new GXPDFByteStringCollectionImp(elements);
    seen.clear();
    engineWalk(narrow, [&](IPDFByteString *s) {
        seen.append(GXPDFString::byteString(s)->string());
        s->Release();
    });
    EXPECT_EQ(names, seen);
    narrow->Release();
    // Only the model's references remain.
    EXPECT_EQ(1, refCount(elements[1]->pdfWideString()));
    // The wide and the narrow form are separate engine objects with separate counts, so a leak in
    // either walk shows up here.
    EXPECT_EQ(1, refCount(elements[1]->pdfByteString()));
}

TEST(Collections, NumbersCrossAsTheir32BitValues)
{
    const QList<QVariant> numbers = {QVariant(3), QVariant(4294967295ull), QVariant(-5ll), QVariant(2.9),
                                     QVariant(-2.9), QVariant(4.0f), QVariant(true), QVariant(QStringLiteral("7")),
                                     QVariant(1e12), QVariant(std::nan(""))};
    auto *ints = new GXPDFIntegerCollectionImp(numbers);
    std::vector<int> asInt;
    engineWalk(ints, [&](int v) { asInt.push_back(v); });
    EXPECT_EQ((std::vector<int>{3, -1, -5, 2, -2, 4, 1, 0, 2147483647, 0}), asInt);
    ints->Release();

    auto *indexes = new GXPDFIndexCollectionImp(numbers);
    // The element type is long, yet the values are the same as for int: even where long has 64
    // bits, 4294967295 still arrives as -1 and 1e12 stops at 2147483647.
    std::vector<long> asLong;
    engineWalk(indexes, [&](long v) { asLong.push_back(v); });
    EXPECT_EQ((std::vector<long>{3, -1, -5, 2, -2, 4, 1, 0, 2147483647, 0}), asLong);
    indexes->Release();
}

TEST(Collections, PointsAreNarrowedAndPointListsBecomeCollections)
{
    // 100.3 has no exact binary form, so the double and the float differ; the exact comparison
    // with 100.3f below holds only if the value was rounded to float once.
    auto *points = new GXPDFPointCollectionImp({QPointF(100.3, 7), QPointF(-1.5, 1e10)});
    std::vector<TPDFPoint<float>> seen;
    engineWalk(points, [&](TPDFPoint<float> p) { seen.push_back(p); });
    ASSERT_EQ(2u, seen.size());
    EXPECT_EQ(100.3f, seen[0].x);
    EXPECT_EQ(7.0f, seen[0].y);
    EXPECT_EQ(1e10f, seen[1].y);

    // Two iterators on the narrowed point are equal; Assign finds it.
    auto *a = points->GetBegin();
    // GetEnd stands on the last element, not past it. With two points, one Previous therefore
    // brings b to the first, where a already is.
    auto *b = points->GetEnd();
    ASSERT_TRUE(a->Next());
    EXPECT_FALSE(a->Equals(b));
    ASSERT_TRUE(b->Previous());
    EXPECT_TRUE(a->Equals(b));
    ASSERT_TRUE(a->Next());
    EXPECT_TRUE(b->Assign(a));
    EXPECT_FALSE(b->Next()); // b now stands on the last point
    a->Release();
    b->Release();
    points->Release();

    // The empty stroke in the middle must arrive as an empty collection in its place; skipping it
    // would shift the strokes that follow.
    const QList<QList<QPointF>> strokes = {{QPointF(1, 2), QPointF(3, 4)}, {}, {QPointF(5, 6)}};
    auto *lists = new GXPDFPointsCollectionImp(strokes);
    std::vector<std::vector<float>> xs;
    engineWalk(lists, [&](IPDFReadOnlyCollection<TPDFPoint<float>> *stroke) {
        std::vector<float> x;
        engineWalk(stroke, [&](TPDFPoint<float> p) { x.push_back(p.x); });
        EXPECT_EQ(x.empty(), stroke->IsEmpty());
        stroke->Release();
        xs.push_back(x);
    });
    EXPECT_EQ((std::vector<std::vector<float>>{{1, 3}, {}, {5}}), xs);

    // Each Get is a fresh collection; the one before lives while it is held.
    auto *it = lists->GetBegin();
    auto *other = lists->GetBegin();
    ASSERT_TRUE(it->Next());
    ASSERT_TRUE(other->Next());
    auto *first = it->Get();
    auto *second = it->Get();
    EXPECT_NE(first, second);
    EXPECT_EQ(2u, first->GetSize());
    // Both iterators stand on the first stroke, but elements are compared by identity and each Get
    // makes a new collection. So they do not count as equal, and Assign cannot find the other's
    // element.
    EXPECT_FALSE(it->Equals(other));
    EXPECT_FALSE(other->Assign(it));
    first->Release();
    second->Release();
    it->Release();
    other->Release();
    lists->Release();
}

namespace {

// Holds three gray engine colours whose sole lasting reference is the one in the model wrapper,
// which is what lets the tests expect a count of exactly 1 after cleanup.
class ObjectCollections : public ::testing::Test {
protected:
    Ref<IPDFFactory> factory = Ref<IPDFFactory>::adopt(CreateFactory());
    QList<std::shared_ptr<GXPDFColor>> colors;

    void SetUp() override
    {
        auto gray = Ref<IPDFColorSpace>::adopt(factory->CreateColorSpace(ColorSpaceKind::DeviceGray));
        ASSERT_TRUE(gray);
        for (float level : {0.1f, 0.5f, 0.9f}) {
            auto c = Ref<IPDFColor>::adopt(factory->CreateColor(gray.get(), &level, 1));
            ASSERT_TRUE(c);
            // The local reference c ends with this pass of the loop, so the wrapper has to keep
            // one of its own.
            colors.append(std::make_shared<GXPDFColor>(c.get()));
        }
    }
    // Returns the pointer without adding a reference; callers must not release it.
    IPDFColor *engine(int i) const { return colors[i]->pdfColor(); }
};

} // namespace

TEST_F(ObjectCollections, EngineWalkSeesEachObjectWithOneReference)
{
    auto *collection = new GXPDFColorCollectionImp(colors);
    std::vector<IPDFColor *> seen;
    engineWalk(collection, [&](IPDFColor *c) {
        EXPECT_EQ(2, refCount(c)); // the model's and the walker's
        seen.push_back(c);
        c->Release();
    });
    EXPECT_EQ((std::vector<IPDFColor *>{engine(0), engine(1), engine(2)}), seen);
    collection->Release();
    // The collection and its iterators hold model objects rather than extra engine references, so
    // the counts are back at 1 once the walk is over.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(1, refCount(engine(i)));
}

TEST_F(ObjectCollections, IteratorsMoveWithinTheirElements)
{
    auto *collection = new GXPDFColorCollectionImp(colors);
    auto *it = collection->GetBegin();
    EXPECT_FALSE(it->Previous());
    EXPECT_TRUE(it->Next());
    EXPECT_FALSE(it->Previous()); // on the first element
    EXPECT_EQ(engine(0), dropped(it->Get()));
    EXPECT_TRUE(it->Next());
    EXPECT_TRUE(it->Next());
    // A move that fails leaves the iterator where it was, so the Get that follows still answers
    // the last element.
    EXPECT_FALSE(it->Next());
    EXPECT_EQ(engine(2), dropped(it->Get()));

    auto *end = collection->GetEnd();
    EXPECT_EQ(engine(2), dropped(end->Get()));
    EXPECT_FALSE(end->Next());
    EXPECT_TRUE(end->Previous());
    EXPECT_EQ(engine(1), dropped(end->Get()));

    // A clone starts before the first element.
    auto *clone = end->Clone();
    EXPECT_EQ(nullptr, clone->Get());
    // Must directly follow the failing Get, since the last error is shared state that a later call
    // may replace.
    EXPECT_EQ(Result::IndexOutOfRange, GetPdfLastError());
    EXPECT_TRUE(clone->Next());
    EXPECT_EQ(engine(0), dropped(clone->Get()));

    // Equals and Assign by identity.
    EXPECT_FALSE(clone->Equals(end));
    // Assign looks up the other iterator's element in the clone's own list and moves there: from
    // index 0 to index 1, where end stands.
    EXPECT_TRUE(clone->Assign(end));
    EXPECT_TRUE(clone->Equals(end));
    EXPECT_EQ(engine(1), dropped(clone->Get()));

    // The engine cannot change the list.
    const QColor red = Qt::red;
    auto model = GXPDFColor::pdfObject(red);
    EXPECT_FALSE(collection->Set(it, model->pdfColor()));
    EXPECT_FALSE(collection->Insert(it, model->pdfColor()));
    EXPECT_FALSE(collection->Remove(it));
    EXPECT_EQ(3u, collection->GetSize());

    // An element that is not in the list is not found.
    auto *foreign = new GXPDFColorCollectionImp({model});
    auto *there = foreign->GetBegin();
    ASSERT_TRUE(there->Next());
    EXPECT_FALSE(clone->Assign(there));
    // The failed Assign kept the position on the second element instead of resetting it.
    EXPECT_EQ(engine(1), dropped(clone->Get()));

    // Iterators outlive their collection and keep walking their own copy.
    foreign->Release();
    // Four iterators are still alive here. Each must hold its elements itself, as one collection
    // is gone and the other is emptied before its own release.
    collection->Clear();
    EXPECT_EQ(0u, collection->GetSize());
    EXPECT_TRUE(collection->IsEmpty());
    collection->Release();
    EXPECT_EQ(engine(1), dropped(clone->Get()));
    EXPECT_TRUE(clone->Next());
    EXPECT_EQ(model->pdfColor(), dropped(there->Get()));
    for (auto *i : {it, end, clone, there})
        i->Release();
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(1, refCount(engine(i)));
}

TEST_F(ObjectCollections, LaterChangesToTheSourceListDoNotShow)
{
    // Works on a copy of the list, so the fixture's colours stay as they were and engine(0)
    // remains the expected first element.
    QList<std::shared_ptr<GXPDFColor>> source = colors;
    auto *collection = new GXPDFColorCollectionImp(source);
    auto *before = collection->GetBegin();
    source.removeLast();
    // The source now holds colours 2 and 1; the collection still has to show 0, 1 and 2.
    source[0] = colors[2];
    EXPECT_EQ(3u, collection->GetSize());
    ASSERT_TRUE(before->Next());
    EXPECT_EQ(engine(0), dropped(before->Get()));

    // Clear leaves earlier iterators with every former element.
    collection->Clear();
    auto *after = collection->GetBegin();
    EXPECT_FALSE(after->Next());
    // Starts at 1 because the iterator already stands on the first element; two more successful
    // moves make 3.
    int walked = 1;
    while (before->Next())
        ++walked;
    EXPECT_EQ(3, walked);
    before->Release();
    after->Release();
    collection->Release();
}

TEST(Collections, NoCurrentElementIsACheckedErrorThatChangesNothing)
{
    auto *empty = new GXPDFIntegerCollectionImp();
    EXPECT_TRUE(empty->IsEmpty());
    EXPECT_EQ(0u, empty->GetSize());
    auto *emptyBegin = empty->GetBegin();
    auto *emptyEnd = empty->GetEnd();
    EXPECT_FALSE(emptyBegin->Next());
    EXPECT_FALSE(emptyBegin->Previous());
    EXPECT_FALSE(emptyEnd->Next());

    auto *three = new GXPDFIntegerCollectionImp({QVariant(10), QVariant(20), QVariant(30)});
    auto *fresh = three->GetBegin();
    auto *onSecond = three->GetBegin();
    onSecond->Next();
    onSecond->Next();

    struct Case {
        const char *name;
        std::function<bool()> call; // answers the result that must be false/zero
        // False for the one case where the searched-for element exists but the target list is
        // empty: that is an ordinary miss and sets no error.
        bool outOfRange = true;
    };
    const Case cases[] = {
        {"Get on an empty list", [&] { return emptyEnd->Get() != 0; }},
        {"Get before Next", [&] { return fresh->Get() != 0; }},
        {"Equals before Next", [&] { return fresh->Equals(onSecond); }},
        {"Equals with the other before Next", [&] { return onSecond->Equals(fresh); }},
        {"Assign from an iterator before Next", [&] { return onSecond->Assign(fresh); }},
        {"Assign from an empty list's iterator", [&] { return onSecond->Assign(emptyBegin); }},
        {"Assign into an empty list", [&] { return emptyBegin->Assign(onSecond); }, false},
    };
    for (const Case &c : cases) {
        // The error value outlasts the call that set it. Without this reset, the last case would
        // still see IndexOutOfRange from the case before it.
        SetPdfLastError(Result::Ok);
        EXPECT_FALSE(c.call()) << c.name;
        EXPECT_EQ(c.outOfRange ? Result::IndexOutOfRange : Result::Ok, GetPdfLastError()) << c.name;
    }
    // Nothing moved.
    EXPECT_EQ(20, onSecond->Get());
    // The fresh iterator still stands before the first element, so this Next reaches 10 and not
    // 20.
    EXPECT_TRUE(fresh->Next());
    EXPECT_EQ(10, fresh->Get());
    EXPECT_FALSE(emptyBegin->Next());

    for (auto *i : {emptyBegin, emptyEnd, fresh, onSecond})
        i->Release();
    empty->Release();
    three->Release();
}

} // namespace collection_tests
