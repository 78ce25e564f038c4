/*
 * Wraps one PDF object together with the handle of its document, and reads and writes the entries
 * of its dictionary. Readers and setters pass a small function to withDict, which supplies the
 * context and the dictionary. Strings and vectors are built outside that function, because a MuPDF
 * error leaves by longjmp and would skip their destructors. Readers answer nullopt for an entry
 * that is missing or of another type, and setters given nullopt delete the entry.
 */
#include "core/DocObject.h"

#include <utility>

namespace nsVellum::engine {
namespace {

// Reads the entry's plain value inside the guard; copied out by the caller.
template <class T, class Read>
std::optional<T> readEntry(const DocObject &object, pdf_obj *key, Read &&read)
{
    T value{};
    bool found = false;
    // Set only once read has returned, so a value left half read by an error is not handed out.
    object.withDict([&](fz_context *ctx, pdf_obj *d) { found = read(ctx, pdf_dict_get(ctx, d, key), &value); });
    return found ? std::optional<T>(value) : std::nullopt;
}

// The bytes of a name or string entry, pointing into the object (valid
// while the document is locked).
struct Bytes {
    const char *data = nullptr;
    size_t size = 0;
};

std::optional<std::string> readBytes(const DocObject &object, pdf_obj *key, bool name)
{
    // Held until the copy at the end is made: bytes points into the PDF object, and a change from
    // another thread could free it. The lock is recursive, so taking it again on this thread does
    // not block.
    auto guard = object.doc()->lock();
    Bytes bytes;
    object.withDict([&](fz_context *ctx, pdf_obj *d) {
        pdf_obj *v = pdf_dict_get(ctx, d, key);
        if (name && pdf_is_name(ctx, v)) {
            bytes.data = pdf_to_name(ctx, v);
            bytes.size = std::char_traits<char>::length(bytes.data);
        } else if (!name && pdf_is_string(ctx, v)) {
            bytes.data = pdf_to_string(ctx, v, &bytes.size);
        }
    });
    if (!bytes.data)
        return std::nullopt;
    return std::string(bytes.data, bytes.size);
}

} // namespace

// Two references match by object number alone; otherwise both sides are resolved and compared by
// pointer. So 12 0 R equals another reference to 12, and also the dictionary it resolves to. Null
// matches nothing, not even null.
bool sameObject(fz_context *ctx, pdf_obj *a, pdf_obj *b)
{
    if (!a || !b)
        return false;
    if (pdf_is_indirect(ctx, a) && pdf_is_indirect(ctx, b))
        return pdf_to_num(ctx, a) == pdf_to_num(ctx, b);
    return pdf_resolve_indirect(ctx, a) == pdf_resolve_indirect(ctx, b);
}

DocObject::DocObject(DocHandlePtr doc, pdf_obj *obj) : m_doc(std::move(doc))
{
    fz_context *ctx = threadContext();
    if (!obj || !ctx)
        return;
    m_obj = pdf_keep_obj(ctx, obj);
    if (m_doc && !pdf_is_indirect(ctx, obj))
        holdByReference(ctx);
}

// A numbered object's own dictionary is held by its reference. Drawing a
// page through the shared document makes stand-in appearances in MuPDF's
// local xref, which takes over the dictionary itself and leaves a copy in
// the document; edits through the dictionary would then be lost with the
// local xref. The reference always finds the document's object.
void DocObject::holdByReference(fz_context *ctx)
{
    auto guard = m_doc->lock();
    pdf_document *pdf = m_doc->pdf();
    if (!pdf || pdf_get_bound_document(ctx, m_obj) != pdf || !(pdf_is_dict(ctx, m_obj) || pdf_is_array(ctx, m_obj)))
        return;
    const int num = pdf_obj_parent_num(ctx, m_obj);
    if (num <= 0 || num >= pdf_xref_len(ctx, pdf))
        return;
    // A failure keeps the object as given, and leaves the last error alone.
    pdf_obj *ref = nullptr;
    bool same = false;
    fz_var(ref);
    fz_var(same);
    fz_try(ctx)
    {
        ref = pdf_new_indirect(ctx, pdf, num, 0);
        // The parent number may be that of an enclosing object. A dictionary nested directly in
        // object 12 reports 12, but 12 0 R resolves to the outer dictionary, so the pointers
        // differ and the nested one stays held as given.
        same = pdf_resolve_indirect(ctx, ref) == m_obj;
    }
    fz_catch(ctx) same = false;
    if (!same) {
        pdf_drop_obj(ctx, ref);
        return;
    }
    pdf_drop_obj(ctx, m_obj);
    m_obj = ref;
}

// Takes over the caller's reference without keeping another, and does not try to replace a direct
// object by its reference.
DocObject DocObject::adopt(DocHandlePtr doc, pdf_obj *obj)
{
    DocObject object;
    object.m_doc = std::move(doc);
    object.m_obj = obj;
    return object;
}

DocObject::~DocObject()
{
    if (m_obj && m_doc) {
        // The guard ends with this block, before m_doc is released. That release may destroy the
        // handle, whose destructor takes the same lock itself.
        auto guard = m_doc->lock();
        pdf_drop_obj(threadContext(), m_obj);
    }
}

DocObject::DocObject(DocObject &&other) noexcept
    : m_doc(std::move(other.m_doc)), m_obj(std::exchange(other.m_obj, nullptr))
{
}

DocObject &DocObject::operator=(DocObject &&other) noexcept
{
    if (this != &other) {
        // The old object moves into a temporary, which drops it under its own document's lock once
        // the new one is in place.
        DocObject old(std::move(*this));
        m_doc = std::move(other.m_doc);
        m_obj = std::exchange(other.m_obj, nullptr);
    }
    return *this;
}

void DocObject::rebind(fz_context *ctx, pdf_obj *obj)
{
    // Kept before the old one is dropped, so rebinding to the object already held does not free
    // it.
    pdf_obj *kept = pdf_keep_obj(ctx, obj);
    pdf_drop_obj(ctx, m_obj);
    m_obj = kept;
}

// Gives a direct object a number in the document and holds the reference from then on. The result
// is lent: the wrapper still owns it. If pdf_add_object throws, m_obj is unchanged.
pdf_obj *DocObject::indirectRef(fz_context *ctx)
{
    if (!pdf_is_indirect(ctx, m_obj)) {
        pdf_obj *ref = pdf_add_object(ctx, m_doc->pdf(), m_obj);
        pdf_drop_obj(ctx, m_obj);
        m_obj = ref;
    }
    return m_obj;
}

int DocObject::number() const
{
    auto guard = m_doc->lock();
    fz_context *ctx = threadContext();
    return ctx && pdf_is_indirect(ctx, m_obj) ? pdf_to_num(ctx, m_obj) : 0;
}

std::optional<bool> DocObject::boolean(pdf_obj *key) const
{
    return readEntry<bool>(*this, key, [](fz_context *ctx, pdf_obj *v, bool *out) {
        *out = pdf_to_bool(ctx, v);
        return pdf_is_bool(ctx, v) != 0;
    });
}

std::optional<int64_t> DocObject::integer(pdf_obj *key) const
{
    return readEntry<int64_t>(*this, key, [](fz_context *ctx, pdf_obj *v, int64_t *out) {
        *out = pdf_to_int64(ctx, v);
        return pdf_is_number(ctx, v) != 0;
    });
}

std::optional<double> DocObject::real(pdf_obj *key) const
{
    return readEntry<double>(*this, key, [](fz_context *ctx, pdf_obj *v, double *out) {
        *out = pdf_to_real(ctx, v);
        return pdf_is_number(ctx, v) != 0;
    });
}

std::optional<std::string> DocObject::name(pdf_obj *key) const { return readBytes(*this, key, true); }
std::optional<std::string> DocObject::string(pdf_obj *key) const { return readBytes(*this, key, false); }

std::optional<fz_rect> DocObject::rect(pdf_obj *key) const
{
    return readEntry<fz_rect>(*this, key, [](fz_context *ctx, pdf_obj *v, fz_rect *out) {
        if (!pdf_is_array(ctx, v) || pdf_array_len(ctx, v) != 4)
            return false;
        *out = pdf_to_rect(ctx, v);
        return true;
    });
}

// Two passes under one lock: the first checks that every item is a number, the second copies. The
// vector is allocated between them, outside the functions given to withDict. An empty array gives
// an empty vector; one item of another type gives nullopt.
std::optional<std::vector<double>> DocObject::numbers(pdf_obj *key) const
{
    auto guard = m_doc->lock();
    pdf_obj *array = nullptr;
    int length = -1;
    withDict([&](fz_context *ctx, pdf_obj *d) {
        pdf_obj *v = pdf_dict_get(ctx, d, key);
        if (!pdf_is_array(ctx, v))
            return;
        for (int i = 0, n = pdf_array_len(ctx, v); i < n; ++i) {
            if (!pdf_is_number(ctx, pdf_array_get(ctx, v, i)))
                return;
        }
        array = v;
        length = pdf_array_len(ctx, v);
    });
    if (!array)
        return std::nullopt;
    std::vector<double> values(size_t(length), 0.0);
    withDict([&](fz_context *ctx, pdf_obj *) {
        for (int i = 0; i < length; ++i)
            values[size_t(i)] = pdf_array_get_real(ctx, array, i);
    });
    return values;
}

bool DocObject::setBoolean(pdf_obj *key, std::optional<bool> value)
{
    return withDict([&](fz_context *ctx, pdf_obj *d) {
        value ? pdf_dict_put_bool(ctx, d, key, *value) : pdf_dict_del(ctx, d, key);
    });
}

bool DocObject::setInteger(pdf_obj *key, std::optional<int64_t> value)
{
    return withDict([&](fz_context *ctx, pdf_obj *d) {
        value ? pdf_dict_put_int(ctx, d, key, *value) : pdf_dict_del(ctx, d, key);
    });
}

bool DocObject::setReal(pdf_obj *key, std::optional<double> value)
{
    return withDict([&](fz_context *ctx, pdf_obj *d) {
        value ? pdf_dict_put_real(ctx, d, key, *value) : pdf_dict_del(ctx, d, key);
    });
}

bool DocObject::setName(pdf_obj *key, const std::optional<std::string> &value)
{
    // Taken as a C string, so a name ends at its first NUL. An empty name is still written, since
    // text is null only for nullopt.
    const char *text = value ? value->c_str() : nullptr;
    return withDict([&](fz_context *ctx, pdf_obj *d) {
        text ? pdf_dict_put_name(ctx, d, key, text) : pdf_dict_del(ctx, d, key);
    });
}

bool DocObject::setString(pdf_obj *key, const std::optional<std::string> &value)
{
    const char *bytes = value ? value->data() : nullptr;
    // The size goes along with the pointer, so bytes after a NUL are kept.
    const size_t size = value ? value->size() : 0;
    return withDict([&](fz_context *ctx, pdf_obj *d) {
        bytes ? pdf_dict_put_string(ctx, d, key, bytes, size) : pdf_dict_del(ctx, d, key);
    });
}

bool DocObject::setRect(pdf_obj *key, const std::optional<fz_rect> &value)
{
    return withDict([&](fz_context *ctx, pdf_obj *d) {
        value ? pdf_dict_put_rect(ctx, d, key, *value) : pdf_dict_del(ctx, d, key);
    });
}

bool DocObject::setNumbers(pdf_obj *key, const std::optional<std::vector<double>> &value)
{
    const double *items = value ? value->data() : nullptr;
    const int count = value ? int(value->size()) : 0;
    return withDict([&](fz_context *ctx, pdf_obj *d) {
        // Tests value rather than items, because an empty vector may have null data; it is written
        // as an empty array.
        if (!value) {
            pdf_dict_del(ctx, d, key);
            return;
        }
        pdf_obj *array = pdf_dict_put_array(ctx, d, key, count);
        for (int i = 0; i < count; ++i)
            pdf_array_push_real(ctx, array, items[i]);
    });
}

bool DocObject::remove(pdf_obj *key)
{
    return withDict([&](fz_context *ctx, pdf_obj *d) { pdf_dict_del(ctx, d, key); });
}

} // namespace nsVellum::engine
