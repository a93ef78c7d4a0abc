#pragma once

namespace Platform {

// How drawn geometry combines with the pixels under it: Alpha covers them by the source alpha, Additive adds the
// source colour times its alpha (glows and sparkles brighten what lies beneath and never darken it). SDL's software
// renderer (2.26) draws additive geometry as Alpha; accelerated renderers honour it.
enum class BlendMode { Alpha, Additive };

} // namespace Platform
