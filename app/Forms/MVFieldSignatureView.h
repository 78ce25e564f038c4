#pragma once
// The signature side of a signature widget (field kind 7): turns a signature
// appearance into the signature part of the field's graphic information and
// has the model write the widget's appearance from it.

#include <QVariantMap>

#include <memory>

class GXPDFPageField;
class MVSignatureSurface;

class MVFieldSignatureView {
public:
    explicit MVFieldSignatureView(std::shared_ptr<GXPDFPageField> pageField);

    std::shared_ptr<GXPDFPageField> pageField() const { return m_pageField; }
    qint64 formType() const { return 7; }

    // Nothing for null; otherwise the field gets the appearance's signature
    // dictionary and its appearance is written anew.
    void createSurface(const std::shared_ptr<MVSignatureSurface> &surface);
    void clearSurface();
    // One entry per value the appearance has; the align-to-left flag always.
    static QVariantMap infoFromSurface(const MVSignatureSurface &surface);
    // The field's own description, its inner rectangle and the signature part.
    QVariantMap graphicDictionary() const;

    QVariantMap surfaceInfo() const { return m_surfaceInfo; }
    void setSurfaceInfo(const QVariantMap &info) { m_surfaceInfo = info; }

private:
    void applyToField();

    std::shared_ptr<GXPDFPageField> m_pageField;
    QVariantMap m_surfaceInfo;
};
