#pragma once
// The link between a field and one of its widgets: the widget's checked,
// visible and locked states and its export value. Its ID is the widget's.

#include "core/GXPDFPageObject.h"

#include <vellum/AcroForm.h>

#include <QByteArray>
#include <QString>

#include <memory>

class GXPDFAnnotWidget;
class GXPDFField;

class GXPDFFieldControl : public GXPDFPageObject {
public:
    explicit GXPDFFieldControl(nsVellum::IPDFFieldControl *pdfObject) : GXPDFPageObject(pdfObject) {}
    GXPDFFieldControl(nsVellum::IPDFFieldControl *pdfObject, std::shared_ptr<GXPDFPage> page)
        : GXPDFPageObject(pdfObject, std::move(page))
    {
    }
    nsVellum::IPDFFieldControl *pdfFieldControl() const { return pdfObjectAs<nsVellum::IPDFFieldControl>(); }

    quint64 ID() const { return pdfFieldControl() ? pdfFieldControl()->GetID() : 0; }
    // Made for the control's page on first use and kept.
    std::shared_ptr<GXPDFField> field();
    std::shared_ptr<GXPDFAnnotWidget> widget();
    quint32 kind() const;
    // The widget's on-state name; null when it has none.
    QString exportValue() const;
    QByteArray checkedAPStatus() const;
    bool isChecked() const;
    bool isDefaultChecked() const;
    std::shared_ptr<GXPDFFieldControl> clone() const;
    bool isVisible() const;
    void setIsVisible(bool visible);
    bool isLocked() const;
    void setIsLocked(bool locked);

private:
    std::shared_ptr<GXPDFField> m_field;
    std::shared_ptr<GXPDFAnnotWidget> m_widget;
};
