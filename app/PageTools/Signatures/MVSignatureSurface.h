#pragma once
// One signature appearance: a picture part (the common name set as text, or
// an image), the text lines with optional labels and a background logo; it
// draws itself at any size. The user's named appearances live in
// <AppDataLocation>/SignatureSurfaces/SignatureSurface.plist, read once per
// run into one list; a store that cannot be read is kept aside, never
// overwritten.

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QVariantMap>

#include <memory>

class QFont;

class MVSignatureSurface {
public:
    using Surfaces = QList<std::shared_ptr<MVSignatureSurface>>;

    // No values at all.
    MVSignatureSurface() = default;
    // The title, a new tag and the default values.
    static std::shared_ptr<MVSignatureSurface> initWithTitle(const QString &title);
    void initWithDefaultValue();

    // The stored appearance with tag 0, else a fresh "Standard Text" one (not stored).
    static std::shared_ptr<MVSignatureSurface> standardSurface();
    // The smallest tag from 1 up that no stored appearance uses.
    static quint64 getTag();
    static Surfaces &readSurfacesFromLocation();
    // Appends the given appearances whose tags are new and writes the whole
    // list; false when the file could not be written (the list keeps them).
    static bool writeSurfacesToLocation(const Surfaces &surfaces);
    // Drops the list read so far: the next use reads the file again.
    static void reloadSurfacesFromLocation();
    static QString signatureSurfacesFilePath();
    static QVariantMap surfaceToDictionary(const MVSignatureSurface *surface);
    static std::shared_ptr<MVSignatureSurface> dictionaryToSurface(const QVariantMap &dictionary);
    bool updateToLocation();

    QImage drawWithSize(const QSizeF &size) const;
    // The picture, text and logo rectangles of an area.
    void calculateRect(const QRectF &area, QRectF *graphicRect, QRectF *configureRect, QRectF *logoRect) const;
    QString configureText() const;
    // The largest font of `font`'s family, in steps of 0.5 from 1, whose
    // laid-out text fits the rectangle; *textHeight gets its height.
    static QFont fitToRect(const QRectF &rect, const QString &text, const QFont &font, double *textHeight,
                           bool alignToLeft = true);

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    quint64 tag() const { return m_tag; }
    void setTag(quint64 tag) { m_tag = tag; }
    QString commonName() const { return m_commonName; }
    void setCommonName(const QString &name) { m_commonName = name; }
    // Display lines: "Label:value" while labels show and the value is not empty.
    QString name() const { return displayLine(QStringLiteral("Name"), m_name); }
    QString distinguishedName() const { return displayLine(QStringLiteral("DN"), m_distinguishedName); }
    QString reason() const { return displayLine(QStringLiteral("Reason"), m_reason); }
    QString location() const { return displayLine(QStringLiteral("Location"), m_location); }
    QString date() const { return displayLine(QStringLiteral("Date"), m_date); }
    QString version() const { return displayLine(QStringLiteral("Version"), m_version); }
    // Stored values.
    QString nameValue() const { return m_name; }
    QString distinguishedNameValue() const { return m_distinguishedName; }
    QString reasonValue() const { return m_reason; }
    QString locationValue() const { return m_location; }
    QString dateValue() const { return m_date; }
    QString versionValue() const { return m_version; }
    void setName(const QString &v) { m_name = v; }
    void setDistinguishedName(const QString &v) { m_distinguishedName = v; }
    void setReason(const QString &v) { m_reason = v; }
    void setLocation(const QString &v) { m_location = v; }
    void setDate(const QString &v) { m_date = v; }
    void setVersion(const QString &v) { m_version = v; }
    QString fontName() const { return m_fontName; }
    void setFontName(const QString &v) { m_fontName = v; }
    bool labelState() const { return m_labelState; }
    void setLabelState(bool on) { m_labelState = on; }
    bool alignToLeft() const { return m_alignToLeft; }
    void setAlignToLeft(bool on) { m_alignToLeft = on; }
    QImage graphic() const { return m_graphic; }
    void setGraphic(const QImage &image) { m_graphic = image; }
    QImage logo() const { return m_logo; }
    void setLogo(const QImage &image) { m_logo = image; }

    // "yyyy-MM-dd HH:mm:ss +0000" of now, in UTC.
    static QString standardDateDescription();
    static QImage applicationIcon();

private:
    QString displayLine(const QString &label, const QString &value) const;

    QString m_title;
    quint64 m_tag = 0;
    QString m_commonName;
    QString m_name;
    QString m_distinguishedName;
    QString m_reason;
    QString m_location;
    QString m_date;
    QString m_version;
    QString m_fontName;
    bool m_labelState = false;
    bool m_alignToLeft = false;
    QImage m_graphic;
    QImage m_logo;
};
