// The tile's two option pop-ups: output format and page range, the custom
// range typed as text, and handing a choice to every file.

#include "DVFileItemView.h"

#include "DVFileItemViewDelegate.h"
#include "DVOptionView.h"

#include "Controls/Converter/DVCustomBox.h"
#include "Controls/DVCustomButton.h"
#include "localization/MVLocalization.h"
#include "transmute/DVFileItem.h"

#include <QLineEdit>
#include <QMenu>

#include <algorithm>

namespace {

// The one output format that also carries an image format; setFormatWith stores the second value
// only for it.
constexpr int kImageFormat = 9;

QString customPlaceholder()
{
    return getLocalizedString(QStringLiteral("Customize(e.g. 1,5,7-9,10)"));
}

// Leading spaces skipped, digits up to the first other character, 0 without
// any. A number too large for the type saturates: beyond every document, it
// is clipped away with the pages past the end.
uint64_t readNumber(const QString &text)
{
    // One below the maximum, so that a range from 0 to a saturated number has a length, hi - lo +
    // 1, that still fits instead of wrapping to 0.
    constexpr uint64_t kBeyond = UINT64_MAX - 1;
    qsizetype i = 0;
    while (i < text.size() && text.at(i).isSpace())
        ++i;
    uint64_t value = 0;
    for (; i < text.size() && text.at(i) >= QLatin1Char('0') && text.at(i) <= QLatin1Char('9'); ++i) {
        const uint64_t digit = uint64_t(text.at(i).unicode() - '0');
        // The test comes before the multiplication, because afterwards the overflow could no
        // longer be seen. Once saturated, the value stays there for all further digits.
        value = value > (kBeyond - digit) / 10 ? kBeyond : value * 10 + digit;
    }
    return value;
}

QString trimmed(QString piece, QChar mark)
{
    while (piece.startsWith(mark))
        piece.remove(0, 1);
    while (piece.endsWith(mark))
        piece.chop(1);
    return piece;
}

// The pages 1 to count that the set holds, range by range.
cocoa::IndexSet clipped(const cocoa::IndexSet &pages, long count)
{
    cocoa::IndexSet inside;
    if (count < 1)
        return inside;
    for (const auto &[first, last] : pages.ranges()) {
        // With 10 pages, 0-12 becomes 1-10, while 15-20 gives lo 15 and hi 10 and is dropped.
        const uint64_t lo = std::max<uint64_t>(first, 1), hi = std::min<uint64_t>(last, uint64_t(count));
        if (lo <= hi)
            inside.addIndexesInRange(lo, hi - lo + 1);
    }
    return inside;
}

// Every second page from `first` up to count.
cocoa::IndexSet everyOther(uint64_t first, long count)
{
    cocoa::IndexSet pages;
    // With 7 pages, starting at 2 gives 2, 4, 6 and starting at 1 gives 1, 3, 5, 7. The sign of
    // count is tested before the cast, which would turn a negative count into a huge one.
    for (uint64_t page = first; count > 0 && page <= uint64_t(count); page += 2)
        pages.addIndex(page);
    return pages;
}

cocoa::IndexSet pagesOfKind(long kind, long count)
{
    // A custom kind has no set of its own here and falls to the empty default; its pages come from
    // the typed text.
    switch (kind) {
    case DVFileItemView::AllPages:
        return count > 0 ? cocoa::IndexSet::indexSetWithIndexesInRange(1, uint64_t(count)) : cocoa::IndexSet();
    case DVFileItemView::EvenPages: return everyOther(2, count);
    case DVFileItemView::OddPages: return everyOther(1, count);
    default: return {};
    }
}

} // namespace

DVOptionView *DVFileItemView::formatOptionView()
{
    // Built on first use. Elsewhere a null m_formatOptionView means that the pop-up was never
    // needed, so it is tested there without being created.
    if (!m_formatOptionView) {
        m_formatOptionView = DVOptionView::optionViewOwner(m_optionBox->rect(), m_optionBox);
        QMenu *menu = DVOptionView::formatMenu();
        DVOptionView::reassignMenuTargetTarget(menu, this);
        m_formatOptionView->setOptionMenu(menu);
        m_formatOptionView->hide();
        m_formatOptionView->setDelegate(this);
    }
    return m_formatOptionView;
}

DVOptionView *DVFileItemView::paginationOptionView()
{
    if (!m_paginationOptionView) {
        m_paginationOptionView = DVOptionView::optionViewOwner(m_optionBox->rect(), m_optionBox);
        QMenu *menu = DVOptionView::paginationMenu();
        DVOptionView::reassignMenuTargetTarget(menu, this);
        // An empty menu yields a null action and is left as it is. Without a file the title says 0
        // pages until retitleAllPages corrects it.
        if (QAction *all = menu->actions().value(0))
            all->setText(getLocalizedString(QStringLiteral("All Pages (%ld)"))
                             .replace(QStringLiteral("%ld"), QString::number(m_fileItem ? m_fileItem->pageCount() : 0)));
        m_paginationOptionView->setOptionMenu(menu);
        m_paginationOptionView->hide();
        m_paginationOptionView->setDelegate(this);
        QLineEdit *field = m_paginationOptionView->optionTextField();
        // Return arrives through this connection, the focus leaving through the event filter; both
        // end in textDidEndEditing, which hands the range field on to customRangeEnded.
        connect(field, &QLineEdit::returnPressed, this, [this, field] { textDidEndEditing(field); });
        field->installEventFilter(this);
    }
    return m_paginationOptionView;
}

void DVFileItemView::retitleAllPages()
{
    // Creates the pop-up if necessary. A file must be set, since its page count is read without a
    // check.
    DVOptionView *view = paginationOptionView();
    for (QAction *item : view->optionMenu()->actions())
        if (DVOptionView::tagOfItem(item) == AllPages)
            item->setText(getLocalizedString(QStringLiteral("All Pages (%ld)"))
                              .replace(QStringLiteral("%ld"), QString::number(m_fileItem->pageCount())));
    view->resignMenuItemViews();
}

void DVFileItemView::setFormatWith(int format, int imageFormat)
{
    // Only a Normal tile goes on, which also guarantees a file item, because displayState reports
    // Damaged without one.
    if (displayState() != Normal)
        return;
    const QImage picture = imageWithFormat(format);
    setButtonImageImageAlterImageSlipImage(m_optionButton, picture, picture, picture);
    formatOptionView()->selectTag(format);
    m_fileItem->setOutFormat(format);
    if (format == kImageFormat)
        m_fileItem->setImageFormat(imageFormat);
}

void DVFileItemView::setPaginationPageIndexes(long kind, const cocoa::IndexSet &pageIndexes)
{
    DVOptionView *view = paginationOptionView();
    // Closed first for every kind, even on a tile that is not Normal; only the custom branch opens
    // it again.
    view->setTextFieldEditable(false);
    if (displayState() != Normal)
        return;
    const long count = m_fileItem->pageCount();
    switch (kind) {
    case AllPages:
    case EvenPages:
    case OddPages:
        m_paginationFormat = kind;
        // The passed set is ignored for these three kinds; the pages are worked out from this
        // file's own count, so the same kind fits files of different lengths.
        m_fileItem->setPageIndexes(pagesOfKind(kind, count));
        view->selectTag(int(kind));
        break;
    case CustomPages: {
        // The clipped set is also written back as text: typing 3-20 for a file of 10 pages leaves
        // 3-10 in the field.
        const cocoa::IndexSet pages = clipped(pageIndexes, count);
        m_paginationFormat = kind;
        m_fileItem->setPageIndexes(pages);
        view->selectTag(int(kind));
        view->setTextFieldEditable(true);
        view->optionTextField()->setText(stringWithPageIndexes(pages));
        if (pages.isEmpty())
            view->optionTextField()->setPlaceholderText(customPlaceholder());
        break;
    }
    default:
        // An unknown kind leaves the item's pages, the menu selection and the button title
        // unchanged.
        return;
    }
    setPageCountButtonTitle(long(m_fileItem->pageIndexes().count()));
}

void DVFileItemView::statusReset()
{
    // Called after a choice from either menu. The open button goes too, since it belongs to status
    // 1 only.
    if (m_fileItem->status() != 0) {
        m_fileItem->setStatus(0);
        m_openButton->hide();
    }
}

void DVFileItemView::menuItemAction(QAction *item)
{
    if (!m_fileItem || !item)
        return;
    const int tag = DVOptionView::tagOfItem(item);
    // A tag is a format in one menu and a page kind in the other, so the menu that holds the item
    // decides how it is read.
    if (m_formatOptionView && m_formatOptionView->optionMenu()->actions().contains(item)) {
        m_formatOptionView->setFocus(Qt::OtherFocusReason);
        m_fileItem->setOutFormat(tag);
        const QImage picture = imageWithFormat(tag);
        setButtonImageImageAlterImageSlipImage(m_optionButton, picture, picture, picture);
        statusReset();
        return;
    }
    if (!m_paginationOptionView || !m_paginationOptionView->optionMenu()->actions().contains(item))
        return;
    // Stored before the focus moves: if the range field loses it on the next line,
    // customRangeEnded sees the new kind and does not overwrite the pages with the old text.
    m_paginationFormat = tag;
    m_paginationOptionView->setFocus(Qt::OtherFocusReason);
    m_paginationOptionView->setTextFieldEditable(tag == CustomPages);
    if (tag == CustomPages) {
        // The set stays until the typing ends.
        QLineEdit *field = m_paginationOptionView->optionTextField();
        field->clear();
        field->setPlaceholderText(customPlaceholder());
        field->setFocus(Qt::OtherFocusReason);
    } else {
        m_fileItem->setPageIndexes(pagesOfKind(tag, m_fileItem->pageCount()));
    }
    // For the custom kind this still shows the previous count, until the typing ends.
    setPageCountButtonTitle(long(m_fileItem->pageIndexes().count()));
    statusReset();
}

void DVFileItemView::customRangeEnded()
{
    // Leaving the field after another kind was chosen must not bring the typed range back.
    if (m_paginationFormat != CustomPages || !m_paginationOptionView)
        return;
    setPaginationPageIndexes(CustomPages, pageIndexesWithString(m_paginationOptionView->optionTextField()->text()));
}

void DVFileItemView::optionViewApplyToAll(DVOptionView *view, bool applyToAll)
{
    // Unticking passes nothing on; files already changed keep their settings.
    if (!applyToAll || !m_fileItem || !m_delegate)
        return;
    if (view == m_paginationOptionView)
        m_delegate->fileItemViewPageCountShouldApplyToAllPageIndexes(this, view->selectedTag(),
                                                                     m_fileItem->pageIndexes());
    else if (view == m_formatOptionView)
        m_delegate->fileItemViewFormatShouldApplyToAll(this, m_fileItem->outFormat());
}

QString DVFileItemView::stringWithPageIndexes(const cocoa::IndexSet &pageIndexes)
{
    QStringList runs;
    // The single pages 1 and 5 and the range 7 to 9 become "1,5,7-9", the form that
    // pageIndexesWithString reads.
    for (const auto &[first, last] : pageIndexes.ranges())
        runs.append(first == last ? QString::number(first) : QStringLiteral("%1-%2").arg(first).arg(last));
    return runs.join(QLatin1Char(','));
}

cocoa::IndexSet DVFileItemView::pageIndexesWithString(const QString &text)
{
    cocoa::IndexSet pages;
    for (const QString &raw : text.split(QLatin1Char(','))) {
        const QString piece = trimmed(raw, QLatin1Char(','));
        if (!piece.contains(QLatin1Char('-'))) {
            // An empty or non-numeric piece reads as 0. The set may thus hold 0 here;
            // setPaginationPageIndexes clips it away, and an empty field ends as an empty set.
            pages.addIndex(readNumber(piece));
            continue;
        }
        // Starting values that the first number replaces. The smallest and largest parts bound the
        // range, so 9-7 gives 7 to 9, and "5-" gives 0 to 5, clipped later to 1 to 5.
        uint64_t lo = UINT64_MAX, hi = 0;
        for (const QString &part : piece.split(QLatin1Char('-'))) {
            const uint64_t n = readNumber(trimmed(part, QLatin1Char('-')));
            lo = std::min(lo, n);
            hi = std::max(hi, n);
        }
        pages.addIndexesInRange(lo, hi - lo + 1);
    }
    return pages;
}
