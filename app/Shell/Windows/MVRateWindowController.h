#pragma once
// The prompt that asks the user to rate the program, and its counters in the
// user defaults.

#include "DocumentView/MVWindowController.h"

class QLabel;
class QPushButton;

extern const QString MVKEYRateIsEnable;
extern const QString MVKEYRateExitAppCount;
extern const QString MVKEYRateOCRSuccessCount;
extern const QString MVKEYRateConvertSuccessCount;

class MVRateWindowController : public MVWindowController {
    Q_OBJECT
public:
    MVRateWindowController() = default;

    void clickNoThanks();
    void clickRemindLater();
    void clickRateUs();
    // Closes the window and aborts the modal run, so whoever ran it returns.
    void close();

    // Read YES (stored) when the key has no value.
    static bool isRataEnable();
    static void setIsRataEnable(bool enable);
    static qint64 ExitAppCount();
    static void setExitAppCount(qint64 count);
    static qint64 OCRSuccessCount();
    static void setOCRSuccessCount(qint64 count);
    static qint64 ConvertSuccessCount();
    static void setConvertSuccessCount(qint64 count);

    QLabel *rateTitle = nullptr;
    QLabel *rateTips = nullptr;
    QPushButton *btnNoThanks = nullptr;
    QPushButton *btnRemindLater = nullptr;
    QPushButton *btnRateUs = nullptr;

protected:
    QWidget *windowFromNib(const QString &nibName) override;
    void loadWindow() override;
};
