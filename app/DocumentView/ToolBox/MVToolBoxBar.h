#pragma once
// The tool box's tab bar: 50 × 40 tabs centred in a row, a grey line along
// the bottom. The selected tab is the one in state 0 (its pressed picture).

#include "MVView.h"

#include <QList>

class MVCustomButton;
class MVToolBoxBarDelegate;

class MVToolBoxBar : public MVView {
    Q_OBJECT
public:
    explicit MVToolBoxBar(QWidget *parent = nullptr);

    void setDelegate(MVToolBoxBarDelegate *delegate) { m_delegate = delegate; }
    MVToolBoxBarDelegate *delegate() const { return m_delegate; }
    // A negative index, or one not below the count, appends.
    void addItemAtIndexAlternateSlipTooltipsIndex(const QImage &image, const QImage &alternate, const QImage &slip,
                                                  const QString &tooltip, int index);
    MVCustomButton *itemAtIndex(int index) const { return m_buttons.value(index); }
    void removeItemAtIndex(int index);
    int countOfItems() const { return int(m_buttons.size()); }
    void selectItemAtIndex(int index);
    int selectedIndex() const;
    void clickButton(MVCustomButton *button);
    void resizeButtons();

protected:
    void didDrawRect(QPainter &p, const QRectF &rect) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    MVToolBoxBarDelegate *m_delegate = nullptr;
    QList<MVCustomButton *> m_buttons;
};
