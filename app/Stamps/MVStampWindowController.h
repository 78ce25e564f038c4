#pragma once
// The stamp palette: a modal window showing every stamp of the store by
// group. A click on a stamp chooses it for every document's placement tool
// and closes the palette; custom stamps can be deleted (button, menu, the
// Delete key), edited (name and category), and new ones made.

#include <QObject>
#include <QPoint>
#include <QPointer>

#include <memory>

class MVImageButton;
class MVStampBrowserModel;
class MVStampData;
class QDialog;
class QListView;
class QMenu;
class QModelIndex;
class QPushButton;

class MVStampWindowController : public QObject {
    Q_OBJECT
public:
    static MVStampWindowController *share();
    ~MVStampWindowController() override;

    // Reloads, centres and runs modally until the palette closes.
    void showStampWindow();
    void closeStampWindow();
    bool isVisible() const;

    // Tags: 0 add, 1 delete, 2 edit, 3 choose the selected stamp.
    void clickStampBtn(int tag);
    void stampListViewReloadData();
    // The stamp item under a click; chooses it when it is the selected one.
    void imageBrowserCellWasClickedAtIndex(int item);

    QDialog *window();
    QListView *stampListView() { return window() ? m_stampListView : nullptr; }
    MVStampBrowserModel *model() { return window() ? m_model : nullptr; }
    QPushButton *addStampBtn() { return window() ? m_addStampBtn : nullptr; }
    QPushButton *deleteStampBtn() { return window() ? m_deleteStampBtn : nullptr; }
    MVImageButton *editStampBtn() { return window() ? m_editStampBtn : nullptr; }
    int selectedItem() const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    MVStampWindowController();
    void loadWindow();
    void selectItem(int item);
    void selectionDidChange();
    void deleteSelectedStamp();
    void editSelectedStamp();
    void setSelectStampToAdding();
    void toggleGroupAtRow(int row);
    void showRightMenu(const QPoint &at);

    QPointer<QDialog> m_window;
    QListView *m_stampListView = nullptr;
    QObject *m_viewport = nullptr;
    MVStampBrowserModel *m_model = nullptr;
    QPushButton *m_addStampBtn = nullptr;
    QPushButton *m_deleteStampBtn = nullptr;
    MVImageButton *m_editStampBtn = nullptr;
    QMenu *m_rightMenu = nullptr;
    QList<int> m_collapsedGroups;
    QPoint m_lastDragPoint;
};
