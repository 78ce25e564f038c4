/*
 * Wraps the plain decoration values in the reference-counted interface objects that callers
 * handle. A wrapper shares its value through a shared_ptr: reading a child twice gives two
 * wrappers over one value, and a change through either shows in both, while Clone makes a separate
 * value. Factory makes new values, the setters check and store into them, and textOf, elementOf
 * and decorationOf lead from an interface back to the value. A file element gets its content only
 * when LoadContent is called after its stream has been set.
 */
#include "DecorationObjects.h"

#include "color/ColorCreators.h"
#include "content/EnginePath.h"
#include "core/EngineByteString.h"
#include "core/EngineContext.h"
#include "core/EngineText.h"
#include "core/EngineWideString.h"
#include "resources/EngineImage.h"
#include "vellum/Color.h"
#include "vellum/ColorSpaces.h"
#include "vellum/Content.h"
#include "vellum/Font.h"
#include "vellum/Resources.h"
#include "vellum/Stream.h"

#include <algorithm>
#include <cmath>

namespace nsVellum::engine::decoration {
namespace {

// Returns false so that a setter can return the refusal directly; getters call it before a comma
// and then give their own empty result.
bool refuse()
{
    setLastError(Result::InvalidOperation);
    return false;
}

// The length, not a terminator, ends the copy, so zero characters inside the text survive. Null
// gives an empty string, which is how the text setters are cleared.
std::u32string wide(IPDFWideString *s)
{
    return s ? std::u32string(reinterpret_cast<const char32_t *>(s->GetBuffer()), s->GetLength()) : std::u32string();
}

// Only 1, 3 or 4 components can be stored. Null, another count or a failed read gives the empty
// colour, which means none, so the colour setters clear the colour in these cases rather than
// refuse.
Colour colourOf(IPDFColor *c)
{
    Colour out;
    if (!c)
        return out;
    int n = c->GetComponentCount();
    if (n != 1 && n != 3 && n != 4)
        return out;
    out.components.resize(size_t(n));
    if (!c->GetComponents(out.components.data()))
        out.components.clear();
    return out;
}

// The component count alone picks the device space, since colourOf stores nothing else: a colour
// set with three components comes back as DeviceRGB whatever its space was. An empty colour gives
// null.
IPDFColor *newColour(const Colour &c)
{
    const int n = int(c.components.size());
    const int kind = n == 1 ? ColorSpaceKind::DeviceGray : n == 3 ? ColorSpaceKind::DeviceRGB
                   : n == 4 ? ColorSpaceKind::DeviceCMYK : 0;
    if (!kind)
        return nullptr;
    IPDFColorSpace *space = newColorSpace(kind);
    IPDFColor *colour = space ? newColor(space, c.components.data(), n) : nullptr;
    if (space)
        space->Release();
    return colour;
}

// One class serves every text kind, and each method tests the kind before it touches a field: 0 is
// a number, 1 a string, and 2 and up are containers. A call that does not fit the kind sets
// InvalidOperation and changes nothing.
class Text final : public CPdfUnknown<IPDFTaggedTextContainer> {
public:
    explicit Text(std::shared_ptr<TextNode> n) : m(std::move(n)) {}
    std::shared_ptr<TextNode> m;

    int32_t GetKind() override { return m->kind; }
    IPDFTaggedText *Clone() override { return newText(m->deepCopy()); }
    IPDFWideString *GetString() override
    {
        if (m->kind != 1)
            return refuse(), nullptr;
        return EngineWideString::create(m->string);
    }
    bool SetString(IPDFWideString *text) override { return m->kind == 1 ? (m->string = wide(text), true) : refuse(); }
    int32_t GetNumberType() override { return m->kind == 0 ? m->numberType : (refuse(), 0); }
    int32_t GetWidth() override { return m->kind == 0 ? m->width : (refuse(), 0); }
    // Widths from 0 to 20 are taken; 21 is refused and leaves the old width.
    bool SetWidth(int32_t w) override { return m->kind == 0 && w >= 0 && w <= 20 ? (m->width = w, true) : refuse(); }
    int32_t GetNumber() override { return m->kind == 0 ? m->number : (refuse(), 0); }
    bool SetNumber(int32_t n) override { return m->kind == 0 ? (m->number = n, true) : refuse(); }
    IPDFReadOnlyCollection<IPDFTaggedText *> *GetTexts() override
    {
        if (!m->isContainer())
            return refuse(), nullptr;
        std::vector<IPDFTaggedText *> v;
        // The new wrappers share the child nodes, so editing a returned text edits the container's
        // own content.
        for (const auto &c : m->children)
            v.push_back(newText(c));
        return new ValueList<IPDFTaggedText *>(std::move(v));
    }
    bool SetTexts(IPDFCollection<IPDFTaggedText *> *texts) override
    {
        if (!m->isContainer())
            return refuse();
        // Gathered apart from m->children, so a refused entry leaves the container with the
        // children it had.
        std::vector<std::shared_ptr<TextNode>> children;
        for (IPDFTaggedText *t : readList<IPDFTaggedText *>(texts)) {
            auto node = textOf(t);
            if (t)
                t->Release();
            // A container may not hold itself, directly or further down.
            if (!node || node == m)
                return refuse();
            children.push_back(node);
        }
        m->children = std::move(children);
        return true;
    }

private:
    ~Text() override = default;
};

// One class serves all four element kinds: 0 text, 1 file, 2 image, 3 path. The font, stream,
// image and path objects given to the setters stay in this wrapper and are not part of the
// Element. A clone or a second wrapper over the same value starts without them, even where the
// value still has the font name or the loaded page.
class Elem final : public CPdfUnknown<IPDFTaggedElementPath> {
public:
    explicit Elem(std::shared_ptr<Element> e) : m(std::move(e)) {}
    std::shared_ptr<Element> m;

    int32_t GetKind() override { return m->kind; }
    IPDFTaggedElement *Clone() override { return newElement(m->deepCopy()); }
// Forms the whole return statement of a method. The expression is evaluated only for a text
// element, so an assignment inside it cannot happen on another kind; its comma makes the
// assignment yield true.
#define TEXT_ONLY(expr, fail) return m->kind == 0 ? (expr) : (refuse(), fail)
    int32_t GetTextStyle() override { TEXT_ONLY(m->textStyle, 0); }
    // Out-of-range styles are brought into range, not refused: 7 becomes 2 and -1 becomes 0.
    bool SetTextStyle(int32_t s) override { TEXT_ONLY((m->textStyle = std::clamp(s, 0, 2), true), false); }
    IPDFTaggedText *GetText() override { TEXT_ONLY(m->text ? newText(m->text) : nullptr, nullptr); }
    // Null or a text of a foreign class has no node and is refused, so the old text stays. An
    // accepted node is shared, and later edits to that text show in this element.
    bool SetText(IPDFTaggedText *t) override
    {
        auto node = textOf(t);
        TEXT_ONLY(node ? (m->text = node, true) : refuse(), false);
    }
    IPDFFont *GetFont() override
    {
        if (m->kind != 0 || !m_font)
            return nullptr;
        m_font->AddRef();
        return m_font;
    }
    bool SetFont(IPDFFont *font) override
    {
        if (m->kind != 0)
            return refuse();
        std::string name;
        // A null font leaves the name empty, which the model reads as Helvetica.
        if (font) {
            bool bold = false, italic = false;
            IPDFWideString *n = font->GetFontName(&bold, &italic);
            // UTF-8, as the system's font lookup takes names.
            name = utf8FromWide(n);
            if (n)
                n->Release();
            // The new font is counted before the old one is released, so setting the same font
            // again cannot free it in between.
            font->AddRef();
        }
        if (m_font)
            m_font->Release();
        m_font = font;
        m->fontName = name;
        return true;
    }
    int32_t GetFontStyle() override { TEXT_ONLY(m->fontStyle, 0); }
    // Only the two lowest bits are kept, so 6 is stored as 2.
    bool SetFontStyle(int32_t s) override { TEXT_ONLY((m->fontStyle = s & 3, true), false); }
    float GetFontSize() override { TEXT_ONLY(m->fontSize, 0.f); }
    // Unlike the widths, a bad size is refused and not clamped. The finite test comes first and
    // turns away NaN and infinities.
    bool SetFontSize(float s) override { TEXT_ONLY(std::isfinite(s) && s > 0 && s <= 2000 ? (m->fontSize = s, true) : refuse(), false); }
    IPDFReadOnlyCollection<int> *GetUnderlineDashPattern() override { TEXT_ONLY(new ValueList<int>(m->underlineDash), nullptr); }
    bool SetUnderlineDashPattern(IPDFCollection<int> *p) override { TEXT_ONLY(setDash(m->underlineDash, p), false); }
    IPDFReadOnlyCollection<int> *GetBorderDashPattern() override { TEXT_ONLY(new ValueList<int>(m->borderDash), nullptr); }
    bool SetBorderDashPattern(IPDFCollection<int> *p) override { TEXT_ONLY(setDash(m->borderDash, p), false); }
    int32_t GetUnderlineWidth() override { TEXT_ONLY(m->underlineWidth, 0); }
    // Clamped to 0 to 100, so 250 is stored as 100 and the call still succeeds.
    bool SetUnderlineWidth(int32_t w) override { TEXT_ONLY((m->underlineWidth = std::clamp(w, 0, 100), true), false); }
    int32_t GetBorderWidth() override { TEXT_ONLY(m->borderWidth, 0); }
    bool SetBorderWidth(int32_t w) override { TEXT_ONLY((m->borderWidth = std::clamp(w, 0, 100), true), false); }
    IPDFColor *GetColor() override { TEXT_ONLY(newColour(m->color), nullptr); }
    bool SetColor(IPDFColor *c) override { TEXT_ONLY((m->color = colourOf(c), true), false); }
    IPDFColor *GetBorderStrokeColor() override { TEXT_ONLY(newColour(m->borderStroke), nullptr); }
    bool SetBorderStrokeColor(IPDFColor *c) override { TEXT_ONLY((m->borderStroke = colourOf(c), true), false); }
    IPDFColor *GetBorderFillColor() override { TEXT_ONLY(newColour(m->borderFill), nullptr); }
    bool SetBorderFillColor(IPDFColor *c) override { TEXT_ONLY((m->borderFill = colourOf(c), true), false); }
#undef TEXT_ONLY

    int32_t GetFileType() override { return m->kind == 1 ? m->fileType : (refuse(), 0); }
    IPDFStream *GetFileStream() override
    {
        if (m->kind != 1 || !m_stream)
            return nullptr;
        m_stream->AddRef();
        return m_stream;
    }
    // Only stores the stream. A page imported earlier stays in m->form until LoadContent succeeds
    // again; the same goes for a changed password or page number.
    bool SetFileStream(IPDFStream *s) override
    {
        if (m->kind != 1)
            return refuse();
        if (s)
            s->AddRef();
        if (m_stream)
            m_stream->Release();
        m_stream = s;
        return true;
    }
    IPDFByteString *GetPassword() override
    {
        return m->kind == 1 ? EngineByteString::create(m->password.data(), m->password.size()) : (refuse(), nullptr);
    }
    bool SetPassword(IPDFByteString *p) override
    {
        if (m->kind != 1)
            return refuse();
        m->password = p ? std::string(p->GetBuffer(), p->GetLength()) : std::string();
        return true;
    }
    int32_t GetPageNumber() override { return m->kind == 1 ? m->pageNumber : (refuse(), 0); }
    // Page numbers start at 1 here; LoadContent subtracts 1 for MuPDF's index.
    bool SetPageNumber(int32_t n) override { return m->kind == 1 && n >= 1 ? (m->pageNumber = n, true) : refuse(); }
    bool LoadContent(IPDFFactory *) override;

    IPDFImage *GetImage() override
    {
        if (m->kind != 2 || !m_image)
            return nullptr;
        m_image->AddRef();
        return m_image;
    }
    bool SetImage(IPDFImage *image) override;

    IPDFPathItems *GetPath() override
    {
        if (m->kind != 3)
            return nullptr;
        // Built on the first call and kept in m_path, so later calls return the same object.
        // pointTypes must be as long as points, since both are read with one index.
        if (!m_path && !m->points.empty()) {
            // Read back from a document: the stored points make the path.
            content::PathData data;
            for (size_t i = 0; i < m->points.size(); ++i)
                data.add(m->points[i].first, m->points[i].second, uint8_t(m->pointTypes[i]));
            m_path = new content::EnginePath(std::move(data));
        }
        if (!m_path)
            return nullptr;
        m_path->AddRef();
        return m_path;
    }
    bool SetPath(IPDFPathItems *path) override
    {
        if (m->kind != 3)
            return refuse();
        m->points.clear();
        m->pointTypes.clear();
        // The points are copied at this call, because the value and not the path object is what
        // gets stored. Changes made to the path object afterwards reach m->points only through
        // another SetPath. A null path runs no turn and leaves the element empty.
        for (uint32_t i = 0; path && i < path->Count(); ++i) {
            auto p = path->GetPoint(i);
            m->points.emplace_back(p.x, p.y);
            m->pointTypes.push_back(int(path->GetPointType(i)));
        }
        if (path)
            path->AddRef();
        if (m_path)
            m_path->Release();
        m_path = path;
        return true;
    }
    IPDFColor *GetFillColor() override { return m->kind == 3 ? newColour(m->fill) : (refuse(), nullptr); }
    bool SetFillColor(IPDFColor *c) override { return m->kind == 3 ? (m->fill = colourOf(c), true) : refuse(); }

private:
    ~Elem() override
    {
        // The four members have different interface types, so they are cast to the common base to
        // share one release loop.
        for (IPDFUnknown *u : {static_cast<IPDFUnknown *>(m_font), static_cast<IPDFUnknown *>(m_stream),
                               static_cast<IPDFUnknown *>(m_image), static_cast<IPDFUnknown *>(m_path)})
            if (u)
                u->Release();
    }
    // The pattern is checked in full before it replaces the old one: 3, 2 is stored, while 3, -1
    // is refused and the earlier pattern stays. Entries run from 0 to 1000, and an empty list
    // clears the pattern.
    static bool setDash(std::vector<int> &dash, IPDFCollection<int> *p)
    {
        std::vector<int> v = readList<int>(p);
        for (int x : v)
            if (x < 0 || x > 1000)
                return refuse();
        dash = std::move(v);
        return true;
    }
    IPDFFont *m_font = nullptr;
    IPDFStream *m_stream = nullptr;
    IPDFImage *m_image = nullptr;
    IPDFPathItems *m_path = nullptr;
};

// The imported page as a form of a private holding document.
pdf_obj *importPage(fz_context *ctx, pdf_document *source, int index, pdf_document **holder)
{
    // Created before the try, so the catch below can count on it. On success the caller receives
    // one reference to the document through holder and one to the form, and must drop both.
    pdf_document *hold = pdf_create_document(ctx);
    pdf_obj *form = nullptr;
    fz_buffer *buf = nullptr;
    pdf_obj *res = nullptr;
    // Assigned inside the try and dropped after a possible jump out of it, so they must not live
    // in registers alone.
    fz_var(form);
    fz_var(buf);
    fz_var(res);
    fz_try(ctx)
    {
        pdf_obj *page = pdf_lookup_page_obj(ctx, source, index);
        fz_rect media = pdf_to_rect(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(MediaBox)));
        pdf_obj *c = pdf_dict_get_inheritable(ctx, page, PDF_NAME(CropBox));
        // The visible box is the crop box cut to the media box. A media box of 0 0 612 792 with a
        // crop box of 100 100 700 500 gives 100 100 612 500. Both may be inherited from a parent
        // of the page.
        fz_rect box = c ? fz_intersect_rect(pdf_to_rect(ctx, c), media) : media;
        // A damaged file can list a page it does not hold.
        if (!pdf_is_dict(ctx, page) || fz_is_empty_rect(box))
            fz_throw(ctx, FZ_ERROR_GENERIC, "not a page");
        buf = fz_new_buffer(ctx, 1024);
        pdf_obj *contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
        auto append = [&](pdf_obj *s) {
            fz_buffer *part = pdf_load_stream(ctx, s);
            fz_append_buffer(ctx, buf, part);
            // Page contents may be split between streams at any token. Without the newline, a part
            // ending in 10 and one starting with 20 would join to 1020.
            fz_append_byte(ctx, buf, '\n');
            fz_drop_buffer(ctx, part);
        };
        // Contents may be an array of streams or a single one. A page with neither is still
        // imported, as an empty form.
        if (pdf_is_array(ctx, contents))
            for (int i = 0; i < pdf_array_len(ctx, contents); ++i)
                append(pdf_array_get(ctx, contents, i));
        else if (pdf_is_stream(ctx, contents))
            append(contents);
        pdf_obj *pageRes = pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources));
        // The form lives in the holding document and cannot refer to objects of the source, so the
        // resources are copied across with all they refer to. This also lets LoadContent close the
        // source afterwards.
        res = pageRes ? pdf_graft_object(ctx, hold, pageRes) : pdf_new_dict(ctx, hold, 1);
        // The identity matrix and the page's own box leave the contents in the coordinates they
        // were written for.
        form = pdf_new_xobject(ctx, hold, box, fz_identity, res, buf);
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, res);
        fz_drop_buffer(ctx, buf);
    }
    fz_catch(ctx)
    {
        // Only the failing path gives up the form and the holding document; on success they pass
        // to the caller.
        pdf_drop_obj(ctx, form);
        fz_drop_document(ctx, &hold->super);
        fz_rethrow(ctx);
    }
    *holder = hold;
    return form;
}

// Reads the whole stream, opens it as a PDF and imports the chosen page into a document of its
// own. It must succeed before a background or watermark with a file element can be added, as
// Manager::Add refuses one without a form. If it fails, a form loaded earlier stays in place.
bool Elem::LoadContent(IPDFFactory *)
{
    if (m->kind != 1)
        return refuse();
    fz_context *ctx = threadContext();
    if (!ctx || !m_stream || m->fileType != 0) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    std::string bytes;
    const int64_t length = m_stream->GetLength();
    // The stream may have been read before, so it is set back to the start. A result other than 0
    // counts as failure.
    if (length <= 0 || m_stream->Seek(0, IPDFStream::SeekBegin) != 0) {
        setLastError(Result::Format);
        return false;
    }
    bytes.resize(size_t(length));
    // A short read is treated as bad data, since the rest of the buffer would be zero bytes and
    // not file content.
    if (m_stream->Read(bytes.data(), bytes.size()) != bytes.size()) {
        setLastError(Result::Format);
        return false;
    }
    fz_buffer *buf = nullptr;
    fz_stream *stm = nullptr;
    pdf_document *source = nullptr, *holder = nullptr;
    pdf_obj *form = nullptr;
    const int index = m->pageNumber - 1;
    const char *password = m->password.c_str();
    bool ok = fzGuard(ctx, [&] {
        buf = fz_new_buffer_from_copied_data(ctx, reinterpret_cast<const unsigned char *>(bytes.data()), bytes.size());
        stm = fz_open_buffer(ctx, buf);
        source = pdf_open_document_with_stream(ctx, stm);
        if (pdf_needs_password(ctx, source) && !pdf_authenticate_password(ctx, source, password))
            fz_throw(ctx, FZ_ERROR_GENERIC, "wrong password");
        // Checked after authentication, because the page count comes from the opened document.
        // With three pages, page numbers 1 to 3 give indexes 0 to 2, and page number 4 fails.
        if (index < 0 || index >= pdf_count_pages(ctx, source))
            fz_throw(ctx, FZ_ERROR_GENERIC, "no such page");
        form = importPage(ctx, source, index, &holder);
    });
    std::shared_ptr<HeldObject> held;
    // HeldObject takes its own references to the form and its document, so the local ones are
    // dropped below whether or not it was made.
    if (ok && form)
        held = std::make_shared<HeldObject>(ctx, holder, form);
    pdf_drop_obj(ctx, form);
    if (holder)
        fz_drop_document(ctx, &holder->super);
    if (source)
        fz_drop_document(ctx, &source->super);
    fz_drop_stream(ctx, stm);
    fz_drop_buffer(ctx, buf);
    if (!held)
        return false;
    // Replaced only now that the new page is complete. Other owners of the earlier form, such as
    // clones, keep it alive.
    m->form = held;
    return true;
}

// Copies no image data: the element keeps the image object and the document it belongs to. Null
// clears the image, while an object that is not an engine image is refused and the old one stays.
bool Elem::SetImage(IPDFImage *image)
{
    if (m->kind != 2)
        return refuse();
    EngineImage *engine = image ? EngineImage::from(image) : nullptr;
    if (image && !engine) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    if (engine) {
        // References are taken on objects of the image's document, so that document's lock is
        // held, whichever document the decoration will go to.
        auto lock = engine->doc()->lock();
        fz_context *ctx = threadContext();
        m->image = std::make_shared<HeldObject>(ctx, engine->doc()->pdf(), engine->object());
        image->AddRef();
    } else {
        m->image.reset();
    }
    if (m_image)
        m_image->Release();
    m_image = image;
    return true;
}

// The part shared by the two decoration classes. The value is public so that decorationOf can hand
// it to managers and operations.
template <class Base>
class DecorationBase : public CPdfUnknown<Base> {
public:
    explicit DecorationBase(std::shared_ptr<Decoration> d) : m(std::move(d)) {}
    std::shared_ptr<Decoration> m;

    int32_t GetKind() override { return m->kind; }
    IPDFReadOnlyCollection<long> *GetPages() override { return new ValueList<long>(m->pages); }
    bool SetPages(IPDFCollection<long> *pages) override
    {
        // The list is checked as a whole before it replaces the old one, so a single negative page
        // refuses it all. It is stored as read, without sorting or removing duplicates.
        std::vector<long> v = readList<long>(pages);
        for (long p : v)
            if (p < 0)
                return refuse();
        m->pages = std::move(v);
        return true;
    }
    // The clone has no settings number, so it can be added as a new decoration next to the
    // original.
    IPDFTagged *Clone() override { return newDecoration(m->deepCopy()); }
};

// Serves backgrounds (kind 0) and watermarks (kind 1) through the wider watermark interface. The
// two settings meant for watermarks, top and fixed print, can be read on a background but not set.
class Background final : public DecorationBase<IPDFWatermark> {
public:
    using DecorationBase::DecorationBase;
    float GetOpacity() override { return m->opacity; }
    // Finite values are clamped, so 1.5 becomes 1. NaN has to be refused first, because clamping
    // would let it through.
    bool SetOpacity(float o) override { return std::isfinite(o) ? (m->opacity = std::clamp(o, 0.f, 1.f), true) : refuse(); }
    float GetScale() override { return m->scale; }
    bool SetScale(float s) override { return std::isfinite(s) && s >= 0 && s <= 100 ? (m->scale = s, true) : refuse(); }
    int32_t GetRotation() override { return m->rotation; }
    // The angle is stored as given and not reduced to one turn: 370 stays 370, while 3601 is
    // refused.
    bool SetRotation(int32_t r) override { return r >= -3600 && r <= 3600 ? (m->rotation = r, true) : refuse(); }
    bool GetAlignment(int32_t *p, int32_t *v, int32_t *h, float *vd, float *hd) override
    {
        // All five targets are required; if one is null, none is written.
        if (!p || !v || !h || !vd || !hd)
            return refuse();
        *p = m->placement, *v = m->vertical, *h = m->horizontal, *vd = m->verticalDistance, *hd = m->horizontalDistance;
        return true;
    }
    bool SetAlignment(int32_t p, int32_t v, int32_t h, float vd, float hd) override
    {
        // Both distances are tested before the first field is assigned, so a refusal leaves the
        // whole alignment unchanged.
        if (!std::isfinite(vd) || !std::isfinite(hd) || std::fabs(vd) > 100000 || std::fabs(hd) > 100000)
            return refuse();
        m->placement = p, m->vertical = v, m->horizontal = h, m->verticalDistance = vd, m->horizontalDistance = hd;
        return true;
    }
    bool IsShowOnPrint() override { return m->showOnPrint; }
    bool SetShowOnPrint(bool s) override { return m->showOnPrint = s, true; }
    bool IsShowOnScreen() override { return m->showOnScreen; }
    bool SetShowOnScreen(bool s) override { return m->showOnScreen = s, true; }
    IPDFTaggedElement *GetElement() override { return m->element ? newElement(m->element) : nullptr; }
    bool SetElement(IPDFTaggedElement *e) override
    {
        // Null removes the element. A foreign object yields no value and is refused, so it cannot
        // be mistaken for a request to clear.
        auto el = e ? elementOf(e) : nullptr;
        if (e && !el)
            return refuse();
        m->element = el;
        return true;
    }
    bool IsTop() override { return m->top; }
    bool SetTop(bool t) override { return m->kind == 1 ? (m->top = t, true) : refuse(); }
    bool IsFixedPrint() override { return m->fixedPrint; }
    bool SetFixedPrint(bool f) override { return m->kind == 1 ? (m->fixedPrint = f, true) : refuse(); }

private:
    ~Background() override = default;
};

// A copy of the margins taken when it is made. Later changes to the decoration do not reach it,
// and a new margin has to go through SetMargin.
class MarginImpl final : public CPdfUnknown<IPDFHeaderFooterMargin> {
public:
    explicit MarginImpl(Margin m) : m(m) {}
    Margin m;
    float GetLeft() override { return m.left; }
    float GetRight() override { return m.right; }
    float GetTop() override { return m.top; }
    float GetBottom() override { return m.bottom; }
    int32_t GetUnit() override { return m.unit; }

private:
    ~MarginImpl() override = default;
};

// Serves headers and footers (kind 2) and Bates numbers (kind 3) through the wider Bates
// interface. Its Bates methods refuse to work on kind 2, for which the fields keep their defaults.
class HeaderFooter final : public DecorationBase<IPDFBatesNumber> {
public:
    using DecorationBase::DecorationBase;
    IPDFTaggedElement *GetElement(int32_t pos) override
    {
        // The position is tested before it is used as an index. A bad position and an empty one
        // both give null, without setting an error.
        return pos >= 0 && pos < 9 && m->positions[size_t(pos)] ? newElement(m->positions[size_t(pos)]) : nullptr;
    }
    bool SetElement(int32_t pos, IPDFTaggedElement *e) override
    {
        auto el = e ? elementOf(e) : nullptr;
        if (pos < 0 || pos > 8 || (e && !el))
            return refuse();
        m->positions[size_t(pos)] = el;
        return true;
    }
    bool ClearAll() override
    {
        for (auto &e : m->positions)
            e.reset();
        return true;
    }
    IPDFHeaderFooterMargin *GetMargin() override { return newMargin(m->margin); }
    bool SetMargin(IPDFHeaderFooterMargin *mg) override
    {
        if (!mg)
            return refuse();
        // Read into a local first, so a refused value leaves the old margins whole. Negative
        // margins are accepted down to -100000, and the unit must lie from 1 to 6.
        Margin v{mg->GetLeft(), mg->GetRight(), mg->GetTop(), mg->GetBottom(), mg->GetUnit()};
        for (float f : {v.left, v.right, v.top, v.bottom})
            if (!std::isfinite(f) || std::fabs(f) > 100000)
                return refuse();
        if (v.unit < 1 || v.unit > 6)
            return refuse();
        m->margin = v;
        return true;
    }
    float GetOpacity() override { return m->opacity; }
    bool SetOpacity(float o) override { return std::isfinite(o) ? (m->opacity = std::clamp(o, 0.f, 1.f), true) : refuse(); }
    char GetRotate() override { return m->rotate; }
    bool SetRotate(char r) override { return m->rotate = r, true; }
    bool GetShrink() override { return m->shrink; }
    bool SetShrink(bool s) override { return m->shrink = s, true; }
    bool GetFixedPrintType() override { return m->fixedPrintType; }
    bool SetFixedPrintType(bool f) override { return m->fixedPrintType = f, true; }
// Works like TEXT_ONLY in Elem, for kind 3: other kinds get the refusal and the fail value, and
// the expression is not evaluated.
#define BATES_ONLY(expr, fail) return m->kind == 3 ? (expr) : (refuse(), fail)
    IPDFWideString *GetPrefix() override { BATES_ONLY(EngineWideString::create(m->prefix), nullptr); }
    bool SetPrefix(IPDFWideString *p) override { BATES_ONLY((m->prefix = wide(p), true), false); }
    IPDFWideString *GetSuffix() override { BATES_ONLY(EngineWideString::create(m->suffix), nullptr); }
    bool SetSuffix(IPDFWideString *s) override { BATES_ONLY((m->suffix = wide(s), true), false); }
    int32_t GetNumberOfDigits() override { BATES_ONLY(m->digits, 0); }
    // Digit counts from 0 to 20 are taken; others are refused and leave the old count.
    bool SetNumberOfDigits(int32_t d) override { BATES_ONLY(d >= 0 && d <= 20 ? (m->digits = d, true) : refuse(), false); }
    int32_t GetStartNumber() override { BATES_ONLY(m->start, 0); }
    bool SetStartNumber(int32_t n) override { BATES_ONLY((m->start = n, true), false); }
    bool GetOnEveryPage() override { BATES_ONLY(m->everyPage, false); }
    bool SetOnEveryPage(bool e) override { BATES_ONLY((m->everyPage = e, true), false); }
    bool GetIsIncrement() override { BATES_ONLY(m->increment, false); }
    bool SetIsIncrement(bool i) override { BATES_ONLY((m->increment = i, true), false); }
#undef BATES_ONLY

private:
    ~HeaderFooter() override = default;
};

// Makes values with their defaults, sets the kind and wraps them. It works without a document; a
// decoration reaches one only through a manager's operation.
class Factory final : public CPdfUnknown<IPDFTaggedFactory> {
public:
    IPDFTaggedText *CreateTaggedTextString() override { return text(1); }
    IPDFTaggedText *CreateTaggedTextNumber(int32_t type) override
    {
        // The type is checked here because it is fixed at creation: Text can report the number
        // type but has no setter for it.
        if (type < 0 || type > 5)
            return setLastError(Result::InvalidArgument), nullptr;
        auto n = std::make_shared<TextNode>();
        n->kind = 0;
        n->numberType = type;
        return newText(n);
    }
    IPDFTaggedText *CreateTaggedTextDateContainer() override { return text(2); }
    IPDFTaggedText *CreateTaggedTextBatesNumberContainer() override { return text(4); }
    IPDFTaggedText *CreateTaggedTextPageNumberContainer() override { return text(3); }
    IPDFTaggedText *CreateTaggedTextContainer() override { return text(5); }
    IPDFTaggedElement *CreateTaggedElementText() override { return element(0); }
    IPDFTaggedElement *CreateTaggedElementFile(int32_t type) override
    {
        auto e = std::make_shared<Element>();
        e->kind = 1;
        // Stored without a check; LoadContent later accepts only type 0.
        e->fileType = type;
        return newElement(e);
    }
    IPDFTaggedElement *CreateTaggedElementImage() override { return element(2); }
    IPDFTaggedElement *CreateTaggedElementPath() override { return element(3); }
    // The casts in these four calls rely on newDecoration choosing the class by kind, so the
    // number and the interface must be changed together.
    IPDFBackground *CreateBackground() override { return static_cast<IPDFBackground *>(decoration(0)); }
    IPDFWatermark *CreateWatermark() override { return static_cast<IPDFWatermark *>(decoration(1)); }
    IPDFHeaderFooter *CreateHeaderFooter() override { return static_cast<IPDFHeaderFooter *>(decoration(2)); }
    IPDFBatesNumber *CreateBatesNumber() override { return static_cast<IPDFBatesNumber *>(decoration(3)); }

private:
    ~Factory() override = default;
    static IPDFTaggedText *text(int kind)
    {
        auto n = std::make_shared<TextNode>();
        n->kind = kind;
        return newText(n);
    }
    static IPDFTaggedElement *element(int kind)
    {
        auto e = std::make_shared<Element>();
        e->kind = kind;
        return newElement(e);
    }
    static IPDFTagged *decoration(int kind)
    {
        auto d = std::make_shared<Decoration>();
        d->kind = kind;
        return newDecoration(d);
    }
};

} // namespace

// Null and objects of a foreign class both give null, which the callers treat as a refusal. The
// result is the live node, not a copy.
std::shared_ptr<TextNode> textOf(IPDFTaggedText *t)
{
    auto *impl = dynamic_cast<Text *>(t);
    return impl ? impl->m : nullptr;
}
std::shared_ptr<Element> elementOf(IPDFTaggedElement *e)
{
    auto *impl = dynamic_cast<Elem *>(e);
    return impl ? impl->m : nullptr;
}
// Tries both classes, since either may stand behind the common interface. The value returned is
// shared, so an operation made from it commits whatever it holds at that moment.
std::shared_ptr<Decoration> decorationOf(IPDFTagged *d)
{
    if (auto *b = dynamic_cast<Background *>(d))
        return b->m;
    if (auto *h = dynamic_cast<HeaderFooter *>(d))
        return h->m;
    return nullptr;
}
IPDFTaggedText *newText(std::shared_ptr<TextNode> node) { return new Text(std::move(node)); }
IPDFTaggedElement *newElement(std::shared_ptr<Element> element) { return new Elem(std::move(element)); }
// Kinds 0 and 1 become a Background, 2 and up a HeaderFooter. The value must not be null, as its
// kind is read at once.
IPDFTagged *newDecoration(std::shared_ptr<Decoration> d)
{
    if (d->isHeaderFooter())
        return static_cast<IPDFBatesNumber *>(new HeaderFooter(std::move(d)));
    return static_cast<IPDFWatermark *>(new Background(std::move(d)));
}
IPDFHeaderFooterMargin *newMargin(const Margin &margin) { return new MarginImpl(margin); }

} // namespace nsVellum::engine::decoration

namespace nsVellum::engine {
IPDFTaggedFactory *newTaggedFactory() { return new decoration::Factory; }
} // namespace nsVellum::engine
