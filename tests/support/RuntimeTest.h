// Test fixture: a fresh runtime per test (in-memory store and outbox, the simulated clock, the real
// assets folder unless a test gives another), with every engine and game static reset around it.
#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "engine/Runtime.h"
#include "engine/core/Language.h"

namespace test {

/// A temporary assets folder that tests fill with small files; removed afterwards.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::filesystem::path& Path() const { return m_path; }
    /// Writes a file below the folder (parent folders are made); returns its full path.
    std::filesystem::path Write(std::string_view relative, std::string_view text) const;

private:
    std::filesystem::path m_path;
};

std::filesystem::path RealAssets();

class RuntimeTest : public ::testing::Test {
protected:
    RuntimeTest();
    ~RuntimeTest() override;

    /// Replaces the runtime with one on another assets folder or save folder.
    void Restart(engine::RuntimeConfig config);
    engine::RuntimeConfig DefaultConfig() const;

    engine::Runtime& Rt() { return *m_runtime; }
    engine::World& World() { return m_runtime->GetWorld(); }
    engine::GameObject& Make(std::string name, engine::GameObject* parent = nullptr) {
        return World().CreateObject(std::move(name), parent);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            m_runtime->Frame();
    }

private:
    std::unique_ptr<engine::Runtime> m_runtime;
};

}  // namespace test
