/*
 * Opens, saves and closes form data through the engine's FDF document, answering false when the
 * engine object or the stream is missing. Saving to a path goes through a partial file, so a
 * failed save leaves the earlier file as it was.
 */
#include "GXPDFFDocument.h"

#include "files/AtomicFile.h"
#include "core/GXPDFFactory.h"
#include "values/strings/GXPDFStream.h"

#include <QFile>

std::shared_ptr<GXPDFFDocument> GXPDFFDocument::pdfObject()
{
    const auto factory = GXPDFFactory::shareFactory();
    return factory ? factory->createFdfDocument() : nullptr;
}

bool GXPDFFDocument::open(const std::shared_ptr<GXPDFStream> &stream)
{
    nsVellum::IFDFDocument *fdf = fdfDocumentObject();
    return fdf && stream && fdf->Open(stream->pdfObject());
}

bool GXPDFFDocument::saveAs(const std::shared_ptr<GXPDFStream> &stream)
{
    nsVellum::IFDFDocument *fdf = fdfDocumentObject();
    return fdf && stream && fdf->SaveAs(stream->pdfObject());
}

bool GXPDFFDocument::saveAsPath(const QString &path)
{
    if (path.isEmpty())
        return false;
    const QString partial = cocoa::partialPathBeside(path);
    auto stream = GXPDFStream::pdfObjectMode(partial, 1);
    // Flushing is part of the test, so a write that fails late stops the replacement too.
    bool ok = stream && saveAs(stream) && stream->flush();
    stream.reset(); // closes the file before it is renamed
    ok = ok && cocoa::replaceWithPartial(partial, path);
    // Covers a failure at any step above; after a successful replacement the partial name is no
    // longer in use.
    if (!ok)
        QFile::remove(partial);
    return ok;
}

bool GXPDFFDocument::close()
{
    nsVellum::IFDFDocument *fdf = fdfDocumentObject();
    return fdf && fdf->Close();
}
