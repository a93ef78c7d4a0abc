#pragma once

namespace Platform {

// The steps of an atomic file replace, in order; tests make one of them fail.
enum class AtomicWriteStep { Open, Write, Sync, Rename, SyncFolder };

} // namespace Platform
