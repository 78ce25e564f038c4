// Creating, adding, inserting and removing the fields of a page, with undo
// and the document's calculation order kept in step.
#include "GXPDFPageFields.h"

#include "GXPDFAcroForm.h"
#include "annotation/GXPDFAnnotSupport.h"
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "GXPDFPageField.h"

#include <vellum/Ref.h>

#include <algorithm>
#include <vector>

using nsVellum::Ref;

namespace {
// The javaScript slot whose script decides whether a field belongs in the document's calculation
// order.
constexpr qint64 CalculateSlot = 15;

// Null for a null page and for a page without a document, so the calculation-order methods need
// only one test before they touch the form.
std::shared_ptr<GXPDFAcroForm> formOf(const std::shared_ptr<GXPDFPage> &page)
{
    GXPDFDocument *document = page ? page->pdfDocument() : nullptr;
    return document ? document->docAcroForm() : nullptr;
}
} // namespace

// Each call builds a new GXPDFPageField, so two wrappers of one engine field are different
// objects. Lookups in m_pageFields therefore have to go by ID(), not by pointer.
std::shared_ptr<GXPDFPageField> GXPDFPageFields::wrap(nsVellum::IPDFPageField *engine) const
{
    if (!engine)
        return nullptr;
    return pdfPage() ? std::make_shared<GXPDFPageField>(engine, pdfPage()) : std::make_shared<GXPDFPageField>(engine);
}

// The engine creates the field on its own list first, then the wrapper is appended to m_pageFields
// so that both lists end alike. A missing engine list or a refused creation gives a null engine,
// and the method leaves before anything is recorded or announced.
std::shared_ptr<GXPDFPageField> GXPDFPageFields::newPageFieldName(quint32 kind, const QString &name)
{
    nsVellum::IPDFPageFields *list = pdfPageFieldsObject();
    Ref<nsVellum::IPDFPageField> engine;
    annotsupport::withWide(name, [&](nsVellum::IPDFWideString *s) {
        engine = Ref<nsVellum::IPDFPageField>::adopt(list ? list->CreateField(kind, s) : nullptr);
        return bool(engine);
    });
    auto field = wrap(engine.get());
    if (!field)
        return nullptr;
    m_pageFields.append(field);
    registerUndoRedo(&GXPDFPageFields::removePageField, field);
    if (!m_isGroup)
        commitParams(&GXPDFPageFieldsDelegate::pdfPageFieldsAddFields, this, GXPDFPageFieldList{field});
    return field;
}

// Gets a detached field by creating it on the engine's list and taking it off again at once.
// m_pageFields is never touched, so the result can be handed to addPageField or
// insertPageFieldBeforePosition later.
std::shared_ptr<GXPDFPageField> GXPDFPageFields::createPageFieldName(quint32 kind, const QString &name)
{
    nsVellum::IPDFPageFields *list = pdfPageFieldsObject();
    Ref<nsVellum::IPDFPageField> engine;
    annotsupport::withWide(name, [&](nsVellum::IPDFWideString *s) {
        engine = Ref<nsVellum::IPDFPageField>::adopt(list ? list->CreateField(kind, s) : nullptr);
        return bool(engine);
    });
    // A non-null engine proves that list is non-null too, since the lambda creates nothing without
    // a list. The order of the two tests matters for that reason.
    if (!engine || !list->RemoveField(engine.get()))
        return nullptr;
    return wrap(engine.get());
}

// The caller's own wrapper goes into m_pageFields, while the returned one is a new wrapper around
// the field the engine answered with.
std::shared_ptr<GXPDFPageField> GXPDFPageFields::addPageField(const std::shared_ptr<GXPDFPageField> &field)
{
    nsVellum::IPDFPageFields *list = pdfPageFieldsObject();
    if (!field || !list)
        return nullptr;
    auto engine = Ref<nsVellum::IPDFPageField>::adopt(list->AddField(field->pdfPageField()));
    GXPDFPageField::fieldsRestructured();
    if (!engine)
        return nullptr;
    // Adding and removing are each other's inverse: removePageField registers addPageField in the
    // same way, with the same wrapper.
    registerUndoRedo(&GXPDFPageFields::removePageField, field);
    m_pageFields.append(field);
    // During a bulk edit the single notices are held back, and addPageFields sends one for the
    // whole list.
    if (!m_isGroup)
        commitParams(&GXPDFPageFieldsDelegate::pdfPageFieldsAddFields, this, GXPDFPageFieldList{field});
    addFieldToAcroFormCaculateOrders(field);
    return wrap(engine.get());
}

// Finds the place in m_pageFields and gives the engine the field standing there, so both lists
// change at the same spot. With A, B, C and position B, index is 1, the engine inserts before B,
// and the list becomes A, N, B, C.
std::shared_ptr<GXPDFPageField>
GXPDFPageFields::insertPageFieldBeforePosition(const std::shared_ptr<GXPDFPageField> &field,
                                               const std::shared_ptr<GXPDFPageField> &position)
{
    nsVellum::IPDFPageFields *list = pdfPageFieldsObject();
    if (!field || !list)
        return nullptr;
    // Starting at the size makes the end the default, both for a null position and for one that is
    // not on this page.
    qsizetype index = m_pageFields.size();
    for (qsizetype i = 0; position && i < m_pageFields.size(); ++i)
        if (m_pageFields[i]->ID() == position->ID()) {
            index = i;
            break;
        }
    // An index equal to the size has no field to stand before, so the engine gets null; reading
    // m_pageFields there would be out of range.
    nsVellum::IPDFPageField *before = index < m_pageFields.size() ? m_pageFields[index]->pdfPageField() : nullptr;
    auto engine = Ref<nsVellum::IPDFPageField>::adopt(list->InsertField(before, field->pdfPageField()));
    GXPDFPageField::fieldsRestructured();
    if (!engine)
        return nullptr;
    registerUndoRedo(&GXPDFPageFields::removePageField, field);
    m_pageFields.insert(index, field);
    if (!m_isGroup)
        commitParams(&GXPDFPageFieldsDelegate::pdfPageFieldsInsertFieldsPos, this, GXPDFPageFieldList{field},
                     position);
    addFieldToAcroFormCaculateOrders(field);
    return wrap(engine.get());
}

// The wrapper passed in may differ from the one in the list; the match is by ID(), and the list's
// entry is dropped by index.
bool GXPDFPageFields::removePageField(const std::shared_ptr<GXPDFPageField> &field)
{
    nsVellum::IPDFPageFields *list = pdfPageFieldsObject();
    if (!field || !list)
        return false;
    qsizetype index = -1;
    for (qsizetype i = 0; i < m_pageFields.size(); ++i)
        if (m_pageFields[i]->ID() == field->ID()) {
            index = i;
            break;
        }
    // The index is tested first, so a field that is not on this page never reaches the engine.
    if (index < 0 || !list->RemoveField(field->pdfPageField()))
        return false;
    GXPDFPageField::fieldsRestructured();
    registerUndoRedo(&GXPDFPageFields::addPageField, field);
    m_pageFields.removeAt(index);
    if (!m_isGroup)
        commitParams(&GXPDFPageFieldsDelegate::pdfPageFieldsRemoveFields, this, GXPDFPageFieldList{field});
    removeFieldFromAcroFormCaculateOrders(field);
    return true;
}

// Every addPageField call registers its own undo entry; the group around the loop joins them into
// one step. m_isGroup is on only for the loop, so the closing notice is the only one about the
// additions.
void GXPDFPageFields::addPageFields(const GXPDFPageFieldList &fields)
{
    beginUndoRedoGroup();
    m_isGroup = true;
    for (const auto &field : fields)
        addPageField(field);
    m_isGroup = false;
    endUndoRedoGroup();
    commitParams(&GXPDFPageFieldsDelegate::pdfPageFieldsAddFields, this, fields);
}

// Mirrors addPageFields: one undo group, silent single removals, then one notice carrying the
// whole list.
void GXPDFPageFields::removePageFields(const GXPDFPageFieldList &fields)
{
    beginUndoRedoGroup();
    m_isGroup = true;
    for (const auto &field : fields)
        removePageField(field);
    m_isGroup = false;
    endUndoRedoGroup();
    commitParams(&GXPDFPageFieldsDelegate::pdfPageFieldsRemoveFields, this, fields);
}

bool GXPDFPageFields::clear()
{
    nsVellum::IPDFPageFields *list = pdfPageFieldsObject();
    if (!list)
        return false;
    // A copy, because m_pageFields is emptied below while the undo entry and the delegates still
    // need the fields.
    const GXPDFPageFieldList former = m_pageFields;
    // The calculation order is read while the fields still stand in the tree.
    for (const auto &field : former)
        removeFieldFromAcroFormCaculateOrders(field);
    if (!list->RemoveAll())
        return false;
    GXPDFPageField::fieldsRestructured();
    registerUndoRedo(&GXPDFPageFields::addPageFields, former);
    commitParams(&GXPDFPageFieldsDelegate::pdfPageFieldsRemoveFields, this, former);
    m_pageFields.clear();
    return true;
}

// With A, B, C, D and the order D, B, at is 3, 1 and sorted is 1, 3. Place 1 receives D and place
// 3 receives B, giving A, D, C, B. The undo entry holds B, D, which run through the same steps
// restores A, B, C, D.
bool GXPDFPageFields::reorderPageFields(const GXPDFPageFieldList &order)
{
    nsVellum::IPDFPageFields *list = pdfPageFieldsObject();
    if (!list)
        return false;
    std::vector<qsizetype> at;
    std::vector<nsVellum::IPDFPageField *> engines;
    for (const auto &field : order) {
        qsizetype index = -1;
        for (qsizetype i = 0; field && i < m_pageFields.size(); ++i)
            if (m_pageFields[i]->ID() == field->ID()) {
                index = i;
                break;
            }
        // A null field, one not on the page or one named twice ends the call here, before the
        // engine or the list has changed.
        if (index < 0 || std::find(at.begin(), at.end(), index) != at.end())
            return false;
        at.push_back(index);
        engines.push_back(m_pageFields[index]->pdfPageField());
    }
    if (!list->ReorderFields(engines.data(), engines.size()))
        return false;
    std::vector<qsizetype> sorted = at;
    std::sort(sorted.begin(), sorted.end());
    GXPDFPageFieldList former;
    GXPDFPageFieldList moved;
    // former lists the fields by their present places, which is the order that undoes the move; it
    // must be read before the list is overwritten.
    for (qsizetype i : sorted)
        former.append(m_pageFields[i]);
    for (qsizetype i : at)
        moved.append(m_pageFields[i]);
    for (size_t i = 0; i < sorted.size(); ++i)
        m_pageFields[sorted[i]] = moved[qsizetype(i)];
    registerUndoRedo(&GXPDFPageFields::reorderPageFields, former);
    commitParams(&GXPDFPageFieldsDelegate::pdfPageFieldsModifyFields, this, moved);
    return true;
}

// Only a field with a calculate script joins, at the end of the order. A field already there is
// found by ID and the order is left as it is, so repeated calls add no duplicates.
void GXPDFPageFields::addFieldToAcroFormCaculateOrders(const std::shared_ptr<GXPDFPageField> &field)
{
    auto form = formOf(pdfPage());
    auto own = field ? field->field() : nullptr;
    if (!form || !own || field->javaScript(CalculateSlot).isEmpty())
        return;
    // A form with no order yet counts as having an empty one. This is a local list, so the change
    // takes effect only through setCaculateOrders.
    GXPDFAcroForm::FieldList order = form->caculateOrders().value_or(GXPDFAcroForm::FieldList());
    for (const auto &entry : order)
        if (entry && entry->ID() == own->ID())
            return;
    order.append(own);
    form->setCaculateOrders(order);
}

void GXPDFPageFields::removeFieldFromAcroFormCaculateOrders(const std::shared_ptr<GXPDFPageField> &field)
{
    auto form = formOf(pdfPage());
    auto own = field ? field->field() : nullptr;
    if (!form || !own)
        return;
    GXPDFAcroForm::FieldList order = form->caculateOrders().value_or(GXPDFAcroForm::FieldList());
    // Returns right after the first match, so the loop never goes on over shifted indexes, and an
    // order without the field is not written back.
    for (qsizetype i = 0; i < order.size(); ++i)
        if (order[i] && order[i]->ID() == own->ID()) {
            order.removeAt(i);
            form->setCaculateOrders(order);
            return;
        }
}

void GXPDFPageFields::clearAcroFormCaculateOrders()
{
    if (auto form = formOf(pdfPage()))
        form->setCaculateOrders({});
}
