#pragma once

#if defined(VELMORA_DEV_TOOLS)

#include "Platform/Math/Vec3.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"

namespace Game::FieldEditing {

class FieldEditingController;

// One draggable site marker of the field editor, at a place in the field (z = 0 on the field's plane). A move made
// by hand is taken up by the editor in the frame after it.
class FieldVector final : public Platform::Component {
public:
    Platform::Vec3 Position() const { return _position; }
    // A move by hand (a drag): the editor hears of it at the next frame.
    void MoveTo(Platform::Vec3 position);
    // Where the editor puts it; not a move by hand.
    void Place(Platform::Vec3 position);
    FieldEditingController* Editor() const { return _fieldEditingController.Get(); }

protected:
    void Start() override;
    void Update() override;

private:
    Platform::Ref<FieldEditingController> _fieldEditingController;
    Platform::Vec3 _position;
    bool _changed = false;
};

} // namespace Game::FieldEditing

#endif
