#pragma once
// Names shared with the application: user-defaults keys and a notification
// name. Each text is the constant's own name.

#include <QString>

extern const QString kFormImportDataPath;
extern const QString kFormAddFilePath;
extern const QString kFormIconPath;
extern const QString kOpenFilePath;
extern const QString MVPDFDragFileDidOpenNotification;
