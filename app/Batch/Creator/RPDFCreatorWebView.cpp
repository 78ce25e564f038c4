/*
 * Loads one local page in a web engine, measures it and prints it to PDF. Loading starts in the
 * constructor; the finish slot runs a measuring script, whose result sets the document size and
 * then the load flag. Only after that may printDocument be called, and its callback stores the
 * bytes and then sets the print flag. The work happens on the main thread while another thread
 * polls the flags, so size and bytes are guarded by m_lock and each flag is raised after its data
 * is in place.
 */
#include "RPDFCreatorWebView.h"

#include "RPDFCreatorHtml.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QVariantList>
#include <QWebEnginePage>
#include <QWebEngineProfile>
#include <QWebEngineScript>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInterceptor>

#include <cmath>

// Filters the requests of the whole profile: the page itself as well as the images, styles and
// frames it pulls in. Data URLs carry their own content and pass; other requests must name a plain
// file under one of the given folders.
class RPDFCreatorUrlInterceptor : public QWebEngineUrlRequestInterceptor
{
public:
    RPDFCreatorUrlInterceptor(const QStringList &folders, QObject *parent)
        : QWebEngineUrlRequestInterceptor(parent)
        , m_folders(folders)
    {
    }

    void interceptRequest(QWebEngineUrlRequestInfo &info) override
    {
        const QUrl url = info.requestUrl();
        if (url.scheme() == QLatin1String("data"))
            return;
        if (url.isLocalFile()) {
            const QString path = QFileInfo(url.toLocalFile()).absoluteFilePath();
            // The canonical path resolves links and "..", so a link inside the folder is judged by
            // the file it leads to. It is empty for a file that does not exist, which is then
            // blocked.
            const QFileInfo target(QFileInfo(path).canonicalFilePath());
            const QString canonical = target.filePath();
            // Plain files only: a pipe or device would block the reader for good.
            for (const QString &folder : m_folders)
                if (!canonical.isEmpty() && target.isFile() && canonical.startsWith(folder + u'/'))
                    return;
        }
        // No network, and no file outside the input's own folder.
        info.block(true);
    }

private:
    // Canonical paths, to match the form requests are compared in.
    QStringList m_folders;
};

RPDFCreatorWebView::RPDFCreatorWebView(const QRectF &frame, const QUrl &url, const QString &allowedFolder,
                                       const QString &tempFolder)
    : m_originRect(frame)
    , m_tempFolder(tempFolder)
{
    // Off the record: nothing of the page is kept on disk or shared.
    m_profile = new QWebEngineProfile(this);
    m_profile->setHttpCacheType(QWebEngineProfile::MemoryHttpCache);
    m_profile->setPersistentCookiesPolicy(QWebEngineProfile::NoPersistentCookies);
    // Requests are compared by canonical path, so a folder reached through a link would not match
    // in its raw form. A folder that does not exist is left out, because an empty entry plus the
    // slash would be "/", the start of every absolute path.
    QStringList folders;
    for (const QString &folder : {allowedFolder, tempFolder})
        if (const QString canonical = QFileInfo(folder).canonicalFilePath(); !canonical.isEmpty())
            folders << canonical;
    m_interceptor = new RPDFCreatorUrlInterceptor(folders, this);
    m_profile->setUrlRequestInterceptor(m_interceptor);

    m_page = new QWebEnginePage(m_profile, this);
    QWebEngineSettings *settings = m_page->settings();
    settings->setFontSize(QWebEngineSettings::DefaultFixedFontSize, 8);
    settings->setFontSize(QWebEngineSettings::DefaultFontSize, 8);
    settings->setFontSize(QWebEngineSettings::MinimumFontSize, 1);
    settings->setFontSize(QWebEngineSettings::MinimumLogicalFontSize, 1);
    // Concerns the page's own scripts; the measuring script runs in a separate world.
    settings->setAttribute(QWebEngineSettings::JavascriptEnabled, RPDFCreatorHtml::javaScriptAllowed());
    settings->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
    settings->setAttribute(QWebEngineSettings::PluginsEnabled, false);
    settings->setAttribute(QWebEngineSettings::AutoLoadImages, true);
    settings->setAttribute(QWebEngineSettings::PrintElementBackgrounds, true);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
    settings->setAttribute(QWebEngineSettings::LocalContentCanAccessFileUrls, true);
    settings->setAttribute(QWebEngineSettings::ScrollAnimatorEnabled, false);
    settings->setAttribute(QWebEngineSettings::DnsPrefetchEnabled, false);
    settings->setAttribute(QWebEngineSettings::ShowScrollBars, false);
    // Connected before the load starts, so that its end cannot be missed.
    connect(m_page, &QWebEnginePage::loadFinished, this, &RPDFCreatorWebView::webViewDidFinishLoad);
    m_page->load(url);
}

// Page and profile are both children of this object, and Qt would delete them in order of
// creation, the profile first. The web engine needs the profile to outlive its pages, hence the
// explicit delete.
RPDFCreatorWebView::~RPDFCreatorWebView()
{
    // The page goes before its profile.
    delete m_page;
    m_page = nullptr;
}

QSizeF RPDFCreatorWebView::documentViewSize() const
{
    // The size is written on the main thread and read by the polling thread as well.
    std::lock_guard guard(m_lock);
    return m_documentSize;
}

QByteArray RPDFCreatorWebView::printedData() const
{
    std::lock_guard guard(m_lock);
    return m_printed;
}

void RPDFCreatorWebView::webViewDidFinishLoad(bool ok)
{
    // Only the first failure leads to another try. If the copy cannot be made or also fails to
    // load, the code goes on to measure whatever the page holds, so the load flag is still raised
    // and the waiting thread need not run into its time limit.
    if (!ok && m_retryCount == 0) {
        ++m_retryCount;
        // Once more from a copy in the renderer's own folder.
        const QString source = m_page->url().toLocalFile();
        const QString copy = QDir(m_tempFolder).filePath(QFileInfo(source).fileName());
        QFile::remove(copy);
        if (!source.isEmpty() && QFile::copy(source, copy)) {
            qInfo().noquote() << QStringLiteral("文件异常，丢弃不能识别的内容，正在容错处理.....");
            // The interceptor admits the copy because the temporary folder is one of its folders.
            // This load ends in the same slot, now with the retry count at 1.
            m_page->load(QUrl::fromLocalFile(copy));
            return;
        }
        qInfo().noquote() << QStringLiteral("文档存在不可修复错误，无法成功加载...");
    }
    // Laid out at the paper's width, then measured; the application world
    // runs even when page scripts are off.
    const QString script = QStringLiteral(
                               "(function(){var e=document.documentElement;e.style.width='%1px';"
                               "e.style.overflow='hidden';if(document.body){document.body.style.overflow='hidden';}"
                               "return [e.scrollWidth, Math.max(e.scrollHeight, document.body ? "
                               "document.body.scrollHeight : 0)];})()")
                               .arg(m_originRect.width());
    // The result arrives later, on the main thread, as a list of width and height in CSS pixels.
    m_page->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                          [this](const QVariant &result) { measured(result); });
}

void RPDFCreatorWebView::measured(const QVariant &result)
{
    // A script that fails gives no list; both values then read as 0 and the frame's size is used
    // instead.
    const QVariantList size = result.toList();
    double width = size.value(0).toDouble();
    double height = size.value(1).toDouble();
    if (!(width > 0) || !std::isfinite(width))
        width = m_originRect.width();
    if (!(height > 0) || !std::isfinite(height))
        height = m_originRect.height();
    // scrollWidth is a whole number, so content laid out at 595.35 may report 595 and is raised
    // back to 595.35. Wider content, say a table of 900, keeps its 900.
    width = std::max(width, m_originRect.width());
    {
        std::lock_guard guard(m_lock);
        m_documentSize = QSizeF(width, height);
    }
    qInfo().noquote() << QStringLiteral("%1  width:%2  height%3  progress:%4%")
                             .arg(QStringLiteral("webView:didFinishLoadForFrame:"))
                             .arg(width, 0, 'f', 6)
                             .arg(height, 0, 'f', 6)
                             .arg(100.0, 0, 'f', 6);
    // Raised last: the polling thread asks for printing as soon as it sees this, and printing
    // needs the size set above.
    m_loadIsComplete.store(true);
}

void RPDFCreatorWebView::printDocument()
{
    // Needs the measured size, so the load flag must be up before this is called. A document of
    // 800 x 2000 pixels is printed on one page of 600 x 1500 points.
    const QSizeF size = documentViewSize();
    // One CSS pixel per point: the printed page is the document's size in
    // pixels at 0.75 pt each, so Chromium lays it out at the same width.
    const QPageLayout layout(QPageSize(QSizeF(size.width() * 0.75, size.height() * 0.75), QPageSize::Point,
                                       QString(), QPageSize::ExactMatch),
                             QPageLayout::Portrait, QMarginsF(0, 0, 0, 0), QPageLayout::Point);
    // Returns at once; the callback runs later on the main thread, which must stay free to process
    // events.
    m_page->printToPdf(
        [this](const QByteArray &data) {
            {
                std::lock_guard guard(m_lock);
                m_printed = data;
            }
            // Raised after the bytes are stored, and also when printing failed and they are empty,
            // so that the waiting thread can go on.
            m_printIsComplete.store(true);
        },
        layout);
}
