// Annotated files nobody here wrote: every list loads, every read-only
// property reads, and a save without edits keeps every /Annots entry.

#include "action/GXPDFAction.h"
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "page/GXPDFPageLink.h"
#include "page/GXPDFPageManager.h"
#include "annotation/GXPDFReply.h"
#include "annotation/GXPDFReview.h"
#include "values/strings/GXPDFStream.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Annotated, readable files of the manifest (the 32,768-link page is the benchmark's).
QStringList annotatedFiles()
{
    // Without a manifest the list stays empty, and the test below skips instead of failing.
    QFile f(qwtest::sharedDir() + QStringLiteral("/corpus/manifest.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QStringList out;
    for (const QJsonValue &v : QJsonDocument::fromJson(f.readAll()).array()) {
        const QJsonObject o = v.toObject();
        // Keeps 1 to 999 annotations. A missing key reads as 0 or false, so an entry without
        // "annots" drops out while one without "enc" or "rc" stays.
        if (o.value("annots").toInt() > 0 && o.value("annots").toInt() < 1000 && !o.value("enc").toBool()
            && o.value("rc").toInt() == 0)
            out << qwtest::corpusPath(QStringLiteral("pdf/") + o.value("name").toString());
    }
    return out;
}

// Entries of every page's /Annots, in page order, as qpdf reads them.
QList<int> annotsCounts(const QString &file)
{
    QByteArray out;
    // Two keys are needed: "pages" gives the page order, "qpdf" the objects themselves.
    qwtest::runTool(QStringLiteral("qpdf"), {"--json=2", "--json-key=pages", "--json-key=qpdf", file}, &out);
    const QJsonObject root = QJsonDocument::fromJson(out).object();
    const QJsonObject objects = root.value("qpdf").toArray().at(1).toObject();
    QList<int> counts;
    for (const QJsonValue &p : root.value("pages").toArray()) {
        const QJsonObject page =
            objects.value("obj:" + p.toObject().value("object").toString()).toObject().value("value").toObject();
        // /Annots may be an array in the page or a reference to one. qpdf writes a reference as a
        // string such as "12 0 R", found under "obj:12 0 R". A page without the entry counts 0.
        QJsonValue annots = page.value("/Annots");
        if (annots.isString())
            annots = objects.value("obj:" + annots.toString()).toObject().value("value");
        counts << int(annots.toArray().size());
    }
    return counts;
}

// The answers are dropped on purpose: the point is that reading files of any make gets through.
// Getters that belong to one kind are called for that kind alone.
void readEverything(GXPDFPageAnnot &a)
{
    a.kind();
    a.annotKindDescription();
    a.contents(), a.modifyDate(), a.createDate(), a.subject(), a.author(), a.name();
    a.rect(), a.popAnnotRect(), a.annotPoints();
    a.color(), a.fillColor(), a.borderColor(), a.opacity(), a.rotate();
    a.borderWidth(), a.borderStyle(), a.dashPattern(), a.dashStyle(), a.borderEffect(), a.intensity();
    a.beginStyle(), a.endStyle(), a.highlightMode();
    a.isVisable(), a.isHidden(), a.isPrinted(), a.isLocked(), a.isInitialOpenStatus();
    a.replyList(), a.reviewList(), a.popup();
    if (a.kind() == GXPDFPageAnnotKindLink)
        a.linkType(), a.linkPageNumber(), a.linkURI(), a.actionList();
    if (a.kind() == GXPDFPageAnnotKindCallout)
        a.calloutPoints(), a.calloutTextRect(), a.calloutEndStyle();
    if (a.kind() == GXPDFPageAnnotKindRedaction)
        a.overlayQuadPoints(), a.overlayText(), a.overlayColor(), a.textFontName();
}

} // namespace

TEST(PageAnnotsCorpus, AnnotatedFilesLoadReadAndSaveUnchanged)
{
    const QStringList files = annotatedFiles();
    if (files.isEmpty())
        GTEST_SKIP() << "the corpus is absent";
    QTemporaryDir dir;
    int annotations = 0;
    for (const QString &path : files) {
        SCOPED_TRACE(QFileInfo(path).fileName().toStdString());
        auto doc = GXPDFDocument::newDocument();
        // A file that doesn't open is passed over; the count at the end still demands that some
        // annotations were read.
        if (doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened)
            continue;
        auto pages = doc->pageManager();
        for (long i = 0; i < doc->pageCount(); ++i) {
            auto page = pages->pageAtIndex(i);
            if (!page)
                continue;
            for (const auto &a : page->pageAnnots()) {
                readEverything(*a);
                ++annotations;
            }
            // The result can be null, so it is tested before the loop.
            if (auto links = page->pageLinks())
                for (const auto &l : *links)
                    l->rect(), l->dest(), l->actions();
        }
        const QString out = dir.filePath(QFileInfo(path).fileName());
        // ASSERT ends the whole test here, so the files after a failed save are not tried.
        ASSERT_TRUE(doc->saveToPathSecurityProgress(out, nullptr, nullptr));
        // Compares the raw entries page by page, not the model's list, so an entry of a kind that
        // the model doesn't list must survive too.
        EXPECT_EQ(annotsCounts(out), annotsCounts(path));
    }
    // Keeps the test from passing when no file opened or none gave an annotation.
    EXPECT_GT(annotations, 0);
}
