// Attachment names and other PDF text strings outside ASCII, written by us
// and by qpdf, read back equal both ways.

#include "bookmark/GXPDFBookmarkItem.h"
#include "bookmark/GXPDFBookmarkManager.h"
#include "document/GXPDFDocument.h"
#include "attachment/GXPDFEmbeddedFile.h"
#include "attachment/GXPDFFileManager.h"
#include "attachment/GXPDFFileSpecification.h"
#include "values/strings/GXPDFStream.h"
#include "ModelDocFixtures.h"
#include "testsupport/TestSupport.h"

#include <vellum/FileSpec.h>
#include <vellum/Ref.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace attachment_names_tests {

using namespace modeldoc;

namespace {

// The tests lean on positions in this list: entry 1 is the one renamed, entry 0 the one offered
// twice, and indexOf() numbers the payload files, so the names must stay distinct. The bookmark
// test compares against this order, the attachment tests against a sorted copy.
const QStringList kNames = {
    QString::fromUtf8("r\u00e9sum\u00e9 \u00bd.txt"),  // Latin-1 range: PDFDocEncoding
    QString::fromUtf8("\u5831\u544a.txt"),             // CJK: UTF-16
    QString::fromUtf8("party \U0001F389.txt"),         // outside the BMP: a surrogate pair
    QStringLiteral("plain.txt"),
};

// Uses EXPECT because an ASSERT returns without a value and does not compile in a function that
// returns one. A failed open is therefore recorded, and the document is still handed to the
// caller.
std::shared_ptr<GXPDFDocument> openDoc(const QString &path)
{
    auto doc = GXPDFDocument::newDocument();
    EXPECT_EQ(1, doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()));
    return doc;
}

// Sorted, so that a comparison tells which names are there and how often, whatever index each one
// got in the manager.
QStringList namesOf(GXPDFFileManager &files)
{
    QStringList names;
    for (long i = 0; i < files.size(); ++i)
        names << files.fileNameAtIndex(i);
    names.sort();
    return names;
}

// Asks qpdf for the attachment keys in a file and returns them sorted, to be compared with
// namesOf() or sorted(kNames). A qpdf failure is recorded, and whatever it printed is still
// parsed.
QStringList qpdfListed(const QString &path)
{
    QByteArray out;
    EXPECT_EQ(0, qpdf({QStringLiteral("--list-attachments"), path}, &out));
    QStringList names;
    for (const QString &line : QString::fromUtf8(out).split(QLatin1Char('\n'))) {
        // "key -> object"
        const qsizetype arrow = line.indexOf(QLatin1String(" -> "));
        // A line without an arrow gives -1 and an empty key gives 0, so both are dropped, as are
        // indented lines. From "plain.txt -> 12,0" the first nine characters remain. The first
        // arrow counts, so a name that itself held " -> " would be cut short.
        if (arrow > 0 && !line.startsWith(QLatin1Char(' ')))
            names << line.left(arrow);
    }
    names.sort();
    return names;
}

// Takes its list by value, so the shared kNames keeps the order the bookmark test depends on.
QStringList sorted(QStringList names)
{
    names.sort();
    return names;
}

} // namespace

// Checks the same names at three stages: in the open model, in the saved file through qpdf, and in
// a second document read back from that file. A fault in writing thus shows apart from one in
// reading.
TEST(GXPDFAttachmentNames, WrittenByUsReadByQpdfAndBack)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in.pdf");
    ASSERT_TRUE(writeFile(in, makeNumberedPdf(1)));
    const QString source = dir.filePath("data.bin");
    ASSERT_TRUE(writeFile(source, "content"));
    auto doc = openDoc(in);
    auto files = GXPDFFileManager::pdfObject(doc.get());
    ASSERT_TRUE(files);
    for (const QString &name : kNames) {
        SCOPED_TRACE(name.toStdString());
        auto spec = GXPDFFileSpecification::pdfObject(doc.get());
        ASSERT_TRUE(spec);
        // The specification carries two names of its own besides the key given to
        // appendFileSpec(). Both are set, because both are read back after the file is reopened.
        spec->setUnicodeFileName(name);
        spec->setLocalFileName(name);
        // Each file its own payload, to see that a lookup finds the right one.
        const QString payload = dir.filePath(QStringLiteral("payload%1.bin").arg(kNames.indexOf(name)));
        ASSERT_TRUE(writeFile(payload, "payload of " + name.toUtf8()));
        spec->newEmbeddedFile()->setPdfStream(GXPDFStream::pdfObjectMode(payload, 0));
        ASSERT_TRUE(files->appendFileSpec(name, spec));
        // Asserted before the next line dereferences the result, so a failed lookup ends the test
        // instead of crashing it.
        ASSERT_TRUE(files->fileByName(name));
        EXPECT_EQ(name, files->fileByName(name)->unicodeFileName());
    }
    EXPECT_EQ(sorted(kNames), namesOf(*files));

    const QString out = dir.filePath("names-ours.pdf");
    ASSERT_TRUE(doc->saveToPathSecurityProgress(out, nullptr, nullptr));
    qwtest::keepOutput(out);
    EXPECT_EQ(sorted(kNames), qpdfListed(out));
    // Readers search the name tree by its keys' order: each name is found.
    for (const QString &name : kNames) {
        SCOPED_TRACE(name.toStdString());
        QByteArray shown;
        const QStringList args = {QStringLiteral("--show-attachment=") + name, out};
        EXPECT_EQ(0, qwtest::runTool(QStringLiteral("qpdf"), args, &shown));
        EXPECT_EQ("payload of " + name.toUtf8(), shown);
    }

    // From here on the names come from the saved bytes and not from the model that wrote them. The
    // manager is fetched again as well, since the earlier one was made for the previous document.
    doc = openDoc(out);
    files = GXPDFFileManager::pdfObject(doc.get());
    EXPECT_EQ(sorted(kNames), namesOf(*files));
    for (const QString &name : kNames) {
        SCOPED_TRACE(name.toStdString());
        auto spec = files->fileByName(name);
        ASSERT_TRUE(spec);
        EXPECT_EQ(name, spec->unicodeFileName());
        EXPECT_EQ(name, spec->localFileName());
    }
    // The engine answers one kept name per attached file, not one more per call.
    auto list = nsVellum::Ref<nsVellum::IPDFFileSpecs>::adopt(nsVellum::GetPdfFileSpecs(doc->pdfDocumentObject()));
    ASSERT_TRUE(list);
    nsVellum::IPDFByteString *kept = list->GetFileName(0);
    ASSERT_TRUE(kept);
    // Compared by address and not by content: a fresh string with equal bytes on each call would
    // fail here.
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(kept, list->GetFileName(0));
    // One shared object refilled on each call would pass the loop above; a different address for
    // the second file rules that out.
    EXPECT_NE(kept, list->GetFileName(1));

    // Renaming to and from names outside ASCII.
    EXPECT_TRUE(files->replaceFileNameNewName(kNames[1], QString::fromUtf8("\u65b0\u3057\u3044.txt")));
    // The old key has to stop matching, otherwise the rename would only have added a second entry.
    EXPECT_FALSE(files->fileByName(kNames[1]));
    EXPECT_TRUE(files->fileByName(QString::fromUtf8("\u65b0\u3057\u3044.txt")));
}

TEST(GXPDFAttachmentNames, WrittenByQpdfReadByUs)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in.pdf");
    ASSERT_TRUE(writeFile(in, makeNumberedPdf(1)));
    const QString source = dir.filePath("data.bin");
    ASSERT_TRUE(writeFile(source, "content"));
    QString current = in;
    // Each round reads the file of the round before and writes a new one, q0.pdf to q3.pdf, so the
    // last file holds all the names. The path moves on only after qpdf has succeeded.
    for (int i = 0; i < kNames.size(); ++i) {
        const QString next = dir.filePath(QStringLiteral("q%1.pdf").arg(i));
        // Without --key and --filename qpdf would take both from the source path, and each round
        // would add the same "data.bin". The lone "--" ends the options that belong to
        // --add-attachment, so the next argument is the output file.
        ASSERT_EQ(0, qpdf({current, QStringLiteral("--add-attachment"), source, QStringLiteral("--key=") + kNames[i],
                           QStringLiteral("--filename=") + kNames[i], QStringLiteral("--"), next}));
        current = next;
    }
    qwtest::keepOutput(current, QStringLiteral("names-qpdf.pdf"));

    auto doc = openDoc(current);
    auto files = GXPDFFileManager::pdfObject(doc.get());
    ASSERT_TRUE(files);
    EXPECT_EQ(sorted(kNames), namesOf(*files));
    for (const QString &name : kNames) {
        SCOPED_TRACE(name.toStdString());
        auto spec = files->fileByName(name);
        ASSERT_TRUE(spec);
        EXPECT_EQ(name, spec->unicodeFileName());
    }
    // Adding one of ours keeps the keys qpdf wrote readable to qpdf.
    auto spec = GXPDFFileSpecification::pdfObject(doc.get());
    // No name is set on this specification. The one passed to appendFileSpec() becomes the key,
    // and keys are what qpdfListed() collects.
    spec->newEmbeddedFile()->setPdfStream(GXPDFStream::pdfObjectMode(source, 0));
    const QString added = QString::fromUtf8("\u00fcber.txt");
    ASSERT_TRUE(files->appendFileSpec(added, spec));
    EXPECT_FALSE(files->appendFileSpec(kNames[0], spec)); // compared decoded: already there
    const QString out = dir.filePath("names-mixed.pdf");
    ASSERT_TRUE(doc->saveToPathSecurityProgress(out, nullptr, nullptr));
    qwtest::keepOutput(out);
    // Five names are expected: the four from qpdf and the added one. A refused duplicate that
    // still left an entry behind would show up here as a sixth.
    EXPECT_EQ(sorted(kNames + QStringList{added}), qpdfListed(out));
}

TEST(GXPDFTextStrings, BookmarkTitlesReadEqualByMutool)
{
    QTemporaryDir dir;
    const QString in = dir.filePath("in.pdf");
    ASSERT_TRUE(writeFile(in, makeNumberedPdf(1)));
    auto doc = openDoc(in);
    auto manager = GXPDFBookmarkManager::pdfObject(doc.get());
    ASSERT_TRUE(manager);
    GXPDFBookmarkManager::Item after;
    // Each new bookmark goes behind the one made before it, starting from an empty item. That
    // chain gives the outline the order of kNames, which the last comparison checks without
    // sorting.
    for (const QString &title : kNames) {
        after = manager->createBookmarkInsertAfter(nullptr, after);
        ASSERT_TRUE(after);
        after->setTitle(title);
    }
    const QString out = dir.filePath("titles.pdf");
    ASSERT_TRUE(doc->saveToPathSecurityProgress(out, nullptr, nullptr));
    qwtest::keepOutput(out);

    // mutool lists each title decoded, in quotes.
    QByteArray outline;
    ASSERT_EQ(0, qwtest::runTool(QStringLiteral("mutool"), {QStringLiteral("show"), out, QStringLiteral("outline")}, &outline));
    const QString listed = QString::fromUtf8(outline);
    for (const QString &title : kNames) {
        SCOPED_TRACE(title.toStdString());
        // The quotes are part of the search, so a title that is merely contained in a longer one
        // does not count as found.
        EXPECT_TRUE(listed.contains(QLatin1Char('"') + title + QLatin1Char('"'))) << listed.toStdString();
    }
    // Reads the top level of the outline back from the saved file: the null parent here matches
    // the null parent given when the bookmarks were made.
    doc = openDoc(out);
    QStringList titles;
    for (const auto &item : GXPDFBookmarkManager::pdfObject(doc.get())->childItems(nullptr))
        titles << item->title();
    EXPECT_EQ(kNames, titles);
}

} // namespace attachment_names_tests
