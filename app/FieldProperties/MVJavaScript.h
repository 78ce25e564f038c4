#pragma once
// Where a field's Format, Validate and Calculate settings meet the script
// text stored in the field: format managers to script objects and back,
// validate and calculate scripts from single settings, kinds read back out
// of stored text, and the format manager of a field. The script text is the
// script library's; nothing here looks inside it.

#include <QString>

#include <memory>

class GXPDFPageField;
class MVFormFormateMgr;
class MVJavaScriptData;

// The field's script slots.
enum MVFieldScriptSlot : qint64 {
    MVFieldScriptSlotKeystroke = 12,
    MVFieldScriptSlotFormat = 13,
    MVFieldScriptSlotValidate = 14,
    MVFieldScriptSlotCalculate = 15,
};

// Script types of the script library.
enum MVFieldScriptType : qint64 {
    MVFieldScriptTypeFormat = 0,
    MVFieldScriptTypeValidate = 1,
    MVFieldScriptTypeCalculate = 2,
};

// Validate kinds 0 range, 1 custom; calculate kinds 0 evaluate, 1 simplified
// field notation, 2 custom; 100 for a field without such a script.
enum MVFieldScriptKind : qint64 {
    MVValidateTypeRange = 0,
    MVValidateTypeCustom = 1,
    MVCalculateTypeEvaluate = 0,
    MVCalculateTypeSimplifiedField = 1,
    MVCalculateTypeCustom = 2,
    MVFieldScriptKindNone = 100,
};

class MVJavaScript {
public:
    static MVJavaScript *share();

    // Null when the format slot holds text that reads as no format kind.
    std::shared_ptr<MVFormFormateMgr> formateMgr(GXPDFPageField *field) const;
    std::shared_ptr<MVFormFormateMgr> noneFormateMgr() const;
    std::shared_ptr<MVFormFormateMgr> numberFormateMgr(const MVJavaScriptData &data) const;
    std::shared_ptr<MVFormFormateMgr> percentFormateMgr(const MVJavaScriptData &data) const;
    std::shared_ptr<MVFormFormateMgr> dateFormateMgr(const MVJavaScriptData &data) const;
    std::shared_ptr<MVFormFormateMgr> timeFormateMgr(const MVJavaScriptData &data) const;
    std::shared_ptr<MVFormFormateMgr> specialFormateMgr(const MVJavaScriptData &data) const;
    std::shared_ptr<MVFormFormateMgr> customFormateMgr(const MVJavaScriptData &data) const;

    // Null for a manager of another kind.
    std::shared_ptr<MVJavaScriptData> numberJavaScriptData(const MVFormFormateMgr &mgr) const;
    std::shared_ptr<MVJavaScriptData> percentJavaScriptData(const MVFormFormateMgr &mgr) const;
    std::shared_ptr<MVJavaScriptData> dateJavaScriptData(const MVFormFormateMgr &mgr) const;
    std::shared_ptr<MVJavaScriptData> timeJavaScriptData(const MVFormFormateMgr &mgr) const;
    std::shared_ptr<MVJavaScriptData> specialJavaScriptData(const MVFormFormateMgr &mgr) const;
    std::shared_ptr<MVJavaScriptData> customJavaScriptData(const MVFormFormateMgr &mgr) const;

    static QString formMoneySymbolToNSString(qint64 code);
    static qint64 NSStringToFormMoneySymbol(const QString &text);
    // Null for style 4 (an own pattern).
    static QString timeFormatStyleToTimeString(qint64 style);
    static qint64 timeStringToTimeFormatStyle(const QString &pattern);

    // Null for kinds other than the range.
    QString setValidateType(qint64 kind) const;
    qint64 validateType(const QString &script) const;
    QString setCustomizedScriptStringValue(const QString &script) const;
    QString customizedScriptStringValue(const QString &script) const;
    qint64 calculateType(const QString &script) const;
    QString setCalculateEvaluateType(qint64 operation) const;
    QString setExpressionFieldName(const QString &expression, const QString &fieldName) const;
    QString setCustomizedScript(const QString &script) const;

private:
    MVJavaScript() = default;
};
