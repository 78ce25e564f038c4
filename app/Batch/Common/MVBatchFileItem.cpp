/*
 * Probes a PDF for encryption and for damage when the item is made, and clears the encrypted flag
 * once a password opens the file.
 */
#include "MVBatchFileItem.h"

#include "MVBatchProcessor.h"
#include "document/GXPDFDocument.h"

#include <QUrl>

MVBatchFileItem::MVBatchFileItem(const QString &path)
    : MVFileItem(path)
{
    if (!MVBatchProcessor::isPDFExtensionWithURL(QUrl::fromLocalFile(path)))
        return;
    bool error = false;
    const bool encrypted = GXPDFDocument::isEncryptPDFFileError(path, &error);
    // A probe that reports an error leaves its flag off.
    m_encrypted = encrypted && !error;
    error = false;
    const bool damaged = GXPDFDocument::isDamagePDFFileError(path, &error);
    m_damaged = damaged && !error;
}

bool MVBatchFileItem::tryDecryptPDFFile(const QString &password)
{
    bool error = false;
    const bool opened = GXPDFDocument::canDecryptPDFFilePasswordError(srcFilePath(), password, &error);
    // On failure the stored password and the flag stay as they were.
    if (opened && !error) {
        m_password = password;
        m_encrypted = false;
    }
    return opened;
}
