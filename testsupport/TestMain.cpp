// Shared GoogleTest main: every test executable gets a QApplication on the
// offscreen platform, so widget, font and event-loop code behaves as in the
// program.
#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <unistd.h>

int main(int argc, char **argv)
{
    // One OpenMP thread for each OCR worker; the OCR plug-in loads later.
    if (qgetenv("OMP_THREAD_LIMIT").isEmpty())
        qputenv("OMP_THREAD_LIMIT", "1");
    if (qgetenv("QT_QPA_PLATFORM").isEmpty())
        qputenv("QT_QPA_PLATFORM", "offscreen");

    // Each test process gets a temporary folder of its own, so runs side by
    // side never see each other's private copies and nothing is left behind.
    QTemporaryDir processTemp;
    if (processTemp.isValid()) {
        qputenv("TMPDIR", QFile::encodeName(processTemp.path()));
        // The operation log and the stamp store live in the data folder:
        // tests reading them back must not see another process's writes.
        qputenv("XDG_DATA_HOME", QFile::encodeName(processTemp.filePath(QStringLiteral("data"))));
    }

    // As in the program: the web renderer shares OpenGL contexts, and runs
    // without Chromium's sandbox as root.
    QApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("QuireworksTests"));
    QCoreApplication::setApplicationName(QStringLiteral("QuireworksTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
