#pragma once
// Base of sheets and stand-alone windows: the nib is named like the class,
// texts are localised, the window is centred with a white background, and a
// close button ends the window's sheet as cancelled (0). One shared instance
// per class through shareWindowController<T>(); shared instances live until
// the application object goes, and are deleted before it.

#include "controllers/WindowController.h"

#include <functional>
#include <memory>
#include <typeindex>

class MVWindowControllerDelegate;

class MVWindowController : public cocoa::WindowController {
    Q_OBJECT
public:
    explicit MVWindowController(QObject *parent = nullptr);

    // A new instance of T whose window is built from the nib named like T
    // and loaded at once; the caller owns it.
    template <class T>
    static std::unique_ptr<T> windowController()
    {
        auto controller = std::make_unique<T>();
        controller->initWithWindowNibName(controller->className());
        controller->window();
        return controller;
    }

    // The one instance of T, made on first request over the nib its
    // windowNibName() answers, with its window loaded. The registry owns it.
    template <class T>
    static T *shareWindowController()
    {
        return static_cast<T *>(sharedController(std::type_index(typeid(T)), [] {
            return std::unique_ptr<MVWindowController>(new T);
        }));
    }

    // Deletes every shared instance (at the latest when the application
    // object is destroyed).
    static void destroySharedControllers();

    QString className() const { return QString::fromLatin1(metaObject()->className()); }
    QString windowNibName() const override { return className(); }

    void setDelegate(MVWindowControllerDelegate *owner) { m_delegate = owner; }

    // Closes the window and ends its sheet with 0.
    bool windowShouldClose(QWidget *sender) override;

protected:
    void loadWindow() override;

    MVWindowControllerDelegate *m_delegate = nullptr;

private:
    static MVWindowController *sharedController(std::type_index type,
                                                const std::function<std::unique_ptr<MVWindowController>()> &make);
};
