/*
 * Creates the empty custom format script; its one reference is the caller's.
 */
#include "CustomFormatObject.h"

namespace nsQuillcalc {

QuillcalcCustomFormat *QuillcalcCustomFormat::GetInstance() { return new CustomFormatObject; }

} // namespace nsQuillcalc
