#pragma once
// Captures the screen, a window or a dragged area into a PNG file with the
// desktop's capture tool, started as a process with an argument list (no
// shell) and judged by its exit status.

#include <QString>
#include <QStringList>

class MVScreenReader {
public:
    MVScreenReader() = delete;

    // User default: a list of three lists (whole screen, window, area), each
    // the program followed by its arguments; "%@" stands for the file.
    static const QString MVScreenCaptureCommandsKey;

    // Waits for the tool (interactive captures wait for the user); answers
    // its exit status, -1 when it could not run or crashed.
    static int captureScreenAreaToFile(int kind, const QString &path);
    // The program and arguments for a kind (0 screen, 1 window, 2 area) and
    // file; empty when no capture tool is known.
    static QStringList commandForKind(int kind, const QString &path);
};
