/*
 * Defines the one shared pointer callers use, null at start.
 */
#include "Service/CloudFunctions.h"

namespace Service {

CloudFunctions* CloudFunctions::Instance = nullptr;

} // namespace Service
