#pragma once
// The recognition module (libtransmuteocr, over platform/ocrengine), opened
// when a run first needs it, so that the program starts without Tesseract.

#include <QImage>
#include <QList>
#include <QString>

#include <mutex>

namespace transmute {

class OcrBridge {
public:
    static OcrBridge &shared();
    // 0 when the engine runs with every language; -1 when the module or the
    // engine does not start; else the id of a language it lacks.
    int start(const QList<int> &ids);
    // Recognises a page image taken at dpi; writes a text-only PDF of one page
    // at pdfPath. False (and error) on failure.
    bool recognise(const QImage &image, int dpi, const QString &pdfPath, QString *error);
    // Frees the engine and its models.
    void release();

private:
    OcrBridge() = default;
    bool load();

    std::mutex m_mutex;
    void *m_module = nullptr;
    int (*m_start)(const int *, int) = nullptr;
    int (*m_recognise)(const char *, int, const char *, char *, int) = nullptr;
    void (*m_release)() = nullptr;
};

} // namespace transmute
