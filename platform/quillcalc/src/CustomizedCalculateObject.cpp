/*
 * Creates the empty custom calculation script; its one reference is the caller's.
 */
#include "CustomizedCalculateObject.h"

namespace nsQuillcalc {

QuillcalcCustomizedCalculate *QuillcalcCustomizedCalculate::GetInstance() { return new CustomizedCalculateObject; }

} // namespace nsQuillcalc
