#pragma once

namespace Service::Cloud {

// Where cloud save stands with the signed-in user's cloud copy.
enum class CloudState : int {
    Disconnected = 0,
    Connecting = 1,
    Conflict = 2,
    Connected = 3,
};

} // namespace Service::Cloud
