#pragma once
// One row of the outline: expand arrow, icon and title, indented by its level.
// The title doubles as the rename editor.

#include <QWidget>

class MVBookmarkViewCellDelegate;
class QLabel;
class QLineEdit;

class MVBookmarkViewCell : public QWidget {
    Q_OBJECT
public:
    explicit MVBookmarkViewCell(QWidget *parent = nullptr);

    void setDelegate(MVBookmarkViewCellDelegate *delegate) { m_delegate = delegate; }
    MVBookmarkViewCellDelegate *delegate() const { return m_delegate; }

    void reset();
    void resize();
    void setTitle(const QString &title);
    QString title() const { return m_title; }
    QRectF arrowArea() const;
    QRect titleFrame() const;
    QString iconName() const { return m_iconName; }
    QString arrowName() const { return m_arrowName; }
    QLineEdit *textField() const { return m_textField; }
    bool isEditing() const { return m_editing; }
    void startEdit();
    void closeEdit();
    // The title editor ended (Return, Tab, focus lost).
    void controlTextDidEndEditing();

    // The outline sizes rows; the cell asks for nothing.
    QSize sizeHint() const override { return QSize(0, 0); }
    QSize minimumSizeHint() const override { return QSize(0, 0); }

    static QColor colorWithRedGreenBlue(int red, int green, int blue);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void showTitle();

    MVBookmarkViewCellDelegate *m_delegate = nullptr;
    QLabel *m_iconImageView = nullptr;
    QLabel *m_arrowImageView = nullptr;
    QLineEdit *m_textField = nullptr;
    QString m_title;
    QString m_iconName = QStringLiteral("bookmark_1");
    QString m_arrowName = QStringLiteral("bookmark_open_on");
    double m_pictureSide = -1;
    bool m_editing = false;
};
