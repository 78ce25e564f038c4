#pragma once
// What the converter's runner tells its delegate, always on the main thread
// and in order: all start; per file will-start, progress, then finish or
// skipped; all finish. A cancel ends with did-cancel and nothing after it.

#include <memory>

class DVConvertObject;
class DVFileItem;

class DVConverterObjectDelegate {
public:
    virtual ~DVConverterObjectDelegate() = default;
    virtual void converterObjectDidAllFileStart(DVConvertObject *) {}
    virtual void converterObjectWillFileStartFileItem(DVConvertObject *, const std::shared_ptr<DVFileItem> &) {}
    // Percent of the file's chosen pages done; 100 at its end.
    virtual void converterObjectFileItemProgress(DVConvertObject *, const std::shared_ptr<DVFileItem> &, double) {}
    virtual void converterObjectDidFileFinishFileItem(DVConvertObject *, const std::shared_ptr<DVFileItem> &) {}
    virtual void converterObjectDidFileSkippedFileItem(DVConvertObject *, const std::shared_ptr<DVFileItem> &) {}
    virtual void converterObjectDidAllFileFinish(DVConvertObject *) {}
    virtual void converterObjectDidCancelFileItem(DVConvertObject *, const std::shared_ptr<DVFileItem> &) {}
    // The OCR engine or the language (its id; -1 for the engine) did not start.
    virtual void converterObjectOcrInitFailed(DVConvertObject *, long) {}
};
