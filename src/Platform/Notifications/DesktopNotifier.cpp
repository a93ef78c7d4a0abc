/*
 * Shows desktop notifications through libnotify and reports taps to the game. Each notification
 * gets a heap record that its action and closed callbacks share. Those callbacks run while Pump
 * iterates the default GLib context, so taps go unnoticed until it is called.
 */
#include "Platform/Notifications/DesktopNotifier.h"

#include "Platform/Log/Log.h"

#include <libnotify/notify.h>

#include <utility>

namespace Platform {

namespace {

struct Shown {
    std::string data;
    DesktopNotifier::TapHandler onTap;
    bool open = true;
};

int openCount = 0;
bool refusalLogged = false;

// A tap calls this and the closed signal that follows calls it again. The flag makes the second
// call do nothing, so openCount drops by one per notification.
void Close(Shown& shown) {
    if (shown.open) {
        shown.open = false;
        --openCount;
    }
}

void OnAction(NotifyNotification* notification, char*, gpointer user) {
    auto* shown = static_cast<Shown*>(user);
    // Counting down first means that onTap already sees OpenCount without this notification.
    Close(*shown);
    if (shown->onTap) {
        shown->onTap(shown->data);
    }
    notify_notification_close(notification, nullptr);
}

void OnClosed(NotifyNotification* notification, gpointer user) {
    Close(*static_cast<Shown*>(user));
    // Drops the reference that Show obtained. If it was the last, Free deletes the record, so the
    // record must not be used after this.
    g_object_unref(notification);
}

void Free(gpointer user) {
    delete static_cast<Shown*>(user);
}

// Initialises on demand, so an attempt that failed is repeated at the next Show.
bool Ready() {
    if (notify_is_initted()) {
        return true;
    }
    return notify_init("Velmora");
}

} // namespace

bool DesktopNotifier::Show(const std::string& title, const std::string& text, const std::string& data,
                           TapHandler onTap) {
    if (!Ready()) {
        if (!refusalLogged) {
            refusalLogged = true;
            Log::Warning("Notifications: the desktop's notification service cannot be reached");
        }
        return false;
    }
    NotifyNotification* notification = notify_notification_new(title.c_str(), text.c_str(), "velmora");
    auto* shown = new Shown{data, std::move(onTap)};
    // The notification owns shown: freed with the action's data when the notification goes.
    notify_notification_add_action(notification, "default", "Play", OnAction, shown, Free);
    // No destroy function is given here because the action already frees the record; a second one
    // would delete it twice.
    g_signal_connect_data(notification, "closed", reinterpret_cast<GCallback>(&OnClosed), shown, nullptr,
                          static_cast<GConnectFlags>(0));
    GError* error = nullptr;
    if (!notify_notification_show(notification, &error)) {
        if (!refusalLogged) {
            refusalLogged = true;
            Log::Warning(std::string("Notifications: the desktop's notification service refused: ") +
                         (error != nullptr ? error->message : "no reason given"));
        }
        if (error != nullptr) {
            g_error_free(error);
        }
        // A notification that was not shown has no closing to wait for, so its reference is
        // dropped here, and the record goes with it.
        g_object_unref(notification);
        return false;
    }
    ++openCount;
    return true;
}

void DesktopNotifier::Pump() {
    // FALSE keeps each iteration from blocking, and the loop ends once no event is ready.
    while (g_main_context_iteration(nullptr, FALSE)) {
    }
}

int DesktopNotifier::OpenCount() {
    return openCount;
}

} // namespace Platform
