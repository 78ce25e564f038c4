#pragma once
// One stamp as the store, the palette and the placement tool know it: a
// type, a subject and a scale. The class operations are the one source of
// the built-in stamps' defaults.

#include <QColor>
#include <QFont>
#include <QImage>
#include <QSizeF>
#include <QString>

#include <memory>

namespace cocoa {
class KeyedArchiver;
}

// Archive keys of the three fields both stamp classes write.
extern const QString MVStampDataScaleKey;
extern const QString MVStampDataSubjectKey;
extern const QString MVStampDataTypeKey;
// The archive's class-name key: only a custom stamp decodes from the store.
extern const QString MVStampDataClassKey;

class MVStampData {
public:
    // Metric class values in points; the instance getters scale them.
    static constexpr double kDefaultCornerRadius = 5;
    static constexpr double kDefaultBorderWidth = 2;
    static constexpr double kDefaultTextLineSpacing = 1;
    static constexpr double kDefaultLeftMargin = 3;
    static constexpr double kDefaultRightMargin = 13;
    static constexpr double kDefaultTopMargin = 3;
    static constexpr double kDefaultBottomMargin = 3;

    MVStampData() = default;
    // initWithStampType: the type with its default subject.
    explicit MVStampData(quint32 stampType);
    virtual ~MVStampData() = default;
    MVStampData(const MVStampData &) = default;
    MVStampData &operator=(const MVStampData &) = default;

    static std::shared_ptr<MVStampData> stampDataWithStampType(quint32 stampType);

    quint32 stampType() const { return m_stampType; }
    void setStampType(quint32 type) { m_stampType = type; }
    QString stampSubject() const { return m_stampSubject; }
    void setStampSubject(const QString &subject) { m_stampSubject = subject; }
    double scale() const { return m_scale; }
    void setScale(double scale) { m_scale = scale; }

    // ---- the table of built-in stamps ----
    static QString defaultStampNameWithStampType(quint32 type);
    // Null for the types without a subject.
    static QString defaultStampSubjectWithStampType(quint32 type);
    // Invalid for the types without a colour.
    static QColor defaultStampColorWithStampType(quint32 type);
    static quint32 defaultStampBorderStyleWithStampType(quint32 type);
    static QSizeF defaultStampSizeWithStampType(quint32 type);
    static bool stampNotNeedDrawSubjectWithStampType(quint32 type);
    static bool isDynamicStampWithStampType(quint32 type);
    static bool isSignHereStampWithStampType(quint32 type);
    static bool isBusinessStampWithStampType(quint32 type);
    static bool isCustomStampWithStampType(quint32 type);
    bool isDynamicStamp() const { return isDynamicStampWithStampType(m_stampType); }
    bool isSignHereStamp() const { return isSignHereStampWithStampType(m_stampType); }
    bool isBusinessStamp() const { return isBusinessStampWithStampType(m_stampType); }
    bool isCustomStamp() const { return isCustomStampWithStampType(m_stampType); }

    static QFont defaultFont();
    static QFont defaultDynamicTextFont();
    static QColor redLineColor();
    static QColor greenLineColor();
    static QColor blueLineColor();
    static QString currentStampDateDescription();

    double defaultCornerRadius() const { return kDefaultCornerRadius * m_scale; }
    double defaultBorderWidth() const { return kDefaultBorderWidth * m_scale; }
    double defaultTextLineSpacing() const { return kDefaultTextLineSpacing * m_scale; }
    double defaultLeftMargin() const { return kDefaultLeftMargin * m_scale; }
    double defaultRightMargin() const { return kDefaultRightMargin * m_scale; }
    double defaultTopMargin() const { return kDefaultTopMargin * m_scale; }
    double defaultBottomMargin() const { return kDefaultBottomMargin * m_scale; }

    // ---- the palette picture (MVStampData+Addtions.cpp) ----
    // Built-in stamps are drawn once and kept; custom stamps every time.
    QImage stampImage();
    static double getDefaultImageScale() { return 1.0; }
    bool hasCachedImage() const { return !m_imageCache.isNull(); }

    // Writes the type, subject and scale.
    virtual void encodeWithCoder(cocoa::KeyedArchiver &coder) const;
    // The class name the archive records for the object.
    virtual QString archiveClassName() const;

protected:
    quint32 m_stampType = 0;
    QString m_stampSubject;
    double m_scale = 1.0;

private:
    QImage m_imageCache;
};
