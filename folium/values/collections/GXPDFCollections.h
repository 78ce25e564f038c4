#pragma once
// The iterator and collection classes, one pair per element kind. A model
// class that hands objects of its own to the engine adds its pair here:
//   using GXPDFFooIterator = GXPDFObjectIterator<GXPDFFoo, nsVellum::IPDFFoo>;
//   using GXPDFFooCollectionImp = GXPDFObjectCollectionImp<GXPDFFoo, nsVellum::IPDFFoo>;
// (with the read-only interface as third argument where the engine takes one,
// as for IPDFActionList).

#include "GXPDFCollectionElements.h"
#include "GXPDFCollectionImp.h"
#include "GXPDFIterator.h"

template <class Model, class Interface>
using GXPDFObjectIterator = GXPDFIterator<GXPDFObjectElement<Model, Interface>>;
template <class Model, class Interface, class CollectionInterface = nsVellum::IPDFCollection<Interface *>>
using GXPDFObjectCollectionImp = GXPDFCollectionImp<GXPDFObjectElement<Model, Interface>, CollectionInterface>;

using GXPDFWideStringIterator = GXPDFIterator<GXPDFWideStringElement>;
using GXPDFWideStringCollectionImp = GXPDFCollectionImp<GXPDFWideStringElement>;

using GXPDFByteStringIterator = GXPDFIterator<GXPDFByteStringElement>;
using GXPDFByteStringCollectionImp = GXPDFCollectionImp<GXPDFByteStringElement>;

using GXPDFIntegerIterator = GXPDFIterator<GXPDFIntegerElement>;
using GXPDFIntegerCollectionImp = GXPDFCollectionImp<GXPDFIntegerElement>;

using GXPDFIndexIterator = GXPDFIterator<GXPDFIndexElement>;
using GXPDFIndexCollectionImp = GXPDFCollectionImp<GXPDFIndexElement>;

using GXPDFPointIterator = GXPDFIterator<GXPDFPointElement>;
// GXPDFPointCollectionImp: see GXPDFCollectionElements.h (point lists build it).

using GXPDFPointsIterator = GXPDFIterator<GXPDFPointsElement>;
using GXPDFPointsCollectionImp = GXPDFCollectionImp<GXPDFPointsElement>;
