#pragma once
// Undo records of paragraph edits: the page's objects, the font names the
// edit added to the page's resources and the paragraphs' lines, before and
// after. Revert and Commit swap the objects the edit made for the ones it
// replaced wherever they now stand in paint order, so records stay valid
// across later edits and analyses of the page.

#include "ParagraphEdit.h"

#include "content/ContentStore.h"
#include "core/DocHandle.h"

namespace nsVellum::engine::text {

struct ParagraphState {
    std::vector<Line> lines;
    std::vector<std::vector<Line>> copies;
    bool hasFrame = false;
    fz_rect frame = fz_empty_rect;
    std::shared_ptr<const content::GState> style;
    fz_matrix styleFrame = fz_identity;
    fz_point styleOrigin{};

    static ParagraphState of(const ParagraphData &p);
    void applyTo(ParagraphData &p) const;
};

struct ParagraphSnapshot {
    ParagraphPtr paragraph;
    ParagraphState before, after;
};

struct RecordData {
    DocHandlePtr doc; // keeps the document alive; the record is dead once it is not
    EngineDocument *document = nullptr;
    content::ContentKey key;
    std::shared_ptr<LayoutShared> layout;
    std::vector<content::ItemPtr> before, after;
    std::vector<ParagraphSnapshot> paragraphs;
    std::vector<std::pair<std::string, int>> fonts; // names added to the page's fonts
    // A paragraph made or removed: its place in the layout's list before
    // (-1: absent) and whether it is there after.
    ParagraphPtr member;
    int memberIndex = -1;
    bool memberAfter = true;
};

class RecordBuilder {
public:
    RecordBuilder(const DocHandlePtr &doc, content::ContentKey key, std::shared_ptr<LayoutShared> layout);
    void snapshotBefore(const ParagraphPtr &paragraph, const std::vector<content::ItemPtr> &items);
    void snapshotOther(const ParagraphPtr &paragraph);
    void dropOther(const ParagraphPtr &paragraph);
    void fontNamed(const std::string &name, int object);
    void membership(const ParagraphPtr &paragraph, int indexBefore, bool presentAfter);
    // Undoes what a refused edit put into the page's resources.
    void dropFonts(fz_context *ctx);
    void restoreItems(content::ContentModel *model) const;
    // The record (new reference); null when nothing changed.
    IPDFReversibleOperation *newRecord(const ParagraphPtr &paragraph, const std::vector<content::ItemPtr> &after,
                                    const std::vector<ParagraphPtr> &others);

private:
    RecordData m_data;
};

} // namespace nsVellum::engine::text
