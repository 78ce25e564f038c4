#pragma once
// A batch file with what a run needs to know of a PDF beforehand: whether it
// needs a password (and the one the user gave) and whether it is damaged.
// Both flags stay off for files that are not PDF.

#include "MVFileItem.h"

class MVBatchFileItem : public MVFileItem
{
public:
    explicit MVBatchFileItem(const QString &path);

    // True when the password opens the file with its owner's rights; the item
    // then holds it and is no longer encrypted.
    bool tryDecryptPDFFile(const QString &password);

    QString password() const { return m_password; }
    void setPassword(const QString &password) { m_password = password; }
    bool isEncrypted() const { return m_encrypted; }
    void setEncrypted(bool encrypted) { m_encrypted = encrypted; }
    bool isDamaged() const { return m_damaged; }
    void setDamaged(bool damaged) { m_damaged = damaged; }

private:
    QString m_password;
    bool m_encrypted = false;
    bool m_damaged = false;
};
