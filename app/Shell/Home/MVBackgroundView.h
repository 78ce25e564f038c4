#pragma once
// The dotted backdrop of the Home tab. PDF files (the document types of the
// information property list) dropped on it open one after another, each
// on a later turn of the main loop, in drop order; nothing opens while a
// modal window runs.

#include <QImage>
#include <QStringList>
#include <QWidget>

#include <functional>

class MVBackgroundView : public QWidget {
    Q_OBJECT
public:
    explicit MVBackgroundView(QWidget *parent = nullptr);

    // The square around the point with sides of twice the radius; empty
    // when the point is not further than the radius from both axes.
    static QRectF circularRectWithPointRadius(const QPointF &point, double radius);
    // The 15 x 15 tile: grey 247 with a 2-point dot of grey 209 in the middle.
    static QImage basicImage();
    // The paths whose extension (lower case) is a document type, in order.
    QStringList processDraggedTypes(const QStringList &paths) const;
    QStringList draggedFileTypes() const { return m_draggedFileTypes; }
    // Receives each accepted path (the window's recent-file road).
    void setOpenHandler(std::function<void(const QString &)> handler) { m_openHandler = std::move(handler); }

    long backgroundStyle() const { return m_backgroundStyle; }
    void setBackgroundStyle(long style) { m_backgroundStyle = style; }

protected:
    void paintEvent(QPaintEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    static bool isModalRunning();

    QImage m_basicImage;
    QStringList m_draggedFileTypes;
    bool m_dragExited = true;
    long m_backgroundStyle = 0;
    std::function<void(const QString &)> m_openHandler;
};
