/*
 * Creates the empty custom validation script; its one reference is the caller's.
 */
#include "CustomizedValidateObject.h"

namespace nsQuillcalc {

QuillcalcCustomizedValidate *QuillcalcCustomizedValidate::GetInstance() { return new CustomizedValidateObject; }

} // namespace nsQuillcalc
