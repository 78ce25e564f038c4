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

// Copies a file a test wrote for outside tools into $QW_TEST_OUTPUT_DIR when
// that is set, under `name` (the file's own name when empty), so the files can
// be looked at after the run. Does nothing otherwise.
void keepOutput(const QString &path, const QString &name = QString());

} // namespace qwtest
