#pragma once
// The sheet that removes every annotation of the ticked kinds from every
// page of the focused document at once. Each opening is a new controller
// with nothing ticked; "All" and the kind boxes exclude each other.

#include "DocumentView/MVWindowController.h"
#include "annotation/GXPDFPageAnnot.h"

#include <QList>
#include <QSet>

class MVDocumentViewController;
class QCheckBox;
class QDialog;
class QPushButton;

class MVRemoveAnnotsWindowController : public MVWindowController {
    Q_OBJECT
public:
    MVRemoveAnnotsWindowController();
    ~MVRemoveAnnotsWindowController() override;

    // The entry of the "All" box and of the "Shape" box in annotIndexes.
    static constexpr qint64 kAllEntry = 10000;
    static constexpr qint64 kShapeEntry = 10;

    // Clears the annotation selection of the focused document, then shows
    // the window as a sheet on the main window.
    void showRemoveWindow();
    // The action of every box.
    void chooseAnnotToDelete(QCheckBox *sender);
    void okDeleteAnnots(QObject *sender);
    void cancelDeleteAnnots(QObject *sender);
    // Removes the chosen kinds from every page of the focused document.
    void doDeleteAnnots();
    static bool isShapeKind(quint32 kind) { return kind >= GXPDFPageAnnotKindLine && kind <= GXPDFPageAnnotKindCloud; }

    const QSet<qint64> &annotIndexes() const { return m_annotIndexes; }
    void setAnnotIndexes(const QSet<qint64> &indexes) { m_annotIndexes = indexes; }
    QWidget *annotKindsView() const { return m_annotKindsView; }
    void setAnnotKindsView(QWidget *view) { m_annotKindsView = view; }

    // The box with that tag (0 to 11), and the buttons.
    QCheckBox *kindBox(int tag) const;
    QPushButton *okButton() const { return m_okButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }
    QDialog *sheet() const;

    // Six spaces, then the localised name, by tag.
    static const QStringList &boxTitles();
    // The entry of the box with that tag.
    static qint64 entryOfTag(int tag);

protected:
    QWidget *windowFromNib(const QString &nibName) override;
    void windowDidLoad() override;

private:
    void sheetDidEndReturnCode(int code);
    static MVDocumentViewController *focusedDocumentViewController();

    QWidget *m_annotKindsView = nullptr;
    QSet<qint64> m_annotIndexes;
    QList<QCheckBox *> m_boxes;
    QPushButton *m_okButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
