#pragma once
// One widget of one form field on a page, as the form tools hold it. It
// keeps the chain to the field's control for this widget, the field and the
// widget's appearance block while it lives, made again after a change that
// can give the widget another field (a rename, an undo or redo, a move onto
// or off a page's list). Its setters record undo through registerUndoRedo,
// then write to the engine object that holds the value. Properties:
// GXPDFPageField+Properties.cpp.

#include "GXPDFField.h"
#include "attachment/GXPDFIdentity.h"

#include <QColor>
#include <QImage>
#include <QRectF>
#include <QString>
#include <QVariantMap>

#include <memory>
#include <optional>
#include <utility>

class GXPDFAP;
class GXPDFAction;
class GXPDFAdditionalActions;
class GXPDFChoiceItem;
class GXPDFFieldControl;
class GXPDFPageFields;

class GXPDFPageField : public GXPDFIdentity {
public:
    GXPDFPageField(nsVellum::IPDFPageField *pdfObject, std::shared_ptr<GXPDFPage> page);
    explicit GXPDFPageField(nsVellum::IPDFPageField *pdfObject);
    ~GXPDFPageField() override;

    using GXPDFIdentity::pdfObject;
    // A new field of the kind and name for the page, standing on no list
    // (no undo step, no notice); null when the engine refuses.
    static std::shared_ptr<GXPDFPageField> pdfObjectKindBy(const QString &name, quint32 kind,
                                                           const std::shared_ptr<GXPDFPage> &page);
    nsVellum::IPDFPageField *pdfPageField() const { return pdfObjectAs<nsVellum::IPDFPageField>(); }
    quint32 kind() const;
    bool equal(const GXPDFPageField *other) const { return other && ID() == other->ID(); }
    QString description() const;
    QString fieldKindDescription() const;
    static QString fieldKindDescription(quint32 kind);

    // The chain to the engine objects, made on first use and kept.
    std::shared_ptr<GXPDFFieldControl> fieldControl() const;
    std::shared_ptr<GXPDFField> field() const;
    std::shared_ptr<GXPDFAP> fieldAP() const;
    // After a change that can give widgets other fields (a rename, a field
    // added to or taken from a page, an undo or redo of one): every page
    // field makes its chain again on next use.
    static void fieldsRestructured();

    // Display space of the page.
    QRectF rect() const;
    void setRect(const QRectF &rect);
    void setPosition(const QPointF &point);

    std::shared_ptr<GXPDFPageField> clone(const std::shared_ptr<GXPDFPage> &page) const;
    bool resetField();

    void updateAppearance();
    const QVariantMap &graphicInfo() const { return m_graphicInfo; }
    void setGraphicInfo(const QVariantMap &info) { m_graphicInfo = info; }
    double resizeFontSize() const;
    void setResizeFontSize(double size) { m_resizeFontSize = size; }
    // A view has set the size its text shows at.
    bool hasResizeFontSize() const { return m_resizeFontSize > 0; }
    QString resizeFontName() const;
    void setResizeFontName(const QString &name) { m_resizeFontName = name; }
    // state: 0 normal, 1 rollover, 2 down; a premultiplied ARGB32 image at
    // twice the widget's scaled size; null without a form or a size.
    QImage formImageIsOn(quint32 state, bool isOn) const;

    void beforeExecuteUodoRedo() override {}
    void afterExecuteUndoRedo() override;

    // ---- properties (GXPDFPageField+Properties.cpp) ----
    QString name() const;
    void setName(const QString &name);
    QString toolTips() const;
    void setToolTips(const QString &text);
    QColor borderColor() const;
    void setBorderColor(const QColor &color);
    QColor fillColor() const;
    void setFillColor(const QColor &color);
    QString fontName() const;
    void setFontName(const QString &name);
    double fontSize() const;
    void setFontSize(double size);
    // fontName() and fontSize() from one reading of the default appearance.
    std::pair<QString, double> fontNameAndSize() const;
    QColor fontColor() const;
    void setFontColor(const QColor &color);
    // 0 beveled, 1 dashed, 2 inset, 3 solid, 4 underline.
    qint64 borderStyle() const;
    void setBorderStyle(qint64 style);
    double borderWidth() const;
    void setBorderWidth(double width);
    // 0 left, 1 centred, 2 right.
    qint64 alignment() const;
    void setAlignment(qint64 alignment);
    qint64 rotate() const;
    void setRotate(qint64 degrees);
    // 0 invert, 1 push, 2 outline, 3 none.
    qint64 highlightMode() const;
    void setHighlightMode(qint64 mode);
    qint64 innerShape() const;
    void setInnerShape(qint64 shape);
    bool isReadOnly() const;
    void setIsReadOnly(bool on);
    bool isRequired() const;
    void setIsRequired(bool on);
    bool isExported() const;
    void setIsExported(bool on);
    bool isLocked() const;
    void setIsLocked(bool on);
    bool isVisible() const;
    void setIsVisible(bool on);
    bool isPrinted() const;
    void setIsPrinted(bool on);
    bool isMultiline() const;
    void setIsMultiline(bool on);
    bool isPasswordDisplay() const;
    void setIsPasswordDisplay(bool on);
    bool isFileSelect() const;
    void setIsFileSelect(bool on);
    bool isScroller() const;
    void setIsScroller(bool on);
    bool isCombined() const;
    void setIsCombined(bool on);
    bool isRichText() const;
    void setIsRichText(bool on);
    bool isCheckSpelling() const;
    void setIsCheckSpelling(bool on);
    qint64 maxTextLength() const;
    void setMaxTextLength(qint64 length);
    bool isMultiSelect() const;
    void setIsMultiSelect(bool on);
    bool isAllowEdit() const;
    void setIsAllowEdit(bool on);
    bool isSort() const;
    void setIsSort(bool on);
    bool isCommitOnSelected() const;
    void setIsCommitOnSelected(bool on);
    bool isUnison() const;
    void setIsUnison(bool on);
    bool isFitBounds() const;
    void setIsFitBounds(bool on);
    bool isScaleProporitional() const;
    void setIsScaleProporitional(bool on);
    double iconScaleX() const;
    void setIconScaleX(double x);
    double iconScaleY() const;
    void setIconScaleY(double y);
    qint64 labelIconLocation() const;
    void setLabelIconLocation(qint64 location);
    qint64 iconScaleStyle() const;
    void setIconScaleStyle(qint64 style);
    QString mouseUpCaption() const;
    void setMouseUpCaption(const QString &caption);
    QString mouseOnCaption() const;
    void setMouseOnCaption(const QString &caption);
    QString mouseDownCaption() const;
    void setMouseDownCaption(const QString &caption);
    QImage mouseUpIcon() const;
    void setMouseUpIcon(const QImage &icon);
    QImage mouseOnIcon() const;
    void setMouseOnIcon(const QImage &icon);
    QImage mouseDownIcon() const;
    void setMouseDownIcon(const QImage &icon);

    // ---- actions and scripts (GXPDFPageField+Actions.cpp) ----
    // Slots 0-5 are the widget's triggers, the others the field's.
    using ActionList = QList<std::shared_ptr<GXPDFAction>>;
    std::shared_ptr<GXPDFAdditionalActions> actionList(qint64 slot);
    // Null when the slot has no action.
    std::optional<ActionList> actions(qint64 slot);
    bool setActionsKind(const std::optional<ActionList> &actions, qint64 slot);
    void clearAction(qint64 slot);
    bool addActionKind(const std::shared_ptr<GXPDFAction> &action, qint64 slot);
    bool modifyActionKind(const std::shared_ptr<GXPDFAction> &action, qint64 slot);
    bool removeActionKind(qint64 index, qint64 slot);
    QString javaScript(qint64 slot);
    void setJavaScriptKind(const QString &script, qint64 slot);

    // ---- a signature field's lock (GXPDFPageField+Actions.cpp) ----
    // The /Lock of a signature field: which fields signing makes read-only.
    struct SigFieldLock {
        quint32 lockState = 0; // GXPDFSigFieldLockAction
        QStringList names;
        bool operator==(const SigFieldLock &) const = default;
    };
    std::optional<SigFieldLock> sigFieldLock() const;
    // Null removes /Lock. One undo step.
    void setSigFieldLock(const std::optional<SigFieldLock> &lock);

    // ---- values and check states (GXPDFPageField+Values.cpp) ----
    QString value() const;
    void setValue(const QString &value);
    QString defaultValue() const;
    void setDefaultValue(const QString &value);
    QString exportValue() const;
    void setExportValue(const QString &value);
    bool isChecked() const;
    void setIsChecked(bool on);
    bool isDefaultChecked() const;
    void setIsDefaultChecked(bool on);
    QList<std::shared_ptr<GXPDFChoiceItem>> items() const;
    void setItems(const QList<std::shared_ptr<GXPDFChoiceItem>> &items);
    // Item indexes; null for a field that is no combo or list box.
    std::optional<QList<qint64>> selectedItems() const;
    void setSelectedItems(const QList<qint64> &indexes);
    qint64 defaultSelectedItem() const;
    void setDefaultSelectedItem(qint64 index);

private:
    // The widget's position among its field's controls; -1 when not found.
    qint64 controlIndex() const;
    void writeActions(qint64 slot, const ActionList &actions);

    mutable std::shared_ptr<GXPDFFieldControl> m_control;
    mutable std::shared_ptr<GXPDFAP> m_fieldAP;
    mutable quint64 m_chainGeneration = 0;
    std::shared_ptr<GXPDFAdditionalActions> m_widgetActions;
    std::shared_ptr<GXPDFAdditionalActions> m_fieldActions;
    QString m_exportValue;
    QVariantMap m_graphicInfo;
    QString m_resizeFontName;
    double m_resizeFontSize = 0;
};
