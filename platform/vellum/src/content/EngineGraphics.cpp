/*
 * Turns drawing calls into PDF content operators for one page or form. Calls check their arguments
 * and hand a body to emitOps, which locks the document, runs the body on a MuPDF processor and
 * appends the resulting bytes to the DrawnContent stored under m_key. That shared record also
 * counts open saves and open marked content, so that an end without a begin is refused. Flush then
 * writes the collected operators to the form or page, and Clear discards them.
 */
#include "EngineGraphics.h"

#include "ContentOwner.h"
#include "ContentProcessor.h"
#include "ContentWriter.h"
#include "EngineContentStates.h"

#include "core/EngineTypes.h"
#include "resources/EngineImage.h"

#include "vellum/Strings.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace nsVellum::engine::content {

namespace {

// NaN and infinity have no notation in PDF, so they are stopped before any operator is written.
bool allFinite(std::initializer_list<float> values)
{
    for (float v : values)
        if (!std::isfinite(v))
            return false;
    return true;
}

// Returns false so that a failed check can record its code and leave in one statement.
bool refuse(int32_t code)
{
    setLastError(code);
    return false;
}

} // namespace

// m_document is read from the member m_doc, since the parameter has been moved from by then. This
// relies on m_doc being declared before m_document.
EngineGraphics::EngineGraphics(DocHandlePtr doc, ContentKey key)
    : m_doc(std::move(doc)), m_document(m_doc->engine()), m_key(key)
{
}

// Does not flush. The drawn operators belong to the ContentStore, not to this object.
EngineGraphics::~EngineGraphics() = default;

// The body returns false to give up; whatever it wrote is then dropped and the stored operators
// stay as they were. It may also throw a MuPDF error. Bodies that change the counters do so after
// their operator, so an operator that throws leaves them unchanged.
template <class Body>
bool EngineGraphics::emitOps(Body &&body)
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return false;
    std::lock_guard guard(m_document->lock());
    // Checked only once the lock is held, so the answer still holds while the operators are
    // written.
    if (!alive())
        return refuse(Result::InvalidOperation);
    ContentStore &store = ContentStore::of(m_document);
    // Keeps the record alive for the whole call, while the body gets only the plain pointer below.
    std::shared_ptr<DrawnContent> drawn = store.drawn(m_key);
    pdf_obj *resources = store.ownResources(ctx, m_key);
    pdf_document *doc = m_document->pdf();
    DrawnContent *state = drawn.get();
    fz_buffer *buf = nullptr;
    pdf_processor *proc = nullptr;
    bool kept = false;
    bool ok = true;
    // fz_try is built on setjmp, so locals changed inside it need fz_var to keep their values
    // after a throw.
    fz_var(ok);
    fz_var(buf);
    fz_var(proc);
    fz_var(kept);
    fz_try(ctx)
    {
        // A processor and its buffer may be on hand for reuse. Otherwise both are created here and
        // belong to this call; kept remembers which case applies for the cleanup.
        proc = takeContentProcessor(ctx, &buf);
        kept = proc != nullptr;
        if (!kept) {
            buf = fz_new_buffer(ctx, 64);
            proc = newContentProcessor(ctx, buf);
        }
        ok = body(ctx, doc, resources, proc, state);
        // Closing completes the output of a processor made here. A borrowed one stays open for its
        // next use.
        if (!kept)
            pdf_close_processor(ctx, proc);
    }
    fz_always(ctx)
    {
        if (!kept)
            pdf_drop_processor(ctx, proc);
    }
    fz_catch(ctx)
    {
        reportFzError(ctx);
        ok = false;
    }
    // Appending only after success means a half-written operator sequence never reaches the stored
    // content.
    if (ok) {
        unsigned char *data = nullptr;
        const size_t n = fz_buffer_storage(ctx, buf, &data);
        drawn->ops.append(reinterpret_cast<const char *>(data), n);
        drawn->dirty = true;
    }
    // Only now, because the bytes above were read from the buffer that goes with the processor.
    // The result is passed along with it.
    if (kept)
        giveBackContentProcessor(ctx, proc, ok);
    else
        fz_drop_buffer(ctx, buf);
    return ok;
}

bool EngineGraphics::Clear()
{
    std::lock_guard guard(m_document->lock());
    if (!alive())
        return refuse(Result::InvalidOperation);
    DrawnContent &drawn = *ContentStore::of(m_document).drawn(m_key);
    drawn.ops.clear();
    // The counters go back with the operators: the q and BMC they stood for are gone, so a later Q
    // or EMC would have nothing to close.
    drawn.depth = 0;
    drawn.marks = 0;
    // Marked dirty even though it is empty, since emptying is itself a change to write.
    drawn.dirty = true;
    return true;
}

bool EngineGraphics::SaveState()
{
    return emitOps([](fz_context *ctx, pdf_document *, pdf_obj *, pdf_processor *p, DrawnContent *d) {
        p->op_q(ctx, p);
        // Two saves give depth 2, so two restores pass and a third is refused.
        ++d->depth;
        return true;
    });
}

bool EngineGraphics::RestoreState()
{
    // A Q without its q would pop the state of whatever the content is drawn in.
    return emitOps([](fz_context *ctx, pdf_document *, pdf_obj *, pdf_processor *p, DrawnContent *d) {
        if (d->depth == 0)
            return false;
        p->op_Q(ctx, p);
        --d->depth;
        return true;
    });
}

bool EngineGraphics::ModifyCTM(float a, float b, float c, float d, float e, float f)
{
    if (!allFinite({a, b, c, d, e, f}))
        return refuse(Result::Arithmetic);
    return emitOps([&](fz_context *ctx, pdf_document *, pdf_obj *, pdf_processor *p, DrawnContent *) {
        // The cm operator multiplies onto the current matrix and does not replace it. Put the call
        // between SaveState and RestoreState to limit its reach.
        p->op_cm(ctx, p, a, b, c, d, e, f);
        return true;
    });
}

bool EngineGraphics::ClipRectangle(float x, float y, float width, float height)
{
    if (!allFinite({x, y, width, height}))
        return refuse(Result::Arithmetic);
    return emitOps([&](fz_context *ctx, pdf_document *, pdf_obj *, pdf_processor *p, DrawnContent *) {
        p->op_re(ctx, p, x, y, width, height);
        // W only marks the path as a clip, and it takes effect with the next painting operator; n
        // is the one that paints nothing. The clip narrows the current one and lasts until the
        // state is restored.
        p->op_W(ctx, p);
        p->op_n(ctx, p);
        return true;
    });
}

bool EngineGraphics::ClipPath(IPDFPathItems *items)
{
    const PathData path = pathFromItems(items);
    // One test covers both cases: a null argument is reported as a bad pointer, and items that
    // yield no path as a bad argument.
    if (path.empty())
        return refuse(items ? Result::InvalidArgument : Result::InvalidPointer);
    for (const fz_point &q : path.points)
        if (!allFinite({q.x, q.y}))
            return refuse(Result::Arithmetic);
    return emitOps([&](fz_context *ctx, pdf_document *, pdf_obj *, pdf_processor *p, DrawnContent *) {
        writePath(ctx, p, path);
        p->op_W(ctx, p);
        p->op_n(ctx, p);
        return true;
    });
}

// Mode 1 strokes, 2 fills and 3 does both, filling by the nonzero winding rule. Other values are
// refused before the path is read.
bool EngineGraphics::DrawPath(uint32_t mode, IPDFPathItems *items)
{
    if (mode < 1 || mode > 3)
        return refuse(Result::InvalidArgument);
    const PathData path = pathFromItems(items);
    if (path.empty())
        return refuse(items ? Result::InvalidArgument : Result::InvalidPointer);
    for (const fz_point &q : path.points)
        if (!allFinite({q.x, q.y}))
            return refuse(Result::Arithmetic);
    return emitOps([&](fz_context *ctx, pdf_document *, pdf_obj *, pdf_processor *p, DrawnContent *) {
        writePath(ctx, p, path);
        if (mode == 1)
            p->op_S(ctx, p);
        else if (mode == 2)
            p->op_f(ctx, p);
        else
            p->op_B(ctx, p);
        return true;
    });
}

bool EngineGraphics::DrawLine(float x0, float y0, float x1, float y1)
{
    if (!allFinite({x0, y0, x1, y1}))
        return refuse(Result::Arithmetic);
    return emitOps([&](fz_context *ctx, pdf_document *, pdf_obj *, pdf_processor *p, DrawnContent *) {
        p->op_m(ctx, p, x0, y0);
        p->op_l(ctx, p, x1, y1);
        p->op_S(ctx, p);
        return true;
    });
}

bool EngineGraphics::DrawRectangle(float x, float y, float width, float height)
{
    if (!allFinite({x, y, width, height}))
        return refuse(Result::Arithmetic);
    return emitOps([&](fz_context *ctx, pdf_document *, pdf_obj *, pdf_processor *p, DrawnContent *) {
        p->op_re(ctx, p, x, y, width, height);
        // The stroke is centred on the edge, so with a line width of 4 it reaches 2 units outside
        // the given rectangle.
        p->op_S(ctx, p);
        return true;
    });
}

bool EngineGraphics::FillRectangle(float x, float y, float width, float height)
{
    if (!allFinite({x, y, width, height}))
        return refuse(Result::Arithmetic);
    return emitOps([&](fz_context *ctx, pdf_document *, pdf_obj *, pdf_processor *p, DrawnContent *) {
        p->op_re(ctx, p, x, y, width, height);
        p->op_f(ctx, p);
        return true;
    });
}

bool EngineGraphics::DrawImage(IPDFImage *image, float x, float y, float width, float height)
{
    EngineImage *engine = image ? EngineImage::from(image) : nullptr;
    if (!engine)
        return refuse(image ? Result::InvalidArgument : Result::InvalidPointer);
    if (!allFinite({x, y, width, height}))
        return refuse(Result::Arithmetic);
    // A resource dictionary can only refer to objects of its own document, so an image from
    // another one is refused.
    if (engine->doc()->pdf() != m_document->pdf() || !engine->doc()->alive())
        return refuse(Result::InvalidArgument);
    pdf_obj *object = engine->object();
    return emitOps([&](fz_context *ctx, pdf_document *, pdf_obj *res, pdf_processor *p, DrawnContent *) {
        char name[64];
        // Content refers to an image by its name in the resources, so the object needs an entry
        // there before Do is written.
        resourceName(ctx, res, PDF_NAME(XObject), "Im", object, name, sizeof name);
        p->op_q(ctx, p);
        // An image fills the unit square, and this matrix stretches it: 100 by 50 at (10, 20) puts
        // corner (1, 1) at (110, 70). The q and Q around it keep the scaling from later drawing,
        // and being balanced within one body they leave depth alone.
        p->op_cm(ctx, p, width, 0, 0, height, x, y);
        p->op_Do_image(ctx, p, name, nullptr);
        p->op_Q(ctx, p);
        return true;
    });
}

bool EngineGraphics::DrawForm(IPDFForm *form, const TPDFMatrix<float> &matrix)
{
    auto *engine = dynamic_cast<EngineForm *>(form);
    if (!engine)
        return refuse(form ? Result::InvalidArgument : Result::InvalidPointer);
    const fz_matrix m = toFzMatrix(matrix);
    if (!finite(m))
        return refuse(Result::Arithmetic);
    if (engine->doc()->pdf() != m_document->pdf() || !engine->doc()->alive())
        return refuse(Result::InvalidArgument);
    pdf_obj *object = engine->object();
    // Object numbers mean something only within one document, so this has to follow the document
    // check above. On a page key there is no form to compare with.
    const bool self = m_key.form && pdf_to_num(threadContext(), object) == m_key.object;
    if (self)
        return refuse(Result::InvalidArgument); // a form drawing itself never ends
    return emitOps([&](fz_context *ctx, pdf_document *, pdf_obj *res, pdf_processor *p, DrawnContent *) {
        char name[64];
        resourceName(ctx, res, PDF_NAME(XObject), "Fm", object, name, sizeof name);
        p->op_q(ctx, p);
        p->op_cm(ctx, p, m.a, m.b, m.c, m.d, m.e, m.f);
        p->op_Do_form(ctx, p, name, object, res);
        p->op_Q(ctx, p);
        return true;
    });
}

bool EngineGraphics::color(bool stroke, uint32_t kind, const float *v, uint32_t count)
{
    // Kind 1 is gray with 1 component, 2 is RGB with 3 and 3 is CMYK with 4. Unknown kinds give 0
    // and are refused, as is a count that does not fit, such as kind 2 with 4 values.
    const uint32_t wanted = kind == 1 ? 1 : kind == 2 ? 3 : kind == 3 ? 4 : 0;
    if (!v || wanted == 0 || count != wanted)
        return refuse(Result::InvalidArgument);
    for (uint32_t i = 0; i < count; ++i)
        if (!std::isfinite(v[i]))
            return refuse(Result::Arithmetic);
    return emitOps([&](fz_context *ctx, pdf_document *, pdf_obj *, pdf_processor *p, DrawnContent *) {
        if (kind == 1)
            stroke ? p->op_G(ctx, p, v[0]) : p->op_g(ctx, p, v[0]);
        else if (kind == 2)
            stroke ? p->op_RG(ctx, p, v[0], v[1], v[2]) : p->op_rg(ctx, p, v[0], v[1], v[2]);
        else
            stroke ? p->op_K(ctx, p, v[0], v[1], v[2], v[3]) : p->op_k(ctx, p, v[0], v[1], v[2], v[3]);
        return true;
    });
}

bool EngineGraphics::SetFillColor(uint32_t kind, const float *components, uint32_t count)
{
    return color(false, kind, components, count);
}

bool EngineGraphics::SetStrokeColor(uint32_t kind, const float *components, uint32_t count)
{
    return color(true, kind, components, count);
}

bool EngineGraphics::SetBlendMultiply()
{
    return emitOps([&](fz_context *ctx, pdf_document *doc, pdf_obj *res, pdf_processor *p, DrawnContent *) {
        char name[64];
        // PDF has no operator for blend modes; they are set through a named graphics state in the
        // resources. The mode stays on for later drawing until a restore, so save the state first.
        multiplyStateName(ctx, doc, res, name, sizeof name);
        p->op_gs_begin(ctx, p, name, nullptr);
        p->op_gs_end(ctx, p);
        return true;
    });
}

bool EngineGraphics::SetAlpha(float fillAlpha, float strokeAlpha)
{
    // Must come before the clamping, which cannot bring a NaN into range.
    if (!allFinite({fillAlpha, strokeAlpha}))
        return refuse(Result::Arithmetic);
    // Values out of range are pulled in, not refused: 1.5 becomes 1 and -0.2 becomes 0.
    const float ca = std::clamp(fillAlpha, 0.f, 1.f);
    const float CA = std::clamp(strokeAlpha, 0.f, 1.f);
    return emitOps([&](fz_context *ctx, pdf_document *doc, pdf_obj *res, pdf_processor *p, DrawnContent *) {
        char name[64];
        alphaStateName(ctx, doc, res, ca, CA, name, sizeof name);
        p->op_gs_begin(ctx, p, name, nullptr);
        p->op_gs_end(ctx, p);
        return true;
    });
}

bool EngineGraphics::SetLineWidth(float width)
{
    // Zero is allowed: in PDF it means the thinnest line the device can draw.
    if (!std::isfinite(width) || width < 0)
        return refuse(Result::InvalidArgument);
    return emitOps([&](fz_context *ctx, pdf_document *, pdf_obj *, pdf_processor *p, DrawnContent *) {
        p->op_w(ctx, p, width);
        return true;
    });
}

bool EngineGraphics::SetLineMiterLimit(float limit)
{
    // The limit is a ratio of miter length to line width, which is never below 1.
    if (!std::isfinite(limit) || limit < 1)
        return refuse(Result::InvalidArgument);
    return emitOps([&](fz_context *ctx, pdf_document *, pdf_obj *, pdf_processor *p, DrawnContent *) {
        p->op_M(ctx, p, limit);
        return true;
    });
}

bool EngineGraphics::SetLineCapStyle(uint32_t cap)
{
    // 0 is a butt cap, 1 a round cap and 2 a projecting square cap.
    if (cap > 2)
        return refuse(Result::InvalidArgument);
    return emitOps([&](fz_context *ctx, pdf_document *, pdf_obj *, pdf_processor *p, DrawnContent *) {
        p->op_J(ctx, p, int(cap));
        return true;
    });
}

bool EngineGraphics::SetLineJoinStyle(uint32_t join)
{
    // 0 is a miter join, 1 a round join and 2 a bevel join.
    if (join > 2)
        return refuse(Result::InvalidArgument);
    return emitOps([&](fz_context *ctx, pdf_document *, pdf_obj *, pdf_processor *p, DrawnContent *) {
        p->op_j(ctx, p, int(join));
        return true;
    });
}

bool EngineGraphics::SetLineDash(const float *values, uint32_t count, float phase)
{
    // A null pointer is fine with a count of 0: that writes an empty array, which turns dashing
    // off.
    if ((count && !values) || !std::isfinite(phase))
        return refuse(Result::InvalidArgument);
    for (uint32_t i = 0; i < count; ++i)
        if (!std::isfinite(values[i]) || values[i] < 0)
            return refuse(Result::InvalidArgument);
    return emitOps([&](fz_context *ctx, pdf_document *doc, pdf_obj *, pdf_processor *p, DrawnContent *) {
        pdf_obj *array = pdf_new_array(ctx, doc, int(count));
        fz_try(ctx)
        {
            for (uint32_t i = 0; i < count; ++i)
                pdf_array_push_real(ctx, array, values[i]);
            p->op_d(ctx, p, array, phase);
        }
        // The array is released on success and failure alike, and the error then goes on to
        // emitOps, which reports it.
        fz_always(ctx)
            pdf_drop_obj(ctx, array);
        fz_catch(ctx)
            fz_rethrow(ctx);
        return true;
    });
}

bool EngineGraphics::MarkedContentBegin(IPDFByteString *tag)
{
    if (!tag || !tag->GetBuffer() || tag->GetLength() == 0)
        return refuse(tag ? Result::InvalidArgument : Result::InvalidPointer);
    const std::string name(tag->GetBuffer(), tag->GetLength());
    // BMC takes the tag as a C string, which would end at an embedded zero byte and write a
    // shorter tag than was asked for.
    if (name.find('\0') != std::string::npos)
        return refuse(Result::InvalidArgument);
    return emitOps([&](fz_context *ctx, pdf_document *, pdf_obj *, pdf_processor *p, DrawnContent *d) {
        p->op_BMC(ctx, p, name.c_str());
        ++d->marks;
        return true;
    });
}

bool EngineGraphics::MarkedContentEnd()
{
    return emitOps([](fz_context *ctx, pdf_document *, pdf_obj *, pdf_processor *p, DrawnContent *d) {
        // One counter serves plain tags and decorations alike, so this closes whichever was opened
        // last.
        if (d->marks == 0)
            return false;
        p->op_EMC(ctx, p);
        --d->marks;
        return true;
    });
}

bool EngineGraphics::decoration(const char *type, const char *subtype)
{
    return emitOps([&](fz_context *ctx, pdf_document *doc, pdf_obj *, pdf_processor *p, DrawnContent *d) {
        // This call owns the properties, hence the release below even when writing BDC throws.
        pdf_obj *props = decorationProperties(ctx, doc, type, subtype);
        fz_try(ctx)
            p->op_BDC(ctx, p, "Artifact", props, props);
        fz_always(ctx)
            pdf_drop_obj(ctx, props);
        fz_catch(ctx)
            fz_rethrow(ctx);
        // Reached only when BDC was written, so marks never counts a begin that failed.
        ++d->marks;
        return true;
    });
}

// These pairs are what EngineContentMark tests for; each begin needs its own MarkedContentEnd.
bool EngineGraphics::MarkedWatermarkContentBegin() { return decoration("Pagination", "Watermark"); }
bool EngineGraphics::MarkedBackgroundContentBegin() { return decoration("Background", nullptr); }
bool EngineGraphics::MarkedBatesNumberContentBegin() { return decoration("Pagination", "Bates"); }
bool EngineGraphics::MarkedHeaderContentBegin() { return decoration("Pagination", "Header"); }
bool EngineGraphics::MarkedFooterContentBegin() { return decoration("Pagination", "Footer"); }
bool EngineGraphics::MarkedWaisterContentBegin() { return decoration("Pagination", "Waister"); }

// Writes the runs as one text object. The position is set once, and each Tj moves on by the width
// it shows, so the runs follow one another on the line even across fonts.
bool EngineGraphics::showRuns(const std::vector<TextRun> &runs, float size, float x, float y)
{
    return emitOps([&](fz_context *ctx, pdf_document *, pdf_obj *res, pdf_processor *p, DrawnContent *) {
        p->op_BT(ctx, p);
        p->op_Td(ctx, p, x, y);
        pdf_obj *current = nullptr;
        for (const TextRun &run : runs) {
            // The font is chosen again only when it changes: runs in fonts A, A, B write Tf twice.
            if (run.font != current) {
                char name[64];
                resourceName(ctx, res, PDF_NAME(Font), "F", run.font, name, sizeof name);
                p->op_Tf(ctx, p, name, nullptr, size);
                current = run.font;
            }
            // The length is passed along because codes may contain zero bytes, as two-byte codes
            // often do.
            p->op_Tj(ctx, p, const_cast<char *>(run.codes.data()), run.codes.size());
        }
        p->op_ET(ctx, p);
        return true;
    });
}

// Writes no operators of its own, so it bypasses emitOps and repeats its context, lock and
// liveness checks.
bool EngineGraphics::Flush()
{
    fz_context *ctx = threadContext();
    if (!ctx)
        return false;
    std::lock_guard guard(m_document->lock());
    if (!alive())
        return refuse(Result::InvalidOperation);
    if (m_key.form) {
        bool written = false;
        return writeDrawnForm(ctx, m_document, m_key, &written);
    }
    return flushPage(ctx, m_document, m_key);
}

} // namespace nsVellum::engine::content
