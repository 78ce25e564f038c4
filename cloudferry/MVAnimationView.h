#pragma once
// A loop of pictures, one per tick, with an optional count-down number drawn
// over them; the count-down ends the loop and tells the delegate.

#include <QColor>
#include <QImage>
#include <QList>
#include <QStringList>
#include <QTimer>
#include <QWidget>

class MVAnimationViewDelegate;

class MVAnimationView : public QWidget {
    Q_OBJECT
public:
    explicit MVAnimationView(QWidget *parent = nullptr);
    ~MVAnimationView() override;

    void setSequenceImages(const QList<QImage> &images);
    QList<QImage> sequenceImages() const { return m_images; }
    // Files that do not exist are skipped.
    void setSequenceImagePaths(const QStringList &paths);
    void setPlayInterval(double seconds) { m_interval = seconds; }
    double playInterval() const { return m_interval; }
    void setCountDown(quint64 countDown) { m_countDown = countDown; }
    quint64 countDown() const { return m_countDown; }
    void setTextColor(const QColor &color) { m_textColor = color; }
    QColor textColor() const { return m_textColor; }
    void setBackColor(const QColor &color) { m_backColor = color; }
    QColor backColor() const { return m_backColor; }
    void setDelegate(MVAnimationViewDelegate *delegate) { m_delegate = delegate; }

    void startAnimation();
    void stopAnimation();
    bool isAnimating() const { return m_timer.isActive(); }

    // One step of the loop (the timer's tick).
    void tick();
    quint64 count() const { return m_count; }
    quint64 index() const { return m_index; }
    // The number shown now: the whole seconds left of the count-down.
    long long remaining() const;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QList<QImage> m_images;
    double m_interval = 0.5;
    QTimer m_timer;
    quint64 m_count = 0;
    quint64 m_index = 0;
    quint64 m_countDown = 0;
    QColor m_textColor = Qt::black;
    QColor m_backColor = Qt::white;
    MVAnimationViewDelegate *m_delegate = nullptr;
};
