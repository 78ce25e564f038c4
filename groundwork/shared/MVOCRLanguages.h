#pragma once
// The OCR languages in the order of the application's lists: slot i pairs the
// engine identifier with the language's own name. Slots past the filled ones
// hold 0 and a null name.

#include <QString>

#include <cstdint>

extern const long mMaxSupportedOCRLanguages20;
extern const int32_t ocrLanguageRealIDList[25];
extern const QString ocrShortLanguageNameList[25];
