// Page operations on restricted documents, page extraction decided from the
// permission bits, and undo of a deletion bringing back the page itself.

#include "document/GXPDFDocSecurity.h"
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"
#include "ModelDocFixtures.h"
#include "testsupport/PdfBuilder.h"
#include "testsupport/TestSupport.h"
#include "undo/UndoManager.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace page_operation_safety_tests {

using namespace modeldoc;

namespace {

// Returns null when the document cannot be made or openPassword answers anything but 1, so callers
// assert on the result. The bytes are read from path, and only afterwards is the document given
// shownName as its file path. A test can therefore make one file on disk appear under a different
// name or extension.
std::shared_ptr<GXPDFDocument> openAs(const QString &path, const QString &password, const QString &shownName)
{
    auto doc = GXPDFDocument::newDocument();
    if (!doc || doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), password) != 1)
        return nullptr;
    doc->setFilePath(shownName);
    return doc;
}

class PageOperationSafety : public ::testing::Test {
protected:
    // Runs before each test on a fresh fixture. The three numbered pages written here are the
    // input of every encrypt call, so a failed write must stop the test before its body runs.
    void SetUp() override
    {
        plain = dir.filePath(QStringLiteral("plain.pdf"));
        ASSERT_TRUE(writeFile(plain, makeNumberedPdf(3)));
    }
    // Encrypts the plain file through qpdf with user password "u", the given owner password and a
    // 256-bit key, and returns the new path. The restriction options must stand before the "--"
    // that closes the encryption arguments. A qpdf failure is reported with EXPECT because ASSERT
    // cannot be used in a function that returns a value, so the path comes back even then.
    QString encrypt(const QString &name, const QStringList &options, const QString &owner = QStringLiteral("o"))
    {
        const QString out = dir.filePath(name);
        QByteArray log;
        EXPECT_EQ(0, qpdf(QStringList{QStringLiteral("--encrypt"), QStringLiteral("u"), owner, QStringLiteral("256")}
                              + options + QStringList{QStringLiteral("--"), plain, out},
                          &log))
            << log.constData();
        return out;
    }

    QTemporaryDir dir;
    QString plain;
};

TEST_F(PageOperationSafety, RestrictedDocumentsRefuseAssemblyWhateverTheExtensionsCase)
{
    const QString locked = encrypt(QStringLiteral("locked.pdf"), {QStringLiteral("--modify=none"),
                                                                   QStringLiteral("--extract=n")});
    // One locked file serves all cases, so only the password and the shown name vary. "u" opens it
    // as user, where the restrictions bind, and "o" opens it as owner, where they do not. A name
    // with an odd-case extension, or with none, must not change the answer.
    const struct {
        const char *password;
        const char *shownName;
        bool allowed;
    } cases[] = {
        {"u", "LOCKED.PDF", false},
        {"u", "locked.Pdf", false},
        {"u", "locked", false},
        {"o", "LOCKED.PDF", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.password) + " " + c.shownName);
        auto doc = openAs(locked, QString::fromLatin1(c.password), dir.filePath(QString::fromLatin1(c.shownName)));
        ASSERT_TRUE(doc);
        auto pages = doc->pageManager();
        // The source of the inserted page is unencrypted, so a refused insertion can only come
        // from the receiving document's restrictions.
        auto other = openAs(plain, QString(), plain);
        ASSERT_TRUE(other);

        const QString extracted = dir.filePath(QStringLiteral("extracted.pdf"));
        // The cases share one output path. Clearing it first makes the existence check below speak
        // for this case alone.
        QFile::remove(extracted);
        EXPECT_EQ(c.allowed, pages->extractPagesFileNameProgress({pages->pageAtIndex(0)}, extracted, nullptr));
        EXPECT_EQ(c.allowed, QFile::exists(extracted));

        EXPECT_EQ(c.allowed, pages->insertPagesPosProgress({other->pageManager()->pageAtIndex(0)}, 0, nullptr));
        // An owner's insertion takes the count from 3 to 4. A refusal must leave the list as it
        // was, not merely return false.
        EXPECT_EQ(c.allowed ? 4 : 3, pages->count());
        if (c.allowed) {
            // Undoing the insertion is a deletion, allowed to the owner too.
            doc->undoManager()->undo();
            EXPECT_EQ(3, pages->count());
        }

        // Both branches arrive here with three pages, the owner's because of the undo above, so an
        // allowed deletion leaves 2 and a refused one 3.
        EXPECT_EQ(c.allowed, pages->deletePagesProgress({pages->pageAtIndex(1)}, nullptr));
        EXPECT_EQ(c.allowed ? 2 : 3, pages->count());
    }
}

TEST_F(PageOperationSafety, PageExtractionFollowsTheExtractBitAsQpdfReportsIt)
{
    // The table holds no expected results, since those are worked out below from what qpdf says
    // about each file. Modify options are mixed in to show that extraction depends on the extract
    // bit and not on them.
    const struct {
        const char *name;
        QStringList options;
        const char *owner;
    } cases[] = {
        {"all.pdf", {}, "o"},
        {"noextract.pdf", {QStringLiteral("--extract=n")}, "o"},
        {"nomodify.pdf", {QStringLiteral("--modify=none")}, "o"},
        {"nothing.pdf", {QStringLiteral("--modify=none"), QStringLiteral("--extract=n")}, "o"},
        {"assembly.pdf", {QStringLiteral("--modify=assembly"), QStringLiteral("--extract=n")}, "o"},
        {"annotate.pdf", {QStringLiteral("--modify=annotate")}, "o"},
        {"sameowner.pdf", {QStringLiteral("--extract=n")}, "u"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = encrypt(QString::fromLatin1(c.name), c.options, QString::fromLatin1(c.owner));
        QByteArray shown;
        ASSERT_EQ(0, qpdf({QStringLiteral("--show-encryption"), QStringLiteral("--password=u"), file}, &shown));
        // When the owner password is also "u", opening with "u" grants owner rights. So
        // sameowner.pdf must allow extraction although it was encrypted with --extract=n.
        const bool owns = QLatin1String(c.owner) == QLatin1String("u");
        // The search text includes the colon, so qpdf's "not allowed" does not match. For
        // noextract.pdf both operands are false and the document must refuse.
        const bool extract = owns || shown.contains("extract for any purpose: allowed");
        auto doc = openAs(file, QStringLiteral("u"), file);
        ASSERT_TRUE(doc);
        EXPECT_EQ(extract, doc->docSecurity()->canExtractPage()) << shown.constData();
    }
}

TEST_F(PageOperationSafety, UndoOfADeletionBringsBackThePageWithItsAnnotations)
{
    const QString annotated = dir.filePath(QStringLiteral("annotated.pdf"));
    // Objects are numbered from 1 in list order, as the references show: the pages are objects 3,
    // 4 and 5, and the note is object 6. The note names its page through /P, which is checked
    // again after saving.
    ASSERT_TRUE(writeFile(annotated, qwtest::pdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>",
         "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [6 0 R] >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
         "<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /Contents (remember me) /P 4 0 R >>"},
        "%PDF-1.7\n")));
    // Both ways of removing a page must undo alike. Each round opens the file anew, so neither
    // sees the other's changes.
    for (const bool single : {false, true}) {
        SCOPED_TRACE(single ? "removePage" : "deletePages");
        auto doc = openAs(annotated, QString(), annotated);
        ASSERT_TRUE(doc);
        auto pages = doc->pageManager();
        // Holding the pointer and the object number across the deletion lets the checks below tell
        // the original page from an equal-looking copy.
        const auto second = pages->pageAtIndex(1);
        const uint32_t id = second->pdfPageObject()->GetID();
        ASSERT_TRUE(single ? pages->removePage(second) : pages->deletePagesProgress({second}, nullptr));
        EXPECT_EQ(2, pages->count());
        doc->undoManager()->undo();
        ASSERT_EQ(3, pages->count());
        EXPECT_EQ(second, pages->pageAtIndex(1));
        EXPECT_EQ(id, pages->pageAtIndex(1)->pdfPageObject()->GetID());

        const QString out = dir.filePath(QStringLiteral("undone.pdf"));
        ASSERT_TRUE(doc->saveToPathSecurityProgress(out, nullptr, nullptr));
        qwtest::keepOutput(out);
        QByteArray json;
        ASSERT_EQ(0, qpdf({QStringLiteral("--json=2"), QStringLiteral("--json-key=pages"),
                           QStringLiteral("--json-key=qpdf"), out}, &json));
        const QJsonObject root = QJsonDocument::fromJson(json).object();
        // The page list counts from 0, so entry 1 is the restored page, given as a reference such
        // as "4 0 R". The save is expected to keep the engine's object number.
        const QString pageRef = root["pages"].toArray().at(1).toObject()["object"].toString();
        EXPECT_EQ(QStringLiteral("%1 0 R").arg(id), pageRef);
        // In qpdf's JSON version 2 the second element of the "qpdf" array maps keys such as "obj:4
        // 0 R" to objects. References are plain strings, so adding "obj:" to one finds its target.
        const QJsonObject objects = root["qpdf"].toArray().at(1).toObject();
        const QJsonArray annots = objects["obj:" + pageRef].toObject()["value"].toObject()["/Annots"].toArray();
        // This must be fatal, because the next line reads element 0.
        ASSERT_EQ(1, annots.size());
        const QJsonObject note = objects["obj:" + annots.at(0).toString()].toObject()["value"].toObject();
        // The "u:" prefix is how qpdf's JSON marks a text string; it is not part of the note.
        EXPECT_EQ(QStringLiteral("u:remember me"), note["/Contents"].toString());
        EXPECT_EQ(pageRef, note["/P"].toString());
    }
}

// A save clears the undo actions; the removed page itself stays usable.
TEST_F(PageOperationSafety, ARemovedPageGoesBackWholeAfterASave)
{
    const QString annotated = dir.filePath(QStringLiteral("annotated.pdf"));
    // Page 4 holds note 5 and its pop-up 6, which point at each other and back at the page. That
    // ring of references must vanish from the first save and be whole again in the second.
    ASSERT_TRUE(writeFile(annotated, qwtest::pdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>",
         "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Annots [5 0 R 6 0 R] >>",
         "<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /Contents (remember me) /P 4 0 R /Popup 6 0 R >>",
         "<< /Type /Annot /Subtype /Popup /Rect [40 40 90 90] /Parent 5 0 R /P 4 0 R >>"},
        "%PDF-1.7\n")));
    auto doc = openAs(annotated, QString(), annotated);
    ASSERT_TRUE(doc);
    auto pages = doc->pageManager();
    const auto second = pages->pageAtIndex(1);
    const uint32_t id = second->pdfPageObject()->GetID();
    // The page variable still holds the removed page, and that is what makes putting it back
    // possible once the undo action is gone.
    ASSERT_TRUE(pages->removePage(second));

    const QString first = dir.filePath(QStringLiteral("without.pdf"));
    ASSERT_TRUE(doc->saveToPathSecurityProgress(first, nullptr, nullptr));
    qwtest::keepOutput(first);
    QFile written(first);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    const QByteArray bytes = written.readAll();
    EXPECT_FALSE(bytes.contains("remember me")) << "the removed page's note stays out of the file";
    EXPECT_FALSE(bytes.contains("/Popup")) << "so does its pop-up";

    EXPECT_FALSE(doc->undoManager()->canUndo());
    // One page is left, so index 1 appends. The page belongs to this document, so the same object
    // with the same number is expected back, not a copy.
    ASSERT_TRUE(pages->insertPagesPosProgress({second}, 1, nullptr));
    ASSERT_EQ(2, pages->count());
    EXPECT_EQ(second, pages->pageAtIndex(1));
    EXPECT_EQ(id, pages->pageAtIndex(1)->pdfPageObject()->GetID());

    const QString out = dir.filePath(QStringLiteral("undone.pdf"));
    ASSERT_TRUE(doc->saveToPathSecurityProgress(out, nullptr, nullptr));
    qwtest::keepOutput(out);
    QByteArray json;
    ASSERT_EQ(0, qpdf({QStringLiteral("--json=2"), QStringLiteral("--json-key=pages"),
                       QStringLiteral("--json-key=qpdf"), out}, &json));
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    const QString pageRef = root["pages"].toArray().at(1).toObject()["object"].toString();
    EXPECT_EQ(QStringLiteral("%1 0 R").arg(id), pageRef);
    const QJsonObject objects = root["qpdf"].toArray().at(1).toObject();
    const QJsonArray annots = objects["obj:" + pageRef].toObject()["value"].toObject()["/Annots"].toArray();
    ASSERT_EQ(2, annots.size());
    const QJsonObject note = objects["obj:" + annots.at(0).toString()].toObject()["value"].toObject();
    EXPECT_EQ(QStringLiteral("u:remember me"), note["/Contents"].toString());
    EXPECT_EQ(pageRef, note["/P"].toString());
    // Following the links both ways, pop-up to note by /Parent and note to pop-up by /Popup, shows
    // that the two came back joined and not as separate objects.
    const QJsonObject popup = objects["obj:" + annots.at(1).toString()].toObject()["value"].toObject();
    EXPECT_EQ(QStringLiteral("/Popup"), popup["/Subtype"].toString());
    EXPECT_EQ(annots.at(0).toString(), popup["/Parent"].toString());
    EXPECT_EQ(annots.at(1).toString(), note["/Popup"].toString());
}

} // namespace

} // namespace page_operation_safety_tests
