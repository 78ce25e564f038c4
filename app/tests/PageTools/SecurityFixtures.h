#pragma once
// A document window with settings and a data folder of its own, and the
// tools that look at protected files from outside the process.

#include "../Shell/DocumentWindowFixture.h"

#include "Shell/Documents/MVDecryptController.h"
#include "Controls/MVGeneralButton.h"

#include <QLineEdit>
#include <QStandardPaths>

namespace qwapptest {

class SecurityFixture : public DocumentWindowFixture {
protected:
    void SetUp() override
    {
        m_hadData = qEnvironmentVariableIsSet("XDG_DATA_HOME");
        m_oldData = qgetenv("XDG_DATA_HOME");
        DocumentWindowFixture::SetUp();
        qputenv("XDG_DATA_HOME", QFile::encodeName(m_dir.filePath(QStringLiteral("data"))));
    }
    void TearDown() override
    {
        DocumentWindowFixture::TearDown();
        if (m_hadData)
            qputenv("XDG_DATA_HOME", m_oldData);
        else
            qunsetenv("XDG_DATA_HOME");
    }
    static QByteArray qpdf(const QStringList &args, int *code = nullptr)
    {
        QByteArray out, err;
        const int rc = qwtest::runTool(QStringLiteral("qpdf"), args, &out, &err);
        if (code)
            *code = rc;
        return out + err;
    }
    // The open mode's prompt would ask; the known password opens at once.
    std::shared_ptr<MVDocument> openWithPassword(const QString &p, const QString &password)
    {
        auto document =
            MVDocumentController::share()->openAndShowPDFFilePassword(QUrl::fromLocalFile(p), password);
        QTest::qWait(20);
        return document;
    }
    // Answers the permissions-password prompt with `password`.
    static void answerOwnerPrompt(ModalScript &script, const QString &password)
    {
        script.add([password](QWidget *) {
            MVDecryptController *prompt = MVDecryptController::share();
            prompt->encryEnterTxt()->setText(password);
            click(prompt->encryOKBtn());
        });
    }

    bool m_hadData = false;
    QByteArray m_oldData;
};

} // namespace qwapptest
