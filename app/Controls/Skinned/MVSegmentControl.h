/*
 * Holds the state of the row and declares the steps that draw and track it. Items, frames and
 * outline shapes belong together: the shapes are stored with the size and item count they were
 * made for, so a change in either shows that they are out of date. The selection is kept twice, as
 * a set of indexes for multiple selection and as a single index for callers that want one. Setters
 * written inline mostly just store their value; the segment style is the one among them that also
 * asks for a repaint.
 */
#pragma once
// A row of equally wide picture segments in a rounded grey outline, with
// single or multiple selection; a delegate hears of each click once the
// click's event has been handled.

#include "MVSegmentItem.h"
#include "controls/TrackingArea.h"

#include <QColor>
#include <QPainterPath>
#include <QWidget>

#include <memory>
#include <set>

// Named only, because the control stores just a pointer. The delegate's header names the control
// the same way, so neither has to include the other.
class MVSegmentControlDelegate;

class MVSegmentControl : public QWidget {
    Q_OBJECT
public:
    // Bits of segmentStyle.
    enum { KeepsSelectedFill = 2, KeepsDownImage = 4 };

    explicit MVSegmentControl(QWidget *parent = nullptr);
    void awakeFromNib() { initParam(); }

    // The list is a copy but its items are shared, so editing one changes the control's own
    // segment. An item has no link back to the control, so the caller must ask for the repaint.
    QList<std::shared_ptr<MVSegmentItem>> items() const { return m_items; }
    void setItems(const QList<std::shared_ptr<MVSegmentItem>> &items);
    void addItem(const std::shared_ptr<MVSegmentItem> &item);
    // An index past the end appends.
    void insertItemAtIndex(const std::shared_ptr<MVSegmentItem> &item, long long index);
    void removeItem(const std::shared_ptr<MVSegmentItem> &item);
    void removeItemAtIndex(long long index);
    long long indexOfItem(const std::shared_ptr<MVSegmentItem> &item) const;

    // The set keeps indexes sorted and without duplicates: storing 3, 1, 3 leaves 1 and 3, with 1
    // first.
    std::set<long long> selectedSegments() const { return m_selectedSegments; }
    // Redisplays only for a set of other indexes.
    void setSelectedSegments(const std::set<long long> &segments);
    // The first selected index, -1 when none; the answer is also stored.
    long long selectedSegment();
    // Stores the number alone; the set of selected indexes and the display are left as they are.
    void setSelectedSegment(long long segment) { m_selectedSegment = segment; }

    QColor backgroundColor() const { return m_backgroundColor; }
    void setBackgroundColor(const QColor &color);
    QColor selectedColor() const { return m_selectedColor; }
    void setSelectedColor(const QColor &color);

    MVSegmentControlDelegate *delegate() const { return m_delegate; }
    // The delegate is not owned. Pass nullptr before destroying it, since a plain pointer does not
    // notice.
    void setDelegate(MVSegmentControlDelegate *delegate) { m_delegate = delegate; }
    long long defaultSelectedIndex() const { return m_defaultSelectedIndex; }
    void setDefaultSelectedIndex(long long index) { m_defaultSelectedIndex = index; }
    long long segmentStyle() const { return m_segmentStyle; }
    // The style is a bit mask, so 6 turns on both flags.
    void setSegmentStyle(long long style) { m_segmentStyle = style; update(); }
    bool supportMultableSelection() const { return m_supportMultableSelection; }
    void setSupportMultableSelection(bool on) { m_supportMultableSelection = on; }

    QRectF segmentFrameAtIndex(long long index) const;
    bool isMouseDidDown() const { return m_mouseDidDown; }
    const cocoa::TrackingArea &mouseTrack() const { return m_mouseTrack; }
    void updateTrackingAreas();

protected:
    bool event(QEvent *e) override;
    void mousePressEvent(QMouseEvent *e) override;
    void mouseReleaseEvent(QMouseEvent *e) override;
    void paintEvent(QPaintEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;

private:
    void initParam();
    void syncItem();
    void sendDelegateDelay();
    void makePaths();

    QList<std::shared_ptr<MVSegmentItem>> m_items;
    QList<QRectF> m_segmentFrames;
    QList<QRectF> m_innerSegmentFrames;
    QPainterPath m_path, m_firstPath, m_lastPath;
    // What the shapes were made for.
    QSize m_pathsSize;
    // No list has -1 items, so this start value differs even from an empty row's count, which 0
    // would not.
    qsizetype m_pathsCount = -1;
    cocoa::TrackingArea m_mouseTrack;
    bool m_mouseDidDown = false;
    bool m_supportMultableSelection = false;
    MVSegmentControlDelegate *m_delegate = nullptr;
    long long m_defaultSelectedIndex = 0;
    std::set<long long> m_selectedSegments;
    bool m_hasSelectedSegments = false;
    long long m_selectedSegment = -1;
    QColor m_backgroundColor, m_selectedColor;
    long long m_segmentStyle = 0;
};
