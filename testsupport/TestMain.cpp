// Shared GoogleTest main: every test executable gets a QApplication on the
// offscreen platform, so widget, font and event-loop code behaves as in the
// program.
#include <QApplication>
#include <gtest/gtest.h>

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen")
                                                                   : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QCoreApplication::setOrganizationName(QStringLiteral("QuireworksTests"));
    QCoreApplication::setApplicationName(QStringLiteral("QuireworksTests"));
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
