/*
 * Builds small PDFs in memory, opens them, and shows one in a real page view controller so that
 * tests can look at its pages and render queue. Page descriptions become PDF objects, the bytes
 * become a document, and the document is handed to a controller whose owner is a stub that records
 * focus changes. Showing the view starts rendering that finishes later, so a test waits for it to
 * settle before it reads what was drawn.
 */
#pragma once
// Documents for the page view tests, written here, and a page view
// controller shown at a fixed size over one of them.

#include "DocumentView/PageList/MVPageListView.h"
#include "DocumentView/PageList/MVPageRenderQueue.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "DocumentView/MVViewControllerDelegate.h"

#include "document/GXPDFDocument.h"
#include "values/strings/GXPDFStream.h"

#include "testsupport/PdfBuilder.h"

#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace pagetest {

struct FixturePage {
    double width = 200;
    double height = 100;
    int rotate = 0;
    int heavy = 0; // extra tiny filled boxes, to make a slow page
    bool filled = false; // the whole page green under the boxes
};

// Each page: red over its top-left quadrant, blue over its bottom-right.
inline QByteArray fixturePdf(const QList<FixturePage> &pages)
{
    // An object's number is its index plus one: 1 is the catalog and 2 the page tree, left empty
    // until the kids are known.
    QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>", ""};
    QByteArray kids;
    for (const FixturePage &p : pages) {
        // Each page adds two objects, itself and its content, so the first page is 3 with content
        // 4 and the second 5 with content 6.
        const qsizetype pageNum = objects.size() + 1;
        kids += QByteArray::number(pageNum) + " 0 R ";
        const QByteArray w = QByteArray::number(p.width), h = QByteArray::number(p.height);
        const QByteArray hw = QByteArray::number(p.width / 2), hh = QByteArray::number(p.height / 2);
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + w + " " + h + "] /Rotate " +
                       QByteArray::number(p.rotate) + " /Contents " + QByteArray::number(pageNum + 1) + " 0 R >>";
        QByteArray content;
        // Painted first, so that the red and blue boxes lie on top of the green.
        if (p.filled)
            content += "0 1 0 rg 0 0 " + w + " " + h + " re f\n";
        // PDF y grows upwards, so the top half starts at half the height: on 200 x 100, red is at
        // (0, 50) and blue at (100, 0), both 100 x 50.
        content += "1 0 0 rg 0 " + hh + " " + hw + " " + hh + " re f\n0 0 1 rg " + hw + " 0 " + hw + " " + hh +
                   " re f\n";
        // Boxes go in rows of 500, one point apart: number 1234 is at (234, 2).
        for (int i = 0; i < p.heavy; ++i)
            content += QByteArray::number((i % 97) / 97.0) + " 0.5 0.5 rg " + QByteArray::number(i % 500) + " " +
                       QByteArray::number((i / 500) % 500) + " 0.7 0.7 re f\n";
        objects << "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream";
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>";
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

// Returns null if the document does not open, so the caller has to check before using it.
inline std::shared_ptr<GXPDFDocument> openFixture(const QList<FixturePage> &pages)
{
    auto doc = GXPDFDocument::newDocument();
    if (doc->openPassword(GXPDFStream::pdfObject(fixturePdf(pages)), QString()) != GXPDFDocument::Opened)
        return nullptr;
    return doc;
}

class OwnerStub : public MVViewControllerDelegate {
public:
    std::shared_ptr<MVDocument> document(MVViewController *) override { return nullptr; }
    void focusPageViewDidChangePageIndex(MVPageViewController *, qint64 index) override { focusChanges << index; }
    QList<qint64> focusChanges;
};

// A page view controller over a document, its view shown at a fixed size.
struct Shown {
    // Members are destroyed in reverse order, so the controller goes before the owner it points
    // to.
    std::shared_ptr<GXPDFDocument> doc;
    OwnerStub owner;
    std::unique_ptr<MVPageViewController> controller;

    Shown(std::shared_ptr<GXPDFDocument> document, qint64 mode, QSize size = QSize(600, 400))
        : doc(std::move(document)), controller(std::make_unique<MVPageViewController>())
    {
        // The owner and document are set before the view is shown and reloaded, and the layout
        // mode is applied last, over loaded pages.
        controller->setDelegate(&owner);
        controller->setPdfDocument(doc);
        QWidget *view = controller->view();
        view->resize(size);
        view->show();
        controller->reloadView();
        controller->switchPageDisplayLayoutMode(mode);
    }
    MVPageListView *list() { return controller->pageListView(); }
    MVPageRenderQueue *queue() { return controller->renderQueue(); }
    MVPageView *page(qint64 i) { return controller->pageViewAtIndex(i); }
    // Every job asked for has come back (or was dropped).
    bool settle(int ms = 20000)
    {
        // Keeps events running while it waits, so finished jobs can be delivered. False means the
        // time ran out.
        return QTest::qWaitFor(
            [this] {
                if (queue()->pendingCount() || queue()->runningCount())
                    return false;
                // Empty queue counts are not enough; a view may still have a job whose result has
                // not reached it.
                for (MVPageView *view : list()->existingPageViews())
                    if (queue()->hasJob(view))
                        return false;
                return true;
            },
            ms);
    }
};

} // namespace pagetest
