// An action shared by a bookmark and a link: giving the bookmark a chain of
// actions leaves the link's own chain as it was.

#include "action/GXPDFAction.h"
#include "bookmark/GXPDFBookmarkItem.h"
#include "bookmark/GXPDFBookmarkManager.h"
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "values/strings/GXPDFStream.h"
#include "ModelDocFixtures.h"
#include "testsupport/PdfBuilder.h"
#include "testsupport/TestSupport.h"

#include <vellum/Action.h>
#include <vellum/Ref.h>

#include <QTemporaryDir>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace shared_action_tests {

using namespace modeldoc;

namespace {

// Object 6 is one URI action, the target of both the outline item and the
// link annotation of page 1.
QByteArray sharedActionPdf()
{
    return qwtest::pdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R /Outlines 3 0 R >>", "<< /Type /Pages /Kids [5 0 R] /Count 1 >>",
         "<< /Type /Outlines /First 4 0 R /Last 4 0 R /Count 1 >>",
         "<< /Title (Shared) /Parent 3 0 R /A 6 0 R >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [7 0 R] >>",
         "<< /Type /Action /S /URI /URI (https://example.com/shared) >>",
         "<< /Type /Annot /Subtype /Link /Rect [72 72 200 100] /A 6 0 R >>"},
        "%PDF-1.7\n");
}

size_t linkActionCount(GXPDFDocument &doc)
{
    auto list = nsVellum::Ref<nsVellum::IPDFActionList>::adopt(
        nsVellum::GetPdfAnnotActions(doc.pageAtIndex(0)->pdfPageObject(), 0));
    return list ? list->GetSize() : 0;
}

QString show(const QString &file, const QString &path)
{
    QByteArray out;
    return qwtest::runTool(QStringLiteral("mutool"), {QStringLiteral("show"), file, path}, &out) == 0
               ? QString::fromUtf8(out)
               : QString();
}

} // namespace

TEST(GXPDFSharedAction, ChainOnABookmarkLeavesTheLinkAlone)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("shared.pdf"));
    ASSERT_TRUE(writeFile(in, sharedActionPdf()));
    auto doc = GXPDFDocument::newDocument();
    ASSERT_EQ(1, doc->openPassword(GXPDFStream::pdfObjectMode(in, 0), QString()));
    auto manager = GXPDFBookmarkManager::pdfObject(doc.get());
    ASSERT_TRUE(manager);
    auto item = manager->firstChild(nullptr);
    ASSERT_TRUE(item);
    const auto shared = item->actions().value_or(QList<std::shared_ptr<GXPDFAction>>());
    ASSERT_EQ(1, shared.size());
    ASSERT_EQ(1u, linkActionCount(*doc));

    auto named = GXPDFAction::pdfObjectKind(doc.get(), 4);
    ASSERT_TRUE(named);
    named->setName(QStringLiteral("NextPage"));
    ASSERT_TRUE(item->setActions({shared.first(), named}));
    EXPECT_EQ(2, item->actions()->size());
    EXPECT_EQ(1u, linkActionCount(*doc)) << "the link picked up the bookmark's chain";
    // The handle given to the bookmark edits the bookmark's action.
    shared.first()->setUri(QStringLiteral("https://example.com/bookmark"));
    EXPECT_EQ("https://example.com/bookmark", item->actions()->first()->uri().toStdString());

    const QString out = dir.filePath(QStringLiteral("shared-saved.pdf"));
    ASSERT_TRUE(doc->saveToPathSecurityProgress(out, nullptr, nullptr));
    qwtest::keepOutput(out);
    // mutool counts array elements from 1.
    const QString linkAction = show(out, QStringLiteral("trailer/Root/Pages/Kids/1/Annots/1/A"));
    EXPECT_TRUE(linkAction.contains(QLatin1String("example.com/shared"))) << linkAction.toStdString();
    EXPECT_FALSE(linkAction.contains(QLatin1String("/Next"))) << linkAction.toStdString();
    const QString bookmarkAction = show(out, QStringLiteral("trailer/Root/Outlines/First/A"));
    EXPECT_TRUE(bookmarkAction.contains(QLatin1String("/Next"))) << bookmarkAction.toStdString();

    // Actions nothing else uses are linked in place.
    auto again = item->actions().value_or(QList<std::shared_ptr<GXPDFAction>>());
    ASSERT_EQ(2, again.size());
    ASSERT_TRUE(item->setActions({again[1], again[0]}));
    again[1]->setName(QStringLiteral("PrevPage"));
    EXPECT_EQ("PrevPage", item->actions()->first()->name().toStdString());
    EXPECT_EQ(1u, linkActionCount(*doc));
}

} // namespace shared_action_tests
