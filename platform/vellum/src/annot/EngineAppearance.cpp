/*
 * Builds, reads and clears the /AP entry of an annotation, where each of the states N, R and D
 * holds either one form stream or an on/off pair of named streams. The builders check their
 * arguments before they touch the dictionary, put the new forms in place, and only then release
 * the forms the old entry used. Building a pair also sets /AS, and for a widget's normal state it
 * carries a changed on name over to the field's values. The returned objects are made from the
 * owner and the state, and look their stream up in /AP on each call.
 */
#include "EngineAppearance.h"

#include "content/ContentApi.h"
#include "core/EngineText.h"
#include "form/FieldTree.h"
#include "resources/EngineImage.h"
#include "resources/ReplacedForms.h"

namespace nsVellum::engine {

// Null marks an unknown state, and the builders refuse the call on it. Equal states get their key
// from the same return statement, which NewAPStatePairs relies on when it compares keys by
// address.
const char *appearanceStateKey(uint32_t state)
{
    switch (state) {
    case APState::Normal: return "N";
    case APState::Rollover: return "R";
    case APState::Down: return "D";
    default: return nullptr;
    }
}

pdf_obj *formObjectOf(IPDFForm *form, const DocHandlePtr &doc)
{
    // Null for a missing form, a form of another implementation or one from another document, so
    // callers need a single test. The object is borrowed from the form.
    auto *engine = dynamic_cast<EngineForm *>(form);
    if (!engine || engine->doc()->pdf() != doc->pdf())
        return nullptr;
    return engine->object();
}

IPDFForm *newFormHandle(const DocHandlePtr &doc, fz_context *ctx, pdf_obj *stream)
{
    // Covers a missing entry as well as a plain dictionary, so callers can pass a lookup result
    // straight in.
    if (!pdf_is_stream(ctx, stream))
        return nullptr;
    return new (std::nothrow) EngineForm(doc, stream);
}

namespace {

// The /AP dictionary, made (replacing a damaged entry) when `make`; null otherwise.
pdf_obj *apDict(fz_context *ctx, pdf_obj *annot, bool make)
{
    pdf_obj *ap = pdf_dict_get(ctx, annot, PDF_NAME(AP));
    if (pdf_is_dict(ctx, ap) || !make)
        return pdf_is_dict(ctx, ap) ? ap : nullptr;
    pdf_document *doc = pdf_get_bound_document(ctx, annot);
    fz_var(ap);
    ap = nullptr;
    fzGuard(ctx, [&] {
        ap = pdf_new_dict(ctx, doc, 2);
        pdf_dict_put_drop(ctx, annot, PDF_NAME(AP), ap);
    });
    return ap;
}

// /V and /DV of the widget's field that name the widget's former on state
// take the new name, unless another widget of the field still has it.
void renameFieldState(fz_context *ctx, pdf_obj *widget, const std::string &former, const char *now)
{
    pdf_obj *field = form::fieldOfWidget(ctx, widget);
    // Widgets are matched by object id, not by pointer. If two widgets both use Yes and one is
    // renamed to On, the other still needs Yes, so the field's values stay as they are.
    for (pdf_obj *other : form::widgetsOf(ctx, field))
        if (form::idOfObject(ctx, other) != form::idOfObject(ctx, widget) && form::onStateOf(ctx, other) == former)
            return;
    fzGuard(ctx, [&] {
        for (pdf_obj *key : {PDF_NAME(V), PDF_NAME(DV)}) {
            pdf_obj *value = pdf_dict_get(ctx, field, key);
            // Only a value equal to the former name moves. With former Yes and now On, /V Yes
            // becomes On while /V Off stays Off.
            if (pdf_is_name(ctx, value) && former == pdf_to_name(ctx, value))
                pdf_dict_put_drop(ctx, field, key, pdf_new_name(ctx, now));
        }
    });
}

} // namespace

IPDFAPUnique *EngineAppearance::NewAPCommon(uint32_t state, IPDFForm *form)
{
    const char *key = appearanceStateKey(state);
    {
        ANNOT_LOCK_OR(m_owner, nullptr)
        pdf_obj *stream = formObjectOf(form, m_owner->doc());
        if (!key || !stream) {
            setLastError(Result::InvalidArgument);
            return nullptr;
        }
        pdf_obj *ap = apDict(ctx, m_owner->dict(ctx), true);
        // The old form numbers are collected before the put, because the put overwrites the only
        // entry that names them.
        const std::vector<int> replaced = appearanceFormNumbers(ctx, ap ? pdf_dict_gets(ctx, ap, key) : nullptr);
        if (!ap || !fzGuard(ctx, [&] { pdf_dict_puts(ctx, ap, key, stream); }))
            return nullptr;
        // Reached only after the new entry is stored; after a failure the old forms may still be
        // in use and are not released.
        releaseReplacedForms(ctx, *m_owner->doc(), replaced);
    }
    return new (std::nothrow) EngineAPUnique(m_owner, state);
}

IPDFAPAlternate *EngineAppearance::NewAPWithOptions(uint32_t state, IPDFByteString *onKey, IPDFForm *onForm,
                                                    IPDFByteString *offKey, IPDFForm *offForm, bool status)
{
    const char *key = appearanceStateKey(state);
    const auto on = bytesOf(onKey), off = bytesOf(offKey);
    {
        ANNOT_LOCK_OR(m_owner, nullptr)
        pdf_obj *onStream = formObjectOf(onForm, m_owner->doc());
        pdf_obj *offStream = formObjectOf(offForm, m_owner->doc());
        // The names become C strings, so one with an embedded zero byte would be cut short there.
        // Equal names are refused because both streams would land under one key and the second
        // would replace the first.
        if (!key || !on || !off || on->empty() || off->empty() || *on == *off || !onStream || !offStream
            || on->find('\0') != std::string::npos || off->find('\0') != std::string::npos) {
            setLastError(Result::InvalidArgument);
            return nullptr;
        }
        pdf_obj *annot = m_owner->dict(ctx);
        pdf_obj *ap = apDict(ctx, annot, true);
        pdf_document *doc = pdf_get_bound_document(ctx, annot);
        const char *onName = on->c_str(), *offName = off->c_str(), *current = status ? onName : offName;
        pdf_obj *pair = nullptr;
        fz_var(pair);
        // A widget's normal pair names its on state: when that name changes,
        // the field's values follow, so a checked box stays checked.
        const bool isFieldState = state == 0 && form::isWidget(ctx, annot);
        // Read before the pair is replaced, since the former on name comes from the appearance
        // about to be overwritten.
        const std::string formerOn = isFieldState ? form::onStateOf(ctx, annot) : std::string();
        const std::vector<int> replaced = appearanceFormNumbers(ctx, ap ? pdf_dict_gets(ctx, ap, key) : nullptr);
        if (!ap || !fzGuard(ctx, [&] {
                pair = pdf_new_dict(ctx, doc, 2);
                pdf_dict_puts(ctx, pair, onName, onStream);
                pdf_dict_puts(ctx, pair, offName, offStream);
                pdf_dict_puts(ctx, ap, key, pair);
                // /AS picks which stream of the pair is shown, so it is set in the same guarded
                // step as the pair it names.
                pdf_dict_put_drop(ctx, annot, PDF_NAME(AS), pdf_new_name(ctx, current));
            })) {
            pdf_drop_obj(ctx, pair);
            return nullptr;
        }
        // /AP holds its own reference to the pair by now, so the one from pdf_new_dict is given
        // up.
        pdf_drop_obj(ctx, pair);
        releaseReplacedForms(ctx, *m_owner->doc(), replaced);
        if (!formerOn.empty() && formerOn != *on)
            renameFieldState(ctx, annot, formerOn, onName);
    }
    return new (std::nothrow) EngineAPAlternate(m_owner, state);
}

bool EngineAppearance::NewAPStatePairs(const APStatePair *pairs, uint32_t count, IPDFByteString *onKey,
                                       IPDFByteString *offKey, bool status, bool *generated)
{
    const auto on = bytesOf(onKey), off = bytesOf(offKey);
    ANNOT_LOCK_OR(m_owner, false)
    struct Entry {
        const char *key;
        pdf_obj *on;
        pdf_obj *off;
    };
    std::vector<Entry> entries;
    // There are three state keys and no state may appear twice, so a count above 3 cannot be
    // valid.
    bool valid = pairs && count > 0 && count <= 3 && on && off && !on->empty() && !off->empty() && *on != *off
                 && on->find('\0') == std::string::npos && off->find('\0') == std::string::npos;
    // The loop ends at the first invalid pair. Nothing has been written by then, so a refused call
    // leaves the annotation and its forms unchanged.
    for (uint32_t i = 0; valid && i < count; ++i) {
        const Entry entry{appearanceStateKey(pairs[i].state), formObjectOf(pairs[i].onForm, m_owner->doc()),
                          formObjectOf(pairs[i].offForm, m_owner->doc())};
        // Two pairs for the same state carry the same key pointer and make the whole call invalid.
        for (const Entry &other : entries)
            valid = valid && other.key != entry.key;
        valid = valid && entry.key && entry.on && entry.off;
        entries.push_back(entry);
    }
    if (!valid) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    // The drawn contents first, as each form's own generation writes them.
    bool written = true;
    for (uint32_t i = 0; i < count; ++i) {
        // The call stands left of && so that it runs for each form even after one has failed. A
        // failure shows up only in generated; the appearance is still built.
        written = content::generateFormContent(pairs[i].offForm) && written;
        written = content::generateFormContent(pairs[i].onForm) && written;
    }
    if (generated)
        *generated = written;
    pdf_obj *annot = m_owner->dict(ctx);
    pdf_obj *ap = apDict(ctx, annot, true);
    if (!ap)
        return false;
    pdf_document *doc = pdf_get_bound_document(ctx, annot);
    const char *onName = on->c_str(), *offName = off->c_str(), *current = status ? onName : offName;
    // A widget's normal pair names its on state: when that name changes,
    // the field's values follow, so a checked box stays checked.
    bool normal = false;
    for (const Entry &entry : entries)
        normal = normal || entry.key == appearanceStateKey(APState::Normal);
    const std::string formerOn = normal && form::isWidget(ctx, annot) ? form::onStateOf(ctx, annot) : std::string();
    std::vector<int> replaced;
    // Old numbers of all the states are gathered before any entry changes, and released together
    // once the whole set is stored.
    for (const Entry &entry : entries) {
        const std::vector<int> numbers = appearanceFormNumbers(ctx, pdf_dict_gets(ctx, ap, entry.key));
        replaced.insert(replaced.end(), numbers.begin(), numbers.end());
    }
    pdf_obj *pair = nullptr;
    fz_var(pair);
    const bool put = fzGuard(ctx, [&] {
        for (const Entry &entry : entries) {
            pair = pdf_new_dict(ctx, doc, 2);
            pdf_dict_puts(ctx, pair, onName, entry.on);
            pdf_dict_puts(ctx, pair, offName, entry.off);
            pdf_obj *made = pair;
            // pdf_dict_puts_drop consumes its argument even when it throws, so pair is cleared
            // first. The drop after the guard then frees only a pair that was still being filled,
            // and does nothing on null.
            pair = nullptr;
            pdf_dict_puts_drop(ctx, ap, entry.key, made);
        }
        pdf_dict_put_drop(ctx, annot, PDF_NAME(AS), pdf_new_name(ctx, current));
    });
    pdf_drop_obj(ctx, pair);
    if (!put)
        return false;
    releaseReplacedForms(ctx, *m_owner->doc(), replaced);
    if (!formerOn.empty() && formerOn != *on)
        renameFieldState(ctx, annot, formerOn, onName);
    return true;
}

IPDFAPObject *EngineAppearance::GetAP(uint32_t state)
{
    const char *key = appearanceStateKey(state);
    bool unique = false;
    {
        // The lookup never creates /AP. An unknown state and a missing entry both give null, with
        // no error set here.
        ANNOT_LOCK_OR(m_owner, nullptr)
        pdf_obj *entry = key ? pdf_dict_gets(ctx, apDict(ctx, m_owner->dict(ctx), false), key) : nullptr;
        // The stream test has to come first, because MuPDF also reports a stream as a dictionary
        // and a single form would otherwise pass for a pair.
        if (pdf_is_stream(ctx, entry))
            unique = true;
        else if (!pdf_is_dict(ctx, entry))
            return nullptr;
    }
    if (unique)
        return new (std::nothrow) EngineAPUnique(m_owner, state);
    return new (std::nothrow) EngineAPAlternate(m_owner, state);
}

bool EngineAppearance::Clear()
{
    ANNOT_LOCK_OR(m_owner, false)
    pdf_obj *annot = m_owner->dict(ctx);
    // /AS goes together with /AP, since it names a stream inside the pair being removed.
    return fzGuard(ctx, [&] {
        pdf_dict_del(ctx, annot, PDF_NAME(AP));
        pdf_dict_del(ctx, annot, PDF_NAME(AS));
    });
}

IPDFForm *EngineAPUnique::GetStream()
{
    ANNOT_LOCK_OR(m_owner, nullptr)
    pdf_obj *ap = pdf_dict_get(ctx, m_owner->dict(ctx), PDF_NAME(AP));
    // Looked up again on each call, so a form set later for this state is the one returned. If the
    // entry was cleared or became a pair, the result is null.
    return newFormHandle(m_owner->doc(), ctx, pdf_dict_gets(ctx, ap, appearanceStateKey(m_state)));
}

IPDFForm *EngineAPAlternate::newFormAt(IPDFByteString *key)
{
    // A key without bytes gives null before the lock is taken.
    const auto name = bytesOf(key);
    if (!name)
        return nullptr;
    ANNOT_LOCK_OR(m_owner, nullptr)
    pdf_obj *ap = pdf_dict_get(ctx, m_owner->dict(ctx), PDF_NAME(AP));
    pdf_obj *pair = pdf_dict_gets(ctx, ap, appearanceStateKey(m_state));
    // A name that is not in the pair, or whose value is not a stream, gives null through
    // newFormHandle.
    return pdf_is_dict(ctx, pair) ? newFormHandle(m_owner->doc(), ctx, pdf_dict_gets(ctx, pair, name->c_str())) : nullptr;
}

} // namespace nsVellum::engine
