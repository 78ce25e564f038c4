// Times one commit round of the field properties window's General page per
// widget kind (a new name stored with setName, the commit through
// modifyPageFields, the window's refresh and the reload of the page) against
// MuPDF's own synthesis of the same widget in a scratch copy
// (pdf_annot_request_resynthesis + pdf_update_annot). The first widget of
// each kind of the form file, and the signature of the signed file; the best
// of [rounds] counts.
//
//   field_properties_bench [rounds] [form file] [signed file]

#include "BenchSupport.h"
#include "Controls/Colors/MVColorWell.h"
#include "FieldProperties/Pages/MVAppearanceViewController.h"
#include "FieldProperties/Pages/MVGeneralViewController.h"
#include "FieldProperties/Pages/MVOptionsViewController.h"
#include "FieldProperties/Window/MVFormTabViewController.h"
#include "FieldProperties/Window/MVFormsPropertiesWindowController.h"
#include "controls/TextField.h"
#include "document/GXPDFDocument.h"
#include "form/GXPDFField.h"
#include "form/GXPDFPageField.h"
#include "form/GXPDFPageFields.h"
#include "form/GXPDFPageFieldsDelegate.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "undo/UndoManager.h"
#include "values/strings/GXPDFStream.h"

#include <mupdf/fitz.h>
#include <mupdf/pdf.h>

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QFile>
#include <QFileInfo>
#include <QTabWidget>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>

namespace {

using Clock = std::chrono::steady_clock;
double seconds(Clock::time_point since) { return std::chrono::duration<double>(Clock::now() - since).count(); }

// Indexed by field kind, so the order must agree with both widgetKind() and the GXPDFPageFieldKind
// values.
const char *const kKindNames[] = {"?", "button", "check box", "radio", "combo box", "list box", "text", "signature"};

// The refresh the field layer makes after each commit of the shown field.
class Refresh : public GXPDFPageFieldsDelegate {
public:
    // Reloads the window when a modified field equals the one it shows. The comparison goes
    // through equal(), not the pointers, and both sides are checked for null first.
    void pdfPageFieldsModifyFields(GXPDFPageFields *, GXPDFPageFieldList fields) override
    {
        auto *window = MVFormsPropertiesWindowController::share();
        for (const auto &f : fields)
            if (f && window->pdfPageField() && f->equal(window->pdfPageField().get()))
                window->freshCurrSelectedFormsData();
    }
};

// Gives null when the document cannot be created or opened, which the callers turn into -1.
std::shared_ptr<GXPDFDocument> open(const QString &path)
{
    auto doc = GXPDFDocument::newDocument();
    if (!doc || doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened)
        return nullptr;
    return doc;
}

// Ours: best round for the first widget of `kind`; -1 when there is none.
double ours(const QString &path, quint32 kind, int rounds)
{
    auto doc = open(path);
    if (!doc)
        return -1;
    std::shared_ptr<GXPDFPageField> field;
    std::shared_ptr<GXPDFPageFields> list;
    // The break below leaves just the loop over one page's fields; the test of field here is what
    // stops the search through the pages.
    for (long i = 0; i < doc->pageManager()->count() && !field; ++i)
        if (auto l = GXPDFPageFields::pdfObject(doc->pageManager()->pageAtIndex(i)))
            for (const auto &f : l->pageFields())
                if (f->kind() == kind) {
                    field = f;
                    // The list is kept along with the field because the delegate must be attached
                    // to the list that holds it.
                    list = l;
                    break;
                }
    if (!field)
        return -1;
    // Lives on the stack and is registered by address, so it has to be removed from the list
    // before this function returns.
    Refresh refresh;
    list->addDelegate(&refresh);
    auto *window = MVFormsPropertiesWindowController::share();
    window->showFormsPropertiesWindowPageView(field, nullptr);
    // Some kinds have a tab set of their own; for the others the window's own tabs and General
    // page are used. Tab 0 is the General page in both cases.
    MVFormTabViewController *set = window->tabSetForKind(kind);
    if (set)
        set->tabView()->setCurrentIndex(0);
    else
        window->tabViewFormsProperties()->setCurrentIndex(0);
    MVGeneralViewController *general = set ? set->generalViewController() : window->generalViewController();
    // Read once before the rounds, so the suffixes do not pile up. A field named City becomes
    // City0, City1, City0 and so on, and each commit therefore brings a name that differs from the
    // last.
    const QString base = field->name();
    double best = 1e9;
    for (int r = 0; r < rounds; ++r) {
        general->txtFormName()->setText(base + QString::number(r % 2));
        // As typing would: the box is being edited.
        emit general->txtFormName()->textDidBeginEditing(general->txtFormName()->text());
        // Filling the box and announcing the edit come before the clock; the time covers what
        // happens when editing ends.
        const auto start = Clock::now();
        general->textDidEndEditing(general->txtFormName());
        best = std::min(best, seconds(start));
        // Handles queued events after the clock has stopped, so they are not counted here and do
        // not spill into the next round.
        QApplication::processEvents();
    }
    // The window closes while the document of the field it shows is still open. The delegate goes
    // next, and the document is closed last.
    window->clickCloseBtn();
    list->removeDelegate(&refresh);
    doc->undoManager()->removeAllActions();
    doc->close();
    return best;
}

// The first widget of `kind` with its list; null when there is none.
std::pair<std::shared_ptr<GXPDFPageField>, std::shared_ptr<GXPDFPageFields>> firstOfKind(GXPDFDocument &doc,
                                                                                         quint32 kind)
{
    // Searches the pages in order and returns the field together with its list, so the caller can
    // attach a delegate without searching again.
    for (long i = 0; i < doc.pageManager()->count(); ++i)
        if (auto l = GXPDFPageFields::pdfObject(doc.pageManager()->pageAtIndex(i)))
            for (const auto &f : l->pageFields())
                if (f->kind() == kind)
                    return {f, l};
    return {nullptr, nullptr};
}

// Selects both the tab that is opened and the action that is timed in oursPage().
enum class PageRound { Caption, BorderColour, AppearanceReload };

// Ours: best round of one page action on the first widget of `kind`.
double oursPage(const QString &path, quint32 kind, PageRound what, int rounds)
{
    auto doc = open(path);
    if (!doc)
        return -1;
    // Both pointers are held for the whole function, so the list is still there when the delegate
    // is removed at the end.
    auto [field, list] = firstOfKind(*doc, kind);
    if (!field)
        return -1;
    Refresh refresh;
    list->addDelegate(&refresh);
    auto *window = MVFormsPropertiesWindowController::share();
    window->showFormsPropertiesWindowPageView(field, nullptr);
    MVFormTabViewController *set = window->tabSetForKind(kind);
    // Tab 2 holds the caption box; the border colour and the reload are both on tab 1.
    set->tabView()->setCurrentIndex(what == PageRound::Caption ? 2 : 1);
    // Lets the window finish showing the tab before the first timed round.
    QApplication::processEvents();
    double best = 1e9;
    for (int r = 0; r < rounds; ++r) {
        const auto start = Clock::now();
        if (what == PageRound::Caption) {
            QLineEdit *caption = set->optionsViewController()->txtLable();
            // Even rounds type a letter and odd rounds press Backspace, so the caption does not
            // grow with the number of rounds.
            QTest::keyClick(caption, r % 2 ? Qt::Key_Backspace : Qt::Key_A);
        } else if (what == PageRound::BorderColour) {
            MVColorWell *well = set->appearanceViewController()->colorWellFormBorderColor();
            // Blue in even rounds and red in odd ones, so each round differs from the one before.
            well->setColor(r % 2 ? QColor(255, 0, 0) : QColor(0, 0, 255));
            // Emitted after the colour is stored, so a handler that reads the well finds the new
            // one.
            emit well->action(well);
        } else {
            // Reloads the page's controls without changing the field first.
            set->appearanceViewController()->setAppearanceActiveData();
        }
        best = std::min(best, seconds(start));
        QApplication::processEvents();
    }
    window->clickCloseBtn();
    list->removeDelegate(&refresh);
    doc->undoManager()->removeAllActions();
    doc->close();
    return best;
}

// Translates MuPDF's widget types to the numbers used for our field kinds. Other types give 0,
// which the loop in main() does not ask for.
int widgetKind(fz_context *ctx, pdf_annot *w)
{
    switch (pdf_widget_type(ctx, w)) {
    case PDF_WIDGET_TYPE_BUTTON: return 1;
    case PDF_WIDGET_TYPE_CHECKBOX: return 2;
    case PDF_WIDGET_TYPE_RADIOBUTTON: return 3;
    case PDF_WIDGET_TYPE_COMBOBOX: return 4;
    case PDF_WIDGET_TYPE_LISTBOX: return 5;
    case PDF_WIDGET_TYPE_TEXT: return 6;
    case PDF_WIDGET_TYPE_SIGNATURE: return 7;
    default: return 0;
    }
}

// MuPDF: best synthesis of the first widget of `kind`; -1 when none or on an error.
double muPDF(fz_context *ctx, const QString &path, const QString &scratch, int kind, int rounds)
{
    // QFile::copy does not overwrite, and main() passes the same scratch name for each kind, so
    // the old copy has to go first.
    QFile::remove(scratch);
    if (!QFile::copy(path, scratch))
        return -1;
    const QByteArray native = QFile::encodeName(scratch);
    double best = -1;
    pdf_document *doc = nullptr;
    pdf_page *page = nullptr;
    // These are changed inside fz_try and read after it, so they must not sit in registers that a
    // thrown error would roll back.
    fz_var(doc);
    fz_var(page);
    fz_var(best);
    fz_try(ctx)
    {
        doc = pdf_open_document(ctx, native.constData());
        // A negative best means the widget has not been found yet, so the page loop ends after the
        // page that holds it.
        for (int i = 0; i < pdf_count_pages(ctx, doc) && best < 0; ++i) {
            page = pdf_load_page(ctx, doc, i);
            for (pdf_annot *w = pdf_first_widget(ctx, page); w; w = pdf_next_widget(ctx, w)) {
                if (widgetKind(ctx, w) != kind)
                    continue;
                // Marks the widget as found and lets the first measured time win the minimum.
                best = 1e9;
                for (int r = 0; r < rounds; ++r) {
                    // Without an appearance MuPDF always draws one; asked to redraw, it writes it in.
                    pdf_dict_del(ctx, pdf_annot_obj(ctx, w), PDF_NAME(AP));
                    pdf_annot_request_resynthesis(ctx, w);
                    // Deleting the old appearance and asking for a new one are done before the
                    // clock starts, so the time is the synthesis alone.
                    const auto start = Clock::now();
                    pdf_update_annot(ctx, w);
                    best = std::min(best, seconds(start));
                }
                break;
            }
            fz_drop_page(ctx, &page->super);
            // Cleared after the drop so that the clean-up below does not drop the page twice. If
            // an error strikes while a page is loaded, the pointer is still set and the page is
            // dropped there.
            page = nullptr;
        }
    }
    fz_always(ctx)
    {
        if (page)
            fz_drop_page(ctx, &page->super);
        pdf_drop_document(ctx, doc);
    }
    // An error discards a time that was already measured, so the caller sees either a complete
    // result or -1.
    fz_catch(ctx) best = -1;
    return best;
}

} // namespace

int main(int argc, char **argv)
{
    // Keeps a platform the user has set and otherwise runs offscreen; QApplication reads it when
    // constructed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    const int rounds = bench::roundsArgument(argc, argv, 20);
    const QString form = bench::fileArgument(argc, argv, "pdfjs-evaljs.pdf");
    // The signed file is the third argument, taken as a plain path. The default is put together
    // from the corpus folder compiled in through QW_SHARED_DIR.
    const QString signedFile = argc > 3 ? QString::fromLocal8Bit(argv[3])
                                        : QStringLiteral(QW_SHARED_DIR "/corpus/pdf/")
                                              + QStringLiteral("qpdf-qpdf_qtest_qpdf_digitally-signed.pdf");
    if (form.isEmpty())
        return 0;
    QTemporaryDir scratchDir;
    fz_context *ctx = bench::quietMuPDFContext();
    double sumOurs = 0, sumTheirs = 0, worst = 0;
    std::printf("one General page commit round, best of %d (ours / MuPDF synthesis):\n", rounds);
    // Walks the kinds by number, so it relies on their values being consecutive from button to
    // signature.
    for (quint32 kind = GXPDFPageFieldKindButton; kind <= GXPDFPageFieldKindSignature; ++kind) {
        const QString path = kind == GXPDFPageFieldKindSignature ? signedFile : form;
        // A file that does not exist skips its kind without a message, so the other rows can do
        // without the signed file.
        if (!QFileInfo::exists(path))
            continue;
        const double mine = ours(path, kind, rounds);
        const double theirs = muPDF(ctx, path, scratchDir.filePath(QStringLiteral("scratch.pdf")), int(kind), rounds);
        // A kind that failed on either side is left out of both sums, so the ratio compares the
        // same set of kinds.
        if (mine < 0 || theirs < 0) {
            std::printf("  %-10s no widget of this kind in %s\n", kKindNames[kind], qPrintable(QFileInfo(path).fileName()));
            continue;
        }
        std::printf("  %-10s %.3f ms / %.3f ms\n", kKindNames[kind], mine * 1000, theirs * 1000);
        sumOurs += mine;
        sumTheirs += theirs;
        // The slowest of the best times: with bests of 3, 5 and 4 ms it is 5 ms, not the slowest
        // single round that ran.
        worst = std::max(worst, mine);
    }
    std::printf("  slowest round: %.2f ms (goal < 16 ms)\n  ratio ours/MuPDF: %.2f\n", worst * 1000,
                sumTheirs > 0 ? sumOurs / sumTheirs : 0.0);
    // Each row pairs a widget kind with an action whose control belongs to that kind's tab set.
    const struct {
        const char *name;
        quint32 kind;
        PageRound what;
    } pageRounds[] = {
        {"button caption keystroke", GXPDFPageFieldKindButton, PageRound::Caption},
        {"text field border colour", GXPDFPageFieldKindTextBox, PageRound::BorderColour},
        {"Appearance page reload", GXPDFPageFieldKindTextBox, PageRound::AppearanceReload},
    };
    std::printf("page rounds, best of %d (ours / MuPDF synthesis of the widget):\n", rounds);
    for (const auto &p : pageRounds) {
        const double mine = oursPage(form, p.kind, p.what, rounds);
        const double theirs = muPDF(ctx, form, scratchDir.filePath(QStringLiteral("scratch.pdf")), int(p.kind), rounds);
        // Zero is turned away here as well, because the line below divides by this time.
        if (mine < 0 || theirs <= 0) {
            std::printf("  %-26s no widget of this kind\n", p.name);
            continue;
        }
        std::printf("  %-26s %.3f ms / %.3f ms, ratio %.2f\n", p.name, mine * 1000, theirs * 1000, mine / theirs);
    }
    // The one context serves all the muPDF() calls above, so it is dropped after the last of them.
    fz_drop_context(ctx);
    return 0;
}
