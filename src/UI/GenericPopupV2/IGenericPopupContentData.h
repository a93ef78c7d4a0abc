#pragma once

namespace UI::GenericPopupV2 {

// One content item of a generic popup (a text, an icon with a label, a reward, a list row, ...); the view builds
// each kind from its own template.
class IGenericPopupContentData {
public:
    virtual ~IGenericPopupContentData() = default;
};

} // namespace UI::GenericPopupV2
