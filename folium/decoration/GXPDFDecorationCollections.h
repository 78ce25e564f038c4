/*
 * Names one iterator and one collection type for each decoration kind and for their texts, pairing
 * the model class with the engine interface it stands for. The model classes are just declared
 * here, since naming a template type does not need them complete; code that creates such a
 * collection may need the full model header.
 */
#pragma once
// The collections that hand decorations and their texts to the engine.

#include "values/collections/GXPDFCollections.h"

#include <vellum/Decoration.h>

class GXPDFTaggedText;
class GXPDFBackground;
class GXPDFWatermark;
class GXPDFHeaderFooter;
class GXPDFBatesNumber;

using GXPDFTaggedTextIterator = GXPDFObjectIterator<GXPDFTaggedText, nsVellum::IPDFTaggedText>;
using GXPDFTaggedTextCollectionImp = GXPDFObjectCollectionImp<GXPDFTaggedText, nsVellum::IPDFTaggedText>;
using GXPDFBackgroundIterator = GXPDFObjectIterator<GXPDFBackground, nsVellum::IPDFBackground>;
using GXPDFBackgroundCollectionImp = GXPDFObjectCollectionImp<GXPDFBackground, nsVellum::IPDFBackground>;
using GXPDFWatermarkIterator = GXPDFObjectIterator<GXPDFWatermark, nsVellum::IPDFWatermark>;
using GXPDFWatermarkCollectionImp = GXPDFObjectCollectionImp<GXPDFWatermark, nsVellum::IPDFWatermark>;
using GXPDFHeaderFooterIterator = GXPDFObjectIterator<GXPDFHeaderFooter, nsVellum::IPDFHeaderFooter>;
using GXPDFHeaderFooterCollectionImp = GXPDFObjectCollectionImp<GXPDFHeaderFooter, nsVellum::IPDFHeaderFooter>;
using GXPDFBatesNumberIterator = GXPDFObjectIterator<GXPDFBatesNumber, nsVellum::IPDFBatesNumber>;
using GXPDFBatesNumberCollectionImp = GXPDFObjectCollectionImp<GXPDFBatesNumber, nsVellum::IPDFBatesNumber>;
