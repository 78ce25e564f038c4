#pragma once
// The shared behaviour of the preference radio and check box cells: a
// picture by state and a separate label coloured by state and enabled flag.

#include "controls/Button.h"

#include <QLabel>
#include <QPointer>

class DVPreferencesCellLook : public cocoa::Button {
    Q_OBJECT
public:
    QLabel *label() const { return m_label; }
    // Not owned: the label lives beside the cell.
    void setLabel(QLabel *label) { m_label = label; }
    // Puts the loaded state and enabled flag through the cell's own rules.
    void awakeFromNib() override;
    // Label in the on colour only when enabled and on; the state's picture.
    void setState(int state) override;

    QImage onImage() const { return m_onImage; }
    QImage offImage() const { return m_offImage; }

protected:
    DVPreferencesCellLook(int type, const QString &offImage, const QString &onImage, QWidget *parent);
    void changeEvent(QEvent *e) override;
    void nextCheckState() override;

private:
    void applyState(int state);
    void applyEnabled(bool enabled);
    void colourLabel(bool on);

    QPointer<QLabel> m_label;
    QImage m_offImage, m_onImage;
};
