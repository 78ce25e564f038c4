#pragma once
// The document properties side panel. In its description mode it shows the
// file and the document information (title, author, subject and keywords
// editable), size, page count and page size; in its security mode how the
// document is protected and what its permissions allow. Every value is read
// from the document when the panel reloads.

#include "DocumentView/MVViewController.h"

#include <QHash>
#include <QPointer>

class MVCustomButton;
class MVInspectorContainer;
class MVInspectorLabel;
class QLabel;
class QLineEdit;
class QScrollArea;

class MVInspectorViewController : public MVViewController {
    Q_OBJECT
public:
    explicit MVInspectorViewController(QObject *parent = nullptr) : MVViewController(QString(), parent) {}

    QString nibName() const override { return QStringLiteral("MVInspectorViewController"); }

    void reloadView() override;
    // 0 description, 1 security; other values do nothing.
    void switchDisplayMode(qint64 mode);
    void clickDescriptionButton();
    void clickSecurityButton();
    // The level text of an engine encryption kind.
    static QString encryTypeIntroduct(quint32 level);

    // Outlets.
    QScrollArea *scrollView() const { return m_scrollView; }
    MVInspectorContainer *container() const { return m_container; }
    MVInspectorLabel *inspectorLabel1() const { return m_inspectorLabel1; }
    MVInspectorLabel *inspectorLabel2() const { return m_inspectorLabel2; }
    QLabel *titleLabel() const { return m_titleLabel; }
    MVCustomButton *descriptionButton() const { return m_descriptionButton; }
    MVCustomButton *securityButton() const { return m_securityButton; }
    QWidget *descriptionBox() const { return m_descriptionBox; }
    QWidget *advancedBox() const { return m_advancedBox; }
    QWidget *encryptionBox() const { return m_encryptionBox; }
    QWidget *permissionBox() const { return m_permissionBox; }
    // A value field by its outlet name ("title_textField").
    QLineEdit *textField(const QString &outlet) const { return m_textFields.value(outlet); }
    // A permission image by its outlet name ("printing_imageView").
    QLabel *imageView(const QString &outlet) const { return m_imageViews.value(outlet); }
    // The name of the picture a permission image shows: "yes" or "no".
    static QString imageNameOf(QLabel *imageView);

protected:
    QWidget *viewFromNib(const QString &nibName) override;
    void viewDidLoad() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QWidget *makeBox(const QString &name, const QList<std::pair<QString, QString>> &rows);
    void relayoutWithStyle(int style);
    void setStringValue(QLineEdit *field, const QString &value);
    void setImage(QLabel *imageView, bool flag);
    void controlTextDidEndEditing(QLineEdit *field);
    void viewBoundsDidChange();

    QPointer<QWidget> m_view;
    QScrollArea *m_scrollView = nullptr;
    MVInspectorContainer *m_container = nullptr;
    MVInspectorLabel *m_inspectorLabel1 = nullptr;
    MVInspectorLabel *m_inspectorLabel2 = nullptr;
    QLabel *m_titleLabel = nullptr;
    MVCustomButton *m_descriptionButton = nullptr;
    MVCustomButton *m_securityButton = nullptr;
    QWidget *m_descriptionBox = nullptr;
    QWidget *m_advancedBox = nullptr;
    QWidget *m_encryptionBox = nullptr;
    QWidget *m_permissionBox = nullptr;
    QHash<QString, QLineEdit *> m_textFields;
    QHash<QString, QLabel *> m_imageViews;
    // 1 description, 0 security.
    int m_style = 1;
};
