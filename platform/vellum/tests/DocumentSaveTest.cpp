/*
 * Saves a small three-page PDF in many ways and reads the result back, mostly by the text of its
 * pages. The fixture gives each test a new file on disk and one open document. Progress objects
 * steer a save from inside: the save polls them, and by their answers they hold it, cancel it or
 * record its reports. Several tests stop or fail a save first and then save the same document
 * again, because a failed save must leave the document and its edits usable. Two tests use threads
 * and show that a paused save does not block readers and that parallel page reads agree.
 */
#include "DocTestSupport.h"
#include "vellum/DocPages.h"

#include <atomic>
#include <chrono>
#include <thread>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace document_save_tests {

using namespace doctest;

namespace {

class DocumentSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_base = m_dir.filePath("base.pdf");
        ASSERT_TRUE(writeFile(m_base, numberedPdf(3)));
        ASSERT_EQ(IPDFDocument::Opened, openFile(m_base, "", &m_doc));
    }

    // Members are destroyed in reverse order, so the document is let go before the directory that
    // holds its file is removed.
    QTemporaryDir m_dir;
    QString m_base;
    Ref<IPDFDocument> m_doc;
};

TEST_F(DocumentSave, ProgressRunsFromStartToEndAndAPauseIsWaitedOut)
{
    auto progress = Ref<RecordingProgress>::adopt(new RecordingProgress);
    progress->pauseOnce = true;
    const QString out = m_dir.filePath("out.pdf");
    ASSERT_TRUE(saveFile(m_doc.get(), out, nullptr, progress.get()));
    ASSERT_EQ(1u, progress->ranges.size());
    EXPECT_EQ(0.0f, progress->ranges[0].first);
    EXPECT_EQ(100.0f, progress->ranges[0].second);
    // The two end positions alone would satisfy the checks below; a third report shows that the
    // save also speaks up in between.
    ASSERT_GE(progress->positions.size(), 3u);
    EXPECT_EQ(0.0f, progress->positions.front());
    EXPECT_EQ(100.0f, progress->positions.back());
    // Equal neighbours pass: a position may repeat but must not go back.
    for (size_t i = 1; i < progress->positions.size(); ++i)
        EXPECT_LE(progress->positions[i - 1], progress->positions[i]);
    // One poll asks for the pause and at least one more has to find it over.
    EXPECT_GE(progress->polls, 2);
    EXPECT_EQ((QStringList{"Page 1", "Page 2", "Page 3"}), allPageTexts(out, 3));
}

// Paused until released; reports when the save first waits.
class HeldProgress final : public CPdfUnknown<IPDFProgress> {
public:
    bool NeedToPauseNow() override
    {
        // Set before the answer is given, so a test thread that sees it knows the save has reached
        // a poll.
        waiting = true;
        return held.load();
    }
    void SetRange(float, float) override {}
    void SetPos(float) override {}
    // Atomic because the test thread clears it while the saving thread reads it.
    std::atomic<bool> held{true};
    std::atomic<bool> waiting{false};
};

TEST_F(DocumentSave, APausedSaveLeavesTheDocumentToOthers)
{
    auto progress = Ref<HeldProgress>::adopt(new HeldProgress);
    const QString out = m_dir.filePath("out.pdf");
    std::atomic<bool> saved{false};
    // The save cannot return while it is held, so it needs a thread of its own.
    std::thread saver([&] { saved = saveFile(m_doc.get(), out, nullptr, progress.get()); });
    // Has no time limit: it relies on the save polling its progress at least once.
    while (!progress->waiting)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // While the save waits, the document answers at once.
    std::atomic<int32_t> count{-1};
    // Also on its own thread, so that a blocked reader makes the test fail and not hang. A count
    // of -1 means no answer yet.
    std::thread reader([&] { count = Ref<IPDFDocPages>::adopt(m_doc->GetDocPages())->GetPageCount(); });
    for (int i = 0; i < 2000 && count.load() < 0; ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    // Taken before the save is released. Afterwards even a reader that had been blocked would
    // finish and report 3, and the check would prove nothing.
    const int32_t seen = count.load();
    // Must come before the joins, since the saver ends only once it is no longer held.
    progress->held = false;
    reader.join();
    saver.join();
    EXPECT_EQ(3, seen) << "the reader waited for the paused save";
    EXPECT_TRUE(saved);
    EXPECT_EQ((QStringList{"Page 1", "Page 2", "Page 3"}), allPageTexts(out, 3));
}

TEST_F(DocumentSave, SavingOverALongerFileLeavesNoTail)
{
    const QString out = m_dir.filePath("out.pdf");
    ASSERT_TRUE(writeFile(out, QByteArray(200000, 'x')));
    auto stream = FileStream::open(out, "r+b"); // keeps the old bytes until told
    ASSERT_TRUE(stream);
    ASSERT_TRUE(m_doc->SaveAs(stream.get(), nullptr, nullptr));
    stream.reset();
    // A smaller size shows that the old bytes were cut off; the qpdf check then shows that what
    // remains is a well-formed file.
    EXPECT_LT(QFileInfo(out).size(), 200000);
    QByteArray err;
    EXPECT_EQ(0, qwtest::runTool("qpdf", {"--check", out}, nullptr, &err)) << err.constData();
}

TEST_F(DocumentSave, FailuresAreReportedAndTheDocumentStaysUsable)
{
    // A stream that breaks half-way.
    auto failing = Ref<FailingStream>::adopt(new FailingStream(100));
    EXPECT_FALSE(m_doc->SaveAs(failing.get(), nullptr, nullptr));
    // Writing over the file the document reads from is refused.
    auto own = Ref<IPDFStream>::adopt(m_doc->GetStream());
    ASSERT_TRUE(own);
    EXPECT_FALSE(m_doc->SaveAs(own.get(), nullptr, nullptr));
    EXPECT_EQ(Result::InvalidOperation, GetPdfLastError());
    // The refusal has to come before the first byte is written: the file still equals a newly
    // built copy.
    EXPECT_EQ(numberedPdf(3), readFile(m_base));
    EXPECT_FALSE(m_doc->SaveAs(nullptr, nullptr, nullptr));
    // Nothing open: nothing to save.
    auto empty = newDocument();
    auto target = FileStream::open(m_dir.filePath("never.pdf"), "w+b");
    EXPECT_FALSE(empty->SaveAs(target.get(), nullptr, nullptr));

    const QString out = m_dir.filePath("after.pdf");
    // Three saves of this document have failed by now, and the same object must still write all
    // its pages.
    ASSERT_TRUE(saveFile(m_doc.get(), out));
    EXPECT_EQ("Page 3", pageText(out, 3));
}

// Asks to stop once the save has reached a position.
class CancellingProgress final : public CPdfUnknown<IPDFProgress> {
public:
    explicit CancellingProgress(float at) : m_at(at) {}
    bool NeedToPauseNow() override { return false; }
    bool NeedToCancelNow() override { return m_reached; }
    void SetRange(float, float) override {}
    // Latches: once the mark is reached, a later lower position does not take the request back.
    // With a mark of 50, a report of 49 changes nothing and 50 stops the save.
    void SetPos(float position) override { m_reached = m_reached || position >= m_at; }

private:
    float m_at;
    bool m_reached = false;
};

// Stopped while serialising (in MuPDF's output callback) or while the bytes
// are copied out: reported as cancelled, and the edited document saves whole
// afterwards.
TEST_F(DocumentSave, ACancelledSaveKeepsTheEditsForTheNextSave)
{
    auto pages = Ref<IPDFDocPages>::adopt(m_doc->GetDocPages());
    // Indexes start at 0, so this is the page reading "Page 2".
    auto second = Ref<IPDFDocPage>::adopt(pages->GetPage(1));
    ASSERT_TRUE(pages->RemovePage(second.get()));
    // The second round cancels a document that has already been saved whole once, so both orders
    // are covered.
    for (const float at : {0.0f, 50.0f}) {
        SCOPED_TRACE(at);
        auto progress = Ref<CancellingProgress>::adopt(new CancellingProgress(at));
        EXPECT_FALSE(saveFile(m_doc.get(), m_dir.filePath("stopped.pdf"), nullptr, progress.get()));
        EXPECT_EQ(Result::Cancelled, GetPdfLastError());
        const QString out = m_dir.filePath("after.pdf");
        ASSERT_TRUE(saveFile(m_doc.get(), out));
        EXPECT_EQ((QStringList{"Page 1", "Page 3"}), allPageTexts(out, 2));
    }
    EXPECT_EQ(numberedPdf(3), readFile(m_base));
}

// A signed revision is saved as an update after the file's bytes; an update
// stopped before its first byte must leave edits made afterwards to the next.
TEST_F(DocumentSave, ACancelledUpdateLeavesLaterEditsToTheNextUpdate)
{
    // The references rely on objects being numbered from 1 in list order: catalog 1, page tree 2,
    // font 3, pages 4 and 6, their contents 5 and 7, signature field 8, signature 9.
    QList<QByteArray> objects;
    objects << "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [8 0 R] >> >>";
    objects << "<< /Type /Pages /Kids [4 0 R 6 0 R] /Count 2 >>";
    objects << "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>";
    for (int i = 0; i < 2; ++i) {
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Resources << /Font << /F1 3 0 R >> >> "
                   "/Contents " +
                       QByteArray::number(5 + 2 * i) + " 0 R >>";
        // Lands right behind its page, which is why the page points to 5 + 2 * i: page 4 to 5,
        // page 6 to 7.
        objects << streamObject("", "BT /F1 24 Tf 72 700 Td (Page " + QByteArray::number(i + 1) + ") Tj ET");
    }
    objects << "<< /FT /Sig /T (S) /V 9 0 R >>";
    objects << "<< /Type /Sig /ByteRange [0 10 20 10] /Contents <00> >>";
    const QString base = m_dir.filePath("signed.pdf");
    ASSERT_TRUE(writeFile(base, buildPdf(objects)));
    Ref<IPDFDocument> doc;
    ASSERT_EQ(IPDFDocument::Opened, openFile(base, "", &doc));
    auto pages = Ref<IPDFDocPages>::adopt(doc->GetDocPages());
    auto second = Ref<IPDFDocPage>::adopt(pages->GetPage(1));
    ASSERT_TRUE(pages->RemovePage(second.get()));
    auto progress = Ref<CancellingProgress>::adopt(new CancellingProgress(0));
    EXPECT_FALSE(saveFile(doc.get(), m_dir.filePath("stopped.pdf"), nullptr, progress.get()));
    EXPECT_EQ(Result::Cancelled, GetPdfLastError());
    auto first = Ref<IPDFDocPage>::adopt(pages->GetPage(0));
    // Made after the cancelled save, while the page removal came before it. The next update must
    // carry both, which the page count of 1 and the rotation of 90 confirm at the end.
    ASSERT_TRUE(first->SetRotation(90));
    const QString out = m_dir.filePath("after.pdf");
    ASSERT_TRUE(saveFile(doc.get(), out));
    // An update keeps the old file as an exact prefix and adds its changes behind it.
    ASSERT_TRUE(readFile(out).startsWith(readFile(base))) << "not written as an update";
    Ref<IPDFDocument> reread;
    ASSERT_EQ(IPDFDocument::Opened, openFile(out, "", &reread));
    auto saved = Ref<IPDFDocPages>::adopt(reread->GetDocPages());
    ASSERT_EQ(1, saved->GetPageCount());
    EXPECT_EQ(90, Ref<IPDFDocPage>::adopt(saved->GetPage(0))->GetRotation());
}

// Workers read one document at once; the document's lock keeps MuPDF sane.
TEST_F(DocumentSave, PagesAreReadFromSeveralThreads)
{
    auto pages = Ref<IPDFDocPages>::adopt(m_doc->GetDocPages());
    std::atomic<int> mismatches{0};
    std::vector<std::thread> workers;
    for (int t = 0; t < 4; ++t)
        workers.emplace_back([&, t] {
            for (int i = 0; i < 200; ++i) {
                // Each thread starts one page further on, so they mix different pages and the same
                // page: thread 1 reads 1, 2, 0 and so on.
                auto page = Ref<IPDFDocPage>::adopt(pages->GetPage((i + t) % 3));
                // The null test comes first, so a failed read counts as one mismatch and is not
                // dereferenced.
                if (!page || page->GetMediaBox().right != 612 || page->IsCorrupted() ||
                    pages->IndexOfPage(page.get()) != (i + t) % 3)
                    ++mismatches;
            }
        });
    for (auto &w : workers)
        w.join();
    EXPECT_EQ(0, mismatches.load());
}

} // namespace

} // namespace document_save_tests
