/*
 * Builds the crop sheet's widgets in code and carries control between the slider, the crop view
 * and the delegate. Slider moves become zoom factors for the view, the view reports back through
 * setDoneBtnState, and both OK's enabled state and its click measure the mark with getCroppedRect.
 * Either button ends the sheet with a code, and the end callback passes the marked image and its
 * rectangle on when that code is not zero. The delegate has to be set before showWithImage,
 * because it supplies the parent window.
 */
#include "MVCropImageController.h"

#include "DocumentView/MVWindowControllerDelegate.h"

#include "windows/Application.h"
#include "localization/MVLocalization.h"

#include <QDialog>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>

namespace {

// Sends the dialog's own rejection through the controller, so that the sheet is ended with code 0
// and the slider is put back as after the Cancel button.
class CropSheetDialog : public QDialog {
public:
    explicit CropSheetDialog(MVCropImageController *owner) : m_owner(owner) {}
    // Escape cancels.
    void reject() override { m_owner->clickCancelBtn(); }

private:
    MVCropImageController *m_owner;
};

} // namespace

MVCropImageController::MVCropImageController() = default;

MVCropImageController::~MVCropImageController() = default;

QDialog *MVCropImageController::sheet() const { return qobject_cast<QDialog *>(loadedWindow()); }

QWidget *MVCropImageController::windowFromNib(const QString &nibName)
{
    auto *dialog = new CropSheetDialog(this);
    dialog->setObjectName(nibName);
    dialog->setWindowTitle(getLocalizedString(QStringLiteral("Crop Image")));
    auto *layout = new QVBoxLayout(dialog);
    layout->setContentsMargins(16, 16, 16, 12);
    m_scrollView = new QScrollArea(dialog);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setFixedSize(604, 404);
    m_scrollView->setWidgetResizable(false);
    m_scrollView->setAlignment(Qt::AlignCenter);
    // Made without a parent, because setWidget gives the scroll area ownership.
    m_cropView = new CropImageView;
    m_cropView->resize(600, 400);
    m_scrollView->setWidget(m_cropView);
    m_cropView->setDelegate(this);
    // The viewport is watched rather than the dialog, since its size is what the image is fitted
    // to.
    m_scrollView->viewport()->installEventFilter(this);
    layout->addWidget(m_scrollView);
    auto *row = new QHBoxLayout;
    auto *small = new QLabel(QStringLiteral("−"), dialog);
    m_slider = new QSlider(Qt::Horizontal, dialog);
    m_slider->setObjectName(QStringLiteral("slider"));
    m_slider->setRange(1, 101);
    m_slider->setValue(51);
    m_slider->setFixedWidth(200);
    auto *large = new QLabel(QStringLiteral("+"), dialog);
    row->addWidget(small);
    row->addWidget(m_slider);
    row->addWidget(large);
    row->addStretch();
    m_cancelButton = new QPushButton(getLocalizedString(QStringLiteral("Cancel")), dialog);
    m_cancelButton->setObjectName(QStringLiteral("buttonCancel"));
    m_okButton = new QPushButton(getLocalizedString(QStringLiteral("OK")), dialog);
    m_okButton->setObjectName(QStringLiteral("buttonOK"));
    m_okButton->setDefault(true);
    row->addWidget(m_cancelButton);
    row->addWidget(m_okButton);
    layout->addLayout(row);
    // Connected after the first setValue, so building the window triggers no zoom.
    connect(m_slider, &QSlider::valueChanged, this, [this] { clickSliderBtn(); });
    connect(m_okButton, &QPushButton::clicked, this, [this] { clickOKBtn(); });
    connect(m_cancelButton, &QPushButton::clicked, this, [this] { clickCancelBtn(); });
    return dialog;
}

bool MVCropImageController::eventFilter(QObject *watched, QEvent *event)
{
    if (m_scrollView && watched == m_scrollView->viewport() && event->type() == QEvent::Resize)
        windowDidResize();
    return MVWindowController::eventFilter(watched, event);
}

double MVCropImageController::zoomOfSlider() const
{
    // The middle of the range is factor 1: with 1 to 101 the middle is 51, so 51 gives 1, 101
    // gives about 1.98 and 1 gives about 0.02.
    return double(m_slider->value()) / ((m_slider->minimum() + m_slider->maximum()) / 2.0);
}

void MVCropImageController::showWithImage(const QImage &image)
{
    // m_slider and m_cropView are null until windowFromNib has run, so the window is asked for
    // before either is touched.
    window();
    QWidget *parent = m_delegate ? m_delegate->sheetWindow(this) : nullptr;
    if (image.isNull() || !parent)
        return;
    {
        const QSignalBlocker quiet(m_slider);
        m_slider->setValue((m_slider->minimum() + m_slider->maximum()) / 2);
    }
    m_cropView->resize(m_scrollView->viewport()->size());
    m_cropView->setImage(image);
    QPointer<MVCropImageController> self(this);
    cocoa::Application::beginSheet(sheet(), parent, [self](int code) {
        if (!self)
            return;
        // The shared sheet outlives the window it was shown on.
        if (QDialog *d = self->sheet())
            d->setParent(nullptr, d->windowFlags());
        self->cropImageEnded(code);
    });
    // Once more, now that the sheet has its real size.
    m_cropView->resize(m_scrollView->viewport()->size());
    m_cropView->setImage(image);
    setDoneBtnState(true);
}

void MVCropImageController::setDoneBtnState(bool)
{
    // The view's verdict and OK agree: at least 5 by 5 image pixels.
    const QRectF r = getCroppedRect();
    m_okButton->setEnabled(r.width() >= 5 && r.height() >= 5);
}

void MVCropImageController::clickOKBtn()
{
    // Measured again because this method can be called without the button; a mark 4 pixels wide
    // leaves the sheet open.
    const QRectF r = getCroppedRect();
    if (r.width() < 5 || r.height() < 5)
        return;
    closeWindow(1);
}

void MVCropImageController::clickCancelBtn() { closeWindow(0); }

void MVCropImageController::clickSliderBtn()
{
    if (m_cropView)
        m_cropView->userZoomImage(zoomOfSlider());
}

void MVCropImageController::windowDidResize()
{
    if (!m_cropView)
        return;
    // The view takes its new size first, then the slider's factor is applied again so that zoom
    // and slider stay in step.
    m_cropView->windowSizeChanged();
    clickSliderBtn();
}

void MVCropImageController::closeWindow(int code)
{
    m_cropView->windowWillClose();
    cocoa::Application::endSheet(sheet(), code);
    // The next showing starts small.
    const QSignalBlocker quiet(m_slider);
    m_slider->setValue(m_slider->minimum());
}

void MVCropImageController::cropImageEnded(int code)
{
    // The mark is read only now, after the sheet has ended, so the view must still hold its image
    // and mark at this point.
    if (code != 0 && m_delegate)
        m_delegate->cropImageEndCropedImageCropRect(this, getCroppedImage(), getCroppedRect());
}

QImage MVCropImageController::getCroppedImage() const { return m_cropView ? m_cropView->getCroppedImage() : QImage(); }

QRectF MVCropImageController::getCroppedRect() const { return m_cropView ? m_cropView->getCroppedRect() : QRectF(); }

#include "moc_MVCropImageController.cpp"
