/*
 * Reads and writes what a launch action opens: a file name, a file specification and the
 * new-window flag. Name and specification go to the engine by separate calls, so setting one here
 * makes no call for the other. Each accessor checks the kind first.
 */
#include "GXPDFAction.h"

#include "attachment/GXPDFFileSpecification.h"
#include "values/strings/GXPDFString.h"

using nsVellum::Ref;

#define CHECK_LAUNCH() checkKind(nsVellum::IPDFAction::KindLaunch, __func__, "Launch", __LINE__)

nsVellum::IPDFActionLaunch *GXPDFAction::pdfActionLaunch() const
{
    CHECK_LAUNCH();
    return static_cast<nsVellum::IPDFActionLaunch *>(pdfAction());
}

bool GXPDFAction::openWithNewWindow() const
{
    CHECK_LAUNCH();
    return pdfActionLaunch()->GetNewWindow();
}

void GXPDFAction::setOpenWithNewWindow(bool newWindow)
{
    CHECK_LAUNCH();
    pdfActionLaunch()->SetNewWindow(newWindow);
}

QString GXPDFAction::fileName() const
{
    CHECK_LAUNCH();
    auto name = Ref<nsVellum::IPDFWideString>::adopt(pdfActionLaunch()->GetFileName());
    auto text = GXPDFString::wideString(name.get());
    if (!text)
        return QString();
    QString result = text->string();
    // A stored Docs:a.pdf is answered as Docs/a.pdf; a null string is returned unchanged.
    return result.isNull() ? result : result.replace(QLatin1Char(':'), QLatin1Char('/'));
}

void GXPDFAction::setFileName(const QString &fileName)
{
    CHECK_LAUNCH();
    auto text = GXPDFString::string(fileName);
    // Stored with no replacement, so a name written with a colon reads back with a slash.
    pdfActionLaunch()->SetFileName(text ? text->pdfWideString() : nullptr);
}

std::shared_ptr<GXPDFFileSpecification> GXPDFAction::fileSpec() const
{
    CHECK_LAUNCH();
    auto fileSpec = Ref<nsVellum::IPDFFileSpecification>::adopt(pdfActionLaunch()->GetFileSpec());
    return fileSpec ? std::make_shared<GXPDFFileSpecification>(fileSpec.get()) : nullptr;
}

void GXPDFAction::setFileSpec(const std::shared_ptr<GXPDFFileSpecification> &fileSpec)
{
    CHECK_LAUNCH();
    pdfActionLaunch()->SetFileSpec(fileSpec ? fileSpec->pdfFileSpecification() : nullptr);
}

std::shared_ptr<GXPDFFileSpecification> GXPDFAction::newFileSpec()
{
    CHECK_LAUNCH();
    // Asks the engine to make the specification, unlike setFileSpec, which hands over one that
    // exists; the answer is null when the engine gives none.
    auto fileSpec = Ref<nsVellum::IPDFFileSpecification>::adopt(pdfActionLaunch()->NewFileSpec());
    return fileSpec ? std::make_shared<GXPDFFileSpecification>(fileSpec.get()) : nullptr;
}
