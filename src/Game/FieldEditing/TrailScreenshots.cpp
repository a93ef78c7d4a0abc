/*
 * Flies each spark in each trail theme and saves a PNG of it, following a timetable counted in
 * fixed steps. Start writes the whole timetable and registers a render pass; FixedUpdate then runs
 * the entries as they fall due. A Shoot entry draws nothing itself: it leaves a request in
 * _pending, which the render pass picks up, because drawing needs the renderer. TakePicture draws
 * into a target of its own, raises the low alpha values and writes the file. The Finish entry
 * stops the stepping.
 */
#include "Game/FieldEditing/TrailScreenshots.h"

#if defined(VELMORA_DEV_TOOLS)

#include "Game/Collectibles/SparkThemeController.h"
#include "Game/Collectibles/TrailThemeController.h"
#include "Game/FieldPreviewCamera.h"
#include "Game/FieldPreviewController.h"
#include "Platform/Log/Log.h"
#include "Platform/Render/Png.h"
#include "Platform/Render/Renderer.h"
#include "Platform/Render/WorldView.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Time.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <system_error>
#include <utility>

namespace Game::FieldEditing {

namespace {

constexpr std::string_view DefaultTheme = "default";

// Rounds to the nearest whole step but gives at least one, so a wait never vanishes. With a fixed
// step of 0.02 s, 0.7 s becomes 35 steps.
int StepsOf(double seconds) {
    return std::max(1, static_cast<int>(std::lround(seconds / static_cast<double>(Platform::Time::FixedDeltaTime()))));
}

// A negative index means the default theme, as the warm-up entries use it. The result is null
// without a controller or past the end of the list, so callers have to check it.
const Collectibles::TrailTheme* TrailThemeAt(int index) {
    const auto* themes = Collectibles::TrailThemeController::Instance;
    if (themes == nullptr) {
        return nullptr;
    }
    if (index < 0) {
        return themes->GetTrailTheme(DefaultTheme);
    }
    const auto& all = themes->TrailThemes();
    return static_cast<std::size_t>(index) < all.size() ? &all[static_cast<std::size_t>(index)] : nullptr;
}

} // namespace

TrailScreenshots& TrailScreenshots::Create(FieldPreviewController& preview, FieldPreviewCamera& camera,
                                           std::filesystem::path folder) {
    TrailScreenshots& tool = preview.GetGameObject().AddComponent<TrailScreenshots>();
    tool._preview = Platform::Ref<FieldPreviewController>(preview);
    tool._camera = Platform::Ref<FieldPreviewCamera>(camera);
    tool._folder = std::move(folder);
    return tool;
}

int TrailScreenshots::NumPictures() const {
    const auto* themes = Collectibles::TrailThemeController::Instance;
    return themes != nullptr ? static_cast<int>(themes->TrailThemes().size()) * SparksPerTheme : 0;
}

void TrailScreenshots::DoubleLowAlpha(std::span<uint8_t> rgba) {
    // Alpha is the fourth byte of each pixel. A value of 100 becomes 200, and 200 is capped at
    // 255; 253 and above are already over 0.99 and stay as they are. The colour bytes are not
    // touched.
    for (std::size_t i = 3; i < rgba.size(); i += 4) {
        const float alpha = static_cast<float>(rgba[i]) / 255.0f;
        if (alpha < 0.99f) {
            rgba[i] = static_cast<uint8_t>(std::lround(std::min(1.0f, alpha * 2.0f) * 255.0f));
        }
    }
}

void TrailScreenshots::Start() {
    // The warm-up in the default looks: one step, then each spark flown a tenth of a second.
    int at = 0;
    _steps.push_back({at, Step::Kind::Apply, -1, 0});
    at += 1;
    for (int spark = 0; spark < SparksPerTheme; ++spark) {
        _steps.push_back({at, Step::Kind::Launch, -1, spark});
        at += StepsOf(0.1);
    }
    const auto* themes = Collectibles::TrailThemeController::Instance;
    const int count = themes != nullptr ? static_cast<int>(themes->TrailThemes().size()) : 0;
    // With a fixed step of 0.02 s, a theme starting at step 0 launches its first spark at 0,
    // shoots it at 35 and launches the next at 40. Entries must be added in order of time, since
    // FixedUpdate stops at the first one not yet due; Apply and the first Launch share a step, so
    // Apply goes in first.
    for (int theme = 0; theme < count; ++theme) {
        _steps.push_back({at, Step::Kind::Apply, theme, 0});
        for (int spark = 0; spark < SparksPerTheme; ++spark) {
            _steps.push_back({at, Step::Kind::Launch, theme, spark});
            _steps.push_back({at + StepsOf(0.7), Step::Kind::Shoot, theme, spark});
            at += StepsOf(0.8);
        }
        // Added to the 0.8 s after the last launch, this puts 2 seconds between that launch and
        // the next theme.
        at += StepsOf(1.2);
    }
    _steps.push_back({at, Step::Kind::Finish, -1, 0});
    _pass = Platform::RenderPasses::Add([this](Platform::Renderer& renderer) {
        if (_pending.has_value()) {
            // The request is taken out and cleared before drawing, so a picture that fails is not
            // tried again on the next pass.
            const Shot shot = std::move(*_pending);
            _pending.reset();
            TakePicture(renderer, shot);
        }
    });
}

void TrailScreenshots::FixedUpdate() {
    FieldPreviewController* preview = _preview.Get();
    if (preview == nullptr || _done) {
        return;
    }
    preview->UpdateSparkStylePreview();
    // A loop, because several entries can be due in the same step.
    while (_next < _steps.size() && _steps[_next].at <= _stepCount) {
        Run(_steps[_next]);
        ++_next;
    }
    ++_stepCount;
}

void TrailScreenshots::Run(const Step& step) {
    // FixedUpdate has already checked that the preview is there.
    FieldPreviewController& preview = *_preview.Get();
    switch (step.kind) {
    case Step::Kind::Apply: {
        const auto* sparks = Collectibles::SparkThemeController::Instance;
        const Collectibles::SparkTheme* sparkTheme = sparks != nullptr ? sparks->GetSparkTheme(DefaultTheme) : nullptr;
        const Collectibles::TrailTheme* trailTheme = TrailThemeAt(step.theme);
        // If either theme is missing, the sparks keep the look they had.
        if (sparkTheme != nullptr && trailTheme != nullptr) {
            preview.UpdateSparks(*sparkTheme, *trailTheme);
        }
        return;
    }
    case Step::Kind::Launch:
        preview.SetupForTrailScreenshot(step.spark);
        return;
    case Step::Kind::Shoot:
        if (const Collectibles::TrailTheme* theme = TrailThemeAt(step.theme)) {
            // The id names a folder: only plain names are taken.
            const bool plain = !theme->Id.empty() && std::all_of(theme->Id.begin(), theme->Id.end(), [](char c) {
                return std::isalnum(static_cast<unsigned char>(c)) != 0 || c == '_' || c == '-';
            });
            if (plain) {
                // Spark 0 is saved as ball1.
                _pending = Shot{theme->Id, "ball" + std::to_string(step.spark + 1)};
            } else {
                Platform::Log::Warning("Trail screenshots: the theme id '" + theme->Id + "' names no folder");
            }
        }
        return;
    case Step::Kind::Finish:
        _done = true;
        Platform::Log::Info("Trail screenshots: " + std::to_string(_written.size()) + " pictures written");
        return;
    }
}

void TrailScreenshots::TakePicture(Platform::Renderer& renderer, const Shot& shot) {
    FieldPreviewCamera* camera = _camera.Get();
    if (camera == nullptr) {
        return;
    }
    // Remembered so that the pass can go on drawing where it was once the picture is done.
    const Platform::RenderTargetId into = renderer.CurrentTarget();
    const Platform::RenderTargetId target = renderer.CreateTarget(Pixels, Pixels);
    if (target == 0 || !renderer.SetTarget(target)) {
        Platform::Log::Warning("Trail screenshots: no picture to draw into");
        return;
    }
    Platform::WorldView view;
    view.halfSize = HalfSize;
    view.pixels = Pixels;
    camera->Draw(renderer, view);
    // The pixels have to be read while the picture's own target is still set, before the old one
    // is put back and this one destroyed.
    std::vector<uint8_t> rgba = renderer.ReadPixels();
    renderer.SetTarget(into);
    renderer.DestroyTarget(target);
    // Four bytes per pixel are expected; a short or empty read is dropped before anything is
    // written.
    if (rgba.size() != static_cast<std::size_t>(Pixels * Pixels * 4)) {
        Platform::Log::Warning("Trail screenshots: the picture could not be read");
        return;
    }
    DoubleLowAlpha(rgba);
    const std::filesystem::path folder = _folder / "TrailScreenshots" / shot.trailId;
    std::error_code error;
    // This overload reports failure through the error code instead of throwing, and a folder that
    // already exists is no failure.
    std::filesystem::create_directories(folder, error);
    const std::filesystem::path file = folder / (shot.name + ".png");
    std::string message;
    if (!Platform::WritePng(file, Pixels, Pixels, rgba, &message)) {
        Platform::Log::Warning("Trail screenshots: " + message);
        return;
    }
    // Reached only after a successful write, so the count logged at the end leaves out failed
    // pictures.
    _written.push_back(file);
}

void TrailScreenshots::OnDestroy() {
    // The pass captured this, so it must not outlive the component. Zero means no pass is
    // registered, as when Start never ran.
    if (_pass != 0) {
        Platform::RenderPasses::Remove(_pass);
        _pass = 0;
    }
}

} // namespace Game::FieldEditing

#endif
