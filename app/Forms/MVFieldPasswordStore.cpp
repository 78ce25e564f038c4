/*
 * Holds typed password values in one process-wide table, keyed by document address and then by
 * field ID. Reads and writes both go through entryOf, which checks that the address still belongs
 * to the same document before it hands out that document's values. fieldValue puts such a value
 * ahead of the field's own, but for password fields alone.
 */
#include "MVFieldPasswordStore.h"

#include "document/GXPDFDocument.h"
#include "form/GXPDFPageField.h"
#include "page/GXPDFPage.h"

#include <QHash>

#include <memory>

namespace {

struct DocumentValues {
    std::weak_ptr<const GXPDFObject> document;
    QHash<quint64, QString> values;
};

QHash<const GXPDFDocument *, DocumentValues> &store()
{
    static QHash<const GXPDFDocument *, DocumentValues> values;
    return values;
}

// The entry of the field's document; null when the address now belongs to another document.
DocumentValues *entryOf(const GXPDFPageField &field, bool create)
{
    const auto page = field.pdfPage();
    const GXPDFDocument *document = page ? page->pdfDocument() : nullptr;
    if (!document)
        return nullptr;
    auto &all = store();
    auto it = all.find(document);
    const std::weak_ptr<const GXPDFObject> self = static_cast<const GXPDFObject *>(document)->weak_from_this();
    if (it != all.end()) {
        // Two weak pointers share an owner when neither orders before the other. The test still
        // works after the stored one has expired, so a new document allocated at a freed address
        // does not inherit the old one's values.
        const bool owned = !it->document.owner_before(self) && !self.owner_before(it->document);
        if (owned)
            return &*it;
        all.erase(it);
    }
    if (!create)
        return nullptr;
    // The pointer leads into the hash itself, so use it before the next insert or removal there.
    return &*all.insert(document, DocumentValues{self, {}});
}

} // namespace

std::optional<QString> MVFieldPasswordStore::value(const GXPDFPageField &field)
{
    DocumentValues *entry = entryOf(field, false);
    if (!entry)
        return std::nullopt;
    const auto it = entry->values.constFind(field.ID());
    if (it == entry->values.constEnd())
        return std::nullopt;
    return *it;
}

void MVFieldPasswordStore::setValue(const GXPDFPageField &field, const QString &value)
{
    if (DocumentValues *entry = entryOf(field, true))
        entry->values.insert(field.ID(), value);
}

QString MVFieldPasswordStore::fieldValue(const GXPDFPageField &field)
{
    if (field.isPasswordDisplay())
        if (const auto typed = value(field))
            return *typed;
    return field.value();
}

void MVFieldPasswordStore::forgetDocument(const GXPDFDocument *document)
{
    store().remove(document);
}
