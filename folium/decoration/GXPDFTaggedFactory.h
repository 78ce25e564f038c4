/*
 * Declares the factory wrapper from which new decorations and their parts come. A typical sequence
 * makes an element, makes a text, joins them with setContents(), and then gives the element to a
 * decoration. The factory keeps no list of its products, so the returned shared pointers are the
 * caller's to hold.
 */
#pragma once
// Makes decorations, their elements and texts (belonging to no document).

#include "core/GXPDFObject.h"

#include <vellum/Decoration.h>

#include <memory>

class GXPDFTaggedText;
class GXPDFTaggedElement;
class GXPDFBackground;
class GXPDFWatermark;
class GXPDFHeaderFooter;
class GXPDFBatesNumber;

// Has no state beyond the engine pointer in its base. Its create methods return null on failure
// and log it, so check a result before use.
class GXPDFTaggedFactory : public GXPDFObject {
public:
    explicit GXPDFTaggedFactory(nsVellum::IPDFTaggedFactory *pdfObject) : GXPDFObject(pdfObject) {}
    nsVellum::IPDFTaggedFactory *pdfTaggedFactory() const { return pdfObjectAs<nsVellum::IPDFTaggedFactory>(); }

    std::shared_ptr<GXPDFTaggedText> createTaggedTextString();
    std::shared_ptr<GXPDFTaggedText> createTaggedTextNumber(long numberType);
    std::shared_ptr<GXPDFTaggedText> createTaggedTextDateContainer();
    std::shared_ptr<GXPDFTaggedText> createTaggedTextBatesNumberContainer();
    std::shared_ptr<GXPDFTaggedText> createTaggedTextPageNumberContainer();
    std::shared_ptr<GXPDFTaggedText> createTaggedTextContainer();
    std::shared_ptr<GXPDFTaggedElement> createTaggedElementText();
    std::shared_ptr<GXPDFTaggedElement> createTaggedElementFile(long fileType);
    std::shared_ptr<GXPDFTaggedElement> createTaggedElementImage();
    std::shared_ptr<GXPDFTaggedElement> createTaggedElementPath();
    std::shared_ptr<GXPDFBackground> createBackground();
    std::shared_ptr<GXPDFWatermark> createWatermark();
    std::shared_ptr<GXPDFHeaderFooter> createHeaderFooter();
    std::shared_ptr<GXPDFBatesNumber> createBatesNumber();
};
