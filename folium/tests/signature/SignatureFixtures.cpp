/*
 * Makes what the signature tests need: certificates from the openssl tool, a PDF with an empty
 * signature dictionary, and a signed copy of it. The usual order is Certificates, then
 * prepareForSigning, then signFile, which reopens the prepared file and finds the dictionary
 * through signatureOf. All PKCS#12 files share one password, so signFile can open whichever it is
 * given. StoreFolder stands apart and redirects the data folder for as long as it lives.
 */
#include "SignatureFixtures.h"

#include "../form/FormFixtures.h"
#include "form/GXPDFAcroForm.h"
#include "form/GXPDFField.h"
#include "signature/GXPDFSignatureManager.h"
#include "testsupport/TestSupport.h"
#include "values/strings/GXPDFStream.h"

#include <QDateTime>
#include <QFile>

namespace sigfix {

QString password() { return QStringLiteral("Qw-7f2a9-Zebra-Pelican"); }

int openssl(const QStringList &args, QByteArray *out, QByteArray *err)
{
    return qwtest::runTool(QStringLiteral("openssl"), args, out, err);
}

// The exit code is dropped, so a tool that failed shows only through its text; callers look for
// the phrases they expect.
QByteArray pdfsig(const QString &path, const QStringList &extra)
{
    QByteArray out, err;
    qwtest::runTool(QStringLiteral("pdfsig"), extra + QStringList{path}, &out, &err);
    return out + err;
}

namespace {

// The "pass:" prefix tells openssl that the password itself follows in the argument.
QString passArg() { return QStringLiteral("pass:") + password(); }

} // namespace

Certificates::Certificates()
{
    // After the first failure the remaining commands do nothing, so error keeps the command that
    // really failed and what it printed.
    const auto run = [this](const QStringList &args) {
        if (!error.isEmpty())
            return;
        QByteArray err;
        if (openssl(args, nullptr, &err) != 0)
            error = args.join(QLatin1Char(' ')) + QStringLiteral(": ") + QString::fromUtf8(err);
    };
    const auto selfSigned = [&](const QString &name, const QString &subject) {
        run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", subject, "-keyout",
             path(name + ".key"), "-out", path(name + ".pem")});
        run({"pkcs12", "-export", "-in", path(name + ".pem"), "-inkey", path(name + ".key"), "-out",
             path(name + ".p12"), "-passout", passArg()});
        return path(name + ".p12");
    };
    self = selfSigned(QStringLiteral("self"), QStringLiteral("/CN=Quire Self Signer"));
    // The same subject but a freshly made key, so self and twin can be told apart by key or
    // certificate but not by name.
    twin = selfSigned(QStringLiteral("twin"), QStringLiteral("/CN=Quire Self Signer"));
    run({"pkcs12", "-export", "-legacy", "-in", path("self.pem"), "-inkey", path("self.key"), "-out",
         path("legacy.p12"), "-passout", passArg()});
    legacy = path("legacy.p12");

    // The CA:TRUE constraint and the keyCertSign usage are what let a verifier accept this
    // certificate as the issuer of another.
    run({"req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2", "-subj", "/CN=Quire Test CA", "-addext",
         "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign,cRLSign", "-keyout",
         path("ca.key"), "-out", path("ca.pem")});
    caPem = path("ca.pem");
    run({"req", "-new", "-newkey", "rsa:2048", "-nodes", "-subj", "/CN=Quire CA Signer/emailAddress=signer@example.org",
         "-keyout", path("signer.key"), "-out", path("signer.csr")});
    // The signer's extensions go through a file, which must be closed before the next openssl
    // command reads it.
    QFile ext(path("signer.ext"));
    if (ext.open(QIODevice::WriteOnly))
        ext.write("keyUsage=critical,digitalSignature,nonRepudiation\n");
    ext.close();
    run({"x509", "-req", "-in", path("signer.csr"), "-CA", caPem, "-CAkey", path("ca.key"), "-CAcreateserial",
         "-days", "2", "-extfile", path("signer.ext"), "-out", path("signer.pem")});
    // The CA's certificate is packed in as well, so the PKCS#12 carries the signer's whole chain.
    run({"pkcs12", "-export", "-in", path("signer.pem"), "-inkey", path("signer.key"), "-certfile", caPem, "-out",
         path("signer.p12"), "-passout", passArg()});
    signer = path("signer.p12");
}

// Signature fields that are still unsigned have no value and are passed over. A null document, a
// missing form and a form without fields all give null.
std::shared_ptr<GXPDFSignature> signatureOf(const std::shared_ptr<GXPDFDocument> &doc)
{
    auto form = doc ? doc->docAcroForm() : nullptr;
    const auto fields = form ? form->fields() : std::nullopt;
    if (!fields)
        return nullptr;
    for (const auto &field : *fields)
        if (field && field->kind() == GXPDFPageFieldKindSignature)
            if (auto value = field->signatureValue())
                return value;
    return nullptr;
}

// Writes the bytes to a source file next to the target, opens that, fills the empty signature
// field and saves the result to path. The source file stays behind in the folder.
bool prepareForSigning(const QByteArray &pdf, const QString &path, const QString &openPassword)
{
    const QString source = path + QStringLiteral(".source.pdf");
    if (!formfix::writeFile(source, pdf))
        return false;
    auto doc = GXPDFDocument::newDocument();
    if (!doc || doc->openPassword(GXPDFStream::pdfObjectMode(source, 0), openPassword) != GXPDFDocument::Opened)
        return false;
    auto form = doc->docAcroForm();
    const auto fields = form ? form->fields() : std::nullopt;
    std::shared_ptr<GXPDFSignature> sig;
    // A field that already has a value is left alone. The 4096 bytes asked for become 8192 hex
    // digits in the file, or 8194 characters with the angle brackets.
    for (const auto &field : fields ? *fields : GXPDFAcroForm::FieldList{})
        if (field && field->kind() == GXPDFPageFieldKindSignature && !field->signatureValue())
            sig = field->newSignature(4096);
    if (!sig)
        return false;
    sig->setLocation(QStringLiteral("Location"));
    sig->setReason(QStringLiteral("Reason"));
    // A fixed time, so that a test can compare the value it reads back.
    sig->setSignedTime(QStringLiteral("D:20261228090000Z"));
    sig->setContactInfo(QStringLiteral("ContactInfo"));
    sig->setFilter(QStringLiteral("Adobe.PPKLite"));
    sig->setSubFilter(QStringLiteral("adbe.pkcs7.detached"));
    sig->setAuthor(QStringLiteral("Author"));
    return doc->saveToPathSecurityProgress(path, nullptr, nullptr);
}

// The signature is taken from the prepared file as saved, because its offsets must fit the bytes
// that are about to be signed.
QString signFile(const QString &prepared, const QString &p12, const QString &out)
{
    auto doc = formfix::openDocument(prepared);
    auto sig = signatureOf(doc);
    if (!sig || !GXPDFSignatureManager::share()->signPDFFileWithOpenSSL(prepared, sig.get(), p12, password(), out))
        return QString();
    qwtest::keepOutput(out);
    return out;
}

// An unset variable and an empty one both read as an empty value, so m_had records which it was.
StoreFolder::StoreFolder() : m_previous(qgetenv("XDG_DATA_HOME")), m_had(qEnvironmentVariableIsSet("XDG_DATA_HOME"))
{
    qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.path()));
}

// This body runs before the members are destroyed, so the variable stops pointing at the folder
// before the folder is removed.
StoreFolder::~StoreFolder()
{
    if (m_had)
        qputenv("XDG_DATA_HOME", m_previous);
    else
        qunsetenv("XDG_DATA_HOME");
}

} // namespace sigfix
