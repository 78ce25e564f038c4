#pragma once
// The icon chooser's preview: the picture centred on white, scaled down to
// fit, and a drop target for one image file.

#include <QImage>
#include <QStringList>
#include <QWidget>

class MVFormImageViewDelegate;

class MVFormImageView : public QWidget {
    Q_OBJECT
public:
    explicit MVFormImageView(QWidget *parent = nullptr);
    ~MVFormImageView() override;

    void setDelegate(MVFormImageViewDelegate *delegate) { m_delegate = delegate; }
    MVFormImageViewDelegate *delegate() const { return m_delegate; }

    void setImage(const QImage &image);
    QImage image() const { return m_image; }

    // Extensions a drop takes, compared in lower case.
    static const QStringList &dropExtensions();
    // The one local file a drop of these URLs would take; empty when refused.
    static QString acceptedDropPath(const QList<QUrl> &urls);
    // Algorithm of a drop: the image of the file, shown, and the delegate told.
    bool performDropOfURLs(const QList<QUrl> &urls);

protected:
    void paintEvent(QPaintEvent *e) override;
    void dragEnterEvent(QDragEnterEvent *e) override;
    void dragMoveEvent(QDragMoveEvent *e) override;
    void dropEvent(QDropEvent *e) override;

private:
    MVFormImageViewDelegate *m_delegate = nullptr;
    QImage m_image;
};
