/*
 * Tests how password encryption and permission bits are read, changed and written. SetUp makes one
 * unencrypted base file per test; a test either has qpdf encrypt it or opens it directly, except
 * the last, which starts from a new document. Files written by the engine are judged from outside,
 * by qpdf and pdftotext, and in two tests also by opening them again. An update made on the
 * security object reaches a file only when that object is handed to saveFile; without it the
 * document keeps the encryption it was opened with.
 */
#include "DocTestSupport.h"

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace doc_security_tests {

using namespace doctest;

namespace {

// Two numbered pages; the second shows its text through a content array that
// also holds an empty stream, which encrypted still needs a right length
// (with AES an IV and a padding block).
QByteArray pagesWithAnEmptyStream()
{
    // Object numbers are list positions plus one, and the references are written by hand: 1
    // catalog, 2 page tree, 3 font. Inserting an object here shifts every number after it.
    QList<QByteArray> objects{"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [4 0 R 6 0 R] /Count 2 >>",
                              "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    // Each round adds a page and then its text stream: page 1 is object 4 with stream 5, page 2 is
    // object 6 with stream 7. This is what the Kids array names.
    for (int i = 0; i < 2; ++i) {
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
                   "/Contents " + QByteArray(i == 0 ? "5 0 R" : "[7 0 R 8 0 R]") + " >>";
        objects << streamObject("", "BT /F1 24 Tf 72 700 Td (Page " + QByteArray::number(i + 1) + ") Tj ET");
    }
    // Object 8, the second entry of page 2's content array. It must come last, after the loop has
    // used up 4 to 7.
    objects << streamObject("", "");
    return buildPdf(objects);
}

// gtest builds a new fixture for each test, so file names such as "user.pdf" can recur between
// tests without meeting. Within one test they must differ, because saving truncates whatever has
// the same name.
class DocSecurity : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_base = m_dir.filePath("base.pdf");
        // An Info title: encrypted strings show whether the file key is right.
        QByteArray pdf = pagesWithAnEmptyStream();
        ASSERT_TRUE(writeFile(m_base, pdf));
        QByteArray err;
        // qpdf rewrites the hand-made file in place and keeps its objects out of object streams.
        // Only exit code 0 passes, so a warning from qpdf also counts as a failure. A fatal
        // failure here keeps the test body from running.
        ASSERT_EQ(0, qwtest::runTool("qpdf", {m_base, "--replace-input", "--object-streams=disable"}, nullptr, &err))
            << err.constData();
    }

    // The arguments are the user password, owner password, key length and then options. For
    // example {"u", "o", "128", "--use-aes=y"} becomes "--encrypt u o 128 --use-aes=y -- base.pdf
    // user.pdf", where "--" ends the encryption options. EXPECT is used because ASSERT cannot
    // return from a function with a value, so the path comes back even if qpdf failed.
    QString encrypt(const QString &name, const QStringList &encryptArgs)
    {
        const QString out = m_dir.filePath(name);
        // qpdf counts RC4 as weak, so the RC4 case depends on this flag; the AES cases don't need
        // it.
        QStringList args{"--allow-weak-crypto", "--encrypt"};
        args << encryptArgs << "--" << m_base << out;
        QByteArray err;
        EXPECT_EQ(0, qwtest::runTool("qpdf", args, nullptr, &err)) << err.constData();
        return out;
    }

    // The exit code is not looked at. If qpdf prints nothing the result is empty, and the callers'
    // contains() checks then fail by themselves.
    static QString showEncryption(const QString &file, const QString &password)
    {
        QByteArray out;
        QStringList args{"--show-encryption"};
        if (!password.isEmpty())
            args << "--password=" + password;
        args << file;
        qwtest::runTool("qpdf", args, &out);
        return QString::fromUtf8(out);
    }

    // Reports qpdf's own output through EXPECT and also returns the result, so that the caller's
    // EXPECT_TRUE adds the line of the test that asked.
    static bool qpdfChecks(const QString &file, const QString &password)
    {
        QStringList args{"--check"};
        if (!password.isEmpty())
            args << "--password=" + password;
        args << file;
        QByteArray out;
        QByteArray err;
        const int rc = qwtest::runTool("qpdf", args, &out, &err);
        EXPECT_EQ(0, rc) << out.constData() << err.constData();
        return rc == 0;
    }

    // Deletes the directory and the files in it when the fixture goes away.
    QTemporaryDir m_dir;
    QString m_base;
};

// Compares what the engine reads from files encrypted by qpdf with the options qpdf was given,
// first with user rights and then after proving the owner password.
TEST_F(DocSecurity, PermissionsAndKindsAsTheFileHasThem)
{
    // Empty args stand for the unencrypted base file. Each encrypted row takes away one right, so
    // a mix-up between the bits would show in another column. Low-resolution printing still counts
    // as print.
    const struct {
        const char *name;
        QStringList args;
        uint32_t kind;
        bool print;
        bool copy;
        bool modify;
    } cases[] = {
        {"open.pdf", {}, IPDFDocSecurity::EncryptNone, true, true, true},
        {"rc4.pdf", {"u", "o", "128", "--use-aes=n", "--print=none"}, IPDFDocSecurity::EncryptRC4_128, false, true, true},
        {"aes128.pdf", {"u", "o", "128", "--use-aes=y", "--extract=n"}, IPDFDocSecurity::EncryptAES_128, true, false, true},
        {"aes256.pdf", {"u", "o", "256", "--modify=none", "--print=low"}, IPDFDocSecurity::EncryptAES_256, true, true, false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = c.args.isEmpty() ? m_base : encrypt(c.name, c.args);
        Ref<IPDFDocument> doc;
        ASSERT_EQ(IPDFDocument::Opened, openFile(file, c.args.isEmpty() ? "" : "u", &doc));
        auto security = Ref<IPDFDocSecurity>::adopt(doc->GetDocSecurity());
        EXPECT_EQ(c.kind, security->GetEncryptKind());
        // A document without passwords grants owner access; a user password does not.
        EXPECT_EQ(c.args.isEmpty(), security->IsOwner());
        auto options = Ref<IPDFAcrobatSecurityOptions>::adopt(security->GetAcrobatSecurityOptions());
        ASSERT_TRUE(options);
        // Bits are numbered from 1, as in the PDF standard: bit 3 is value 4 (print), bit 4 is
        // value 8 (modify) and bit 5 is value 16 (copy).
        EXPECT_EQ(c.print, options->IsPermissionBitSet(3));
        EXPECT_EQ(c.copy, options->IsPermissionBitSet(5));
        EXPECT_EQ(c.modify, options->IsPermissionBitSet(4));
        // Print types above 0 differ by quality, so both sides are reduced to 0 or 1. The aes256
        // row, with low quality only, must still give 1.
        EXPECT_EQ(c.print ? 1u : 0u, options->GetPrintAllowType() > 0 ? 1u : 0u);
        EXPECT_EQ(c.copy, options->GetCopyingEnabled());
        if (!c.args.isEmpty()) {
            // The same security object moves from user to owner rights without reopening the file.
            // The number is the password's length in bytes.
            EXPECT_TRUE(security->AuthenticateOwner("o", 1));
            EXPECT_TRUE(security->IsOwner());
        }
    }
}

// A failed attempt must not disturb the key already in use. The document is opened properly first,
// then given wrong passwords, then saved and read.
TEST_F(DocSecurity, FailedAuthenticationKeepsTheDocumentReadable)
{
    const QString file = encrypt("user.pdf", {"u", "o", "128", "--use-aes=y"});
    Ref<IPDFDocument> doc;
    ASSERT_EQ(IPDFDocument::Opened, openFile(file, "u", &doc));
    auto security = Ref<IPDFDocSecurity>::adopt(doc->GetDocSecurity());
    // The model's questions: empty passwords in both roles, a wrong one, the
    // user password as owner.
    EXPECT_FALSE(security->AuthenticateUser(nullptr, 0));
    EXPECT_FALSE(security->AuthenticateOwner("", 0));
    EXPECT_FALSE(security->AuthenticateOwner("nope", 4));
    EXPECT_FALSE(security->AuthenticateOwner("u", 1));
    // The right password still works after the failures, but gives user rights only.
    EXPECT_TRUE(security->AuthenticateUser("u", 1));
    EXPECT_FALSE(security->IsOwner());
    // Objects read after the failures still decrypt: save and compare text.
    const QString copy = m_dir.filePath("copy.pdf");
    // No security object is passed, so the copy keeps the file's encryption and still needs "u".
    ASSERT_TRUE(saveFile(doc.get(), copy));
    EXPECT_TRUE(qpdfChecks(copy, "u"));
    // Page 2 is the one whose contents include the empty stream, so its text also covers that case
    // under AES.
    EXPECT_EQ("Page 2", pageText(copy, 2, "u"));
}

// Goes through the algorithms from an open file to an encrypted one, then checks the result with
// qpdf and by opening it again with both passwords.
TEST_F(DocSecurity, UpdateIsWrittenAtSave)
{
    const struct {
        uint32_t algorithm;
        const char *revision;
        const char *method;
    } cases[] = {
        {IPDFDocSecurity::EncryptRC4_128, "R = 3", ""},
        {IPDFDocSecurity::EncryptAES_128, "R = 4", "AESv2"},
        {IPDFDocSecurity::EncryptAES_256, "R = 6", "AESv3"},
        {IPDFDocSecurity::EncryptAES_256_R6, "R = 6", "AESv3"},
    };
    // Passwords outside ASCII, in UTF-8, so that lengths in bytes and in characters differ: the
    // owner password has 7 characters but 10 bytes, the user password 4 characters but 5 bytes.
    const std::string owner = "\xC3\xB6wner-\xE2\x82\xAC";
    const std::string user = "us\xC3\xA9r";
    for (const auto &c : cases) {
        SCOPED_TRACE(c.algorithm);
        Ref<IPDFDocument> doc;
        ASSERT_EQ(IPDFDocument::Opened, openFile(m_base, "", &doc));
        auto security = Ref<IPDFDocSecurity>::adopt(doc->GetDocSecurity());
        auto options = Ref<IPDFAcrobatSecurityOptions>::adopt(security->GetAcrobatSecurityOptions());
        options->SetPrintAllowType(0);
        options->SetChangeAllowType(1);
        options->SetCopyingEnabled(false);
        options->SetContentAccessibility(true);
        const int32_t permissions = options->GetAcrobatPermissions();
        // Printing (4), changing contents (8), copying (16) and high-quality printing (0x800) must
        // be off. The next check passes if either accessibility (0x200) or assembly (0x400) is on;
        // qpdf confirms assembly further down.
        EXPECT_EQ(0, permissions & (4 | 8 | 16 | 0x800));
        EXPECT_NE(0, permissions & (0x200 | 0x400));
        // The base file has no password to prove, so the current one is null with length 0.
        ASSERT_TRUE(security->UpdateStandardSecurity(nullptr, 0, 0, c.algorithm, owner.data(), owner.size(),
                                                     user.data(), user.size(), permissions, true));
        const QString out = m_dir.filePath(QStringLiteral("updated-%1.pdf").arg(c.algorithm));
        ASSERT_TRUE(saveFile(doc.get(), out, security.get()));

        const QString shown = showEncryption(out, QString::fromStdString(owner));
        EXPECT_TRUE(shown.contains(c.revision)) << shown.toStdString();
        // The RC4 row has an empty method, and only its revision is checked.
        if (*c.method) {
            EXPECT_TRUE(shown.contains(QStringLiteral("stream encryption method: ") + c.method)) << shown.toStdString();
        }
        EXPECT_TRUE(shown.contains("print low resolution: not allowed")) << shown.toStdString();
        EXPECT_TRUE(shown.contains("extract for any purpose: not allowed")) << shown.toStdString();
        EXPECT_TRUE(shown.contains("modify document assembly: allowed")) << shown.toStdString();
        EXPECT_TRUE(qpdfChecks(out, QString::fromStdString(user)));

        Ref<IPDFDocument> reopened;
        // The empty password must be refused with the status that asks for one, not with a general
        // failure. openFile puts a new document in place for the next attempt.
        EXPECT_EQ(IPDFDocument::OpenNeedPassword, openFile(out, "", &reopened));
        ASSERT_EQ(IPDFDocument::Opened, openFile(out, user, &reopened));
        auto again = Ref<IPDFDocSecurity>::adopt(reopened->GetDocSecurity());
        EXPECT_FALSE(again->IsOwner());
        EXPECT_TRUE(again->AuthenticateOwner(owner.data(), owner.size()));
        EXPECT_TRUE(again->IsOwner());
    }
}

// Follows one document through refused updates, a save, the removal of its encryption by the owner
// and a last save without the security object.
TEST_F(DocSecurity, RemovingPasswordsWritesAnOpenFile)
{
    const QString file = encrypt("user.pdf", {"u", "o", "256", "--print=none"});
    Ref<IPDFDocument> doc;
    ASSERT_EQ(IPDFDocument::Opened, openFile(file, "u", &doc));
    auto security = Ref<IPDFDocSecurity>::adopt(doc->GetDocSecurity());
    // A password that opens nothing cannot change the security.
    EXPECT_FALSE(security->UpdateStandardSecurity("bad", 3, 0, 0, nullptr, 0, nullptr, 0, -4, true));
    // The user password opens the file but may not replace its security, here with -4, which sets
    // all permission bits except the lowest two.
    EXPECT_FALSE(security->UpdateStandardSecurity("u", 1, 0, 2, nullptr, 0, nullptr, 0, -4, true));
    // Knowing only the user password does not lift the owner's restrictions.
    EXPECT_FALSE(security->UpdateStandardSecurity("u", 1, 0, 0, nullptr, 0, nullptr, 0, security->GetPermissions(), true));
    const QString still = m_dir.filePath("still.pdf");
    ASSERT_TRUE(saveFile(doc.get(), still));
    // The refused updates left nothing behind: the copy has the same revision and still opens with
    // "u".
    EXPECT_TRUE(showEncryption(still, "u").contains("R = 6"));
    // Algorithm 0 with null passwords removes the encryption, and the owner password is what
    // permits it.
    ASSERT_TRUE(security->UpdateStandardSecurity("o", 1, 0, 0, nullptr, 0, nullptr, 0, security->GetPermissions(), true));
    const QString out = m_dir.filePath("open.pdf");
    ASSERT_TRUE(saveFile(doc.get(), out, security.get()));
    EXPECT_TRUE(showEncryption(out, {}).contains("File is not encrypted"));
    EXPECT_TRUE(qpdfChecks(out, {}));
    EXPECT_EQ("Page 1", pageText(out, 1));

    // Without an owner password of its own, the user password owns the file.
    const QString same = encrypt("same.pdf", {"u", "u", "256"});
    Ref<IPDFDocument> sameDoc;
    ASSERT_EQ(IPDFDocument::Opened, openFile(same, "u", &sameDoc));
    auto sameSecurity = Ref<IPDFDocSecurity>::adopt(sameDoc->GetDocSecurity());
    EXPECT_TRUE(sameSecurity->UpdateStandardSecurity("u", 1, 0, 0, nullptr, 0, nullptr, 0, -4, true));

    // Saving without a security object keeps the file's own encryption.
    const QString kept = m_dir.filePath("kept.pdf");
    // The removal accepted above lives in the security object, not in the document, so this save
    // of the same document is encrypted again.
    ASSERT_TRUE(saveFile(doc.get(), kept));
    EXPECT_TRUE(showEncryption(kept, "u").contains("R = 6"));
    EXPECT_TRUE(qpdfChecks(kept, "u"));
}

// Saves twice with one security object, as the first save must not use up or alter what the second
// needs. Each result is opened on its own.
TEST_F(DocSecurity, AddingPasswordsToAnOpenFileAndSavingTwice)
{
    Ref<IPDFDocument> doc;
    ASSERT_EQ(IPDFDocument::Opened, openFile(m_base, "", &doc));
    auto security = Ref<IPDFDocSecurity>::adopt(doc->GetDocSecurity());
    // An owner password with an empty user password: anyone can open the file, but with user
    // rights only.
    ASSERT_TRUE(security->UpdateStandardSecurity(nullptr, 0, 0, IPDFDocSecurity::EncryptAES_256, "own", 3, "", 0, -4, true));
    for (const char *name : {"first.pdf", "second.pdf"}) {
        const QString out = m_dir.filePath(name);
        ASSERT_TRUE(saveFile(doc.get(), out, security.get()));
        Ref<IPDFDocument> reopened;
        // No user password: opens without one, but only the owner password owns it.
        ASSERT_EQ(IPDFDocument::Opened, openFile(out, "", &reopened));
        auto again = Ref<IPDFDocSecurity>::adopt(reopened->GetDocSecurity());
        EXPECT_EQ(IPDFDocSecurity::EncryptAES_256, again->GetEncryptKind());
        EXPECT_FALSE(again->IsOwner());
        EXPECT_TRUE(qpdfChecks(out, {}));
        EXPECT_EQ("Page 2", pageText(out, 2));
    }
}

// Checks how the print, change, copy and accessibility settings turn into one permission number.
// No file is involved.
TEST_F(DocSecurity, AcrobatOptionsMakePermissionValues)
{
    auto doc = newDocument();
    ASSERT_TRUE(doc->Create());
    auto security = Ref<IPDFDocSecurity>::adopt(doc->GetDocSecurity());
    // With no encryption, -1 has all 32 bits set, so nothing is restricted.
    EXPECT_EQ(-1, security->GetPermissions());
    auto options = Ref<IPDFAcrobatSecurityOptions>::adopt(security->GetAcrobatSecurityOptions());
    // Full rights read back as the highest settings.
    EXPECT_EQ(2u, options->GetPrintAllowType());
    EXPECT_EQ(4u, options->GetChangeAllowType());
    const struct {
        uint32_t print;
        uint32_t change;
        bool copy;
        // 0x0C0 is in every row, as the PDF standard wants bits 7 and 8 set. Print 1 adds 0x004
        // and print 2 adds 0x804. Change 1 gives 0x400, change 2 gives 0x100 and change 3 gives
        // 0x120. The last row is 0x0C0 + 0x400 + 0x100 + 0x020 + 0x008, with 0x010 for copying,
        // which makes 0x5F8.
        uint32_t bits; // of the twelve permission bits
    } cases[] = {
        {0, 0, false, 0x0C0},
        {1, 0, false, 0x0C4},
        {2, 0, false, 0x8C4},
        {0, 1, false, 0x4C0},
        {0, 2, false, 0x1C0},
        {0, 3, false, 0x1E0},
        {0, 4, true, 0x5F8},
    };
    for (const auto &c : cases) {
        // One options object serves all rows, so all four settings are written each time and
        // nothing carries over from the row before.
        ASSERT_TRUE(options->SetPrintAllowType(c.print));
        ASSERT_TRUE(options->SetChangeAllowType(c.change));
        ASSERT_TRUE(options->SetCopyingEnabled(c.copy));
        ASSERT_TRUE(options->SetContentAccessibility(false));
        const uint32_t p = uint32_t(options->GetAcrobatPermissions());
        EXPECT_EQ(c.bits, p & 0xFFF) << c.print << "/" << c.change;
        // The upper 20 bits stay set, which makes the signed value negative: the first row is
        // 0xFFFFF0C0, or -3904.
        EXPECT_EQ(0xFFFFF000u, p & 0xFFFFF000u);
    }
    // One above the highest settings, 2 and 4, must be refused.
    EXPECT_FALSE(options->SetPrintAllowType(3));
    EXPECT_FALSE(options->SetChangeAllowType(5));
}

} // namespace

} // namespace doc_security_tests
