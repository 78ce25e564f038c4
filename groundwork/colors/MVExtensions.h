#pragma once
// The fixed interface colours of the application.

#include <QColor>

class MVExtensions {
public:
    MVExtensions() = delete;
    static QColor grayColor104();
    static QColor grayColor209();
    static QColor blueColor38_165_252();
};
