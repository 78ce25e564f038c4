/*
 * Builds stamps from their type's defaults, answers their picture and text at the current scale,
 * and turns them into archives and back. Sizes are stored unscaled with the scale beside them, and
 * scaling happens on reading. Encoding and decoding share the keys below. Decoding checks the
 * values it reads and gives up on the whole stamp at the first bad one, so a caller gets a
 * complete stamp or null.
 */
#include "MVCustomStampData.h"

#include "archive/ColorArchive.h"
#include "plist/KeyedArchiver.h"

#include <QBuffer>
#include <QImageReader>
#include <QImageWriter>

#include <cmath>

namespace {
// These strings are the file format. They must stay exactly as spelled, or fields in archives
// already written would no longer be found.
const QString kBorderColor = QStringLiteral("MVCustomStampDataBorderColor");
const QString kBorderWidth = QStringLiteral("MVCustomStampDataBorderWidth");
const QString kBorderStyle = QStringLiteral("MVCustomStampDataBorderStyle");
const QString kFillColor = QStringLiteral("MVCustomStampDataFillColor");
const QString kImage = QStringLiteral("MVCustomStampDataImage");
const QString kFileName = QStringLiteral("MVCustomStampDataFileName");
const QString kAttributedStrings = QStringLiteral("MVCustomStampDAtaAttributedStrings");
// Written as the class name and compared on decoding, which refuses an archive of another class.
const QString kClassName = QStringLiteral("MVCustomStampData");

// A store file may claim any picture size; 64 MB of pixels is ample for a stamp.
constexpr int kImageAllocationLimitMB = 64;
// Largest stored font size accepted: 1000 points passes, 1000.5 makes the whole archive fail.
constexpr double kMaxFontPoints = 1000;

QVariant colorData(const QColor &color)
{
    return color.isValid() ? QVariant(cocoa::ColorArchive::archivedDataWithColor(color)) : QVariant();
}

// A missing key is no colour; data that is there must decode.
bool colorFrom(const cocoa::KeyedUnarchiver &coder, const QString &key, QColor &out)
{
    // The output is left untouched here, so a fresh stamp keeps its invalid colour, which stands
    // for none.
    if (!coder.containsValueForKey(key))
        return true;
    const auto data = coder.decodeValueOfTypeForKey(QMetaType::QByteArray, key);
    if (!data)
        return false;
    out = cocoa::ColorArchive::unarchiveColor(data->toByteArray());
    return out.isValid();
}

// Answers empty bytes when the writer fails. PNG is lossless, so repeated saving does not wear the
// picture down.
QByteArray pngData(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "png");
    return writer.write(image) ? bytes : QByteArray();
}
} // namespace

std::shared_ptr<MVCustomStampData> MVCustomStampData::stampDataWithStampType(quint32 stampType)
{
    auto data = std::make_shared<MVCustomStampData>();
    data->m_stampType = stampType;
    data->m_stampSubject = defaultStampSubjectWithStampType(stampType);
    data->m_borderStyle = defaultStampBorderStyleWithStampType(stampType);
    data->m_borderColor = defaultStampColorWithStampType(stampType);
    data->m_borderWidth = kDefaultBorderWidth;
    // Each channel moves halfway to 1: 0 becomes 0.5, 0.2 becomes 0.6 and 1 stays 1. Other types,
    // and a type without a valid colour, get no fill.
    if (stampType >= 204 && stampType <= 207 && data->m_borderColor.isValid()) {
        const QColor c = data->m_borderColor.toRgb();
        data->m_fillColor = QColor::fromRgbF((c.redF() + 1) / 2, (c.greenF() + 1) / 2, (c.blueF() + 1) / 2);
    }
    return data;
}

QImage MVCustomStampData::image() const
{
    if (m_image.isNull() || m_scale == 1.0)
        return m_image;
    // Example: 200 by 100 at scale 0.5 gives 100 by 50. A side of 3 at scale 0.1 rounds to 0 and
    // is raised to 1, because QImage answers a null image for an empty size.
    const QSize size(qMax(1, qRound(m_image.width() * m_scale)), qMax(1, qRound(m_image.height() * m_scale)));
    return m_image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Not const, because the scale is written into the stored lines themselves;
// storedAttributedStrings shows it afterwards too.
QList<GXPDFAttributedString> MVCustomStampData::attributedStrings()
{
    for (GXPDFAttributedString &line : m_attributedStrings)
        line.setScale(m_scale);
    return m_attributedStrings;
}

QString MVCustomStampData::archiveClassName() const
{
    return kClassName;
}

void MVCustomStampData::encodeWithCoder(cocoa::KeyedArchiver &coder) const
{
    // The base part has to supply the class, scale, type and subject that unarchiveObjectWithData
    // looks for, as no line here writes them.
    MVStampData::encodeWithCoder(coder);
    coder.encodeObjectForKey(colorData(m_borderColor), kBorderColor);
    // The raw width, not borderWidth(). With width 2 and scale 1.5 the getter gives 3; storing
    // that would read back as 4.5.
    coder.encodeDoubleForKey(m_borderWidth, kBorderWidth);
    coder.encodeInt32ForKey(qint32(m_borderStyle), kBorderStyle);
    coder.encodeObjectForKey(colorData(m_fillColor), kFillColor);
    // A null picture writes no key, which the decoder takes as a stamp without a picture.
    if (!m_image.isNull())
        coder.encodeObjectForKey(pngData(m_image), kImage);
    if (!m_fileName.isNull())
        coder.encodeObjectForKey(m_fileName, kFileName);
    // Each line carries the stamp's current scale, as the getter would set it.
    QVariantList lines;
    // The loop variable is a copy, so setting the scale leaves the stored lines alone, as this
    // const method requires.
    for (GXPDFAttributedString line : m_attributedStrings) {
        line.setScale(m_scale);
        cocoa::KeyedArchiver lineCoder;
        line.encodeWithCoder(lineCoder);
        // Each line is added as the value map of its own archiver; the decoder insists on a map
        // for every entry.
        lines << lineCoder.values();
    }
    coder.encodeObjectForKey(lines, kAttributedStrings);
}

QByteArray MVCustomStampData::archivedData() const
{
    cocoa::KeyedArchiver coder;
    encodeWithCoder(coder);
    return coder.archivedData();
}

std::shared_ptr<MVCustomStampData> MVCustomStampData::unarchiveObjectWithData(const QByteArray &data)
{
    const auto coder = cocoa::KeyedUnarchiver::fromData(data);
    // Checked before anything else is read, so an archive of another stamp class is refused at
    // once.
    if (!coder || coder->decodeObjectForKey(MVStampDataClassKey).toString() != kClassName)
        return nullptr;
    auto stamp = std::make_shared<MVCustomStampData>();
    const double scale = coder->decodeDoubleForKey(MVStampDataScaleKey);
    const double width = coder->decodeDoubleForKey(kBorderWidth);
    const qint32 style = coder->decodeInt32ForKey(kBorderStyle);
    const qint32 type = coder->decodeInt32ForKey(MVStampDataTypeKey);
    // Negative style and type are refused before the casts below, where -1 would turn into
    // 4294967295.
    if (!std::isfinite(scale) || !(scale > 0) || !std::isfinite(width) || width < 0 || style < 0 || style > 4
        || type < 0)
        return nullptr;
    stamp->m_scale = scale;
    stamp->m_borderWidth = width;
    stamp->m_borderStyle = quint32(style);
    stamp->m_stampType = quint32(type);
    const QVariant subject = coder->decodeObjectForKey(MVStampDataSubjectKey);
    stamp->m_stampSubject = subject.isValid() ? subject.toString() : QString();
    if (!colorFrom(*coder, kBorderColor, stamp->m_borderColor) || !colorFrom(*coder, kFillColor, stamp->m_fillColor))
        return nullptr;
    if (coder->containsValueForKey(kImage)) {
        const auto bytes = coder->decodeValueOfTypeForKey(QMetaType::QByteArray, kImage);
        if (!bytes)
            return nullptr;
        QByteArray raw = bytes->toByteArray();
        // The buffer reads from raw without owning it, so raw must live until the reader is
        // finished.
        QBuffer buffer(&raw);
        buffer.open(QIODevice::ReadOnly);
        QImageReader reader(&buffer);
        // Must be set before read(). A claimed 10000 by 10000 picture at 4 bytes a pixel needs
        // about 381 MB and is refused instead of being allocated.
        reader.setAllocationLimit(kImageAllocationLimitMB);
        if (!reader.read(&stamp->m_image))
            return nullptr;
    }
    const QVariant fileName = coder->decodeObjectForKey(kFileName);
    if (fileName.isValid())
        stamp->m_fileName = fileName.toString();
    if (coder->containsValueForKey(kAttributedStrings)) {
        const QVariant lines = coder->decodeObjectForKey(kAttributedStrings);
        // Data of the wrong kind fails the archive rather than passing for an empty list.
        if (lines.metaType().id() != QMetaType::QVariantList)
            return nullptr;
        for (const QVariant &line : lines.toList()) {
            if (line.metaType().id() != QMetaType::QVariantMap)
                return nullptr;
            const GXPDFAttributedString s = GXPDFAttributedString::initWithCoder(cocoa::KeyedUnarchiver(line.toMap()));
            // Text beyond any page's size only stalls the font engine.
            const double points = s.storedFont() ? s.storedFont()->pointSizeF() : 1.0;
            // The font test is written as a negated comparison so that NaN fails as well. A line
            // without a font counts as 1 point and passes.
            if (!std::isfinite(s.scale()) || !std::isfinite(s.frame().width()) || !std::isfinite(s.frame().height())
                || !(points <= kMaxFontPoints))
                return nullptr;
            stamp->m_attributedStrings << s;
        }
    }
    return stamp;
}
