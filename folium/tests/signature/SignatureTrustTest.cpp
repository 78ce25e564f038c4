// Trust of signers, later saves of signed documents, and where secrets go.

#include "SignatureFixtures.h"
#include "../form/FormFixtures.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "document/GXPDFDocSecurity.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "signature/GXPDFSignatureManager.h"
#include "testsupport/TestSupport.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace signature_trust_tests {

using namespace sigfix;

namespace {

QByteArray fileBytes(const QString &path)
{
    // A file that can't be opened reads as empty bytes, so callers can't tell it from an empty
    // file.
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// SSL_CERT_FILE set (or cleared) while alive.
class CertFile {
public:
    // Whether the variable was set is kept apart from its value, because qgetenv gives an empty
    // array both for unset and for set but empty. Both are read before the body changes anything,
    // and the destructor needs both to restore the exact state.
    explicit CertFile(const QString &path) : m_had(qEnvironmentVariableIsSet("SSL_CERT_FILE")), m_old(qgetenv("SSL_CERT_FILE"))
    {
        // An empty path clears the variable rather than leaving it alone, so a value from the
        // shell running the tests can't make a row trusted.
        if (path.isEmpty())
            qunsetenv("SSL_CERT_FILE");
        else
            qputenv("SSL_CERT_FILE", QFile::encodeName(path));
    }
    ~CertFile()
    {
        if (m_had)
            qputenv("SSL_CERT_FILE", m_old);
        else
            qunsetenv("SSL_CERT_FILE");
    }

private:
    bool m_had;
    QByteArray m_old;
};

struct Messages {
    // Static because the handler is a lambda without captures. One Messages object at a time,
    // since all instances share this pointer.
    static inline QStringList *sink = nullptr;
    QStringList lines;
    QtMessageHandler previous;
    Messages()
    {
        sink = &lines;
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            if (sink)
                sink->append(text);
        });
    }
    ~Messages()
    {
        // Handler first, pointer second: once the old handler is back, nothing writes to the list
        // that is about to go.
        qInstallMessageHandler(previous);
        sink = nullptr;
    }
};

} // namespace

TEST(SignatureTrust, TrustComesFromCertificatesNotNames)
{
    Certificates certs;
    ASSERT_TRUE(certs.ok()) << qPrintable(certs.error);
    StoreFolder store;
    auto *manager = GXPDFSignatureManager::share();
    const QString prepared = certs.path(QStringLiteral("prepared.pdf"));
    ASSERT_TRUE(prepareForSigning(formfix::formPdf(), prepared));
    // All three are signed from the same prepared file, so the signing certificate is what sets
    // the rows apart.
    const QString bySelf = signFile(prepared, certs.self, certs.path(QStringLiteral("by-self.pdf")));
    const QString byTwin = signFile(prepared, certs.twin, certs.path(QStringLiteral("by-twin.pdf")));
    const QString bySigner = signFile(prepared, certs.signer, certs.path(QStringLiteral("by-signer.pdf")));
    ASSERT_FALSE(bySelf.isEmpty() || byTwin.isEmpty() || bySigner.isEmpty());

    struct Row {
        const char *name;
        QString file;
        QString certFile;  // SSL_CERT_FILE, empty for none
        bool importSelf;   // the self-signed certificate is in the user's store
        bool trusted;
    };
    // Rows without the import stand first, because an imported certificate stays in the store for
    // the rest of the test. The last row is the point of it: the twin has the stored certificate's
    // name but isn't that certificate, so it stays untrusted.
    const Row rows[] = {
        {"self-signed", bySelf, QString(), false, false},
        {"CA-issued without the CA", bySigner, QString(), false, false},
        {"CA-issued with SSL_CERT_FILE", bySigner, certs.caPem, false, true},
        {"the user's own stored certificate", bySelf, QString(), true, true},
        {"another certificate of the same name", byTwin, QString(), true, false},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        // Imported once and kept for the last row. Importing the same file again is refused as a
        // duplicate, which would stop the test at the assertion.
        if (row.importSelf && manager->allCertificates().isEmpty()) {
            ASSERT_TRUE(manager->importCertificate(certs.self, password()));
        }
        // Lives to the end of the loop body, so both verifications see this setting and the next
        // row starts from the original environment.
        CertFile env(row.certFile);
        auto sig = signatureOf(formfix::openDocument(row.file));
        ASSERT_TRUE(sig);
        // Both ways of verifying must give the same verdict for each row.
        for (const QVariantMap &verdict :
             {manager->verifyPDFSignature(row.file, sig.get()), manager->verifyPDFSignatureWithOpenSSL(row.file, sig.get())}) {
            // Integrity and trust are separate answers: the signature checks out in all five rows,
            // also where its signer isn't trusted.
            EXPECT_TRUE(verdict.value(QStringLiteral("result")).toBool());
            EXPECT_EQ(verdict.value(QStringLiteral("trusted")).toBool(), row.trusted)
                << qPrintable(verdict.value(QStringLiteral("trustError")).toString());
            // An error text is present exactly when trust is refused: neither a trusted verdict
            // with a complaint nor a refusal without a reason.
            EXPECT_EQ(verdict.value(QStringLiteral("trustError")).toString().isEmpty(), row.trusted);
        }
    }
}

TEST(SignatureLaterChanges, SavesKeepTheSignedRevision)
{
    Certificates certs;
    ASSERT_TRUE(certs.ok()) << qPrintable(certs.error);
    auto *manager = GXPDFSignatureManager::share();
    const QString prepared = certs.path(QStringLiteral("prepared.pdf"));
    ASSERT_TRUE(prepareForSigning(formfix::formPdf(), prepared));
    const QString signedPath = signFile(prepared, certs.self, certs.path(QStringLiteral("signed.pdf")));
    ASSERT_FALSE(signedPath.isEmpty());
    // The reference for the rest of the test: a save that keeps the signature must begin with
    // exactly these bytes.
    const QByteArray signedBytes = fileBytes(signedPath);

    // An annotation added and saved: an update after the signed bytes.
    auto doc = formfix::openDocument(signedPath);
    ASSERT_TRUE(doc);
    ASSERT_EQ(signatureOf(doc)->signVerifyModify(), quint32(GXPDFSignatureModifyNone));
    auto annots = doc->pageManager()->pageAtIndex(0)->pdfPageAnnots();
    ASSERT_TRUE(annots);
    auto square = annots->createAnnot(GXPDFPageAnnotKindSquare);
    ASSERT_TRUE(square && annots->addAnnot(square));
    const QString annotated = certs.path(QStringLiteral("annotated.pdf"));
    ASSERT_TRUE(doc->saveToPathSecurityProgress(annotated, nullptr, nullptr));
    qwtest::keepOutput(annotated);
    const QByteArray annotatedBytes = fileBytes(annotated);
    EXPECT_GT(annotatedBytes.size(), signedBytes.size());
    EXPECT_EQ(annotatedBytes.left(signedBytes.size()), signedBytes);
    // The same prefix comparison made by an outside tool on the files themselves; cmp exits with 0
    // when the first n bytes agree.
    EXPECT_EQ(qwtest::runTool(QStringLiteral("cmp"), {"-n", QString::number(signedBytes.size()), signedPath, annotated}),
              0);
    auto after = signatureOf(formfix::openDocument(annotated));
    ASSERT_TRUE(after);
    // The appended annotation changes the status from None to Allowed, while the signature still
    // verifies, because its byte range covers only the earlier revision.
    EXPECT_EQ(after->signVerifyModify(), quint32(GXPDFSignatureModifyAllowed));
    EXPECT_TRUE(manager->verifyPDFSignature(annotated, after.get()).value("result").toBool());
    const QByteArray report = pdfsig(annotated);
    EXPECT_TRUE(report.contains("Signature is Valid.")) << report.constData();
    // pdfsig prints this line when a signature covers the whole file. With an update after the
    // signed bytes it must be gone, though the signature is still valid.
    EXPECT_FALSE(report.contains("Total document signed")) << report.constData();

    // A second save of the same opening still holds the signed bytes first.
    auto circle = annots->createAnnot(GXPDFPageAnnotKindCircle);
    // Added to the document that was already saved once, so this save has to carry the square as
    // well as the circle.
    ASSERT_TRUE(circle && annots->addAnnot(circle));
    const QString twice = certs.path(QStringLiteral("annotated-twice.pdf"));
    ASSERT_TRUE(doc->saveToPathSecurityProgress(twice, nullptr, nullptr));
    qwtest::keepOutput(twice);
    EXPECT_EQ(fileBytes(twice).left(signedBytes.size()), signedBytes);
    auto again = formfix::openDocument(twice);
    ASSERT_TRUE(again);
    // Compared with the page in memory, which holds both additions, so an annotation lost in the
    // second save would show as a lower count.
    EXPECT_EQ(again->pageManager()->pageAtIndex(0)->pdfPageAnnots()->annots().size(),
              doc->pageManager()->pageAtIndex(0)->pdfPageAnnots()->annots().size());
    EXPECT_EQ(signatureOf(again)->signVerifyModify(), quint32(GXPDFSignatureModifyAllowed));

    // A byte changed inside the signed range.
    QByteArray damaged = annotatedBytes;
    // A byte range lists pairs of offset and length, so element 1 is the length of the first
    // signed part, which starts at the file's beginning. Half of it is well inside: with a length
    // of 1000, byte 500 is changed.
    const qint64 inside = after->byteRange()[1] / 2;
    // Picks a letter that differs from what is there, so the byte changes whatever it was. The
    // size stays the same, and so do all offsets in the file.
    damaged[inside] = damaged[inside] == 'A' ? 'B' : 'A';
    const QString broken = certs.path(QStringLiteral("annotated-broken.pdf"));
    QFile out(broken);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly) && out.write(damaged) == damaged.size());
    // Closed by hand because `out` lives to the end of the test, and buffered bytes must be on
    // disk before the file is opened again.
    out.close();
    auto brokenSig = signatureOf(formfix::openDocument(broken));
    ASSERT_TRUE(brokenSig);
    EXPECT_FALSE(manager->verifyPDFSignature(broken, brokenSig.get()).value("result").toBool());

    // After a redaction every save is written whole: the signature breaks.
    {
        auto redacted = formfix::openDocument(signedPath);
        ASSERT_TRUE(redacted);
        // Nothing is redacted here; the flag alone must be enough to have the file written whole.
        // A fresh opening is used, so `doc` keeps its own state for the security save below.
        redacted->setForceDocumentSaveAs(true);
        const QString whole = certs.path(QStringLiteral("redacted.pdf"));
        ASSERT_TRUE(redacted->saveToPathSecurityProgress(whole, nullptr, nullptr));
        EXPECT_NE(fileBytes(whole).left(signedBytes.size()), signedBytes);
        auto rewrittenSig = signatureOf(formfix::openDocument(whole));
        ASSERT_TRUE(rewrittenSig);
        EXPECT_EQ(rewrittenSig->signVerifyModify(), quint32(GXPDFSignatureModifyBroken));
    }

    // A save that changes the security is written whole: the signature breaks.
    auto security = doc->docSecurity();
    ASSERT_TRUE(security);
    // The permissions are handed back as they were. The user password is left empty, so the result
    // can be reopened below by its path alone.
    ASSERT_TRUE(security->updateStandardSecurityCloneMarkEncrypAlgorithOwnerPasswordUserPasswordPermissionEncMatadata(
        QString(), 0, 4, QStringLiteral("owner-pw"), QString(), security->AcrobatPermissions(), true));
    const QString rewritten = certs.path(QStringLiteral("rewritten.pdf"));
    // Unlike the earlier saves, this one passes the security object. An appended update would
    // leave the signed bytes unencrypted in front, so the file has to be rewritten.
    ASSERT_TRUE(doc->saveToPathSecurityProgress(rewritten, security, nullptr));
    EXPECT_NE(fileBytes(rewritten).left(signedBytes.size()), signedBytes);
    auto whole = signatureOf(formfix::openDocument(rewritten));
    ASSERT_TRUE(whole);
    EXPECT_EQ(whole->signVerifyModify(), quint32(GXPDFSignatureModifyBroken));
}

TEST(SignatureSecrets, PasswordGoesNowhere)
{
    Certificates certs;
    ASSERT_TRUE(certs.ok()) << qPrintable(certs.error);
    StoreFolder store;
    auto *manager = GXPDFSignatureManager::share();
    // Installed before the password is first handed to the manager, so messages from making,
    // importing, signing and verifying are all gathered.
    Messages messages;
    const QString made = certs.path(QStringLiteral("own.p12"));
    ASSERT_TRUE(manager->createP12CertificateFile(made, 2048, QStringLiteral("DE"), QString(), QString(), QString(),
                                                  QString(), QString(), QStringLiteral("Quire Own"), QString(),
                                                  password()));
    ASSERT_TRUE(manager->importCertificate(made, password()));
    // Refused as a duplicate on purpose: failures log messages too, and those must not show the
    // password either.
    EXPECT_FALSE(manager->importCertificate(made, password()));
    const QString prepared = certs.path(QStringLiteral("prepared.pdf"));
    ASSERT_TRUE(prepareForSigning(formfix::formPdf(), prepared));
    const QString signedPath = signFile(prepared, made, certs.path(QStringLiteral("own-signed.pdf")));
    ASSERT_FALSE(signedPath.isEmpty());
    auto sig = signatureOf(formfix::openDocument(signedPath));
    ASSERT_TRUE(sig);
    // Trusted because the certificate that signed was imported into the user's store above.
    EXPECT_TRUE(manager->verifyPDFSignature(signedPath, sig.get()).value("trusted").toBool());
    // Signing with a wrong password must fail and leave no output; never.pdf is looked for at the
    // end.
    EXPECT_FALSE(manager->signPDFFileWithOpenSSL(prepared, sig.get(), made, QStringLiteral("wrong"),
                                                 certs.path(QStringLiteral("never.pdf"))));

    const QByteArray secret = password().toUtf8();
    EXPECT_FALSE(messages.lines.join(QLatin1Char('\n')).toUtf8().contains(secret));
    // The folder with the test's certificates and PDFs, the root around the store, and the default
    // log folder. Each is walked with hidden files and subfolders.
    const QStringList folders{certs.path(QString()), store.root(), GXPDFHeapLog::defaultFolderPath()};
    for (const QString &folder : folders) {
        QDirIterator walk(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (walk.hasNext()) {
            const QString path = walk.next();
            EXPECT_FALSE(fileBytes(path).contains(secret)) << qPrintable(path);
        }
    }
    EXPECT_FALSE(QFileInfo::exists(certs.path(QStringLiteral("never.pdf"))));
    // A narrower walk than the one above: owner-only rights are demanded of the files in the
    // store, not of the PDFs the test wrote elsewhere.
    QDirIterator walk(manager->customSavePath(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    int files = 0;
    while (walk.hasNext()) {
        const QString path = walk.next();
        ++files;
        EXPECT_EQ(int(QFileInfo(path).permissions() & 0x0077), 0) << qPrintable(path);
    }
    // Without a minimum, an empty folder would pass the permission check above unnoticed.
    EXPECT_GE(files, 3);
}

} // namespace signature_trust_tests
