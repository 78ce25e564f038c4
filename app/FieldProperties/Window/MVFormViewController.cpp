/*
 * Holds what the property pages share: finding the field's document, committing a change, ending
 * an edit and colouring or enabling controls. A page edits its field and then calls change(),
 * which passes the field to the list of its page.
 */
#include "MVFormViewController.h"

#include "document/GXPDFDocument.h"
#include "form/GXPDFPageField.h"
#include "form/GXPDFPageFields.h"
#include "log/GXPDFHeapLog.h"
#include "page/GXPDFPage.h"
#include "undo/UndoManager.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>

namespace {
constexpr long kFormPageLogModule = 6;
}

MVFormViewController::MVFormViewController(QObject *parent) : MVViewController(QString(), parent) {}

MVFormViewController::~MVFormViewController() = default;

void MVFormViewController::setPdfPageField(const std::shared_ptr<GXPDFPageField> &field)
{
    m_pdfPageField = field;
}

GXPDFDocument *MVFormViewController::pdfDocument() const
{
    // A document set explicitly wins over the one reached through the field's page; without either
    // the result is null.
    if (m_pdfDocument)
        return m_pdfDocument;
    if (m_pdfPageField && m_pdfPageField->pdfPage())
        return m_pdfPageField->pdfPage()->pdfDocument();
    return nullptr;
}

void MVFormViewController::change()
{
    // A field that is not on a page has no list to report to, so the commit is skipped.
    if (!m_pdfPageField || !m_pdfPageField->pdfPage())
        return;
    if (auto list = GXPDFPageFields::pdfObject(m_pdfPageField->pdfPage()))
        list->modifyPageFields({m_pdfPageField});
}

void MVFormViewController::setTextFieldEnableIsEnable(QLabel *label, bool enable)
{
    if (!label)
        return;
    QPalette pal = label->palette();
    const QColor colour = enable ? QColor(Qt::black) : QColor::fromRgbF(0.5, 0.5, 0.5, 1.0);
    // All three groups get the colour, so it does not shift when the window loses focus or the
    // label is disabled.
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        pal.setColor(group, QPalette::WindowText, colour);
    label->setPalette(pal);
}

void MVFormViewController::setButtonEnableIsEnable(QWidget *control, bool enable)
{
    if (control)
        control->setEnabled(enable);
}

void MVFormViewController::endEditing()
{
    // Asks for the view only if it is loaded, so ending an edit does not build the page.
    QWidget *page = isViewLoaded() ? view() : nullptr;
    QWidget *focused = QApplication::focusWidget();
    if (page && focused && focused->window() == page->window())
        focused->clearFocus();
    // What the ended edit stored is a step of its own, before the change
    // that ended it.
    if (GXPDFDocument *document = pdfDocument())
        if (cocoa::UndoManager *undo = document->undoManager())
            undo->closeAutomaticGroup();
}

void MVFormViewController::logInfo(const QString &message, const QVariantList &params) const
{
    // The description slot is kept, as an empty string, when there is no field, so the params keep
    // their positions.
    QVariantList all{m_pdfPageField ? m_pdfPageField->description() : QString()};
    all += params;
    GXPDFHeapLog::info(kFormPageLogModule, message, all);
}

QWidget *MVFormViewController::emptyPage(const QString &nibName, int height)
{
    auto *page = new QWidget;
    page->setObjectName(nibName);
    page->resize(page->width(), height);
    return page;
}

#include "moc_MVFormViewController.cpp"
