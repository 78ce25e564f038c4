// The values the properties panel shows: a kind's stored style, or the
// shown annotations' own values (one) or neutral ones (none, several).

#include "MVAnnotItemController.h"

#include "annotation/GXPDFPageAnnot.h"
#include "Controls/Skinned/MVCheckBox.h"
#include "Controls/Colors/MVColorWell.h"
#include "Controls/PullDowns/MVDashStyleButton.h"
#include "Shell/MVDefaultDataManager.h"
#include "Controls/Fonts/MVFontButton.h"
#include "Controls/Fonts/MVFontSizeButton.h"
#include "Controls/Fonts/MVFontStyleButton.h"
#include "Controls/PullDowns/MVLineEndStyleButton.h"
#include "localization/MVLocalization.h"
#include "Controls/Steppers/MVOpactiyButton.h"
#include "Controls/Steppers/MVThicknessButton.h"

#include <QLineEdit>

namespace {

// Grey marks a placeholder, black a real value. The colour is set in both cases, because the field
// is reused and would otherwise stay grey after a placeholder.
void setGreyText(QLineEdit *field, const QString &text, bool grey)
{
    field->setText(text);
    QPalette palette = field->palette();
    palette.setColor(QPalette::Text, grey ? Qt::gray : Qt::black);
    field->setPalette(palette);
}

// A missing key and a value that is not a valid colour both give transparent, so callers need no
// check of their own.
QColor colourOr(const QVariantMap &style, const QString &key)
{
    const QVariant value = style.value(key);
    return value.isValid() && value.value<QColor>().isValid() ? value.value<QColor>() : QColor(Qt::transparent);
}

} // namespace

// Shows the stored style of m_kind. Hidden boxes are skipped, so it must be settled which boxes
// are shown before this runs. Missing values have fallbacks, so a kind with nothing stored still
// fills the panel.
void MVAnnotItemController::fillFromDefaults()
{
    const QVariantMap style = MVDefaultDataManager::defaultManager()->readAnntoDefaultData(m_kind);
    if (!colorBox->isHidden())
        colorButton->setColor(colourOr(style, MVInspectorColor));
    if (!borderColorBox->isHidden())
        borderColorButton->setColor(colourOr(style, MVInspectorBorderColor));
    if (!fillColorBox->isHidden())
        fillColorButton->setColor(colourOr(style, MVInspectorFillColor));
    if (!formatBox->isHidden()) {
        fontColorButton->setColor(colourOr(style, MVInspectorAddTextFontColor));
        const double size = style.value(MVInspectorAddTextFontSize).toDouble();
        fontSizeButton->setFloatValue(float(size > 0 ? size : systemFontSize()));
        const QString name = style.value(MVInspectorAddTextFontName).toString();
        fontButton->setSelectedFontName(name.isEmpty() ? systemFontName() : name);
        fontStyleButton->initWithFontName(name.isEmpty() ? systemFontName() : name);
    }
    if (!lineStyleBox->isHidden()) {
        // A missing line style falls back to 9, the same value fillFromSelection uses when there
        // is no single annotation.
        lineStartStyleButton->setStartStyle(style.value(MVInspectorLineBeginStyle, 9).toLongLong());
        lineEndStyleButton->setEndStyle(style.value(MVInspectorLineEndStyle, 9).toLongLong());
    }
    if (!calloutLineStyleBox->isHidden())
        calloutEndStyleButton->setEndStyle(style.value(MVInspectorLineEndStyle, 9).toLongLong());
    // Stored as a fraction: 0.4 shows as 40, and a missing value as 100.
    if (!opactiyBox->isHidden())
        opactiyButton->setCurrentValue(100 * style.value(MVInspectorOpacity, 1.0).toDouble());
    // No display scale here, since clickMakeDefaultButton stores the panel's own number.
    if (!thicknessBox->isHidden())
        thicknessButton->setCurrentValue(style.value(MVInspectorBorderWidth, 1.0).toDouble());
    if (!dashStyleBox->isHidden())
        dashStyleButton->setDashStyle(style.value(MVInspectorBorderStyle, 0).toLongLong());
    // Has to come before the overlay field is cleared below, because it sets the overlay box from
    // the stored text.
    fillOverlayFromDefaults(style);
    // The overlay text shows only for a moment: a new mark starts without.
    authorTextField->clear();
    subjectTextField->clear();
    overlayTextField->clear();
    setGreyText(modifiedTextField, getLocalizedString(QStringLiteral("(Indeterminate)")), true);
    lockedButton->setState(cocoa::Button::OffState);
    makeDefaultButton->setState(cocoa::Button::OffState);
    keepSelectedButton->setState(style.value(MVInspectorContinueAppend).toInt() ? cocoa::Button::OnState
                                                                                 : cocoa::Button::OffState);
}

// Shows the values of a single annotation. With none, several or a kind of 0, annot stays null and
// the controls turn neutral: transparent colours, the system font, 100 percent, thickness 1.
// Several annotations are not compared, so even values they share are shown as neutral.
void MVAnnotItemController::fillFromSelection()
{
    const bool one = m_annots.size() == 1 && m_kind != 0;
    const std::shared_ptr<GXPDFPageAnnot> annot = one ? m_annots.first() : nullptr;
    // A redaction's three colours live in other properties. The choice must mirror the click
    // handlers, or the panel would show one property and change another.
    const bool redact = annot && annot->kind() == GXPDFPageAnnotKindRedaction;
    const QColor clear(Qt::transparent);
    if (!colorBox->isHidden())
        colorButton->setColor(annot ? (redact ? annot->overlayColor() : annot->color()) : clear);
    if (!borderColorBox->isHidden())
        borderColorButton->setColor(annot ? (redact ? annot->normalStrokeColor() : annot->borderColor()) : clear);
    if (!fillColorBox->isHidden())
        fillColorButton->setColor(annot ? (redact ? annot->normalFillColor() : annot->fillColor()) : clear);
    if (!formatBox->isHidden()) {
        fontColorButton->setColor(annot ? annot->fontColor() : clear);
        fontSizeButton->setFloatValue(float(annot ? annot->fontSize() : systemFontSize()));
        fontButton->setSelectedFontName(annot ? annot->fontName() : systemFontName());
        // Reads the name back from the font button, so it has to follow the line that sets it.
        fontStyleButton->initWithFontName(fontButton->selectedFontName());
    }
    if (!lineStyleBox->isHidden()) {
        lineStartStyleButton->setStartStyle(annot ? annot->beginStyle() : 9);
        lineEndStyleButton->setEndStyle(annot ? annot->endStyle() : 9);
    }
    if (!calloutLineStyleBox->isHidden())
        calloutEndStyleButton->setEndStyle(annot ? annot->calloutEndStyle() : 9);
    if (!opactiyBox->isHidden())
        opactiyButton->setCurrentValue(annot ? 100 * annot->opacity() : 100);
    // Undoes the scaling of clickThicknessButton: a stored width of 3 at a display scale of 1.5
    // shows as 2.
    if (!thicknessBox->isHidden())
        thicknessButton->setCurrentValue(annot ? annot->borderWidth() / displayScale() : 1);
    if (!dashStyleBox->isHidden())
        dashStyleButton->setDashStyle(annot ? annot->dashStyle() : 0);
    fillOverlayFromSelection();
    authorTextField->setText(annot ? annot->author() : QString());
    subjectTextField->setText(annot ? annot->subject() : QString());
    const QString date = annot ? annot->modifyDate() : QString();
    if (date.isEmpty())
        setGreyText(modifiedTextField, getLocalizedString(QStringLiteral("(Indeterminate)")), true);
    else
        setGreyText(modifiedTextField, date, false);
    makeDefaultButton->setState(cocoa::Button::OffState);
    // Whether the tool stays selected is kept for the kind, not in the annotation, so it comes
    // from the stored style even here.
    const QVariantMap style = MVDefaultDataManager::defaultManager()->readAnntoDefaultData(m_kind);
    keepSelectedButton->setState(style.value(MVInspectorContinueAppend).toInt() ? cocoa::Button::OnState
                                                                                 : cocoa::Button::OffState);
    // One locked annotation is enough: with one of three locked, the whole panel is disabled and
    // the box is ticked.
    bool anyLocked = false;
    for (const auto &shown : m_annots)
        anyLocked = anyLocked || shown->isLocked();
    if (anyLocked) {
        setControllersEnabled(false);
        // The lock can be lifted only where the document may be changed.
        bool known = false;
        const bool canChange = documentCanChange(&known);
        // Set after the panel-wide disabling, which would otherwise have the last word. The box is
        // disabled only if the answer is known and negative; while it is unknown, the box stays
        // usable.
        lockedButton->setEnabled(!known || canChange);
        lockedButton->setState(cocoa::Button::OnState);
    } else {
        // Only the tick is reset; this branch enables no controls.
        lockedButton->setState(cocoa::Button::OffState);
    }
}
