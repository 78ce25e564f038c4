/*
 * Hands page images to the recognition module, a shared library opened with dlopen on the first
 * start(), and gets back a text-only PDF for each. start() loads the module and passes on the
 * language ids; recognise() refuses until that load has worked, then writes the image as a
 * temporary BMP for the module to read. These two and release() share one mutex, so a page being
 * recognised holds off a release. The module stays open after release(), so a later start() only
 * has to start the engine again.
 */
#include "OcrBridge.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <dlfcn.h>

#include <memory>
#include <vector>

namespace transmute {

namespace {

// The 32-bit top-down BMP the OCR engine reads: 54-byte header, B G R and a
// spare byte a pixel.
bool writeEngineBmp(const QImage &source, const QString &path)
{
    const QImage image = source.convertToFormat(QImage::Format_RGB32);
    const int w = image.width();
    const int h = image.height();
    QByteArray out(54, '\0');
    auto put32 = [&](int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            out[at + i] = char((v >> (8 * i)) & 0xFF);
    };
    auto put16 = [&](int at, uint32_t v) {
        out[at] = char(v & 0xFF);
        out[at + 1] = char((v >> 8) & 0xFF);
    };
    out[0] = 'B';
    out[1] = 'M';
    put32(2, uint32_t(54 + 4 * w * h));
    put32(10, 54);
    put32(14, 40);
    put32(18, uint32_t(w));
    // A negative height marks the rows as top-down, the order in which they are appended below. At
    // 4 bytes a pixel no row needs padding: a 100 by 50 image makes 54 + 20000 = 20054 bytes.
    put32(22, uint32_t(-h));
    put16(26, 1);
    put16(28, 32);
    put32(34, uint32_t(4 * w * h));
    out.reserve(54 + 4 * w * h);
    for (int y = 0; y < h; ++y) // Format_RGB32 is B G R X in memory on little-endian machines.
        out.append(reinterpret_cast<const char *>(image.constScanLine(y)), 4 * w);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(out) == out.size();
}

// dladdr() names the binary that holds this very function, so load() looks for the module beside
// it and not in the working directory.
QString moduleFolder()
{
    Dl_info info{};
    if (dladdr(reinterpret_cast<void *>(&moduleFolder), &info) && info.dli_fname)
        return QFileInfo(QFile::decodeName(info.dli_fname)).absolutePath();
    return {};
}

} // namespace

OcrBridge &OcrBridge::shared()
{
    static OcrBridge bridge;
    return bridge;
}

bool OcrBridge::load()
{
    if (m_module)
        return true;
    QString path = QDir(moduleFolder()).filePath(QStringLiteral("libtransmuteocr.so"));
    const QByteArray override = qgetenv("QW_TRANSMUTE_OCR_MODULE");
    if (!override.isEmpty())
        path = QFile::decodeName(override);
    void *module = ::dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (!module)
        return false;
    m_start = reinterpret_cast<int (*)(const int *, int)>(::dlsym(module, "TransmuteOcrStart"));
    m_recognise = reinterpret_cast<int (*)(const char *, int, const char *, char *, int)>(
        ::dlsym(module, "TransmuteOcrRecognise"));
    m_release = reinterpret_cast<void (*)()>(::dlsym(module, "TransmuteOcrRelease"));
    if (!m_start || !m_recognise || !m_release) {
        ::dlclose(module);
        return false;
    }
    // Set last, once all three entry points are found: a failed load leaves it null, and the next
    // start() tries again.
    m_module = module;
    return true;
}

int OcrBridge::start(const QList<int> &ids)
{
    std::lock_guard lock(m_mutex);
    if (!load())
        return -1;
    std::vector<int> list(ids.begin(), ids.end());
    if (list.empty())
        list.push_back(5);
    return m_start(list.data(), int(list.size()));
}

bool OcrBridge::recognise(const QImage &image, int dpi, const QString &pdfPath, QString *error)
{
    std::lock_guard lock(m_mutex);
    if (!m_module) {
        *error = QStringLiteral("The OCR engine is not loaded.");
        return false;
    }
    const QString bmp = pdfPath + QStringLiteral(".bmp");
    if (!writeEngineBmp(image, bmp)) {
        *error = QStringLiteral("Cannot write the page image for recognition.");
        return false;
    }
    char message[512] = {};
    const int answer = m_recognise(QFile::encodeName(bmp).constData(), dpi, QFile::encodeName(pdfPath).constData(),
                                   message, int(sizeof message));
    // Removed before the answer is looked at, so a failed recognition leaves no BMP either.
    QFile::remove(bmp);
    if (answer != 0) {
        *error = QString::fromUtf8(message);
        return false;
    }
    return true;
}

void OcrBridge::release()
{
    std::lock_guard lock(m_mutex);
    if (m_module)
        m_release();
}

} // namespace transmute
