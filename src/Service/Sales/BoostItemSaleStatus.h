/*
 * Names the stages a timed sale passes through, in order.
 */
#pragma once

namespace Service::Sales {

enum class BoostItemSaleStatus : int { Undetermined = 0, Scheduled = 1, Announcement = 2, Active = 3, Ended = 4 };

} // namespace Service::Sales
