/*
 * Builds the format, image and clipboard controls in code, places them as three groups in the tool
 * box's outline, and passes font, size, color, paragraph and clipboard choices on to the document
 * view controller. Everything starts in awakeFromNib, which runs the building steps in a fixed
 * order. User changes go outwards through the click methods, which read the widgets back; styles
 * come inwards through the setters, which touch just the widgets. The widgets themselves hold the
 * current font, size and color, so no second copy has to be kept in step.
 */
#include "MVTextItemController.h"

#include "Controls/Colors/MVColorWell.h"
#include "Controls/Fonts/MVFontButton.h"
#include "Controls/Fonts/MVFontSizeButton.h"
#include "Controls/Fonts/MVFontStyleButton.h"
#include "Controls/MVCustomSegment.h"
#include "Controls/ToolBox/MVChildItemView.h"
#include "Controls/ToolBox/MVOutlineView.h"
#include "Controls/ToolBox/MVRootItemView.h"
#include "DocumentView/MVDocumentViewController.h"
#include "controls/ImageNamed.h"
#include "localization/MVLocalization.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// One segment cell's image names: initSegments loads normal as the cell's image and down as its
// alternate image.
struct SegmentImages {
    const char *normal;
    const char *down;
};

// A row's position is its cell index. A row added here also needs a higher segment count in
// initSegments, or its images are dropped.
const SegmentImages kImageSegments[] = {
    {"Tools_Format_image-cropimage_normal", "Tools_Format_image-cropimage_down"},
    {"Tools_Format_image-replaceimage_normal", "Tools_Format_image-replaceimage_down"},
    {"Tools_Format_image-extractimage_normal", "Tools_Format_image-extractimage_down"},
};

// The order carries meaning: clickEditSegment passes on the bare cell index, so cut is 0 and
// delete is 3. Reordering the rows would change which number each picture sends.
const SegmentImages kEditSegments[] = {
    {"common-tools-toolbar_cut_normal", "common-tools-toolbar_cut_down"},
    {"common-tools-toolbar_copy_normal", "common-tools-toolbar_copy_down"},
    {"common-tools-toolbar_paste_normal", "common-tools-toolbar_paste_down"},
    {"common-tools-toolbar_delete_normal", "common-tools-toolbar_delete_down"},
};

// Paragraph detection kinds, one row each: every line a paragraph, lines joined.
const char *const kDetectionRows[] = {"Line", "Paragraph"};

} // namespace

MVTextItemController::MVTextItemController() : MVItemController(QStringLiteral("MVTextItemController")) {}

// The three group views start without a parent, while the controls inside have their group view as
// parent and are destroyed with it. Call it once: a second run would overwrite the pointers to the
// first set.
void MVTextItemController::buildViews()
{
    m_formatView = new QWidget;
    m_formatView->setObjectName(QStringLiteral("formatView"));
    auto *format = new QGridLayout(m_formatView);
    format->setContentsMargins(8, 4, 8, 4);
    m_fontButton = new MVFontButton(m_formatView);
    m_fontStyleButton = new MVFontStyleButton(m_formatView);
    m_fontSizeButton = new MVFontSizeButton(m_formatView);
    m_fontColorButton = new MVColorWell(m_formatView);
    m_fontButton->setFixedHeight(24);
    m_fontStyleButton->setFixedHeight(24);
    m_fontSizeButton->setFixedSize(60, 24);
    m_fontColorButton->setFixedSize(36, 24);
    // Two columns: the font name spans both, style and size share the second row, and the color
    // well sits below the size.
    format->addWidget(m_fontButton, 0, 0, 1, 2);
    format->addWidget(m_fontStyleButton, 1, 0);
    format->addWidget(m_fontSizeButton, 1, 1);
    format->addWidget(m_fontColorButton, 2, 1);
    // The group is exclusive by default, so checking one radio clears the other. None is checked
    // here, so checkedId() is -1 until one is.
    m_paragraphStyleMatrix = new QButtonGroup(m_formatView);
    auto *rows = new QHBoxLayout;
    int row = 0;
    for (const char *title : kDetectionRows) {
        auto *radio = new QRadioButton(getLocalizedString(QString::fromLatin1(title)), m_formatView);
        // Explicit ids make the row number the value reported later: Line is 0, Paragraph is 1.
        // Without them Qt would hand out negative ids.
        m_paragraphStyleMatrix->addButton(radio, row++);
        rows->addWidget(radio);
    }
    format->addLayout(rows, 3, 0, 1, 2);

    m_objectsView = new QWidget;
    m_objectsView->setObjectName(QStringLiteral("objectsView"));
    auto *objects = new QVBoxLayout(m_objectsView);
    m_imageSegment = new MVCustomSegment(m_objectsView);
    m_imageSegment->setFixedHeight(36);
    objects->addWidget(m_imageSegment);

    m_editToolView = new QWidget;
    m_editToolView->setObjectName(QStringLiteral("editToolView"));
    auto *edit = new QVBoxLayout(m_editToolView);
    m_editSegment = new MVCustomSegment(m_editToolView);
    m_editSegment->setFixedHeight(36);
    edit->addWidget(m_editSegment);

    // The lambdas take no signal arguments; the click methods read the widgets' state instead.
    // Passing this as context ends the connections when the controller goes.
    connect(m_fontButton, &MVPullDownButton::action, this, [this] { clickFontButton(); });
    connect(m_fontStyleButton, &MVPullDownButton::action, this, [this] { clickFontStyleButton(); });
    connect(m_fontSizeButton, &MVPullDownButton::action, this, [this] { clickFontSizeButton(); });
    connect(m_fontColorButton, &MVColorWell::action, this, [this] { clickFontColorButton(); });
    connect(m_editSegment, &cocoa::SegmentedControl::action, this, [this] { clickEditSegment(); });
    connect(m_imageSegment, &cocoa::SegmentedControl::action, this, [this] { clickImageSegment(); });
    // idClicked follows a user's click and not setChecked(), so checking a radio from code reports
    // nothing to the document view.
    connect(m_paragraphStyleMatrix, &QButtonGroup::idClicked, this, [this] { clickEditModeButton(); });
}

void MVTextItemController::awakeFromNib()
{
    // Must come first: initItems hands the group views to the outline items, and initSegments uses
    // both segments without a null check.
    buildViews();
    outlineView()->setSelectionMode(QAbstractItemView::NoSelection);
    initItems();
    initSegments();
    reloadData();
}

void MVTextItemController::initItems()
{
    // The localized title is for display, while the English one serves as the identifier and so
    // stays the same in every language. Each group gets a single child that holds its view.
    const auto group = [this](const char *title, QWidget *view) {
        const QString english = QString::fromLatin1(title);
        return createRootItemChildsIdentifier(getLocalizedString(english),
                                              QList<std::shared_ptr<MVToolBoxItem>>{createChildItemTag(view, 0)},
                                              english);
    };
    setRootItems({group("Format", m_formatView), group("Objects", m_objectsView),
                  group("Edit Tool", m_editToolView)});
}

void MVTextItemController::initSegments()
{
    for (MVCustomSegment *segment : {m_imageSegment, m_editSegment}) {
        segment->setFullFrameStyle(true);
        segment->setTrackingMode(cocoa::SegmentedControl::Momentary);
    }
    // Counts go before images, because the image setter ignores an index at or beyond the
    // segment's count.
    m_imageSegment->setSegmentCount(3);
    m_editSegment->setSegmentCount(4);
    int index = 0;
    for (const SegmentImages &images : kImageSegments)
        setSegmentButtonImageAlternateImageDisabledImageForSegment(
            m_imageSegment, cocoa::imageNamed(QString::fromLatin1(images.normal)),
            cocoa::imageNamed(QString::fromLatin1(images.down)), QImage(), index++);
    // The first loop leaves index at 3. Without this reset the cut images would land in cell 3 and
    // the other three rows would be dropped.
    index = 0;
    for (const SegmentImages &images : kEditSegments)
        setSegmentButtonImageAlternateImageDisabledImageForSegment(
            m_editSegment, cocoa::imageNamed(QString::fromLatin1(images.normal)),
            cocoa::imageNamed(QString::fromLatin1(images.down)), QImage(), index++);
}

void MVTextItemController::setSegmentButtonImageAlternateImageDisabledImageForSegment(
    MVCustomSegment *segment, const QImage &image, const QImage &alternate, const QImage &disabled, int index)
{
    // With three segments, indexes 0 to 2 pass; a null segment or any other index leaves
    // everything unchanged.
    if (!segment || index < 0 || index >= segment->segmentCount())
        return;
    segment->setImageForSegment(image, index);
    segment->setAlternateImageForSegment(alternate, index);
    segment->setDisabledImageForSegment(disabled, index);
}

// Group views are recognised by pointer, since they are plain widgets that fail both casts. A
// missing item or view gets the root row's height, and an unknown view gets 10.
int MVTextItemController::outlineViewHeightOfRowByItem(MVToolBoxItem *item) const
{
    QWidget *view = item ? item->view.data() : nullptr;
    if (!view || qobject_cast<MVRootItemView *>(view))
        return 25;
    if (qobject_cast<MVChildItemView *>(view))
        return 40;
    if (view == m_formatView)
        return 112;
    if (view == m_objectsView)
        return 115;
    if (view == m_editToolView)
        return 100;
    return 10;
}

// Before the widgets are built, these three return an empty name, 0 and an invalid color.
QString MVTextItemController::fontName() const { return m_fontButton ? m_fontButton->selectedFontName() : QString(); }
double MVTextItemController::fontSize() const { return m_fontSizeButton ? double(m_fontSizeButton->floatValue()) : 0; }
QColor MVTextItemController::fontColor() const { return m_fontColorButton ? m_fontColorButton->color() : QColor(); }

void MVTextItemController::setFontName(const QString &name)
{
    if (!m_fontButton)
        return;
    // The style button is set up again from the same name, so that both buttons describe one font.
    // The document view is not told.
    m_fontButton->setSelectedFontName(name);
    m_fontStyleButton->initWithFontName(name);
}

void MVTextItemController::setFontSize(double size)
{
    if (m_fontSizeButton)
        m_fontSizeButton->setFloatValue(float(size));
}

void MVTextItemController::setFontColor(const QColor &color)
{
    if (m_fontColorButton)
        m_fontColorButton->setColor(color);
}

// Refreshes the style button for the newly picked font, then reports the name. With no document
// view controller the panel still updates, but nothing is sent.
void MVTextItemController::clickFontButton()
{
    m_fontStyleButton->initWithFontName(m_fontButton->selectedFontName());
    if (MVDocumentViewController *c = docViewController())
        c->pageFormatDidChangedFontName(fontName());
}

void MVTextItemController::clickFontStyleButton()
{
    // The face name must reach the font button before the report, because fontName() reads that
    // button and would otherwise return the previous font.
    m_fontButton->setSelectedFontName(m_fontStyleButton->faceName());
    if (MVDocumentViewController *c = docViewController())
        c->pageFormatDidChangedFontName(fontName());
}

void MVTextItemController::clickFontSizeButton()
{
    if (MVDocumentViewController *c = docViewController())
        c->pageFormatDidChangedFontSize(float(fontSize()));
}

void MVTextItemController::clickFontColorButton()
{
    if (MVDocumentViewController *c = docViewController())
        c->pageFormatDidChangedFontColor(fontColor());
}

void MVTextItemController::clickEditSegment()
{
    if (MVDocumentViewController *c = docViewController())
        c->pageFormatDidChangedFontAction(m_editSegment->selectedSegment());
}

void MVTextItemController::clickEditModeButton()
{
    // Sends the row id given in buildViews, 0 or 1.
    if (MVDocumentViewController *c = docViewController())
        c->pageFormatDidChangedParagraphSelectStyle(m_paragraphStyleMatrix->checkedId());
}

#include "moc_MVTextItemController.cpp"
