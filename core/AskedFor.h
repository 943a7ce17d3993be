#pragma once

#include <string>

// The user a request was sent for: the `phone_uid` the session store held when it went out.
// A log-out or another log-in may replace the user while the answer is on its way; an answer
// that writes into the session store or the user's own data (or tells the screens about it)
// asks `stillFor()` first, so the user signed in by then is left as they are.
class AskedFor {
public:
    // Notes the stored `phone_uid` ("0" when none).
    AskedFor();

    const std::string& uid() const { return uid_; }
    // The store still holds the user the request was sent for.
    bool stillFor() const;
    // No other account is signed in: the store still holds that user, or holds nobody signed in
    // (a bare device, perhaps registered anew meanwhile). What a log-in's answer needs: it
    // takes the place of a device, never of another account.
    bool noOtherSignedIn() const;

private:
    std::string uid_;
};
