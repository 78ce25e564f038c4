/*
 * Implements the handles over parts of a content item: stroke, colours, alpha, matrix, text, clip
 * and marks. They share the item with the object handle they came from, so a change made here
 * shows there. Graphics state is altered through editState, while mark stacks are copied, altered
 * and put back, since either may be shared between items; each setter then ends in changed(). The
 * clip handle differs in that it lists its paths and texts once, when it is built.
 */
#include "EngineContentStates.h"

#include "color/ColorCreators.h"
#include "core/EngineByteString.h"
#include "core/EngineTypes.h"

#include "vellum/Color.h"
#include "vellum/Ref.h"

#include <algorithm>
#include <cstring>

namespace nsVellum::engine::content {

IPDFStrokeState *EngineGraphicsState::GetStrokeState() { return new EngineStrokeState(m_owner, m_item); }

bool EngineGraphicsState::SetStrokeState(IPDFStrokeState *state)
{
    auto *other = dynamic_cast<EngineStrokeState *>(state);
    if (!other) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    return locked(false, [&](fz_context *ctx) {
        // Takes over the line settings only; this item's colours, clip and matrix stay.
        editState(*m_item).line = other->item()->gs->line;
        return changed(ctx);
    });
}

IPDFContentClip *EngineGraphicsState::GetContentClip() { return new EngineContentClip(m_owner, m_item); }

bool EngineGraphicsState::SetContentClip(IPDFContentClip *clip)
{
    auto *other = dynamic_cast<EngineContentClip *>(clip);
    if (!other) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    return locked(false, [&](fz_context *ctx) {
        editState(*m_item).clip = other->clip();
        return changed(ctx);
    });
}

IPDFColor *colorOf(fz_context *ctx, const ColorState &c)
{
    float v[FZ_MAX_COLORS] = {};
    // The buffer starts as zeros, so missing components read as 0, and those beyond FZ_MAX_COLORS
    // are cut off.
    const int n = std::min(int(c.components.size()), int(FZ_MAX_COLORS));
    std::copy(c.components.begin(), c.components.begin() + n, v);
    int kind = 0;
    if (c.op == ColorState::Gray)
        kind = 1;
    else if (c.op == ColorState::RGB)
        kind = 2;
    else if (c.op == ColorState::CMYK)
        kind = 3;
    // Gray, RGB and CMYK are kinds 1, 2 and 3 with 1, 3 and 4 components, and are handed on
    // unconverted. Other spaces go on to the RGB conversion below.
    if (kind) {
        Ref<IPDFColorSpace> space = Ref<IPDFColorSpace>::adopt(newColorSpace(kind));
        return newColor(space.get(), v, kind == 1 ? 1 : kind == 2 ? 3 : 4);
    }
    // A pattern has no single colour to report, and without a colour space the numbers cannot be
    // converted, so both give null.
    if (!c.pattern.empty() || !c.colorspace)
        return nullptr;
    float rgb[3] = {};
    // Returning from inside fz_try would leave MuPDF's error stack unbalanced, so the outcome is
    // carried out in a flag.
    bool ok = true;
    fz_try(ctx)
        fz_convert_color(ctx, c.colorspace.get(), v, fz_device_rgb(ctx), rgb, nullptr, fz_default_color_params);
    fz_catch(ctx)
        ok = false;
    if (!ok)
        return nullptr;
    Ref<IPDFColorSpace> space = Ref<IPDFColorSpace>::adopt(newColorSpace(2));
    return newColor(space.get(), rgb, 3);
}

IPDFColor *EngineGraphicsState::newStateColor(bool stroke)
{
    return locked<IPDFColor *>(nullptr, [&](fz_context *ctx) -> IPDFColor * {
        return colorOf(ctx, stroke ? m_item->gs->stroke : m_item->gs->fill);
    });
}

bool EngineGraphicsState::setColor(IPDFColor *color, bool stroke)
{
    if (!color) {
        setLastError(Result::InvalidPointer);
        return false;
    }
    Ref<IPDFColorSpace> space = Ref<IPDFColorSpace>::adopt(color->GetColorSpace());
    int kind = space ? space->GetKind() : 0;
    float v[FZ_MAX_COLORS] = {};
    const int n = std::min(color->GetComponentCount(), int(FZ_MAX_COLORS));
    if (n <= 0 || !color->GetComponents(v))
        return false;
    // Anything but the three device spaces is reduced to RGB. The result replaces the first three
    // values, and since kind becomes 2, only those three are stored.
    if (kind < 1 || kind > 3) {
        Ref<IPDFColorSpace> rgb = Ref<IPDFColorSpace>::adopt(newColorSpace(2));
        float out[3] = {};
        if (!space || !space->Convert(v, rgb.get(), out))
            return false;
        std::copy(out, out + 3, v);
        kind = 2;
    }
    for (float f : v)
        if (!std::isfinite(f)) {
            setLastError(Result::InvalidArgument);
            return false;
        }
    return locked(false, [&](fz_context *ctx) {
        // Starts from an empty ColorState, so that no pattern or colour space of the old colour
        // lingers. Kind 3, for example, stores CMYK with v[0] to v[3].
        ColorState c;
        c.op = kind == 1 ? ColorState::Gray : kind == 2 ? ColorState::RGB : ColorState::CMYK;
        c.space = kind == 1 ? "DeviceGray" : kind == 2 ? "DeviceRGB" : "DeviceCMYK";
        c.components.assign(v, v + (kind == 1 ? 1 : kind == 2 ? 3 : 4));
        GState &g = editState(*m_item);
        (stroke ? g.stroke : g.fill) = std::move(c);
        return changed(ctx);
    });
}

bool EngineGraphicsState::setAlpha(float alpha, bool stroke)
{
    if (!std::isfinite(alpha)) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    // Finite values are clamped and not refused: 1.7 becomes 1 and -0.2 becomes 0.
    alpha = std::clamp(alpha, 0.f, 1.f);
    return locked(false, [&](fz_context *ctx) {
        pdf_document *doc = m_owner->document->pdf();
        pdf_obj *gs = nullptr;
        fz_var(gs);
        fz_try(ctx)
        {
            // PDF content has no operator for alpha itself; it names an ExtGState resource, where
            // CA applies to strokes and ca to other painting.
            gs = pdf_new_dict(ctx, doc, 2);
            pdf_dict_put(ctx, gs, PDF_NAME(Type), PDF_NAME(ExtGState));
            pdf_dict_put_real(ctx, gs, stroke ? PDF_NAME(CA) : PDF_NAME(ca), alpha);
        }
        fz_catch(ctx)
            return false;
        // An equal dictionary already in the resources is reused under its old name, so setting
        // the same alpha again need not add an entry. The resources keep their own reference,
        // which is why ours is dropped straight after.
        const std::string name = nameResource(ctx, *m_owner, PDF_NAME(ExtGState), "GS", gs);
        pdf_drop_obj(ctx, gs);
        if (name.empty())
            return false;
        GState &g = editState(*m_item);
        // Added after the existing entries and not in place of them, since those may set other
        // parameters.
        g.extGStates.push_back({name, g.ctm, false});
        (stroke ? g.strokeAlpha : g.fillAlpha) = alpha;
        return changed(ctx);
    });
}

TPDFMatrix<float> EngineGraphicsState::GetMatrix() { return fromFzMatrix(m_item->gs->ctm); }

bool EngineGraphicsState::SetMatrix(const TPDFMatrix<float> &matrix)
{
    const fz_matrix m = toFzMatrix(matrix);
    if (!finite(m)) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    return locked(false, [&](fz_context *ctx) {
        // Replaces the matrix outright, whereas Transform on the object multiplies onto it.
        editState(*m_item).ctm = m;
        return changed(ctx);
    });
}

bool EngineStrokeState::SetLineWidth(float width)
{
    // Zero is allowed: in PDF it asks for the thinnest line the device can draw.
    if (!std::isfinite(width) || width < 0) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    return locked(false, [&](fz_context *ctx) {
        editState(*m_item).line.width = width;
        return changed(ctx);
    });
}

float EngineStrokeState::GetDashValue(uint32_t index)
{
    const auto &dash = m_item->gs->line.dash;
    return index < dash.size() ? dash[index] : 0.f;
}

bool EngineStrokeState::SetDash(const float *values, uint32_t count, float phase)
{
    // A null pointer is accepted with a count of 0, which stores an empty dash, PDF's solid line.
    if ((count && !values) || !std::isfinite(phase)) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    std::vector<float> dash(values, values + count);
    for (float v : dash)
        if (!std::isfinite(v) || v < 0) {
            setLastError(Result::InvalidArgument);
            return false;
        }
    return locked(false, [&](fz_context *ctx) {
        StrokeState &l = editState(*m_item).line;
        l.dash = std::move(dash);
        l.phase = phase;
        return changed(ctx);
    });
}

IPDFByteString *EngineTextState::GetFontName()
{
    const std::string &name = m_item->gs->text.fontName;
    return name.empty() ? nullptr : EngineByteString::create(name.data(), name.size());
}

TPDFMatrix<float> EngineTextState::GetTextMatrix() { return fromFzMatrix(m_item->tm); }

EngineContentClip::EngineContentClip(OwnerPtr owner, ItemPtr item) : ContentHandle(std::move(owner), std::move(item))
{
    std::vector<const ClipNode *> chain;
    // Nodes link to their parents, so the walk runs from the innermost clip outwards, and
    // inserting at the front turns it round. If C has parent B and B has parent A, the visits are
    // C, B, A and the chain reads A, B, C.
    for (const ClipNode *n = m_item->gs->clip.get(); n; n = n->parent.get())
        chain.insert(chain.begin(), n);
    for (const ClipNode *n : chain) {
        // Paths and texts are numbered apart, and one text node can add several texts. A path, a
        // node with two texts and another path give paths 0 and 1 and texts 0 and 1.
        if (n->text)
            m_texts.insert(m_texts.end(), n->texts.begin(), n->texts.end());
        else
            m_paths.push_back(n);
    }
}

IPDFPath *EngineContentClip::GetPath(uint32_t index)
{
    return index < m_paths.size() ? newPath(m_paths[index]->path) : nullptr;
}

bool EngineContentClip::IsPathEvenOdd(uint32_t index) { return index < m_paths.size() && m_paths[index]->evenOdd; }

IPDFContentText *EngineContentClip::GetText(uint32_t index)
{
    if (index >= m_texts.size())
        return nullptr;
    auto copy = std::make_shared<ContentItem>(*m_texts[index]);
    auto detached = std::make_shared<ContentOwner>(m_owner->doc, m_owner->key, nullptr);
    // The cast relies on clip texts being items of kind 1, for which newItemHandle makes a text
    // handle.
    return static_cast<IPDFContentText *>(newItemHandle(detached, copy));
}

IPDFByteString *EngineContentMark::GetTag(uint32_t index)
{
    if (!m_item->marks || index >= m_item->marks->size())
        return nullptr;
    const std::string &tag = (*m_item->marks)[index].tag;
    return EngineByteString::create(tag.data(), tag.size());
}

int32_t EngineContentMark::GetMCID()
{
    return locked(int32_t(-1), [&](fz_context *ctx) {
        int32_t mcid = -1;
        fz_var(mcid);
        if (!m_item->marks)
            return mcid;
        pdf_obj *res = ContentStore::of(m_owner->document).resources(ctx, m_owner->key);
        // Goes from the innermost mark outwards until an ID turns up. With MCID 4 on the outer
        // mark and none on the inner one, the result is 4; with none at all it stays -1.
        for (auto it = m_item->marks->rbegin(); it != m_item->marks->rend() && mcid < 0; ++it) {
            pdf_obj *props = it->properties.get();
            fz_try(ctx)
            {
                // A mark can carry its dictionary directly or give a name, which is looked up
                // under Properties in the resources.
                if (pdf_is_name(ctx, props))
                    props = pdf_dict_get(ctx, pdf_dict_get(ctx, res, PDF_NAME(Properties)), props);
                pdf_obj *id = pdf_dict_get(ctx, props, PDF_NAME(MCID));
                if (pdf_is_int(ctx, id))
                    mcid = pdf_to_int(ctx, id);
            }
            fz_catch(ctx) {}
        }
        return mcid;
    });
}

uint32_t EngineContentMark::FindProperty(const char *tag)
{
    if (!tag || !m_item->marks)
        return 0;
    // The last mark pushed with this tag decides. The result is 0 both when no mark has the tag
    // and when the mark was stored with kind 0.
    for (auto it = m_item->marks->rbegin(); it != m_item->marks->rend(); ++it)
        if (it->tag == tag)
            return it->artifactKind;
    return 0;
}

bool EngineContentMark::AddProperty(const char *tag, IPDFContentMarkPropertyForArtifact *property)
{
    if (!tag || !*tag) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    const uint32_t kind = property ? property->GetKind() : 0;
    return locked(false, [&](fz_context *ctx) {
        // Indexed by kind, so slot 0 is only padding. Kind 3 gives Page; kind 0 or 5 gets no
        // dictionary, though the number is still kept in the entry.
        static const char *const types[] = {nullptr, "Pagination", "Layout", "Page", "Background"};
        pdf_obj *props = nullptr;
        if (kind >= 1 && kind <= 4)
            props = decorationProperties(ctx, m_owner->document->pdf(), types[kind], nullptr);
        MarkEntry entry{tag, KeptObj(ctx, props), kind};
        if (props)
            pdf_drop_obj(ctx, props);
        // After SetContentMark several items can share one stack, so it is copied first; pushing
        // in place would mark those items too.
        auto marks = m_item->marks ? std::make_shared<MarkStack>(*m_item->marks) : std::make_shared<MarkStack>();
        marks->push_back(std::move(entry));
        m_item->marks = std::move(marks);
        return changed(ctx);
    });
}

bool EngineContentMark::RemoveLast()
{
    if (!m_item->marks || m_item->marks->empty())
        return false;
    return locked(false, [&](fz_context *ctx) {
        auto marks = std::make_shared<MarkStack>(*m_item->marks);
        marks->pop_back();
        // An emptied stack is stored as null, the same form SetContentMark uses for no marks.
        m_item->marks = marks->empty() ? nullptr : std::shared_ptr<const MarkStack>(std::move(marks));
        return changed(ctx);
    });
}

bool EngineContentMark::isDecoration(const char *type, const char *subtype)
{
    return locked(false, [&](fz_context *ctx) {
        if (!m_item->marks)
            return false;
        // One matching Artifact mark at any depth is enough; a null subtype leaves Subtype
        // unchecked.
        for (const MarkEntry &m : *m_item->marks) {
            if (m.tag != "Artifact")
                continue;
            bool match = false;
            fz_var(match);
            fz_try(ctx)
            {
                pdf_obj *props = m.properties.get();
                // pdf_to_name gives an empty string for a missing entry, so strcmp is not handed
                // null.
                match = !std::strcmp(pdf_to_name(ctx, pdf_dict_get(ctx, props, PDF_NAME(Type))), type);
                if (match && subtype)
                    match = !std::strcmp(pdf_to_name(ctx, pdf_dict_get(ctx, props, PDF_NAME(Subtype))), subtype);
            }
            fz_catch(ctx)
                match = false;
            if (match)
                return true;
        }
        return false;
    });
}

// The caller owns the result and has to drop it, as AddProperty does; null means the dictionary
// could not be built.
pdf_obj *decorationProperties(fz_context *ctx, pdf_document *doc, const char *type, const char *subtype)
{
    pdf_obj *props = nullptr;
    // Keeps the pointer assigned in fz_try valid in fz_catch after the longjmp, so a half-built
    // dictionary is dropped and not leaked.
    fz_var(props);
    fz_try(ctx)
    {
        props = pdf_new_dict(ctx, doc, 2);
        pdf_dict_put_name(ctx, props, PDF_NAME(Type), type);
        if (subtype)
            pdf_dict_put_name(ctx, props, PDF_NAME(Subtype), subtype);
    }
    fz_catch(ctx)
    {
        pdf_drop_obj(ctx, props);
        props = nullptr;
    }
    return props;
}

} // namespace nsVellum::engine::content
