// Every property of a page field on each kind that has it: set, no-op, undo
// and redo against the document's undo manager; the kind assertion on the
// others; values through save and reopen and in qpdf's view of the file.

#include "FormFixtures.h"
#include "core/GXPDFInternalInconsistencyException.h"
#include "form/GXPDFAnnotWidget.h"
#include "form/GXPDFFieldControl.h"
#include "form/GXPDFPageFields.h"

#include "undo/UndoManager.h"

#include <QColor>
#include <QImage>
#include <QJsonArray>
#include <QVariant>

#include <gtest/gtest.h>

#include <functional>
#include <set>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace page_field_properties_tests {

using namespace formfix;

namespace {

using Get = std::function<QVariant(GXPDFPageField &)>;
using Set = std::function<void(GXPDFPageField &, const QVariant &)>;

// One property as data: how to read it, how to write it, the kinds that have it and a value to
// set. Get and Set pass everything through QVariant, so one test body serves all types. The value
// must differ from the one the form starts with, or there is no change to undo.
struct Row {
    const char *name;
    std::set<Widget> kinds; // where the property exists; others assert
    Get get;
    Set set;
    QVariant value;
    // True for setters that write and record even when the value stays the same, as with the
    // border colour, the font colour and the icons.
    bool recordsWhenEqual = false; // no equal test
};

// The kinds are passed as named sets because the preprocessor would split a braced list at its
// commas. These rows keep the default for recordsWhenEqual, so setting an equal value must not
// record.
#define BOOL_ROW(prop, setter, kinds, v)                                                                       \
    Row { #prop, kinds, [](GXPDFPageField &f) { return QVariant(f.prop()); },                                  \
          [](GXPDFPageField &f, const QVariant &x) { f.setter(x.toBool()); }, QVariant(v) }
// Getter and value are both turned into qint64, so enums and integers of any width compare as the
// same QVariant type.
#define INT_ROW(prop, setter, kinds, v)                                                                        \
    Row { #prop, kinds, [](GXPDFPageField &f) { return QVariant(qint64(f.prop())); },                          \
          [](GXPDFPageField &f, const QVariant &x) { f.setter(x.toLongLong()); }, QVariant(qint64(v)) }
#define REAL_ROW(prop, setter, kinds, v)                                                                       \
    Row { #prop, kinds, [](GXPDFPageField &f) { return QVariant(f.prop()); },                                  \
          [](GXPDFPageField &f, const QVariant &x) { f.setter(x.toDouble()); }, QVariant(double(v)) }
#define TEXT_ROW(prop, setter, kinds, v)                                                                       \
    Row { #prop, kinds, [](GXPDFPageField &f) { return QVariant(f.prop()); },                                  \
          [](GXPDFPageField &f, const QVariant &x) { f.setter(x.toString()); }, QVariant(QStringLiteral(v)) }
// Takes the recording flag as an argument, since the colour setters differ: border and font colour
// record an equal value, fill colour does not.
#define COLOR_ROW(prop, setter, kinds, v, records)                                                             \
    Row { #prop, kinds, [](GXPDFPageField &f) { return QVariant(f.prop()); },                                  \
          [](GXPDFPageField &f, const QVariant &x) { f.setter(x.value<QColor>()); }, QVariant(v), records }
// An icon is judged by its size alone: the setter builds a 4 by 6 image and the getter returns
// only the size found. The macro can name icon() before its definition because it is expanded
// further down, in rows().
#define ICON_ROW(prop, setter)                                                                                 \
    Row { #prop, {Push}, [](GXPDFPageField &f) { return QVariant(f.prop().size()); },                          \
          [](GXPDFPageField &f, const QVariant &x) { f.setter(icon(x.toSize())); }, QVariant(QSize(4, 6)), true }

QImage icon(const QSize &size)
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    // A new QImage has undefined pixels, so it is filled to give the icon the same content each
    // time.
    image.fill(Qt::red);
    return image;
}

// RadioA stands for its whole group, so the other two buttons are left out of the sets and of the
// loops.
const std::set<Widget> kAll = {Text, Check, RadioA, Combo, List, Push, Sig};
const std::set<Widget> kTextOnly = {Text};
const std::set<Widget> kBoxes = {Check, RadioA};
const std::set<Widget> kPush = {Push};
const std::set<Widget> kChoice = {Combo, List};
const std::set<Widget> kComboText = {Combo, Text};
const std::set<Widget> kComboOnly = {Combo};
const std::set<Widget> kListOnly = {List};
const std::set<Widget> kRadioOnly = {RadioA};

// The table is built on the first call and then kept, so the references the tests hold to its rows
// stay valid.
const QList<Row> &rows()
{
    static const QList<Row> table = {
        TEXT_ROW(name, setName, kAll, "renamed.part"),
        TEXT_ROW(toolTips, setToolTips, kAll, "Tip"),
        COLOR_ROW(borderColor, setBorderColor, kAll, QColor(0, 255, 0), true),
        COLOR_ROW(fillColor, setFillColor, kAll, QColor(255, 255, 0), false),
        TEXT_ROW(fontName, setFontName, kAll, "Courier"),
        REAL_ROW(fontSize, setFontSize, kAll, 14),
        COLOR_ROW(fontColor, setFontColor, kAll, QColor(0, 0, 255), true),
        INT_ROW(borderStyle, setBorderStyle, kAll, 1),
        REAL_ROW(borderWidth, setBorderWidth, kAll, 3),
        INT_ROW(alignment, setAlignment, kTextOnly, 2),
        INT_ROW(rotate, setRotate, kAll, 90),
        INT_ROW(highlightMode, setHighlightMode, kPush, 2),
        INT_ROW(innerShape, setInnerShape, kBoxes, 3),
        BOOL_ROW(isReadOnly, setIsReadOnly, kAll, true),
        BOOL_ROW(isRequired, setIsRequired, kAll, true),
        BOOL_ROW(isExported, setIsExported, kAll, false),
        BOOL_ROW(isLocked, setIsLocked, kAll, true),
        BOOL_ROW(isVisible, setIsVisible, kAll, false),
        BOOL_ROW(isPrinted, setIsPrinted, kAll, false),
        BOOL_ROW(isMultiline, setIsMultiline, kTextOnly, true),
        BOOL_ROW(isPasswordDisplay, setIsPasswordDisplay, kTextOnly, true),
        BOOL_ROW(isFileSelect, setIsFileSelect, kTextOnly, true),
        BOOL_ROW(isScroller, setIsScroller, kTextOnly, false),
        BOOL_ROW(isCombined, setIsCombined, kTextOnly, true),
        BOOL_ROW(isRichText, setIsRichText, kTextOnly, true),
        BOOL_ROW(isCheckSpelling, setIsCheckSpelling, kComboText, false),
        INT_ROW(maxTextLength, setMaxTextLength, kTextOnly, 30),
        BOOL_ROW(isMultiSelect, setIsMultiSelect, kListOnly, false),
        BOOL_ROW(isAllowEdit, setIsAllowEdit, kComboOnly, true),
        BOOL_ROW(isSort, setIsSort, kChoice, true),
        BOOL_ROW(isCommitOnSelected, setIsCommitOnSelected, kChoice, true),
        BOOL_ROW(isUnison, setIsUnison, kRadioOnly, false),
        BOOL_ROW(isFitBounds, setIsFitBounds, kPush, true),
        BOOL_ROW(isScaleProporitional, setIsScaleProporitional, kPush, false),
        REAL_ROW(iconScaleX, setIconScaleX, kPush, 0.25),
        REAL_ROW(iconScaleY, setIconScaleY, kPush, 0.75),
        INT_ROW(labelIconLocation, setLabelIconLocation, kPush, 2),
        INT_ROW(iconScaleStyle, setIconScaleStyle, kPush, 2),
        TEXT_ROW(mouseUpCaption, setMouseUpCaption, kPush, "Up"),
        TEXT_ROW(mouseOnCaption, setMouseOnCaption, kPush, "On"),
        TEXT_ROW(mouseDownCaption, setMouseDownCaption, kPush, "Down"),
        ICON_ROW(mouseUpIcon, setMouseUpIcon),
        ICON_ROW(mouseOnIcon, setMouseOnIcon),
        ICON_ROW(mouseDownIcon, setMouseDownIcon),
    };
    return table;
}

// Real values within what the file keeps (single precision).
bool same(const QVariant &a, const QVariant &b)
{
    // A single-precision 0.1 comes back as about 0.1000000015, so two doubles within 0.0001 count
    // as equal. Other types must match exactly.
    if (a.typeId() == QMetaType::Double && b.typeId() == QMetaType::Double)
        return std::abs(a.toDouble() - b.toDouble()) < 1e-4;
    return a == b;
}

// Adds up the fields named in the notices, not the notices, so a notice with an empty list would
// not be counted.
struct Refreshes : GXPDFPageFieldsDelegate {
    int modified = 0;
    void pdfPageFieldsModifyFields(GXPDFPageFields *, GXPDFPageFieldList fields) override
    {
        modified += int(fields.size());
    }
};

// A key that is missing or not an array gives an empty list, so a lost entry fails the comparison
// that follows.
QList<double> numbersOf(const QJsonValue &value)
{
    QList<double> out;
    for (const QJsonValue &v : value.toArray())
        out << v.toDouble();
    return out;
}

// The names follow the order of the Widget enum and must be changed together with it, because the
// value is used directly as the index.
const char *widgetName(Widget w)
{
    static const char *const names[] = {"text", "check", "radio a", "radio b", "radio c",
                                        "combo", "list", "push", "signature"};
    return names[w];
}

} // namespace

TEST(PageFieldProperties, SetNoOpUndoRedoAndTheKindAssertion)
{
    for (const Row &row : rows()) {
        for (Widget w : {Text, Check, RadioA, Combo, List, Push, Sig}) {
            SCOPED_TRACE(std::string(row.name) + " on " + widgetName(w));
            // A new form for every pair of property and widget, so that no edit carries over into
            // the next check.
            FormFile f;
            ASSERT_EQ(int(WidgetCount), f.fields.size());
            GXPDFPageField &field = f.at(w);
            cocoa::UndoManager *undo = f.doc->undoManager();
            undo->removeAllActions();
            if (!row.kinds.count(w)) {
                // The getter asserts first, so no undo step is recorded.
                EXPECT_THROW(row.get(field), GXPDFInternalInconsistencyException);
                EXPECT_THROW(row.set(field, row.value), GXPDFInternalInconsistencyException);
                undo->closeAutomaticGroup();
                EXPECT_FALSE(undo->canUndo());
                continue;
            }
            const QVariant before = row.get(field);
            // If the form already had this value, most setters would do nothing and the undo
            // checks below would fail for a misleading reason, so the test stops here.
            ASSERT_FALSE(same(before, row.value)) << "the new value must differ";
            row.set(field, row.value);
            undo->closeAutomaticGroup();
            EXPECT_TRUE(same(row.get(field), row.value)) << row.get(field).toString().toStdString();
            EXPECT_TRUE(undo->canUndo());
            Refreshes refreshes;
            auto list = GXPDFPageFields::pdfObject(f.page);
            // Added after the first set, so the count covers only undo and redo: 1 after the undo,
            // 2 after the redo.
            list->addDelegate(&refreshes);
            undo->undo();
            EXPECT_TRUE(same(row.get(field), before)) << "undo";
            // Undo ends with the list's refresh of this field.
            EXPECT_EQ(1, refreshes.modified);
            undo->redo();
            EXPECT_TRUE(same(row.get(field), row.value)) << "redo";
            EXPECT_EQ(2, refreshes.modified);
            // Setting the same value again: only setters without an equal test record.
            undo->removeAllActions();
            row.set(field, row.value);
            undo->closeAutomaticGroup();
            EXPECT_EQ(row.recordsWhenEqual, undo->canUndo());
            // refreshes is destroyed before f at the end of each pass, so the list must let go of
            // its address first.
            list->removeDelegate(&refreshes);
        }
    }
}

TEST(PageFieldProperties, ClearColoursRemoveTheColour)
{
    FormFile f;
    ASSERT_EQ(int(WidgetCount), f.fields.size());
    GXPDFPageField &text = f.at(Text);
    // Each pair is a getter and its setter as member pointers, which lets one body check all three
    // colours.
    for (auto [get, set] : {std::pair<QColor (GXPDFPageField::*)() const, void (GXPDFPageField::*)(const QColor &)>{
                                &GXPDFPageField::borderColor, &GXPDFPageField::setBorderColor},
                            {&GXPDFPageField::fillColor, &GXPDFPageField::setFillColor},
                            {&GXPDFPageField::fontColor, &GXPDFPageField::setFontColor}}) {
        (text.*set)(QColor(Qt::transparent));
        EXPECT_EQ(QColor(Qt::transparent), (text.*get)());
    }
    const QString out = f.save(QStringLiteral("clear-colours.pdf"));
    // Object 5 is the text widget.
    const QJsonObject widget = qpdfObject(qpdfJson(out), QStringLiteral("5 0 R"));
    // Transparent is kept as the absence of the entry. Writing a colour here would make viewers
    // paint a border or background that should not show.
    EXPECT_FALSE(widget.value("/MK").toObject().contains("/BC"));
    EXPECT_FALSE(widget.value("/MK").toObject().contains("/BG"));
}

TEST(PageFieldProperties, PrintFlagAndNilArguments)
{
    FormFile f;
    ASSERT_EQ(int(WidgetCount), f.fields.size());
    GXPDFPageField &text = f.at(Text);
    cocoa::UndoManager *undo = f.doc->undoManager();
    const QString name = text.name();
    undo->removeAllActions();
    // A null string means no change, unlike an empty one. The caption call also shows that null is
    // handled before the kind assertion, because a text field has no caption and yet nothing is
    // thrown.
    text.setName(QString());
    text.setToolTips(QString());
    text.setMouseUpCaption(QString());
    // An unknown family leaves the font alone and records nothing.
    text.setFontName(QStringLiteral("No Such Font Family 12345"));
    undo->closeAutomaticGroup();
    EXPECT_FALSE(undo->canUndo());
    EXPECT_EQ(name, text.name());
    // The other annotation flags stay as they are.
    auto control = text.fieldControl();
    // Writes the flags directly: 2 is Hidden, with Print (4) off.
    control->widget()->setAnnotFlag(2);
    EXPECT_FALSE(text.isPrinted());
    text.setIsPrinted(true);
    // Print is added to what was there: 2 | 4 = 6. Turning it off below must give 2 again, so the
    // setter changes its own bit and keeps Hidden.
    EXPECT_EQ(6u, control->widget()->annotFlag());
    text.setIsPrinted(false);
    EXPECT_EQ(2u, control->widget()->annotFlag());
    // A caption getter never answers nil.
    EXPECT_FALSE(f.at(Push).mouseOnCaption().isNull());
    // The caption is empty but not null, so callers can tell an unset caption from a nil string
    // without a test of their own.
    EXPECT_TRUE(f.at(Push).mouseOnCaption().isEmpty());
    EXPECT_EQ(QStringLiteral("Go"), f.at(Push).mouseUpCaption());
}

TEST(PageFieldProperties, ValuesSurviveSaveAndShowInQpdf)
{
    FormFile f;
    ASSERT_EQ(int(WidgetCount), f.fields.size());
    // One kind per property that has it; the radio's rename would move the group.
    QMap<QString, QPair<Widget, QVariant>> applied;
    for (const Row &row : rows()) {
        // Skipped also because the first kind with a name is the text field, which is looked up
        // below as text.
        if (QByteArray(row.name) == "name")
            continue;
        for (Widget w : {Text, Check, RadioA, Combo, List, Push, Sig})
            if (row.kinds.count(w)) {
                // Hiding goes to the signature, so that the flags of the text field show only the
                // lock and the missing print flag.
                const Widget target = QByteArray(row.name).startsWith("isVisible") ? Sig : w;
                row.set(f.at(target), row.value);
                applied.insert(QString::fromLatin1(row.name), {target, row.value});
                // Only the first widget that has the property gets it. Shared ones therefore land
                // on the text field, and isSort, which that lacks, on the combo.
                break;
            }
    }
    // The dot makes group a parent and combo its child, so this also tests that a field moved in
    // the tree survives the save.
    f.at(Combo).setName(QStringLiteral("group.combo"));
    const QString out = f.save(QStringLiteral("properties.pdf"));
    ASSERT_FALSE(out.isEmpty());
    // Replaces the document and its fields with those read from the file, so the checks below see
    // what was written and not what was still in memory.
    ASSERT_TRUE(f.open(out));
    for (const Row &row : rows()) {
        if (!applied.contains(QString::fromLatin1(row.name)))
            continue;
        SCOPED_TRACE(row.name);
        const auto &[w, value] = applied.value(QString::fromLatin1(row.name));
        EXPECT_TRUE(same(row.get(f.at(w)), value)) << row.get(f.at(w)).toString().toStdString();
    }
    EXPECT_EQ(QStringLiteral("group.combo"), f.at(Combo).name());

    const QJsonObject json = qpdfJson(out);
    QMap<QString, QJsonObject> byName;
    // Widgets of one field share a full name, so the last radio button replaces the others here.
    // That is enough for the field flags, which belong to the group.
    for (const QJsonObject &field : qpdfFields(json))
        byName.insert(field.value("fullname").toString(), field);
    ASSERT_TRUE(byName.contains("text"));
    ASSERT_TRUE(byName.contains("group.combo"));
    // Three of these flags are negative in the file: isExported, isScroller and isCheckSpelling
    // were set to false, which sets NoExport (4), DoNotScroll (1 << 23) and DoNotSpellCheck (1 <<
    // 22).
    const qint64 textFlags = byName["text"].value("fieldflags").toInteger();
    // ReadOnly, Required, NoExport, Multiline, Password, FileSelect, DoNotSpellCheck,
    // DoNotScroll, Comb, RichText.
    EXPECT_EQ(qint64(1 | 2 | 4 | 4096 | 8192 | (1 << 20) | (1 << 22) | (1 << 23) | (1 << 24) | (1 << 25)),
              textFlags);
    // Alignment 2 is right-aligned, and /Q uses the same number.
    EXPECT_EQ(2, byName["text"].value("quadding").toInt());
    // Locked, not printed (the hidden one is the signature).
    EXPECT_EQ(128, byName["text"].value("annotation").toObject().value("annotationflags").toInt());
    // Print (4) stays on and Hidden (2) is added: hiding must not clear the print flag.
    EXPECT_EQ(4 | 2, byName["sig"].value("annotation").toObject().value("annotationflags").toInt());
    const qint64 comboFlags = byName["group.combo"].value("fieldflags").toInteger();
    // Combo, Edit, Sort and CommitOnSelChange. Combo is what tells this field from a list box, so
    // the setters must not lose it.
    EXPECT_EQ(qint64((1 << 17) | (1 << 18) | (1 << 19) | (1 << 26)), comboFlags);
    // Only the MultiSelect bit is looked at, which was on in the form and was set to false.
    EXPECT_EQ(qint64(0), byName["list"].value("fieldflags").toInteger() & (1 << 21));
    // Radio and NoToggleToOff remain: 32768 + 16384 = 49152. Only the unison bit (1 << 25) has
    // gone.
    EXPECT_EQ(qint64(1 << 15 | 1 << 14), byName["radio"].value("fieldflags").toInteger());

    const QJsonObject text = qpdfObject(json, "5 0 R");
    const QJsonObject mk = text.value("/MK").toObject();
    // Colour parts are written from 0 to 1, so the green of 255 becomes 1.
    EXPECT_EQ((QList<double>{0, 1, 0}), numbersOf(mk.value("/BC")));
    EXPECT_EQ((QList<double>{1, 1, 0}), numbersOf(mk.value("/BG")));
    EXPECT_EQ(90, mk.value("/R").toInt());
    // qpdf puts u: before text strings in its JSON, so the tooltip in the file is just Tip.
    EXPECT_EQ(QStringLiteral("u:Tip"), text.value("/TU").toString());
    EXPECT_EQ(30, text.value("/MaxLen").toInt());
    // Border style 1 is written as the name /D, dashed.
    EXPECT_EQ(QStringLiteral("/D"), text.value("/BS").toObject().value("/S").toString());
    EXPECT_EQ(3, text.value("/BS").toObject().value("/W").toDouble());
    const QString da = text.value("/DA").toString();
    EXPECT_TRUE(da.contains("14 Tf") && da.contains("0 0 1 rg")) << da.toStdString();
    const QJsonObject check = qpdfObject(json, "6 0 R");
    // The inner shape is kept as a caption character: shape 3 is written as 8.
    EXPECT_EQ(QStringLiteral("u:8"), check.value("/MK").toObject().value("/CA").toString());
    const QJsonObject push = qpdfObject(json, "13 0 R");
    const QJsonObject pmk = push.value("/MK").toObject();
    EXPECT_EQ(QStringLiteral("/O"), push.value("/H").toString());
    // The three captions have separate keys: /CA for the normal state, /RC for the pointer over
    // the button and /AC for the pressed state. Different texts would show a mix-up.
    EXPECT_EQ(QStringLiteral("u:Up"), pmk.value("/CA").toString());
    EXPECT_EQ(QStringLiteral("u:On"), pmk.value("/RC").toString());
    EXPECT_EQ(QStringLiteral("u:Down"), pmk.value("/AC").toString());
    EXPECT_EQ(2, pmk.value("/TP").toInt());
    for (const char *key : {"/I", "/RI", "/IX"})
        EXPECT_TRUE(pmk.contains(key)) << key;
    const QJsonObject fit = pmk.value("/IF").toObject();
    // Icon scale style 2 is written as /S, scale only when the icon is smaller. In the next check
    // /S holds /A, because proportional scaling was turned off.
    EXPECT_EQ(QStringLiteral("/S"), fit.value("/SW").toString());
    EXPECT_EQ(QStringLiteral("/A"), fit.value("/S").toString());
    EXPECT_TRUE(fit.value("/FB").toBool());
    EXPECT_EQ((QList<double>{0.25, 0.75}), numbersOf(fit.value("/A")));
}

TEST(PageFieldProperties, AlignmentUndoRecordsThroughTheFieldAndRefreshes)
{
    FormFile f;
    ASSERT_EQ(int(WidgetCount), f.fields.size());
    GXPDFPageField &text = f.at(Text);
    cocoa::UndoManager *undo = f.doc->undoManager();
    // With recording off nothing is recorded, alignment included.
    text.closeUndoRedo();
    // The change itself still happens, it is only not recorded. The undo below depends on this,
    // since it must come back to 1 and not to the form's first alignment.
    text.setAlignment(1);
    undo->closeAutomaticGroup();
    EXPECT_FALSE(undo->canUndo());
    text.openUndoRedo();
    // This is the only recorded step, from 1 to 2.
    text.setAlignment(2);
    undo->closeAutomaticGroup();
    Refreshes refreshes;
    GXPDFPageFields::pdfObject(f.page)->addDelegate(&refreshes);
    undo->undo();
    EXPECT_EQ(1, text.alignment());
    EXPECT_EQ(1, refreshes.modified);
    GXPDFPageFields::pdfObject(f.page)->removeDelegate(&refreshes);
}

TEST(PageFieldProperties, HighlightCodesRoundTrip)
{
    // The form tools' codes, and the /H names the file gets.
    const struct {
        qint64 code;
        const char *h;
    } cases[] = {{0, "/I"}, {1, "/P"}, {2, "/O"}, {3, "/N"}};
    FormFile f;
    ASSERT_EQ(int(WidgetCount), f.fields.size());
    EXPECT_EQ(1, f.at(Push).highlightMode()); // the fixture's /P
    for (const auto &c : cases) {
        SCOPED_TRACE(c.h);
        // Sets another code first, so that the next call is a real change: 0 comes after 3, 1
        // after 2, 2 after 1 and 3 after 0. No code equals 3 minus itself, so the setter never
        // meets an equal value.
        f.at(Push).setHighlightMode(3 - c.code);
        f.at(Push).setHighlightMode(c.code);
        const QString out = f.save(QStringLiteral("highlight.pdf"));
        // Each pass saves under the same file name and reads the result at once, before the next
        // code overwrites it.
        EXPECT_EQ(QString::fromLatin1(c.h), qpdfObject(qpdfJson(out), "13 0 R").value("/H").toString());
    }
    // Undoing a change from none (3) to push (1) restores none.
    cocoa::UndoManager *undo = f.doc->undoManager();
    f.at(Push).setHighlightMode(3);
    // Closing the group here keeps the two changes apart. In one group, undo() would also take
    // back the change to 3, and the last check would read the earlier mode.
    undo->closeAutomaticGroup();
    f.at(Push).setHighlightMode(1);
    undo->closeAutomaticGroup();
    undo->undo();
    EXPECT_EQ(3, f.at(Push).highlightMode());
}

} // namespace page_field_properties_tests
