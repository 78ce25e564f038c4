/*
 * Copies decoration values in depth and counts the references of PDF objects they hold. A copy
 * gets its own elements and text nodes, down through nested containers, but shares the held forms
 * and images, which are released with their last owner.
 */
#include "DecorationModel.h"

#include "core/EngineContext.h"

namespace nsVellum::engine::decoration {

std::shared_ptr<TextNode> TextNode::deepCopy() const
{
    auto copy = std::make_shared<TextNode>(*this);
    for (auto &child : copy->children)
        if (child)
            child = child->deepCopy();
    return copy;
}

std::shared_ptr<Element> Element::deepCopy() const
{
    auto copy = std::make_shared<Element>(*this);
    if (text)
        copy->text = text->deepCopy();
    return copy; // held forms and images are shared: nothing changes them
}

std::shared_ptr<Decoration> Decoration::deepCopy() const
{
    auto copy = std::make_shared<Decoration>(*this);
    if (element)
        copy->element = element->deepCopy();
    for (auto &e : copy->positions)
        if (e)
            e = e->deepCopy();
    // The copy is not what the document stores, so Manager::Remove refuses it until it has been
    // added itself.
    copy->settingsNumber = 0;
    return copy;
}

HeldObject::HeldObject(fz_context *ctx, pdf_document *doc, pdf_obj *obj)
    : m_doc(static_cast<pdf_document *>(fz_keep_document(ctx, &doc->super) ? doc : nullptr)),
      m_obj(pdf_keep_obj(ctx, obj))
{
}

HeldObject::~HeldObject()
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return;
    pdf_drop_obj(ctx, m_obj);
    if (m_doc)
        fz_drop_document(ctx, &m_doc->super);
}

} // namespace nsVellum::engine::decoration
