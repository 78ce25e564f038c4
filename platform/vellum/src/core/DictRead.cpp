/*
 * Reads a number through pdf_dict_get_inheritable, and answers the fallback when the entry is
 * missing, is not a number, or the lookup throws.
 */
#include "core/DictRead.h"

namespace nsVellum::engine {

int64_t readInheritableInt(fz_context *ctx, pdf_obj *dict, pdf_obj *key, int64_t fallback)
{
    fz_var(fallback);
    int64_t value = fallback;
    fz_var(value);
    fz_try(ctx)
    {
        pdf_obj *v = pdf_dict_get_inheritable(ctx, dict, key);
        if (pdf_is_number(ctx, v))
            value = pdf_to_int64(ctx, v);
    }
    fz_catch(ctx) value = fallback;
    return value;
}

} // namespace nsVellum::engine
