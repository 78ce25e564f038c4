// The page's field list: new fields on a blank page, adding, inserting and
// removing with undo and notices, the calculation order, and new names.

#include "FormFixtures.h"
#include "form/GXPDFAcroForm.h"
#include "form/GXPDFChoiceItem.h"
#include "form/GXPDFFieldGroup.h"
#include "form/GXPDFPageFields.h"
#include "page/GXPDFPageManager.h"
#include "testsupport/TestSupport.h"
#include "undo/UndoManager.h"

#include <QJsonArray>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace page_field_list_tests {

using namespace formfix;

namespace {

// The catalog has no /AcroForm, so adding the first field has to bring the form into being as
// well.
QByteArray blankPdf()
{
    return pdfOf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"});
}

// Writes each notice as one line with the number of fields it carried, so a test can compare kind,
// count and order of the notices in one go. Three fields added together must read add 3, not add 1
// three times.
struct Recorder : GXPDFPageFieldsDelegate {
    QStringList log;
    void pdfPageFieldsAddFields(GXPDFPageFields *, GXPDFPageFieldList f) override { log << QString("add %1").arg(f.size()); }
    void pdfPageFieldsInsertFieldsPos(GXPDFPageFields *, GXPDFPageFieldList f, std::shared_ptr<GXPDFPageField> p) override
    {
        // A null position means that the fields went to the end of the list, and it is logged as
        // end.
        log << QString("insert %1 %2").arg(f.size()).arg(p ? "before" : "end");
    }
    void pdfPageFieldsRemoveFields(GXPDFPageFields *, GXPDFPageFieldList f) override { log << QString("remove %1").arg(f.size()); }
    void pdfPageFieldsModifyFields(GXPDFPageFields *, GXPDFPageFieldList f) override { log << QString("modify %1").arg(f.size()); }
};

// Repeats a name for each field that has it, so the two buttons of a radio group give their name
// twice.
QStringList names(const GXPDFPageFieldList &fields)
{
    QStringList out;
    for (const auto &f : fields)
        out << f->name();
    return out;
}

// Terminal names qpdf lists in acroform.fields.
QStringList qpdfNames(const QString &file)
{
    QStringList out;
    for (const QJsonObject &f : qpdfFields(qpdfJson(file)))
        out << f.value("fullname").toString();
    return out;
}

} // namespace

TEST(PageFieldList, BlankPageGetsAFieldOfEachKindFilledAndDrawn)
{
    FormFile f(blankPdf());
    ASSERT_TRUE(f.doc);
    auto list = GXPDFPageFields::pdfObject(f.page);
    ASSERT_TRUE(list);
    GXPDFFieldGroup *group = GXPDFFieldGroup::pdfObject(f.doc.get());
    // The last kind is static and outlives a test. If it still said radio from an earlier one, the
    // naming rule for radios would see a previous radio that is not on this page.
    GXPDFFieldGroup::setLastNewFieldKind(0);
    QMap<quint32, std::shared_ptr<GXPDFPageField>> made;
    std::shared_ptr<GXPDFPageField> secondRadio;
    int row = 0;
    // The two 3s must stay next to each other: the second radio gets the name Group1 again only
    // because the kind before it was also a radio.
    for (quint32 kind : {6u, 2u, 3u, 3u, 4u, 5u, 1u}) {
        const QString name = group->newFieldName(kind);
        auto field = list->newPageFieldName(kind, name);
        ASSERT_TRUE(field) << qPrintable(name);
        // The rows start at 40, 90, 140 and so on. The step of 50 is larger than the tallest
        // field, the list box with 40, so no two fields overlap.
        field->setRect(QRectF(50, 40 + 50 * row++, 120, kind == 5 ? 40 : 24));
        // The map holds one field for each kind, so the second radio is kept apart. Inserting it
        // would replace the first, and both are needed below.
        if (kind == 3 && made.contains(3))
            secondRadio = field;
        else
            made.insert(kind, field);
    }
    EXPECT_EQ((QStringList{"Text Field1", "Check Box1", "Group1", "Group1", "Dropdown1", "List Box1", "Button1"}),
              names(list->pageFields()));
    // The two radio buttons are one field with two on states.
    ASSERT_TRUE(secondRadio);
    EXPECT_EQ(2, made[3]->field()->controls().size());
    // Each button needs an on state of its own, or checking one would also turn on the other.
    EXPECT_NE(made[3]->exportValue(), secondRadio->exportValue());
    EXPECT_EQ(QStringLiteral("Yes"), made[2]->exportValue());
    EXPECT_FALSE(made[3]->isUnison());

    made[6]->setValue(QStringLiteral("Hello form"));
    made[2]->setIsChecked(true);
    secondRadio->setIsChecked(true);
    made[4]->setItems({GXPDFChoiceItem::pdfObjectID("a", "Apple"), GXPDFChoiceItem::pdfObjectID("b", "Banana")});
    // Selections are indexes into the items, counted from 0, so 1 is Banana.
    made[4]->setSelectedItems({1});
    made[5]->setItems({GXPDFChoiceItem::pdfObjectID("r", "Red"), GXPDFChoiceItem::pdfObjectID("g", "Green")});
    // Multi-select is turned on before two items are selected, because a list box without that
    // flag may hold only one.
    made[5]->setIsMultiSelect(true);
    made[5]->setSelectedItems({0, 1});
    made[1]->setMouseUpCaption(QStringLiteral("Press"));
    made[6]->setBorderColor(Qt::black);
    list->modifyPageFields(list->pageFields());
    const QString out = f.save(QStringLiteral("blank-form.pdf"));
    ASSERT_FALSE(out.isEmpty());
    // qpdf --check ends with 0 only when it finds neither errors nor warnings.
    EXPECT_EQ(0, qwtest::runTool("qpdf", {"--check", out}));
    QStringList expected = {"Text Field1", "Check Box1", "Group1", "Dropdown1", "List Box1", "Button1"};
    QStringList listed = qpdfNames(out);
    // qpdf names a field once for each widget, so Group1 comes twice and is reduced to one entry
    // before the comparison.
    listed.removeDuplicates();
    EXPECT_EQ(expected, listed);
    QByteArray text;
    qwtest::runTool("pdftotext", {"-layout", out, "-"}, &text);
    // These are the texts a reader sees, Banana and not its export value b, so swapped item halves
    // would fail here.
    for (const char *shown : {"Hello form", "Banana", "Red", "Green", "Press"})
        EXPECT_TRUE(text.contains(shown)) << shown << "\n" << text.constData();
    // The box and only the second radio are on; every widget has a normal appearance.
    QStringList states;
    const QJsonObject json = qpdfJson(out);
    int withAppearance = 0;
    for (const QJsonObject &field : qpdfFields(json)) {
        const QJsonObject annotation = field.value("annotation").toObject();
        // Push buttons are also /Btn but have no on or off state, so they are left out by name.
        if (field.value("fieldtype") == "/Btn" && !field.value("fullname").toString().startsWith("Button"))
            states << annotation.value("appearancestate").toString();
        // contains() gives a bool, so the sum counts the widgets that have a normal appearance.
        withAppearance += qpdfObject(json, annotation.value("object").toString()).value("/AP").toObject().contains("/N");
    }
    // The first radio must be /Off although both share one field: checking the second turns on
    // only the widget whose on state matches the value.
    EXPECT_EQ((QStringList{"/Yes", "/Off", secondRadio->exportValue().prepend('/')}), states);
    // Seven widgets against six field names, since each of the two radio buttons has an appearance
    // of its own.
    EXPECT_EQ(7, withAppearance);
}

TEST(PageFieldList, EditsRecordUndoAndTellDelegates)
{
    FormFile f(blankPdf());
    ASSERT_TRUE(f.doc);
    auto list = GXPDFPageFields::pdfObject(f.page);
    cocoa::UndoManager *undo = f.doc->undoManager();
    Recorder rec;
    list->addDelegate(&rec);
    // Ends the current undo group, so that the edits since the last step() are taken back by one
    // undo().
    auto step = [&] { undo->closeAutomaticGroup(); };

    // New field, undo removes it, redo adds it back.
    auto a = list->newPageFieldName(6, "a");
    step();
    EXPECT_EQ(QStringList{"add 1"}, rec.log);
    undo->undo();
    EXPECT_TRUE(list->pageFields().isEmpty());
    undo->redo();
    ASSERT_EQ(1, list->pageFields().size());
    // Compares pointers: redo puts back the very wrapper that was removed, so a reference taken
    // before the undo still names the field on the list.
    EXPECT_EQ(a, list->pageFields().first());

    // A field on no list: nothing recorded, nobody told.
    rec.log.clear();
    undo->removeAllActions();
    // Creates the field for the page without putting it on the page's list. It stays out until the
    // insert further down.
    auto loose = GXPDFPageField::pdfObjectKindBy("loose", 6, f.page);
    ASSERT_TRUE(loose);
    step();
    EXPECT_FALSE(undo->canUndo());
    EXPECT_TRUE(rec.log.isEmpty());
    EXPECT_EQ(1, list->pageFields().size());

    // Three added at once: one notice, one undo step.
    auto b = a->clone(f.page), c = a->clone(f.page), d = a->clone(f.page);
    // The clones all start with the name a. They are renamed before they are added, and as they
    // are on no list yet this gives no notice, so the log below holds only add 3.
    b->setName("b"), c->setName("c"), d->setName("d");
    list->addPageFields({b, c, d});
    step();
    EXPECT_EQ(QStringList{"add 3"}, rec.log);
    EXPECT_EQ((QStringList{"a", "b", "c", "d"}), names(list->pageFields()));
    undo->undo();
    EXPECT_EQ(QStringList{"a"}, names(list->pageFields()));
    // Brings b, c and d back, because the inserts below need b on the list as a position.
    undo->redo();

    // Insert before a field, and with no position at the end.
    rec.log.clear();
    list->insertPageFieldBeforePosition(loose, b);
    step();
    EXPECT_EQ((QStringList{"a", "loose", "b", "c", "d"}), names(list->pageFields()));
    auto e = a->clone(f.page);
    e->setName("e");
    list->insertPageFieldBeforePosition(e, nullptr);
    step();
    // Each insert sends one insert notice and no add notice, so a delegate has to handle both to
    // see every new field.
    EXPECT_EQ((QStringList{"insert 1 before", "insert 1 end"}), rec.log);
    EXPECT_EQ(QStringLiteral("e"), list->pageFields().last()->name());

    // Clear, and undo puts all back in their former order.
    const QStringList before = names(list->pageFields());
    EXPECT_TRUE(list->clear());
    step();
    EXPECT_TRUE(list->pageFields().isEmpty());
    undo->undo();
    EXPECT_EQ(before, names(list->pageFields()));

    // The saved file lists the fields of the page and only them.
    const QString out = f.save(QStringLiteral("edited.pdf"));
    QStringList saved = qpdfNames(out);
    // Both lists are sorted because only the set of names matters here, not the order in which
    // qpdf reports them.
    saved.sort();
    QStringList wanted = before;
    wanted.sort();
    // Would also fail if a field had been left in the form by the undone and redone edits above,
    // since those show in the file but not on the page's list.
    EXPECT_EQ(wanted, saved);

    // modifyPageFields with nothing still tells.
    rec.log.clear();
    list->modifyPageFields({});
    EXPECT_EQ(QStringList{"modify 0"}, rec.log);
    list->removeDelegate(&rec);
}

TEST(PageFieldList, TwoHundredFieldsAndTheCalculationOrder)
{
    FormFile f(blankPdf());
    ASSERT_TRUE(f.doc);
    auto list = GXPDFPageFields::pdfObject(f.page);
    for (int i = 1; i <= 200; ++i)
        ASSERT_TRUE(list->newPageFieldName(6, QString("t%1").arg(i)));
    // Index 199 is the last of the 200 fields, t200. After its removal the last one is t199, and
    // the wrapper kept here is added again later.
    auto t200 = list->pageFields().at(199);
    EXPECT_TRUE(list->removePageField(t200));
    EXPECT_EQ(199, list->pageFields().size());
    EXPECT_EQ(QStringLiteral("t199"), list->pageFields().last()->name());

    // A calculated field enters /CO once; one without a script never.
    auto calc = list->pageFields().at(0);
    // The script makes t1 a calculated field. It is already on the list at this point, and what
    // follows has to bring it into the order.
    calc->setJavaScriptKind(QStringLiteral("event.value = 2;"), 15);
    list->removePageField(calc);
    list->addPageField(calc);
    // The field was added back just before, and this asks once more for the same entry. The second
    // request must not make a duplicate.
    list->addFieldToAcroFormCaculateOrders(calc);
    // t200 has no script, so adding it back must leave the count at one.
    list->addPageField(t200);
    auto form = f.doc->docAcroForm();
    ASSERT_TRUE(form);
    ASSERT_TRUE(form->caculateOrders().has_value());
    EXPECT_EQ(1, form->caculateOrders()->size());
    const QString out = f.save(QStringLiteral("calc.pdf"));
    QByteArray co;
    qwtest::runTool("mutool", {"show", out, "trailer/Root/AcroForm/CO"}, &co);
    // Every entry of the array is a reference such as 5 0 R, so counting the letter R after a
    // space counts the entries.
    EXPECT_EQ(1, co.count(" R")) << co.constData();
    // Removing takes it out again.
    list->removePageField(calc);
    // Once the last calculated field is gone the order may be missing or empty. value_or accepts
    // both.
    EXPECT_TRUE(form->caculateOrders().value_or(GXPDFAcroForm::FieldList()).isEmpty());
}

TEST(PageFieldList, NewFieldNames)
{
    FormFile f(blankPdf());
    ASSERT_TRUE(f.doc);
    auto list = GXPDFPageFields::pdfObject(f.page);
    GXPDFFieldGroup *group = GXPDFFieldGroup::pdfObject(f.doc.get());
    // Sets up a gap (1 and 3 are taken, 2 is free), a child whose parent name has no field of its
    // own, and a taken place in a grid of names.
    for (const char *name : {"Text Field1", "Text Field3", "Check Box1.a", "Name.1.2"})
        ASSERT_TRUE(list->newPageFieldName(6, name));
    // last is set before each call because newFieldName itself changes the remembered kind, so the
    // cases would otherwise depend on their order. An unknown kind uses the base name of text
    // fields, which is why 9 also gives Text Field2.
    struct Case {
        const char *name;
        quint32 last, kind;
        const char *expected;
    } cases[] = {
        {"gap filled", 0, 6, "Text Field2"},
        {"child name takes the parent", 0, 2, "Check Box2"},
        {"signature", 0, 7, "Signature1"},
        {"unknown kind", 0, 9, "Text Field2"},
        {"first radio", 0, 3, "Group1"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        GXPDFFieldGroup::setLastNewFieldKind(c.last);
        EXPECT_EQ(QString(c.expected), group->newFieldName(c.kind));
    }
    // A radio right after a radio joins its group; after another kind, a new group.
    list->newPageFieldName(3, "Group1");
    GXPDFFieldGroup::setLastNewFieldKind(3);
    EXPECT_EQ(QStringLiteral("Group1"), group->newFieldName(3));
    // Called only for its side effect: it makes check box the last kind, so the next radio starts
    // Group2 instead of joining Group1.
    group->newFieldName(2);
    EXPECT_EQ(QStringLiteral("Group2"), group->newFieldName(3));
    // Localised base names.
    GXPDFFieldGroup::setFieldLocalizedNameLocalizedName("Button", "Knopf");
    EXPECT_EQ(QStringLiteral("Knopf1"), group->newFieldName(1));
    // The localised names are static, so the original is put back. Otherwise later tests would get
    // Knopf1 where they expect Button1.
    GXPDFFieldGroup::setFieldLocalizedNameLocalizedName("Button", "Button");
    EXPECT_THROW(GXPDFFieldGroup::setFieldLocalizedNameLocalizedName(QString(), "x"), std::logic_error);

    // Grid names skip taken ones.
    auto name = list->newPageFieldName(6, "Name");
    // Two rows of three columns. Name.1.2 is taken, so the first row moves on to 1, 3, 4, while
    // the second stays 1, 2, 3. Every row still gets its full number of names.
    EXPECT_EQ((QStringList{"Name.1.1", "Name.1.3", "Name.1.4", "Name.2.1", "Name.2.2", "Name.2.3"}),
              group->nameBoxByFieldRowColumn(name, 2, 3).value_or(QStringList()));
    EXPECT_TRUE(group->nameBoxByFieldRowColumn(name, 0, 3)->isEmpty());
    // The field itself is not in the answer, and neither is its namesake child Name.1.2. Only
    // another field with the very same name counts, as the twin shows next.
    EXPECT_TRUE(group->fieldsAtSameGroup(name).isEmpty());
    auto twin = name->clone(f.page);
    list->addPageField(twin);
    EXPECT_EQ(1, group->fieldsAtSameGroup(name).size());

    // 1,000 taken names, and no document at all: the search ends.
    for (int i = 1; i <= 1000; ++i)
        list->newPageFieldName(5, QString("List Box%1").arg(i));
    // All numbers from 1 to 1000 are taken, so the search must pass the last of them and has no
    // limit at 1000.
    EXPECT_EQ(QStringLiteral("List Box1001"), group->newFieldName(5));
    // A group without a document finds no names taken, so numbering starts at 1 instead of
    // failing.
    GXPDFFieldGroup none;
    EXPECT_EQ(QStringLiteral("Dropdown1"), none.newFieldName(4));
}

} // namespace page_field_list_tests
