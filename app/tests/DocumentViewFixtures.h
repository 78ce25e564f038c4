#pragma once
// A document view controller over a document written here, registered with
// the status centre and shown at a fixed size, with settings of its own and
// pane animations off.

#include "PageViewFixtures.h"

#include "Shell/Documents/MVDocument.h"
#include "Shell/Documents/MVDocumentController.h"
#include "DocumentView/MVDocumentViewController.h"
#include "Shell/MVStatus.h"
#include "Shell/MVStatusCenter.h"
#include "defaults/UserDefaults.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <functional>

namespace docviewtest {

// Marks the constructor that takes a file's bytes as they are.
struct FromBytes {};

struct OpenView {
    QTemporaryDir dir;
    std::shared_ptr<MVDocument> document;
    std::unique_ptr<MVDocumentViewController> controller;

    // `before` runs with the settings in place, before the document opens.
    explicit OpenView(const QList<pagetest::FixturePage> &pages, QSize size = QSize(1200, 800),
                      const std::function<void()> &before = {})
        : OpenView(FromBytes{}, pagetest::fixturePdf(pages), size, before)
    {
    }
    OpenView(FromBytes, const QByteArray &pdf, QSize size = QSize(1200, 800),
             const std::function<void()> &before = {}, const QString &fileName = QStringLiteral("doc.pdf"))
    {
        cocoa::UserDefaults::standardUserDefaults().setSettingsPath(dir.filePath(QStringLiteral("settings.ini")));
        MVDocumentViewController::setAnimationDuration(0);
        MVStatusCenter::share()->clear();
        if (before)
            before();
        const QString path = dir.filePath(fileName);
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(pdf);
        file.close();
        document = MVDocument::document();
        document->setFilePath(path);
        controller = std::make_unique<MVDocumentViewController>(document);
        MVStatusCenter::share()->registerStatusStatus(controller.get(), MVStatus::status());
        controller->view()->resize(size);
        controller->view()->show();
        QCoreApplication::processEvents();
        controller->openDocument();
        QCoreApplication::processEvents();
    }
    ~OpenView()
    {
        controller->closeDocument();
        controller.reset();
        MVDocumentController::share()->removeDocument(document);
        MVStatusCenter::share()->clear();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    bool opened() const { return controller->openStatusReported() == 0; }
    std::shared_ptr<MVStatus> status() const { return MVStatusCenter::share()->currentStatus(); }
    MVPageListView *list() const { return controller->pageViewController()->pageListView(); }
};

} // namespace docviewtest
