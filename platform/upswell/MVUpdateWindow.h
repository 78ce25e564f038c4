#pragma once
// The window that offers one update: its version, its notes and three
// choices. The updater acts on the choice.

#include <QDialog>
#include <QString>

class QLabel;
class QPushButton;
class MVReleaseNotesView;

class MVUpdateWindow : public QDialog {
    Q_OBJECT
public:
    explicit MVUpdateWindow(QWidget *parent = nullptr);

    // `productName` and `hostVersion` describe what runs now.
    void showItem(const QString &productName, const QString &version, const QString &hostVersion);
    void setReleaseNotesHtml(const QString &html);

    QLabel *headingLabel() const { return m_heading; }
    QLabel *versionLabel() const { return m_version; }
    MVReleaseNotesView *releaseNotesView() const { return m_notes; }
    QPushButton *downloadButton() const { return m_download; }
    QPushButton *skipButton() const { return m_skip; }
    QPushButton *laterButton() const { return m_later; }

signals:
    // "download", "skip" or "later"; closing the window counts as later.
    void choiceMade(const QString &choice);

protected:
    void closeEvent(QCloseEvent *event) override;

private:
    void choose(const QString &choice);

    QLabel *m_heading;
    QLabel *m_version;
    MVReleaseNotesView *m_notes;
    QPushButton *m_download;
    QPushButton *m_skip;
    QPushButton *m_later;
    bool m_answered = false;
};
