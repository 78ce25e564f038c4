#include "MVAnnotationPopTextView.h"

#include "document/GXPDFDocSecurity.h"
#include "controls/ImageNamed.h"
#include "MVAnnotBaseView.h"
#include "MVAnnotPopTextView.h"
#include "MVAnnotPopTextViewDelegate.h"
#include "Controls/MVImageButton.h"

#include <QApplication>
#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalBlocker>

namespace {

QFont labelFont()
{
    QFont f = QApplication::font();
    f.setBold(true);
    f.setPointSizeF(10);
    return f;
}

void showElided(QLabel *label, const QString &text)
{
    label->setText(label->fontMetrics().elidedText(text, Qt::ElideMiddle, std::max(0, label->width())));
}

QLabel *makeLabel(QWidget *parent, Qt::Alignment alignment)
{
    auto *l = new QLabel(parent);
    l->setFont(labelFont());
    l->setAlignment(alignment | Qt::AlignVCenter);
    l->setTextInteractionFlags(Qt::NoTextInteraction);
    l->setAttribute(Qt::WA_TransparentForMouseEvents);
    l->setAutoFillBackground(false);
    return l;
}

void setOpacityOf(QWidget *w, double opacity)
{
    if (!w)
        return;
    if (opacity >= 1.0) {
        w->setGraphicsEffect(nullptr);
        return;
    }
    auto *effect = new QGraphicsOpacityEffect(w);
    effect->setOpacity(opacity);
    w->setGraphicsEffect(effect);
}

} // namespace

MVAnnotationPopTextView::MVAnnotationPopTextView(const QRect &frame, QWidget *parent) : QWidget(parent)
{
    setMouseTracking(true);
    m_resizeTagImage = cocoa::imageNamed(QStringLiteral("popSizeyellow"));

    m_btnClose = new MVImageButton(this);
    m_btnClose->setNormalImage(cocoa::imageNamed(QStringLiteral("btn_close_normal.png")));
    m_btnClose->setMouseOnImage(cocoa::imageNamed(QStringLiteral("btn_enter_close.png")));
    m_btnClose->setDisableImage(cocoa::imageNamed(QStringLiteral("btn_disable_close.png")));
    m_btnClose->setMouseDownImage(cocoa::imageNamed(QStringLiteral("btn_click_close.png")));
    connect(m_btnClose, &cocoa::Button::action, this, [this] {
        if (m_delegate)
            m_delegate->popTextViewClickClose(this, m_btnClose);
    });
    const QImage disabled = cocoa::imageNamed(QStringLiteral("btn_disable_close.png"));
    m_btnResize = new MVImageButton(this);
    m_btnMinimize = new MVImageButton(this);
    for (MVImageButton *b : {m_btnResize, m_btnMinimize}) {
        b->setNormalImage(disabled);
        b->setDisableImage(disabled);
        b->setEnabled(false);
    }

    m_labelSubject = makeLabel(this, Qt::AlignLeft);
    m_labelAuthor = makeLabel(this, Qt::AlignLeft);
    m_labelTime = makeLabel(this, Qt::AlignRight);

    m_scrollView = new QScrollArea(this);
    m_scrollView->setFrameShape(QFrame::StyledPanel);
    m_scrollView->setFrameShadow(QFrame::Sunken);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setWidgetResizable(true);

    setTransparent(true);
    setGeometry(frame);
    layoutSubviews();
    addMosueTrackingArea();
}

MVAnnotationPopTextView::~MVAnnotationPopTextView() = default;

void MVAnnotationPopTextView::setTextView()
{
    auto *old = m_textView;
    m_textView = new MVAnnotPopTextView(this);
    // The old text stays until the owner sets it again.
    if (old)
        m_textView->setPlainText(old->toPlainText());
    m_scrollView->setWidget(m_textView);
    applyPermissions();
}

void MVAnnotationPopTextView::setSubject(const QString &subject)
{
    if (subject.isNull())
        return;
    m_subject = subject;
    showElided(m_labelSubject, subject);
}

void MVAnnotationPopTextView::setAuthor(const QString &author)
{
    if (author.isNull())
        return;
    m_author = author;
    showElided(m_labelAuthor, author);
}

void MVAnnotationPopTextView::setTime(const QString &time)
{
    if (time.isNull())
        return;
    const qsizetype plus = time.indexOf(QLatin1String(" +"));
    m_time = plus < 0 ? time : time.left(plus);
    showElided(m_labelTime, m_time);
}

void MVAnnotationPopTextView::applyPermissions()
{
    if (!m_textView || !m_delegate)
        return;
    // The note's own document decides, not the focused one.
    if (const auto security = m_delegate->popTextViewDocSecurity(this)) {
        m_textView->setSelectable(security->canCopy());
        m_textView->setEditable(security->canChangeDoc());
    }
}

void MVAnnotationPopTextView::setText(const QString &text)
{
    applyPermissions();
    if (!m_textView)
        return;
    if (text.isNull()) {
        const QSignalBlocker block(m_textView);
        m_textView->clear();
        return;
    }
    if (text == m_textView->toPlainText())
        return;
    {
        const QSignalBlocker block(m_textView);
        m_textView->setPlainText(text);
    }
    m_stringBeforeEdit = text;
}

QString MVAnnotationPopTextView::text() const { return m_textView ? m_textView->toPlainText() : QString(); }

bool MVAnnotationPopTextView::textHasBeedChanged() const { return text() != m_stringBeforeEdit; }

void MVAnnotationPopTextView::textDidChange(const QString &text)
{
    if (m_delegate)
        m_delegate->popTextViewContentChange(this, text);
}

void MVAnnotationPopTextView::setBgColor(const QColor &color)
{
    m_bgColor = color;
    update();
}

void MVAnnotationPopTextView::setTransparent(bool transparent)
{
    m_transparent = transparent;
    // The text view inside takes the scroll view's effect: a second one
    // nested in it draws the text twice.
    setOpacityOf(m_scrollView, transparent ? 0.85 : 1.0);
    update();
}

void MVAnnotationPopTextView::addMosueTrackingArea()
{
    m_trackingArea.install(cocoa::TrackingArea::MouseEnteredAndExited | cocoa::TrackingArea::ActiveInKeyWindow |
                           cocoa::TrackingArea::InVisibleRect);
}

void MVAnnotationPopTextView::removeMouseTrackingArea() { m_trackingArea.remove(); }

QRectF MVAnnotationPopTextView::headerRect() const
{
    const double scrollHeight = height() - 70;
    return QRectF(0, 0, width(), height() - (scrollHeight + 30));
}

QRectF MVAnnotationPopTextView::resizeGripRect() const
{
    const QSizeF s = m_resizeTagImage.isNull() ? QSizeF(12, 12) : m_resizeTagImage.deviceIndependentSize();
    return QRectF(width() - s.width(), height() - s.height(), s.width(), s.height());
}

QRectF MVAnnotationPopTextView::resizeHotRect() const { return resizeGripRect().adjusted(-5, -5, 0, 0); }

void MVAnnotationPopTextView::layoutSubviews()
{
    const double w = width(), h = height();
    const QSize closeSize = m_btnClose->normalImage().size();
    m_btnClose->setGeometry(QRect(QPoint(5, 4), closeSize.isEmpty() ? QSize(12, 12) : closeSize));
    const int c = cocoa::imageNamed(QStringLiteral("btn_click_close.png")).width();
    const QSize disabledSize = m_btnResize->normalImage().size().isEmpty() ? QSize(12, 12)
                                                                           : m_btnResize->normalImage().size();
    m_btnResize->setGeometry(QRect(QPoint(c + 10, 4), disabledSize));
    m_btnMinimize->setGeometry(QRect(QPoint(2 * c + 15, 4), disabledSize));
    m_labelSubject->setGeometry(QRectF(55, 4, w - 73, 20).toRect());
    m_labelAuthor->setGeometry(QRectF(18, 20, w / 3 - 20, 20).toRect());
    m_labelTime->setGeometry(QRectF(w / 3 - 2, 20, 2 * w / 3 - 7, 20).toRect());
    m_scrollView->setGeometry(QRectF(15, 55, w - 30, h - 70).toRect());
    showElided(m_labelSubject, m_subject);
    showElided(m_labelAuthor, m_author);
    showElided(m_labelTime, m_time);
}

void MVAnnotationPopTextView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const QRectF bounds = rect();
    p.fillRect(bounds, QColor(255, 255, 255, int(0.7 * 255)));
    p.fillRect(headerRect(), MVAnnotBaseView::highlightWithLevel(m_bgColor, 0.3));
    p.setPen(QPen(m_bgColor, 3));
    p.setBrush(Qt::NoBrush);
    p.drawRect(bounds.adjusted(1.5, 1.5, -1.5, -1.5));
    if (!m_resizeTagImage.isNull()) {
        p.setCompositionMode(QPainter::CompositionMode_SourceOver);
        p.drawImage(resizeGripRect().topLeft(), m_resizeTagImage);
    }
}

void MVAnnotationPopTextView::mousePressEvent(QMouseEvent *event)
{
    const QPointF local = event->position();
    if (!rect().contains(local.toPoint()) || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (resizeHotRect().contains(local))
        m_mouseDownPos = 2;
    else if (headerRect().contains(local))
        m_mouseDownPos = 1;
    else
        m_mouseDownPos = 0;
    if (m_mouseDownPos) {
        m_mouseDownPoint = mapTo(window(), local);
        setFocus(Qt::MouseFocusReason);
    }
    event->accept();
}

void MVAnnotationPopTextView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        if (m_trackingArea.isActive(this)) {
            m_mouseHasExited = false;
            if (m_delegate)
                m_delegate->popTextViewMouseMoved(this, event);
        }
        return;
    }
    QWidget *superview = parentWidget();
    const QPointF inWindow = mapTo(window(), event->position());
    if (!superview || !m_mouseDownPos) {
        event->ignore();
        return;
    }
    const QPointF inSuper = superview->mapFrom(window(), inWindow);
    if (inSuper.x() < 0 || inSuper.y() < 0 || inSuper.x() > superview->width() || inSuper.y() > superview->height()) {
        event->ignore();
        return;
    }
    const QPointF d = inWindow - m_mouseDownPoint;
    QRectF frame = geometry();
    if (m_mouseDownPos == 2)
        frame.setSize(QSizeF(std::max(kMinWidth, frame.width() + d.x()), std::max(kMinHeight, frame.height() + d.y())));
    else
        frame.translate(d);
    m_mouseDownPoint = inWindow;
    setGeometry(frame.toRect());
}

void MVAnnotationPopTextView::mouseReleaseEvent(QMouseEvent *event)
{
    m_mouseDownPos = 0;
    QWidget::mouseReleaseEvent(event);
}

void MVAnnotationPopTextView::enterEvent(QEnterEvent *event)
{
    if (!m_trackingArea.isActive(this))
        return;
    m_mouseHasExited = false;
    if (m_delegate)
        m_delegate->popTextViewMouseEntered(this, event);
}

void MVAnnotationPopTextView::leaveEvent(QEvent *event)
{
    if (!m_trackingArea.isActive(this))
        return;
    m_mouseHasExited = true;
    if (m_delegate)
        m_delegate->popTextViewMouseExited(this, event);
}

void MVAnnotationPopTextView::moveEvent(QMoveEvent *event)
{
    QWidget::moveEvent(event);
    if (m_postsFrameChanged)
        emit frameChanged();
}

void MVAnnotationPopTextView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    removeMouseTrackingArea();
    layoutSubviews();
    addMosueTrackingArea();
    if (m_postsFrameChanged)
        emit frameChanged();
}

#include "moc_MVAnnotationPopTextView.cpp"
