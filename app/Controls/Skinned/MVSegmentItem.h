#pragma once
// One segment of an MVSegmentControl: a title (also its tool tip) and the
// normal, hover and pressed pictures; a disabled segment ignores clicks.

#include <QImage>
#include <QString>

class MVSegmentItem {
public:
    MVSegmentItem() = default;
    MVSegmentItem(const QString &title, const QImage &image, const QImage &hightlightImage, const QImage &downImage)
        : m_title(title), m_image(image), m_hightlightImage(hightlightImage), m_downImage(downImage)
    {
    }

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    QImage image() const { return m_image; }
    void setImage(const QImage &image) { m_image = image; }
    // The stored hover picture, else the normal one.
    QImage hightlightImage() const { return m_hightlightImage.isNull() ? m_image : m_hightlightImage; }
    void setHightlightImage(const QImage &image) { m_hightlightImage = image; }
    // The stored pressed picture, else the hover one, else the normal one.
    QImage downImage() const { return m_downImage.isNull() ? hightlightImage() : m_downImage; }
    void setDownImage(const QImage &image) { m_downImage = image; }
    bool isEnabled() const { return m_enabled; }
    void setEnabled(bool enabled) { m_enabled = enabled; }

private:
    QString m_title;
    QImage m_image, m_hightlightImage, m_downImage;
    bool m_enabled = true;
};
