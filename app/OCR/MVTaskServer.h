#pragma once
// The OCR server role ("-ocrserver"): a process without windows that loads
// the OCR engine, connects to its parent program's socket, takes tasks over
// the task protocol, runs them one at a time and reports on them. It ends
// when its parent has gone.

#include "MVOCRMessages.h"

#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

class GXPDFOCRTaskItem;

class MVTaskServer {
public:
    static MVTaskServer *sharedOCRServer();

    // Runs the server; returns only when it cannot serve (no engine, no
    // listening parent), with the status to exit with.
    int startOCRService(int argc, char **argv);

    // In the program's process: the server that announced itself is up.
    static bool isOCRServerOK();

private:
    MVTaskServer() = default;
    bool connectToOCRMonitor();
    void threadReader();
    void threadPerformOCR();
    void handleMessage(int32_t code, const char *message, size_t dropped);
    void handleAdd(const char *message);
    void sendReport(const GXPDFOCRTaskItem &task);
    void sendMessage(const QByteArray &bytes);

    int m_socket = -1;
    int m_log = -1;
    pid_t m_parent = 0;
    std::mutex m_tasksMutex;
    std::list<std::unique_ptr<GXPDFOCRTaskItem>> m_tasks;
    std::mutex m_writeMutex;
};
