#pragma once

#include <optional>
#include <string>

namespace Platform {

// What the ad network reports of one shown ad: who served it, in which format and ad unit, and what it earned
// (in US dollars), when the network knows.
struct AdImpression {
    std::string AdNetwork;
    std::string AdFormat;
    std::string InstanceName;
    std::optional<double> Revenue;
};

} // namespace Platform
