// Quitting while a run writes images: the application goes first, the
// runner is stopped with it, nothing half-written stays and nothing crashes.
// A program of its own: the application object of a test binary lives to
// the end of the process.
#include "transmute/DVConvertObject.h"
#include "transmute/DVFileItem.h"
#include "transmute/DVTables.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

int main(int argc, char **argv)
{
    const QString corpus = QStringLiteral(QW_SHARED_DIR "/corpus/pdf/pdfjs-freeculture.pdf");
    if (!QFileInfo::exists(corpus)) {
        std::printf("no corpus\n");
        return 77;
    }
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(config.path()));
    QTemporaryDir out;
    {
        QCoreApplication app(argc, argv);
        auto item = DVFileItem::fileItemWithFile(corpus);
        item->setOutFormat(DVOutputFormatImage);
        item->setImageFormat(DVImageFormatJPEG);
        item->setDestFilePath(out.filePath(QStringLiteral("pictures")));
        DVConvertObject::shareInstance().setFileList({item});
        if (!DVConvertObject::shareInstance().start()) {
            std::printf("the run did not start\n");
            return 1;
        }
        // Long enough for the worker to be writing pages.
        QThread::msleep(1500);
    }
    const QStringList left = QDir(out.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    if (!left.isEmpty()) {
        std::printf("left behind: %s\n", qPrintable(left.join(QLatin1Char(' '))));
        return 1;
    }
    return 0;
}
