/*
 * Fills the matrix with button cells and gives them one common pair of radio pictures once the
 * interface is loaded.
 */
#include "MVRadioGroup.h"

#include "controls/ButtonCell.h"
#include "controls/ImageNamed.h"

void MVRadioGroup::awakeFromNib()
{
    const QImage unselected = cocoa::imageNamed(QStringLiteral("Tools_pages_radioUnselected"));
    const QImage selected = cocoa::imageNamed(QStringLiteral("Tools_pages_radioSelected"));
    for (int r = 0; r < numberOfRows(); ++r) {
        for (int c = 0; c < numberOfColumns(); ++c) {
            // The loop reaches just the cells present now, as makeCellAtRowColumn sets no pictures
            // itself.
            if (auto *cell = dynamic_cast<cocoa::ButtonCell *>(cellAtRowColumn(r, c))) {
                cell->setImage(unselected);
                cell->setAlternateImage(selected);
            }
        }
    }
    update();
}

std::unique_ptr<cocoa::Cell> MVRadioGroup::makeCellAtRowColumn(int, int)
{
    return std::make_unique<cocoa::ButtonCell>();
}

#include "moc_MVRadioGroup.cpp"
