#pragma once
// What every window of the cloud library shares: its texts (string table
// "Cloudferry", a missing entry shows the key), its pictures, and its log.

#include <QImage>
#include <QString>

class QWidget;

namespace cloudkit {
struct CKError;
}

namespace cloudferry {

QString text(const QString &key);
// ":/cloudferry/<name>.svg" drawn at `size` (its own size when empty).
QImage image(const QString &name, const QSize &size = QSize());
// Every cloud window is white; its name finds it in tests.
void dressWindow(QWidget *window, const QString &objectName);
// One line to the kit's log category: never a token or a body.
void log(const QString &line);
// The message for a failed transfer: the network, or why the service refused.
QString messageForError(const cloudkit::CKError &error, const QString &networkKey);

} // namespace cloudferry
