// The palette picture of a stamp.

#include "MVStampData.h"
#include "MVStampGraphicCreator.h"

#include <memory>

QImage MVStampData::stampImage()
{
    if (!m_imageCache.isNull())
        return m_imageCache;
    // A non-owning handle: the creator only reads this stamp while drawing it.
    MVStampGraphicCreator creator(std::shared_ptr<MVStampData>(this, [](MVStampData *) {}));
    creator.setScale(getDefaultImageScale());
    const QImage image = creator.stampImage();
    if (m_stampType != 0)
        m_imageCache = image;
    return image;
}
