#pragma once
// A custom format: its scripts are kept, not run; values show as typed.

#include "MVFormFormatter.h"

class MVFormFormateCustom : public MVFormFormatter {
public:
    QString formateScript() const { return m_formateScript; }
    void setFormateScript(const QString &script) { m_formateScript = script; }
    QString keystrokeScript() const { return m_keystrokeScript; }
    void setKeystrokeScript(const QString &script) { m_keystrokeScript = script; }

    QString formatStringWithString(const QString &text) override { return text.isNull() ? QStringLiteral("") : text; }

private:
    QString m_formateScript;
    QString m_keystrokeScript;
};
