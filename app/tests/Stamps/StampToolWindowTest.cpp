// The stamp tool picked in a real document window: the store's first use
// writes its file, a damaged store is put aside and told once, and closing
// the palette without a choice drops the tool.

#include "../Toolbars/ToolbarTestSupport.h"
#include "StampStoreFixtures.h"

#include "controls/Button.h"
#include "DocumentView/Toolbars/MVCustomToolBarController.h"
#include "DocumentView/MVPageEventHandler.h"
#include "Stamps/MVStampWindowController.h"

#include <QJsonArray>
#include <QTimer>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace stamp_tool_window_tests {

using namespace qwapptest;

namespace {
struct NoOpFamily : MVPageEventHandler {};
} // namespace

class StampToolWindowTest : public ToolbarWindowTest {};

TEST_F(StampToolWindowTest, PickingTheToolUsesTheStoreAndADamagedStoreIsToldOnce)
{
    stamptest::StoreHome home;
    home.writeStore(QByteArray("\x00garbage, not a property list", 30));
    MVDocumentWindowController *window =
        openShown(writePdf(QStringLiteral("a.pdf"), qwtest::pdfFromObjects(
                                                         {"<< /Type /Catalog /Pages 2 0 R >>",
                                                          "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                                          "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] >>"},
                                                         "%PDF-1.7\n")));
    ASSERT_TRUE(window);
    MVDocumentViewController *controller = document->documentViewController();
    for (auto family : {MVPageEventFamily::Annotation, MVPageEventFamily::TextElement, MVPageEventFamily::Form})
        controller->setPageEventHandler(family, std::make_shared<NoOpFamily>());
    MVStatusCenter::share()->forceStatusNotice();
    MVCustomToolBarController *bar = window->customToolBarController();
    MVStampWindowController *palette = MVStampWindowController::share();

    for (const char *round : {"damaged store", "first use"}) {
        SCOPED_TRACE(round);
        bar->setStatusHandleTypeHandleObject(1, 0, -1);
        cocoa::Button *stamp = bar->buttonNamed(QStringLiteral("stampButton"));
        ASSERT_TRUE(stamp && stamp->isEnabled());
        bool shown = false;
        QTimer::singleShot(0, palette, [&] {
            shown = palette->isVisible();
            palette->closeStampWindow();
        });
        click(stamp);
        EXPECT_TRUE(shown);
        const QJsonObject file = home.readByPython();
        EXPECT_TRUE(file[QStringLiteral("groups")].toArray().isEmpty()) << qPrintable(QJsonDocument(file).toJson());
        EXPECT_EQ(file[QStringLiteral("recent")].toArray().size(), 5);
        // Closed without a choice: back to the selection tool.
        EXPECT_EQ(MVStatusCenter::share()->handleType(), 0);
        EXPECT_EQ(MVStatusCenter::share()->handleObject(), -1);
        // The next round starts the store afresh, without its file.
        MVStampGroupMgr::ReleaseShareStampGroupMgr();
        QFile::remove(home.path());
    }
    ASSERT_EQ(home.messages.size(), 1) << "told once, in the damaged round";
    const QStringList kept = QDir(QFileInfo(home.path()).absolutePath())
                                 .entryList({QStringLiteral("Stamps.plist.damaged-*")}, QDir::Files);
    ASSERT_EQ(kept.size(), 1);
    EXPECT_TRUE(home.messages[0].contains(kept[0]));
}

} // namespace stamp_tool_window_tests
