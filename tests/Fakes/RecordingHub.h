#pragma once

#include <string>
#include <vector>

namespace Fakes {

// Subscribes to the state events the run rules raise and records each raise as text ("MoneyChanged(5,1)"),
// so a test can pin the exact order. Unsubscribes on destruction.
class RecordingHub {
public:
    RecordingHub();
    ~RecordingHub();

    RecordingHub(const RecordingHub&) = delete;
    RecordingHub& operator=(const RecordingHub&) = delete;

    std::vector<std::string> Events;

private:
    void Record(const char* name, double money);
    void Record(const char* name, double money, bool skip);
};

} // namespace Fakes
