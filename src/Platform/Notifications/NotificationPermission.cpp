/*
 * Reports a fixed Allowed status. Request hands it to onDone before returning, so the callback
 * runs inside the caller's own call; an empty onDone is skipped.
 */
#include "Platform/Notifications/NotificationPermission.h"

namespace Platform {

NotificationPermission::Status NotificationPermission::Current() {
    return Status::Allowed;
}

void NotificationPermission::Request(const std::function<void(Status)>& onDone) {
    if (onDone) {
        onDone(Current());
    }
}

std::string_view NotificationPermission::Name(Status status) {
    switch (status) {
    case Status::NotDetermined:
        return "NotDetermined";
    case Status::Denied:
        return "Denied";
    case Status::Allowed:
        return "Allowed";
    }
    return "NotDetermined";
}

} // namespace Platform
