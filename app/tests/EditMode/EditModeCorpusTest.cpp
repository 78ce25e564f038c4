// Real files: on a few pages of corpus files with text and images, every
// paragraph gets select all, a typed word and an undo, every image a move
// and an undo; afterwards the text and the drawing are the original's.

#include "EditModeFixtures.h"

#include <QFile>

namespace editmode_corpus_tests {

using namespace editmode;

// Pages count from 0 as in EditDoc, while pdftotext and mutool count from 1, so the calls to them
// pass page + 1.
struct CorpusPage {
    const char *file;
    int page; // 0-based
};

class EditModeCorpus : public EditDoc {
public:
    // Does nothing, so the small fixture is neither written nor opened; the layout kind it would
    // set is set in the loop instead.
    void SetUp() override {}
};

TEST_F(EditModeCorpus, EditsOfRealPagesUndoToTheOriginal)
{
    const QList<CorpusPage> pages = {{"pdfjs-tracemonkey.pdf", 0}, {"pdfjs-freeculture.pdf", 1},
                                     {"pdfjs-XiaoBiaoSong.pdf", 0}};
    bool any = false;
    for (const CorpusPage &c : pages) {
        const QString file = qwtest::corpusPath(QStringLiteral("pdf/") + QString::fromLatin1(c.file));
        if (!QFile::exists(file))
            continue;
        any = true;
        SCOPED_TRACE(c.file);
        GXPDFPageLayout::setInitKind(2);
        open(file);
        // The baseline is a saved copy, not the corpus file itself, so that changes made by saving
        // alone don't count as differences.
        const QString original = save(QStringLiteral("corpus-original.pdf"));
        const QString originalText = pdftotext(original, c.page + 1);
        const QImage originalPixels = render(original, c.page + 1);
        open(file);
        MVParagraphsManager &manager = m(c.page);
        qsizetype typed = 0;
        const qsizetype count = std::min<qsizetype>(paragraphs(c.page).size(), 25);
        for (qsizetype i = 0; i < count; ++i) {
            // The list is read anew after each undo; if it has become shorter, value() gives null,
            // the loop ends and typed stays below count.
            const Paragraph p = paragraphs(c.page).value(i);
            if (!p)
                break;
            manager.switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(p, 1, p->beginCursorPosition());
            manager.selectAllText();
            if (manager.insertPoint(QStringLiteral("Word"), {}))
                ++typed;
            // Closes the undo group, so that the one undo below takes back the replacement of the
            // whole paragraph.
            endEvent();
            undo()->undo();
        }
        EXPECT_EQ(typed, count);
        for (long index : imageIndexes(c.page)) {
            // Unlike the call for paragraphs, this passes sub mode 0 and no cursor position: the
            // image is taken as an object, without a caret.
            manager.switchToSingleObjectEditSubModeTextEdtiBeginCursorPosition(object(index, c.page), 0, nullptr);
            manager.beginOperation();
            manager.moveSingleObjectFromPointToPoint({10, 10}, {25, 30});
            manager.endOperation();
            endEvent();
            undo()->undo();
        }
        EXPECT_FALSE(undo()->canUndo());
        const QString undone = save(QStringLiteral("corpus-undone.pdf"));
        EXPECT_EQ(pdftotext(undone, c.page + 1), originalText);
        EXPECT_EQ(differingPixels(render(undone, c.page + 1), originalPixels), 0);
    }
    if (!any)
        GTEST_SKIP() << "no corpus";
}

} // namespace editmode_corpus_tests
