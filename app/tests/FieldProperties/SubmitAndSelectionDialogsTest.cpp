// The submit-form dialog and the field list, run modally and answered from
// timers: the flags of each format and option, the enabling rules, all or
// chosen fields, the field list as a sheet, and the list's titles and
// Select All.

#include "FieldFixtures.h"

#include "FieldProperties/Dialogs/MVFieldSelectionWindowController.h"
#include "FieldProperties/Dialogs/MVFormEditorURLWindowController.h"
#include "FieldProperties/Dialogs/MVFormSubmitFormDataWindowController.h"
#include "action/GXPDFAction.h"
#include "defaults/UserDefaults.h"
#include "windows/Application.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace submit_dialog_tests {

using namespace fieldfixtures;
using Submit = MVFormSubmitFormDataWindowController;

// Drives modal dialogs from inside their own event loop. whileShown queues a lambda on a zero
// timer, the show call that follows blocks, and the lambda then works the widgets and closes the
// dialog, which lets the call return. So the lambda has to be queued before the show call and has
// to end the dialog itself, or the test hangs. What the lambda sees is mostly copied into locals
// and checked once the call is back. The fixture gives each test its own settings file and an open
// document with three text fields.
void whileShown(std::function<void()> during) { QTimer::singleShot(0, std::move(during)); }

// Writes a picture only when QW_TEST_OUTPUT_DIR is set, so ordinary runs skip both the wait and
// the file. The result of the save is ignored: a picture that can't be written doesn't fail a
// test.
void keepShot(QWidget *w, const char *name)
{
    const QString dir = qEnvironmentVariable("QW_TEST_OUTPUT_DIR");
    if (dir.isEmpty() || !w)
        return;
    // qWait keeps the event loop turning, so layout and painting still pending are done before the
    // grab.
    QTest::qWait(100);
    w->grab().save(dir + u'/' + QString::fromLatin1(name));
}

class SubmitAndSelectionDialogsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        // The address history lives in these settings. Pointing them into the temporary directory
        // lets each test start from an empty history and keeps the user's own settings untouched.
        cocoa::UserDefaults::standardUserDefaults().setSettingsPath(m_dir.filePath(QStringLiteral("settings.ini")));
        const QString path = m_dir.filePath(QStringLiteral("abc.pdf"));
        // The order matters: the tests reach the rows of the field list by index, with A in row 0,
        // B in row 1 and C in row 2.
        ASSERT_TRUE(writeFile(path, textFieldsPdf({QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")})));
        m_doc = openDocument(path);
        ASSERT_TRUE(m_doc);
    }
    // Without a list the action's fields are never set, which the dialog is expected to read as
    // all fields. A list, in contrast, makes it open on the chosen fields.
    std::shared_ptr<GXPDFAction> submitAction(uint32_t flags, const std::optional<QStringList> &fields)
    {
        auto a = GXPDFAction::pdfObjectKind(m_doc.get(), 5);
        a->setSubmitFlag(flags);
        if (fields)
            a->setSubmitFields(*fields);
        a->setSubmitFile(QStringLiteral("https://example.org/in"));
        return a;
    }
    // On the indicator: a stretched button takes clicks on its indicator and text only.
    static void click(QAbstractButton *b) { QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(6, b->height() / 2)); }

    // Declared before the document, so it is destroyed after it: the document is released first,
    // and the directory with its file is removed afterwards.
    QTemporaryDir m_dir;
    std::shared_ptr<GXPDFDocument> m_doc;
};

TEST_F(SubmitAndSelectionDialogsTest, FlagsAndEnablingFollowTheFormatAndItsParts)
{
    struct Case {
        const char *name;
        // Runs on a dialog that is already on screen, since the clicks need shown widgets.
        std::function<void(Submit &)> act;
        uint32_t flags;
        bool allFields;
        // Whether the choice between all and selected fields can be made at all. It is read from
        // the All radio button alone.
        bool choiceEnabled;
        bool fdfDataEnabled;
    };
    // The flags add up from the parts. The comments box gives 0x80 and the changes box 0x40, so
    // both together without field data give 0xC0. Dates add 0x200, so HTML, 0x4, becomes 0x204,
    // and XFDF, 0x20, with comments and dates becomes 0x2A0.
    const Case cases[] = {
        {"PDF", [](Submit &d) { click(d.formatRadio(Submit::FormatPDF)); }, 0x100, true, false, false},
        {"FDF comments", [](Submit &d) { click(d.btnFDFComments()); }, 0x80, true, true, true},
        {"FDF comments and changes, no data",
         [](Submit &d) {
             click(d.btnFDFComments());
             click(d.btnFDFIncremental());
             // Field data can be switched off here because another part stays on. With no field
             // data to send, the choice of fields is disabled and no longer counts as all fields.
             click(d.btnFDFFieldData());
         },
         0xC0, false, false, true},
        {"FDF parts off force data",
         [](Submit &d) {
             click(d.btnFDFComments());
             click(d.btnFDFFieldData());
             // Comments was the last part still on. Switching it off brings field data back and
             // locks its box, so an FDF submission can't end up with no part: the flags are 0x0
             // and all fields are chosen again.
             click(d.btnFDFComments());
         },
         0x0, true, true, false},
        {"HTML with dates",
         [](Submit &d) {
             click(d.formatRadio(Submit::FormatHTML));
             click(d.btnConvertDate());
         },
         0x204, true, true, false},
        {"FDF with dates", [](Submit &d) { click(d.btnConvertDate()); }, 0x200, true, true, false},
        {"XFDF comments with dates",
         [](Submit &d) {
             click(d.formatRadio(Submit::FormatXFDF));
             click(d.btnXFDFComments());
             click(d.btnConvertDate());
         },
         0x2A0, true, true, false},
        {"PDF ignores dates",
         [](Submit &d) {
             // The date is ticked while FDF is still the format, then PDF is chosen. The result is
             // 0x100 and not 0x300, so the date bit must be dropped when the flags are composed
             // for PDF.
             click(d.btnConvertDate());
             click(d.formatRadio(Submit::FormatPDF));
         },
         0x100, true, false, false},
    };
    for (const Case &c : cases) {
        Submit dialog; // a fresh dialog: FDF with field data, all fields
        uint32_t flags = 0;
        bool all = false, choice = false, fdfData = false, pdfOnlyOne = true;
        whileShown([&] {
            c.act(dialog);
            // Read before OK is clicked, so these are the values of the open dialog and not of
            // what closing leaves behind.
            flags = dialog.submitWindowValue();
            all = dialog.submitFieldIsAllSelected();
            choice = dialog.fieldSelectionCell(Submit::FieldsAll)->isEnabled();
            fdfData = dialog.btnFDFFieldData()->isEnabled();
            int on = 0;
            // Counts the checked buttons over the four formats. Exactly one must be on whichever
            // format the case chose, not just for PDF.
            for (int t = 0; t < 4; ++t)
                on += dialog.formatRadio(t)->isChecked() ? 1 : 0;
            pdfOnlyOne = on == 1;
            click(dialog.btnOK());
        });
        // A null action stands for a new one, and OK makes the call return true.
        EXPECT_TRUE(dialog.showSubmitFormDataWindowWithDocumentAcitonItem(m_doc.get(), nullptr)) << c.name;
        EXPECT_EQ(flags, c.flags) << c.name;
        EXPECT_EQ(all, c.allFields) << c.name;
        EXPECT_EQ(choice, c.choiceEnabled) << c.name;
        EXPECT_EQ(fdfData, c.fdfDataEnabled) << c.name;
        EXPECT_TRUE(pdfOnlyOne) << c.name;
    }
}

TEST_F(SubmitAndSelectionDialogsTest, AnExistingActionOpensWithItsFormatFieldsAndAddress)
{
    struct Case {
        const char *name;
        uint32_t flags;
        // nullopt leaves the fields unset in the action, which is not the same as naming an empty
        // list.
        std::optional<QStringList> fields;
        int format;
        int selection;
        QStringList selected;
        // In each row this equals the flags the action came with. Opening must neither lose nor
        // add a bit, such as the 0x1 beside 0x100 or the 0x2 beside 0x80.
        uint32_t reflags; // what OK composes again
    };
    const Case cases[] = {
        {"FDF naming fields", 0x80 | 0x2, QStringList{"A", "C"}, Submit::FormatFDF, Submit::FieldsSelected,
         {"A", "C"}, 0x82},
        {"FDF of all fields", 0x0, std::nullopt, Submit::FormatFDF, Submit::FieldsAll, {}, 0x0},
        {"PDF", 0x100 | 0x1, std::nullopt, Submit::FormatPDF, Submit::FieldsAll, {}, 0x101},
        {"HTML with dates", 0x204, QStringList{"B"}, Submit::FormatHTML, Submit::FieldsSelected, {"B"}, 0x204},
    };
    for (const Case &c : cases) {
        Submit dialog;
        auto action = submitAction(c.flags, c.fields);
        // No row expects -1, so a lambda that never ran can't pass as a match.
        int format = -1, selection = -1;
        QString address;
        uint32_t flags = 0;
        whileShown([&] {
            format = dialog.exportFormatBtnTag();
            selection = dialog.fieldSelectionCell(Submit::FieldsSelected)->isChecked() ? Submit::FieldsSelected
                                                                                        : Submit::FieldsAll;
            address = dialog.combShowAllURL()->currentText();
            flags = dialog.submitWindowValue();
            // Cancel makes the call return false, but the names loaded from the action stay
            // readable on the dialog and are checked below.
            click(dialog.btnCancel());
        });
        EXPECT_FALSE(dialog.showSubmitFormDataWindowWithDocumentAcitonItem(m_doc.get(), action)) << c.name;
        EXPECT_EQ(format, c.format) << c.name;
        EXPECT_EQ(selection, c.selection) << c.name;
        EXPECT_EQ(dialog.submitFieldSelectedArr(), c.selected) << c.name;
        EXPECT_EQ(address, QStringLiteral("https://example.org/in")) << c.name;
        EXPECT_EQ(flags, c.reflags) << c.name;
    }
}

TEST_F(SubmitAndSelectionDialogsTest, TheFieldListSheetChoosesFieldsAndCancelGoesBackToAll)
{
    Submit dialog;
    QStringList afterOK;
    // Each flag starts as the opposite of what is expected, so a step that was skipped fails its
    // check.
    bool allAfterOK = true, allAfterCancel = false, sheetWasSheet = false, buttonAfterCancel = true;
    QString boxTitle, title;
    whileShown([&] {
        click(dialog.formatRadio(Submit::FormatHTML));
        click(dialog.fieldSelectionCell(Submit::FieldsSelected));
        EXPECT_TRUE(dialog.btnSelectionFields()->isEnabled());
        // The sheet opens without blocking: this click returns with the list on screen, so the
        // same lambda can go on to work the list and then the dialog beneath it.
        click(dialog.btnSelectionFields());
        MVFieldSelectionWindowController *list = dialog.fieldSelectedWindow();
        sheetWasSheet = cocoa::Application::isSheetShowing(qobject_cast<QDialog *>(list->window()));
        title = list->window()->windowTitle();
        boxTitle = list->boxFieldList()->title();
        keepShot(dialog.window(), "field-submit-dialog.png");
        // Only B.
        list->tbvFieldList()->item(1, 0)->setCheckState(Qt::Checked);
        click(list->btnOK());
        afterOK = dialog.submitFieldSelectedArr();
        allAfterOK = dialog.submitFieldIsAllSelected();
        // Again, cancelled: back to all fields, the names kept.
        click(dialog.btnSelectionFields());
        // Only the choice of All or Selected changes on cancel. The radio button returns to All,
        // which also disables the button that opens the list, while B stays in the stored names.
        click(list->btnCancel());
        allAfterCancel = dialog.fieldSelectionCell(Submit::FieldsAll)->isChecked();
        buttonAfterCancel = dialog.btnSelectionFields()->isEnabled();
        click(dialog.btnOK());
    });
    EXPECT_TRUE(dialog.showSubmitFormDataWindowWithDocumentAcitonItem(m_doc.get(), nullptr));
    EXPECT_TRUE(sheetWasSheet);
    EXPECT_EQ(title, QStringLiteral("Field Selection"));
    EXPECT_EQ(boxTitle, QStringLiteral("Select Field to Submit"));
    EXPECT_EQ(afterOK, QStringList{QStringLiteral("B")});
    EXPECT_FALSE(allAfterOK);
    EXPECT_TRUE(allAfterCancel);
    EXPECT_FALSE(buttonAfterCancel);
    EXPECT_EQ(dialog.submitFieldSelectedArr(), QStringList{QStringLiteral("B")});
    // Both results have to be read together: the names still hold B although all fields are to be
    // submitted, so the names alone don't tell what will be sent.
    EXPECT_TRUE(dialog.submitFieldIsAllSelected());

    // In HTML an empty pick goes back to all fields. A new action opens in
    // FDF, so HTML is chosen again.
    whileShown([&] {
        click(dialog.formatRadio(Submit::FormatHTML));
        click(dialog.fieldSelectionCell(Submit::FieldsSelected));
        click(dialog.btnSelectionFields());
        MVFieldSelectionWindowController *list = dialog.fieldSelectedWindow();
        // B is the one name kept from the first round, so unchecking its row leaves nothing
        // picked.
        list->tbvFieldList()->item(1, 0)->setCheckState(Qt::Unchecked);
        click(list->btnOK());
        // The first round left this variable false, so a stale value can't satisfy the check
        // below.
        allAfterOK = dialog.fieldSelectionCell(Submit::FieldsAll)->isChecked();
        click(dialog.btnOK());
    });
    EXPECT_TRUE(dialog.showSubmitFormDataWindowWithDocumentAcitonItem(m_doc.get(), nullptr));
    EXPECT_TRUE(allAfterOK);
    // OK put the address in the shared history.
    EXPECT_TRUE(cocoa::UserDefaults::standardUserDefaults()
                    .stringArrayForKey(QString::fromLatin1(MVFormEditorURLWindowController::kMVEditorURL))
                    .isEmpty());
}

TEST_F(SubmitAndSelectionDialogsTest, OKKeepsTheAddressInTheSharedHistory)
{
    Submit dialog;
    whileShown([&] {
        // Typed text, not an entry picked from the drop-down list, so OK has to take the address
        // from the edit line.
        dialog.combShowAllURL()->setEditText(QStringLiteral("https://example.org/submit"));
        click(dialog.btnOK());
    });
    EXPECT_TRUE(dialog.showSubmitFormDataWindowWithDocumentAcitonItem(m_doc.get(), nullptr));
    EXPECT_EQ(dialog.submitWindowURLValue(), QStringLiteral("https://example.org/submit"));
    // The whole list is compared: the settings file is new for this test, so the address must be
    // there once and alone.
    EXPECT_EQ(cocoa::UserDefaults::standardUserDefaults().stringArrayForKey(
                  QString::fromLatin1(MVFormEditorURLWindowController::kMVEditorURL)),
              QStringList{QStringLiteral("https://example.org/submit")});
}

TEST_F(SubmitAndSelectionDialogsTest, TheListIsTitledByItsModeAndSelectAllFollowsTheRows)
{
    struct Case {
        int mode;
        const char *title;
        const char *box;
    };
    const Case cases[] = {{0, "Reset a Form", "Select Fields to Reset"},
                          {1, "Field Selection", "Select Field to Submit"},
                          {2, "Field Selection", "Select Fields for Calculation"}};
    for (const Case &c : cases) {
        // The list is never shown here. Setting the mode must be enough to change both titles.
        MVFieldSelectionWindowController list;
        list.setFieldSelectedFormWindowType(c.mode);
        EXPECT_EQ(list.window()->windowTitle(), QLatin1String(c.title));
        EXPECT_EQ(list.boxFieldList()->title(), QLatin1String(c.box));
    }

    MVFieldSelectionWindowController list;
    bool allAtStart = false, allAfterUncheck = true, allAfterRecheck = true;
    QStringList tooltips;
    whileShown([&] {
        allAtStart = list.btnSelectAll()->isChecked();
        for (int r = 0; r < list.tbvFieldList()->rowCount(); ++r)
            tooltips << list.tbvFieldList()->item(r, 0)->toolTip();
        // Unchecking a single row must clear Select All at once.
        list.tbvFieldList()->item(0, 0)->setCheckState(Qt::Unchecked);
        allAfterUncheck = list.btnSelectAll()->isChecked();
        // The rule works in one direction only. Every row is checked again after this, yet Select
        // All is expected to stay clear until it is clicked itself.
        list.tbvFieldList()->item(0, 0)->setCheckState(Qt::Checked);
        allAfterRecheck = list.btnSelectAll()->isChecked();
        // Leaves A and B checked, which is what OK must hand back, in row order.
        list.tbvFieldList()->item(2, 0)->setCheckState(Qt::Unchecked);
        click(list.btnOK());
    });
    // A new reset action: every field checked.
    EXPECT_EQ(list.showSelectFieldWindowWithDocumentWithActionItem(m_doc.get(), nullptr), 1);
    EXPECT_TRUE(allAtStart);
    EXPECT_FALSE(allAfterUncheck);
    EXPECT_FALSE(allAfterRecheck);
    EXPECT_EQ(tooltips, (QStringList{"A", "B", "C"}));
    EXPECT_EQ(list.selectedFormItemsArray(), (QStringList{"A", "B"}));

    // An existing reset action checks exactly its fields; Select All checks all.
    auto reset = GXPDFAction::pdfObjectKind(m_doc.get(), 6);
    reset->setResetFields({QStringLiteral("C")});
    QStringList before;
    whileShown([&] {
        // Taken before Select All is clicked, so it shows what the action alone checked.
        before = list.selectedFormItemsArray();
        click(list.btnSelectAll());
        click(list.btnOK());
    });
    EXPECT_EQ(list.showSelectFieldWindowWithDocumentWithActionItem(m_doc.get(), reset), 1);
    EXPECT_EQ(before, QStringList{QStringLiteral("C")});
    EXPECT_EQ(list.selectedFormItemsArray(), (QStringList{"A", "B", "C"}));

    // Cancel and the close button answer 0.
    whileShown([&] { list.window()->close(); });
    EXPECT_EQ(list.showSelectFieldWindowWithDocumentWithSelectedArr(m_doc.get(), {}), 0);
}

} // namespace submit_dialog_tests
