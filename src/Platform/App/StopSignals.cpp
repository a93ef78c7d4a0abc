/*
 * Keeps the number of the latest SIGTERM or SIGINT in one process-wide variable, which the handler
 * sets and Received reads.
 */
#include "Platform/App/StopSignals.h"

#include <SDL_hints.h>

#include <array>
#include <csignal>

namespace Platform {
namespace {

// A handler may interrupt any instruction, so the type must be one it can store to whole; 0 is no
// signal's number.
volatile std::sig_atomic_t received = 0;

extern "C" void OnStopSignal(int signalNumber) {
    received = signalNumber;
}

} // namespace

void StopSignals::Install() {
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    struct sigaction action {};
    action.sa_handler = OnStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND;
    for (const int signalNumber : std::array{SIGTERM, SIGINT}) {
        sigaction(signalNumber, &action, nullptr);
    }
}

int StopSignals::Received() {
    return received;
}

const char* StopSignals::NameOf(int signalNumber) {
    switch (signalNumber) {
    case SIGTERM:
        return "SIGTERM";
    case SIGINT:
        return "SIGINT";
    default:
        return "a signal";
    }
}

} // namespace Platform
