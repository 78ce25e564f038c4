/*
 * Builds and runs the crop sheet, turning margins that are typed, stepped or dragged into page
 * margins in points. The four margins are held as whole preview units, and every field, stepper
 * and size text is derived from them with m_scale and the chosen unit. A typed or stepped value
 * goes into its margin and out to the view as a notification; a dragged rectangle comes back
 * through rectangleDidChange. All of these paths end in setCroppedPageSize, which also decides
 * whether Crop is enabled. Widgets must be built before the sheet is filled, and the delegate is
 * told after runSheet returns.
 */
#include "MVCropPagesController.h"

#include "MVCropPageView.h"
#include "MVCustomPageRangeViewController.h"

#include "DocumentView/MVWindowControllerDelegate.h"
#include "Shell/DVExtensions.h"
#include "Shell/Documents/MVDocument.h"
#include "localization/MVLocalization.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageManager.h"
#include "render/GXPDFContentRender.h"

#include "notifications/NotificationCenter.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace {

// The area the preview must fit.
constexpr int kShowPageWidth = 380;
constexpr int kShowPageHeight = 460;

// Indexed by Edge, so the order must follow that enum. The text is the key of the value in the
// margin notifications and, in lower case, the start of object names such as "topTextField".
const QString kEdgeKeys[4] = {QStringLiteral("Top"), QStringLiteral("Bottom"), QStringLiteral("Left"),
                              QStringLiteral("Right")};

// asprintf writes a point as the decimal separator in every locale, which the inch parsing in
// fieldTextDidChange relies on.
QString oneDecimal(double value) { return QString::asprintf("%.01f", value); }

} // namespace

MVCropStepper::MVCropStepper(QWidget *parent) : QWidget(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    // The sign of the step also picks the button's object name below, so the two entries must keep
    // opposite signs.
    for (const auto &[arrow, steps] : {std::pair{Qt::UpArrow, 1}, std::pair{Qt::DownArrow, -1}}) {
        auto *button = new QToolButton(this);
        button->setArrowType(arrow);
        button->setAutoRepeat(true);
        button->setFixedSize(16, 11);
        button->setObjectName(steps > 0 ? QStringLiteral("up") : QStringLiteral("down"));
        // The init-capture makes a plain copy, since a structured binding can't be captured by
        // name in C++17.
        connect(button, &QToolButton::clicked, this, [this, steps = steps] { stepBy(steps); });
        column->addWidget(button);
    }
}

// An inverted range collapses to min, because std::clamp needs its low bound not to exceed the
// high one. The value is pulled into the new range without telling the action.
void MVCropStepper::setRange(double min, double max)
{
    m_min = min;
    m_max = std::max(min, max);
    m_value = std::clamp(m_value, m_min, m_max);
}

// Silent on purpose of its callers: the action isn't run, so the controller can copy a typed value
// here without being called back.
void MVCropStepper::setValue(double value) { m_value = std::clamp(value, m_min, m_max); }

// The action runs even when the clamp leaves the value where it was, for example a step down at 0.
void MVCropStepper::stepBy(int steps)
{
    setValue(m_value + steps * m_increment);
    if (m_action)
        m_action();
}

// An inch is 72 points and a centimetre 72 / 2.54, about 28.346. The default covers inches and
// also the index -1 of a combo box with no selection.
double MVCropPagesController::pointsPerUnit(int unit)
{
    switch (unit) {
    case UnitPoints: return 1;
    case UnitCentimeters: return 28.346;
    case UnitMillimeters: return 2.8346;
    default: return 72;
    }
}

MVCropPagesController::MVCropPagesController() = default;

// The observer added in buildContent captures this, so it must be gone before the object is.
MVCropPagesController::~MVCropPagesController() { cocoa::NotificationCenter::defaultCenter().removeObserver(this); }

// Creates the widgets as children of body or of its preview area and wires them up. The other
// methods use these pointers without checking them, so this has to run first.
void MVCropPagesController::buildContent(QWidget *body, QVBoxLayout *layout)
{
    body->installEventFilter(this);
    auto *columns = new QHBoxLayout;
    layout->addLayout(columns);

    // The preview and its page stepping.
    auto *previewColumn = new QVBoxLayout;
    m_showPageView = new QWidget(body);
    m_showPageView->setObjectName(QStringLiteral("showPageView"));
    m_showPageView->setFixedSize(kShowPageWidth, kShowPageHeight);
    m_showPageView->setAutoFillBackground(true);
    QPalette grey = m_showPageView->palette();
    grey.setColor(QPalette::Window, QColor(232, 232, 232));
    m_showPageView->setPalette(grey);
    // The view's host is the area itself: an image made to fit it is never
    // shrunk again, so one preview unit stays 1 / scale points.
    m_cropView = new MVCropPageView(m_showPageView);
    m_cropView->setGeometry(m_showPageView->rect());
    previewColumn->addWidget(m_showPageView);
    auto *paging = new QHBoxLayout;
    auto *prev = new QPushButton(QStringLiteral("<"), body);
    prev->setObjectName(QStringLiteral("prevPageButton"));
    auto *next = new QPushButton(QStringLiteral(">"), body);
    next->setObjectName(QStringLiteral("nextPageButton"));
    for (QPushButton *b : {prev, next}) {
        b->setFixedWidth(28);
        // Push buttons in a dialog are auto-default, so without this Enter in a field could press
        // a paging button.
        b->setAutoDefault(false);
    }
    m_pageIndexer = new QLineEdit(body);
    m_pageIndexer->setObjectName(QStringLiteral("pageIndexer"));
    m_pageIndexer->setFixedWidth(44);
    m_pageIndexer->setAlignment(Qt::AlignCenter);
    m_totalPagesLabel = new QLabel(body);
    m_totalPagesLabel->setObjectName(QStringLiteral("totalPagesLabel"));
    paging->addStretch();
    paging->addWidget(prev);
    paging->addWidget(m_pageIndexer);
    paging->addWidget(new QLabel(QStringLiteral("/"), body));
    paging->addWidget(m_totalPagesLabel);
    paging->addWidget(next);
    paging->addStretch();
    previewColumn->addLayout(paging);
    columns->addLayout(previewColumn);
    connect(prev, &QPushButton::clicked, this, [this] { previewPrevPage(); });
    connect(next, &QPushButton::clicked, this, [this] { previewNextPage(); });

    // Margins, size and pages.
    auto *settings = new QVBoxLayout;
    columns->addSpacing(12);
    columns->addLayout(settings);
    auto *unitRow = new QHBoxLayout;
    unitRow->addWidget(new QLabel(getLocalizedString(QStringLiteral("Margin Controls")), body));
    unitRow->addStretch();
    m_selectUnitComboBox = new QComboBox(body);
    m_selectUnitComboBox->setObjectName(QStringLiteral("selectUnitComboBox"));
    // The order must match the Unit enum, because the current index is used directly as the unit.
    for (const char *unit : {"Inches", "Points", "Centimeters", "Millimeters"})
        m_selectUnitComboBox->addItem(getLocalizedString(QString::fromLatin1(unit)));
    unitRow->addWidget(m_selectUnitComboBox);
    settings->addLayout(unitRow);
    auto *grid = new QGridLayout;
    const char *names[4] = {"Top:", "Bottom:", "Left:", "Right:"};
    // The Edge value is at once the grid row and the index into names, kEdgeKeys, m_fields and
    // m_steppers.
    for (int e = EdgeTop; e <= EdgeRight; ++e) {
        grid->addWidget(new QLabel(getLocalizedString(QString::fromLatin1(names[e])), body), e, 0);
        m_fields[e] = new QLineEdit(body);
        m_fields[e]->setObjectName(kEdgeKeys[e].toLower() + QStringLiteral("TextField"));
        m_fields[e]->setFixedWidth(80);
        grid->addWidget(m_fields[e], e, 1);
        m_steppers[e] = new MVCropStepper(body);
        m_steppers[e]->setObjectName(kEdgeKeys[e].toLower() + QStringLiteral("Stepper"));
        grid->addWidget(m_steppers[e], e, 2);
        const Edge edge = Edge(e);
        // textEdited reports only the user's typing, not setText, so rewriting a field from code
        // doesn't come back here.
        connect(m_fields[e], &QLineEdit::textEdited, this, [this, edge] { fieldTextDidChange(edge); });
        m_steppers[e]->setAction([this, edge] { stepperChanged(edge); });
    }
    grid->setColumnStretch(3, 1);
    settings->addLayout(grid);
    auto *sizeRow = new QHBoxLayout;
    sizeRow->addWidget(new QLabel(getLocalizedString(QStringLiteral("Cropped page size:")), body));
    m_cropSizeLabel = new QLabel(body);
    m_cropSizeLabel->setObjectName(QStringLiteral("cropSizeLabel"));
    m_cropSizeUnitLabel = new QLabel(body);
    m_cropSizeUnitLabel->setObjectName(QStringLiteral("cropSizeUnitLabel"));
    sizeRow->addWidget(m_cropSizeLabel);
    sizeRow->addWidget(m_cropSizeUnitLabel);
    sizeRow->addStretch();
    settings->addLayout(sizeRow);
    settings->addSpacing(8);
    settings->addWidget(new QLabel(getLocalizedString(QStringLiteral("Page Range:")), body));
    m_pageRangeTypeRadio = new QButtonGroup(body);
    // Each entry pairs a Row value, later compared with checkedId(), with the member that receives
    // its label. The labels are used right after this call.
    m_editor = addPageRows(m_pageRangeTypeRadio,
                           {{RowCurrentPage, "Current page(%ld)", &m_labelCurrentX},
                            {RowAllPages, "All pages(%ld)", &m_labelAllPagesX},
                            {RowEvenPages, "Even pages", &m_labelEvenPages},
                            {RowOddPages, "Odd pages", &m_labelOddPages},
                            {RowCustomPages, "Custom pages", &m_labelCustomPages}},
                           settings, body);
    for (QLabel *label : {m_labelCurrentX, m_labelAllPagesX, m_labelEvenPages, m_labelOddPages, m_labelCustomPages})
        setLabelColour(label, DVExtensions::grayColor104());
    settings->addStretch();
    // idClicked comes only from a click, so code that checks a row must set the editor's state
    // itself.
    connect(m_pageRangeTypeRadio, &QButtonGroup::idClicked, this, [this] { clickPageRangeRadio(); });
    // activated is not emitted by setCurrentIndex, so code that changes the unit has to call
    // unitComboBox itself.
    connect(m_selectUnitComboBox, &QComboBox::activated, this, [this] { unitComboBox(); });

    cocoa::NotificationCenter::defaultCenter().addObserver(
        this, MVCropRectangleAreaDidChangeNotification,
        [this](const cocoa::Notification &n) {
            rectangleDidChange(n.userInfo.value(QStringLiteral("rectangleArea")).toRectF(),
                               n.userInfo.value(QStringLiteral("viewArea")).toRectF());
        },
        m_cropView);
}

void MVCropPagesController::windowDidLoad()
{
    setSheetTitle(getLocalizedString(QStringLiteral("Crop Pages")));
    okButton()->setText(getLocalizedString(QStringLiteral("Crop")));
    okButton()->setObjectName(QStringLiteral("cropButton"));
    cancelButton()->setObjectName(QStringLiteral("cancelWndButton"));
    m_selectUnitComboBox->setCurrentIndex(UnitInches);
}

// Only clears the focus and then hands the event on to the base class, so the click still reaches
// its target.
bool MVCropPagesController::eventFilter(QObject *watched, QEvent *event)
{
    // A click on the background ends the typing in a field.
    if (event->type() == QEvent::MouseButtonPress && sheet())
        if (QWidget *focus = sheet()->focusWidget())
            focus->clearFocus();
    return MVPageSheetWindowController::eventFilter(watched, event);
}

// Works out the image, the scale and the crop rectangle of the current page, then opens the sheet.
// Nothing is shown without a document, page or page manager, or when the page has no usable size.
void MVCropPagesController::showCropPagesWindow(MVDocument *document)
{
    window();
    auto page = document ? document->currentPage() : nullptr;
    auto manager = document ? document->pageManager() : nullptr;
    if (!page || !manager)
        return;
    // Brings negative and large angles into 0 to 359, since % keeps the sign: -90 becomes 270.
    const int rotation = ((page->rotate() % 360) + 360) % 360;
    QRectF media = page->mediaBox();
    // A media box without area would make the scale below divide by zero. It takes the crop box's
    // size at its own origin, and is read back so that the following steps use what the page then
    // holds.
    if (media.width() < 1e-6 || media.height() < 1e-6) {
        const QRectF crop = page->cropBox();
        page->setMediaBox(QRectF(media.topLeft(), crop.size()));
        media = page->mediaBox();
        if (media.width() < 1e-6 || media.height() < 1e-6)
            return;
    }
    // The crop box as margins of the media box as the page is shown: left,
    // bottom, right and top of the page turned by its rotation.
    const QRectF crop = page->cropBox();
    // A 600 x 800 media box with a crop box at (50, 20) of 480 x 700 gives left 50, bottom 20,
    // right 70 and top 80.
    const double l = crop.x(), b = crop.y(), r = media.width() - crop.x() - crop.width(),
                 t = media.height() - crop.y() - crop.height();
    double shown[4];
    // A quarter turn clockwise moves each side on by one. With left 50, bottom 20, right 70 and
    // top 80, rotation 90 shows left 20, bottom 70, right 80 and top 50.
    switch (rotation / 90) {
    case 1: shown[0] = b, shown[1] = r, shown[2] = t, shown[3] = l; break;
    case 2: shown[0] = r, shown[1] = t, shown[2] = l, shown[3] = b; break;
    case 3: shown[0] = t, shown[1] = l, shown[2] = b, shown[3] = r; break;
    default: shown[0] = l, shown[1] = b, shown[2] = r, shown[3] = t; break;
    }
    const bool turned = rotation == 90 || rotation == 270;
    // Width and height change places for a quarter turn, so they match the order of the margins in
    // shown.
    const QSizeF mediaSize = turned ? media.size().transposed() : media.size();
    // The smaller ratio lets both sides fit. For 600 x 800 points these are about 0.633 and 0.575,
    // so the image becomes 345 x 460.
    const double s = std::min(kShowPageWidth / mediaSize.width(), kShowPageHeight / mediaSize.height());
    auto render = document->render();
    const QImage image = render ? render->renderOrigionPageScale(page, s) : QImage();
    // y counted from the top.
    const QRectF rectangle(shown[0], shown[3], mediaSize.width() - shown[0] - shown[2],
                           mediaSize.height() - shown[1] - shown[3]);
    QWidget *host = m_delegate ? m_delegate->sheetWindow(this) : nullptr;
    showCropPagesWindowScaleRectangleCurrentPageNumTotalPageNumWindow(image, s, rectangle, page->pageNum(),
                                                                      manager->count(), host);
}

// Resets the sheet for a new run, shows it and passes the outcome on. The rectangle is in points
// from the top-left corner, and scale is preview units per point and must not be zero. Since the
// instance is reused, everything left from an earlier run has to be overwritten here.
void MVCropPagesController::showCropPagesWindowScaleRectangleCurrentPageNumTotalPageNumWindow(
    const QImage &image, double scale, const QRectF &rectangle, long currentPageNum, long totalPageNum,
    QWidget *window)
{
    this->window();
    m_currentPageNumber = currentPageNum;
    m_totalPageNumber = totalPageNum;
    m_pageIndexer->setText(QString::number(currentPageNum));
    m_totalPagesLabel->setText(QString::number(totalPageNum));
    m_editor->setNumberOfPages(totalPageNum);
    m_labelCurrentX->setText(numberedTitle("Current page(%ld)", currentPageNum));
    m_labelAllPagesX->setText(numberedTitle("All pages(%ld)", totalPageNum));
    // Done before presetPageRows, which also receives the editor and so has the last word on its
    // state.
    m_editor->setEnabled(false);
    presetPageRows(m_pageRangeTypeRadio, RowCurrentPage, RowCustomPages, m_editor.get(), m_selectedPages);

    m_scale = scale;
    // After an earlier run the view still has that image's size, so it first gets the whole area
    // back. It then shrinks to the fitted image, which makes the view's edges the page's edges and
    // its size the bound for the margins.
    m_cropView->setGeometry(m_showPageView->rect());
    m_cropView->setImage(image);
    m_cropView->setGeometry(m_cropView->help2SetDrawInRect(0).toRect());
    m_boundwidth = m_cropView->QWidget::width();
    m_boundHeight = m_cropView->QWidget::height();
    // Points per preview unit: at scale 0.5 one unit stands for 2 points.
    m_widthMultiple = m_heightMultiple = 1 / scale;

    m_selectUnitComboBox->setCurrentIndex(UnitInches);
    // Bottom and right are measured from the far edges. At scale 0.5 in a view 400 high, a
    // rectangle at y 20 with height 700 gives top 10 and bottom 400 - 360 = 40.
    m_top = int(std::lround(rectangle.y() * scale));
    m_bottom = int(std::lround(m_boundHeight - (rectangle.y() + rectangle.height()) * scale));
    m_left = int(std::lround(rectangle.x() * scale));
    m_right = int(std::lround(m_boundwidth - (rectangle.x() + rectangle.width()) * scale));
    for (Edge e : {EdgeTop, EdgeBottom, EdgeLeft, EdgeRight})
        postMargin(e);
    // Fills the fields, steppers and size text from the margins; setting the index above doesn't
    // trigger it.
    unitComboBox();

    const int code = runSheet(window);
    cropPageDelegateReturnCodeContextInfo(code);
}

// Returns a reference so that callers can loop over the edges and also assign through it.
int &MVCropPagesController::margin(Edge edge)
{
    switch (edge) {
    case EdgeTop: return m_top;
    case EdgeBottom: return m_bottom;
    case EdgeLeft: return m_left;
    default: return m_right;
    }
}

// The whole side of the page in the chosen unit: a view 345 wide at scale 0.575 is 600 points, or
// about 8.33 inches. One margin may therefore reach across the entire page.
double MVCropPagesController::edgeMaximum(Edge edge) const
{
    const double bound = edge == EdgeTop || edge == EdgeBottom ? m_boundHeight : m_boundwidth;
    // A page of 1,190 points must allow 1,190, not 1,189.99999.
    return bound / m_scale / pointsPerUnit(m_selectUnitComboBox->currentIndex()) + 1e-9;
}

// Inches keep one decimal and points are rounded, while centimetres and millimetres lose their
// fraction: 2.9 is written as 2.
QString MVCropPagesController::unitText(double value) const
{
    switch (m_selectUnitComboBox->currentIndex()) {
    case UnitInches: return oneDecimal(value);
    case UnitPoints: return QString::number(std::lround(value));
    default: return QString::number(long(value));
    }
}

// Converts from the stored margins and not from the old text, so switching units back and forth
// doesn't add up rounding errors.
void MVCropPagesController::rewriteFieldsInUnit()
{
    const int unit = m_selectUnitComboBox->currentIndex();
    const double perUnit = pointsPerUnit(unit);
    for (Edge e : {EdgeTop, EdgeBottom, EdgeLeft, EdgeRight}) {
        const double value = margin(e) / m_scale / perUnit;
        const QSignalBlocker quiet(m_fields[e]);
        m_fields[e]->setText(unitText(value));
        // The range must be set before the value. Going from inches to points, 1 inch becomes 72
        // and would be cut to the old maximum of about 8.33.
        m_steppers[e]->setRange(0, edgeMaximum(e));
        m_steppers[e]->setIncrement(unit == UnitInches ? 0.1 : 1);
        m_steppers[e]->setValue(value);
    }
}

// The margins themselves don't depend on the unit, so this is also the general refresh after a
// drag and when the sheet opens.
void MVCropPagesController::unitComboBox(QObject *)
{
    rewriteFieldsInUnit();
    m_cropSizeUnitLabel->setText(m_selectUnitComboBox->currentText());
    setCroppedPageSize();
}

// The value is sent in whole preview units under the edge's own key, not in the unit shown in the
// field.
void MVCropPagesController::postMargin(Edge edge)
{
    cocoa::NotificationCenter::defaultCenter().postNotificationName(
        edge == EdgeTop      ? MVCropTopDidChangeNotification
        : edge == EdgeBottom ? MVCropBottomDidChangeNotification
        : edge == EdgeLeft   ? MVCropLeftDidChangeNotification
                             : MVCropRightDidChangeNotification,
        this, {{kEdgeKeys[edge], margin(edge)}});
}

// Runs on each edit: the text is first brought into an accepted form, then the stepper, the
// margin, the view and the size text follow from it.
void MVCropPagesController::fieldTextDidChange(Edge edge)
{
    QLineEdit *field = m_fields[edge];
    const int unit = m_selectUnitComboBox->currentIndex();
    const double maximum = edgeMaximum(edge);
    QString text = field->text();
    if (unit == UnitInches) {
        // Inches have the form digit, point, digit. With a maximum of 8.33, "1.25" becomes "1.2",
        // "12" becomes "1", "8.5" becomes "8.3" and "9.5" becomes "8". A trailing point as in "1."
        // stays so that typing can go on, and text without a leading digit becomes "0".
        text = text.left(3);
        if (text.size() == 3 && !text[2].isDigit())
            text = text.left(2);
        const bool digitFirst = !text.isEmpty() && text[0].isDigit();
        const int digit = digitFirst ? text[0].digitValue() : 0;
        if (text.size() == 3 && digitFirst && text[1] == QLatin1Char('.') && digit <= maximum)
            text = oneDecimal(std::min(text.toDouble(), maximum));
        else if (text.size() == 2 && digitFirst && text[1] == QLatin1Char('.') && digit <= maximum)
            text = QString::number(digit) + QLatin1Char('.');
        else if (digitFirst)
            text = QString::number(digit <= maximum ? digit : long(maximum));
        else
            text = QStringLiteral("0");
    } else {
        // Text that isn't a whole number, an empty field included, reads as 0. A value above the
        // maximum is replaced by the maximum's whole part.
        const long value = text.toLong();
        if (value > maximum) {
            text = QString::number(long(maximum));
        } else {
            text = QString::number(value);
            if (text.size() > 3)
                text = text.left(3);
        }
    }
    // setText moves the cursor to the end, so the field is left alone when its text was already
    // acceptable.
    if (text != field->text()) {
        const QSignalBlocker quiet(field);
        field->setText(text);
    }
    const double value = text.toDouble();
    m_steppers[edge]->setValue(value);
    // Cuts to a whole preview unit: 1 inch at scale 0.575 is 41.4 and is stored as 41.
    margin(edge) = int(value * pointsPerUnit(unit) * m_scale);
    postMargin(edge);
    setCroppedPageSize();
}

// The stepper has already clamped its value to the range, so the text needs none of the checks
// made for typing.
void MVCropPagesController::stepperChanged(Edge edge)
{
    const int unit = m_selectUnitComboBox->currentIndex();
    const double value = m_steppers[edge]->value();
    {
        const QSignalBlocker quiet(m_fields[edge]);
        m_fields[edge]->setText(unit == UnitInches ? oneDecimal(value) : QString::number(std::lround(value)));
    }
    margin(edge) = int(value * pointsPerUnit(unit) * m_scale);
    setCroppedPageSize();
    postMargin(edge);
}

// A rectangle drawn leftwards or upwards has a negative width or height, so its edges are swapped
// here. In a view 300 wide, x 200 with width -50 gives left 150 and right 100, which keeps 50.
void MVCropPagesController::rectangleDidChange(const QRectF &r, const QRectF &v)
{
    m_left = int(r.width() < 0 ? r.x() + r.width() : r.x());
    m_right = int(r.width() < 0 ? v.width() - r.x() : v.width() - r.x() - r.width());
    m_top = int(r.height() < 0 ? r.y() + r.height() : r.y());
    m_bottom = int(r.height() < 0 ? v.height() - r.y() : v.height() - r.y() - r.height());
    unitComboBox();
}

// Raises negative margins to 0, then updates the kept size, its text and the Crop button. It must
// follow each change of a margin, since crop() relies on m_valid.
void MVCropPagesController::setCroppedPageSize()
{
    for (Edge e : {EdgeTop, EdgeBottom, EdgeLeft, EdgeRight})
        margin(e) = std::max(0, margin(e));
    // The absolute value covers margins that overlap: 300 - 200 - 150 gives a strip of 50, the
    // same one crop() later keeps.
    m_width = std::abs(m_boundwidth - m_left - m_right);
    m_height = std::abs(m_boundHeight - m_bottom - m_top);
    const int unit = m_selectUnitComboBox->currentIndex();
    const double perUnit = pointsPerUnit(unit);
    const double w = m_width / m_scale / perUnit, h = m_height / m_scale / perUnit;
    QString shown;
    switch (unit) {
    case UnitPoints:
        shown = QStringLiteral("%1 x %2").arg(long(w)).arg(long(h));
        // Validity follows the whole numbers shown, so a side below one point disables Crop.
        m_valid = long(w) != 0 && long(h) != 0;
        break;
    case UnitMillimeters:
        shown = QString::asprintf("%.f x %.f", w, h);
        m_valid = w >= 1 && h >= 1;
        break;
    default: {
        const QString ws = QString::asprintf("%0.1f", w), hs = QString::asprintf("%0.1f", h);
        shown = ws + QStringLiteral(" x ") + hs;
        // Compares the rounded text, so a side of 0.04, shown as "0.0", counts as empty.
        m_valid = ws != QLatin1String("0.0") && hs != QLatin1String("0.0");
        break;
    }
    }
    m_cropSizeLabel->setText(shown);
    okButton()->setEnabled(m_valid);
}

void MVCropPagesController::clickPageRangeRadio(QObject *)
{
    m_editor->setEnabled(m_pageRangeTypeRadio->checkedId() == RowCustomPages);
}

// Gives 1-based page numbers in ascending order. The list is empty when no row is checked, when
// there is no current page number or when the custom entry is invalid; crop() then asks for a
// range.
QList<long> MVCropPagesController::rowPageNumbers() const
{
    QList<long> numbers;
    const long count = long(m_totalPageNumber);
    switch (m_pageRangeTypeRadio->checkedId()) {
    case RowCurrentPage:
        if (m_currentPageNumber > 0)
            numbers << long(m_currentPageNumber);
        break;
    case RowAllPages:
        for (long n = 1; n <= count; ++n)
            numbers << n;
        break;
    case RowEvenPages:
        for (long n = 2; n <= count; n += 2)
            numbers << n;
        break;
    case RowOddPages:
        for (long n = 1; n <= count; n += 2)
            numbers << n;
        break;
    case RowCustomPages:
        if (m_editor->isValidPages())
            for (qint64 n : m_editor->customPageArray())
                numbers << long(n);
        // Custom pages come in the editor's order; sorting doesn't remove duplicates.
        std::sort(numbers.begin(), numbers.end());
        break;
    default: break;
    }
    return numbers;
}

// Ends the sheet with code 1 once the margins and pages are usable; otherwise the sheet stays
// open.
void MVCropPagesController::crop(QObject *)
{
    // The margins and bounds are whole numbers, so this means margins that meet exactly and leave
    // nothing to keep.
    if (std::abs(m_top + m_bottom - m_boundHeight) < 1e-6 || std::abs(m_left + m_right - m_boundwidth) < 1e-6 ||
        !m_valid)
        return;
    // Margins that overlap are turned into the pair that keeps the same strip.
    if (m_boundHeight - m_bottom < m_top) {
        // With a height of 300, top 200 and bottom 150 become top 150 and bottom 100, still a
        // strip of 50. The old top is saved because the second line needs it after m_top has
        // changed.
        const int oldTop = m_top;
        m_top = m_boundHeight - m_bottom;
        m_bottom = m_boundHeight - oldTop;
    }
    if (m_boundwidth - m_right < m_left) {
        const int oldLeft = m_left;
        m_left = m_boundwidth - m_right;
        m_right = m_boundwidth - oldLeft;
    }
    const QList<long> numbers = rowPageNumbers();
    if (numbers.isEmpty()) {
        showRangeMessage();
        return;
    }
    // Stored before the sheet ends, because the delegate call made after runSheet reads it.
    m_cropPageNumArray = numbers;
    endWithCode(1);
}

void MVCropPagesController::cancelWnd(QObject *)
{
    m_cropView->windowWillClose();
    endWithCode(0);
}

// Hides the sheet before the delegate starts its work; a code other than 1 ends here. Margins go
// out as left, bottom, right, top in points: 36 units at scale 0.5 are 72 points. One multiple
// serves all four, as both are set to the same 1 / scale.
void MVCropPagesController::cropPageDelegateReturnCodeContextInfo(int returnCode)
{
    if (sheet())
        sheet()->hide();
    if (returnCode != 1 || !m_delegate)
        return;
    const double m = m_widthMultiple;
    m_delegate->cropPageEndCropedImageEdgeLBRTPageNums(this, QImage(),
                                                       {m_left * m, m_bottom * m, m_right * m, m_top * m},
                                                       m_cropPageNumArray);
}

// Text that isn't a number reads as 0, so the field then shows page 1.
void MVCropPagesController::previewPrevPage(QObject *)
{
    const long n = std::max(1L, m_pageIndexer->text().toLong() - 1);
    m_pageIndexer->setText(QString::number(n));
    previewPageAtIndex(n);
}

// The cap is read from the total label, and the field never shows less than 1.
void MVCropPagesController::previewNextPage(QObject *)
{
    const long n = std::min(m_totalPagesLabel->text().toLong(), m_pageIndexer->text().toLong() + 1);
    m_pageIndexer->setText(QString::number(std::max(1L, n)));
    previewPageAtIndex(n);
}

#include "moc_MVCropPagesController.cpp"
