/*
 * Builds annotated PDFs, opens one as a document and shows the comments panel over it without the
 * surrounding document view. The owner takes that view's place as the panel's delegate: it
 * supplies the document and the focus page, and keeps what the panel reports. The panel fixture
 * connects the two, loads the rows on request and offers them as IDs, texts and positions. Page
 * loads are queued, so a test lets them settle before it reads the rows.
 */
#pragma once
// The comments panel over a document opened here, shown at a fixed size,
// with an owner that records what the panel asks of the document view.

#include "Panels/Comments/MVCommentItem.h"
#include "Panels/Comments/MVCommentView.h"
#include "Panels/Comments/MVCommentViewCell.h"
#include "Panels/Comments/MVCommentViewController.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/MVStatusCenter.h"
#include "DocumentView/MVViewControllerDelegate.h"

#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"

#include "operations/OperationQueue.h"
#include "testsupport/PdfBuilder.h"
#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>

namespace cmtest {

// Page 1: a note, a go-to link and a URI link; page 2: a square and a
// highlight over "Hello World"; page 3: a free text and a caret.
inline QByteArray annotatedPdf()
{
    // The stream is kept apart so that its /Length can be computed from it. Text and highlight
    // belong together: the words start at (50, 100) in 24 point, and the quad spans 48 to 190 by
    // 94 to 126.
    const QByteArray content = "BT /F1 24 Tf 50 100 Td (Hello World) Tj ET\n";
    // References go by place in this list, starting at 1: the pages are objects 3 to 5, and their
    // annotations begin at 6.
    return qwtest::pdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Annots [6 0 R 7 0 R 8 0 R] >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Resources << /Font << /F1 11 0 R >> >> "
         "/Contents 12 0 R /Annots [9 0 R 10 0 R] >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Annots [13 0 R 14 0 R] >>",
         "<< /Type /Annot /Subtype /Text /Rect [20 150 40 170] /Contents (first note) /T (Ann) "
         "/M (D:20240102030405+05'00') /C [1 1 0] >>",
         "<< /Type /Annot /Subtype /Link /Rect [50 150 100 170] /Border [0 0 0] /Dest [5 0 R /Fit] >>",
         "<< /Type /Annot /Subtype /Link /Rect [110 150 160 170] /Border [0 0 0] /A << /S /URI /URI (http://example.com/) >> >>",
         "<< /Type /Annot /Subtype /Square /Rect [10 10 50 50] /C [1 0 0] /Contents (box) /T (Bob) >>",
         "<< /Type /Annot /Subtype /Highlight /Rect [48 94 190 126] /C [1 1 0] /CA 0.5 "
         "/QuadPoints [48 126 190 126 48 94 190 94] >>",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
         "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "endstream",
         "<< /Type /Annot /Subtype /FreeText /Rect [20 20 200 60] /Contents (free text words) /DA (/Helv 12 Tf 0 0 1 rg) >>",
         "<< /Type /Annot /Subtype /Caret /Rect [10 10 20 20] >>"},
        "%PDF-1.7\n");
}

// `count` pages, one note on each.
inline QByteArray notesPdf(int count)
{
    // The second object is left empty to hold its number, because the page tree needs the list of
    // kids that the loop produces.
    QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    QByteArray kids;
    for (int i = 0; i < count; ++i) {
        // Each round adds a page and then its note, so the page takes the next free number and the
        // note the one after. The first round gives 3 and 4, the second 5 and 6.
        const qsizetype page = objects.size() + 1;
        kids += QByteArray::number(page) + " 0 R ";
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Annots [" + QByteArray::number(page + 1) + " 0 R] >>";
        objects << "<< /Type /Annot /Subtype /Text /Rect [20 150 40 170] /Contents (note " + QByteArray::number(i + 1) + ") >>";
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(count) + " >>";
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

// Stands in for the document view. A test sets `focus` to choose the page that the panel is told
// about, and reads `selections` and `removals` to see what the panel asked for.
struct Owner : MVViewControllerDelegate {
    std::shared_ptr<MVDocument> doc;
    QList<QList<uint64_t>> selections;
    qint64 focus = 0;
    int removals = 0;
    std::shared_ptr<MVDocument> document(MVViewController *) override { return doc; }
    void commentSelectedChangeComments(MVCommentViewController *,
                                       const QList<std::shared_ptr<GXPDFPageAnnot>> &annots) override
    {
        // Each selection change adds one list, an empty one when nothing is selected, so the
        // number and the order of the calls can be checked. Keeping IDs means that the record
        // holds no annotation alive.
        QList<uint64_t> ids;
        for (const auto &a : annots)
            ids << a->ID();
        selections << ids;
    }
    qint64 commentFocusPageIndex(MVCommentViewController *) override { return focus; }
    void commentRemovePageSelectedAnnots(MVCommentViewController *) override { ++removals; }
};

// The panel keeps the owner as its delegate, so the owner has to outlive it. The member order and
// the destructor both see to that.
struct Panel {
    QTemporaryDir dir;
    Owner owner;
    std::unique_ptr<MVCommentViewController> panel;

    // Opens the file (a path, or bytes written here); `load` reloads the panel.
    explicit Panel(const QByteArray &pdf, bool load = true, QSize size = QSize(280, 600))
        : Panel(QString(), pdf, load, size)
    {
    }
    // With an empty path the bytes are written to a new file; otherwise the existing file is
    // opened and the bytes are ignored.
    Panel(const QString &path, const QByteArray &pdf, bool load = true, QSize size = QSize(280, 600))
    {
        MVCommentView::setAnimationDuration(0);
        MVStatusCenter::share()->clear();
        QString file = path;
        if (file.isEmpty()) {
            file = dir.filePath(QStringLiteral("doc.pdf"));
            // The inner block matters: the file object goes out of scope there, which closes the
            // file before the document opens it.
            QFile f(file);
            if (f.open(QIODevice::WriteOnly))
                f.write(pdf);
        }
        owner.doc = MVDocument::document();
        owner.doc->setFilePath(file);
        // Only the result 1 leads to a reload. With any other result the panel is still created
        // and shown, and a test can read the value.
        opened = owner.doc->openPassword(GXPDFStream::pdfObjectMode(file, 0), QString());
        panel = MVViewController::viewController<MVCommentViewController>();
        // The delegate is set before the view is requested, so the panel can already reach the
        // document while its view is built.
        panel->setDelegate(&owner);
        QWidget *view = panel->view();
        view->resize(size);
        view->show();
        // Delivers the pending resize and show events, so that the rows are loaded into a view of
        // its final size.
        QCoreApplication::processEvents();
        if (load && opened == 1)
            panel->reloadView();
    }
    ~Panel()
    {
        // The panel goes first, then the document it shows. Deferred deletions are forced
        // afterwards, so no leftover widget reaches the next test.
        panel.reset();
        owner.doc.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MVStatusCenter::share()->clear();
    }
    // Initialised before the constructor body runs, although it is declared below it, so the
    // result stored there is kept.
    long opened = 0;
    // Runs the queued page loads.
    void settle() const
    {
        // Loops until the main queue is empty, without a time limit. The extra pass at the end
        // delivers events that the last operation posted.
        while (cocoa::OperationQueue::mainQueue()->operationCount())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::processEvents();
    }
    MVCommentView *list() const { return panel->commentView(); }
    // The index counts from 0 and must name an existing page, as the result is used without a
    // check.
    std::shared_ptr<GXPDFPageAnnots> annotsOf(int pageIndex) const
    {
        return owner.doc->pageAtIndex(pageIndex)->pdfPageAnnots();
    }
    // Takes the rows that pass the filter, in the panel's order.
    QList<uint64_t> rowIDs() const
    {
        QList<uint64_t> ids;
        for (const auto &item : panel->filteredComments())
            ids << item->annotID();
        return ids;
    }
    QStringList rowTexts() const
    {
        QStringList texts;
        // Reads the text from the row's view rather than from the annotation, so it reflects what
        // the panel displays.
        for (const auto &item : panel->filteredComments())
            texts << item->view()->content();
        return texts;
    }
    // The tag is used as a position in the menu; one outside it gives null.
    QAction *filterItem(int tag) const { return panel->filterMenu()->actions().value(tag); }
    QString filterState() const
    {
        // One digit for each action in menu order, so a digit's place equals the tag used above.
        QString s;
        for (QAction *item : panel->filterMenu()->actions())
            s += item->isChecked() ? QLatin1Char('1') : QLatin1Char('0');
        return s;
    }
    // The point is relative to the parent of the row view, because that is how a widget's geometry
    // is given.
    QPoint rowCentre(qint64 row) const { return list()->rowViewAtRow(row)->geometry().center(); }
};

} // namespace cmtest
