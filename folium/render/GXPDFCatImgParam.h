#pragma once
// The parameters of one image-joining worker of pages-to-image: the images
// it draws top to bottom into its output image, the word it sets to 1 when
// it ends, and the shared flag word whose bit 0 cancels.

#include <QImage>
#include <QList>

#include <atomic>
#include <cstdint>

class GXPDFCatImgParam {
public:
    GXPDFCatImgParam(const QList<QImage> &inputImages, QImage *outputImage, std::atomic<int64_t> *finished,
                     std::atomic<int64_t> *message)
        : m_inputImages(inputImages), m_outputImage(outputImage), m_finished(finished), m_message(message)
    {
    }

    const QList<QImage> &inputImages() const { return m_inputImages; }
    void setInputImages(const QList<QImage> &images) { m_inputImages = images; }
    QImage *outputImage() const { return m_outputImage; }
    void setOutputImage(QImage *image) { m_outputImage = image; }
    std::atomic<int64_t> *finished() const { return m_finished; }
    void setFinished(std::atomic<int64_t> *finished) { m_finished = finished; }
    std::atomic<int64_t> *message() const { return m_message; }
    void setMessage(std::atomic<int64_t> *message) { m_message = message; }

private:
    QList<QImage> m_inputImages;
    QImage *m_outputImage; // not owned
    std::atomic<int64_t> *m_finished; // not owned
    std::atomic<int64_t> *m_message; // not owned
};
