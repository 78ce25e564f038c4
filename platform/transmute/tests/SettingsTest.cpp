// The converter's settings file and its name tables.
#include "TransmuteFixtures.h"

#include "shared/MVOCRLanguages.h"
#include "transmute/DVConfig.h"
#include "transmute/DVTables.h"

#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

TEST(TransmuteSettings, DefaultsThenValuesSurviveANewInstance)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("Transmute.conf"));
    {
        // The file doesn't exist yet, so the values read first are the defaults. The block ends
        // this instance before the next one opens the same path, so the values have to come from
        // the file.
        DVConfig config(path);
        EXPECT_EQ(config.valueForKey(QString::fromLatin1(DVPrefKey_defaultOutputDocumentFormatString)).toString(),
                  QStringLiteral("Word Document (.docx)"));
        EXPECT_TRUE(config.valueForKey(QString::fromLatin1(DVPrefKey_isPromptOCR)).toBool());
        EXPECT_FALSE(config.isOCRUseSingleLanguage());
        EXPECT_FALSE(config.valueForKey(QString::fromLatin1(DVPrefKey_outputEPubAddCover)).toBool());
        EXPECT_EQ(config.defaultOutputImageFormatID(), 0);
        // This returns language IDs, while the setting itself holds rows of the language table.
        EXPECT_EQ(config.ocrLanguageIDs(), QList<int>{5});
        for (const char *key : {DVPrefKey_outputImageType, DVPrefKey_outputHtmlType, DVPrefKey_outputExcelType,
                                DVPrefKey_outputExcelFormatting, DVPrefKey_outputEPubType})
            EXPECT_EQ(config.valueForKey(QString::fromLatin1(key)).toInt(), 0) << key;

        config.setOutputHtmlType(1);
        config.setOutputExcelFormatting(1);
        config.setOutputEPubAddCover(true);
        config.setOutputEPubCoverPath(QStringLiteral("/covers/one.png"));
        config.setIsOCRUseSingleLanguage(true);
        // The document format is stored by its display string, the image format below by its
        // index.
        config.setValueForKey(QStringLiteral("Text Document (.txt)"),
                              QString::fromLatin1(DVPrefKey_defaultOutputDocumentFormatString));
        config.setValueForKey(2, QString::fromLatin1(DVPrefKey_defaultOutputImageFormatIndex));
        // German, an unknown row, Korean, German again: unknown and repeated rows drop out.
        config.setValueForKey(QVariantList{1, 99, 22, 1}, QString::fromLatin1(DVPrefKey_ocrLanguageIndexesArray));
    }
    DVConfig again(path);
    EXPECT_EQ(again.valueForKey(QString::fromLatin1(DVPrefKey_outputHtmlType)).toInt(), 1);
    EXPECT_EQ(again.valueForKey(QString::fromLatin1(DVPrefKey_outputExcelFormatting)).toInt(), 1);
    EXPECT_TRUE(again.valueForKey(QString::fromLatin1(DVPrefKey_outputEPubAddCover)).toBool());
    EXPECT_EQ(again.valueForKey(QString::fromLatin1(DVPrefKey_outputEPubCoverPath)).toString(),
              QStringLiteral("/covers/one.png"));
    EXPECT_TRUE(again.isOCRUseSingleLanguage());
    EXPECT_EQ(again.defaultOutputImageFormatID(), 2);
    // Rows 1, 99, 22, 1 become IDs in the order chosen: row 1 gives 7, 99 isn't in the table, 22
    // gives 103, and the second 1 is a repeat.
    EXPECT_EQ(again.ocrLanguageIDs(), (QList<int>{7, 103}));
    // The file keeps the keys by their own names.
    QSettings raw(path, QSettings::IniFormat);
    // Read with plain QSettings, past DVConfig, so a key that was renamed or nested on the way to
    // the file would show.
    EXPECT_TRUE(raw.contains(QString::fromLatin1(DVPrefKey_outputHtmlType)));

    // The language window shares the key; lists it writes in other shapes read the same.
    const QVariant shapes[] = {QVariant(QStringList{QStringLiteral("1"), QStringLiteral("22")}),
                               QVariant::fromValue(QList<int>{1, 22})};
    // One shape is a list of strings, the other a typed list of ints, which QSettings stores in
    // the file as a serialised variant. Both must give the same IDs.
    for (const QVariant &shape : shapes) {
        {
            // The writer has its own block because QSettings writes out pending changes when
            // destroyed, and the reader must find them in the file.
            QSettings writer(path, QSettings::IniFormat);
            writer.setValue(QString::fromLatin1(DVPrefKey_ocrLanguageIndexesArray), shape);
        }
        DVConfig reader(path);
        EXPECT_EQ(reader.ocrLanguageIDs(), (QList<int>{7, 103})) << shape.typeName();
    }
}

TEST(TransmuteSettings, SharedFileLivesInTheConfigFolder)
{
    // The test process points XDG_CONFIG_HOME at a folder of its own.
    const QString file = DVConfig::share().filePath();
    // The variable is set by a static initialiser in the fixtures, before any test body runs, so
    // the shared settings land in a temporary folder.
    EXPECT_TRUE(file.startsWith(QFile::decodeName(qgetenv("XDG_CONFIG_HOME")))) << file.toStdString();
    EXPECT_EQ(QFileInfo(file).fileName(), QStringLiteral("Transmute.conf"));
}

TEST(TransmuteTables, FormatsImagesAndLanguages)
{
    const QStringList formats = supportedOutputDocumentFormatStringsArray();
    // A changed count ends the test, since the list is the set of formats the names below are
    // looked up in.
    ASSERT_EQ(formats.size(), 11);
    EXPECT_EQ(DVOutputFormatFromString(QStringLiteral("Word Document (.docx)")), DVOutputFormatDocx);
    EXPECT_EQ(DVOutputFormatFromString(QStringLiteral("Rich Text Format (.rtf)")), DVOutputFormatRtf);
    EXPECT_EQ(DVOutputFormatFromString(QStringLiteral("Image")), DVOutputFormatImage);
    // An unknown name gives the "none" value instead of falling back to the default format.
    EXPECT_EQ(DVOutputFormatFromString(QStringLiteral("nothing")), DVOutputFormatNone);
    // The order counts as well as the names: the settings keep the image format as an index, so
    // moving an entry would change what a saved number means.
    EXPECT_EQ(supportedOutputImageFormatStringsArray(),
              (QStringList{QStringLiteral("PNG"), QStringLiteral("JPEG"), QStringLiteral("TIFF"), QStringLiteral("BMP")}));

    // The three lists are parallel and the loop reads them with one row number, so a short list
    // must stop the test here.
    ASSERT_EQ(ocrLanguageIDList().size(), size_t(DVOCRLanguageCount));
    ASSERT_EQ(ocrLanguageNameList().size(), size_t(DVOCRLanguageCount));
    ASSERT_EQ(ocrLanguageLongNameList().size(), size_t(DVOCRLanguageCount));
    for (int row = 0; row < DVOCRLanguageCount; ++row) {
        EXPECT_GT(ocrLanguageIDList()[size_t(row)], 0) << row;
        EXPECT_FALSE(ocrLanguageNameList()[size_t(row)].isEmpty()) << row;
        EXPECT_FALSE(ocrLanguageLongNameList()[size_t(row)].isEmpty()) << row;
        // The first 20 rows must also agree with the shared language tables. Later rows, such as
        // Korean at 22, are only checked for being filled in.
        if (row < 20) {
            EXPECT_EQ(ocrLanguageIDList()[size_t(row)], ocrLanguageRealIDList[row]) << row;
            EXPECT_EQ(ocrLanguageNameList()[size_t(row)], ocrShortLanguageNameList[row]) << row;
        }
    }
}
