#pragma once
// The controller of one view built in code: the subclass's builder makes it
// for the controller's nib name, once, on the first request. The view may be
// placed into another widget; the controller deletes it when it goes first.

#include <QObject>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace cocoa {

class ViewController : public QObject {
    Q_OBJECT
public:
    explicit ViewController(const QString &nibName = QString(), QObject *parent = nullptr);
    ~ViewController() override;

    virtual QString nibName() const { return m_nibName; }
    void initWithNibName(const QString &nibName) { m_nibName = nibName; }
    // Loads the view on the first call.
    QWidget *view();
    bool isViewLoaded() const { return m_loaded; }

protected:
    virtual QWidget *viewFromNib(const QString &nibName) = 0;
    virtual void loadView();
    virtual void viewDidLoad() {}
    QWidget *loadedView() const { return m_view; }

private:
    QString m_nibName;
    QPointer<QWidget> m_view;
    bool m_loaded = false;
};

} // namespace cocoa
