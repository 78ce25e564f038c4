// The kind views of a field: check boxes and radio buttons, combo and list
// boxes, text fields; and the FDF value writes by kind.
#include "EngineFormField.h"

#include "FieldTree.h"
#include "action/EngineCollections.h"
#include "core/EngineText.h"

#include <algorithm>

namespace nsVellum::engine {

using namespace form;
using namespace FieldKind;

namespace {

// One /Opt entry: (export value, shown text).
std::pair<std::string, std::string> optionAt(fz_context *ctx, pdf_obj *opt, int i)
{
    // An entry is either a pair or a single string: [(1) (Red)] gives ("1", "Red"), while a plain
    // (Red) gives ("Red", "Red"). An entry of another type gives empty texts instead of being
    // skipped, so positions still match /Opt.
    pdf_obj *item = pdf_array_get(ctx, opt, i);
    auto text = [&](pdf_obj *o) { return std::string(pdf_is_string(ctx, o) ? pdf_to_text_string(ctx, o) : ""); };
    if (pdf_is_array(ctx, item))
        return {text(pdf_array_get(ctx, item, 0)), text(pdf_array_get(ctx, item, 1))};
    return {text(item), text(item)};
}

// The first match wins: in {"a", "b", "a"} the value "a" gives 0, so the third option can't be
// found by its value.
int indexOf(const std::vector<std::string> &options, const std::string &value)
{
    auto it = std::find(options.begin(), options.end(), value);
    return it == options.end() ? -1 : int(it - options.begin());
}

// The values of /V (a string or an array of strings).
std::vector<std::string> valuesOf(fz_context *ctx, pdf_obj *v)
{
    std::vector<std::string> values;
    // A missing /V counts as no value and a single object as one. Elements that valueText can't
    // read are left out, so the result may be shorter than the array.
    const int n = pdf_is_array(ctx, v) ? pdf_array_len(ctx, v) : (v ? 1 : 0);
    for (int i = 0; i < n; ++i) {
        std::string text;
        if (valueText(ctx, pdf_is_array(ctx, v) ? pdf_array_get(ctx, v, i) : v, &text))
            values.push_back(text);
    }
    return values;
}

} // namespace

// ---- check boxes and radio buttons ----

bool EngineFormField::CheckControl(int32_t index, bool checked)
{
    // kindIn takes the document lock itself through GetKind, so it runs before this method locks.
    // It also sets the error.
    if (!kindIn({CheckBox, RadioButton}))
        return false;
    ANNOT_LOCK_OR(m_field, false)
    pdf_obj *dict = m_field->dict(ctx);
    const std::vector<pdf_obj *> widgets = widgetsOf(ctx, dict);
    if (index < 0 || size_t(index) >= widgets.size()) {
        setLastError(Result::IndexOutOfRange);
        return false;
    }
    const std::string on = onStateOf(ctx, widgets[size_t(index)]);
    // Without an on state there is no name to write as the value, so the call fails before
    // anything changes.
    if (on.empty()) {
        setLastError(Result::InvalidOperation);
        return false;
    }
    // With the value "A", checking the control whose on state is "B" writes "B". Unchecking the
    // "A" control writes "Off", and unchecking the "B" control writes "A" back. The value may come
    // from a parent field.
    std::string current;
    valueText(ctx, inherited(ctx, dict, PDF_NAME(V)), &current);
    // Unchecking a control that is not the checked one changes nothing.
    const std::string state = checked ? on : (current == on ? std::string("Off") : current);
    const char *s = state.c_str();
    return fzGuard(ctx, [&] { writeButtonValue(ctx, dict, s); });
}

// Only /DV changes here; the current value stays until a reset copies the default over it. A
// negative index removes the field's own /DV, after which lookups fall back to one inherited from
// a parent.
bool EngineFormField::CheckDefaultControl(int32_t index)
{
    if (!kindIn({CheckBox, RadioButton}))
        return false;
    ANNOT_LOCK_OR(m_field, false)
    pdf_obj *dict = m_field->dict(ctx);
    const std::vector<pdf_obj *> widgets = widgetsOf(ctx, dict);
    if (index >= 0 && size_t(index) >= widgets.size()) {
        setLastError(Result::IndexOutOfRange);
        return false;
    }
    const std::string on = index >= 0 ? onStateOf(ctx, widgets[size_t(index)]) : std::string();
    const char *s = on.c_str();
    // An empty name selects the delete branch. s points into on, which has to live until the
    // guarded call returns.
    return fzGuard(ctx, [&] {
        if (*s)
            pdf_dict_put_drop(ctx, dict, PDF_NAME(DV), pdf_new_name(ctx, s));
        else
            pdf_dict_del(ctx, dict, PDF_NAME(DV));
    });
}

// ---- combo and list boxes ----

IPDFChoiceItemCollection *EngineFormField::GetItems()
{
    if (!kindIn({ComboBox, ListBox}))
        return nullptr;
    // The options are copied to plain strings while the document is locked, and the item objects
    // are built after that scope. A field without /Opt gives an empty collection, not null.
    std::vector<std::pair<std::string, std::string>> options;
    {
        ANNOT_LOCK_OR(m_field, nullptr)
        pdf_obj *opt = inherited(ctx, m_field->dict(ctx), PDF_NAME(Opt));
        for (int i = 0, n = pdf_array_len(ctx, opt); i < n; ++i)
            options.push_back(optionAt(ctx, opt, i));
    }
    // The items are detached copies in /Opt order. Changing one leaves the field as it is until
    // the collection is passed to SetItems.
    std::vector<Ref<IPDFChoiceItem>> items;
    for (const auto &[value, text] : options)
        items.push_back(Ref<IPDFChoiceItem>::adopt(new (std::nothrow) EngineChoiceItem(value, text)));
    return new (std::nothrow) RefCollection<IPDFChoiceItemCollection, IPDFChoiceItem>(std::move(items));
}

bool EngineFormField::SetItems(IPDFChoiceItemCollection *items)
{
    if (!kindIn({ComboBox, ListBox}))
        return false;
    // The caller's items are read before the lock is taken. Null items are skipped, so later
    // options move up by one. GetID supplies the shown text.
    std::vector<std::pair<std::string, std::string>> options;
    for (auto &item : collectElements(items))
        if (item)
            options.emplace_back(utf8FromWide(item->GetExportValue()), utf8FromWide(item->GetID()));
    ANNOT_LOCK_OR(m_field, false)
    pdf_obj *dict = m_field->dict(ctx);
    const auto *list = &options;
    return fzGuard(ctx, [&] {
        // The new array goes into this field's own dictionary, even if the options were inherited
        // until now. The length is only the initial capacity.
        pdf_obj *opt = pdf_dict_put_array(ctx, dict, PDF_NAME(Opt), int(list->size()));
        for (const auto &[value, text] : *list) {
            // Equal value and text are stored as one string, which optionAt reads back as the same
            // pair. An item ("1", "Red") becomes a two-element array with the export value first.
            if (value == text) {
                pdf_array_push_drop(ctx, opt, pdf_new_text_string(ctx, text.c_str()));
            } else {
                pdf_obj *pair = pdf_array_push_array(ctx, opt, 2);
                pdf_array_push_drop(ctx, pair, pdf_new_text_string(ctx, value.c_str()));
                pdf_array_push_drop(ctx, pair, pdf_new_text_string(ctx, text.c_str()));
            }
        }
        // The selection follows the values against the new options.
        std::vector<std::string> values = valuesOf(ctx, pdf_dict_get(ctx, dict, PDF_NAME(V)));
        // The values are copies of the strings, so they stay valid while writeChoiceValues
        // replaces entries of the dictionary. A field with no /V of its own is left without a
        // selection write.
        if (!values.empty())
            writeChoiceValues(ctx, dict, values);
    });
}

// The result is -1 when there is no readable value and also when the value is not among the
// options, as with text typed into an editable combo box.
int32_t EngineFormField::optionIndexAt(pdf_obj *key)
{
    ANNOT_LOCK_OR(m_field, -1)
    pdf_obj *dict = m_field->dict(ctx);
    std::string value;
    if (!valueText(ctx, inherited(ctx, dict, key), &value))
        return -1;
    return indexOf(optionValues(ctx, dict), value);
}

int32_t EngineFormField::GetDefaultSelectedItem()
{
    return kindIn({ComboBox, ListBox}) ? optionIndexAt(PDF_NAME(DV)) : -1;
}

bool EngineFormField::SetDefaultSelectedItem(int32_t index)
{
    if (!kindIn({ComboBox, ListBox}))
        return false;
    ANNOT_LOCK_OR(m_field, false)
    pdf_obj *dict = m_field->dict(ctx);
    const std::vector<std::string> options = optionValues(ctx, dict);
    // The size is cast to a signed type so that a negative index passes this test and reaches the
    // clearing branch. Compared with a size_t, -1 would turn into a huge number and be refused.
    if (index >= int32_t(options.size())) {
        setLastError(Result::IndexOutOfRange);
        return false;
    }
    // s borrows from options, which must outlive the guarded call; null stands for removing the
    // default.
    const char *s = index >= 0 ? options[size_t(index)].c_str() : nullptr;
    return fzGuard(ctx, [&] {
        if (s)
            pdf_dict_put_drop(ctx, dict, PDF_NAME(DV), pdf_new_text_string(ctx, s));
        else
            pdf_dict_del(ctx, dict, PDF_NAME(DV));
    });
}

int32_t EngineFormField::GetSelectedIndex()
{
    // A list box gives -1 with InvalidOperation here; its selection is read through
    // GetMultiSelectIndexes.
    return kindIn({ComboBox}) ? optionIndexAt(PDF_NAME(V)) : -1;
}

bool EngineFormField::SetSelectedIndex(int32_t index)
{
    if (!kindIn({ComboBox}))
        return false;
    ANNOT_LOCK_OR(m_field, false)
    pdf_obj *dict = m_field->dict(ctx);
    const std::vector<std::string> options = optionValues(ctx, dict);
    if (index >= int32_t(options.size())) {
        setLastError(Result::IndexOutOfRange);
        return false;
    }
    // An empty list means no selection, which is what a negative index asks for.
    std::vector<std::string> values;
    if (index >= 0)
        values.push_back(options[size_t(index)]);
    const auto *list = &values;
    return fzGuard(ctx, [&] { writeChoiceValues(ctx, dict, *list); });
}

int32_t EngineFormField::GetTopVisibleIndex()
{
    if (!kindIn({ListBox}))
        return 0;
    ANNOT_LOCK_OR(m_field, 0)
    return int32_t(readInt(ctx, m_field->dict(ctx), PDF_NAME(TI), 0));
}

bool EngineFormField::SetTopVisibleIndex(int32_t index)
{
    if (!kindIn({ListBox}))
        return false;
    // Negative indexes are stored as 0. There is no upper check against the number of options.
    ANNOT_LOCK_OR(m_field, false)
    return writeInt(ctx, m_field->dict(ctx), "TI", std::max(0, index));
}

IPDFIndexCollection *EngineFormField::GetMultiSelectIndexes()
{
    if (!kindIn({ListBox}))
        return nullptr;
    std::vector<int> indexes;
    {
        ANNOT_LOCK_OR(m_field, nullptr)
        pdf_obj *dict = m_field->dict(ctx);
        pdf_obj *i = pdf_dict_get(ctx, dict, PDF_NAME(I));
        // Indexes in /I are returned as stored, without a check against /Opt; entries that are not
        // integers are skipped.
        if (pdf_is_array(ctx, i)) {
            for (int k = 0, n = pdf_array_len(ctx, i); k < n; ++k)
                if (pdf_is_int(ctx, pdf_array_get(ctx, i, k)))
                    indexes.push_back(pdf_array_get_int(ctx, i, k));
        } else {
            // Without /I the indexes are worked out from the values, in the order of /V: with
            // options a, b, c and /V [c a] the result is {2, 0}. Values that match no option are
            // dropped. Unlike /I, the values may be inherited.
            const std::vector<std::string> options = optionValues(ctx, dict);
            for (const std::string &v : valuesOf(ctx, inherited(ctx, dict, PDF_NAME(V))))
                if (int k = indexOf(options, v); k >= 0)
                    indexes.push_back(k);
        }
    }
    return new (std::nothrow) ValueCollection<int>(std::move(indexes));
}

bool EngineFormField::SetMultiSelectIndexes(IPDFIndexCollection *indexes)
{
    if (!kindIn({ListBox}))
        return false;
    std::vector<int> wanted = integersOf(indexes);
    ANNOT_LOCK_OR(m_field, false)
    pdf_obj *dict = m_field->dict(ctx);
    const std::vector<std::string> options = optionValues(ctx, dict);
    // Sorting makes the values follow the option order: {2, 0} over a, b, c writes a, then c.
    // Duplicate indexes are kept.
    std::sort(wanted.begin(), wanted.end());
    std::vector<std::string> values;
    for (int k : wanted) {
        // All indexes are checked while the list is built, so one bad index leaves the field
        // unchanged.
        if (k < 0 || size_t(k) >= options.size()) {
            setLastError(Result::IndexOutOfRange);
            return false;
        }
        values.push_back(options[size_t(k)]);
    }
    const auto *list = &values;
    return fzGuard(ctx, [&] { writeChoiceValues(ctx, dict, *list); });
}

// ---- text fields ----

int32_t EngineFormField::GetMaxLength()
{
    if (!kindIn({Text}))
        return 0;
    ANNOT_LOCK_OR(m_field, 0)
    pdf_obj *max = inherited(ctx, m_field->dict(ctx), PDF_NAME(MaxLen));
    // 0 stands for no limit, and is also the answer for an entry that is not an integer.
    return pdf_is_int(ctx, max) ? int32_t(pdf_to_int(ctx, max)) : 0;
}

bool EngineFormField::SetMaxLength(int32_t length)
{
    if (!kindIn({Text}))
        return false;
    ANNOT_LOCK_OR(m_field, false)
    pdf_obj *dict = m_field->dict(ctx);
    // Zero or less removes the field's own entry. A limit inherited from a parent then applies
    // again, since GetMaxLength looks through the parents.
    return length > 0 ? writeInt(ctx, dict, "MaxLen", length) : removeKey(ctx, dict, "MaxLen");
}

IPDFWideString *EngineFormField::GetRichTextString() { return kindIn({Text}) ? textAt("RV") : nullptr; }
bool EngineFormField::SetRichTextString(IPDFWideString *text) { return kindIn({Text}) && setTextAt("RV", text); }

// ---- FDF values ----

bool EngineFormField::importValue(fz_context *ctx, pdf_obj *field, pdf_obj *value)
{
    const uint32_t kind = kindOf(ctx, field);
    if (kind == CheckBox || kind == RadioButton) {
        // Button states are PDF names, so a string is refused even if its text equals a state.
        if (!pdf_is_name(ctx, value))
            return false;
        const std::string state = pdf_to_name(ctx, value);
        // The state must be "Off" or the on state of at least one widget. With widgets "A" and
        // "B", the value "C" is refused and nothing is written.
        bool fits = state == "Off";
        for (pdf_obj *w : widgetsOf(ctx, field))
            fits = fits || onStateOf(ctx, w) == state;
        const char *s = state.c_str();
        return fits && fzGuard(ctx, [&] { writeButtonValue(ctx, field, s); });
    }
    if (kind == ComboBox || kind == ListBox) {
        if (!pdf_is_string(ctx, value) && !pdf_is_array(ctx, value))
            return false;
        // An empty array yields no values, passes the checks below and clears the selection.
        std::vector<std::string> values = valuesOf(ctx, value);
        const std::vector<std::string> options = optionValues(ctx, field);
        // Only a combo box with the Edit bit may take a value outside its options, and only a list
        // box with the MultiSelect bit may take more than one.
        const bool free = kind == ComboBox && (flagsOf(ctx, field) & Ff::Edit);
        const bool multi = kind == ListBox && (flagsOf(ctx, field) & Ff::MultiSelect);
        if (values.size() > 1 && !multi)
            return false;
        // Every value is tested before the write, so a list with one unknown value changes
        // nothing.
        for (const std::string &v : values)
            if (!free && indexOf(options, v) < 0)
                return false;
        const auto *list = &values;
        return fzGuard(ctx, [&] { writeChoiceValues(ctx, field, *list); });
    }
    if (kind == Text) {
        if (!pdf_is_string(ctx, value))
            return false;
        // The text is copied out of the imported object, and a new string is made for the field,
        // so the two share no object. No check against the maximum length takes place.
        const std::string text = pdf_to_text_string(ctx, value);
        const char *s = text.c_str();
        return fzGuard(ctx, [&] { pdf_dict_put_drop(ctx, field, PDF_NAME(V), pdf_new_text_string(ctx, s)); });
    }
    // Other kinds, push buttons among them, take no imported value.
    return false;
}

} // namespace nsVellum::engine
