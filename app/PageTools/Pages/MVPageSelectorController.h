#pragma once
// The small sheet that asks for the current page, the even pages, the odd
// pages or custom ranges, and answers the chosen pages.

#include "MVPageSheetWindowController.h"

#include <QList>

#include <memory>

class GXPDFPage;
class MVCustomPageRangeViewController;
class MVDocument;
class QButtonGroup;
class QRadioButton;

class MVPageSelectorController : public MVPageSheetWindowController {
    Q_OBJECT
public:
    enum Row { RowCurrentPage = 0, RowEvenPages = 1, RowOddPages = 2, RowCustomPages = 3 };

    MVPageSelectorController();
    ~MVPageSelectorController() override;

    // Runs the sheet; YES when it ended with OK. Fewer than two pages given
    // pre-select the current page, more the custom ranges of their numbers.
    bool showWindowTitleDocument(const QList<std::shared_ptr<GXPDFPage>> &pages, const QString &title,
                                 const std::shared_ptr<MVDocument> &document);
    QList<std::shared_ptr<GXPDFPage>> selectedPages() const;
    bool checkParams() override;
    void clickPageRangeRadio(QObject *sender = nullptr);

    std::shared_ptr<MVDocument> sourceDocument() const { return m_sourceDocument; }
    void setSourceDocument(const std::shared_ptr<MVDocument> &document) { m_sourceDocument = document; }
    QButtonGroup *pageRangeTypeRadio() const { return m_pageRangeTypeRadio; }
    QRadioButton *rowButton(int row) const;
    MVCustomPageRangeViewController *customPageRangeViewController() const
    {
        return m_customPageRangeViewController.get();
    }
    QWidget *customPageRangeView() const { return m_customPageRangeView; }

protected:
    void buildContent(QWidget *body, class QVBoxLayout *layout) override;

private:
    QButtonGroup *m_pageRangeTypeRadio = nullptr;
    QWidget *m_customPageRangeView = nullptr;
    std::unique_ptr<MVCustomPageRangeViewController> m_customPageRangeViewController;
    std::shared_ptr<MVDocument> m_sourceDocument;
};
