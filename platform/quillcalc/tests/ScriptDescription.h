#pragma once
// One line naming a script object's kind and every parameter it has, so
// tables can say what a text must parse to.

#include <quillcalc/Quillcalc.h>

#include <string>

namespace quillcalc_test {

std::string utf8(const std::wstring &text);
std::wstring wide(const char *utf8Text);
std::string describe(const nsQuillcalc::Quillcalc *object);

} // namespace quillcalc_test
