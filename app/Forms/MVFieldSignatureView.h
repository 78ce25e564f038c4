#pragma once
// The view of a signature field (kind 7). On the page it shows the page's own
// rendering of the widget under the base view's effects. Its signature side
// turns a signature appearance into the signature part of the field's graphic
// information and has the model write the widget's appearance from it.

#include "MVFieldBaseView.h"

#include "form/GXPDFField.h"

#include <QVariantMap>

#include <memory>

class GXPDFPageField;
class MVSignatureSurface;

class MVFieldSignatureView : public MVFieldBaseView {
public:
    using MVFieldBaseView::MVFieldBaseView;
    // A view used off the page, only for the field's signature appearance.
    explicit MVFieldSignatureView(std::shared_ptr<GXPDFPageField> pageField);

    // The page's rendering of the widget shows under the effects.
    bool drawsContent() const override { return false; }
    qint64 formType() const override { return GXPDFPageFieldKindSignature; }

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

private:
    void applyToField();

    std::shared_ptr<GXPDFPageField> m_pageField;
    QVariantMap m_surfaceInfo;
};
