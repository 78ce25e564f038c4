#pragma once
// The crash reporter: a fatal-signal handler that writes a local report (the
// stack, a copy of the operation log, the focused document's path) with
// async-signal-safe calls only, then lets the signal end the process. Nothing
// is sent anywhere and no document content is copied.

#include <QString>

class MVCrashReporter {
public:
    MVCrashReporter() = delete;

    // Installs the handler for SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT.
    // Reports go into `reportFolder` (created); `logFilePath` is the log copied.
    static bool install(const QString &reportFolder, const QString &logFilePath);
    static bool isInstalled();
    // The report this process would write.
    static QString reportPath();
    // Kept in a fixed buffer the handler reads; empty for none.
    static void setFocusedDocumentPath(const QString &path);
    // The default folder: "CrashReports" in the application's data folder.
    static QString defaultReportFolder();
};
