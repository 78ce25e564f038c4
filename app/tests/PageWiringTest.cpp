/*
 * Writes a four-page PDF into a temporary directory, opens it through a document view controller
 * and checks that page navigation reaches three places alike: the focus index of the page views,
 * the controller's current page number and the status published by the status centre. The file is
 * closed before the document opens, and the view is sized and shown before that too. The document
 * is closed explicitly at the end, while the controller and the directory still exist.
 */
#include "PageViewFixtures.h"

#include "Shell/Documents/MVDocument.h"
#include "DocumentView/MVDocumentViewController.h"
#include "Shell/MVStatus.h"
#include "Shell/MVStatusCenter.h"

#include "testsupport/TestSupport.h"

#include <QFile>
#include <QTemporaryDir>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace page_wiring_tests {

using namespace pagetest;

TEST(PageWiringTest, OpenedDocumentShowsItsPagesAndTracksTheFocusPage)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("four.pdf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(fixturePdf({{200, 100}, {200, 100}, {200, 100}, {200, 100}}));
    file.close();
    auto document = MVDocument::document();
    ASSERT_TRUE(document);
    document->setFilePath(path);
    MVDocumentViewController controller(document);
    controller.view()->resize(800, 600);
    controller.view()->show();
    controller.openDocument();
    ASSERT_EQ(controller.openStatusReported(), 0);
    MVPageViewController *pages = controller.pageViewController();
    ASSERT_TRUE(pages);
    EXPECT_EQ(pages->countOfPageViews(), 4);
    // The pages sit in the middle pane.
    EXPECT_TRUE(controller.middleContainerView()->isAncestorOf(pages->view()));

    // Page numbers count from 1 and focus indexes from 0, so 3 gives index 2. Numbers outside 1 to
    // 4 land on the nearest end: 9 gives index 3 and -2 gives index 0.
    const struct {
        long number;
        qint64 focus;
    } rows[] = {{3, 2}, {1, 0}, {9, 3}, {-2, 0}};
    for (const auto &r : rows) {
        SCOPED_TRACE(r.number);
        controller.gotoPageNumber(r.number);
        EXPECT_EQ(pages->indexOfFocusPageView(), r.focus);
        EXPECT_EQ(controller.currentPageNumber(), r.focus + 1);
        const auto status = MVStatusCenter::share()->currentStatus();
        ASSERT_TRUE(status);
        EXPECT_EQ(status->pageNumber(), r.focus + 1);
        // Rolling is possible only towards an existing page, so index 0 cannot roll up and index 3
        // cannot roll down.
        EXPECT_EQ(status->canRollUp(), r.focus > 0);
        EXPECT_EQ(status->canRollDown(), r.focus + 1 < 4);
    }
    controller.closeDocument();
}

} // namespace page_wiring_tests
