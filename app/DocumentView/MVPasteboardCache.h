#pragma once
// What the clipboard commands copied, for every document view of the
// process. The general pasteboard only announces that annotations or fields
// were copied; the copies themselves stay here, so that they can be pasted
// into any page of any open document, again and again.

#include <QList>

#include <memory>

class GXPDFDocument;
class GXPDFPage;
class GXPDFPageAnnot;
class GXPDFPageField;

class MVPasteboardCache {
public:
    // "MVAnnotPBoard": the copies of the last annotation copy, in selection
    // order, made on the page of their own store document.
    QList<std::shared_ptr<GXPDFPageAnnot>> annots;
    // "MVFieldPBoard": the copies of the last form-field copy.
    QList<std::shared_ptr<GXPDFPageField>> fields;

    // A page of a new private in-memory document for the copies of the next
    // annotation copy: they outlive the tab they came from and leave nothing
    // in its file. Null when the engine makes no document.
    std::shared_ptr<GXPDFPage> newAnnotStorePage();
    // Makes the store of that page the one of the cached annotations,
    // dropping the previous one once nothing holds it.
    void keepAnnotStore(const std::shared_ptr<GXPDFPage> &page);
    // Empties everything; runs when the application object goes, so that no
    // engine object outlives the engine.
    void clear();

private:
    struct Store {
        std::shared_ptr<GXPDFDocument> document;
        std::shared_ptr<GXPDFPage> page;
    };
    Store m_annotStore;
    Store m_pendingStore;
};

extern MVPasteboardCache gPasteboardCache;
// Pastes since the last copy, of annotations or fields.
extern quint64 gPasteCount;
