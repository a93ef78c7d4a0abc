#pragma once

namespace Platform::Text {

// How a label reads its text: Rich interprets the markup tags, Plain shows every character as it stands (texts
// from outside the game, such as backend messages, are never trusted to carry tags).
enum class TextMode { Rich, Plain };

} // namespace Platform::Text
