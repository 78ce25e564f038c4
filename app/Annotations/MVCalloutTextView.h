#pragma once
// The text of a callout box: frameless and transparent, drawn over the box
// its callout view paints.

#include <QTextEdit>

class MVCalloutTextView : public QTextEdit {
    Q_OBJECT
public:
    explicit MVCalloutTextView(QWidget *parent = nullptr) : QTextEdit(parent)
    {
        setFrameShape(QFrame::NoFrame);
        setAcceptRichText(false);
        setAttribute(Qt::WA_TranslucentBackground);
        viewport()->setAutoFillBackground(false);
        setStyleSheet(QStringLiteral("QTextEdit { background: transparent; }"));
        setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        document()->setDocumentMargin(0);
    }
};
