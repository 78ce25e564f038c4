#pragma once
// The private copy a document opens: once it is whole the engine reads it,
// never the user's file.

#include <QStringList>

#include <memory>

class GXPDFStream;

// Writes `source` whole into `out` (a reserved copy open for reading and
// writing) before the caller opens it.
bool writePrivateCopy(GXPDFStream &source, int out);

// Writes the file that `ahead` (GXPDFStream::pdfObjectReadingAhead) reads
// into `out` on a thread of its own, then hands the copy to the stream; a
// copy that cannot be written whole is dropped, and the stream goes on
// reading the file. False, and `out` left to the caller, when that thread is
// busy with another copy.
bool writePrivateCopyBeside(const std::shared_ptr<GXPDFStream> &ahead, int out);

// Blocks until no copy is being written beside.
void waitForPrivateCopies();

// The private copies of documents not yet destroyed, with the document each
// belongs to. Forgetting answers whether the path was still that owner's: a
// path taken meanwhile (and perhaps given to another document) is not.
void notePrivateCopy(const QString &path, const void *owner);
bool forgetPrivateCopy(const QString &path, const void *owner);
QStringList takePrivateCopies();

// Removes the private copies in `folder` that no open document holds: those
// of programs that ended without cleaning up (killed, crashed). A copy
// still open, in this program or another, is locked and stays. Answers how
// many went.
int removeAbandonedPrivateCopies(const QString &folder);
