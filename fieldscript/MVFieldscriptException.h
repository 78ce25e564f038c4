#pragma once
// The one exception type of the library: raised when an assertion of an
// operation fails. Nothing else is thrown across the library.

#include <QString>

#include <stdexcept>

class MVFieldscriptException : public std::logic_error {
public:
    // operation: the operation whose check failed; condition: the check.
    MVFieldscriptException(const QString &operation, const QString &condition)
        : std::logic_error(
            QStringLiteral("Invalid parameter not satisfying: %1 (%2)").arg(condition, operation).toStdString()),
          m_operation(operation)
    {
    }
    const QString &operation() const { return m_operation; }

private:
    QString m_operation;
};
