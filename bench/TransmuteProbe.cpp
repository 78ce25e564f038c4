// Converts one PDF for tools/probe-transmute.sh: every page to the format of
// the output's extension (docx, xlsx, pptx, html, txt, epub, rtf).
//
// usage: transmute_probe in.pdf extension out-path
#include "transmute/DVConverterObjectDelegate.h"
#include "transmute/DVConvertObject.h"
#include "transmute/DVFileItem.h"
#include "transmute/DVTables.h"

#include <QCoreApplication>
#include <QEventLoop>

#include <cstdio>

namespace {

class Waiter : public DVConverterObjectDelegate {
public:
    // Reports the reason but does not leave the loop; that is left to the finish and cancel
    // callbacks.
    void converterObjectDidFileSkippedFileItem(DVConvertObject *, const std::shared_ptr<DVFileItem> &item) override
    {
        std::fprintf(stderr, "skipped: %s\n", qPrintable(item->skipReason()));
    }
    void converterObjectDidAllFileFinish(DVConvertObject *) override { loop.quit(); }
    void converterObjectDidCancelFileItem(DVConvertObject *, const std::shared_ptr<DVFileItem> &) override { loop.quit(); }
    QEventLoop loop;
};

} // namespace

// Exit code 2 means wrong usage, 1 that the file was not converted, and 0 that it was, with the
// output path on stdout. Skip reasons go to stderr, so a script can read the path alone.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: transmute_probe in.pdf extension out-path\n");
        return 2;
    }
    const QString ext = QString::fromLocal8Bit(argv[2]);
    int format = 0;
    // Finds the format by comparing each one's extension with the argument, case included. Images
    // are left out, and if two formats shared an extension, the later one would win.
    for (int f = DVOutputFormatDoc; f <= DVOutputFormatRtf; ++f)
        if (f != DVOutputFormatImage && DVOutputExtension(f, 0) == ext)
            format = f;
    auto item = DVFileItem::fileItemWithFile(QString::fromLocal8Bit(argv[1]));
    item->setOutFormat(format);
    item->setDestFilePath(QString::fromLocal8Bit(argv[3]));
    Waiter waiter;
    DVConvertObject &runner = DVConvertObject::shareInstance();
    runner.setDelegate(&waiter);
    runner.setFileList({item});
    if (!runner.start())
        return 1;
    waiter.loop.exec();
    // Detached before waiter goes out of scope, since the shared runner lives on.
    runner.setDelegate(nullptr);
    if (item->status() == 1)
        std::printf("%s\n", qPrintable(item->destFilePath()));
    return item->status() == 1 ? 0 : 1;
}
