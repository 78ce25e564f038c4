/*
 * Wraps a library percent format, adding only the class check to what the math format wrapper
 * already does. Objects from the factory, the default maker or a direct constructor call all reach
 * adoptQuillcalc, which keeps or releases them.
 */
#include "MVQuillcalcPercentFormat.h"

#include <quillcalc/QuillcalcPercentFormat.h>

using nsQuillcalc::QuillcalcPercentFormat;

std::shared_ptr<MVQuillcalcPercentFormat>
MVQuillcalcPercentFormat::quillcalcPercentFormatWithQuillcalc(nsQuillcalc::Quillcalc *quillcalc)
{
    // The check comes before construction because the constructor would release a wrong object and
    // leave an empty wrapper.
    if (!dynamic_cast<QuillcalcPercentFormat *>(quillcalc))
        return nullptr;
    return std::make_shared<MVQuillcalcPercentFormat>(quillcalc);
}

std::shared_ptr<MVQuillcalcPercentFormat> MVQuillcalcPercentFormat::defaultQuillcalcPercentFormat()
{
    return std::make_shared<MVQuillcalcPercentFormat>(QuillcalcPercentFormat::GetInstance());
}

MVQuillcalcPercentFormat::MVQuillcalcPercentFormat(nsQuillcalc::Quillcalc *quillcalc) { setQuillcalc(quillcalc); }

void MVQuillcalcPercentFormat::setQuillcalc(nsQuillcalc::Quillcalc *quillcalc)
{
    adoptQuillcalc(quillcalc, dynamic_cast<QuillcalcPercentFormat *>(quillcalc) != nullptr);
}

QuillcalcPercentFormat *MVQuillcalcPercentFormat::quillcalcPercentFormat() const
{
    return dynamic_cast<QuillcalcPercentFormat *>(quillcalc());
}
