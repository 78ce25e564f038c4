#pragma once
// The platform segmented control: per-segment image, enabled, selected and
// width, momentary or select-one (or select-any) tracking, and target/action
// as one signal carrying the sender.

#include <QImage>
#include <QList>
#include <QWidget>

namespace cocoa {

class SegmentedControl : public QWidget {
    Q_OBJECT
public:
    enum TrackingMode { SelectOne = 0, SelectAny = 1, Momentary = 2 };

    explicit SegmentedControl(QWidget *parent = nullptr);

    virtual void setSegmentCount(int count);
    int segmentCount() const { return int(m_segments.size()); }

    void setImageForSegment(const QImage &image, int segment);
    QImage imageForSegment(int segment) const;
    void setEnabledForSegment(bool enabled, int segment);
    bool isEnabledForSegment(int segment) const;
    void setSelectedForSegment(bool selected, int segment);
    bool isSelectedForSegment(int segment) const;
    void setWidthForSegment(qreal width, int segment);
    qreal widthForSegment(int segment) const;
    void setLabelForSegment(const QString &label, int segment);
    QString labelForSegment(int segment) const;

    // The last segment chosen (-1 for none); a momentary control keeps the
    // clicked segment here while its selection look clears.
    int selectedSegment() const { return m_selectedSegment; }
    void setSelectedSegment(int segment);

    int trackingMode() const { return m_trackingMode; }
    void setTrackingMode(int mode) { m_trackingMode = mode; }
    int tag() const { return m_tag; }
    void setTag(int tag) { m_tag = tag; }

    // Segments share the bounds in proportion to their widths (equally when
    // no width is set); -1 outside every segment.
    int segmentAtPoint(const QPointF &point) const;

    bool hasTarget() const;
    void sendAction();

signals:
    void action(cocoa::SegmentedControl *sender);

protected:
    void mousePressEvent(QMouseEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    QRectF segmentRect(int segment) const;

private:
    struct Segment {
        QImage image;
        QString label;
        bool enabled = true;
        bool selected = false;
        qreal width = 0;
    };
    bool valid(int segment) const { return segment >= 0 && segment < m_segments.size(); }

    QList<Segment> m_segments;
    int m_selectedSegment = -1;
    int m_trackingMode = SelectOne;
    int m_tag = 0;
    int m_pressedSegment = -1;
    // Selection of the pressed segment before the press, restored when the
    // pointer leaves it.
    bool m_pressedWasSelected = false;
};

} // namespace cocoa
