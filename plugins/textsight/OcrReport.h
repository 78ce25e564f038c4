#pragma once
// The plug-in's report channel: messages composed under one recursive lock
// and written to standard error.

#include <string>

namespace nsUtility {
// Levels 2 (warning) and 3 (error) go to standard error after a newline;
// any other level goes to standard output.
void MessageDispatcher(int level, int flag, const std::string &text);
} // namespace nsUtility

namespace gxOCR {

enum ReportMessageLevel { ReportError = 0, ReportWarning = 1 };

void __ReportMessage(int level, const std::string &message, const char *file, const char *function, int line);
void __ReportMessageWithDesc(int level, const std::string &message, const std::string &details, const char *file,
                             const char *function, int line);
void __ReportMessage(int level, const std::u32string &message, const char *file, const char *function, int line);
void __ReportMessageWithDesc(int level, const std::u32string &message, const std::u32string &details,
                             const char *file, const char *function, int line);

} // namespace gxOCR

// Messages carry the function's name and no file.
#define OCR_REPORT_ERROR(message) gxOCR::__ReportMessage(gxOCR::ReportError, (message), nullptr, __func__, 0)
#define OCR_REPORT_ERROR_DESC(message, details)                                                                   \
    gxOCR::__ReportMessageWithDesc(gxOCR::ReportError, (message), (details), nullptr, __func__, 0)
