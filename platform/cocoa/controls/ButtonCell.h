#pragma once
// A button cell of a matrix: a picture by state (the alternate picture when
// on) at the left of the cell, centred vertically, and a one-line title
// after it, both drawn by the matrix.

#include "Matrix.h"

#include <QImage>
#include <QString>

namespace cocoa {

class ButtonCell : public Cell {
public:
    void setImage(const QImage &image) { m_image = image; }
    QImage image() const { return m_image; }
    void setAlternateImage(const QImage &image) { m_alternateImage = image; }
    QImage alternateImage() const { return m_alternateImage; }
    void setTitle(const QString &title) { m_title = title; }
    QString title() const { return m_title; }

    // The picture the state shows; the plain one when the on picture is unset.
    QImage shownImage() const;
    void drawWithFrameInView(QPainter &p, const QRectF &frame, Matrix *matrix) override;

private:
    QImage m_image;
    QImage m_alternateImage;
    QString m_title;
};

} // namespace cocoa
