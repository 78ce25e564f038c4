/*
 * Lays out and drives a row of page numbers for a range of pages. Every change of page goes
 * through selectPaginationIsAnimation(), which writes the fields' texts, stores the page, updates
 * the two buttons and calls relayout(). The fields' visibility and texts are themselves state: the
 * lookups, the hit test and the next choice of numbers read them back. Clicks on a field or a
 * button select first and tell the delegate afterwards, while setRange() and a direct selection
 * tell nobody.
 */
#include "MVPaginationViewBase.h"

#include "controls/Button.h"
#include "Controls/Converter/DVCustomBox.h"
#include "controls/ImageNamed.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QParallelAnimationGroup>
#include <QPropertyAnimation>

#include <cmath>

namespace {
const QString kGap = QStringLiteral("...");
} // namespace

MVPaginationViewBase::MVPaginationViewBase(QWidget *parent) : QWidget(parent)
{
    m_backBox = new DVCustomBox(this);
    m_backBox->setBoxType(DVCustomBox::BoxCustom);
    m_backBox->setTitlePosition(DVCustomBox::NoTitle);
    m_backBox->setBorderWidth(0);
    m_backBox->setFillColor(Qt::transparent);
    // Clicks pass through both boxes to the pager, which finds the field under the pointer itself.
    m_backBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_shadowBox = new DVCustomBox(this);
    m_shadowBox->setBoxType(DVCustomBox::BoxCustom);
    m_shadowBox->setTitlePosition(DVCustomBox::NoTitle);
    m_shadowBox->setFillColor(QColor(214, 236, 255));
    m_shadowBox->setBorderColor(QColor(151, 211, 255));
    m_shadowBox->setAttribute(Qt::WA_TransparentForMouseEvents);
    for (int i = 0; i < kFieldCount; ++i) {
        auto *f = new QLabel(this);
        f->setObjectName(QStringLiteral("textField%1").arg(i + 1));
        f->setAlignment(Qt::AlignCenter);
        f->setContentsMargins(4, 1, 4, 1);
        f->hide();
        m_textFields[i] = f;
    }
    m_previousButton = new cocoa::Button(this);
    m_nextButton = new cocoa::Button(this);
    for (cocoa::Button *b : {m_previousButton, m_nextButton}) {
        b->setBordered(false);
        b->setImagePosition(cocoa::Button::ImageOnly);
        b->setFocusPolicy(Qt::NoFocus);
        b->resize(16, 16);
    }
    // No range is set yet, so both buttons start disabled with the matching pictures.
    m_previousButton->setImage(cocoa::imageNamed(QStringLiteral("paging_up_no")));
    m_nextButton->setImage(cocoa::imageNamed(QStringLiteral("paging_down_no")));
    m_previousButton->setEnabled(false);
    m_nextButton->setEnabled(false);
    connect(m_previousButton, &cocoa::Button::action, this, [this] { clcikPreviousButton(); });
    connect(m_nextButton, &cocoa::Button::action, this, [this] { clickNextButton(); });
}

void MVPaginationViewBase::initMembers()
{
    m_shadowBox->setCornerRadius(2);
}

void MVPaginationViewBase::resizeEvent(QResizeEvent *e)
{
    QWidget::resizeEvent(e);
    m_backBox->setGeometry(rect());
    m_backBox->lower();
    relayout(false);
}

QList<QLabel *> MVPaginationViewBase::textFields() const
{
    return QList<QLabel *>(std::begin(m_textFields), std::end(m_textFields));
}

QList<QLabel *> MVPaginationViewBase::visibleTextFields() const
{
    QList<QLabel *> shown;
    for (QLabel *f : m_textFields) {
        // isHidden() rather than isVisible(): a field counts as shown even while the pager itself
        // is not on the screen, so a layout before the first show still finds its fields.
        if (!f->isHidden())
            shown.append(f);
    }
    return shown;
}

std::set<unsigned long long> MVPaginationViewBase::currentPaginations() const
{
    std::set<unsigned long long> pages;
    for (QLabel *f : visibleTextFields()) {
        if (f->text() != kGap)
            pages.insert(f->text().toULongLong());
    }
    return pages;
}

QLabel *MVPaginationViewBase::textFieldWithPagination(unsigned long long page) const
{
    for (QLabel *f : visibleTextFields()) {
        // The text "..." would convert to 0, so without the first test a search for page 0 would
        // stop at a gap.
        if (f->text() != kGap && f->text().toULongLong() == page)
            return f;
    }
    return nullptr;
}

QStringList MVPaginationViewBase::shownTexts() const
{
    QStringList texts;
    for (QLabel *f : visibleTextFields())
        texts.append(f->text());
    return texts;
}

void MVPaginationViewBase::setRange(const Range &range)
{
    m_range = range;
    for (int i = 0; i < kFieldCount; ++i)
        m_textFields[i]->setVisible((unsigned long long)i < range.length);
    // The first page never reaches the branch that reads old texts, so numbers left from an
    // earlier range do not affect the new one.
    selectPaginationIsAnimation(range.location, false);
}

// Rewrites the texts for page `a`, which is expected to lie in the range. With pages 1 to 20,
// pages 1 to 7 show 1 2 3 4 5 6 7 ... 20, and pages 14 to 20 show 1 ... 14 15 16 17 18 19 20.
// Pages 8 to 13 show five numbers between two gaps.
void MVPaginationViewBase::selectPaginationIsAnimation(unsigned long long a, bool animated)
{
    const unsigned long long n = kFieldCount;
    const unsigned long long loc = m_range.location, length = m_range.length;
    auto number = [](unsigned long long v) { return QString::number(v); };
    // An empty range has no last page ("last" would wrap around below the
    // location): no fields and neither button.
    const bool empty = length == 0;
    const unsigned long long last = empty ? loc : loc + length - 1;
    if (empty) {
        for (QLabel *f : m_textFields)
            f->hide();
    } else if (length <= n) {
        for (unsigned long long i = 0; i < length; ++i)
            m_textFields[i]->setText(number(loc + i));
    } else {
        // First page of the tail layout, whose last seven fields run to the end without a gap: 1 +
        // 20 - 9 + 2 = 14.
        const unsigned long long firstEnd = loc + length - n + 2;
        if (a >= loc && a <= loc + n - 3) {
            for (unsigned long long i = 0; i < n; ++i)
                m_textFields[i]->setText(number(loc + i));
            m_textFields[n - 2]->setText(kGap);
            m_textFields[n - 1]->setText(number(last));
        } else if (a >= firstEnd && a <= last) {
            m_textFields[0]->setText(number(loc));
            m_textFields[1]->setText(kGap);
            for (unsigned long long i = 2; i < n; ++i)
                m_textFields[i]->setText(number(firstEnd + i - 2));
        } else {
            // g is the first of the five middle numbers. A page not yet on show enters at the near
            // side: going forward from 7 to 8 gives 8 - 9 + 5 = 4, so 4 to 8 with the new page
            // last; going back from 14 to 13 gives 13 to 17 with it first.
            unsigned long long g = 0;
            // Must be read before the fields are rewritten below. If the five numbers on show
            // already hold the page and fit between the gaps, they stay and only the box moves.
            const QString third = m_textFields[2]->text();
            if (textFieldWithPagination(a) && third != kGap && third.toULongLong() >= loc + 2
                && third.toULongLong() + n - 5 <= last - 2)
                g = third.toULongLong();
            else
                g = m_pagination < a ? a - n + 5 : a;
            m_textFields[0]->setText(number(loc));
            m_textFields[1]->setText(kGap);
            for (unsigned long long i = 2; i <= n - 3; ++i)
                m_textFields[i]->setText(number(g + i - 2));
            m_textFields[n - 2]->setText(kGap);
            m_textFields[n - 1]->setText(number(last));
        }
    }
    m_pagination = a;
    const bool previous = !empty && loc < a;
    const bool next = !empty && a < last;
    m_previousButton->setEnabled(previous);
    m_previousButton->setImage(cocoa::imageNamed(previous ? QStringLiteral("paging_up_on") : QStringLiteral("paging_up_no")));
    m_nextButton->setEnabled(next);
    m_nextButton->setImage(cocoa::imageNamed(next ? QStringLiteral("paging_down_on") : QStringLiteral("paging_down_no")));
    relayout(animated);
}

// Sets the frame at once, or adds a 500 ms glide from the present geometry to the group, which
// relayout() starts once all glides are in it.
void MVPaginationViewBase::placeView(QWidget *view, const QRect &frame, bool animated)
{
    if (!animated || !m_group) {
        view->setGeometry(frame);
        return;
    }
    auto *a = new QPropertyAnimation(view, "geometry", m_group);
    a->setDuration(500);
    a->setStartValue(view->geometry());
    a->setEndValue(frame);
    m_group->addAnimation(a);
}

bool MVPaginationViewBase::isAnimating() const
{
    return m_group && m_group->state() == QAbstractAnimation::Running;
}

void MVPaginationViewBase::relayout(bool animated)
{
    // A new layout replaces a running glide from where it has got to.
    if (m_group) {
        m_group->stop();
        // Stopping a group early does not emit finished(), so the deletion tied to that signal
        // below would not happen.
        m_group->deleteLater();
    }
    if (animated) {
        m_group = new QParallelAnimationGroup(this);
        // m_group is a QPointer, so it turns null by itself once the finished group is deleted.
        connect(m_group, &QAbstractAnimation::finished, m_group, &QObject::deleteLater);
    }
    const QList<QLabel *> shown = visibleTextFields();
    qreal total = 0;
    QList<QSize> sizes;
    for (QLabel *f : shown) {
        sizes.append(f->sizeHint());
        total += sizes.last().width();
    }
    QLabel *current = textFieldWithPagination(m_pagination);
    const qreal h = height();
    // Centres the row: fields 180 wide together in a pager of 300 start at 150 - 90 = 60.
    qreal x = width() / 2.0 - total / 2;
    // With no fields the loop does nothing, and the buttons stay where they were.
    for (qsizetype i = 0; i < shown.size(); ++i) {
        QLabel *f = shown.at(i);
        const QSize s = sizes.at(i);
        // The pager is y-up; centred rows land the same in Qt's y-down.
        const QRect frame(int(std::round(x)), int(std::round((h - s.height()) / 2)), s.width(), s.height());
        placeView(f, frame, animated);
        if (f == current) {
            // One point lower than the field: y - 1 up is y + 1 down.
            placeView(m_shadowBox, frame.translated(0, 1), animated);
            m_shadowBox->show();
        }
        if (i == 0)
            placeView(m_previousButton,
                      QRect(frame.x() - 5 - m_previousButton->width(), int(std::round((h - m_previousButton->height()) / 2)),
                            m_previousButton->width(), m_previousButton->height()),
                      animated);
        if (i == shown.size() - 1)
            placeView(m_nextButton,
                      QRect(frame.x() + frame.width() + 5, int(std::round((h - m_nextButton->height()) / 2)),
                            m_nextButton->width(), m_nextButton->height()),
                      animated);
        x += s.width();
    }
    if (!current)
        m_shadowBox->hide();
    // Keeps the box behind the numbers: the fields were created in order, so below the first is
    // below all.
    m_shadowBox->stackUnder(m_textFields[0]);
    if (animated && m_group)
        m_group->start();
}

void MVPaginationViewBase::clcikPreviousButton()
{
    // The test keeps the step inside the range and the unsigned page from wrapping below zero.
    if (m_range.length > 0 && m_pagination > m_range.location)
        selectPaginationIsAnimation(m_pagination - 1, false);
    tellDelegate();
}

void MVPaginationViewBase::clickNextButton()
{
    // The length is tested first, as location + 0 - 1 would wrap to the largest number for a range
    // at 0.
    if (m_range.length > 0 && m_pagination < m_range.location + m_range.length - 1)
        selectPaginationIsAnimation(m_pagination + 1, false);
    tellDelegate();
}

void MVPaginationViewBase::mousePressEvent(QMouseEvent *e)
{
    const QPoint at = e->position().toPoint();
    const QList<QLabel *> shown = visibleTextFields();
    for (qsizetype i = 0; i < shown.size(); ++i) {
        QLabel *f = shown.at(i);
        if (!f->geometry().contains(at))
            continue;
        // Gaps occur only while all nine fields are shown, so the index tells them apart: the one
        // at 1 leads to the first page, the one at 7 to the last.
        if (f->text() == kGap)
            selectPaginationIsAnimation(i == 1 ? m_range.location : m_range.location + m_range.length - 1, false);
        else
            selectPaginationIsAnimation(f->text().toULongLong(), false);
        tellDelegate();
        e->accept();
        return;
    }
    QWidget::mousePressEvent(e);
}

// The opacity effect is made once and shared by the fades, replacing any other kind of effect on
// the pager, while each call returns a new animation.
QPropertyAnimation *MVPaginationViewBase::fade(qreal from, qreal to, int ms, int easing)
{
    auto *effect = qobject_cast<QGraphicsOpacityEffect *>(graphicsEffect());
    if (!effect) {
        effect = new QGraphicsOpacityEffect(this);
        setGraphicsEffect(effect);
    }
    auto *a = new QPropertyAnimation(effect, "opacity", this);
    a->setStartValue(from);
    a->setEndValue(to);
    a->setDuration(ms);
    a->setEasingCurve(QEasingCurve::Type(easing));
    return a;
}

QPropertyAnimation *MVPaginationViewBase::easeOutAnimation()
{
    return fade(1.0, 0.0, 300, QEasingCurve::OutQuad);
}

QPropertyAnimation *MVPaginationViewBase::easeInAnimation()
{
    return fade(0.0, 1.0, 500, QEasingCurve::InQuad);
}

#include "moc_MVPaginationViewBase.cpp"
