/*
 * Keeps one process-wide list of drawing callbacks and runs them in the order they were added. Add
 * hands out an id that Remove takes back. While RunAll walks the list by index, removal only
 * empties a slot, and the emptied slots are dropped once the walk ends.
 */
#include "Platform/Render/RenderPasses.h"

#include <algorithm>
#include <vector>

namespace Platform {

namespace {

struct Entry {
    RenderPasses::PassId id;
    RenderPasses::Pass pass;
};

struct Registry {
    std::vector<Entry> entries;
    RenderPasses::PassId next = 1;
    RenderTargetId fieldPicture = 0;
    bool running = false;
};

// Built on first use, so passes can be added even while other static objects are being set up.
Registry& State() {
    static Registry registry;
    return registry;
}

} // namespace

RenderPasses::PassId RenderPasses::Add(Pass pass) {
    Registry& r = State();
    const PassId id = r.next++;
    r.entries.push_back({id, std::move(pass)});
    return id;
}

void RenderPasses::Remove(PassId id) {
    Registry& r = State();
    const auto found = std::find_if(r.entries.begin(), r.entries.end(), [id](const Entry& e) { return e.id == id; });
    if (found == r.entries.end()) {
        return;
    }
    if (r.running) {
        // The list is being walked: empty the slot now, drop it afterwards.
        found->pass = nullptr;
        return;
    }
    r.entries.erase(found);
}

void RenderPasses::RunAll(Renderer& renderer) {
    Registry& r = State();
    // A pass that calls RunAll itself gets nothing run, which prevents endless recursion.
    if (r.running) {
        return;
    }
    r.running = true;
    // Taken before the walk: passes added during it land beyond this count and wait for the next
    // run.
    const std::size_t count = r.entries.size();
    for (std::size_t i = 0; i < count; ++i) {
        // Copied: the pass may add passes, which moves the list.
        const Pass pass = r.entries[i].pass;
        if (pass) {
            pass(renderer);
            renderer.SetTarget(Renderer::MainOutput);
        }
    }
    r.running = false;
    std::erase_if(r.entries, [](const Entry& e) { return !e.pass; });
}

// Slots emptied during a run are not counted.
std::size_t RenderPasses::Count() {
    return static_cast<std::size_t>(
        std::count_if(State().entries.begin(), State().entries.end(), [](const Entry& e) { return bool(e.pass); }));
}

void RenderPasses::SetFieldPicture(RenderTargetId target) {
    State().fieldPicture = target;
}

RenderTargetId RenderPasses::FieldPicture() {
    return State().fieldPicture;
}

// The id counter is kept, so an id from before the reset does not match a pass added just after
// it.
void RenderPasses::Reset() {
    Registry& r = State();
    r.entries.clear();
    r.fieldPicture = 0;
}

} // namespace Platform
