#pragma once

namespace Platform::Ui {

// Where a label's lines sit in its rectangle, across and down.
enum class HorizontalAlignment { Left, Center, Right };
enum class VerticalAlignment { Top, Middle, Bottom };

} // namespace Platform::Ui
