// Runs of the OCR plug-in over scanned and typed pages, through the plug-in
// the program opens at run time.

#include "OcrTestSupport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <chrono>
#include <cmath>
#include <thread>

using namespace ocrtest;

namespace {

const QStringList FirstLines = {QStringLiteral("The quick brown fox jumps over"),
                                QStringLiteral("the lazy dog near seven old houses")};
const QStringList SecondLines = {QStringLiteral("Please return the signed form"),
                                 QStringLiteral("before Friday morning at nine")};
const QStringList ThirdLines = {QStringLiteral("Annual report of the garden club"),
                                QStringLiteral("with notes about roses and apples")};

class OcrRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_NE(processor(), nullptr) << "the plug-in does not load: " << ::dlerror();
        processor()->Reset();
        const nsVellum::RecogniseLanguageEnum english = nsVellum::RecogniseLanguageEnglish;
        ASSERT_EQ(processor()->SetRecogniseLanguage(&english, 1), 0) << "no English language data";
    }
    void TearDown() override { EXPECT_TRUE(pluginTempFiles().isEmpty()) << pluginTempFiles().join(u' ').toStdString(); }

    QString fixture(const QString &name, const QByteArray &pdf)
    {
        const QString path = writeFile(m_dir.filePath(name), pdf);
        qwtest::keepOutput(path);
        return path;
    }
    // Recognises the file and saves the result beside it.
    QString recognise(const QString &path, int32_t *result, ProgressRecord *progress = nullptr)
    {
        auto document = openDocument(path);
        if (!document)
            return {};
        *result = processor()->PerformOCR(document->pdfDocumentObject(), progress);
        const QString out = path + QStringLiteral(".ocr.pdf");
        if (*result != 0 || !document->saveToPathSecurityProgress(out, nullptr, nullptr))
            return {};
        qwtest::keepOutput(out);
        return out;
    }

    QTemporaryDir m_dir;
};

QJsonObject objectsOf(const QByteArray &json)
{
    const QJsonObject root = QJsonDocument::fromJson(json).object();
    const QJsonArray qpdf = root.value(QStringLiteral("qpdf")).toArray();
    return qpdf.size() > 1 ? qpdf.at(1).toObject() : QJsonObject();
}

} // namespace

TEST_F(OcrRun, ScanGainsItsWordsWhereTheyWerePaintedAndDrawsAsBefore)
{
    QList<qwtest::ScanPage> pages = plainPages({FirstLines, SecondLines, ThirdLines});
    pages[0].family = QStringLiteral("DejaVu Sans");
    pages[0].pointSize = 11;
    pages[1].rotation = 90;
    pages[1].pointSize = 14;
    pages[2].cropOrigin = QPointF(50, 70);
    pages[2].pointSize = 10;
    const qwtest::ScanDocument scan = qwtest::scannedPdf(pages, 300, true);
    const QString input = fixture(QStringLiteral("scan.pdf"), scan.pdf);
    for (int page = 1; page <= 3; ++page)
        ASSERT_TRUE(wordsOf(pageText(input, page)).isEmpty()) << "the fixture has text on page " << page;

    int32_t result = -100;
    const QString output = recognise(input, &result);
    ASSERT_EQ(result, 0);
    ASSERT_FALSE(output.isEmpty());

    for (int page = 1; page <= 3; ++page) {
        SCOPED_TRACE(page);
        const QList<qwtest::ScanWord> &painted = scan.words[page - 1];
        QStringList truth;
        for (const auto &w : painted)
            truth << w.text;
        const QStringList found = wordsOf(pageText(output, page));
        EXPECT_GE(sharedWords(truth, found), std::ceil(0.97 * truth.size())) << found.join(u' ').toStdString();
        // Each word where it was painted, within 3 points.
        const QList<BoxWord> boxed = boxedWords(output, page);
        for (const qwtest::ScanWord &w : painted) {
            const auto hit = std::find_if(boxed.begin(), boxed.end(), [&](const BoxWord &b) {
                return b.text == w.text && std::abs(b.box.left() - w.box.left()) <= 3 &&
                       std::abs(b.box.center().y() - w.box.center().y()) <= 3;
            });
            EXPECT_NE(hit, boxed.end()) << w.text.toStdString() << " at " << w.box.left() << "," << w.box.top();
        }
    }

    // Drawn as before, page for page.
    const QList<QImage> before = drawPages(input, m_dir.path(), QStringLiteral("before"));
    const QList<QImage> after = drawPages(output, m_dir.path(), QStringLiteral("after"));
    ASSERT_EQ(before.size(), 3);
    ASSERT_EQ(after.size(), 3);
    for (int i = 0; i < 3; ++i)
        EXPECT_TRUE(before[i] == after[i]) << "page " << i + 1 << " draws differently";

    // The same page objects, boxes and turns; link and outline still reach page 2's object.
    const QJsonObject a = QJsonDocument::fromJson(qpdfJson(input)).object();
    const QJsonObject b = QJsonDocument::fromJson(qpdfJson(output)).object();
    const QJsonArray pagesA = a.value(QStringLiteral("pages")).toArray();
    const QJsonArray pagesB = b.value(QStringLiteral("pages")).toArray();
    ASSERT_EQ(pagesA.size(), 3);
    ASSERT_EQ(pagesB.size(), 3);
    const QJsonObject objectsA = objectsOf(qpdfJson(input)), objectsB = objectsOf(qpdfJson(output));
    for (int i = 0; i < 3; ++i) {
        const QString ref = pagesA[i].toObject().value(QStringLiteral("object")).toString();
        EXPECT_EQ(ref, pagesB[i].toObject().value(QStringLiteral("object")).toString());
        const QJsonObject dictA = objectsA.value(QStringLiteral("obj:") + ref).toObject().value(QStringLiteral("value")).toObject();
        const QJsonObject dictB = objectsB.value(QStringLiteral("obj:") + ref).toObject().value(QStringLiteral("value")).toObject();
        for (const char *key : {"/MediaBox", "/CropBox", "/Rotate", "/Annots"})
            EXPECT_EQ(dictA.value(QLatin1String(key)), dictB.value(QLatin1String(key))) << key;
    }
    const QJsonArray outlines = b.value(QStringLiteral("outlines")).toArray();
    ASSERT_EQ(outlines.size(), 1);
    EXPECT_EQ(outlines[0].toObject().value(QStringLiteral("destpageposfrom1")).toInt(), 2);
    const QString linkRef = objectsB.value(QStringLiteral("obj:") + pagesB[0].toObject().value(QStringLiteral("object")).toString())
                                .toObject().value(QStringLiteral("value")).toObject().value(QStringLiteral("/Annots")).toArray()[0].toString();
    const QJsonArray dest = objectsB.value(QStringLiteral("obj:") + linkRef).toObject().value(QStringLiteral("value"))
                                .toObject().value(QStringLiteral("/Dest")).toArray();
    ASSERT_FALSE(dest.isEmpty());
    EXPECT_EQ(dest[0].toString(), pagesB[1].toObject().value(QStringLiteral("object")).toString());
}

// A real page as a scanner gives it: a corpus page drawn at 200 dpi,
// image only; the recognised text holds the original's words.
TEST_F(OcrRun, CorpusPageScanGainsTheOriginalsWords)
{
    const QString original = qwtest::sharedDir() + QStringLiteral("/corpus/pdf/pdfjs-freeculture.pdf");
    if (!QFile::exists(original))
        GTEST_SKIP() << "no corpus";
    const qwtest::CorpusScan scan = qwtest::corpusScan(original, 2, 200);
    ASSERT_FALSE(scan.pdf.isEmpty()) << "mutool or pdftotext failed";
    const QString path = fixture(QStringLiteral("corpus-scan.pdf"), scan.pdf);
    ASSERT_TRUE(wordsOf(pageText(path, 1)).isEmpty());
    int32_t result = -100;
    const QString out = recognise(path, &result);
    ASSERT_EQ(result, 0);
    const QStringList truth = wordsOf(scan.truth);
    ASSERT_GE(truth.size(), 30);
    EXPECT_GE(sharedWords(truth, wordsOf(pageText(out, 1))), int(truth.size() * 0.9))
        << pageText(out, 1).toStdString();
}

TEST_F(OcrRun, TextAlreadyOnThePageIsNotAddedAgain)
{
    // A scan under a typed header gains only the scanned words, and a second
    // recognition of the result gains nothing.
    qwtest::ScanPage page;
    page.lines = SecondLines;
    page.header = "Invoice Header Typed";
    const QString input = fixture(QStringLiteral("header.pdf"), qwtest::scannedPdf({page}, 200).pdf);
    const QStringList typed = wordsOf(pageText(input, 1));
    ASSERT_EQ(typed, QStringList({QStringLiteral("Invoice"), QStringLiteral("Header"), QStringLiteral("Typed")}));

    int32_t result = -100;
    const QString once = recognise(input, &result);
    ASSERT_EQ(result, 0);
    const QStringList onceWords = wordsOf(pageText(once, 1));
    EXPECT_EQ(onceWords.count(QStringLiteral("Invoice")), 1) << onceWords.join(u' ').toStdString();
    EXPECT_EQ(onceWords.count(QStringLiteral("Header")), 1);
    EXPECT_EQ(sharedWords(wordsOf(SecondLines.join(u' ')), onceWords), wordsOf(SecondLines.join(u' ')).size());

    const QString twice = recognise(once, &result);
    ASSERT_EQ(result, 0);
    EXPECT_EQ(pageText(twice, 1), pageText(once, 1));
}

TEST_F(OcrRun, ProgressRunsFromRenderingToTheEnd)
{
    const QString input = fixture(QStringLiteral("one.pdf"), qwtest::scannedPdf(plainPages({FirstLines}), 200).pdf);
    auto *progress = new ProgressRecord;
    int32_t result = -100;
    recognise(input, &result, progress);
    EXPECT_EQ(result, 0);
    const std::vector<float> seen = progress->values();
    progress->Release();
    ASSERT_GE(seen.size(), 3u);
    EXPECT_FLOAT_EQ(seen[0], 20.0f);
    EXPECT_FLOAT_EQ(seen[1], 23.5f);
    EXPECT_FLOAT_EQ(seen.back(), 100.0f);
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
}

TEST_F(OcrRun, CancelAndFailureLeaveTheDocumentAsItWas)
{
    const QString input = fixture(QStringLiteral("cancel.pdf"),
                                  qwtest::scannedPdf(plainPages({FirstLines, SecondLines, ThirdLines}), 200).pdf);
    const QByteArray before = qpdfJson(input);
    {
        // Cancelled before the run: nothing rendered, nothing changed.
        auto document = openDocument(input);
        ASSERT_TRUE(document);
        processor()->Cancel();
        EXPECT_EQ(processor()->PerformOCR(document->pdfDocumentObject(), nullptr), 1);
        const QString out = m_dir.filePath(QStringLiteral("cancelled.pdf"));
        ASSERT_TRUE(document->saveToPathSecurityProgress(out, nullptr, nullptr));
        EXPECT_EQ(wordsOf(pageText(out, 1)), QStringList());
        EXPECT_EQ(QJsonDocument::fromJson(qpdfJson(out)).object().value(QStringLiteral("pages")),
                  QJsonDocument::fromJson(before).object().value(QStringLiteral("pages")));
        processor()->Reset();
    }
    {
        // Cancelled from another thread once page 1 is rendered: ends within a second.
        auto document = openDocument(input);
        auto *progress = new ProgressRecord;
        std::atomic<long long> cancelledAt{0};
        progress->onPos = [&](float) {
            if (!cancelledAt.load()) {
                cancelledAt = std::chrono::steady_clock::now().time_since_epoch().count();
                std::thread([] { processor()->Cancel(); }).detach();
            }
        };
        EXPECT_EQ(processor()->PerformOCR(document->pdfDocumentObject(), progress), 1);
        const auto took = std::chrono::steady_clock::now().time_since_epoch().count() - cancelledAt.load();
        EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::duration(took)).count(), 1.0);
        progress->Release();
        const QString out = m_dir.filePath(QStringLiteral("cancelled2.pdf"));
        ASSERT_TRUE(document->saveToPathSecurityProgress(out, nullptr, nullptr));
        EXPECT_EQ(wordsOf(pageText(out, 2)), QStringList());
        processor()->Reset();
    }
    // No document, and a document without pages.
    EXPECT_EQ(processor()->PerformOCR(nullptr, nullptr), -1);
    auto empty = GXPDFDocument::newDocument();
    ASSERT_TRUE(empty && empty->create());
    EXPECT_EQ(processor()->PerformOCR(empty->pdfDocumentObject(), nullptr), -1);
}

TEST_F(OcrRun, GermanNeedsItsLanguageData)
{
    qwtest::ScanPage page;
    page.lines = {QStringLiteral("Größe Übung")};
    page.pointSize = 14;
    const QString input = fixture(QStringLiteral("de.pdf"), qwtest::scannedPdf({page}, 200).pdf);
    const nsVellum::RecogniseLanguageEnum both[] = {nsVellum::RecogniseLanguageEnglish,
                                                    nsVellum::RecogniseLanguageGerman};
    ASSERT_EQ(processor()->SetRecogniseLanguage(both, 2), 0);
    int32_t result = -100;
    const QString out = recognise(input, &result);
    ASSERT_EQ(result, 0);
    const QStringList words = wordsOf(pageText(out, 1));
    EXPECT_TRUE(words.contains(QStringLiteral("Größe"))) << words.join(u' ').toStdString();
    EXPECT_TRUE(words.contains(QStringLiteral("Übung"))) << words.join(u' ').toStdString();
}
