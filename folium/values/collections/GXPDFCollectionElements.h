#pragma once
// How each kind of list element becomes the value the engine's iterator hands
// out. Every traits type gives:
//   Element      what the model's array holds;
//   Engine       what IPDFIterator::Get answers;
//   get(e)       the engine value of an element, with one reference for the
//                caller when it is an interface;
//   drop(v)      gives such a reference back;
//   same(a, b)   identity for interfaces, equal value for values;
//   none()       the value answered when there is no current element;
//   comparable   whether Equals and Assign compare at all;
//   keepsResult  whether the iterator keeps what Get handed out last.

#include "GXPDFCollectionImp.h"
#include "core/GXPDFObject.h"
#include "values/strings/GXPDFString.h"

#include <vellum/Collection.h>
#include <vellum/Strings.h>
#include <vellum/Types.h>

#include <QList>
#include <QPointF>
#include <QVariant>

#include <memory>
#include <type_traits>

// Interface elements share their handling; Source says how an element lends
// its engine interface.
template <class Interface>
struct GXPDFInterfaceElementBase {
    using Engine = Interface *;
    static constexpr bool comparable = true;
    static constexpr bool keepsResult = false;

    static Engine retained(Interface *lent)
    {
        if (lent)
            lent->AddRef();
        return lent;
    }
    static void drop(Engine value)
    {
        if (value)
            value->Release();
    }
    static bool same(Engine a, Engine b) { return a == b; }
    static Engine none() { return nullptr; }
};

// Any model object: the engine interface it wraps.
template <class Model, class Interface>
struct GXPDFObjectElement : GXPDFInterfaceElementBase<Interface> {
    static_assert(std::is_base_of_v<GXPDFObject, Model>, "elements are model objects");
    using Element = std::shared_ptr<Model>;

    static Interface *get(const Element &element)
    {
        return GXPDFInterfaceElementBase<Interface>::retained(
            element ? element->template pdfObjectAs<Interface>() : nullptr);
    }
};

// Strings: the element's engine wide string.
struct GXPDFWideStringElement : GXPDFInterfaceElementBase<nsVellum::IPDFWideString> {
    using Element = std::shared_ptr<GXPDFString>;
    static nsVellum::IPDFWideString *get(const Element &element)
    {
        return retained(element ? element->pdfWideString() : nullptr);
    }
};

// Strings: the element's engine byte string.
struct GXPDFByteStringElement : GXPDFInterfaceElementBase<nsVellum::IPDFByteString> {
    using Element = std::shared_ptr<GXPDFString>;
    static nsVellum::IPDFByteString *get(const Element &element)
    {
        return retained(element ? element->pdfByteString() : nullptr);
    }
};

template <class Value>
struct GXPDFValueElementBase {
    using Engine = Value;
    static constexpr bool comparable = true;
    static constexpr bool keepsResult = false;
    static void drop(const Engine &) {}
    static Engine none() { return Engine{}; }
};

// A number's 32-bit integer value: integers keep their low 32 bits (so
// 4294967295 reads -1), fractions are cut toward zero, anything that is not
// a number reads 0.
int GXPDFNumberIntValue(const QVariant &number);

// Numbers as int.
struct GXPDFIntegerElement : GXPDFValueElementBase<int> {
    using Element = QVariant;
    static int get(const Element &element) { return GXPDFNumberIntValue(element); }
    static bool same(int a, int b) { return a == b; }
};

// Numbers as long: the 32-bit value widened with its sign.
struct GXPDFIndexElement : GXPDFValueElementBase<long> {
    using Element = QVariant;
    static long get(const Element &element) { return long(GXPDFNumberIntValue(element)); }
    static bool same(long a, long b) { return a == b; }
};

// Points, narrowed to single precision.
struct GXPDFPointElement : GXPDFValueElementBase<nsVellum::TPDFPoint<float>> {
    using Element = QPointF;
    static Engine get(const Element &element);
    static bool same(const Engine &a, const Engine &b) { return a.x == b.x && a.y == b.y; }
};

using GXPDFPointCollectionImp = GXPDFCollectionImp<GXPDFPointElement>;

// Point lists: a new point collection over the element, kept by the iterator
// until the next Get. Point lists never compare equal.
struct GXPDFPointsElement {
    using Element = QList<QPointF>;
    using Engine = nsVellum::IPDFReadOnlyCollection<nsVellum::TPDFPoint<float>> *;
    static constexpr bool comparable = false;
    static constexpr bool keepsResult = true;

    static Engine get(const Element &element) { return new GXPDFPointCollectionImp(element); }
    static void drop(Engine value)
    {
        if (value)
            value->Release();
    }
    static bool same(Engine, Engine) { return false; }
    static Engine none() { return nullptr; }
};
