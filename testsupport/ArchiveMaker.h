#pragma once
// Real zip and tar archives for tests, made by Python's zipfile and tarfile
// from a list of entries (regular files, folders, links, a fifo), so the
// unpacking code sees what outside tools write.

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QString>

namespace qwtest {

struct ArchiveEntry {
    enum Kind { File, Folder, SymLink, HardLink, Fifo };
    QString name;
    Kind kind = File;
    QByteArray data;
    int mode = 0644;
    QString target; // links
    QString sourceFile; // a file's content taken from this path instead of data
};

// Writes the archive at path (kind by ending: .zip, .tar, .tar.gz/.gz,
// .tar.bz2/.tbz); false when Python failed.
inline bool makeArchive(const QString &path, const QList<ArchiveEntry> &entries)
{
    QJsonArray list;
    for (const ArchiveEntry &e : entries) {
        QJsonObject o;
        o[QStringLiteral("name")] = e.name;
        o[QStringLiteral("kind")] = int(e.kind);
        o[QStringLiteral("data")] = QString::fromLatin1(e.data.toBase64());
        o[QStringLiteral("mode")] = e.mode;
        o[QStringLiteral("target")] = e.target;
        o[QStringLiteral("source")] = e.sourceFile;
        list.append(o);
    }
    static const char *script = R"PY(
import base64, io, json, sys, tarfile, time, zipfile
path, entries = sys.argv[1], json.loads(sys.stdin.read())
def content(e):
    if e["source"]:
        with open(e["source"], "rb") as f:
            return f.read()
    return base64.b64decode(e["data"])
if path.endswith(".zip"):
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        for e in entries:
            info = zipfile.ZipInfo(e["name"] + ("/" if e["kind"] == 1 and not e["name"].endswith("/") else ""))
            info.create_system = 3
            kind = {0: 0o100000, 1: 0o040000, 2: 0o120000, 3: 0o100000, 4: 0o010000}[e["kind"]]
            info.external_attr = (kind | e["mode"]) << 16
            data = e["target"].encode() if e["kind"] == 2 else (b"" if e["kind"] == 1 else content(e))
            z.writestr(info, data)
else:
    mode = "w:gz" if path.endswith(".gz") else "w:bz2" if path.endswith((".bz2", ".tbz")) else "w"
    with tarfile.open(path, mode) as t:
        for e in entries:
            info = tarfile.TarInfo(e["name"])
            info.mode = e["mode"]
            info.mtime = int(time.time())
            data = b""
            if e["kind"] == 1:
                info.type = tarfile.DIRTYPE
            elif e["kind"] == 2:
                info.type = tarfile.SYMTYPE
                info.linkname = e["target"]
            elif e["kind"] == 3:
                info.type = tarfile.LNKTYPE
                info.linkname = e["target"]
            elif e["kind"] == 4:
                info.type = tarfile.FIFOTYPE
            else:
                data = content(e)
                info.size = len(data)
            t.addfile(info, io.BytesIO(data) if data else None)
)PY";
    QProcess python;
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromUtf8(script), path});
    if (!python.waitForStarted(10000))
        return false;
    python.write(QJsonDocument(list).toJson(QJsonDocument::Compact));
    python.closeWriteChannel();
    return python.waitForFinished(30000) && python.exitStatus() == QProcess::NormalExit && python.exitCode() == 0;
}

} // namespace qwtest
