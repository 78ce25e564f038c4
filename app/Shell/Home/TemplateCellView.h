/*
 * Declares the recent-file cell and the delegate that hears of its clicks. The user of a cell
 * calls awakeFromNib once after construction, fills the labels through their accessors and sets
 * identifier and delegate. Clicks then go to the delegate and Clear All to the parent controller;
 * both are plain pointers that may be null and otherwise must outlive their use by the cell.
 */
#pragma once
// One entry of the Home tab's recent-file list: icon, name, folder. Title and
// subtitle turn blue while pressed; a release inside tells the delegate. The
// context menu offers "Show in Finder" and "Clear All".

#include <QPointer>
#include <QString>
#include <QWidget>

class MVRecentCellViewController;
class QLabel;
class QMenu;
class TemplateCellView;

class TemplateCellViewDelegate {
public:
    virtual ~TemplateCellViewDelegate() = default;
    // Called after a left-button release inside the cell, with the cell's identifier and the cell
    // itself. The default does nothing.
    virtual void adjustTmpCellViewStatesCellView(const QString &, TemplateCellView *) {}
};

class TemplateCellView : public QWidget {
    Q_OBJECT
public:
    explicit TemplateCellView(QWidget *parent = nullptr);

    static QColor titleColor() { return QColor(140, 140, 140); }
    static QColor subTitleColor() { return QColor(189, 189, 189); }

    void awakeFromNib();
    void showInFinder();
    void clearAllRecent();

    QLabel *cellImageView() const { return m_cellImageView; }
    QLabel *titleTextField() const { return m_titleTextField; }
    QLabel *subTitleTextField() const { return m_subTitleTextField; }
    // Its text must be the full path of the file, since showInFinder selects exactly what stands
    // here.
    QLabel *fullPathTextField() const { return m_fullPathTextField; }
    QMenu *rightMouseMenu() const { return m_rightMouseMenu; }
    MVRecentCellViewController *parentController() const { return m_parent; }
    void setParentController(MVRecentCellViewController *parent) { m_parent = parent; }
    TemplateCellViewDelegate *delegate() const { return m_delegate; }
    void setDelegate(TemplateCellViewDelegate *delegate) { m_delegate = delegate; }
    QString cellIdentifier() const { return m_cellIdentifier; }
    void setCellIdentifier(const QString &identifier) { m_cellIdentifier = identifier; }
    bool isSelected() const { return m_isSelected; }
    bool isMouseEnter() const { return m_isMouseEnter; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void setTextColors(const QColor &title, const QColor &subTitle);

    // The labels and the menu are children of the cell and are deleted with it.
    QLabel *m_cellImageView = nullptr;
    QLabel *m_titleTextField = nullptr;
    QLabel *m_subTitleTextField = nullptr;
    QLabel *m_fullPathTextField = nullptr;
    QMenu *m_rightMouseMenu = nullptr;
    MVRecentCellViewController *m_parent = nullptr;
    TemplateCellViewDelegate *m_delegate = nullptr;
    QString m_cellIdentifier;
    // True from a left press until a release inside the cell; a release outside leaves it true.
    bool m_isSelected = false;
    // True between enter and leave; paintEvent draws the hover shade only then.
    bool m_isMouseEnter = false;
};
