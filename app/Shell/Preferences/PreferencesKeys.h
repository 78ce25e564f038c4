/*
 * Names the settings that the Preferences actions store in the user defaults. The string values
 * are the stored keys, odd spellings included, so changing one would leave the value already saved
 * under the old name unread. The kind of value differs from key to key, and a reader has to use
 * the matching one.
 */
#pragma once
// User-defaults keys the Preferences window writes.

#include <QString>

namespace PreferencesKeys {

inline const QString autoSystemFont = QStringLiteral("autoSystemFont");
inline const QString annotationsAuthor = QStringLiteral("annotationsAuthor");
// Written as a boolean that is true for every row but 0; the next key is true for row 1 only.
inline const QString ExcelReturnConvertPageType = QStringLiteral("ExcelReturnConvertPageType");
inline const QString ExcelReturnOrigFormatForForms = QStringLiteral("ExcelReturnOrigFormatForForms");
inline const QString ExcelOnlyRetainForms = QStringLiteral("ExcelOnlyRetainForms");
// An integer, the chosen row, whereas the HTML counterpart is a boolean.
inline const QString EPUBEachPageAsaNiMAGE = QStringLiteral("EPUBEachPageAsaNiMAGE");
inline const QString epubTextColIsCustom = QStringLiteral("epubTextColIsCustom");
// Archived colour data, stored apart from the preceding choice so that either can change alone.
inline const QString epoubCustomTextCol = QStringLiteral("epoubCustomTextCol");
inline const QString epubBgColIsCustom = QStringLiteral("epubBgColIsCustom");
inline const QString epubCustomBgCol = QStringLiteral("epubCustomBgCol");
inline const QString epubIgnoreImg = QStringLiteral("epubIgnoreImg");
inline const QString epubIgnoreLink = QStringLiteral("epubIgnoreLink");
inline const QString epubAddCover = QStringLiteral("epubAddCover");
inline const QString epubCoverPath = QStringLiteral("epubCoverPath");
inline const QString epubCoverAtFolder = QStringLiteral("epubCoverAtFolder");
inline const QString HTMLEachPageAsAnImage = QStringLiteral("HTMLEachPageAsAnImage");
inline const QString HtmlTextColIsCustom = QStringLiteral("HtmlTextColIsCustom");
inline const QString HtmlCustomTextCol = QStringLiteral("HtmlCustomTextCol");
inline const QString HTMLBgColIsCustom = QStringLiteral("HTMLBgColIsCustom");
inline const QString HTMLCustomBgCol = QStringLiteral("HTMLCustomBgCol");
inline const QString HTMLIgnoreImg = QStringLiteral("HTMLIgnoreImg");
inline const QString HTMLIgnoreLink = QStringLiteral("HTMLIgnoreLink");
inline const QString IMAGEMode = QStringLiteral("IMAGEMode");
inline const QString DestinationIsCustom = QStringLiteral("DestinationIsCustom");
inline const QString DestinationFolder = QStringLiteral("DestinationFolder");
// A string, "1" for button 0 and "0" otherwise; updateEvery holds the text "Daily", "Weekly" or
// "Monthly".
inline const QString updateMode = QStringLiteral("updateMode");
inline const QString updateEvery = QStringLiteral("updateEvery");
inline const QString promptOCR = QStringLiteral("promptOCR");

} // namespace PreferencesKeys
