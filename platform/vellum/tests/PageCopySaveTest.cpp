// What a save writes: only what the document still reaches; pages copied
// with their annotations and fields; removed pages put back as themselves.

#include "DocTestSupport.h"
#include "vellum/DocPages.h"
#include "vellum/FileSpec.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <QTemporaryDir>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace page_copy_save_tests {

using namespace doctest;

namespace {

Ref<IPDFDocPages> pagesOf(IPDFDocument *doc) { return Ref<IPDFDocPages>::adopt(doc->GetDocPages()); }

// The file as MuPDF's cleaner writes it: every stream decompressed and every
// object kept, reachable or not.
QByteArray decompressedKeepingAll(const QString &file)
{
    // The tool is run without its garbage-collecting option, so bytes that a save left behind in
    // an unreachable object still show up here. Decompressing lets the tests look for payloads
    // with a plain byte search.
    const QString clean = file + ".clean.pdf";
    QByteArray err;
    EXPECT_EQ(0, qwtest::runTool("mutool", {"clean", "-d", file, clean}, nullptr, &err)) << err.constData();
    qwtest::keepOutput(clean);
    return readFile(clean);
}

void expectQpdfChecks(const QString &file)
{
    // qpdf exits with a nonzero code for warnings as well as errors, so a file it can read but
    // complains about fails here too. Its output becomes the failure message.
    QByteArray out;
    EXPECT_EQ(0, qwtest::runTool("qpdf", {"--check", file}, &out)) << out.constData();
}

// qpdf's view of every object: "obj:N 0 R" -> dictionary (a stream's dict).
QJsonObject objectsOf(const QString &file)
{
    QByteArray out;
    qwtest::runTool("qpdf", {"--json=2", "--json-key=qpdf", file}, &out);
    // The "qpdf" value is an array whose first element is header data and whose second is the
    // object map. The exit code is not looked at: if the tool gives no output, each step yields an
    // empty value and the caller gets an empty object.
    const QJsonObject all = QJsonDocument::fromJson(out).object().value("qpdf").toArray().at(1).toObject();
    QJsonObject dicts;
    for (auto it = all.begin(); it != all.end(); ++it) {
        const QJsonObject entry = it.value().toObject();
        // Dropping the four characters of "obj:" turns "obj:7 0 R" into "7 0 R", the form in which
        // qpdf writes references inside dictionaries. A reference read from one dictionary can
        // therefore be used directly as the key of the next.
        dicts.insert(it.key().mid(4), entry.contains("stream") ? entry["stream"].toObject()["dict"] : entry["value"]);
    }
    return dicts;
}

// The strings come in page order and have the same "N 0 R" form as the keys of objectsOf, so
// refs[1] looks up the second page's dictionary.
QStringList pageRefs(const QString &file)
{
    QByteArray out;
    qwtest::runTool("qpdf", {"--json=2", "--json-key=pages", file}, &out);
    QStringList refs;
    for (const auto &page : QJsonDocument::fromJson(out).object().value("pages").toArray())
        refs << page.toObject().value("object").toString();
    return refs;
}

// fullname -> page numbers of its widgets, from qpdf's form view.
QMap<QString, QList<int>> widgetsByField(const QString &file)
{
    QByteArray out;
    qwtest::runTool("qpdf", {"--json=2", "--json-key=acroform", file}, &out);
    QMap<QString, QList<int>> fields;
    const auto list = QJsonDocument::fromJson(out).object()["acroform"].toObject()["fields"].toArray();
    // qpdf lists a field once for each widget, so the page numbers are appended: a group with
    // widgets on pages 1 and 4 comes up twice under one name and ends as {1, 4}.
    for (const auto &field : list)
        fields[field.toObject()["fullname"].toString()].append(field.toObject()["pageposfrom1"].toInt());
    return fields;
}

// Page 1 carries a link to page 2, a link to page 3, a note with its popup,
// a text field and one widget of a radio group.
QByteArray annotatedSource()
{
    // An object's number is its place in the list, so inserting one in the middle means
    // renumbering the references. The links name their targets in two ways, object 7 by /Dest and
    // object 11 by a /GoTo action. Object 9, the group, is not in /Annots; the page reaches it
    // only through the /Parent of widget 10.
    return buildPdf({
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [8 0 R 9 0 R] >> >>",
        "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 6 0 R "
        "/Annots [7 0 R 8 0 R 10 0 R 11 0 R 12 0 R 13 0 R] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] >>",
        streamObject("", "0 0 1 rg 10 10 50 50 re f"),
        "<< /Type /Annot /Subtype /Link /Rect [0 0 20 20] /P 3 0 R /Dest [4 0 R /Fit] >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (alpha) /Rect [30 30 90 50] /P 3 0 R >>",
        "<< /FT /Btn /Ff 49152 /T (group) /V /A /Kids [10 0 R] >>",
        "<< /Type /Annot /Subtype /Widget /Parent 9 0 R /AS /A /Rect [100 30 120 50] /P 3 0 R >>",
        "<< /Type /Annot /Subtype /Link /Rect [20 0 40 20] /P 3 0 R /A << /S /GoTo /D [5 0 R /Fit] >> >>",
        "<< /Type /Annot /Subtype /Text /Rect [50 100 70 120] /Contents (note) /P 3 0 R /Popup 13 0 R >>",
        "<< /Type /Annot /Subtype /Popup /Rect [80 100 180 160] /Parent 12 0 R /P 3 0 R >>",
    });
}

// One page with a text field "name" and a radio group "group" of its own.
QByteArray formTarget()
{
    // Both field names repeat those of annotatedSource to force a collision. "name" is field and
    // widget in one object, while "group" keeps its widget apart under /Kids and so can take in
    // another.
    return buildPdf({
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 5 0 R] >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Annots [4 0 R 6 0 R] >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (beta) /Rect [30 30 90 50] /P 3 0 R >>",
        "<< /FT /Btn /Ff 49152 /T (group) /V /B /Kids [6 0 R] >>",
        "<< /Type /Annot /Subtype /Widget /Parent 5 0 R /AS /Off /Rect [130 30 150 50] /P 3 0 R >>",
    });
}

// Each test gets its own fixture and so its own directory, which is deleted with the fixture.
// Documents held in local variables of a test body are released before that.
class PageCopySave : public ::testing::Test {
protected:
    QString write(const QString &name, const QByteArray &pdf)
    {
        const QString path = m_dir.filePath(name);
        EXPECT_TRUE(writeFile(path, pdf));
        return path;
    }
    // A failed opening is recorded without ending the test, so the caller may get back an empty
    // reference.
    Ref<IPDFDocument> open(const QString &path)
    {
        Ref<IPDFDocument> doc;
        EXPECT_EQ(IPDFDocument::Opened, openFile(path, "", &doc));
        return doc;
    }
    QString save(IPDFDocument *doc, const QString &name)
    {
        const QString out = m_dir.filePath(name);
        EXPECT_TRUE(saveFile(doc, out));
        qwtest::keepOutput(out);
        return out;
    }

    QTemporaryDir m_dir;
};

TEST_F(PageCopySave, RemovedAttachmentAndPageLeaveNoBytesBehind)
{
    // Pages are objects 3 and 8. Each payload marker stands only inside a stream, so finding it in
    // the saved file means that stream was written.
    const QString source = write("attached.pdf", buildPdf({
        "<< /Type /Catalog /Pages 2 0 R /Names << /EmbeddedFiles << /Names [(gone.txt) 4 0 R (kept.txt) 6 0 R] >> >> >>",
        "<< /Type /Pages /Kids [3 0 R 8 0 R] /Count 2 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>",
        "<< /Type /Filespec /F (gone.txt) /EF << /F 5 0 R >> >>",
        streamObject("/Type /EmbeddedFile", "GONE-PAYLOAD-4711"),
        "<< /Type /Filespec /F (kept.txt) /EF << /F 7 0 R >> >>",
        streamObject("/Type /EmbeddedFile", "KEPT-PAYLOAD-0815"),
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 9 0 R /Annots [10 0 R] >>",
        streamObject("", "BT /F1 12 Tf (REMOVED-PAGE-TEXT) Tj ET"),
        "<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /Contents (kept note) /P 8 0 R >>",
    }));
    auto doc = open(source);
    auto files = Ref<IPDFFileSpecs>::adopt(GetPdfFileSpecs(doc.get()));
    // Index 0 is gone.txt, the first entry of the name tree; kept.txt stays.
    ASSERT_TRUE(files && files->RemoveAt(0));
    auto pages = pagesOf(doc.get());
    auto removed = Ref<IPDFDocPage>::adopt(pages->GetPage(1));
    // The ID is taken before the removal to compare with the page put back later. The reference in
    // "removed" must also outlive the removal, since InsertPage is given that same page.
    const uint32_t id = removed->GetID();
    ASSERT_TRUE(pages->RemovePage(removed.get()));

    const QString out = save(doc.get(), "removed.pdf");
    expectQpdfChecks(out);
    const QByteArray clean = decompressedKeepingAll(out);
    EXPECT_FALSE(clean.contains("GONE-PAYLOAD-4711"));
    EXPECT_FALSE(clean.contains("REMOVED-PAGE-TEXT"));
    // This is the control for the two checks above: if the search could not see stream contents at
    // all, they would pass for the wrong reason.
    EXPECT_TRUE(clean.contains("KEPT-PAYLOAD-0815"));

    // The open document still holds the page: putting it back gives the
    // same page object, annotation included.
    auto back = Ref<IPDFDocPage>::adopt(pages->InsertPage(1, removed.get()));
    ASSERT_TRUE(back);
    EXPECT_EQ(id, back->GetID());
    // A second save from the same open document shows that the first one left the removed page's
    // objects in memory.
    const QString restored = save(doc.get(), "restored.pdf");
    expectQpdfChecks(restored);
    EXPECT_TRUE(decompressedKeepingAll(restored).contains("REMOVED-PAGE-TEXT"));
    const QJsonObject objects = objectsOf(restored);
    const QStringList refs = pageRefs(restored);
    ASSERT_EQ(2, refs.size());
    // The ID is also the page's object number, and the save has to keep it: the page that was
    // object 8 in the source must be listed as "8 0 R".
    EXPECT_EQ(QString("%1 0 R").arg(id), refs[1]);
    const QJsonArray annots = objects[refs[1]].toObject()["/Annots"].toArray();
    ASSERT_EQ(1, annots.size());
    // The note must point back at the restored page, so the lookup goes from the page to its
    // annotation and back again.
    EXPECT_EQ(refs[1], objects[annots[0].toString()].toObject()["/P"].toString());
}

TEST_F(PageCopySave, CopiesIntoAnotherDocumentCarryAnnotationsAndJoinItsForm)
{
    auto source = open(write("source.pdf", annotatedSource()));
    auto target = open(write("target.pdf", formTarget()));
    auto sourcePages = pagesOf(source.get());
    // Indexes count from zero, so these are pages 1 and 2. Page 3 is left out on purpose, which
    // leaves the link in object 11 without a target.
    const int32_t chosen[] = {0, 1};
    ASSERT_TRUE(pagesOf(target.get())->InsertPages(-1, sourcePages.get(), chosen, 2));
    const QString out = save(target.get(), "merged.pdf");
    expectQpdfChecks(out);

    const QStringList refs = pageRefs(out);
    // Position -1 appends: the target's own page stays refs[0], and the copies follow as refs[1]
    // and refs[2].
    ASSERT_EQ(3, refs.size());
    const QJsonObject objects = objectsOf(out);
    const QJsonArray annots = objects[refs[1]].toObject()["/Annots"].toArray();
    // All six annotations come across, including the link whose target page was not copied; it
    // loses its destination but not its place.
    ASSERT_EQ(6, annots.size());
    int links = 0;
    for (const auto &ref : annots) {
        const QJsonObject annot = objects[ref.toString()].toObject();
        SCOPED_TRACE(ref.toString().toStdString());
        EXPECT_EQ(refs[1], annot["/P"].toString()) << "each annotation points at its new page";
        const QString subtype = annot["/Subtype"].toString();
        if (subtype == "/Link") {
            ++links;
            // Into the copied page 2: its copy; into page 3, not copied: nothing.
            if (annot.contains("/Dest")) {
                EXPECT_EQ(refs[2], annot["/Dest"].toArray().at(0).toString());
            }
            EXPECT_FALSE(annot.contains("/A"));
        } else if (subtype == "/Popup") {
            EXPECT_EQ("/Text", objects[annot["/Parent"].toString()].toObject()["/Subtype"].toString());
            // The parent must be in the copied page's own list, so note and popup stay paired with
            // each other.
            EXPECT_TRUE(annots.contains(annot["/Parent"]));
        } else if (subtype == "/Text") {
            EXPECT_TRUE(annots.contains(annot["/Popup"]));
        }
    }
    EXPECT_EQ(2, links);
    // The loop above checks a /Dest only where it finds one and would pass if both links had lost
    // theirs. The count settles it: two links, exactly one with a destination.
    int destinations = 0;
    for (const auto &ref : annots)
        destinations += objects[ref.toString()].toObject().contains("/Dest") ? 1 : 0;
    EXPECT_EQ(1, destinations);

    // Same name and kind with widgets of its own: merged; a clash: renamed.
    const auto fields = widgetsByField(out);
    // The target's "name" stays alone on page 1 and the copied one becomes "name_1" on page 2,
    // while "group" gains the copied widget and spans both pages.
    EXPECT_EQ(QList<int>({1}), fields.value("name"));
    EXPECT_EQ(QList<int>({2}), fields.value("name_1"));
    QList<int> group = fields.value("group");
    std::sort(group.begin(), group.end());
    EXPECT_EQ(QList<int>({1, 2}), group);
    // Three distinct names in all, so the merged group left no renamed second group behind.
    EXPECT_EQ(3, fields.size());
}

TEST_F(PageCopySave, CopyWithinOneDocumentOwnsItsContentAndAnnotations)
{
    auto doc = open(write("source.pdf", annotatedSource()));
    auto pages = pagesOf(doc.get());
    auto first = Ref<IPDFDocPage>::adopt(pages->GetPage(0));
    // The page is still in the document, so inserting it makes a copy with a new ID, unlike a
    // removed page, which comes back as itself. The copy lands last, as page 4 or refs[3].
    auto copy = Ref<IPDFDocPage>::adopt(pages->InsertPage(-1, first.get()));
    ASSERT_TRUE(copy);
    EXPECT_NE(first->GetID(), copy->GetID());
    const QString out = save(doc.get(), "copied.pdf");
    expectQpdfChecks(out);

    const QStringList refs = pageRefs(out);
    ASSERT_EQ(4, refs.size());
    const QJsonObject objects = objectsOf(out);
    const QJsonObject original = objects[refs[0]].toObject();
    const QJsonObject duplicate = objects[refs[3]].toObject();
    EXPECT_NE(original["/Contents"].toString(), duplicate["/Contents"].toString());
    // A missing /Contents would read as an empty string and still differ from the original's, so
    // the inequality above needs this check beside it.
    EXPECT_FALSE(duplicate["/Contents"].toString().isEmpty());
    const QJsonArray annots = duplicate["/Annots"].toArray();
    ASSERT_EQ(6, annots.size());
    // No annotation object may be shared between the two pages, or a change to one on the copy
    // would also alter the original.
    QSet<QString> originals;
    for (const auto &ref : original["/Annots"].toArray())
        originals.insert(ref.toString());
    for (const auto &ref : annots) {
        EXPECT_FALSE(originals.contains(ref.toString()));
        EXPECT_EQ(refs[3], objects[ref.toString()].toObject()["/P"].toString());
    }
    // Within one document every destination still exists: both links keep theirs.
    const auto fields = widgetsByField(out);
    EXPECT_EQ(QList<int>({1}), fields.value("name"));
    // The same naming rule applies within one document: the text field clashes with its own
    // original and is renamed, while the radio group takes the new widget on page 4.
    EXPECT_EQ(QList<int>({4}), fields.value("name_1"));
    EXPECT_EQ(QList<int>({1, 4}), fields.value("group"));
}

} // namespace

} // namespace page_copy_save_tests
