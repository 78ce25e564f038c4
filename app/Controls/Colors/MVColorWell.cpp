/*
 * Shows a colour and lets the user change it through a swatch popover or the shared colour panel.
 * Both ways end in setColorAndClose, which stores the colour, pushes it to the bound property,
 * emits the action and closes the popover. Values arriving through the binding go to setColor
 * alone and are not pushed back. The panel is shared by all wells, so m_isClickColorPanel marks
 * the one that opened it and may take its changes.
 */
#include "MVColorWell.h"

#include "windows/Application.h"
#include "core/GXPDFInternalInconsistencyException.h"
#include "MVColorPickerView.h"
#include "MVColorSwatchCell.h"
#include "notifications/NotificationCenter.h"
#include "controls/Popover.h"
#include "controllers/ViewController.h"

#include <QDebug>
#include <QMouseEvent>
#include <QPainter>

namespace {

const char *const kPropagateMethod = "-[MVColorWell(Bindings) propagateValue:forBinding:]";

// The popover's plain controller: its view is the picker view.
class PickerViewController : public cocoa::ViewController {
public:
    PickerViewController(MVColorWell *well, QObject *parent) : cocoa::ViewController(QString(), parent), m_well(well) {}

protected:
    QWidget *viewFromNib(const QString &) override { return m_well->createPopoverView(); }

private:
    MVColorWell *m_well;
};

} // namespace

MVColorWell::MVColorWell(QWidget *parent) : QWidget(parent)
{
    m_bindings = new cocoa::Bindings(
        [this](const QString &binding, const QVariant &value) {
            // Other binding names and values that can't become a colour are ignored, leaving the
            // current colour in place.
            if (binding == QLatin1String("value") && value.canConvert<QColor>())
                setColor(value.value<QColor>());
        },
        this);
    awakeFromNib();
}

MVColorWell::~MVColorWell()
{
    // The observers capture this and the shared panel may hold it as delegate, so both ties must
    // be cut before the well goes. Asking whether the panel exists first avoids creating one only
    // to clear its delegate. The popover was made without a parent and is deleted by hand.
    cocoa::NotificationCenter::defaultCenter().removeObserver(this);
    if (cocoa::ColorPanel::sharedColorPanelExists() && cocoa::ColorPanel::sharedColorPanel()->delegate() == this)
        cocoa::ColorPanel::sharedColorPanel()->setDelegate(nullptr);
    delete m_popover;
}

MVColorPickerView *MVColorWell::popoverView() const
{
    return m_popoverView;
}

void MVColorWell::awakeFromNib()
{
    // Must come first: the observer added below is registered for the picker view that this call
    // creates.
    setupPopover();
    m_isClickColorPanel = false;
    auto &centre = cocoa::NotificationCenter::defaultCenter();
    centre.addObserver(
        this, MVClickColorPickerNotification, [this](const cocoa::Notification &) { clickColorPickerNotification(); },
        m_popoverView.data());
    // No sender is given here, so each well hears the panel; clickShareFontPanelNotification drops
    // the changes not meant for it.
    centre.addObserver(this, cocoa::NSColorPanelColorDidChangeNotification,
                       [this](const cocoa::Notification &) { clickShareFontPanelNotification(); });
}

void MVColorWell::setupPopover()
{
    // Set before createPopover, which reads it.
    m_animatePopover = true;
    m_popover = createPopover();
    m_popoverViewController = createPopoverViewController();
    m_popoverView = static_cast<MVColorPickerView *>(m_popoverViewController->view());
    m_popover->setContentView(m_popoverView);
}

cocoa::Popover *MVColorWell::createPopover()
{
    auto *popover = new cocoa::Popover();
    popover->setBehavior(cocoa::Popover::SemiTransient);
    popover->setAnimates(m_animatePopover);
    return popover;
}

cocoa::ViewController *MVColorWell::createPopoverViewController()
{
    return new PickerViewController(this, this);
}

MVColorPickerView *MVColorWell::createPopoverView()
{
    const QList<QColor> colors = colorsForPopover();
    // 165 colours in 11 rows give 15 columns; the list length has to stay a multiple of 11 for the
    // grid to show all of it.
    return new MVColorPickerView(colors, 11, int(colors.size() / 11), QSizeF(11, 11), this);
}

QList<QColor> MVColorWell::colorsForPopover()
{
    QList<QColor> colors;
    // The clear colour and the 14 greys below fill the first row of 15; each of the 10 hues then
    // fills one more row, 165 in all.
    colors << QColor(Qt::transparent);
    // Brightness 1 down to 0 in steps of the single-precision 1/13.
    const float step = 1.0f / 13.0f;
    // The lower bound keeps rounding in the last step, k = 13, from giving a negative brightness.
    for (int k = 0; k <= 13; ++k)
        colors << QColor::fromHsvF(0, 0, std::max(0.0f, 1.0f - float(k) * step));
    for (int h = 0; h < 10; ++h) {
        const float hue = float(h) / 10.0f;
        // Each hue goes from pale to full, saturation 1/8 up to 1, and then darkens at full
        // saturation, brightness 7/8 at column 8 down to 1/8 at column 14.
        for (int column = 0; column < 8; ++column)
            colors << QColor::fromHsvF(hue, float(column + 1) / 8.0f, 1.0f);
        for (int column = 8; column < 15; ++column)
            colors << QColor::fromHsvF(hue, 1.0f, float(15 - column) / 8.0f);
    }
    return colors;
}

void MVColorWell::setAnimatePopover(bool animate)
{
    m_animatePopover = animate;
    if (m_popover)
        m_popover->setAnimates(animate);
}

void MVColorWell::setColor(const QColor &color)
{
    // An equal colour emits nothing, so one that comes back through the binding after a push stops
    // here.
    if (color == m_color)
        return;
    m_color = color;
    update();
    emit colorChanged(color);
}

void MVColorWell::setColorAndClose(const QColor &color)
{
    // The colour is stored first, so receivers of the push and the action already read the new
    // one. Those two follow even when the colour is unchanged, unlike colorChanged.
    setColor(color);
    propagateValueForBinding(QVariant::fromValue(color), QStringLiteral("value"));
    emit action(this);
    if (m_popover)
        m_popover->performClose();
}

void MVColorWell::bind(const QString &binding, QObject *observed, const QString &keyPath,
                       const std::optional<cocoa::BindingOptions> &options)
{
    m_bindings->bind(binding, observed, keyPath, options);
}

void MVColorWell::propagateValueForBinding(const QVariant &value, const QString &binding)
{
    // Only a null name throws; an empty but non-null one goes on to the lookup.
    if (binding.isNull())
        throw GXPDFInternalInconsistencyException(QString::fromLatin1(kPropagateMethod), QStringLiteral("binding != nil"),
                                                  QStringLiteral("MVColorWell(Bindings)"), __LINE__);
    const auto info = m_bindings->infoForBinding(binding);
    // A well without this binding is normal and returns without a warning.
    if (!info)
        return;
    QVariant v = value;
    if (info->options) {
        if (const auto transformer = cocoa::Bindings::transformerOf(*info->options)) {
            // The binding's transformer turns the model's value into a colour, so the way back
            // needs its reverse. If it has none, the value goes on untransformed after the
            // warning.
            if (transformer->allowsReverseTransformation())
                v = transformer->reverseTransformedValue(v);
            else
                qWarning().noquote() << QStringLiteral("WARNING: binding \"%1\" has value transformer, but it doesn't "
                                                       "allow reverse transformations in %2")
                                            .arg(binding, QLatin1String(kPropagateMethod));
        }
    }
    if (!info->observedObject) {
        qWarning().noquote()
            << QStringLiteral("ERROR: NSObservedObjectKey was nil for binding \"%1\" in %2").arg(binding, QLatin1String(kPropagateMethod));
        return;
    }
    if (info->observedKeyPath.isEmpty()) {
        qWarning().noquote()
            << QStringLiteral("ERROR: NSObservedKeyPathKey was nil for binding \"%1\" in %2").arg(binding, QLatin1String(kPropagateMethod));
        return;
    }
    const QByteArray key = info->observedKeyPath.toUtf8();
    // Writing only a differing value spares the observed object a needless setter call.
    if (info->observedObject->property(key.constData()) != v)
        info->observedObject->setProperty(key.constData(), v);
}

void MVColorWell::mousePressEvent(QMouseEvent *e)
{
    if (e->button() != Qt::LeftButton || !isEnabled() || !m_popover)
        return;
    // A second click on the well closes its open popover.
    if (m_popover->isShown()) {
        m_popover->performClose();
        return;
    }
    m_popover->showRelativeToRectOfViewPreferredEdge(rect(), this, cocoa::Popover::MinYEdge);
}

void MVColorWell::clickColorPickerNotification()
{
    if (m_popover)
        m_popover->performClose();
    // The flag stays down while the panel is prepared, so a change notification caused by setColor
    // is not taken for a user's choice. It has to be up before runModal, because the user's
    // changes arrive while the modal session runs.
    m_isClickColorPanel = false;
    cocoa::ColorPanel *panel = cocoa::ColorPanel::sharedColorPanel();
    panel->setColor(m_color);
    panel->setDelegate(this);
    panel->setShowsAlpha(false);
    m_isClickColorPanel = true;
    panel->runModal();
}

void MVColorWell::clickShareFontPanelNotification()
{
    if (!m_isClickColorPanel)
        return;
    setColorAndClose(cocoa::ColorPanel::sharedColorPanel()->color());
}

bool MVColorWell::windowShouldClose(cocoa::ColorPanel *panel)
{
    // Once the flag is down, later panel changes no longer reach this well. Alpha is switched back
    // on because the panel is shared and clickColorPickerNotification turned it off; abortModal
    // ends the session started there.
    m_isClickColorPanel = false;
    panel->setShowsAlpha(true);
    cocoa::Application::abortModal();
    return true;
}

void MVColorWell::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const double W = width(), H = height();
    // Unflipped A (2, 2, W - 2, H - 2) and B (4, 4, W - 6, H - 6), y' = H - y - h.
    const QRectF a(2, 0, W - 2, H - 2);
    const QRectF b(4, 2, W - 6, H - 6);
    const bool enabled = isEnabled();
    // A disabled well hides its colour behind a plain grey.
    if (!enabled) {
        p.fillRect(b, disabledFillColor());
    } else if (MVColorSwatchCell::isClearColor(m_color)) {
        p.fillRect(b, Qt::white);
        p.save();
        p.setClipRect(a);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::red, 1, Qt::SolidLine, Qt::RoundCap));
        // From A's origin (2, 2) to (W, H), unflipped.
        p.drawLine(QPointF(2, H - 2), QPointF(W, 0));
        p.restore();
    } else {
        p.fillRect(b, m_color);
    }
    p.setPen(QPen(enabled ? QColor(128, 128, 128) : disabledBorderColor(), 1));
    p.drawRect(a.adjusted(0.5, 0.5, -0.5, -0.5));
    // Just below the border: (2, 1.5) to (W - 1, 1.5), unflipped.
    p.setPen(QPen(enabled ? QColor(Qt::white) : QColor(255, 255, 255, 64), 1));
    p.drawLine(QPointF(2, H - 1.5), QPointF(W - 1, H - 1.5));
}

#include "moc_MVColorWell.cpp"
