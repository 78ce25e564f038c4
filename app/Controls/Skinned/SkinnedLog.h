#pragma once
// Debug lines of the skinned controls (the toolkit's system log).

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(lcSkinnedControls)
