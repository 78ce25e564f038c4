#pragma once
// Questions a tile asks the list that holds it.

class MVFileItemView;

class MVFileItemViewDelegate
{
public:
    virtual ~MVFileItemViewDelegate() = default;
    virtual bool isSelected(const MVFileItemView *) const { return false; }
    // On the current page.
    virtual bool isVisibled(const MVFileItemView *) const { return false; }
    // Pointer input is locked (bit 1).
    virtual bool isLocked(const MVFileItemView *) const { return false; }
    virtual long indexOfItemView(const MVFileItemView *) const { return 0; }
    virtual long countOfItemView(const MVFileItemView *) const { return 0; }
};
