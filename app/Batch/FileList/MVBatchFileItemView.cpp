/*
 * Shows one file of a batch list as a tile: number, icon, name, size, state picture and, for an
 * encrypted PDF, a lock button that opens a password box. setFileItem fills the tile and starts it
 * in the loaded state; later setState calls switch between lock and state picture. A password
 * entered in the box goes to the batch item, and success brings a new thumbnail and a
 * notification. The number's font is shared by the tiles and fitted again in paintEvent when the
 * list's count changes.
 */
#include "MVBatchFileItemView.h"

#include "MVFileItemViewDelegate.h"
#include "MVFileListTiming.h"

#include "Batch/Common/MVBatchFileItem.h"
#include "document/GXPDFDocument.h"
#include "utils/MVUtils.h"

#include "controls/Button.h"
#include "controls/ImageNamed.h"
#include "controls/ImageView.h"
#include "notifications/NotificationCenter.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QUrl>

namespace {

// Shared by the tiles so that their numbers have one size. No list has a count of -1, so the first
// paint fits the font.
long s_stCount = -1;
std::optional<QFont> s_stFont;

constexpr QSize kIconSize(50, 50);

QImage dragMarkImage()
{
    QImage image(QSize(16, 20), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(38, 165, 252), 2, Qt::SolidLine, Qt::RoundCap));
    // The lines run from x 2 to 14 in a picture 16 wide, which leaves room for the round caps: a
    // 2-wide pen adds 1 at either end.
    for (int y : {5, 10, 15})
        painter.drawLine(QPointF(2, y), QPointF(14, y));
    return image;
}

} // namespace

MVBatchFileItemView::MVBatchFileItemView(QWidget *parent)
    : MVFileItemView(nullptr, parent)
{
    m_indexImageView = new cocoa::ImageView(this);
    m_indexImageView->setGeometry(8, 25, 34, 30);
    m_iconImageView = new cocoa::ImageView(this);
    m_iconImageView->setGeometry(48, 15, kIconSize.width(), kIconSize.height());
    m_fileNameTextField = MVTileSupport::makeNameField(this, QRect(112, 17, 280, 22));
    m_fileSizeTextField = MVTileSupport::makeSizeField(this, QRect(112, 42, 200, 20));

    m_passwordBox = new QFrame(this);
    m_passwordBox->setObjectName(QStringLiteral("passwordBox"));
    m_passwordBox->setGeometry(396, 20, 160, 40);
    m_passwordBox->setStyleSheet(QStringLiteral(
        "#passwordBox { background: rgb(245, 245, 245); border: 1px solid rgb(209, 209, 209); border-radius: 4px; }"));
    m_passwordImageView = new cocoa::ImageView(m_passwordBox);
    m_passwordImageView->setGeometry(6, 8, 24, 24);
    m_passwordTextField = new QLineEdit(m_passwordBox);
    m_passwordTextField->setEchoMode(QLineEdit::Password);
    m_passwordTextField->setGeometry(36, 8, 116, 24);
    // Loss of focus is not among the signals connected below; eventFilter() picks it up and treats
    // it like Return.
    m_passwordTextField->installEventFilter(this);
    connect(m_passwordTextField, &QLineEdit::textEdited, this, [this] { textDidBeginEditing(); });
    connect(m_passwordTextField, &QLineEdit::returnPressed, this, [this] { textDidEndEditing(); });
    m_passwordBox->hide();

    m_passwordButton = new cocoa::Button(this);
    m_passwordButton->setGeometry(560, 25, 30, 30);
    m_passwordButton->setBordered(false);
    m_passwordButton->setImagePosition(cocoa::Button::ImageOnly);
    m_passwordButton->setImage(cocoa::imageNamed(QStringLiteral("unlocking_on")));
    m_passwordButton->setToolTip(tr("Enter the password"));
    m_passwordButton->setCursor(Qt::PointingHandCursor);
    connect(m_passwordButton, &cocoa::Button::action, this, [this] { clickPasswordButton(); });
    m_passwordButton->hide();

    m_stateImageView = new cocoa::ImageView(this);
    // Has the same centre as the lock button, (575, 40), so setState() shows at most one of the
    // two.
    m_stateImageView->setGeometry(563, 28, 24, 24);
    m_stateImageView->hide();

    m_dragMarkImageView = new cocoa::ImageView(this);
    m_dragMarkImageView->setGeometry(590, 30, 16, 20);
    m_dragMarkImageView->setImage(dragMarkImage());
    m_dragMarkImageView->hide();
}

MVBatchFileItemView::~MVBatchFileItemView() = default;

MVBatchFileItemView *MVBatchFileItemView::fileItemViewOwner(const std::shared_ptr<MVBatchFileItem> &fileItem,
                                                           QObject *)
{
    auto *tile = new MVBatchFileItemView;
    tile->resize(standardWidth, standardHeight);
    tile->setFileItem(fileItem);
    return tile;
}

void MVBatchFileItemView::setFileItem(const std::shared_ptr<MVFileItem> &fileItem)
{
    MVFileItemView::setFileItem(fileItem);
    // Null for an empty item or one of another kind; the code that uses m_batchItem tests for
    // that.
    m_batchItem = std::dynamic_pointer_cast<MVBatchFileItem>(fileItem);
    const QString path = fileItem ? fileItem->srcFilePath() : QString();
    MVTileSupport::showFileName(m_fileNameTextField, path);
    m_fileSizeTextField->setText(stringWithFileSize(fileItem ? fileItem->fileSize() : 0));
    m_passwordButton->hide();
    m_passwordBox->hide();
    // Has to come before setState(): for a damaged file that call replaces the icon set here with
    // its own picture.
    setThumbnail(path);
    // A new tile always runs the state display once.
    m_state = -1;
    setState(MVBatchFileItemStateLoaded);
}

// A null image for other file types is no error; it makes setThumbnail() go on to the system's
// icon.
QImage MVBatchFileItemView::thumbnailForPath(const QString &path)
{
    const QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("pdf"))
        return GXPDFDocument::thumbnailImageWithURLImgSize(path, QSizeF(kIconSize));
    static const QStringList pictures{QStringLiteral("png"), QStringLiteral("bmp"),  QStringLiteral("jpg"),
                                      QStringLiteral("jpeg"), QStringLiteral("tif"), QStringLiteral("tiff"),
                                      QStringLiteral("gif")};
    if (pictures.contains(suffix))
        return MVUtils::allocThumbnailByURLWithSize(QUrl::fromLocalFile(path), QSizeF(kIconSize));
    return {};
}

// Tries the item's own icon, then a thumbnail made from the file, then the system's icon for it. A
// path that does not exist gets the general file icon, so the tile is not left without a picture
// on that account.
void MVBatchFileItemView::setThumbnail(const QString &path)
{
    auto item = fileItem();
    QImage icon = item ? item->iconImage() : QImage();
    if (icon.isNull() && !path.isEmpty())
        icon = thumbnailForPath(path);
    if (icon.isNull()) {
        const QFileInfo info(path);
        QFileIconProvider provider;
        const QIcon fileIcon = info.exists() ? provider.icon(info) : provider.icon(QFileIconProvider::File);
        icon = fileIcon.pixmap(kIconSize, devicePixelRatioF()).toImage();
    }
    m_iconImageView->setImage(icon);
}

// Units are decimal, not 1024-based: 999 gives "999 B", 1500 gives "1.50 KB" and 2500000 gives
// "2.50 MB".
QString MVBatchFileItemView::stringWithFileSize(uint64_t size)
{
    if (size < 1000)
        return QString::asprintf("%ld B", long(size));
    if (size <= 999999)
        return QString::asprintf("%.2f KB", double(size) / 1000.0);
    if (size <= 999999999)
        return QString::asprintf("%.2f MB", double(size) / 1000000.0);
    return QString::asprintf("%.2f GB", double(size) / 1000000000.0);
}

// A repeated state is ignored, which is why setFileItem() sets m_state to -1 first. Failed and
// processed are tested before damage, so a run's outcome takes precedence over the warning
// picture. In the remaining states the lock appears for an encrypted item.
void MVBatchFileItemView::setState(long state)
{
    if (state == m_state)
        return;
    m_state = state;
    if (state == MVBatchFileItemStateFailed) {
        m_passwordButton->hide();
        m_stateImageView->setImage(cocoa::imageNamed(QStringLiteral("pdfNotAllow")));
        m_stateImageView->show();
    } else if (state == MVBatchFileItemStateProcessed) {
        m_passwordButton->hide();
        m_stateImageView->setImage(cocoa::imageNamed(QStringLiteral("pdfAllow")));
        m_stateImageView->show();
    } else if (m_batchItem && m_batchItem->isDamaged()) {
        m_stateImageView->setImage(cocoa::imageNamed(QStringLiteral("warning_up")));
        m_stateImageView->show();
        m_iconImageView->setImage(cocoa::imageNamed(QStringLiteral("format_pdfno")));
        m_passwordButton->hide();
    } else {
        m_passwordButton->setVisible(m_batchItem && m_batchItem->isEncrypted());
        m_stateImageView->hide();
    }
}

// Called back from the fades that select() and deselect() start. If the selection changed while a
// fade was running, the mark can end up in the wrong state; it is compared with the wanted one and
// faded again if they differ.
void MVBatchFileItemView::correctDragMark()
{
    if (m_dragMarkImageView->isHidden() != !m_shouldDragMarkImageViewShow)
        setHiddenWithAnimation(m_dragMarkImageView, !m_shouldDragMarkImageViewShow);
}

void MVBatchFileItemView::select()
{
    // Set before the fade starts, so that a callback from an earlier fade already sees the new
    // wish.
    m_shouldDragMarkImageViewShow = true;
    setHiddenWithAnimation(m_dragMarkImageView, false, [this] { correctDragMark(); });
}

void MVBatchFileItemView::deselect()
{
    m_shouldDragMarkImageViewShow = false;
    setHiddenWithAnimation(m_dragMarkImageView, true, [this] { correctDragMark(); });
}

void MVBatchFileItemView::paintEvent(QPaintEvent *event)
{
    MVFileItemView::paintEvent(event);
    // Without a delegate the count is 0. The font is fitted to the count because it is the largest
    // number in the list: with 120 items, a size that holds "120" also holds the smaller numbers.
    const long count = m_delegate ? m_delegate->countOfItemView(this) : 0;
    if (count != s_stCount) {
        s_stCount = count;
        s_stFont = fitToRectTextFont(QRectF(QPointF(), m_indexImageView->size()), QString::number(count),
                                     QFont(QApplication::font().family(), 12, QFont::Bold));
    }
    updateIndexImageView();
}

// Draws the tile's position, counted from 1, into an image. The delegate counts from 0, and
// without a delegate the tile shows 1.
void MVBatchFileItemView::updateIndexImageView()
{
    const QString text = QString::number((m_delegate ? m_delegate->indexOfItemView(this) : 0) + 1);
    // Covers a call that comes before a paint has fitted the shared font; the font is dereferenced
    // below.
    if (!s_stFont) {
        s_stFont = fitToRectTextFont(QRectF(QPointF(), m_indexImageView->size()), text,
                                     QFont(QApplication::font().family(), 12, QFont::Bold));
    }
    const QSize size = m_indexImageView->size();
    if (size.isEmpty())
        return;
    const qreal ratio = devicePixelRatioF();
    // Sized in device pixels: a 34 by 30 view at ratio 2 needs 68 by 60. With the ratio set on the
    // image, the drawing below still uses the view's own units.
    QImage image(size * ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.setFont(*s_stFont);
        painter.setPen(Qt::black);
        const qreal lineHeight = QFontMetricsF(*s_stFont).lineSpacing();
        painter.drawText(QRectF(0, (size.height() - lineHeight) * 0.5, size.width(), lineHeight),
                         Qt::AlignHCenter | Qt::AlignTop, text);
    }
    // The number travels with the image as text, so the comparison below can tell what the view
    // already shows. This runs on every paint, and the image is replaced only when its number or
    // pixel size differs.
    image.setText(QStringLiteral("number"), text);
    if (m_indexImageView->image().text(QStringLiteral("number")) != text
        || m_indexImageView->image().size() != image.size())
        m_indexImageView->setImage(image);
}

// Raises the size from 1 point in steps of 0.5 until the text no longer fits, then goes back one
// step: if 14.5 is the first to overflow, 14 is returned. If even 1 is too large, the result is
// 0.5. The size of the given font matters only when the rectangle or text is empty and it is
// returned unchanged.
QFont MVBatchFileItemView::fitToRectTextFont(const QRectF &rect, const QString &text, const QFont &font)
{
    if (rect.width() == 0 || rect.height() == 0 || text.isEmpty())
        return font;
    // One digit more than the text needs, which leaves a margin in the width.
    const QString probe = text + QLatin1Char('0');
    QFont face = font;
    for (double size = 1;; size += 0.5) {
        face.setPointSizeF(size);
        const QRectF bounds = QFontMetricsF(face).boundingRect(QRectF(0, 0, 1e6, 1e6),
                                                               Qt::AlignLeft | Qt::AlignTop, probe);
        if (bounds.bottom() > rect.height() || bounds.right() > rect.width()) {
            face.setPointSizeF(size > 1 ? size - 0.5 : 0.5);
            return face;
        }
    }
}

std::optional<QFont> MVBatchFileItemView::stFont()
{
    return s_stFont;
}

long MVBatchFileItemView::stCount()
{
    return s_stCount;
}

void MVBatchFileItemView::clickPasswordButton()
{
    // The lock works during a run too: the tile never asks whether the list is locked.
    setShowPasswordBar(true);
}

void MVBatchFileItemView::setShowPasswordBar(bool show)
{
    // isHidden() reports the box's own flag, whatever its parents do, so a request for the state
    // it already has ends here.
    if (m_passwordBox->isHidden() == !show)
        return;
    if (!show) {
        setHiddenWithAnimation(m_passwordBox, true);
        return;
    }
    m_passwordTextField->clear();
    // clear() leaves a null string, which textDidEndEditing() reads as nothing refused yet, so a
    // reopened box tries any password again.
    m_lastRefused.clear();
    m_passwordImageView->setImage(cocoa::imageNamed(QStringLiteral("unlocking_on")));
    // Focus and the event monitors wait for the callback of the fade-in. The monitors are what
    // closes the box later on an event outside it.
    setHiddenWithAnimation(m_passwordBox, false, [this] {
        m_passwordTextField->setFocus(Qt::OtherFocusReason);
        addGlobalMonitorForEventsMatchingMask();
        addLocalMonitorForEventsMatchingMask();
    });
}

// Reached both on focus and on each edit, so the error picture of a refused password goes away as
// soon as the user types again.
void MVBatchFileItemView::textDidBeginEditing()
{
    m_passwordImageView->setImage(cocoa::imageNamed(QStringLiteral("unlocking_on")));
}

void MVBatchFileItemView::textDidEndEditing()
{
    // Closing the box takes the focus from the field, and that arrives here too. The tests for a
    // hidden or fading box keep a dismissed entry from being tried as a password.
    if (!m_batchItem || m_passwordBox->isHidden() || fadingOf(m_passwordBox) == MVFadeEaseOut)
        return;
    const QString text = m_passwordTextField->text();
    // The focus leaving after a refused Return tries the same text again: once is enough.
    if (!m_lastRefused.isNull() && text == m_lastRefused)
        return;
    if (m_batchItem->tryDecryptPDFFile(text)) {
        m_lastRefused.clear();
        setShowPasswordBar(false);
        setHiddenWithAnimation(m_passwordButton, true);
        // Straight from the engine with the password: no unprotected copy is written.
        const QImage icon = GXPDFDocument::thumbnailPDFFilePasswordSize(m_batchItem->srcFilePath(), text,
                                                                        QSizeF(kIconSize));
        m_iconImageView->setImage(icon);
        cocoa::NotificationCenter::defaultCenter().postNotificationName(
            QString::fromLatin1(MVBatchFileItemDecryptSuccessNotification));
    } else {
        // Remembered until the box is opened again or a password is accepted. After "abc" was
        // refused, "abc" is not tried a second time in a row, but "abd" is.
        m_lastRefused = text;
        m_passwordImageView->setImage(cocoa::imageNamed(QStringLiteral("unlocking_error")));
        shakeViewWithAnimation(m_passwordBox);
    }
}

bool MVBatchFileItemView::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_passwordTextField) {
        if (event->type() == QEvent::FocusIn)
            textDidBeginEditing();
        else if (event->type() == QEvent::FocusOut)
            textDidEndEditing();
    }
    // The field's focus events are only observed here; the base class decides whether they go on
    // to the field.
    return MVFileItemView::eventFilter(watched, event);
}

void MVBatchFileItemView::shakeViewWithAnimation(QWidget *view)
{
    if (!view)
        return;
    // Counts the shakes started; a null view is not counted.
    ++m_shakeCount;
    MVTileSupport::shakeViewWithAnimation(view, mvfilelist::duration(MVFileListTimingShake));
}

void MVBatchFileItemView::globalMonitorEvent(QObject *watched, QEvent *event)
{
    if (!MVTileSupport::leavesWindow(watched, event, window()))
        return;
    // The monitor goes first and the box second; setShowPasswordBar(true) installs it again at the
    // next opening.
    removeGlobalMonitor();
    setShowPasswordBar(false);
}

// Same course as globalMonitorEvent() for events within the application, with closesPopUps()
// deciding from the password box and the lock button whether the event closes the box.
void MVBatchFileItemView::localMonitorEvent(QObject *watched, QEvent *event)
{
    if (!MVTileSupport::closesPopUps(this, watched, event, {m_passwordBox, m_passwordButton}))
        return;
    removeLocalMonitor();
    setShowPasswordBar(false);
}

#include "moc_MVBatchFileItemView.cpp"
