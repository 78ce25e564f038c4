// The document view's side of edit mode: the mode hook, the text format
// operations of the focus page, the clipboard commands of mode 2, the
// status notice's part and image insertion.

#include "DocumentView/MVDocumentViewController.h"

#include "MVParagraphsManager.h"
#include "MVTextElementModeEventHandler.h"

#include "DocumentView/PageList/MVPageView.h"
#include "DocumentView/PageList/MVPageViewController.h"
#include "DocumentView/ToolBox/MVToolBox.h"
#include "localization/MVLocalization.h"
#include "Shell/Documents/MVDocument.h"
#include "Shell/MVMessageBox.h"
#include "Shell/MVStatus.h"
#include "Shell/MVStatusCenter.h"
#include "Shell/MVStatusCodes.h"

#include "defaults/UserDefaults.h"
#include "document/GXPDFDocSecurity.h"
#include "resources/GXPDFImage.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPage.h"
#include "panels/FilePanel.h"
#include "text/GXPDFPageLayout.h"
#include "text/GXPDFParagraphFont.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QPointer>
#include <QUrl>

#include <cmath>

namespace {

constexpr long kEditModule = 4;
const QString kInsertImageDir = QStringLiteral("kInsertImageDir");

void logEdit(const char *message) { GXPDFHeapLog::info(kEditModule, QString::fromLatin1(message), QVariant()); }

std::unique_ptr<cocoa::FilePanel> &insertPanel()
{
    static std::unique_ptr<cocoa::FilePanel> panel;
    return panel;
}

bool hasSelection(MVParagraphsManager *m)
{
    return m && (m->singleObject() || (m->multSelectedObjects() && !m->multSelectedObjects()->isEmpty()));
}

} // namespace

MVParagraphsManager *MVDocumentViewController::focusParagraphManager() const
{
    MVPageView *view = focusPageView();
    return view ? view->paragraphManager().get() : nullptr;
}

bool MVDocumentViewController::canChangeDoc() const
{
    auto document = m_document.lock();
    auto security = document ? document->docSecurity() : nullptr;
    return document && (!security || security->canChangeDoc());
}

bool MVDocumentViewController::canCopyDoc() const
{
    auto document = m_document.lock();
    auto security = document ? document->docSecurity() : nullptr;
    return document && (!security || security->canCopy());
}

void MVDocumentViewController::noticeRefreshTextProperty(const GXPDFParagraphFont &font)
{
    MVStatusCenter *center = MVStatusCenter::share();
    auto status = center->currentStatus();
    if (!status)
        return;
    status->setFontName(font.fontName);
    status->setFontSize(font.fontSize);
    status->setFontColor(font.color);
    center->forceStatusNotice();
}

void MVDocumentViewController::updateElementMode(const std::shared_ptr<MVStatus> &newStatus)
{
    MVStatusCenter *center = MVStatusCenter::share();
    const auto current = center->currentStatus();
    if (!current)
        return;
    // Text held for a moment goes in before the mode, zoom or focus changes.
    MVPageView::flushAllHeldText();
    const qint64 oldMode = current->mainMode();
    const qint64 newMode = newStatus ? newStatus->mainMode() : -1;
    MVParagraphsManager *m = focusParagraphManager();
    if (oldMode == MVMainModeEdit && (!newStatus || newMode != MVMainModeEdit)) {
        if (m)
            m->cancelAll();
        if (newStatus) {
            if (newMode == MVMainModeView && m_toolBox)
                m_toolBox->restoreView();
            logEdit("Exit Edit Main Mode");
        }
    } else if (oldMode != MVMainModeEdit && newStatus && newMode == MVMainModeEdit) {
        GXPDFPageLayout::setInitKind(m_paragraphDetectMode);
        if (m_toolBox)
            m_toolBox->restoreView();
        logEdit("Enter Edit Main Mode");
    } else if (oldMode == MVMainModeEdit && newStatus && newMode == MVMainModeEdit) {
        const bool noTool = newStatus->handleObject() == MVHandleObjectNone;
        const bool toCreate = newStatus->handleType() == MVHandleTypeCreate
                              && current->handleType() != MVHandleTypeCreate;
        if (m && (noTool || toCreate))
            m->cancelAll();
    }
}

void MVDocumentViewController::statusDidChangedEditMode(MVStatusCenter *center)
{
    if (center->mainMode() != MVMainModeEdit)
        return;
    auto status = center->currentStatus();
    MVParagraphsManager *m = focusParagraphManager();
    if (status && hasSelection(m)) {
        // The selection's style was published with every change: what differs
        // now is what a control changed.
        const GXPDFParagraphFont font = m->font();
        if (!status->fontName().isEmpty() && status->fontName() != font.fontName)
            pageFormatDidChangedFontName(status->fontName());
        if (status->fontSize() > 0 && status->fontSize() != font.fontSize)
            pageFormatDidChangedFontSize(float(status->fontSize()));
        if (status->fontColor().isValid() && status->fontColor() != font.color)
            pageFormatDidChangedFontColor(status->fontColor());
    }
    if (center->handleType() == MVHandleTypeCreate && center->handleObject() == MVHandleObjectAddImage)
        showInsertImageWindow();
}

// ---- text format ----

namespace {
template <class Apply>
void applyToFocus(MVDocumentViewController *c, Apply apply)
{
    MVParagraphsManager *m = c->focusParagraphManager();
    if (!m || !c->canChangeDoc())
        return;
    MVPageView::flushAllHeldText();
    apply(m);
    // The applied values, so that the controls show what the text has.
    if (hasSelection(m))
        c->noticeRefreshTextProperty(m->font());
    if (MVPageView *view = c->focusPageView())
        view->update();
}
} // namespace

void MVDocumentViewController::pageFormatDidChangedFontName(const QString &name)
{
    applyToFocus(this, [&](MVParagraphsManager *m) { m->fontNameChanged(name); });
}

void MVDocumentViewController::pageFormatDidChangedFontSize(float size)
{
    applyToFocus(this, [&](MVParagraphsManager *m) { m->fontSizeChanged(qint64(std::trunc(size))); });
}

void MVDocumentViewController::pageFormatDidChangedFontStyle(qint64 style)
{
    if (MVParagraphsManager *m = focusParagraphManager())
        m->fontStyleChanged(style);
}

void MVDocumentViewController::pageFormatDidChangedFontColor(const QColor &color)
{
    applyToFocus(this, [&](MVParagraphsManager *m) { m->fontColorChanged(color); });
}

void MVDocumentViewController::pageFormatDidChangedFontAction(qint64 action)
{
    switch (action) {
    case 0: cutForText(); break;
    case 1: copyForText(); break;
    case 2: pasteForText(); break;
    case 3: deleteForText(); break;
    default: break;
    }
}

void MVDocumentViewController::pageFormatDidChangedParagraphSelectStyle(qint64 row)
{
    const long mode = long(row + 1);
    if (mode == m_paragraphDetectMode)
        return;
    MVPageView::flushAllHeldText();
    setParagraphDetectMode(mode);
    if (MVParagraphsManager *m = focusParagraphManager())
        m->setContentEditMode(MVContentEditModeNone);
    GXPDFPageLayout::setInitKind(m_paragraphDetectMode);
    if (MVPageView *view = focusPageView())
        view->update();
}

// ---- clipboard, mode 2 ----

void MVDocumentViewController::copyForText()
{
    MVParagraphsManager *m = focusParagraphManager();
    if (!m || !m->singleObject() || !m->editSelectedBounds() || !canCopyDoc())
        return;
    MVPageView::flushAllHeldText();
    QGuiApplication::clipboard()->setText(m->selectedText());
}

void MVDocumentViewController::cutForText()
{
    // Copy only where the document allows it; the delete checks the rest.
    if (!canChangeDoc())
        return;
    copyForText();
    deleteForText();
}

void MVDocumentViewController::deleteForText()
{
    MVParagraphsManager *m = focusParagraphManager();
    if (!m || !m->singleObject() || !m->editSelectedBounds() || !canChangeDoc())
        return;
    MVPageView::flushAllHeldText();
    m->deleteEditParagraphFromBeginCursorPosition();
    if (MVPageView *view = focusPageView())
        view->update();
}

void MVDocumentViewController::pasteForText()
{
    MVParagraphsManager *m = focusParagraphManager();
    const QString text = QGuiApplication::clipboard()->text();
    if (!m || text.isEmpty() || !canChangeDoc())
        return;
    MVPageView::flushAllHeldText();
    m->insertPoint(text, QPointF());
    if (MVPageView *view = focusPageView())
        view->update();
}

void MVDocumentViewController::selectAllForText()
{
    MVParagraphsManager *m = focusParagraphManager();
    if (!m || m->typeForObject(m->singleObject()) != MVEditObjectTypeParagraph)
        return;
    MVPageView::flushAllHeldText();
    m->selectAllText();
    noticeRefreshTextProperty(m->font());
    if (MVPageView *view = focusPageView())
        view->update();
}

void MVDocumentViewController::deselectAllForText()
{
    MVParagraphsManager *m = focusParagraphManager();
    if (!m || m->typeForObject(m->singleObject()) != MVEditObjectTypeParagraph)
        return;
    m->deselectAllText();
    if (MVPageView *view = focusPageView())
        view->update();
}

// ---- inserting images ----

void MVDocumentViewController::showInsertImageWindow()
{
    auto &panel = insertPanel();
    if (panel && panel->dialog() && panel->dialog()->isVisible())
        return;
    panel = std::make_unique<cocoa::FilePanel>(cocoa::FilePanel::OpenPanel);
    panel->setCanChooseFiles(true);
    panel->setCanChooseDirectories(false);
    panel->setAllowsMultipleSelection(false);
    panel->setResolvesAliases(false);
    panel->setAllowedFileTypes({QStringLiteral("jpg"), QStringLiteral("png"), QStringLiteral("bmp"),
                                QStringLiteral("tif"), QStringLiteral("gif"), QStringLiteral("jpeg"),
                                QStringLiteral("tiff")});
    const QString kept = cocoa::UserDefaults::standardUserDefaults().stringForKey(kInsertImageDir);
    const QString folder = QUrl(kept).isLocalFile() ? QUrl(kept).toLocalFile() : kept;
    if (!folder.isEmpty())
        panel->setDirectory(folder);
    QPointer<MVDocumentViewController> self(this);
    panel->beginSheetModalForWindow(window(), [self](int response) {
        auto &p = insertPanel();
        const QStringList paths = p ? p->paths() : QStringList();
        if (p)
            p->orderOut();
        if (!self)
            return;
        MVStatusCenter *center = MVStatusCenter::share();
        center->beginStatusGroup();
        center->setHandleType(MVHandleTypeSelect);
        center->setHandleObject(MVHandleObjectNone);
        center->endStatusGroup();
        if (response == cocoa::FilePanel::OK)
            self->insertImageFilesSheetDidEndReturnCode(paths, 1);
    });
}

void MVDocumentViewController::insertImageFilesSheetDidEndReturnCode(const QStringList &paths, int returnCode)
{
    if (returnCode != 1 || paths.isEmpty())
        return;
    const QString path = paths.first();
    cocoa::UserDefaults::standardUserDefaults().setStringForKey(
        QUrl::fromLocalFile(QFileInfo(path).absolutePath() + QLatin1Char('/')).toString(), kInsertImageDir);
    QImageReader reader(path);
    QList<QImage> pictures;
    for (int frame = 0;; ++frame) {
        QImage picture = reader.read();
        if (picture.isNull())
            break;
        pictures << picture;
        if (!reader.jumpToNextImage())
            break;
    }
    if (pictures.isEmpty()) {
        MVMessageBox::showMessageBoxOkMessage(
            QString(), getLocalizedString(QStringLiteral(
                           "The file \"%@\" could not be opened. It may be damaged or be an invalid file."))
                           .replace(QStringLiteral("%@"), path));
        return;
    }
    auto document = m_document.lock();
    MVPageView *view = m_pageViewController ? m_pageViewController->pageViewAtIndex(m_focusPageIndex) : nullptr;
    auto page = view ? view->pdfPage() : nullptr;
    if (!document || !page || !canChangeDoc())
        return;
    const double s = document->scale() > 0 ? document->scale() : 1;
    const QRectF shown = page->showRect();
    const qint64 rotation = page->rotate();
    double e = 0;
    for (const QImage &picture : std::as_const(pictures)) {
        double w = picture.width(), h = picture.height();
        if (w > h && w > shown.width() * 0.5) {
            const double nw = shown.width() * 0.5;
            h = h * nw / w;
            w = nw;
        } else if (w < h && h > shown.height() * 0.5) {
            const double nh = shown.height() * 0.5;
            w = w * nh / h;
            h = nh;
        }
        const double x = ((shown.width() - w) * 0.5 - e) / s;
        const double y = ((shown.height() - h) * 0.5 + e) / s;
        const double width = w / s, height = h / s;
        QTransform matrix = QTransform::fromScale(width, height);
        matrix *= QTransform::fromTranslate(-width / 2, -height / 2);
        matrix *= QTransform().rotate(double(rotation));
        const qint64 turn = rotation % 360;
        if (turn == 90 || turn == 270 || turn == -90 || turn == -270)
            matrix *= QTransform::fromTranslate(y + height / 2, x + width / 2);
        else
            matrix *= QTransform::fromTranslate(x + width / 2, y + height / 2);
        // The picture helper keeps transparency as a soft mask.
        addPDFImageMatrix(MVParagraphsManager::pdfImageWithPicture(picture, document.get()), matrix);
        e += 5;
    }
}

void MVDocumentViewController::addPDFImageMatrix(const std::shared_ptr<GXPDFImage> &image, const QTransform &matrix)
{
    MVPageView *view = m_pageViewController ? m_pageViewController->pageViewAtIndex(m_focusPageIndex) : nullptr;
    MVParagraphsManager *m = view ? view->paragraphManager().get() : nullptr;
    if (!m || !image)
        return;
    m->addPDFImageMatrix(image, matrix);
    if (auto page = view->pdfPage())
        page->updatePageDisplay();
    view->update();
}
