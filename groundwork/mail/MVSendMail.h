#pragma once
// Hands documents to the user's mail client through xdg-email. Every value
// travels as its own argument, never through a shell.

#include <QString>
#include <QStringList>

#include <optional>

class MVSendMail {
public:
    MVSendMail() = delete;

    // Desktop mail clients do not list their accounts to other programs: the
    // desktop's mailto handler (its entry's name) stands for the one account
    // mail is sent from; an empty list when the desktop names no handler.
    static std::optional<QStringList> getAccounts();
    // Opens the mail client on an empty message. False when it could not start.
    static bool openMail();
    // Hands the file to the mail client as an attachment of a new message; the
    // file path is the last argument. Recipient, subject, message and the
    // send-now flag are not passed on.
    static bool sendMail2SubjectMessageFileSendNow(const QString &recipient, const QString &subject,
                                                   const QString &message, const QString &file, bool sendNow);

    // The program started for mail, "xdg-email" unless changed (tests point it
    // at a recorder).
    static QString mailProgram();
    static void setMailProgram(const QString &program);
};
