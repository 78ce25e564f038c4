#pragma once
// The view of a list box: the field's items in a one-column table, one row
// or several selected as the field allows. It never writes the model: the
// page view stores the selected rows when the field loses the focus, or at
// once after a click when the field commits on selection.

#include "MVFieldBaseView.h"

#include "form/GXPDFField.h"

#include <QStringList>

#include <memory>

class MVFieldListBoxScrollView;
class MVFieldTableView;
class QStandardItemModel;

class MVFieldListBoxView : public MVFieldBaseView {
public:
    using MVFieldBaseView::MVFieldBaseView;
    ~MVFieldListBoxView() override;

    void initWithPageField(const std::shared_ptr<GXPDFPageField> &field) override;
    bool drawsContent() const override { return true; }
    qint64 formType() const override { return GXPDFPageFieldKindListBox; }

    // Items: the last row is selected for the moment.
    void setRowObjects(const QStringList &items);
    void addRowObjects(const QStringList &items);
    void addRowObject(const QString &item) { addRowObjects({item}); }
    QStringList rowObjects() const { return m_listData; }

    // Exactly these rows, each scrolled into view in ascending order.
    void setSelectItems(const QList<qint64> &rows);
    // The selected rows, ascending.
    QList<quint64> selectedRowNumbers() const;
    void setAllowMultiSelect(bool on);
    bool allowMultiSelect() const;
    void setAutoSortListBox(bool on) { m_autoSortList = on; }

    QFont textFont() const override;
    void setTextFont(const QFont &font) override;
    QFont textFontWithScale() const;
    QColor textColor() const { return m_textColor; }
    void setTextColor(const QColor &color);
    // The font fitted to the widest item when the size is automatic; rows the font's height.
    void autoReszieFont();
    int rowHeight() const;

    MVFieldTableView *tableView() const;
    MVFieldListBoxScrollView *scrollView() const { return m_scrollView; }
    void updateScroller();
    // The saved look is shown in place of the upright table (a field turned
    // against its page, not being filled in).
    bool showsTurnedLook() const;

    QVariantMap graphicDictionary() const override;

protected:
    void makeFirstResponder() override;
    void removeFirstResponder() override;
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void makeTable();
    void observeTable();
    void reloadData();
    void textViewEnterKeyDown(const QVariantMap &info);
    void tableViewSelectionItemDidClicked();
    void placeScrollView();

    QStringList m_listData;
    MVFieldListBoxScrollView *m_scrollView = nullptr;
    QStandardItemModel *m_model = nullptr;
    QFont m_cellFont;
    QColor m_textColor = Qt::black;
    bool m_autoSortList = false;
    QImage m_turnedLook;
};
