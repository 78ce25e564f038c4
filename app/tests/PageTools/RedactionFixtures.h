/*
 * Builds a small five-page PDF in memory and gives tests the means to answer modal boxes and to
 * check a saved file by its hash or its extracted text. A modal box holds up the call that opens
 * it, so the answer has to be armed beforehand: whenModal starts a polling timer that goes on
 * firing in the box's own event loop. The click and Escape helpers are thin layers over it and
 * must likewise be called before the command under test.
 */
#pragma once
// "Report.pdf" for the redaction flows, the modal answers the flows need
// and what outside tools see in a saved copy.

#include "../Annotations/AnnotToolFixtures.h"
#include "../Annotations/ToolFixtures.h"

#include "windows/Application.h"
#include "testsupport/PdfBuilder.h"
#include "testsupport/TestSupport.h"

#include <QCryptographicHash>
#include <QDialog>
#include <QTimer>

#include <functional>
#include <memory>

namespace redacttest {

// Five 400 x 300 pages: text on 1, page 2 turned 90 degrees, "SECRET" twice
// on page 3, once wrapped over two lines on page 4, page 5 only an image.
inline QByteArray reportPdf()
{
    auto stream = [](const QByteArray &body, const QByteArray &extra = {}) {
        return "<< /Length " + QByteArray::number(body.size()) + extra + " >>\nstream\n" + body + "\nendstream";
    };
    const QByteArray font = "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";
    const QByteArray texts[4] = {
        "BT /F1 12 Tf 40 250 Td (Quarterly report for the board) Tj ET "
        "BT /F1 12 Tf 40 226 Td (alpha bravo charlie delta) Tj ET "
        "BT /F1 12 Tf 40 202 Td (echo foxtrot golf hotel) Tj ET "
        "BT /F1 12 Tf 40 178 Td (india juliet kilo lima) Tj ET",
        "BT /F1 12 Tf 40 250 Td (Turned page notes) Tj ET",
        "BT /F1 12 Tf 40 250 Td (The SECRET plan is here) Tj ET "
        "BT /F1 12 Tf 40 200 Td (and another SECRET word) Tj ET",
        "BT /F1 12 Tf 300 250 Td (SEC-) Tj ET BT /F1 12 Tf 40 236 Td (RET goes on this line) Tj ET",
    };
    QByteArray pixels;
    for (int i = 0; i < 16 * 16; ++i)
        pixels += QByteArray("\xC0\x40\x40", 3);
    QList<QByteArray> objects = {"<< /Type /Catalog /Pages 2 0 R >>",
                                 "<< /Type /Pages /Kids [3 0 R 5 0 R 7 0 R 9 0 R 11 0 R] /Count 5 >>"};
    // Objects are numbered by their place in the list, from 1. Two stand there already, so page 1
    // is object 3 with its content in 4, and page 4 is 9 with 10; the image page then takes 11 to
    // 13. The /Kids array and the fixed references below rely on this order.
    for (int p = 0; p < 4; ++p) {
        const int self = int(objects.size()) + 1;
        objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] " + QByteArray(p == 1 ? "/Rotate 90 " : "") +
                       font + " /Contents " + QByteArray::number(self + 1) + " 0 R >>";
        objects << stream(texts[p]);
    }
    objects << "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 400 300] /Resources << /XObject << /Im1 13 0 R >> >> "
               "/Contents 12 0 R >>";
    objects << stream("q 200 0 0 150 100 75 cm /Im1 Do Q");
    objects << stream(pixels, " /Type /XObject /Subtype /Image /Width 16 /Height 16 /ColorSpace /DeviceRGB "
                              "/BitsPerComponent 8");
    return qwtest::pdfFromObjects(objects, "%PDF-1.7\n");
}

inline QByteArray sha1Of(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha1) : QByteArray();
}

// Runs `answer` on the next modal window once it is on screen (within 5 s).
inline void whenModal(std::function<void(QWidget *)> answer)
{
    // The handler is a const lambda, so the count sits behind a shared pointer. 250 ticks of 20 ms
    // make up the 5 seconds, after which the timer ends itself even if no box came.
    auto tries = std::make_shared<int>(0);
    auto timer = new QTimer;
    timer->setInterval(20);
    QObject::connect(timer, &QTimer::timeout, [timer, tries, answer] {
        QWidget *modal = cocoa::Application::modalWindow();
        if ((modal && modal->isVisible()) || ++*tries > 250) {
            // Stopped before the answer runs: an answer may spin the event loop, and a further
            // tick would then answer a second time.
            timer->stop();
            timer->deleteLater();
            if (modal)
                answer(modal);
        }
    });
    timer->start();
}

// All pages' text as pdftotext reads it.
inline QString textOf(const QString &pdf)
{
    QByteArray out;
    qwtest::runTool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")}, &out);
    return QString::fromUtf8(out);
}

} // namespace redacttest

#include "Controls/MVImageButton.h"

namespace redacttest {

// The first (rightmost) answer button of a message box.
inline MVImageButton *firstAnswer(QWidget *box)
{
    MVImageButton *best = nullptr;
    // Buttons that are hidden or lie at y 30 or less are passed over; of two at x = 120 and x =
    // 220 the second wins. With no match the result is null.
    for (MVImageButton *b : box->findChildren<MVImageButton *>())
        if (b->isVisible() && b->y() > 30 && (!best || b->x() > best->x()))
            best = b;
    return best;
}

inline void clickFirstAnswerOfNextBox()
{
    whenModal([](QWidget *box) {
        if (MVImageButton *b = firstAnswer(box))
            QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
    });
}

inline void cancelNextBox()
{
    whenModal([](QWidget *box) { QTest::keyClick(box, Qt::Key_Escape); });
}

} // namespace redacttest
