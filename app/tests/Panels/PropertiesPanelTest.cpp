// The document properties panel over documents written here and protected
// by qpdf, checked against pdfinfo and qpdf from outside the process; the
// engine's tagged and linearised readers against pdfinfo over the corpus.

#include "FindFixtures.h"

#include "Controls/MVCustomButton.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "Panels/DocumentProperties/MVInspectorContainer.h"
#include "Controls/Skinned/MVInspectorLabel.h"
#include "Panels/DocumentProperties/MVInspectorViewController.h"
#include "DocumentView/Panels/MVLeftSideBarController.h"
#include "DocumentView/MVViewControllerDelegate.h"

#include "document/GXPDFDocInformation.h"
#include "document/GXPDFDocument.h"
#include "values/strings/GXPDFStream.h"

#include "undo/UndoManager.h"

#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QScopeGuard>
#include <QScrollBar>
#include <QTemporaryDir>

namespace {

// Stands in for the view controller that normally supplies the document: whichever controller asks
// gets the same `doc`, which Props fills in before it sets the delegate.
struct Owner : MVViewControllerDelegate {
    std::shared_ptr<MVDocument> doc;
    std::shared_ptr<MVDocument> document(MVViewController *) override { return doc; }
};

// Runs the panel alone, with no document view or window around it. Members are destroyed in
// reverse order, so the panel goes before the owner it points to, and the directory holding the
// open file goes last.
struct Props {
    QTemporaryDir dir;
    QString path;
    Owner owner;
    std::unique_ptr<MVInspectorViewController> panel;

    explicit Props(const QByteArray &pdf, const QString &password = QString(), QSize size = QSize(550, 900))
    {
        path = dir.filePath(QStringLiteral("doc.pdf"));
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(pdf);
        // Closing flushes the buffered bytes, so the open below, which goes by path, finds the
        // whole file.
        file.close();
        owner.doc = MVDocument::document();
        owner.doc->setFilePath(path);
        // A failed open is only recorded and the panel is still built, so a test asserts `opened`
        // before it reads any row.
        opened = owner.doc->openPassword(GXPDFStream::pdfObjectMode(path, 0), password) == GXPDFDocument::Opened;
        panel = MVViewController::viewController<MVInspectorViewController>();
        panel->setDelegate(&owner);
        panel->view()->resize(size);
        panel->view()->show();
        QCoreApplication::processEvents();
        // The rows are filled by an explicit reload once the pending show and resize events have
        // run, so reading them does not depend on when the panel would load by itself.
        panel->reloadView();
    }
    ~Props()
    {
        // The panel is dropped while the owner and the file still exist. Objects it handed to
        // deleteLater would otherwise wait for an event loop, so their deletion is forced here.
        panel.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // The outlet must be a name the panel knows, because the returned field is used at once.
    QString text(const char *outlet) const { return panel->textField(QString::fromLatin1(outlet))->text(); }
    // Compares by image name instead of pixels; the permission rows use "yes" and "no".
    QString image(const char *outlet) const
    {
        return MVInspectorViewController::imageNameOf(panel->imageView(QString::fromLatin1(outlet)));
    }
    bool opened = false;
};

// One page of the given size; the file padded with a comment to `bytes`.
QByteArray sizedPdf(int version, int pages, double width, double height, qsizetype bytes = 0)
{
    // A page with an empty list of lines still gets a content stream from textPdf, just without
    // any string in it.
    QList<QStringList> content;
    for (int i = 0; i < pages; ++i)
        content << QStringList();
    QByteArray pdf = findtest::textPdf(content, width, height);
    // The version is given as two digits: 14 becomes 14 / 10 = 1 and 14 % 10 = 4, so "1.4". The
    // new header is as long as the old one, which keeps the byte offsets of the objects valid.
    pdf.replace("%PDF-1.7", "%PDF-" + QByteArray::number(version / 10) + "." + QByteArray::number(version % 10));
    // The percent sign and the newline take two bytes of the gap and the x's fill the rest: 700
    // bytes padded to 999 gain 1 + 297 + 1. The comment goes at the very end so nothing before it
    // moves. A file already at or above `bytes` is left as it is, so callers check the size.
    if (bytes > pdf.size())
        pdf += "%" + QByteArray(bytes - pdf.size() - 2, 'x') + "\n";
    return pdf;
}

// Passes the bytes through qpdf by way of two temporary files and returns the result. The caller
// writes IN and OUT in `args` where the paths belong. Empty bytes mean that the input could not be
// written or that qpdf returned something other than 0.
QByteArray withTool(const QByteArray &pdf, QStringList args)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.pdf")), out = dir.filePath(QStringLiteral("out.pdf"));
    QFile file(in);
    if (!file.open(QIODevice::WriteOnly))
        return {};
    file.write(pdf);
    file.close();
    // The replacement looks inside every argument and is case-sensitive, so an option such as
    // --print=none keeps its lower-case "in".
    args.replaceInStrings(QStringLiteral("IN"), in);
    args.replaceInStrings(QStringLiteral("OUT"), out);
    if (qwtest::runTool(QStringLiteral("qpdf"), args) != 0)
        return {};
    // The output is read into memory before `dir` goes out of scope and removes both files.
    return findtest::fileBytes(out);
}

// "key: value" lines of a tool's output.
QMap<QString, QString> toolFields(const QString &program, const QStringList &args)
{
    QByteArray out;
    QMap<QString, QString> fields;
    // A failed run gives an empty map, the same as output without fields, so callers check for the
    // keys they need or for emptiness.
    if (qwtest::runTool(program, args, &out) != 0)
        return fields;
    // The first separator on a line decides the split, and a key printed twice keeps its last
    // value. Lines with no separator, or with nothing before it, are dropped.
    for (const QString &line : QString::fromUtf8(out).split(QLatin1Char('\n'))) {
        const qsizetype colon = line.indexOf(QLatin1Char(':'));
        const qsizetype equals = line.indexOf(QLatin1String(" = "));
        // qpdf mixes "P = -4" with "key: value" lines. In the first, " = " is at 1, so the key is
        // "P" and the value starts at 1 + 3. In "Title: a = b" the colon comes first, so the value
        // keeps its equals sign.
        if (equals > 0 && (colon < 0 || equals < colon))
            fields.insert(line.left(equals).trimmed(), line.mid(equals + 3).trimmed());
        else if (colon > 0)
            fields.insert(line.left(colon).trimmed(), line.mid(colon + 1).trimmed());
    }
    return fields;
}

} // namespace

TEST(PropertiesPanelTest, DescriptionRowsReadTheFile)
{
    struct Case {
        const char *name;
        int version;
        int pages;
        double width, height;
        // Size to pad the file to; 0 leaves it unpadded.
        qsizetype bytes;
        // A null `bytesText` skips the file size row, since the length of an unpadded file is not
        // fixed by the case.
        const char *versionText, *pagesText, *sizeText, *bytesText;
    };
    // The sizes pin decimal units: 1234567 bytes must read 1.23 MB, where units of 1024 would give
    // 1.18. 999 is the last value below a thousand and stays in bytes.
    const Case cases[] = {
        {"1.4, A4, megabytes", 14, 1, 595, 842, 1234567, "1.4", "1", "595 * 842 px", "1.23 MB"},
        {"1.7, 14 pages", 17, 14, 200, 100, 0, "1.7", "14", "200 * 100 px", nullptr},
        {"bytes", 17, 1, 300, 200, 999, "1.7", "1", "300 * 200 px", "999 B"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray pdf = sizedPdf(c.version, c.pages, c.width, c.height, c.bytes);
        // Padding can only lengthen a file, so this catches a target smaller than the bare PDF
        // before the size row is compared.
        if (c.bytes) {
            ASSERT_EQ(pdf.size(), c.bytes);
        }
        findtest::FindView v(pdf);
        ASSERT_TRUE(v.opened());
        // The document's own view gives its current page; its window goes
        // again at the end, so later tests find none of ours.
        const auto windowsBefore = MVDocumentController::share()->allDocumentWindowControllers();
        v.document->makeWindowControllers();
        QCoreApplication::processEvents();
        // Runs at the end of each pass, also when an ASSERT returns early. It is declared after
        // `v`, so the windows are removed while the document they show is still alive. Windows
        // that were there before are kept.
        const auto closeWindows = qScopeGuard([&] {
            for (MVDocumentWindowController *window : MVDocumentController::share()->allDocumentWindowControllers())
                if (!windowsBefore.contains(window))
                    MVDocumentController::share()->removeDocumentWindowController(window);
            // Delivers pending deletions now, so that no window of this case lives on into the
            // next one.
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        // The menu's Properties shows the panel (side-bar type 3), read afresh.
        v.controller->performAction("click_Properties_MenuItem:", nullptr);
        ASSERT_EQ(v.controller->leftSideBarController()->type(), 3);
        MVInspectorViewController *panel = v.controller->inspectorViewController();
        ASSERT_TRUE(panel->reloadViewFlag());
        const auto text = [panel](const char *outlet) { return panel->textField(QString::fromLatin1(outlet))->text(); };
        EXPECT_EQ(text("pdf_version_textField"), QString::fromLatin1(c.versionText));
        EXPECT_EQ(text("number_of_pages_textField"), QString::fromLatin1(c.pagesText));
        EXPECT_EQ(text("page_size_textField"), QString::fromLatin1(c.sizeText));
        if (c.bytesText) {
            EXPECT_EQ(text("file_size_textField"), QString::fromLatin1(c.bytesText));
        }
        EXPECT_EQ(text("file_textField"), v.document->pdfDocumentPath());
        EXPECT_EQ(panel->textField(QStringLiteral("file_textField"))->toolTip(), v.document->pdfDocumentPath());
        // textPdf asks for no /Info entry and its catalog has no /MarkInfo, so from here on the
        // rows show what a plain, unencrypted file gives.
        EXPECT_EQ(text("title_textField"), QString());
        EXPECT_EQ(text("tagged_pdf_textField"), QStringLiteral("No"));
        EXPECT_EQ(text("fast_web_view_textField"), QStringLiteral("No"));
        EXPECT_EQ(text("security_method_textField"), QStringLiteral("No Security"));
        // Without encryption nothing is restricted, so a permission row shows "yes".
        EXPECT_EQ(MVInspectorViewController::imageNameOf(panel->imageView(QStringLiteral("signing_imageView"))),
                  QStringLiteral("yes"));
    }
}

TEST(PropertiesPanelTest, DatesReadInTheirOwnOffsetAndInformationRows)
{
    // Objects are numbered by their place in the list, so the information dictionary is object 4
    // and must stay in step with the /Info reference passed below.
    QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R /MarkInfo << /Marked true >> >>",
                                 "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>",
                                 "<< /Title (Quarterly) /Author (Ann) /Creator (Writer) /Producer (Maker 2) "
                                 "/CreationDate (D:20240131235959-05'30') /ModDate (D:20240201101500Z) >>"};
    const QByteArray pdf = qwtest::pdfFromObjects(objects, "%PDF-1.6\n", "/Info 4 0 R ");
    Props p(pdf);
    ASSERT_TRUE(p.opened);
    EXPECT_EQ(p.text("title_textField"), QStringLiteral("Quarterly"));
    EXPECT_EQ(p.text("author_textField"), QStringLiteral("Ann"));
    EXPECT_EQ(p.text("application_textField"), QStringLiteral("Writer"));
    EXPECT_EQ(p.text("pdf_producer_textField"), QStringLiteral("Maker 2"));
    // The clock time stays as written and only the offset is reformatted, from -05'30' to -0530. A
    // conversion to UTC would show 05:29:59 on the first of February instead.
    EXPECT_EQ(p.text("created_textField"), QStringLiteral("2024-01-31 23:59:59 -0530"));
    // A date ending in Z reads as offset +0000.
    EXPECT_EQ(p.text("modified_textField"), QStringLiteral("2024-02-01 10:15:00 +0000"));
    EXPECT_EQ(p.text("tagged_pdf_textField"), QStringLiteral("Yes"));
    // No page view here: no current page.
    EXPECT_EQ(p.text("page_size_textField"), QStringLiteral("0 * 0 px"));
}

TEST(PropertiesPanelTest, SecurityRowsAgreeWithQpdf)
{
    struct Case {
        const char *name;
        QStringList encrypt;
        // Opens the file in both the panel and qpdf; it is the user password, never the owner one.
        const char *password;
        const char *method, *openPassword, *permissionPassword, *level;
    };
    const QString in = QStringLiteral("IN"), out = QStringLiteral("OUT");
    // After --encrypt come the user password, the owner password and the key length. An empty user
    // password lets the file open without asking, hence "No" in the open password row, while the
    // owner password still gives "Yes" for permissions. The 40-bit case needs --allow-weak-crypto
    // because newer qpdf refuses to write RC4 without it.
    const Case cases[] = {
        {"AES-128, both passwords",
         {QStringLiteral("--encrypt"), QStringLiteral("user"), QStringLiteral("owner"), QStringLiteral("128"),
          QStringLiteral("--use-aes=y"), QStringLiteral("--"), in, out},
         "user", "Password Security", "Yes", "Yes", "Acrobat 7.0 and later"},
        {"R6, owner only",
         {QStringLiteral("--encrypt"), QString(), QStringLiteral("owner"), QStringLiteral("256"), QStringLiteral("--"),
          in, out},
         // The engine reads R5 and R6 alike as kind 5.
         "", "Password Security", "No", "Yes", "Acrobat 9.0 and later"},
        {"40-bit RC4",
         {QStringLiteral("--allow-weak-crypto"), QStringLiteral("--encrypt"), QString(), QStringLiteral("owner"),
          QStringLiteral("40"), QStringLiteral("--"), in, out},
         "", "Password Security", "No", "Yes", "Acrobat 3.0 and later"},
        {"printing off",
         {QStringLiteral("--encrypt"), QString(), QStringLiteral("owner"), QStringLiteral("256"),
          QStringLiteral("--print=none"), QStringLiteral("--modify=form"), QStringLiteral("--"), in, out},
         "", "Password Security", "No", "Yes", "Acrobat 9.0 and later"},
    };
    // Panel image by the line of qpdf --show-encryption it must agree with.
    const std::pair<const char *, const char *> agree[] = {
        {"printing_imageView", "print low resolution"},
        {"changing_the_document_imageView", "modify other"},
        {"document_assembly_imageView", "modify document assembly"},
        {"content_copying_imageView", "extract for any purpose"},
        {"content_copying_for_accessibillty_imageView", "extract for accessibility"},
        {"commenting_imageView", "modify annotations"},
        {"fill_of_form_field_imageView", "modify forms"},
        {"signing_imageView", "modify forms"},
        {"creation_of_template_pages_imageView", "modify other"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const QByteArray pdf = withTool(sizedPdf(17, 2, 595, 842), c.encrypt);
        // withTool reports a failure as empty bytes, so a qpdf run that went wrong stops the case
        // here and not as a puzzling failure to open.
        ASSERT_FALSE(pdf.isEmpty());
        Props p(pdf, QString::fromLatin1(c.password));
        ASSERT_TRUE(p.opened);
        EXPECT_EQ(p.text("security_method_textField"), QString::fromLatin1(c.method));
        EXPECT_EQ(p.text("document_open_password_textField"), QString::fromLatin1(c.openPassword));
        EXPECT_EQ(p.text("permission_password_textField"), QString::fromLatin1(c.permissionPassword));
        EXPECT_EQ(p.text("encryption_level_textField"), QString::fromLatin1(c.level));
        const auto qpdf = toolFields(QStringLiteral("qpdf"), {QStringLiteral("--show-encryption"),
                                                              QStringLiteral("--password=") + QString::fromLatin1(c.password),
                                                              p.path});
        // With an empty map every lookup below would come back empty and expect "no", so a failed
        // run has to be ruled out first.
        ASSERT_FALSE(qpdf.isEmpty());
        for (const auto &[image, line] : agree) {
            SCOPED_TRACE(image);
            // Only the exact value "allowed" expects "yes". With --print=none, qpdf prints "not
            // allowed" for low resolution printing, so that image must be "no". A line qpdf does
            // not print also counts as "no", so the names in `agree` must match its output
            // exactly.
            EXPECT_EQ(p.image(image), qpdf.value(QString::fromLatin1(line)) == QLatin1String("allowed")
                                          ? QStringLiteral("yes")
                                          : QStringLiteral("no"));
        }
    }
}

TEST(PropertiesPanelTest, TaggedAndFastWebViewAgreeWithPdfinfoOverTheCorpus)
{
    const QStringList files = qwtest::corpusFiles();
    if (files.isEmpty())
        GTEST_SKIP() << "no corpus";
    int compared = 0;
    for (const QString &path : files) {
        const auto info = toolFields(QStringLiteral("pdfinfo"), {path});
        // Files that pdfinfo cannot read, or reports without both fields, have nothing to compare
        // against and are passed over.
        if (!info.contains(QStringLiteral("Tagged")) || !info.contains(QStringLiteral("Optimized")))
            continue;
        auto document = GXPDFDocument::newDocument();
        // Opened with an empty password, so files that need one are passed over as well.
        if (document->openPassword(GXPDFStream::pdfObjectMode(path, 0), QString()) != GXPDFDocument::Opened)
            continue;
        SCOPED_TRACE(path.toStdString());
        EXPECT_EQ(document->docInformation()->isTagged(), info.value(QStringLiteral("Tagged")) == QLatin1String("yes"));
        EXPECT_EQ(document->docInformation()->isLinearized(),
                  info.value(QStringLiteral("Optimized")) == QLatin1String("yes"));
        ++compared;
    }
    // Both skips above are silent, so this keeps the test from passing with little or nothing
    // compared. A corpus that is present needs at least 101 files that both sides can read.
    EXPECT_GT(compared, 100);
}

TEST(PropertiesPanelTest, EditsCommitOnlyChangesAndUndo)
{
    Props p(sizedPdf(17, 1, 595, 842));
    ASSERT_TRUE(p.opened);
    cocoa::UndoManager *undo = p.owner.doc->undoManager();
    // Tabbing through every editable field without a change edits nothing.
    p.panel->view()->activateWindow();
    // Keyboard focus is only given in an active window, and the loop below depends on it.
    ASSERT_TRUE(QTest::qWaitForWindowActive(p.panel->view()));
    p.panel->textField(QStringLiteral("title_textField"))->setFocus();
    // The list is also the expected tab order: each Tab must land on the next outlet, which the
    // hasFocus check of the following pass confirms. Leaving a field ends its editing, which is
    // what could wrongly record a change.
    for (const char *outlet : {"title_textField", "author_textField", "subject_textField", "keywords_textField"}) {
        QLineEdit *field = p.panel->textField(QString::fromLatin1(outlet));
        ASSERT_FALSE(field->isReadOnly());
        ASSERT_TRUE(field->hasFocus()) << outlet;
        QTest::keyClick(field, Qt::Key_Tab);
    }
    // Emptying a title that was never set changes nothing either.
    emit p.panel->textField(QStringLiteral("title_textField"))->editingFinished();
    EXPECT_TRUE(p.panel->textField(QStringLiteral("file_textField"))->isReadOnly());
    // Looked at only after all the edits that change nothing, so a step pushed by any one of them
    // shows here.
    EXPECT_FALSE(undo->canUndo());
    EXPECT_FALSE(p.owner.doc->hasModify());

    QLineEdit *title = p.panel->textField(QStringLiteral("title_textField"));
    title->setText(QStringLiteral("Field Notes"));
    // setText alone does not end editing; Return makes the field emit editingFinished, and that
    // commits the title.
    QTest::keyClick(title, Qt::Key_Return);
    EXPECT_EQ(p.owner.doc->docInformation()->title(), QStringLiteral("Field Notes"));
    EXPECT_TRUE(undo->canUndo());
    // A second end of editing with the same text adds nothing.
    emit title->editingFinished();
    undo->undo();
    // One undo must empty the stack. Had the repeated editingFinished pushed a step of its own,
    // one would still be left.
    EXPECT_FALSE(undo->canUndo());
    // Reads the title back from the document, so the empty field shows that undo reached the
    // document's value.
    p.panel->reloadView();
    EXPECT_TRUE(title->text().isEmpty());

    // Entered again because the undo above took it away, and the save needs a title to write.
    title->setText(QStringLiteral("Field Notes"));
    QTest::keyClick(title, Qt::Key_Return);
    const QString saved = p.dir.filePath(QStringLiteral("saved.pdf"));
    ASSERT_TRUE(p.owner.doc->saveToPath(saved));
    EXPECT_EQ(toolFields(QStringLiteral("pdfinfo"), {saved}).value(QStringLiteral("Title")),
              QStringLiteral("Field Notes"));
    // Undone before the next save, the title is gone from that file.
    p.panel->reloadView();
    title->setText(QStringLiteral("Second Thoughts"));
    QTest::keyClick(title, Qt::Key_Return);
    ASSERT_TRUE(undo->canUndo());
    undo->undo();
    // Undo goes back one step, to the title that was saved, and not to the empty one the file
    // began with.
    EXPECT_EQ(p.owner.doc->docInformation()->title(), QStringLiteral("Field Notes"));
    const QString undone = p.dir.filePath(QStringLiteral("undone.pdf"));
    ASSERT_TRUE(p.owner.doc->saveToPath(undone));
    EXPECT_EQ(toolFields(QStringLiteral("pdfinfo"), {undone}).value(QStringLiteral("Title")),
              QStringLiteral("Field Notes"));
}

TEST(PropertiesPanelTest, ModeButtonsAndContentHeight)
{
    // The panel is only 300 high so that its content is taller than the visible area and must
    // scroll.
    Props p(sizedPdf(17, 1, 595, 842), QString(), QSize(550, 300));
    ASSERT_TRUE(p.opened);
    MVInspectorViewController *panel = p.panel.get();
    // A box counts as shown only if it sits directly in the container and is visible, so one that
    // was taken out of the container is not mistaken for shown.
    const auto shows = [panel](QWidget *box) { return box->parentWidget() == panel->container() && box->isVisible(); };
    // Two headings, the two boxes of the current mode and a fixed 100 for the space around them.
    // The heights are read at the time of the call, so it works for either mode.
    const auto contentHeight = [panel](QWidget *first, QWidget *second) {
        return panel->inspectorLabel1()->height() + first->height() + panel->inspectorLabel2()->height() +
               second->height() + 100;
    };
    EXPECT_TRUE(shows(panel->descriptionBox()));
    EXPECT_FALSE(shows(panel->encryptionBox()));
    // At this point state 0 marks the button of the shown mode and 1 the other.
    EXPECT_EQ(panel->descriptionButton()->state(), 0);
    EXPECT_EQ(panel->securityButton()->state(), 1);
    EXPECT_EQ(panel->inspectorLabel1()->title(), QStringLiteral("Description"));
    EXPECT_EQ(panel->container()->height(), contentHeight(panel->descriptionBox(), panel->advancedBox()));

    // Switching replaces both boxes and retitles the headings, so the container height has to
    // follow the new pair.
    QTest::mouseClick(panel->securityButton(), Qt::LeftButton);
    EXPECT_TRUE(shows(panel->encryptionBox()));
    EXPECT_TRUE(shows(panel->permissionBox()));
    EXPECT_FALSE(shows(panel->descriptionBox()));
    EXPECT_EQ(panel->inspectorLabel2()->title(), QStringLiteral("Document Restrictions Summary"));
    EXPECT_EQ(panel->descriptionButton()->state(), 1);
    EXPECT_EQ(panel->securityButton()->state(), 0);
    EXPECT_EQ(panel->container()->height(), contentHeight(panel->encryptionBox(), panel->permissionBox()));
    // Every row can be scrolled to.
    EXPECT_GE(panel->scrollView()->verticalScrollBar()->maximum(),
              panel->container()->height() - panel->scrollView()->viewport()->height());

    // The first click returns to the description with states 0 and 1; the second finds that mode
    // already shown.
    QTest::mouseClick(panel->descriptionButton(), Qt::LeftButton);
    QTest::mouseClick(panel->descriptionButton(), Qt::LeftButton);
    // A click on the shown mode's button keeps the mode and swaps the states.
    EXPECT_TRUE(shows(panel->descriptionBox()));
    EXPECT_EQ(panel->descriptionButton()->state(), 1);
    EXPECT_EQ(panel->securityButton()->state(), 0);
    // Mode 1 is the security view, reached here without its button.
    panel->switchDisplayMode(1);
    EXPECT_TRUE(shows(panel->permissionBox()));
    // A number that is not a mode leaves the current boxes in place.
    panel->switchDisplayMode(7);
    EXPECT_TRUE(shows(panel->permissionBox()));
    // A tall panel: the content view fills the visible height.
    panel->view()->resize(550, 2000);
    QCoreApplication::processEvents();
    // The content height is a minimum: once the visible area is taller, the container grows to
    // match it.
    EXPECT_EQ(panel->container()->height(), panel->scrollView()->viewport()->height());
    EXPECT_EQ(panel->titleLabel()->x(), 6);
    // The label starts at 6 and ends where the button begins: with the button at 200 it is 194
    // wide, and 6 + 194 = 200.
    EXPECT_EQ(panel->titleLabel()->width(), panel->descriptionButton()->x() - 6);
}

TEST(PropertiesPanelTest, ShownPanelReadsTheDocumentAgainAfterASave)
{
    // Uses a full document view, since the panel has to be the one opened by the menu and tied to
    // the document being saved.
    findtest::FindView v(sizedPdf(17, 1, 595, 842));
    ASSERT_TRUE(v.opened());
    v.controller->performAction("click_Properties_MenuItem:", nullptr);
    MVInspectorViewController *panel = v.controller->inspectorViewController();
    ASSERT_TRUE(panel->reloadViewFlag());
    // Sets the title on the document directly, past the panel's field. The check that follows
    // shows that the panel does not pick up such a change until the save.
    v.document->docInformation()->setTitle(QStringLiteral("Saved Title"));
    EXPECT_TRUE(panel->textField(QStringLiteral("title_textField"))->text().isEmpty());
    ASSERT_TRUE(v.document->saveDocument());
    // The reload may arrive through the event loop after saveDocument returns, so this keeps
    // processing events until the title appears, for five seconds at most.
    EXPECT_TRUE(QTest::qWaitFor(
        [panel] { return panel->textField(QStringLiteral("title_textField"))->text() == QLatin1String("Saved Title"); },
        5000));
}
