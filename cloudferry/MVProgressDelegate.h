#pragma once

class MVDropboxProgressWindowController;

// Told when the user cancels a transfer on the progress sheet; the delegate
// ends the sheet. Not implementing it leaves Cancel without effect.
class MVProgressDelegate {
public:
    virtual ~MVProgressDelegate() = default;
    virtual void cancelProgress(MVDropboxProgressWindowController *) {}
};
