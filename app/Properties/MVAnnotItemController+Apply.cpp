// Applying the panel's controls to the shown annotations, the values read
// for new annotations, and the two ways of storing a kind's defaults.

#include "MVAnnotItemController.h"

#include "common/GXPDFCommon.h"
#include "document/GXPDFDocument.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "annotation/GXPDFPageAnnots.h"
#include "Controls/Skinned/MVCheckBox.h"
#include "Controls/Colors/MVColorWell.h"
#include "Controls/PullDowns/MVDashStyleButton.h"
#include "Shell/MVDefaultDataManager.h"
#include "Controls/Fonts/MVFontButton.h"
#include "Controls/Fonts/MVFontSizeButton.h"
#include "Controls/Fonts/MVFontStyleButton.h"
#include "Controls/PullDowns/MVLineEndStyleButton.h"
#include "Controls/Steppers/MVOpactiyButton.h"
#include "Shell/MVStatus.h"
#include "Shell/MVStatusCenter.h"
#include "Controls/Steppers/MVThicknessButton.h"
#include "Shell/MVStatusCodes.h"

#include <QDateTime>
#include <QLineEdit>

namespace {

// Called by applyToAnnots after the setters have run, so the descriptions in the log show the
// annotations as changed, not as they were.
QVariant annotsParam(const MVAnnotItemController::AnnotList &annots)
{
    QVariantList out;
    for (const auto &annot : annots)
        out.append(annot->description());
    return out;
}

// The factor between a width in the panel and the width stored in an annotation. Without a page or
// a document it is 1.0, so the panel's number is then stored unchanged.
double scaleOf(GXPDFPageAnnot &annot)
{
    const auto &page = annot.pdfPage();
    return page && page->pdfDocument() ? page->pdfDocument()->scale() : 1.0;
}

// Redactions keep their colours in properties of their own. The colour handlers ask this for each
// annotation, so a selection that mixes redactions with other kinds is handled in one pass.
bool isRedaction(GXPDFPageAnnot &annot) { return annot.kind() == GXPDFPageAnnotKindRedaction; }

bool ticked(const MVCheckBox *box) { return box->state() == cocoa::Button::OnState; }

} // namespace

// ---- values ----

qint64 MVAnnotItemController::dashStyle() const { return dashStyleButton->dashStyle(); }
void MVAnnotItemController::setDashStyle(qint64 style) { dashStyleButton->setDashStyle(style); }
double MVAnnotItemController::thickness() const { return thicknessButton->currentValue(); }
void MVAnnotItemController::setThickness(double value) { thicknessButton->setCurrentValue(value); }
qint64 MVAnnotItemController::lineStartStyle() const { return lineStartStyleButton->startStyle(); }
void MVAnnotItemController::setLineStartStyle(qint64 style) { lineStartStyleButton->setStartStyle(style); }
qint64 MVAnnotItemController::lineEndStyle() const { return lineEndStyleButton->endStyle(); }
void MVAnnotItemController::setLineEndStyle(qint64 style) { lineEndStyleButton->setEndStyle(style); }
qint64 MVAnnotItemController::calloutEndStyle() const { return calloutEndStyleButton->endStyle(); }
void MVAnnotItemController::setCalloutEndStyle(qint64 style) { calloutEndStyleButton->setEndStyle(style); }
QColor MVAnnotItemController::color() const { return colorButton->color(); }
void MVAnnotItemController::setColor(const QColor &c) { colorButton->setColor(c); }
QColor MVAnnotItemController::fillColor() const { return fillColorButton->color(); }
void MVAnnotItemController::setFillColor(const QColor &c) { fillColorButton->setColor(c); }
QColor MVAnnotItemController::borderColor() const { return borderColorButton->color(); }
void MVAnnotItemController::setBorderColor(const QColor &c) { borderColorButton->setColor(c); }
QColor MVAnnotItemController::fontColor() const { return fontColorButton->color(); }
void MVAnnotItemController::setFontColor(const QColor &c) { fontColorButton->setColor(c); }
// A percentage, not the fraction from 0 to 1 that annotations and stored defaults use, so callers
// have to divide by 100.
double MVAnnotItemController::opactiy() const { return opactiyButton->currentValue(); }
void MVAnnotItemController::setOpactiy(double percent) { opactiyButton->setCurrentValue(percent); }
QString MVAnnotItemController::fontName() const { return fontButton->selectedFontName(); }
void MVAnnotItemController::setFontName(const QString &name) { fontButton->setSelectedFontName(name); }
double MVAnnotItemController::fontSize() const { return fontSizeButton->floatValue(); }
void MVAnnotItemController::setFontSize(double size) { fontSizeButton->setFloatValue(float(size)); }
QString MVAnnotItemController::author() const { return authorTextField->text(); }
void MVAnnotItemController::setAuthor(const QString &text) { authorTextField->setText(text); }
QString MVAnnotItemController::subject() const { return subjectTextField->text(); }
void MVAnnotItemController::setSubject(const QString &text) { subjectTextField->setText(text); }
QString MVAnnotItemController::overlayText() const { return overlayTextField->text(); }
void MVAnnotItemController::setOverlayText(const QString &text) { overlayTextField->setText(text); }
QString MVAnnotItemController::textFontName() const { return redactFontButton->selectedFontName(); }
void MVAnnotItemController::setTextFontName(const QString &name) { redactFontButton->setSelectedFontName(name); }
QColor MVAnnotItemController::textFontColor() const { return redactFontColorButton->color(); }
void MVAnnotItemController::setTextFontColor(const QColor &c) { redactFontColorButton->setColor(c); }
// A result of 0 stands for auto fit: while the box is ticked, the number in the size control is
// passed over. It is the same 0 that clickAutoFitRedactRegionButton writes to the marks.
double MVAnnotItemController::textFontSize() const
{
    return ticked(autoFitTextButton) ? 0 : redactFontSizeButton->floatValue();
}
// Leaves the auto-fit box as it is, so while that box is ticked textFontSize() still returns 0,
// whatever size is passed here.
void MVAnnotItemController::setTextFontSize(double size) { redactFontSizeButton->setFloatValue(float(size)); }
bool MVAnnotItemController::textRepeat() const { return ticked(repeatTextButton); }
void MVAnnotItemController::setTextRepeat(bool repeat)
{
    repeatTextButton->setState(repeat ? cocoa::Button::OnState : cocoa::Button::OffState);
}

// ---- applying ----

void MVAnnotItemController::applyToAnnots(const std::function<void(GXPDFPageAnnot &)> &set, const QVariant &logValue,
                                          bool log)
{
    // Each setter records its own undo entry; the event's group holds them.
    const AnnotList shown = m_annots;
    // Walks the copy taken above, so the list stays the same even if a setter leads to m_annots
    // being replaced, and the log names the very annotations that were changed.
    for (const auto &annot : shown)
        set(*annot);
    // Has to follow the setters, because it refreshes the appearance from the values they have
    // just written.
    updatePageAnnots();
    if (log)
        GXPDFHeapLog::info(5, QStringLiteral("Modify Annot Property"), QVariantList{annotsParam(shown), logValue});
}

// Dates and refreshes the shown annotations, one group of m_sortAnnots at a time. That map has to
// hold the same annotations as m_annots: one missing from it would be changed by applyToAnnots but
// neither dated nor refreshed.
void MVAnnotItemController::updatePageAnnots()
{
    for (auto it = m_sortAnnots.cbegin(); it != m_sortAnnots.cend(); ++it) {
        for (const auto &annot : it.value())
            annot->setModifyDate(GXPDFCommon::convertNSDateToPdfString(QDateTime::currentDateTime()));
        // An empty group has no first() to take the page from.
        if (it.value().isEmpty())
            continue;
        // The first annotation's page stands for the whole group, so a group must hold annotations
        // of one page. Without a page, or without its annotation list, the dates are still set but
        // no appearance is updated.
        const auto &page = it.value().first()->pdfPage();
        if (auto list = page ? GXPDFPageAnnots::pdfObject(page) : nullptr)
            list->updateAnnotsAppearance(it.value());
    }
}

void MVAnnotItemController::clickDashStyleButton(QObject *)
{
    // Read once and captured by value, so each annotation gets the same style and the log records
    // that style too.
    const qint64 style = dashStyle();
    applyToAnnots([style](GXPDFPageAnnot &a) { a.setDashStyle(long(style)); }, style);
}

void MVAnnotItemController::clickThicknessButton(QObject *)
{
    const double value = thickness();
    // Scaled for each annotation by its own document: 2 in the panel is stored as 3 at a scale of
    // 1.5, while the log keeps the 2.
    applyToAnnots([value](GXPDFPageAnnot &a) { a.setBorderWidth(value * scaleOf(a)); }, value);
}

void MVAnnotItemController::clickLineStartStyleButton(QObject *)
{
    const qint64 style = lineStartStyle();
    applyToAnnots([style](GXPDFPageAnnot &a) { a.setBeginStyle(quint32(style)); }, style);
}

void MVAnnotItemController::clickLineEndStyleButton(QObject *)
{
    const qint64 style = lineEndStyle();
    applyToAnnots([style](GXPDFPageAnnot &a) { a.setEndStyle(quint32(style)); }, style);
}

void MVAnnotItemController::clickCalloutEndStyleButton(QObject *)
{
    const qint64 style = calloutEndStyle();
    applyToAnnots([style](GXPDFPageAnnot &a) { a.setCalloutEndStyle(quint32(style)); }, style);
}

void MVAnnotItemController::clickColorButton(QObject *)
{
    const QColor c = color();
    // The toolbar's highlight tool shows the colour chosen for it.
    MVStatusCenter *center = MVStatusCenter::share();
    // Only while highlights are being created in comment mode does the colour also go to the
    // current status, followed by a forced notice. The shown annotations get the colour in either
    // case.
    if (center->mainMode() == MVMainModeComment && center->handleType() == MVHandleTypeCreate && center->handleObject() == MVHandleObjectHighlight) {
        center->currentStatus()->setHighlightColor(c);
        center->forceStatusNotice();
    }
    applyToAnnots(
        [c](GXPDFPageAnnot &a) {
            // A redaction's main colour is its overlay colour. fillFromSelection makes the same
            // distinction when reading, so a change here needs the same change there.
            if (isRedaction(a))
                a.setOverlayColor(c);
            else
                a.setColor(c);
        },
        c);
}

void MVAnnotItemController::clickBorderColorButton(QObject *)
{
    const QColor c = borderColor();
    applyToAnnots(
        [c](GXPDFPageAnnot &a) {
            // For a redaction the border colour is the normal stroke colour, which is also what
            // fillFromSelection shows.
            if (isRedaction(a))
                a.setNormalStrokeColor(c);
            else
                a.setBorderColor(c);
        },
        c);
}

void MVAnnotItemController::clickFillColorButton(QObject *)
{
    const QColor c = fillColor();
    applyToAnnots(
        [c](GXPDFPageAnnot &a) {
            if (isRedaction(a))
                a.setNormalFillColor(c);
            else
                a.setFillColor(c);
        },
        c);
}

void MVAnnotItemController::clickOpactiyButton(QObject *)
{
    const double percent = opactiy();
    // The panel counts in percent and the annotation in fractions: 40 is stored as 0.4 and logged
    // as 40.
    applyToAnnots([percent](GXPDFPageAnnot &a) { a.setOpacity(percent / 100); }, percent);
}

void MVAnnotItemController::clickFontButton(QObject *)
{
    // The style button has to take the new font first, because the face applied to the annotations
    // is read from it. Read earlier, the face would still belong to the previous font.
    fontStyleButton->initWithFontName(fontButton->selectedFontName());
    const QString face = fontStyleButton->faceName();
    applyToAnnots([face](GXPDFPageAnnot &a) { a.setFontName(face); }, face);
}

void MVAnnotItemController::clickFontSizeButton(QObject *)
{
    const double size = fontSize();
    applyToAnnots([size](GXPDFPageAnnot &a) { a.setFontSize(size); }, size);
}

void MVAnnotItemController::clickFontStyleButton(QObject *)
{
    const QString face = fontStyleButton->faceName();
    // The reverse of clickFontButton: here the style button decides the face, and the font button
    // is brought into line with it.
    fontButton->setSelectedFontName(face);
    applyToAnnots([face](GXPDFPageAnnot &a) { a.setFontName(face); }, fontButton->selectedFontName());
}

void MVAnnotItemController::clickFontColorButton(QObject *)
{
    const QColor c = fontColor();
    applyToAnnots([c](GXPDFPageAnnot &a) { a.setFontColor(c); }, c);
}

// Serves three fields and tells them apart by the sender; any other sender is ignored. Text
// changes are applied without a log entry.
void MVAnnotItemController::controlTextDidChange(QObject *sender)
{
    if (sender == authorTextField) {
        // A null text becomes an empty one, so clearing the field reaches the setter as a real
        // value.
        const QString text = authorTextField->text().isNull() ? QStringLiteral("") : authorTextField->text();
        applyToAnnots([text](GXPDFPageAnnot &a) { a.setAuthor(text); }, QVariant(), false);
    } else if (sender == subjectTextField) {
        const QString text = subjectTextField->text().isNull() ? QStringLiteral("") : subjectTextField->text();
        applyToAnnots([text](GXPDFPageAnnot &a) { a.setSubject(text); }, QVariant(), false);
    } else if (sender == overlayTextField) {
        applyOverlayText(overlayTextField->text());
    }
}

// ---- locking and defaults ----

void MVAnnotItemController::clickLockedButton(QObject *)
{
    const bool locked = ticked(lockedButton);
    // Set directly rather than through applyToAnnots, so no log entry is made, and
    // updatePageAnnots has to be called here as well.
    for (const auto &annot : m_annots)
        annot->setIsLocked(locked);
    updatePageAnnots();
    if (locked) {
        setControllersEnabled(false);
        // Comes after the panel-wide disabling, so that the box stays usable and the lock can be
        // lifted again.
        lockedButton->setEnabled(true);
        return;
    }
    // Unlocked, the panel enables as a reload would: the permissions, and
    // the single-annotation check boxes, still count.
    if (m_annots.isEmpty())
        reloadWithKind(m_kind);
    else
        reloadWithAnnots(AnnotList(m_annots));
}

void MVAnnotItemController::clickKeepSelectedButton(QObject *)
{
    if (m_kind == 0)
        return;
    MVDefaultDataManager *manager = MVDefaultDataManager::defaultManager();
    // The stored style is read first and written back with one key changed, so the map handed over
    // still carries the kind's other defaults.
    QVariantMap style = manager->readAnntoDefaultData(m_kind);
    style.insert(MVInspectorContinueAppend, ticked(keepSelectedButton) ? 1 : 0);
    manager->writeAnnotDefaultDataType(style, m_kind);
}

// Stores the panel's present values as the defaults of m_kind. It starts from an empty map, not
// from the stored style, and reads the controls of hidden boxes too, so those contribute whatever
// value they last held.
void MVAnnotItemController::clickMakeDefaultButton(QObject *)
{
    // isHidden() tells whether the box itself was hidden, not whether it is on screen, so the
    // answer holds even while a parent is not visible. If the redaction box is not hidden, its
    // font controls supply the shared font keys.
    const bool overlayFormat = !redactFormatBox->isHidden();
    const bool calloutEnd = !calloutLineStyleBox->isHidden();
    QVariantMap style;
    style.insert(MVInspectorColor, colorButton->color());
    style.insert(MVInspectorFillColor, fillColorButton->color());
    style.insert(MVInspectorBorderColor, borderColorButton->color());
    style.insert(MVInspectorAddTextFontColor, overlayFormat ? redactFontColorButton->color() : fontColorButton->color());
    // The number in the size control is stored even while auto fit is ticked. Auto fit has its own
    // key further down, so the two are restored separately.
    style.insert(MVInspectorAddTextFontSize,
                 double(overlayFormat ? redactFontSizeButton->floatValue() : fontSizeButton->floatValue()));
    style.insert(MVInspectorAddTextFontName,
                 overlayFormat ? redactFontButton->selectedFontName() : fontButton->selectedFontName());
    // Stored as shown, without the document scale, and read back the same way by fillFromDefaults.
    style.insert(MVInspectorBorderWidth, thicknessButton->currentValue());
    style.insert(MVInspectorBorderStyle, dashStyleButton->dashStyle());
    style.insert(MVInspectorLineBeginStyle, lineStartStyleButton->startStyle());
    // Line ends and callout ends share this key, and fillFromDefaults reads it for both boxes.
    style.insert(MVInspectorLineEndStyle,
                 calloutEnd ? calloutEndStyleButton->endStyle() : lineEndStyleButton->endStyle());
    style.insert(MVInspectorUseOverlayText, overlayTextField->text());
    style.insert(MVInspectorOpacity, float(opactiyButton->currentValue() / 100));
    style.insert(MVInspectorContinueAppend, ticked(keepSelectedButton) ? 1 : 0);
    style.insert(MVInspectorAutoFitRedactRegion, ticked(autoFitTextButton) ? 1 : 0);
    style.insert(MVInspectorRepeatOverlayText, ticked(repeatTextButton) ? 1 : 0);
    MVDefaultDataManager::defaultManager()->writeAnnotDefaultDataType(style, m_kind);
}
