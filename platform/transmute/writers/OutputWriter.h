#pragma once
// A writer of one output format: it is given a temporary target (a file, or
// a folder for the folder formats), the chosen pages in ascending order, and
// finishes the target whole; the runner renames it into place.

#include "transmute/engine/SourcePage.h"

#include <QString>

#include <memory>

namespace transmute {

struct ConvertOptions {
    int format = 0;
    int imageFormat = 0;
    int imageType = 0;
    int htmlType = 0;
    int excelType = 0;
    int excelFormatting = 0;
    int epubType = 0;
    bool epubAddCover = false;
    QString epubCoverPath;
    QString baseName; // the source file's name without its extension
    QString title;
};

class OutputWriter {
public:
    virtual ~OutputWriter() = default;
    // Folder formats get a folder as their target.
    virtual bool writesFolder() const { return false; }
    virtual bool begin(fz_context *ctx, const QString &target, QString *error) = 0;
    virtual bool addPage(fz_context *ctx, const SourcePage &page, QString *error) = 0;
    virtual bool finish(fz_context *ctx, QString *error) = 0;
    // Lets go of an unfinished target; the runner deletes it.
    virtual void abandon(fz_context *) {}
};

// Null for a format no writer exists for.
std::unique_ptr<OutputWriter> makeOutputWriter(const ConvertOptions &options);

std::unique_ptr<OutputWriter> newTextWriter(const ConvertOptions &options);
std::unique_ptr<OutputWriter> newHtmlWriter(const ConvertOptions &options);
std::unique_ptr<OutputWriter> newDocxWriter(const ConvertOptions &options);
std::unique_ptr<OutputWriter> newImageWriter(const ConvertOptions &options);
std::unique_ptr<OutputWriter> newRtfWriter(const ConvertOptions &options);
std::unique_ptr<OutputWriter> newXlsxWriter(const ConvertOptions &options);
std::unique_ptr<OutputWriter> newPptxWriter(const ConvertOptions &options);
std::unique_ptr<OutputWriter> newEpubWriter(const ConvertOptions &options);

// The text MuPDF prints for a page as HTML (type 0, positioned) or XHTML
// (flowing), with its images moved out of data: addresses into files of
// `folder`/`prefix`N.ext; `links` receives the names written.
QByteArray pageMarkup(fz_context *ctx, const SourcePage &page, bool xhtml, const QString &folder,
                      const QString &prefix, QStringList *written, QString *error);
// MuPDF's head of an HTML (or XHTML) file, and its tail.
QByteArray markupHeader(fz_context *ctx, bool xhtml);
QByteArray markupTrailer(bool xhtml);

} // namespace transmute
