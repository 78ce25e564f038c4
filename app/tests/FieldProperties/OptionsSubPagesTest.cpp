// The check box, radio button, list box, combo box and button sub-pages of
// the Options page and the icon placement window, driven on the real
// widgets and read back from the saved file with qpdf.

#include "PropertiesWindowFixtures.h"

#include "FieldProperties/GXPDFChoiceItem+_COMPARE.h"
#include "FieldProperties/Icons/MVIconView.h"
#include "FieldProperties/MVJavaScript.h"
#include "FieldProperties/Pages/MVOptionsViewController.h"
#include "FieldProperties/Window/MVFormTabViewController.h"
#include "form/GXPDFChoiceItem.h"
#include "windows/Application.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace options_subpages_tests {

using namespace propertieswindow;

// qpdf's objects of a saved file, for following references.
struct Saved {
    // Keyed by "obj:" followed by the reference text, so the reference "12 0 R" is found under
    // "obj:12 0 R".
    QJsonObject objects;
    QJsonObject widget;
    // Follows one reference and returns any other value as it is. Only one level is followed, so a
    // value nested inside the result may need a call of its own.
    QJsonValue resolve(const QJsonValue &v) const
    {
        const QString s = v.toString();
        if (s.endsWith(QLatin1String(" R")))
            return objects.value(QStringLiteral("obj:") + s).toObject().value("value");
        return v;
    }
    // A missing key gives an empty object. Checks that something is absent therefore hold both
    // when the entry is missing and when the whole dictionary is.
    QJsonObject dict(const QString &key) const { return resolve(widget.value(key)).toObject(); }
};

Saved readSaved(const QString &pdf, const QString &name)
{
    Saved s;
    QByteArray out;
    qwtest::runTool(QStringLiteral("qpdf"), {"--json=2", "--json-key=qpdf", pdf}, &out);
    // In version 2 of qpdf's JSON this key holds an array of two parts, a header first and the
    // object table second.
    const QJsonArray top = QJsonDocument::fromJson(out).object().value("qpdf").toArray();
    // If the tool failed or its output could not be parsed, the table stays empty and the later
    // expectations fail, instead of reading past the end of the array.
    s.objects = top.size() > 1 ? top[1].toObject() : QJsonObject();
    s.widget = savedWidget(pdf, name);
    return s;
}

class OptionsSubPagesTest : public PropertiesWindowTest {
protected:
    // The window is shared by every test: each tab set goes back to its
    // first page, where the window's own tests expect to find it.
    void TearDown() override
    {
        // The window can be null when the setup did not finish, and some kinds may have no tab
        // set, so both are checked before the tab is changed.
        for (quint32 kind : allKinds())
            if (MVFormTabViewController *set = window ? window->tabSetForKind(kind) : nullptr)
                set->tabView()->setCurrentIndex(0);
        PropertiesWindowTest::TearDown();
    }
    // Shows the field of this kind with the Options tab, index 2, in front. The pending events are
    // handled first, so the page is up to date when it is returned.
    MVOptionsViewController *options(quint32 kind)
    {
        show(kind);
        MVFormTabViewController *set = window->tabSetForKind(kind);
        set->tabView()->setCurrentIndex(2);
        QApplication::processEvents();
        return set->optionsViewController();
    }
    static void choose(QComboBox *box, int tag)
    {
        // Entries are found by the tag stored with them and not by their position, so the tests
        // name the style or layout itself.
        const int index = box->findData(tag);
        ASSERT_GE(index, 0) << tag;
        box->setCurrentIndex(index);
        // Changing the index from code does not send activated, which Qt sends only for a user's
        // choice. It is sent by hand so that the page reacts.
        emit box->activated(index);
    }
    // Sends no Return at the end. The callers check the field directly after typing, so these
    // boxes have to store their text as it changes.
    static void type(QLineEdit *box, const QString &text)
    {
        box->setFocus();
        box->selectAll();
        QTest::keyClick(box, Qt::Key_Backspace);
        QTest::keyClicks(box, text);
    }
    QString name(quint32 kind) { return byKind.value(kind)->name(); }
    // Stops the next modal message box and keeps its texts.
    void catchMessage(QStringList *shown)
    {
        // Must be called before the click that opens the message, because that click returns only
        // once the box is closed. The list has to outlive the timer, since the callback writes
        // into it through the pointer.
        QTimer::singleShot(0, [shown] {
            if (QWidget *box = cocoa::Application::modalWindow()) {
                for (QLabel *label : box->findChildren<QLabel *>())
                    *shown << label->text();
                // Ends the modal loop with a fixed code, which lets the blocked click in the test
                // return.
                cocoa::Application::stopModalWithCode(1000);
            }
        });
    }
};

TEST(ChoiceItemOrder, CapitalsSortBeforeSmallLettersAndEqualTextsKeepTheirOrder)
{
    // The order follows character codes, so "Z" comes before "a". An order that ignored case would
    // put "a" next to "A" instead.
    const struct {
        QStringList texts;
        QStringList sorted;
    } cases[] = {
        {{"b", "B", "a", "A", "Z"}, {"A", "B", "Z", "a", "b"}},
        {{"Zeta", "alpha", "Alpha"}, {"Alpha", "Zeta", "alpha"}},
        {{"x", "x", "w"}, {"w", "x", "x"}},
    };
    for (const auto &c : cases) {
        QList<std::shared_ptr<GXPDFChoiceItem>> items;
        // The first argument is the export value and the second the text shown, which projectID
        // returns. The running number therefore keeps a trace of where an item started.
        for (int i = 0; i < c.texts.size(); ++i)
            items << GXPDFChoiceItem::pdfObjectID(QString::number(i), c.texts[i]);
        mvSortChoiceItems(items);
        QStringList texts;
        for (const auto &item : items)
            texts << item->projectID();
        EXPECT_EQ(texts, c.sorted);
    }
    // Equal texts keep their order: the first "x" was item 0.
    QList<std::shared_ptr<GXPDFChoiceItem>> same{GXPDFChoiceItem::pdfObjectID("1", "x"),
                                                 GXPDFChoiceItem::pdfObjectID("2", "x"),
                                                 GXPDFChoiceItem::pdfObjectID("3", "w")};
    // Three items are enough to show a stable sort: "w" moves to the front and the two equal texts
    // behind it must still be 1 and then 2.
    mvSortChoiceItems(same);
    EXPECT_EQ(same[1]->exportValue(), QStringLiteral("1"));
    EXPECT_EQ(same[2]->exportValue(), QStringLiteral("2"));
}

TEST_F(OptionsSubPagesTest, CheckBoxAndRadioStylesValuesAndUnisonAreSaved)
{
    if (!hasQpdf())
        GTEST_SKIP() << "qpdf not installed";
    // Style tag and the symbol other readers draw. The fresh check box is
    // already Check, which writes nothing: it comes last, after another style.
    const struct {
        int tag;
        const char *symbol;
    } styles[] = {{1, "l"}, {3, "8"}, {2, "u"}, {4, "n"}, {5, "H"}, {0, "4"}};
    auto *page = options(GXPDFPageFieldKindCheckBox);
    EXPECT_EQ(page->popbtnCheckBoxStyle()->count(), 6);
    EXPECT_EQ(page->popbtnCheckBoxStyle()->itemText(0), QStringLiteral("Check"));
    EXPECT_EQ(page->popbtnCheckBoxStyle()->itemText(5), QStringLiteral("Star"));
    // A file is saved for each style, because the symbol is compared with what was really written
    // and not just with the field's value in memory.
    for (const auto &s : styles) {
        choose(page->popbtnCheckBoxStyle(), s.tag);
        EXPECT_EQ(byKind.value(GXPDFPageFieldKindCheckBox)->innerShape(), s.tag);
        const Saved saved = readSaved(saveAs(QStringLiteral("check-style-%1.pdf").arg(s.tag)),
                                      name(GXPDFPageFieldKindCheckBox));
        // The caption entry of the widget's appearance settings holds one character, which a
        // reader draws as the mark.
        EXPECT_EQ(saved.dict("/MK").value("/CA").toString(), QStringLiteral("u:") + s.symbol) << s.tag;
    }
    // Choosing the style the field has writes no record.
    const QByteArray before = logBytes();
    // The loop above ended with tag 0, so this picks the style that is already set and the log
    // must keep its length.
    choose(page->popbtnCheckBoxStyle(), 0);
    EXPECT_EQ(logBytes().size(), before.size());

    type(page->txtCheckBoxValue(), QStringLiteral("Agreed"));
    EXPECT_EQ(byKind.value(GXPDFPageFieldKindCheckBox)->exportValue(), QStringLiteral("Agreed"));
    page->btnCheckBoxDefault()->click();

    auto *radio = options(GXPDFPageFieldKindRadioBox);
    type(radio->txtRadioButtonValue(), QStringLiteral("Left"));
    // Emptying the box keeps the last export value.
    type(radio->txtRadioButtonValue(), QString());
    EXPECT_EQ(byKind.value(GXPDFPageFieldKindRadioBox)->exportValue(), QStringLiteral("Left"));
    radio->btnRadioButtonSelectSame()->click();
    EXPECT_TRUE(byKind.value(GXPDFPageFieldKindRadioBox)->isUnison());

    const QString out = saveAs(QStringLiteral("check-radio.pdf"));
    const Saved check = readSaved(out, name(GXPDFPageFieldKindCheckBox));
    // The name of the "on" appearance is the export value. The new value has to reach the
    // appearance dictionary, or the saved state would not match it.
    EXPECT_TRUE(check.dict("/AP").value("/N").toObject().contains("/Agreed"))
        << QJsonDocument(check.dict("/AP")).toJson().toStdString();
    const Saved r = readSaved(out, name(GXPDFPageFieldKindRadioBox));
    EXPECT_TRUE(r.dict("/AP").value("/N").toObject().contains("/Left"));
    // 33554432 is bit 26 of the field flags, by which radio buttons with the same value switch on
    // and off together.
    EXPECT_TRUE(r.widget.value("/Ff").toInteger() & 33554432);

    // A locked field greys both information labels.
    for (quint32 kind : {GXPDFPageFieldKindCheckBox, GXPDFPageFieldKindRadioBox}) {
        auto *p = options(kind);
        p->setOptionsActiveEnable(false);
        QLabel *info = kind == GXPDFPageFieldKindCheckBox ? p->txtLabCheckBoxInfo() : p->txtLabRadioButtonInfo();
        EXPECT_EQ(info->palette().color(QPalette::WindowText), QColor::fromRgbF(0.5, 0.5, 0.5));
        // The window is shared with other tests, so the page is enabled again before leaving it.
        p->setOptionsActiveEnable(true);
    }
}

TEST_F(OptionsSubPagesTest, ListAndComboItemsOrderDefaultsAndFlagsAreSaved)
{
    if (!hasQpdf())
        GTEST_SKIP() << "qpdf not installed";
    // Turns the saved choices into one line that is easy to compare. An item is either a plain
    // text or a pair of export value and text, so export xB with text B becomes "xB=B". The mid(2)
    // calls remove qpdf's "u:" prefix.
    auto opt = [](const Saved &s) {
        QStringList pairs;
        for (const QJsonValue &v : s.resolve(s.widget.value("/Opt")).toArray()) {
            const QJsonValue item = s.resolve(v);
            if (item.isArray())
                pairs << item.toArray()[0].toString().mid(2) + u'=' + item.toArray()[1].toString().mid(2);
            else
                pairs << item.toString().mid(2);
        }
        return pairs.join(u',');
    };
    // Both kinds share the same set of controls on the page, so one body tests them and branches
    // only where their flags differ.
    for (bool combo : {false, true}) {
        SCOPED_TRACE(combo ? "combo box" : "list box");
        const quint32 kind = combo ? GXPDFPageFieldKindComboBox : GXPDFPageFieldKindListBox;
        auto *page = options(kind);
        const auto &c = page->choiceControls(combo);
        auto field = byKind.value(kind);
        field->setItems({});
        // The items were removed directly on the field, behind the page's back, so the page has to
        // read the field again.
        page->setOptionsActiveData();
        // B is added before A, so the order of entry differs from the sorted order and the two
        // saved files can be told apart.
        for (const char *text : {"B", "A"}) {
            type(c.item, QString::fromLatin1(text));
            type(c.exportValue, QStringLiteral("x") + QString::fromLatin1(text));
            type(c.item, QString::fromLatin1(text));
            type(c.exportValue, QStringLiteral("x") + QString::fromLatin1(text));
            c.add->click();
        }
        // Typing an existing item's text disables Add and shows its export value.
        type(c.item, QStringLiteral("B"));
        EXPECT_FALSE(c.add->isEnabled());
        EXPECT_EQ(c.exportValue->text(), QStringLiteral("xB"));
        // The search for an existing text respects case: "b" counts as new although "B" is in the
        // list.
        type(c.item, QStringLiteral("b"));
        EXPECT_TRUE(c.add->isEnabled());
        const QString unsorted = saveAs(combo ? "combo-unsorted.pdf" : "list-unsorted.pdf");
        EXPECT_EQ(opt(readSaved(unsorted, field->name())), QStringLiteral("xB=B,xA=A"));

        // Once sorting is on, the order is no longer the user's to choose, so both move buttons
        // are disabled.
        c.sort->click();
        EXPECT_FALSE(c.up->isEnabled());
        EXPECT_FALSE(c.down->isEnabled());
        if (combo) {
            c.flag->click();
        } else {
            // For a list box this flag is multiple selection, which rules out committing a choice
            // at once. The three clicks go on, off and on again, so the flag ends up set and
            // commit stays disabled.
            c.flag->click();
            EXPECT_FALSE(c.commit->isEnabled());
            c.flag->click();
            EXPECT_TRUE(c.commit->isEnabled());
            c.flag->click();
        }
        // Only the combo box gets here with commit enabled, and its saved flags are checked for it
        // below.
        if (c.commit->isEnabled())
            c.commit->click();
        const Saved sorted = readSaved(saveAs(combo ? "combo-sorted.pdf" : "list-sorted.pdf"), field->name());
        EXPECT_EQ(opt(sorted), QStringLiteral("xA=A,xB=B"));
        EXPECT_EQ(field->defaultSelectedItem(), 0);
        const qint64 ff = sorted.widget.value("/Ff").toInteger();
        // 524288 is the sort flag. Below it, 262144 allows typing in a combo box, 67108864 commits
        // a choice at once and 2097152 allows several selections in a list.
        EXPECT_TRUE(ff & 524288) << ff;
        if (combo) {
            EXPECT_TRUE(ff & 262144) << ff;
            EXPECT_TRUE(ff & 67108864) << ff;
        } else {
            EXPECT_TRUE(ff & 2097152) << ff;
        }

        // Delete the last: the selection stays on the new last; the only one: boxes empty.
        c.table->selectRow(1);
        c.remove->click();
        EXPECT_EQ(field->items().size(), 1);
        // The remaining item is selected again explicitly, so the second removal does not depend
        // on what the table selected by itself.
        c.table->selectRow(0);
        c.remove->click();
        EXPECT_TRUE(field->items().isEmpty());
        EXPECT_TRUE(c.item->text().isEmpty());
        EXPECT_TRUE(c.exportValue->text().isEmpty());
    }
}

TEST_F(OptionsSubPagesTest, AComboBoxRefusesAnItemItsNumberFormatCannotRead)
{
    auto field = byKind.value(GXPDFPageFieldKindComboBox);
    // The combo box gets a number format through a script in its format slot. New items are
    // checked against that format, so the script must be there before anything is added.
    field->setJavaScriptKind(QStringLiteral("AFNumber_Format(2, 0, 0, 0, \"\", true);"), MVFieldScriptSlotFormat);
    auto *page = options(GXPDFPageFieldKindComboBox);
    const auto &c = page->choiceControls(true);
    const qsizetype before = field->items().size();
    type(c.item, QStringLiteral("abc"));
    QStringList shown;
    // Armed before the click on Add, which blocks while the refusal is on screen.
    catchMessage(&shown);
    c.add->click();
    EXPECT_TRUE(shown.contains(QStringLiteral(
        "This item cannot be added because its format does not match the format (Number) specified. To add this "
        "value to the dropdown list, first change the format in the Format panel to match this item's format.")))
        << shown.join(u'|').toStdString();
    EXPECT_EQ(field->items().size(), before);
    // A text that the format can read goes in under the same script, so the refusal above came
    // from the value and not from the format being present.
    type(c.item, QStringLiteral("12.5"));
    c.add->click();
    EXPECT_EQ(field->items().size(), before + 1);
}

TEST_F(OptionsSubPagesTest, ButtonLayoutsBehavioursCaptionsAndPlacement)
{
    if (!hasQpdf())
        GTEST_SKIP() << "qpdf not installed";
    auto button = byKind.value(GXPDFPageFieldKindButton);
    QImage icon(24, 24, QImage::Format_ARGB32);
    icon.fill(Qt::red);
    auto *page = options(GXPDFPageFieldKindButton);
    choose(page->popbtnLayout(), 2);
    // Behaviour 1 is the push mode, the one that offers separate captions and icons for the up,
    // down and rollover states.
    choose(page->popbtnBehavior(), 1);
    // The trailing spaces in the first two labels are part of the text and have to match.
    EXPECT_EQ(page->stateArray(), (QStringList{"Up ", "Down ", "RollOver"}));
    const QString setters[] = {"up", "down", "over"};
    for (int row = 0; row < 3; ++row) {
        // The single caption box edits whichever state is selected in the table, so a row must be
        // selected before its text is typed.
        page->tblViewState()->selectRow(row);
        type(page->txtLable(), setters[row]);
    }
    // The icons are put on the field directly, since the chooser window is not under test here.
    button->setMouseUpIcon(icon);
    button->setMouseDownIcon(icon);
    button->setMouseOnIcon(icon);
    EXPECT_EQ(button->mouseUpCaption(), QStringLiteral("up"));
    EXPECT_EQ(button->mouseOnCaption(), QStringLiteral("over"));
    {
        const Saved s = readSaved(saveAs("button-push.pdf"), button->name());
        const QJsonObject mk = s.dict("/MK");
        EXPECT_EQ(mk.value("/CA").toString(), QStringLiteral("u:up"));
        // /RC is the rollover caption, /AC the down one.
        EXPECT_EQ(mk.value("/RC").toString(), QStringLiteral("u:over"));
        EXPECT_EQ(mk.value("/AC").toString(), QStringLiteral("u:down"));
        // /I is the normal icon, /RI the rollover icon and /IX the one shown while the button is
        // pressed.
        EXPECT_TRUE(mk.contains("/I") && mk.contains("/RI") && mk.contains("/IX"));
        EXPECT_EQ(mk.value("/TP").toInt(), 2);
        EXPECT_EQ(s.widget.value("/H").toString(), QStringLiteral("/P"));
    }
    // Mode 1 -> 3 removes the down and rollover icons and keeps the captions; back to 1 shows them.
    choose(page->popbtnBehavior(), 3);
    // Outside push mode only the up state is left, so the table shrinks to one row.
    EXPECT_EQ(page->stateArray(), QStringList{"Up "});
    EXPECT_TRUE(button->mouseDownIcon().isNull());
    EXPECT_TRUE(button->mouseOnIcon().isNull());
    EXPECT_FALSE(button->mouseUpIcon().isNull());
    // Going back to push mode shows the old down caption again, so hiding the states did not erase
    // their texts. The icons do not come back.
    choose(page->popbtnBehavior(), 1);
    page->tblViewState()->selectRow(1);
    EXPECT_EQ(page->txtLable()->text(), QStringLiteral("down"));
    {
        const Saved s = readSaved(saveAs("button-none-push.pdf"), button->name());
        const QJsonObject mk = s.dict("/MK");
        EXPECT_FALSE(mk.contains("/RI"));
        EXPECT_FALSE(mk.contains("/IX"));
        EXPECT_TRUE(mk.contains("/I"));
        EXPECT_EQ(mk.value("/AC").toString(), QStringLiteral("u:down"));
    }
    // Layout 1 empties and disables the caption box; layout 0 removes every icon.
    choose(page->popbtnLayout(), 1);
    EXPECT_TRUE(page->txtLable()->text().isEmpty());
    EXPECT_FALSE(page->txtLable()->isEnabled());
    // The box is empty because this layout shows no caption, yet the field still holds its text.
    // Emptying the box must not be taken for an edit.
    EXPECT_EQ(button->mouseUpCaption(), QStringLiteral("up"));
    choose(page->popbtnLayout(), 0);
    EXPECT_TRUE(button->mouseUpIcon().isNull());
    // Without icons in the layout there is nothing to choose or to place, so both buttons are
    // disabled.
    EXPECT_FALSE(page->btnChooseIcon()->isEnabled());
    EXPECT_FALSE(page->btnAdvanced()->isEnabled());
    {
        const Saved s = readSaved(saveAs("button-label-only.pdf"), button->name());
        EXPECT_FALSE(s.dict("/MK").contains("/I"));
        // Layout 0 is also the default, and toInt gives 0 for a missing entry, so the file may
        // write it or leave it out.
        EXPECT_EQ(s.dict("/MK").value("/TP").toInt(), 0);
    }
}

TEST_F(OptionsSubPagesTest, IconPlacementWritesOnlyWhatChanged)
{
    if (!hasQpdf())
        GTEST_SKIP() << "qpdf not installed";
    auto button = byKind.value(GXPDFPageFieldKindButton);
    auto *page = options(GXPDFPageFieldKindButton);
    choose(page->popbtnLayout(), 2);
    // Opens the placement window, acts inside it and closes it with the given button. The timer
    // comes first because the click on Advanced blocks until the window is closed.
    auto run = [&](const std::function<void()> &inside, QPushButton *(MVOptionsViewController::*end)() const) {
        QTimer::singleShot(0, [&, inside, end] {
            inside();
            (page->*end)()->click();
        });
        page->btnAdvanced()->click();
        EXPECT_FALSE(page->wndIconPlacement()->isVisible());
    };
    // Pressing OK without touching anything must not write a position, so opening the window to
    // look leaves the saved field alone.
    run([] {}, &MVOptionsViewController::btnIConOK);
    EXPECT_FALSE(readSaved(saveAs("placement-untouched.pdf"), button->name()).dict("/MK").value("/IF").toObject().contains("/A"));

    // Always with non-proportional disables the sliders and fit-to-bounds.
    run([&] {
            choose(page->popbtnWhenToScale(), 0);
            choose(page->popbtnScale(), 0);
            EXPECT_FALSE(page->sldIconPosX()->isEnabled());
            EXPECT_FALSE(page->btnFitToBounds()->isEnabled());
            // Proportional scaling can leave free space around the icon, which gives a position a
            // meaning, so the sliders are enabled again.
            choose(page->popbtnScale(), 1);
            EXPECT_TRUE(page->sldIconPosX()->isEnabled());
            // The sliders start in the middle at 50. Ten steps to the right change the label to
            // (60, 50) and move the icon in the preview by 4.
            page->sldIconPosX()->setValue(60);
            EXPECT_EQ(page->txtLabIconPos()->text(), QStringLiteral("(60, 50)"));
            EXPECT_DOUBLE_EQ(page->mvIconView()->moveX(), 4.0);
        },
        &MVOptionsViewController::btnIConOK);
    // The slider's percentage is stored as a fraction, 60 as 0.6, and the untouched vertical one
    // as 0.5.
    EXPECT_NEAR(button->iconScaleX(), 0.6, 1e-6);
    EXPECT_NEAR(button->iconScaleY(), 0.5, 1e-6);
    // Cancel writes nothing.
    run([&] { page->sldIconPosX()->setValue(10); }, &MVOptionsViewController::btnIconCacel);
    EXPECT_NEAR(button->iconScaleX(), 0.6, 1e-6);
    // The close box acts as Cancel.
    QTimer::singleShot(0, [&] {
        page->sldIconPosY()->setValue(90);
        page->wndIconPlacement()->close();
    });
    page->btnAdvanced()->click();
    EXPECT_NEAR(button->iconScaleY(), 0.5, 1e-6);

    choose(page->popbtnBehavior(), 2);
    const Saved s = readSaved(saveAs("placement.pdf"), button->name());
    // The placement dictionary may itself be stored as a reference, so it is resolved once more
    // after the dictionary around it.
    const QJsonObject fit = s.resolve(s.dict("/MK").value("/IF")).toObject();
    const QJsonArray a = fit.value("/A").toArray();
    ASSERT_EQ(a.size(), 2);
    // The tolerance is wider than for the field in memory, because the file holds a decimal text
    // with limited digits.
    EXPECT_NEAR(a[0].toDouble(), 0.6, 1e-4);
    EXPECT_NEAR(a[1].toDouble(), 0.5, 1e-4);
    // Always is the default a missing /SW means to every reader.
    EXPECT_EQ(fit.value("/SW").toString(QStringLiteral("/A")), QStringLiteral("/A"));
    // Behaviour 2 is saved as the outline highlight /O, where the push mode gave /P.
    EXPECT_EQ(s.widget.value("/H").toString(), QStringLiteral("/O"));
}

TEST(IconView, DrawsTheFigureUnflippedAndMovesTheIconBox)
{
    MVIconView view;
    // Draws the view into a white image, so a pixel that is not black was left unpainted by the
    // figure's lines.
    auto render = [&view] {
        QImage image(view.size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        view.render(&image);
        return image;
    };
    const int h = view.height();
    QImage at0 = render();
    // The outline's left edge at x = 5, the box's at x = 25, both sharp black.
    EXPECT_EQ(at0.pixelColor(5, h - 100), QColor(Qt::black));
    EXPECT_EQ(at0.pixelColor(25, h - 60), QColor(Qt::black));
    // The bottom ruler lies along y = 5 from the bottom: a dash near x = 5, a gap past it.
    bool dash = false;
    // The dash is looked for over five pixels, since its exact start may differ slightly. The gap
    // is checked at one fixed point further along.
    for (int x = 3; x <= 7; ++x)
        dash = dash || at0.pixelColor(x, h - 5) == QColor(Qt::black);
    EXPECT_TRUE(dash);
    EXPECT_NE(at0.pixelColor(12, h - 5), QColor(Qt::black));
    view.setMoveXY(8, -8);
    QImage moved = render();
    // The old edge at 25 must be gone and a new one found at 25 + 8 = 33, so the box was moved and
    // not drawn twice.
    EXPECT_NE(moved.pixelColor(25, h - 60), QColor(Qt::black));
    EXPECT_EQ(moved.pixelColor(33, h - 60), QColor(Qt::black));
    // The view is already moved by the same amount, yet the left edge is again 33 and not 41. The
    // offset is counted from the resting place and does not add up over calls.
    EXPECT_EQ(view.moveImageRectWithXY(8, -8), QRectF(33, 37, 100, 100));
}

} // namespace options_subpages_tests
