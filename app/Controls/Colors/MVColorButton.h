#pragma once
// A colour well drawn as a toolbar picture over its colour; disabled, it
// shows the mask picture of its tag instead.

#include "MVColorWell.h"

#include <QImage>

class MVColorButton : public MVColorWell {
    Q_OBJECT
public:
    explicit MVColorButton(QWidget *parent = nullptr);

    QImage normalImage() const { return m_normalImage; }
    void setNormalImage(const QImage &image);
    qint64 tag() const { return m_tag; }
    void setTag(qint64 tag);
    bool isFlipped() const { return false; }

    // The disabled picture of a tag; null for tags without one.
    static QString maskImageNameForTag(qint64 tag);

protected:
    void paintEvent(QPaintEvent *e) override;

private:
    QImage m_normalImage;
    qint64 m_tag = 0;
};
