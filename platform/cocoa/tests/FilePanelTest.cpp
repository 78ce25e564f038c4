/*
 * Checks the file panel without a user: an answerer installed for the test receives the dialog and
 * either selects a path and accepts, or rejects. The modal test reads the result straight from the
 * call. The sheet test has to process events until the handler has reported.
 */
#include "panels/FilePanel.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>

#include <gtest/gtest.h>

#include <optional>

namespace {

class FilePanelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath(QStringLiteral("folder"));
        for (const char *name : {"a.png", "b.txt"}) {
            QFile f(m_dir.filePath(QLatin1String(name)));
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        }
    }
    // The answerer is static and would otherwise go on answering panels in later tests.
    void TearDown() override { cocoa::FilePanel::setAnswerer({}); }
    static void choose(const QString &path)
    {
        // The path is captured by value because the answerer runs after choose() has returned.
        cocoa::FilePanel::setAnswerer([path](QFileDialog &d) {
            if (path.isEmpty()) {
                d.reject();
                return;
            }
            d.selectFile(path);
            // accept() is protected in QFileDialog but public in QDialog. The cast makes the call
            // possible, and being virtual it still runs the file dialog's own version.
            static_cast<QDialog &>(d).accept();
        });
    }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(FilePanelTest, ModalPanelAnswersThePathOrCancel)
{
    cocoa::FilePanel panel;
    panel.setAllowedFileTypes({QStringLiteral("png")});
    panel.setDirectory(m_dir.path());
    choose(m_dir.filePath(QStringLiteral("a.png")));
    EXPECT_EQ(panel.runModal(), cocoa::FilePanel::OK);
    EXPECT_EQ(panel.path(), m_dir.filePath(QStringLiteral("a.png")));
    EXPECT_EQ(panel.URL(), QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("a.png"))));

    choose(QString());
    EXPECT_EQ(panel.runModal(), cocoa::FilePanel::Cancel);
    EXPECT_TRUE(panel.paths().isEmpty());
}

TEST_F(FilePanelTest, SheetOnAWindowReportsThroughItsHandler)
{
    QWidget window;
    window.show();
    cocoa::FilePanel panel;
    panel.setCanChooseFiles(false);
    panel.setCanChooseDirectories(true);
    panel.setResolvesAliases(false);
    const QString folder = m_dir.filePath(QStringLiteral("folder"));
    choose(folder);
    std::optional<int> answer;
    panel.beginSheetModalForWindow(&window, [&](int r) { answer = r; });
    ASSERT_NE(panel.dialog(), nullptr);
    EXPECT_EQ(panel.dialog()->windowModality(), Qt::WindowModal);
    EXPECT_EQ(panel.dialog()->fileMode(), QFileDialog::Directory);
    EXPECT_TRUE(panel.dialog()->testOption(QFileDialog::ShowDirsOnly));
    EXPECT_TRUE(panel.dialog()->testOption(QFileDialog::DontResolveSymlinks));
    // An answer that never comes fails the test after ten seconds instead of hanging it.
    QDeadlineTimer deadline(10000);
    while (!answer && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(answer.has_value());
    EXPECT_EQ(*answer, cocoa::FilePanel::OK);
    // Compared as directories, so a trailing slash makes no difference.
    EXPECT_EQ(QDir(panel.path()), QDir(folder));
}
