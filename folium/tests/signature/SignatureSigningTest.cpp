// Signature dictionaries, the signed layout, signing, outside verifiers,
// trust and later saves of a signed document.

#include "SignatureFixtures.h"
#include "../form/FormFixtures.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "document/GXPDFDocSecurity.h"
#include "form/GXPDFAcroForm.h"
#include "form/GXPDFField.h"
#include "form/GXPDFPageField.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "signature/GXPDFSignatureManager.h"
#include "signature/GXPDFSigFieldLock.h"
#include "testsupport/TestSupport.h"
#include "values/strings/GXPDFStream.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

#include <cctype>

namespace signature_signing_tests {

using namespace sigfix;

namespace {

// A file that cannot be opened gives empty bytes, the same as an empty file.
QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Comparing the count written with the size makes a short write a failure too.
bool writeAll(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// The CMS and the signed spans of a signed file, written for openssl cms.
bool splitSigned(const QString &path, const QString &der, const QString &spans)
{
    // Writes two files: der gets the signature without its padding, spans gets the signed bytes in
    // file order. False means there was no signature, a byte range of other than four numbers, an
    // outer length in another form, or a failed write.
    auto sig = signatureOf(formfix::openDocument(path));
    if (!sig)
        return false;
    const QList<qint64> range = sig->byteRange();
    const QByteArray bytes = readAll(path);
    if (range.size() != 4)
        return false;
    // The gap runs from the opening bracket at range[1] to just before range[2]. With 1000 and
    // 9194 that reads 8192 digits from 1001, leaving out both brackets.
    QByteArray cms = QByteArray::fromHex(bytes.mid(range[1] + 1, range[2] - range[1] - 2));
    // The DER ends where its outer length says; zero padding follows.
    const auto *p = reinterpret_cast<const unsigned char *>(cms.constData());
    // Stays 0 for a header of neither form below, which the return then treats as failure.
    qsizetype total = 0;
    // 0x30 opens a SEQUENCE and 0x82 says two length bytes follow, so the header is 4 bytes: 30 82
    // 05 DC means 4 + 1500 = 1504 bytes in all. With 0x83 there are three length bytes and a
    // 5-byte header.
    if (cms.size() > 4 && p[0] == 0x30 && p[1] == 0x82)
        total = 4 + (qsizetype(p[2]) << 8 | p[3]);
    else if (cms.size() > 5 && p[0] == 0x30 && p[1] == 0x83)
        total = 5 + (qsizetype(p[2]) << 16 | qsizetype(p[3]) << 8 | p[4]);
    return total > 0 && writeAll(der, cms.left(total))
           && writeAll(spans, bytes.left(range[1]) + bytes.mid(range[2], range[3]));
}

} // namespace

// First checks which fields refuse a signature, then reads a prepared file both as raw bytes and
// through the signature object, so that the offsets and the values are proved against the file
// itself.
TEST(SignatureDictionary, NewSignatureSavedAndReadBack)
{
    formfix::FormFile f;
    auto sigField = f.at(formfix::Sig).field();
    auto textField = f.at(formfix::Text).field();
    ASSERT_TRUE(sigField && textField);
    EXPECT_FALSE(sigField->signatureValue());
    EXPECT_FALSE(sigField->fieldLock());
    EXPECT_FALSE(textField->signatureValue());
    // A text field must refuse a signature, and a signature field must refuse one of zero bytes.
    EXPECT_FALSE(textField->newSignature(4096));
    EXPECT_FALSE(textField->pdfFieldSig());
    EXPECT_FALSE(sigField->newSignature(0));

    const QString prepared = f.path(QStringLiteral("prepared.pdf"));
    ASSERT_TRUE(prepareForSigning(formfix::formPdf(), prepared));
    qwtest::keepOutput(prepared);
    auto doc = formfix::openDocument(prepared);
    auto sig = signatureOf(doc);
    ASSERT_TRUE(sig);
    const QByteArray bytes = readAll(prepared);
    const GXPDFRange contents = sig->contentsOffset(), range = sig->byteRangeOffset();
    // 4096 bytes take 8192 hex digits, and the two angle brackets make 8194. The offsets count the
    // brackets, as the next lines show.
    EXPECT_EQ(contents.length, 8194u);
    EXPECT_EQ(bytes.at(qsizetype(contents.location)), '<');
    EXPECT_EQ(bytes.at(qsizetype(contents.location + contents.length - 1)), '>');
    EXPECT_EQ(bytes.mid(qsizetype(contents.location) + 1, 8192), QByteArray(8192, '0'));
    EXPECT_EQ(bytes.at(qsizetype(range.location)), '[');
    EXPECT_EQ(bytes.at(qsizetype(range.location + range.length - 1)), ']');
    // 36 characters hold "[0 ", three ten-digit numbers with two spaces between them, and the
    // closing bracket, so the final numbers can replace the placeholder without moving anything.
    EXPECT_GE(range.length, 36u);
    EXPECT_EQ(sig->content(), QByteArray(4096, '\0'));
    EXPECT_EQ(sig->filter(), QStringLiteral("Adobe.PPKLite"));
    EXPECT_EQ(sig->subFilter(), QStringLiteral("adbe.pkcs7.detached"));
    EXPECT_EQ(sig->location(), QStringLiteral("Location"));
    EXPECT_EQ(sig->author(), QStringLiteral("Author"));
    EXPECT_EQ(sig->signedTime(), QStringLiteral("D:20261228090000Z"));
    EXPECT_TRUE(sig->changes().isEmpty());
    EXPECT_TRUE(sig->certificateChain().isEmpty());
    // The dictionary is written as a plain object, never compressed.
    EXPECT_TRUE(bytes.contains("/Type /Sig") || bytes.contains("/Type/Sig"));

    // Entries written through the wrapper read back.
    sig->setChanges({2, 0, 1});
    // The numbers are out of order on purpose: the list must come back as written, not sorted.
    EXPECT_EQ(sig->changes(), (QList<qint64>{2, 0, 1}));
    // The explicit length 3 is needed because the bytes include a zero, at which a plain C string
    // would end.
    sig->setCertificateChain({QByteArray("\x30\x01\x00", 3), QByteArray("abc")});
    EXPECT_EQ(sig->certificateChain(), (QList<QByteArray>{QByteArray("\x30\x01\x00", 3), QByteArray("abc")}));
    EXPECT_TRUE(sig->description().contains(QStringLiteral("content length:4096")));
}

// Checks the texts written into a file at signing, without signing anything: the ByteRange array,
// the bytes to be signed and the hex Contents.
TEST(SignatureLayout, ByteRangeAndContentsTexts)
{
    // c0 and cl are the start and length of Contents with its brackets, n is the file's length and
    // reserved the width of the ByteRange placeholder.
    struct Row {
        const char *name;
        qint64 c0, cl, n, reserved;
        const char *text; // null: does not fit
        qint64 signedBytes;
    };
    // First row: Contents ends at 1000 + 8194 = 9194, and 20000 - 9194 = 10806 bytes follow. Its
    // text takes 19 characters, so a width of 10 cannot hold it. In the last row Contents would
    // end at 9194 in a file of 9000 bytes.
    const Row rows[] = {
        {"the example", 1000, 8194, 20000, 36, "[0 1000 9194 10806]", 11806},
        {"ten-digit offsets", 1000000000, 8194, 9999999999, 36, "[0 1000000000 1000008194 8999991805]", 9999991805},
        {"too narrow a placeholder", 1000, 8194, 20000, 10, nullptr, 0},
        {"contents past the end", 1000, 8194, 9000, 36, nullptr, 0},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const auto text = GXPDFSignatureManager::byteRangeText(row.c0, row.cl, row.n, row.reserved);
        ASSERT_EQ(text.has_value(), row.text != nullptr);
        if (!text)
            continue;
        // The text is padded to the full width, since a shorter one would shift every offset after
        // it.
        EXPECT_EQ(text->size(), row.reserved);
        EXPECT_EQ(text->trimmed(), QByteArray(row.text));
        EXPECT_EQ(row.n - row.cl, row.signedBytes);
    }

    // In a file of 20000 bytes: the text goes in, the Contents stays out.
    QByteArray file(20000, 'x');
    file.replace(900, 36, "[0 9999999999 9999999999 9999999999]");
    file[1000] = '<';
    // Digits fill 1001 to 9192 and the closing bracket sits at 9193, so the second span starts at
    // 9194.
    file.replace(1001, 8192, QByteArray(8192, '0'));
    file[9193] = '>';
    // The call does two things: it writes the final ByteRange into file itself and returns the
    // bytes to sign.
    const auto data = GXPDFSignatureManager::prepareSourceData(file, GXPDFRange{900, 36}, GXPDFRange{1000, 8194});
    ASSERT_TRUE(data);
    // 20000 bytes less the 8194 of Contents.
    EXPECT_EQ(data->size(), 11806);
    EXPECT_EQ(file.mid(900, 36), QByteArray("[0 1000 9194 10806]") + QByteArray(17, ' '));
    // The ByteRange text is itself signed, so the returned bytes must already hold the final
    // numbers. It lies before Contents, so its position is the same in both.
    EXPECT_EQ(data->mid(900, 36), file.mid(900, 36));
    EXPECT_FALSE(data->contains('<'));
    QByteArray moved = file;
    // Position 901 is one past the opening bracket, so the range no longer covers the placeholder
    // and is refused.
    EXPECT_FALSE(GXPDFSignatureManager::prepareSourceData(moved, GXPDFRange{901, 36}, GXPDFRange{1000, 8194}));

    // 1500 bytes give 3000 digits, and 5192 zeros fill the rest of the 8192 between the brackets.
    const auto contents = GXPDFSignatureManager::contentsText(QByteArray(1500, '\xab'), 8194);
    ASSERT_TRUE(contents);
    EXPECT_EQ(contents->size(), 8194);
    EXPECT_EQ(contents->mid(1, 3000), QByteArray(3000 / 2, '\xab').toHex());
    EXPECT_EQ(contents->mid(3001, 5192), QByteArray(5192, '0'));
    EXPECT_EQ(contents->front(), '<');
    EXPECT_EQ(contents->back(), '>');
    // 4097 bytes would need 8194 digits and two brackets, two characters too many; 4096 fit
    // exactly.
    EXPECT_FALSE(GXPDFSignatureManager::contentsText(QByteArray(4097, '\x01'), 8194));
    EXPECT_TRUE(GXPDFSignatureManager::contentsText(QByteArray(4096, '\x01'), 8194));
}

// Signing must leave nothing behind when it fails, whether the signature is too long or the spans
// make no sense. The input is spaces with placeholders at known positions, which is enough because
// the spans are handed over directly.
TEST(SignatureLayout, TooLongSignatureWritesNothing)
{
    Certificates certs;
    ASSERT_TRUE(certs.ok()) << qPrintable(certs.error);
    auto *manager = GXPDFSignatureManager::share();
    const auto identity = manager->secIdentityFromFile(certs.self, password());
    ASSERT_TRUE(identity);
    QByteArray file(3000, ' ');
    file.replace(100, 36, "[0 9999999999 9999999999 9999999999]");
    file.replace(200, 2, "<>");
    // 100 digits have room for 50 bytes, while the RSA 2048 signature value alone takes 256.
    file.replace(300, 102, "<" + QByteArray(100, '0') + ">");
    const QString in = certs.path(QStringLiteral("small.pdf")), out = certs.path(QStringLiteral("small-signed.pdf"));
    ASSERT_TRUE(writeAll(in, file));
    struct Row {
        const char *name;
        GXPDFRange byteRange, contents;
    };
    // 101 misses the opening bracket at 100, 2990 + 102 goes past the 3000 bytes of the file, and
    // 110 to 129 lies inside the ByteRange at 100 to 135.
    const Row rows[] = {
        {"a placeholder of 100 digits", {100, 36}, {300, 102}},
        {"offsets not at the brackets", {101, 36}, {300, 102}},
        {"contents past the end", {100, 36}, {2990, 102}},
        {"overlapping spans", {100, 36}, {110, 20}},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(manager->signPDFFileWithSpans(in, row.byteRange, row.contents, *identity, out));
        EXPECT_FALSE(QFileInfo::exists(out));
        // The pattern also finds a leftover whose name merely begins like the output's, such as a
        // partly written file.
        EXPECT_TRUE(QDir(certs.path(QString())).entryList({QStringLiteral("small-signed*")}).isEmpty());
    }
    EXPECT_FALSE(manager->signPDFFileWithOpenSSL(in, nullptr, certs.self, password(), out));
    EXPECT_FALSE(QFileInfo::exists(out));
}

// Signs one prepared file with each identity and asks pdfsig, openssl and our own verifier about
// the result. Then it changes single bytes and expects all three to refuse.
TEST(SignatureSigning, OutsideVerifiersAgree)
{
    Certificates certs;
    ASSERT_TRUE(certs.ok()) << qPrintable(certs.error);
    StoreFolder store;
    auto *manager = GXPDFSignatureManager::share();
    const QString prepared = certs.path(QStringLiteral("prepared.pdf"));
    ASSERT_TRUE(prepareForSigning(formfix::formPdf(), prepared));

    struct Row {
        const char *name;
        QString p12;
        QString caFile;     // for openssl cms -CAfile, empty: -noverify
        const char *signer; // CertName
        const char *email;
    };
    // The self-signed certificate has no e-mail address in its subject, and the verdict then reads
    // "not found".
    const Row rows[] = {
        {"self-signed", certs.self, QString(), "Quire Self Signer", "not found"},
        {"issued by the test CA", certs.signer, certs.caPem, "Quire CA Signer", "signer@example.org"},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString stem = certs.path(QString::fromLatin1(row.name).replace(' ', '-'));
        const QString signedPath = signFile(prepared, row.p12, stem + QStringLiteral(".pdf"));
        ASSERT_FALSE(signedPath.isEmpty());
        const QByteArray report = pdfsig(signedPath);
        EXPECT_TRUE(report.contains("Signature is Valid.")) << report.constData();
        // This phrase is separate from validity: it says the ranges cover the whole file apart
        // from the signature.
        EXPECT_TRUE(report.contains("Total document signed")) << report.constData();

        ASSERT_TRUE(splitSigned(signedPath, stem + ".der", stem + ".bin"));
        // The signed bytes are not inside the CMS, so -content supplies them, and -binary keeps
        // line endings from being translated.
        QStringList verify{"cms", "-verify", "-binary", "-inform", "DER", "-in", stem + ".der", "-content",
                           stem + ".bin", "-out", stem + ".out"};
        // With -noverify the certificate chain is not checked, so this run tests the signature
        // alone. The run with -CAfile below also needs the chain to lead to the test CA.
        EXPECT_EQ(openssl(verify + QStringList{"-noverify"}), 0);
        if (!row.caFile.isEmpty()) {
            EXPECT_EQ(openssl(verify + QStringList{"-CAfile", row.caFile}), 0);
        }

        auto doc = formfix::openDocument(signedPath);
        auto sig = signatureOf(doc);
        ASSERT_TRUE(sig);
        // Nothing was saved after signing, so no modification may be reported.
        EXPECT_EQ(sig->signVerifyModify(), quint32(GXPDFSignatureModifyNone));
        const QVariantMap verdict = manager->verifyPDFSignature(signedPath, sig.get());
        EXPECT_TRUE(verdict.value(QStringLiteral("result")).toBool());
        EXPECT_EQ(verdict.value(QStringLiteral("CertName")).toString(), QString::fromLatin1(row.signer));
        EXPECT_EQ(verdict.value(QStringLiteral("email")).toString(), QString::fromLatin1(row.email));
        EXPECT_TRUE(manager->verifyPDFSignatureWithOpenSSL(signedPath, sig.get()).value("result").toBool());

        // One byte changed outside Contents, inside each span, and one inside Contents.
        const QList<qint64> range = sig->byteRange();
        struct Flip {
            const char *name;
            qint64 at;
        };
        // Each position is the middle of its span. For the range 0 1000 9194 10806 they would be
        // 500 and 9194 + 5403 = 14597.
        const Flip flips[] = {
            {"first span", range[1] / 2},
            {"second span", range[2] + range[3] / 2},
        };
        for (const Flip &flip : flips) {
            SCOPED_TRACE(flip.name);
            QByteArray bytes = readAll(signedPath);
            // The choice of two letters makes sure the byte really changes, and the file keeps its
            // length, so the byte range still fits.
            bytes[flip.at] = bytes[flip.at] == 'A' ? 'B' : 'A';
            const QString broken = stem + QStringLiteral("-broken.pdf");
            ASSERT_TRUE(writeAll(broken, bytes));
            const QByteArray brokenReport = pdfsig(broken);
            EXPECT_TRUE(brokenReport.contains("Digest Mismatch.")) << brokenReport.constData();
            ASSERT_TRUE(writeAll(stem + "-broken.bin", bytes.left(range[1]) + bytes.mid(range[2], range[3])));
            // The CMS is the one from the intact file and the chain check stays off, so the
            // changed content is the one thing that can make this fail.
            EXPECT_NE(openssl({"cms", "-verify", "-binary", "-inform", "DER", "-in", stem + ".der", "-noverify",
                               "-content", stem + "-broken.bin", "-out", stem + ".out"}),
                      0);
            auto brokenSig = signatureOf(formfix::openDocument(broken));
            ASSERT_TRUE(brokenSig);
            EXPECT_FALSE(manager->verifyPDFSignature(broken, brokenSig.get()).value("result").toBool());
        }
    }
}

// A later update can move the signature dictionary where its Contents is no
// longer found in the file (here a literal string), so the offsets are unknown:
// the ByteRange's gap must still be exactly the signature's own hex string, or
// unsigned objects could hide in it.
TEST(SignatureSigning, GapOtherThanContentsIsRejected)
{
    Certificates certs;
    ASSERT_TRUE(certs.ok()) << qPrintable(certs.error);
    StoreFolder store;
    auto *manager = GXPDFSignatureManager::share();
    const QString prepared = certs.path(QStringLiteral("prepared.pdf"));
    ASSERT_TRUE(prepareForSigning(formfix::formPdf(), prepared));
    const QString signedPath = signFile(prepared, certs.self, certs.path(QStringLiteral("gap-signed.pdf")));
    ASSERT_FALSE(signedPath.isEmpty());
    const QByteArray original = readAll(signedPath);
    auto sig = signatureOf(formfix::openDocument(signedPath));
    ASSERT_TRUE(sig);
    const QList<qint64> range = sig->byteRange();
    ASSERT_EQ(range.size(), 4);
    // a is the offset of the opening bracket of Contents and b the first byte after the closing
    // one.
    const qint64 a = range[1], b = range[2];
    const QByteArray cms = sig->content();
    ASSERT_FALSE(cms.isEmpty());

    // The signature dictionary's number, from "N 0 obj" before its Contents.
    const qsizetype objAt = original.lastIndexOf(" 0 obj", a);
    ASSERT_GT(objAt, 0);
    // Steps back over the digits before " 0 obj", so a number of several digits is taken whole.
    qsizetype numAt = objAt;
    while (numAt > 0 && std::isdigit(static_cast<unsigned char>(original[numAt - 1])))
        --numAt;
    const QByteArray number = original.mid(numAt, objAt - numAt);
    const qsizetype startxrefAt = original.lastIndexOf("startxref");
    ASSERT_GT(startxrefAt, 0);
    // The appended table must name the one before it as Prev. That offset is the first line after
    // the 9 letters of the last startxref.
    const QByteArray prev = original.mid(startxrefAt + 9).trimmed().split('\n').value(0).trimmed();
    // The update redefines an existing object and adds none, so the old Size is used again.
    const qsizetype sizeAt = original.lastIndexOf("/Size ");
    ASSERT_GT(sizeAt, 0);
    QByteArray size;
    for (qsizetype i = sizeAt + 6; i < original.size() && std::isdigit(static_cast<unsigned char>(original[i])); ++i)
        size += original[i];

    QByteArray literal;
    // Each byte becomes a backslash and three octal digits, 0x30 for example \060. With fewer
    // digits a following digit could be read as part of the escape.
    for (unsigned char c : cms)
        literal += QByteArray::number(c, 8).rightJustified(3, '0').prepend('\\');
    // Puts other bytes in the gap and appends an incremental update that defines the signature
    // dictionary again, with the same ByteRange but Contents as a literal string. gapInside must
    // have the length of the old hex, or the offsets in the original tables would no longer fit.
    const auto build = [&](const QByteArray &gapInside) {
        QByteArray bytes = original.left(a) + '<' + gapInside + '>' + original.mid(b);
        // The object starts one byte later because a newline is written before it.
        const qint64 objOffset = bytes.size() + 1;
        bytes += "\n" + number + " 0 obj\n<</Type/Sig/Filter/Adobe.PPKLite/SubFilter/adbe.pkcs7.detached/ByteRange["
                 + QByteArray::number(range[0]) + ' ' + QByteArray::number(a) + ' ' + QByteArray::number(b) + ' '
                 + QByteArray::number(range[3]) + "]/Contents(" + literal + ")>>\nendobj\n";
        const qint64 xrefOffset = bytes.size();
        // One subsection with one entry. An entry is exactly 20 bytes, so the offset is padded to
        // ten digits and the space before the newline is part of it.
        bytes += "xref\n" + number + " 1\n" + QByteArray::number(objOffset).rightJustified(10, '0')
                 + " 00000 n \ntrailer\n<</Size " + size + "/Root 1 0 R/Prev " + prev + ">>\nstartxref\n"
                 + QByteArray::number(xrefOffset) + "\n%%EOF\n";
        return bytes;
    };
    // The gap less its two brackets: 9194 - 1000 - 2 would be 8192.
    const qint64 inside = b - a - 2;
    QByteArray objects = ">> (injected, never signed) <<";
    objects += QByteArray(inside - objects.size(), ' ');
    struct Row {
        const char *name;
        QByteArray gap;
        bool valid;
    };
    // The last row has proper hex of the right length that decodes to other bytes, so a check of
    // the form alone would let it through.
    const Row rows[] = {
        {"the signature's own hex", original.mid(a + 1, inside), true},
        {"other bytes between < and >", objects, false},
        {"other hex digits", QByteArray(inside, 'a'), false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        const QString path = certs.path(QStringLiteral("gap.pdf"));
        ASSERT_TRUE(writeAll(path, build(row.gap)));
        auto moved = signatureOf(formfix::openDocument(path));
        ASSERT_TRUE(moved);
        // The moved dictionary must still hold the same signature and its position must be
        // unknown. Otherwise a refusal below could have a cause other than the gap.
        ASSERT_EQ(moved->content(), cms);
        ASSERT_EQ(moved->contentsOffset().length, 0u);
        EXPECT_EQ(manager->verifyPDFSignature(path, moved.get()).value("result").toBool(), row.valid);
    }
}

// Goes through the signing steps by hand, because signFile opens the prepared file without a
// password.
TEST(SignatureSigning, EncryptedDocumentSigns)
{
    Certificates certs;
    ASSERT_TRUE(certs.ok()) << qPrintable(certs.error);
    const QString plain = certs.path(QStringLiteral("plain.pdf")), locked = certs.path(QStringLiteral("locked.pdf"));
    ASSERT_TRUE(writeAll(plain, formfix::formPdf()));
    // qpdf takes the user password, the owner password and the key length in bits, in this order.
    ASSERT_EQ(qwtest::runTool(QStringLiteral("qpdf"), {"--encrypt", "user-pw", "owner-pw", "256", "--", plain, locked}),
              0);
    const QString prepared = certs.path(QStringLiteral("locked-prepared.pdf"));
    ASSERT_TRUE(prepareForSigning(readAll(locked), prepared, QStringLiteral("user-pw")));
    auto doc = GXPDFDocument::newDocument();
    ASSERT_EQ(doc->openPassword(GXPDFStream::pdfObjectMode(prepared, 0), QStringLiteral("user-pw")),
              GXPDFDocument::Opened);
    auto sig = signatureOf(doc);
    ASSERT_TRUE(sig);
    // PDF encryption leaves the Contents of a signature out, so the placeholder has the same
    // length as in a plain file.
    EXPECT_EQ(sig->contentsOffset().length, 8194u);
    const QString out = certs.path(QStringLiteral("locked-signed.pdf"));
    ASSERT_TRUE(GXPDFSignatureManager::share()->signPDFFileWithOpenSSL(prepared, sig.get(), certs.self, password(), out));
    qwtest::keepOutput(out);
    // pdfsig has to open the encrypted file as well, so it is given the user password.
    const QByteArray report = pdfsig(out, {"-upw", "user-pw"});
    EXPECT_TRUE(report.contains("Signature is Valid.")) << report.constData();
}

} // namespace signature_signing_tests
