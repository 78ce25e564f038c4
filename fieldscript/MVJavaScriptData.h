#pragma once
// One field script (format, validation or calculation) as a typed object:
// parsed from script text or made with a kind's defaults, read and changed
// parameter by parameter, and written back as script text. Each parameter's
// accessor answers only for the kind that owns it; on any other kind the
// getter gives a fixed result and the setter does nothing.

#include <QString>
#include <QStringList>

#include <memory>

class MVQuillcalc;

class MVJavaScriptData {
public:
    MVJavaScriptData();
    ~MVJavaScriptData();

    // Script types: 0 format, 1 validate, 2 calculate. A null text parses
    // like an empty one.
    static std::shared_ptr<MVJavaScriptData>
    javaScriptDataWithJavaScriptStringFormatTypeCheckOnKeyStroke(const QString &javaScript, qint64 formatType,
                                                                 bool checkOnKeyStroke);

    // 0, 1 or 2; 0 also when no wrapper is held.
    qint64 javaScriptType() const;
    // The script text of the current parameters; null when no wrapper is held.
    QString javaScriptString() const;
    std::shared_ptr<MVQuillcalc> quillcalc() const;
    void setQuillcalc(const std::shared_ptr<MVQuillcalc> &quillcalc);

    // ---- Format (MVJavaScriptData+Format.cpp): kinds 0 number, 1 percent,
    // 2 date, 3 time, 4 special, 5 custom; -1 for other script types.
    qint64 formatType() const;
    bool isCheckOnKeyStroke() const;
    void setIsCheckOnKeyStroke(bool checkOnKeyStroke);

    // ---- MathFormat (number and percent)
    qint64 formatDecimalPlaces() const;
    void setFormatDecimalPlaces(qint64 places);
    qint64 formatSeparatorStyle() const;
    void setFormatSeparatorStyle(qint64 style);

    // ---- NumberFormat
    static std::shared_ptr<MVJavaScriptData> javaScriptDataWithNumberFormat();
    QString numberFormatCurrencySymbol() const;
    void setNumberFormatCurrencySymbol(const QString &symbol);
    qint64 numberFormatNegativeNumberStyle() const;
    void setNumberFormatNegativeNumberStyle(qint64 style);
    qint64 numberFormatParameter4() const;
    void setNumberFormatParameter4(qint64 value);
    bool numberFormatParameter6() const;
    void setNumberFormatParameter6(bool value);

    // ---- PercentFormat
    static std::shared_ptr<MVJavaScriptData> javaScriptDataWithPercentageFormat();

    // ---- DateFormat
    static std::shared_ptr<MVJavaScriptData> javaScriptDataWithDateFormat();
    QString dateFormatString() const;
    void setDateFormatString(const QString &pattern);

    // ---- TimeFormat
    static std::shared_ptr<MVJavaScriptData> javaScriptDataWithTimeFormat();
    qint64 timeFormatStyle() const;
    void setTimeFormatStyle(qint64 style);
    QString timeFormatString() const;
    void setTimeFormatString(const QString &pattern);

    // ---- SpecialFormat
    static std::shared_ptr<MVJavaScriptData> javaScriptDataWithSpecialFormat();
    qint64 specialFormatType() const;
    void setSpecialFormatType(qint64 kind);
    QString arbitraryMask() const;
    void setArbitraryMask(const QString &mask);

    // ---- CustomFormat
    static std::shared_ptr<MVJavaScriptData> javaScriptDataWithCustomFormat();
    QString customScript() const;
    void setCustomScript(const QString &script);

    // ---- Validate: kinds 0 range, 1 customized; -1 for other script types.
    qint64 validateType() const;

    // ---- ValidateRange
    static std::shared_ptr<MVJavaScriptData> javaScriptDataWithValidateRange();
    bool hasValidateRangeMin() const;
    void setHasValidateRangeMin(bool on);
    // Held as a 32-bit float: a value reads back as the nearest float to it.
    double validateRangeMinValue() const;
    void setValidateRangeMinValue(double value);
    bool hasValidateRangeMax() const;
    void setHasValidateRangeMax(bool on);
    double validateRangeMaxValue() const;
    void setValidateRangeMaxValue(double value);

    // ---- CustomizedValidate
    static std::shared_ptr<MVJavaScriptData> javaScriptDataWithCustomizedValidate();
    QString customizedScriptStringValue() const;
    void setCustomizedScriptStringValue(const QString &script);

    // ---- Calculate: kinds 0 evaluate, 1 simplified field notation,
    // 2 customized; -1 for other script types.
    qint64 calculateType() const;

    // ---- Evaluate: operations 0 minimum, 1 sum, 2 product, 3 average, 4 maximum.
    static std::shared_ptr<MVJavaScriptData> javaScriptDataWithEvaluate();
    qint64 calculateEvaluateType() const;
    void setCalculateEvaluateType(qint64 operation);
    QStringList evaluateFields() const;
    void setEvaluateFields(const QStringList &fields);

    // ---- SimplifiedField
    static std::shared_ptr<MVJavaScriptData> javaScriptDataWithSimplifiedField();
    QStringList simplelifieldFields() const;
    void setSimplelifieldFields(const QStringList &fields);
    QString expression() const;
    void setExpression(const QString &expression);

    // ---- CustomizedCalculate
    static std::shared_ptr<MVJavaScriptData> javaScriptDataWithCustomizedCalculate();
    QString customizedScript() const;
    void setCustomizedScript(const QString &script);

private:
    // The wrong-kind result of the string getters: one shared empty string.
    static const QString &emptyString();
    static std::shared_ptr<MVJavaScriptData> withQuillcalc(const std::shared_ptr<MVQuillcalc> &quillcalc);

    std::shared_ptr<MVQuillcalc> m_quillcalc;
};
