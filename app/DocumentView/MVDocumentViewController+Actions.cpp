// PDF actions triggered in the document (links, field actions): the
// focused document's controller performs them, asking before anything
// outside the document is opened.

#include "MVDocumentViewController.h"

#include "form/GXPDFAcroForm.h"
#include "action/GXPDFAction.h"
#include "merge/GXPDFFDocument.h"
#include "attachment/GXPDFFileSpecification.h"
#include "page/GXPDFPage.h"
#include "form/GXPDFPageField.h"
#include "form/GXPDFPageFields.h"
#include "page/GXPDFPageManager.h"
#include "values/strings/GXPDFStream.h"
#include "log/GXPDFHeapLog.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "localization/MVLocalization.h"
#include "Shell/MVMessageBox.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "Shell/MVProduct.h"
#include "notifications/NotificationCenter.h"
#include "defaults/UserDefaults.h"
#include "workspace/Workspace.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QUrl>

namespace {

// User defaults keys. A true value under one of them means that the user ticked the box while
// agreeing, and the question is skipped from then on in every document.
const QString OpenFileKey = QStringLiteral("processOpenFileAction");
const QString OpenWebLinkKey = QStringLiteral("processOpenWebLinkAction");

// Fills each "%@" of the format with the next argument.
QString fillFormat(QString format, const QStringList &arguments)
{
    // The search goes on behind the inserted text, so a "%@" inside a file name is not taken for a
    // placeholder: "a %@ b %@" with "x%@" and "OK" gives "a x%@ b OK". Surplus arguments are
    // dropped and surplus placeholders stay.
    qsizetype from = 0;
    for (const QString &argument : arguments) {
        const qsizetype at = format.indexOf(QStringLiteral("%@"), from);
        if (at < 0)
            break;
        format.replace(at, 2, argument);
        from = at + argument.size();
    }
    return format;
}

// Programs and desktop launchers are never handed to the system opener: a
// document must not be able to start a program by a click.
bool isProgram(const QString &path)
{
    const QFileInfo info(path);
    // The suffix decides by itself, whether or not the file exists or has its execute bit set.
    if (info.suffix().compare(QStringLiteral("desktop"), Qt::CaseInsensitive) == 0)
        return true;
    // Folders usually carry the execute bit too, so without the isFile test they would count as
    // programs.
    return info.isFile() && info.isExecutable();
}

void refuseProgram(const QString &path)
{
    MVMessageBox::showMessageBoxOkMessage(
        MVProduct::defaultProduct()->fullProductName(),
        fillFormat(getLocalizedString(QStringLiteral(
                       "The document asks to start \"%@\", which is a program or a launcher. It was not opened.")),
                   {path}));
}

} // namespace

void MVDocumentViewController::addActionObserver()
{
    // The callback captures this, so the registration must not outlive the controller.
    cocoa::NotificationCenter::defaultCenter().addObserver(
        this, GXPDFActionTriggerNotification, [this](const cocoa::Notification &n) { actionTriggerNotification(n); });
}

void MVDocumentViewController::actionTriggerNotification(const cocoa::Notification &notification)
{
    // Every open document hears every action; only the focused one acts.
    if (!m_delegate || !m_delegate->isFocusViewController(this) || !notification.object)
        return;
    // With objectRef the action is co-owned for the length of the call. Otherwise the pointer gets
    // a deleter that does nothing, as the poster still owns the object; a trigger method must
    // therefore not keep the pointer after it returns. The casts are unchecked, so this
    // notification has to be posted with a GXPDFAction as its object.
    std::shared_ptr<GXPDFAction> action;
    if (notification.objectRef)
        action = std::const_pointer_cast<GXPDFAction>(std::static_pointer_cast<const GXPDFAction>(notification.objectRef));
    else // the post is synchronous, so the poster's object outlives the call
        action = std::shared_ptr<GXPDFAction>(const_cast<GXPDFAction *>(static_cast<const GXPDFAction *>(notification.object)),
                                              [](GXPDFAction *) {});
    // The kind only picks the method; those below test the action's type again before they read
    // from it. Kinds outside 0 to 8 are ignored.
    switch (action->kind()) {
    case 0: triggerGotoAction(action); break;
    case 1: triggerLaunchAction(action); break;
    case 2: triggerURLAction(action); break;
    case 3: triggerHiddenAction(action); break;
    case 4: triggerNamedAction(action); break;
    case 5: triggerSubmitFormAction(action); break;
    case 6: triggerResetFormAction(action); break;
    case 7: triggerImportDataAction(action); break;
    case 8: triggerJavaScriptAction(action); break;
    default: break;
    }
}

void MVDocumentViewController::triggerGotoAction(const std::shared_ptr<GXPDFAction> &action)
{
    if (!action || !action->isGotoAction() || !m_pageViewController)
        return;
    // Actions count pages from 1 and the page view from 0, so page 5 is passed on as 4. Zero and
    // negative numbers go nowhere.
    const int64_t pageNum = action->pageNum();
    if (pageNum > 0)
        m_pageViewController->jumpToPointedPageView(pageNum - 1);
}

void MVDocumentViewController::triggerLaunchAction(const std::shared_ptr<GXPDFAction> &action)
{
    if (!action || !action->isLaunchAction())
        return;
    const QString name = action->fileName();
    if (name.isEmpty())
        return;
    QString path = name;
    if (!name.startsWith(QLatin1Char('/'))) {
        // Relative to the current document's folder.
        MVDocument *current = MVDocumentController::share()->currentDocument();
        // This controller's own document is used only when there is no current one. Without a file
        // path there is no folder to start from, and the action is dropped. For a document
        // /docs/a.pdf the name "b/c.pdf" becomes /docs/b/c.pdf.
        const QString base = current ? current->filePath() : (document() ? document()->filePath() : QString());
        if (base.isEmpty())
            return;
        path = QFileInfo(base).absolutePath() + QLatin1Char('/') + name;
    }
    // This has to come before the question: once OpenFileKey is stored, the question answers yes
    // without showing anything, and a program would get through.
    if (isProgram(path)) {
        refuseProgram(path);
        return;
    }
    const QString ok = getLocalizedString(QStringLiteral("OK"));
    const QString text = fillFormat(
        getLocalizedString(QStringLiteral(
            "PDF document request open \"%@\" file. This file may contain programs, macros, or viruses that could "
            "potentially harm your computer. Only open the file if you are sure it is safe. If this file was placed "
            "by a trusted person or program, you can click \"%@\" to view the file")),
        {path, ok});
    if (!alertWithMessageTextInformativeTextSuppress(QStringLiteral(""), text, OpenFileKey))
        return;
    // PDF files open in this application, whatever the case of their suffix; other files go to the
    // system's opener. The queued call captures only the URL, because the action may be gone by
    // the time it runs.
    if (QFileInfo(path).suffix().toUpper() == QLatin1String("PDF")) {
        // On the next turn: the click that triggered it is still being handled.
        const QUrl url = QUrl::fromLocalFile(path);
        QMetaObject::invokeMethod(
            qApp, [url] { MVDocumentController::share()->openAndShowPDFFile(url); }, Qt::QueuedConnection);
        return;
    }
    cocoa::Workspace::sharedWorkspace().openFile(path);
}

void MVDocumentViewController::triggerURLAction(const std::shared_ptr<GXPDFAction> &action)
{
    if (!action || !action->isURLAction())
        return;
    QString target = action->uri().trimmed();
    if (target.isEmpty())
        return;
    // A target without a colon cannot name a scheme, so it is taken for a web address.
    if (!target.contains(QLatin1Char(':')))
        target.prepend(QStringLiteral("http://"));
    // Tolerant parsing escapes only what may not stand in an address, so an
    // already escaped link is not escaped twice.
    const QUrl url(target, QUrl::TolerantMode);
    if (!url.isValid())
        return;
    // A link can name a local file as well, so it meets the same check as a launch action, again
    // before the question.
    if (url.isLocalFile() && isProgram(url.toLocalFile())) {
        refuseProgram(url.toLocalFile());
        return;
    }
    // Only web and mail links may be let through without asking.
    const QString scheme = url.scheme().toLower();
    // The three schemes share one key, so a box ticked for a mail link also lets web links
    // through. For other schemes the empty key below makes the question come each time.
    const bool common = scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
                        scheme == QLatin1String("mailto");
    const QString text =
        fillFormat(getLocalizedString(QStringLiteral("The document is trying to connect to \r\"%@\" \r\rIf you trust "
                                                     "the site, choose %@.If you do not trust the site, choose %@.")),
                   {target, getLocalizedString(QStringLiteral("OK")), getLocalizedString(QStringLiteral("Do Not Open"))});
    if (!alertWithMessageTextInformativeTextSuppress(QStringLiteral(""), text, common ? OpenWebLinkKey : QString()))
        return;
    cocoa::Workspace::sharedWorkspace().openURL(url);
}

bool MVDocumentViewController::alertWithMessageTextInformativeTextSuppress(const QString &messageText,
                                                                           const QString &informativeText,
                                                                           const QString &suppressKey)
{
    // A stored yes returns before a box is built. Callers must therefore make their refusals first
    // and pass an empty key wherever asking is a must.
    cocoa::UserDefaults &defaults = cocoa::UserDefaults::standardUserDefaults();
    if (!suppressKey.isEmpty() && defaults.boolForKey(suppressKey))
        return true;
    auto box = MVMessageBox::messageBoxMessageFirstButtonSecondButtonThirdButton(
        messageText.isNull() ? QStringLiteral(" ") : messageText,
        informativeText.isNull() ? QStringLiteral(" ") : informativeText, getLocalizedString(QStringLiteral("OK")),
        getLocalizedString(QStringLiteral("Do Not Open")), QString());
    // Without a key the question comes every time: no box to tick.
    box->setIsDonotShowAgainButtonHide(suppressKey.isEmpty());
    // Only the result 1000 counts as consent; any other way out of the box returns false.
    const bool confirmed = box->runModal() == 1000;
    // The tick is stored only together with consent. Ticking the box and then declining changes
    // nothing, so a refusal is never remembered and the question returns next time.
    if (confirmed && !suppressKey.isEmpty() && box->suppressionButton() && box->suppressionButton()->isChecked())
        defaults.setBoolForKey(true, suppressKey);
    return confirmed;
}

// ---- form actions ----

void MVDocumentViewController::triggerHiddenAction(const std::shared_ptr<GXPDFAction> &action)
{
    if (!action || !action->isHideAction())
        return;
    const bool hide = action->isHide();
    // One name can match several fields, also on different pages. All of them are changed first
    // and then committed together, so a page with several matches is updated once rather than once
    // per field. Without a list of names nothing is touched.
    QList<std::shared_ptr<GXPDFPageField>> touched;
    for (const QString &name : action->fields().value_or(QStringList()))
        for (const auto &field : fieldsWithGivenName(name)) {
            field->setIsVisible(!hide);
            touched << field;
        }
    commitFields(touched);
}

void MVDocumentViewController::triggerResetFormAction(const std::shared_ptr<GXPDFAction> &action)
{
    if (!action || !action->isResetFormAction())
        return;
    // Works as in triggerHiddenAction: the fields are reset one by one, collected, and handed over
    // page by page at the end.
    QList<std::shared_ptr<GXPDFPageField>> touched;
    for (const QString &name : action->resetFields().value_or(QStringList()))
        for (const auto &field : fieldsWithGivenName(name)) {
            field->resetField();
            touched << field;
        }
    commitFields(touched);
}

void MVDocumentViewController::triggerImportDataAction(const std::shared_ptr<GXPDFAction> &action)
{
    auto doc = document();
    if (!action || !action->isImportDataAction() || !doc)
        return;
    auto fileRef = action->importFile();
    QString path = fileRef ? fileRef->macFileName() : QString();
    // The names are tried in this order after the Mac one, and the first that is not empty wins,
    // since a filled path blocks the later turns.
    for (auto other : {&GXPDFFileSpecification::unixFileName, &GXPDFFileSpecification::unicodeFileName,
                       &GXPDFFileSpecification::localFileName})
        if (path.isEmpty() && fileRef)
            path = ((*fileRef).*other)();
    // A relative name is read beside the document.
    if (!path.isEmpty() && QFileInfo(path).isRelative())
        path = QFileInfo(doc->filePath()).dir().filePath(path);
    // A file that cannot be read imports nothing, and nothing is said.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return;
    // The form is touched only after the stream, the FDF document and the form exist and the file
    // has opened as FDF; a failure at any of these steps leaves the document as it was.
    auto stream = GXPDFStream::pdfObjectMode(path, 0);
    auto fdf = GXPDFFDocument::pdfObject();
    auto form = GXPDFAcroForm::pdfObject(doc.get());
    if (!stream || !fdf || !form || !fdf->open(stream))
        return;
    form->importFromFDF(fdf);
    // The import does not report which fields it changed, so each page's list is given all of its
    // own fields, through the same call that commitFields makes for single groups.
    auto pages = doc->pageManager();
    for (long i = 0; pages && i < doc->pageCount(); ++i)
        if (auto list = GXPDFPageFields::pdfObject(pages->pageAtIndex(i)))
            list->modifyPageFields(list->pageFields());
}

QList<std::shared_ptr<GXPDFPageField>> MVDocumentViewController::fieldsWithGivenName(const QString &name) const
{
    // Goes through the pages in order and compares whole names with regard to case. Without a
    // document or a page manager the list is empty, and the callers then have nothing to commit.
    QList<std::shared_ptr<GXPDFPageField>> found;
    auto doc = document();
    auto pages = doc ? doc->pageManager() : nullptr;
    for (long i = 0; pages && i < doc->pageCount(); ++i)
        if (auto list = GXPDFPageFields::pdfObject(pages->pageAtIndex(i)))
            for (const auto &field : list->pageFields())
                if (field->name() == name)
                    found << field;
    return found;
}

std::optional<qint64>
MVDocumentViewController::numberKeyNum(const QMap<qint64, QList<std::shared_ptr<GXPDFPageField>>> &groups, qint64 num)
{
    // Returns the matching key itself, so a caller that falls back to the number it asked for ends
    // up with the same group either way.
    for (auto it = groups.constBegin(); it != groups.constEnd(); ++it)
        if (it.key() == num)
            return it.key();
    return std::nullopt;
}

void MVDocumentViewController::commitFields(const QList<std::shared_ptr<GXPDFPageField>> &fields)
{
    // Fields a, b and c on pages 2, 1 and 2 become the groups 1: b and 2: a, c. The map is sorted,
    // so page 1 is modified first, and within a group the fields keep their order. A field without
    // a page is filed under 0.
    QMap<qint64, QList<std::shared_ptr<GXPDFPageField>>> groups;
    for (const auto &field : fields) {
        const qint64 pageNum = field->pdfPage() ? field->pdfPage()->pageNum() : 0;
        groups[numberKeyNum(groups, pageNum).value_or(pageNum)] << field;
    }
    // A group comes into being only when a field is added to it, so last() always has an element.
    // All fields of a group share a page number, so any of them could supply the page.
    for (const auto &group : std::as_const(groups))
        if (auto list = GXPDFPageFields::pdfObject(group.last()->pdfPage()))
            list->modifyPageFields(group);
}
