#pragma once
// A failed request, told apart the way the windows need: the network, the
// service's refusal (HTTP status and its error tag), a cancel, a local file.
// Carries no token and no body text beyond the service's error tag.

#include <QString>

namespace cloudkit {

struct CKError {
    enum Kind {
        None,
        Network,     // no answer, a cut transfer, a time-out
        Service,     // an HTTP error status from the service
        BadAnswer,   // an answer we cannot read
        Cancelled,
        LocalFile,   // the local file could not be read or written
        NotLinked,   // no account, or the sign-in has run out
        Settings,    // the product settings are incomplete or unsafe
    };

    Kind kind = None;
    QString endpoint; // "files/list_folder"
    int httpStatus = 0;
    // The service's error tag, e.g. "path/not_found",
    // "path/insufficient_space", "expired_access_token".
    QString tag;
    QString detail; // our own words, never service text

    bool isError() const { return kind != None; }
    bool isNetwork() const { return kind == Network; }
    // The tag begins with, or has as a part, the given name.
    bool hasTag(const QString &part) const;

    // Refusals the windows say apart.
    bool isInsufficientSpace() const;
    bool isNameConflict() const;
    bool isNoPermission() const;
    bool isTooLarge() const;
    bool isSignedOut() const;

    // "files/upload: HTTP 409 path/conflict/file" and the like.
    QString description() const;
};

} // namespace cloudkit
