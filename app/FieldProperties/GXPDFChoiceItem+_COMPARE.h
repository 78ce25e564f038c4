#pragma once
// The order of choice items on the Options page: by item text, compared by
// UTF-16 code units (case-sensitive, not localised), so every capital
// letter comes before every small one.

#include <QList>

#include <memory>

class GXPDFChoiceItem;

// Below 0, 0 or above 0 as a's text sorts before, with or after b's.
int mvOptionDictionaryCompare(const GXPDFChoiceItem &a, const GXPDFChoiceItem &b);
// Sorts by mvOptionDictionaryCompare, keeping items of equal text in order.
void mvSortChoiceItems(QList<std::shared_ptr<GXPDFChoiceItem>> &items);
