#include "EngineAcroForm.h"

#include "EngineField.h"
#include "EnginePageFields.h"
#include "core/EngineWideString.h"
#include "core/EngineText.h"
#include "core/EngineContext.h"

#include <new>

namespace nsVellum::engine {
namespace {

// Field trees can loop in damaged files; this bounds the walk.
constexpr int MaxFieldDepth = 32;

bool isTerminal(fz_context *ctx, pdf_obj *field)
{
    pdf_obj *kids = pdf_dict_get(ctx, field, PDF_NAME(Kids));
    const int n = pdf_array_len(ctx, kids);
    for (int i = 0; i < n; ++i)
        if (pdf_dict_get(ctx, pdf_array_get(ctx, kids, i), PDF_NAME(T)))
            return false;
    return true;
}

// Finds the terminal field number `*index` in depth-first order; counts all
// terminal fields when target is null.
pdf_obj *walkFields(fz_context *ctx, pdf_obj *fields, int depth, int *index, int *count)
{
    const int n = pdf_array_len(ctx, fields);
    for (int i = 0; i < n && depth < MaxFieldDepth; ++i) {
        pdf_obj *field = pdf_array_get(ctx, fields, i);
        if (!pdf_is_dict(ctx, field) || pdf_mark_obj(ctx, field))
            continue;
        pdf_obj *found = nullptr;
        fz_var(found);
        fz_try(ctx)
        {
            if (isTerminal(ctx, field)) {
                if (index && *count == *index)
                    found = field;
                ++*count;
            } else {
                found = walkFields(ctx, pdf_dict_get(ctx, field, PDF_NAME(Kids)), depth + 1, index, count);
            }
        }
        fz_always(ctx) pdf_unmark_obj(ctx, field);
        fz_catch(ctx) fz_rethrow(ctx);
        if (found)
            return found;
    }
    return nullptr;
}

pdf_obj *formFields(fz_context *ctx, pdf_document *doc)
{
    return pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/AcroForm/Fields");
}

int countFields(fz_context *ctx, pdf_document *doc)
{
    int count = 0;
    fz_try(ctx) walkFields(ctx, formFields(ctx, doc), 0, nullptr, &count);
    fz_catch(ctx)
    {
        reportFzError(ctx);
        count = 0;
    }
    return count;
}

pdf_obj *findField(fz_context *ctx, pdf_document *doc, int index)
{
    int count = 0;
    pdf_obj *found = nullptr;
    fz_var(found);
    fz_try(ctx) found = walkFields(ctx, formFields(ctx, doc), 0, &index, &count);
    fz_catch(ctx)
    {
        reportFzError(ctx);
        found = nullptr;
    }
    return found;
}

int formFlag(fz_context *ctx, pdf_document *doc, const char *path)
{
    int value = 0;
    fz_var(value);
    fz_try(ctx) value = pdf_to_bool(ctx, pdf_dict_getp(ctx, pdf_trailer(ctx, doc), path));
    fz_catch(ctx) value = 0;
    return value;
}

char *fieldName(fz_context *ctx, pdf_obj *field)
{
    char *name = nullptr;
    fz_var(name);
    fz_try(ctx) name = pdf_field_name(ctx, field);
    fz_catch(ctx)
    {
        reportFzError(ctx);
        name = nullptr;
    }
    return name;
}

int fieldType(fz_context *ctx, pdf_obj *field)
{
    int type = IPDFField::Unknown;
    fz_var(type);
    fz_try(ctx)
    {
        pdf_obj *ft = pdf_dict_get_inheritable(ctx, field, PDF_NAME(FT));
        const int flags = pdf_to_int(ctx, pdf_dict_get_inheritable(ctx, field, PDF_NAME(Ff)));
        if (pdf_name_eq(ctx, ft, PDF_NAME(Btn)))
            type = (flags & (1 << 16)) ? IPDFField::PushButton
                   : (flags & (1 << 15)) ? IPDFField::RadioButton : IPDFField::CheckBox;
        else if (pdf_name_eq(ctx, ft, PDF_NAME(Tx)))
            type = IPDFField::Text;
        else if (pdf_name_eq(ctx, ft, PDF_NAME(Ch)))
            type = (flags & (1 << 17)) ? IPDFField::ComboBox : IPDFField::ListBox;
        else if (pdf_name_eq(ctx, ft, PDF_NAME(Sig)))
            type = IPDFField::Signature;
    }
    fz_catch(ctx) type = IPDFField::Unknown;
    return type;
}

} // namespace

pdf_obj *EngineAcroForm::terminalFieldOfWidget(fz_context *ctx, pdf_obj *widget)
{
    pdf_obj *field = widget;
    for (int depth = 0; field && depth < MaxFieldDepth; ++depth) {
        if (pdf_dict_get(ctx, field, PDF_NAME(T)) || pdf_dict_get(ctx, field, PDF_NAME(FT)))
            return field;
        field = pdf_dict_get(ctx, field, PDF_NAME(Parent));
    }
    return widget;
}

EngineAcroForm *EngineAcroForm::create(EngineDocument *document)
{
    return created(new (std::nothrow) EngineAcroForm(document));
}

EngineAcroForm::EngineAcroForm(EngineDocument *document) : EngineDocPart(document) {}

EngineAcroForm::~EngineAcroForm() = default;

bool EngineAcroForm::HasForm()
{
    DOC_PART_LOCK_OR(false)
    bool has = false;
    fz_var(has);
    fz_try(ctx) has = pdf_is_dict(ctx, pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/AcroForm"));
    fz_catch(ctx) has = false;
    return has;
}

int32_t EngineAcroForm::GetFieldCount()
{
    DOC_PART_LOCK_OR(0)
    return countFields(ctx, doc);
}

IPDFField *EngineAcroForm::GetField(int32_t index)
{
    DOC_PART_LOCK_OR(nullptr)
    pdf_obj *field = index >= 0 ? findField(ctx, doc, index) : nullptr;
    if (!field) {
        setLastError(Result::IndexOutOfRange);
        return nullptr;
    }
    return EngineField::create(m_document, field);
}

bool EngineAcroForm::GetNeedAppearances()
{
    DOC_PART_LOCK_OR(false)
    return formFlag(ctx, doc, "Root/AcroForm/NeedAppearances") != 0;
}

#undef FORM_LOCK_OR

// ---- EngineField ----

EngineField *EngineField::create(EngineDocument *document, pdf_obj *field)
{
    DocHandlePtr doc = DocHandle::of(document);
    if (!doc)
        return nullptr;
    DocObject held(std::move(doc), field);
    auto *result = new (std::nothrow) EngineField(std::move(held));
    if (!result)
        setLastError(Result::OutOfMemory);
    return result;
}

uint64_t EngineField::GetID()
{
    auto guard = m_field.doc()->lock();
    fz_context *ctx = threadContext();
    // Fields are indirect objects in well-formed files; a direct one falls
    // back to its address, which is stable while any handle keeps it.
    const int num = pdf_to_num(ctx, m_field.get());
    return num > 0 ? uint64_t(num) : uint64_t(reinterpret_cast<uintptr_t>(pdf_resolve_indirect(ctx, m_field.get())));
}

IPDFWideString *EngineField::GetFullName()
{
    DocHandle::Locked locked = m_field.doc()->lockAlive();
    fz_context *ctx = locked.ctx;
    if (!ctx)
        return nullptr;
    char *name = fieldName(ctx, m_field.get());
    if (!name)
        return nullptr;
    std::u32string wide = utf32FromUtf8(name, strlen(name));
    fz_free(ctx, name);
    return EngineWideString::create(std::move(wide));
}

int32_t EngineField::GetFieldType()
{
    DocHandle::Locked locked = m_field.doc()->lockAlive();
    return locked.ctx ? fieldType(locked.ctx, m_field.get()) : Unknown;
}

// ---- EnginePageFields ----

EnginePageFieldIterator::EnginePageFieldIterator(const std::vector<IPDFField *> &fields) : m_fields(fields)
{
    for (IPDFField *f : m_fields)
        f->AddRef();
}

EnginePageFieldIterator::~EnginePageFieldIterator()
{
    for (IPDFField *f : m_fields)
        f->Release();
}

bool EnginePageFieldIterator::Next()
{
    if (m_position + 1 >= int64_t(m_fields.size()))
        return false;
    ++m_position;
    return true;
}

bool EnginePageFieldIterator::Previous()
{
    if (m_position <= 0)
        return false;
    --m_position;
    return true;
}

IPDFField *EnginePageFieldIterator::Get()
{
    if (m_position < 0 || m_position >= int64_t(m_fields.size())) {
        setLastError(Result::IndexOutOfRange);
        return nullptr;
    }
    IPDFField *f = m_fields[size_t(m_position)];
    f->AddRef();
    return f;
}

bool EnginePageFieldIterator::Equals(IPDFIterator *other)
{
    auto *o = dynamic_cast<EnginePageFieldIterator *>(other);
    if (!o || m_position < 0 || o->m_position < 0) {
        setLastError(Result::IndexOutOfRange);
        return false;
    }
    return m_fields[size_t(m_position)] == o->m_fields[size_t(o->m_position)];
}

bool EnginePageFieldIterator::Assign(IPDFIterator *other)
{
    auto *o = dynamic_cast<EnginePageFieldIterator *>(other);
    if (!o || o->m_position < 0) {
        setLastError(Result::IndexOutOfRange);
        return false;
    }
    IPDFField *target = o->m_fields[size_t(o->m_position)];
    for (size_t i = 0; i < m_fields.size(); ++i)
        if (m_fields[i] == target) {
            m_position = int64_t(i);
            return true;
        }
    return false;
}

IPDFIterator<IPDFField *> *EnginePageFieldIterator::Clone()
{
    return new (std::nothrow) EnginePageFieldIterator(m_fields);
}

EnginePageFields *EnginePageFields::create(std::vector<IPDFField *> fields)
{
    auto *list = new (std::nothrow) EnginePageFields(std::move(fields));
    if (!list) {
        for (IPDFField *f : fields)
            f->Release();
        setLastError(Result::OutOfMemory);
    }
    return list;
}

EnginePageFields::~EnginePageFields()
{
    for (IPDFField *f : m_fields)
        f->Release();
}

EnginePageFields::Iterator *EnginePageFields::GetBegin() { return new (std::nothrow) EnginePageFieldIterator(m_fields); }

EnginePageFields::Iterator *EnginePageFields::GetEnd()
{
    auto *it = new (std::nothrow) EnginePageFieldIterator(m_fields);
    if (it)
        while (it->Next()) {
        }
    return it;
}

} // namespace nsVellum::engine
