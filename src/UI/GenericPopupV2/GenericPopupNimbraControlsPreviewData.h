#pragma once

#include "UI/GenericPopupV2/IGenericPopupContentData.h"

namespace UI::GenericPopupV2 {

// The preview picture of the convenience controls; the view supplies the picture.
struct GenericPopupNimbraControlsPreviewData final : IGenericPopupContentData {};

} // namespace UI::GenericPopupV2
