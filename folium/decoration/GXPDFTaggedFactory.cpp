/*
 * Creates engine texts, elements and decorations and returns them in their wrapper classes. Each
 * method goes the same way: FACTORY_CALL asks the engine factory, or gives null if there is none,
 * and wrap() takes over the result, logs a failure and builds the wrapper. Callers therefore see a
 * null pointer for a failure and need no separate check of the factory.
 */
#include "GXPDFTaggedFactory.h"

#include "GXPDFBackground.h"
#include "GXPDFBatesNumber.h"
#include "GXPDFHeaderFooter.h"
#include "GXPDFTaggedElement.h"
#include "GXPDFTaggedText.h"
#include "GXPDFWatermark.h"

#include <vellum/Ref.h>

namespace {
// Model is named by the caller and Engine is deduced from the pointer, so Model needs a
// constructor that accepts that engine type.
template <class Model, class Engine>
std::shared_ptr<Model> wrap(Engine *made)
{
    // Adopting first means that the creation reference is released on each way out, even if
    // make_shared throws. The wrapper has to hold its own reference to outlive it.
    auto held = nsVellum::Ref<Engine>::adopt(made);
    if (!held) {
        // The label is the same for each product, so the log alone does not tell which one failed.
        // A missing engine factory is logged here too.
        GXPDFObject::logEngineFailure("createTagged");
        return nullptr;
    }
    return std::make_shared<Model>(held.get());
}
} // namespace

// The argument is pasted after the arrow, so it must be a call on the engine factory. With null as
// the other branch, the expression keeps the engine's pointer type, from which wrap() deduces
// Engine.
#define FACTORY_CALL(call) (pdfTaggedFactory() ? pdfTaggedFactory()->call : nullptr)

std::shared_ptr<GXPDFTaggedText> GXPDFTaggedFactory::createTaggedTextString()
{
    return wrap<GXPDFTaggedText>(FACTORY_CALL(CreateTaggedTextString()));
}
std::shared_ptr<GXPDFTaggedText> GXPDFTaggedFactory::createTaggedTextNumber(long numberType)
{
    return wrap<GXPDFTaggedText>(FACTORY_CALL(CreateTaggedTextNumber(int32_t(numberType))));
}
std::shared_ptr<GXPDFTaggedText> GXPDFTaggedFactory::createTaggedTextDateContainer()
{
    return wrap<GXPDFTaggedText>(FACTORY_CALL(CreateTaggedTextDateContainer()));
}
std::shared_ptr<GXPDFTaggedText> GXPDFTaggedFactory::createTaggedTextBatesNumberContainer()
{
    return wrap<GXPDFTaggedText>(FACTORY_CALL(CreateTaggedTextBatesNumberContainer()));
}
std::shared_ptr<GXPDFTaggedText> GXPDFTaggedFactory::createTaggedTextPageNumberContainer()
{
    return wrap<GXPDFTaggedText>(FACTORY_CALL(CreateTaggedTextPageNumberContainer()));
}
std::shared_ptr<GXPDFTaggedText> GXPDFTaggedFactory::createTaggedTextContainer()
{
    return wrap<GXPDFTaggedText>(FACTORY_CALL(CreateTaggedTextContainer()));
}
// The element creators share one wrapper class; kind() on the result tells them apart.
std::shared_ptr<GXPDFTaggedElement> GXPDFTaggedFactory::createTaggedElementText()
{
    return wrap<GXPDFTaggedElement>(FACTORY_CALL(CreateTaggedElementText()));
}
std::shared_ptr<GXPDFTaggedElement> GXPDFTaggedFactory::createTaggedElementFile(long fileType)
{
    return wrap<GXPDFTaggedElement>(FACTORY_CALL(CreateTaggedElementFile(int32_t(fileType))));
}
std::shared_ptr<GXPDFTaggedElement> GXPDFTaggedFactory::createTaggedElementImage()
{
    return wrap<GXPDFTaggedElement>(FACTORY_CALL(CreateTaggedElementImage()));
}
std::shared_ptr<GXPDFTaggedElement> GXPDFTaggedFactory::createTaggedElementPath()
{
    return wrap<GXPDFTaggedElement>(FACTORY_CALL(CreateTaggedElementPath()));
}
std::shared_ptr<GXPDFBackground> GXPDFTaggedFactory::createBackground()
{
    return wrap<GXPDFBackground>(FACTORY_CALL(CreateBackground()));
}
std::shared_ptr<GXPDFWatermark> GXPDFTaggedFactory::createWatermark()
{
    return wrap<GXPDFWatermark>(FACTORY_CALL(CreateWatermark()));
}
std::shared_ptr<GXPDFHeaderFooter> GXPDFTaggedFactory::createHeaderFooter()
{
    return wrap<GXPDFHeaderFooter>(FACTORY_CALL(CreateHeaderFooter()));
}
std::shared_ptr<GXPDFBatesNumber> GXPDFTaggedFactory::createBatesNumber()
{
    return wrap<GXPDFBatesNumber>(FACTORY_CALL(CreateBatesNumber()));
}
