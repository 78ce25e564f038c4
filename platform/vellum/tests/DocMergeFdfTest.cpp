/*
 * Merges small generated documents and round-trips form data, judging the results from outside the
 * engine with qpdf, pdftotext, pdfinfo and mutool. Merging follows a fixed order of calls: Start
 * takes the target stream, Add appends pages of one source, and Finish ends the merge, after which
 * the target's bytes are written to a file for the tools. Calls outside that order must answer
 * false. The form data tests open a stream, save it, open the saved bytes again and compare both
 * saves.
 */
#include "RenderTestSupport.h"

#include "testsupport/TestSupport.h"

#include "vellum/DocMerge.h"
#include "vellum/FdfDocument.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace doc_merge_fdf_tests {

using namespace nsVellum;
using namespace rendertest;

namespace {

// A document whose pages show the texts given, one per page.
std::string textPdf(const std::vector<std::string> &texts)
{
    // Object numbers are list positions plus one: the catalog is 1, the page tree 2 and the font
    // 3. The page tree stays a blank place until the page numbers are known.
    std::vector<std::string> objects = {"<</Type /Catalog /Pages 2 0 R>>", ""};
    std::string kids;
    const int font = 3;
    objects.push_back("<</Type /Font /Subtype /Type1 /BaseFont /Helvetica>>");
    for (const std::string &t : texts) {
        // Each text adds a page object and then its content stream, so the first page is object 4
        // with contents 5, the second 6 with contents 7.
        const int pageNum = int(objects.size()) + 1;
        kids += std::to_string(pageNum) + " 0 R ";
        objects.push_back("<</Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources <</Font <</F1 " +
                          std::to_string(font) + " 0 R>>>> /Contents " + std::to_string(pageNum + 1) + " 0 R>>");
        objects.push_back(streamObject("", "BT /F1 24 Tf 40 100 Td (" + t + ") Tj ET"));
    }
    objects[1] = "<</Type /Pages /Kids [" + kids + "] /Count " + std::to_string(texts.size()) + ">>";
    return buildPdf(objects);
}

// Splits pdftotext's output at the form feed that ends each page. Blank pieces are dropped, which
// removes the one after the last form feed but also hides a page without text.
std::vector<std::string> pageTexts(const QString &path)
{
    QByteArray out;
    EXPECT_EQ(0, qwtest::runTool("pdftotext", {"-layout", path, "-"}, &out));
    std::vector<std::string> texts;
    for (const QByteArray &page : out.split('\f')) {
        const QByteArray t = page.trimmed();
        if (!t.isEmpty())
            texts.push_back(t.toStdString());
    }
    return texts;
}

} // namespace

TEST(EngineDocMerge, MergesChosenPagesInOrderWithOneOutlineItemPerSource)
{
    QTemporaryDir dir;
    auto a = openDocument(textPdf({"A1"}));
    auto b = openDocument(textPdf({"B1", "B2", "B3"}));
    auto c = openDocument(textPdf({"C1", "C2"}));
    ASSERT_TRUE(a && b && c);

    auto merge = Ref<IPDFDocMerge>::adopt(factory()->CreateDocMerge());
    ASSERT_TRUE(merge);
    auto target = Ref<MemoryStream>::adopt(new MemoryStream);
    auto scratch = Ref<MemoryStream>::adopt(new MemoryStream);
    ASSERT_TRUE(merge->Start(target.get()));
    // Page numbers count from 1 here, and their order is the order in the result: B3 comes before
    // B1.
    const int32_t bPages[] = {3, 1};
    const int32_t cPages[] = {2};
    auto titleA = Ref<WideText>::adopt(new WideText(U"First"));
    auto titleB = Ref<WideText>::adopt(new WideText(U"Zweite \u00dcbersicht"));
    ASSERT_TRUE(merge->Add(a.get(), nullptr, 0, scratch.get(), titleA.get(), nullptr)); // every page
    ASSERT_TRUE(merge->Add(b.get(), bPages, 2, scratch.get(), titleB.get(), nullptr));
    // Page 1 is valid and page 4 is not. The refusal must cover the whole call, since the texts
    // checked later hold no second B1 from it.
    const int32_t outside[] = {1, 4};
    EXPECT_FALSE(merge->Add(b.get(), outside, 2, scratch.get(), nullptr, nullptr)) << "page 4 of 3";
    ASSERT_TRUE(merge->Add(c.get(), cPages, 1, scratch.get(), nullptr, nullptr)); // no title given
    auto author = Ref<WideText>::adopt(new WideText(U"Ada"));
    auto created = Ref<ByteText>::adopt(new ByteText("2024-03-05 10:20:30 +0100"));
    ASSERT_TRUE(merge->SetAuthor(author.get()));
    ASSERT_TRUE(merge->SetCreationDate(created.get()));
    ASSERT_TRUE(merge->Finish());
    EXPECT_FALSE(merge->Finish()) << "the merge ended";

    const QString path = dir.filePath("merged.pdf");
    writeFile(path.toStdString(), target->bytes());
    EXPECT_EQ(0, qwtest::runTool("qpdf", {"--check", path}));
    EXPECT_EQ((std::vector<std::string>{"A1", "B3", "B1", "C2"}), pageTexts(path));

    QByteArray json;
    ASSERT_EQ(0, qwtest::runTool("qpdf", {"--json", "--json-key=outlines", path}, &json));
    const QJsonArray outlines = QJsonDocument::fromJson(json).object()["outlines"].toArray();
    ASSERT_EQ(3, outlines.size());
    EXPECT_EQ("First", outlines[0].toObject()["title"].toString());
    EXPECT_EQ(QString::fromUtf8("Zweite \u00dcbersicht"), outlines[1].toObject()["title"].toString());
    // The untitled source is the third one accepted; the refused call must not raise the number to
    // 4.
    EXPECT_EQ("Document 3", outlines[2].toObject()["title"].toString());
    // Zero-based first pages: A fills page 0, B pages 1 and 2, so C starts at 3. qpdf counts from
    // 1, and a missing value reads as 0, which turns into -1 and fails.
    const int firstPages[] = {0, 1, 3};
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(firstPages[i], outlines[i].toObject()["destpageposfrom1"].toInt() - 1) << i;

    QByteArray info;
    // Raw dates show the stored string, so the conversion from the readable form given above to
    // the D: form can be compared exactly.
    ASSERT_EQ(0, qwtest::runTool("pdfinfo", {"-rawdates", path}, &info));
    EXPECT_TRUE(info.simplified().contains("Author: Ada")) << info.toStdString();
    EXPECT_TRUE(info.contains("D:20240305102030+01'00'")) << info.toStdString();
}

TEST(EngineDocMerge, RefusesWorkOutsideAMerge)
{
    auto merge = Ref<IPDFDocMerge>::adopt(factory()->CreateDocMerge());
    auto a = openDocument(textPdf({"A1"}));
    EXPECT_FALSE(merge->Add(a.get(), nullptr, 0, nullptr, nullptr, nullptr));
    EXPECT_FALSE(merge->Finish());
    // A refused Start must leave the object usable, as the Start with a real target follows on the
    // same one.
    EXPECT_FALSE(merge->Start(nullptr));
    auto target = Ref<MemoryStream>::adopt(new MemoryStream);
    ASSERT_TRUE(merge->Start(target.get()));
    EXPECT_FALSE(merge->Add(nullptr, nullptr, 0, nullptr, nullptr, nullptr));
}

namespace {

// A text value, a name value and a field nested under a parent. There is no cross-reference table,
// so the objects have to be found without one. The C++ escapes leave \(x\) in the data, which is
// the string (x).
const char kFdf[] = "%FDF-1.2\n"
                    "1 0 obj\n"
                    "<</FDF <</F (form.pdf) /Fields [<</T (name) /V (Ada Lovelace)>> "
                    "<</T (agree) /V /Yes>> <</T (parent) /Kids [<</T (child) /V (\\(x\\))>>]>>]>>>>\n"
                    "endobj\n"
                    "trailer\n<</Root 1 0 R>>\n%%EOF\n";

} // namespace

TEST(EngineFdfDocument, RoundTripsFormData)
{
    QTemporaryDir dir;
    auto fdf = Ref<IFDFDocument>::adopt(factory()->CreateFdfDocument());
    ASSERT_TRUE(fdf);
    auto source = Ref<MemoryStream>::adopt(new MemoryStream(kFdf));
    ASSERT_TRUE(fdf->Open(source.get()));
    auto saved = Ref<MemoryStream>::adopt(new MemoryStream);
    ASSERT_TRUE(fdf->SaveAs(saved.get()));
    EXPECT_EQ(0u, saved->bytes().rfind("%FDF-1.2\n", 0));

    // Read back by the engine and by an outside tool: the same fields.
    auto again = Ref<IFDFDocument>::adopt(factory()->CreateFdfDocument());
    auto reread = Ref<MemoryStream>::adopt(new MemoryStream(saved->bytes()));
    ASSERT_TRUE(again->Open(reread.get()));
    auto savedTwice = Ref<MemoryStream>::adopt(new MemoryStream);
    ASSERT_TRUE(again->SaveAs(savedTwice.get()));
    // Saving what was read back must give the same bytes, so nothing is lost or reordered on the
    // second pass.
    EXPECT_EQ(saved->bytes(), savedTwice->bytes());

    const QString path = dir.filePath("data.fdf");
    writeFile(path.toStdString(), saved->bytes());
    QByteArray shown;
    ASSERT_EQ(0, qwtest::runTool("mutool", {"show", path, "trailer/Root/FDF/Fields"}, &shown));
    // All spaces go, so the layout of mutool's output does not matter; this also turns Ada
    // Lovelace into AdaLovelace in the expected text.
    shown = shown.simplified().replace(" ", "");
    EXPECT_TRUE(shown.contains("/T(name)/V(AdaLovelace)")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("/T(agree)/V/Yes")) << shown.toStdString();
    EXPECT_TRUE(shown.contains("/T(child)/V(\\(x\\))")) << shown.toStdString();

    EXPECT_TRUE(fdf->Close());
    EXPECT_FALSE(fdf->Close());
    EXPECT_FALSE(fdf->SaveAs(saved.get())) << "nothing open";
}

TEST(EngineFdfDocument, RefusesWhatIsNotFdf)
{
    auto fdf = Ref<IFDFDocument>::adopt(factory()->CreateFdfDocument());
    const std::string inputs[] = {
        "",
        "not a form data file at all",
        buildPdf({"<</Type /Catalog /Pages 2 0 R>>", "<</Type /Pages /Kids [] /Count 0>>"}), // a PDF
        "%FDF-1.2\n1 0 obj\n<</FDF",                                                             // cut short
    };
    for (const std::string &input : inputs) {
        auto stream = Ref<MemoryStream>::adopt(new MemoryStream(input));
        EXPECT_FALSE(fdf->Open(stream.get())) << input.substr(0, 20);
    }
    EXPECT_FALSE(fdf->Open(nullptr));
}

} // namespace doc_merge_fdf_tests
