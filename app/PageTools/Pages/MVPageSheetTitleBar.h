#pragma once
// The title strip that the page sheets draw themselves: the title in the
// middle and three picture buttons at the left, of which only close works.
// The rotate, crop and decoration sheets use it as well.

#include <QFrame>

class MVImageButton;
class QLabel;

class MVPageSheetTitleBar : public QFrame {
    Q_OBJECT
public:
    static constexpr int kHeight = 24;

    explicit MVPageSheetTitleBar(QWidget *parent = nullptr);

    QLabel *toolBarTitle() const { return m_toolBarTitle; }
    MVImageButton *closeBtn() const { return m_closeBtn; }
    MVImageButton *minimizeBtn() const { return m_minimizeBtn; }
    MVImageButton *resizeBtn() const { return m_resizeBtn; }
    void setTitle(const QString &title);

signals:
    void closeClicked();

protected:
    void resizeEvent(QResizeEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    QLabel *m_toolBarTitle = nullptr;
    MVImageButton *m_closeBtn = nullptr;
    MVImageButton *m_minimizeBtn = nullptr;
    MVImageButton *m_resizeBtn = nullptr;
    QPoint m_pressOffset;
};
