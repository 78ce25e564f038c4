#pragma once
// Small PDF files written at test time, and outside tools to check them.

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

namespace modeldoc {

struct PageSetup {
    QRectF mediaBox{0, 0, 612, 792};
    QRectF cropBox; // none when null
    int rotate = 0;
    QString text; // drawn in Helvetica near the top left when not empty
    QByteArray content; // further content operators, drawn after the text
};

// A well-formed PDF (correct cross-reference table) of the given pages.
// `catalogExtra` goes into the catalog dictionary as it is.
QByteArray makePdf(const QList<PageSetup> &pages, const QString &version = QStringLiteral("1.7"),
                   const QByteArray &catalogExtra = {});
// Saves write only what the document reaches: a catalog entry naming the
// object numbers that resources made by a test will take keeps them.
QByteArray keepNewObjects(int from = 6, int to = 60);
// Pages whose text is "Page 1", "Page 2", ...
QByteArray makeNumberedPdf(int count);
bool writeFile(const QString &path, const QByteArray &bytes);
QByteArray readFile(const QString &path);

// Runs qpdf; answers its exit code and fills the output.
int qpdf(const QStringList &args, QByteArray *out = nullptr);
// Text that pdftotext finds on one page (1-based), trimmed.
QString pageText(const QString &path, int pageNumber);
// Every page's text in order.
QStringList pageTexts(const QString &path, int pageCount);
// The page count that qpdf reads, -1 on failure.
int qpdfPageCount(const QString &path, const QString &password = QString());

} // namespace modeldoc
