#pragma once
// The tool box's Comments panel. Its groups come with the tools it drives.

#include "MVItemController.h"

class MVAnnotItemController : public MVItemController {
    Q_OBJECT
public:
    MVAnnotItemController() : MVItemController(QStringLiteral("MVAnnotItemController")) {}
};
