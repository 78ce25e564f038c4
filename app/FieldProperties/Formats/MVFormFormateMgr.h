#pragma once
// A field's format: its kind and the formatter that shows and checks the
// values typed into it.

#include <QString>

#include <memory>

class MVFormFormatter;

enum MVFormFormateType : qint64 {
    MVFormFormateTypeNumber = 0,
    MVFormFormateTypePercent = 1,
    MVFormFormateTypeDate = 2,
    MVFormFormateTypeTime = 3,
    MVFormFormateTypeSpecial = 4,
    MVFormFormateTypeCustom = 5,
    MVFormFormateTypeNone = 100,
};

class MVFormFormateMgr {
public:
    static std::shared_ptr<MVFormFormateMgr>
    formateMgrWithFormateTypeFormateClass(qint64 formateType, const std::shared_ptr<MVFormFormatter> &formateClass);

    qint64 formateType() const { return m_formateType; }
    void setFormateType(qint64 type) { m_formateType = type; }
    std::shared_ptr<MVFormFormatter> formateClass() const { return m_formateClass; }
    void setFormateClass(const std::shared_ptr<MVFormFormatter> &formatter) { m_formateClass = formatter; }

    // An empty text always passes; custom and none pass everything.
    bool stringValueIsValid(const QString &text) const;

private:
    qint64 m_formateType = MVFormFormateTypeNone;
    std::shared_ptr<MVFormFormatter> m_formateClass;
};
