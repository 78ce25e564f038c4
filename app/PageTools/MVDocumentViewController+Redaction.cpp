// Redaction queries of the document view.

#include "MVDocumentViewController.h"

#include "GXPDFPage.h"
#include "GXPDFPageAnnot.h"
#include "GXPDFPageManager.h"
#include "MVDocument.h"

bool MVDocumentViewController::isRedactAnnotsExisted() const
{
    auto document = m_document.lock();
    auto pages = document ? document->pageManager() : nullptr;
    if (!pages)
        return false;
    for (long i = 0, count = document->pageCount(); i < count; ++i)
        if (auto page = pages->pageAtIndex(i))
            for (const auto &annot : page->pageAnnots())
                if (annot && annot->kind() == 23)
                    return true;
    return false;
}
