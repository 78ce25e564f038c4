// The operations every field kind has.
#include "EngineFormField.h"

#include "EngineFieldControl.h"
#include "FieldTree.h"
#include "action/EngineAdditionalActions.h"
#include "action/EngineCollections.h"
#include "core/EngineText.h"

#include <algorithm>

namespace nsVellum::engine {

using namespace form;

EngineFormField *EngineFormField::create(const DocHandlePtr &doc, pdf_obj *field)
{
    // A failed keep and a failed allocation both end as OutOfMemory with a null result.
    AnnotObjectPtr kept = keepAnnotObject(doc, field);
    auto *result = kept ? new (std::nothrow) EngineFormField(std::move(kept)) : nullptr;
    if (!result)
        setLastError(Result::OutOfMemory);
    return result;
}

AnnotObject *EngineFormField::objectOf(IPDFField *field)
{
    // A null field and a field of another implementation both give null. The returned object is
    // lent and belongs to the field handle.
    auto *engine = dynamic_cast<EngineFormField *>(field);
    return engine ? engine->m_field.get() : nullptr;
}

bool EngineFormField::kindIn(std::initializer_list<uint32_t> kinds)
{
    // GetKind locks the document on its own, so callers run this check before taking the lock. If
    // that lock fails the kind is Unknown, and the check fails with it.
    const uint32_t kind = GetKind();
    if (std::find(kinds.begin(), kinds.end(), kind) != kinds.end())
        return true;
    setLastError(Result::InvalidOperation);
    return false;
}

bool EngineFormField::flag(const FieldFlag &f)
{
    if (f.kinds.size() && !kindIn(f.kinds))
        return false;
    ANNOT_LOCK_OR(m_field, false)
    const bool set = (flagsOf(ctx, m_field->dict(ctx)) & f.bit) != 0;
    // For an inverted flag a cleared bit reads as true: with NoExport unset, the export status is
    // true. A wrong kind or a failed lock has already returned plain false, without the inversion.
    return f.inverted ? !set : set;
}

bool EngineFormField::setFlag(const FieldFlag &f, bool on)
{
    if (f.kinds.size() && !kindIn(f.kinds))
        return false;
    ANNOT_LOCK_OR(m_field, false)
    pdf_obj *dict = m_field->dict(ctx);
    // Turning on an inverted status clears its bit: SetExportStatus(true) removes NoExport.
    const bool set = f.inverted ? !on : on;
    return fzGuard(ctx, [&] { writeFlag(ctx, dict, f.bit, set); });
}

IPDFWideString *EngineFormField::GetName()
{
    std::string name;
    {
        ANNOT_LOCK_OR(m_field, nullptr)
        name = fullName(ctx, m_field->dict(ctx));
    }
    return newWideStringFromUtf8(name);
}

IPDFWideString *EngineFormField::textAt(const char *key)
{
    // The optional keeps a missing entry apart from an empty one: the first gives null, the second
    // is still turned into a string object.
    std::optional<std::string> text;
    {
        ANNOT_LOCK_OR(m_field, nullptr)
        text = readText(ctx, m_field->dict(ctx), key);
    }
    return text ? newWideStringFromUtf8(*text) : nullptr;
}

bool EngineFormField::setTextAt(const char *key, IPDFWideString *text)
{
    ANNOT_LOCK_OR(m_field, false)
    return writeText(ctx, m_field->dict(ctx), key, text);
}

IPDFWideString *EngineFormField::valueAt(pdf_obj *key)
{
    std::string text;
    bool found = false;
    {
        ANNOT_LOCK_OR(m_field, nullptr)
        pdf_obj *dict = m_field->dict(ctx);
        // The lookup goes through the parents, so a child field reports the value held by its
        // parent. The text is copied here because the string object is made after the locked
        // scope.
        found = valueText(ctx, inherited(ctx, dict, key), &text);
    }
    return found ? newWideStringFromUtf8(text) : nullptr;
}

IPDFAdditionalActions *EngineFormField::GetAdditionalActions()
{
    ANNOT_LOCK_OR(m_field, nullptr)
    pdf_obj *dict = m_field->dict(ctx);
    // /P is read from this dictionary alone, so the page argument is null when the field has no
    // such entry.
    return new (std::nothrow)
        EngineAdditionalActions(m_field->doc(), m_field->get(), pdf_dict_get(ctx, dict, PDF_NAME(P)));
}

uint32_t EngineFormField::GetKind()
{
    ANNOT_LOCK_OR(m_field, FieldKind::Unknown)
    return kindOf(ctx, m_field->dict(ctx));
}

IPDFFieldControlCollection *EngineFormField::GetControls()
{
    // Controls come in the order of widgetsOf, which is also the order that the index of
    // CheckControl counts in. A control that can't be created is skipped.
    std::vector<Ref<IPDFFieldControl>> controls;
    {
        ANNOT_LOCK_OR(m_field, nullptr)
        pdf_obj *dict = m_field->dict(ctx);
        for (pdf_obj *w : widgetsOf(ctx, dict))
            // A field merged with its widget: its control is the widget as
            // /Annots names it (by reference), so the IDs agree.
            if (auto *control = EngineFieldControl::create(m_field->doc(), w == dict ? m_field->get() : w))
                controls.push_back(Ref<IPDFFieldControl>::adopt(control));
    }
    return new (std::nothrow) RefCollection<IPDFFieldControlCollection, IPDFFieldControl>(std::move(controls));
}

bool EngineFormField::resetDict(fz_context *ctx, pdf_obj *field)
{
    // Kind and default are looked up through the tree before anything is written. Kinds without a
    // branch below, such as push buttons, are left unchanged.
    const uint32_t kind = kindOf(ctx, field);
    pdf_obj *dv = inherited(ctx, field, PDF_NAME(DV));
    return fzGuard(ctx, [&] {
        if (kind == FieldKind::CheckBox || kind == FieldKind::RadioButton) {
            // A button whose default is missing or not a name goes to "Off".
            writeButtonValue(ctx, field, pdf_is_name(ctx, dv) ? pdf_to_name(ctx, dv) : "Off");
        } else if (kind == FieldKind::ComboBox || kind == FieldKind::ListBox) {
            // A single default counts as one value and an array as several. No default gives an
            // empty list, which clears the selection.
            std::vector<std::string> values;
            for (int i = 0, n = pdf_is_array(ctx, dv) ? pdf_array_len(ctx, dv) : (dv ? 1 : 0); i < n; ++i) {
                std::string text;
                if (valueText(ctx, pdf_is_array(ctx, dv) ? pdf_array_get(ctx, dv, i) : dv, &text))
                    values.push_back(text);
            }
            writeChoiceValues(ctx, field, values);
        } else if (kind == FieldKind::Text) {
            // The default object itself becomes the value, with no conversion to text.
            // pdf_dict_put takes its own reference, so dv stays borrowed.
            if (dv)
                pdf_dict_put(ctx, field, PDF_NAME(V), dv);
            else
                pdf_dict_del(ctx, field, PDF_NAME(V));
        }
    });
}

bool EngineFormField::ResetField()
{
    ANNOT_LOCK_OR(m_field, false)
    return resetDict(ctx, m_field->dict(ctx));
}

bool EngineFormField::SetDefaultValue(IPDFWideString *value)
{
    const uint32_t kind = GetKind();
    const std::optional<std::string> text = utf8Of(value);
    ANNOT_LOCK_OR(m_field, false)
    pdf_obj *dict = m_field->dict(ctx);
    const char *s = text ? text->c_str() : nullptr;
    // The default of a button has to be a name, because resetDict treats any other type as "Off".
    // The other kinds get a text string.
    const bool button = kind == FieldKind::CheckBox || kind == FieldKind::RadioButton;
    return fzGuard(ctx, [&] {
        if (!s)
            pdf_dict_del(ctx, dict, PDF_NAME(DV));
        else
            pdf_dict_put_drop(ctx, dict, PDF_NAME(DV), button ? pdf_new_name(ctx, s) : pdf_new_text_string(ctx, s));
    });
}

bool EngineFormField::SetValue(IPDFWideString *value)
{
    // Kind and text are both fetched before the lock, since GetKind takes it itself.
    const uint32_t kind = GetKind();
    if (kind == FieldKind::PushButton || kind == FieldKind::Unknown) {
        setLastError(Result::InvalidOperation);
        return false;
    }
    const std::string text = utf8Of(value).value_or(std::string());
    ANNOT_LOCK_OR(m_field, false)
    pdf_obj *dict = m_field->dict(ctx);
    // Null and empty text differ. For a choice field null clears the selection, while "" is
    // written as one empty value. For a text field null removes /V, while "" stores an empty
    // string.
    return fzGuard(ctx, [&] {
        if (kind == FieldKind::CheckBox || kind == FieldKind::RadioButton)
            writeButtonValue(ctx, dict, text);
        else if (kind == FieldKind::ComboBox || kind == FieldKind::ListBox)
            writeChoiceValues(ctx, dict, value ? std::vector<std::string>{text} : std::vector<std::string>{});
        else if (!value)
            pdf_dict_del(ctx, dict, PDF_NAME(V));
        else
            pdf_dict_put_drop(ctx, dict, PDF_NAME(V), pdf_new_text_string(ctx, text.c_str()));
    });
}

IPDFField *EngineFormField::Clone()
{
    pdf_obj *copy = nullptr;
    {
        ANNOT_LOCK_OR(m_field, nullptr)
        pdf_obj *dict = m_field->dict(ctx);
        pdf_document *doc = m_field->doc()->pdf();
        // MuPDF reports errors by a long jump; fz_var keeps the value of this local reliable after
        // one.
        fz_var(copy);
        if (!fzGuard(ctx, [&] {
                // The deep copy duplicates nested arrays and dictionaries, but indirect references
                // inside stay references to the same objects.
                pdf_obj *direct = pdf_deep_copy_obj(ctx, dict);
                // These three entries tie the field to its tree and page. With /Parent gone the
                // copy inherits nothing, so the loop below looks the missing entries up from the
                // original dict: a child whose /FT sits on its parent gets an /FT of its own.
                pdf_dict_del(ctx, direct, PDF_NAME(Parent));
                pdf_dict_del(ctx, direct, PDF_NAME(Kids));
                pdf_dict_del(ctx, direct, PDF_NAME(P));
                // Kind and value stand on their own once out of the tree.
                for (pdf_obj *key : {PDF_NAME(FT), PDF_NAME(Ff), PDF_NAME(V), PDF_NAME(DV), PDF_NAME(DA)})
                    if (!pdf_dict_get(ctx, direct, key))
                        if (pdf_obj *v = inherited(ctx, dict, key))
                            pdf_dict_put(ctx, direct, key, v);
                // This takes over direct and returns a reference to the new numbered object.
                // Nothing here adds the copy to the form's field list.
                copy = pdf_add_object_drop(ctx, doc, direct);
            }))
            return nullptr;
    }
    // The new handle keeps the object by itself, so the local reference is dropped afterwards,
    // again under the lock, even if no handle could be made.
    EngineFormField *result = create(m_field->doc(), copy);
    ANNOT_LOCK_OR(m_field, result)
    pdf_drop_obj(ctx, copy);
    return result;
}

// Each new string arrives with one reference, which adopt takes over without adding another.
EngineChoiceItem::EngineChoiceItem(const std::string &value, const std::string &text)
    : m_value(Ref<IPDFWideString>::adopt(newWideStringFromUtf8(value))),
      m_text(Ref<IPDFWideString>::adopt(newWideStringFromUtf8(text)))
{
}

bool EngineChoiceItem::SetExportValue(IPDFWideString *value)
{
    // The text is converted into a new string, so the caller's object is not held. If that string
    // can't be made, the old value is already gone and the result is false.
    m_value = Ref<IPDFWideString>::adopt(newWideStringFromUtf8(utf8FromWide(value)));
    return bool(m_value);
}

bool EngineChoiceItem::SetID(IPDFWideString *text)
{
    // The ID of an item is its shown text, the second part of an /Opt pair; SetItems writes it
    // from here.
    m_text = Ref<IPDFWideString>::adopt(newWideStringFromUtf8(utf8FromWide(text)));
    return bool(m_text);
}

} // namespace nsVellum::engine
