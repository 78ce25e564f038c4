#pragma once
// The base of the tool-box panels: a tree of groups (header rows) holding
// command rows, custom-view rows and separators, served to an outline view.
// It builds the standard rows, finds the item of a clicked row, and opens
// and closes groups, optionally one at a time (mutexStatus).

#include "Controls/ToolBox/MVOutlineViewDelegate.h"
#include "DocumentView/MVViewController.h"

#include <QImage>
#include <QList>
#include <QPointer>

#include <memory>
#include <optional>

class MVChildItemView;
class MVDocumentViewController;
class MVOutlineView;
class MVRootItemView;
class QAbstractItemModel;

// One node of the tree. The root has no view; groups carry an identifier and
// children; command and custom-view rows a tag; separators neither.
struct MVToolBoxItem {
    QPointer<QWidget> view;
    std::optional<QList<std::shared_ptr<MVToolBoxItem>>> children;
    std::optional<qint64> tag;
    QString identifier;
    MVToolBoxItem *parent = nullptr;
};

class MVItemController : public MVViewController, public MVOutlineViewDelegate {
    Q_OBJECT
public:
    explicit MVItemController(const QString &nibName = QString());
    ~MVItemController() override;

    std::shared_ptr<MVToolBoxItem> items() const { return m_items; }
    // Empties the tree (the root stays) and stores the groups under it.
    void setRootItems(const QList<std::shared_ptr<MVToolBoxItem>> &groups);

    std::shared_ptr<MVToolBoxItem> createRootItemChildsIdentifier(const QString &title,
                                                           const std::optional<QList<std::shared_ptr<MVToolBoxItem>>> &childs,
                                                           const QString &identifier);
    std::shared_ptr<MVToolBoxItem> createChildItemImageAlternateImageTag(const QString &title, const QImage &image,
                                                                  const QImage &alternateImage, qint64 tag);
    std::shared_ptr<MVToolBoxItem> createChildItemTag(QWidget *view, qint64 tag);
    std::shared_ptr<MVToolBoxItem> createSeparateItem();

    // Depth first from the item itself; null when none.
    static MVToolBoxItem *itemWithViewItem(const QWidget *view, MVToolBoxItem *item);
    // The item that directly holds a row with the view; null when none.
    static MVToolBoxItem *rootItemWithViewItem(const QWidget *view, MVToolBoxItem *item);

    void clickRootItem(MVRootItemView *view);
    virtual void clickChildItem(MVChildItemView *view) { (void)view; }
    void expandRootItemAtIndex(int index);
    void collapseRootItemAtIndex(int index);
    bool isRootItemExpandedAtIndex(int index) const;

    // Data source.
    int outlineViewNumberOfChildrenOfItem(MVToolBoxItem *item) const;
    MVToolBoxItem *outlineViewChildOfItem(int index, MVToolBoxItem *item) const;
    bool outlineViewIsItemExpandable(MVToolBoxItem *item) const;
    virtual int outlineViewHeightOfRowByItem(MVToolBoxItem *item) const;
    // Delegate: the group's row shows whether it is open.
    bool outlineViewShouldExpandItem(MVOutlineView *view, const QModelIndex &index) override;
    bool outlineViewShouldCollapseItem(MVOutlineView *view, const QModelIndex &index) override;

    // Rebuilds the outline's rows from the tree; open groups are closed.
    void reloadData();
    QModelIndex indexOfItem(MVToolBoxItem *item) const;
    MVToolBoxItem *itemOfIndex(const QModelIndex &index) const;

    MVDocumentViewController *docViewController() const { return m_docViewController; }
    void setDocViewController(MVDocumentViewController *controller) { m_docViewController = controller; }
    MVOutlineView *outlineView();
    bool mutexStatus() const { return m_mutexStatus; }
    void setMutexStatus(bool mutex) { m_mutexStatus = mutex; }

protected:
    QWidget *viewFromNib(const QString &nibName) override;
    void viewDidLoad() override { awakeFromNib(); }
    virtual void awakeFromNib();
    void placeRowWidgets(MVToolBoxItem *item);

private:
    void setRootItemExpandedAtIndex(int index, bool expanded);

    std::shared_ptr<MVToolBoxItem> m_items;
    QPointer<MVOutlineView> m_outlineView;
    QAbstractItemModel *m_model = nullptr;
    MVDocumentViewController *m_docViewController = nullptr;
    bool m_mutexStatus = false;
};
