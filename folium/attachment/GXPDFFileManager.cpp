/*
 * Gives access to a document's attached files by index and by name, working directly on the
 * engine's list. Lookups wrap what the engine returns in new objects and changes go straight to
 * the engine, so nothing is cached here. Names used as keys cross into the engine as byte strings.
 * Without an engine list the methods answer with an empty, null, zero or false result.
 */
#include "GXPDFFileManager.h"

#include "document/GXPDFDocument.h"
#include "GXPDFFileSpecification.h"
#include "values/strings/GXPDFString.h"

#include <vellum/Ref.h>

using nsVellum::Ref;

GXPDFFileManager::GXPDFFileManager(nsVellum::IPDFFileSpecs *pdfObject, GXPDFDocument *document)
    : GXPDFDocObject(pdfObject, document)
{
}

std::shared_ptr<GXPDFFileManager> GXPDFFileManager::pdfObject(GXPDFDocument *document)
{
    if (!document)
        return nullptr;
    // adopt() takes over the reference that GetPdfFileSpecs returns; the manager is built before
    // this local releases it.
    auto list = Ref<nsVellum::IPDFFileSpecs>::adopt(nsVellum::GetPdfFileSpecs(document->pdfDocumentObject()));
    return list ? std::make_shared<GXPDFFileManager>(list.get(), document) : nullptr;
}

long GXPDFFileManager::size() const
{
    nsVellum::IPDFFileSpecs *list = pdfFileSpecs();
    return list ? long(list->GetSize()) : 0;
}

bool GXPDFFileManager::clear()
{
    nsVellum::IPDFFileSpecs *list = pdfFileSpecs();
    return list && list->Clear();
}

QString GXPDFFileManager::fileNameAtIndex(long index) const
{
    nsVellum::IPDFFileSpecs *list = pdfFileSpecs();
    if (!list)
        return QString();
    // The engine keeps the name; the wrapper adds its own reference.
    auto text = GXPDFString::byteString(list->GetFileName(uint32_t(index)));
    return text ? text->string() : QString();
}

std::shared_ptr<GXPDFFileSpecification> GXPDFFileManager::fileAtIndex(long index) const
{
    nsVellum::IPDFFileSpecs *list = pdfFileSpecs();
    // Unlike the list in pdfObject(), the result is not adopted: it is treated as borrowed, and a
    // release here would drop a reference this method does not hold.
    nsVellum::IPDFFileSpecification *fileSpec = list ? list->GetFile(uint32_t(index)) : nullptr;
    return fileSpec ? std::make_shared<GXPDFFileSpecification>(fileSpec) : nullptr;
}

std::shared_ptr<GXPDFFileSpecification> GXPDFFileManager::fileByName(const QString &name) const
{
    nsVellum::IPDFFileSpecs *list = pdfFileSpecs();
    auto key = GXPDFString::string(name);
    // The key stays in a local because the engine gets only its raw string pointer, which must
    // remain valid during the call.
    nsVellum::IPDFFileSpecification *fileSpec = list && key ? list->GetFileByName(key->pdfByteString()) : nullptr;
    return fileSpec ? std::make_shared<GXPDFFileSpecification>(fileSpec) : nullptr;
}

bool GXPDFFileManager::appendFileSpec(const QString &name, const std::shared_ptr<GXPDFFileSpecification> &fileSpec)
{
    nsVellum::IPDFFileSpecs *list = pdfFileSpecs();
    auto key = GXPDFString::string(name);
    // The tests run left to right, so a missing list, key or specification gives false before the
    // engine is called.
    return list && key && fileSpec && list->Append(key->pdfByteString(), fileSpec->pdfFileSpecification());
}

bool GXPDFFileManager::modifyFileFileSpec(const QString &name, const std::shared_ptr<GXPDFFileSpecification> &fileSpec)
{
    nsVellum::IPDFFileSpecs *list = pdfFileSpecs();
    auto key = GXPDFString::string(name);
    return list && key && fileSpec && list->Modify(key->pdfByteString(), fileSpec->pdfFileSpecification());
}

bool GXPDFFileManager::replaceFileNameNewName(const QString &oldName, const QString &newName)
{
    nsVellum::IPDFFileSpecs *list = pdfFileSpecs();
    auto from = GXPDFString::string(oldName);
    auto to = GXPDFString::string(newName);
    return list && from && to && list->Rename(from->pdfByteString(), to->pdfByteString());
}

bool GXPDFFileManager::removeFileAtIndex(long index)
{
    nsVellum::IPDFFileSpecs *list = pdfFileSpecs();
    // Converting a negative index to unsigned would turn -1 into 4294967295, so it is refused
    // first.
    return list && index >= 0 && list->RemoveAt(uint32_t(index));
}

bool GXPDFFileManager::removeFileByName(const QString &name)
{
    nsVellum::IPDFFileSpecs *list = pdfFileSpecs();
    auto key = GXPDFString::string(name);
    return list && key && list->RemoveByName(key->pdfByteString());
}
