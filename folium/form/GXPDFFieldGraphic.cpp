#include "GXPDFFieldGraphic.h"

bool GXPDFFieldGraphic::commitStreamWithFormItem(const std::shared_ptr<GXPDFPageField> &) { return false; }
