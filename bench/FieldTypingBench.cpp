// Typing into text field views: 200 key strokes (QTest) each into a one-line
// field with automatic size, a 10-cell comb and a wrapped field with
// automatic size already holding 400 characters, timed from the key event
// to the editor's layout being done (median and worst), offscreen, against
// MuPDF setting the same texts one character at a time
// (pdf_set_text_field_value + pdf_update_annot) on the same fields.
//
//   field_typing_bench [rounds]

#include "BenchSupport.h"

#include "DocumentView/PageList/MVPageView.h"
#include "Forms/MVFieldTextFieldView.h"
#include "Forms/MVFieldTextView.h"

#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <mupdf/pdf.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Indexed by the field number that main() loops over, so the order has to match the widgets in
// typingPdf(): 0 auto, 1 comb, 2 wrapped.
const char *const kNames[] = {"auto", "comb", "wrapped"};

// Objects are numbered by their place in the list, starting at 1, and the references are written
// by hand: 3 is the font, 4 to 6 the widgets, 7 the page. An object inserted in the middle would
// shift the later ones and break them. /Ff 16777216 (1 << 24) is the comb flag, which takes its
// cell count from /MaxLen; 4096 (1 << 12) is multiline. Size 0 in /DA asks for automatic size.
QByteArray typingPdf()
{
    // Has to equal the starting text in mupdfTyping(), so that both sides begin with the same
    // wrapped field.
    const QByteArray filler(400, 'x');
    QList<QByteArray> objects{
        "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [4 0 R 5 0 R 6 0 R] /DR << /Font << /Helv 3 0 R >> >> "
        "/DA (/Helv 0 Tf 0 g) >> >>",
        "<< /Type /Pages /Kids [7 0 R] /Count 1 >>",
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
        "<< /Type /Annot /Subtype /Widget /P 7 0 R /FT /Tx /T (auto) /Rect [40 700 400 724] /DA (/Helv 0 Tf 0 g) >>",
        "<< /Type /Annot /Subtype /Widget /P 7 0 R /FT /Tx /T (comb) /Ff 16777216 /MaxLen 10 /Rect [40 640 300 664] "
        "/DA (/Helv 12 Tf 0 g) >>",
        "<< /Type /Annot /Subtype /Widget /P 7 0 R /FT /Tx /T (wrapped) /Ff 4096 /Rect [40 300 400 600] /V (" + filler
            + ") /DA (/Helv 0 Tf 0 g) >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [4 0 R 5 0 R 6 0 R] >>",
    };
    return bench::pdfOfObjects(objects);
}

// Digits for the comb, letters for the other two, both repeating: counted from 0, stroke 12 is '2'
// in the comb and 'm' elsewhere.
QString keysFor(int field, int strokes)
{
    QString keys;
    for (int i = 0; i < strokes; ++i)
        keys += field == 1 ? QChar(u'0' + i % 10) : QChar(u'a' + i % 26);
    return keys;
}

struct Times {
    double median = 0, worst = 0, total = 0;
};

// Takes the vector by value because sorting reorders it. With 200 times the median is the element
// at index 100, the upper of the two middle ones. No times give zeros, which main() prints as a
// ratio of 0.
Times summarise(std::vector<double> t)
{
    Times out;
    if (t.empty())
        return out;
    std::sort(t.begin(), t.end());
    out.median = t[t.size() / 2];
    out.worst = t.back();
    for (double v : t)
        out.total += v;
    return out;
}

// MuPDF setting the texts one character longer at a time.
Times mupdfTyping(const QString &path, int field, int strokes)
{
    std::vector<double> times;
    fz_context *ctx = bench::quietMuPDFContext();
    if (!ctx)
        return {};
    fz_document *doc = nullptr;
    pdf_page *page = nullptr;
    // fz_try is built on setjmp, so locals assigned inside it and read in fz_always have to be
    // marked with fz_var, or their values may be lost after an error.
    fz_var(doc);
    fz_var(page);
    fz_try(ctx)
    {
        doc = fz_open_document(ctx, path.toLocal8Bit().constData());
        page = pdf_load_page(ctx, pdf_document_from_fz_document(ctx, doc), 0);
        pdf_annot *w = pdf_first_widget(ctx, page);
        for (int i = 0; i < field && w; ++i)
            w = pdf_next_widget(ctx, w);
        QByteArray text = field == 2 ? QByteArray(400, 'x') : QByteArray();
        const QByteArray keys = keysFor(field, strokes).toLatin1();
        for (int i = 0; w && i < strokes; ++i) {
            // A full comb is emptied before the eleventh digit, outside the timed part; main()
            // does the same to the editor.
            if (field == 1 && text.size() >= 10)
                text.clear();
            // The call takes the whole text, not a key, so the wrapped field is set to 401
            // characters first and to 600 last.
            text += keys[i];
            const auto start = Clock::now();
            pdf_set_text_field_value(ctx, w, text.constData());
            pdf_update_annot(ctx, w);
            times.push_back(seconds(start));
        }
    }
    fz_always(ctx)
    {
        fz_drop_page(ctx, &page->super);
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx) {}
    fz_drop_context(ctx);
    return summarise(times);
}

} // namespace

int main(int argc, char **argv)
{
    // The platform plugin is chosen when QApplication is constructed, so the variable has to be
    // set before that. A value from the environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = bench::roundsArgument(argc, argv, 1);
    constexpr int kStrokes = 200;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("typing.pdf"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(typingPdf()) < 0)
        return 1;
    out.close();

    for (int field = 0; field < 3; ++field) {
        Times best;
        Times theirs = mupdfTyping(path, field, kStrokes);
        for (int round = 0; round < rounds; ++round) {
            // A new document and view per round, so that the wrapped field starts from its 400
            // characters again and not from the text typed in the previous round.
            auto doc = GXPDFDocument::newDocument();
            if (doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened)
                return 1;
            const auto page = doc->pageManager()->pageAtIndex(0);
            MVPageView view(QRectF(QPointF(), page->showRect().size()));
            view.setPdfPage(page);
            view.show();
            view.loadPageFields();
            auto *text = dynamic_cast<MVFieldTextFieldView *>(view.fieldViews().value(field));
            if (!text)
                return 1;
            view.addSelectedFieldView(text);
            MVFieldTextView *editor = text->formTextView();
            const QString keys = keysFor(field, kStrokes);
            std::vector<double> times;
            for (int i = 0; i < kStrokes; ++i) {
                if (field == 1 && editor->displayStringValue().size() >= 10)
                    editor->setStringValue(QString());
                const auto start = Clock::now();
                QTest::keyClick(editor, keys.at(i).toLatin1());
                times.push_back(seconds(start));
            }
            const Times t = summarise(times);
            // Rounds are compared by median and kept whole, so the printed worst time belongs to
            // the same round as the printed median.
            if (round == 0 || t.median < best.median)
                best = t;
        }
        std::printf("%s field, %d keys: ours median %.3f ms, worst %.3f ms; MuPDF median %.3f ms, worst %.3f ms\n",
                    kNames[field], kStrokes, best.median * 1e3, best.worst * 1e3, theirs.median * 1e3,
                    theirs.worst * 1e3);
        std::printf("  ratio ours/MuPDF (median): %.2f (goal <= 2, every key under 16 ms)\n",
                    theirs.median > 0 ? best.median / theirs.median : 0.0);
    }
    return 0;
}
