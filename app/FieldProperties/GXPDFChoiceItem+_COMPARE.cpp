/*
 * Sorts shared choice items in place and stably by their projectID text.
 */
#include "GXPDFChoiceItem+_COMPARE.h"

#include "form/GXPDFChoiceItem.h"

#include <algorithm>

int mvOptionDictionaryCompare(const GXPDFChoiceItem &a, const GXPDFChoiceItem &b)
{
    return a.projectID().compare(b.projectID(), Qt::CaseSensitive);
}

void mvSortChoiceItems(QList<std::shared_ptr<GXPDFChoiceItem>> &items)
{
    std::stable_sort(items.begin(), items.end(), [](const auto &a, const auto &b) {
        // A null item goes before a non-null one and two nulls tie, which keeps the strict
        // ordering std::stable_sort needs.
        if (!a || !b)
            return bool(b) && !a;
        return mvOptionDictionaryCompare(*a, *b) < 0;
    });
}
