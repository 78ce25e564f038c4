// Simplified field notation: the field list and the expression.
#include "MVJavaScriptData.h"

#include "fieldscript/wrappers/MVQuillcalcSimplifiedField.h"

std::shared_ptr<MVJavaScriptData> MVJavaScriptData::javaScriptDataWithSimplifiedField()
{
    return withQuillcalc(MVQuillcalcSimplifiedField::defaultQuillcalcSimplifiedField());
}

// An empty list can mean a wrong kind as well as a script without fields; calculateType() tells
// the two apart.
QStringList MVJavaScriptData::simplelifieldFields() const
{
    if (calculateType() != 1)
        return QStringList();
    auto *q = dynamic_cast<MVQuillcalcSimplifiedField *>(m_quillcalc.get());
    return q ? q->simplelifieldFields() : QStringList();
}

// Forwards the list alone; it is not compared with the expression here, so a caller that renames a
// field has to set both.
void MVJavaScriptData::setSimplelifieldFields(const QStringList &value)
{
    if (calculateType() != 1)
        return;
    if (auto *q = dynamic_cast<MVQuillcalcSimplifiedField *>(m_quillcalc.get()))
        q->setSimplelifieldFields(value);
}

QString MVJavaScriptData::expression() const
{
    if (calculateType() != 1)
        return emptyString();
    auto *q = dynamic_cast<MVQuillcalcSimplifiedField *>(m_quillcalc.get());
    return q ? q->expression() : QString();
}

// Takes effect for kind 1 only; the script of a customized calculation (kind 2) is set with
// setCustomizedScript().
void MVJavaScriptData::setExpression(const QString &value)
{
    if (calculateType() != 1)
        return;
    if (auto *q = dynamic_cast<MVQuillcalcSimplifiedField *>(m_quillcalc.get()))
        q->setExpression(value);
}
