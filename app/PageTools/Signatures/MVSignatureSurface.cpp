/*
 * Builds, stores and draws signature appearances. The stored ones sit in one process-wide list
 * that is filled from a property list on first use; tag lookup, the standard appearance and saving
 * go through that list, so they see the same objects until a reload drops it. Values travel to and
 * from disk as dictionaries, with images as TIFF bytes. Drawing first splits the area into a
 * picture half and a text half, then searches for the largest font that fits each, renders the
 * texts into images of their own and composes them over the logo.
 */
#include "MVSignatureSurface.h"

#include "plist/PropertyList.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QIcon>
#include <QPainter>
#include <QStandardPaths>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <optional>

namespace {

const QString kSurfacesKey = QStringLiteral("MVSSSignatureSurfacesKey");
const QString kTagKey = QStringLiteral("MVSSTagKey");
const QString kLabelStateKey = QStringLiteral("MVSSLabelStateKey");
const QString kAlignToLeftKey = QStringLiteral("MVSSAlignToLeftKey");
const QString kTitleKey = QStringLiteral("MVSSTitleKey");
const QString kCommonNameKey = QStringLiteral("MVSSCommonNameKey");
const QString kNameKey = QStringLiteral("MVSSNameKey");
const QString kDistinguishedNameKey = QStringLiteral("MVSSDistinguishedNameKey");
const QString kLocationKey = QStringLiteral("MVSSLocationKey");
const QString kDateKey = QStringLiteral("MVSSDateKey");
const QString kReasonKey = QStringLiteral("MVSSReasonKey");
const QString kVersionKey = QStringLiteral("MVSSVersionKey");
const QString kFontNameKey = QStringLiteral("MVSSFontNameKey");
const QString kGraphicKey = QStringLiteral("MVSSGraphicKey");
const QString kLogoKey = QStringLiteral("MVSSLogoKey");

// The optional tells "not read yet" from "read, but empty", so an empty or absent file is not read
// again on each call. Being a function-local static, the list is constructed on first use.
std::optional<MVSignatureSurface::Surfaces> &surfaceStore()
{
    static std::optional<MVSignatureSurface::Surfaces> store;
    return store;
}

// Answers empty bytes when the image cannot be encoded; surfaceImage turns empty bytes back into a
// null image, so a failed encoding reads back as no image.
QByteArray surfaceTiff(const QImage &image)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "TIFF"))
        return {};
    return bytes;
}

QImage surfaceImage(const QVariant &value)
{
    const QByteArray bytes = value.toByteArray();
    return bytes.isEmpty() ? QImage() : QImage::fromData(bytes);
}

// Moves the file to the first free name, counting up: SignatureSurface.plist becomes
// SignatureSurface.plist.damaged-1, or damaged-2 when the first is taken. The isEmpty test is
// there to enter the loop, before any name has been built.
void surfaceKeepDamaged(const QString &path)
{
    QString kept;
    for (int n = 1; kept.isEmpty() || QFileInfo::exists(kept); ++n)
        kept = QStringLiteral("%1.damaged-%2").arg(path).arg(n);
    if (QFile::rename(path, kept))
        qWarning().noquote() << "The signature appearances could not be read; the file was kept as" << kept;
    else
        qWarning().noquote() << "The signature appearances could not be read nor put aside:" << path;
}

// Lays the text out at the width; answers the document.
void surfaceLayout(QTextDocument &doc, const QString &text, const QFont &font, double width, bool alignToLeft)
{
    // fitToRect measures and surfaceTextImage draws through this one layout. Any change here
    // affects both alike; a setting applied in only one of them would make the drawn text differ
    // from the height that was measured.
    doc.setDocumentMargin(0);
    doc.setDefaultFont(font);
    // Appearance texts separate their lines with carriage returns; as line feeds each line becomes
    // a block of its own, which the block format below then covers.
    doc.setPlainText(QString(text).replace(QLatin1Char('\r'), QLatin1Char('\n')));
    QTextCursor cursor(&doc);
    // The selection has to come after the text is set, since the format is merged only into the
    // blocks selected at that moment.
    cursor.select(QTextCursor::Document);
    QTextBlockFormat format;
    format.setLineHeight(0, QTextBlockFormat::LineDistanceHeight);
    format.setLeftMargin(5);
    format.setRightMargin(alignToLeft ? 0 : 5);
    format.setAlignment(alignToLeft ? Qt::AlignLeft : Qt::AlignRight);
    cursor.mergeBlockFormat(format);
    doc.setTextWidth(width);
}

QImage surfaceTextImage(const QSizeF &size, const QString &text, const QFont &font, bool alignToLeft)
{
    // Rounding up keeps a last partial pixel row, so a height of 40.2 gives 41 pixels. The lower
    // bound of 1 by 1 avoids a null image, on which a painter cannot work.
    QImage image(QSize(int(std::ceil(size.width())), int(std::ceil(size.height()))).expandedTo(QSize(1, 1)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QTextDocument doc;
    // The layout gets the unrounded width, the same one fitToRect used, so that lines break in the
    // same places.
    surfaceLayout(doc, text, font, size.width(), alignToLeft);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::TextAntialiasing);
    doc.drawContents(&painter);
    return image;
}

} // namespace

std::shared_ptr<MVSignatureSurface> MVSignatureSurface::initWithTitle(const QString &title)
{
    auto surface = std::make_shared<MVSignatureSurface>();
    surface->m_title = title;
    // The tag is free only as long as nobody stores another appearance under it; the new one is
    // not added to the list here.
    surface->m_tag = getTag();
    surface->initWithDefaultValue();
    return surface;
}

QString MVSignatureSurface::standardDateDescription()
{
    // The offset is a fixed text, which holds because the time is taken in UTC.
    return QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")) + QStringLiteral(" +0000");
}

QImage MVSignatureSurface::applicationIcon()
{
    return QIcon(QStringLiteral(":/desktop/app-icon.svg")).pixmap(QSize(256, 256)).toImage();
}

// Overwrites every value except the title and the tag, so it can also reset an existing appearance
// without changing its identity in the store.
void MVSignatureSurface::initWithDefaultValue()
{
    // The carriage returns put an empty line above and below the name. A common name that is not
    // empty also makes drawWithSize set text in the picture half instead of the image.
    m_commonName = QStringLiteral("\r%1\r").arg(QStringLiteral("your common name here"));
    m_name = QStringLiteral("digitally signed by your common name here");
    m_distinguishedName = QStringLiteral("your distinguished name here");
    m_reason = QStringLiteral("your signing reason here");
    m_location = QStringLiteral("your signing location here");
    m_date = standardDateDescription();
    // The text is the executable's file name, or the application name when no path is known.
    m_version = QFileInfo(QCoreApplication::applicationFilePath()).fileName();
    if (m_version.isEmpty())
        m_version = QCoreApplication::applicationName();
    m_fontName.clear();
    m_labelState = true;
    m_alignToLeft = true;
    m_graphic = QImage();
    m_logo = applicationIcon();
}

QString MVSignatureSurface::displayLine(const QString &label, const QString &value) const
{
    // An empty value stays empty instead of becoming a bare "Reason:", which lets configureText
    // leave the line out. Passing both texts to one arg call also keeps a "%1" typed by the user
    // from being replaced.
    if (m_labelState && !value.isEmpty())
        return QStringLiteral("%1:%2").arg(label, value);
    return value;
}

QString MVSignatureSurface::signatureSurfacesFilePath()
{
    const QString folder = QStringLiteral("%1/%2").arg(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation),
                                                       QStringLiteral("SignatureSurfaces"));
    // Creating the folder on every call means that a write finds it in place, even on the first
    // run.
    QDir().mkpath(folder);
    return QStringLiteral("%1/%2.plist").arg(folder, QStringLiteral("SignatureSurface"));
}

// Answers a reference into the shared list, so changes made through it are seen by all later
// callers. Don't hold it across reloadSurfacesFromLocation, which destroys the list.
MVSignatureSurface::Surfaces &MVSignatureSurface::readSurfacesFromLocation()
{
    auto &store = surfaceStore();
    if (store)
        return *store;
    // The list exists from here on, so each early return below leaves a valid empty list and later
    // calls don't try the file again.
    store.emplace();
    const QString path = signatureSurfacesFilePath();
    if (!QFileInfo::exists(path))
        return *store;
    const auto root = cocoa::PropertyList::readFile(path);
    // A map without the surfaces key counts as readable and gives an empty list. A failed parse, a
    // root that is no map, or a key holding something other than a list counts as damaged.
    const bool readable = root && root->typeId() == QMetaType::QVariantMap
                          && (!root->toMap().contains(kSurfacesKey)
                              || root->toMap().value(kSurfacesKey).typeId() == QMetaType::QVariantList);
    if (!readable) {
        surfaceKeepDamaged(path);
        return *store;
    }
    for (const QVariant &item : root->toMap().value(kSurfacesKey).toList())
        if (item.typeId() == QMetaType::QVariantMap)
            store->append(dictionaryToSurface(item.toMap()));
    return *store;
}

void MVSignatureSurface::reloadSurfacesFromLocation()
{
    surfaceStore().reset();
}

bool MVSignatureSurface::writeSurfacesToLocation(const Surfaces &surfaces)
{
    // Nothing to add means no write at all, and the answer is false just as for a failed write.
    if (surfaces.isEmpty())
        return false;
    Surfaces &store = readSurfacesFromLocation();
    for (const auto &surface : surfaces) {
        if (!surface)
            continue;
        // The tag alone decides: an appearance whose tag is already listed is skipped and the
        // stored values stay. As the list grows during the loop, two new entries with the same tag
        // leave only the first.
        bool present = false;
        for (const auto &kept : std::as_const(store))
            present = present || kept->tag() == surface->tag();
        if (!present)
            store.append(surface);
    }
    QVariantList list;
    for (const auto &surface : std::as_const(store))
        list.append(surfaceToDictionary(surface.get()));
    return cocoa::PropertyList::writeFile(signatureSurfacesFilePath(), QVariantMap{{kSurfacesKey, list}});
}

bool MVSignatureSurface::updateToLocation()
{
    // The store holds its own objects: a copy shares this one's values.
    return writeSurfacesToLocation({std::make_shared<MVSignatureSurface>(*this)});
}

quint64 MVSignatureSurface::getTag()
{
    const Surfaces &store = readSurfacesFromLocation();
    // With tags 0, 1, 2 and 4 stored, the answer is 3. The search starts at 1 because 0 belongs to
    // the standard appearance. Nothing is reserved: two calls with no store in between give the
    // same number.
    for (quint64 tag = 1;; ++tag) {
        bool used = false;
        for (const auto &surface : store)
            used = used || surface->tag() == tag;
        if (!used)
            return tag;
    }
}

std::shared_ptr<MVSignatureSurface> MVSignatureSurface::standardSurface()
{
    for (const auto &surface : readSurfacesFromLocation())
        if (surface->tag() == 0)
            return surface;
    auto surface = initWithTitle(QStringLiteral("Standard Text"));
    // Replaces the tag that initWithTitle picked; once stored with 0, this appearance is the one
    // the loop above finds.
    surface->setTag(0);
    return surface;
}

QVariantMap MVSignatureSurface::surfaceToDictionary(const MVSignatureSurface *s)
{
    if (!s)
        return {};
    // Tag and flags are written in every case, while empty texts and null images are left out.
    // dictionaryToSurface reads a missing key as an empty text or null image, so both directions
    // agree.
    QVariantMap d{{kTagKey, QVariant::fromValue<qulonglong>(s->m_tag)},
                  {kLabelStateKey, s->m_labelState},
                  {kAlignToLeftKey, s->m_alignToLeft}};
    const auto put = [&d](const QString &key, const QString &value) {
        if (!value.isEmpty())
            d.insert(key, value);
    };
    put(kTitleKey, s->m_title);
    put(kCommonNameKey, s->m_commonName);
    put(kNameKey, s->m_name);
    put(kDistinguishedNameKey, s->m_distinguishedName);
    put(kLocationKey, s->m_location);
    put(kDateKey, s->m_date);
    put(kReasonKey, s->m_reason);
    put(kVersionKey, s->m_version);
    put(kFontNameKey, s->m_fontName);
    if (!s->m_graphic.isNull())
        d.insert(kGraphicKey, surfaceTiff(s->m_graphic));
    if (!s->m_logo.isNull())
        d.insert(kLogoKey, surfaceTiff(s->m_logo));
    return d;
}

// Starts from an object without values, not from the defaults, so a missing key doesn't bring back
// placeholder text. A missing tag reads as 0 and missing flags as false.
std::shared_ptr<MVSignatureSurface> MVSignatureSurface::dictionaryToSurface(const QVariantMap &d)
{
    auto s = std::make_shared<MVSignatureSurface>();
    s->m_tag = d.value(kTagKey).toULongLong();
    s->m_labelState = d.value(kLabelStateKey).toBool();
    s->m_alignToLeft = d.value(kAlignToLeftKey).toBool();
    s->m_title = d.value(kTitleKey).toString();
    s->m_commonName = d.value(kCommonNameKey).toString();
    s->m_name = d.value(kNameKey).toString();
    s->m_distinguishedName = d.value(kDistinguishedNameKey).toString();
    s->m_location = d.value(kLocationKey).toString();
    s->m_date = d.value(kDateKey).toString();
    s->m_reason = d.value(kReasonKey).toString();
    s->m_version = d.value(kVersionKey).toString();
    s->m_fontName = d.value(kFontNameKey).toString();
    s->m_graphic = surfaceImage(d.value(kGraphicKey));
    s->m_logo = surfaceImage(d.value(kLogoKey));
    return s;
}

void MVSignatureSurface::calculateRect(const QRectF &area, QRectF *graphicRect, QRectF *configureRect,
                                       QRectF *logoRect) const
{
    const double w = area.width(), h = area.height();
    QRectF picture = area, text = area;
    // The area is halved only when there is a picture part; otherwise the text may use all of it.
    // In an area of 200 by 100 aligned left, the picture takes x 0 to 100 and the text 100 to 200;
    // aligned right, they swap.
    if (!m_graphic.isNull() || !m_commonName.isEmpty()) {
        const double half = w / 2;
        picture = QRectF(area.x() + (m_alignToLeft ? 0 : half), area.y(), half, h);
        text = QRectF(area.x() + (m_alignToLeft ? half : 0), area.y(), half, h);
    }
    QRectF logo;
    if (!m_logo.isNull() && m_logo.width() > 0 && m_logo.height() > 0) {
        const double lw = m_logo.width(), lh = m_logo.height();
        // The logo is scaled by its longer side and centred on the whole area, not on a half. A
        // 256 by 256 logo in 200 by 100 is scaled by 100/256 to 100 by 100 and starts at x 50.
        const double s = lw > lh ? w / lw : h / lh;
        const QSizeF size(lw * s, lh * s);
        logo = QRectF(area.x() + (w - size.width()) / 2, area.y() + (h - size.height()) / 2, size.width(),
                      size.height());
    }
    if (graphicRect)
        *graphicRect = picture;
    if (configureRect)
        *configureRect = text;
    if (logoRect)
        *logoRect = logo;
}

// The name gets an empty line above it, then each remaining value that is not empty follows on its
// own line. The getters used here are the display ones, so labels are already included when they
// are switched on.
QString MVSignatureSurface::configureText() const
{
    QString text;
    if (!name().isEmpty())
        text += QStringLiteral("\r%1\r").arg(name());
    for (const QString &line : {distinguishedName(), reason(), location(), date(), version()})
        if (!line.isEmpty())
            text += QStringLiteral("%1\r").arg(line);
    return text;
}

QFont MVSignatureSurface::fitToRect(const QRectF &rect, const QString &text, const QFont &font, double *textHeight,
                                    bool alignToLeft)
{
    // Here, and when even size 1 is too tall, *textHeight stays untouched; callers set it to the
    // full height beforehand.
    if (rect.width() <= 0 || rect.height() <= 0 || text.isEmpty())
        return font;
    QFont tried(font.family());
    double fitted = 0.5;
    // Far past any rectangle an appearance gets: the loop always ends.
    for (double size = 1; size <= 400; size += 0.5) {
        tried.setPointSizeF(size);
        QTextDocument doc;
        surfaceLayout(doc, text, tried, rect.width(), alignToLeft);
        const double height = doc.documentLayout()->documentSize().height();
        // Stops at the first size that is too tall and keeps the one before: if 14 fits and 14.5
        // does not, the result is 14 with the height measured at 14.
        if (height > rect.height())
            break;
        fitted = size;
        if (textHeight)
            *textHeight = height;
    }
    QFont result(font.family());
    result.setPointSizeF(fitted);
    return result;
}

QImage MVSignatureSurface::drawWithSize(const QSizeF &size) const
{
    const double w = size.width(), h = size.height();
    QImage image(QSize(int(std::ceil(w)), int(std::ceil(h))).expandedTo(QSize(1, 1)),
                 QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QRectF picture, text, logo;
    calculateRect(QRectF(0, 0, w, h), &picture, &text, &logo);
    QFont system = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    system.setPointSizeF(12);

    QImage picturePart;
    if (!m_commonName.isEmpty()) {
        double t = picture.height();
        const QFont fitted = fitToRect(picture, m_commonName, system, &t, m_alignToLeft);
        // Shrinks the rectangle to the measured text and centres it vertically: with h 100 and t
        // 40, the top lands at 30.
        picture.setHeight(t);
        picture.moveTop((h - t) / 2);
        picturePart = surfaceTextImage(picture.size(), m_commonName, fitted, m_alignToLeft);
    } else if (!m_graphic.isNull()) {
        picturePart = m_graphic;
    }
    QImage textPart;
    const QString lines = configureText();
    if (!lines.isEmpty()) {
        double t2 = text.height();
        const QFont fitted = fitToRect(text, lines, system, &t2, m_alignToLeft);
        text.setHeight(t2);
        text.moveTop((h - t2) / 2);
        textPart = surfaceTextImage(text.size(), lines, fitted, m_alignToLeft);
    }

    QPainter painter(&image);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    // The logo is painted first so that it lies behind the picture and the text.
    if (!m_logo.isNull() && !logo.isEmpty())
        painter.drawImage(logo, m_logo);
    if (!picturePart.isNull()) {
        if (m_commonName.isEmpty()) {
            // An image keeps its proportions, centred in its half.
            QSizeF fit = QSizeF(picturePart.size()).scaled(picture.size(), Qt::KeepAspectRatio);
            painter.drawImage(QRectF(picture.center() - QPointF(fit.width() / 2, fit.height() / 2), fit), picturePart);
        } else {
            painter.drawImage(picture.topLeft(), picturePart);
        }
    }
    if (!textPart.isNull())
        painter.drawImage(text.topLeft(), textPart);
    return image;
}
