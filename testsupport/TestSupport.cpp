/*
 * Locates the test corpus, runs outside programs and keeps copies of files that tests write.
 * Corpus paths share one root, set at compile time or derived from the working directory. Failures
 * come back as an empty list, -1 or a silent return, so callers must check for them.
 */
#include "TestSupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>

namespace qwtest {

QString sharedDir()
{
#ifdef QW_SHARED_DIR
    return QDir::cleanPath(QStringLiteral(QW_SHARED_DIR));
#else
    return QDir::cleanPath(QDir::currentPath() + QStringLiteral("/../shared"));
#endif
}

QString corpusPath(const QString &relative)
{
    return sharedDir() + QStringLiteral("/corpus/") + relative;
}

QStringList corpusFiles()
{
    QFile f(sharedDir() + QStringLiteral("/corpus/manifest.json"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
    QJsonArray entries;
    if (doc.isArray())
        entries = doc.array();
    else if (doc.isObject()) {
        const QJsonObject o = doc.object();
        // The first key holding an array wins; arrays under later keys are ignored.
        for (const auto &key : {QStringLiteral("files"), QStringLiteral("entries"), QStringLiteral("documents")})
            if (o.value(key).isArray()) {
                entries = o.value(key).toArray();
                break;
            }
    }
    QStringList paths;
    for (const auto &e : entries) {
        QString rel;
        if (e.isString())
            rel = e.toString();
        else {
            const QJsonObject o = e.toObject();
            for (const auto &key : {QStringLiteral("path"), QStringLiteral("file"), QStringLiteral("name")})
                if (o.value(key).isString()) {
                    rel = o.value(key).toString();
                    break;
                }
        }
        if (rel.isEmpty())
            continue;
        // A bare "x.pdf" missing from corpus/ is tried as corpus/pdf/x.pdf; entries found in
        // neither place are dropped.
        QString p = corpusPath(rel);
        if (!QFile::exists(p))
            p = corpusPath(QStringLiteral("pdf/") + rel);
        if (QFile::exists(p))
            paths << p;
    }
    return paths;
}

int runTool(const QString &program, const QStringList &args, QByteArray *out, QByteArray *err, int timeoutMs)
{
    QProcess p;
    p.start(program, args);
    if (!p.waitForStarted(10000))
        return -1;
    // Signals end of input, so a tool reading stdin doesn't wait until the timeout.
    p.closeWriteChannel();
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        // Waits for the killed process to end before p is destroyed; out and err stay untouched on
        // this path.
        p.waitForFinished();
        return -1;
    }
    if (out)
        *out = p.readAllStandardOutput();
    if (err)
        *err = p.readAllStandardError();
    // A crash also gives -1, but by then out and err hold what the tool printed.
    return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
}

void keepOutput(const QString &path, const QString &name)
{
    const QString dir = qEnvironmentVariable("QW_TEST_OUTPUT_DIR");
    if (dir.isEmpty() || !QFile::exists(path))
        return;
    QDir().mkpath(dir);
    const QString target = dir + QLatin1Char('/') + (name.isEmpty() ? QFileInfo(path).fileName() : name);
    // QFile::copy refuses to overwrite, so a copy from an earlier run must go first.
    QFile::remove(target);
    QFile::copy(path, target);
}

} // namespace qwtest
