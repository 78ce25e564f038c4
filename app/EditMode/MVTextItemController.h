#pragma once
// The tool box's Edit panel. Its groups come with the tools it drives.

#include "DocumentView/ToolBox/MVItemController.h"

class MVTextItemController : public MVItemController {
    Q_OBJECT
public:
    MVTextItemController() : MVItemController(QStringLiteral("MVTextItemController")) {}
};
