#pragma once
// A stamp with everything needed to draw it: border, fill, picture and text
// lines. Custom stamps are kept this way; built-in stamps become one filled
// with their type's defaults each time they are drawn.

#include "MVStampData.h"

#include "annotation/GXPDFAttributedString.h"

#include <QByteArray>
#include <QList>

#include <memory>

class MVCustomStampData : public MVStampData {
public:
    // Type 0, scale 1, every other field empty.
    MVCustomStampData() = default;

    // The defaults of a type: subject, border style, colour, width 2, and for
    // 204 to 207 the colour blended half with white as fill.
    static std::shared_ptr<MVCustomStampData> stampDataWithStampType(quint32 stampType);

    QColor borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color) { m_borderColor = color; }
    // Stored unscaled; answered times the scale.
    double borderWidth() const { return m_borderWidth * m_scale; }
    double storedBorderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width) { m_borderWidth = width; }
    quint32 borderStyle() const { return m_borderStyle; }
    void setBorderStyle(quint32 style) { m_borderStyle = style; }
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color) { m_fillColor = color; }
    // The stored image at scale 1, a scaled copy otherwise.
    QImage image() const;
    QImage storedImage() const { return m_image; }
    void setImage(const QImage &image) { m_image = image; }
    QString fileName() const { return m_fileName; }
    void setFileName(const QString &name) { m_fileName = name; }
    // Every line first takes the stamp's scale.
    QList<GXPDFAttributedString> attributedStrings();
    const QList<GXPDFAttributedString> &storedAttributedStrings() const { return m_attributedStrings; }
    void setAttributedStrings(const QList<GXPDFAttributedString> &lines) { m_attributedStrings = lines; }

    void encodeWithCoder(cocoa::KeyedArchiver &coder) const override;
    QString archiveClassName() const override;

    // The archive's XML bytes.
    QByteArray archivedData() const;
    // Decodes an archive of a custom stamp only, with every value in bounds
    // (finite scale above 0, finite width at least 0, style 0 to 4, an image
    // the reader's allocation limit allows); null otherwise.
    static std::shared_ptr<MVCustomStampData> unarchiveObjectWithData(const QByteArray &data);

private:
    QColor m_borderColor;
    double m_borderWidth = 0;
    quint32 m_borderStyle = 0;
    QColor m_fillColor;
    QImage m_image;
    QString m_fileName;
    QList<GXPDFAttributedString> m_attributedStrings;
};
