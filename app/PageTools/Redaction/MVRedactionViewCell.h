#pragma once
// The row view of one Search & Redact row: expand button, check box and
// title, placed by the row's level, with the dashed tree lines drawn left
// of them.

#include <QWidget>

class MVRedactionItem;
class QAbstractButton;
class QLabel;

class MVRedactionViewCell : public QWidget {
    Q_OBJECT
public:
    explicit MVRedactionViewCell(QWidget *parent = nullptr);

    void setItem(MVRedactionItem *item);
    MVRedactionItem *item() const { return m_item; }
    // Reads the item's title, state and level again.
    void refresh();

    bool checked() const;
    bool canExpand() const;
    bool expanded() const;
    QAbstractButton *expandButton() const { return m_expandButton; }
    QAbstractButton *selectButton() const { return m_selectButton; }
    QLabel *textField() const { return m_textField; }

protected:
    void resizeEvent(QResizeEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void resize();

    MVRedactionItem *m_item = nullptr;
    QAbstractButton *m_expandButton = nullptr;
    QAbstractButton *m_selectButton = nullptr;
    QLabel *m_textField = nullptr;
};
