#pragma once

namespace Platform {

// SIGTERM and SIGINT as a request to stop, for a program without a window: a service manager, a time-out or
// Ctrl+C then end a headless run as a quit does instead of leaving it running. The window game does not use this:
// there SDL turns the signals into its quit event.
class StopSignals {
public:
    StopSignals() = delete;

    // Takes both signals over, and keeps SDL from taking them back when a subsystem of it starts later. Each
    // handler stays for one signal: a second one ends the program at once.
    static void Install();
    // The number of the signal that asked to stop; 0 while none has.
    static int Received();
    // The signal's name ("SIGTERM"), for messages.
    static const char* NameOf(int signalNumber);
};

} // namespace Platform
