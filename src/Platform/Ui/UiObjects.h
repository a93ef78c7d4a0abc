#pragma once

#include <string>

namespace Platform {
class GameObject;
class Scene;
} // namespace Platform

namespace Platform::Ui {

class Canvas;
class RectTransform;

// Making UI objects: each carries a RectTransform as its first component. Templates (usually inactive objects kept
// in the tree) are copied whole under a new parent.
class UiObjects {
public:
    UiObjects() = delete;

    // A root object with a Canvas of the reference size.
    static Canvas& CreateCanvas(Scene& scene, std::string name = "Canvas");
    // A new active child of `parent` with a default RectTransform.
    static GameObject& Create(GameObject& parent, std::string name);
    static RectTransform& CreateRect(GameObject& parent, std::string name);

    // A copy of `original` and its subtree as the last child of `parent`: names, active flags, and every UI
    // component with its settings; references into the template point into the copy. Components that are not UI
    // components are left out (a warning names them). Every copied component is made before any of them is enabled;
    // the copy is active when the original is.
    static GameObject& Instantiate(const GameObject& original, GameObject& parent);
};

} // namespace Platform::Ui
