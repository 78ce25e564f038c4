/*
 * Sets document information entries and checks that they come back unchanged from the open
 * document and after a save. The larger test edits a one-page file, saves it, has pdfinfo and qpdf
 * show what was written, then opens the result again and compares string by string. The smaller
 * one starts from a created document that has no information dictionary yet. String getters hand
 * over a reference, which the tests adopt, and answer a missing entry with null.
 */
#include "DocTestSupport.h"

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace doc_information_tests {

using namespace doctest;

namespace {

TEST(DocInformation, EntriesRoundTripThroughSave)
{
    QTemporaryDir dir;
    const QString base = dir.filePath("base.pdf");
    ASSERT_TRUE(writeFile(base, numberedPdf(1)));
    Ref<IPDFDocument> doc;
    ASSERT_EQ(IPDFDocument::Opened, openFile(base, "", &doc));
    auto info = Ref<IPDFDocInformation>::adopt(doc->GetDocInformation());
    ASSERT_TRUE(info);
    EXPECT_EQ(14, info->GetVersion());
    EXPECT_EQ(nullptr, info->GetTitle());

    const std::u32string title = U"Gr\u00FC\u00DFe \u65E5\u672C \U0001F600";
    const std::u32string author = U"Ann Author";
    const std::u32string subject = U"caf\u00E9"; // PDFDocEncoding suffices
    // Wraps a text in a handle for the length of one setter call; the handle's reference is
    // released when the lambda returns, before the document is saved.
    auto put = [](auto setter, const std::u32string &text) {
        auto s = Ref<TestWideString>::adopt(new TestWideString(text));
        return setter(s.get());
    };
    ASSERT_TRUE(put([&](IPDFWideString *s) { return info->SetTitle(s); }, title));
    ASSERT_TRUE(put([&](IPDFWideString *s) { return info->SetAuthor(s); }, author));
    ASSERT_TRUE(put([&](IPDFWideString *s) { return info->SetSubject(s); }, subject));
    // Keywords are set and then cleared with null, so the null expected after reopening shows a
    // removal and not merely an entry that was never there.
    ASSERT_TRUE(put([&](IPDFWideString *s) { return info->SetKeywords(s); }, U"k"));
    ASSERT_TRUE(info->SetKeywords(nullptr));
    auto date = Ref<TestByteString>::adopt(new TestByteString("D:20240102030405+01'00'"));
    ASSERT_TRUE(info->SetCreationDate(date.get()));

    const QString out = dir.filePath("info.pdf");
    ASSERT_TRUE(saveFile(doc.get(), out));
    QByteArray shown;
    ASSERT_EQ(0, qwtest::runTool("pdfinfo", {out}, &shown));
    EXPECT_TRUE(QString::fromUtf8(shown).contains(QString::fromUcs4(title.data(), title.size())))
        << shown.constData();
    // Non-Latin text is stored as UTF-16BE with a byte order mark; Latin text
    // as PDFDocEncoding.
    QByteArray objects;
    // Without object streams the information dictionary appears as plain text in the output, which
    // the byte searches below need.
    qwtest::runTool("qpdf", {"--qdf", "--object-streams=disable", out, "-"}, &objects);
    // feff is the byte order mark and 0047 the letter G that begins the title.
    EXPECT_TRUE(objects.contains("/Title <feff0047")) << objects.constData();
    // The accented letter is the single byte E9 here, and both spellings of a PDF string are
    // accepted: the hexadecimal 63 61 66 e9 is the same four characters.
    EXPECT_TRUE(objects.contains("/Subject (caf\xE9)") || objects.contains("/Subject <636166e9>"));

    Ref<IPDFDocument> reopened;
    ASSERT_EQ(IPDFDocument::Opened, openFile(out, "", &reopened));
    auto again = Ref<IPDFDocInformation>::adopt(reopened->GetDocInformation());
    EXPECT_EQ(title, wideText(Ref<IPDFWideString>::adopt(again->GetTitle()).get()));
    EXPECT_EQ(author, wideText(Ref<IPDFWideString>::adopt(again->GetAuthor()).get()));
    EXPECT_EQ(subject, wideText(Ref<IPDFWideString>::adopt(again->GetSubject()).get()));
    EXPECT_EQ(nullptr, again->GetKeywords());
    auto created = Ref<IPDFByteString>::adopt(again->GetCreationDate());
    ASSERT_TRUE(created);
    EXPECT_EQ(std::string("D:20240102030405+01'00'"), std::string(created->GetBuffer(), created->GetLength()));
    // No modification date was set, and saving must not add one.
    EXPECT_EQ(nullptr, again->GetModifyDate());
}

TEST(DocInformation, NewDocumentGetsAnInfoDictionaryOnFirstSet)
{
    auto doc = newDocument();
    ASSERT_TRUE(doc->Create());
    auto info = Ref<IPDFDocInformation>::adopt(doc->GetDocInformation());
    // Removing from a missing dictionary is no failure.
    EXPECT_TRUE(info->SetProducer(nullptr));
    auto text = Ref<TestWideString>::adopt(new TestWideString(U"maker"));
    ASSERT_TRUE(info->SetProducer(text.get()));
    EXPECT_EQ(U"maker", wideText(Ref<IPDFWideString>::adopt(info->GetProducer()).get()));
    EXPECT_GE(info->GetVersion(), 14);
}

} // namespace

} // namespace doc_information_tests
