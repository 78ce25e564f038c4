#pragma once
// The chooser of the four ways of making a custom stamp: typed text, a
// drawing, the camera, an image file. A frameless grey window run modally;
// a way that ends with Back (0) shows the chooser again. Answers 1 when a
// stamp was made, 0 or -1 otherwise.

#include "DocumentView/MVWindowController.h"

#include <QImage>

class MVImageButton;
class QDialog;
class QLabel;

namespace cocoa {
class FilePanel;
}

class MVCreateStampWindowController : public MVWindowController {
    Q_OBJECT
public:
    MVCreateStampWindowController();
    ~MVCreateStampWindowController() override;

    int showCreateStampWindow();
    // Tags: 0 typed text, 1 drawing, 2 camera, 3 image file.
    void clickCreateStampBtn(int tag);
    // The image-file way: -1 cancelled, 0 unreadable (the chooser returns),
    // else the create-stamp-image window's answer.
    int chooseImageFile();
    // Reads the chosen file and opens the image tab with it.
    int createFromImageFile(const QString &path);

    bool windowShouldClose(QWidget *) override;
    QDialog *dialog() const;
    int buttonType() const { return m_buttonType; }
    MVImageButton *keydownStampBtn() const { return m_buttons[0]; }
    MVImageButton *pencilStampBtn() const { return m_buttons[1]; }
    MVImageButton *photeStampBtn() const { return m_buttons[2]; }
    MVImageButton *imageStampBtn() const { return m_buttons[3]; }
    cocoa::FilePanel *openPanel() const { return m_openPanel.get(); }

protected:
    QWidget *windowFromNib(const QString &nibName) override;

private:
    int runChoice(int tag);

    MVImageButton *m_buttons[4] = {};
    QLabel *m_labels[4] = {};
    int m_buttonType = -1;
    int m_chosenTag = -1;
    std::unique_ptr<cocoa::FilePanel> m_openPanel;
};
