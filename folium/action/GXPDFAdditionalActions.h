#pragma once
// The trigger table of a widget annotation or form field: for each of 21
// trigger kinds an ordered list of actions. The engine table is what is
// saved; the cached lists are what actions() answers, read once when the
// object is made and changed afterwards only through its own setters.

#include "GXPDFAction.h"

#include <QList>
#include <QMap>

#include <optional>

class GXPDFAdditionalActions : public GXPDFObject {
public:
    using ActionList = QList<std::shared_ptr<GXPDFAction>>;
    enum { KindCount = 21 };

    // Adds a reference to the engine table and reads every kind.
    explicit GXPDFAdditionalActions(nsVellum::IPDFAdditionalActions *pdfObject);

    nsVellum::IPDFAdditionalActions *pdfAdditionalActions() const
    {
        return pdfObjectAs<nsVellum::IPDFAdditionalActions>();
    }

    // The cached list; nullopt when absent or empty.
    std::optional<ActionList> actions(long kind) const;
    // The cached list even when empty; nullopt only for a kind outside 0-20.
    std::optional<ActionList> actionsForKind(long kind) const;
    // Hands the list to the engine and caches it whatever the engine answered.
    bool setActionsActions(long kind, const ActionList &actions);
    void clear(long kind);
    bool addActionKind(const std::shared_ptr<GXPDFAction> &action, long kind);
    // Writes the kind's list again when the action is in it (after an edit in place).
    bool modifyActionKind(const std::shared_ptr<GXPDFAction> &action, long kind);

protected:
    void initMembers();
    void loadActions();
    void addActionKeyAndValue(long kind);
    std::optional<ActionList> insideActions(long kind) const;

private:
    static bool inRange(long kind) { return kind >= 0 && kind < KindCount; }
    QMap<long, ActionList> m_actionInfo;
};
