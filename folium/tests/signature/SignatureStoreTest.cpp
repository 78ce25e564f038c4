// The certificate store, identities and certificates made in process.

#include "SignatureFixtures.h"
#include "signature/GXPDFSignatureManager.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <gtest/gtest.h>

namespace signature_store_tests {

using namespace sigfix;

namespace {

// Messages logged while alive.
struct LogCapture {
    // Qt takes a plain function pointer as handler, so the lambda below can't capture `this` and
    // reaches the list through this static. It is shared by all instances, so two captures must
    // not be alive at once: the inner one would take over the messages and leave null behind.
    static inline QStringList *lines = nullptr;
    QStringList captured;
    QtMessageHandler previous;
    LogCapture()
    {
        lines = &captured;
        previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext &, const QString &text) {
            if (lines)
                lines->append(text);
        });
    }
    ~LogCapture()
    {
        // The handler goes back first and the pointer is cleared after, so the lambda is no longer
        // installed by the time its list goes away.
        qInstallMessageHandler(previous);
        lines = nullptr;
    }
};

QStringList storeFiles(const QString &store)
{
    QStringList names;
    // Hidden files are listed too, so a dot file left in the store also meets the permission check
    // at the end of the import test.
    for (const QFileInfo &info : QDir(store).entryInfoList(QDir::Files | QDir::Hidden, QDir::Name))
        names << info.fileName();
    return names;
}

bool copyTo(const QString &from, const QString &to)
{
    // QFile::copy won't overwrite, so an older target has to go first. A target that isn't there
    // makes remove fail, which doesn't matter, and its result is dropped.
    QFile::remove(to);
    return QFile::copy(from, to);
}

} // namespace

// A store folder left readable by others (an older copy, a hand-made one)
// is made the owner's alone before anything is stored or trusted from it.
TEST(SignatureStore, ExistingLooseFolderIsMadeOwnerOnly)
{
    StoreFolder folder;
    auto *manager = GXPDFSignatureManager::share();
    // Asking for the path also makes the folder, which is why the permissions can be loosened on
    // the next line.
    const QString store = manager->customSavePath();
    ASSERT_TRUE(QFile::setPermissions(store, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner
                                                 | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                 | QFileDevice::ReadOther | QFileDevice::ExeOther
                                                 | QFileDevice::WriteOther));
    // This second call is the step under test: besides giving the same path, it must bring the
    // loosened permissions back to owner only.
    EXPECT_EQ(manager->customSavePath(), store);
    // Qt keeps one hex digit each for owner, user, group and other, so 0x7777 takes in all four.
    // The value wanted is 0x7700: the user digit repeats the owner's rights because the test runs
    // as the owner.
    EXPECT_EQ(int(QFileInfo(store).permissions() & 0x7777),
              int(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
                  | QFileDevice::WriteUser | QFileDevice::ExeUser));
}

TEST(SignatureStore, ImportsAsTheStoreRulesSay)
{
    Certificates certs;
    ASSERT_TRUE(certs.ok()) << qPrintable(certs.error);
    StoreFolder folder;
    auto *manager = GXPDFSignatureManager::share();

    // A fresh system: the folder and its parents are made, owner only.
    const QString store = manager->customSavePath();
    // The closing slash is part of the contract: the loop at the end of this test builds file
    // paths as `store + f`.
    EXPECT_TRUE(store.endsWith(QStringLiteral("/Security/")));
    EXPECT_TRUE(store.startsWith(folder.root()));
    EXPECT_TRUE(QFileInfo(store).isDir());
    EXPECT_EQ(int(QFileInfo(store).permissions() & 0x7777),
              int(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ReadUser
                  | QFileDevice::WriteUser | QFileDevice::ExeUser));
    EXPECT_TRUE(manager->allCertificates().isEmpty());
    // With nothing imported there is no index to read, which is told apart from an empty one: this
    // call gives no value, while allCertificates gives an empty map.
    EXPECT_FALSE(manager->certificatesFromCustom().has_value());

    // Two different identities that carry the same certificate name, under different file names.
    // third.p12 is the first identity again under a new file name.
    const QString first = certs.path(QStringLiteral("first.p12")), second = certs.path(QStringLiteral("second.p12"));
    ASSERT_TRUE(copyTo(certs.self, first));
    ASSERT_TRUE(copyTo(certs.twin, second));
    ASSERT_TRUE(copyTo(certs.self, certs.path(QStringLiteral("third.p12"))));

    // The steps run in order on one store, so each row's indexedFile and storedCount build on the
    // rows before it. Moving or dropping a row changes what the later ones must expect.
    struct Step {
        const char *name;
        QString file;
        QString password;
        bool damageIndexFirst;
        bool answer;
        GXPDFCertificateImport reason;
        const char *log;          // a message that must be logged, or null
        QString indexedFile;      // what "Quire Self Signer" names afterwards
        int storedCount;          // PKCS#12 files in the store afterwards
    };
    const QString name = QStringLiteral("Quire Self Signer");
    // SameName is about the file name, not the certificate's: first.p12 is refused the second
    // time, yet second.p12 with the same certificate name is taken. The stored count therefore
    // runs 1, 1, 1, 1, 2, 3, rising with the three imports that succeed.
    const Step steps[] = {
        {"first import", first, password(), false, true, GXPDFCertificateImport::Imported, nullptr, "first.p12", 1},
        {"the same file again", first, password(), false, false, GXPDFCertificateImport::SameName,
         "该目录下已经存在同名的证书文件.", "first.p12", 1},
        {"a wrong password", second, QStringLiteral("not the password"), false, false,
         GXPDFCertificateImport::WrongPassword, "无法正常打开指定的证书文件.", "first.p12", 1},
        {"no such file", certs.path(QStringLiteral("missing.p12")), password(), false, false,
         GXPDFCertificateImport::Unreadable, "无法正常打开指定的证书文件.", "first.p12", 1},
        {"a second file of the same name", second, password(), false, true, GXPDFCertificateImport::Imported, nullptr,
         "second.p12", 2},
        {"after a damaged index", certs.path(QStringLiteral("third.p12")), password(), true, true,
         GXPDFCertificateImport::Imported, nullptr, "third.p12", 3},
    };
    for (const Step &step : steps) {
        SCOPED_TRACE(step.name);
        if (step.damageIndexFirst) {
            // The index is cut off inside a key, so it can't be parsed. The import that follows
            // must still succeed, put the damaged file aside and start a fresh index holding
            // third.p12.
            QFile index(manager->customPlistFile());
            ASSERT_TRUE(index.open(QIODevice::WriteOnly | QIODevice::Truncate));
            index.write("<?xml version=\"1.0\"?><plist><dict><key>broken");
        }
        GXPDFCertificateImport reason = GXPDFCertificateImport::Imported;
        // Made anew for each step, so a message from an earlier row can't satisfy this one.
        LogCapture log;
        EXPECT_EQ(manager->importCertificate(step.file, step.password, &reason), step.answer);
        EXPECT_EQ(reason, step.reason);
        if (step.log) {
            EXPECT_TRUE(log.captured.contains(QString::fromUtf8(step.log))) << qPrintable(log.captured.join('\n'));
        }
        const auto index = manager->certificatesFromCustom();
        ASSERT_TRUE(index.has_value());
        // The index maps a certificate name to one file, and the latest import wins: after the
        // fifth row it names second.p12 while first.p12 still lies in the folder. A refused import
        // leaves the entry as it was.
        EXPECT_EQ(index->value(name).toString(), step.indexedFile);
        EXPECT_EQ(manager->allCertificates().value(name).toString(), step.indexedFile);
        // The pattern is tied to the end of the name, so the index and its damaged copy, which
        // share the folder, aren't counted.
        EXPECT_EQ(storeFiles(store).filter(QRegularExpression(QStringLiteral("\\.p12$"))).size(), step.storedCount);
    }
    // Both files of one name stay; the damaged index was kept aside.
    const QStringList files = storeFiles(store);
    EXPECT_TRUE(files.contains(QStringLiteral("first.p12")));
    EXPECT_TRUE(files.contains(QStringLiteral("second.p12")));
    EXPECT_TRUE(files.contains(QStringLiteral("customcertificate.plist.damaged-1"))) << qPrintable(files.join(' '));
    // 0x0077 picks the group and other digits. Here it matters that nobody else has any right; the
    // owner's own bits are left open.
    for (const QString &f : files)
        EXPECT_EQ(int(QFileInfo(store + f).permissions() & 0x0077), 0) << qPrintable(f);
}

TEST(SignatureStore, CreatedCertificateReadsBackWithOpenssl)
{
    Certificates certs;
    ASSERT_TRUE(certs.ok()) << qPrintable(certs.error);
    StoreFolder folder;
    auto *manager = GXPDFSignatureManager::share();
    const QString made = certs.path(QStringLiteral("made.p12"));
    // Taken before the certificate is made, to compare with its start date further down.
    const QDateTime before = QDateTime::currentDateTimeUtc();
    // The "Not used" argument is accepted but must not reach the certificate; the subject and the
    // whole text dump are checked for that below.
    ASSERT_TRUE(manager->createP12CertificateFile(made, 2048, QStringLiteral("DE"), QStringLiteral("Bavaria"),
                                                  QStringLiteral("Munich"), QStringLiteral("Not used"),
                                                  QStringLiteral("Quireworks Tests"), QStringLiteral("Signing"),
                                                  QStringLiteral("Quire Made Signer"),
                                                  QStringLiteral("made@example.org"), password()));
    EXPECT_EQ(int(QFileInfo(made).permissions() & 0x0077), 0);
    // Only the file itself: no temporary is left beside it.
    EXPECT_EQ(QDir(certs.path(QString())).entryList({QStringLiteral("made*")}, QDir::Files),
              QStringList{QStringLiteral("made.p12")});

    const QString pem = certs.path(QStringLiteral("made.pem"));
    // With -nokeys the PEM holds no private key. It serves twice: as input for the x509 dump and
    // later as the file that isn't a PKCS#12.
    ASSERT_EQ(openssl({"pkcs12", "-in", made, "-passin", "pass:" + password(), "-nokeys", "-out", pem}), 0);
    QByteArray text;
    // The oneline name option fixes the "C = DE, ST = Bavaria" spelling that the subject
    // comparison depends on.
    ASSERT_EQ(openssl({"x509", "-in", pem, "-noout", "-subject", "-dates", "-text", "-nameopt", "oneline"}, &text), 0);
    EXPECT_TRUE(text.contains("subject=C = DE, ST = Bavaria, L = Munich, O = Quireworks Tests, OU = Signing, "
                              "CN = Quire Made Signer, emailAddress = made@example.org"))
        << text.constData();
    EXPECT_FALSE(text.contains("Not used"));
    EXPECT_TRUE(text.contains("Public-Key: (2048 bit)"));
    EXPECT_TRUE(text.contains("Digital Signature, Non Repudiation"));
    EXPECT_TRUE(text.contains("sha256WithRSAEncryption"));
    // Cuts out what follows the key up to the line's end. openssl pads a one-digit day with an
    // extra space, which simplified() folds into one, and the zone is removed because the format
    // has no place for it.
    const auto date = [&](const char *key) {
        const int at = text.indexOf(key);
        const QByteArray line = text.mid(at + qsizetype(strlen(key)), text.indexOf('\n', at) - at - qsizetype(strlen(key)));
        QDateTime when = QDateTime::fromString(QString::fromLatin1(line).simplified().remove(QStringLiteral(" GMT")),
                                               QStringLiteral("MMM d HH:mm:ss yyyy"));
        // The parsed value counts as local time. This relabels the same clock reading as UTC
        // without shifting it; otherwise the comparison with `before` would be off by the
        // machine's zone.
        when.setTimeSpec(Qt::UTC);
        return when;
    };
    const QDateTime notBefore = date("notBefore="), notAfter = date("notAfter=");
    ASSERT_TRUE(notBefore.isValid() && notAfter.isValid()) << text.constData();
    // Thirty days exactly, 2592000 seconds. The start may lie up to 300 seconds either side of the
    // time noted before the call.
    EXPECT_EQ(notBefore.secsTo(notAfter), 30LL * 24 * 3600);
    EXPECT_LE(std::llabs(notBefore.secsTo(before)), 300);

    struct Open {
        const char *name;
        QString file;
        QString password;
        bool opens;
        GXPDFSecIdentity::Failure failure;
    };
    const Open rows[] = {
        {"made, right password", made, password(), true, GXPDFSecIdentity::Failure::None},
        {"made, wrong password", made, QStringLiteral("wrong"), false, GXPDFSecIdentity::Failure::WrongPassword},
        {"legacy file", certs.legacy, password(), true, GXPDFSecIdentity::Failure::None},
        {"not a PKCS#12", pem, password(), false, GXPDFSecIdentity::Failure::Unreadable},
    };
    for (const Open &row : rows) {
        SCOPED_TRACE(row.name);
        // Starts as None, so the two failing rows prove that the call sets the reason and the
        // opening rows that it leaves None.
        GXPDFSecIdentity::Failure failure = GXPDFSecIdentity::Failure::None;
        const auto identity = manager->secIdentityFromFile(row.file, row.password, &failure);
        EXPECT_EQ(bool(identity), row.opens);
        EXPECT_EQ(failure, row.failure);
    }
    EXPECT_EQ(GXPDFSignatureManager::certificateNameFromIdentify(*manager->secIdentityFromFile(made, password())),
              QStringLiteral("Quire Made Signer"));
    // The legacy file carries the same certificate name as the self-signed one, so the index lists
    // it under that name once imported.
    EXPECT_TRUE(manager->importCertificate(certs.legacy, password()));
    EXPECT_EQ(manager->allCertificates().value(QStringLiteral("Quire Self Signer")).toString(),
              QStringLiteral("legacy.p12"));

    // A folder that does not exist: NO, and nothing is written.
    const QString nowhere = certs.path(QStringLiteral("missing/made.p12"));
    const QString none;
    const QString de = QStringLiteral("DE"), x = QStringLiteral("X");
    {
        LogCapture log;
        // Blank fields aren't the cause of this failure: the secrets test makes a certificate with
        // the same fields blank. What fails here is the missing folder, which must not be created
        // either.
        EXPECT_FALSE(
            manager->createP12CertificateFile(nowhere, 2048, de, none, none, none, none, none, x, none, password()));
        EXPECT_TRUE(log.captured.contains(QStringLiteral("创建p12失败."))) << qPrintable(log.captured.join('\n'));
    }
    EXPECT_FALSE(QFileInfo::exists(certs.path(QStringLiteral("missing"))));
    // A key size RSA cannot have.
    {
        LogCapture log;
        // The folder exists this time, so the key size is what fails. The message is a different
        // one, and no file may be left behind.
        EXPECT_FALSE(manager->createP12CertificateFile(certs.path(QStringLiteral("tiny.p12")), 16, de, none, none,
                                                       none, none, none, x, none, password()));
        EXPECT_TRUE(log.captured.contains(QStringLiteral("创建证书和私钥失败.")));
    }
    EXPECT_FALSE(QFileInfo::exists(certs.path(QStringLiteral("tiny.p12"))));
}

} // namespace signature_store_tests
