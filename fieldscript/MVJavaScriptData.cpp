/*
 * Holds one shared wrapper and forwards to it. A factory builds the object and puts a wrapper in
 * through setQuillcalc(); the accessors then ask it for its type and cast it to the class they
 * need. An object without a wrapper is allowed and reads as type 0.
 */
#include "MVJavaScriptData.h"

#include "fieldscript/wrappers/MVQuillcalc.h"

MVJavaScriptData::MVJavaScriptData() = default;

MVJavaScriptData::~MVJavaScriptData() = default;

std::shared_ptr<MVJavaScriptData>
MVJavaScriptData::javaScriptDataWithJavaScriptStringFormatTypeCheckOnKeyStroke(const QString &javaScript,
                                                                               qint64 formatType, bool checkOnKeyStroke)
{
    auto data = std::make_shared<MVJavaScriptData>();
    auto untyped
        = MVQuillcalc::quillcalcWithJavaScriptFormatTypeCheckOnKeyStroke(javaScript, formatType, checkOnKeyStroke);
    // Parsing takes two steps: the first wrapper only carries the text and the options, and the
    // one it returns here is kept.
    data->setQuillcalc(untyped->quillcalcWithJavaScript());
    return data;
}

std::shared_ptr<MVJavaScriptData> MVJavaScriptData::withQuillcalc(const std::shared_ptr<MVQuillcalc> &quillcalc)
{
    auto data = std::make_shared<MVJavaScriptData>();
    data->setQuillcalc(quillcalc);
    return data;
}

qint64 MVJavaScriptData::javaScriptType() const { return m_quillcalc ? m_quillcalc->type() : 0; }

QString MVJavaScriptData::javaScriptString() const { return m_quillcalc ? m_quillcalc->javaScriptString() : QString(); }

std::shared_ptr<MVQuillcalc> MVJavaScriptData::quillcalc() const { return m_quillcalc; }

void MVJavaScriptData::setQuillcalc(const std::shared_ptr<MVQuillcalc> &quillcalc) { m_quillcalc = quillcalc; }

const QString &MVJavaScriptData::emptyString()
{
    static const QString empty = QStringLiteral("");
    return empty;
}
