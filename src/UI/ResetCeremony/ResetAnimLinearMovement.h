#pragma once

#include "Platform/Scene/Ref.h"
#include "UI/ResetCeremony/ResetCeremonyAnimation.h"

#include <memory>
#include <vector>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class RectTransform;
}

namespace UI::ResetCeremony {

// Arrows copied from a template that cross the screen again and again, each at its own height and speed.
class ResetAnimLinearMovement final : public ResetCeremonyAnimation {
public:
    // How the arrows are placed and moved: made from the arrow template and the rectangle they move in.
    class Config {
    public:
        Config(const Platform::GameObject& prefab, Platform::Ui::RectTransform& parent);
        virtual ~Config() = default;
        Config(const Config&) = delete;
        Config& operator=(const Config&) = delete;

        // Puts arrow i at its start and sends it off; isInit marks its first crossing.
        virtual void ResetArrow(Platform::Ui::RectTransform& rt, int i, bool isInit) = 0;
        // Makes the arrows under the parent and starts them.
        virtual std::vector<Platform::Ref<Platform::GameObject>> Init() = 0;

        class LeftToRight;

    protected:
        Platform::Ref<const Platform::GameObject> _prefab;
        Platform::Ref<Platform::Ui::RectTransform> _parent;
        int _amount = 0;
    };

    // Twelve arrows from just left of the parent to just right of it, anywhere between 50 and 10 units inside its
    // top and bottom edges; a smaller arrow is slower. Coordinates are the parent's, whose pivot is its top centre.
    class Config::LeftToRight final : public Config, public std::enable_shared_from_this<LeftToRight> {
    public:
        static constexpr int NumArrows = 12;
        static constexpr float MinScale = 0.4f;
        static constexpr float MaxScale = 1.0f;

        LeftToRight(const Platform::GameObject& prefab, Platform::Ui::RectTransform& parent) : Config(prefab, parent) {}

        void ResetArrow(Platform::Ui::RectTransform& rt, int i, bool isInit) override;
        std::vector<Platform::Ref<Platform::GameObject>> Init() override;

        float MinX() const { return _minX; }
        float MaxX() const { return _maxX; }
        float MinY() const { return _minY; }
        float MaxY() const { return _maxY; }

        // Seconds for one crossing at scale 1.
        float _minDuration = 3.0f;
        float _maxDuration = 8.0f;

    private:
        float _minX = 0.0f;
        float _minY = 0.0f;
        float _maxX = 0.0f;
        float _maxY = 0.0f;
    };

    // The animation stretched over parent, inactive until it plays; its arrow template is a plain streak.
    static ResetAnimLinearMovement& Create(Platform::GameObject& parent);

    void Play() override;
    void Stop() override;

    const std::vector<Platform::Ref<Platform::GameObject>>& Arrows() const { return _arrows; }
    const Config::LeftToRight* CurrentConfig() const { return _config.get(); }

private:
    Platform::Ref<Platform::Ui::RectTransform> _arrowParent;
    Platform::Ref<Platform::GameObject> _arrowPrefab;
    std::vector<Platform::Ref<Platform::GameObject>> _arrows;
    // Shared with the arrows' tweens, which restart their arrow through it.
    std::shared_ptr<Config::LeftToRight> _config;
};

} // namespace UI::ResetCeremony
