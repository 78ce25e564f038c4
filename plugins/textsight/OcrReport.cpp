#include "OcrReport.h"

#include "OcrFiles.h"

#include <cstdio>
#include <mutex>
#include <sstream>

namespace nsUtility {
namespace {

using report_message_mutex_t = std::recursive_mutex;
report_message_mutex_t report_mutex;

// One stream a level, each holding its title.
struct report_t {
    const char *title;
    std::ostringstream text;
};
report_t g_warning{"Warning", {}};
report_t g_error{"Error", {}};

} // namespace

void MessageDispatcher(int level, int, const std::string &text)
{
    if (level == 2 || level == 3) {
        std::fputs("\n", stderr);
        std::fflush(stderr);
        std::fputs(text.c_str(), stderr);
        std::fflush(stderr);
    } else {
        std::fputs(text.c_str(), stdout);
        std::fflush(stdout);
    }
}

void compose(int level, const std::string &message, const std::string *details, const char *file,
             const char *function, int line)
{
    std::lock_guard<report_message_mutex_t> guard(report_mutex);
    try {
        report_t &stream = level == 0 ? g_error : g_warning;
        std::ostringstream &out = stream.text;
        if (file)
            out << file << "(" << line << ") : ";
        out << stream.title << " : ";
        if (function) {
            out << function;
            if (file)
                out << "(), line " << line << " : ";
            else
                out << "() : ";
        }
        if (message.empty())
            out << "no error message. ";
        else
            out << message << " ";
        if (details)
            out << "details : " << *details << ".";
        out << "\n";
        out.flush();
        const std::string dumped = out.str();
        out.str(std::string());
        if (!dumped.empty())
            MessageDispatcher(level == 0 ? 3 : 2, 0, dumped);
    } catch (...) {
        // A report that cannot be composed is dropped; the caller goes on.
    }
}

} // namespace nsUtility

namespace gxOCR {

void __ReportMessage(int level, const std::string &message, const char *file, const char *function, int line)
{
    if (level == ReportError || level == ReportWarning)
        nsUtility::compose(level, message, nullptr, file, function, line);
}

void __ReportMessageWithDesc(int level, const std::string &message, const std::string &details, const char *file,
                             const char *function, int line)
{
    if (level == ReportError || level == ReportWarning)
        nsUtility::compose(level, message, &details, file, function, line);
}

void __ReportMessage(int level, const std::u32string &message, const char *file, const char *function, int line)
{
    __ReportMessage(level, nsGXPDF::nsOcr::wstring_to_utf8string(message), file, function, line);
}

void __ReportMessageWithDesc(int level, const std::u32string &message, const std::u32string &details,
                             const char *file, const char *function, int line)
{
    __ReportMessageWithDesc(level, nsGXPDF::nsOcr::wstring_to_utf8string(message),
                            nsGXPDF::nsOcr::wstring_to_utf8string(details), file, function, line);
}

} // namespace gxOCR
