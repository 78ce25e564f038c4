// Colours, fonts, border and line ends of a page annotation.

#include "GXPDFPageAnnot.h"

#include "resources/GXPDFAPDefaultStyleUtility.h"
#include "GXPDFBorderEffectDesc.h"
#include "common/GXPDFCommon.h"
#include "document/GXPDFDocument.h"
#include "resources/GXPDFFontManager.h"
#include "page/GXPDFPage.h"

#include <QFontDatabase>

namespace {
// Fully transparent counts as no colour: red with alpha 0 is stored as none, red with alpha 1 is
// kept as given.
QColor normalised(const QColor &color)
{
    return color.isValid() && color.alpha() > 0 ? color : QColor();
}
// An invalid colour goes out as transparent, which normalised() turns back into none when undo
// passes it to a setter.
QColor orClear(const QColor &color)
{
    return color.isValid() ? color : QColor(Qt::transparent);
}
} // namespace

// The font manager answers a stand-in for any name; a font it "has" is one
// of its own or a system family of exactly that name.
bool GXPDFPageAnnot::knowsFont(const GXPDFFontManager &fonts, const QString &name)
{
    // Either test is enough. The family test minds case, so helvetica is no match for a system
    // family called Helvetica.
    return !fonts.findFontName(name).isNull() || GXPDFFontManager::hasSystemFamily(name, Qt::CaseSensitive);
}

QColor GXPDFPageAnnot::color()
{
    // While m_held is set, its colour answers in place of the stored one; opacity() and rotate()
    // work the same way.
    const QColor c = m_held ? m_held->color : apRead<QColor>([](GXPDFAP &ap) { return ap.color(); });
    return c.isValid() ? c : QColor(Qt::red);
}

void GXPDFPageAnnot::setColor(const QColor &color)
{
    const QColor value = normalised(color);
    // The inverse is the stored colour: the getter's red for none would paint
    // red into an annotation that had no colour.
    const QColor stored = apRead<QColor>([](GXPDFAP &ap) { return ap.color(); });
    setValueUndo(&GXPDFPageAnnot::setColor, "setColor:", false, orClear(stored), {},
                 [&] { apWrite([&](GXPDFAP &ap) { ap.setColor(value); }); });
}

QColor GXPDFPageAnnot::fillColor()
{
    const quint32 k = kind();
    // The kind decides where the fill is kept: text boxes use the free text descriptor, colour
    // kinds the main colour, where none reads as red through color(). What is left after lines and
    // links uses the interior colour.
    if (isTextBoxKind(k))
        return orClear(apRead<QColor>([](GXPDFAP &ap) {
            auto d = ap.freeTextDesc();
            return d ? d->fillColor() : QColor();
        }));
    if (isColorKind(k))
        return color();
    if (isLineKind(k))
        return borderColor();
    if (k == GXPDFPageAnnotKindLink)
        return QColor(Qt::transparent);
    return orClear(apRead<QColor>([](GXPDFAP &ap) { return ap.fillColor(); }));
}

void GXPDFPageAnnot::setFillColor(const QColor &color)
{
    const QColor value = normalised(color);
    const quint32 k = kind();
    // Lines report the border colour as fill colour but the setter writes the
    // interior: the inverse is the interior colour being replaced.
    const QColor undo = isLineKind(k) ? orClear(apRead<QColor>([](GXPDFAP &ap) { return ap.fillColor(); }))
                                      : fillColor();
    setValueUndo(&GXPDFPageAnnot::setFillColor, "setFillColor:", false, undo, {}, [&] {
        // A link is left unwritten, and so is a text box without a free text descriptor.
        if (isTextBoxKind(k))
            apWrite([&](GXPDFAP &ap) {
                if (auto d = ap.freeTextDesc())
                    d->setFillColor(value);
            });
        else if (isColorKind(k))
            apWrite([&](GXPDFAP &ap) { ap.setColor(value); });
        else if (k != GXPDFPageAnnotKindLink)
            apWrite([&](GXPDFAP &ap) { ap.setFillColor(value); });
    });
}

QColor GXPDFPageAnnot::borderColor()
{
    const quint32 k = kind();
    if (isBorderKind(k))
        return orClear(apRead<QColor>([](GXPDFAP &ap) {
            auto d = ap.borderDesc();
            return d ? d->strokeColor() : QColor();
        }));
    // The same stored colour that color() reads, but none comes out transparent here and not red.
    if (isColorKind(k))
        return orClear(apRead<QColor>([](GXPDFAP &ap) { return ap.color(); }));
    return QColor(Qt::transparent);
}

void GXPDFPageAnnot::setBorderColor(const QColor &color)
{
    const QColor value = normalised(color);
    const quint32 k = kind();
    setValueUndo(&GXPDFPageAnnot::setBorderColor, "setBorderColor:", false, borderColor(), {}, [&] {
        // Border kinds write into the border descriptor and ink into the main colour; for other
        // kinds nothing is written.
        if (isBorderKind(k))
            apWrite([&](GXPDFAP &ap) {
                if (auto d = ap.borderDesc())
                    d->setStrokeColor(value);
            });
        else if (k == GXPDFPageAnnotKindInk)
            apWrite([&](GXPDFAP &ap) { ap.setColor(value); });
    });
}

std::shared_ptr<GXPDFAPDefaultStyleUtility> GXPDFPageAnnot::loadedAPUtility()
{
    // The utility is the document's: another annotation may have loaded it.
    auto utility = pdfAPUtility();
    // Hence the load on each call. The result holds until the next load, so callers should take
    // what they need from it at once.
    if (utility)
        utility->load(fontDefaultStyle());
    return utility;
}

void GXPDFPageAnnot::changeDefaultStyle(const std::function<void(GXPDFAPDefaultStyleUtility &)> &change)
{
    auto utility = pdfAPUtility();
    auto ap = annotAP();
    auto desc = ap ? apRead<std::shared_ptr<GXPDFFreeTextDesc>>([](GXPDFAP &a) { return a.freeTextDesc(); })
                   : nullptr;
    // The style is written to the free text descriptor; without one the change is dropped and the
    // caller isn't told.
    if (!utility || !desc)
        return;
    // Load, change and data() must stay in this order. The load brings in this annotation's whole
    // style, so changing one property, say the size, keeps its font, colour and alignment; without
    // it data() could carry another annotation's.
    utility->load(fontDefaultStyle());
    change(*utility);
    desc->setDefaultStyle(utility->data());
}

QColor GXPDFPageAnnot::fontColor()
{
    auto utility = loadedAPUtility();
    return orClear(utility ? utility->fontColor() : QColor());
}

void GXPDFPageAnnot::setFontColor(const QColor &color)
{
    const QColor value = normalised(color);
    setValue(&GXPDFPageAnnot::setFontColor, "setFontColor:", value, fontColor(), {.noOp = false},
             [&] { changeDefaultStyle([&](GXPDFAPDefaultStyleUtility &u) { u.setFontColor(value); }); });
}

QString GXPDFPageAnnot::fontName()
{
    auto utility = pdfAPUtility();
    // fontNameOf() uses pdfPage() without a test, so the page has to be checked before the call,
    // as textStyle() does too.
    if (!utility || !pdfPage())
        return QString();
    utility->load(fontDefaultStyle());
    return fontNameOf(utility->fontName());
}

QString GXPDFPageAnnot::fontNameOf(const QString &styleFont)
{
    auto fonts = GXPDFFontManager::pdfObject(pdfPage()->pdfDocument());
    // The style's font goes to a font object and back to a name. If no system family has exactly
    // that name, the default font's family is the answer, so the result can differ from the name
    // in the style.
    const QString name = fonts ? fonts->fontWithPDFFont(fonts->fontWithNSFont(styleFont)) : QString();
    // A system font of that name at size 12: an exact family match.
    if (!name.isEmpty() && GXPDFFontManager::hasSystemFamily(name, Qt::CaseSensitive))
        return name;
    return GXPDFFontManager::defaultFont().family();
}

GXPDFPageAnnot::TextStyle GXPDFPageAnnot::textStyle()
{
    // Reading the style goes through the engine and parses it: once here
    // rather than once for each of the three.
    TextStyle style;
    auto utility = loadedAPUtility();
    // Without a utility the result is a default TextStyle; without a page just the font name stays
    // unset.
    if (!utility)
        return style;
    const QString styleFont = utility->fontName();
    style.fontSize = utility->fontSize();
    style.fontColor = orClear(utility->fontColor());
    if (pdfPage())
        style.fontName = fontNameOf(styleFont);
    return style;
}

void GXPDFPageAnnot::setFontName(const QString &name)
{
    if (name.isNull() || !pdfPage() || name == fontName())
        return;
    auto fonts = GXPDFFontManager::pdfObject(pdfPage()->pdfDocument());
    // A font from fontWithNSFont() alone proves nothing, as unknown names get one too; knowsFont()
    // is the test that refuses them.
    if (!fonts || !knowsFont(*fonts, name) || !fonts->fontWithNSFont(name))
        return;
    setValue(&GXPDFPageAnnot::setFontName, "setFontName:", name, fontName(), {},
             [&] { changeDefaultStyle([&](GXPDFAPDefaultStyleUtility &u) { u.setFontName(name); }); });
}

double GXPDFPageAnnot::fontSize()
{
    auto utility = loadedAPUtility();
    return utility ? utility->fontSize() : 0;
}

void GXPDFPageAnnot::setFontSize(double size)
{
    setValue(&GXPDFPageAnnot::setFontSize, "setFontSize:", size, fontSize(), {},
             [&] { changeDefaultStyle([&](GXPDFAPDefaultStyleUtility &u) { u.setFontSize(size); }); });
}

quint32 GXPDFPageAnnot::alignment()
{
    auto utility = loadedAPUtility();
    return utility ? utility->align() : 0;
}

void GXPDFPageAnnot::setAlignment(quint32 alignment)
{
    // this-> is needed because the parameter hides the method of the same name; the opacity,
    // rotation and intensity setters do likewise.
    setValue(&GXPDFPageAnnot::setAlignment, "setAlignment:", alignment, this->alignment(), {.notify = false},
             [&] { changeDefaultStyle([&](GXPDFAPDefaultStyleUtility &u) { u.setAlign(alignment); }); });
}

double GXPDFPageAnnot::opacity()
{
    if (m_held)
        return m_held->opacity;
    return apRead<double>([](GXPDFAP &ap) { return ap.opacity(); }, 1.0);
}

void GXPDFPageAnnot::setOpacity(double opacity)
{
    setValue(&GXPDFPageAnnot::setOpacity, "setOpacity:", opacity, this->opacity(), {},
             [&] { apWrite([&](GXPDFAP &ap) { ap.setOpacity(opacity); }); });
}

int GXPDFPageAnnot::rotate()
{
    if (m_held)
        return m_held->rotate;
    return apRead<int>([](GXPDFAP &ap) { return ap.rotate(); });
}

void GXPDFPageAnnot::setRotate(int rotate)
{
    setValue(&GXPDFPageAnnot::setRotate, "setRotate:", rotate, this->rotate(), {.notify = false},
             [&] { apWrite([&](GXPDFAP &ap) { ap.setRotate(rotate); }); });
}

// Border kinds keep the style in the border descriptor's /BS (holder set),
// ink in the block's own.
std::shared_ptr<GXPDFBorderStyleDesc> GXPDFPageAnnot::styleDesc(std::shared_ptr<GXPDFBorderDesc> *holder)
{
    const quint32 k = kind();
    if (isBorderKind(k)) {
        auto border = apRead<std::shared_ptr<GXPDFBorderDesc>>([](GXPDFAP &ap) { return ap.borderDesc(); });
        // For border kinds the border descriptor is handed out even when it has no style, and it
        // may be null. For ink and other kinds holder stays as the caller passed it.
        if (holder)
            *holder = border;
        return border ? border->borderStyleDesc() : nullptr;
    }
    if (k == GXPDFPageAnnotKindInk)
        return apRead<std::shared_ptr<GXPDFBorderStyleDesc>>([](GXPDFAP &ap) { return ap.borderStyleDesc(); });
    return nullptr;
}

void GXPDFPageAnnot::storeStyleDesc(const std::shared_ptr<GXPDFBorderDesc> &holder,
                                    const std::shared_ptr<GXPDFBorderStyleDesc> &desc)
{
    // Relies on styleDesc(): a set holder means a border kind, an empty one ink. A border kind
    // without a border descriptor doesn't get here, as its style is null and the callers test that
    // first.
    if (holder)
        holder->setBorderStyleDesc(desc);
    else
        apWrite([&](GXPDFAP &ap) { ap.setBorderStyleDesc(desc); });
}

double GXPDFPageAnnot::borderWidth()
{
    auto desc = styleDesc(nullptr);
    // Widths are stored unscaled and reported in display units: a stored 2 at scale 1.5 reads as
    // 3, and setBorderWidth(3) divides it back to 2. With no descriptor the stored width counts as
    // 1.
    return (desc ? desc->borderWidth() : 1.0) * displayScale();
}

void GXPDFPageAnnot::setBorderWidth(double width)
{
    const quint32 k = kind();
    setValue(&GXPDFPageAnnot::setBorderWidth, "setBorderWidth:", width, borderWidth(), {.notify = false}, [&] {
        // Kinds above 20, and those that are neither border kinds nor ink, leave before both the
        // write and the notify.
        if (k > 20 || !(isBorderKind(k) || k == GXPDFPageAnnotKindInk))
            return;
        std::shared_ptr<GXPDFBorderDesc> holder;
        if (auto desc = styleDesc(&holder)) {
            desc->setBorderWidth(width / displayScale());
            if (holder)
                storeStyleDesc(holder, desc);
        }
        notify("setBorderWidth:");
    });
}

quint32 GXPDFPageAnnot::borderStyle()
{
    auto desc = styleDesc(nullptr);
    // Without a descriptor the answer is 3, which dashStyle() reports as 0.
    return desc ? desc->borderStyle() : 3;
}

void GXPDFPageAnnot::setBorderStyle(quint32 style)
{
    const quint32 k = kind();
    setValue(&GXPDFPageAnnot::setBorderStyle, "setBorderStyle:", style, borderStyle(), {.notify = false}, [&] {
        if (k > 20)
            return;
        std::shared_ptr<GXPDFBorderDesc> holder;
        if (auto desc = styleDesc(&holder)) {
            desc->setBorderStyle(style);
            storeStyleDesc(holder, desc);
            // Sent from inside the test, so without a style descriptor there is neither a write
            // nor a notice.
            notify("setBorderStyle:");
        }
    });
}

std::optional<QList<float>> GXPDFPageAnnot::dashPattern()
{
    auto desc = styleDesc(nullptr);
    if (!desc)
        return std::nullopt;
    QList<float> out;
    for (const QVariant &v : desc->dashArray())
        out.append(v.toFloat());
    return out;
}

void GXPDFPageAnnot::setDashPattern(const std::optional<QList<float>> &pattern)
{
    setValue(&GXPDFPageAnnot::setDashPattern, "setDashPattern:", pattern, dashPattern(), {false, true, false}, [&] {
        if (kind() > 20)
            return;
        std::shared_ptr<GXPDFBorderDesc> holder;
        if (auto desc = styleDesc(&holder)) {
            QList<QVariant> dashes;
            // Dashes are stored as whole numbers, cut toward zero, so 2.7 reads back as 2. No
            // pattern is written as an empty array.
            for (float f : pattern.value_or(QList<float>()))
                dashes.append(int(f));
            desc->setDashArray(dashes);
            storeStyleDesc(holder, desc);
        }
    });
}

long GXPDFPageAnnot::dashStyle()
{
    // Border style 3 is checked first, so a dash array still in the descriptor has no say then.
    if (borderStyle() == 3)
        return 0;
    return GXPDFCommon::dashStyleWithDashArrays(dashPattern().value_or(QList<float>()));
}

void GXPDFPageAnnot::setDashStyle(long style)
{
    setValueUndo(&GXPDFPageAnnot::setDashStyle, "setDashStyle:", false, dashStyle(), {}, [&] {
        // Both parts are needed: the pattern decides which dash style is reported, and the border
        // style whether dashStyle() looks at the pattern at all. Style 0 sets border style 3, any
        // other sets 1.
        setDashPattern(GXPDFCommon::dashArraysWithDashStyle(style));
        setBorderStyle(style != 0 ? 1 : 3);
    });
}

quint32 GXPDFPageAnnot::borderEffect()
{
    auto border = apRead<std::shared_ptr<GXPDFBorderDesc>>([](GXPDFAP &ap) { return ap.borderDesc(); });
    auto effect = border ? border->borderEffectDesc() : nullptr;
    return effect ? effect->borderEffect() : 0;
}

void GXPDFPageAnnot::setBorderEffect(quint32 effect)
{
    setValue(&GXPDFPageAnnot::setBorderEffect, "setBorderEffect:", effect, borderEffect(), {.notify = false}, [&] {
        auto border = apRead<std::shared_ptr<GXPDFBorderDesc>>([](GXPDFAP &ap) { return ap.borderDesc(); });
        // Both the border descriptor and its effect descriptor must exist; neither is created
        // here. The changed effect is then set on the border again.
        if (auto desc = border ? border->borderEffectDesc() : nullptr) {
            desc->setBorderEffect(effect);
            border->setBorderEffectDesc(desc);
        }
    });
}

qint32 GXPDFPageAnnot::intensity()
{
    auto border = apRead<std::shared_ptr<GXPDFBorderDesc>>([](GXPDFAP &ap) { return ap.borderDesc(); });
    auto effect = border ? border->borderEffectDesc() : nullptr;
    return effect ? effect->intent() : 0;
}

void GXPDFPageAnnot::setIntensity(qint32 intensity)
{
    setValue(&GXPDFPageAnnot::setIntensity, "setIntensity:", intensity, this->intensity(), {.notify = false}, [&] {
        auto border = apRead<std::shared_ptr<GXPDFBorderDesc>>([](GXPDFAP &ap) { return ap.borderDesc(); });
        if (auto desc = border ? border->borderEffectDesc() : nullptr) {
            // What is called intensity here is the effect descriptor's intent, the same value that
            // intensity() reads.
            desc->setIntent(intensity);
            border->setBorderEffectDesc(desc);
        }
    });
}

quint32 GXPDFPageAnnot::beginStyle()
{
    // Both line ends share one 64-bit value, the begin style in the low 32 bits and the end style
    // in the high 32. Begin 4 with end 2 is 0x0000000200000004, and the mask gives back 4.
    return quint32(apRead<quint64>([](GXPDFAP &ap) { return ap.lineEndStyle(); }) & 0xffffffffu);
}

void GXPDFPageAnnot::setBeginStyle(quint32 style)
{
    setValue(&GXPDFPageAnnot::setBeginStyle, "setBeginStyle:", style, beginStyle(), {}, [&] {
        // The mask keeps the end style in the high half; style is 32 bits wide, so it can't spill
        // over into it.
        apWrite([&](GXPDFAP &ap) { ap.setLineEndStyle((ap.lineEndStyle() & 0xffffffff00000000ull) | style); });
    });
}

quint32 GXPDFPageAnnot::endStyle()
{
    return quint32(apRead<quint64>([](GXPDFAP &ap) { return ap.lineEndStyle(); }) >> 32);
}

void GXPDFPageAnnot::setEndStyle(quint32 style)
{
    setValue(&GXPDFPageAnnot::setEndStyle, "setEndStyle:", style, endStyle(), {}, [&] {
        apWrite([&](GXPDFAP &ap) {
            // style must be widened before the shift, since shifting a 32-bit value by 32 is
            // undefined. On 0x0000000200000004 an end style of 5 gives 0x0000000500000004, with
            // the begin style still 4.
            ap.setLineEndStyle((ap.lineEndStyle() & 0xffffffffull) | (quint64(style) << 32));
        });
    });
}

quint32 GXPDFPageAnnot::calloutEndStyle()
{
    // Read from a value of its own in the block, apart from the pair packed in lineEndStyle() that
    // beginStyle() and endStyle() take apart.
    return apRead<quint32>([](GXPDFAP &ap) { return ap.endStyle(); });
}

void GXPDFPageAnnot::setCalloutEndStyle(quint32 style)
{
    setValue(&GXPDFPageAnnot::setCalloutEndStyle, "setCalloutEndStyle:", style, calloutEndStyle(), {},
             [&] { apWrite([&](GXPDFAP &ap) { ap.setEndStyle(style); }); });
}

quint32 GXPDFPageAnnot::highlightMode()
{
    return apRead<quint32>([](GXPDFAP &ap) { return ap.highlightMode(); });
}

void GXPDFPageAnnot::setHighlightMode(quint32 mode)
{
    setValue(&GXPDFPageAnnot::setHighlightMode, "setHighlightMode:", mode, highlightMode(), {.notify = false},
             [&] { apWrite([&](GXPDFAP &ap) { ap.setHighlightMode(mode); }); });
}
