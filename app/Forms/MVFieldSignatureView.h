#pragma once
// The view of a signature field (kind 7). On the page it draws the widget's
// own normal appearance, turned with the page; making the view writes
// nothing, so a signed field keeps its signer's look. Its signature side
// (the signing window's) turns a signature appearance into the signature part
// of the field's graphic information and has the model write it.

#include "MVFieldBaseView.h"

#include "form/GXPDFField.h"

#include <QImage>
#include <QVariantMap>

#include <memory>

class GXPDFPageField;
class MVSignatureSurface;

class MVFieldSignatureView : public MVFieldBaseView {
public:
    using MVFieldBaseView::MVFieldBaseView;
    // A view used off the page, only for the field's signature appearance.
    explicit MVFieldSignatureView(std::shared_ptr<GXPDFPageField> pageField);

    // Reads the field and takes its normal appearance as the image shown.
    void initWithPageField(const std::shared_ptr<GXPDFPageField> &field) override;
    bool drawsContent() const override { return true; }
    qint64 formType() const override { return GXPDFPageFieldKindSignature; }
    QImage surfaceImage() const { return m_surfaceImage; }
    void setSurfaceImage(const QImage &image) { m_surfaceImage = image; }

    std::shared_ptr<GXPDFPageField> pageField() const { return m_pageField ? m_pageField : pdfPageField(); }

    // Nothing for null; otherwise the field gets the appearance's signature
    // dictionary and its appearance is written anew.
    void createSurface(const std::shared_ptr<MVSignatureSurface> &surface);
    void clearSurface();
    // One entry per value the appearance has; the align-to-left flag always.
    static QVariantMap infoFromSurface(const MVSignatureSurface &surface);
    // The field's own description, its inner rectangle and the signature part.
    QVariantMap graphicDictionary() const override;

    QVariantMap surfaceInfo() const { return m_surfaceInfo; }
    void setSurfaceInfo(const QVariantMap &info) { m_surfaceInfo = info; }

protected:
    // Until signature filling lands on the page, a click in view mode goes on
    // to the page, whose controller opens the signing or check window.
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void applyToField();

    std::shared_ptr<GXPDFPageField> m_pageField;
    QVariantMap m_surfaceInfo;
    QImage m_surfaceImage;
};
