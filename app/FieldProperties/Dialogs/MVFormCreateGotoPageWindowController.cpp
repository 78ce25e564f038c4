/*
 * Lets the user choose a page by stepping through a column of previews or typing a number, and
 * ends with 1 once that number is valid. The show method picks the start page, builds an item per
 * page and runs modally. The scroll position and the text in m_txtPageNum stand for the same page:
 * scrollToY() moves the view, and currGotoPageNumber() must follow to rewrite the text and load
 * the preview. Wheel steps and typed numbers both go through that pair, and gotoPageNumber() reads
 * the choice from the text.
 */
#include "MVFormCreateGotoPageWindowController.h"

#include "MVFormGotoPageView.h"
#include "MVFormGotoPageViewItem.h"
#include "Shell/MVMessageBox.h"
#include "action/GXPDFAction.h"
#include "document/GXPDFDocument.h"
#include "form/GXPDFPageField.h"
#include "page/GXPDFPage.h"

#include "localization/MVLocalization.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QShortcut>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

// The item is ours; pages stay 390 points apart whatever its size.
constexpr int kItemWidth = 270;
// Less than the page pitch by 20, so there is a gap between items and two of them cannot both fill
// half of the view.
constexpr int kItemHeight = 370;
constexpr int kColumnWidth = 320;

// Reads a leading whole number from free text and does not fail: blanks around it are dropped, one
// sign is accepted and reading stops at the first other character. "-12abc" gives -12, while "abc"
// and an empty text give 0.
qint64 pageNumberOf(const QString &text)
{
    const QString t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+'))
        negative = t[i++] == u'-';
    qint64 value = 0;
    // The cap is applied after each digit, so value * 10 stays far inside qint64 however many
    // digits are typed: 99999999999 ends as 1000000000.
    for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i)
        value = std::min<qint64>(value * 10 + (t[i].unicode() - u'0'), 1'000'000'000);
    return negative ? -value : value;
}

} // namespace

MVFormCreateGotoPageWindowController::MVFormCreateGotoPageWindowController() = default;

MVFormCreateGotoPageWindowController::~MVFormCreateGotoPageWindowController() = default;

QWidget *MVFormCreateGotoPageWindowController::windowFromNib(const QString &nibName)
{
    auto *w = new QWidget(nullptr, Qt::Dialog);
    w->setObjectName(nibName);
    w->setWindowTitle(getLocalizedString(QStringLiteral("Go to a page in this document")));
    auto *layout = new QVBoxLayout(w);
    layout->setContentsMargins(20, 16, 20, 14);
    m_txtLabSetGotoPagePreview = new QLabel(
        getLocalizedString(QStringLiteral("Use the scroll wheel to choose the page the link goes to.")), w);
    m_txtLabSetGotoPagePreview->setWordWrap(true);
    layout->addWidget(m_txtLabSetGotoPagePreview);

    m_scrollView = new QScrollArea(w);
    m_scrollView->setObjectName(QStringLiteral("scrollView"));
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scrollView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_scrollView->setFrameShape(QFrame::NoFrame);
    // buildPageColumn() sets the column's size, so the scroll area must not stretch it.
    m_scrollView->setWidgetResizable(false);
    m_gotoPageView = new MVFormGotoPageView;
    m_gotoPageView->setDelegate(this);
    m_gotoPageView->resize(kColumnWidth, kPagePitch);
    m_scrollView->setWidget(m_gotoPageView);
    // One pitch high, so one page fills the view; the scroll bar's width is added to keep the
    // whole column visible.
    m_scrollView->setFixedSize(kColumnWidth + m_scrollView->verticalScrollBar()->sizeHint().width(), kPagePitch);
    layout->addWidget(m_scrollView, 0, Qt::AlignHCenter);

    auto *row = new QHBoxLayout;
    row->addStretch();
    m_txtPageNum = new QLineEdit(w);
    m_txtPageNum->setObjectName(QStringLiteral("txtPageNum"));
    m_txtPageNum->setFixedWidth(70);
    m_txtPageNum->setAlignment(Qt::AlignRight);
    row->addWidget(m_txtPageNum);
    m_txtLabPageofNum = new QLabel(w);
    row->addWidget(m_txtLabPageofNum);
    row->addStretch();
    layout->addLayout(row);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_btnCancel = new QPushButton(getLocalizedString(QStringLiteral("Cancel")), w);
    m_btnSetLink = new QPushButton(getLocalizedString(QStringLiteral("Set Link")), w);
    m_btnSetLink->setDefault(true);
    buttons->addWidget(m_btnCancel);
    buttons->addWidget(m_btnSetLink);
    layout->addLayout(buttons);

    connect(m_btnSetLink, &QPushButton::clicked, this, [this] { clickSetLinkBtn(); });
    connect(m_btnCancel, &QPushButton::clicked, this, [this] { clickCancelBtn(); });
    // Comes on Return or when the field loses focus, not on each keystroke.
    connect(m_txtPageNum, &QLineEdit::editingFinished, this, [this] { txtPageNumValueDidChange(); });
    auto *escape = new QShortcut(QKeySequence(Qt::Key_Escape), w);
    connect(escape, &QShortcut::activated, this, [this] { clickCancelBtn(); });
    return w;
}

// Goes from the field to its page to the document. A null along the way gives 0, and then
// clickSetLinkBtn() refuses whatever number is entered.
long MVFormCreateGotoPageWindowController::pageCount() const
{
    const auto &page = m_pdfPageField ? m_pdfPageField->pdfPage() : nullptr;
    GXPDFDocument *document = page ? page->pdfDocument() : nullptr;
    return document ? document->pageCount() : 0;
}

// The order matters: the field is stored before pageCount() asks it for the document, and the
// column is built before the scroll because the scroll range comes from its height.
int MVFormCreateGotoPageWindowController::showCreateGotoPageWithActions(const std::shared_ptr<GXPDFPageField> &field,
                                                                         const std::shared_ptr<GXPDFAction> &action)
{
    if (!field)
        return -1;
    window();
    centerWindow();
    setPdfPageField(field);
    m_buttonType = 0;
    const long n = pageCount();
    // Below, the upper limit is applied first and the lower one last, so a document with no pages
    // still gives 1. With ten pages, 12 becomes 10 and 0 becomes 1.
    qint64 p = 1;
    // A destination without a page number (0, a named one) starts on page 1.
    if (action && action->isGotoAction())
        p = std::max<qint64>(1, std::min<qint64>(action->pageNum(), n));
    m_txtPageNum->setText(QString::number(p));
    buildPageColumn(n);
    scrollToY(int((p - 1) * kPagePitch));
    currGotoPageNumber();
    m_txtLabPageofNum->setText(QString::asprintf("/%ld", n));
    return runModal();
}

// Replaces the items of the last run. Each is centred in the column, (320 - 270) / 2 giving x 25,
// and page index 2 sits at y 780. The tag is the zero-based page index.
void MVFormCreateGotoPageWindowController::buildPageColumn(long n)
{
    qDeleteAll(m_items);
    m_items.clear();
    m_gotoPageView->resize(m_gotoPageView->width(), int(std::max<long>(n, 0) * kPagePitch));
    // The column is as wide as the scroll area's visible part.
    const int contentWidth = m_gotoPageView->width();
    for (long i = 0; i < n; ++i) {
        auto *item = new MVFormGotoPageViewItem(m_gotoPageView);
        item->resize(kItemWidth, kItemHeight);
        item->move((contentWidth - item->width()) / 2, int(i * kPagePitch));
        item->setGotoPageViewTag(i);
        // A child added to a parent that is already visible stays hidden until it is shown.
        item->show();
        m_items << item;
    }
}

// Sets the range itself, since setValue() clamps to the range in force, which may belong to an
// earlier column. Ten pages are 3900 high, so the range ends at 3510, the top of page ten.
void MVFormCreateGotoPageWindowController::scrollToY(int y)
{
    m_scrollView->verticalScrollBar()->setRange(0, std::max(0, m_gotoPageView->height() - kPagePitch));
    m_scrollView->verticalScrollBar()->setValue(y);
}

qint64 MVFormCreateGotoPageWindowController::gotoPageNumber() const { return pageNumberOf(m_txtPageNum->text()); }

// Finds the page in view and brings the dialog in line with it. An item counts when it covers at
// least half of the view's height, 195 of 390. Its number overwrites the text field, so a caller
// that needs the typed text must read it first. The other items drop their images, which leaves at
// most one preview in memory. With no pages the result is 1 and the text stays.
qint64 MVFormCreateGotoPageWindowController::currGotoPageNumber()
{
    const int top = m_scrollView->verticalScrollBar()->value();
    const QRect visible(0, top, m_scrollView->viewport()->width(), m_scrollView->viewport()->height());
    qint64 current = 1;
    const auto &page = m_pdfPageField ? m_pdfPageField->pdfPage() : nullptr;
    GXPDFDocument *document = page ? page->pdfDocument() : nullptr;
    for (MVFormGotoPageViewItem *item : std::as_const(m_items)) {
        const QRect shared = item->geometry().intersected(visible);
        if (!shared.isEmpty() && shared.height() * 2 >= visible.height()) {
            current = item->gotoPageViewTag() + 1;
            m_txtPageNum->setText(QString::number(current));
            // An image that is already there is kept, so repeated calls on the same page do not
            // render it again.
            if (item->showImage().isNull() && document)
                if (const auto p = document->pageAtIndex(long(item->gotoPageViewTag())))
                    item->setShowImage(p->previewImage(QSizeF(item->size())));
            item->update();
        } else if (!item->showImage().isNull()) {
            item->setShowImage(QImage());
        }
    }
    return current;
}

// Takes a typed number to the view. With ten pages, 25 gives target 10, the view moves to 3510 and
// the field then shows 10. Empty, zero and negative input goes to page 1.
void MVFormCreateGotoPageWindowController::txtPageNumValueDidChange()
{
    const long n = pageCount();
    const qint64 v = pageNumberOf(m_txtPageNum->text());
    qint64 target = 1;
    if (v <= 1)
        m_txtPageNum->setText(QStringLiteral("1"));
    else
        target = std::min<qint64>(v, n);
    // The call in the condition also rewrites the text, so the field is corrected even when no
    // scroll is needed.
    if (target != currGotoPageNumber()) {
        scrollToY(int((target - 1) * kPagePitch));
        currGotoPageNumber();
    }
}

// One event moves one page, as just the sign of the vertical delta counts. The step starts from
// the number in the text field: from page 3, a positive delta scrolls to 390, the top of page 2,
// and a negative one to 1170, the top of page 4. A null event only refreshes the view.
void MVFormCreateGotoPageWindowController::scrollWheelEnvet(QWheelEvent *event)
{
    const qint64 p = gotoPageNumber();
    const int delta = event ? event->angleDelta().y() : 0;
    if (delta > 0 && p >= 2)
        scrollToY(int((p - 2) * kPagePitch));
    else if (delta < 0 && p != pageCount())
        scrollToY(int(p * kPagePitch));
    currGotoPageNumber();
}

// Tests the text as it stands now. A number outside 1 to n brings up the message and leaves the
// dialog open.
void MVFormCreateGotoPageWindowController::clickSetLinkBtn()
{
    const long n = pageCount();
    const qint64 v = gotoPageNumber();
    if (v > n || v < 1) {
        // The translated text is used as a printf format, so a translation must keep both %d;
        // int(n) matches the second one.
        const QByteArray format
            = getLocalizedString(QStringLiteral("The value must be between %d and %d.")).toUtf8();
        const QString text = QString::asprintf(format.constData(), 1, int(n));
        // Held in the member while it runs so that rangeAlert() can reach it.
        m_alert = MVMessageBox::messageBoxMessageFirstButtonSecondButtonThirdButton(
            QString(), text, getLocalizedString(QStringLiteral("OK")), QString(), QString());
        m_alert->runModal();
        m_alert.reset();
        return;
    }
    endWithButton(1);
}

void MVFormCreateGotoPageWindowController::clickCancelBtn() { endWithButton(0); }

#include "moc_MVFormCreateGotoPageWindowController.cpp"
