/*
 * Implements a form control, a page field and the list of a page's fields over widget annotations.
 * The first two keep their widget and read its dictionary again when asked, under ANNOT_LOCK_OR,
 * which also supplies ctx. The list is a snapshot of /Annots taken at creation. Both Clone methods
 * go through cloneWidget, which builds a field merged with its widget, and then wrap the new
 * object.
 */
#include "EngineFieldControl.h"

#include "EngineFormField.h"
#include "FieldTree.h"
#include "action/EngineCollections.h"
#include "annot/EngineAnnot.h"
#include "core/EngineText.h"

namespace nsVellum::engine {

using namespace form;

// Answers null and sets OutOfMemory both when the widget cannot be kept and when the allocation
// fails.
EngineFieldControl *EngineFieldControl::create(const DocHandlePtr &doc, pdf_obj *widget)
{
    AnnotObjectPtr kept = keepAnnotObject(doc, widget);
    auto *result = kept ? new (std::nothrow) EngineFieldControl(std::move(kept)) : nullptr;
    if (!result)
        setLastError(Result::OutOfMemory);
    return result;
}

IPDFField *EngineFieldControl::GetField()
{
    ANNOT_LOCK_OR(m_widget, nullptr)
    // The reference, not the resolved dictionary: IDs and /CO entries name fields by number.
    return EngineFormField::create(m_widget->doc(), fieldOfWidget(ctx, m_widget->get()));
}

IPDFAnnotWidget *EngineFieldControl::GetWidget() { return EngineAnnot::create(m_widget->doc(), m_widget->get()); }

uint32_t EngineFieldControl::GetKind()
{
    ANNOT_LOCK_OR(m_widget, FieldKind::Unknown)
    return kindOf(ctx, m_widget->dict(ctx));
}

std::string EngineFieldControl::onState()
{
    ANNOT_LOCK_OR(m_widget, std::string())
    return onStateOf(ctx, m_widget->dict(ctx));
}

// The name of the widget's on state as text; GetCheckedAPStatus gives the same name as bytes. Null
// when the widget has no on state.
IPDFWideString *EngineFieldControl::GetExportValue()
{
    const std::string on = onState();
    return on.empty() ? nullptr : newWideStringFromUtf8(on);
}

IPDFByteString *EngineFieldControl::GetCheckedAPStatus()
{
    const std::string on = onState();
    return on.empty() ? nullptr : newByteString(on);
}

bool EngineFieldControl::IsChecked()
{
    ANNOT_LOCK_OR(m_widget, false)
    pdf_obj *widget = m_widget->dict(ctx);
    const std::string on = onStateOf(ctx, widget);
    pdf_obj *as = pdf_dict_get(ctx, widget, PDF_NAME(AS));
    // Checked means that /AS is a name equal to the on state. A widget without an on state is
    // never checked, whatever /AS says.
    return !on.empty() && pdf_is_name(ctx, as) && on == pdf_to_name(ctx, as);
}

bool EngineFieldControl::IsDefaultChecked()
{
    ANNOT_LOCK_OR(m_widget, false)
    pdf_obj *widget = m_widget->dict(ctx);
    const std::string on = onStateOf(ctx, widget);
    // The default may stand on the field or be inherited from above it, so the search starts at
    // the field, not the widget. A /DV that is not a name counts as unchecked.
    pdf_obj *dv = inherited(ctx, fieldOfWidget(ctx, widget), PDF_NAME(DV));
    return !on.empty() && pdf_is_name(ctx, dv) && on == pdf_to_name(ctx, dv);
}

IPDFFieldControl *EngineFieldControl::Clone()
{
    pdf_obj *copy = nullptr;
    {
        ANNOT_LOCK_OR(m_widget, nullptr)
        pdf_obj *widget = m_widget->dict(ctx);
        pdf_document *doc = m_widget->doc()->pdf();
        // The copy is assigned inside the guarded call, so fz_var keeps its value reliable if
        // MuPDF jumps out with an error.
        fz_var(copy);
        if (!fzGuard(ctx, [&] { copy = EnginePageField::cloneWidget(ctx, doc, widget); }))
            return nullptr;
    }
    // The lock scope has ended by now, and dropping the copy needs a new one. The reference from
    // cloneWidget is ours and is dropped even when create answered null.
    EngineFieldControl *result = create(m_widget->doc(), copy);
    ANNOT_LOCK_OR(m_widget, result)
    pdf_drop_obj(ctx, copy);
    return result;
}

// A widget without /F reads as 0, so every flag is off.
bool EngineFieldControl::annotFlag(int64_t bit)
{
    ANNOT_LOCK_OR(m_widget, false)
    return (readInt(ctx, m_widget->dict(ctx), PDF_NAME(F), 0) & bit) != 0;
}

bool EngineFieldControl::setAnnotFlag(int64_t bit, bool on)
{
    ANNOT_LOCK_OR(m_widget, false)
    pdf_obj *widget = m_widget->dict(ctx);
    const int64_t old = readInt(ctx, widget, PDF_NAME(F), 0);
    const int64_t flags = on ? (old | bit) : (old & ~bit);
    // True without a write when nothing changes. With /F 4 and bit 2, turning it on writes 6,
    // while turning it off leaves 4 untouched.
    return flags == old || writeInt(ctx, widget, "F", flags);
}

// Looks at the hidden bit alone, with the sense reversed: visible means the bit is clear.
bool EngineFieldControl::IsVisible() { return !annotFlag(AnnotHidden); }
bool EngineFieldControl::SetIsVisible(bool visible) { return setAnnotFlag(AnnotHidden, !visible); }
bool EngineFieldControl::IsLocked() { return annotFlag(AnnotLocked); }
bool EngineFieldControl::SetIsLocked(bool locked) { return setAnnotFlag(AnnotLocked, locked); }

// ---- EnginePageField ----

EnginePageField *EnginePageField::create(const DocHandlePtr &doc, pdf_obj *widget)
{
    AnnotObjectPtr kept = keepAnnotObject(doc, widget);
    auto *result = kept ? new (std::nothrow) EnginePageField(std::move(kept)) : nullptr;
    if (!result)
        setLastError(Result::OutOfMemory);
    return result;
}

uint32_t EnginePageField::GetKind()
{
    ANNOT_LOCK_OR(m_widget, FieldKind::Unknown)
    return kindOf(ctx, m_widget->dict(ctx));
}

IPDFWideString *EnginePageField::GetName()
{
    std::string name;
    {
        // The name is built under the lock; the string object is made after it is released.
        ANNOT_LOCK_OR(m_widget, nullptr)
        name = fullName(ctx, m_widget->dict(ctx));
    }
    return newWideStringFromUtf8(name);
}

// Call locked and inside a guard, since MuPDF errors are thrown on to the caller. Answers a
// reference to the new object, which the caller must drop.
pdf_obj *EnginePageField::cloneWidget(fz_context *ctx, pdf_document *doc, pdf_obj *widget)
{
    pdf_obj *field = fieldOfWidget(ctx, widget);
    // Direct values are duplicated, but an entry that is an indirect reference stays one, so
    // streams behind it, such as appearances, are shared with the original.
    pdf_obj *copy = pdf_deep_copy_obj(ctx, widget);
    fz_try(ctx)
    {
        // The field's own entries, and what the copy would inherit, stand on
        // the copy: it is a field merged with its widget, in no tree.
        static const char *const own[] = {"T", "TU", "TM", "RV", "I", "TI", "AA"};
        static pdf_obj *const inheritable[] = {PDF_NAME(FT),  PDF_NAME(Ff),     PDF_NAME(V),  PDF_NAME(DV), PDF_NAME(Opt),
                                               PDF_NAME(MaxLen), PDF_NAME(DA), PDF_NAME(Q), PDF_NAME(DS)};
        // A field merged with its widget already has these entries in the copy. For a separate
        // field they are added, and a value the widget has itself wins.
        if (field != widget)
            for (const char *key : own)
                if (pdf_obj *v = pdf_dict_gets(ctx, field, key); v && !pdf_dict_gets(ctx, copy, key))
                    pdf_dict_puts_drop(ctx, copy, key, pdf_deep_copy_obj(ctx, v));
        for (pdf_obj *key : inheritable)
            if (pdf_obj *v = inherited(ctx, field, key); v && !pdf_dict_get(ctx, copy, key))
                pdf_dict_put_drop(ctx, copy, key, pdf_deep_copy_obj(ctx, v));
        // The copy must not point to a parent that does not list it among its kids, nor to a page
        // whose /Annots lacks it.
        pdf_dict_del(ctx, copy, PDF_NAME(Parent));
        pdf_dict_del(ctx, copy, PDF_NAME(Kids));
        pdf_dict_del(ctx, copy, PDF_NAME(P));
    }
    fz_catch(ctx)
    {
        pdf_drop_obj(ctx, copy);
        fz_rethrow(ctx);
    }
    // Stands outside the try because it takes over the copy even on failure; within it, the catch
    // would drop the copy a second time.
    return pdf_add_object_drop(ctx, doc, copy);
}

IPDFPageField *EnginePageField::Clone()
{
    pdf_obj *copy = nullptr;
    {
        ANNOT_LOCK_OR(m_widget, nullptr)
        pdf_obj *widget = m_widget->dict(ctx);
        pdf_document *doc = m_widget->doc()->pdf();
        fz_var(copy);
        if (!fzGuard(ctx, [&] { copy = cloneWidget(ctx, doc, widget); }))
            return nullptr;
    }
    EnginePageField *result = create(m_widget->doc(), copy);
    ANNOT_LOCK_OR(m_widget, result)
    pdf_drop_obj(ctx, copy);
    return result;
}

// ---- EnginePageFields ----

EnginePageFields *EnginePageFields::create(const DocHandlePtr &doc, pdf_obj *page)
{
    // Declared outside the locked scope, so that the list object can be built from them after the
    // lock is released.
    std::vector<Ref<IPDFPageField>> fields;
    DocObject kept;
    {
        auto guard = doc->lock();
        fz_context *ctx = threadContext();
        if (!ctx)
            return nullptr;
        kept = DocObject(doc, page);
        pdf_obj *annots = pdf_dict_get(ctx, page, PDF_NAME(Annots));
        // /Annots keeps the page's order; entries that are no widget (or no
        // dictionary) are not fields.
        for (int i = 0, n = pdf_is_array(ctx, annots) ? pdf_array_len(ctx, annots) : 0; i < n; ++i) {
            // Not resolved here, so an indirect entry reaches create as a reference. A widget for
            // which no object can be made is left out of the list.
            pdf_obj *annot = pdf_array_get(ctx, annots, i);
            if (isWidget(ctx, annot))
                if (auto *field = EnginePageField::create(doc, annot))
                    fields.push_back(Ref<IPDFPageField>::adopt(field));
        }
    }
    auto *list = new (std::nothrow) EnginePageFields(std::move(fields), std::move(kept));
    if (!list)
        setLastError(Result::OutOfMemory);
    return list;
}

EnginePageFields::Iterator *EnginePageFields::GetBegin() { return new (std::nothrow) RefIterator<IPDFPageField>(m_fields); }

// Steps a fresh iterator until Next answers false, so the cost grows with the number of fields. A
// failed allocation gives null.
EnginePageFields::Iterator *EnginePageFields::GetEnd()
{
    auto *it = new (std::nothrow) RefIterator<IPDFPageField>(m_fields);
    while (it && it->Next()) {
    }
    return it;
}

} // namespace nsVellum::engine
