/*
 * Builds the view on first request through overridable steps.
 */
#include "ViewController.h"

namespace cocoa {

ViewController::ViewController(const QString &nibName, QObject *parent)
    : QObject(parent)
    , m_nibName(nibName)
{
}

ViewController::~ViewController()
{
    // Null if a parent widget already destroyed the view; deleting null does nothing.
    delete m_view.data();
}

QWidget *ViewController::view()
{
    if (!m_loaded) {
        // Set first, so view() called from a hook does not load again.
        m_loaded = true;
        loadView();
        viewDidLoad();
    }
    return m_view;
}

void ViewController::loadView()
{
    m_view = viewFromNib(nibName());
}

} // namespace cocoa
