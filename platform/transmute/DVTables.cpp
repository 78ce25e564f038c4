/*
 * Holds the fixed tables that tie format and language names to the numbers used elsewhere. The
 * link is by position: a format's number is its row plus one, an image format's is its row, and
 * the three language lists describe the same language at the same row. Reordering or inserting a
 * row in one place therefore shifts meanings unless the enum or the sister lists move with it.
 * Format lookups fall back to a default for unknown input instead of failing.
 */
#include "DVTables.h"

// The strings are also lookup keys: DVOutputFormatFromString compares against them in full, so
// rewording one makes a name stored earlier unknown. The list is built anew on each call.
QStringList supportedOutputDocumentFormatStringsArray()
{
    return {
        QStringLiteral("Word 97-2003 Document (.doc)"),
        QStringLiteral("Word Document (.docx)"),
        QStringLiteral("Excel 97-2003 Workbook (.xls)"),
        QStringLiteral("Excel Workbook (.xlsx)"),
        QStringLiteral("Microsoft Office PowerPoint (.pptx)"),
        QStringLiteral("Hypertext Markup Language (.html)"),
        QStringLiteral("Text Document (.txt)"),
        QStringLiteral("Electronic Publication (.epub)"),
        QStringLiteral("Image"),
        QStringLiteral("Word Processing (.pages)"),
        QStringLiteral("Rich Text Format (.rtf)"),
    };
}

// Rows match DVImageFormat directly, counted from 0 with no offset, unlike the document formats.
QStringList supportedOutputImageFormatStringsArray()
{
    return {QStringLiteral("PNG"), QStringLiteral("JPEG"), QStringLiteral("TIFF"), QStringLiteral("BMP")};
}

// The match is exact and case-sensitive. "Word Document (.docx)" sits at index 1 and gives 2; a
// name not in the table gives index -1 and so 0.
int DVOutputFormatFromString(const QString &name)
{
    const int i = int(supportedOutputDocumentFormatStringsArray().indexOf(name));
    return i < 0 ? DVOutputFormatNone : i + 1;
}

QString DVImageExtension(int imageFormat)
{
    switch (imageFormat) {
    case DVImageFormatJPEG: return QStringLiteral("jpg");
    case DVImageFormatTIFF: return QStringLiteral("tiff");
    case DVImageFormatBMP: return QStringLiteral("bmp");
    default: return QStringLiteral("png");
    }
}

// Format 0 and any number outside the enum end in "pdf", so the result is never empty.
QString DVOutputExtension(int format, int imageFormat)
{
    switch (format) {
    case DVOutputFormatDoc: return QStringLiteral("doc");
    case DVOutputFormatDocx: return QStringLiteral("docx");
    case DVOutputFormatXls: return QStringLiteral("xls");
    case DVOutputFormatXlsx: return QStringLiteral("xlsx");
    case DVOutputFormatPptx: return QStringLiteral("pptx");
    case DVOutputFormatHtml: return QStringLiteral("html");
    case DVOutputFormatTxt: return QStringLiteral("txt");
    case DVOutputFormatEpub: return QStringLiteral("epub");
    // Here alone the second argument matters: format 9 with image format 1 gives "jpg".
    case DVOutputFormatImage: return DVImageExtension(imageFormat);
    case DVOutputFormatPages: return QStringLiteral("pages");
    case DVOutputFormatRtf: return QStringLiteral("rtf");
    default: return QStringLiteral("pdf");
    }
}

// Each language's name as its own speakers write it. The list is built at the first call and lives
// until the program ends, so callers may keep the reference.
const std::vector<QString> &ocrLanguageNameList()
{
    // Greek, Russian and Ukrainian carry one Latin letter each (E, P, a),
    // as the application's own lists show them.
    static const std::vector<QString> names = {
        QStringLiteral("English"),
        QStringLiteral("Deutsch"),
        QStringLiteral("Fran\u00e7ais"),
        QStringLiteral("Italiano"),
        QStringLiteral("Portugu\u00eas"),
        QStringLiteral("Espa\u00f1ol"),
        QStringLiteral("E\u03bb\u03bb\u03b7\u03bd\u03b9\u03ba\u03ac"),
        QStringLiteral("T\u00fcrk\u00e7e"),
        QStringLiteral("P\u0443\u0441\u0441\u043a\u0438\u0439"),
        QStringLiteral("Polski"),
        QStringLiteral("\u010ce\u0161tina"),
        QStringLiteral("Sloven\u010dina"),
        QStringLiteral("\u0423\u043a\u0440\u0430\u0457\u043d\u0441\u044c\u043aa"),
        QStringLiteral("\u0411\u044a\u043b\u0433\u0430\u0440\u0441\u043a\u0438"),
        QStringLiteral("Hrvatski"),
        QStringLiteral("Rom\u00e2n\u0103"),
        QStringLiteral("Catal\u00e0"),
        QStringLiteral("\u65e5\u672c\u8a9e"),
        QStringLiteral("\u7e41\u9ad4\u4e2d\u6587"),
        QStringLiteral("\u7b80\u4f53\u4e2d\u6587"),
        QStringLiteral("Nederlands"),
        QStringLiteral("Magyar"),
        QStringLiteral("\ud55c\uad6d\uc5b4"),
        QStringLiteral("\u0e44\u0e17\u0e22"),
        QStringLiteral("Ti\u1ebfng Vi\u1ec7t"),
    };
    return names;
}

// English names for the same rows: row 6 is Greek here, in the list above and, as identifier 8, in
// the list below.
const std::vector<QString> &ocrLanguageLongNameList()
{
    static const std::vector<QString> names = {
        QStringLiteral("English"),    QStringLiteral("German"),
        QStringLiteral("French"),     QStringLiteral("Italian"),
        QStringLiteral("Portuguese"), QStringLiteral("Spanish"),
        QStringLiteral("Greek"),      QStringLiteral("Turkish"),
        QStringLiteral("Russian"),    QStringLiteral("Polish"),
        QStringLiteral("Czech"),      QStringLiteral("Slovak"),
        QStringLiteral("Ukrainian"),  QStringLiteral("Bulgarian"),
        QStringLiteral("Croatian"),   QStringLiteral("Romanian"),
        QStringLiteral("Catalan"),    QStringLiteral("Japanese"),
        QStringLiteral("Traditional Chinese"), QStringLiteral("Simplified Chinese"),
        QStringLiteral("Dutch"),      QStringLiteral("Hungarian"),
        QStringLiteral("Korean"),     QStringLiteral("Thai"),
        QStringLiteral("Vietnamese"),
    };
    return names;
}

// The identifiers do not follow the row order, so a row number must be translated here before it
// is used as one: row 0 is 5, row 17 (Japanese) is 102. No identifier occurs twice, which lets a
// row be found again from its identifier.
const std::vector<int32_t> &ocrLanguageIDList()
{
    static const std::vector<int32_t> ids = {5,  7,  6,  9, 11, 15, 8,   16,  13,  10,  3,   14, 17,
                                             1,  4,  12, 2, 102, 101, 100, 18, 19, 103, 104, 105};
    return ids;
}
