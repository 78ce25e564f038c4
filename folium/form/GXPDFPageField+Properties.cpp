// The editable properties of a page field: each setter reads its getter
// first (so a kind assertion comes before any undo step), returns when the
// value is unchanged (where the property has an equal test), records the
// previous value through registerUndoRedo, then writes.
#include "GXPDFPageField.h"

#include "annotation/GXPDFAP.h"
#include "GXPDFAcroForm.h"
#include "annotation/GXPDFAnnotSupport.h"
#include "GXPDFAnnotWidget.h"
#include "annotation/GXPDFBorderStyleDesc.h"
#include "annotation/GXPDFDefaultAppearance.h"
#include "document/GXPDFDocument.h"
#include "GXPDFFieldControl.h"
#include "font/GXPDFFont.h"
#include "resources/GXPDFFontManager.h"
#include "GXPDFFormCodes.h"
#include "GXPDFFormFont.h"
#include "page/GXPDFPage.h"

#include <QFontDatabase>

#include <vellum/Ref.h>

namespace {

// The Print bit of a PDF annotation's flags, the third from the bottom.
constexpr quint32 PrintFlag = 4;

// The getters answer this colour where none is set, so callers see a valid, fully transparent
// colour instead of an invalid one.
const QColor &clearColor()
{
    static const QColor clear(Qt::transparent);
    return clear;
}
// Lets an invalid colour and the clear colour compare as equal, which setFillColor relies on.
QColor orClear(const QColor &color) { return color.isValid() ? color : clearColor(); }
// The clear colour removes the colour (an invalid colour writes none).
QColor toWrite(const QColor &color) { return !color.isValid() || color == clearColor() ? QColor() : color; }

// The font manager answers a stand-in for any name: a font it has is one of
// its own or a system family of exactly that name.
bool knowsFont(const GXPDFFontManager &fonts, const QString &name)
{
    // The document's own fonts are asked first, then the system families, with case respected: a
    // name that differs in case alone from a system family does not match that family.
    return !fonts.findFontName(name).isNull() || GXPDFFontManager::hasSystemFamily(name, Qt::CaseSensitive);
}

} // namespace

// Declares f in the calling method and returns value from it when there is no field. It expands to
// several statements, so it belongs at the top of a body, once, and not under an unbraced if.
#define FIELD_OR(value)                                                                                        \
    auto f = field();                                                                                          \
    if (!f)                                                                                                    \
        return value;
// The same for the field's AP, declared as ap. The lines after it can use ap without a null test.
#define AP_OR(value)                                                                                           \
    auto ap = fieldAP();                                                                                       \
    if (!ap)                                                                                                   \
        return value;

// ---- field flags ----

bool GXPDFPageField::isReadOnly() const
{
    // The flags of this section are read and written through field(), not through the control, so
    // they belong to the field and not to one widget. Without a field they read as false.
    FIELD_OR(false)
    return f->readOnlyStatus();
}

void GXPDFPageField::setIsReadOnly(bool on)
{
    const bool old = isReadOnly();
    if (old == on)
        return;
    // The recorded step names this same setter with the old value, so a replay passes through the
    // same equal test and write. The getter must run before the write, or the step would hold the
    // new value.
    registerUndoRedo(&GXPDFPageField::setIsReadOnly, old);
    if (auto f = field())
        f->setReadOnlyStatus(on);
}

bool GXPDFPageField::isRequired() const
{
    FIELD_OR(false)
    return f->requiredStatus();
}

void GXPDFPageField::setIsRequired(bool on)
{
    const bool old = isRequired();
    if (old == on)
        return;
    registerUndoRedo(&GXPDFPageField::setIsRequired, old);
    if (auto f = field())
        f->setRequiredStatus(on);
}

bool GXPDFPageField::isExported() const
{
    // A page field without a field counts as not exported.
    FIELD_OR(false)
    return f->exportStatus();
}

void GXPDFPageField::setIsExported(bool on)
{
    const bool old = isExported();
    if (old == on)
        return;
    registerUndoRedo(&GXPDFPageField::setIsExported, old);
    if (auto f = field())
        f->setExportStatus(on);
}

bool GXPDFPageField::isMultiline() const
{
    FIELD_OR(false)
    return f->multilineStatus();
}

void GXPDFPageField::setIsMultiline(bool on)
{
    const bool old = isMultiline();
    if (old == on)
        return;
    registerUndoRedo(&GXPDFPageField::setIsMultiline, old);
    if (auto f = field())
        f->setMultilineStatus(on);
}

bool GXPDFPageField::isPasswordDisplay() const
{
    FIELD_OR(false)
    return f->passwordStatus();
}

void GXPDFPageField::setIsPasswordDisplay(bool on)
{
    const bool old = isPasswordDisplay();
    if (old == on)
        return;
    registerUndoRedo(&GXPDFPageField::setIsPasswordDisplay, old);
    if (auto f = field())
        f->setPasswordStatus(on);
}

bool GXPDFPageField::isFileSelect() const
{
    FIELD_OR(false)
    return f->fileSelectStatus();
}

void GXPDFPageField::setIsFileSelect(bool on)
{
    const bool old = isFileSelect();
    if (old == on)
        return;
    registerUndoRedo(&GXPDFPageField::setIsFileSelect, old);
    if (auto f = field())
        f->setFileSelectStatus(on);
}

bool GXPDFPageField::isScroller() const
{
    FIELD_OR(false)
    return f->scrollStatus();
}

void GXPDFPageField::setIsScroller(bool on)
{
    const bool old = isScroller();
    if (old == on)
        return;
    registerUndoRedo(&GXPDFPageField::setIsScroller, old);
    if (auto f = field())
        f->setScrollStatus(on);
}

// Reads the wrapper's comboStatus; setIsCombined writes the same flag.
bool GXPDFPageField::isCombined() const
{
    FIELD_OR(false)
    return f->comboStatus();
}

void GXPDFPageField::setIsCombined(bool on)
{
    const bool old = isCombined();
    if (old == on)
        return;
    registerUndoRedo(&GXPDFPageField::setIsCombined, old);
    if (auto f = field())
        f->setComboStatus(on);
}

bool GXPDFPageField::isRichText() const
{
    FIELD_OR(false)
    return f->richTextStatus();
}

void GXPDFPageField::setIsRichText(bool on)
{
    const bool old = isRichText();
    if (old == on)
        return;
    registerUndoRedo(&GXPDFPageField::setIsRichText, old);
    if (auto f = field())
        f->setRichTextStatus(on);
}

bool GXPDFPageField::isCheckSpelling() const
{
    FIELD_OR(false)
    return f->spellCheckStatus();
}

void GXPDFPageField::setIsCheckSpelling(bool on)
{
    const bool old = isCheckSpelling();
    if (old == on)
        return;
    registerUndoRedo(&GXPDFPageField::setIsCheckSpelling, old);
    if (auto f = field())
        f->setSpellCheckStatus(on);
}

bool GXPDFPageField::isMultiSelect() const
{
    FIELD_OR(false)
    return f->multiSelectStatus();
}

void GXPDFPageField::setIsMultiSelect(bool on)
{
    const bool old = isMultiSelect();
    if (old == on)
        return;
    registerUndoRedo(&GXPDFPageField::setIsMultiSelect, old);
    if (auto f = field())
        f->setMultiSelectStatus(on);
}

// Maps to the wrapper's editStatus, a flag separate from the read-only one above.
bool GXPDFPageField::isAllowEdit() const
{
    FIELD_OR(false)
    return f->editStatus();
}

void GXPDFPageField::setIsAllowEdit(bool on)
{
    const bool old = isAllowEdit();
    if (old == on)
        return;
    registerUndoRedo(&GXPDFPageField::setIsAllowEdit, old);
    if (auto f = field())
        f->setEditStatus(on);
}

bool GXPDFPageField::isSort() const
{
    FIELD_OR(false)
    return f->sortStatus();
}

void GXPDFPageField::setIsSort(bool on)
{
    const bool old = isSort();
    if (old == on)
        return;
    registerUndoRedo(&GXPDFPageField::setIsSort, old);
    if (auto f = field())
        f->setSortStatus(on);
}

bool GXPDFPageField::isCommitOnSelected() const
{
    FIELD_OR(false)
    return f->commitOnSelChangeStatus();
}

void GXPDFPageField::setIsCommitOnSelected(bool on)
{
    const bool old = isCommitOnSelected();
    if (old == on)
        return;
    registerUndoRedo(&GXPDFPageField::setIsCommitOnSelected, old);
    if (auto f = field())
        f->setCommitOnSelChangeStatus(on);
}

// In PDF this flag makes radio buttons of one field that share an on state switch together.
bool GXPDFPageField::isUnison() const
{
    FIELD_OR(false)
    return f->radioInUnisonStatus();
}

void GXPDFPageField::setIsUnison(bool on)
{
    const bool old = isUnison();
    if (old == on)
        return;
    registerUndoRedo(&GXPDFPageField::setIsUnison, old);
    if (auto f = field())
        f->setRadioInUnisonStatus(on);
}

qint64 GXPDFPageField::maxTextLength() const
{
    // 0 when there is no field.
    FIELD_OR(0)
    return f->maxLength();
}

void GXPDFPageField::setMaxTextLength(qint64 length)
{
    const qint64 old = maxTextLength();
    if (old == length)
        return;
    registerUndoRedo(&GXPDFPageField::setMaxTextLength, old);
    if (auto f = field())
        f->setMaxLength(length);
}

QString GXPDFPageField::toolTips() const
{
    FIELD_OR(QString())
    return f->description();
}

void GXPDFPageField::setToolTips(const QString &text)
{
    // Null means no change. To remove a tooltip, pass an empty string.
    if (text.isNull())
        return;
    // A null QString equals an empty one, so setting "" on a field without a tooltip returns at
    // the test below and records nothing.
    const QString old = toolTips();
    if (old == text)
        return;
    // A missing tooltip comes back as an empty one (nil would be ignored).
    registerUndoRedo(&GXPDFPageField::setToolTips, old.isNull() ? QStringLiteral("") : old);
    if (auto f = field())
        f->setDescription(text);
}

QString GXPDFPageField::name() const
{
    // The name comes from the page field's engine object, not from field(). Without that object it
    // is a null string.
    return pdfPageField() ? GXPDFString::adoptedText(pdfPageField()->GetName()) : QString();
}

void GXPDFPageField::setName(const QString &name)
{
    if (name.isNull())
        return;
    const QString old = this->name();
    // The engine object is tested before the undo step is recorded, because the write below uses
    // it directly.
    if (old == name || !pdfPageField())
        return;
    // Undo calls setName again, so taking back a rename also runs fieldsRestructured, which has to
    // come after the engine has the new name.
    registerUndoRedo(&GXPDFPageField::setName, old);
    annotsupport::withWide(name, [&](nsVellum::IPDFWideString *s) { return pdfPageField()->SetName(s); });
    // A new name can move the widget to another field.
    fieldsRestructured();
}

// ---- control and widget flags ----

bool GXPDFPageField::isLocked() const
{
    // Lock and visibility are held by the control. Without one the field reads as not locked, and
    // below as not visible.
    auto control = fieldControl();
    return control && control->isLocked();
}

void GXPDFPageField::setIsLocked(bool on)
{
    const bool old = isLocked();
    if (old == on)
        return;
    registerUndoRedo(&GXPDFPageField::setIsLocked, old);
    if (auto control = fieldControl())
        control->setIsLocked(on);
}

bool GXPDFPageField::isVisible() const
{
    auto control = fieldControl();
    return control && control->isVisible();
}

void GXPDFPageField::setIsVisible(bool on)
{
    const bool old = isVisible();
    if (old == on)
        return;
    registerUndoRedo(&GXPDFPageField::setIsVisible, old);
    if (auto control = fieldControl())
        control->setIsVisible(on);
}

bool GXPDFPageField::isPrinted() const
{
    auto control = fieldControl();
    auto widget = control ? control->widget() : nullptr;
    // Masks out the one Print bit: flags 6 give 6 & 4 = 4, printed; flags 2 give 0, not printed.
    return widget && (widget->annotFlag() & PrintFlag) != 0;
}

void GXPDFPageField::setIsPrinted(bool on)
{
    const bool old = isPrinted();
    if (old == on)
        return;
    registerUndoRedo(&GXPDFPageField::setIsPrinted, old);
    // The flags are read again at the write and one bit is changed, so the other bits survive.
    // Turning printing off takes 6 to 2, turning it on takes 2 back to 6.
    auto control = fieldControl();
    if (auto widget = control ? control->widget() : nullptr)
        widget->setAnnotFlag(on ? (widget->annotFlag() | PrintFlag) : (widget->annotFlag() & ~PrintFlag));
}

// ---- colours ----

QColor GXPDFPageField::borderColor() const
{
    // The border colour is the AP's stroke colour. No AP and no colour both answer the clear
    // colour.
    AP_OR(clearColor())
    return orClear(ap->strokeColor());
}

void GXPDFPageField::setBorderColor(const QColor &color)
{
    // No equal test: every call records.
    const QColor old = borderColor();
    // The old value may be the clear colour. Undo sends it through toWrite, which makes it
    // invalid, so a field that had no border colour loses the new one again.
    registerUndoRedo(&GXPDFPageField::setBorderColor, old);
    if (auto ap = fieldAP())
        ap->setStrokeColor(toWrite(color));
}

QColor GXPDFPageField::fillColor() const
{
    AP_OR(clearColor())
    return orClear(ap->fillColor());
}

void GXPDFPageField::setFillColor(const QColor &color)
{
    // The test below normalises the new colour through orClear, so passing an invalid colour to a
    // field without a fill counts as unchanged and records nothing.
    const QColor old = fillColor();
    if (old == orClear(color))
        return;
    registerUndoRedo(&GXPDFPageField::setFillColor, old);
    if (auto ap = fieldAP())
        ap->setFillColor(toWrite(color));
}

QColor GXPDFPageField::fontColor() const
{
    AP_OR(clearColor())
    auto da = ap->defaultAppearance();
    // Text colour is kept in the default appearance and not in the AP's own colours; its fill
    // colour is the one read back.
    return orClear(da ? da->fillColor() : QColor());
}

// Like the border colour, this has no equal test, so setting the same colour twice records two
// steps.
void GXPDFPageField::setFontColor(const QColor &color)
{
    const QColor old = fontColor();
    registerUndoRedo(&GXPDFPageField::setFontColor, old);
    auto ap = fieldAP();
    auto da = ap ? ap->defaultAppearance() : nullptr;
    if (!da)
        return;
    // Fill and stroke are kept the same, though fontColor reads the fill alone. The appearance is
    // handed back to the AP after both are set, as the font name and size setters do after their
    // change.
    da->setFillColor(toWrite(color));
    da->setStrokeColor(toWrite(color));
    ap->setDefaultAppearance(da);
}

// ---- font ----

QString GXPDFPageField::fontName() const { return fontNameAndSize().first; }

// Goes from the tag in the default appearance to the form font registered under it, then to the
// name the font manager gives that font. If the form or the font manager cannot answer, the AP's
// own default font supplies the family. The size does not depend on this search.
std::pair<QString, double> GXPDFPageField::fontNameAndSize() const
{
    AP_OR({})
    auto da = ap->defaultAppearance();
    const double size = da ? da->fontSize() : 0;
    const QString tag = da ? da->fontNameTag() : QString();
    // Without a tag there is no font to look up, but the size found is still returned next to the
    // null name.
    if (tag.isEmpty())
        return {QString(), size};
    // A missing page leaves the document null, and the form and font manager are then asked with
    // that null. Their answers are tested before use.
    GXPDFDocument *document = pdfPage() ? pdfPage()->pdfDocument() : nullptr;
    auto form = GXPDFAcroForm::pdfObject(document);
    auto formFont = form ? form->formFontByTag(tag) : nullptr;
    auto font = formFont ? formFont->font() : nullptr;
    auto fonts = GXPDFFontManager::pdfObject(document);
    if (font && fonts)
        return {fonts->fontWithPDFFont(font), size};
    // A tag the form's fonts lack may name a font of the widget's own /DR chain.
    const std::optional<QFont> local = ap->defaultFont();
    return {local ? local->family() : QString(), size};
}

// Makes the font known to the form first and then points the default appearance at its tag. A null
// name, the current name or a name knowsFont refuses leaves the field as it was and records no
// step.
void GXPDFPageField::setFontName(const QString &name)
{
    if (name.isNull())
        return;
    const QString old = fontName();
    if (old == name)
        return;
    auto ap = fieldAP();
    auto da = ap ? ap->defaultAppearance() : nullptr;
    GXPDFDocument *document = pdfPage() ? pdfPage()->pdfDocument() : nullptr;
    auto fonts = GXPDFFontManager::pdfObject(document);
    auto form = GXPDFAcroForm::pdfObject(document);
    // The order matters: the pointers are tested before fonts is dereferenced for knowsFont.
    if (!da || !fonts || !form || !knowsFont(*fonts, name))
        return;
    // The known name still has to yield a font. This is settled before the undo step is recorded.
    auto font = fonts->fontWithNSFont(name);
    if (!font)
        return;
    registerUndoRedo(&GXPDFPageField::setFontName, old);
    // The form must hold the font before the appearance names it, because fontNameAndSize finds
    // the font by looking the tag up in the form.
    auto formFont = form->addFormFont(font);
    if (!formFont)
        return;
    // Changes the tag in the appearance already read, so size and colour are carried over.
    da->setFontNameTag(formFont->nameTag());
    ap->setDefaultAppearance(da);
}

double GXPDFPageField::fontSize() const
{
    AP_OR(0)
    auto da = ap->defaultAppearance();
    // 0 covers a missing AP or appearance. PDF also uses size 0 in a default appearance for
    // automatically sized text.
    return da ? da->fontSize() : 0;
}

void GXPDFPageField::setFontSize(double size)
{
    const double old = fontSize();
    // An exact comparison with no tolerance: 12 and 12.0001 are different sizes and record a step.
    if (old == size)
        return;
    registerUndoRedo(&GXPDFPageField::setFontSize, old);
    auto ap = fieldAP();
    if (auto da = ap ? ap->defaultAppearance() : nullptr) {
        da->setFontSize(size);
        ap->setDefaultAppearance(da);
    }
}

// ---- border ----

qint64 GXPDFPageField::borderStyle() const
{
    AP_OR(0)
    auto bs = ap->borderStyleDesc();
    // Translates the engine code through the table, so engine 4 gives 2 (inset). An engine code
    // the table lacks reads as 3 (solid); without a border description the answer is 0.
    return bs ? formcodes::formCode(formcodes::kBorderStyles, bs->borderStyle(), 3) : 0;
}

void GXPDFPageField::setBorderStyle(qint64 style)
{
    const qint64 old = borderStyle();
    quint32 engine = 0;
    // engineCode both checks the style and fills engine, and it runs before the undo step. Style 2
    // sets engine to 4; style 7 is not in the table, so nothing is recorded or written.
    if (old == style || !formcodes::engineCode(formcodes::kBorderStyles, style, &engine))
        return;
    registerUndoRedo(&GXPDFPageField::setBorderStyle, old);
    auto ap = fieldAP();
    // The existing description is changed and handed back, so the width set through setBorderWidth
    // is kept.
    if (auto bs = ap ? ap->borderStyleDesc() : nullptr) {
        bs->setBorderStyle(engine);
        ap->setBorderStyleDesc(bs);
    }
}

double GXPDFPageField::borderWidth() const
{
    AP_OR(0)
    auto bs = ap->borderStyleDesc();
    return bs ? bs->borderWidth() : 0;
}

void GXPDFPageField::setBorderWidth(double width)
{
    const double old = borderWidth();
    if (old == width)
        return;
    registerUndoRedo(&GXPDFPageField::setBorderWidth, old);
    auto ap = fieldAP();
    // The counterpart of setBorderStyle: it changes the width in the description and leaves the
    // style alone.
    if (auto bs = ap ? ap->borderStyleDesc() : nullptr) {
        bs->setBorderWidth(width);
        ap->setBorderStyleDesc(bs);
    }
}

// ---- block codes ----

qint64 GXPDFPageField::alignment() const
{
    // The AP's code is passed through unchanged in both directions, with no table as for border
    // styles. The same holds for the rotation, inner shape, label location and icon scale style
    // below.
    AP_OR(0)
    return ap->textAlignKind();
}

void GXPDFPageField::setAlignment(qint64 v)
{
    const qint64 old = alignment();
    if (old == v)
        return;
    registerUndoRedo(&GXPDFPageField::setAlignment, old);
    if (auto ap = fieldAP())
        ap->setTextAlignKind(quint32(v));
}

qint64 GXPDFPageField::rotate() const
{
    AP_OR(0)
    return ap->rotate();
}

void GXPDFPageField::setRotate(qint64 v)
{
    // Compared as given: 360 and 0 count as different values here.
    const qint64 old = rotate();
    if (old == v)
        return;
    registerUndoRedo(&GXPDFPageField::setRotate, old);
    if (auto ap = fieldAP())
        ap->setRotate(int(v));
}

// Stored as the AP's box style, so setInnerShape and this getter must keep using the same pair of
// calls.
qint64 GXPDFPageField::innerShape() const
{
    AP_OR(0)
    return ap->boxStyle();
}

void GXPDFPageField::setInnerShape(qint64 v)
{
    const qint64 old = innerShape();
    if (old == v)
        return;
    registerUndoRedo(&GXPDFPageField::setInnerShape, old);
    if (auto ap = fieldAP())
        ap->setBoxStyle(quint32(v));
}

qint64 GXPDFPageField::labelIconLocation() const
{
    // The position of label and icon is the AP's caption style; the caption texts are separate
    // properties further down.
    AP_OR(0)
    return ap->captionStyle();
}

void GXPDFPageField::setLabelIconLocation(qint64 v)
{
    const qint64 old = labelIconLocation();
    if (old == v)
        return;
    registerUndoRedo(&GXPDFPageField::setLabelIconLocation, old);
    if (auto ap = fieldAP())
        ap->setCaptionStyle(quint32(v));
}

qint64 GXPDFPageField::iconScaleStyle() const
{
    AP_OR(0)
    return ap->iconScaleStyle();
}

void GXPDFPageField::setIconScaleStyle(qint64 v)
{
    const qint64 old = iconScaleStyle();
    if (old == v)
        return;
    registerUndoRedo(&GXPDFPageField::setIconScaleStyle, old);
    if (auto ap = fieldAP())
        ap->setIconScaleStyle(quint32(v));
}

bool GXPDFPageField::isFitBounds() const
{
    AP_OR(false)
    return ap->fitFullyStatue();
}

void GXPDFPageField::setIsFitBounds(bool v)
{
    const bool old = isFitBounds();
    if (old == v)
        return;
    registerUndoRedo(&GXPDFPageField::setIsFitBounds, old);
    if (auto ap = fieldAP())
        ap->setFitFullyStatue(v);
}

bool GXPDFPageField::isScaleProporitional() const
{
    AP_OR(false)
    return ap->proportionalScaleStatus();
}

void GXPDFPageField::setIsScaleProporitional(bool v)
{
    const bool old = isScaleProporitional();
    if (old == v)
        return;
    registerUndoRedo(&GXPDFPageField::setIsScaleProporitional, old);
    if (auto ap = fieldAP())
        ap->setProportionalScaleStatus(v);
}

// X and Y are separate properties, so moving an icon in both directions records two undo steps.
double GXPDFPageField::iconScaleX() const
{
    AP_OR(0)
    return ap->iconScaleX();
}

void GXPDFPageField::setIconScaleX(double v)
{
    const double old = iconScaleX();
    if (old == v)
        return;
    registerUndoRedo(&GXPDFPageField::setIconScaleX, old);
    if (auto ap = fieldAP())
        ap->setIconScaleX(v);
}

double GXPDFPageField::iconScaleY() const
{
    AP_OR(0)
    return ap->iconScaleY();
}

void GXPDFPageField::setIconScaleY(double v)
{
    const double old = iconScaleY();
    if (old == v)
        return;
    registerUndoRedo(&GXPDFPageField::setIconScaleY, old);
    if (auto ap = fieldAP())
        ap->setIconScaleY(v);
}

qint64 GXPDFPageField::highlightMode() const
{
    // Engine codes 3 and 4 both read as 1 (push). A code the table lacks reads as 0 (invert).
    AP_OR(0)
    return formcodes::formCode(formcodes::kHighlightModes, ap->highlightMode(), 0);
}

void GXPDFPageField::setHighlightMode(qint64 mode)
{
    const qint64 old = highlightMode();
    quint32 engine = 0;
    // For mode 1 the first matching row wins and engine 3 is written. A field that holds engine 4
    // already reads as 1, so setting 1 returns here and leaves the 4 in place.
    if (old == mode || !formcodes::engineCode(formcodes::kHighlightModes, mode, &engine))
        return;
    registerUndoRedo(&GXPDFPageField::setHighlightMode, old);
    if (auto ap = fieldAP())
        ap->setHighlightMode(engine);
}

// ---- captions and icons ----

QString GXPDFPageField::mouseUpCaption() const
{
    AP_OR(QStringLiteral(""))
    const QString text = ap->normCaption();
    // Null is turned into an empty string because the setter ignores null: undo passes this value
    // back, and a null would leave the new caption standing.
    return text.isNull() ? QStringLiteral("") : text;
}

void GXPDFPageField::setMouseUpCaption(const QString &caption)
{
    // Null means no change; an empty string is the way to clear the caption. The two setters below
    // follow the same rule.
    if (caption.isNull())
        return;
    const QString old = mouseUpCaption();
    if (old == caption)
        return;
    registerUndoRedo(&GXPDFPageField::setMouseUpCaption, old);
    if (auto ap = fieldAP())
        ap->setNormCaption(caption);
}

QString GXPDFPageField::mouseOnCaption() const
{
    // The rollover caption, with the same empty string in place of null for the sake of undo.
    AP_OR(QStringLiteral(""))
    const QString text = ap->rolloverCaption();
    return text.isNull() ? QStringLiteral("") : text;
}

void GXPDFPageField::setMouseOnCaption(const QString &caption)
{
    if (caption.isNull())
        return;
    const QString old = mouseOnCaption();
    if (old == caption)
        return;
    registerUndoRedo(&GXPDFPageField::setMouseOnCaption, old);
    if (auto ap = fieldAP())
        ap->setRolloverCaption(caption);
}

QString GXPDFPageField::mouseDownCaption() const
{
    // The mouse-down text is what PDF calls the alternate caption.
    AP_OR(QStringLiteral(""))
    const QString text = ap->alternateCaption();
    return text.isNull() ? QStringLiteral("") : text;
}

void GXPDFPageField::setMouseDownCaption(const QString &caption)
{
    if (caption.isNull())
        return;
    const QString old = mouseDownCaption();
    if (old == caption)
        return;
    registerUndoRedo(&GXPDFPageField::setMouseDownCaption, old);
    if (auto ap = fieldAP())
        ap->setAlternateCaption(caption);
}

QImage GXPDFPageField::mouseUpIcon() const
{
    // A null image when there is no AP; the other two icon getters answer the same way.
    AP_OR(QImage())
    return ap->normIcon();
}

void GXPDFPageField::setMouseUpIcon(const QImage &icon)
{
    // Images are not compared, so each call records a step, even for the same icon. QImage shares
    // its pixels until one copy is changed, so keeping the old icon for undo does not duplicate
    // them. A null image is not turned away, unlike a null caption, and goes on to the AP.
    const QImage old = mouseUpIcon();
    registerUndoRedo(&GXPDFPageField::setMouseUpIcon, old);
    if (auto ap = fieldAP())
        ap->setNormIcon(icon);
}

QImage GXPDFPageField::mouseOnIcon() const
{
    AP_OR(QImage())
    return ap->rolloverIcon();
}

void GXPDFPageField::setMouseOnIcon(const QImage &icon)
{
    // Must be read before the write below, which replaces the rollover icon that undo needs.
    const QImage old = mouseOnIcon();
    registerUndoRedo(&GXPDFPageField::setMouseOnIcon, old);
    if (auto ap = fieldAP())
        ap->setRolloverIcon(icon);
}

QImage GXPDFPageField::mouseDownIcon() const
{
    AP_OR(QImage())
    return ap->alternateIcon();
}

void GXPDFPageField::setMouseDownIcon(const QImage &icon)
{
    const QImage old = mouseDownIcon();
    registerUndoRedo(&GXPDFPageField::setMouseDownIcon, old);
    // Writes the alternate icon, the partner of the alternate caption used for mouse down.
    if (auto ap = fieldAP())
        ap->setAlternateIcon(icon);
}
