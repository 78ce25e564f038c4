#pragma once
// A stamp store in a data folder of its own, its messages caught, and the
// store file read back by another process (Python's plistlib).

#include "Stamps/MVCustomStampData.h"
#include "Stamps/MVStampGroupMgr.h"

#include "testsupport/TestSupport.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QStringList>
#include <QTemporaryDir>

namespace stamptest {

struct StoreHome {
    QTemporaryDir dir;
    QByteArray oldData;
    bool oldTestMode = false;
    QStringList messages;

    StoreHome()
    {
        MVStampGroupMgr::setMessagePresenter({});
        MVStampGroupMgr::ReleaseShareStampGroupMgr();
        oldData = qgetenv("XDG_DATA_HOME");
        // Test mode would put the store under ~/.qttest, shared by every test.
        oldTestMode = QStandardPaths::isTestModeEnabled();
        QStandardPaths::setTestModeEnabled(false);
        qputenv("XDG_DATA_HOME", QFile::encodeName(dir.filePath(QStringLiteral("data"))));
        MVStampGroupMgr::setMessagePresenter(
            [this](const QString &title, const QString &message) { messages << title + QStringLiteral(": ") + message; });
    }
    ~StoreHome()
    {
        MVStampGroupMgr::ReleaseShareStampGroupMgr();
        MVStampGroupMgr::setMessagePresenter({});
        qputenv("XDG_DATA_HOME", oldData);
        QStandardPaths::setTestModeEnabled(oldTestMode);
    }
    QString path() const { return MVStampGroupMgr::stampFilePath(); }
    void writeStore(const QByteArray &bytes) const
    {
        QDir().mkpath(QFileInfo(path()).absolutePath());
        QFile f(path());
        if (f.open(QIODevice::WriteOnly))
            f.write(bytes);
    }
    QByteArray storeBytes() const
    {
        QFile f(path());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The file as another process reads it: groups with name, ID and entry
    // count (and which entries are kept raw), recent stamps as name and index.
    QJsonObject readByPython() const
    {
        const QString script = QStringLiteral(
            "import plistlib, sys, json\n"
            "d = plistlib.load(open(sys.argv[1], 'rb'))\n"
            "out = {'groups': [], 'recent': []}\n"
            "for g in d['StampGroups']:\n"
            "    items = [i.get('CUSTOMSTAMPITEM_New', b'') for i in g['CustomStamps']]\n"
            "    out['groups'].append({'name': g['StampGroupName'], 'id': g.get('StampGroupID'),\n"
            "        'count': len(items), 'sizes': [len(i) for i in items]})\n"
            "for r in d['RecentStamps']:\n"
            "    out['recent'].append([r['StampGroupName'], r['RecentIndex']])\n"
            "print(json.dumps(out))\n");
        QByteArray out, err;
        if (qwtest::runTool(QStringLiteral("python3"), {QStringLiteral("-c"), script, path()}, &out, &err) != 0)
            return {{QStringLiteral("error"), QString::fromUtf8(err)}};
        return QJsonDocument::fromJson(out).object();
    }
};

inline std::shared_ptr<MVCustomStampData> textStamp(const QString &name, const QString &text = QStringLiteral("Hi"))
{
    auto s = std::make_shared<MVCustomStampData>();
    s->setStampSubject(name);
    GXPDFAttributedString line;
    line.setText(text);
    line.setColor(QColor(0, 0, 255));
    QFont font = MVStampData::defaultFont();
    line.setFont(font);
    s->setAttributedStrings({line});
    return s;
}

} // namespace stamptest
