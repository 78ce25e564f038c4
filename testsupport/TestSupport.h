#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace qwtest {

// The shared folder beside the repository (real-world corpus lives there).
QString sharedDir();
// Absolute path of a corpus file named in the manifest ("pdf/x.pdf").
QString corpusPath(const QString &relative);
// All PDF paths listed in the corpus manifest.
QStringList corpusFiles();

// Runs an outside tool with an argument vector; answers its exit code (-1 when
// it could not start) and fills stdout/stderr when given.
int runTool(const QString &program, const QStringList &args, QByteArray *out = nullptr,
            QByteArray *err = nullptr, int timeoutMs = 60000);

} // namespace qwtest
