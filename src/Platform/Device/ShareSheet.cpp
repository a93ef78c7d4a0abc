/*
 * Joins subject, text and link with line breaks and puts them on the clipboard, or hands them to
 * the test handler when one is set.
 */
#include "Platform/Device/ShareSheet.h"

#include "Platform/Log/Log.h"

#include <SDL.h>

namespace Platform {

namespace {

std::function<bool(const std::string&)>& TestHandler() {
    // Created on first use, so it is ready however early a handler is set.
    static std::function<bool(const std::string&)> handler;
    return handler;
}

} // namespace

void ShareSheet::SetHandlerForTests(std::function<bool(const std::string&)> handler) {
    TestHandler() = std::move(handler);
}

void ShareSheet::Share(std::string_view subject, std::string_view text, std::string_view link, const Done& done) {
    const std::string content = std::string(subject) + "\n" + std::string(text) + "\n" + std::string(link);
    bool copied = false;
    if (TestHandler()) {
        copied = TestHandler()(content);
    } else if (SDL_WasInit(SDL_INIT_VIDEO) != 0) {
        copied = SDL_SetClipboardText(content.c_str()) == 0;
        if (!copied) {
            Log::Info(std::string("Share: the clipboard refused the text: ") + SDL_GetError());
        }
    }
    // The callback runs before Share returns; without a handler or SDL video it hears false and an
    // empty target.
    if (done) {
        done(copied, copied ? "clipboard" : "");
    }
}

} // namespace Platform
