#pragma once
// The Actions page of the field properties window: the actions of the six
// mouse and focus triggers as a tree (trigger, action, detail line), and
// their adding, editing, deleting and reordering through the action
// dialogs. Every confirmed change is written into the field at once.

#include "FieldProperties/Window/MVFormViewController.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>

class GXPDFAction;
class MVFieldSelectionWindowController;
class MVFieldShowWindowController;
class MVFormCreateGotoPageWindowController;
class MVFormEditorURLWindowController;
class MVFormSubmitFormDataWindowController;
class MVJavaScriptWindowController;
class QComboBox;
class QGroupBox;
class QLabel;
class QModelIndex;
class QPushButton;
class QTreeView;

// A node of the action tree: level 1 a trigger (its slot in baseBookmark),
// 2 an action (the action), 3 a detail line.
class BookmarkItem {
public:
    BookmarkItem(const QString &title, BookmarkItem *parent) : m_title(title), m_parent(parent) {}
    ~BookmarkItem() { qDeleteAll(m_children); }
    BookmarkItem(const BookmarkItem &) = delete;
    BookmarkItem &operator=(const BookmarkItem &) = delete;

    QList<BookmarkItem *> &getChildren() { return m_children; }
    BookmarkItem *childAtIndex(qsizetype index) const { return m_children.value(index); }
    qsizetype numberOfChildren() const { return m_children.size(); }
    qsizetype indexInParent() const { return m_parent ? m_parent->m_children.indexOf(this) : 0; }
    // Takes ownership.
    BookmarkItem *appendChild(BookmarkItem *child);

    QString title() const { return m_title; }
    void setTitle(const QString &title) { m_title = title; }
    BookmarkItem *parent() const { return m_parent; }
    void setParent(BookmarkItem *parent) { m_parent = parent; }
    int level() const { return m_level; }
    void setLevel(int level) { m_level = level; }
    qint64 slot() const { return m_slot; }
    void setSlot(qint64 slot) { m_slot = slot; }
    std::shared_ptr<GXPDFAction> action() const { return m_action; }
    void setAction(const std::shared_ptr<GXPDFAction> &action) { m_action = action; }

private:
    QString m_title;
    BookmarkItem *m_parent = nullptr;
    QList<BookmarkItem *> m_children;
    int m_level = 0;
    qint64 m_slot = -1;
    std::shared_ptr<GXPDFAction> m_action;
};

class MVActionsTreeModel;

class MVAcionsViewController : public MVFormViewController {
    Q_OBJECT
public:
    // The widget's trigger slots.
    enum : qint64 {
        SlotMouseEnter = 0,
        SlotMouseExit = 1,
        SlotMouseDown = 2,
        SlotMouseUp = 3,
        SlotOnFocus = 4,
        SlotOnBlur = 5,
    };

    MVAcionsViewController();
    ~MVAcionsViewController() override;

    static QString stringWithTriggerType(qint64 slot);
    static QString stringWithActionType(qint64 kind);
    // The tree's order of the triggers.
    static const QList<qint64> &triggerOrder();

    void setActionsViewData();
    void setActionsViewEnable(bool enable);
    void loadActiveData() override { setActionsViewData(); }
    void setActiveEnable(bool enable) override { setActionsViewEnable(enable); }

    void clickAddBtn();
    void clickEditBtn();
    void clickDeleteBtn();
    void clickUpBtn();
    void clickDownBtn();

    // The stored name of an open-file action for the chosen path, with the
    // folder of the field's document (empty without a file): relative below
    // that folder, else the absolute path.
    static QString launchFileName(const QString &path, const QString &documentFolder);
    // Where editing an open-file action starts: the document's folder joined
    // with a relative folder part, or an absolute folder part itself.
    static QString launchStartFolder(const QString &fileName, const QString &documentFolder);

    BookmarkItem *rootItem() const { return m_rootItem.get(); }
    BookmarkItem *selectedItem() const;
    std::shared_ptr<GXPDFAction> selectedFormActionItem() const;
    bool isfreshActionList() const { return m_isfreshActionList; }
    // The trigger and action pop-ups select by tag.
    void selectTrigger(qint64 slot);
    void selectActionKind(qint64 kind);
    void selectRowOfItem(BookmarkItem *item);

    QTreeView *outlineViewActions() const { return m_outlineViewActions; }
    QComboBox *popbtnSelectTriggerType() const { return m_popbtnSelectTriggerType; }
    QComboBox *popbtnSelectActionType() const { return m_popbtnSelectActionType; }
    QLabel *txtLabSelectTrigger() const { return m_txtLabSelectTrigger; }
    QLabel *txtLabSelectAction() const { return m_txtLabSelectAction; }
    QPushButton *btnAdd() const { return m_btnAdd; }
    QPushButton *btnUp() const { return m_btnUp; }
    QPushButton *btnDown() const { return m_btnDown; }
    QPushButton *btnEdit() const { return m_btnEdit; }
    QPushButton *btnDelete() const { return m_btnDelete; }

    MVFormCreateGotoPageWindowController *createGotoPage() const { return m_createGotoPage.get(); }
    MVFormEditorURLWindowController *editorURLWindow() const { return m_editorURLWindow.get(); }
    MVFormSubmitFormDataWindowController *submitFormDataWindow() const { return m_submitFormDataWindow.get(); }
    MVFieldSelectionWindowController *fieldSelectedWindow() const { return m_fieldSelectedWindow.get(); }
    MVFieldShowWindowController *fieldShowWindow() const { return m_fieldShowWindow.get(); }
    MVJavaScriptWindowController *javaScriptWindow() const { return m_javaScriptWindow.get(); }

protected:
    QWidget *viewFromNib(const QString &nibName) override;

private:
    void freshActionsListTableView();
    void setOutlineViewActionsBtnEnable();
    void setActionsTypeIsEdit(qint64 kind, bool isEdit);
    void clickGotoPageView(bool isEdit);
    void clickImportData(bool isEdit);
    void clickOpenFile(bool isEdit);
    void clickOpenlink(bool isEdit);
    void clickSubmitForm(bool isEdit);
    void clickResetForm(bool isEdit);
    void clickRunJavaScript(bool isEdit);
    void clickShowField(bool isEdit);
    // A new action of the kind for the field's document.
    std::shared_ptr<GXPDFAction> newAction(qint64 kind) const;
    // Appends to the chosen trigger, and to the tree.
    void addActionsList(const std::shared_ptr<GXPDFAction> &action);
    // Writes the selected action's trigger back, and retitles its line.
    void writeBackSelected();
    void editorActionsList(const std::shared_ptr<GXPDFAction> &action);
    void deleteActionsItem(BookmarkItem *item);
    void moveSelected(bool up);
    void appendActionNode(BookmarkItem *trigger, const std::shared_ptr<GXPDFAction> &action);
    static QString detailTitle(const GXPDFAction &action);
    QString documentFolder() const;
    void reloadTree();
    void expandAll();

    std::unique_ptr<BookmarkItem> m_rootItem;
    bool m_isfreshActionList = true;
    MVActionsTreeModel *m_model = nullptr;

    QGroupBox *m_boxAddAction = nullptr;
    QLabel *m_txtLabSelectTrigger = nullptr;
    QComboBox *m_popbtnSelectTriggerType = nullptr;
    QLabel *m_txtLabSelectAction = nullptr;
    QComboBox *m_popbtnSelectActionType = nullptr;
    QPushButton *m_btnAdd = nullptr;
    QGroupBox *m_boxActions = nullptr;
    QTreeView *m_outlineViewActions = nullptr;
    QPushButton *m_btnUp = nullptr;
    QPushButton *m_btnDown = nullptr;
    QPushButton *m_btnEdit = nullptr;
    QPushButton *m_btnDelete = nullptr;

    std::unique_ptr<MVFormCreateGotoPageWindowController> m_createGotoPage;
    std::unique_ptr<MVFormEditorURLWindowController> m_editorURLWindow;
    std::unique_ptr<MVFormSubmitFormDataWindowController> m_submitFormDataWindow;
    std::unique_ptr<MVFieldSelectionWindowController> m_fieldSelectedWindow;
    std::unique_ptr<MVFieldShowWindowController> m_fieldShowWindow;
    std::unique_ptr<MVJavaScriptWindowController> m_javaScriptWindow;
};
