#pragma once
// The title strip the page-tool dialogs and sheets draw themselves: a title
// and three picture buttons, the close button live, minimise and resize
// disabled. Dragging the strip moves its window.

#include <QFrame>

class MVImageButton;
class QDialog;
class QLabel;
class QVBoxLayout;

class MVSheetTitleBar : public QFrame {
    Q_OBJECT
public:
    static constexpr int kHeight = 24;

    explicit MVSheetTitleBar(QWidget *parent = nullptr);

    // Makes `dialog` frameless with a strip titled `title` on top; the
    // dialog's content goes into the answered layout.
    static MVSheetTitleBar *install(QDialog *dialog, const QString &title, QVBoxLayout **content);

    // Centres the window over the active window (the screen without one).
    static void centre(QWidget *window);

    MVImageButton *closeBtn() const { return m_closeBtn; }
    MVImageButton *minimizeBtn() const { return m_minimizeBtn; }
    MVImageButton *resizeBtn() const { return m_resizeBtn; }
    QLabel *toolBarTitle() const { return m_toolBarTitle; }
    void setTitle(const QString &title);

signals:
    void closeClicked();

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    MVImageButton *m_closeBtn = nullptr;
    MVImageButton *m_minimizeBtn = nullptr;
    MVImageButton *m_resizeBtn = nullptr;
    QLabel *m_toolBarTitle = nullptr;
    QPoint m_dragOffset;
    bool m_dragging = false;
};
