/*
 * Wraps one shared Qt colour dialog as a panel and announces colour changes through the default
 * notification centre. The dialog itself holds the colour and the alpha setting, so the accessors
 * read and write it directly and no second copy can drift. The dialog points back to the panel for
 * its delegate, so the panel has to outlive it.
 */
#include "ColorPanel.h"

#include "windows/Application.h"
#include "notifications/NotificationCenter.h"

#include <QCloseEvent>
#include <QColorDialog>
#include <QCoreApplication>

namespace cocoa {

const QString NSColorPanelColorDidChangeNotification = QStringLiteral("NSColorPanelColorDidChangeNotification");

class ColorPanelWindow : public QColorDialog {
public:
    explicit ColorPanelWindow(ColorPanel *panel) : m_panel(panel) {}

protected:
    void closeEvent(QCloseEvent *e) override
    {
        // A refusal ignores the event, which makes close() and so performClose() answer false.
        if (m_panel->m_delegate && !m_panel->m_delegate->windowShouldClose(m_panel)) {
            e->ignore();
            return;
        }
        QColorDialog::closeEvent(e);
    }
    void reject() override
    {
        // Escape closes the panel as its close button does.
        close();
    }

private:
    ColorPanel *m_panel;
};

namespace {
ColorPanel *shared = nullptr;
}

ColorPanel *ColorPanel::sharedColorPanel()
{
    if (!shared) {
        shared = new ColorPanel();
        // Runs while the application object is being destroyed, since widgets must not outlive it.
        // The dialog goes first because it refers to the panel; the null lets a later call build a
        // fresh pair.
        qAddPostRoutine([] {
            delete shared->m_dialog;
            delete shared;
            shared = nullptr;
        });
    }
    return shared;
}

bool ColorPanel::sharedColorPanelExists()
{
    return shared != nullptr;
}

ColorPanel::ColorPanel()
{
    auto *dialog = new ColorPanelWindow(this);
    dialog->setOptions(QColorDialog::NoButtons | QColorDialog::DontUseNativeDialog);
    dialog->setWindowTitle(QStringLiteral("Colors"));
    m_dialog = dialog;
    QObject::connect(dialog, &QColorDialog::currentColorChanged, dialog, [this](const QColor &) {
        NotificationCenter::defaultCenter().postNotificationName(NSColorPanelColorDidChangeNotification, this);
    });
}

QColor ColorPanel::color() const
{
    return m_dialog->currentColor();
}

void ColorPanel::setColor(const QColor &color)
{
    m_dialog->setCurrentColor(color);
}

bool ColorPanel::showsAlpha() const
{
    return m_dialog->testOption(QColorDialog::ShowAlphaChannel);
}

void ColorPanel::setShowsAlpha(bool shows)
{
    m_dialog->setOption(QColorDialog::ShowAlphaChannel, shows);
}

int ColorPanel::runModal()
{
    m_dialog->show();
    const int code = Application::runModalForWindow(m_dialog);
    // Hides the panel however the modal run ended, keeping the dialog and its colour for next
    // time.
    m_dialog->hide();
    return code;
}

bool ColorPanel::performClose()
{
    return m_dialog->close();
}

} // namespace cocoa
