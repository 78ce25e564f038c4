#pragma once
// One chosen page as the writers read it: the page itself and, after
// recognition, the text the OCR engine found on it (laid over the page).

#include "Fitz.h"

#include <QImage>
#include <QRectF>
#include <QString>

#include <vector>

namespace transmute {

struct SourcePage {
    fz_page *page = nullptr;
    int number = 0; // 1-based
    fz_rect bounds{};
    // The recognised text: a page of a text-only PDF, mapped onto this page.
    fz_document *ocrDocument = nullptr;
    fz_page *ocrPage = nullptr;
    fz_matrix ocrMatrix = fz_identity;
};

// Runs the page into dev; with withText, the recognised text follows as
// ordinary text so that every text consumer sees it.
bool runSourcePage(fz_context *ctx, const SourcePage &page, fz_device *dev, fz_matrix ctm, bool withText,
                   QString *error);
// The page's structured text (caller drops it); null on failure.
fz_stext_page *sourceStext(fz_context *ctx, const SourcePage &page, int flags, QString *error);
// The page drawn at dpi on white, as RGB.
QImage renderSourcePage(fz_context *ctx, const SourcePage &page, double dpi, QString *error);
// The page drawn at dpi, written as PNG by MuPDF's encoder (as fast as its
// own tools).
bool saveSourcePagePng(fz_context *ctx, const SourcePage &page, double dpi, const QString &path, QString *error);
// A copy of a MuPDF image as a QImage (null on failure).
QImage imageFromFz(fz_context *ctx, fz_image *image);
// True when the page holds a text character of its own.
bool pageHasText(fz_context *ctx, fz_page *page);

// The structured text of a page as plain data, for the writers of our own.
struct TextChar {
    char32_t c = 0;
    QRectF box;
    QPointF origin;
};
struct TextSpan {
    QString text;
    QRectF box;
    double size = 0;
    QString font;
    bool bold = false;
    bool italic = false;
    unsigned color = 0; // 0xRRGGBB
    std::vector<TextChar> chars;
};
struct TextLine {
    QRectF box;
    double baseline = 0;
    std::vector<TextSpan> spans;
    QString text() const;
};
struct ContentBlock {
    QRectF box;
    bool isImage = false;
    QImage image;
    std::vector<TextLine> lines;
};
struct PageContent {
    QRectF bounds;
    std::vector<ContentBlock> blocks;
};

// With images when wanted; false (and error) on failure.
bool readPageContent(fz_context *ctx, const SourcePage &page, bool images, PageContent *out, QString *error);

} // namespace transmute
