#pragma once
// A shown, active, white window for control tests, real pointer sequences
// through the window system layer (so Qt makes the enter, leave and
// double-click events itself), pixel probes and picture sheets.

#include "testsupport/TestSupport.h"

#include <QCursor>
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

namespace controlstest {

inline QImage solid(const QColor &color, const QSize &size = QSize(20, 20))
{
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

// Colour of one pixel as (r, g, b), compared within a tolerance.
inline ::testing::AssertionResult rgbNear(const QImage &image, QPoint at, QColor expected, int tolerance = 2)
{
    if (!image.rect().contains(at))
        return ::testing::AssertionFailure() << "pixel outside the picture";
    const QColor c = image.pixelColor(at);
    if (qAbs(c.red() - expected.red()) <= tolerance && qAbs(c.green() - expected.green()) <= tolerance
        && qAbs(c.blue() - expected.blue()) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pixel (" << at.x() << "," << at.y() << ") is (" << c.red() << ","
                                         << c.green() << "," << c.blue() << "), expected (" << expected.red()
                                         << "," << expected.green() << "," << expected.blue() << ")";
}

class ControlWindow : public ::testing::Test {
public:
    void SetUp() override
    {
        window.resize(480, 320);
        QPalette pal = window.palette();
        pal.setColor(QPalette::Window, Qt::white);
        window.setPalette(pal);
        window.setAutoFillBackground(true);
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        // On a real display the system pointer's own crossing events would
        // arrive late and interleave with ours: put it where the tests park
        // theirs and let its events pass first.
        QCursor::setPos(window.mapToGlobal(QPoint(470, 310)));
        QTest::qWait(QGuiApplication::platformName() == QLatin1String("offscreen") ? 0 : 100);
        park();
    }

    // Adds a control at a place of the window and shows it.
    template <class W>
    W *place(W *w, const QRect &frame)
    {
        w->setGeometry(frame);
        w->show();
        return w;
    }

    QWindow *handle() { return window.windowHandle(); }
    QPoint at(QWidget *w, QPoint p) { return w->mapTo(&window, p); }
    QPoint centre(QWidget *w) { return at(w, w->rect().center()); }

    // The pointer to a corner of the window where no control sits.
    void park() { QTest::mouseMove(handle(), QPoint(470, 310)); }
    void moveTo(QWidget *w, QPoint p) { QTest::mouseMove(handle(), at(w, p)); }
    void enter(QWidget *w) { QTest::mouseMove(handle(), centre(w)); }
    // The pointer always moves to where it presses, as a real one does.
    void press(QWidget *w, QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseMove(handle(), at(w, p));
        QTest::mousePress(handle(), b, {}, at(w, p));
    }
    void release(QWidget *w, QPoint p, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseRelease(handle(), b, {}, at(w, p));
    }
    void press(QWidget *w) { press(w, w->rect().center()); }
    void release(QWidget *w) { release(w, w->rect().center()); }
    void click(QWidget *w, Qt::MouseButton b = Qt::LeftButton)
    {
        QTest::mouseMove(handle(), centre(w));
        QTest::mouseClick(handle(), b, {}, centre(w));
    }
    void doubleClick(QWidget *w)
    {
        QTest::mouseMove(handle(), centre(w));
        QTest::mouseDClick(handle(), Qt::LeftButton, {}, centre(w));
    }
    // Ends any press away from the controls and leaves the pointer there.
    void finish()
    {
        park();
        QTest::mouseRelease(handle(), Qt::LeftButton, {}, QPoint(470, 310));
        QTest::mouseMove(handle(), QPoint(469, 309));
    }
    // Drags from inside to a point of the window outside the control.
    void dragOut() { QTest::mouseMove(handle(), QPoint(470, 310)); }

    // The window's picture under a control: its own over the white window.
    QImage look(QWidget *w)
    {
        return window.grab(w->geometry()).toImage().convertToFormat(QImage::Format_RGB32);
    }

    QWidget window;
};

// Lays the looks of one class side by side into "<name>.png" in the test
// output folder, when one is set.
inline void keepSheet(const QString &name, const QList<QPair<QString, QImage>> &looks)
{
    if (qEnvironmentVariableIsEmpty("QW_TEST_OUTPUT_DIR") || looks.isEmpty())
        return;
    int w = 0, h = 0;
    for (const auto &l : looks) {
        w += qMax(l.second.width(), 90) + 10;
        h = qMax(h, l.second.height());
    }
    QImage sheet(w + 10, h + 34, QImage::Format_RGB32);
    sheet.fill(QColor(236, 236, 236));
    QPainter p(&sheet);
    int x = 10;
    for (const auto &l : looks) {
        p.drawImage(x, 8, l.second);
        p.setPen(Qt::black);
        p.drawText(QRect(x, h + 12, qMax(l.second.width(), 90), 18), Qt::AlignLeft, l.first);
        x += qMax(l.second.width(), 90) + 10;
    }
    p.end();
    QTemporaryDir dir;
    const QString path = dir.filePath(name + QStringLiteral(".png"));
    sheet.save(path);
    qwtest::keepOutput(path);
}

} // namespace controlstest
