/*
 * These constants are built at program start, so static initialisers in other source files must
 * not rely on them.
 */
#include "MVSharedKeys.h"

const QString kFormImportDataPath = QStringLiteral("kFormImportDataPath");
const QString kFormAddFilePath = QStringLiteral("kFormAddFilePath");
const QString kFormIconPath = QStringLiteral("kFormIconPath");
const QString kOpenFilePath = QStringLiteral("kOpenFilePath");
const QString MVPDFDragFileDidOpenNotification = QStringLiteral("MVPDFDragFileDidOpenNotification");
