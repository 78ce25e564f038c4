// Real-world signed files: our integrity verdict agrees with pdfsig's.

#include "SignatureFixtures.h"
#include "../form/FormFixtures.h"
#include "signature/GXPDFSignatureManager.h"
#include "testsupport/TestSupport.h"

#include <QFile>

#include <gtest/gtest.h>

namespace signature_corpus_tests {

// Checks in two steps: pdfsig's verdict must match the table, then ours must match pdfsig's. A
// mismatch in the first step therefore points to the tool or the corpus file, not to our verifier.
TEST(SignatureCorpus, IntegrityAgreesWithPdfsig)
{
    struct Row {
        const char *file;
        bool intact;
    };
    const Row rows[] = {
        {"qpdf-qpdf_qtest_qpdf_digitally-signed.pdf", true},
        {"pdfjs-issue16553.pdf", true},
        {"pdfjs-xfa_filled_imm1344e.pdf", false},
    };
    // Files that are absent are passed over one by one; the test counts as skipped only when none
    // of them was found.
    bool any = false;
    for (const Row &row : rows) {
        SCOPED_TRACE(row.file);
        const QString path = qwtest::corpusPath(QStringLiteral("pdf/") + QLatin1String(row.file));
        if (!QFile::exists(path))
            continue;
        any = true;
        const QByteArray report = sigfix::pdfsig(path);
        const bool pdfsigIntact = report.contains("Signature is Valid.");
        EXPECT_EQ(pdfsigIntact, row.intact) << report.constData();
        auto doc = formfix::openDocument(path);
        // A file that does not open, or has no signature value, ends the whole test, so the rows
        // after it are not tried.
        ASSERT_TRUE(doc);
        auto sig = sigfix::signatureOf(doc);
        ASSERT_TRUE(sig);
        const QVariantMap verdict = GXPDFSignatureManager::share()->verifyPDFSignature(path, sig.get());
        // The integrity result is compared apart from trust, since an intact signature may still
        // come from an expired certificate.
        EXPECT_EQ(verdict.value(QStringLiteral("result")).toBool(), pdfsigIntact)
            << qPrintable(verdict.value(QStringLiteral("trustError")).toString());
        // Their certificates expired long ago.
        EXPECT_FALSE(verdict.value(QStringLiteral("trusted")).toBool());
    }
    if (!any)
        GTEST_SKIP() << "no corpus";
}

} // namespace signature_corpus_tests
