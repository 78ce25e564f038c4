#pragma once
// The background window: a plain colour, an image or a page of another PDF
// behind the pages. Every change copies all controls into the edited
// background at once; the commit replaces when the document already has a
// background and adds otherwise, whatever the edit mode.

#include "MVDecorationWindowController.h"

#include "Shell/PathChooser/MVPathChooserDelegate.h"

class GXPDFTaggedElement;
class MVColorWell;
class MVPathChooser;

class MVBackgroundWindowController : public MVDecorationWindowController, public MVPathChooserDelegate {
    Q_OBJECT
public:
    enum SourceRow { SourceColor = 0, SourceImage = 1, SourcePDF = 2 };

    MVBackgroundWindowController();
    ~MVBackgroundWindowController() override;

    std::shared_ptr<GXPDFBackground> editItem() const { return m_editItem; }
    void clickOKButton(QObject *sender = nullptr) override;

    // Copies every control into the edited background.
    void saveUIDataToElement();

    QButtonGroup *radioSourceType() const { return m_radioSourceType; }
    MVColorWell *btnColor() const { return m_btnColor; }
    MVPathChooser *imagePathChooser() const { return m_imagePathChooser; }
    MVPathChooser *pdfPathChooser() const { return m_pdfPathChooser; }
    QPushButton *btnImagePath() const { return m_btnImagePath; }
    QPushButton *btnPDFPath() const { return m_btnPDFPath; }
    QLineEdit *edtPageNumber() const { return m_edtPageNumber; }
    QSpinBox *sliderPageNumber() const { return m_sliderPageNumber; }
    QLabel *textFieldPageCount() const { return m_textFieldPageCount; }
    // Opens a PDF as the source (the prompt asks for a password).
    void openSelectDocument(const QString &path);
    void pathDidChangedByPathChooser(MVPathChooser *chooser) override;

protected:
    void buildSourcePage(QWidget *page, QVBoxLayout *layout) override;
    QString titleFor(bool updating) const override;
    void initTaggedObject() override;
    void initUIWithElement() override;
    void initAdvanceUI() override;
    void afterOpening() override;
    void afterModalRun(int code) override;
    GXPDFDecorationManager *manager() const override;
    QList<std::shared_ptr<GXPDFBackground>> previewList() const override;
    QString failureMessage() const override;
    long pageUpStep() const override { return -1; }

private:
    void wire();
    void changed(bool advance);
    void resetNormalStatus();
    void resetAdvanceStatus();
    void setPageButtons();
    void chooseFile(bool image);

    std::shared_ptr<GXPDFBackgroundManager> m_backgroundManager;
    std::shared_ptr<GXPDFTaggedElement> m_pathElement;
    std::shared_ptr<GXPDFTaggedElement> m_imageElement;
    std::shared_ptr<GXPDFTaggedElement> m_pdfFileElement;
    std::shared_ptr<MVDocument> m_selectPDFDocument;
    QString m_readImagePath;
    // The source document and page whose content the file element holds.
    const void *m_loadedSource = nullptr;
    long m_loadedPage = 0;

    QButtonGroup *m_radioSourceType = nullptr;
    MVColorWell *m_btnColor = nullptr;
    MVPathChooser *m_imagePathChooser = nullptr;
    MVPathChooser *m_pdfPathChooser = nullptr;
    QPushButton *m_btnImagePath = nullptr;
    QPushButton *m_btnPDFPath = nullptr;
    QLineEdit *m_edtPageNumber = nullptr;
    QSpinBox *m_sliderPageNumber = nullptr;
    QLabel *m_textFieldPageCount = nullptr;
};
