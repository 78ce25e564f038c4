#pragma once
// Writing an image as PNG.

#include <QImage>
#include <QString>

class Addtions {
public:
    Addtions() = delete;
    // Encodes the image as PNG and writes the file atomically; answers whether
    // the file was written (a null image writes nothing and answers false).
    static bool saveToFile(const QImage &image, const QString &path);
};
