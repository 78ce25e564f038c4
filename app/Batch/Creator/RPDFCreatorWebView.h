#pragma once
// The main-thread side of the web renderer: a private, offline profile whose
// requests are limited to the input's folder, one page loaded into it,
// measured at the paper width and printed. Made, used and destroyed on the
// main thread; its state is read from the creating thread.

#include <QByteArray>
#include <QObject>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QUrl>

#include <atomic>
#include <mutex>

class QWebEnginePage;
class QWebEngineProfile;
class RPDFCreatorUrlInterceptor;

class RPDFCreatorWebView : public QObject
{
    Q_OBJECT
public:
    // `allowedFolder`: the only folder whose files the page may load.
    RPDFCreatorWebView(const QRectF &frame, const QUrl &url, const QString &allowedFolder,
                       const QString &tempFolder);
    ~RPDFCreatorWebView() override;

    bool loadIsComplete() const { return m_loadIsComplete.load(); }
    QRectF originFrame() const { return m_originRect; }
    // The document's size in CSS pixels, laid out at the paper width.
    QSizeF documentViewSize() const;
    // Starts printing the measured page at one CSS pixel per point.
    void printDocument();
    bool printIsComplete() const { return m_printIsComplete.load(); }
    QByteArray printedData() const;

private:
    void webViewDidFinishLoad(bool ok);
    void measured(const QVariant &result);

    QRectF m_originRect;
    QString m_tempFolder;
    QWebEngineProfile *m_profile = nullptr;
    RPDFCreatorUrlInterceptor *m_interceptor = nullptr;
    QWebEnginePage *m_page = nullptr;
    unsigned m_retryCount = 0;
    std::atomic<bool> m_loadIsComplete{false};
    std::atomic<bool> m_printIsComplete{false};
    mutable std::mutex m_lock;
    QSizeF m_documentSize;
    QByteArray m_printed;
};
