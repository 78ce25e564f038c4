/*
 * Forwards the operations common to form fields to the engine field behind this wrapper and turns
 * the results into Qt types. Outgoing text goes through annotsupport::withWide, and incoming text
 * through GXPDFString::adoptedText. Engine objects are adopted into a Ref first and then wrapped
 * in a new shared object. Apart from kind(), the methods here use pdfField() without testing it,
 * so the wrapper needs an engine field. The check-box and radio operations test the kind before
 * they touch the engine.
 */
#include "GXPDFField.h"

#include "action/GXPDFAdditionalActions.h"
#include "annotation/GXPDFAnnotSupport.h"
#include "GXPDFFieldControl.h"

#include <vellum/Ref.h>

using nsVellum::Ref;

// Reads the kind afresh and passes on the caller's method name and line, which GXPDFFIELD_NEED
// picks up through __func__ and __LINE__. The macro therefore has to stand in the guarded method
// itself; in a helper it would report the helper.
void GXPDFField::need(std::initializer_list<quint32> kinds, const char *method, const char *unit, int line) const
{
    annotsupport::checkKind(kind(), kinds, method, "GXPDFField", unit, line);
}

QString GXPDFField::name() const { return GXPDFString::adoptedText(pdfField()->GetName()); }
QString GXPDFField::description() const { return GXPDFString::adoptedText(pdfField()->GetDescription()); }

void GXPDFField::setDescription(const QString &text)
{
    annotsupport::withWide(text, [&](nsVellum::IPDFWideString *s) { return pdfField()->SetDescription(s); });
}

QString GXPDFField::mappingName() const { return GXPDFString::adoptedText(pdfField()->GetMappingName()); }

void GXPDFField::setMappingName(const QString &text)
{
    annotsupport::withWide(text, [&](nsVellum::IPDFWideString *s) { return pdfField()->SetMappingName(s); });
}

bool GXPDFField::readOnlyStatus() const { return pdfField()->GetReadOnlyStatus(); }
void GXPDFField::setReadOnlyStatus(bool on) { pdfField()->SetReadOnlyStatus(on); }
bool GXPDFField::requiredStatus() const { return pdfField()->GetRequiredStatus(); }
void GXPDFField::setRequiredStatus(bool on) { pdfField()->SetRequiredStatus(on); }
bool GXPDFField::exportStatus() const { return pdfField()->GetExportStatus(); }
void GXPDFField::setExportStatus(bool on) { pdfField()->SetExportStatus(on); }

std::shared_ptr<GXPDFAdditionalActions> GXPDFField::actions()
{
    // Only a wrapper that was really made is kept. When the engine has no actions the member stays
    // null and the next call asks again.
    if (!m_actions) {
        auto engine = Ref<nsVellum::IPDFAdditionalActions>::adopt(pdfField()->GetAdditionalActions());
        if (engine)
            m_actions = std::make_shared<GXPDFAdditionalActions>(engine.get());
    }
    return m_actions;
}

// Unknown is in neither check-box nor radio list, so a wrapper without an engine field fails the
// kind check instead of reaching a null pointer.
quint32 GXPDFField::kind() const { return pdfField() ? pdfField()->GetKind() : GXPDFPageFieldKindUnknown; }

QList<std::shared_ptr<GXPDFFieldControl>> GXPDFField::controls() const
{
    QList<std::shared_ptr<GXPDFFieldControl>> result;
    auto list = Ref<nsVellum::IPDFFieldControlCollection>::adopt(pdfField()->GetControls());
    auto it = Ref<nsVellum::IPDFIterator<nsVellum::IPDFFieldControl *>>::adopt(list ? list->GetBegin() : nullptr);
    // Next() comes before the first Get(), so the iterator starts ahead of the first element. A
    // null collection leaves the iterator null and the result empty; null elements are skipped.
    while (it && it->Next())
        if (auto control = Ref<nsVellum::IPDFFieldControl>::adopt(it->Get()))
            result << std::make_shared<GXPDFFieldControl>(control.get());
    return result;
}

bool GXPDFField::resetField() { return pdfField()->ResetField(); }
QString GXPDFField::defaultValue() const { return GXPDFString::adoptedText(pdfField()->GetDefaultValue()); }

void GXPDFField::setDefaultValue(const QString &value)
{
    annotsupport::withWide(value, [&](nsVellum::IPDFWideString *s) { return pdfField()->SetDefaultValue(s); });
}

QString GXPDFField::value() const { return GXPDFString::adoptedText(pdfField()->GetValue()); }

void GXPDFField::setValue(const QString &value)
{
    annotsupport::withWide(value, [&](nsVellum::IPDFWideString *s) { return pdfField()->SetValue(s); });
}

std::shared_ptr<GXPDFField> GXPDFField::clone() const
{
    // The new wrapper starts with its own empty actions cache; nothing held by this one is carried
    // over.
    auto copy = Ref<nsVellum::IPDFField>::adopt(pdfField()->Clone());
    return copy ? std::make_shared<GXPDFField>(copy.get()) : nullptr;
}

bool GXPDFField::toggleToOffStatus() const
{
    GXPDFFIELD_NEED("GXPDFField", GXPDFPageFieldKindCheckBox, GXPDFPageFieldKindRadioBox);
    return pdfField()->GetToggleToOffStatus();
}

void GXPDFField::setToggleToOffStatus(bool on)
{
    GXPDFFIELD_NEED("GXPDFField", GXPDFPageFieldKindCheckBox, GXPDFPageFieldKindRadioBox);
    pdfField()->SetToggleToOffStatus(on);
}

bool GXPDFField::checkControlIsChecked(qint64 index, bool checked)
{
    GXPDFFIELD_NEED("GXPDFField", GXPDFPageFieldKindCheckBox, GXPDFPageFieldKindRadioBox);
    // The engine takes a 32-bit index, so the caller's index has to fit in one.
    return pdfField()->CheckControl(int32_t(index), checked);
}

bool GXPDFField::checkDefaultControl(qint64 index)
{
    GXPDFFIELD_NEED("GXPDFField", GXPDFPageFieldKindCheckBox, GXPDFPageFieldKindRadioBox);
    return pdfField()->CheckDefaultControl(int32_t(index));
}
