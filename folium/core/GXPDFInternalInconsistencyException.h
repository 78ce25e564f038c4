#pragma once
// The one exception type of the model: raised when an object is asked for
// something its kind does not have (an accessor of one action kind called on
// an action of another kind). Nothing else is thrown across the library.

#include <QString>

#include <stdexcept>

class GXPDFInternalInconsistencyException : public std::logic_error {
public:
    // method: the operation; object: a description of the receiver; unit: the
    // group of accessors; line: where the check failed.
    GXPDFInternalInconsistencyException(const QString &method, const QString &object, const QString &unit, int line)
        : std::logic_error(QStringLiteral("Invalid parameter not satisfying: kind check in %1 (%2, %3:%4)")
                               .arg(method, object, unit)
                               .arg(line)
                               .toStdString()),
          m_method(method)
    {
    }
    const QString &method() const { return m_method; }

private:
    QString m_method;
};
