#pragma once
// Plain functions for files, time, commands and raw log lines, callable from
// any thread (the OCR server and its monitor use them too).

#include <cstdint>
#include <ctime>

// The size in bytes of the file at `path` (UTF-8), from its status read
// without following a symbolic link; 0 when the status cannot be read.
int64_t get_file_size(const char *path);

// Fills `info` with the current local date and time and answers it; null when
// the clock cannot be read or `info` is null.
struct tm *get_datetime_info(struct tm *info);

// Formats a command line (cut after 2047 characters) and runs it with the
// system shell; answers the status the C library's command runner reports.
// Only for command lines the program writes itself: never format a path, a
// name or any other outside value into it. Run outside values through an
// argument vector (QProcess) instead.
int mv_run_command(const char *format, ...) __attribute__((format(printf, 1, 2)));

// Formats a text (cut after 4095 characters) and writes it to `fd` in one
// write call. Descriptors 0, 1, 2 and negative ones get nothing.
void mv_write_log(int fd, const char *format, ...) __attribute__((format(printf, 2, 3)));
