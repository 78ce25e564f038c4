/*
 * Configures a borderless switch button with its picture left of the title; awakeFromNib loads the
 * two pictures, the alternate one for the checked state.
 */
#include "MVCheckBox.h"

#include "controls/ImageNamed.h"

MVCheckBox::MVCheckBox(QWidget *parent) : cocoa::Button(parent)
{
    setButtonType(SwitchButton);
    // A switch toggles its state on every click.
    setCheckable(true);
    setBordered(false);
    setImagePosition(ImageLeft);
    setAlignment(LeftAlignment);
}

void MVCheckBox::awakeFromNib()
{
    setImage(cocoa::imageNamed(QStringLiteral("checkbox-1_normal")));
    setAlternateImage(cocoa::imageNamed(QStringLiteral("checkbox-2_normal")));
}

#include "moc_MVCheckBox.cpp"
