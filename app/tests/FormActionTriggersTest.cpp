// Hide, reset-form and import-data actions triggered in the focused
// document: the named widgets change and are refreshed page by page.

#include "ProgramTestSupport.h"

#include "action/GXPDFAction.h"
#include "attachment/GXPDFFileSpecification.h"
#include "page/GXPDFPage.h"
#include "page/GXPDFPageDelegate.h"
#include "form/GXPDFPageField.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "DocumentView/MVDocumentViewController.h"
#include "Shell/Documents/MVDocumentWindowController.h"
#include "Shell/MVStatusCenter.h"
#include "defaults/UserDefaults.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

// A named namespace of its own: batched with other test files, its helpers
// must not meet theirs.
namespace form_action_triggers_tests {

using namespace qwapptest;

namespace {

// Two pages; the text field "name" has a widget on each (objects 7 and 8),
// the check box "agree" one on page 1 (object 9).
QByteArray formPdf()
{
    // The strings become objects 1 to 9 in the order given, which is why the references inside
    // them and the numbers passed to savedObject must change together. The value Typed differs
    // from the default value so that a reset can be seen, and the widgets start without an
    // appearance.
    return qwtest::pdfFromObjects(
        {"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [6 0 R 9 0 R] /DA (/Helv 0 Tf 0 g) "
         "/DR << /Font << /Helv 5 0 R >> >> >> >>",
         "<< /Type /Pages /Kids [3 0 R 4 0 R] /Count 2 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Annots [7 0 R 9 0 R] >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] /Annots [8 0 R] >>",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>",
         "<< /FT /Tx /T (name) /V (Typed) /DV (Default) /DA (/Helv 10 Tf 0 g) /Kids [7 0 R 8 0 R] >>",
         "<< /Type /Annot /Subtype /Widget /Parent 6 0 R /Rect [20 150 180 175] /P 3 0 R /F 4 >>",
         "<< /Type /Annot /Subtype /Widget /Parent 6 0 R /Rect [20 150 180 175] /P 4 0 R /F 4 >>",
         "<< /Type /Annot /Subtype /Widget /FT /Btn /T (agree) /V /Off /AS /Off /Rect [20 100 40 120] /P 3 0 R "
         "/F 4 >>"},
        "%PDF-1.7\n");
}

// Counts calls, not the fields handed over, so a page refreshed once with several widgets counts
// as one.
struct Repaints : GXPDFPageDelegate {
    int fields = 0;
    void pdfPageUpdateDisplay(GXPDFPage *, QList<std::shared_ptr<GXPDFPageField>>) override { ++fields; }
};

class FormActionTriggersTest : public ::testing::Test {
protected:
    // The document is opened only after the window is showing, because the actions work on the
    // focused document. The short wait lets events queued by opening it run before a test starts.
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        cocoa::UserDefaults::standardUserDefaults().setSettingsPath(m_dir.filePath(QStringLiteral("settings.ini")));
        MVStatusCenter::share()->clear();
        ASSERT_TRUE(writeFile(path("form.pdf"), formPdf()));
        m_window = MVDocumentWindowController::documentWindowController();
        m_window->window()->resize(900, 700);
        m_window->window()->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_window->window()));
        m_document = MVDocumentController::share()->openAndShowPDFFile(QUrl::fromLocalFile(path("form.pdf")));
        ASSERT_TRUE(m_document);
        m_controller = m_document->documentViewController();
        ASSERT_TRUE(m_controller);
        QTest::qWait(20);
    }
    // The test's own hold on the document is dropped before the controller is destroyed. Deletions
    // put off with deleteLater wait for an event loop that does not come round between tests, so
    // they are forced here; otherwise old widgets would live on into the next test.
    void TearDown() override
    {
        m_document.reset();
        MVDocumentController::destroyShared();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        MVStatusCenter::share()->clear();
    }
    QString path(const QString &name) const { return m_dir.filePath(name); }
    // The kinds used below are 3 for hiding, 6 for resetting a form and 7 for importing data. The
    // action is made for the test's first document, whichever one has the focus.
    std::shared_ptr<GXPDFAction> newAction(long kind) { return GXPDFAction::pdfObjectKind(m_document.get(), kind); }
    // qpdf's view of object N of a saved copy.
    QJsonObject savedObject(const QString &name, int number)
    {
        const QString out = path(name);
        // Each call saves the document as it is now, so the checks see what was written to a file
        // rather than the objects in memory.
        EXPECT_TRUE(m_document->saveToPathSecurityProgress(out, nullptr, nullptr));
        qwtest::keepOutput(out);
        QByteArray json;
        qwtest::runTool("qpdf", {"--json=2", "--json-key=qpdf", out}, &json);
        // In this JSON format the qpdf entry is an array whose second element maps object names
        // such as "obj:7 0 R" to their contents.
        const QJsonObject objects = QJsonDocument::fromJson(json).object().value("qpdf").toArray().at(1).toObject();
        // A missing object gives an empty one rather than an error, and its flags would then read
        // as 0. The tests compare with 4 or 6, so that case fails instead of passing unnoticed.
        return objects.value(QString("obj:%1 0 R").arg(number)).toObject().value("value").toObject();
    }

    QTemporaryDir m_dir;
    MVDocumentWindowController *m_window = nullptr;
    std::shared_ptr<MVDocument> m_document;
    MVDocumentViewController *m_controller = nullptr;
};

} // namespace

TEST_F(FormActionTriggersTest, HideAndShowNamedFieldsOnEveryPage)
{
    // One field with two widgets gives two entries in page order. The lookup minds upper and lower
    // case, as the empty result for "Name" shows.
    const auto widgets = m_controller->fieldsWithGivenName("name");
    ASSERT_EQ(2, widgets.size());
    EXPECT_EQ(1, widgets[0]->pdfPage()->pageNum());
    EXPECT_EQ(2, widgets[1]->pdfPage()->pageNum());
    EXPECT_TRUE(m_controller->fieldsWithGivenName("Name").isEmpty());

    Repaints first, second;
    // The counters live on the stack, so they are taken off their pages again before the test
    // ends; a page must not be left with a pointer to a dead delegate.
    widgets[0]->pdfPage()->addDelegate(&first);
    widgets[1]->pdfPage()->addDelegate(&second);
    auto hide = newAction(3);
    ASSERT_TRUE(hide);
    // A name without a field is passed over and does not keep the others from being hidden.
    hide->setFields({"name", "missing"});
    hide->setIsHide(true);
    hide->trigger();
    // One refresh per page.
    EXPECT_EQ(1, first.fields);
    EXPECT_EQ(1, second.fields);
    // In a widget's flags 2 means hidden and 4 means print. Hiding adds its bit to the 4 from the
    // file, giving 6; a result of 2 would mean that the print flag was lost.
    EXPECT_EQ(2 | 4, savedObject("hidden.pdf", 7).value("/F").toInt());
    EXPECT_EQ(2 | 4, savedObject("hidden2.pdf", 8).value("/F").toInt());
    // The check box was not named, so its flags stay at 4 although it shares page 1 with a hidden
    // widget.
    EXPECT_EQ(4, savedObject("hidden3.pdf", 9).value("/F").toInt());

    hide->setIsHide(false);
    // The same action is used again with the opposite setting. Only the hidden bit goes, so 6
    // becomes 4.
    hide->trigger();
    EXPECT_EQ(4, savedObject("shown.pdf", 7).value("/F").toInt());
    widgets[0]->pdfPage()->removeDelegate(&first);
    widgets[1]->pdfPage()->removeDelegate(&second);
}

TEST_F(FormActionTriggersTest, ResetAndImportChangeOnlyValues)
{
    // Serves only as a way to reach page 1 for the repaint count further down; neither action
    // names this field.
    auto agree = m_controller->fieldsWithGivenName("agree");
    ASSERT_EQ(1, agree.size());
    auto reset = newAction(6);
    ASSERT_TRUE(reset);
    reset->setResetFields({"name"});
    reset->trigger();
    // The reset copies the default value over "Typed". The leading u: is how qpdf marks a text
    // string in this output and is not part of the value. Object 6 is the field itself, which
    // holds the value for both widgets.
    EXPECT_EQ("u:Default", savedObject("reset.pdf", 6).value("/V").toString());

    // An FDF beside the document; a missing one changes nothing.
    ASSERT_TRUE(writeFile(path("data.fdf"), "%FDF-1.2\n1 0 obj\n<< /FDF << /Fields [<< /T (name) /V (Imported) >> "
                                            "<< /T (unknown) /V (x) >>] >> >>\nendobj\ntrailer\n<< /Root 1 0 R >>\n"
                                            "%%EOF\n"));
    auto import = newAction(7);
    ASSERT_TRUE(import);
    auto fileRef = GXPDFFileSpecification::pdfObject(m_document.get());
    ASSERT_TRUE(fileRef);
    fileRef->setMacFileName(path("missing.fdf"));
    import->setImportFile(fileRef);
    import->trigger();
    // The import finds no file, so the value is still the one the reset left, not an empty one.
    EXPECT_EQ("u:Default", savedObject("missing.pdf", 6).value("/V").toString());
    fileRef->setMacFileName(path("data.fdf"));
    import->setImportFile(fileRef);
    Repaints page;
    // Page 1 also carries a widget of "name", so it must be refreshed by the import, and once
    // only, although "agree" itself gets no new value.
    agree[0]->pdfPage()->addDelegate(&page);
    import->trigger();
    EXPECT_EQ(1, page.fields);
    agree[0]->pdfPage()->removeDelegate(&page);
    const QJsonObject field = savedObject("imported.pdf", 6);
    EXPECT_EQ("u:Imported", field.value("/V").toString());
    // The refreshed widgets carry appearances again.
    EXPECT_TRUE(savedObject("imported2.pdf", 7).contains("/AP"));
}

TEST_F(FormActionTriggersTest, OnlyTheFocusedDocumentActs)
{
    // The file is written inside the lambda, so it exists before its address is handed to the open
    // call. Opening it moves the focus away from the form.
    auto other = MVDocumentController::share()->openAndShowPDFFile(QUrl::fromLocalFile([this] {
        writeFile(path("other.pdf"), plainPdf(1));
        return path("other.pdf");
    }()));
    ASSERT_TRUE(other);
    auto hide = newAction(3);
    hide->setFields({"name"});
    hide->setIsHide(true);
    hide->trigger();
    // The action belongs to the form and names a field found there, yet the flags stay at 4
    // instead of 6, because the form is no longer the focused document.
    EXPECT_EQ(4, savedObject("unfocused.pdf", 7).value("/F").toInt());
}

} // namespace form_action_triggers_tests
