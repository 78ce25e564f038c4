#pragma once
// The stamp preview that follows the pointer over a page: draws the stamp
// with its top-left corner at the view's origin. Clicks pass through it to
// the page view.

#include <QWidget>

#include <memory>

class MVStampGraphicCreator;

class MVPageViewAnnotStampView : public QWidget {
    Q_OBJECT
public:
    explicit MVPageViewAnnotStampView(const QRect &frame, QWidget *parent = nullptr);

    const std::shared_ptr<MVStampGraphicCreator> &stampGraphicCreator() const { return m_creator; }
    void setStampGraphicCreator(const std::shared_ptr<MVStampGraphicCreator> &creator);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    std::shared_ptr<MVStampGraphicCreator> m_creator;
};
