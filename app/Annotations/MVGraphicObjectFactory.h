/*
 * Offers one entry point that chooses a builder by annotation kind, plus the builders themselves
 * for callers that already know the kind. All are static and hold no state, and each call returns
 * a new graphic that shares ownership of the annotation it was given.
 */
#pragma once
// Builds the graphic object of an existing page annotation: complete, with
// the annotation's points, rectangle, opacity and the style its kind uses.

#include <memory>

// Forward declarations are enough, since shared_ptr may name an incomplete type in a declaration.
class GXPDFPageAnnot;
class MVGraphicObject;

class MVGraphicObjectFactory {
public:
    MVGraphicObjectFactory() = delete;

    // None for a kind without a graphic (squiggly, caret, replace,
    // attachment, watermark, unknown kinds) and for no annotation.
    static std::shared_ptr<MVGraphicObject> MVGraphicWithAnnotationItem(const std::shared_ptr<GXPDFPageAnnot> &annot);

    // From here on the builders check neither for null nor for a matching kind; a caller that is
    // unsure goes through MVGraphicWithAnnotationItem.
    static std::shared_ptr<MVGraphicObject> MVGraphicStickyNoteWithAnnotationItem(const std::shared_ptr<GXPDFPageAnnot> &annot);
    static std::shared_ptr<MVGraphicObject> MVGraphicHyperLinkWithAnnotationItem(const std::shared_ptr<GXPDFPageAnnot> &annot);
    static std::shared_ptr<MVGraphicObject> MVGraphicTextWithAnnotationItem(const std::shared_ptr<GXPDFPageAnnot> &annot);
    static std::shared_ptr<MVGraphicObject> MVGraphicTextCalloutWithAnnotationItem(const std::shared_ptr<GXPDFPageAnnot> &annot);
    static std::shared_ptr<MVGraphicObject> MVGraphicTextWriterWithAnnotationItem(const std::shared_ptr<GXPDFPageAnnot> &annot);
    static std::shared_ptr<MVGraphicObject> MVGraphicLineWithAnnotationItem(const std::shared_ptr<GXPDFPageAnnot> &annot);
    // Gives the same graphic type as the line builder.
    static std::shared_ptr<MVGraphicObject> MVGraphicArrowWithAnnotationItem(const std::shared_ptr<GXPDFPageAnnot> &annot);
    static std::shared_ptr<MVGraphicObject> MVGraphicRectangleWithAnnotationItem(const std::shared_ptr<GXPDFPageAnnot> &annot);
    static std::shared_ptr<MVGraphicObject> MVGraphicCircleWithAnnotationItem(const std::shared_ptr<GXPDFPageAnnot> &annot);
    static std::shared_ptr<MVGraphicObject> MVGraphicPolygonWithAnnotationItem(const std::shared_ptr<GXPDFPageAnnot> &annot);
    static std::shared_ptr<MVGraphicObject> MVGraphicPolygonUnclosedWithAnnotationItem(const std::shared_ptr<GXPDFPageAnnot> &annot);
    static std::shared_ptr<MVGraphicObject> MVGraphicCloudWithAnnotationItem(const std::shared_ptr<GXPDFPageAnnot> &annot);
    // The annotation's kind becomes the graphic type unchanged, so passing another kind here would
    // yield a graphic of that number.
    static std::shared_ptr<MVGraphicObject> MVGraphicTextMarkupWithAnnotationItem(const std::shared_ptr<GXPDFPageAnnot> &annot);
    static std::shared_ptr<MVGraphicObject> MVGraphicPencilWithAnnotationItem(const std::shared_ptr<GXPDFPageAnnot> &annot);
    static std::shared_ptr<MVGraphicObject> MVGraphicRedactWithAnnotationItem(const std::shared_ptr<GXPDFPageAnnot> &annot);
};
