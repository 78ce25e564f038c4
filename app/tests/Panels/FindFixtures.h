#pragma once
// The find bar over a real document view: documents written here with
// lines of text per page, corpus files, and an independent count of each
// page's hits.

#include "../DocumentViewFixtures.h"

#include "Controls/MVCustomSegment.h"
#include "Panels/Find/MVFinder.h"
#include "DocumentView/PageList/MVPageListView.h"
#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"

#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "text/GXPDFTextFinder.h"

#include "testsupport/PdfBuilder.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QLineEdit>
#include <QTest>

#include <vellum/Text.h>

#include <gtest/gtest.h>

namespace findtest {

// Pages of Helvetica text, one string per line from the top.
inline QByteArray textPdf(const QList<QStringList> &pages, double width = 595, double height = 842)
{
    QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "",
                                 "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    QByteArray kids;
    for (const QStringList &lines : pages) {
        const qsizetype pageNum = objects.size() + 1;
        kids += QByteArray::number(pageNum) + " 0 R ";
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 " + QByteArray::number(width) + " " +
                       QByteArray::number(height) + "] /Resources << /Font << /F1 3 0 R >> >> /Contents " +
                       QByteArray::number(pageNum + 1) + " 0 R >>";
        QByteArray content = "BT /F1 14 Tf 16 TL 40 " + QByteArray::number(height - 60) + " Td\n";
        for (const QString &line : lines)
            content += "(" + line.toLatin1() + ") Tj T*\n";
        content += "ET\n";
        objects << "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream";
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(pages.size()) + " >>";
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

inline QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Each page's hits by a finder of its own, apart from the page's.
inline QList<qint64> ownCounts(const std::shared_ptr<GXPDFDocument> &document, const QString &text, bool matchCase)
{
    QList<qint64> counts;
    for (const auto &page : document->pageManager()->pages()) {
        auto engine = nsVellum::Ref<nsVellum::IPDFTextFinder>::adopt(nsVellum::GetPdfPageTextFinder(page->pdfPageObject()));
        qint64 hits = 0;
        if (engine) {
            GXPDFTextFinder finder(engine.get(), page);
            if (finder.findStartMatchCaseMatchWholeWordStartIndex(text, matchCase, false, 0))
                while (finder.findNext())
                    ++hits;
        }
        counts << hits;
    }
    return counts;
}

struct FindView : docviewtest::OpenView {
    explicit FindView(const QByteArray &pdf, QSize size = QSize(1200, 800))
        : OpenView(docviewtest::FromBytes{}, pdf, size, [] { MVFinder::setAnimationDuration(0); })
    {
    }
    MVPageViewController *pages() const { return controller->pageViewController(); }
    MVFinder *bar() const { return pages()->finder(); }
    QLineEdit *field() const { return bar()->searchTextField(); }
    // Types the text and presses Return; the count has ended on return.
    void find(const QString &text)
    {
        if (!bar()->isShowing())
            pages()->showFinder();
        field()->setText(text);
        QTest::keyClick(field(), Qt::Key_Return);
    }
};

} // namespace findtest
