#pragma once
// The field appearance generator. This stand-in draws nothing: appearance
// streams of fields are left as the file has them.

#include <memory>

class GXPDFPageField;

class GXPDFFieldGraphic {
public:
    // Regenerates the field's appearance streams; NO when nothing was drawn.
    static bool commitStreamWithFormItem(const std::shared_ptr<GXPDFPageField> &field);
};
