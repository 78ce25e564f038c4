/*
 * Builds a three-page PDF in memory, opens it without any view and lets a test edit it through one
 * paragraph manager per page. A test changes a page through its manager, ends each simulated event
 * with endEvent() so that it becomes one undo step, then saves and compares what pdftotext, mutool
 * or qpdf make of the saved file. The document, its managers and the temporary directory are
 * shared state of the fixture class; open() replaces the first two together, so pointers taken
 * from them earlier belong to the old document. Page arguments of the document helpers count from
 * 0, those of the tool helpers from 1.
 */
#pragma once
// Documents for the paragraph manager's tests, made here, and what outside
// tools read of the files they save.

#include "EditMode/MVParagraphsManager.h"

#include "content/GXPDFContentImage.h"
#include "content/GXPDFContentObject.h"
#include "content/GXPDFContentObjectList.h"
#include "document/GXPDFDocument.h"
#include "geometry/GXPDFQuadrangle.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "text/GXPDFChar.h"
#include "text/GXPDFCursorPosition.h"
#include "text/GXPDFPageLayout.h"
#include "text/GXPDFParagraph.h"
#include "undo/UndoManager.h"
#include "values/strings/GXPDFStream.h"

#include "testsupport/PdfBuilder.h"
#include "testsupport/TestSupport.h"

#include <QFile>
#include <QImage>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace editmode {

using Paragraph = std::shared_ptr<GXPDFParagraph>;

// Wraps data as a PDF stream object. /Length counts the data alone: the line breaks after "stream"
// and before "endstream" stay outside it, so 192 bytes of samples give /Length 192.
inline QByteArray stream(const QByteArray &dict, const QByteArray &data)
{
    return "<< " + dict + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" + data + "\nendstream";
}

// The image's samples: left half red, right half blue, 8 x 8; its soft
// mask opaque over the top half, clear over the bottom half.
inline QByteArray imageSamples()
{
    QByteArray rgb;
    // The explicit length 3 is needed because the literals hold zero bytes, at which a plain C
    // string would end. 8 x 8 pixels of 3 bytes make 192 bytes.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            rgb += x < 4 ? QByteArray("\xff\x00\x00", 3) : QByteArray("\x00\x00\xff", 3);
    return rgb;
}
inline QByteArray maskSamples()
{
    QByteArray a;
    // One byte per sample, top row first: rows 0 to 3 are 0xff, rows 4 to 7 are 0, 64 bytes in
    // all.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x)
            a += char(y < 4 ? '\xff' : '\x00');
    return a;
}

// Page 1 upright (400 x 400): two Helvetica paragraphs, a red filled path
// and the image with its soft mask placed twice, drawn last. Page 2 (300 x 200) turned
// by 90 degrees: one paragraph. Page 3 (300 x 300): an inline image and a
// blue square, and room for a vertical paragraph written by the test.
inline QByteArray fixturePdf()
{
    // The tests aim at these coordinates. The matrix 100 0 0 80 250 250 spreads the unit square of
    // the image over x 250 to 350 and y 250 to 330, so (300, 290) is its centre; the second
    // placing covers x 300 to 360 and y 150 to 190.
    const QByteArray content1 = "BT /F1 14 Tf 40 340 Td (Hello brave world) Tj ET\n"
                                "BT /F1 12 Tf 40 200 Td (Second paragraph here) Tj ET\n"
                                "q 1 0 0 rg 250 40 80 60 re f Q\n"
                                "q 100 0 0 80 250 250 cm /Im1 Do Q\n"
                                "q 60 0 0 40 300 150 cm /Im1 Do Q\n";
    const QByteArray content2 = "BT /F1 12 Tf 30 100 Td (Turned page text) Tj ET\n";
    // Shared by pages 1 and 2. Page 3 has none, as its inline image and its square name no
    // resource.
    const QByteArray resources = "/Resources << /Font << /F1 5 0 R >> /XObject << /Im1 6 0 R >> >>";
    // The references count on the order of this list: the first entry is object 1, the first page
    // object 3, the image object 6. An entry put in the middle would shift every number after it.
    // The inline image of page 3 needs exactly 12 bytes, 2 x 2 pixels of 3 components.
    QList<QByteArray> objects = {
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R 8 0 R 10 0 R] /Count 3 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 400] " + resources + " /Contents 4 0 R >>",
        stream("", content1),
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        stream("/Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceRGB /BitsPerComponent 8 "
               "/SMask 7 0 R",
               imageSamples()),
        stream("/Type /XObject /Subtype /Image /Width 8 /Height 8 /ColorSpace /DeviceGray /BitsPerComponent 8",
               maskSamples()),
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Rotate 90 " + resources + " /Contents 9 0 R >>",
        stream("", content2),
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 300] /Contents 11 0 R >>",
        stream("", "q 40 0 0 40 20 20 cm BI /W 2 /H 2 /CS /RGB /BPC 8 ID\n" + QByteArray(12, '\x80')
                       + "\nEI Q\nq 0 0 1 rg 200 200 50 50 re f Q\n"),
    };
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

// The fixture opened from a file, one manager per page.
class EditDoc : public ::testing::Test {
public:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        source = dir.filePath(QStringLiteral("fixture.pdf"));
        QFile file(source);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(fixturePdf());
        file.close();
        // Static state that outlasts a test, so it is set again before each opening of the
        // fixture.
        GXPDFPageLayout::setInitKind(2);
        open(source);
    }
    void TearDown() override
    {
        // The managers hold pages of the document, so they go before it is closed.
        managers.clear();
        if (doc)
            doc->close();
    }
    void open(const QString &path)
    {
        // May be called repeatedly within a test: the former managers and document are let go
        // first, in the same order as in TearDown().
        managers.clear();
        if (doc)
            doc->close();
        doc = GXPDFDocument::newDocument();
        ASSERT_EQ(doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()), 1);
        // Managers are appended in page order, so the index of a manager is the index of its page.
        for (const auto &page : doc->pageManager()->pages()) {
            auto manager = std::make_shared<MVParagraphsManager>();
            manager->setPdfPage(page);
            managers << manager;
        }
    }
    std::shared_ptr<GXPDFPage> page(int i) const { return doc->pageManager()->pages().value(i); }
    // The index must be that of an existing page, unlike in page(), where value() answers null for
    // one out of range.
    MVParagraphsManager &m(int i = 0) { return *managers[i]; }
    // Belongs to the current document, so a pointer kept from before open() must not be used after
    // it.
    cocoa::UndoManager *undo() const { return doc->undoManager(); }
    // The end of one user event: what it registered is one undo step.
    void endEvent() const { undo()->closeAutomaticGroup(); }
    QList<Paragraph> paragraphs(int i = 0) const
    {
        // A layout that gives no list is treated as a page without paragraphs.
        return page(i)->textLayout()->paragraphs().value_or(QList<Paragraph>());
    }
    static QString text(const Paragraph &p) { return p->stringTo(p->beginCursorPosition(), p->endCursorPosition()); }
    Paragraph paragraphStarting(const QString &start, int i = 0) const
    {
        // The first match in list order wins, so the start must be long enough to tell the
        // paragraphs apart. Without a match the result is null, which callers have to check.
        for (const auto &p : paragraphs(i))
            if (text(p).startsWith(start))
                return p;
        return nullptr;
    }
    std::shared_ptr<GXPDFContentObjectList> list(int i = 0) const { return page(i)->pdfContentObjectList(); }
    // The first image object of the page and its index.
    long imageIndex(int i = 0) const
    {
        auto objects = list(i);
        for (long k = 0; k < objects->count(); ++k)
            if (std::dynamic_pointer_cast<GXPDFContentImage>(objects->contentObjectAtIndex(k)))
                return k;
        return -1;
    }
    QList<long> imageIndexes(int i = 0) const
    {
        // Gathers the indexes before the caller starts editing. They are places in the page's
        // object list and hold only as long as nothing is inserted or removed before them.
        QList<long> found;
        auto objects = list(i);
        for (long k = 0; k < objects->count(); ++k)
            if (std::dynamic_pointer_cast<GXPDFContentImage>(objects->contentObjectAtIndex(k)))
                found << k;
        return found;
    }
    long pathIndex(int i = 0) const
    {
        // Goes by the kind of the object rather than by its class; -1 means that the page has no
        // path.
        auto objects = list(i);
        for (long k = 0; k < objects->count(); ++k)
            if (objects->contentObjectAtIndex(k)->kind() == nsVellum::PDFContentPath)
                return k;
        return -1;
    }
    std::shared_ptr<GXPDFContentObject> object(long index, int i = 0) const
    {
        return list(i)->contentObjectAtIndex(index);
    }
    static std::shared_ptr<GXPDFCursorPosition> at(const Paragraph &p, unsigned long n)
    {
        // Starts from the paragraph's beginning and moves that position on by n characters: on
        // "Hello brave world", n = 5 gives the place after the "o". With n = 0 it isn't moved at
        // all.
        auto position = p->beginCursorPosition();
        if (position && n)
            position->NextChars(n);
        return position;
    }
    QString save(const QString &name)
    {
        const QString saved = dir.filePath(name);
        EXPECT_TRUE(doc->saveToPathSecurityProgress(saved, nullptr, nullptr));
        qwtest::keepOutput(saved);
        return saved;
    }
    // simplified() turns each run of white space and line breaks into one space, so comparisons
    // see the words and their order but not the layout. Use layoutText() where line breaks matter.
    static QString pdftotext(const QString &pdf, int pageNumber = 1) { return layoutText(pdf, pageNumber).simplified(); }
    static QString layoutText(const QString &pdf, int pageNumber = 1)
    {
        // The same number as first and last page limits the output to one page, and "-" sends it
        // to standard output, from where it is collected.
        QByteArray out;
        qwtest::runTool(QStringLiteral("pdftotext"),
                        {QStringLiteral("-layout"), QStringLiteral("-f"), QString::number(pageNumber),
                         QStringLiteral("-l"), QString::number(pageNumber), pdf, QStringLiteral("-")},
                        &out);
        return QString::fromUtf8(out);
    }
    // The page drawn by mutool at 72 dpi.
    QImage render(const QString &pdf, int pageNumber = 1)
    {
        // The counter gives every drawing its own name, render-0.png, render-1.png and so on, so a
        // later drawing doesn't overwrite an earlier one.
        const QString png = dir.filePath(QStringLiteral("render-%1.png").arg(renders++));
        qwtest::runTool(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-q"), QStringLiteral("-r"),
                                                   QStringLiteral("72"), QStringLiteral("-o"), png, pdf,
                                                   QString::number(pageNumber)});
        // One common format lets pixel() values of two drawings be compared directly.
        return QImage(png).convertToFormat(QImage::Format_RGB32);
    }
    // The qpdf JSON of the file.
    static QByteArray qpdfJson(const QString &pdf)
    {
        QByteArray out;
        qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--json"), pdf}, &out);
        return out;
    }
    static qint64 differingPixels(const QImage &a, const QImage &b)
    {
        // Sizes that differ give -1, so a check for 0 fails on them as well and the loop below can
        // use the bounds of one image for both.
        if (a.size() != b.size())
            return -1;
        qint64 n = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x)
                if (a.pixel(x, y) != b.pixel(x, y))
                    ++n;
        return n;
    }

    // Declared first and therefore destroyed last: the document and managers are gone before the
    // directory with their files is removed.
    QTemporaryDir dir;
    QString source;
    int renders = 0;
    std::shared_ptr<GXPDFDocument> doc;
    QList<std::shared_ptr<MVParagraphsManager>> managers;
};

} // namespace editmode
