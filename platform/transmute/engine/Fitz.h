#pragma once
// MuPDF inside the converter. Every thread that converts or opens a file
// makes a context of its own (no state is shared, so no locks).
//
// fz_try uses setjmp/longjmp: the function given to fzGuard must not make
// C++ objects that need destruction; declare them outside and fill them in.

#include <mupdf/fitz.h>

#include <QByteArray>
#include <QString>

namespace transmute {

class FzContext {
public:
    FzContext();
    ~FzContext();
    FzContext(const FzContext &) = delete;
    FzContext &operator=(const FzContext &) = delete;
    fz_context *get() const { return m_ctx; }
    operator fz_context *() const { return m_ctx; }

private:
    fz_context *m_ctx;
};

// The message of the last caught error, for the failing call's report.
QString fzErrorMessage(fz_context *ctx);

template <class F>
bool fzGuard(fz_context *ctx, QString *error, F &&f)
{
    if (!ctx) {
        if (error)
            *error = QStringLiteral("The PDF engine could not start.");
        return false;
    }
    fz_try(ctx) { f(); }
    fz_catch(ctx)
    {
        if (error)
            *error = fzErrorMessage(ctx);
        return false;
    }
    return true;
}

// A document opened from path, null when it is not a PDF MuPDF can read.
fz_document *openPdf(fz_context *ctx, const QString &path);
// A file MuPDF had to rebuild whose page objects are not all there, or that
// has none (a truncated file opens as blank pages otherwise).
bool hasMissingPages(fz_context *ctx, fz_document *doc, int pageCount);
// 0 when the password fails, else MuPDF's authentication bits (4: owner).
int authenticate(fz_context *ctx, fz_document *doc, const QString &password);

// The bytes of a buffer (copied).
QByteArray bufferBytes(fz_context *ctx, fz_buffer *buffer);

} // namespace transmute
