#pragma once
// The password prompt. Open mode asks, one document after another, for the
// password that opens it; owner mode asks for the permissions password of
// open documents. Each waiting document ends accepted or skipped.

#include "DocumentView/MVWindowController.h"

#include <QList>

#include <memory>

class MVDocument;
class MVGeneralButton;
class QLabel;
class QLineEdit;

class MVDecryptController : public MVWindowController {
    Q_OBJECT
public:
    MVDecryptController();
    ~MVDecryptController() override;

    // The one instance, its window loaded.
    static MVDecryptController *share();

    using Documents = QList<std::shared_ptr<MVDocument>>;
    // Both run modally and return when no document waits.
    void decryptWithDocuments(const Documents &documents);
    void decryptOwnerWithDocuments(const Documents &documents);
    Documents succeedDocuments() const { return m_normalDocuments; }
    Documents failedDocuments() const { return m_failedDocument; }
    Documents waitingDocuments() const { return m_encryDocuments; }
    bool onlyDecryptOwner() const { return m_onlyDecryptOwner; }

    void clickOKBtn();
    void clickSkipBtn();

    QLabel *encryTitleLabel() const { return m_encryTitleLabel; }
    QLabel *encryExplainLabel() const { return m_encryExplainLabel; }
    QLabel *encryNameLabel() const { return m_encryNameLabel; }
    QLineEdit *encryEnterTxt() const { return m_encryEnterTxt; }
    QLabel *encryErrorLabel() const { return m_encryErrorLabel; }
    MVGeneralButton *encryOKBtn() const { return m_encryOKBtn; }
    MVGeneralButton *encrySkipBtn() const { return m_encrySkipBtn; }

    // A window close counts as Skip for every waiting document.
    bool windowShouldClose(QWidget *sender) override;

protected:
    QWidget *windowFromNib(const QString &nibName) override;
    void windowDidLoad() override;

private:
    void run(const Documents &documents, bool owner);
    void processDecryptNextFile();
    void endRun();
    void placeOverDocument(MVDocument *document);

    Documents m_normalDocuments;
    Documents m_encryDocuments;
    Documents m_failedDocument;
    bool m_onlyDecryptOwner = false;
    bool m_running = false;
    QString m_openExplanation;
    QLabel *m_encryTitleLabel = nullptr;
    QLabel *m_encryExplainLabel = nullptr;
    QLabel *m_encryNameLabel = nullptr;
    QLineEdit *m_encryEnterTxt = nullptr;
    QLabel *m_encryErrorLabel = nullptr;
    MVGeneralButton *m_encryOKBtn = nullptr;
    MVGeneralButton *m_encrySkipBtn = nullptr;
};
