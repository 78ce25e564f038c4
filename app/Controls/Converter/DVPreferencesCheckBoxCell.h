#pragma once
// A preference pane's check box cell: "check_up" off, "check_down" on.

#include "DVPreferencesCellLook.h"

class DVPreferencesCheckBoxCell : public DVPreferencesCellLook {
    Q_OBJECT
public:
    explicit DVPreferencesCheckBoxCell(QWidget *parent = nullptr)
        : DVPreferencesCellLook(SwitchButton, QStringLiteral("check_up"), QStringLiteral("check_down"), parent)
    {
    }
};
