#pragma once
// What every tile of the batch file list answers: told when it joins or
// leaves the selection.

class MVFileItemViewProtocol
{
public:
    virtual ~MVFileItemViewProtocol() = default;
    virtual void select() {}
    virtual void deselect() {}
};
