#pragma once

#include "Platform/Json/JsonValue.h"
#include "Platform/Localization/Localization.h"
#include "Platform/Scene/Resources.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>

namespace Fakes {

// Loads an English term table made of the given terms from a resource folder in the test's own, so that text tests do
// not depend on the shipped texts; the real resources and an empty table are back on destruction.
class TestLanguage {
public:
    explicit TestLanguage(const std::map<std::string, std::string>& terms)
        : _root(TestOutput::Folder() / ("test-language-" + std::to_string(reinterpret_cast<std::uintptr_t>(this)))) {
        std::filesystem::create_directories(_root / "Languages");
        Platform::JsonValue table = Platform::JsonValue::MakeObject();
        for (const auto& [term, text] : terms) {
            table.AddMember(term, Platform::JsonValue::FromString(text));
        }
        std::ofstream(_root / "Languages" / "lang-en.json") << table.Write();
        Platform::Resources::SetRoot(_root);
        EXPECT_TRUE(Platform::Localization::LoadLanguage("en"));
        Platform::Resources::SetRoot(VELMORA_ASSETS_DIR);
    }

    ~TestLanguage() {
        Platform::Localization::ResetForTests();
        std::error_code ignored;
        std::filesystem::remove_all(_root, ignored);
    }

    TestLanguage(const TestLanguage&) = delete;
    TestLanguage& operator=(const TestLanguage&) = delete;

private:
    std::filesystem::path _root;
};

} // namespace Fakes
