#pragma once

class MVProgressWindowDelegate {
public:
    virtual ~MVProgressWindowDelegate() = default;
    // 0 Cancel, 1 OK, or the stop code (-1000) when the sheet was ended by
    // endSheetInSafelyWay.
    virtual void progressWindowClose(qint64) {}
};
