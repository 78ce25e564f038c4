/*
 * Stores a page range as two plain numbers that are compared and printed as given; their order and
 * limits aren't checked, so users of the class must do that.
 */
#pragma once
// One page-range token: from one page number to another, both included.

#include <QMetaType>
#include <QString>

class MVCustomPageCommand {
public:
    // Gives 0-0, which names no page when pages count from 1.
    MVCustomPageCommand() = default;
    // initWithFrom:To:
    MVCustomPageCommand(qint64 from, qint64 to) : m_fromValue(from), m_toValue(to) {}

    qint64 fromValue() const { return m_fromValue; }
    qint64 toValue() const { return m_toValue; }
    void setFromValue(qint64 value) { m_fromValue = value; }
    void setToValue(qint64 value) { m_toValue = value; }

    bool isEqual(const MVCustomPageCommand &other) const
    {
        return m_fromValue == other.m_fromValue && m_toValue == other.m_toValue;
    }
    bool operator==(const MVCustomPageCommand &other) const { return isEqual(other); }
    // "5-5" for a single page.
    QString description() const { return QStringLiteral("%1-%2").arg(m_fromValue).arg(m_toValue); }

private:
    qint64 m_fromValue = 0;
    qint64 m_toValue = 0;
};

// Lets a token be stored in a QVariant.
Q_DECLARE_METATYPE(MVCustomPageCommand)
