/*
 * Passes a marker's moves by hand on to the editor found on its parent object, at most once per
 * Update however many MoveTo calls came before.
 */
#include "Game/FieldEditing/FieldVector.h"

#if defined(VELMORA_DEV_TOOLS)

#include "Game/FieldEditing/FieldEditingController.h"
#include "Platform/Scene/GameObject.h"

namespace Game::FieldEditing {

void FieldVector::Start() {
    if (Platform::GameObject* parent = GetGameObject().Parent()) {
        if (auto* editor = parent->GetComponent<FieldEditingController>()) {
            _fieldEditingController = Platform::Ref<FieldEditingController>(*editor);
        }
    }
}

void FieldVector::MoveTo(Platform::Vec3 position) {
    _position = position;
    _changed = true;
}

void FieldVector::Place(Platform::Vec3 position) {
    _position = position;
}

void FieldVector::Update() {
    if (!_changed) {
        return;
    }
    // Cleared before the call, so a MoveTo made during it is reported at the next Update.
    _changed = false;
    if (FieldEditingController* editor = _fieldEditingController.Get()) {
        editor->OnVectorMoved(*this);
    }
}

} // namespace Game::FieldEditing

#endif
