/*
 * Builds small PDF files in memory and opens them in the real thumbnails controller, so tests can
 * work on live cells, grid and render queue. A Panel writes the bytes into a temporary directory
 * of its own, opens them as an MVDocument, then shows and reloads the controller's view. The
 * controller asks Owner for that document and reports chosen pages to it, which are recorded in
 * order. Pictures arrive later, so a test that needs them waits with settle() first. The helpers
 * that run qpdf and pdftotext return an empty result when the tool fails.
 */
#pragma once
// The thumbnails panel over a document written here, whose pages print
// their numbers, shown at a fixed size.

#include "Shell/Documents/MVDocument.h"
#include "DocumentView/PageList/MVPageRenderQueue.h"
#include "Panels/Thumbnails/MVThumbnailMatrix.h"
#include "Panels/Thumbnails/MVThumbnailView.h"
#include "Panels/Thumbnails/MVThumbnailViewCell.h"
#include "Panels/Thumbnails/MVThumbnailViewController.h"
#include "DocumentView/MVViewControllerDelegate.h"

#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"

#include "operations/OperationQueue.h"
#include "testsupport/PdfBuilder.h"
#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace thumbtest {

// Pages of the given size, each printing its number at its middle.
inline QByteArray numberedPdf(int count, double width = 595, double height = 842)
{
    // An object's number is its place in this list, counted from 1: catalog 1, page tree 2, font
    // 3. The page tree stays empty until its children are known.
    QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "",
                                 "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    QByteArray kids;
    for (int i = 1; i <= count; ++i) {
        // A page takes the next free number and its content the one after: page 1 is object 4 with
        // content 5, page 2 is object 6 with content 7.
        const qsizetype pageNum = objects.size() + 1;
        kids += QByteArray::number(pageNum) + " 0 R ";
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(width) + " " +
                       QByteArray::number(height) + "] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                       QByteArray::number(pageNum + 1) + " 0 R >>";
        // At the default size the number starts at x 267.5 and y 421, close to the middle.
        const QByteArray content = "BT /F1 48 Tf " + QByteArray::number(width / 2 - 30) + " " +
                                   QByteArray::number(height / 2) + " Td (" + QByteArray::number(i) + ") Tj ET\n";
        objects << "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream";
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(count) + " >>";
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

// The same file encrypted by qpdf (AES-256) with the given user password
// and restrictions ("--extract=n").
inline QByteArray encrypted(const QByteArray &pdf, const QString &userPassword, const QStringList &restrictions = {})
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.pdf")), out = dir.filePath(QStringLiteral("out.pdf"));
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(pdf);
    // Closing flushes the bytes to disk before qpdf, a separate process, reads the file.
    file.close();
    // qpdf wants the user password, the owner password and the key length in this order, then the
    // restrictions; "--" closes the encryption options before the two file names.
    const QStringList args = QStringList{QStringLiteral("--encrypt"), userPassword, QStringLiteral("owner"),
                                         QStringLiteral("256")}
                             + restrictions + QStringList{QStringLiteral("--"), in, out};
    if (qwtest::runTool(QStringLiteral("qpdf"), args) != 0)
        return {};
    QFile result(out);
    // Read into memory here, because the directory and both files go when the function returns.
    return result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray();
}

inline QByteArray restricted(const QByteArray &pdf, const QString &restriction)
{
    // With an empty user password the file opens without asking, while the restriction still
    // applies.
    return encrypted(pdf, QString(), {restriction});
}

// The text of each page of a file, by pdftotext.
inline QStringList pageTexts(const QString &path)
{
    QByteArray out;
    if (qwtest::runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}, &out) != 0)
        return {};
    QStringList pages = QString::fromUtf8(out).split(QLatin1Char('\f'));
    // pdftotext ends every page with a form feed, so the split leaves an empty piece at the end:
    // "1\f2\f" gives "1", "2" and "". Only that one piece goes, so a blank last page is still
    // counted.
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString &page : pages)
        page = page.trimmed();
    return pages;
}

struct Owner : MVViewControllerDelegate {
    std::shared_ptr<MVDocument> doc;
    // Every report is appended, repeats included, so the size tells how often the panel spoke and
    // the last entry what it said.
    QList<qint64> chosen;
    std::shared_ptr<MVDocument> document(MVViewController *) override { return doc; }
    void thumbnailSelectedChangeSelectedIndex(MVThumbnailViewController *, qint64 index) override
    {
        chosen << index;
    }
};

struct Panel {
    // Declared first and so destroyed last: the file stays on disk for as long as the document
    // exists.
    QTemporaryDir dir;
    QString path;
    Owner owner;
    std::unique_ptr<MVThumbnailViewController> panel;

    explicit Panel(const QByteArray &pdf, QSize size = QSize(250, 600), const QString &name = QStringLiteral("doc.pdf"))
    {
        path = dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(pdf);
        file.close();
        owner.doc = MVDocument::document();
        owner.doc->setFilePath(path);
        owner.doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString());
        panel = MVViewController::viewController<MVThumbnailViewController>();
        panel->setDelegate(&owner);
        QWidget *view = panel->view();
        // The size comes before showing and reloading, since the number of columns follows from
        // the width.
        view->resize(size);
        view->show();
        QCoreApplication::processEvents();
        panel->reloadView();
    }
    ~Panel()
    {
        // The controller goes first, while the delegate it points to is still alive. The line
        // after carries out deletions put off with deleteLater(), which would otherwise wait for
        // an event loop.
        panel.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    MVThumbnailView *view() const { return panel->thumbnailView(); }
    MVThumbnailMatrix *grid() const { return view()->customdocumentView(); }
    MVThumbnailViewCell *cell(qint64 i) const { return view()->thumbnailCellAtIndex(i); }
    MVPageRenderQueue *queue() const { return panel->renderQueue(); }
    std::shared_ptr<GXPDFPageManager> pages() const { return owner.doc->pageManager(); }
    // Every request has run and every render has come back.
    bool settle(int ms = 30000) const
    {
        return QTest::qWaitFor(
            [this] {
                // Work can wait in the main operation queue, wait in the render queue or be
                // running there; all three must be empty, and then no cell may have a job left.
                if (cocoa::OperationQueue::mainQueue()->operationCount() || queue()->pendingCount()
                    || queue()->runningCount())
                    return false;
                for (MVThumbnailViewCell *c : view()->thumbnailCells())
                    if (queue()->hasJob(c))
                        return false;
                return true;
            },
            ms);
    }
    // The grid point at the middle of a cell's picture.
    QPoint imageCentre(qint64 i) const
    {
        // The picture's rectangle is relative to its cell, so the cell's corner is added to get a
        // grid point for mouse events. A cell at (20, 5) with its picture centred on (52, 68.5)
        // gives (72, 74) after rounding.
        return cell(i)->imageRect().translated(cell(i)->frame().topLeft()).center().toPoint();
    }
    QList<qint64> withImages() const
    {
        QList<qint64> indexes;
        const auto cells = view()->thumbnailCells();
        for (qsizetype i = 0; i < cells.size(); ++i)
            if (!cells[i]->pageImage().isNull())
                indexes << i;
        return indexes;
    }
    QList<qint64> visibleIndexes() const
    {
        QList<qint64> indexes;
        for (MVThumbnailViewCell *c : view()->visibleThumbnailCells())
            indexes << view()->indexOfThumbnailCell(c);
        return indexes;
    }
};

} // namespace thumbtest
