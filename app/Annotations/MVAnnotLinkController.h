#pragma once
// Opens the link editor's sheet for the first selected link of a page view
// and writes the answer into the link: a page or a web address as its
// target, and whether its rectangle is drawn. One for the whole program.

#include <QPointer>

#include <memory>

class GXPDFPageAnnot;
class MVAnnotLinkPanel;
class MVPageView;
class QWidget;

class MVAnnotLinkController {
public:
    // Made on first use, kept until the program ends.
    static MVAnnotLinkController *shareHyperLinkEditor();

    // Does nothing when the page view has no selected annotation view.
    void showModifyLinkPanel(MVPageView *pageView);
    // The end of the sheet: below 1 cancelled, else accepted.
    void setLinkEndedReturnCodeContextInfo(QWidget *sheet, int returnCode, void *contextInfo);

    // The sheet, once made; it belongs to the window it was last shown on.
    MVAnnotLinkPanel *linkPanel() const;
    MVPageView *pageView() const;

private:
    MVAnnotLinkController() = default;
    // Takes back the creation of a link the user cancelled: no link, no step.
    void dropNewLink(const std::shared_ptr<GXPDFPageAnnot> &link, MVPageView *pageView);

    QPointer<MVAnnotLinkPanel> m_linkPanel;
    QPointer<MVPageView> m_pageView;
    // The undo steps right after a new link was made, when the sheet opened.
    int m_undoCountAtOpen = -1;
};
