/*
 * Defines the logging category with warnings as its threshold, so debug lines stay silent until
 * logging rules enable them.
 */
#include "SkinnedLog.h"

Q_LOGGING_CATEGORY(lcSkinnedControls, "quireworks.controls.skinned", QtWarningMsg)
