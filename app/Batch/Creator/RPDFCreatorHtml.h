#pragma once
// A web page (HTML or web archive) laid out at the paper width and cut into
// slices of the paper's proportions, each slice a clipped vector placement
// of the printed page. The page is made and printed on the main thread while
// the creating thread polls.

#include <QByteArray>
#include <QList>
#include <QRectF>
#include <QUrl>

class RPDFCreatorStopSource;

class RPDFCreatorHtml
{
public:
    RPDFCreatorHtml(const QRectF &frame, const QUrl &url, const RPDFCreatorStopSource *delegate);

    QList<QByteArray> dataRepresentations() const { return m_pdfDatas; }
    bool needStopCreator() const;

    // Page scripts run only inside Chromium's sandbox.
    static bool javaScriptAllowed();
    // How long the creating thread waits for a page (20 s).
    static int waitLimitMilliseconds();

private:
    const RPDFCreatorStopSource *m_delegate;
    QList<QByteArray> m_pdfDatas;
};
