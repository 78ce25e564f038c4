// The Appearance and Format pages on the real widgets: colours, borders and
// text written into the field and read back with qpdf, the field's own font
// kept through size and colour changes, and the format scripts with their
// keystroke twins, refusals and samples.

#include "PropertiesWindowFixtures.h"

#include "Controls/Colors/MVColorWell.h"
#include "Controls/Skinned/MVComboBox.h"
#include "FieldProperties/Formats/MVFormFormateMgr.h"
#include "FieldProperties/MVJavaScript.h"
#include "FieldProperties/Pages/MVAppearanceViewController.h"
#include "FieldProperties/Pages/MVFormatViewController.h"
#include "FieldProperties/Window/MVFormTabViewController.h"
#include "form/GXPDFChoiceItem.h"
#include "windows/Application.h"

#include <QCheckBox>
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

namespace appearance_format_tests {

using namespace propertieswindow;

// Helpers that work the controls the way a user would and read the result from a saved file.
// Setting a control from code often leaves out the signal the page waits for, so several of them
// send it by hand.
class AppearanceFormatTest : public PropertiesWindowTest {
protected:
    // The window is shared by every test: each tab set goes back to its
    // first page, where the window's own tests expect to find it.
    void TearDown() override
    {
        for (quint32 kind : allKinds())
            if (MVFormTabViewController *set = window ? window->tabSetForKind(kind) : nullptr)
                set->tabView()->setCurrentIndex(0);
        // Comes last because the loop above still needs the window.
        PropertiesWindowTest::TearDown();
    }
    // Puts the field of this kind into the window and its second tab in front. Events are
    // processed before the page is returned, so that its controls have been laid out when a test
    // draws or measures them.
    MVAppearanceViewController *appearance(quint32 kind)
    {
        show(kind);
        MVFormTabViewController *set = window->tabSetForKind(kind);
        set->tabView()->setCurrentIndex(1);
        QApplication::processEvents();
        return set->appearanceViewController();
    }
    // Same path as appearance(), for the fifth tab. Use it only for kinds whose tab set has a
    // Format page there.
    MVFormatViewController *format(quint32 kind)
    {
        show(kind);
        MVFormTabViewController *set = window->tabSetForKind(kind);
        set->tabView()->setCurrentIndex(4);
        QApplication::processEvents();
        return set->formatViewController();
    }
    // Picks an entry by its stored tag, not its position. An unknown tag fails the test, but
    // ASSERT leaves only this helper, so the caller goes on with the old choice.
    static void choose(QComboBox *box, int tag)
    {
        const int index = box->findData(tag);
        ASSERT_GE(index, 0) << tag;
        box->setCurrentIndex(index);
        // Qt sends activated() only for a user's choice, not after setCurrentIndex(), so it has to
        // be sent here.
        emit box->activated(index);
    }
    // The well gets its colour first, so that whoever handles the signal can read the new one from
    // it.
    static void pick(MVColorWell *well, const QColor &colour)
    {
        well->setColor(colour);
        emit well->action(well);
    }
    static void typeSize(MVComboBox *box, const QString &text)
    {
        box->lineEdit()->setFocus();
        // The typed text has to replace the old size; otherwise "14" typed behind "12" would
        // become "1214".
        box->lineEdit()->selectAll();
        QTest::keyClicks(box->lineEdit(), text);
        // Typing alone finishes nothing: there is no Enter key and no loss of focus, so the signal
        // is sent by hand.
        emit box->lineEdit()->editingFinished();
    }
    // Queue it before the action that shows the message. `shown` is filled later, from inside the
    // message's own event loop, so the list must live until that action returns.
    void catchMessage(QStringList *shown)
    {
        QTimer::singleShot(0, [shown] {
            // If no message came up, the list stays empty and the caller's check reports it.
            if (QWidget *box = cocoa::Application::modalWindow()) {
                for (QLabel *label : box->findChildren<QLabel *>())
                    *shown << label->text();
                // Ends the message's loop; without it the choose() that caused the message would
                // never return.
                cocoa::Application::stopModalWithCode(1000);
            }
        });
    }
    // Saves the document anew on each call. A save also empties the undo stack, so undo checks
    // have to come before it.
    QJsonObject saved(const QString &file, quint32 kind) { return savedWidget(saveAs(file), byKind.value(kind)->name()); }
    // The widget's /AA with each action followed from its reference.
    QJsonObject savedActions(const QString &file, quint32 kind)
    {
        const QString pdf = saveAs(file);
        QByteArray out;
        qwtest::runTool(QStringLiteral("qpdf"), {"--json=2", "--json-key=qpdf", pdf}, &out);
        const QJsonArray top = QJsonDocument::fromJson(out).object().value("qpdf").toArray();
        const QJsonObject objects = top.size() > 1 ? top[1].toObject() : QJsonObject();
        // Follows a single reference and returns other values unchanged.
        auto resolve = [&](const QJsonValue &v) {
            const QString ref = v.toString();
            return ref.endsWith(QLatin1String(" R")) ? objects.value(QStringLiteral("obj:") + ref).toObject().value("value")
                                                     : v;
        };
        // /AA can itself be a reference, so it is resolved before its keys are walked.
        const QJsonObject aa = resolve(savedWidget(pdf, byKind.value(kind)->name()).value("/AA")).toObject();
        QJsonObject actions;
        for (auto it = aa.begin(); it != aa.end(); ++it) {
            QJsonObject action = resolve(it.value()).toObject();
            // A script may be stored as an object of its own. Its text is put in place of the
            // reference, still with qpdf's "u:" in front, so callers look for a part of it or
            // compare with the mark included.
            action.insert("/JS", resolve(action.value("/JS")));
            actions.insert(it.key(), action);
        }
        return actions;
    }
};

// Both rules are static functions, so they are checked without a window, at and around their
// limits.
TEST(AppearanceRules, ThicknessOfWidthsAndClampedSizes)
{
    // Any width is mapped to one of the three thicknesses on offer: up to 2 gives 1, 2.5 and 4
    // give 3, and 5 or more gives 6. Zero and negative widths count as thin.
    const struct {
        double width;
        int tag;
    } widths[] = {{-1, 1}, {0, 1}, {2, 1}, {2.5, 3}, {4, 3}, {5, 6}, {12, 6}};
    for (const auto &w : widths)
        EXPECT_EQ(MVAppearanceViewController::borderWidthToStyle(w.width), w.tag) << w.width;
    // Sizes are held between 2 and 300, and "Auto" in any case means 0. Text that is no number
    // ends at the lower limit and not at 0, so a typing error does not switch to automatic size.
    const struct {
        const char *typed;
        double size;
    } sizes[] = {{"1", 2}, {"400", 300}, {"11", 11}, {"auto", 0}, {"AUTO", 0}, {"abc", 2}, {"300", 300}};
    for (const auto &s : sizes)
        EXPECT_EQ(MVAppearanceViewController::clampedFontSize(QString::fromLatin1(s.typed), QStringLiteral("Auto")),
                  s.size)
            << s.typed;
}

// Sets each property once through the page and checks it in the saved file, then repeats this for
// the special values: the size limits, automatic size, and transparent border and fill.
TEST_F(AppearanceFormatTest, BordersFillsAndTextAreSavedAsOtherReadersReadThem)
{
    if (!hasQpdf())
        GTEST_SKIP() << "qpdf not installed";
    auto *page = appearance(GXPDFPageFieldKindTextBox);
    {
        // The size box shows the field's size, drawn in its laid-out edit field.
        MVComboBox *size = page->cmbFormFontSize();
        EXPECT_EQ(size->currentText(), QString::number(byKind.value(GXPDFPageFieldKindTextBox)->fontSize()));
        QImage shown(size->size(), QImage::Format_RGB32);
        shown.fill(Qt::white);
        size->render(&shown);
        int dark = 0;
        // Cut to the image, because pixel() must not be asked for points outside it.
        const QRect field = size->textFrame().toRect().intersected(shown.rect());
        // QRect's bottom() and right() are the last row and column inside the rectangle, hence <=.
        for (int y = field.top(); y <= field.bottom(); ++y)
            for (int x = field.left(); x <= field.right(); ++x)
                dark += qGray(shown.pixel(x, y)) < 128;
        // Dark pixels on the white ground are the digits. The text could be right while nothing is
        // drawn, which currentText() alone would not show.
        EXPECT_GT(dark, 10);
    }
    pick(page->colorWellFormBorderColor(), QColor(255, 0, 0));
    pick(page->colorWellFormFillColor(), QColor::fromRgbF(0, 0, 1, 0.5));
    // The half-transparent blue arrives opaque: a fill is either solid or absent, as the file has
    // no place for its alpha in /BG.
    EXPECT_EQ(byKind.value(GXPDFPageFieldKindTextBox)->fillColor().alphaF(), 1.0);
    choose(page->popbtnFormLineThickness(), 6);
    choose(page->popbtnFormLineStyle(), 1);
    typeSize(page->cmbFormFontSize(), QStringLiteral("400"));
    // The box itself shows the corrected size, not the 400 that was typed.
    EXPECT_EQ(page->cmbFormFontSize()->currentText(), QStringLiteral("300"));
    pick(page->colorWellFormFontColor(), QColor(0, 128, 0));
    QJsonObject w = saved(QStringLiteral("appearance-text.pdf"), GXPDFPageFieldKindTextBox);
    const QJsonObject mk = w.value("/MK").toObject();
    // Colour parts run from 0 to 1 in the file, so 255, 0, 0 is written as 1, 0, 0.
    EXPECT_EQ(mk.value("/BC").toArray(), (QJsonArray{1, 0, 0}));
    EXPECT_EQ(mk.value("/BG").toArray(), (QJsonArray{0, 0, 1}));
    const QJsonObject bs = w.value("/BS").toObject();
    EXPECT_EQ(bs.value("/W").toDouble(), 6);
    // /D is the dashed style, chosen above with tag 1.
    EXPECT_EQ(bs.value("/S").toString(), QStringLiteral("/D"));
    const QString da = w.value("/DA").toString();
    EXPECT_TRUE(da.contains(QLatin1String(" 300 Tf"))) << da.toStdString();
    // 128 / 255 is 0.50196, and both the longer and the shorter rounding are accepted.
    EXPECT_TRUE(da.contains(QLatin1String("0 0.50196 0 rg")) || da.contains(QLatin1String("0 0.502 0 rg")))
        << da.toStdString();

    typeSize(page->cmbFormFontSize(), QStringLiteral("1"));
    // Too small a size is raised to the lower limit of 2.
    EXPECT_EQ(byKind.value(GXPDFPageFieldKindTextBox)->fontSize(), 2);
    typeSize(page->cmbFormFontSize(), QStringLiteral("aUtO"));
    EXPECT_EQ(byKind.value(GXPDFPageFieldKindTextBox)->fontSize(), 0);
    w = saved(QStringLiteral("appearance-auto.pdf"), GXPDFPageFieldKindTextBox);
    // Size 0 in /DA tells a reader to fit the text to the field by itself.
    EXPECT_TRUE(w.value("/DA").toString().contains(QLatin1String(" 0 Tf"))) << w.value("/DA").toString().toStdString();

    // A fully transparent border disables thickness and style.
    pick(page->colorWellFormBorderColor(), QColor(0, 0, 0, 0));
    // Without a border colour there is no border to draw, so its width and style have nothing to
    // act on.
    EXPECT_FALSE(page->popbtnFormLineThickness()->isEnabled());
    EXPECT_FALSE(page->popbtnFormLineStyle()->isEnabled());
    // A transparent fill stays transparent.
    pick(page->colorWellFormFillColor(), QColor(0, 0, 0, 0));
    w = saved(QStringLiteral("appearance-clear.pdf"), GXPDFPageFieldKindTextBox);
    // The key must be missing altogether; any colour in /BG would paint the field.
    EXPECT_FALSE(w.value("/MK").toObject().contains("/BG"));
}

// The risk here is a page that writes its font pop-up's choice back along with a new size or
// colour. Saving before and after the changes shows whether the font in the file stayed the same.
TEST_F(AppearanceFormatTest, ACheckBoxKeepsItsSymbolFontThroughSizeAndColourChanges)
{
    if (!hasQpdf())
        GTEST_SKIP() << "qpdf not installed";
    auto check = byKind.value(GXPDFPageFieldKindCheckBox);
    // The fixture's fresh check box has no /DA yet: give it the symbol font
    // check boxes carry, a standard name the system's families lack.
    check->setFontName(QStringLiteral("ZapfDingbats"));
    // Read back from the field, so the comparisons use the name in the form the field reports it.
    const QString font = check->fontName();
    ASSERT_FALSE(font.isEmpty());
    auto *page = appearance(GXPDFPageFieldKindCheckBox);
    // The font of a check box cannot be chosen, but its name is still shown.
    EXPECT_FALSE(page->popbtnFormFontName()->isEnabled());
    // The field's own font has an item and is selected, standard or not.
    EXPECT_EQ(page->popbtnFormFontName()->currentText(), font);
    // The first word of /DA is the font's resource name: from "/F1 12 Tf" it takes "/F1". The save
    // before the changes gives the name to compare with.
    const QString before = saved(QStringLiteral("check-before.pdf"), GXPDFPageFieldKindCheckBox).value("/DA").toString();
    ASSERT_FALSE(before.section(u' ', 0, 0).isEmpty()) << before.toStdString();
    typeSize(page->cmbFormFontSize(), QStringLiteral("14"));
    pick(page->colorWellFormFontColor(), QColor(0, 0, 255));
    EXPECT_EQ(check->fontName(), font);
    const QString da = saved(QStringLiteral("check-after.pdf"), GXPDFPageFieldKindCheckBox).value("/DA").toString();
    // Only the font name has to match; the size and colour behind it are meant to differ.
    EXPECT_EQ(da.section(u' ', 0, 0), before.section(u' ', 0, 0)) << da.toStdString();
    EXPECT_TRUE(da.contains(QLatin1String(" 14 Tf"))) << da.toStdString();
}

// A format is two scripts, one that displays the value and one that checks the keystrokes. The
// test follows the pair through each category, into the file, through undo and back to None, and
// then makes sure a keystroke script that is not the page's own survives.
TEST_F(AppearanceFormatTest, FormatCategoriesWriteTheirScriptsAndKeystrokeTwins)
{
    if (!hasQpdf())
        GTEST_SKIP() << "qpdf not installed";
    auto text = byKind.value(GXPDFPageFieldKindTextBox);
    auto *page = format(GXPDFPageFieldKindTextBox);
    EXPECT_EQ(page->selectedCategory(), int(MVFormFormateTypeNone));
    // Custom is not offered for a field that has no script of its own.
    EXPECT_EQ(page->popbtnSelectFormatCategory()->findData(int(MVFormFormateTypeCustom)), -1);
    choose(page->popbtnSelectFormatCategory(), MVFormFormateTypeNumber);
    choose(page->popbtnSeparatorStyle(), 2);
    choose(page->popbtnCurrentSymbol(), 3);
    page->btnShowParenthess()->click();
    page->btnUseRedText()->click();
    // The sample shows all the choices at once: a point between thousands and a comma before the
    // decimals, the euro sign, and brackets in place of the minus.
    EXPECT_EQ(page->txtLabExampleFormatValue()->text(), QStringLiteral("(€4.123,03)"));
    EXPECT_EQ(page->txtLabExampleFormatValue()->palette().color(QPalette::WindowText), QColor(Qt::red));
    // Two decimals, separator style 2, then 3 because brackets and red text are both on. Only the
    // start is compared, so the currency arguments are left open here.
    EXPECT_TRUE(text->javaScript(MVFieldScriptSlotFormat).startsWith(QLatin1String("AFNumber_Format(2, 2, 3, 0")))
        << text->javaScript(MVFieldScriptSlotFormat).toStdString();
    // The twin must begin with the same numbers, or typing would be checked by other rules than
    // those used for display.
    EXPECT_TRUE(text->javaScript(MVFieldScriptSlotKeystroke).startsWith(QLatin1String("AFNumber_Keystroke(2, 2, 3")))
        << text->javaScript(MVFieldScriptSlotKeystroke).toStdString();

    // Each category is chosen and left at its first settings, so the scripts show the defaults,
    // such as "m/d/yy" for dates.
    const struct {
        int category;
        const char *format;
        const char *keystroke;
    } rows[] = {
        {MVFormFormateTypePercent, "AFPercent_Format(", "AFPercent_Keystroke("},
        {MVFormFormateTypeDate, "AFDate_FormatEx(\"m/d/yy\")", "AFDate_KeystrokeEx(\"m/d/yy\")"},
        {MVFormFormateTypeTime, "AFTime_Format(0)", "AFTime_Keystroke(0)"},
        {MVFormFormateTypeSpecial, "AFSpecial_Format(0)", "AFSpecial_Keystroke(0)"},
    };
    for (const auto &r : rows) {
        SCOPED_TRACE(r.category);
        choose(page->popbtnSelectFormatCategory(), r.category);
        // The category number is part of the file name, so each round reads its own file.
        const QJsonObject aa = savedActions(QStringLiteral("format-%1.pdf").arg(r.category), GXPDFPageFieldKindTextBox);
        EXPECT_TRUE(aa.value("/F").toObject().value("/JS").toString().contains(QLatin1String(r.format)))
            << QJsonDocument(aa).toJson().toStdString();
        EXPECT_TRUE(aa.value("/K").toObject().value("/JS").toString().contains(QLatin1String(r.keystroke)))
            << QJsonDocument(aa).toJson().toStdString();
    }
    // A stored date pattern outside the list selects "Customize" and shows it.
    choose(page->popbtnSelectFormatCategory(), MVFormFormateTypeDate);
    // The last row is the entry for a pattern of the user's own and has to be selected before the
    // text can be typed.
    page->tbeFormatStyle()->selectRow(page->tbeFormatStyle()->rowCount() - 1);
    QTest::keyClicks(page->txtCustomFormat(), QStringLiteral("dd.mm.yyyy"));
    // Reloads the page from the field. The pattern can only come back if typing had already
    // written it there.
    page->setFormatViewActiveData();
    EXPECT_EQ(page->tbeFormatStyle()->currentRow(), page->tbeFormatStyle()->rowCount() - 1);
    EXPECT_EQ(page->txtCustomFormat()->text(), QStringLiteral("dd.mm.yyyy"));
    EXPECT_TRUE(page->txtCustomFormat()->isVisibleTo(page->view()));

    // One undo step for the write of the format and its twin.
    endStep();
    choose(page->popbtnSelectFormatCategory(), MVFormFormateTypeNone);
    endStep();
    EXPECT_TRUE(text->javaScript(MVFieldScriptSlotKeystroke).isEmpty());
    // Undone before the save, which empties the undo stack.
    doc->undoManager()->undo();
    // A single undo has to restore both scripts; were they two steps, one of them would still be
    // missing here.
    EXPECT_TRUE(text->javaScript(MVFieldScriptSlotFormat).contains(QLatin1String("dd.mm.yyyy")));
    EXPECT_TRUE(text->javaScript(MVFieldScriptSlotKeystroke).contains(QLatin1String("AFDate_KeystrokeEx")));
    doc->undoManager()->redo();
    EXPECT_TRUE(text->javaScript(MVFieldScriptSlotKeystroke).isEmpty());
    const QJsonObject none = savedActions(QStringLiteral("format-none.pdf"), GXPDFPageFieldKindTextBox);
    // None writes /F and /V with empty scripts, seen as qpdf's bare "u:", but leaves /K out
    // completely.
    EXPECT_EQ(none.value("/F").toObject().value("/JS").toString(), QStringLiteral("u:"));
    EXPECT_EQ(none.value("/V").toObject().value("/JS").toString(), QStringLiteral("u:"));
    EXPECT_FALSE(none.contains("/K"));

    // A keystroke script of the user's own stays through None and built-in categories.
    text->setJavaScriptKind(QStringLiteral("event.rc = true;"), MVFieldScriptSlotKeystroke);
    // The script was set on the field directly, so the page has to read the field again to know
    // about it.
    page->setFormatViewActiveData();
    choose(page->popbtnSelectFormatCategory(), MVFormFormateTypeNumber);
    choose(page->popbtnSelectFormatCategory(), MVFormFormateTypeNone);
    // Number would bring a keystroke twin and None would clear it; neither may touch a script the
    // page did not write.
    EXPECT_EQ(text->javaScript(MVFieldScriptSlotKeystroke), QStringLiteral("event.rc = true;"));
}

// A refusal has three parts, checked together: the message appears, the pop-up goes back to None,
// and no script is written.
TEST_F(AppearanceFormatTest, CategoriesTheFieldCannotTakeAreRefused)
{
    auto text = byKind.value(GXPDFPageFieldKindTextBox);
    auto *page = format(GXPDFPageFieldKindTextBox);
    // The cases build on each other: the second first takes back the multi-line setting of the
    // first, or it would get that refusal instead of its own.
    const struct {
        const char *name;
        std::function<void()> set;
        int category;
        const char *message;
    } cases[] = {
        {"multi-line", [&] { text->setIsMultiline(true); }, MVFormFormateTypeNumber,
         "Can not apply formatting to Multiline Text Field. If you wish to apply formatting,go to the 'Options' Panel "
         "and uncheck 'Multi-line'."},
        {"default value",
         [&] {
             text->setIsMultiline(false);
             text->setDefaultValue(QStringLiteral("13/45/2014"));
         },
         MVFormFormateTypeDate,
         "This format does not match the default value (13/45/2014) specified. Please choose a format that matches "
         "the default value or change the default in the options panel to match this format."},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        page->setFormatViewActiveData();
        QStringList shown;
        // Must come before choose(), which does not return while the message is open.
        catchMessage(&shown);
        choose(page->popbtnSelectFormatCategory(), c.category);
        EXPECT_TRUE(shown.contains(QString::fromUtf8(c.message))) << shown.join(u'|').toStdString();
        EXPECT_EQ(page->selectedCategory(), int(MVFormFormateTypeNone));
        // Checked in the field as well as in the pop-up, since a page could go back to None after
        // having written the script.
        EXPECT_TRUE(text->javaScript(MVFieldScriptSlotFormat).isEmpty());
    }
    // None stays allowed on a multi-line field.
    text->setIsMultiline(true);
    // No catchMessage() here: None must go through without a message.
    choose(page->popbtnSelectFormatCategory(), MVFormFormateTypeNone);
    EXPECT_EQ(page->selectedCategory(), int(MVFormFormateTypeNone));

    // A combo box item without digits keeps Number away.
    auto combo = byKind.value(GXPDFPageFieldKindComboBox);
    // Neither string holds a digit, so no reading of the item as a number is possible.
    combo->setItems({GXPDFChoiceItem::pdfObjectID(QStringLiteral("x"), QStringLiteral("none"))});
    // The page is brought up after the items are set, so it works with the new list.
    auto *comboPage = format(GXPDFPageFieldKindComboBox);
    QStringList shown;
    catchMessage(&shown);
    choose(comboPage->popbtnSelectFormatCategory(), MVFormFormateTypeNumber);
    EXPECT_TRUE(shown.contains(QStringLiteral(
        "This format does not match one or more values specified in the dropdown list. To change the format for this "
        "dropdown, first change the dropdown list values in the Options panel to match this format.")))
        << shown.join(u'|').toStdString();
    EXPECT_TRUE(combo->javaScript(MVFieldScriptSlotFormat).isEmpty());
}

// Types into one field in MuPDF with its scripts on, printing the value
// after each try, and saves what it made.
const char *TypeScript = R"(
var doc = new PDFDocument(scriptArgs[0]);
doc.enableJS();
var page = doc.loadPage(0);
var widgets = page.getWidgets();
for (var i = 0; i < widgets.length; ++i) {
    if (widgets[i].getLabel() != scriptArgs[2])
        continue;
    for (var a = 3; a < scriptArgs.length; ++a) {
        widgets[i].setTextValue(scriptArgs[a]);
        print(widgets[i].getValue());
    }
}
page.update();
doc.save(scriptArgs[1]);
)";

// Checks the result with programs that share no code with the editor: MuPDF draws the saved field
// and runs its scripts, and pdftotext reads what was drawn after typing.
TEST_F(AppearanceFormatTest, AnotherReaderDrawsTheAppearanceAndRunsTheFormatSetOnThePages)
{
    for (const char *tool : {"qpdf", "mutool", "pdftotext"})
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            GTEST_SKIP() << tool << " not installed";
    auto text = byKind.value(GXPDFPageFieldKindTextBox);
    auto *look = appearance(GXPDFPageFieldKindTextBox);
    pick(look->colorWellFormBorderColor(), QColor(255, 0, 0));
    pick(look->colorWellFormFillColor(), QColor(255, 255, 0));
    choose(look->popbtnFormLineThickness(), 6);
    choose(look->popbtnFormLineStyle(), 3);
    auto *shape = format(GXPDFPageFieldKindTextBox);
    choose(shape->popbtnSelectFormatCategory(), MVFormFormateTypeNumber);
    choose(shape->popbtnSeparatorStyle(), 0);
    const QString ours = saveAs(QStringLiteral("pages-other-reader.pdf"));
    const QJsonObject widget = savedWidget(ours, text->name());
    const QJsonArray rect = widget.value("/Rect").toArray();
    ASSERT_EQ(rect.size(), 4);

    // Our saved appearance at 144 dpi: a red border round a yellow fill.
    const QString png = dir.filePath(QStringLiteral("pages-other-reader.png"));
    // 144 dpi is twice PDF's 72 units per inch, so each point becomes two pixels.
    ASSERT_EQ(qwtest::runTool(QStringLiteral("mutool"), {QStringLiteral("draw"), QStringLiteral("-r"),
                                                          QStringLiteral("144"), QStringLiteral("-o"), png, ours}),
              0);
    qwtest::keepOutput(png);
    const QImage drawn(png);
    // A page of 612 by 792 points at two pixels each. The sums below rely on this height.
    ASSERT_EQ(drawn.size(), QSize(1224, 1584));
    const double x0 = rect[0].toDouble() * 2, x1 = rect[2].toDouble() * 2;
    // PDF counts upwards from the bottom of the page, an image downwards from the top. An upper
    // edge at 700 is therefore drawn at (792 - 700) * 2 = 184.
    const double top = (792 - rect[3].toDouble()) * 2, bottom = (792 - rect[1].toDouble()) * 2;
    const int midY = int((top + bottom) / 2);
    // A thick border is 6 points wide: 12 pixels, probed 4 pixels in.
    EXPECT_EQ(drawn.pixelColor(int(x0) + 4, midY), QColor(255, 0, 0));
    // One more than on the left, because x1 is the first pixel past the field: x1 - 5 lies 4 in
    // from the last one.
    EXPECT_EQ(drawn.pixelColor(int(x1) - 5, midY), QColor(255, 0, 0));
    // 30 pixels along is clear of the 12 pixel left border, so this tests the top border by
    // itself.
    EXPECT_EQ(drawn.pixelColor(int(x0) + 30, int(top) + 4), QColor(255, 0, 0));
    // Well inside the border, where only the fill shows.
    EXPECT_EQ(drawn.pixelColor(int(x0) + 30, midY), QColor(255, 255, 0));
    // Outside the field the page stays white.
    EXPECT_EQ(drawn.pixelColor(int(x0) - 6, midY), QColor(Qt::white));

    // MuPDF runs the keystroke and format scripts the Format page wrote:
    // a number is taken and shown formatted, letters are refused.
    const QString js = dir.filePath(QStringLiteral("type.js")), typed = dir.filePath(QStringLiteral("typed.pdf"));
    ASSERT_TRUE(fieldfixtures::writeFile(js, TypeScript));
    QByteArray values, errors;
    // The script sees the arguments after its own name: the input, the output, the field's name,
    // and then the values to try in this order.
    ASSERT_EQ(qwtest::runTool(QStringLiteral("mutool"), {QStringLiteral("run"), js, ours, typed, text->name(),
                                                          QStringLiteral("1234.5"), QStringLiteral("abc")},
                              &values, &errors),
              0)
        << errors.toStdString();
    qwtest::keepOutput(typed);
    // The first line is the accepted number. "abc" is refused, so the field keeps its value and
    // the same number is printed again.
    EXPECT_EQ(QString::fromUtf8(values).split(u'\n', Qt::SkipEmptyParts), QStringList({"1234.5", "1234.5"}))
        << errors.toStdString();
    QByteArray shown;
    ASSERT_EQ(qwtest::runTool(QStringLiteral("pdftotext"), {typed, QStringLiteral("-")}, &shown), 0);
    // The stored value stays 1234.5; only the drawn text is formatted, with a comma between
    // thousands and two decimals.
    EXPECT_TRUE(shown.contains("1,234.50")) << shown.toStdString();
}

} // namespace appearance_format_tests
