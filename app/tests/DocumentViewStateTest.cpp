#include "DocumentViewFixtures.h"

#include "GXPDFProgress.h"
#include "MVProgressWindowController.h"

#include <gtest/gtest.h>

using namespace docviewtest;

TEST(DocumentViewStateTest, ProgressSheetFollowsOneProgressForwardOnlyUntilItsEnd)
{
    OpenView v({{200, 100}});
    ASSERT_TRUE(v.opened());
    auto progress = GXPDFProgress::create();
    auto other = GXPDFProgress::create();
    v.controller->followProgress(progress);
    MVProgressWindowController *sheet = v.controller->progressWnd();
    sheet->setProgressValue(0);

    progress->reportRange({5, 10});
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->minValue(), 5);
    EXPECT_EQ(sheet->maxValue(), 15);

    const struct {
        const char *name;
        GXPDFProgress *from;
        double report;
        double shown;
    } rows[] = {
        {"forward, rounded", progress.get(), 7.6, 8},
        {"backwards is ignored", progress.get(), 6, 8},
        {"another progress is not followed", other.get(), 12, 8},
        {"the end of the range fills the bar", progress.get(), 14.6, 15},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        r.from->reportProgress(r.report);
        QCoreApplication::processEvents();
        EXPECT_EQ(sheet->progressValue(), r.shown);
    }
    // Once at the end the progress is no longer followed.
    progress->reportRange({0, 100});
    QCoreApplication::processEvents();
    EXPECT_EQ(sheet->maxValue(), 15);
}

TEST(DocumentViewStateTest, MessageBarAndAnnotationDisplayFollowTheirCalls)
{
    OpenView v({{200, 100}});
    ASSERT_TRUE(v.opened());
    EXPECT_TRUE(v.controller->isMessageViewShown()) << "shown when the view loads";
    v.controller->reSetClipViewSize(0);
    EXPECT_FALSE(v.controller->isMessageViewShown());
    v.controller->reSetClipViewSize(30);
    EXPECT_TRUE(v.controller->isMessageViewShown());
    v.controller->closeFormMessage();
    EXPECT_FALSE(v.controller->isMessageViewShown());

    // Tools that work on annotations show them again.
    const struct {
        const char *name;
        qint64 mode, handle;
        bool shown;
    } rows[] = {{"comment mode, select", 1, 0, false}, {"comment mode, a tool", 1, 1, true},
                {"comment mode, handling 3", 1, 3, true}, {"redaction marks", 4, 1, true},
                {"edit mode, a tool", 2, 1, false}};
    MVStatusCenter *center = MVStatusCenter::share();
    for (const auto &r : rows) {
        SCOPED_TRACE(r.name);
        center->beginStatusGroup();
        center->setMainMode(0);
        center->setHandleType(0);
        center->endStatusGroup();
        v.controller->setShowOrHideAnnotation(false);
        EXPECT_FALSE(v.controller->showOrHideAnnotation());
        EXPECT_EQ(v.document->renderContentKind(), 1);
        center->beginStatusGroup();
        center->setMainMode(r.mode);
        center->setHandleType(r.handle);
        center->endStatusGroup();
        EXPECT_EQ(v.controller->showOrHideAnnotation(), r.shown);
        EXPECT_EQ(v.document->renderContentKind(), r.shown ? 5 : 1);
    }
}
