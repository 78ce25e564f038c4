// Redaction queries of the document view.

#include "DocumentView/MVDocumentViewController.h"

#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "page/GXPDFPageManager.h"
#include "Shell/Documents/MVDocument.h"

bool MVDocumentViewController::isRedactAnnotsExisted() const
{
    auto document = m_document.lock();
    auto pages = document ? document->pageManager() : nullptr;
    if (!pages)
        return false;
    for (long i = 0, count = document->pageCount(); i < count; ++i)
        if (auto page = pages->pageAtIndex(i))
            for (const auto &annot : page->pageAnnots())
                if (annot && annot->kind() == GXPDFPageAnnotKindRedaction)
                    return true;
    return false;
}
