#pragma once
// One line naming a facade's script type, kind and every parameter of that
// kind, so that two facades can be compared whole.

#include <QString>

class MVJavaScriptData;

namespace fieldscript_test {

QString describe(const MVJavaScriptData &data);

} // namespace fieldscript_test
