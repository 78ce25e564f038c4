// The percent format has only the shared number parameters.
#include "MVJavaScriptData.h"

#include "fieldscript/wrappers/MVQuillcalcPercentFormat.h"

std::shared_ptr<MVJavaScriptData> MVJavaScriptData::javaScriptDataWithPercentageFormat()
{
    return withQuillcalc(MVQuillcalcPercentFormat::defaultQuillcalcPercentFormat());
}
