#pragma once
// What a thumbnail cell asks its grid.

#include <QtGlobal>

class MVThumbnailViewCell;

class MVThumbnailViewCellDelegate {
public:
    virtual ~MVThumbnailViewCellDelegate() = default;
    // The cell's position in the grid, -1 when it is not there.
    virtual qint64 indexOfCell(const MVThumbnailViewCell *) const { return -1; }
    // 1 when the cell is selected and no drag is over the grid, else 0.
    virtual int statusOfCell(const MVThumbnailViewCell *) const { return 0; }
    virtual double scaleOfCell(const MVThumbnailViewCell *) const { return 1; }
    virtual bool isVisibleCell(const MVThumbnailViewCell *) const { return false; }
};
