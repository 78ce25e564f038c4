#include "EmptyStreams.h"

#include "core/EngineContext.h"

#include <cstring>

namespace nsVellum::engine {
namespace {

// zlib's encoding of no bytes: header, one empty final block, Adler-32 of nothing.
const unsigned char kEmptyDeflate[] = {0x78, 0x9c, 0x03, 0x00, 0x00, 0x00, 0x00, 0x01};

bool hasNoData(fz_context *ctx, pdf_document *doc, int num)
{
    if (!pdf_obj_num_is_stream(ctx, doc, num))
        return false;
    // Only short streams can be empty: an AES-encrypted one holds at least
    // an IV and a padding block, 32 bytes, and decrypts to nothing.
    pdf_obj *dict = pdf_load_object(ctx, doc, num);
    pdf_obj *length = pdf_dict_get(ctx, dict, PDF_NAME(Length));
    const bool mayBeEmpty = !pdf_is_int(ctx, length) || pdf_to_int(ctx, length) <= 32;
    pdf_drop_obj(ctx, dict);
    if (!mayBeEmpty)
        return false;
    fz_buffer *raw = pdf_load_raw_stream_number(ctx, doc, num);
    const bool empty = fz_buffer_storage(ctx, raw, nullptr) == 0;
    fz_drop_buffer(ctx, raw);
    return empty;
}

void deflateOne(fz_context *ctx, pdf_document *doc, int num)
{
    pdf_obj *ref = pdf_new_indirect(ctx, doc, num, 0);
    fz_buffer *body = nullptr;
    fz_var(body);
    fz_try(ctx)
    {
        body = fz_new_buffer_from_copied_data(ctx, kEmptyDeflate, sizeof kEmptyDeflate);
        pdf_dict_put(ctx, ref, PDF_NAME(Filter), PDF_NAME(FlateDecode));
        pdf_dict_del(ctx, ref, PDF_NAME(DecodeParms));
        pdf_update_stream(ctx, doc, ref, body, 1);
    }
    fz_always(ctx)
    {
        fz_drop_buffer(ctx, body);
        pdf_drop_obj(ctx, ref);
    }
    fz_catch(ctx) fz_rethrow(ctx);
}

} // namespace

bool prepareEmptyStreamsForSave(fz_context *ctx, pdf_document *doc, int doEncrypt)
{
    bool ok = true;
    fz_var(ok);
    fz_try(ctx)
    {
        if (savesWithAes(ctx, doc, doEncrypt))
            deflateEmptyStreams(ctx, doc);
    }
    fz_catch(ctx)
    {
        reportFzError(ctx);
        ok = false;
    }
    return ok;
}

bool savesWithAes(fz_context *ctx, pdf_document *doc, int doEncrypt)
{
    if (doEncrypt == PDF_ENCRYPT_AES_128 || doEncrypt == PDF_ENCRYPT_AES_256)
        return true;
    if (doEncrypt != PDF_ENCRYPT_KEEP || !doc->crypt)
        return false;
    const char *method = pdf_crypt_method(ctx, doc->crypt);
    return method && std::strncmp(method, "AES", 3) == 0;
}

void deflateEmptyStreams(fz_context *ctx, pdf_document *doc)
{
    const int count = pdf_xref_len(ctx, doc);
    for (int num = 1; num < count; ++num) {
        bool empty = false;
        fz_var(empty);
        // An object that cannot be read is the writer's business, not ours.
        fz_try(ctx) empty = hasNoData(ctx, doc, num);
        fz_catch(ctx) empty = false;
        if (empty)
            deflateOne(ctx, doc, num);
    }
}

} // namespace nsVellum::engine
