/*
 * Builds small PDFs with and without an outline, opens them in a window, and turns the outline
 * into comparable lines of text. The panel's tree and mutool's view of a saved file are written in
 * the same line format, so a test can compare them directly. The window fixture ties this
 * together: it opens the bytes, lets queued work finish, gives access to the panel and saves
 * numbered snapshots for the external tools. A separate check walks qpdf's JSON to verify the
 * outline counts. The fixture uses shared controllers, so its teardown clears them for the next
 * test.
 */
#pragma once
// A document opened in a real window with its bookmarks panel shown, the
// panel's tree as text, and the outline of a file as mutool and qpdf read it.

#include "Panels/Bookmarks/MVBookmarkItem.h"
#include "Panels/Bookmarks/MVBookmarkModel.h"
#include "Panels/Bookmarks/MVBookmarkView.h"
#include "Panels/Bookmarks/MVBookmarkViewController.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "DocumentView/MVDocumentViewController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "DocumentView/Panels/MVLeftSideBarController.h"
#include "Shell/MVStatusCenter.h"

#include "bookmark/GXPDFBookmarkItem.h"
#include "values/strings/GXPDFStream.h"

#include "operations/OperationQueue.h"
#include "testsupport/PdfBuilder.h"
#include "testsupport/TestSupport.h"
#include "undo/UndoManager.h"
#include "defaults/UserDefaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace bmtest {

// Readable failures: the lines as one text.
inline std::string text(const QStringList &lines) { return lines.join(QLatin1Char('\n')).toStdString(); }

// Three levels: A (open) > A1 (open) > A1a, A > A2; B (closed) > B1; C.
inline QByteArray threeLevelPdf()
{
    // Objects are numbered by their place in this list, starting at 1, so inserting one shifts
    // every later reference. The counts must fit the open state: the root's 6 covers A, A1, A1a,
    // A2, B and C, while B's -1 says that it is closed over one child.
    return qwtest::pdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R /Outlines 6 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R 5 0 R] /Count 3 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] >>",
         "<< /Type /Outlines /First 7 0 R /Last 12 0 R /Count 6 >>",
         "<< /Title (A) /Parent 6 0 R /First 8 0 R /Last 10 0 R /Next 11 0 R /Count 3 /Dest [3 0 R /Fit] >>",
         "<< /Title (A1) /Parent 7 0 R /First 9 0 R /Last 9 0 R /Next 10 0 R /Count 1 /Dest [4 0 R /Fit] >>",
         "<< /Title (A1a) /Parent 8 0 R /Dest [5 0 R /Fit] >>",
         "<< /Title (A2) /Parent 7 0 R /Prev 8 0 R /Dest [4 0 R /Fit] >>",
         "<< /Title (B) /Parent 6 0 R /Prev 7 0 R /Next 12 0 R /First 13 0 R /Last 13 0 R /Count -1 /Dest [5 0 R /Fit] >>",
         "<< /Title (C) /Parent 6 0 R /Prev 11 0 R /Dest [4 0 R /Fit] >>",
         "<< /Title (B1) /Parent 11 0 R /Dest [3 0 R /Fit] >>"},
        "%PDF-1.7\n");
}

// Two pages and no /Outlines entry, so the bookmark tree starts empty.
inline QByteArray plainPdf()
{
    return qwtest::pdfFromObjects({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
                                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] >>",
                                   "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] >>"},
                                  "%PDF-1.7\n");
}

// One line per bookmark: depth, marker ('+' open with children, '-' closed
// with children, '|' none), title and page.
inline QStringList treeOf(const MVBookmarkItem *root)
{
    QStringList lines;
    // Children are walked whether or not their parent is open, so rows under a closed bookmark are
    // listed too. The root is not a line itself; its children have depth 0 and no leading dots.
    std::function<void(const MVBookmarkItem *, int)> walk = [&](const MVBookmarkItem *node, int depth) {
        for (const auto &child : node->childItems()) {
            const QChar mark = child->childItems().isEmpty() ? QLatin1Char('|')
                               : child->item()->expandFlag() ? QLatin1Char('+')
                                                              : QLatin1Char('-');
            lines << QStringLiteral("%1%2 %3 p%4")
                         .arg(QString(depth, QLatin1Char('.')), mark, child->item()->title())
                         .arg(child->item()->pageNumber());
            walk(child.get(), depth + 1);
        }
    };
    // A null root gives an empty list, the same result as a root without children.
    if (root)
        walk(root, 0);
    return lines;
}

// The same lines from `mutool show FILE outline`.
inline QStringList mutoolOutline(const QString &path)
{
    // A failed run gives one line of text rather than an empty list, so it cannot pass for a file
    // without an outline.
    QByteArray out;
    if (qwtest::runTool(QStringLiteral("mutool"), {QStringLiteral("show"), path, QStringLiteral("outline")}, &out) != 0)
        return {QStringLiteral("mutool failed")};
    QStringList lines;
    // Captures the marker, the tabs, the quoted title and an optional page number. The title match
    // is greedy, so quotes inside a title do not end it early. Lines of any other shape are
    // skipped.
    static const QRegularExpression line(QStringLiteral("^([+|-])(\\t+)\"(.*)\"\\t(?:#page=(\\d+))?"));
    for (const QString &text : QString::fromUtf8(out).split(QLatin1Char('\n'))) {
        const auto m = line.match(text);
        if (!m.hasMatch())
            continue;
        QString title = m.captured(3);
        title.replace(QStringLiteral("\\\""), QStringLiteral("\""));
        // mutool marks a closed item '+' (it can open) and an open one '-'.
        const QString mark = m.captured(1) == QStringLiteral("+")   ? QStringLiteral("-")
                             : m.captured(1) == QStringLiteral("-") ? QStringLiteral("+")
                                                                     : QStringLiteral("|");
        // A top-level line has one tab, hence the minus one: two tabs give one dot. An item
        // without a page target is written as p0.
        lines << QStringLiteral("%1%2 %3 p%4")
                     .arg(QString(m.captured(2).size() - 1, QLatin1Char('.')), mark, title, m.captured(4).isEmpty() ? QStringLiteral("0") : m.captured(4));
    }
    return lines;
}

// Empty when every outline item's /Count agrees with its descendants (and
// qpdf --check passes); else what is wrong.
inline QString outlineCountProblems(const QString &path)
{
    // The structural check runs first, so the counts are compared only in a file that qpdf
    // accepts.
    if (qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path}) != 0)
        return QStringLiteral("qpdf --check failed");
    QByteArray out;
    if (qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--json"), QStringLiteral("--json-key=qpdf"), path}, &out) != 0)
        return QStringLiteral("qpdf --json failed");
    // The second element of the "qpdf" array maps object names to objects. A reference such as "7
    // 0 R" is looked up under "obj:7 0 R", which is why the helper below adds the prefix. A
    // missing key yields an empty object instead of an error.
    const QJsonObject objects = QJsonDocument::fromJson(out).object().value(QStringLiteral("qpdf")).toArray().at(1).toObject();
    auto object = [&](const QString &ref) {
        return objects.value(QStringLiteral("obj:") + ref).toObject().value(QStringLiteral("value")).toObject();
    };
    const QJsonObject trailer = objects.value(QStringLiteral("trailer")).toObject().value(QStringLiteral("value")).toObject();
    const QJsonObject catalog = object(trailer.value(QStringLiteral("/Root")).toString());
    const QString outlines = catalog.value(QStringLiteral("/Outlines")).toString();
    if (outlines.isEmpty())
        return {};
    QString problems;
    // Answers how many rows the item shows when it is open.
    std::function<int(const QString &, int)> visible = [&](const QString &ref, int guard) -> int {
        // Follows /First and then /Next, descending into each child before counting it. The guard
        // grows with each sibling and each level, so a chain of siblings that loops back on itself
        // still ends.
        const QJsonObject item = object(ref);
        int rows = 0;
        for (QString child = item.value(QStringLiteral("/First")).toString(); !child.isEmpty() && guard < 100000;
             child = object(child).value(QStringLiteral("/Next")).toString(), ++guard) {
            const QJsonObject c = object(child);
            const int below = visible(child, guard + 1);
            const int count = c.value(QStringLiteral("/Count")).toInt(0);
            // The sign of /Count tells open from closed, so only its size is compared with the
            // rows below. A closed item with one child has -1 and matches a count of 1.
            if (below > 0 && std::abs(count) != below)
                problems += QStringLiteral("%1 /Count %2, %3 below; ").arg(child).arg(count).arg(below);
            if (below == 0 && count != 0)
                problems += QStringLiteral("%1 /Count %2 without children; ").arg(child).arg(count);
            // A closed child adds only its own row, an open one adds the rows below it as well. In
            // the three-level file A gives 1 + 3, B gives 1 + 0 and C gives 1, which makes the
            // root's 6.
            rows += 1 + (count > 0 ? below : 0);
        }
        return rows;
    };
    const int top = visible(outlines, 0);
    const int count = object(outlines).value(QStringLiteral("/Count")).toInt(0);
    if (top > 0 && count != top)
        problems += QStringLiteral("root /Count %1, %2 visible").arg(count).arg(top);
    return problems;
}

// Owns the temporary directory and a reference to the document; the controller is a plain pointer
// that belongs elsewhere. It stays null when opening fails, so tests assert it before they use the
// accessors, which do not check. The directory is declared first and therefore goes last, after
// the destructor has released the document.
struct Window {
    QTemporaryDir dir;
    std::shared_ptr<MVDocument> document;
    MVDocumentViewController *controller = nullptr;
    int snapshots = 0;

    explicit Window(const QByteArray &pdf, const QString &name = QStringLiteral("doc.pdf"))
    {
        // Settings are redirected into the temporary directory before a window exists, so a test
        // neither reads nor changes the user's own. The status centre is shared, so it is cleared
        // here as well as in the destructor.
        cocoa::UserDefaults::standardUserDefaults().setSettingsPath(dir.filePath(QStringLiteral("settings.ini")));
        MVDocumentViewController::setAnimationDuration(0);
        MVStatusCenter::share()->clear();
        const QString path = dir.filePath(name);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(pdf);
        file.close();
        auto *window = MVDocumentWindowController::documentWindowController();
        window->window()->resize(1200, 800);
        window->window()->show();
        document = MVDocumentController::share()->openAndShowPDFFile(QUrl::fromLocalFile(path));
        controller = document ? document->documentViewController() : nullptr;
        // Type 1 is the bookmarks panel; type 0 is a different side bar choice.
        if (controller)
            controller->leftSideBarController()->selectType(1);
        // Lets the queued work of opening and loading finish, so the tree can be read as soon as
        // the constructor returns.
        settle();
    }
    ~Window()
    {
        // The document reference goes before the shared document controller. Objects released with
        // deleteLater would otherwise wait for an event loop that may not run before the next
        // test, so their deletion is forced here.
        document.reset();
        MVDocumentController::destroyShared();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MVStatusCenter::share()->clear();
    }
    // An unreadable file gives empty bytes, the same as an empty file, so callers test for
    // existence first.
    static QByteArray file(const QString &path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    void settle() const
    {
        // The short wait lets timers and posted events run, which may queue operations; the loop
        // then processes events until the main queue is empty. There is no time limit, so an
        // operation that never finishes hangs the test.
        QTest::qWait(10);
        while (cocoa::OperationQueue::mainQueue()->operationCount())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    MVBookmarkViewController *panel() const { return controller->bookmarkViewController(); }
    MVBookmarkView *outline() const { return panel()->bookmarkView(); }
    QStringList tree() const { return treeOf(panel()->rootItem()); }
    cocoa::UndoManager *undo() const { return document->undoManager(); }
    // The document as the engine writes it now, to a new file; the undo steps stay.
    QString snapshot()
    {
        // The counter gives each snapshot its own file, so an earlier one stays readable after
        // undo or redo. A failure to create the stream or to save returns an empty path.
        const QString path = dir.filePath(QStringLiteral("snap%1.pdf").arg(++snapshots));
        auto stream = GXPDFStream::pdfObjectMode(path, 1);
        if (!stream || !document->pdfDocumentObject()->SaveAs(stream->pdfObject(), nullptr, nullptr))
            return {};
        // The stream is flushed and released before the path is returned, because other processes
        // read the file next.
        stream->flush();
        stream.reset();
        qwtest::keepOutput(path, QStringLiteral("i45-bookmarks-%1.pdf").arg(snapshots));
        return path;
    }
    // The node titled so, depth first.
    MVBookmarkItem *node(const QString &title) const
    {
        // The walk visits the whole tree but keeps the first match, so with two equal titles the
        // upper one is returned. No match gives null.
        MVBookmarkItem *found = nullptr;
        std::function<void(MVBookmarkItem *)> walk = [&](MVBookmarkItem *n) {
            for (const auto &c : n->childItems()) {
                if (!found && c->item()->title() == title)
                    found = c.get();
                walk(c.get());
            }
        };
        walk(panel()->rootItem());
        return found;
    }
    void select(const QStringList &titles) const
    {
        // The ranges are collected first and applied in one call that replaces the old selection,
        // so the panel does not pass through partial selections. An empty list clears the
        // selection.
        QItemSelection selection;
        for (const QString &t : titles) {
            const QModelIndex index = outline()->bookmarkModel()->indexForItem(node(t));
            selection.select(index, index);
        }
        outline()->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
};

} // namespace bmtest
