#pragma once
// A form field of the document: its full name, flags, values and items, and
// one control per widget. The operations of one kind live in the category
// files (GXPDFField+Combo, +ListBox, +Text, +RadioBox); called on a field of
// another kind they throw GXPDFInternalInconsistencyException before the
// engine is reached.

#include "core/GXPDFPageObject.h"

#include <vellum/AcroForm.h>
#include <vellum/Ref.h>

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

#include <initializer_list>
#include <memory>

class GXPDFAdditionalActions;
class GXPDFChoiceItem;
class GXPDFFieldControl;
class GXPDFFont;
class GXPDFSigFieldLock;
class GXPDFSignature;

namespace nsVellum {
class IPDFFieldSig;
}

// Field kinds (nsVellum::FieldKind).
enum GXPDFPageFieldKind : quint32 {
    GXPDFPageFieldKindUnknown = 0, GXPDFPageFieldKindButton = 1, GXPDFPageFieldKindCheckBox = 2,
    GXPDFPageFieldKindRadioBox = 3, GXPDFPageFieldKindComboBox = 4, GXPDFPageFieldKindListBox = 5,
    GXPDFPageFieldKindTextBox = 6, GXPDFPageFieldKindSignature = 7,
};

class GXPDFField : public GXPDFPageObject {
public:
    explicit GXPDFField(nsVellum::IPDFField *pdfObject) : GXPDFPageObject(pdfObject) {}
    GXPDFField(nsVellum::IPDFField *pdfObject, std::shared_ptr<GXPDFPage> page)
        : GXPDFPageObject(pdfObject, std::move(page))
    {
    }
    nsVellum::IPDFField *pdfField() const { return pdfObjectAs<nsVellum::IPDFField>(); }
    // The kind views (the same engine object).
    nsVellum::IPDFFieldCombo *pdfFieldCombo() const { return pdfField(); }
    nsVellum::IPDFFieldListBox *pdfFieldListBox() const { return pdfField(); }
    nsVellum::IPDFFieldText *pdfFieldText() const { return pdfField(); }
    nsVellum::IPDFFieldRadioBox *pdfFieldRadioBox() const { return pdfField(); }

    // The engine's identity of the field; 0 without one.
    quint64 ID() const { return pdfField() ? pdfField()->GetID() : 0; }

    QString name() const;
    QString description() const;
    void setDescription(const QString &text);
    QString mappingName() const;
    void setMappingName(const QString &text);
    bool readOnlyStatus() const;
    void setReadOnlyStatus(bool on);
    bool requiredStatus() const;
    void setRequiredStatus(bool on);
    bool exportStatus() const;
    void setExportStatus(bool on);
    // Fetched on first use and kept.
    std::shared_ptr<GXPDFAdditionalActions> actions();
    quint32 kind() const;
    QList<std::shared_ptr<GXPDFFieldControl>> controls() const;
    bool resetField();
    QString defaultValue() const;
    void setDefaultValue(const QString &value);
    QString value() const;
    void setValue(const QString &value);
    std::shared_ptr<GXPDFField> clone() const;
    std::shared_ptr<GXPDFFont> font() const { return m_font; }
    double fontSize() const { return 10; }

    // Check boxes and radio buttons.
    bool toggleToOffStatus() const;
    void setToggleToOffStatus(bool on);
    bool checkControlIsChecked(qint64 index, bool checked);
    bool checkDefaultControl(qint64 index);
    // Radio buttons (GXPDFField+RadioBox).
    bool radioInUnisonStatus() const;
    void setRadioInUnisonStatus(bool on);

    // Combo and list boxes (GXPDFField+Combo).
    QList<std::shared_ptr<GXPDFChoiceItem>> items() const;
    void setItems(const QList<std::shared_ptr<GXPDFChoiceItem>> &items);
    qint64 defaultSelectedItem() const;
    void setDefaultSelectedItem(qint64 index);
    bool sortStatus() const;
    void setSortStatus(bool on);
    bool commitOnSelChangeStatus() const;
    void setCommitOnSelChangeStatus(bool on);
    // Combo boxes and text fields.
    bool spellCheckStatus() const;
    void setSpellCheckStatus(bool on);
    // Combo boxes.
    qint64 selectedIndex() const;
    void setSelectedIndex(qint64 index);
    bool editStatus() const;
    void setEditStatus(bool on);
    // List boxes (GXPDFField+ListBox).
    qint64 topVisibleIndex() const;
    void setTopVisibleIndex(qint64 index);
    QList<qint64> multiSelectIndexes() const;
    void setMultiSelectIndexes(const QList<qint64> &indexes);
    bool multiSelectStatus() const;
    void setMultiSelectStatus(bool on);

    // Text fields (GXPDFField+Text).
    qint64 maxLength() const;
    void setMaxLength(qint64 length);
    QString richTextString() const;
    void setRichTextString(const QString &text);
    bool multilineStatus() const;
    void setMultilineStatus(bool on);
    bool passwordStatus() const;
    void setPasswordStatus(bool on);
    bool fileSelectStatus() const;
    void setFileSelectStatus(bool on);
    bool scrollStatus() const;
    void setScrollStatus(bool on);
    bool comboStatus() const;
    void setComboStatus(bool on);
    bool richTextStatus() const;
    void setRichTextStatus(bool on);

    // Signature fields (GXPDFField+Signature); a field of another kind answers null.
    nsVellum::Ref<nsVellum::IPDFFieldSig> pdfFieldSig() const;
    std::shared_ptr<GXPDFSigFieldLock> fieldLock() const;
    // A fresh /Lock in place of any other; null for a field that is no
    // signature field.
    std::shared_ptr<GXPDFSigFieldLock> newFieldLock();
    void removeFieldLock();
    std::shared_ptr<GXPDFSignature> signatureValue() const;
    // A new signature dictionary whose Contents holds `size` bytes.
    std::shared_ptr<GXPDFSignature> newSignature(qint64 size);

protected:
    // Throws the kind assertion naming the operation, unit and line.
    void need(std::initializer_list<quint32> kinds, const char *method, const char *unit, int line) const;

private:
    std::shared_ptr<GXPDFAdditionalActions> m_actions;
    std::shared_ptr<GXPDFFont> m_font;
};

#define GXPDFFIELD_NEED(unit, ...) need({__VA_ARGS__}, __func__, unit, __LINE__)
