/*
 * Builds the row of two columns and hands back plain pointers to the widgets a window has to reach
 * later. The widgets are children of the body or of its layouts' parent, so Qt deletes them and
 * the caller only borrows the pointers.
 */
#include "MVDecorationPreviewColumn.h"

#include "Controls/Skinned/MVImage.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

MVDecorationPreviewColumn MVDecorationPreviewColumn::build(QWidget *body, QVBoxLayout *layout, QSize previewSize,
                                                           bool upGoesBack)
{
    MVDecorationPreviewColumn c;
    auto *columns = new QHBoxLayout;
    layout->addLayout(columns);

    auto *left = new QVBoxLayout;
    c.preview = new MVImage(body);
    c.preview->setObjectName(QStringLiteral("imgPreview"));
    c.preview->setFixedSize(previewSize);
    left->addWidget(c.preview);
    auto *nav = new QHBoxLayout;
    c.pageDown = new QPushButton(QStringLiteral("<"), body);
    c.pageDown->setObjectName(QStringLiteral("btnPageDown"));
    c.pageNumber = new QLineEdit(body);
    c.pageNumber->setObjectName(QStringLiteral("edtPreviewPageNum"));
    c.pageNumber->setFixedWidth(48);
    c.pageCount = new QLabel(body);
    c.pageUp = new QPushButton(QStringLiteral(">"), body);
    c.pageUp->setObjectName(QStringLiteral("btnPageUp"));
    for (QPushButton *b : {c.pageDown, c.pageUp}) {
        // In a dialog an auto-default button could be triggered by Enter in the page number field.
        b->setAutoDefault(false);
        b->setFixedWidth(32);
    }
    // With upGoesBack the page-up button takes the left place and the "<", replacing the text set
    // above. Only looks are decided here; the caller connects the clicks and has to step the same
    // way.
    QPushButton *back = upGoesBack ? c.pageUp : c.pageDown;
    QPushButton *forward = upGoesBack ? c.pageDown : c.pageUp;
    back->setText(QStringLiteral("<"));
    forward->setText(QStringLiteral(">"));
    nav->addStretch();
    nav->addWidget(back);
    nav->addWidget(c.pageNumber);
    nav->addWidget(c.pageCount);
    nav->addWidget(forward);
    nav->addStretch();
    left->addLayout(nav);
    left->addStretch();
    columns->addLayout(left);

    c.right = new QVBoxLayout;
    // The stretch gives spare width to the settings, as the preview has a fixed size.
    columns->addLayout(c.right, 1);
    c.settings = new QStackedWidget(body);
    c.settings->setObjectName(QStringLiteral("settingView"));
    c.right->addWidget(c.settings, 1);
    return c;
}
