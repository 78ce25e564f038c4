/*
 * Thin wrappers over system and C library calls that turn null arguments and failed calls into
 * fixed results. They keep no state of their own, and the two printf-style functions format into
 * buffers on the stack.
 */
#include "MVSystemFunctions.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>

int64_t get_file_size(const char *path)
{
    if (!path)
        return 0;
    struct stat st {};
    if (::lstat(path, &st) != 0)
        return 0;
    return int64_t(st.st_size);
}

struct tm *get_datetime_info(struct tm *info)
{
    if (!info)
        return nullptr;
    const time_t now = ::time(nullptr);
    if (now == time_t(-1))
        return nullptr;
    // The result goes into the caller's struct, while plain localtime shares one between threads.
    return ::localtime_r(&now, info);
}

int mv_run_command(const char *format, ...)
{
    if (!format)
        return -1;
    char line[2048];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(line, sizeof line, format, args);
    va_end(args);
    if (n < 0)
        return -1;
    return std::system(line);
}

void mv_write_log(int fd, const char *format, ...)
{
    if (fd < 3 || !format)
        return;
    char text[4096];
    va_list args;
    va_start(args, format);
    const int n = std::vsnprintf(text, sizeof text, format, args);
    va_end(args);
    if (n <= 0)
        return;
    // vsnprintf answers the uncut length: for 5000 characters n is 5000, yet the buffer holds 4095
    // and a terminator, so 4095 are written.
    const size_t length = size_t(n) < sizeof text ? size_t(n) : sizeof text - 1;
    // One write call per line keeps lines of concurrent writers whole.
    [[maybe_unused]] const ssize_t written = ::write(fd, text, length);
}
