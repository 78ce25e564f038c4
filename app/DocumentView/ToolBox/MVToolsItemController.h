#pragma once
// The Tools panel: six groups of document commands (pages, watermark,
// background, header and footer, Bates numbering, protection), one group
// open at a time. reset() enables each row from the document's permissions
// and, for the open group, its decorations; a row also needs the document
// view to carry its command.

#include "MVItemController.h"

#include <QHash>

class MVToolsItemController : public MVItemController {
    Q_OBJECT
public:
    MVToolsItemController();

    void initItems();
    void clickChildItem(MVChildItemView *view) override;
    void reset();
    int outlineViewHeightOfRowByItem(MVToolBoxItem *item) const override;
    // Runs reset and agrees, without marking the group's row.
    bool outlineViewShouldExpandItem(MVOutlineView *view, const QModelIndex &index) override;

    // The command a row sends (a decoration kind follows tagged commands).
    struct Command {
        QByteArray action;
        int kind = -1;
    };
    static Command commandOf(const QString &group, qint64 tag);
    // The permission reset last gave a row; none before the first reset or
    // for a row reset leaves alone.
    std::optional<bool> permissionOf(const QString &group, qint64 tag) const;
    // The row's view; null for no such row.
    MVChildItemView *rowView(const QString &group, qint64 tag) const;
    int groupIndex(const QString &group) const;

protected:
    void awakeFromNib() override;

private:
    void setRowEnabled(const QString &group, qint64 tag, bool permitted);
    // As reset, with the group about to open counted as open.
    void resetRows(const QString &opening);
    QHash<QString, bool> m_permissions;
};
