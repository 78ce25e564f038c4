#pragma once
// The two columns the decoration windows share: the page preview with its
// page number and arrows on the left, the stacked settings on the right.

#include <QSize>

class MVImage;
class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;
class QWidget;

struct MVDecorationPreviewColumn {
    MVImage *preview = nullptr;
    QPushButton *pageDown = nullptr;
    QLineEdit *pageNumber = nullptr;
    QLabel *pageCount = nullptr;
    QPushButton *pageUp = nullptr;
    QStackedWidget *settings = nullptr;
    // The right column, under the settings, for the rows a window adds there.
    QVBoxLayout *right = nullptr;

    // upGoesBack: the page-up button steps back, so it sits left with "<".
    static MVDecorationPreviewColumn build(QWidget *body, QVBoxLayout *layout, QSize previewSize, bool upGoesBack);
};
