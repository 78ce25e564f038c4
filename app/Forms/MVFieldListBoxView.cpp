#include "MVFieldListBoxView.h"

#include "MVFieldCoverView.h"
#include "MVFieldListBoxScrollView.h"
#include "MVFieldTableView.h"
#include "MVFieldText.h"
#include "MVFieldTextView.h"
#include "MVFormConstants.h"

#include "annotation/GXPDFAP.h"
#include "annotation/GXPDFAppearance.h"
#include "document/GXPDFDocSecurity.h"
#include "document/GXPDFDocument.h"
#include "form/GXPDFChoiceItem.h"
#include "form/GXPDFFieldGraphic.h"
#include "form/GXPDFPageField.h"
#include "localization/MVLocalization.h"
#include "notifications/NotificationCenter.h"
#include "page/GXPDFPage.h"

#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QStandardItemModel>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kListMinFontSize = 4.0;
constexpr double kListMaxFontSize = 12.0;

} // namespace

MVFieldListBoxView::~MVFieldListBoxView()
{
    if (m_scrollView)
        cocoa::NotificationCenter::defaultCenter().removeObserver(this);
}

MVFieldTableView *MVFieldListBoxView::tableView() const { return m_scrollView ? m_scrollView->tableView() : nullptr; }

void MVFieldListBoxView::makeTable()
{
    m_scrollView = new MVFieldListBoxScrollView(this);
    m_model = new QStandardItemModel(0, 1, this);
    MVFieldTableView *table = tableView();
    table->setModel(m_model);
    table->setClickPermission([this] {
        // Filling alone is what a list box needs, as every other field kind.
        const auto field = pdfPageField();
        const auto page = field ? field->pdfPage() : nullptr;
        GXPDFDocument *document = page ? page->pdfDocument() : nullptr;
        if (!document)
            return true;
        const auto security =
            document->originalDocSecurity() ? document->originalDocSecurity() : document->docSecurity();
        return !security || security->canFillForm();
    });
    m_scrollView->show();
}

void MVFieldListBoxView::initWithPageField(const std::shared_ptr<GXPDFPageField> &field)
{
    MVFieldBaseView::initWithPageField(field);
    if (!field)
        return;
    m_listData.clear();
    if (!m_scrollView)
        makeTable();
    placeScrollView();
    if (MVFieldCoverView *cover = coverView())
        cover->raise();
    QStringList items;
    for (const auto &item : field->items())
        items.append(item ? item->projectID() : QString());
    setRowObjects(items);
    setAutoSortListBox(field->isSort());
    setAllowMultiSelect(field->isMultiSelect());
    setSelectItems(field->selectedItems().value_or(QList<qint64>()));

    m_textColor = field->fontColor().isValid() ? field->fontColor() : QColor(Qt::black);
    const auto [name, size] = field->fontNameAndSize();
    const auto doc = field->pdfPage() ? field->pdfPage()->pdfDocument() : nullptr;
    const double pageSize = size * (doc ? doc->scale() : 1);
    QFont font = name.isEmpty() ? textFont() : QFont(name);
    font.setPointSizeF(pageSize > 0 ? pageSize : 12);
    setTextFont(font);
    observeTable();
    updateScroller();
    field->setGraphicInfo(graphicDictionary());
    field->setResizeFontSize(MVFieldText::fontSize(textFont()));
    // Opening a form never rewrites the appearance the file holds.
    const auto ap = field->fieldAP();
    const auto appearance = ap ? ap->appearance() : nullptr;
    if (!appearance || !appearance->appearance(0))
        field->updateAppearance();
    // Turned against its page, the field shows its saved look until it is
    // filled in; the table is upright.
    m_turnedLook = turnedAppearanceImage();
    const MVFieldTableView *table = tableView();
    m_scrollView->setVisible(m_turnedLook.isNull() || (table && table->hasFocus()));
}

bool MVFieldListBoxView::showsTurnedLook() const
{
    return !m_turnedLook.isNull() && m_scrollView && m_scrollView->isHidden();
}

void MVFieldListBoxView::observeTable()
{
    auto &centre = cocoa::NotificationCenter::defaultCenter();
    centre.removeObserver(this);
    MVFieldTableView *table = tableView();
    const auto info = [this](const cocoa::Notification &n, const QString &key) {
        QVariantMap out{{MVFormViewKey, QVariant::fromValue(QPointer<MVFieldBaseView>(this))}};
        out.insert(key, n.userInfo.value(key));
        return out;
    };
    centre.addObserver(this, MVFormViewMouseDownEvent, [this, info](const cocoa::Notification &n) {
        if (delegate() && isFieldEnabled())
            delegate()->formViewMouseDownOnPreviewMode(info(n, MVFormMouseEventKey));
    }, table);
    centre.addObserver(this, MVFormViewMouseUpEvent, [this, info](const cocoa::Notification &n) {
        if (!delegate() || !isFieldEnabled())
            return;
        const QPointer<MVFieldListBoxView> self(this);
        delegate()->formViewMouseUpOnPreviewMode(info(n, MVFormMouseEventKey));
        if (self)
            tableViewSelectionItemDidClicked();
    }, table);
    centre.addObserver(this, MVFormViewRightMouseDownEvent, [this, info](const cocoa::Notification &n) {
        if (delegate() && isFieldEnabled() && isOnPreviewMode())
            delegate()->formViewRightMouseDownOnPreviewMode(info(n, MVFormMouseEventKey));
    }, table);
    centre.addObserver(this, MVFormViewKeyDownEvent, [this, info](const cocoa::Notification &n) {
        if (isFieldEnabled())
            textViewEnterKeyDown(info(n, MVFormViewKeyDownEvent));
    }, table);
}

void MVFieldListBoxView::textViewEnterKeyDown(const QVariantMap &info)
{
    const MVFormEventRef ref = info.value(MVFormViewKeyDownEvent).value<MVFormEventRef>();
    const auto *key = dynamic_cast<const QKeyEvent *>(ref.get());
    const qint64 count = m_listData.size();
    if (key && count > 0 && !readOnlyOnPreviewMode()) {
        const QList<quint64> rows = selectedRowNumbers();
        const qint64 last = rows.isEmpty() ? -1 : qint64(rows.last());
        qint64 row = -2;
        switch (key->key()) {
        case Qt::Key_Up: row = last < 0 ? 0 : std::max<qint64>(0, last - 1); break;
        case Qt::Key_Down: row = last < 0 ? 0 : std::min(count - 1, last + 1); break;
        case Qt::Key_Left: row = 0; break;
        case Qt::Key_Right: row = count - 1; break;
        default: break;
        }
        if (row >= 0)
            setSelectItems({row});
    }
    if (delegate())
        delegate()->formViewCommonKeyDownOnPreviewMode(info);
}

void MVFieldListBoxView::tableViewSelectionItemDidClicked()
{
    if (isOnEditMode() || !delegate())
        return;
    QList<qsizetype> rows;
    for (quint64 r : selectedRowNumbers())
        rows.append(qsizetype(r));
    delegate()->listBoxSelectedItemClickedOnPreviewMode(
        {{MVFormViewKey, QVariant::fromValue(QPointer<MVFieldBaseView>(this))},
         {MVFormViewListSelectedChangedEvent, QVariant::fromValue(rows)}});
}

void MVFieldListBoxView::reloadData()
{
    if (!m_model)
        return;
    // Restyling the rows (font, colour) keeps the rows the reader chose.
    QList<qint64> chosen;
    for (quint64 r : selectedRowNumbers())
        chosen.append(qint64(r));
    m_model->setRowCount(0);
    for (const QString &text : m_listData) {
        auto *item = new QStandardItem(text);
        item->setEditable(false);
        item->setFont(m_cellFont);
        item->setForeground(m_textColor);
        m_model->appendRow(item);
    }
    const int h = rowHeight();
    MVFieldTableView *table = tableView();
    table->verticalHeader()->setMinimumSectionSize(1);
    table->verticalHeader()->setDefaultSectionSize(h);
    for (int r = 0; r < m_model->rowCount(); ++r)
        table->setRowHeight(r, h);
    m_scrollView->layoutTable();
    if (!chosen.isEmpty())
        setSelectItems(chosen);
}

void MVFieldListBoxView::setRowObjects(const QStringList &items)
{
    m_listData.clear();
    addRowObjects(items);
}

void MVFieldListBoxView::addRowObjects(const QStringList &items)
{
    m_listData += items;
    autoReszieFont();
    reloadData();
    if (!m_listData.isEmpty())
        setSelectItems({qint64(m_listData.size() - 1)});
}

void MVFieldListBoxView::setSelectItems(const QList<qint64> &rows)
{
    MVFieldTableView *table = tableView();
    if (!table || !table->selectionModel())
        return;
    QItemSelection selection;
    QList<qint64> sorted = rows;
    std::sort(sorted.begin(), sorted.end());
    for (qint64 r : sorted)
        if (r >= 0 && r < m_model->rowCount())
            selection.select(m_model->index(int(r), 0), m_model->index(int(r), 0));
    table->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    for (qint64 r : sorted)
        if (r >= 0 && r < m_model->rowCount())
            m_scrollView->ensureVisible(0, int(r) * rowHeight() + rowHeight() / 2, 0, rowHeight() / 2);
}

QList<quint64> MVFieldListBoxView::selectedRowNumbers() const
{
    QList<quint64> out;
    MVFieldTableView *table = tableView();
    if (!table || !table->selectionModel())
        return out;
    for (const QModelIndex &i : table->selectionModel()->selectedRows())
        out.append(quint64(i.row()));
    std::sort(out.begin(), out.end());
    return out;
}

void MVFieldListBoxView::setAllowMultiSelect(bool on)
{
    if (MVFieldTableView *table = tableView())
        table->setSelectionMode(on ? QAbstractItemView::ExtendedSelection : QAbstractItemView::SingleSelection);
}

bool MVFieldListBoxView::allowMultiSelect() const
{
    const MVFieldTableView *table = tableView();
    return table && table->selectionMode() == QAbstractItemView::ExtendedSelection;
}

QFont MVFieldListBoxView::textFont() const
{
    QFont f = m_cellFont;
    const double k = scaleWith72DPI();
    if (k > 0)
        f.setPointSizeF(MVFieldText::fontSize(f) / k);
    return f;
}

void MVFieldListBoxView::setTextFont(const QFont &font)
{
    QFont shown(font);
    shown.setPointSizeF(MVFieldText::fontSize(font) * scaleWith72DPI());
    m_cellFont = shown;
    autoReszieFont();
    reloadData();
}

QFont MVFieldListBoxView::textFontWithScale() const { return m_cellFont; }

void MVFieldListBoxView::setTextColor(const QColor &color)
{
    m_textColor = color;
    reloadData();
}

void MVFieldListBoxView::autoReszieFont()
{
    if (!needsAutoResizeFont() || m_listData.isEmpty())
        return;
    qsizetype widest = 0;
    double widestWidth = -1;
    for (qsizetype i = 0; i < m_listData.size(); ++i) {
        const double w = std::floor(MVFieldText::sizeOfStringAndFont(m_listData.at(i), m_cellFont).width());
        if (w > widestWidth) {
            widest = i;
            widestWidth = w;
        }
    }
    const double size = MVFieldText::autoResizeFontSizeWithSingleLineStringAndFontAndInputBoxSizeMinFontSizeMaxFontSize(
        m_listData.at(widest), m_cellFont, QSizeF(innerFrame().width(), 10000000), kListMinFontSize,
        kListMaxFontSize);
    if (size > 0)
        m_cellFont.setPointSizeF(size);
}

int MVFieldListBoxView::rowHeight() const { return int(std::lround(MVFieldText::heightOfFont(m_cellFont))); }

void MVFieldListBoxView::updateScroller()
{
    if (!m_scrollView)
        return;
    m_scrollView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    const bool scroller = isOnPreviewMode() && needSelectViewOnPreviewMode();
    m_scrollView->setVerticalScrollBarPolicy(scroller ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    m_scrollView->layoutTable();
}

void MVFieldListBoxView::makeFirstResponder()
{
    if (m_scrollView)
        m_scrollView->show();
    updateScroller();
    if (MVFieldTableView *table = tableView(); table && !table->hasFocus())
        table->setFocus(Qt::OtherFocusReason);
}

void MVFieldListBoxView::removeFirstResponder()
{
    updateScroller();
    if (MVFieldTableView *table = tableView(); table && table->hasFocus())
        table->clearFocus();
    if (m_scrollView && !m_turnedLook.isNull())
        m_scrollView->hide();
}

void MVFieldListBoxView::placeScrollView()
{
    if (m_scrollView)
        m_scrollView->setGeometry(graphicCreator().innerRect().toAlignedRect());
}

void MVFieldListBoxView::resizeEvent(QResizeEvent *event)
{
    MVFieldBaseView::resizeEvent(event);
    placeScrollView();
}

void MVFieldListBoxView::paintEvent(QPaintEvent *event)
{
    MVFieldBaseView::paintEvent(event);
    if (showsTurnedLook()) {
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform);
        p.drawImage(borderFrame(), m_turnedLook);
        return;
    }
    if (m_scrollView && m_scrollView->size() != innerFrame().size().toSize()) {
        placeScrollView();
        autoReszieFont();
        reloadData();
    }
}

QVariantMap MVFieldListBoxView::graphicDictionary() const
{
    QVariantMap out = MVFieldBaseView::graphicDictionary();
    if (!m_scrollView)
        return out;
    out.insert(GXPDFFieldTextFont, textFontWithScale());
    out.insert(GXPDFFieldTextColor, m_textColor);
    const QRectF inner = const_cast<MVFieldListBoxView *>(this)->graphicCreator().innerRect();
    const int h = rowHeight();
    const double top = m_scrollView->verticalScrollBar() ? m_scrollView->verticalScrollBar()->value() : 0;
    // The table's visible rectangle, in the table's own coordinates.
    const QRectF visible(0, top, inner.width(), inner.height());
    const double d = visible.y() - inner.y();
    const double rowWidth = m_scrollView->viewport()->width();
    const auto rowRect = [&](qint64 r) { return QRectF(0, double(r) * h, rowWidth, h); };
    QVariantList selections;
    for (quint64 r : selectedRowNumbers()) {
        const QRectF row = rowRect(qint64(r));
        selections.append(QRectF(std::max(row.x(), inner.x()), row.y() - d, std::max(inner.width(), row.width()),
                                 row.height()));
    }
    if (!selections.isEmpty())
        out.insert(GXPDFFieldListBoxSelectRegions, selections);
    QStringList texts;
    QVariantList regions;
    for (qint64 r = 0; r < m_listData.size() && h > 0; ++r) {
        const QRectF row = rowRect(r);
        if (!row.intersects(visible))
            continue;
        const QString text = m_listData.at(r);
        const QSizeF s = MVFieldText::sizeOfStringAndFont(text, textFontWithScale());
        texts.append(text);
        regions.append(QRectF(inner.x() + 4 + row.x(), row.y() - d + 2 + std::abs(row.height() - s.height()) / 2,
                              row.width(), row.height()));
    }
    if (!texts.isEmpty()) {
        out.insert(GXPDFFieldListBoxVisableStrings, texts);
        out.insert(GXPDFFieldListBoxVisableRegions, regions);
    }
    return out;
}
