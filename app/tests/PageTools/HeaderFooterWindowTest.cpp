// The header and footer window on real documents: macro text both ways,
// the field rules, the commit with page ranges and dates under a fixed
// clock, editing that keeps what was not touched, and the commands.

#include "PageToolsFixtures.h"

#include "PageTools/Decorations/MVDecorationWindowController.h"
#include "PageTools/Decorations/MVHeaderAndFooterWindowController.h"
#include "PageTools/Pages/MVCustomPageRangeViewController.h"

#include "Controls/MVMenuButton.h"
#include "Controls/Skinned/MVImage.h"
#include "core/GXPDFFactory.h"
#include "decoration/GXPDFHeaderFooter.h"
#include "decoration/GXPDFHeaderFooterManager.h"
#include "decoration/GXPDFHeaderFooterMargin.h"
#include "decoration/GXPDFTaggedElement.h"
#include "decoration/GXPDFTaggedFactory.h"
#include "decoration/GXPDFTaggedText.h"
#include "log/GXPDFHeapLog.h"
#include "undo/UndoManager.h"

#include "controls/TextField.h"

#include <QAbstractButton>
#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>

namespace header_footer_window_tests {

using namespace pagetoolstest;
using W = MVHeaderAndFooterWindowController;

// The clock the macros read, fixed for the test's life.
struct FixedClock {
    // The clock is set through a static call, so it holds for every window made while this object
    // lives. Declare it before the views in a test.
    explicit FixedClock(QDate date) { set(date); }
    // An empty clock replaces the fixed one here, so the chosen date does not reach the tests that
    // run afterwards.
    ~FixedClock() { W::setClock({}); }
    void set(QDate date)
    {
        // The lambda holds its own copy of the date, so it stays valid after set() returns.
        // Calling set() again moves the clock in the middle of a test.
        W::setClock([date] { return date; });
    }
};

// A compact picture of tagged text: S"x", N<type>w<width>=<value>, D[...], P[...], C[...].
QString shape(const std::shared_ptr<GXPDFTaggedText> &t)
{
    // A missing tree prints as a word, so a failed parse shows up as a readable mismatch instead
    // of a crash.
    if (!t)
        return QStringLiteral("null");
    switch (t->kind()) {
    case W::KindString: return QStringLiteral("S\"%1\"").arg(t->string());
    case W::KindNumber: return QStringLiteral("N%1w%2=%3").arg(t->numberType()).arg(t->width()).arg(t->number());
    // Whatever is neither a string nor a number is printed as a container, with C for a kind that
    // is not named here. An absent child list prints the same as an empty one, as in "C[]".
    default: {
        const char *tag = t->kind() == W::KindDate ? "D" : t->kind() == W::KindPageNumber ? "P" : t->kind() == W::KindBates ? "B" : "C";
        QStringList parts;
        // The children are printed recursively and in stored order, so the picture fixes both the
        // nesting and the sequence.
        for (const auto &c : t->texts().value_or(QList<std::shared_ptr<GXPDFTaggedText>>()))
            parts << shape(c);
        return QStringLiteral("%1[%2]").arg(QString::fromLatin1(tag), parts.join(QLatin1Char(',')));
    }
    }
}

std::shared_ptr<GXPDFTaggedFactory> factory() { return GXPDFFactory::shareFactory()->createTaggedFactory(); }

// The tables below show the types in use: 1 is the year, 2 the month, 3 the day, 4 the page number
// and 5 the page count. num(2, 1, 3) is March in one digit and prints as N2w1=3.
std::shared_ptr<GXPDFTaggedText> num(long type, long width, long value)
{
    auto n = factory()->createTaggedTextNumber(type);
    n->setWidth(width);
    n->setNumber(value);
    return n;
}

std::shared_ptr<GXPDFTaggedText> str(const char *s)
{
    auto t = factory()->createTaggedTextString();
    t->setString(QString::fromLatin1(s));
    return t;
}

// The container passed in is filled and handed back, not copied, so a tree can be written as one
// nested expression. Give it a new container for each use.
std::shared_ptr<GXPDFTaggedText> holder(std::shared_ptr<GXPDFTaggedText> c, QList<std::shared_ptr<GXPDFTaggedText>> texts)
{
    c->setTexts(texts);
    return c;
}

TEST(HeaderFooterWindowTest, MacroTextParsesAndPrintsBack)
{
    // Start page 1, 12 pages and 7 March 2014. The month and day have one digit, so "m" and "mm"
    // differ only in width: both store 3, with width 1 or 2.
    W::MacroContext march{1, 12, QDate(2014, 3, 7)};
    // At most one page macro becomes a field in these rows. In "<<1/n>> and <<1>>" the format list
    // decides and not the position: "<<1>>" comes before "<<1/n>>" in the list, so the earlier
    // macro stays plain text. A two-digit year is stored already cut, 2014 as 14. Text that
    // matches no format exactly, case included, remains an ordinary string.
    const struct {
        const char *name;
        QString text;
        long start;
        QString parsed;
    } parses[] = {
        {"page number then a date", "Page <<1>> of <<m/d/yy>>", 1,
         "C[S\"Page \",P[N4w0=1],S\" of \",D[N2w1=3,S\"/\",N3w1=7,S\"/\",N1w2=14]]"},
        {"the earlier date is taken first", "<<m/d>> and <<1/n>>", 1,
         "C[D[N2w1=3,S\"/\",N3w1=7],S\" and \",P[N4w0=1,S\"/\",N5w0=12]]"},
        {"the first listed page macro wins", "<<1/n>> and <<1>>", 1, "C[S\"<<1/n>> and \",P[N4w0=1]]"},
        {"start page 3 of 12", "<<Page 1 of n>>", 3, "C[P[S\"Page \",N4w0=3,S\" of \",N5w0=12]]"},
        {"year first", "<<yy-mm-dd>>", 1, "C[D[N1w2=14,S\"-\",N2w2=3,S\"-\",N3w2=7]]"},
        {"a plain word", "Confidential", 1, "C[S\"Confidential\"]"},
        {"empty", "", 1, "C[]"},
        {"unclosed", "<<1", 1, "C[S\"<<1\"]"},
        {"unknown format", "<<x>>", 1, "C[S\"<<x>>\"]"},
        {"case matters", "<<page 1>>", 1, "C[S\"<<page 1>>\"]"},
    };
    for (const auto &p : parses) {
        SCOPED_TRACE(p.name);
        // The context is copied for each row, so a changed start page does not carry over to the
        // next one.
        W::MacroContext context = march;
        context.startPage = p.start;
        EXPECT_EQ(shape(W::makeTaggedTextBy(p.text, context)), p.parsed);
    }

    // These make a new container at each call. holder() fills the object it is given, so a shared
    // one would leave several rows with the same contents.
    const auto date = [] { return factory()->createTaggedTextDateContainer(); };
    const auto page = [] { return factory()->createTaggedTextPageNumberContainer(); };
    // The way back from stored fields to macro text. The start page is the stored page number, so
    // 7 of 40 gives "<<1 of n>>" with start page 7, and the 40 is not kept. A value of -1 means
    // that no such macro was found. The separator is not compared for a one-digit month: "3.7"
    // still comes back as "<<m/d>>", format 0.
    const struct {
        const char *name;
        std::shared_ptr<GXPDFTaggedText> stored;
        QString text;
        long startPage;
        int pageFormat, dateFormat;
    } prints[] = {
        {"nothing", nullptr, "", -1, -1, -1},
        {"one of forty", holder(page(), {num(4, 0, 7), str(" of "), num(5, 0, 40)}), "<<1 of n>>", 7, 1, -1},
        {"page one", holder(page(), {str("Page "), num(4, 0, 2)}), "<<Page 1>>", 2, 3, -1},
        {"slash", holder(page(), {num(4, 0, 1), str("/"), num(5, 0, 9)}), "<<1/n>>", 1, 2, -1},
        {"month and long year", holder(date(), {num(2, 2, 3), str("/"), num(1, 4, 2014)}), "<<mm/yyyy>>", -1, -1, 10},
        {"one-digit month looks no further", holder(date(), {num(2, 1, 3), str("."), num(3, 1, 7)}), "<<m/d>>", -1,
         -1, 0},
        {"no macro of the list", holder(date(), {num(1, 4, 2014), str("/"), num(2, 2, 3), str("/"), num(3, 2, 7)}), "",
         -1, -1, -1},
        {"zero-width fields drop out",
         holder(date(), {num(2, 2, 3), str("."), num(3, 0, 7), str("."), num(1, 2, 14)}), "", -1, -1, -1},
        {"a container joins its texts",
         holder(factory()->createTaggedTextContainer(),
                {str("Printed "), holder(date(), {num(2, 1, 3), str("/"), num(3, 1, 7), str("/"), num(1, 4, 2014)})}),
         "Printed <<m/d/yyyy>>", -1, -1, 2},
        {"a lone number has no text form", num(4, 0, 3), "", -1, -1, -1},
    };
    for (const auto &p : prints) {
        SCOPED_TRACE(p.name);
        // A null tree is one of the rows, so makeStringFrom has to accept it and return an empty
        // form.
        const W::TextForm form = W::makeStringFrom(p.stored);
        EXPECT_EQ(form.text, p.text);
        EXPECT_EQ(form.startPage, p.startPage);
        EXPECT_EQ(form.pageFormat, p.pageFormat);
        EXPECT_EQ(form.dateFormat, p.dateFormat);
    }
    // The format numbers in the table above are positions in these lists, and the window test
    // picks combo rows by the same positions. Adding or moving a format shifts them.
    EXPECT_EQ(W::dateFormats().size(), 23);
    EXPECT_EQ(W::pageNumberFormats().size(), 5);
}

TEST(HeaderFooterWindowTest, FieldRules)
{
    // Each row turns a value in some unit into inches for a length of 842 points. Unit 2 is a
    // share of that length: 0.5 * 842 / 72 = 5.85, shown as 5.8. Unit 5 goes six to the inch, so 6
    // gives 1.0, and unit 6 is points, so 36 gives 0.5. The unlisted unit 9 passes its value
    // through unchanged.
    const struct {
        double value;
        long unit;
        const char *shown;
    } margins[] = {{2, 3, "0.8"}, {20, 4, "0.8"}, {0.5, 2, "5.8"}, {6, 5, "1.0"}, {36, 6, "0.5"}, {1.3, 1, "1.3"},
                   {3, 9, "3.0"}};
    for (const auto &m : margins) {
        SCOPED_TRACE(m.unit);
        EXPECT_EQ(QString::asprintf("%.1f", W::marginToInches(m.value, m.unit, 842)), QString::fromLatin1(m.shown));
    }
    // The factor is a float widened to double, and this comparison is tight enough to notice if it
    // becomes a double literal. The length of 0 shows that this unit does not depend on the page.
    EXPECT_DOUBLE_EQ(W::marginToInches(2, 3, 0), 2 * double(28.3498f) / 72);
    // The fraction is cut off, so 10.5 gives 10, and the result is then held between 1 and 288.
    // Empty text counts as too small and gives 1.
    for (const auto &[typed, size] : {std::pair{"10.5", 10L}, {"0", 1L}, {"500", 288L}, {"", 1L}})
        EXPECT_EQ(W::adjustedNumber(QString::fromLatin1(typed), 1, 288), size) << typed;
    // The page indexes start at 0, so {1, 3} means pages 2 and 4, the even ones. Order does not
    // matter, as {4, 2, 0} shows. A single page of one is both "all" and "odd", and "all" wins; an
    // empty list also reads as "all".
    const struct {
        QList<long> pages;
        long count;
        int row;
    } rows[] = {{{0, 1, 2, 3, 4}, 5, W::RangeAll}, {{1, 3}, 5, W::RangeEven}, {{4, 2, 0}, 5, W::RangeOdd},
                {{1, 2}, 5, W::RangeCustom},      {{0}, 1, W::RangeAll},       {{}, 3, W::RangeAll}};
    for (const auto &r : rows)
        EXPECT_EQ(W::rowOfPages(r.pages, r.count), r.row) << r.pages.size();
}

// The window over the view's document, driven by `act` once it shows.
void runWindow(SheetView &view, long mode, const std::shared_ptr<GXPDFHeaderFooter> &item,
               const std::function<void(W *)> &act)
{
    // The action has to be registered before the window is shown, because done() is checked as
    // soon as the show call returns.
    Driver driver;
    driver.sheet<W>(act);
    auto window = MVWindowController::windowController<W>();
    window->showEditWindowDocumentUpdateItem(mode, view.document.get(), item);
    // A failed ASSERT leaves only this helper. The calling test goes on, so it needs its own
    // checks on the document afterwards.
    ASSERT_TRUE(driver.done());
}

TEST(HeaderFooterWindowTest, AddPutsPageNumbersAndDatesOnTheChosenPages)
{
    FixedClock clock(QDate(2026, 3, 7));
    {
        // Each block opens its own document, so the second one starts without the header and
        // footer added in the first.
        SheetView view(labelledPdf(12));
        ASSERT_TRUE(view.opened());
        runWindow(view, W::EditAdd, nullptr, [](W *s) {
            EXPECT_EQ(s->sheet()->windowTitle(), QStringLiteral("Add Header and Footer"));
            EXPECT_EQ(s->radioPageRangeType()->checkedId(), W::RangeAll);
            EXPECT_EQ(s->marginField(0)->text(), QStringLiteral("0.5"));
            EXPECT_EQ(s->marginField(2)->text(), QStringLiteral("1.0"));
            EXPECT_EQ(s->cmbfontsize()->currentText(), QStringLiteral("8"));
            EXPECT_FALSE(s->cmbFontname()->currentText().isEmpty());
            // The insert menu appends the combos' formats.
            s->slotField(W::HeaderLeft)->setText(QStringLiteral("Printed "));
            // Clicking a slot's button decides which slot the shared menu writes to. Without this
            // click the insertion would have no chosen target, so it comes before the trigger both
            // here and for the footer.
            s->mvMenuButtonClick(s->slotButton(W::HeaderLeft));
            // Row 2 is m/d/yyyy, the same position that the printing table gives for that format.
            s->cmbDateFormat()->setCurrentIndex(2);
            // Action 1 inserts the date format and action 0 the page number format. The macro is
            // added after the text already in the field.
            s->menuAddPageNumOrDate()->actions().at(1)->trigger();
            EXPECT_EQ(s->slotField(W::HeaderLeft)->text(), QStringLiteral("Printed <<m/d/yyyy>>"));
            s->mvMenuButtonClick(s->slotButton(W::FooterCenter));
            s->cmbPageNumFormat()->setCurrentIndex(4);
            s->menuAddPageNumOrDate()->actions().at(0)->trigger();
            EXPECT_EQ(s->slotField(W::FooterCenter)->text(), QStringLiteral("<<Page 1 of n>>"));
            // Taken before the font and margin edits, so the comparison further down shows that
            // they reach the preview.
            const QImage before = s->imgPreview()->image();
            s->cmbfontsize()->setEditText(QStringLiteral("10.5"));
            EXPECT_EQ(s->cmbfontsize()->currentText(), QStringLiteral("10"));
            EXPECT_EQ(s->editItem()->taggedElement(5)->fontSize(), 10.0);
            // Typed sizes are corrected as the text changes, without waiting for the field to be
            // left.
            for (const auto &[typed, shown] : {std::pair{"0", "1"}, {"500", "288"}}) {
                s->cmbfontsize()->setEditText(QString::fromLatin1(typed));
                EXPECT_EQ(s->cmbfontsize()->currentText(), QString::fromLatin1(shown));
            }
            // The loop above ends on 288, so a normal size is put back before the commit.
            s->cmbfontsize()->setEditText(QStringLiteral("12"));
            s->marginField(0)->setText(QStringLiteral("0.37"));
            // Setting the text in code does not announce the end of editing, so the signal is sent
            // by hand. The field then rounds 0.37 to one decimal.
            emit s->marginField(0)->editingFinished();
            EXPECT_EQ(s->marginField(0)->text(), QStringLiteral("0.4"));
            // 0.4 has no exact binary form, hence the tolerance. Unit 1 below is inches, as in the
            // margin table.
            EXPECT_NEAR(s->editItem()->margin()->top(), 0.4, 1e-6);
            EXPECT_EQ(s->editItem()->margin()->unit(), 1);
            EXPECT_NE(s->imgPreview()->image(), before);
            s->clickOKButton();
        });
        ASSERT_EQ(view.document->headerFooterManager()->count(), 1);
        // The saved file is read back, so these checks cover what was written and not just the
        // window's own state. Index 2 is page 3.
        const QStringList pages = pageTexts(view.saveCopy(QStringLiteral("numbered.pdf")));
        ASSERT_EQ(pages.size(), 12);
        EXPECT_TRUE(pages[2].contains(QStringLiteral("Page 3 of 12"))) << pages[2].toStdString();
        EXPECT_TRUE(pages[2].contains(QStringLiteral("Printed 3/7/2026"))) << pages[2].toStdString();
        EXPECT_TRUE(pages[11].contains(QStringLiteral("Page 12 of 12")));
    }
    {
        SheetView view(labelledPdf(5));
        ASSERT_TRUE(view.opened());
        runWindow(view, W::EditAdd, nullptr, [](W *s) {
            s->slotField(W::FooterRight)->setText(QStringLiteral("EVENONLY"));
            s->radioPageRangeType()->button(W::RangeEven)->click();
            s->clickOKButton();
        });
        const QStringList pages = pageTexts(view.saveCopy(QStringLiteral("even.pdf")));
        ASSERT_EQ(pages.size(), 5);
        // The indexes start at 0, so 1 and 3 are pages 2 and 4. The loop also catches text that
        // lands on an odd page.
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(pages[i].contains(QStringLiteral("EVENONLY")), i == 1 || i == 3) << i;
    }
}

TEST(HeaderFooterWindowTest, EditingKeepsPagesAndUntouchedSlotsAndEmptyingRemoves)
{
    // The header is made on 7 March and edited on 8 March, which tells a kept date from one that
    // was built again.
    FixedClock clock(QDate(2026, 3, 7));
    SheetView view(labelledPdf(4));
    ASSERT_TRUE(view.opened());
    // A header on pages 2-3 with a date, and a lone page number (no text form).
    runWindow(view, W::EditAdd, nullptr, [](W *s) {
        s->slotField(W::HeaderLeft)->setText(QStringLiteral("Filed <<d.m.yyyy>>"));
        s->slotField(W::FooterLeft)->setText(QStringLiteral("left"));
        s->radioPageRangeType()->button(W::RangeCustom)->click();
        auto *editor = s->customPageRangeViewController();
        editor->fromNumTextField()->setText(QStringLiteral("2"));
        editor->toNumTextField()->setText(QStringLiteral("3"));
        // The typed numbers become a range when Add is clicked. The resulting array counts pages
        // from 1, unlike the indexes given to rowOfPages.
        editor->btnAdd()->click();
        EXPECT_EQ(editor->customPageArray(), (QList<qint64>{2, 3}));
        s->clickOKButton();
    });
    auto stored = view.document->headerFooterManager()->objectAtIndex(0);
    ASSERT_TRUE(stored);
    // The change is made on a clone, so the stored item stays as it was until replaceAllWith swaps
    // in the new one.
    auto withNumber = std::static_pointer_cast<GXPDFHeaderFooter>(stored->clone());
    auto lone = withNumber->taggedElement(8);
    // A page number without its container has no text form, so the window has no text to show for
    // it. This is content that an edit could lose unnoticed.
    lone->setContents(num(W::NumberPage, 0, 1));
    withNumber->setTaggedElementPos(lone, 8);
    ASSERT_TRUE(MVDecorationWindowController::replaceAllWith(view.document->headerFooterManager().get(), withNumber));
    // Lets events queued by the replacement run before the next window opens.
    QCoreApplication::processEvents();

    clock.set(QDate(2026, 3, 8));
    runWindow(view, W::EditUpdate, view.document->headerFooterManager()->objectAtIndex(0), [](W *s) {
        EXPECT_EQ(s->sheet()->windowTitle(), QStringLiteral("Update Header and Footer"));
        EXPECT_EQ(s->radioPageRangeType()->checkedId(), W::RangeCustom);
        EXPECT_EQ(s->customPageRangeViewController()->customPageArray(), (QList<qint64>{2, 3}));
        // The field shows the format and not the stored day. Reading it back under the new clock
        // would give 8.3.2026, so an untouched slot must not be parsed again.
        EXPECT_EQ(s->slotField(W::HeaderLeft)->text(), QStringLiteral("Filed <<d.m.yyyy>>"));
        EXPECT_TRUE(s->slotField(W::FooterRight)->text().isEmpty());
        // The only slot that is edited. The others must come through the commit with their stored
        // contents.
        s->slotField(W::FooterLeft)->setText(QStringLiteral("changed"));
        s->clickOKButton();
    });
    ASSERT_EQ(view.document->headerFooterManager()->count(), 1);
    QStringList pages = pageTexts(view.saveCopy(QStringLiteral("edited.pdf")));
    ASSERT_EQ(pages.size(), 4);
    EXPECT_FALSE(pages[0].contains(QStringLiteral("Filed")));
    // Still the 7th although the clock now says the 8th: the header was left alone while the
    // footer beside it changed.
    EXPECT_TRUE(pages[1].contains(QStringLiteral("Filed 7.3.2026"))) << pages[1].toStdString();
    EXPECT_TRUE(pages[1].contains(QStringLiteral("changed")));
    EXPECT_FALSE(pages[3].contains(QStringLiteral("changed")));

    // Every slot emptied, the kept number too: the header and footer go.
    runWindow(view, W::EditUpdate, view.document->headerFooterManager()->objectAtIndex(0), [](W *s) {
        for (int slot = 0; slot < W::SlotCount; ++slot) {
            // Clearing a field that is already empty is no change. The "x" makes sure that each
            // slot counts as edited, including one whose contents had no text to show.
            s->slotField(slot)->setText(QStringLiteral("x"));
            s->slotField(slot)->clear();
        }
        s->clickOKButton();
    });
    EXPECT_EQ(view.document->headerFooterManager()->count(), 0);
    pages = pageTexts(view.saveCopy(QStringLiteral("emptied.pdf")));
    EXPECT_FALSE(pages.join(QLatin1Char(' ')).contains(QStringLiteral("Filed")));
}

// A log that cannot be opened reads as empty. Its size is then 0, and a caller that uses the size
// as an offset gets the whole log later.
QByteArray logBytes()
{
    QFile file(GXPDFHeapLog::pdfHeapLog()->logFilePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The command reads the kind from its sender's data. The action lives on the stack, so it is valid
// only while performAction runs. Kind 3 leads to the header and footer window.
void performKind(SheetView &view, const char *action, long kind)
{
    QAction sender;
    sender.setData(qlonglong(kind));
    view.controller->performAction(action, &sender);
}

TEST(HeaderFooterWindowTest, CommandsAskAddReplaceAndRemoveWithUndo)
{
    SheetView view(labelledPdf(2));
    ASSERT_TRUE(view.opened());
    Driver driver;
    // No box is queued for this first add, since the document has nothing to replace yet.
    driver.sheet<W>([](W *s) {
        s->slotField(W::HeaderCenter)->setText(QStringLiteral("FIRST"));
        s->clickOKButton();
    });
    performKind(view, "clickTaggedAddMenuItem:", 3);
    ASSERT_TRUE(driver.done());
    ASSERT_EQ(view.document->headerFooterManager()->count(), 1);
    QCoreApplication::processEvents();

    // Replace Existing: one step, the old header gone.
    driver.box(1000);
    // The question comes before the window, so its answer is queued first. Answer 1000 means
    // replace here and remove further down.
    driver.sheet<W>([](W *s) {
        EXPECT_EQ(s->taggedEditType(), W::EditReplace);
        EXPECT_EQ(s->slotField(W::HeaderCenter)->text(), QStringLiteral("FIRST"));
        s->slotField(W::HeaderCenter)->setText(QStringLiteral("SECOND"));
        s->clickOKButton();
    });
    performKind(view, "clickTaggedAddMenuItem:", 3);
    ASSERT_TRUE(driver.done());
    // The driver is used for the whole test and its list of boxes keeps growing. This count shows
    // that the first add asked nothing; later checks look at the last entry.
    ASSERT_EQ(driver.boxes.size(), 1);
    EXPECT_TRUE(driver.boxes[0].contains(QStringLiteral(
        "This file already contains a header or footer. Would you like to replace the existing header or footer "
        "with the one you are adding?")));
    EXPECT_TRUE(driver.boxes[0].contains(
        QStringLiteral("Note: If you choose to add another header or footer, it might overlap the existing one.")));
    // Still one: the new header took the place of the old one and was not laid over it.
    EXPECT_EQ(view.document->headerFooterManager()->count(), 1);
    QStringList texts = pageTexts(view.saveCopy(QStringLiteral("replaced.pdf")));
    ASSERT_EQ(texts.size(), 2);
    EXPECT_TRUE(texts[0].contains(QStringLiteral("SECOND")));
    EXPECT_FALSE(texts[0].contains(QStringLiteral("FIRST")));
    QCoreApplication::processEvents();

    // The log may already hold entries, so its length is noted and only what the removal adds is
    // searched.
    const qsizetype logged = logBytes().size();
    driver.box(1000);
    performKind(view, "clickTaggedRemoveMenuItem:", 3);
    ASSERT_TRUE(driver.done());
    EXPECT_TRUE(driver.boxes.last().contains(
        QStringLiteral("Are you sure you want to permanently remove the header and footer information?")));
    const QByteArray log = logBytes().mid(logged);
    EXPECT_TRUE(log.contains("HeaderFooterModule")) << log.toStdString();
    EXPECT_TRUE(log.contains("Remove Header Footer"));
    EXPECT_EQ(view.document->headerFooterManager()->count(), 0);
    // Undo before saving: a save empties the undo stack.
    view.document->undoManager()->undo();
    EXPECT_EQ(view.document->headerFooterManager()->count(), 1);
    EXPECT_TRUE(pageTexts(view.saveCopy(QStringLiteral("back.pdf")))[0].contains(QStringLiteral("SECOND")));
    driver.box(1000);
    // Undo brought the header back, so it is removed a second time. The first removal was checked
    // in the document, this one in the saved file.
    performKind(view, "clickTaggedRemoveMenuItem:", 3);
    ASSERT_TRUE(driver.done());
    EXPECT_FALSE(pageTexts(view.saveCopy(QStringLiteral("removed.pdf")))[0].contains(QStringLiteral("SECOND")));
}

} // namespace header_footer_window_tests
