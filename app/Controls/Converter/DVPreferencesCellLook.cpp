/*
 * Swaps a two-state cell's picture and recolours a separate label as its state and enabled flag
 * change. A change of the checked flag reaches applyState through the toggled signal, setState
 * calls it directly, and Qt's enabled changes go to applyEnabled. Both end in colourLabel and
 * setImage, so the look is derived again from the current values each time.
 */
#include "DVPreferencesCellLook.h"

#include "Shell/DVExtensions.h"
#include "controls/ImageNamed.h"

#include <QEvent>

DVPreferencesCellLook::DVPreferencesCellLook(int type, const QString &offImage, const QString &onImage, QWidget *parent)
    : cocoa::Button(parent), m_offImage(cocoa::imageNamed(offImage)), m_onImage(cocoa::imageNamed(onImage))
{
    setButtonType(type);
    setCheckable(true);
    setBordered(false);
    setImagePosition(ImageOnly);
    setImage(m_offImage);
    // A click goes through the toolkit's state setter, which the base
    // button's toggle bypasses.
    connect(this, &QAbstractButton::toggled, this, [this](bool on) { applyState(on ? OnState : OffState); });
}

void DVPreferencesCellLook::awakeFromNib()
{
    // The order counts: applyState picks the picture by state alone, so applyEnabled must come
    // last to give a disabled cell the off picture.
    setState(state());
    applyEnabled(isEnabled());
}

void DVPreferencesCellLook::colourLabel(bool on)
{
    // The guarded pointer turns null when the label is destroyed, and a cell may have no label at
    // all.
    if (!m_label)
        return;
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText,
                 on ? DVExtensions::preferencesCheckBoxOnColor() : DVExtensions::preferencesCheckBoxOffColor());
    m_label->setPalette(pal);
}

void DVPreferencesCellLook::applyState(int state)
{
    // Any state other than OffState counts as on here.
    colourLabel(isEnabled() && state != OffState);
    setImage(state != OffState ? m_onImage : m_offImage);
}

void DVPreferencesCellLook::setState(int state)
{
    applyState(state);
    cocoa::Button::setState(state);
}

void DVPreferencesCellLook::applyEnabled(bool enabled)
{
    if (enabled) {
        colourLabel(state() != OffState);
        setImage(state() != OffState ? m_onImage : m_offImage);
    } else {
        colourLabel(false);
        setImage(m_offImage);
    }
}

void DVPreferencesCellLook::changeEvent(QEvent *e)
{
    cocoa::Button::changeEvent(e);
    // Qt's enabled state is the cell's; its look follows each change.
    if (e->type() == QEvent::EnabledChange)
        applyEnabled(isEnabled());
}

void DVPreferencesCellLook::nextCheckState()
{
    // A radio cell turns on; only a check box turns off again.
    if (cocoaButtonType() == RadioButton)
        setChecked(true);
    else
        cocoa::Button::nextCheckState();
}

#include "moc_DVPreferencesCellLook.cpp"
