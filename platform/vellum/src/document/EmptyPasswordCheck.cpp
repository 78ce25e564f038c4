#include "EmptyPasswordCheck.h"

#include <cstring>
#include <vector>

#include <openssl/evp.h>

namespace nsVellum::engine {
namespace {

// The cipher and digests, fetched once for the process: OpenSSL uses the
// processor's AES and SHA instructions, several times faster than MuPDF's
// portable code on the sixty-odd rounds of revision 6, but looking the
// cipher up costs a quarter of a hash, on every opening when not kept.
// Fetched algorithms may be used by any number of threads at once.
struct Algorithms {
    Algorithms()
        : cipher(EVP_CIPHER_fetch(nullptr, "AES-128-CBC", nullptr)), sha256(EVP_MD_fetch(nullptr, "SHA256", nullptr)),
          sha384(EVP_MD_fetch(nullptr, "SHA384", nullptr)), sha512(EVP_MD_fetch(nullptr, "SHA512", nullptr))
    {
    }
    ~Algorithms()
    {
        EVP_MD_free(sha512);
        EVP_MD_free(sha384);
        EVP_MD_free(sha256);
        EVP_CIPHER_free(cipher);
    }
    Algorithms(const Algorithms &) = delete;
    Algorithms &operator=(const Algorithms &) = delete;

    EVP_CIPHER *cipher;
    EVP_MD *sha256, *sha384, *sha512;
};

const Algorithms &algorithms()
{
    static const Algorithms fetched;
    return fetched;
}

// The algorithms and a cipher context of one check.
struct Primitives {
    Primitives()
        : cipher(algorithms().cipher), sha256(algorithms().sha256), sha384(algorithms().sha384),
          sha512(algorithms().sha512), cipherCtx(EVP_CIPHER_CTX_new())
    {
    }
    ~Primitives() { EVP_CIPHER_CTX_free(cipherCtx); }
    Primitives(const Primitives &) = delete;
    Primitives &operator=(const Primitives &) = delete;
    bool usable() const { return cipher && sha256 && sha384 && sha512 && cipherCtx; }

    const EVP_CIPHER *cipher;
    const EVP_MD *sha256, *sha384, *sha512;
    EVP_CIPHER_CTX *cipherCtx;
};

bool digest(const EVP_MD *md, const unsigned char *data, size_t length, unsigned char *out)
{
    return EVP_Digest(data, length, out, nullptr, md, nullptr) == 1;
}

// AES-128-CBC without padding, in place.
bool encryptCbc(Primitives &p, const unsigned char key[16], const unsigned char iv[16], unsigned char *data,
                size_t length)
{
    int written = 0;
    return EVP_EncryptInit_ex2(p.cipherCtx, p.cipher, key, iv, nullptr) == 1
           && EVP_CIPHER_CTX_set_padding(p.cipherCtx, 0) == 1
           && EVP_EncryptUpdate(p.cipherCtx, data, &written, data, int(length)) == 1 && size_t(written) == length;
}

// The password hash of revisions 5 (one SHA-256) and 6 (the hardened hash
// of ISO 32000-2, algorithm 2.B) for the empty password; false when the
// cryptographic library fails.
bool emptyPasswordHash(Primitives &p, int revision, const unsigned char salt[8], const unsigned char *userData,
                       unsigned char hash[32])
{
    const size_t extra = userData ? 48 : 0;
    unsigned char first[8 + 48];
    std::memcpy(first, salt, 8);
    if (userData)
        std::memcpy(first + 8, userData, 48);
    unsigned char block[64];
    if (!digest(p.sha256, first, 8 + extra, block))
        return false;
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
            if (!encryptCbc(p, block, block + 16, data.data(), length * 64))
                return false;
            int sum = 0;
            for (int j = 0; j < 16; ++j)
                sum += data[j];
            blockSize = 32 + size_t(sum % 3) * 16;
            const EVP_MD *md = blockSize == 32 ? p.sha256 : blockSize == 48 ? p.sha384 : p.sha512;
            if (!digest(md, data.data(), length * 64, block))
                return false;
        }
    }
    std::memcpy(hash, block, 32);
    return true;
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
    Primitives primitives;
    unsigned char hash[32];
    if (!primitives.usable() || !emptyPasswordHash(primitives, revision, user + 32, nullptr, hash))
        return -1;
    if (std::memcmp(hash, user, 32) != 0)
        return 0;
    if (!emptyPasswordHash(primitives, revision, owner + 32, user, hash))
        return -1;
    return std::memcmp(hash, owner, 32) == 0 ? 6 : 2;
}

} // namespace nsVellum::engine
