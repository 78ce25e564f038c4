// Signing saved files and verifying their signatures.
#include "GXPDFSignatureManager.h"

#include "GXPDFSignature.h"
#include "GXPDFSignatureCrypto.h"
#include "GXPDFSignedData.h"

#include "document/GXPDFDocument.h"
#include "form/GXPDFField.h"
#include "form/GXPDFPageField.h"
#include "form/GXPDFPageFields.h"
#include "page/GXPDFPage.h"

#include "files/AtomicFile.h"

#include <openssl/bio.h>

#include <QBuffer>
#include <QFile>
#include <QSaveFile>

#include <algorithm>

namespace {

using Span = GXPDFSignedData::Span;
using Patch = GXPDFSignedData::Patch;

// Two characters of the placeholder are the angle brackets: a length of 10 leaves 8 digits, enough
// for 4 bytes.
bool signingHexFits(qint64 hexLength, qint64 contentsLength) { return hexLength <= contentsLength - 2; }

// The byte at an offset of the file; -1 when it cannot be read.
int signingByteAt(QIODevice *file, qint64 at)
{
    // The unsigned cast keeps a byte of 0xFF at 255, apart from the -1 that means failure. The
    // call moves the file position, so callers seek again before reading on.
    char c = 0;
    return file->seek(at) && file->read(&c, 1) == 1 ? static_cast<unsigned char>(c) : -1;
}

// The placeholders lie inside the file, apart, as "[...]" and "<...>".
bool signingPlaceholdersFit(QIODevice *file, qint64 fileLength, const GXPDFRange &byteRange,
                            const GXPDFRange &contents)
{
    const qint64 b0 = qint64(byteRange.location), bl = qint64(byteRange.length);
    const qint64 c0 = qint64(contents.location), cl = qint64(contents.length);
    // Each placeholder needs room for its two delimiters. Contents may not start at 0, since the
    // first signed span runs from 0 up to it and would be empty.
    if (bl < 2 || cl < 2 || b0 < 0 || c0 <= 0 || b0 + bl > fileLength || c0 + cl > fileLength)
        return false;
    // Overlap test for half-open ranges. A ByteRange at 100 to 140 and Contents at 140 to 200 only
    // touch, and pass because 140 < 140 is false.
    if (b0 < c0 + cl && c0 < b0 + bl)
        return false;
    return signingByteAt(file, b0) == '[' && signingByteAt(file, b0 + bl - 1) == ']' && signingByteAt(file, c0) == '<'
           && signingByteAt(file, c0 + cl - 1) == '>';
}

// Copies the file with the patches laid over it, a piece at a time.
bool signingCopyPatched(QIODevice *in, qint64 length, QIODevice *out, const QList<Patch> &patches)
{
    QByteArray piece;
    for (qint64 at = 0; at < length;) {
        // Pieces of 4 MiB: a file of 10 MiB is copied as 4, 4 and 2. A short write counts as
        // failure.
        const qint64 n = std::min<qint64>(qint64(4) << 20, length - at);
        piece.resize(n);
        if (!GXPDFSignedData::readPatched(in, at, piece.data(), n, patches) || out->write(piece) != n)
            return false;
        at += n;
    }
    return true;
}

void signingLogNoSignature() { qWarning().noquote() << QStringLiteral("没有传入正确的签名域"); }

} // namespace

std::optional<QByteArray> GXPDFSignatureManager::byteRangeText(qint64 contentsAt, qint64 contentsLength,
                                                              qint64 fileLength, qint64 reserved)
{
    // With Contents at 1000, 200 long, in a file of 5000 bytes, the end is 1200 and the text is
    // "[0 1000 1200 3800]": 18 characters, padded with 12 spaces when 30 are reserved.
    const qint64 e = contentsAt + contentsLength;
    QByteArray text = QStringLiteral("[%1 %2 %3 %4]").arg(0).arg(contentsAt).arg(e).arg(fileLength - e).toLatin1();
    if (contentsAt < 0 || contentsLength < 2 || e > fileLength || text.size() > reserved)
        return std::nullopt;
    // The padding fills the reserved room exactly, so writing the text moves no other byte and the
    // offsets in it stay true.
    text.append(QByteArray(reserved - text.size(), ' '));
    return text;
}

std::optional<QByteArray> GXPDFSignatureManager::contentsText(const QByteArray &cms, qint64 contentsLength)
{
    const QByteArray hex = cms.toHex();
    // This check also keeps the padding count below from going negative.
    if (cms.isEmpty() || !signingHexFits(hex.size(), contentsLength))
        return std::nullopt;
    QByteArray text;
    text.reserve(contentsLength);
    // Three bytes of CMS in a placeholder of 12 give "<", 6 digits, 4 zeros and ">". The zeros
    // follow the DER structure, whose own length tells a reader where it ends.
    text.append('<').append(hex).append(QByteArray(contentsLength - 2 - hex.size(), '0')).append('>');
    return text;
}

std::optional<QByteArray> GXPDFSignatureManager::prepareSourceData(QByteArray &bytes, const GXPDFRange &byteRangeOffset,
                                                                  const GXPDFRange &contentsOffset)
{
    // The buffer reads the caller's array in place, so it is closed before that array is changed.
    QBuffer file(&bytes);
    file.open(QIODevice::ReadOnly);
    const qint64 n = bytes.size();
    if (!signingPlaceholdersFit(&file, n, byteRangeOffset, contentsOffset))
        return std::nullopt;
    const qint64 c0 = qint64(contentsOffset.location), e = c0 + qint64(contentsOffset.length);
    const auto text = byteRangeText(c0, qint64(contentsOffset.length), n, qint64(byteRangeOffset.length));
    if (!text)
        return std::nullopt;
    file.close();
    // The ByteRange text is itself signed, so it must be in place before the signed bytes are
    // taken. Text and placeholder have equal length, which keeps c0 and e valid.
    bytes.replace(qsizetype(byteRangeOffset.location), text->size(), *text);
    // Returns what the signature must cover: everything but the Contents string with its brackets.
    // The caller's bytes keep the Contents placeholder untouched.
    return bytes.left(c0) + bytes.mid(e);
}

std::optional<QByteArray> GXPDFSignatureManager::prepareSourceData(QByteArray &bytes,
                                                                  const GXPDFSignature *signature) const
{
    if (!signature)
        return std::nullopt;
    // The offsets come from the signature's dictionary, so the bytes must be those of the file
    // that dictionary was read from.
    return prepareSourceData(bytes, signature->byteRangeOffset(), signature->contentsOffset());
}

namespace {

int signingHexValue(unsigned char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// The gap [a, b) of the file is one hex string whose bytes are the
// signature's Contents: nothing else may lie unsigned there. Read a piece at
// a time, a hostile gap is never held whole.
bool signingGapIsContents(QIODevice *file, qint64 a, qint64 b, const QByteArray &contents)
{
    // Reading the two ends moved the position, hence the seek to the first digit. The caller
    // ensures b > a + 1, so the brackets are two different bytes.
    if (signingByteAt(file, a) != '<' || signingByteAt(file, b - 1) != '>' || !file->seek(a + 1))
        return false;
    qsizetype decoded = 0;
    // Holds the first digit of a pair, or -1 between pairs. It lives outside the loop because a
    // pair may be split across two pieces.
    int high = -1;
    QByteArray piece;
    for (qint64 at = a + 1; at < b - 1;) {
        const qint64 n = std::min<qint64>(65536, b - 1 - at);
        piece = file->read(n);
        if (piece.size() != n)
            return false;
        for (const char ch : std::as_const(piece)) {
            const auto c = static_cast<unsigned char>(ch);
            // These six characters are PDF white space, which may stand anywhere in a hex string
            // and carries no value.
            if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == 0)
                continue;
            const int v = signingHexValue(c);
            // A bracket counts as a bad digit too, so a gap holding two strings, or a string
            // followed by other objects, is refused.
            if (v < 0)
                return false;
            if (high < 0) {
                high = v;
                continue;
            }
            // Each pair is compared as soon as it is complete: '4' and 'f' give 0x4f. The length
            // test comes first, so a gap longer than Contents never reads past its end.
            if (decoded >= contents.size() || static_cast<unsigned char>(contents[decoded]) != ((high << 4) | v))
                return false;
            ++decoded;
            high = -1;
        }
        at += n;
    }
    // An odd last digit stands for a byte ending in 0.
    if (high >= 0) {
        // A last lone '7' is read as 0x70.
        if (decoded >= contents.size() || static_cast<unsigned char>(contents[decoded]) != (high << 4))
            return false;
        ++decoded;
    }
    // A gap that stops early is refused as well: the whole of Contents must have appeared.
    return decoded == contents.size();
}

// The spans of a stored ByteRange when they start at 0, lie inside the file
// and leave out exactly one "<...>" string (the Contents where it is known).
std::optional<QList<Span>> signingStoredSpans(QIODevice *file, qint64 fileLength, const GXPDFSignature &signature)
{
    // For a file of 5000 bytes, [0 1000 1200 3800] gives the spans 0 to 1000 and 1200 to 5000,
    // with the Contents string between them.
    const QList<qint64> range = signature.byteRange();
    if (range.size() != 4 || range[0] != 0)
        return std::nullopt;
    const qint64 a = range[1], b = range[2], c = range[3];
    // The gap must hold at least the two brackets. The last test subtracts instead of adding b +
    // c, which could overflow with values taken from the file. The second span may end before the
    // file does, as when an update was appended later.
    if (a <= 0 || b <= a + 1 || b > fileLength || c < 0 || c > fileLength - b)
        return std::nullopt;
    const GXPDFRange contents = signature.contentsOffset();
    // A length of 0 means the position of Contents is not known. Otherwise the gap must match it
    // exactly.
    if (contents.length && (qint64(contents.location) != a || qint64(contents.length) != b - a))
        return std::nullopt;
    if (!signingGapIsContents(file, a, b, signature.content()))
        return std::nullopt;
    return QList<Span>{{0, a}, {b, c}};
}

} // namespace

std::optional<QByteArray> GXPDFSignatureManager::verifyDataFromDocData(const QByteArray &bytes,
                                                                      const GXPDFSignature *signature) const
{
    if (!signature)
        return std::nullopt;
    QBuffer file;
    file.setData(bytes);
    file.open(QIODevice::ReadOnly);
    // The stored ByteRange is checked against the bytes before it is used, so the slices below
    // stay within them.
    const auto spans = signingStoredSpans(&file, bytes.size(), *signature);
    if (!spans)
        return std::nullopt;
    QByteArray data;
    // Joins the spans in file order, the same layout prepareSourceData returns for signing.
    for (const Span &s : *spans)
        data += bytes.mid(s.start, s.length);
    return data;
}

QByteArray GXPDFSignatureManager::pkcs7DataWithSignature(const GXPDFSignature *signature) const
{
    // The value as stored in the dictionary, including any zero padding after the CMS.
    return signature ? signature->content() : QByteArray();
}

bool GXPDFSignatureManager::signPDFFileWithSpans(const QString &inPath, const GXPDFRange &byteRangeOffset,
                                                 const GXPDFRange &contentsOffset, const GXPDFSecIdentity &identity,
                                                 const QString &outFilePath) const
{
    // Works in two passes over the input: the first digests the signed spans, the second copies
    // the file with both placeholders filled. The output is opened only once the signature exists
    // and fits.
    QFile in(inPath);
    if (!in.open(QIODevice::ReadOnly)) {
        qWarning().noquote() << "signPDFFile: the file to sign cannot be read:" << inPath;
        return false;
    }
    const qint64 n = in.size();
    const qint64 c0 = qint64(contentsOffset.location), cl = qint64(contentsOffset.length);
    // The placeholders are checked before the text is made, so a wrong offset cannot overwrite
    // other parts of the file.
    const auto rangeText = signingPlaceholdersFit(&in, n, byteRangeOffset, contentsOffset)
                               ? byteRangeText(c0, cl, n, qint64(byteRangeOffset.length))
                               : std::nullopt;
    if (!rangeText) {
        qWarning().noquote() << "signPDFFile: the ByteRange and Contents placeholders do not fit the file";
        return false;
    }
    // The ByteRange lies inside the signed spans, so the digest must already see its final text.
    // Contents lies outside them and can be filled in afterwards.
    const QList<Patch> rangePatch{{qint64(byteRangeOffset.location), *rangeText}};
    QByteArray cms;
    {
        // The inner block ends the reader's life before the same file is read again for the copy.
        GXPDFSignedData data(&in, {{0, c0}, {c0 + cl, n - c0 - cl}}, rangePatch);
        BIO *bio = data.bio();
        cms = bio ? sigcrypto::signDetached(identity, bio) : QByteArray();
        // signDetached takes a failed read for the end of the data, so without this test a
        // signature over part of the file would be written.
        if (data.failed())
            cms.clear();
    }
    qInfo().noquote() << QStringLiteral("pkcs7 length:%1").arg(cms.size());
    if (cms.isEmpty()) {
        qWarning().noquote() << "signPDFFile: the CMS signature could not be made:" << sigcrypto::lastError();
        return false;
    }
    const auto contents = contentsText(cms, cl);
    if (!contents) {
        qWarning().noquote() << QStringLiteral("signPDFFile: the signature (%1 bytes) does not fit its placeholder "
                                               "of %2 bytes")
                                    .arg(cms.size())
                                    .arg((cl - 2) / 2);
        // The room in bytes: two digits each, after the brackets. A placeholder of 16386
        // characters takes 8192 bytes.
        return false;
    }
    QSaveFile out(outFilePath);
    // The steps stop at the first failure, so the commit happens only after a complete copy. The
    // Contents text has the length of its placeholder, so the copy is as long as the input.
    const bool ok = cocoa::openAtomically(out) && signingCopyPatched(&in, n, &out, rangePatch + QList<Patch>{{c0, *contents}})
                    && cocoa::commitAtomically(out);
    if (!ok) {
        // Drops the unfinished output: QSaveFile replaces the target only on commit.
        out.cancelWriting();
        qWarning().noquote() << "signPDFFile: the signed file could not be written:" << outFilePath;
    }
    return ok;
}

bool GXPDFSignatureManager::signPDFFileWithSecIdentify(const QString &inPath, const GXPDFSignature *signature,
                                                       const GXPDFSecIdentity &identity,
                                                       const QString &outFilePath) const
{
    if (!signature) {
        signingLogNoSignature();
        return false;
    }
    // The offsets must belong to the file at inPath. The placeholder checks refuse a file whose
    // brackets are not where they say.
    return signPDFFileWithSpans(inPath, signature->byteRangeOffset(), signature->contentsOffset(), identity,
                                outFilePath);
}

std::shared_ptr<GXPDFSecIdentity> GXPDFSignatureManager::identityForSigning(const GXPDFSignature *signature,
                                                                           const QString &p12File,
                                                                           const QString &password,
                                                                           bool openSSLRoad) const
{
    if (!signature) {
        signingLogNoSignature();
        return nullptr;
    }
    // Tested apart so that a missing file gets its own message; other failures come back from
    // loading.
    if (!QFile::exists(p12File)) {
        qWarning().noquote() << QStringLiteral("证书文件不存在");
        return nullptr;
    }
    GXPDFSecIdentity::Failure failure = GXPDFSecIdentity::Failure::None;
    auto identity = secIdentityFromFile(p12File, password, &failure);
    // The flag changes only what is logged. The identity is loaded the same way on both roads.
    if (!identity && openSSLRoad && failure == GXPDFSecIdentity::Failure::NoCertificate)
        qWarning().noquote() << QStringLiteral("该文件中不包含证书");
    return identity;
}

bool GXPDFSignatureManager::signPDFFileWithOpenSSL(const QString &inPath, const GXPDFSignature *signature,
                                                   const QString &p12File, const QString &password,
                                                   const QString &outFilePath) const
{
    // Both this and the Cocoa variant sign through signPDFFileWithSecIdentify, so they differ only
    // in the warning for a file without a certificate.
    const auto identity = identityForSigning(signature, p12File, password, true);
    return identity && signPDFFileWithSecIdentify(inPath, signature, *identity, outFilePath);
}

bool GXPDFSignatureManager::signPDFFileWithCocoa(const QString &inPath, const GXPDFSignature *signature,
                                                 const QString &p12File, const QString &password,
                                                 const QString &outFilePath) const
{
    const auto identity = identityForSigning(signature, p12File, password, false);
    return identity && signPDFFileWithSecIdentify(inPath, signature, *identity, outFilePath);
}

QByteArray GXPDFSignatureManager::genPKCS7DataWithSecIdentify(const QByteArray &data,
                                                              const GXPDFSecIdentity &identity) const
{
    // The BIO reads the array in place without copying, so data must outlive it. BIO_free accepts
    // null, so a failed creation needs no branch.
    BIO *bio = BIO_new_mem_buf(data.constData(), int(data.size()));
    // The bytes are signed exactly as given. For a PDF they should be those prepareSourceData
    // returns, and contentsText then shapes the result for the placeholder.
    const QByteArray cms = bio ? sigcrypto::signDetached(identity, bio) : QByteArray();
    BIO_free(bio);
    qInfo().noquote() << QStringLiteral("pkcs7 length:%1").arg(cms.size());
    return cms;
}

QByteArray GXPDFSignatureManager::genPKCS7DataWithP12File(const QByteArray &data, const QString &p12File,
                                                          const QString &password) const
{
    // The reason for a failure is used only for the log; the caller sees an empty array in each
    // case.
    GXPDFSecIdentity::Failure failure = GXPDFSecIdentity::Failure::None;
    const auto identity = secIdentityFromFile(p12File, password, &failure);
    if (!identity) {
        if (failure == GXPDFSecIdentity::Failure::NoCertificate)
            qWarning().noquote() << QStringLiteral("该文件中不包含证书");
        return {};
    }
    return genPKCS7DataWithSecIdentify(data, *identity);
}

QByteArray GXPDFSignatureManager::genPKCS7DataWithP12FileAndCocoa(const QByteArray &data, const QString &p12File,
                                                                  const QString &password) const
{
    const auto identity = secIdentityFromFile(p12File, password);
    return identity ? genPKCS7DataWithSecIdentify(data, *identity) : QByteArray();
}

QVariantMap GXPDFSignatureManager::verifyFile(const QString &path, const GXPDFSignature *signature, bool full) const
{
    // Starts from the negative answer, so a return before the check never reports a good
    // signature.
    QVariantMap result{{QStringLiteral("result"), false}, {QStringLiteral("trusted"), false}};
    QFile file(path);
    if (!signature || !file.open(QIODevice::ReadOnly)) {
        result.insert(QStringLiteral("trustError"), QStringLiteral("the signed file cannot be read"));
        if (full)
            result.insert(QStringLiteral("email"), QStringLiteral("not found"));
        return result;
    }
    const QByteArray cms = pkcs7DataWithSignature(signature);
    // The spans come from the ByteRange stored in the signature, and only after its gap in this
    // file has been found to equal Contents. A signature taken from another file fails here.
    const auto spans = signingStoredSpans(&file, file.size(), *signature);
    sigcrypto::Verdict verdict;
    if (spans) {
        GXPDFSignedData data(&file, *spans);
        BIO *bio = data.bio();
        if (bio)
            verdict = sigcrypto::verifyDetached(cms, bio, trustedCertificates());
        // A read error cuts the data short, so no statement about integrity may rest on it.
        if (data.failed())
            verdict.intact = false;
    } else {
        verdict.trustError = QStringLiteral("the signature's ByteRange does not fit the file");
    }
    // Also logged when the ByteRange was refused, since the CMS is then never parsed.
    if (!full && !verdict.parsed)
        qWarning().noquote() << QStringLiteral("从文件中提取PKCS7数据失败");
    if (!full)
        qInfo().noquote() << QStringLiteral("%1").arg(verdict.intact ? 1 : 0);
    result.insert(QStringLiteral("result"), verdict.intact);
    // A chain can verify although the document was changed. Trust is reported only together with
    // integrity.
    result.insert(QStringLiteral("trusted"), verdict.trusted && verdict.intact);
    // With a trusted signer but altered data there is no chain error to show, so the mismatch is
    // named instead. When both fail, the chain's error is kept.
    result.insert(QStringLiteral("trustError"), verdict.trusted && !verdict.intact
                                                     ? QStringLiteral("the signed data does not match the signature")
                                                     : verdict.trustError);
    if (full) {
        // CertName is left out when there is none, while email is present in every full result,
        // with "not found" as its fallback.
        if (!verdict.certName.isNull())
            result.insert(QStringLiteral("CertName"), verdict.certName);
        result.insert(QStringLiteral("email"),
                      verdict.email.isEmpty() ? QStringLiteral("not found") : verdict.email);
    }
    return result;
}

QVariantMap GXPDFSignatureManager::verifyPDFSignatureWithCocoa(const QString &path,
                                                               const GXPDFSignature *signature) const
{
    return verifyFile(path, signature, true);
}

QVariantMap GXPDFSignatureManager::verifyPDFSignature(const QString &path, const GXPDFSignature *signature) const
{
    return verifyPDFSignatureWithCocoa(path, signature);
}

QVariantMap GXPDFSignatureManager::verifyPDFSignatureWithOpenSSL(const QString &path,
                                                                 const GXPDFSignature *signature) const
{
    // The short form: it logs the outcome as 1 or 0 and leaves out CertName and email.
    return verifyFile(path, signature, false);
}

bool GXPDFSignatureManager::cleanSignature(GXPDFPageField *field) const
{
    // A null field gives false; otherwise the result is that of the reset.
    return field && field->resetField();
}

bool GXPDFSignatureManager::cleanAllSignature(GXPDFDocument *document) const
{
    if (!document)
        return false;
    for (long i = 0, n = document->pageCount(); i < n; ++i) {
        const auto page = document->pageAtIndex(i);
        const auto fields = page ? page->pdfPageFields() : nullptr;
        // A page that cannot be had or has no fields is passed over, and the walk goes on with the
        // next.
        if (!fields)
            continue;
        // Only signature fields are reset; the other kinds keep their values.
        for (const auto &field : fields->pageFields())
            if (field && field->kind() == GXPDFPageFieldKindSignature)
                cleanSignature(field.get());
    }
    return false;
}
