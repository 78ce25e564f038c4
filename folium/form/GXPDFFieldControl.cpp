/*
 * Answers questions about one control by asking its engine object, and hands out wrappers for the
 * field and widget it joins. Each engine call is guarded: without an engine object, getters give
 * false, 0, null or empty values and setters do nothing. The field and widget wrappers are made on
 * demand and then shared by later calls.
 */
#include "GXPDFFieldControl.h"

#include "GXPDFAnnotWidget.h"
#include "GXPDFField.h"
#include "values/strings/GXPDFString.h"

#include <vellum/Ref.h>

using nsVellum::Ref;

std::shared_ptr<GXPDFField> GXPDFFieldControl::field()
{
    // A null answer is not remembered, so a later call tries the engine again. Once made, the same
    // wrapper is returned for this control's lifetime, and the page is handed on when there is
    // one.
    if (!m_field && pdfFieldControl()) {
        auto engine = Ref<nsVellum::IPDFField>::adopt(pdfFieldControl()->GetField());
        if (engine)
            m_field = pdfPage() ? std::make_shared<GXPDFField>(engine.get(), pdfPage())
                                : std::make_shared<GXPDFField>(engine.get());
    }
    return m_field;
}

std::shared_ptr<GXPDFAnnotWidget> GXPDFFieldControl::widget()
{
    if (!m_widget && pdfFieldControl()) {
        auto engine = Ref<nsVellum::IPDFAnnotWidget>::adopt(pdfFieldControl()->GetWidget());
        if (engine)
            m_widget = pdfPage() ? std::make_shared<GXPDFAnnotWidget>(engine.get(), pdfPage())
                                 : std::make_shared<GXPDFAnnotWidget>(engine.get());
    }
    return m_widget;
}

quint32 GXPDFFieldControl::kind() const { return pdfFieldControl() ? pdfFieldControl()->GetKind() : 0; }

QString GXPDFFieldControl::exportValue() const
{
    return pdfFieldControl() ? GXPDFString::adoptedText(pdfFieldControl()->GetExportValue()) : QString();
}

QByteArray GXPDFFieldControl::checkedAPStatus() const
{
    auto bytes = Ref<nsVellum::IPDFByteString>::adopt(pdfFieldControl() ? pdfFieldControl()->GetCheckedAPStatus()
                                                                         : nullptr);
    // The length is passed explicitly, so zero bytes inside the string survive. QByteArray copies
    // the buffer, which lets the result outlive the engine string.
    return bytes ? QByteArray(bytes->GetBuffer(), qsizetype(bytes->GetLength())) : QByteArray();
}

bool GXPDFFieldControl::isChecked() const { return pdfFieldControl() && pdfFieldControl()->IsChecked(); }
bool GXPDFFieldControl::isDefaultChecked() const { return pdfFieldControl() && pdfFieldControl()->IsDefaultChecked(); }

std::shared_ptr<GXPDFFieldControl> GXPDFFieldControl::clone() const
{
    // The copy keeps this control's page but not its cached field and widget, which it looks up
    // for itself when asked.
    auto copy = Ref<nsVellum::IPDFFieldControl>::adopt(pdfFieldControl() ? pdfFieldControl()->Clone() : nullptr);
    if (!copy)
        return nullptr;
    return pdfPage() ? std::make_shared<GXPDFFieldControl>(copy.get(), pdfPage())
                     : std::make_shared<GXPDFFieldControl>(copy.get());
}

bool GXPDFFieldControl::isVisible() const { return pdfFieldControl() && pdfFieldControl()->IsVisible(); }

void GXPDFFieldControl::setIsVisible(bool visible)
{
    if (pdfFieldControl())
        pdfFieldControl()->SetIsVisible(visible);
}

bool GXPDFFieldControl::isLocked() const { return pdfFieldControl() && pdfFieldControl()->IsLocked(); }

void GXPDFFieldControl::setIsLocked(bool locked)
{
    if (pdfFieldControl())
        pdfFieldControl()->SetIsLocked(locked);
}
