#pragma once
// The print dialog's own tab: what of each page prints (page only, the page
// with its printable comments, the page as shown with comments) and a
// preview that follows that choice.

#include <QList>
#include <QPair>
#include <QString>
#include <QWidget>

class QButtonGroup;
class QPushButton;

class MVPrintAccessoryController : public QWidget {
    Q_OBJECT
public:
    explicit MVPrintAccessoryController(QWidget *parent = nullptr);

    // 0 comments hidden, 1 (default) all the renderer draws, 2 comments
    // shown; other values print as 0.
    long showAnnotationKind() const { return m_showAnnotationKind; }
    void setShowAnnotationKind(long kind);
    // The renderer's content kind for the choice.
    static long contentKindForShowAnnotationKind(long kind);
    long contentKind() const { return contentKindForShowAnnotationKind(m_showAnnotationKind); }

    // The tab's title.
    QString title() const;
    // Name and description of each setting the dialog sums up.
    QList<QPair<QString, QString>> localizedSummaryItems() const;
    // The summary as one line, shown as the tab's tooltip.
    QString summaryText() const;

    QButtonGroup *choices() const { return m_choices; }
    QPushButton *previewButton() const { return m_previewButton; }

signals:
    void showAnnotationKindChanged(long kind);
    void previewRequested();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void updateSummary();

    long m_showAnnotationKind = 1;
    QButtonGroup *m_choices = nullptr;
    QPushButton *m_previewButton = nullptr;
};
