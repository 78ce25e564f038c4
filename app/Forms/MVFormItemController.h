#pragma once
// The tool box's Forms panel. Its groups come with the tools it drives.

#include "DocumentView/ToolBox/MVItemController.h"

class MVFormItemController : public MVItemController {
    Q_OBJECT
public:
    MVFormItemController() : MVItemController(QStringLiteral("MVFormItemController")) {}
};
