#pragma once
// A preference pane's radio cell: "check_dot_up" off, "check_dot_down" on.

#include "DVPreferencesCellLook.h"

class DVPreferencesRadioButtonCell : public DVPreferencesCellLook {
    Q_OBJECT
public:
    explicit DVPreferencesRadioButtonCell(QWidget *parent = nullptr)
        : DVPreferencesCellLook(RadioButton, QStringLiteral("check_dot_up"), QStringLiteral("check_dot_down"), parent)
    {
    }
};
