#pragma once
// The view of a combo box: the value in a one-line editor, the arrow at the
// right, and the item menu popped from the arrow. It never writes the model:
// the page view commits the editor's value when the field loses the focus,
// or at once after a choice when the field commits on selection.

#include "MVFieldBaseView.h"

#include "form/GXPDFField.h"

#include <QStringList>

#include <memory>

class MVFieldTextScrollView;
class MVFieldTextView;
class MVFormFormateMgr;
class QMenu;

class MVFieldComboBoxView : public MVFieldBaseView {
public:
    using MVFieldBaseView::MVFieldBaseView;
    ~MVFieldComboBoxView() override;

    void initWithPageField(const std::shared_ptr<GXPDFPageField> &field) override;
    bool drawsContent() const override { return true; }
    qint64 formType() const override { return GXPDFPageFieldKindComboBox; }

    // Items: the last one added becomes the value for the moment.
    void setRowObjects(const QStringList &items);
    void addRowObjects(const QStringList &items);
    void addRowObject(const QString &item) { addRowObjects({item}); }
    QStringList rowObjects() const { return m_listData; }
    void setSelectedItemAtIndex(qsizetype index);
    qsizetype indexOfSelectedItem() const;

    void setStringValue(const QString &value);
    QString stringValue() const;
    QString displayStringValue() const;
    MVFieldTextView *formTextView() const;
    MVFieldTextScrollView *scrollTextView() const { return m_scrollView; }
    // The saved look is shown in place of the upright editor (a field turned
    // against its page, not being filled in).
    bool showsTurnedLook() const;

    QFont textFont() const override;
    void setTextFont(const QFont &font) override;
    QFont textFontWithScale() const;
    QColor textColor() const;
    void setTextColor(const QColor &color);
    void setAllowEditStringValue(bool on);
    bool allowEditStringValue() const { return m_allowEdit; }
    void setAutoSortListBox(bool on) { m_autoSortList = on; }
    void setTextFormateMgr(const std::shared_ptr<MVFormFormateMgr> &mgr);
    std::shared_ptr<MVFormFormateMgr> textFormateMgr() const;
    void setFieldEnabled(bool on) override;

    double triangleLength() const { return m_triangleLength; }
    // The editor's box: the inner rectangle less the arrow's room.
    QRectF scrollTextViewRect();
    QRectF arrowRect() const;
    // Where the menu's top-left corner goes: below the field, or above it when the page has no room.
    QPointF menuPoint(double menuHeight) const;

    // Pops the item menu and returns when it closed.
    void popItems();
    // The menu's choice of an item.
    void selectMenu(qsizetype index);
    // The menu while it is open (tests close it), else null.
    QMenu *openMenu() const { return m_openMenu; }

    QVariantMap graphicDictionary() const override;

protected:
    void makeFirstResponder() override;
    void removeFirstResponder() override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void observeEditor();
    void updateCanInputText();

    QStringList m_listData;
    MVFieldTextScrollView *m_scrollView = nullptr;
    double m_triangleLength = 10;
    QRectF m_preFrame;
    bool m_autoSortList = false;
    bool m_allowEdit = true;
    QMenu *m_openMenu = nullptr;
    QImage m_turnedLook;
};
