// Recognition of pages without text of their own, through the OCR module.
#include "TransmuteFixtures.h"

#include "transmute/DVConfig.h"
#include "transmute/DVConvertObject.h"
#include "transmute/DVFileItem.h"
#include "transmute/DVTables.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace transmutetest;

namespace {

// Pages 1 and 3 to text.
QString convertedText(const QString &source, const QString &dest, bool needOCR, Outcome *outcome = nullptr)
{
    auto file = DVFileItem::fileItemWithFile(source);
    // Page 2 is left out on purpose, so a caller can check that none of its words reach the
    // output.
    file->setPageIndexes({1, 3});
    file->setOutFormat(DVOutputFormatTxt);
    file->setNeedOCR(needOCR);
    file->setDestFilePath(dest);
    // Waits up to five minutes, as recognising whole pages is slow. A timeout isn't reported as
    // such; the text read below is then just missing or short.
    const Outcome ran = convert({file}, 300000);
    if (outcome)
        *outcome = ran;
    // The path is read back from the item because a run changes it when the wanted name is taken.
    QFile text(file->destFilePath());
    return text.open(QIODevice::ReadOnly) ? QString::fromUtf8(text.readAll()) : QString();
}

bool haveEnglishData()
{
    for (const char *folder : {"/usr/share/tesseract-ocr/5/tessdata", "/usr/share/tesseract-ocr/4.00/tessdata"})
        if (QFile::exists(QString::fromLatin1(folder) + QStringLiteral("/eng.traineddata")))
            return true;
    // A non-empty TESSDATA_PREFIX is enough here; its folder isn't searched for the English file.
    return !qgetenv("TESSDATA_PREFIX").isEmpty();
}

} // namespace

TEST(TransmuteRecognition, ScannedPagesGainTheirWordsBornDigitalStayAsTheyAre)
{
    if (!fixtures().ok)
        GTEST_SKIP() << fixtures().problem.toStdString();
    if (!haveEnglishData())
        GTEST_SKIP() << "no English recognition data";
    DVConfig::share().setValueForKey(QVariantList{0}, QString::fromLatin1(DVPrefKey_ocrLanguageIndexesArray));
    QTemporaryDir out;

    // The control: without recognition the scan gives only blanks, so the words found further down
    // must come from recognition.
    EXPECT_TRUE(convertedText(fixtures().scanned, out.filePath(QStringLiteral("plain-scan.txt")), false).trimmed().isEmpty());

    Outcome outcome;
    const QString recognised = convertedText(fixtures().scanned, out.filePath(QStringLiteral("scan.txt")), true, &outcome);
    EXPECT_FALSE(outcome.events.join(QLatin1Char('\n')).contains(QLatin1String("ocr-failed")));
    QStringList words = pageWords(1);
    // Only the three heading words of page 3 are required; its table cells aren't checked here.
    words += pageWords(3).mid(0, 3);
    QString why;
    EXPECT_TRUE(wordsInOrder(recognised, words, &why)) << why.toStdString();
    EXPECT_TRUE(noneOf(recognised, pageWords(2), &why)) << why.toStdString();

    const QString plain = convertedText(fixtures().plain, out.filePath(QStringLiteral("plain.txt")), false);
    const QString withOcr = convertedText(fixtures().plain, out.filePath(QStringLiteral("plain-ocr.txt")), true);
    // Two failed conversions would both read as empty and compare equal, so one text must be shown
    // to hold something first.
    EXPECT_FALSE(plain.isEmpty());
    EXPECT_EQ(withOcr, plain);
}

TEST(TransmuteRecognition, MissingLanguageIsReportedOnceAndTheFileConverts)
{
    if (!fixtures().ok)
        GTEST_SKIP() << fixtures().problem.toStdString();
    QTemporaryDir data; // an engine data folder without the languages
    qputenv("TESSDATA_PREFIX", QFile::encodeName(data.path()));
    // A model still loaded from an earlier test could hide the missing data. Releasing it makes
    // the next run load again, with the variable already pointing at the empty folder.
    DVConvertObject::shareInstance().releaseOCRModel();
    QTemporaryDir out;
    Outcome outcome;
    auto first = DVFileItem::fileItemWithFile(fixtures().scanned);
    auto second = DVFileItem::fileItemWithFile(fixtures().scanned);
    // Two files need recognition, so a report made per file would show up as two events instead of
    // one.
    for (const auto &file : {first, second}) {
        file->setOutFormat(DVOutputFormatTxt);
        file->setNeedOCR(true);
        file->setDestFilePath(out.filePath(QStringLiteral("scan.txt")));
    }
    outcome = convert({first, second});
    qunsetenv("TESSDATA_PREFIX");
    // Drops whatever this run left loaded, so that later tests start from the restored
    // environment.
    DVConvertObject::shareInstance().releaseOCRModel();
    EXPECT_EQ(outcome.events.filter(QStringLiteral("ocr-failed")).size(), 1) << outcome.events.join(QLatin1Char('\n')).toStdString();
    EXPECT_EQ(first->status(), 1);
    EXPECT_EQ(second->status(), 1);
}
