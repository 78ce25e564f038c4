// New-field defaults: the first-use values per kind, a field's properties
// stored as its kind's defaults (seen in the settings file, read again in a
// fresh process of this program), unreadable entries, and the page's
// rotation on a new field.

#include "Forms/MVFieldDefalutData.h"

#include "../FieldProperties/FieldFixtures.h"
#include "../PageViewFixtures.h"

#include "defaults/UserDefaults.h"
#include "document/GXPDFDocument.h"
#include "form/GXPDFFieldGroup.h"
#include "form/GXPDFPageField.h"
#include "form/GXPDFPageFields.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "localization/MVLocalization.h"
#include "testsupport/TestSupport.h"

#include <QCoreApplication>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace field_defaults_tests {

namespace {

// Environment variable that carries the settings path from the parent test to the child process.
// Both sides read its name from here, so the two cannot drift apart.
const char *kSettingsVariable = "QW_FIELD_DEFAULTS_SETTINGS";

// A document opened from bytes in its own temporary directory. Members are destroyed in reverse
// order, so the list and the document are released before the directory is removed. Construction
// does not fail loudly: if the file cannot be written or opened, `doc` and `list` stay null, so
// tests assert `list` before going on.
struct Opened {
    QTemporaryDir dir;
    std::shared_ptr<GXPDFDocument> doc;
    std::shared_ptr<GXPDFPageFields> list;

    explicit Opened(const QByteArray &pdf, int page = 0)
    {
        const QString path = dir.filePath(QStringLiteral("doc.pdf"));
        if (fieldfixtures::writeFile(path, pdf))
            doc = fieldfixtures::openDocument(path);
        if (doc)
            list = GXPDFPageFields::pdfObject(doc->pageManager()->pageAtIndex(page));
    }
    // Asks the document's field group for a new name of that kind, then creates the field on the
    // page under it. Returns null without a list, so `doc` is dereferenced only when it was
    // opened.
    std::shared_ptr<GXPDFPageField> make(quint32 kind)
    {
        return list ? list->newPageFieldName(kind, GXPDFFieldGroup::pdfObject(doc.get())->newFieldName(kind)) : nullptr;
    }
};

} // namespace

TEST(FieldDefaultsTest, FirstUseValuesPerKind)
{
    QTemporaryDir dir;
    // The path is switched before `data` is built, so the object meets settings with no entries
    // and has to answer with its first-use values.
    cocoa::UserDefaults::standardUserDefaults().setSettingsPath(dir.filePath(QStringLiteral("fresh.ini")));
    const MVFieldDefalutData data;
    const QColor clear(Qt::transparent), black(Qt::black), white(Qt::white), gray = QColor::fromRgbF(0.5, 0.5, 0.5);
    struct Row {
        qint64 kind;
        QSizeF size;
        QColor border, fill;
        qint64 style;
        double fontSize;
    };
    // One row per kind, sizes in points. A font size of 0 stands for the three kinds whose
    // first-use record sets no size: check box, radio box and signature.
    const Row rows[] = {
        {GXPDFPageFieldKindTextBox, {240, 40}, clear, clear, 3, 12}, {GXPDFPageFieldKindCheckBox, {35, 35}, black, white, 3, 0},
        {GXPDFPageFieldKindRadioBox, {35, 35}, black, white, 2, 0},  {GXPDFPageFieldKindListBox, {240, 160}, clear, white, 3, 12},
        {GXPDFPageFieldKindComboBox, {240, 40}, clear, white, 3, 12}, {GXPDFPageFieldKindButton, {160, 40}, clear, gray, 3, 12},
        {GXPDFPageFieldKindSignature, {400, 300}, clear, clear, 3, 0},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.kind);
        const MVFieldData *d = data.formItemDataOfKind(r.kind);
        // Must be an assertion that stops the test, since the pointer is dereferenced in the
        // checks below.
        ASSERT_TRUE(d);
        EXPECT_EQ(d->formItemType(), r.kind);
        EXPECT_EQ(d->formItemSize, r.size);
        EXPECT_EQ(d->formItemBorderColor, r.border);
        EXPECT_EQ(d->formItemFillColor, r.fill);
        EXPECT_EQ(d->formItemBorderStyle, r.style);
        EXPECT_EQ(d->formItemBorderWidthStyle, 1);
        EXPECT_EQ(d->formItemFontSize, r.fontSize);
        EXPECT_EQ(d->formItemPDFFontColor, black);
    }
    EXPECT_EQ(data.radioBoxFormItemInnerShape(), 1);
    EXPECT_EQ(data.checkBoxFormItemInnerShape(), 0);
    // A kind outside the table gives null rather than some default record, so a caller with an
    // unchecked kind has to test the result.
    EXPECT_EQ(data.formItemDataOfKind(8), nullptr);
    // The text form needs both braces and two finite numbers. The space after the comma is
    // optional and exponents are read, so 1e2 gives 100. "nan" is in the rejected list because
    // Qt's number parsing accepts it as a double, so it takes a check of its own.
    EXPECT_EQ(MVFieldData::sizeFromString(QStringLiteral("{240, 40}")), QSizeF(240, 40));
    EXPECT_EQ(MVFieldData::sizeFromString(QStringLiteral("{2.5,1e2}")), QSizeF(2.5, 100));
    for (const char *bad : {"", "240, 40", "{240}", "{a, b}", "{nan, 4}"})
        EXPECT_FALSE(MVFieldData::sizeFromString(QString::fromLatin1(bad))) << bad;
}

TEST(FieldDefaultsTest, StoredDefaultsHoldInAFreshProcess)
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("settings.ini"));
    cocoa::UserDefaults::standardUserDefaults().setSettingsPath(settings);
    Opened o(fieldfixtures::textFieldsPdf({}));
    ASSERT_TRUE(o.list);
    // At scale 2 a field's rectangle is in zoomed units. Saving has to divide by the scale: 480 x
    // 80 is stored as 240 x 40, and the 60 x 60 box as 30 x 30.
    o.doc->setScale(2);
    MVFieldDefalutData data;

    // A 240 x 40 point text field at 200 %, scrolling and spell-checked.
    auto text = o.make(GXPDFPageFieldKindTextBox);
    ASSERT_TRUE(text);
    text->setRect(QRectF(10, 10, 480, 80));
    text->setIsScroller(true);
    text->setIsCheckSpelling(true);
    data.saveFieldDefaultData(text);
    auto box = o.make(GXPDFPageFieldKindCheckBox);
    ASSERT_TRUE(box);
    box->setRect(QRectF(10, 200, 60, 60));
    // A fraction above one half tells cutting from rounding: the file keeps 2.7, while a new field
    // gets 2 and not 3.
    box->setBorderWidth(2.7);
    data.saveFieldDefaultData(box);
    // Writes the settings out before the file is looked at and before the child process starts,
    // which can see only what is on disk.
    ASSERT_TRUE(cocoa::UserDefaults::standardUserDefaults().synchronize());

    const QSettings file(settings, QSettings::IniFormat);
    const QVariantMap storedText = file.value(kPDFFormItemTextFieldData).toMap();
    EXPECT_EQ(storedText.value(kPDFFormItemFormItemSize).toString(), QStringLiteral("{240, 40}"));
    // The stored keys are negated: the field was set to scroll and to check spelling, so both
    // "not" entries hold false.
    EXPECT_FALSE(storedText.value(kPDFFormItemTextFieldIsNotScroller).toBool());
    EXPECT_FALSE(storedText.value(kPDFFormItemTextFieldIsNotSpelling).toBool());
    const QVariantMap storedBox = file.value(kPDFFormItemCheckBoxData).toMap();
    // The tolerance leaves room for a width that passed through a float, where 2.7 is off by about
    // 5e-8.
    EXPECT_NEAR(storedBox.value(kPDFFormItemBorderWidthStyle).toDouble(), 2.7, 1e-6);
    EXPECT_EQ(storedBox.value(kPDFFormItemFormItemSize).toString(), QStringLiteral("{30, 30}"));

    // In this run: a new box gets whole points.
    auto next = o.make(GXPDFPageFieldKindCheckBox);
    // Applies the check box defaults saved above by the same `data` object, with no reload
    // between.
    data.assembleField(next);
    EXPECT_EQ(next->borderWidth(), 2);
    // The document is still at scale 2, yet the new rectangle is 30 x 30: the stored size is
    // applied as it is, not multiplied back to 60 x 60.
    EXPECT_EQ(next->rect().size(), QSizeF(30, 30));

    // A fresh process of this program over the same settings reads them back.
    QProcess child;
    // Starts from the parent's environment, so the child finds the same libraries and platform
    // settings, and adds just the one variable.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kSettingsVariable), settings);
    child.setProcessEnvironment(env);
    // The program runs itself with a filter for a single test. The filter has to repeat that
    // test's full name, and the second flag is needed because gtest skips names that begin with
    // DISABLED_.
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--gtest_filter=FieldDefaultsFreshProcess.DISABLED_ReadsStoredDefaults"),
                 QStringLiteral("--gtest_also_run_disabled_tests")});
    ASSERT_TRUE(child.waitForFinished(60000));
    // gtest exits with a nonzero code when a check fails. The child's output is attached so that
    // its own failure text shows up in the parent's report.
    EXPECT_EQ(child.exitCode(), 0) << child.readAllStandardOutput().toStdString();
}

// Run by the test above in a process of its own.
TEST(FieldDefaultsFreshProcess, DISABLED_ReadsStoredDefaults)
{
    const QString settings = qEnvironmentVariable(kSettingsVariable);
    // Started without the parent there is no path to read, and the test stops here before touching
    // any settings.
    ASSERT_FALSE(settings.isEmpty());
    cocoa::UserDefaults::standardUserDefaults().setSettingsPath(settings);
    // The shared object is first asked for after the path is set, so it is filled from the
    // parent's file.
    MVFieldDefalutData *data = MVFieldDefalutData::share();
    EXPECT_EQ(data->textFieldFormItemData()->formItemSize, QSizeF(240, 40));
    EXPECT_FALSE(data->textFieldFormItemIsNotScroller());
    EXPECT_EQ(data->checkBoxFormItemData()->formItemBorderWidthStyle, 2);
    EXPECT_EQ(data->checkBoxFormItemData()->formItemSize, QSizeF(30, 30));
}

TEST(FieldDefaultsTest, UnreadableOrMissingEntriesTakeFirstUseValues)
{
    QTemporaryDir dir;
    auto &defaults = cocoa::UserDefaults::standardUserDefaults();
    defaults.setSettingsPath(dir.filePath(QStringLiteral("odd.ini")));
    // A colour that is no archive, no font size, a size that does not parse.
    defaults.setDictionaryForKey({{kPDFFormItemBorderColor, QByteArray("junk")}, {kPDFFormItemFormItemSize, "{x}"}},
                                 kPDFFormItemCheckBoxData);
    // A record with one entry only. Missing values are filled in one by one: the font size falls
    // back to 12 while the stored border width 3 is kept.
    defaults.setDictionaryForKey({{kPDFFormItemBorderWidthStyle, 3}}, kPDFFormItemTextFieldData);
    // A value of the wrong type counts as no record at all, so the list box takes the whole
    // first-use set, font name included. That differs from the check box above, whose record
    // exists but names no font and so yields a null name.
    defaults.setObjectForKey(QStringLiteral("not a dictionary"), kPDFFormItemListBoxData);
    const MVFieldDefalutData data;
    EXPECT_EQ(data.checkBoxFormItemData()->formItemBorderColor, QColor(Qt::black));
    EXPECT_EQ(data.checkBoxFormItemData()->formItemSize, QSizeF(35, 35));
    EXPECT_EQ(data.checkBoxFormItemData()->formItemFontSize, 0);
    EXPECT_TRUE(data.checkBoxFormItemData()->formItemFontName.isNull()) << "a stored record without a font has none";
    EXPECT_EQ(data.textFieldFormItemData()->formItemFontSize, 12);
    EXPECT_EQ(data.textFieldFormItemData()->formItemBorderWidthStyle, 3);
    EXPECT_EQ(data.listBoxFormItemData()->formItemSize, QSizeF(240, 160));
    EXPECT_FALSE(data.listBoxFormItemData()->formItemFontName.isEmpty()) << "first use: the default font";
}

TEST(FieldDefaultsTest, NewFieldsTakeThePageRotation)
{
    QTemporaryDir dir;
    cocoa::UserDefaults::standardUserDefaults().setSettingsPath(dir.filePath(QStringLiteral("rot.ini")));
    MVFieldDefalutData data;
    // Pairs of page rotation and expected field rotation. Turns beyond a full circle are reduced:
    // 450 - 360 = 90.
    for (const auto &[rotate, expected] : {std::pair{0, 0}, std::pair{270, 270}, std::pair{450, 90}}) {
        SCOPED_TRACE(rotate);
        Opened o(pagetest::fixturePdf({{612, 792, rotate}}));
        ASSERT_TRUE(o.list);
        auto box = o.make(GXPDFPageFieldKindCheckBox);
        ASSERT_TRUE(box);
        data.assembleField(box);
        EXPECT_EQ(box->rotate(), expected);
        // Compared through the localization call, so the check holds in whatever language the
        // tests run.
        EXPECT_EQ(box->exportValue(), getLocalizedString(QStringLiteral("YES")));
    }
}

} // namespace field_defaults_tests
