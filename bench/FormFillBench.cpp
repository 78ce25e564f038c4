// Leaving a changed field: Tab in a text field of a page of 100 text fields,
// where 50 fields each sum two inputs and 10 fields sum five of those, timed
// from the Tab key to the last recalculated view re-read (blur, validation,
// recalculation, commits), offscreen, against MuPDF with JavaScript on
// setting the same value and running the same calculations
// (pdf_set_text_field_value, pdf_update_page).
//
//   form_fill_bench [rounds]

#include "BenchSupport.h"

#include "DocumentView/PageList/MVPageView.h"
#include "Forms/MVFieldTextFieldView.h"
#include "Forms/MVFieldTextView.h"

#include "fieldscript/MVJavaScriptData.h"
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"

#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <mupdf/pdf.h>

#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Widgets are added in this order, so index 0 is in0, 40 is sum0 and 90 is total0; the lookups by
// kInputs + kSums rely on it.
constexpr int kInputs = 40, kSums = 50, kTotals = 10;

// Writes the text as a PDF string. The backslash has to be doubled first: a(b becomes a\(b,
// whereas doubling last would also double the backslash just added. Characters outside Latin-1 do
// not survive toLatin1().
QByteArray literal(const QString &text)
{
    QByteArray out = text.toLatin1();
    out.replace('\\', "\\\\").replace('(', "\\(").replace(')', "\\)");
    return "(" + out + ")";
}

QString sumScript(const QStringList &names)
{
    auto data = MVJavaScriptData::javaScriptDataWithEvaluate();
    data->setCalculateEvaluateType(1);
    data->setEvaluateFields(names);
    return data->javaScriptString();
}

QByteArray fillPdf()
{
    // Keeps the first four places for the catalog, the page tree, the font and the page, two of
    // which need the finished reference list. The first field therefore becomes object 5.
    QList<QByteArray> objects(4);
    QList<QByteArray> refs, calcOrder;
    // Fills columns of 34 from the top down: index 40 is column 1, row 6, so x = 215 and y = 628.
    // An empty script marks an input, which gets no /AA entry and stays out of the calculation
    // order.
    const auto add = [&](const QString &name, const QString &script, int index) {
        const int column = index / 34, row = index % 34;
        const int x = 20 + column * 195, y = 760 - row * 22;
        QByteArray dict = "<< /Type /Annot /Subtype /Widget /P 4 0 R /FT /Tx /T (" + name.toLatin1() + ") /Rect ["
                          + QByteArray::number(x) + " " + QByteArray::number(y) + " " + QByteArray::number(x + 180) + " "
                          + QByteArray::number(y + 18) + "] /F 4 /DA (/Helv 10 Tf 0 g)";
        if (!script.isEmpty())
            dict += " /AA << /C << /S /JavaScript /JS " + literal(script) + " >> >>";
        objects << dict + " >>";
        refs << QByteArray::number(objects.size()) + " 0 R";
        if (!script.isEmpty())
            calcOrder << refs.last();
    };
    int index = 0;
    for (int i = 0; i < kInputs; ++i)
        add(QStringLiteral("in%1").arg(i), QString(), index++);
    // Sum i takes in(i % 40) and in((7i + 1) % 40). The field changed in the runs, in0, is thus
    // read by sum0 (in0, in1), sum17 (in17, in0) and sum40 (in0, in1), and through them it reaches
    // total0, total3 and total8.
    for (int i = 0; i < kSums; ++i)
        add(QStringLiteral("sum%1").arg(i),
            sumScript({QStringLiteral("in%1").arg(i % kInputs), QStringLiteral("in%1").arg((i * 7 + 1) % kInputs)}),
            index++);
    // Ten totals of five use each of the 50 sums once; total3 takes sum15 to sum19. They are added
    // after the sums and so follow them in /CO, the order of recalculation; placed earlier, they
    // would read sums not yet brought up to date.
    for (int i = 0; i < kTotals; ++i) {
        QStringList names;
        for (int k = 0; k < 5; ++k)
            names << QStringLiteral("sum%1").arg(i * 5 + k);
        add(QStringLiteral("total%1").arg(i), sumScript(names), index++);
    }
    objects[0] = "<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [" + refs.join(' ') + "] /CO ["
                 + calcOrder.join(' ') + "] /DR << /Font << /Helv 3 0 R >> >> /DA (/Helv 10 Tf 0 g) >> >>";
    objects[1] = "<< /Type /Pages /Kids [4 0 R] /Count 1 >>";
    objects[2] = "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>";
    objects[3] = "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] /Annots [" + refs.join(' ') + "] >>";
    return bench::pdfOfObjects(objects);
}

// MuPDF: the value set with scripts on, the page's appearances brought up to date.
double mupdfFill(const QString &path, int rounds, QByteArray *firstTotal)
{
    // Volatile because it changes inside fz_try and is read after a possible longjmp; doc and page
    // get the same protection from fz_var.
    volatile double best = -1;
    fz_context *ctx = bench::quietMuPDFContext();
    if (!ctx)
        return -1;
    fz_document *doc = nullptr;
    pdf_page *page = nullptr;
    fz_var(doc);
    fz_var(page);
    fz_try(ctx)
    {
        doc = fz_open_document(ctx, path.toLocal8Bit().constData());
        pdf_document *pdf = pdf_document_from_fz_document(ctx, doc);
        pdf_enable_js(ctx, pdf);
        page = pdf_load_page(ctx, pdf, 0);
        // Brings the page up to date once before the timing, so that the first round does not pay
        // for work left over from loading.
        pdf_update_page(ctx, page);
        pdf_annot *first = pdf_first_widget(ctx, page);
        for (int r = 0; r < rounds && first; ++r) {
            // Differs from round to round, so that there is a change to recalculate.
            const QByteArray value = QByteArray::number(5 + r);
            const auto start = Clock::now();
            pdf_set_text_field_value(ctx, first, value.constData());
            pdf_update_page(ctx, page);
            const double t = seconds(start);
            if (best < 0 || t < best)
                best = t;
        }
        // Forty inputs and 50 sums on from the first widget is total0. Its value is copied into
        // the byte array here, before the document that owns the text is dropped.
        pdf_annot *w = first;
        for (int i = 0; w && i < kInputs + kSums; ++i)
            w = pdf_next_widget(ctx, w);
        if (w)
            *firstTotal = pdf_field_value(ctx, pdf_annot_obj(ctx, w));
    }
    fz_always(ctx)
    {
        fz_drop_page(ctx, &page->super);
        fz_drop_document(ctx, doc);
    }
    fz_catch(ctx) { best = -1; }
    fz_drop_context(ctx);
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const int rounds = bench::roundsArgument(argc, argv, 1);
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("fill.pdf"));
    QFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(fillPdf()) < 0)
        return 1;
    out.close();

    QByteArray theirTotal;
    // MuPDF gets at least three rounds. With the default single round it therefore ends on the
    // value 7 while our loop ends on 5, and since total0 contains in0 once, the two printed totals
    // then differ by 2.
    const double theirs = mupdfFill(path, std::max(rounds, 3), &theirTotal);

    double best = -1;
    QString ourTotal;
    for (int round = 0; round < rounds; ++round) {
        auto doc = GXPDFDocument::newDocument();
        if (doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened)
            return 1;
        const auto page = doc->pageManager()->pageAtIndex(0);
        MVPageView view(QRectF(QPointF(), page->showRect().size()));
        view.setPdfPage(page);
        view.show();
        view.loadPageFields();
        auto *input = dynamic_cast<MVFieldTextFieldView *>(view.fieldViews().value(0));
        if (!input)
            return 1;
        view.addSelectedFieldView(input);
        // Set before the timer starts: the time is that of leaving the field, not of entering the
        // value.
        input->setStringValue(QString::number(5 + round));
        const auto start = Clock::now();
        QTest::keyClick(input->formTextView(), Qt::Key_Tab);
        const double t = seconds(start);
        if (best < 0 || t < best)
            best = t;
        // Read after the timer has stopped; the printed total shows whether the change went
        // through both levels of sums.
        if (auto *total = dynamic_cast<MVFieldTextFieldView *>(view.fieldViews().value(kInputs + kSums)))
            ourTotal = total->stringValue();
    }
    std::printf("Tab in a changed field, %d fields (%d sums, %d totals of sums): ours %.3f ms (total0 = %s), "
                "MuPDF with JavaScript %.3f ms (total0 = %s)\n",
                kInputs + kSums + kTotals, kSums, kTotals, best * 1e3, qPrintable(ourTotal), theirs * 1e3,
                theirTotal.constData());
    std::printf("ratio: %.2f (goal <= 4, under 50 ms per Tab)\n", theirs > 0 ? best / theirs : 0.0);
    return 0;
}
