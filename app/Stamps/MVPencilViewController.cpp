/*
 * Builds the drawing panel and keeps its controls in step with the pad. The tool buttons,
 * swatches, colour well, opacity slider and thickness field pass their values to the pad, which
 * draws with them. Colour well and slider both carry the opacity, so each handler updates the
 * other control with its signals blocked. The pad's notification after a stroke, a click on Clear
 * and a reset make the panel tell its delegate whether there is a pencil stroke to keep.
 */
#include "MVPencilViewController.h"

#include "MVPencilView.h"

#include "Controls/Colors/MVColorWell.h"
#include "Controls/MVImageButton.h"

#include "controls/ImageNamed.h"
#include "localization/MVLocalization.h"
#include "notifications/NotificationCenter.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Limits for both the stepper and typed values.
constexpr int kMinThickness = 1;
constexpr int kMaxThickness = 50;

MVImageButton *pictureButton(QWidget *parent, const QString &name, const QString &picture, QSize size)
{
    auto *b = new MVImageButton(parent);
    b->setObjectName(name);
    b->setFixedSize(size);
    b->setNormalImage(cocoa::imageNamed(picture));
    return b;
}

} // namespace

MVPencilViewController::MVPencilViewController(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("MVPencilView"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *tools = new QHBoxLayout;
    m_btnPencil = pictureButton(this, QStringLiteral("btnPencil"), QStringLiteral("MVPen_selected"), QSize(28, 28));
    m_btnEraser = pictureButton(this, QStringLiteral("btnEraser"), QStringLiteral("MVEraser"), QSize(28, 28));
    m_btnClear = pictureButton(this, QStringLiteral("btnClear"), QStringLiteral("recovery"), QSize(28, 28));
    m_btnPencil->setToolTip(getLocalizedString(QStringLiteral("Pencil")));
    m_btnEraser->setToolTip(getLocalizedString(QStringLiteral("Eraser")));
    m_btnClear->setToolTip(getLocalizedString(QStringLiteral("Clear")));
    tools->addWidget(m_btnPencil);
    tools->addWidget(m_btnEraser);
    tools->addWidget(m_btnClear);
    tools->addSpacing(8);
    auto *swatches = new QGridLayout;
    swatches->setSpacing(2);
    for (int tag = 0; tag < 14; ++tag) {
        auto *b = pictureButton(this, QStringLiteral("colorMatrix_%1").arg(tag), QStringLiteral("MVStampColor_%1").arg(tag),
                                QSize(16, 16));
        b->setTag(tag);
        m_colorMatrix.append(b);
        // Two rows of seven: tag 9 lands in row 1, column 2.
        swatches->addWidget(b, tag / 7, tag % 7);
        connect(b, &cocoa::Button::action, this, [this, tag] { selectColor(tag); });
    }
    tools->addLayout(swatches);
    m_lineColorWell = new MVColorWell(this);
    m_lineColorWell->setObjectName(QStringLiteral("lineColorWell"));
    m_lineColorWell->setFixedSize(36, 24);
    tools->addWidget(m_lineColorWell);
    tools->addStretch();
    layout->addLayout(tools);

    m_drawView = new MVPencilView(this);
    m_drawView->setFixedSize(440, 200);
    layout->addWidget(m_drawView, 0, Qt::AlignHCenter);

    auto *settings = new QHBoxLayout;
    m_txtLagThickness = new QLabel(this);
    m_thicknessText = new QLineEdit(this);
    m_thicknessText->setObjectName(QStringLiteral("thicknessText"));
    m_thicknessText->setFixedWidth(40);
    m_stepUp = new QToolButton(this);
    m_stepUp->setObjectName(QStringLiteral("stepUp"));
    m_stepUp->setArrowType(Qt::UpArrow);
    m_stepDown = new QToolButton(this);
    m_stepDown->setObjectName(QStringLiteral("stepDown"));
    m_stepDown->setArrowType(Qt::DownArrow);
    for (QToolButton *b : {m_stepUp, m_stepDown})
        b->setFixedSize(16, 12);
    auto *stepper = new QVBoxLayout;
    stepper->setSpacing(0);
    stepper->addWidget(m_stepUp);
    stepper->addWidget(m_stepDown);
    m_txtLabOpacity = new QLabel(this);
    m_opacitySliper = new QSlider(Qt::Horizontal, this);
    m_opacitySliper->setObjectName(QStringLiteral("opacitySliper"));
    // Whole percent; changeOpacity divides by 100.
    m_opacitySliper->setRange(0, 100);
    m_opacitySliper->setFixedWidth(140);
    m_opacityText = new QLabel(this);
    m_opacityText->setObjectName(QStringLiteral("opacityText"));
    m_opacityText->setFixedWidth(40);
    settings->addWidget(m_txtLagThickness);
    settings->addWidget(m_thicknessText);
    settings->addLayout(stepper);
    settings->addSpacing(16);
    settings->addWidget(m_txtLabOpacity);
    settings->addWidget(m_opacitySliper);
    settings->addWidget(m_opacityText);
    settings->addStretch();
    layout->addLayout(settings);

    connect(m_btnPencil, &cocoa::Button::action, this, [this] { selectPencil(); });
    connect(m_btnEraser, &cocoa::Button::action, this, [this] { selectEraser(); });
    connect(m_btnClear, &cocoa::Button::action, this, [this] { clearClick(); });
    connect(m_lineColorWell, &MVColorWell::colorChanged, this, [this] { changeLineColor(); });
    connect(m_opacitySliper, &QSlider::valueChanged, this, [this] { changeOpacity(); });
    connect(m_stepUp, &QToolButton::clicked, this, [this] { changeThickness(1); });
    connect(m_stepDown, &QToolButton::clicked, this, [this] { changeThickness(-1); });
    // textEdited reports only the user's typing, so the setText calls in the handlers don't come
    // back here.
    connect(m_thicknessText, &QLineEdit::textEdited, this, [this] { controlTextDidChange(); });
    // Needs the pad and the controls above to exist. The connections are already live, which is
    // why it blocks signals while setting values.
    initViewController();
    // The notification name is shared by all pads, so the sender is compared to pick out this
    // panel's own.
    cocoa::NotificationCenter::defaultCenter().addObserver(
        this, MVPencilViewContentChangeNotification, [this](const cocoa::Notification &n) {
            if (n.object == m_drawView)
                pencilViewContentChange();
        });
}

// The observer's lambda holds this, so it must not outlive the panel.
MVPencilViewController::~MVPencilViewController() { cocoa::NotificationCenter::defaultCenter().removeObserver(this); }

QColor MVPencilViewController::getColorStyle(int tag)
{
    // Tags match the swatch buttons' tags; 0 and unknown tags give black.
    switch (tag) {
    case 1: return Qt::blue;
    case 2: return QColor::fromRgbF(0.6f, 0.4f, 0.2f);
    case 3: return Qt::cyan;
    case 4: return QColor::fromRgbF(1 / 3.0f, 1 / 3.0f, 1 / 3.0f);
    case 5: return QColor::fromRgbF(0.5f, 0.5f, 0.5f);
    case 6: return Qt::green;
    case 7: return QColor::fromRgbF(2 / 3.0f, 2 / 3.0f, 2 / 3.0f);
    case 8: return Qt::magenta;
    case 9: return QColor::fromRgbF(1, 0.5f, 0);
    case 10: return QColor::fromRgbF(0.5f, 0, 0.5f);
    case 11: return Qt::red;
    case 12: return Qt::white;
    case 13: return Qt::yellow;
    default: return Qt::black;
    }
}

void MVPencilViewController::initViewController()
{
    // Puts the controls back to the values initDrawView gives the pad: black, thickness 5 and full
    // opacity. Either set of defaults must change with the other. The tool buttons' pictures
    // aren't touched here.
    m_txtLagThickness->setText(getLocalizedString(QStringLiteral("Thickness:")));
    m_txtLabOpacity->setText(getLocalizedString(QStringLiteral("Opacity:")));
    m_opacityText->setText(QStringLiteral("%1%").arg(100));
    {
        // Unblocked, the change would run changeLineColor and write to the pad halfway through the
        // reset.
        const QSignalBlocker quiet(m_lineColorWell);
        m_lineColorWell->setColor(Qt::black);
    }
    m_thicknessText->setText(QStringLiteral("5"));
    {
        const QSignalBlocker quiet(m_opacitySliper);
        m_opacitySliper->setValue(100);
    }
    m_drawView->initDrawView();
    for (MVImageButton *b : m_colorMatrix)
        b->setNormalImage(cocoa::imageNamed(QStringLiteral("MVStampColor_%1").arg(b->tag())));
}

// Leaves the delegate uninformed, unlike clearClick; the caller has to deal with the changed
// state.
void MVPencilViewController::clearPencil() { m_drawView->clearDraw(); }

void MVPencilViewController::setPencilViewValue()
{
    // The reset puts the pad back to the pencil but not the button pictures, so these are set
    // first. The cursor follows last because its size depends on the restored thickness, and the
    // delegate then hears that the pad is empty.
    setPencilType(0);
    initViewController();
    m_drawView->changeCursor();
    tellDelegate();
}

bool MVPencilViewController::detectImageContentIsEmpty() const { return m_drawView->detectImageContentIsEmpty(); }

QImage MVPencilViewController::pencilStampImage() const { return m_drawView->getStampImage(); }

// 0 selects the pencil, another value the eraser. The cursor isn't updated, so the select methods
// call changeCursor afterwards, when the pad already knows its tool.
void MVPencilViewController::setPencilType(int type)
{
    m_btnPencil->setNormalImage(cocoa::imageNamed(type == 0 ? QStringLiteral("MVPen_selected") : QStringLiteral("MVPen")));
    m_btnEraser->setNormalImage(
        cocoa::imageNamed(type == 0 ? QStringLiteral("MVEraser") : QStringLiteral("MVEraser_selected")));
    m_drawView->changeDrawPath(type == 0);
}

void MVPencilViewController::selectPencil()
{
    setPencilType(0);
    m_drawView->changeCursor();
}

void MVPencilViewController::selectEraser()
{
    setPencilType(1);
    m_drawView->changeCursor();
}

void MVPencilViewController::clearClick()
{
    // clearDraw posts no notification, so the delegate has to be told directly.
    m_drawView->clearDraw();
    tellDelegate();
}

void MVPencilViewController::selectColor(int tag)
{
    const QColor color = getColorStyle(tag);
    {
        const QSignalBlocker quiet(m_lineColorWell);
        m_lineColorWell->setColor(color);
    }
    // Swatch colours are opaque, so the pad's copy gets the current opacity. Finished strokes keep
    // their own colour.
    QColor pad = color;
    pad.setAlphaF(float(m_drawView->opacity()));
    m_drawView->setLineColor(pad);
}

void MVPencilViewController::showOpacity() { m_opacityText->setText(QStringLiteral("%1%").arg(m_opacitySliper->value())); }

void MVPencilViewController::changeLineColor()
{
    const QColor color = m_lineColorWell->color();
    {
        const QSignalBlocker quiet(m_opacitySliper);
        // Rounded to the nearest percent: an alpha of 0.456 shows as 46. Unblocked, the slider
        // would run changeOpacity and put 0.46 into the pad and the well.
        m_opacitySliper->setValue(int(color.alphaF() * 100 + 0.5));
    }
    // Affects the strokes already drawn as well, whereas the colour on the next line waits for the
    // next press.
    m_drawView->setOpacity(color.alphaF());
    m_drawView->setLineColor(color);
    // Reads the slider, so it has to follow setValue.
    showOpacity();
}

void MVPencilViewController::changeOpacity()
{
    const double opacity = m_opacitySliper->value() / 100.0;
    m_drawView->setOpacity(opacity);
    QColor color = m_lineColorWell->color();
    color.setAlphaF(float(opacity));
    {
        // Keeps the well from calling changeLineColor, which would set the opacity a second time.
        const QSignalBlocker quiet(m_lineColorWell);
        m_lineColorWell->setColor(color);
    }
    m_drawView->setLineColor(color);
    showOpacity();
}

void MVPencilViewController::changeThickness(int stepperValue)
{
    // Text that isn't a number reads as 0, so a step in either direction then gives 1.
    int value = m_thicknessText->text().toInt();
    // 1 steps up, another value steps down; at 50 and at 1 the value stays put.
    value = stepperValue == 1 ? std::min(value + 1, kMaxThickness) : std::max(value - 1, kMinThickness);
    m_thicknessText->setText(QString::number(value));
    m_drawView->setThickness(value);
    m_drawView->changeCursor();
}

void MVPencilViewController::controlTextDidChange()
{
    // Corrects the field after each keystroke: an emptied field turns into 1 and 75 into 50.
    const int value = std::clamp(m_thicknessText->text().toInt(), kMinThickness, kMaxThickness);
    m_thicknessText->setText(QString::number(value));
    m_drawView->setThickness(value);
    m_drawView->changeCursor();
}

void MVPencilViewController::pencilViewContentChange() { tellDelegate(); }

void MVPencilViewController::tellDelegate()
{
    // The delegate is optional. Eraser strokes alone leave the button state false, and rubbing out
    // a pencil stroke doesn't take it back to false; clearing does.
    if (m_delegate)
        m_delegate->setDoneBtnState(!m_drawView->detectImageContentIsEmpty());
}

#include "moc_MVPencilViewController.cpp"
