#pragma once
// Draws the normal appearance streams of annotations.

#include <memory>

class GXPDFPageAnnot;

class GXPDFAnnotGraphic {
public:
    // Not drawn yet: appearance generation comes later; existing streams stay.
    static void drawAnnotGraphicStream(const std::shared_ptr<GXPDFPageAnnot> &annot);
};
