#pragma once

#include <quillcalc/QuillcalcValidate.h>

namespace nsQuillcalc {

// AFRange_Validate(has minimum, minimum, has maximum, maximum); the limits
// are written as the shortest text that reads back as the same float.
class QuillcalcValidateRange : public QuillcalcValidate {
public:
    // No limits, both 0.
    static QuillcalcValidateRange *GetInstance();

    virtual bool HasMinimum() const = 0;
    virtual void SetHasMinimum(bool on) = 0;
    virtual float GetMinimum() const = 0;
    virtual void SetMinimum(float value) = 0;
    virtual bool HasMaximum() const = 0;
    virtual void SetHasMaximum(bool on) = 0;
    virtual float GetMaximum() const = 0;
    virtual void SetMaximum(float value) = 0;
};

} // namespace nsQuillcalc
