/*
 * Receives a path chooser's notice after the user picks a different path.
 */
#pragma once

class MVPathChooser;

class MVPathChooserDelegate {
public:
    virtual ~MVPathChooserDelegate() = default;
    virtual void pathDidChangedByPathChooser(MVPathChooser *) {}
};
