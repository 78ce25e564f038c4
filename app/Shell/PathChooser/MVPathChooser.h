#pragma once
// A path field with a button that opens the open panel as a sheet on the
// chooser's window to choose another file or folder. Host windows embed its
// view and are told when the path changes.

#include "controllers/ViewController.h"

#include <QPointer>
#include <QStringList>

#include <memory>

class QLineEdit;
class QPushButton;
class MVPathChooserDelegate;

namespace cocoa {
class FilePanel;
}

class MVPathChooser : public cocoa::ViewController {
    Q_OBJECT
public:
    explicit MVPathChooser(QObject *parent = nullptr);
    ~MVPathChooser() override;

    // A new chooser owned by the caller, with that path.
    static std::unique_ptr<MVPathChooser> allocWithDefaultPath(const QString &path);

    QString path() const { return m_path; }
    void setPath(const QString &path);
    // `path` shortened to 40 characters ("..." and the last 36).
    QString pathDisplay() const { return m_pathDisplay; }
    void setPlaceholder(const QString &placeholder);

    bool canChooseFiles() const { return m_canChooseFiles; }
    void setCanChooseFiles(bool can) { m_canChooseFiles = can; }
    bool canChooseDirectories() const { return m_canChooseDirectories; }
    void setCanChooseDirectories(bool can) { m_canChooseDirectories = can; }
    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    // File name extensions; empty (nil) accepts all.
    QStringList allowedFileTypes() const { return m_allowedFileTypes; }
    void setAllowedFileTypes(const QStringList &types) { m_allowedFileTypes = types; }
    MVPathChooserDelegate *pcDelegate() const { return m_pcDelegate; }
    void setPcDelegate(MVPathChooserDelegate *delegate) { m_pcDelegate = delegate; }

    // The nib's button action.
    void choosePath();

    // Outlets.
    QLineEdit *pathTextField = nullptr;
    QPushButton *chooseButton = nullptr;
    // The panel while its sheet is open.
    cocoa::FilePanel *panel() const { return m_panel.get(); }

protected:
    QWidget *viewFromNib(const QString &nibName) override;

private:
    void panelEnded(int response);
    void showPath();

    QString m_path = QStringLiteral("");
    QString m_pathDisplay = QStringLiteral("");
    bool m_canChooseFiles = false;
    bool m_canChooseDirectories = true;
    bool m_enabled = true;
    QStringList m_allowedFileTypes;
    MVPathChooserDelegate *m_pcDelegate = nullptr;
    std::unique_ptr<cocoa::FilePanel> m_panel;
};
