// The document view's side of edit mode: the mode hook, the text format
// operations of the focus page, the clipboard commands of mode 2, the
// status notice's part and image insertion.

#include "DocumentView/MVDocumentViewController.h"

#include "MVCropImageController.h"
#include "MVImageOperationWindowController.h"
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
#include "resources/GXPDFForm.h"
#include "resources/GXPDFImage.h"
#include "log/GXPDFHeapLog.h"
#include "content/GXPDFContentForm.h"
#include "content/GXPDFContentImage.h"
#include "content/GXPDFContentObjectList.h"
#include "page/GXPDFPage.h"
#include "utils/MVUtils.h"
#include "workspace/Workspace.h"
#include "panels/FilePanel.h"
#include "text/GXPDFPageLayout.h"
#include "text/GXPDFParagraphFont.h"

#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImageReader>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QPointer>
#include <QUrl>

#include <cmath>
#include <functional>

namespace {

constexpr long kEditModule = 4;
const QString kInsertImageDir = QStringLiteral("kInsertImageDir");

void logEdit(const char *message) { GXPDFHeapLog::info(kEditModule, QString::fromLatin1(message), QVariant()); }

// One panel shared by every document view. It is static because the sheet answers after the
// opening call has returned; the next showing replaces it.
std::unique_ptr<cocoa::FilePanel> &insertPanel()
{
    static std::unique_ptr<cocoa::FilePanel> panel;
    return panel;
}

// True for one selected object or a non-empty multiple selection; a null manager counts as no
// selection.
bool hasSelection(MVParagraphsManager *m)
{
    return m && (m->singleObject() || (m->multSelectedObjects() && !m->multSelectedObjects()->isEmpty()));
}

} // namespace

// The pointer is borrowed from the page view, which holds the manager by shared pointer. It is
// null without a focus page, so callers test it before use, and it should not be kept beyond the
// call.
MVParagraphsManager *MVDocumentViewController::focusParagraphManager() const
{
    MVPageView *view = focusPageView();
    return view ? view->paragraphManager().get() : nullptr;
}

// A document without a security object may be changed; a document that has already gone may not.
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
    // The values written are the text's own. A notice that reaches statusDidChangedEditMode with
    // them therefore finds no difference and changes no text, which keeps the two methods from
    // calling each other endlessly.
    status->setFontName(font.fontName);
    status->setFontSize(font.fontSize);
    status->setFontColor(font.color);
    center->forceStatusNotice();
}

// Works while the status centre still holds the old status, comparing it with the incoming one. A
// null new status counts as mode -1, so it also leaves edit mode: the selection is cancelled, but
// no tool box is restored and nothing is logged.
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
        // The layout kind is a static setting, not one per view, so this view's own detection mode
        // is put in force on entering edit mode.
        GXPDFPageLayout::setInitKind(m_paragraphDetectMode);
        if (m_toolBox)
            m_toolBox->restoreView();
        logEdit("Enter Edit Main Mode");
    } else if (oldMode == MVMainModeEdit && newStatus && newMode == MVMainModeEdit) {
        // Within edit mode the selection is dropped when no tool is chosen or when creating
        // begins. Going from one create status to another with a tool set keeps it, since toCreate
        // is true only on the step into create.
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
    // An empty name, a size of zero or less and an invalid colour mean that the status carries no
    // value, and they are skipped. Without a selection the differences are ignored, as there is no
    // text to apply them to.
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
    // Reached with every status change while the add-image tool is set; showInsertImageWindow
    // itself turns away a second call while its panel is visible.
    if (center->handleType() == MVHandleTypeCreate && center->handleObject() == MVHandleObjectAddImage)
        showInsertImageWindow();
}

// ---- text format ----

namespace {
// The common frame of the name, size and colour changes. Held text is flushed before apply, so
// that the change also meets what was just typed. Afterwards the manager's resulting font is
// published, which may differ from what was asked for, and the page is repainted. Without a
// manager or the right to change the document, nothing happens.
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
    // The manager takes whole sizes and the fraction is cut, not rounded: 12.7 becomes 12. The
    // font published afterwards then shows the size the text really has.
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
    // Rows count from 0 and modes from 1, so row 0 selects mode 1. Choosing the mode already in
    // force returns before the flush and leaves the current editing alone.
    const long mode = long(row + 1);
    if (mode == m_paragraphDetectMode)
        return;
    MVPageView::flushAllHeldText();
    setParagraphDetectMode(mode);
    if (MVParagraphsManager *m = focusParagraphManager())
        m->setContentEditMode(MVContentEditModeNone);
    // Reads m_paragraphDetectMode, so it has to follow setParagraphDetectMode. The view is updated
    // last, after the new kind is in force.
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
    // Flushed before selectedText is read, so that characters still held are part of what is
    // copied.
    MVPageView::flushAllHeldText();
    QGuiApplication::clipboard()->setText(m->selectedText());
}

void MVDocumentViewController::cutForText()
{
    // Copy only where the document allows it; the delete checks the rest.
    if (!canChangeDoc())
        return;
    // The copy comes first because the delete removes the text it reads. Where copying is refused,
    // the clipboard keeps its old content and the text is still deleted.
    copyForText();
    deleteForText();
}

void MVDocumentViewController::deleteForText()
{
    MVParagraphsManager *m = focusParagraphManager();
    if (!m || !m->singleObject() || !m->editSelectedBounds() || !canChangeDoc())
        return;
    MVPageView::flushAllHeldText();
    // Needs both a single object and selected bounds, tested above; a mere selection of an object
    // without marked text is left as it is.
    m->deleteEditParagraphFromBeginCursorPosition();
    if (MVPageView *view = focusPageView())
        view->update();
}

void MVDocumentViewController::pasteForText()
{
    MVParagraphsManager *m = focusParagraphManager();
    const QString text = QGuiApplication::clipboard()->text();
    // A clipboard without text, such as one holding just a picture, gives an empty string and ends
    // here.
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
    // Select all concerns the text of one paragraph; another kind of object, or a multiple
    // selection without a single object, is left alone.
    if (!m || m->typeForObject(m->singleObject()) != MVEditObjectTypeParagraph)
        return;
    MVPageView::flushAllHeldText();
    m->selectAllText();
    // The selection now covers other text, so its font is published for the format controls to
    // show.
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
    // The status notice can call this again while the tool is still set. Replacing the panel then
    // would destroy the one on screen.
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
        // The paths are copied out and the panel is put away before self is tested, so the panel
        // closes even if the document view has gone meanwhile.
        const QStringList paths = p ? p->paths() : QStringList();
        if (p)
            p->orderOut();
        if (!self)
            return;
        MVStatusCenter *center = MVStatusCenter::share();
        // The tool goes back to select on Cancel as well as on OK, and before the insertion. If
        // add-image stayed set, the next status notice would open the panel again.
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
    // A file with several pages gives one picture per frame, where the format's reader can jump to
    // the next. A frame that fails to read ends the loop but keeps those before it; the error
    // message appears only when there is none at all.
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
    // The scale is a divisor below, so zero or a negative value is replaced by 1.
    const double s = document->scale() > 0 ? document->scale() : 1;
    const QRectF shown = page->showRect();
    const qint64 rotation = page->rotate();
    double e = 0;
    // A landscape picture wider than half the page is cut down to half the page's width, a
    // portrait one higher than half the page to half its height, both keeping their proportions.
    // On a 600 by 800 page a 1200 by 600 picture becomes 300 by 150; at scale 1 its x is (600 -
    // 300) / 2 = 150 and its y is (800 - 150) / 2 = 325.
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
        // The unit square is stretched to the picture's size, centred on the origin, turned with
        // the page and then moved to its place. It must be centred before the turn, because rotate
        // works about the origin; otherwise the turn would also shift the picture.
        QTransform matrix = QTransform::fromScale(width, height);
        matrix *= QTransform::fromTranslate(-width / 2, -height / 2);
        matrix *= QTransform().rotate(double(rotation));
        // The remainder keeps its sign, hence the negative cases: 450 gives 90 and -90 stays -90.
        // On a quarter turn the page's axes are exchanged, so the centre's coordinates are too:
        // (300, 400) is passed as (400, 300).
        const qint64 turn = rotation % 360;
        if (turn == 90 || turn == 270 || turn == -90 || turn == -270)
            matrix *= QTransform::fromTranslate(y + height / 2, x + width / 2);
        else
            matrix *= QTransform::fromTranslate(x + width / 2, y + height / 2);
        // The picture helper keeps transparency as a soft mask.
        addPDFImageMatrix(MVParagraphsManager::pdfImageWithPicture(picture, document.get()), matrix);
        // Each further picture is set off by 5 in both directions before scaling, so that frames
        // of one size don't cover each other completely: x goes from 150 to 145 and y from 325 to
        // 330.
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
    // The page's display is renewed before the view is asked to repaint, so that the repaint can
    // show the added image.
    if (auto page = view->pdfPage())
        page->updatePageDisplay();
    view->update();
}

// ---- the image operations sheet ----

namespace {

// The manager of the page whose image opened the sheet. The focus may move to another page before
// the answer comes, and the result has to reach the original one. It is held weakly, so that a
// closed page isn't kept alive.
std::weak_ptr<MVParagraphsManager> &imageSheetManager()
{
    static std::weak_ptr<MVParagraphsManager> manager;
    return manager;
}

// Holds the save panel of both extract commands. Their callbacks use a raw pointer to it, so it
// must not be replaced before it has answered.
std::unique_ptr<cocoa::FilePanel> &extractPanel()
{
    static std::unique_ptr<cocoa::FilePanel> panel;
    return panel;
}

// Only the last suffix is dropped: "a.b.pdf" gives "a.b". A document without a path takes its name
// from the window title.
QString documentBaseName(const std::shared_ptr<MVDocument> &document, QWidget *window)
{
    const QString path = document ? document->pdfDocumentPath() : QString();
    if (!path.isEmpty())
        return QFileInfo(path).completeBaseName();
    return window ? QFileInfo(window->windowTitle()).completeBaseName() : QString();
}

void showWriteFailures(const QStringList &failures)
{
    if (failures.isEmpty())
        return;
    MVMessageBox::showMessageBoxOkMessage(QString(), failures.join(QLatin1Char('\n')));
}

} // namespace

// Keeps this fixed order, with png first, and leaves out what the installed Qt image plugins can't
// write. The save panel and writeImageToFile both use this list, so a type offered is also one
// accepted.
QStringList MVDocumentViewController::extractImageTypes()
{
    const QList<QByteArray> known = QImageWriter::supportedImageFormats();
    QStringList types;
    for (const char *type : {"png", "tiff", "bmp", "jpg", "gif"})
        if (known.contains(QByteArray(type)))
            types << QString::fromLatin1(type);
    return types;
}

// Returns false with a text in reason, which must not be null; on success reason is left
// untouched. Needs no view, so panel callbacks can call it after the view has gone.
bool MVDocumentViewController::writeImageToFile(const QImage &image, const QString &path, QString *reason)
{
    // The two longer or shorter spellings are brought to those used by extractImageTypes, so
    // "photo.JPEG" is checked and written as "jpg" while the file keeps its name.
    QString suffix = QFileInfo(path).suffix().toLower();
    if (suffix == QLatin1String("jpeg"))
        suffix = QStringLiteral("jpg");
    if (suffix == QLatin1String("tif"))
        suffix = QStringLiteral("tiff");
    if (image.isNull()) {
        *reason = getLocalizedString(QStringLiteral("The image holds no picture data."));
        return false;
    }
    if (!extractImageTypes().contains(suffix)) {
        *reason = getLocalizedString(QStringLiteral("Images cannot be written as \"%@\".")).replace(QStringLiteral("%@"), suffix);
        return false;
    }
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed write
    // leaves an existing file at that path as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *reason = file.errorString();
        return false;
    }
    QImageWriter writer(&file, suffix.toLatin1());
    // JPEG and BMP carry no transparency: the picture goes over white.
    QImage picture = image;
    if ((suffix == QLatin1String("jpg") || suffix == QLatin1String("bmp")) && image.hasAlphaChannel()) {
        picture = QImage(image.size(), QImage::Format_RGB32);
        picture.fill(Qt::white);
        // The painter lives in this block alone, so it has finished with the picture before the
        // writer reads it.
        QPainter painter(&picture);
        painter.drawImage(0, 0, image);
    }
    if (!writer.write(picture)) {
        *reason = writer.errorString();
        file.cancelWriting();
        return false;
    }
    if (!file.commit()) {
        *reason = file.errorString();
        return false;
    }
    return true;
}

// Returns how many pictures were written and appends a line to failures for each folder or picture
// that failed, going on with the rest. failures must not be null.
int MVDocumentViewController::writeDocumentImagesToFolder(GXPDFDocument *document, const QString &folder,
                                                          QStringList *failures)
{
    if (!document)
        return 0;
    int written = 0;
    long n = 0;
    // Pictures drawn through form objects belong to the page too; a form met
    // twice on the way down is not entered again.
    std::function<void(GXPDFContentObjectList *, QList<std::shared_ptr<GXPDFContentImage>> &, QList<const void *> &)>
        collect = [&collect](GXPDFContentObjectList *list, QList<std::shared_ptr<GXPDFContentImage>> &into,
                             QList<const void *> &seen) {
            into << list->contentImages();
            for (const auto &object : list->contentForm()) {
                auto form = object ? object->form() : nullptr;
                auto inner = form ? form->contentList() : nullptr;
                if (!inner || seen.contains(inner.get()))
                    continue;
                // Noted before going down, so that a form containing itself ends the descent
                // instead of recursing for ever.
                seen << inner.get();
                collect(inner.get(), into, seen);
            }
        };
    for (long i = 0; i < document->pageCount(); ++i) {
        auto page = document->pageAtIndex(i);
        auto list = page ? page->pdfContentObjectList() : nullptr;
        if (!list)
            continue;
        QList<std::shared_ptr<GXPDFContentImage>> images;
        // Fresh for each page: a form used on two pages has its pictures written for both.
        QList<const void *> seen;
        collect(list.get(), images, seen);
        if (images.isEmpty())
            continue;
        // Counts pages that hold pictures, not page numbers: if pages 1 and 3 have some, their
        // folders are page_1 and page_2. A folder that can't be made still uses up its number.
        ++n;
        const QString pageFolder = QStringLiteral("%1/page_%2").arg(folder).arg(n);
        if (!QDir().mkpath(pageFolder)) {
            failures->append(QStringLiteral("%1: %2").arg(pageFolder, getLocalizedString(QStringLiteral("The folder could not be made."))));
            continue;
        }
        long k = 0;
        for (const auto &object : images) {
            // Raised before the write, so a failed picture leaves a gap: if the second of three
            // fails, image_1 and image_3 remain.
            ++k;
            const QString path = QStringLiteral("%1/image_%2.png").arg(pageFolder).arg(k);
            auto pdfImage = object ? object->image() : nullptr;
            QString reason;
            if (writeImageToFile(pdfImage ? pdfImage->image() : QImage(), path, &reason))
                ++written;
            else
                failures->append(QStringLiteral("%1: %2").arg(path, reason));
        }
    }
    return written;
}

void MVDocumentViewController::showImageOperationSheet(MVPageView *view,
                                                       const std::shared_ptr<GXPDFContentImage> &object)
{
    auto page = view ? view->pdfPage() : nullptr;
    auto pdfImage = object ? object->image() : nullptr;
    if (!page || !pdfImage)
        return;
    const long angle = object->rotate();
    const QImage picture = pdfImage->image();
    if (picture.isNull())
        return;
    // The page's turn is clockwise on screen: in Qt's y-down terms a positive angle.
    const QTransform matrix = object->specialMatrix() * QTransform().rotate(double(page->rotate()));
    // The sheet gets the picture as it looks on the page: first put through the object's matrix
    // and the page's turn, then rotated by the object's own angle.
    const QImage shown = MVUtils::rotateImageRotate(MVUtils::transformImageTransform(picture, &matrix), double(angle));
    imageSheetManager() = view->paragraphManager();
    // The sheet is shared between document views, so document, picture, angle and matrix are set
    // anew before each showing.
    auto *sheet = MVWindowController::shareWindowController<MVImageOperationWindowController>();
    sheet->setSourceDocument(page->pdfDocument());
    sheet->setImage(shown);
    sheet->setRotateValue(int(angle));
    sheet->setMatrix(matrix);
    QPointer<MVDocumentViewController> self(this);
    sheet->showModalWindow(window(), [self](int code) {
        if (self)
            self->OnImageOperationDidEnd(code);
    });
}

void MVDocumentViewController::OnImageOperationDidEnd(int code)
{
    auto *sheet = MVWindowController::shareWindowController<MVImageOperationWindowController>();
    std::shared_ptr<MVParagraphsManager> kept = imageSheetManager().lock();
    MVParagraphsManager *m = kept ? kept.get() : focusParagraphManager();
    // Both pictures are taken out before the sheet is cleared. The clearing matters because the
    // shared sheet lives on and would otherwise hold the pictures and the source document until
    // its next use.
    const QImage image = sheet->image();
    const QImage updated = sheet->updatedImage();
    sheet->setImage(QImage());
    sheet->setUpdatedImage(QImage());
    sheet->setSourceDocument(nullptr);
    switch (code) {
    case MVImageOperationWindowController::EndReplace:
        // A null updated image means there is nothing to put in, and the old picture stays.
        if (m && !updated.isNull())
            m->replaceImage(updated);
        break;
    case MVImageOperationWindowController::EndExtractCurrent: extractImage(image); break;
    case MVImageOperationWindowController::EndExtractAll: extractDocumentImages(); break;
    case MVImageOperationWindowController::EndCrop: cropImage(image); break;
    case MVImageOperationWindowController::EndRotate:
        if (!m)
            break;
        switch (sheet->rotateType()) {
        case MVImageOperationWindowController::RotateTurn: m->rotateImage(sheet->rotateValue()); break;
        case MVImageOperationWindowController::RotateFlipHorizontal: m->flipImage(false); break;
        case MVImageOperationWindowController::RotateFlipVertical: m->flipImage(true); break;
        default: break;
        }
        break;
    default: break;
    }
    if (MVPageView *view = focusPageView())
        view->update();
}

void MVDocumentViewController::extractImage(const QImage &image)
{
    if (image.isNull())
        return;
    auto &panel = extractPanel();
    panel = std::make_unique<cocoa::FilePanel>(cocoa::FilePanel::SavePanel);
    panel->setCanCreateDirectories(true);
    panel->setAllowedFileTypes(extractImageTypes());
    panel->setNameFieldStringValue(getLocalizedString(QStringLiteral("image from ")) +
                                   documentBaseName(m_document.lock(), window()));
    cocoa::FilePanel *shown = panel.get();
    panel->beginSheetModalForWindow(window(), [shown, image](int response) {
        if (response != cocoa::FilePanel::OK || shown->path().isEmpty())
            return;
        QString path = shown->path();
        // A name typed without a suffix gets png: "scan" is written as "scan.png". The suffix also
        // decides the format in writeImageToFile.
        if (QFileInfo(path).suffix().isEmpty())
            path += QStringLiteral(".png");
        QString reason;
        if (!writeImageToFile(image, path, &reason)) {
            showWriteFailures({QStringLiteral("%1: %2").arg(path, reason)});
            return;
        }
        cocoa::Workspace::sharedWorkspace().selectFile(path);
    });
}

void MVDocumentViewController::extractDocumentImages()
{
    auto document = m_document.lock();
    if (!document)
        return;
    auto &panel = extractPanel();
    panel = std::make_unique<cocoa::FilePanel>(cocoa::FilePanel::SavePanel);
    panel->setCanCreateDirectories(true);
    panel->setNameFieldStringValue(getLocalizedString(QStringLiteral("images from ")) +
                                   documentBaseName(document, window()));
    cocoa::FilePanel *shown = panel.get();
    // The panel may stay open longer than the document; a weak pointer lets the callback notice
    // this and stop instead of keeping the document alive.
    std::weak_ptr<MVDocument> weak = document;
    panel->beginSheetModalForWindow(window(), [shown, weak](int response) {
        auto document = weak.lock();
        if (!document || response != cocoa::FilePanel::OK || shown->path().isEmpty())
            return;
        const QString folder = shown->path();
        QStringList failures;
        if (!QDir().mkpath(folder)) {
            showWriteFailures({QStringLiteral("%1: %2").arg(folder, getLocalizedString(QStringLiteral("The folder could not be made.")))});
            return;
        }
        // A partial result counts: failures are listed in one message, and the folder is still
        // shown if at least one picture was written.
        const int written = writeDocumentImagesToFolder(document.get(), folder, &failures);
        showWriteFailures(failures);
        if (written > 0)
            cocoa::Workspace::sharedWorkspace().selectFile(folder);
    });
}

void MVDocumentViewController::cropImage(const QImage &image)
{
    auto *sheet = MVWindowController::shareWindowController<MVCropImageController>();
    // Set on each call, since the crop sheet is shared and another document view may have been its
    // delegate before. It also has to precede showWithImage, which asks the delegate for the
    // window.
    sheet->setDelegate(this);
    sheet->showWithImage(image);
}

void MVDocumentViewController::cropImageEndCropedImageCropRect(MVWindowController *, const QImage &image,
                                                               const QRectF &rect)
{
    // Still the manager noted by showImageOperationSheet, since cropping is started from that
    // sheet's end. If it has gone, the focus page's manager is used. rect is in pixels of the
    // picture given to the crop sheet, not in page units.
    std::shared_ptr<MVParagraphsManager> kept = imageSheetManager().lock();
    MVParagraphsManager *m = kept ? kept.get() : focusParagraphManager();
    if (m)
        m->updateWithImageRect(image, rect);
    if (MVPageView *view = focusPageView())
        view->update();
}
