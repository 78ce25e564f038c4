#pragma once
// The model's own choice item, for items the user types in.

#include <vellum/AcroForm.h>
#include <vellum/Ref.h>

#include <QString>

namespace nsVellum {

class GXPDFChoiceItemImp final : public CPdfUnknown<IPDFChoiceItem> {
public:
    GXPDFChoiceItemImp(const QString &exportValue, const QString &text);

    // Lent: the strings stay the item's until the next call or its end.
    IPDFWideString *GetExportValue() override { return lent(m_exportValue, m_exportString); }
    bool SetExportValue(IPDFWideString *value) override;
    IPDFWideString *GetID() override { return lent(m_id, m_idString); }
    bool SetID(IPDFWideString *text) override;

    // Live items, for the tests of ownership.
    static int liveCount();

private:
    ~GXPDFChoiceItemImp() override;
    static IPDFWideString *lent(const QString &text, Ref<IPDFWideString> &held);

    QString m_exportValue;
    QString m_id;
    Ref<IPDFWideString> m_exportString;
    Ref<IPDFWideString> m_idString;
};

} // namespace nsVellum
