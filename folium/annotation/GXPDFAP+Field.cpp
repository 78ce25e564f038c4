/*
 * Reads and writes what form fields keep in their appearance block: default text style, font and
 * appearance, stroke colour, box style and alignment. Most values go through pdfAPField, but the
 * stroke colour's alpha is kept as the opacity of the whole block. Box style and alignment are
 * limited to the kinds that have them.
 */
#include "GXPDFAP.h"

#include "GXPDFAnnotSupport.h"
#include "document/GXPDFDocument.h"
#include "font/GXPDFFont.h"
#include "resources/GXPDFFontManager.h"
#include "page/GXPDFPage.h"

using nsVellum::Ref;

// Any widget, a generic one included; other blocks are the caller's mistake.
#define NEED_WIDGET()                                                                                          \
    do {                                                                                                       \
        if (!isWidget())                                                                                       \
            GXPDFAP_NEED("GXPDFAP+Field.cpp", GXPDFAPKindTextField, GXPDFAPKindCheckBox,                       \
                         GXPDFAPKindRadioButton, GXPDFAPKindComboBox, GXPDFAPKindListBox,                      \
                         GXPDFAPKindPushButton, GXPDFAPKindSignature);                                         \
    } while (0)

QString GXPDFAP::defaultStyle() const { return GXPDFString::adoptedText(pdfAPField()->GetDefaultStyle()); }

void GXPDFAP::setDefaultStyle(const QString &style)
{
    annotsupport::withWide(style, [&](nsVellum::IPDFWideString *s) { return pdfAPField()->SetDefaultStyle(s); });
}

std::optional<QFont> GXPDFAP::defaultFont() const
{
    // The getter's reference is released on return. With no engine font the font manager is not
    // asked at all, and a missing font or manager gives nullopt.
    auto engine = Ref<nsVellum::IPDFFont>::adopt(pdfAPField()->GetDefaultFont());
    GXPDFDocument *document = pdfPage() ? pdfPage()->pdfDocument() : nullptr;
    auto fonts = engine ? GXPDFFontManager::pdfObject(document) : nullptr;
    if (!fonts)
        return std::nullopt;
    // Whatever size the field's text uses, the platform font is 12 points.
    return QFont(fonts->fontWithPDFFont(std::make_shared<GXPDFFont>(engine.get())), 12);
}

void GXPDFAP::setDefaultFont(const QFont &font)
{
    GXPDFDocument *document = pdfPage() ? pdfPage()->pdfDocument() : nullptr;
    auto fonts = GXPDFFontManager::pdfObject(document);
    // Only the family name is passed on, so size, weight and slant are lost: an 18 point font
    // reads back at 12. If no engine font is found, the field keeps its present one.
    auto pdfFont = fonts ? fonts->fontWithNSFont(font.family()) : nullptr;
    if (pdfFont)
        pdfAPField()->SetDefaultFont(pdfFont->pdfObjectAs<nsVellum::IPDFFont>());
}

std::shared_ptr<GXPDFDefaultAppearance> GXPDFAP::defaultAppearance() const
{
    auto engine = Ref<nsVellum::IPDFDefaultAppearance>::adopt(pdfAPField()->GetDefaultAppearance());
    return engine ? std::make_shared<GXPDFDefaultAppearance>(engine.get()) : nullptr;
}

void GXPDFAP::setDefaultAppearance(const std::shared_ptr<GXPDFDefaultAppearance> &appearance)
{
    // Null is ignored and does not clear the stored appearance; pdfAPField is not even called
    // then.
    if (appearance)
        pdfAPField()->SetDefaultAppearance(appearance->pdfDefaultAppearance());
}

QColor GXPDFAP::strokeColor() const
{
    NEED_WIDGET();
    QColor color = annotsupport::adoptedColor(pdfAPField()->GetStrokeColor());
    // An invalid colour stands for no stroke colour and is returned without the opacity.
    if (color.isValid())
        color.setAlphaF(float(opacity()));
    return color;
}

// Changes two properties. Passing an opaque colour also sets the block's opacity to 1, whatever it
// was before.
void GXPDFAP::setStrokeColor(const QColor &color)
{
    NEED_WIDGET();
    annotsupport::withColor(color, [&](nsVellum::IPDFColor *c) { return pdfAPField()->SetStrokeColor(c); });
    // The alpha is the block's opacity, written even when the colour was refused.
    pdfAP()->SetOpacity(float(color.alphaF()));
}

quint32 GXPDFAP::boxStyle() const
{
    // Narrower than NEED_WIDGET: a text field or a push button does not meet this requirement.
    GXPDFAP_NEED("GXPDFAP+Field.cpp", GXPDFAPKindCheckBox, GXPDFAPKindRadioButton);
    return pdfAPField()->GetBoxStyle();
}

void GXPDFAP::setBoxStyle(quint32 style)
{
    GXPDFAP_NEED("GXPDFAP+Field.cpp", GXPDFAPKindCheckBox, GXPDFAPKindRadioButton);
    pdfAPField()->SetBoxStyle(style);
}

quint32 GXPDFAP::textAlignKind() const
{
    // The requirement is for text fields alone; redaction blocks have their own textAlign.
    GXPDFAP_NEED("GXPDFAP+Field.cpp", GXPDFAPKindTextField);
    return pdfAPField()->GetTextAlignKind();
}

void GXPDFAP::setTextAlignKind(quint32 align)
{
    GXPDFAP_NEED("GXPDFAP+Field.cpp", GXPDFAPKindTextField);
    pdfAPField()->SetTextAlignKind(align);
}
