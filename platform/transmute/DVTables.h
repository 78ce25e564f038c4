#pragma once
// The converter's name tables: output formats, image formats and the OCR
// languages with their engine identifiers.

#include <QString>
#include <QStringList>

#include <cstdint>
#include <vector>

// Output formats; entry i of supportedOutputDocumentFormatStringsArray is
// format i + 1.
enum DVOutputFormat : int {
    DVOutputFormatNone = 0,
    DVOutputFormatDoc = 1,
    DVOutputFormatDocx = 2,
    DVOutputFormatXls = 3,
    DVOutputFormatXlsx = 4,
    DVOutputFormatPptx = 5,
    DVOutputFormatHtml = 6,
    DVOutputFormatTxt = 7,
    DVOutputFormatEpub = 8,
    DVOutputFormatImage = 9,
    DVOutputFormatPages = 10,
    DVOutputFormatRtf = 11,
};

enum DVImageFormat : int {
    DVImageFormatPNG = 0,
    DVImageFormatJPEG = 1,
    DVImageFormatTIFF = 2,
    DVImageFormatBMP = 3,
};

QStringList supportedOutputDocumentFormatStringsArray();
QStringList supportedOutputImageFormatStringsArray();
// The format of a name of the first table; 0 for an unknown name.
int DVOutputFormatFromString(const QString &name);
// "docx", "html", ...; the image format's extension for format 9, "pdf" for 0.
QString DVOutputExtension(int format, int imageFormat);
// Lower-case extension of an image format index ("png"); PNG for unknown ones.
QString DVImageExtension(int imageFormat);

// 25 rows each, in the order of the language lists.
constexpr int DVOCRLanguageCount = 25;
const std::vector<QString> &ocrLanguageNameList();
const std::vector<QString> &ocrLanguageLongNameList();
// The engine identifier of each row; none is 0.
const std::vector<int32_t> &ocrLanguageIDList();
