#pragma once
// The defaults of new fields of one kind: size, border, colours, font and,
// in the subclasses, the kind's own flags. Each record loads itself from
// the user defaults under its kind's key (first-use values when nothing,
// or nothing readable, is stored) and stores a field's properties there.

#include <QColor>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>

class GXPDFPageField;

// Stored-form keys; each value is its own name.
inline const QString kPDFFormItemTextFieldData = QStringLiteral("kPDFFormItemTextFieldData");
inline const QString kPDFFormItemCheckBoxData = QStringLiteral("kPDFFormItemCheckBoxData");
inline const QString kPDFFormItemRadioBoxData = QStringLiteral("kPDFFormItemRadioBoxData");
inline const QString kPDFFormItemListBoxData = QStringLiteral("kPDFFormItemListBoxData");
inline const QString kPDFFormItemComboBoxData = QStringLiteral("kPDFFormItemComboBoxData");
inline const QString kPDFFormItemButtonData = QStringLiteral("kPDFFormItemButtonData");
inline const QString kPDFFormItemSignatureData = QStringLiteral("kPDFFormItemSignatureData");

inline const QString kPDFFormItemFormItemSize = QStringLiteral("kPDFFormItemFormItemSize");
inline const QString kPDFFormItemBorderColor = QStringLiteral("kPDFFormItemBorderColor");
inline const QString kPDFFormItemBorderWidthStyle = QStringLiteral("kPDFFormItemBorderWidthStyle");
inline const QString kPDFFormItemFillColor = QStringLiteral("kPDFFormItemFillColor");
inline const QString kPDFFormItemBorderStyle = QStringLiteral("kPDFFormItemBorderStyle");
inline const QString kPDFFormItemPDFFontName = QStringLiteral("kPDFFormItemPDFFontName");
inline const QString kPDFFormItemPDFFontSize = QStringLiteral("kPDFFormItemPDFFontSize");
inline const QString kPDFFormItemPDFFontColor = QStringLiteral("kPDFFormItemPDFFontColor");
inline const QString kPDFFormItemTextFieldAlignment = QStringLiteral("kPDFFormItemTextFieldAlignment");
inline const QString kPDFFormItemTextFieldIsMultiLine = QStringLiteral("kPDFFormItemTextFieldIsMultiLine");
inline const QString kPDFFormItemTextFieldIsNotScroller = QStringLiteral("kPDFFormItemTextFieldIsNotScroller");
inline const QString kPDFFormItemTextFieldIsNotSpelling = QStringLiteral("kPDFFormItemTextFieldIsNotSpelling");
inline const QString kPDFFormItemCheckBoxInnerShape = QStringLiteral("kPDFFormItemCheckBoxInnerShape");
inline const QString kPDFFormItemRadioBoxInnderShape = QStringLiteral("kPDFFormItemRadioBoxInnderShape");
inline const QString kPDFFormItemRadioBoxIsInUnison = QStringLiteral("kPDFFormItemRadioBoxIsInUnison");
inline const QString kPDFFormItemListBoxIsCommitOnSelected = QStringLiteral("kPDFFormItemListBoxIsCommitOnSelected");
inline const QString kPDFFormItemListBoxIsMultiSelect = QStringLiteral("kPDFFormItemListBoxIsMultiSelect");
inline const QString kPDFFormItemListBoxIsSort = QStringLiteral("kPDFFormItemListBoxIsSort");
inline const QString kPDFFormItemComboBoxIsCommitOnSelected = QStringLiteral("kPDFFormItemComboBoxIsCommitOnSelected");
inline const QString kPDFFormItemComboBoxIsCustom = QStringLiteral("kPDFFormItemComboBoxIsCustom");
inline const QString kPDFFormItemComboBoxIsSort = QStringLiteral("kPDFFormItemComboBoxIsSort");
inline const QString kPDFFormItemButtonHighlightMode = QStringLiteral("kPDFFormItemButtonHighlightMode");
inline const QString kPDFFormItemButtonLabLocation = QStringLiteral("kPDFFormItemButtonLabLocation");

class MVFieldData {
public:
    MVFieldData();
    virtual ~MVFieldData() = default;
    MVFieldData(const MVFieldData &) = delete;
    MVFieldData &operator=(const MVFieldData &) = delete;

    virtual qint64 formItemType() const { return -1; }

    // Copies a field of the record's own kind into the record.
    void setFieldData(const std::shared_ptr<GXPDFPageField> &field);
    // Stores a field of the record's own kind under the kind's key.
    void writeFileWithFieldData(const std::shared_ptr<GXPDFPageField> &field) const;

    // The platform's size notation, "{240, 40}", and its reader (nullopt for anything else).
    static QString stringFromSize(const QSizeF &size);
    static std::optional<QSizeF> sizeFromString(const QString &text);

    QSizeF formItemSize;
    QColor formItemBorderColor;
    QColor formItemFillColor;
    QColor formItemPDFFontColor;
    qint64 formItemBorderWidthStyle = 1;
    qint64 formItemBorderStyle = 3;
    double formItemFontSize = 0;
    // Null: no font name.
    QString formItemFontName;

protected:
    struct FirstUse {
        QSizeF size;
        QColor borderColor;
        QColor fillColor;
        qint64 borderStyle;
        double fontSize;
    };
    // The kind's initialiser: the default font, then the stored record or the first-use values.
    void load(const QString &key, const FirstUse &firstUse);
    virtual QString defaultsKey() const { return QString(); }
    // The kind's own part: first use, stored, copied from a field, written.
    virtual void loadOwnFirstUse() {}
    virtual void loadOwn(const QVariantMap &) {}
    virtual void setOwn(const GXPDFPageField &) {}
    virtual void writeOwn(QVariantMap &, const GXPDFPageField &) const {}

private:
    bool takes(const std::shared_ptr<GXPDFPageField> &field) const;
};
