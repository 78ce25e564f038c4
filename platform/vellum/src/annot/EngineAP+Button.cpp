// The push-button part of the block: captions, icons, caption placement and
// icon fit in /MK.
#include "EngineAP.h"

#include "core/EngineText.h"
#include "resources/EngineImage.h"

#include <cstring>

namespace nsVellum::engine {

using namespace APKind;

namespace {

// Position in this table is the icon scale code: the getter searches it and the setter indexes it,
// so the order must stay in step with the IconScale values.
constexpr const char *kScaleNames[] = {"A", "B", "S", "N"};

// The image an icon draws: the icon itself when it is an image, else the
// first image among its forms' XObjects (depth bounded against loops).
pdf_obj *imageOfIcon(fz_context *ctx, pdf_obj *icon, int depth)
{
    // The icon itself is depth 0, so forms are followed through at most four nested levels. The
    // search is depth first, and the result is borrowed from the document, not a new reference.
    if (!pdf_is_stream(ctx, icon) || depth > 4)
        return nullptr;
    pdf_obj *subtype = pdf_dict_get(ctx, icon, PDF_NAME(Subtype));
    if (pdf_name_eq(ctx, subtype, PDF_NAME(Image)))
        return icon;
    // A stream without a subtype is still searched as if it were a form; any other named subtype
    // ends the search.
    if (subtype && !pdf_name_eq(ctx, subtype, PDF_NAME(Form)))
        return nullptr;
    pdf_obj *xobjects = pdf_dict_getp(ctx, icon, "Resources/XObject");
    for (int i = 0, n = pdf_dict_len(ctx, xobjects); i < n; ++i)
        if (pdf_obj *image = imageOfIcon(ctx, pdf_dict_get_val(ctx, xobjects, i), depth + 1))
            return image;
    return nullptr;
}

} // namespace

// Returns null for other annotation kinds, for a missing /MK and for a missing entry alike;
// reading creates nothing.
IPDFWideString *EngineAP::newCaptionAt(const char *key)
{
    if (!kindIn({PushButton}))
        return nullptr;
    ANNOT_LOCK_OR(m_owner, nullptr)
    pdf_obj *mk = AnnotPart(m_owner, "MK").read(ctx);
    auto text = mk ? readText(ctx, mk, key) : std::nullopt;
    return text ? newWideStringFromUtf8(*text) : nullptr;
}

bool EngineAP::setCaption(const char *key, IPDFWideString *text)
{
    // putMK is handed the writer to run on /MK; with writeText a null text removes the entry.
    return kindIn({PushButton}) && putMK(writeText, key, text);
}

IPDFImage *EngineAP::newIconAt(const char *key)
{
    if (!kindIn({PushButton}))
        return nullptr;
    ANNOT_LOCK_OR(m_owner, nullptr)
    pdf_obj *mk = AnnotPart(m_owner, "MK").read(ctx);
    pdf_obj *image = nullptr;
    // The pointer is assigned inside the guarded block, and MuPDF leaves errors by a long jump, so
    // it has to be marked to keep a defined value afterwards.
    fz_var(image);
    if (!mk || !fzGuard(ctx, [&] { image = imageOfIcon(ctx, pdf_dict_gets(ctx, mk, key), 0); }) || !image)
        return nullptr;
    // Wraps the image found, not the form around it, so an icon stored by setIcon reads back as
    // the image that was passed in.
    return new (std::nothrow) EngineImage(m_owner->doc(), image);
}

bool EngineAP::setIcon(const char *key, IPDFImage *image)
{
    if (!kindIn({PushButton}))
        return false;
    EngineImage *engine = image ? EngineImage::from(image) : nullptr;
    ANNOT_LOCK_OR(m_owner, false)
    AnnotPart mkPart(m_owner, "MK");
    // Null removes the icon. /MK is only read here, so clearing an icon never creates the
    // dictionary, and having none counts as success.
    if (!image) {
        pdf_obj *mk = mkPart.read(ctx);
        return !mk || removeKey(ctx, mk, key);
    }
    pdf_obj *annot = m_owner->dict(ctx);
    pdf_document *doc = pdf_get_bound_document(ctx, annot);
    // The form will refer to the image object directly, and such a reference is only meaningful
    // inside one PDF, so an image from another document is refused.
    if (!engine || engine->doc()->pdf() != m_owner->doc()->pdf()) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    pdf_obj *imageObj = engine->object();
    const int width = pdf_dict_get_int(ctx, imageObj, PDF_NAME(Width));
    const int height = pdf_dict_get_int(ctx, imageObj, PDF_NAME(Height));
    if (width <= 0 || height <= 0) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    // /MK is opened for writing only after the image has passed its checks, so a refused image
    // leaves the annotation unchanged.
    pdf_obj *mk = mkPart.write(ctx);
    if (!mk)
        return false;
    // The form's box is the image's pixel size: the image fills it.
    pdf_obj *res = nullptr, *form = nullptr;
    fz_buffer *content = nullptr;
    fz_var(res);
    fz_var(form);
    fz_var(content);
    const bool ok = fzGuard(ctx, [&] {
        res = pdf_new_dict(ctx, doc, 1);
        pdf_obj *xobjects = pdf_dict_put_dict(ctx, res, PDF_NAME(XObject), 1);
        pdf_dict_puts(ctx, xobjects, "Img", imageObj);
        content = fz_new_buffer(ctx, 48);
        // An image is drawn in a unit square, so the matrix scales it to the box. For 200 by 100
        // pixels the content is "q 200 0 0 100 0 0 cm /Img Do Q" in a box of 0 0 200 100. The name
        // must match the resource key added above.
        fz_append_printf(ctx, content, "q %d 0 0 %d 0 0 cm /Img Do Q\n", width, height);
        form = pdf_new_xobject(ctx, doc, fz_make_rect(0, 0, float(width), float(height)), fz_identity, res, content);
        pdf_dict_puts(ctx, mk, key, form);
    });
    // These references are released on success and failure alike; /MK holds its own reference to
    // the form, and MuPDF's drop functions accept null.
    pdf_drop_obj(ctx, form);
    pdf_drop_obj(ctx, res);
    fz_drop_buffer(ctx, content);
    return ok;
}

uint32_t EngineAP::GetCaptionStyle()
{
    if (!kindIn({PushButton}))
        return 0;
    ANNOT_LOCK_OR(m_owner, 0)
    const int64_t tp = readInt(ctx, AnnotPart(m_owner, "MK").read(ctx), "TP", 0);
    // A stored value outside 0 to 6 reads as 0, the same as a missing one, while the setter
    // refuses it.
    return tp >= 0 && tp <= 6 ? uint32_t(tp) : 0;
}

bool EngineAP::SetCaptionStyle(uint32_t style)
{
    if (!kindIn({PushButton}))
        return false;
    if (style > 6) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    ANNOT_LOCK_OR(m_owner, false)
    pdf_obj *mk = AnnotPart(m_owner, "MK").write(ctx);
    return mk && writeInt(ctx, mk, "TP", style);
}

// Returns the /IF dictionary borrowed from /MK, so callers must hold the document lock and must
// not drop it. Without make, a missing or mistyped entry gives null, which MuPDF's dictionary
// lookups accept, so getters fall to their defaults. With make, /MK and /IF are created as needed,
// and an /IF that is not a dictionary is replaced.
pdf_obj *EngineAP::iconFitDict(fz_context *ctx, bool make)
{
    AnnotPart mkPart(m_owner, "MK");
    pdf_obj *mk = make ? mkPart.write(ctx) : mkPart.read(ctx);
    pdf_obj *fit = pdf_dict_gets(ctx, mk, "IF");
    if (pdf_is_dict(ctx, fit) || !make || !mk)
        return pdf_is_dict(ctx, fit) ? fit : nullptr;
    pdf_document *doc = pdf_get_bound_document(ctx, mk);
    fit = nullptr;
    fz_var(fit);
    fzGuard(ctx, [&] {
        fit = pdf_new_dict(ctx, doc, 4);
        pdf_dict_puts_drop(ctx, mk, "IF", fit);
    });
    return fit;
}

uint32_t EngineAP::GetIconScaleStyle()
{
    if (!kindIn({PushButton}))
        return IconScale::Always;
    ANNOT_LOCK_OR(m_owner, IconScale::Always)
    pdf_obj *sw = pdf_dict_gets(ctx, iconFitDict(ctx, false), "SW");
    for (uint32_t code = 0; code < 4; ++code)
        if (pdf_is_name(ctx, sw) && std::strcmp(pdf_to_name(ctx, sw), kScaleNames[code]) == 0)
            return code;
    // A missing or unknown /SW name reads as Always.
    return IconScale::Always;
}

bool EngineAP::SetIconScaleStyle(uint32_t style)
{
    if (!kindIn({PushButton}))
        return false;
    // This bound also protects the table lookup below.
    if (style > IconScale::Never) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    ANNOT_LOCK_OR(m_owner, false)
    pdf_obj *fit = iconFitDict(ctx, true);
    return fit && writeName(ctx, fit, "SW", kScaleNames[style]);
}

bool EngineAP::GetProportionalScaleStatus()
{
    if (!kindIn({PushButton}))
        return false;
    ANNOT_LOCK_OR(m_owner, true)
    pdf_obj *s = pdf_dict_gets(ctx, iconFitDict(ctx, false), "S");
    // Only an explicit /A means non-proportional; a missing or other value counts as proportional.
    return !pdf_is_name(ctx, s) || std::strcmp(pdf_to_name(ctx, s), "A") != 0;
}

bool EngineAP::SetProportionalScaleStatus(bool proportional)
{
    if (!kindIn({PushButton}))
        return false;
    ANNOT_LOCK_OR(m_owner, false)
    pdf_obj *fit = iconFitDict(ctx, true);
    return fit && writeName(ctx, fit, "S", proportional ? "P" : "A");
}

bool EngineAP::GetFitFullyStatue()
{
    if (!kindIn({PushButton}))
        return false;
    ANNOT_LOCK_OR(m_owner, false)
    pdf_obj *fb = pdf_dict_gets(ctx, iconFitDict(ctx, false), "FB");
    return pdf_is_bool(ctx, fb) && pdf_to_bool(ctx, fb);
}

bool EngineAP::SetFitFullyStatue(bool fitFully)
{
    if (!kindIn({PushButton}))
        return false;
    ANNOT_LOCK_OR(m_owner, false)
    pdf_obj *fit = iconFitDict(ctx, true);
    return fit && writeBool(ctx, fit, "FB", fitFully);
}

// Reads one of the two /A numbers, index 0 or 1. An array that does not have exactly two elements
// is ignored as a whole, giving 0.5 for both.
float EngineAP::iconFit(int index)
{
    if (!kindIn({PushButton}))
        return 0.f;
    ANNOT_LOCK_OR(m_owner, 0.5f)
    pdf_obj *a = pdf_dict_gets(ctx, iconFitDict(ctx, false), "A");
    pdf_obj *v = pdf_array_len(ctx, a) == 2 ? pdf_array_get(ctx, a, index) : nullptr;
    return pdf_is_number(ctx, v) ? pdf_to_real(ctx, v) : 0.5f;
}

bool EngineAP::setIconFit(int index, float value)
{
    if (!kindIn({PushButton}))
        return false;
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    if (!(value >= 0.f && value <= 1.f)) {
        setLastError(Result::InvalidArgument);
        return false;
    }
    // The array is always rewritten as a pair, so the other value is read first, with its default
    // if absent: setting index 0 to 0.25 on a button without /A stores [0.25 0.5].
    float both[2] = {iconFit(0), iconFit(1)};
    both[index] = value;
    ANNOT_LOCK_OR(m_owner, false)
    pdf_obj *fit = iconFitDict(ctx, true);
    if (!fit)
        return false;
    pdf_document *doc = pdf_get_bound_document(ctx, fit);
    return fzGuard(ctx, [&] {
        pdf_obj *a = pdf_new_array(ctx, doc, 2);
        // The dictionary takes over the reference here; the array stays usable for the pushes
        // because the dictionary now holds it.
        pdf_dict_puts_drop(ctx, fit, "A", a);
        pdf_array_push_real(ctx, a, both[0]);
        pdf_array_push_real(ctx, a, both[1]);
    });
}

} // namespace nsVellum::engine
