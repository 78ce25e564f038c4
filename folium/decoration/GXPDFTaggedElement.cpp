/*
 * Holds what is common to the element kinds: asking for the kind, cloning, the kind check behind
 * the accessors, and the static makers. A maker gets a new tagged factory from the shared
 * GXPDFFactory and lets it build the element, returning null if either step fails.
 */
#include "GXPDFTaggedElement.h"

#include "core/GXPDFFactory.h"
#include "core/GXPDFInternalInconsistencyException.h"
#include "GXPDFTaggedFactory.h"

#include <vellum/Ref.h>

using nsVellum::Ref;

long GXPDFTaggedElement::kind() const
{
    return pdfTaggedElement() ? pdfTaggedElement()->GetKind() : 0;
}

// Copies the engine object, not the wrapper, so the text cached in m_pdfTaggedText is not carried
// over and the copy reads its own on demand.
std::shared_ptr<GXPDFTaggedElement> GXPDFTaggedElement::clone() const
{
    auto copy = Ref<nsVellum::IPDFTaggedElement>::adopt(pdfTaggedElement() ? pdfTaggedElement()->Clone() : nullptr);
    return copy ? std::make_shared<GXPDFTaggedElement>(copy.get()) : nullptr;
}

void GXPDFTaggedElement::requireKind(long wanted, const char *method, const char *unit) const
{
    // __LINE__ is the line of this throw, whichever accessor failed. The method and unit names are
    // what point to the caller.
    if (kind() != wanted)
        throw GXPDFInternalInconsistencyException(QString::fromLatin1(method), QStringLiteral("GXPDFTaggedElement"),
                                                  QString::fromLatin1(unit), __LINE__);
}

namespace {
std::shared_ptr<GXPDFTaggedFactory> freshFactory()
{
    auto shared = GXPDFFactory::shareFactory();
    return shared ? shared->createTaggedFactory() : nullptr;
}
} // namespace

std::shared_ptr<GXPDFTaggedElement> GXPDFTaggedElement::pdfObjectForText()
{
    auto factory = freshFactory();
    auto element = factory ? factory->createTaggedElementText() : nullptr;
    // A text element gets a string text at once, so callers can fill in contents() without
    // creating one first.
    if (element)
        element->setContents(factory->createTaggedTextString());
    return element;
}

// The element comes without a stream set here; supply it with setFileStream().
std::shared_ptr<GXPDFTaggedElement> GXPDFTaggedElement::pdfObjectForPDFFile()
{
    auto factory = freshFactory();
    return factory ? factory->createTaggedElementFile(0) : nullptr;
}

std::shared_ptr<GXPDFTaggedElement> GXPDFTaggedElement::pdfObjectForImage()
{
    auto factory = freshFactory();
    return factory ? factory->createTaggedElementImage() : nullptr;
}

std::shared_ptr<GXPDFTaggedElement> GXPDFTaggedElement::pdfObjectForPath()
{
    auto factory = freshFactory();
    return factory ? factory->createTaggedElementPath() : nullptr;
}
