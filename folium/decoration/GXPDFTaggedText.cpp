/*
 * Reads and changes a decoration text through the engine interface that fits it. The string and
 * number accessors throw if the kind is wrong, whereas the container accessors test for a
 * container and carry on without one. texts() keeps the child wrappers it builds in m_pdfTexts
 * until setTexts() clears them.
 */
#include "GXPDFTaggedText.h"

#include "values/collections/GXPDFCollections.h"
#include "GXPDFDecorationCollections.h"
#include "core/GXPDFInternalInconsistencyException.h"
#include "values/strings/GXPDFString.h"

#include <vellum/Ref.h>

using nsVellum::Ref;

long GXPDFTaggedText::kind() const
{
    return pdfTaggedText() ? pdfTaggedText()->GetKind() : 0;
}

// The copy is a new wrapper with an empty child cache.
std::shared_ptr<GXPDFTaggedText> GXPDFTaggedText::clone() const
{
    auto copy = Ref<nsVellum::IPDFTaggedText>::adopt(pdfTaggedText() ? pdfTaggedText()->Clone() : nullptr);
    return copy ? std::make_shared<GXPDFTaggedText>(copy.get()) : nullptr;
}

void GXPDFTaggedText::requireKind(long wanted, const char *method) const
{
    if (kind() != wanted)
        throw GXPDFInternalInconsistencyException(QString::fromLatin1(method), QStringLiteral("GXPDFTaggedText"),
                                                  QStringLiteral("GXPDFTaggedText"), __LINE__);
}

// Gives a null QString if the engine has no string or it can't be converted.
QString GXPDFTaggedText::string() const
{
    requireKind(1, "string");
    auto text = Ref<nsVellum::IPDFWideString>::adopt(pdfTaggedTextString()->GetString());
    if (!text)
        return {};
    auto s = GXPDFString::wideString(text.get());
    return s ? s->string() : QString();
}

void GXPDFTaggedText::setString(const QString &text)
{
    requireKind(1, "setString:");
    auto s = GXPDFString::string(text);
    pdfTaggedTextString()->SetString(s ? s->pdfWideString() : nullptr);
}

long GXPDFTaggedText::numberType() const
{
    requireKind(0, "numberType");
    return pdfTaggedTextNumber()->GetNumberType();
}
long GXPDFTaggedText::width() const
{
    requireKind(0, "width");
    return pdfTaggedTextNumber()->GetWidth();
}
void GXPDFTaggedText::setWidth(long width)
{
    requireKind(0, "setWidth:");
    pdfTaggedTextNumber()->SetWidth(int32_t(width));
}
long GXPDFTaggedText::number() const
{
    requireKind(0, "number");
    return pdfTaggedTextNumber()->GetNumber();
}
void GXPDFTaggedText::setNumber(long number)
{
    requireKind(0, "setNumber:");
    pdfTaggedTextNumber()->SetNumber(int32_t(number));
}

// Returns nullopt if there is no container or list, and asks again next time. A list that was read
// is cached even when empty, so repeated calls hand out the same child wrappers.
std::optional<QList<std::shared_ptr<GXPDFTaggedText>>> GXPDFTaggedText::texts()
{
    if (m_pdfTexts)
        return m_pdfTexts;
    auto *container = pdfTaggedTextContainer();
    auto list = Ref<nsVellum::IPDFReadOnlyCollection<nsVellum::IPDFTaggedText *>>::adopt(
        container ? container->GetTexts() : nullptr);
    if (!list)
        return std::nullopt;
    QList<std::shared_ptr<GXPDFTaggedText>> out;
    auto it = Ref<nsVellum::IPDFIterator<nsVellum::IPDFTaggedText *>>::adopt(list->GetBegin());
    while (it && it->Next()) {
        auto text = Ref<nsVellum::IPDFTaggedText>::adopt(it->Get());
        // Null entries are left out, so the result may be shorter than the engine's list: with a
        // null between two texts it has 2 entries, and indexes no longer match the engine's.
        if (text)
            out << std::make_shared<GXPDFTaggedText>(text.get());
    }
    m_pdfTexts = out;
    return m_pdfTexts;
}

void GXPDFTaggedText::setTexts(const QList<std::shared_ptr<GXPDFTaggedText>> &texts)
{
    // The Ref keeps the collection alive until the end of the function, past the SetTexts call.
    auto collection = Ref<GXPDFTaggedTextCollectionImp>::adopt(new GXPDFTaggedTextCollectionImp(texts));
    if (auto *container = pdfTaggedTextContainer())
        container->SetTexts(collection.get());
    // Drops the old children so that texts() reads the new list from the engine.
    m_pdfTexts.reset();
}
