#pragma once
// A document view over a file whose pages print a label ("P1" ... "Pn"),
// and a driver that answers the page sheets, message boxes, file panels
// and the password prompt from a script while a command runs.

#include "PageTools/Pages/MVPageSheetWindowController.h"

#include "DocumentView/MVDocumentViewController.h"
#include "Shell/Documents/MVDecryptController.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "Shell/MVStatus.h"
#include "Shell/MVStatusCenter.h"
#include "page/GXPDFPageManager.h"

#include "defaults/UserDefaults.h"
#include "panels/FilePanel.h"
#include "windows/Application.h"
#include "workspace/Workspace.h"

#include "testsupport/PdfBuilder.h"
#include "testsupport/TestSupport.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <deque>
#include <functional>

namespace pagetoolstest {

// Pages of A4 size, each printing "<prefix><n>".
inline QByteArray labelledPdf(int count, const QByteArray &prefix = "P")
{
    QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>", "",
                                 "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica >>"};
    QByteArray kids;
    for (int i = 1; i <= count; ++i) {
        const qsizetype pageNum = objects.size() + 1;
        kids += QByteArray::number(pageNum) + " 0 R ";
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 595 842] /Resources << /Font << /F1 3 0 R >> >> "
                   "/Contents " + QByteArray::number(pageNum + 1) + " 0 R >>";
        const QByteArray content = "BT /F1 36 Tf 250 420 Td (" + prefix + QByteArray::number(i) + ") Tj ET\n";
        objects << "<< /Length " + QByteArray::number(content.size()) + " >>\nstream\n" + content + "\nendstream";
    }
    objects[1] = "<< /Type /Pages /Kids [" + kids + "] /Count " + QByteArray::number(count) + " >>";
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

inline bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// qpdf with the arguments over a copy of the file; the result's bytes.
inline QByteArray qpdfOf(const QByteArray &pdf, const QStringList &arguments)
{
    QTemporaryDir dir;
    const QString in = dir.filePath(QStringLiteral("in.pdf")), out = dir.filePath(QStringLiteral("out.pdf"));
    if (!writeFile(in, pdf))
        return {};
    if (qwtest::runTool(QStringLiteral("qpdf"), arguments + QStringList{in, out}) > 2)
        return {};
    QFile result(out);
    return result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray();
}

inline QByteArray encrypted(const QByteArray &pdf, const QString &user, const QStringList &restrictions = {})
{
    return qpdfOf(pdf, QStringList{QStringLiteral("--encrypt"), user, QStringLiteral("owner"), QStringLiteral("256")} +
                           restrictions + QStringList{QStringLiteral("--")});
}

// The text of each page, by pdftotext, trimmed.
inline QStringList pageTexts(const QString &path)
{
    QByteArray out;
    if (qwtest::runTool(QStringLiteral("pdftotext"), {path, QStringLiteral("-")}, &out) != 0)
        return {};
    QStringList pages = QString::fromUtf8(out).split(QLatin1Char('\f'));
    if (!pages.isEmpty() && pages.last().trimmed().isEmpty())
        pages.removeLast();
    for (QString &page : pages)
        page = page.trimmed();
    return pages;
}

// A page's text in the order it is drawn, without white space: text turned
// off the page's axes comes out of the layout reading one letter at a time.
inline QString drawnPageText(const QString &path, int page)
{
    QByteArray out;
    const QString number = QString::number(page);
    if (qwtest::runTool(QStringLiteral("pdftotext"), {QStringLiteral("-raw"), QStringLiteral("-f"), number,
                                                      QStringLiteral("-l"), number, path, QStringLiteral("-")},
                        &out) != 0)
        return {};
    return QString::fromUtf8(out).remove(QRegularExpression(QStringLiteral("\\s")));
}

inline int qpdfPageCount(const QString &path)
{
    QByteArray out;
    if (qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--show-npages"), path}, &out) != 0)
        return -1;
    return out.trimmed().toInt();
}

// The page objects of qpdf's JSON view, in page order.
inline QStringList qpdfJsonPages(const QString &path)
{
    QByteArray out;
    if (qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--json"), QStringLiteral("--json-key=pages"), path},
                        &out) != 0)
        return {};
    QStringList pages;
    for (const QJsonValue &page : QJsonDocument::fromJson(out).object().value(QStringLiteral("pages")).toArray())
        pages << page.toObject().value(QStringLiteral("object")).toString();
    return pages;
}

inline bool qpdfChecks(const QString &path)
{
    return qwtest::runTool(QStringLiteral("qpdf"), {QStringLiteral("--check"), path}) == 0;
}

// Where files for the outside tools go: $QW_TEST_OUTPUT_DIR when set.
inline QString outputFolder(const QTemporaryDir &fallback)
{
    const QString dir = qEnvironmentVariable("QW_TEST_OUTPUT_DIR");
    if (dir.isEmpty())
        return fallback.path();
    QDir().mkpath(dir);
    return dir;
}

// A document opened in a document window as the program opens it, from a
// file of the given name. The last view to go closes every window.
struct SheetView {
    QTemporaryDir dir;
    QString path;
    std::shared_ptr<MVDocument> document;
    MVDocumentViewController *controller = nullptr;

    static int &live()
    {
        static int count = 0;
        return count;
    }
    explicit SheetView(const QByteArray &pdf, const QString &name = QStringLiteral("Report.pdf"))
    {
        if (live()++ == 0) {
            cocoa::UserDefaults::standardUserDefaults().setSettingsPath(dir.filePath(QStringLiteral("settings.ini")));
            MVDocumentViewController::setAnimationDuration(0);
            MVStatusCenter::share()->clear();
        }
        path = dir.filePath(name);
        writeFile(path, pdf);
        document = MVDocumentController::share()->openAndShowPDFFile(QUrl::fromLocalFile(path));
        controller = document ? document->documentViewController() : nullptr;
        (void)QTest::qWaitFor([this] { return controller && controller->openStatusReported() >= 0; }, 5000);
        QCoreApplication::processEvents();
    }
    ~SheetView()
    {
        document.reset();
        if (--live() == 0) {
            MVDocumentController::destroyShared();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            MVStatusCenter::share()->clear();
        }
    }
    bool opened() const { return controller && controller->openStatusReported() == 0 && document->pageCount() > 0; }
    std::shared_ptr<GXPDFPageManager> pages() const { return document->pageManager(); }
    QString saveCopy(const QString &name) const
    {
        const QString target = dir.filePath(name);
        QFile::remove(target);
        return document->saveToPath(target) ? target : QString();
    }
};

// The sheet of that class now shown, else null.
template <class T>
T *shownSheet()
{
    for (QWidget *widget : QApplication::allWidgets())
        if (auto *dialog = qobject_cast<QDialog *>(widget); dialog && dialog->isVisible())
            if (auto *controller = qobject_cast<T *>(dialog->property("mvController").value<QObject *>()))
                return controller;
    return nullptr;
}

// The texts of the message box now running modally, else empty.
inline QString modalBoxText()
{
    QWidget *modal = cocoa::Application::modalWindow();
    if (!modal || !modal->isVisible() || modal == MVDecryptController::share()->window())
        return {};
    if (modal->property("mvController").isValid())
        return {};
    // The message and the titles of the buttons shown: a question is told
    // apart by the answers it offers. The box draws a title into its
    // button's picture and keeps it as the tool tip.
    QString text;
    for (QLabel *label : modal->findChildren<QLabel *>())
        if (!label->text().isEmpty())
            text += label->text() + QLatin1Char('\n');
    for (QAbstractButton *button : modal->findChildren<QAbstractButton *>()) {
        const QString title = button->text().isEmpty() ? button->toolTip() : button->text();
        if (button->isVisibleTo(modal) && !title.isEmpty())
            text += title + QLatin1Char('\n');
    }
    return text;
}

// Runs steps one after another while a command runs; each step is polled
// until it answers true. Message box texts met on the way are kept.
struct Driver {
    std::deque<std::function<bool()>> steps;
    QStringList boxes;
    QTimer timer;
    Driver()
    {
        timer.setInterval(15);
        QObject::connect(&timer, &QTimer::timeout, [this] {
            if (!steps.empty() && steps.front()())
                steps.pop_front();
        });
        timer.start();
    }
    // Acts on the sheet once it shows; the action runs on its own turn, so a
    // box it opens does not block the polling.
    template <class T>
    Driver &sheet(std::function<void(T *)> action)
    {
        steps.push_back([action] {
            T *sheet = shownSheet<T>();
            if (!sheet)
                return false;
            QPointer<T> held(sheet);
            QTimer::singleShot(0, [held, action] {
                if (held)
                    action(held);
            });
            return true;
        });
        return *this;
    }
    // Answers the next message box with the code (1000 first button).
    Driver &box(int code = 1000)
    {
        steps.push_back([this, code] {
            const QString text = modalBoxText();
            if (text.isEmpty())
                return false;
            boxes << text;
            cocoa::Application::stopModalWithCode(code);
            return true;
        });
        return *this;
    }
    // Types the password into the prompt (empty: skips it).
    Driver &password(const QString &password)
    {
        steps.push_back([password] {
            MVDecryptController *prompt = MVDecryptController::share();
            QWidget *modal = cocoa::Application::modalWindow();
            if (!modal || modal != prompt->window())
                return false;
            QTimer::singleShot(0, [prompt, password] {
                if (password.isEmpty()) {
                    prompt->clickSkipBtn();
                } else {
                    prompt->encryEnterTxt()->setText(password);
                    prompt->clickOKBtn();
                }
            });
            return true;
        });
        return *this;
    }
    bool done(int ms = 20000)
    {
        return QTest::qWaitFor([this] { return steps.empty(); }, ms);
    }
};

// Open panels pick the path (an empty path cancels).
inline void answerPanelsWith(const QString &path)
{
    cocoa::FilePanel::setAnswerer([path](QFileDialog &d) {
        if (path.isEmpty()) {
            d.reject();
            return;
        }
        if (d.fileMode() == QFileDialog::Directory) {
            // A folder chooser answers the folder it shows when nothing in
            // it is picked.
            d.setDirectory(path);
        } else {
            d.setDirectory(QFileInfo(path).absolutePath());
            d.selectFile(QFileInfo(path).fileName());
        }
        static_cast<QDialog &>(d).accept();
    });
}

} // namespace pagetoolstest
