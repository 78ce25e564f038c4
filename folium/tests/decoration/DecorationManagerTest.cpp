// Decorations through the model: Bates texts, managers with their callbacks
// and undo, failed commits, previews, one watermark for several documents,
// and reloading in a second process.

#include "decoration/GXPDFBatesNumber.h"
#include "decoration/GXPDFBatesNumberManager.h"
#include "document/GXPDFDocument.h"
#include "core/GXPDFFactory.h"
#include "decoration/GXPDFHeaderFooterManager.h"
#include "decoration/GXPDFBackgroundManager.h"
#include "resources/GXPDFImage.h"
#include "core/GXPDFInternalInconsistencyException.h"
#include "page/GXPDFPageManager.h"
#include "page/GXPDFPage.h"
#include "content/GXPDFPath.h"
#include "values/strings/GXPDFStream.h"
#include "decoration/GXPDFTaggedFactory.h"
#include "decoration/GXPDFWatermarkManager.h"
#include "../ModelDocFixtures.h"
#include "testsupport/TestSupport.h"
#include "undo/UndoManager.h"

#include <QCoreApplication>
#include <QImage>
#include <QRegularExpression>
#include <QSet>
#include <QProcess>
#include <QProcessEnvironment>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace decoration_manager_tests {

using namespace modeldoc;

namespace {

// The tests and the second process both load documents this way; a null pointer means that
// openPassword did not answer 1.
std::shared_ptr<GXPDFDocument> openPath(const QString &path)
{
    auto doc = GXPDFDocument::newDocument();
    if (doc && doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != 1)
        return nullptr;
    return doc;
}

bool saveTo(GXPDFDocument &doc, const QString &path)
{
    // The result is held back while the output is kept, so a file from a failed save is handed to
    // keepOutput too. The stream takes mode 1 to write, where openPath takes 0 to read.
    const bool ok = doc.saveAsSecurityProgress(GXPDFStream::pdfObjectMode(path, 1), nullptr, nullptr);
    qwtest::keepOutput(path);
    return ok;
}

std::shared_ptr<GXPDFTaggedFactory> factory()
{
    return GXPDFFactory::shareFactory()->createTaggedFactory();
}

std::shared_ptr<GXPDFTaggedText> literal(const QString &text)
{
    auto t = factory()->createTaggedTextString();
    t->setString(text);
    return t;
}

// A width pads with zeros and 0 means no padding: (0, 6, 42) shows as 000042 and (4, 0, 1) as 1.
// The value belongs to the first page; types 0 and 4 go up from there page by page, while the page
// total under type 5 stays.
std::shared_ptr<GXPDFTaggedText> number(long type, long width, long value)
{
    auto t = factory()->createTaggedTextNumber(type);
    t->setWidth(width);
    t->setNumber(value);
    return t;
}

// Pages count from 0. The list may be empty while the watermark is built and be set later, as the
// test with three documents does.
std::shared_ptr<GXPDFWatermark> textWatermark(const QString &text, QList<long> pages)
{
    auto w = GXPDFWatermark::pdfObject();
    auto e = GXPDFTaggedElement::pdfObjectForText();
    e->contents()->setString(text);
    e->setFontSize(48);
    w->setElement(e);
    w->setIsShowOnScreen(true);
    w->setIsShowOnPrint(true);
    w->setAligment({0, 1, 1, 0, 0});
    w->setPages(pages);
    return w;
}

std::shared_ptr<GXPDFBatesNumber> batesNumber(long pages)
{
    auto b = GXPDFBatesNumber::pdfObject();
    b->setPrefix("ABC");
    b->setSuffix("-X");
    b->setNumberOfDigits(6);
    b->setStartNumber(42);
    // The number is described twice, by the settings above and by the parts of this container.
    // batesNumberString() answers from the settings, the container gives the element its texts,
    // and the two must be changed together to keep saying ABC000042-X.
    auto container = factory()->createTaggedTextBatesNumberContainer();
    container->setTexts({literal("ABC"), number(0, 6, 42), literal("-X")});
    b->taggedElement(8)->contents(); // the default element is replaced below
    auto e = GXPDFTaggedElement::pdfObjectForText();
    e->setContents(container);
    e->setFontSize(10);
    b->setTaggedElementPos(e, 8);
    // Placing the element at position 8 and switching that position on are two separate steps for
    // Bates numbers.
    b->addPosition(8);
    QList<long> all;
    for (long i = 0; i < pages; ++i)
        all << i;
    b->setPages(all);
    return b;
}

std::shared_ptr<GXPDFHeaderFooter> pageFooter(long pages)
{
    auto h = GXPDFHeaderFooter::pdfObject();
    auto container = factory()->createTaggedTextPageNumberContainer();
    // For twelve pages this reads "Page 1 of 12" on the first page. The two numbers are parts of
    // their own and not strings, which is why the probe prints them as nothing.
    container->setTexts({literal("Page "), number(4, 0, 1), literal(" of "), number(5, 0, pages)});
    auto e = GXPDFTaggedElement::pdfObjectForText();
    e->setContents(container);
    h->setTaggedElementPos(e, 5);
    // The list is not in the order top first: for these same four numbers another test gets 0.5
    // from top().
    h->setMargin(GXPDFHeaderFooterMargin::pdfObjectUnit({1, 1, 0.5, 0.5}, 1));
    QList<long> all;
    for (long i = 0; i < pages; ++i)
        all << i;
    h->setPages(all);
    return h;
}

// Collects what the managers report. Page lists arrive from both kinds of manager, but commits are
// counted for watermarks alone. The managers are given a plain pointer, so a test takes the
// recorder off again when it is done; each one is also declared after its document.
struct Recorder : GXPDFWatermarkDelegate, GXPDFBatesNumberDelegate {
    int commits = 0;
    QList<QList<long>> pages;
    void pdfWatermarkManagerCommittedWithDocument(GXPDFWatermarkManager *, GXPDFObject *) override { ++commits; }
    void pdfWatermarkManagerPageIndexs(GXPDFWatermarkManager *, const QList<long> &p) override { pages << p; }
    void pdfBatesNumberManagerPageIndexs(GXPDFBatesNumberManager *, const QList<long> &p) override { pages << p; }
};

struct Fixture {
    // The directory is declared before the document, so it is destroyed after it and the file
    // stays in place while the document is open.
    QTemporaryDir dir;
    std::shared_ptr<GXPDFDocument> doc;
    explicit Fixture(int pages, const QByteArray &bytes = {})
    {
        const QString path = dir.filePath("in.pdf");
        // Bytes passed in replace the numbered PDF, and the page count is then ignored.
        writeFile(path, bytes.isEmpty() ? makeNumberedPdf(pages) : bytes);
        doc = openPath(path);
    }
};

// What a second process prints for the decorations it loads from path.
QString runProbe(const QString &path)
{
    QProcess probe;
    auto env = QProcessEnvironment::systemEnvironment();
    // This variable is what makes the probe test do anything; without it that test returns at once
    // and passes.
    env.insert("QW_DECORATION_PROBE", path);
    env.insert("QT_QPA_PLATFORM", "offscreen");
    probe.setProcessEnvironment(env);
    // The second process is this same test program narrowed to the probe. Nothing held in memory
    // here can reach it, so what it prints must come from the saved file.
    probe.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=DecorationProbe.*"});
    // After a minute a readable text is returned instead of an empty one, so the failing check
    // shows what went wrong.
    if (!probe.waitForFinished(60000))
        return QStringLiteral("<probe did not finish>");
    return QString::fromUtf8(probe.readAllStandardOutput());
}

QString describeElement(GXPDFTaggedElement &e)
{
    // Both processes build their lines with this function, so a changed wording still compares
    // equal. A setting left out here, however, is no longer tested for surviving a reload.
    switch (e.kind()) {
    case 0: {
        auto text = e.contents();
        return QString("text '%1' size %2 style %3/%4 underline %5 colour %6")
            .arg(text && text->kind() == 1 ? text->string() : QString())
            .arg(e.fontSize())
            .arg(e.textStyle())
            .arg(e.fontStyle())
            .arg(e.underlineWidth())
            .arg(e.color().name());
    }
    case 1:
        return QString("file page %1 type %2").arg(e.pageNumber()).arg(e.fileType());
    case 2:
        return QStringLiteral("image");
    default: {
        // A missing path is described as an empty rectangle instead of stopping the probe.
        auto path = e.path();
        const QRectF r = path ? path->bound(QTransform()) : QRectF();
        return QString("path %1,%2,%3,%4 fill %5").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height())
            .arg(e.fillColor().name());
    }
    }
}

// The settings of a background or watermark as one line.
QString describe(GXPDFBackground &b)
{
    const GXPDFAlignmentInfo a = b.aligment();
    QString s = QString("opacity %1 scale %2 rotation %3 align %4,%5,%6,%7,%8 print %9 screen %10")
                    .arg(b.opacity())
                    .arg(b.scale())
                    .arg(b.rotation())
                    .arg(a.placementKind)
                    .arg(a.verticalKind)
                    .arg(a.horizontalKind)
                    .arg(a.verticalDistance)
                    .arg(a.horizontalDistance)
                    .arg(b.isShowOnPrint())
                    .arg(b.isShowOnScreen());
    // A watermark is also a background here, so one function serves both; the cast adds the two
    // settings that a plain background lacks.
    if (auto *w = dynamic_cast<GXPDFWatermark *>(&b))
        s += QString(" top %1 fixed %2").arg(w->isTop()).arg(w->isFixedPrint());
    QStringList pages;
    // Pages that were not set at all print like an empty list.
    for (long p : b.pages().value_or(QList<long>()))
        pages << QString::number(p);
    s += " pages " + pages.join(',');
    auto e = b.element();
    return s + " " + (e ? describeElement(*e) : QStringLiteral("no element"));
}

} // namespace

TEST(BatesNumberText, SampleStringsAndPositions)
{
    struct Row {
        long start, digits;
        const char *text, *body;
    } rows[] = {{42, 6, "ABC000042-X", "000042"}, {0, 6, "ABC-X", ""}, {1000, 3, "ABC1000-X", "1000"}};
    // 42 is padded to six digits. A start number of 0 leaves the number out altogether instead of
    // giving 000000, and 1000 with three digits is written in full, since the digit count is a
    // minimum and cuts nothing off.
    for (const Row &row : rows) {
        SCOPED_TRACE(row.text);
        auto b = GXPDFBatesNumber::pdfObject();
        b->setPrefix("ABC");
        b->setSuffix("-X");
        b->setNumberOfDigits(row.digits);
        b->setStartNumber(row.start);
        EXPECT_EQ(b->batesNumberString(), row.text);
        EXPECT_EQ(b->batesBody(), row.body);
        EXPECT_TRUE(b->isValidString(row.text));
    }
    auto b = GXPDFBatesNumber::pdfObject();
    // Positions run from 0 to 8. The values just outside on either side must be ignored and leave
    // the set at 0.
    for (long p : {9L, -1L})
        b->addPosition(p);
    EXPECT_EQ(b->positionsMakeSence(), 0u);
    b->addPosition(8);
    // The answer is the bit of the position and not a plain 1: position 8 is 1 shifted left by 8,
    // which is 256.
    EXPECT_EQ(b->containsPosition(8), 256);
    // The increment works as a switch: 5 turns it on, and reading it back gives 1.
    b->setIncrement(5);
    EXPECT_TRUE(b->isIncrement());
    EXPECT_EQ(b->increment(), 1);
    EXPECT_EQ(b->taggedElement(9), nullptr);
    EXPECT_FALSE(b->setTaggedElementPos(GXPDFTaggedElement::pdfObjectForText(), 9));
    // A position that was not given an element still answers with a text element holding an empty
    // string, so callers need no null check between 0 and 8.
    for (long p = 0; p < 9; ++p)
        EXPECT_EQ(b->taggedElement(p)->contents()->string(), QString());
    auto clone = std::static_pointer_cast<GXPDFBatesNumber>(b->clone());
    EXPECT_EQ(clone->containsPosition(8), 256);
    // Asking a text element for its image throws instead of answering null, so the kind has to be
    // checked first.
    EXPECT_THROW(b->taggedElement(0)->image(), GXPDFInternalInconsistencyException);
    auto margin = GXPDFHeaderFooterMargin::pdfObjectUnit({1, 1, 0.5, 0.5}, 1);
    b->setMargin(margin);
    EXPECT_EQ(b->margin()->top(), 0.5);
    EXPECT_EQ(b->margin()->unit(), 1);
    // A margin needs its full list of numbers; two are refused with an exception and not filled up
    // with defaults.
    EXPECT_THROW(GXPDFHeaderFooterMargin::pdfObjectUnit({1, 2}, 1), GXPDFInternalInconsistencyException);
}

TEST(DecorationManagers, BatesAndFooterOnTwelvePagesAndReloadInSecondProcess)
{
    Fixture fx(12);
    ASSERT_TRUE(fx.doc);
    auto bates = fx.doc->batesNumberManager();
    auto footers = fx.doc->headerFooterManager();
    ASSERT_TRUE(bates && footers);
    Recorder rec;
    bates->addDelegate(&rec);
    ASSERT_TRUE(bates->add(batesNumber(12)));
    ASSERT_TRUE(footers->add(pageFooter(12)));
    bates->removeDelegate(&rec);
    // One add reports once with the whole page list, not once per page. The footer adds nothing
    // here because the recorder listens to the Bates manager alone.
    ASSERT_EQ(rec.pages.size(), 1);
    EXPECT_EQ(rec.pages[0].size(), 12);
    const QString out = fx.dir.filePath("numbered.pdf");
    ASSERT_TRUE(saveTo(*fx.doc, out));
    // The start number belongs to the first page and goes up by one per page, so page 2 carries
    // 43.
    EXPECT_TRUE(pageText(out, 1).contains("ABC000042-X"));
    EXPECT_TRUE(pageText(out, 2).contains("ABC000043-X"));
    EXPECT_TRUE(pageText(out, 1).contains("Page 1 of 12"));
    EXPECT_EQ(qpdf({"--check", out}), 0);

    // A second process loads what was saved and prints it.
    const QString printed = runProbe(out);
    EXPECT_TRUE(printed.contains("bates 1: ABC000042-X digits 6 pages 12")) << printed.toStdString();
    // The probe joins literal parts only. "Page ", an empty number, " of " and another empty
    // number give the two spaces in this text.
    EXPECT_TRUE(printed.contains("headerfooter 1: position 5 text Page  of ")) << printed.toStdString();
}

// Run as the second process by the test above: prints what the managers load.
TEST(DecorationProbe, PrintsLoadedDecorations)
{
    const QString path = qEnvironmentVariable("QW_DECORATION_PROBE");
    // In an ordinary run the variable is unset, and the test passes without doing anything.
    if (path.isEmpty())
        return;
    auto doc = openPath(path);
    ASSERT_TRUE(doc);
    // The lines are numbered from 1 while the managers count from 0. The calling test builds its
    // expected lines the same way.
    for (long i = 0; i < doc->watermarkManager()->count(); ++i)
        std::printf("watermark %ld: %s\n", i + 1, qPrintable(describe(*doc->watermarkManager()->objectAtIndex(i))));
    for (long i = 0; i < doc->backgroundManager()->count(); ++i)
        std::printf("background %ld: %s\n", i + 1, qPrintable(describe(*doc->backgroundManager()->objectAtIndex(i))));
    auto bates = doc->batesNumberManager();
    for (long i = 0; i < bates->count(); ++i) {
        auto b = bates->objectAtIndex(i);
        std::printf("bates %ld: %s digits %ld pages %lld\n", i + 1, qPrintable(b->batesNumberString()),
                    b->numberOfDigits(), qlonglong(b->pages().value_or(QList<long>()).size()));
    }
    auto footers = doc->headerFooterManager();
    for (long i = 0; i < footers->count(); ++i) {
        auto h = footers->objectAtIndex(i);
        for (long p = 0; p < 9; ++p) {
            auto e = h->taggedElement(p);
            // Positions without an element or contents are passed over, so a footer prints one
            // line per position that has something in it.
            if (!e || !e->contents())
                continue;
            QString text;
            for (const auto &t : e->contents()->texts().value_or(QList<std::shared_ptr<GXPDFTaggedText>>()))
                text += t->kind() == 1 ? t->string() : QString();
            std::printf("headerfooter %ld: position %ld text %s\n", i + 1, p, qPrintable(text));
        }
    }
    // Standard output is a pipe here and is buffered in blocks, so the lines are pushed out before
    // the test ends.
    std::fflush(stdout);
}

TEST(DecorationManagers, EveryElementKindReloadsInSecondProcess)
{
    Fixture fx(3);
    ASSERT_TRUE(fx.doc);
    const QString source = fx.dir.filePath("source.pdf");
    writeFile(source, makeNumberedPdf(2));
    QImage picture(24, 12, QImage::Format_RGB32);
    picture.fill(Qt::red);
    auto image = GXPDFImage::pdfObjectBy(picture, fx.doc.get());
    ASSERT_TRUE(image);
    // Builds a fresh element on each call, so the watermark and the background of one kind do not
    // share an element. The image is the exception: both elements point to the same one.
    auto element = [&](long kind) {
        std::shared_ptr<GXPDFTaggedElement> e;
        switch (kind) {
        case 0:
            e = GXPDFTaggedElement::pdfObjectForText();
            e->contents()->setString("Draft 7");
            e->setFontSize(30);
            e->setTextStyle(1);
            e->setFontStyle(2);
            e->setUnderlineWidth(2);
            e->setColor(QColor(0, 128, 0));
            break;
        case 1:
            e = GXPDFTaggedElement::pdfObjectForPDFFile();
            e->setFileStream(GXPDFStream::pdfObjectMode(source, 0));
            e->setPageNumber(2);
            // The stream and page number are set first, as loading works from them. The check is
            // an EXPECT because an ASSERT cannot be used in a function that returns a value.
            EXPECT_TRUE(e->loadContent(GXPDFFactory::shareFactory()));
            break;
        case 2:
            e = GXPDFTaggedElement::pdfObjectForImage();
            e->setImage(image);
            break;
        default:
            e = GXPDFTaggedElement::pdfObjectForPath();
            e->setPath(GXPDFPath::pdfObject(cocoa::BezierPath::fromRect(QRectF(10, 20, 100, 50))));
            e->setFillColor(QColor(0, 0, 255));
        }
        return e;
    };
    QStringList expected;
    auto watermarks = fx.doc->watermarkManager();
    auto backgrounds = fx.doc->backgroundManager();
    for (long kind = 0; kind < 4; ++kind) {
        SCOPED_TRACE(kind);
        auto w = GXPDFWatermark::pdfObject();
        w->setElement(element(kind));
        // The settings follow from the kind, so that a value lost on reload or mixed up between
        // items shows. Kind 0 gets opacity 0.25 and rotation -45 on page 0; kind 3 gets opacity 1
        // and rotation 45, and page 0 again because 3 % 3 is 0.
        w->setOpacity(0.25 * double(kind + 1));
        w->setScale(kind == 0 ? 0 : 0.5);
        w->setRotation(kind * 30 - 45);
        w->setAligment({kind, 3, 2, 10.5, 20});
        w->setIsShowOnPrint(kind % 2 == 0);
        w->setIsShowOnScreen(kind != 3);
        w->setIsTop(kind % 2 == 1);
        w->setIsFixedPrint(kind == 2);
        w->setPages({kind % 3});
        ASSERT_TRUE(watermarks->add(w));
        expected << QString("watermark %1: ").arg(kind + 1) + describe(*w);
        auto b = GXPDFBackground::pdfObject();
        b->setElement(element(kind));
        b->setOpacity(0.5);
        b->setScale(kind == 3 ? 1 : 0);
        b->setRotation(kind == 2 ? 90 : 0);
        b->setAligment({0, 4, 0, 5, 6});
        b->setIsShowOnPrint(true);
        b->setIsShowOnScreen(kind != 1);
        b->setPages({0, 2});
        ASSERT_TRUE(backgrounds->add(b));
        expected << QString("background %1: ").arg(kind + 1) + describe(*b);
    }
    const QString out = fx.dir.filePath("elements.pdf");
    ASSERT_TRUE(saveTo(*fx.doc, out));
    EXPECT_EQ(qpdf({"--check", out}), 0);
    QByteArray images;
    ASSERT_EQ(qwtest::runTool("pdfimages", {"-list", out}, &images), 0);
    for (int page : {1, 3}) // the background's image on pages 1 and 3, the watermark's on 3
        EXPECT_TRUE(QString::fromLatin1(images).contains(
            QRegularExpression(QString("\\n\\s*%1\\s+\\d+\\s+image\\s+24\\s+12\\s").arg(page))))
            << images.toStdString();
    // One copy of the image serves every page and both decorations.
    QSet<QString> objects;
    // Splitting on single spaces makes the object number the eleventh column of pdfimages -list.
    // The filter drops the heading and rows of other types, such as masks.
    for (const QString &line : QString::fromLatin1(images).split('\n').filter(" image "))
        objects << line.simplified().split(' ').value(10);
    EXPECT_EQ(objects.size(), 1) << images.toStdString();

    const QString printed = runProbe(out);
    // The line break is part of the search, so a line that goes on longer than expected does not
    // count as a match.
    for (const QString &line : expected)
        EXPECT_TRUE(printed.contains(line + "\n")) << line.toStdString() << "\nprinted:\n" << printed.toStdString();
}

TEST(DecorationManagers, UndoRemoveAllAndRedactedPage)
{
    Fixture fx(6);
    auto um = fx.doc->undoManager();
    // No event loop runs in the test, so nothing would close an automatic undo group; the groups
    // are opened and closed by hand instead.
    um->setGroupsByEvent(false);
    auto wm = fx.doc->watermarkManager();
    Recorder rec;
    wm->addDelegate(&rec);

    um->beginUndoGrouping();
    ASSERT_TRUE(wm->add(textWatermark("ONE", {0, 1, 2})));
    um->endUndoGrouping();
    um->undo();
    EXPECT_EQ(wm->count(), 0);
    // Undoing an add reports the same pages again, because they have to be redrawn once more
    // without the watermark.
    EXPECT_EQ(rec.pages, (QList<QList<long>>{{0, 1, 2}, {0, 1, 2}}));

    for (const char *t : {"A", "B", "C"}) {
        um->beginUndoGrouping();
        wm->add(textWatermark(t, {0}));
        um->endUndoGrouping();
    }
    // Clears what was recorded, but the object keeps its address, so it stays registered with the
    // manager.
    rec = {};
    um->beginUndoGrouping();
    wm->removeAll();
    um->endUndoGrouping();
    // removeAll() takes the watermarks out one at a time, with a commit and a page list for each.
    // Since they share one undo group, the single undo below brings all three back.
    EXPECT_EQ(rec.commits, 3);
    EXPECT_EQ(rec.pages.size(), 3);
    EXPECT_EQ(wm->count(), 0);
    um->undo();
    EXPECT_EQ(wm->count(), 3);
    um->beginUndoGrouping();
    wm->removeAll();
    um->endUndoGrouping();

    ASSERT_TRUE(wm->add(textWatermark("X", {0, 1, 2})));
    ASSERT_TRUE(wm->add(textWatermark("Y", {2, 5})));
    const int undoBefore = um->undoCount();
    // This number counts from 1, so 3 means page index 2. It drops out of both lists, {0, 1, 2}
    // becoming {0, 1} and {2, 5} becoming {5}. The index 5 is not moved down, and the unchanged
    // undo count shows that the step cannot be undone.
    wm->removeAllWithPageNum(3);
    EXPECT_EQ(um->undoCount(), undoBefore);
    ASSERT_EQ(wm->count(), 2);
    EXPECT_EQ(wm->objectAtIndex(0)->pages(), (QList<long>{0, 1}));
    EXPECT_EQ(wm->objectAtIndex(1)->pages(), (QList<long>{5}));

    rec = {};
    auto oldOne = textWatermark("OLD", {0, 1});
    ASSERT_TRUE(wm->add(oldOne));
    rec = {};
    ASSERT_TRUE(wm->replaceOldWatermark(textWatermark("NEW", {1, 4}), oldOne));
    ASSERT_FALSE(rec.pages.isEmpty());
    // The old pages have to be redrawn as well as the new ones, so the last report is their union:
    // {0, 1} and {1, 4} give {0, 1, 4}, sorted and without the double 1.
    EXPECT_EQ(rec.pages.last(), (QList<long>{0, 1, 4}));
    wm->removeDelegate(&rec);

    // Preview changes nothing and saving still gives the same text.
    const QString before = fx.dir.filePath("before.pdf"), after = fx.dir.filePath("after.pdf");
    ASSERT_TRUE(saveTo(*fx.doc, before));
    const int undoCount = um->undoCount();
    QImage image = wm->preivewMatrixWatermarkList(fx.doc->pageManager()->pageAtIndex(0), QTransform(),
                                                  textWatermark("PREVIEW", {0}), {wm->objectAtIndex(0)});
    EXPECT_FALSE(image.isNull());
    EXPECT_EQ(um->undoCount(), undoCount);
    ASSERT_TRUE(saveTo(*fx.doc, after));
    EXPECT_EQ(pageTexts(before, 6), pageTexts(after, 6));
}

TEST(DecorationManagers, FailedCommitLeavesNothingAndReplaceKeepsTheOld)
{
    // The page tree claims a third page it does not have: adding to pages
    // 0 to 2 fails on the last one.
    QByteArray pdf = makeNumberedPdf(2);
    // The replacement has the same length as the original, so the byte offsets in the
    // cross-reference table stay right and the file still opens.
    pdf.replace("/Count 2", "/Count 3");
    Fixture fx(0, pdf);
    ASSERT_TRUE(fx.doc);
    auto um = fx.doc->undoManager();
    um->setGroupsByEvent(false);
    auto wm = fx.doc->watermarkManager();
    Recorder rec;
    wm->addDelegate(&rec);
    auto old = textWatermark("OLD", {0});
    ASSERT_TRUE(wm->add(old));
    // Forgets the report of the successful add, so the size of 0 checked below speaks for the two
    // failed calls.
    rec = {};
    const int undo = um->undoCount();
    const QString before = fx.dir.filePath("before.pdf");
    ASSERT_TRUE(saveTo(*fx.doc, before));

    // Pages 0 and 1 exist, so the failure can come after work on them has begun. That work must be
    // taken back: no callback, no undo step and no text may remain.
    EXPECT_EQ(wm->add(textWatermark("BAD", {0, 1, 2})), nullptr);
    EXPECT_FALSE(wm->replaceOldWatermark(textWatermark("BAD", {0, 1, 2}), old));
    EXPECT_EQ(rec.pages.size(), 0);
    EXPECT_EQ(um->undoCount(), undo);
    ASSERT_EQ(wm->count(), 1);
    // Compares pointers: the failed replace must leave the very same watermark in the list and not
    // an equal one put back.
    EXPECT_EQ(wm->objectAtIndex(0), old);
    const QString after = fx.dir.filePath("after.pdf");
    ASSERT_TRUE(saveTo(*fx.doc, after));
    // Only the two real pages are compared. Matching texts mean that no trace of BAD reached the
    // saved file, and the next check makes sure that OLD is truly in it.
    EXPECT_EQ(pageTexts(after, 2), pageTexts(before, 2));
    EXPECT_TRUE(pageText(after, 1).contains("OLD"));
    wm->removeDelegate(&rec);
}

TEST(DecorationManagers, OneWatermarkToThreeDocumentsInTurn)
{
    // The watermark is made outside the loop while each document is local to its round, so an add
    // must not depend on anything the item kept from the document before.
    auto item = textWatermark("SHARED", {});
    QTemporaryDir dir;
    for (int n = 1; n <= 3; ++n) {
        SCOPED_TRACE(n);
        const QString in = dir.filePath(QString("in%1.pdf").arg(n)), out = dir.filePath(QString("out%1.pdf").arg(n));
        writeFile(in, makeNumberedPdf(n));
        auto doc = openPath(in);
        ASSERT_TRUE(doc);
        QList<long> pages;
        for (long i = 0; i < doc->pageCount(); ++i)
            pages << i;
        // The rounds have one, two and three pages, so the page list has to be set anew before
        // each add.
        item->setPages(pages);
        ASSERT_TRUE(doc->watermarkManager()->add(item));
        ASSERT_TRUE(saveTo(*doc, out));
        for (int p = 1; p <= n; ++p)
            EXPECT_TRUE(pageText(out, p).contains("SHARED"));
    }
}

} // namespace decoration_manager_tests
