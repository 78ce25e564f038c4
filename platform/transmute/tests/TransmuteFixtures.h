#pragma once
// Files the converter's tests run on, made once per process, and a delegate
// that records what a run tells it.

#include "transmute/DVConverterObjectDelegate.h"

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

namespace transmutetest {

// The words each page of the plain fixture shows, in reading order.
const QStringList &pageWords(int page);

struct Fixtures {
    QString folder;
    QString plain;      // 3 pages: words, a picture on page 1, a two-column table on page 3
    QString userLocked; // opens with "user" (owner "owner")
    QString ownerOnly;  // no user password, copying forbidden, owner "owner"
    QString truncated;
    QString scanned;    // pictures of the pages at 300 dpi, no text
    bool ok = false;
    QString problem;
};
const Fixtures &fixtures();

struct Outcome {
    QStringList events;
    bool offMainThread = false;
};

class Recorder : public DVConverterObjectDelegate {
public:
    void converterObjectDidAllFileStart(DVConvertObject *) override;
    void converterObjectWillFileStartFileItem(DVConvertObject *, const std::shared_ptr<DVFileItem> &) override;
    void converterObjectFileItemProgress(DVConvertObject *, const std::shared_ptr<DVFileItem> &, double) override;
    void converterObjectDidFileFinishFileItem(DVConvertObject *, const std::shared_ptr<DVFileItem> &) override;
    void converterObjectDidFileSkippedFileItem(DVConvertObject *, const std::shared_ptr<DVFileItem> &) override;
    void converterObjectDidAllFileFinish(DVConvertObject *) override;
    void converterObjectDidCancelFileItem(DVConvertObject *, const std::shared_ptr<DVFileItem> &) override;
    void converterObjectOcrInitFailed(DVConvertObject *, long) override;

    Outcome outcome;
    bool ended = false;
    // The status each item had when its finish arrived.
    std::vector<int> statusAtFinish;

private:
    void note(const QString &event);
};

// Runs the items through the shared runner and waits for its end.
Outcome convert(const std::vector<std::shared_ptr<DVFileItem>> &items, int timeoutMs = 120000);

// Runs a program; its standard output, or a null array when it failed.
QByteArray tool(const QString &program, const QStringList &arguments, int *exitCode = nullptr);
bool haveTool(const QString &program);

// True when the words come in this order in text, and none of `absent` at all.
bool wordsInOrder(const QString &text, const QStringList &words, QString *why);
bool noneOf(const QString &text, const QStringList &words, QString *why);

} // namespace transmutetest
