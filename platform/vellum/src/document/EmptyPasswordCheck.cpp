#include "EmptyPasswordCheck.h"

#include <cstring>
#include <vector>

namespace nsVellum::engine {
namespace {

// The password hash of revisions 5 (one SHA-256) and 6 (the hardened hash
// of ISO 32000-2, algorithm 2.B) for the empty password.
void emptyPasswordHash(int revision, const unsigned char salt[8], const unsigned char *userData,
                       unsigned char hash[32])
{
    const size_t extra = userData ? 48 : 0;
    unsigned char block[64];
    fz_sha256 sha256;
    fz_sha256_init(&sha256);
    fz_sha256_update(&sha256, salt, 8);
    if (userData)
        fz_sha256_update(&sha256, userData, 48);
    fz_sha256_final(&sha256, block);
    if (revision == 6) {
        size_t blockSize = 32;
        std::vector<unsigned char> data((64 + 48) * 64);
        size_t length = 0;
        for (int round = 0; round < 64 || round < data[length * 64 - 1] + 32; ++round) {
            length = blockSize + extra;
            std::memcpy(data.data(), block, blockSize);
            if (userData)
                std::memcpy(data.data() + blockSize, userData, 48);
            for (int j = 1; j < 64; ++j)
                std::memcpy(data.data() + j * length, data.data(), length);
            fz_aes aes;
            fz_aes_setkey_enc(&aes, block, 128);
            unsigned char iv[16];
            std::memcpy(iv, block + 16, 16);
            fz_aes_crypt_cbc(&aes, FZ_AES_ENCRYPT, length * 64, iv, data.data(), data.data());
            int sum = 0;
            for (int j = 0; j < 16; ++j)
                sum += data[j];
            blockSize = 32 + size_t(sum % 3) * 16;
            if (blockSize == 32) {
                fz_sha256_init(&sha256);
                fz_sha256_update(&sha256, data.data(), length * 64);
                fz_sha256_final(&sha256, block);
            } else if (blockSize == 48) {
                fz_sha384 sha384;
                fz_sha384_init(&sha384);
                fz_sha384_update(&sha384, data.data(), length * 64);
                fz_sha384_final(&sha384, block);
            } else {
                fz_sha512 sha512;
                fz_sha512_init(&sha512);
                fz_sha512_update(&sha512, data.data(), length * 64);
                fz_sha512_final(&sha512, block);
            }
        }
    }
    std::memcpy(hash, block, 32);
}

// The first 48 bytes of a string entry of the encryption dictionary.
bool entry48(fz_context *ctx, pdf_obj *encrypt, pdf_obj *key, unsigned char out[48])
{
    pdf_obj *value = pdf_dict_get(ctx, encrypt, key);
    if (!pdf_is_string(ctx, value) || pdf_to_str_len(ctx, value) < 48)
        return false;
    std::memcpy(out, pdf_to_str_buf(ctx, value), 48);
    return true;
}

} // namespace

int emptyPasswordBits(fz_context *ctx, pdf_document *doc)
{
    if (!doc || !doc->crypt)
        return -1;
    int revision = 0;
    unsigned char user[48], owner[48];
    bool usable = false;
    fz_var(usable);
    fz_var(revision);
    fz_try(ctx)
    {
        revision = pdf_crypt_revision(ctx, doc->crypt);
        pdf_obj *encrypt = pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Encrypt));
        usable = (revision == 5 || revision == 6) && entry48(ctx, encrypt, PDF_NAME(U), user)
                 && entry48(ctx, encrypt, PDF_NAME(O), owner);
    }
    fz_catch(ctx) usable = false;
    if (!usable)
        return -1;
    unsigned char hash[32];
    emptyPasswordHash(revision, user + 32, nullptr, hash);
    if (std::memcmp(hash, user, 32) != 0)
        return 0;
    emptyPasswordHash(revision, owner + 32, user, hash);
    return std::memcmp(hash, owner, 32) == 0 ? 6 : 2;
}

} // namespace nsVellum::engine
