// The fill half of the page view's field layer: the field views' fill-mode
// events run the field's actions, toggle check boxes and radio buttons, take
// typed and chosen values into the model (each setter undoable), validate
// them, recalculate the fields that depend on them and move on with Tab.

#include "DocumentView/PageList/MVPageView.h"

#include "MVFieldBaseView.h"
#include "MVFieldComboBoxView.h"
#include "MVFieldListBoxView.h"
#include "MVFieldPasswordStore.h"
#include "MVFieldTextFieldView.h"
#include "MVFormConstants.h"

#include "FieldProperties/Formats/MVFormFormateDate.h"
#include "FieldProperties/Formats/MVFormFormateMgr.h"
#include "FieldProperties/MVJavaScript.h"
#include "fieldscript/MVJavaScriptData.h"
#include "action/GXPDFAction.h"
#include "document/GXPDFDocSecurity.h"
#include "document/GXPDFDocument.h"
#include "form/GXPDFField.h"
#include "form/GXPDFFieldGroup.h"
#include "form/GXPDFPageField.h"
#include "form/GXPDFPageFields.h"
#include "localization/MVLocalization.h"
#include "page/GXPDFPage.h"
#include "undo/UndoManager.h"

#include <QApplication>
#include <QHash>
#include <QKeyEvent>
#include <QMessageBox>
#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <cmath>

namespace {

// Each argument takes the first "%@" still left, so they go in by position: "Field %@ should match
// format %@" takes the name first, then the format. Once no mark is left, further arguments are
// dropped.
QString fillArguments(QString format, const QStringList &arguments)
{
    for (const QString &a : arguments) {
        const qsizetype at = format.indexOf(QStringLiteral("%@"));
        if (at < 0)
            break;
        format.replace(at, 2, a);
    }
    return format;
}

// An application-modal alert: no message text, the message as informative text, one "OK".
void showFillMessage(const QString &message, bool critical)
{
    QMessageBox box(critical ? QMessageBox::Critical : QMessageBox::NoIcon, QString(), QString(),
                    QMessageBox::NoButton, QApplication::activeWindow());
    box.setWindowModality(Qt::ApplicationModal);
    box.setInformativeText(message);
    box.addButton(getLocalizedString(QStringLiteral("OK")), QMessageBox::AcceptRole);
    box.exec();
}

// The number at the start of the text, 0 when there is none (as the C library reads it).
double leadingNumber(const QString &text)
{
    // The match is anchored at the start and ends at the first character that can't belong to a
    // number: "12.5 kg" gives 12.5, "1,234" gives 1, and "abc" or empty text gives 0.
    static const QRegularExpression number(
        QStringLiteral("^\\s*[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?"));
    const QRegularExpressionMatch m = number.match(text);
    if (!m.hasMatch())
        return 0;
    bool ok = false;
    const double v = m.captured(0).trimmed().toDouble(&ok);
    return ok ? v : 0;
}

// A single-precision number as its shortest text: 10, 20.01.
QString floatText(float value) { return QString::number(double(value), 'g', 7); }

// Null when the slot is empty; validation takes that as nothing to check, and
// evaluateFieldsWithPageField as a field that isn't calculated.
std::shared_ptr<MVJavaScriptData> fieldScript(const std::shared_ptr<GXPDFPageField> &field, qint64 slot,
                                              qint64 type)
{
    const QString script = field->javaScript(slot);
    if (script.isEmpty())
        return nullptr;
    return MVJavaScriptData::javaScriptDataWithJavaScriptStringFormatTypeCheckOnKeyStroke(script, type, true);
}

bool keyIsReturn(const QKeyEvent *key)
{
    return key && (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter);
}

QString shownValue(MVFieldBaseView *view)
{
    if (auto *text = dynamic_cast<MVFieldTextFieldView *>(view))
        return text->stringValue();
    if (auto *combo = dynamic_cast<MVFieldComboBoxView *>(view))
        return combo->stringValue();
    return QString();
}

void showValue(MVFieldBaseView *view, const QString &value)
{
    if (auto *text = dynamic_cast<MVFieldTextFieldView *>(view))
        text->setStringValue(value);
    else if (auto *combo = dynamic_cast<MVFieldComboBoxView *>(view))
        combo->setStringValue(value);
}

QList<qint64> rowsOf(const MVFieldListBoxView *view)
{
    QList<qint64> out;
    for (quint64 r : view->selectedRowNumbers())
        out.append(qint64(r));
    return out;
}

// With original set, the original security decides, and the present one stands in where there is
// none. A document with no security at all can be filled; a missing document can't.
bool canFillDocument(GXPDFDocument *document, bool original)
{
    if (!document)
        return false;
    const auto security = original && document->originalDocSecurity() ? document->originalDocSecurity()
                                                                         : document->docSecurity();
    return !security || security->canFillForm();
}

// Does nothing for a missing page, an empty list or a page without a field list. The fields go to
// this one page's list, which is why a radio group spread over pages is split by page before it
// comes here.
void commitFields(const std::shared_ptr<GXPDFPage> &page, const GXPDFPageFieldList &fields)
{
    if (!page || fields.isEmpty())
        return;
    if (auto list = GXPDFPageFields::pdfObject(page))
        list->modifyPageFields(fields);
}

} // namespace

// ---- permission ----

bool MVPageView::canFillForm() const
{
    return m_pdfPage && canFillDocument(m_pdfPage->pdfDocument(), false);
}

bool MVPageView::canFillFormAsOpened() const
{
    return m_pdfPage && canFillDocument(m_pdfPage->pdfDocument(), true);
}

void MVPageView::updateFieldViewsEnabled(bool canFill)
{
    const QList<MVFieldBaseView *> views = m_fieldViews;
    for (MVFieldBaseView *v : views)
        v->setFieldEnabled(canFill);
}

// ---- actions ----

void MVPageView::processActionList(const std::optional<QList<std::shared_ptr<GXPDFAction>>> &actions)
{
    if (!actions)
        return;
    // Copied: an action may change the field's own list (reset, show and hide).
    const QList<std::shared_ptr<GXPDFAction>> list = *actions;
    for (const auto &action : list)
        if (action)
            action->trigger();
}

// ---- the views' fill-mode events ----

void MVPageView::formViewMouseDownOnPreviewMode(const QVariantMap &info)
{
    if (!canFillForm())
        return;
    MVFieldBaseView *view = MVFormViewFromEvent(info);
    if (!view || !view->pdfPageField())
        return;
    // The guarded pointer turns null if changing the selection destroys the view, and it is tested
    // before each later use; the raw pointer would dangle.
    const QPointer<MVFieldBaseView> guard(view);
    if (!m_selectedFieldViews.contains(view)) {
        removeAllSelectedFieldViews();
        if (!guard)
            return;
        addSelectedFieldView(view);
    }
    // Slot 2 holds the mouse-down actions. The other handlers use 0 for enter, 1 for exit, 3 for
    // mouse up, 4 for focus and 5 for blur.
    if (guard && guard->pdfPageField())
        processActionList(guard->pdfPageField()->actions(2));
}

// A right click only moves the selection and runs no actions; a view that is already selected is
// left as it is.
void MVPageView::formViewRightMouseDownOnPreviewMode(const QVariantMap &info)
{
    if (!canFillForm())
        return;
    MVFieldBaseView *view = MVFormViewFromEvent(info);
    if (!view || m_selectedFieldViews.contains(view))
        return;
    const QPointer<MVFieldBaseView> guard(view);
    removeAllSelectedFieldViews();
    if (guard)
        addSelectedFieldView(view);
}

// The state changes first and the mouse-up actions run last, so an action sees the new state. A
// read-only check box or radio button keeps its state but still runs its actions.
void MVPageView::formViewMouseUpOnPreviewMode(const QVariantMap &info)
{
    if (!canFillForm())
        return;
    MVFieldBaseView *view = MVFormViewFromEvent(info);
    if (!view || !view->pdfPageField())
        return;
    const std::shared_ptr<GXPDFPageField> field = view->pdfPageField();
    if (view->isCheckBoxView() && !view->readOnlyOnPreviewMode()) {
        // The model is toggled first and the mark is drawn from what the model then reports, so
        // view and field agree even if the setter doesn't take the change.
        field->setIsChecked(!field->isChecked());
        view->setWantsInnerShape(field->isChecked());
        commitFields(field->pdfPage(), {field});
    } else if (view->isRadioBoxView() && !view->readOnlyOnPreviewMode()) {
        // Clicking a radio button that is already on leaves it on and only sets its mark again; it
        // goes off here when another button of its group is picked.
        if (!field->isChecked()) {
            GXPDFDocument *document = m_pdfPage ? m_pdfPage->pdfDocument() : nullptr;
            GXPDFFieldGroup *groups = GXPDFFieldGroup::pdfObject(document);
            GXPDFPageFieldList group = groups ? groups->fieldsAtSameGroup(field) : GXPDFPageFieldList();
            // The button that was on is turned off through its own setter first, so
            // that one undo step takes the pick back and turns that button on again.
            cocoa::UndoManager *undo = document ? document->undoManager() : nullptr;
            if (undo)
                undo->beginUndoGrouping();
            for (const auto &w : group)
                if (w && w->ID() != field->ID() && w->isChecked())
                    w->setIsChecked(false);
            field->setIsChecked(true);
            if (undo)
                undo->endUndoGrouping();
            view->setWantsInnerShape(field->isChecked());
            // The group's buttons, page by page, so that each page's views re-read.
            group.prepend(field);
            // Keeps the pages in the order they first appear, since a QHash has no fixed order,
            // and holds the shared pointers that commitFields needs while the hash is keyed by raw
            // ones.
            QList<std::shared_ptr<GXPDFPage>> pages;
            QHash<GXPDFPage *, GXPDFPageFieldList> byPage;
            QSet<quint64> seen;
            for (const auto &w : group) {
                // The picked button was put in front and may be in the group list as well, so IDs
                // already seen are skipped and it is committed once.
                if (!w || !w->pdfPage() || seen.contains(w->ID()))
                    continue;
                seen.insert(w->ID());
                if (!byPage.contains(w->pdfPage().get()))
                    pages.append(w->pdfPage());
                byPage[w->pdfPage().get()].append(w);
            }
            for (const auto &page : pages)
                commitFields(page, byPage.value(page.get()));
        } else {
            view->setWantsInnerShape(true);
        }
    }
    processActionList(field->actions(3));
}

void MVPageView::formViewMouseEnterOnPreviewMode(const QVariantMap &info)
{
    if (MVFieldBaseView *view = MVFormViewFromEvent(info); view && view->pdfPageField())
        processActionList(view->pdfPageField()->actions(0));
}

void MVPageView::formViewMouseExitOnPreviewMode(const QVariantMap &info)
{
    if (MVFieldBaseView *view = MVFormViewFromEvent(info); view && view->pdfPageField())
        processActionList(view->pdfPageField()->actions(1));
}

void MVPageView::formViewOnFocusOnPreviewMode(const QVariantMap &info)
{
    if (MVFieldBaseView *view = MVFormViewFromEvent(info); view && view->pdfPageField())
        processActionList(view->pdfPageField()->actions(4));
}

// Leaving a field settles it in a fixed order: the shown value is checked, then stored or put
// back; the blur actions run; dependent fields are recalculated if the value stands; last, the
// group's views on this page are re-read and committed. The actions come before the calculation,
// so totals use the values the actions leave behind.
void MVPageView::formViewOnBlurOnPreviewMode(const QVariantMap &info)
{
    MVFieldBaseView *view = MVFormViewFromEvent(info);
    if (!view || !view->pdfPageField())
        return;
    const QPointer<MVFieldBaseView> guard(view);
    // Holding the field here keeps it alive through the messages, actions and calculation below,
    // even if its view goes.
    const std::shared_ptr<GXPDFPageField> field = view->pdfPageField();
    // A read-only field is never written, whatever its editor shows.
    const bool writable = !field->isReadOnly() && canFillForm();
    bool valid = true;
    if (view->isComboBoxView() || view->isTextFieldView()) {
        // Clearing valid also keeps a field that may not change from starting a recalculation; its
        // editor goes back to the stored value.
        if (!writable) {
            valid = false;
            showValue(view, MVFieldPasswordStore::fieldValue(*field));
        } else if (processValidate(field)) {
            if (!guard)
                return;
            const QString typed = shownValue(view);
            // Password text goes through the password store, and the calculation reads it back
            // through the same store. Other text is set only when it differs, so leaving an
            // untouched field adds no undo step.
            if (view->isTextFieldView() && field->isPasswordDisplay())
                MVFieldPasswordStore::setValue(*field, typed);
            else if (field->value() != typed)
                field->setValue(typed);
        } else {
            valid = false;
            // A failed check puts up a modal message, which runs its own event loop, so the view
            // may be gone by now.
            if (!guard)
                return;
            showValue(view, MVFieldPasswordStore::fieldValue(*field));
        }
    } else if (view->isListBoxView()) {
        auto *list = static_cast<MVFieldListBoxView *>(view);
        if (writable && pageFieldIfNeedUpdate(view))
            field->setSelectedItems(rowsOf(list));
        valid = writable;
    }
    processActionList(field->actions(5));
    if (valid)
        processCalclate(field);

    // The group re-read in place, then committed.
    GXPDFFieldGroup *groups = GXPDFFieldGroup::pdfObject(m_pdfPage ? m_pdfPage->pdfDocument() : nullptr);
    // The field goes first so that it is re-read even without a group; the ID set then drops its
    // second appearance in the group.
    GXPDFPageFieldList group{field};
    if (groups)
        group += groups->fieldsAtSameGroup(field);
    GXPDFPageFieldList commit{field};
    QSet<quint64> seen;
    for (const auto &w : group) {
        if (!w || seen.contains(w->ID()))
            continue;
        seen.insert(w->ID());
        // Other group members without a view here, such as those on another page, are neither
        // re-read nor added to the commit.
        MVFieldBaseView *v = fieldView(w);
        if (!v)
            continue;
        // The mode is read before the view is set up afresh and put back afterwards, so a view
        // being filled stays in fill mode.
        const qint64 mode = v->formMode();
        v->initWithPageField(w);
        v->setFormMode(mode);
        if (w->ID() != field->ID())
            commit.append(w);
    }
    if (auto list = m_fieldsList.lock())
        list->modifyPageFields(commit);
}

void MVPageView::formViewCommonKeyDownOnPreviewMode(const QVariantMap &info)
{
    if (!canFillForm())
        return;
    MVFieldBaseView *view = MVFormViewFromEvent(info);
    const MVFormEventRef ref = info.value(MVFormViewKeyDownEvent).value<MVFormEventRef>();
    const auto *key = dynamic_cast<const QKeyEvent *>(ref.get());
    if (!key)
        return;
    if (key->key() == Qt::Key_Tab && !(key->modifiers() & Qt::ShiftModifier)) {
        if (m_fieldViews.isEmpty())
            return;
        // The position is taken before the selection is dropped, because that may change the list.
        // An unknown view gives -1, which starts the search at the first view.
        const qsizetype from = view ? m_fieldViews.indexOf(view) : -1;
        removeAllSelectedFieldViews();
        // The next view that takes input, wrapping within the page.
        const qsizetype n = m_fieldViews.size();
        // With 3 views and from at 2, the steps try 0, 1 and then 2 itself, so a lone usable view
        // gets the selection back. With from at -1 they try 0, 1, 2. If none takes input, nothing
        // is selected.
        for (qsizetype step = 1; step <= n; ++step) {
            const qsizetype at = from < 0 ? step - 1 : (from + step) % n;
            if (at >= n)
                break;
            MVFieldBaseView *next = m_fieldViews.at(at);
            const auto field = next->pdfPageField();
            if (!field || !next->isFieldEnabled() || !next->visableOnPreviewMode() || next->isHidden()
                || next->readOnlyOnPreviewMode() || field->isReadOnly())
                continue;
            addSelectedFieldView(next);
            break;
        }
        return;
    }
    if (!view)
        return;
    const QPointer<MVFieldBaseView> guard(view);
    switch (view->formType()) {
    case GXPDFPageFieldKindCheckBox:
        // Return doesn't toggle the box; it only sets the mark again from the model.
        if (keyIsReturn(key) && view->pdfPageField())
            view->setWantsInnerShape(view->pdfPageField()->isChecked());
        break;
    case GXPDFPageFieldKindRadioBox:
        if (view->pdfPageField())
            view->setWantsInnerShape(view->pdfPageField()->isChecked());
        if (!(m_selectedFieldViews.size() == 1 && m_selectedFieldViews.first() == view)) {
            removeAllSelectedFieldViews();
            if (guard)
                addSelectedFieldView(view);
        }
        break;
    case GXPDFPageFieldKindComboBox:
        if (keyIsReturn(key)) {
            removeAllSelectedFieldViews();
            if (guard)
                addSelectedFieldView(view);
        }
        break;
    case GXPDFPageFieldKindListBox:
        if (keyIsReturn(key))
            removeAllSelectedFieldViews();
        break;
    case GXPDFPageFieldKindTextBox:
        // Return drops the selection only in text mode 0; in the other modes this handler leaves
        // the key alone.
        if (keyIsReturn(key) && static_cast<MVFieldTextFieldView *>(view)->textMode() == 0)
            removeAllSelectedFieldViews();
        break;
    default: break;
    }
}

void MVPageView::comboBoxSelectedItemClickedOnPreviewMode(const QVariantMap &info)
{
    MVFieldBaseView *view = MVFormViewFromEvent(info);
    // Without the commit-on-select flag nothing is done here, and the choice stays in the view
    // until the blur handler stores it.
    if (view && view->pdfPageField() && view->pdfPageField()->isCommitOnSelected())
        removeAllSelectedFieldViews();
}

void MVPageView::listBoxSelectedItemClickedOnPreviewMode(const QVariantMap &info)
{
    comboBoxSelectedItemClickedOnPreviewMode(info);
}

void MVPageView::pdfPageFieldSetCalculateJavaScript(GXPDFPageField *field, QString)
{
    if (!field)
        return;
    // The raw pointer is matched by ID to the document's shared pointer, which processCalclate
    // needs; a field that isn't found is ignored.
    for (const auto &f : allFieldsWithDocument())
        if (f && f->ID() == field->ID()) {
            processCalclate(f);
            return;
        }
}

// ---- validation ----

bool MVPageView::processValidate(const std::shared_ptr<GXPDFPageField> &field)
{
    if (!field)
        return true;
    const quint32 kind = field->kind();
    if (kind != GXPDFPageFieldKindComboBox && kind != GXPDFPageFieldKindTextBox)
        return true;
    MVFieldBaseView *view = fieldView(field);
    // On blur the text is checked before it is stored, so the shown text is preferred to the
    // model's value. Without a view on this page the stored value is checked.
    const QString value = view ? shownValue(view) : field->value();
    // A format failure skips the range check, so the user gets one message rather than two.
    return stringValueIsValidateFormat(field, value) && stringValueIsValidateJS(field, value);
}

bool MVPageView::stringValueIsValidateFormat(const std::shared_ptr<GXPDFPageField> &field, const QString &value)
{
    const auto mgr = MVJavaScript::share()->formateMgr(field.get());
    if (!mgr || mgr->formateType() == MVFormFormateTypeNone || !mgr->formateClass())
        return true;
    // An empty result from the formatter marks text that doesn't fit. Any other result passes, and
    // the formatted text itself isn't kept.
    if (!mgr->formateClass()->formatStringWithString(value).isEmpty())
        return true;
    if (mgr->formateType() == MVFormFormateTypeDate) {
        const auto date = std::dynamic_pointer_cast<MVFormFormateDate>(mgr->formateClass());
        showFillMessage(fillArguments(getLocalizedString(QStringLiteral(
                                          "Invalid date/time: please ensure that the date/time exists. Field %@ "
                                          "should match format %@")),
                                      {field->name(), date ? date->dateFormat() : QString()}),
                        true);
    } else {
        showFillMessage(
            fillArguments(getLocalizedString(QStringLiteral("The value entered does not match the format of the field (%@)")),
                          {field->name()}),
            true);
    }
    return false;
}

bool MVPageView::stringValueIsValidateJS(const std::shared_ptr<GXPDFPageField> &field, const QString &value)
{
    const auto data = fieldScript(field, MVFieldScriptSlotValidate, MVFieldScriptTypeValidate);
    if (!data || data->validateType() != MVValidateTypeRange || !data->hasValidateRangeMin()
        || !data->hasValidateRangeMax())
        return true;
    // Limits and value are all cut to single precision, so a typed 20.01 rounds the same way as a
    // limit of 20.01 and counts as equal. The limits may come in either order: 10 and 1 accept 1
    // to 10. Text without a leading number is tested as 0, which 1 to 10 refuses.
    const float a = float(data->validateRangeMinValue());
    const float b = float(data->validateRangeMaxValue());
    const float low = std::min(a, b), high = std::max(a, b);
    const float v = float(leadingNumber(value));
    if (v >= low && v <= high)
        return true;
    showFillMessage(fillArguments(getLocalizedString(QStringLiteral(
                                      "Invalid value: must be greater than or equal to %@ and less than or equal to %@.")),
                                  {floatText(low), floatText(high)}),
                    false);
    return false;
}

// ---- calculation ----

QStringList MVPageView::evaluateFieldsWithPageField(const std::shared_ptr<GXPDFPageField> &field) const
{
    if (!field)
        return {};
    const auto data = fieldScript(field, MVFieldScriptSlotCalculate, MVFieldScriptTypeCalculate);
    if (!data || data->calculateType() != MVCalculateTypeEvaluate)
        return {};
    return data->evaluateFields();
}

// The list runs page by page, so a lookup by name that stops at the first match takes the field on
// the earliest page.
GXPDFPageFieldList MVPageView::allFieldsWithDocument() const
{
    GXPDFPageFieldList out;
    GXPDFDocument *document = m_pdfPage ? m_pdfPage->pdfDocument() : nullptr;
    if (!document)
        return out;
    const long pages = document->pageCount();
    for (long i = 0; i < pages; ++i) {
        const auto page = document->pageAtIndex(i);
        const auto list = page ? GXPDFPageFields::pdfObject(page) : nullptr;
        if (list)
            out += list->pageFields();
    }
    return out;
}

GXPDFPageFieldList MVPageView::allFieldsByName(const QString &name) const
{
    GXPDFPageFieldList out;
    for (const auto &f : allFieldsWithDocument())
        if (f && f->name() == name)
            out.append(f);
    return out;
}

// Recalculates in two passes: first the fields that name the changed one, then, round by round,
// those that name a field just recalculated. If A changes, B sums A and C sums B, the first pass
// sets B and the second sets C, even when C comes before B in the document. The result lists the
// fields in the order they were handled.
GXPDFPageFieldList MVPageView::processCalclate(const std::shared_ptr<GXPDFPageField> &changed)
{
    GXPDFPageFieldList result;
    if (!changed)
        return result;
    const GXPDFPageFieldList all = allFieldsWithDocument();
    // Each widget's evaluate list, read once per change.
    QList<QStringList> names;
    names.reserve(all.size());
    bool any = false;
    for (const auto &f : all) {
        // An entry is added for a null field too, so that names and all stay in step by index.
        names.append(evaluateFieldsWithPageField(f));
        any = any || !names.last().isEmpty();
    }
    if (!any)
        return result;
    QSet<quint64> calculated;
    QSet<QString> recalculatedNames;
    const auto calculate = [&](qsizetype i) {
        setCalculateResult(all.at(i), names.at(i));
        // Widgets are ticked off by ID but matched by name, because formulas refer to names and
        // several widgets can share one.
        calculated.insert(all.at(i)->ID());
        recalculatedNames.insert(all.at(i)->name());
        result.append(all.at(i));
    };
    const QString changedName = changed->name();
    for (qsizetype i = 0; i < all.size(); ++i) {
        if (!all.at(i) || names.at(i).isEmpty())
            continue;
        // A changed field with a formula of its own is recalculated as well. The pass stops there,
        // but its name is now among the recalculated ones, so later fields that name it are picked
        // up by the loop below.
        if (all.at(i)->ID() == changed->ID()) {
            calculate(i);
            break;
        }
        if (names.at(i).contains(changedName))
            calculate(i);
    }
    // Totals of totals: what names a recalculated field follows it, each widget once.
    for (bool more = true; more;) {
        more = false;
        for (qsizetype i = 0; i < all.size(); ++i) {
            // Skipping widgets already calculated is also what ends the rounds when two totals
            // name each other.
            if (!all.at(i) || names.at(i).isEmpty() || calculated.contains(all.at(i)->ID()))
                continue;
            const bool depends = std::any_of(names.at(i).cbegin(), names.at(i).cend(),
                                             [&](const QString &n) { return recalculatedNames.contains(n); });
            if (depends) {
                calculate(i);
                more = true;
            }
        }
    }
    return result;
}

// Six decimals are printed, then trimmed: 12.500000 becomes 12.5, and 100.000000 becomes "100."
// and then 100. The point goes last because it stops the trimming from eating the zeros of 100 and
// shows how long the whole part is.
QString MVPageView::calculateResultText(double result)
{
    QString text = QString::asprintf("%lf", result);
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    // With 16 or more characters before the point, a minus sign included, the number is written
    // with an exponent: 1e15 becomes 1.000000E+15.
    if (text.indexOf(QLatin1Char('.')) >= 16)
        text = QString::asprintf("%E", result);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

void MVPageView::setCalculateResult(const std::shared_ptr<GXPDFPageField> &field, const QStringList &names)
{
    if (!field)
        return;
    const auto data = fieldScript(field, MVFieldScriptSlotCalculate, MVFieldScriptTypeCalculate);
    const qint64 kind = data ? data->calculateEvaluateType() : -1;
    const GXPDFPageFieldList all = allFieldsWithDocument();
    QList<double> values;
    for (const QString &name : names) {
        // Each name stands for the first field that carries it; a name without a match is left out
        // and doesn't count in an average.
        const auto it = std::find_if(all.cbegin(), all.cend(), [&](const auto &f) { return f && f->name() == name; });
        if (it == all.cend())
            continue;
        const quint32 k = (*it)->kind();
        // Empty or non-numeric text counts as 0 and still takes part: 4, empty and 8 average to 4
        // and multiply to 0.
        if (k >= GXPDFPageFieldKindCheckBox && k <= GXPDFPageFieldKindTextBox)
            values.append(leadingNumber(MVFieldPasswordStore::fieldValue(**it)));
    }
    double r = 0;
    if (!values.isEmpty()) {
        // Kind 0 is the smallest value, 1 the sum, 2 the product, 3 the average and 4 the largest.
        // Any other kind, like an empty list of values, leaves 0.
        switch (kind) {
        case 0: r = *std::min_element(values.cbegin(), values.cend()); break;
        case 4: r = *std::max_element(values.cbegin(), values.cend()); break;
        case 1:
        case 3:
            for (double v : values)
                r += v;
            if (kind == 3)
                r /= double(values.size());
            break;
        case 2:
            r = 1;
            for (double v : values)
                r *= v;
            break;
        default: break;
        }
    }
    const QString text = calculateResultText(r);
    const quint32 fieldKind = field->kind();
    // Only text fields and combo boxes take the result; processCalclate still counts another kind
    // as recalculated, so fields that name it are handled too.
    if (fieldKind != GXPDFPageFieldKindTextBox && fieldKind != GXPDFPageFieldKindComboBox)
        return;
    // Equal text isn't set again, so an unchanged total adds no undo step.
    if (field->value() != text)
        field->setValue(text);
    // The view shows the new value before the appearance is written from it.
    const auto page = field->pdfPage();
    if (page.get() == m_pdfPage.get())
        if (MVFieldBaseView *v = fieldView(field)) {
            const qint64 mode = v->formMode();
            const bool selected = v->needSelectViewOnPreviewMode();
            v->initWithPageField(field);
            v->setFormMode(mode);
            if (selected && m_selectedFieldViews.contains(v))
                v->setNeedSelectViewOnPreviewMode(true);
        }
    commitFields(page, {field});
}

bool MVPageView::pageFieldIfNeedUpdate(MVFieldBaseView *view) const
{
    if (!view || !view->pdfPageField())
        return false;
    const auto field = view->pdfPageField();
    if (view->isComboBoxView() || view->isTextFieldView())
        return field->value() != shownValue(view);
    if (view->isListBoxView()) {
        const QList<qint64> rows = rowsOf(static_cast<MVFieldListBoxView *>(view));
        if (rows.isEmpty())
            return false;
        // A field with no stored selection counts as an empty list, so any selected row is then a
        // change.
        const QList<qint64> items = field->selectedItems().value_or(QList<qint64>());
        return std::any_of(rows.cbegin(), rows.cend(), [&](qint64 r) { return !items.contains(r); });
    }
    return false;
}
