/*
 * Common base of the validation scripts, adding a query for the validation kind.
 */
#pragma once

#include <quillcalc/Quillcalc.h>

namespace nsQuillcalc {

class QuillcalcValidate : public Quillcalc {
public:
    enum ValidateType : std::uint32_t { ValidateRange = 0, ValidateCustomized = 1 };

    virtual ValidateType GetValidateType() const = 0;
};

} // namespace nsQuillcalc
