/*
 * Runs a private message bus as a child process and answers desktop notification calls on it from
 * a thread of its own. The constructor reads the bus address from a pipe, publishes it in the
 * environment, starts Serve and waits until the service name is owned or refused. Calls then
 * arrive in OnMethod on the service thread, and OnNotify records them under mutex_ and wakes
 * WaitForShown in the test's thread. Destruction goes the other way round: the thread is joined,
 * the bus ended, the environment restored.
 */
#include "Fakes/NotificationDaemon.h"

#include <gio/gio.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace Fakes {

namespace {

// The signatures here must agree with the format strings in OnMethod. Notify's inputs read in
// order give (susssasa{sv}i), which is what its g_variant_get unpacks.
constexpr const char* Introspection = R"(<node>
  <interface name="org.freedesktop.Notifications">
    <method name="GetCapabilities"><arg type="as" direction="out"/></method>
    <method name="Notify">
      <arg type="s" direction="in"/><arg type="u" direction="in"/><arg type="s" direction="in"/>
      <arg type="s" direction="in"/><arg type="s" direction="in"/><arg type="as" direction="in"/>
      <arg type="a{sv}" direction="in"/><arg type="i" direction="in"/><arg type="u" direction="out"/>
    </method>
    <method name="CloseNotification"><arg type="u" direction="in"/></method>
    <method name="GetServerInformation">
      <arg type="s" direction="out"/><arg type="s" direction="out"/><arg type="s" direction="out"/>
      <arg type="s" direction="out"/>
    </method>
    <signal name="NotificationClosed"><arg type="u"/><arg type="u"/></signal>
    <signal name="ActionInvoked"><arg type="u"/><arg type="s"/></signal>
  </interface>
</node>)";

constexpr const char* Path = "/org/freedesktop/Notifications";
constexpr const char* Interface = "org.freedesktop.Notifications";

// The null destination makes the signal a broadcast, so listeners need not be known here.
void Emit(GDBusConnection* connection, const char* signal, GVariant* parameters) {
    g_dbus_connection_emit_signal(connection, nullptr, Path, Interface, signal, parameters, nullptr);
}

// Runs on the service thread, because Serve registers it under that thread's context. Each branch
// answers the invocation once; a branch that did not would leave the caller waiting for its
// timeout.
void OnMethod(GDBusConnection* connection, const gchar*, const gchar*, const gchar*, const gchar* method,
              GVariant* parameters, GDBusMethodInvocation* invocation, gpointer user) {
    auto* daemon = static_cast<NotificationDaemon*>(user);
    const std::string name = method;
    if (name == "GetCapabilities") {
        const gchar* caps[] = {"actions", "body", nullptr};
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(^as)", caps));
    } else if (name == "GetServerInformation") {
        g_dbus_method_invocation_return_value(invocation,
                                              g_variant_new("(ssss)", "stand-in", "velmora-tests", "1", "1.2"));
    } else if (name == "CloseNotification") {
        guint32 id = 0;
        g_variant_get(parameters, "(u)", &id);
        g_dbus_method_invocation_return_value(invocation, nullptr);
        // The reply goes out before the signal. Reason 3 means closed by a call, in contrast to
        // the 2 sent after a tap.
        Emit(connection, "NotificationClosed", g_variant_new("(uu)", id, 3u));
    } else if (name == "Notify") {
        const gchar* app = nullptr;
        guint32 replaces = 0;
        const gchar* icon = nullptr;
        const gchar* summary = nullptr;
        const gchar* body = nullptr;
        GVariantIter* actions = nullptr;
        GVariant* hints = nullptr;
        gint32 timeout = 0;
        // The & formats borrow strings from parameters, so they are copied into shown before the
        // call ends. The actions iterator and the hints are owned here and released below.
        g_variant_get(parameters, "(&su&s&s&sas@a{sv}i)", &app, &replaces, &icon, &summary, &body, &actions, &hints,
                      &timeout);
        NotificationDaemon::Shown shown;
        shown.summary = summary;
        shown.body = body;
        const gchar* action = nullptr;
        // Actions arrive as a flat list of key and label in turn and are kept that way: one action
        // "default" labelled "Open" gives two entries.
        while (g_variant_iter_loop(actions, "&s", &action)) {
            shown.actions.emplace_back(action);
        }
        g_variant_iter_free(actions);
        g_variant_unref(hints);
        bool tap = false;
        const unsigned id = daemon->OnNotify(std::move(shown), tap);
        // The id is returned before the tap is signalled, so the caller's reply precedes the
        // signals that refer to it.
        g_dbus_method_invocation_return_value(invocation, g_variant_new("(u)", id));
        if (tap) {
            Emit(connection, "ActionInvoked", g_variant_new("(us)", id, "default"));
            Emit(connection, "NotificationClosed", g_variant_new("(uu)", id, 2u));
        }
    } else {
        g_dbus_method_invocation_return_dbus_error(invocation, "org.freedesktop.DBus.Error.UnknownMethod", "unknown");
    }
}

} // namespace

NotificationDaemon::NotificationDaemon(const std::filesystem::path& folder) {
    // Leaving here keeps busPid_ at -1 and the environment untouched, so the destructor has
    // nothing to undo.
    if (access("/usr/bin/dbus-daemon", X_OK) != 0) {
        error_ = "no dbus-daemon on this machine";
        return;
    }
    std::filesystem::create_directories(folder);
    const std::filesystem::path config = folder / "session-bus.conf";
    if (FILE* file = std::fopen(config.c_str(), "w")) {
        // With tmpdir the bus picks its own socket name, which is why the address has to be read
        // back from its output.
        std::fputs("<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                   "<auth>EXTERNAL</auth><policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                   "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>",
                   file);
        std::fclose(file);
    }
    int out[2];
    if (pipe(out) != 0) {
        error_ = "no pipe";
        return;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    const std::string configArg = "--config-file=" + config.string();
    // Without forking, the spawned process is the bus itself, so busPid_ is the one to signal and
    // wait for. The address goes to descriptor 1, which is the pipe.
    std::vector<std::string> args{"/usr/bin/dbus-daemon", configArg, "--nofork", "--print-address=1"};
    std::vector<char*> argv;
    // The pointers lead into the strings of args, so args must neither change nor go before the
    // spawn.
    for (std::string& arg : args) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);
    const int spawned = posix_spawn(&busPid_, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // Once the parent's write end is closed, a bus that dies without printing ends the read loop
    // below with end of file; left open, it would block that loop forever.
    close(out[1]);
    if (spawned != 0) {
        close(out[0]);
        // The pid is unspecified after a failed spawn, and the destructor signals whatever is
        // above 0.
        busPid_ = -1;
        error_ = "dbus-daemon did not start";
        return;
    }
    std::string address;
    char c = 0;
    // Reads byte by byte up to the newline. End of file or an error stops it too, and a bus that
    // printed nothing leaves the address empty.
    while (read(out[0], &c, 1) == 1 && c != '\n') {
        address.push_back(c);
    }
    close(out[0]);
    if (address.empty()) {
        error_ = "dbus-daemon printed no address";
        return;
    }
    // Saved before it is overwritten. An empty previousAddress_ tells the destructor to unset the
    // variable instead of restoring it.
    if (const char* previous = std::getenv("DBUS_SESSION_BUS_ADDRESS")) {
        previousAddress_ = previous;
    }
    setenv("DBUS_SESSION_BUS_ADDRESS", address.c_str(), 1);
    thread_ = std::thread([this, address] { Serve(address); });
    std::unique_lock lock(mutex_);
    // Serve sets one of the two flags once the name request is decided. After ten seconds with
    // neither, started_ stays false just as after a refusal.
    changed_.wait_for(lock, std::chrono::seconds(10), [this] { return ready_ || stop_; });
    started_ = ready_;
    if (!started_) {
        error_ = "the stand-in service could not take its name";
    }
}

void NotificationDaemon::Serve(std::string address) {
    GMainContext* context = g_main_context_new();
    // GDBus delivers calls to the context that is the thread's default at registration, so this
    // has to come before the object is registered. Otherwise OnMethod would not run in the loop
    // below.
    g_main_context_push_thread_default(context);
    GMainLoop* loop = g_main_loop_new(context, FALSE);
    GError* error = nullptr;
    GDBusConnection* connection = g_dbus_connection_new_for_address_sync(
        address.c_str(),
        static_cast<GDBusConnectionFlags>(G_DBUS_CONNECTION_FLAGS_AUTHENTICATION_CLIENT |
                                          G_DBUS_CONNECTION_FLAGS_MESSAGE_BUS_CONNECTION),
        nullptr, nullptr, &error);
    GDBusNodeInfo* node = connection != nullptr ? g_dbus_node_info_new_for_xml(Introspection, nullptr) : nullptr;
    bool owned = false;
    if (node != nullptr) {
        static const GDBusInterfaceVTable vtable{OnMethod, nullptr, nullptr, {}};
        // The object is registered before the name is requested, so a client that finds the name
        // also finds the object.
        g_dbus_connection_register_object(connection, Path, node->interfaces[0], &vtable, this, nullptr, nullptr);
        // Flag 4 asks not to be queued when the name is taken, and a result of 1 means this
        // connection is now the primary owner. Another result, or no reply, counts as failure.
        GVariant* reply = g_dbus_connection_call_sync(
            connection, "org.freedesktop.DBus", "/org/freedesktop/DBus", "org.freedesktop.DBus", "RequestName",
            g_variant_new("(su)", Interface, 4u), reinterpret_cast<const GVariantType*>("(u)"), G_DBUS_CALL_FLAGS_NONE,
            -1, nullptr, nullptr);
        if (reply != nullptr) {
            guint32 result = 0;
            g_variant_get(reply, "(u)", &result);
            owned = result == 1;
            g_variant_unref(reply);
        }
    }
    {
        // The flags change under the mutex so that the constructor cannot miss the change between
        // testing its condition and going to sleep.
        const std::lock_guard lock(mutex_);
        ready_ = owned;
        stop_ = !owned;
        loop_ = loop;
    }
    changed_.notify_all();
    if (owned) {
        g_main_loop_run(loop);
    }
    if (error != nullptr) {
        g_error_free(error);
    }
    if (node != nullptr) {
        g_dbus_node_info_unref(node);
    }
    if (connection != nullptr) {
        g_dbus_connection_close_sync(connection, nullptr, nullptr);
        g_object_unref(connection);
    }
    g_main_loop_unref(loop);
    g_main_context_pop_thread_default(context);
    g_main_context_unref(context);
}

NotificationDaemon::~NotificationDaemon() {
    {
        const std::lock_guard lock(mutex_);
        stop_ = true;
        if (loop_ != nullptr) {
            g_main_loop_quit(static_cast<GMainLoop*>(loop_));
        }
    }
    if (thread_.joinable()) {
        // Joined before the bus is ended, so Serve closes its connection while the bus still runs.
        thread_.join();
    }
    if (busPid_ > 0) {
        kill(busPid_, SIGTERM);
        // Reaps the child, so no zombie process stays behind in the test run.
        waitpid(busPid_, nullptr, 0);
    }
    if (previousAddress_.has_value()) {
        setenv("DBUS_SESSION_BUS_ADDRESS", previousAddress_->c_str(), 1);
    } else if (busPid_ > 0) {
        unsetenv("DBUS_SESSION_BUS_ADDRESS");
    }
}

void NotificationDaemon::TapEverything(bool tap) {
    const std::lock_guard lock(mutex_);
    tap_ = tap;
}

// Ids are the count after adding: the first notification gets 1, the second 2. Entries are not
// removed, so an id is not reused, and 0 stays free for "replaces nothing". The tap setting is
// read under the same lock as the recording.
unsigned NotificationDaemon::OnNotify(Shown shown, bool& tap) {
    const std::lock_guard lock(mutex_);
    shown.id = static_cast<unsigned>(shown_.size() + 1);
    shown_.push_back(std::move(shown));
    tap = tap_;
    changed_.notify_all();
    return shown_.back().id;
}

// Returns a copy, since the service thread may append while the caller looks through it.
std::vector<NotificationDaemon::Shown> NotificationDaemon::ShownSoFar() {
    const std::lock_guard lock(mutex_);
    return shown_;
}

// The count is the total since construction, not what is still to come: with two already shown,
// waiting for one more takes 3. Returns at once when reached, false after ten seconds.
bool NotificationDaemon::WaitForShown(std::size_t count) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, std::chrono::seconds(10), [this, count] { return shown_.size() >= count; });
}

} // namespace Fakes
