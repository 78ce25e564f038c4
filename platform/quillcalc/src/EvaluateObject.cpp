/*
 * Converts between the simple calculation call and an operation number with a field list. One name
 * table serves both directions: writing indexes it, parsing searches it.
 */
#include "EvaluateObject.h"

#include "ScriptWriter.h"

#include <iterator>

namespace nsQuillcalc {

namespace {

// By operation: minimum, sum, product, average, maximum.
constexpr const wchar_t *OperationNames[] = {L"MIN", L"SUM", L"PRD", L"AVG", L"MAX"};

} // namespace

QuillcalcEvaluate *QuillcalcEvaluate::GetInstance() { return new EvaluateObject; }

void EvaluateObject::SetEvaluateType(std::uint32_t operation)
{
    // Keeps the operation a valid index into the names, which the writer uses without a check of
    // its own.
    if (operation < std::size(OperationNames))
        m_operation = operation;
}

void EvaluateObject::GetFields(FieldList &fields) const
{
    fields.insert(fields.end(), m_fields.begin(), m_fields.end());
}

std::wstring EvaluateObject::GetJavaScript() const
{
    return ScriptWriter::call(L"AFSimple_Calculate",
                              {ScriptWriter::quoted(OperationNames[m_operation]), ScriptWriter::array(m_fields)});
}

EvaluateObject *EvaluateObject::fromCall(const ScriptCall &call)
{
    if (call.name != L"AFSimple_Calculate" || call.count() != 2)
        return nullptr;
    std::wstring name;
    FieldList fields;
    if (!call.string(0, name) || !call.fields(1, fields))
        return nullptr;
    // The match is exact, so "AVG" gives operation 3 but "avg" gives null. The object is created
    // only after a match, which leaves nothing to release on failure.
    for (std::uint32_t operation = 0; operation < std::size(OperationNames); ++operation) {
        if (name == OperationNames[operation]) {
            auto *object = new EvaluateObject;
            object->m_operation = operation;
            object->m_fields = std::move(fields);
            return object;
        }
    }
    return nullptr;
}

} // namespace nsQuillcalc
