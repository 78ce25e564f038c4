// The properties panel's structure: the two views and their sections, the
// choice and stacking of sections, the two reloads and the values shown.

#include "MVAnnotItemController.h"

#include "graphics/Font.h"
#include "document/GXPDFDocSecurity.h"
#include "document/GXPDFDocument.h"
#include "page/GXPDFPage.h"
#include "annotation/GXPDFPageAnnot.h"
#include "Controls/Skinned/MVCheckBox.h"
#include "Controls/ToolBox/MVChildItemView.h"
#include "Controls/Colors/MVColorWell.h"
#include "Controls/PullDowns/MVDashStyleButton.h"
#include "Shell/MVDefaultDataManager.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "DocumentView/MVDocumentViewController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "Controls/Fonts/MVFontButton.h"
#include "Controls/Fonts/MVFontSizeButton.h"
#include "Controls/Fonts/MVFontStyleButton.h"
#include "Controls/PullDowns/MVLineEndStyleButton.h"
#include "localization/MVLocalization.h"
#include "Controls/Steppers/MVOpactiyButton.h"
#include "Controls/ToolBox/MVOutlineView.h"
#include "Shell/MVProduct.h"
#include "Controls/ToolBox/MVRootItemView.h"
#include "Controls/Steppers/MVThicknessButton.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>

#include <cmath>

namespace {

// Sections are 230 wide. Labels start at x = 10, and the full-width controls start at 70 and are
// 150 wide, so they end at 220 and leave 10 free on the right as well.
constexpr int kBoxWidth = 230;
constexpr int kLabelWidth = 62;
constexpr int kControlX = 70;

// The text stays empty here; initLabels fills it in later from one table. The palette is changed
// so that the text is black whatever colour the application palette gives to WindowText.
QLabel *makeLabel(QWidget *parent, const QRect &frame)
{
    auto *label = new QLabel(parent);
    label->setGeometry(frame);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, Qt::black);
    label->setPalette(palette);
    return label;
}

// A section gets its size here but no position, so until rearrangeBoxes has run the sections lie
// on top of each other at the parent's origin.
QWidget *makeBox(QWidget *parent, const char *name, int height)
{
    auto *box = new QWidget(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->resize(kBoxWidth, height);
    return box;
}

} // namespace

// No widget is built here. The outlets stay null until awakeFromNib runs, so nothing that touches
// a control, the reloads included, may be called before it.
MVAnnotItemController::MVAnnotItemController() : MVItemController(QStringLiteral("MVAnnotItemController")) {}

// The three buttons are descendants of appearanceView and die with it, which would leave the raw
// outlet pointers dangling. The guard is a QPointer that turns null when the view is destroyed,
// and it is also null if awakeFromNib never ran; in both cases the buttons are left alone.
MVAnnotItemController::~MVAnnotItemController()
{
    // The pull-downs call back here; the section may outlive the controller.
    if (m_appearanceGuard)
        for (MVPullDownButton *button : {redactCustomTextButton, redactCodeSetButton, redactCodeEntriesButton})
            button->setDelegate(nullptr);
}

double MVAnnotItemController::systemFontSize()
{
    // Qt reports -1 as the point size of a font whose size was set in pixels, hence the test for a
    // positive value and the fallback of 13.
    const double size = QApplication::font().pointSizeF();
    return size > 0 ? size : 13;
}

QString MVAnnotItemController::systemFontName() { return cocoa::Font::systemFontOfSize(12).fontName(); }

// ---- set-up ----

void MVAnnotItemController::awakeFromNib()
{
    // Both views come first, because every later step in this method works on the controls they
    // create.
    buildAppearanceView();
    buildGeneralView();
    for (MVCheckBox *box : {overlayTextButton, autoFitTextButton, repeatTextButton, keepSelectedButton,
                            makeDefaultButton, lockedButton})
        box->awakeFromNib();
    m_annots.clear();
    m_sortAnnots.clear();
    m_kind = 0;
    lineStartStyleButton->setType(MVLineEndStyleButton::StartOnly);
    lineEndStyleButton->setType(MVLineEndStyleButton::EndOnly);
    calloutEndStyleButton->setType(MVLineEndStyleButton::EndOnly);
    // Disabling does not read the chosen item of redactCustomTextButton, so it can run here,
    // before initPullDownButtonMenu has filled the menus.
    setControllersEnabled(false);
    connectActions();
    outlineView()->setSelectionMode(QAbstractItemView::NoSelection);
    initLabels();
    // Two root rows with one child each, the child holding a complete view. The titles are
    // localized while the last argument, the identifier, stays the same in every language. Keep
    // the order of the rows stable: reloadOutline remembers open rows by their index.
    setRootItems({createRootItemChildsIdentifier(getLocalizedString(QStringLiteral("Appearance")),
                                                 QList<std::shared_ptr<MVToolBoxItem>>{createChildItemTag(appearanceView, 0)},
                                                 QStringLiteral("Appearance")),
                  createRootItemChildsIdentifier(getLocalizedString(QStringLiteral("General")),
                                                 QList<std::shared_ptr<MVToolBoxItem>>{createChildItemTag(generalView, 0)},
                                                 QStringLiteral("General"))});
    initPullDownButtonMenu();
    // Kind 0 leaves the sections visible but disabled. The call also does the first layout, since
    // the sections have no positions before rearrangeBoxes.
    reloadWithKind(0);
}

// Creates the sections in their visual order but does not place them; the height of 10 is
// provisional until rearrangeBoxes computes the real one. Coordinates inside a section are
// relative to that section, so its contents need no change when it moves.
void MVAnnotItemController::buildAppearanceView()
{
    appearanceView = new QWidget;
    m_appearanceGuard = appearanceView;
    appearanceView->setObjectName(QStringLiteral("appearanceView"));
    appearanceView->resize(kBoxWidth, 10);
    // Geometry shared by the single-row sections. A control at y = 4 with height 24 ends at 28 in
    // a section 32 high, so 4 stay free above and below and the controls of two stacked sections
    // are 8 apart.
    const QRect label(10, 6, kLabelWidth, 20);
    const QRect control(kControlX, 4, 150, 24);

    dashStyleBox = makeBox(appearanceView, "dashStyleBox", 32);
    styleLabel = makeLabel(dashStyleBox, label);
    dashStyleButton = new MVDashStyleButton(dashStyleBox);
    dashStyleButton->setGeometry(control);

    thicknessBox = makeBox(appearanceView, "thicknessBox", 32);
    thicknessLabel = makeLabel(thicknessBox, label);
    thicknessButton = new MVThicknessButton(thicknessBox);
    thicknessButton->setGeometry(kControlX, 4, 90, 24);

    calloutLineStyleBox = makeBox(appearanceView, "calloutLineStyleBox", 32);
    calloutEndLabel = makeLabel(calloutLineStyleBox, label);
    calloutEndStyleButton = new MVLineEndStyleButton(calloutLineStyleBox);
    calloutEndStyleButton->setGeometry(control);

    // Two rows 30 apart: the second control runs from 34 to 58, which again leaves 4 below it in a
    // height of 62.
    lineStyleBox = makeBox(appearanceView, "lineStyleBox", 62);
    startLabel = makeLabel(lineStyleBox, label);
    lineStartStyleButton = new MVLineEndStyleButton(lineStyleBox);
    lineStartStyleButton->setGeometry(control);
    endLabel = makeLabel(lineStyleBox, label.translated(0, 30));
    lineEndStyleButton = new MVLineEndStyleButton(lineStyleBox);
    lineEndStyleButton->setGeometry(control.translated(0, 30));

    // The outlets are passed as references to pointers, so the helper assigns the members
    // themselves. The label is 100 wide instead of 62 and ends at 110, which is why the colour
    // well starts at 120 and not at kControlX.
    auto colourBox = [&](const char *name, QWidget *&box, QLabel *&boxLabel, MVColorWell *&well) {
        box = makeBox(appearanceView, name, 32);
        boxLabel = makeLabel(box, QRect(10, 6, 100, 20));
        well = new MVColorWell(box);
        well->setGeometry(120, 4, 40, 24);
    };
    colourBox("borderColorBox", borderColorBox, borderColorLabel, borderColorButton);
    colourBox("colorBox", colorBox, colorLabel, colorButton);
    colourBox("fillColorBox", fillColorBox, fillColorLabel, fillColorButton);

    opactiyBox = makeBox(appearanceView, "opactiyBox", 32);
    opactiyLabel = makeLabel(opactiyBox, label);
    opactiyButton = new MVOpactiyButton(opactiyBox);
    opactiyButton->setGeometry(kControlX, 4, 90, 24);

    // Two rows, with the font on top and size, style and colour below. The lower row spans 70 to
    // 126, 130 to 190 and 194 to 220, so its right edge meets that of the font button above. A
    // change to one width has to be balanced in the others.
    auto fontBox = [&](const char *name, QWidget *&box, QLabel *&boxLabel, MVFontButton *&font,
                       MVFontSizeButton *&size, MVFontStyleButton *&style, MVColorWell *&colour) {
        box = makeBox(appearanceView, name, 64);
        boxLabel = makeLabel(box, label);
        font = new MVFontButton(box);
        font->setGeometry(control);
        size = new MVFontSizeButton(box);
        size->setGeometry(kControlX, 34, 56, 24);
        style = new MVFontStyleButton(box);
        style->setGeometry(kControlX + 60, 34, 60, 24);
        colour = new MVColorWell(box);
        colour->setGeometry(kControlX + 124, 34, 26, 24);
    };
    fontBox("formatBox", formatBox, formatLabel, fontButton, fontSizeButton, fontStyleButton, fontColorButton);
    fontBox("redactFormatBox", redactFormatBox, redactFormatLabel, redactFontButton, redactFontSizeButton,
            redactFontStyleButton, redactFontColorButton);

    // The tallest section. Its last row ends at 172 + 20 = 192, so the height of 196 keeps the
    // margin of 4; a new row needs a larger height here, and rearrangeBoxes then follows by
    // itself.
    redactOverlayTextBox = makeBox(appearanceView, "redactOverlayTextBox", 196);
    overlayTextButton = new MVCheckBox(redactOverlayTextBox);
    overlayTextButton->setGeometry(10, 4, 210, 20);
    redactCustomTextButton = new MVPullDownButton(redactOverlayTextBox);
    redactCustomTextButton->setGeometry(10, 28, 210, 24);
    redactCodeSetLabel = makeLabel(redactOverlayTextBox, QRect(10, 58, 80, 20));
    redactCodeSetButton = new MVPullDownButton(redactOverlayTextBox);
    redactCodeSetButton->setGeometry(95, 56, 125, 24);
    redactCodeEntries = makeLabel(redactOverlayTextBox, QRect(10, 86, 80, 20));
    redactCodeEntriesButton = new MVPullDownButton(redactOverlayTextBox);
    redactCodeEntriesButton->setGeometry(95, 84, 125, 24);
    overlayTextField = new QLineEdit(redactOverlayTextBox);
    overlayTextField->setGeometry(10, 114, 210, 22);
    // The tick box is only 20 wide and gets no title in initLabels. Its text is in the separate
    // label next to it, because that label can wrap onto a second line.
    autoFitTextButton = new MVCheckBox(redactOverlayTextBox);
    autoFitTextButton->setGeometry(10, 142, 20, 20);
    autoFitTextField = makeLabel(redactOverlayTextBox, QRect(32, 140, 190, 30));
    autoFitTextField->setWordWrap(true);
    repeatTextButton = new MVCheckBox(redactOverlayTextBox);
    repeatTextButton->setGeometry(10, 172, 210, 20);
}

void MVAnnotItemController::buildGeneralView()
{
    generalView = new QWidget;
    generalView->setObjectName(QStringLiteral("generalView"));
    generalView->resize(kBoxWidth, 172);
    // The outline takes the row height from the view, so it is fixed here as it is for
    // appearanceView. The last check box ends at 142 + 20 = 162, which leaves 10 below it. Unlike
    // the other view, this one keeps the same height for every kind.
    generalView->setFixedHeight(172);
    auto field = [&](QLabel *&fieldLabel, QLineEdit *&edit, int y) {
        fieldLabel = makeLabel(generalView, QRect(10, y + 2, kLabelWidth, 20));
        edit = new QLineEdit(generalView);
        edit->setGeometry(kControlX + 5, y, 145, 22);
    };
    field(authorLabel, authorTextField, 6);
    field(subjectLabel, subjectTextField, 34);
    field(modifiedLabel, modifiedTextField, 62);
    // The date is for display: connectActions does not connect this field to controlTextDidChange.
    modifiedTextField->setReadOnly(true);
    keepSelectedButton = new MVCheckBox(generalView);
    keepSelectedButton->setGeometry(10, 94, 210, 20);
    makeDefaultButton = new MVCheckBox(generalView);
    makeDefaultButton->setGeometry(10, 118, 210, 20);
    lockedButton = new MVCheckBox(generalView);
    lockedButton->setGeometry(10, 142, 210, 20);
}

// The texts double as keys for getLocalizedString, so changing one here also changes the key that
// is looked up. Both views must exist already, since the tables copy the outlet pointers when they
// are built.
void MVAnnotItemController::initLabels()
{
    const struct {
        QLabel *label;
        const char *text;
    } labels[] = {{styleLabel, "Style"},
                  {thicknessLabel, "Thickness"},
                  {calloutEndLabel, "End"},
                  {startLabel, "Start"},
                  {endLabel, "End"},
                  {borderColorLabel, "Stroke Color"},
                  {colorLabel, "Color"},
                  {fillColorLabel, "Fill Color"},
                  {opactiyLabel, "Opacity"},
                  {formatLabel, "Format"},
                  {redactFormatLabel, "Format"},
                  {redactCodeSetLabel, "Code Sets"},
                  {redactCodeEntries, "Code Entries"},
                  {autoFitTextField, "Auto-Size Text to Fit Redaction Region"},
                  {authorLabel, "Author"},
                  {subjectLabel, "Subject"},
                  {modifiedLabel, "Modified"}};
    for (const auto &entry : labels)
        entry.label->setText(getLocalizedString(QString::fromLatin1(entry.text)));
    const struct {
        MVCheckBox *box;
        const char *text;
    } boxes[] = {{keepSelectedButton, "Keep Tool Selected"},
                 {makeDefaultButton, "Make Properties Default"},
                 {lockedButton, "Locked"},
                 {overlayTextButton, "Use Overlay Text"},
                 {repeatTextButton, "Repeat Overlay Text"}};
    // The leading space keeps the title clear of the tick box.
    for (const auto &entry : boxes)
        entry.box->setTitle(QLatin1Char(' ') + getLocalizedString(QString::fromLatin1(entry.text)));
    // Without a default product the language is an empty string, which is not in the list below,
    // so the fonts stay as they are.
    const QString language = MVProduct::defaultProduct() ? MVProduct::defaultProduct()->localLanguage() : QString();
    if (QStringList{QStringLiteral("pt"), QStringLiteral("de"), QStringLiteral("ja"), QStringLiteral("es")}.contains(
            language)) {
        QFont small = QApplication::font();
        small.setPointSizeF(10);
        autoFitTextField->setFont(small);
        for (const auto &entry : boxes)
            entry.box->setFont(small);
        // Spanish lowers one title further, to 9 points. It has to come after the loop, which
        // would otherwise set that check box back to 10. Changing the local font does not affect
        // the widgets set earlier, because setFont stores a copy.
        if (language == QLatin1String("es")) {
            small.setPointSizeF(9);
            makeDefaultButton->setFont(small);
        }
    }
}

// Text fields are connected through textEdited, which Qt emits when the user types but not when
// setText is called. Filling the fields from code during a reload therefore does not come back as
// a user's change.
void MVAnnotItemController::connectActions()
{
    // The parameter is generic because the controls are of different classes: decltype yields the
    // class whose action signal is connected. The control is captured and handed to the handler as
    // its sender. Passing this as the context ends the connection when the controller is
    // destroyed.
    auto on = [this](auto *control, void (MVAnnotItemController::*handler)(QObject *)) {
        connect(control, &std::remove_pointer_t<decltype(control)>::action, this,
                [this, handler, control] { (this->*handler)(control); });
    };
    on(dashStyleButton, &MVAnnotItemController::clickDashStyleButton);
    on(thicknessButton, &MVAnnotItemController::clickThicknessButton);
    on(lineStartStyleButton, &MVAnnotItemController::clickLineStartStyleButton);
    on(lineEndStyleButton, &MVAnnotItemController::clickLineEndStyleButton);
    on(calloutEndStyleButton, &MVAnnotItemController::clickCalloutEndStyleButton);
    on(colorButton, &MVAnnotItemController::clickColorButton);
    on(borderColorButton, &MVAnnotItemController::clickBorderColorButton);
    on(fillColorButton, &MVAnnotItemController::clickFillColorButton);
    on(opactiyButton, &MVAnnotItemController::clickOpactiyButton);
    on(fontButton, &MVAnnotItemController::clickFontButton);
    on(fontSizeButton, &MVAnnotItemController::clickFontSizeButton);
    on(fontStyleButton, &MVAnnotItemController::clickFontStyleButton);
    on(fontColorButton, &MVAnnotItemController::clickFontColorButton);
    on(lockedButton, &MVAnnotItemController::clickLockedButton);
    on(keepSelectedButton, &MVAnnotItemController::clickKeepSelectedButton);
    on(makeDefaultButton, &MVAnnotItemController::clickMakeDefaultButton);
    on(overlayTextButton, &MVAnnotItemController::clickUseOverlayTextButton);
    on(redactFontButton, &MVAnnotItemController::clickRedactFontButton);
    on(redactFontSizeButton, &MVAnnotItemController::clickRedactFontSizeButton);
    on(redactFontStyleButton, &MVAnnotItemController::clickRedactFontStyleButton);
    on(redactFontColorButton, &MVAnnotItemController::clickRedactFontColorButton);
    on(autoFitTextButton, &MVAnnotItemController::clickAutoFitRedactRegionButton);
    on(repeatTextButton, &MVAnnotItemController::clickRepeatOverlayTextButton);
    // The platform's text-did-change notice of the panel's fields.
    for (QLineEdit *field : {authorTextField, subjectTextField, overlayTextField})
        connect(field, &QLineEdit::textEdited, this, [this, field] { controlTextDidChange(field); });
}

// ---- sections ----

QList<QWidget *> MVAnnotItemController::boxesFromTop() const
{
    // The order is the visual one that rearrangeBoxes stacks. The list is also what setHiddenBoxes
    // and showOrHiddenBoxes run over, so a new section must be added here or it will be neither
    // hidden nor placed.
    return {dashStyleBox, thicknessBox,      calloutLineStyleBox, lineStyleBox,    borderColorBox,      colorBox,
            fillColorBox, opactiyBox,        formatBox,           redactFormatBox, redactOverlayTextBox};
}

void MVAnnotItemController::setHiddenBoxes(bool hidden)
{
    for (QWidget *box : boxesFromTop())
        box->setHidden(hidden);
}

// Despite the name it only hides, so callers first show everything with setHiddenBoxes(false).
// Because nothing is shown again, calling it once for each kind of a mixed selection leaves the
// sections those kinds share. A highlight keeps colour and opacity, a square keeps dash style,
// thickness, stroke colour, fill colour and opacity; together they leave opacity.
void MVAnnotItemController::showOrHiddenBoxes(qint64 kind)
{
    QList<QWidget *> shown;
    switch (kind) {
    case GXPDFPageAnnotKindNote:
    case GXPDFPageAnnotKindHighlight:
    case GXPDFPageAnnotKindUnderline:
    case GXPDFPageAnnotKindStrikeOut:
    case GXPDFPageAnnotKindStamp: shown = {colorBox, opactiyBox}; break;
    case GXPDFPageAnnotKindLink:
    case GXPDFPageAnnotKindPolyLine:
    case GXPDFPageAnnotKindInk: shown = {dashStyleBox, thicknessBox, borderColorBox, opactiyBox}; break;
    case GXPDFPageAnnotKindFreeText: shown = {dashStyleBox, thicknessBox, borderColorBox, fillColorBox, opactiyBox, formatBox}; break;
    case GXPDFPageAnnotKindCallout:
        shown = {dashStyleBox, thicknessBox, calloutLineStyleBox, borderColorBox, fillColorBox, opactiyBox, formatBox};
        break;
    case GXPDFPageAnnotKindTypewriter: shown = {opactiyBox, formatBox}; break;
    case GXPDFPageAnnotKindLine:
    case GXPDFPageAnnotKindArrow: shown = {dashStyleBox, thicknessBox, lineStyleBox, borderColorBox, opactiyBox}; break;
    case GXPDFPageAnnotKindSquare:
    case GXPDFPageAnnotKindCircle:
    case GXPDFPageAnnotKindPolygon:
    case GXPDFPageAnnotKindCloud: shown = {dashStyleBox, thicknessBox, borderColorBox, fillColorBox, opactiyBox}; break;
    case GXPDFPageAnnotKindRedaction:
        shown = {borderColorBox, colorBox, fillColorBox, opactiyBox, redactFormatBox, redactOverlayTextBox};
        break;
    // A kind without a case hides nothing, so in a mixed selection it does not narrow what the
    // other kinds leave.
    default: return;
    }
    for (QWidget *box : boxesFromTop())
        if (!shown.contains(box))
            box->setHidden(true);
}

// Stacked from the bottom up, as in a y-up view; a widget's y grows
// downwards, so each section's top is the view's height less its bottom
// edge and its height.
void MVAnnotItemController::rearrangeBoxes()
{
    QList<QWidget *> fromBottom = boxesFromTop();
    std::reverse(fromBottom.begin(), fromBottom.end());
    // The 20 is the margin under the lowest section; the 10 added to the height below is the
    // margin over the top one. With colour and opacity shown, opacity has its bottom at 20 and
    // colour at 52, the offset ends at 84 and the view is 94 high. Measured from the top, colour
    // then lies at y = 10 and opacity at 42.
    double offset = 20;
    // Bottom edges are collected first and the sections moved in a second pass, because turning a
    // bottom edge into a y from the top needs the total height, known only after the last section.
    QList<QPair<QWidget *, double>> bottoms;
    for (QWidget *box : fromBottom) {
        // isHidden tests the section's own flag. isVisible would also be false while the view or
        // its row is not on screen, and the layout would then come out empty.
        if (box->isHidden())
            continue;
        bottoms.append({box, offset});
        offset = std::floor(offset + box->height());
    }
    const int height = int(std::floor(offset + 10));
    // Fixed, so that the outline's row placement keeps it.
    appearanceView->setFixedHeight(height);
    for (const auto &[box, bottom] : bottoms)
        box->move(0, int(height - bottom - box->height()));
}

// The code set and code entries buttons are missing from the list because their state depends on
// the custom text choice. Enabling applies that choice again; disabling greys the two directly.
// Anything that must stay disabled has to be switched off after this call, as reloadWithAnnots
// does for several annotations.
void MVAnnotItemController::setControllersEnabled(bool enabled)
{
    const QList<QWidget *> controls = {
        dashStyleButton,     thicknessButton,     lineStartStyleButton,  lineEndStyleButton,   calloutEndStyleButton,
        colorButton,         fillColorButton,     fontColorButton,       borderColorButton,    opactiyButton,
        fontButton,          fontSizeButton,      fontStyleButton,       authorTextField,      subjectTextField,
        modifiedTextField,   keepSelectedButton,  makeDefaultButton,     lockedButton,         overlayTextButton,
        redactFontButton,    redactFontSizeButton, redactFontStyleButton, redactFontColorButton, redactCustomTextButton,
        overlayTextField,    autoFitTextButton,   repeatTextButton};
    for (QWidget *control : controls)
        control->setEnabled(enabled);
    if (enabled) {
        // With no item chosen yet the tag falls back to 0.
        const QAction *chosen = redactCustomTextButton->selectedItem();
        selectRedactCustomMenuItem(chosen ? chosen->data().toLongLong() : 0);
    } else {
        redactCodeSetButton->setEnabled(false);
        redactCodeEntriesButton->setEnabled(false);
    }
}

// The two section views answer with their own height, so the Appearance row shrinks and grows with
// the visible sections. That requires rearrangeBoxes to have run before the outline asks.
int MVAnnotItemController::outlineViewHeightOfRowByItem(MVToolBoxItem *item) const
{
    QWidget *view = item ? item->view.data() : nullptr;
    if (!view || qobject_cast<MVRootItemView *>(view))
        return 25;
    if (qobject_cast<MVChildItemView *>(view))
        return 40;
    if (view == appearanceView || view == generalView)
        return view->height();
    return 10;
}

// ---- reloads ----

bool MVAnnotItemController::documentCanChange(bool *known) const
{
    // The panel's own view controller has priority; the focused document of the current window is
    // used when that gives no document.
    std::shared_ptr<MVDocument> document = docViewController() ? docViewController()->document() : nullptr;
    if (!document)
        if (auto *window = MVDocumentController::share()->currentDocumentWindowController())
            document = window->focusDocument();
    // With no document or no security object, known becomes false and the result is false too.
    // Callers must therefore test known before they read false as a refusal. The known pointer is
    // written without a check and must not be null.
    const auto security = document ? document->originalDocSecurity() : nullptr;
    *known = security != nullptr;
    return security && security->canChangeDoc();
}

double MVAnnotItemController::displayScale() const
{
    // The scale comes from the first annotation's document, and one annotation stands for the
    // whole selection. With no annotation, as in tool mode, or with no page or document behind it,
    // the scale is 1.
    if (!m_annots.isEmpty() && m_annots.first()->pdfPage() && m_annots.first()->pdfPage()->pdfDocument())
        return m_annots.first()->pdfPage()->pdfDocument()->scale();
    return 1.0;
}

// Clearing the annotations switches the panel to tool mode, so that later changes have no
// annotation to go to. Unlike reloadWithAnnots, it enables the controls for a non-zero kind
// without asking for the document's permissions.
void MVAnnotItemController::reloadWithKind(qint64 kind)
{
    m_annots.clear();
    m_sortAnnots.clear();
    m_kind = kind;
    setHiddenBoxes(false);
    if (kind != 0) {
        showOrHiddenBoxes(kind);
        setControllersEnabled(true);
    } else {
        setControllersEnabled(false);
    }
    rearrangeBoxes();
    // Filling follows the choice of sections because it deals with the visible ones.
    fillFromDefaults();
    applyOverlayRules();
    // Comes last, since the outline reads its row heights from the views that rearrangeBoxes has
    // just resized.
    reloadOutline();
}

void MVAnnotItemController::reloadWithAnnots(const AnnotList &annots)
{
    m_annots.clear();
    m_sortAnnots.clear();
    // Null entries are dropped before anything is decided, so a list holding nothing but nulls is
    // treated like an empty one.
    AnnotList given;
    for (const auto &annot : annots)
        if (annot)
            given.append(annot);
    if (!given.isEmpty()) {
        // By the page the annotation is on: a dictionary may lack its /P.
        for (const auto &annot : given) {
            const auto &page = annot->pdfPage();
            // An annotation without a page object is filed under its own pageNumber. Keys are
            // text, so the map iterates them in string order, with "10" before "2".
            m_sortAnnots[QString::number(page ? page->pageNum() : annot->pageNumber())].append(annot);
        }
        m_annots = given;
        setHiddenBoxes(false);
        bool known = false;
        const bool canChange = documentCanChange(&known);
        // If the permission is unknown, the controls keep whatever enabled state the previous
        // reload left them in.
        if (known)
            setControllersEnabled(canChange);
        for (const auto &annot : given) {
            showOrHiddenBoxes(annot->kind());
            // A link without a border loses the thickness section as well. Since the loop never
            // shows a section again, one such link hides it for the whole selection.
            if (annot->kind() == GXPDFPageAnnotKindLink && annot->borderWidth() <= 0)
                thicknessBox->setHidden(true);
        }
        if (given.size() == 1) {
            m_kind = given.first()->kind();
        } else {
            // These three must be disabled after setControllersEnabled, which would turn them on
            // again. Several annotations give kind 0 even if they are all of the same kind.
            makeDefaultButton->setEnabled(false);
            keepSelectedButton->setEnabled(false);
            lockedButton->setEnabled(false);
            m_kind = 0;
        }
    } else {
        setHiddenBoxes(false);
        setControllersEnabled(false);
    }
    rearrangeBoxes();
    // Also reached with an empty selection, so the fill must cope with an empty m_annots.
    fillFromSelection();
    applyOverlayRules();
    reloadOutline();
}

// Rows keep their open state across a reload; their heights follow the views.
void MVAnnotItemController::reloadOutline()
{
    // The item list may have no children object yet; that counts as no rows, and the reload then
    // has nothing to reopen.
    const int count = items()->children ? int(items()->children->size()) : 0;
    // Open rows are noted before reloadData and expanded again afterwards. The index is enough to
    // identify them because a reload does not replace or reorder the root items.
    QList<int> open;
    for (int i = 0; i < count; ++i)
        if (isRootItemExpandedAtIndex(i))
            open.append(i);
    reloadData();
    for (int i : open)
        expandRootItemAtIndex(i);
}

#include "moc_MVAnnotItemController.cpp"
