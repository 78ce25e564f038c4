#pragma once
// Readers of dictionary entries that answer a fallback for a missing entry or
// one of another type, like MuPDF's newer `_default` readers (Debian's MuPDF
// lacks them). Keys are PDF_NAME(...) objects or C strings. These make no
// objects and do not throw: call them inside or outside a guard.

#include <mupdf/pdf.h>

#include <cstdint>

namespace nsVellum::engine {

inline pdf_obj *dictEntry(fz_context *ctx, pdf_obj *dict, pdf_obj *key) { return pdf_dict_get(ctx, dict, key); }
inline pdf_obj *dictEntry(fz_context *ctx, pdf_obj *dict, const char *key) { return pdf_dict_gets(ctx, dict, key); }

template <class Key>
int64_t readInt(fz_context *ctx, pdf_obj *dict, Key key, int64_t fallback)
{
    pdf_obj *v = dictEntry(ctx, dict, key);
    return pdf_is_number(ctx, v) ? pdf_to_int64(ctx, v) : fallback;
}

template <class Key>
double readReal(fz_context *ctx, pdf_obj *dict, Key key, double fallback)
{
    pdf_obj *v = dictEntry(ctx, dict, key);
    return pdf_is_number(ctx, v) ? pdf_to_real(ctx, v) : fallback;
}

template <class Key>
bool readBool(fz_context *ctx, pdf_obj *dict, Key key, bool fallback)
{
    pdf_obj *v = dictEntry(ctx, dict, key);
    return pdf_is_bool(ctx, v) ? pdf_to_bool(ctx, v) != 0 : fallback;
}

// The name's text (valid while the object lives).
template <class Key>
const char *readName(fz_context *ctx, pdf_obj *dict, Key key, const char *fallback)
{
    pdf_obj *v = dictEntry(ctx, dict, key);
    return pdf_is_name(ctx, v) ? pdf_to_name(ctx, v) : fallback;
}

// A four-number array as a rectangle (normalised as MuPDF reads one).
template <class Key>
fz_rect readRect(fz_context *ctx, pdf_obj *dict, Key key, fz_rect fallback)
{
    pdf_obj *v = dictEntry(ctx, dict, key);
    if (!pdf_is_array(ctx, v) || pdf_array_len(ctx, v) != 4)
        return fallback;
    for (int i = 0; i < 4; ++i) {
        if (!pdf_is_number(ctx, pdf_array_get(ctx, v, i)))
            return fallback;
    }
    return pdf_to_rect(ctx, v);
}

// An entry looked up along /Parent too (page attributes); the fallback
// also when the walk fails (a damaged tree).
int64_t readInheritableInt(fz_context *ctx, pdf_obj *dict, pdf_obj *key, int64_t fallback);

} // namespace nsVellum::engine
